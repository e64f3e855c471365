#pragma once
// "Cancela Orçamento de Vendas" (frmMovOrvPedCan): an open budget cancelled
// as a whole, or a cancelled one made open again, with the motive in its
// history.
#include <QString>

#include "budget_grid.h"
#include "entry_screen.h"

class QLabel;
class QLineEdit;

namespace kpx {

class FlexGrid;
class HeadingSort;
class Recordset;

class BudgetCancelScreen : public EntryScreen, public budget::BudgetGridPanel {
    Q_OBJECT
public:
    explicit BudgetCancelScreen(QWidget* parent = nullptr);

    QLineEdit* txtPedido = nullptr;
    QLineEdit* txtHistorico = nullptr;
    QLabel *lblNomeCliente, *lblCadastro;
    HeadingSort* sort() const { return sort_; }

    // "Cancelar" / "Ativar".
    void alterar();

protected:
    void clearFields() override;
    void reloadGrid() override { loadGrid(); }
    QLineEdit* keyField() const override { return txtPedido; }
    QString normaliseKey(const QString& key) const override;
    bool readAdjacent(const QString& key, bool next) override;
    void afterBrowse() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void checkPedido();
    void loadGrid();
    // The screen from a header row.
    void fill(const Recordset& rs);
    QString kind_, code_;
    // What "&Cancela" does to the budget on screen: its groups made open
    // again (some were cancelled) or cancelled; the caption follows it.
    bool reactivate_ = false;
    HeadingSort* sort_ = nullptr;
};

} // namespace kpx
