#pragma once
// "Firma Orçamento de Vendas" (frmMovOrvPedFir): an open budget confirmed
// into a sales order of the suite under a new order number and an
// application.
#include <QString>

#include "budget_grid.h"
#include "entry_screen.h"

class QLabel;
class QLineEdit;

namespace kpx {

class FlexGrid;
class HeadingSort;
class MaskEdit;
class Recordset;

class BudgetConfirmScreen : public EntryScreen, public budget::BudgetGridPanel {
    Q_OBJECT
public:
    explicit BudgetConfirmScreen(QWidget* parent = nullptr);

    QLineEdit* txtOrcamento = nullptr;
    QLineEdit* txtPedido = nullptr;
    QLineEdit* txtAplicacao = nullptr;  // "txtAplicação"
    QLabel* lblAplicacao = nullptr;     // "lblAplicação"
    MaskEdit* txtEmissao = nullptr;     // "txtEmissão"
    QLineEdit* txtHistorico = nullptr;
    QLabel *lblNomeCliente, *lblCadastro;

    // "&Firmar".
    void firmar();

protected:
    void clearFields() override;
    void reloadGrid() override { loadGrid(); }
    QLineEdit* keyField() const override { return txtOrcamento; }
    QString normaliseKey(const QString& key) const override;
    bool readAdjacent(const QString& key, bool next) override;
    void afterBrowse() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The observation as it is stored: apostrophes as blanks.
    void normaliseObservation();
    void checkOrcamento();
    void checkPedido();
    void checkAplicacao();
    void checkEmissao();
    void loadGrid();
    void fill(const Recordset& rs);
    void releaseLock();
    QString kind_, code_, orderStatus_, closingDay_ = QStringLiteral("00000000");
    HeadingSort* sort_ = nullptr;
};

} // namespace kpx
