#pragma once
// "Histórico de Acompanhamento do Orçamento" (frmMovOrvAco): the follow-up
// of one budget. A line tells the budget's state, who registered it and its
// totals; the grid lists every history row of the budget, newest first;
// a row is typed by its date and hour (or picked in the grid) and added,
// changed or deleted; an attached document opens from the grid.
#include <QString>

#include "entry_screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kpx {

class FlexGrid;
class HeadingSort;
class MaskEdit;
class Recordset;

class BudgetFollowupScreen : public EntryScreen {
    Q_OBJECT
public:
    explicit BudgetFollowupScreen(QWidget* parent = nullptr);

    QLineEdit* txtPedido = nullptr;
    QLabel* lblPedido = nullptr;
    MaskEdit* txtDataIni = nullptr;
    MaskEdit* txtInicio = nullptr;
    QLineEdit* txtStatus = nullptr;
    QLabel* lblNomeStatus = nullptr;
    QLineEdit* txtValor = nullptr;
    QLineEdit* txtResponsavel = nullptr;
    QLineEdit* txtContato = nullptr;
    QLineEdit* txtAssunto = nullptr;
    QLineEdit* txtHistorico = nullptr;
    QLineEdit* txtArqLog = nullptr;
    QCheckBox* chkConcluido = nullptr;
    QLabel* lblParamIni = nullptr;  // "Orçamento"
    QLabel* lblDataIni = nullptr;   // "Registro"
    QLabel* lblHoraIni = nullptr;   // "Hora"
    FlexGrid* grdconsulta = nullptr;

    // Grid columns: 0-12 shown, 13-16 hidden sort keys.
    static constexpr int kCols = 17;
    static constexpr int kColAnexo = 12;

    // The folder the attachment dialog opens on (empty: the dialog's default).
    const QString& initialFolder() const { return initialFolder_; }
    HeadingSort* sort() const { return sort_; }

    void loadGrid();
    bool validateEntry();
    void add();
    void change();
    void remove();
    // The attachment dialog (double-click or Enter in the attachment box).
    void chooseDocument();
    // The grid's double-click on a cell.
    void gridDoubleClick(int row, int col);

protected:
    void clearFields() override;
    void reloadGrid() override { loadGrid(); }
    QLineEdit* keyField() const override { return txtPedido; }
    QString normaliseKey(const QString& key) const override;
    bool readAdjacent(const QString& key, bool next) override;
    void afterBrowse() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildLayout();
    void checkPedido();
    void checkDataIni();
    void checkInicio();
    void checkStatus();
    void checkValor();
    void checkResponsavel();
    void fillFromRow(const Recordset& rs);
    void setAttachment(const QString& path);
    void keyLabel(QLabel* l, bool red);
    void pickWithHistory();
    QString keyWhere() const;
    // The row with the boxes' date and hour into the boxes; false without one.
    bool loadTypedRow(bool fill);

    HeadingSort* sort_ = nullptr;
    QString initialFolder_;
    QString chosenFile_;  // the file last chosen in the dialog
};

} // namespace kpx
