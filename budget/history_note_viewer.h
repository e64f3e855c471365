#pragma once
// The viewer of a budget's observation: a small modal window that shows one
// text of the budget's history cut into rows of 90 characters in a grid of
// one column. It knows nothing of budgets: the opener hands it the caption
// and a SELECT whose column "Observacao" (of the first row only) is the
// text:
//   ShowHistoryNoteViewer({u8("Consulte a observação do Orçamento"),
//                          "SELECT ... AS Observacao FROM ... ORDER BY ..."}, screen);
// The window opens window-modal and returns at once; "&Voltar" (which holds
// the focus, so Enter closes too) or Esc close it. F2 on the grid copies
// its selection. It only reads.
#include <QDialog>

#include "session.h"

class QLabel;
class QPushButton;

namespace kpx {

class FlexGrid;

class HistoryNoteViewer : public QDialog {
    Q_OBJECT
public:
    explicit HistoryNoteViewer(const Lookup& lookup, QWidget* parent = nullptr);

    FlexGrid* grdconsulta = nullptr;
    QPushButton* cmdFim = nullptr;     // "&Voltar", first in the tab order
    QLabel* lblComentario = nullptr;   // "lblComentário", stays empty

    // Runs the lookup's SELECT and fills the grid, once per opening (a failed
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
    Lookup lookup_;
    bool loadPending_ = true;
    bool rescaled_ = false;
};

HistoryNoteViewer* ShowHistoryNoteViewer(const Lookup& lookup, QWidget* parent = nullptr);

} // namespace kpx
