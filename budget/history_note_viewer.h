#pragma once
// The viewer of a budget's observation: a small modal window that shows one
// text of the budget's history cut into rows of 90 characters in a grid of
// one column. It knows nothing of budgets: the opener puts the caption into
// Session.LookupTitle and a SELECT into Session.LookupSql whose column
// "Observacao" (of the first row only) is the text, then shows it:
//   Session.LookupTitle = "Consulte a observação do Orçamento";
//   Session.LookupSql   = "SELECT ... AS Observacao FROM ... ORDER BY ...";
//   ShowHistoryNoteViewer(screen);
// The window opens window-modal and returns at once; "&Voltar" (which holds
// the focus, so Enter closes too) or Esc close it. F2 on the grid copies
// its selection. It only reads.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kpx {

class FlexGrid;

class HistoryNoteViewer : public QDialog {
    Q_OBJECT
public:
    explicit HistoryNoteViewer(QWidget* parent = nullptr);

    FlexGrid* grdconsulta = nullptr;
    QPushButton* cmdFim = nullptr;     // "&Voltar", first in the tab order
    QLabel* lblComentario = nullptr;   // "lblComentário", stays empty

    // Runs Session.LookupSql and fills the grid, once per opening (a failed
    // read leaves it to be tried again the next time "Voltar" gets the focus).
    void loadGrid();
    bool loaded() const { return !loadPending_; }

    // The rows of a text: characters 1-90, 91-180 and 181 to the end of the
    // right-trimmed text, then an empty row; two empty rows without a text.
    static QStringList Rows(const QString& text, bool found);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool loadPending_ = true;
    bool rescaled_ = false;
};

HistoryNoteViewer* ShowHistoryNoteViewer(QWidget* parent = nullptr);

} // namespace kpx
