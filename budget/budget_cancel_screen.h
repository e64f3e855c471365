#pragma once
// "Cancela Orçamento de Vendas" (frmMovOrvPedCan): an open budget cancelled
// as a whole, or a cancelled one made open again, with the motive in its
// history.
#include <QString>

#include "open_budget_screen.h"

class QLineEdit;

namespace kpx {

class BudgetCancelScreen : public OpenBudgetScreen {
    Q_OBJECT
public:
    explicit BudgetCancelScreen(QWidget* parent = nullptr);

    QLineEdit* txtPedido = nullptr;

    // "Cancelar" / "Ativar".
    void cancelBudget();

protected:
    void clearFields() override;
    void forgetBudget() override;
    QLineEdit* keyField() const override { return txtPedido; }

private:
    void checkPedido();
    // What "&Cancela" does to the budget on screen: its groups made open
    // again (some were cancelled) or cancelled; the caption follows it.
    bool reactivate_ = false;
};

} // namespace kpx
