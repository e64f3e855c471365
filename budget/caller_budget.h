#pragma once
// The budget a sub-screen of the budget entry screen works on (the line's
// observation, the postponement of the deliveries), as the entry screen
// gives it: the number and the customer's kind and code in boxes that only
// show them, the customer's name beside them. The sub-screens take it as a
// base so the widgets keep their names.
#include <QString>

#include "budget_writes.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace kpx::budget {

struct CallerBudgetPanel {
    QLineEdit* txtPedido = nullptr;
    QLineEdit* txtTipoEmpresa = nullptr;
    QLineEdit* txtCodigoEmpresa = nullptr;  // "txtCódigoEmpresa"
    QLabel* lblNomeEmpresa = nullptr;

    // Creates the boxes and the name as children of the screen.
    void buildCallerBudget(QWidget* screen);
    // Their rows "Orçamento" and "Empresa (Tipo/Código)", the first two of
    // the fields' grid.
    void addCallerBudget(QGridLayout* fields) const;
    // What the caller gives.
    void showCallerBudget(const QString& number, const QString& kind, const QString& code, const QString& name) const;
    // The budget's key for the session's company, unit and user.
    BudgetKey callerBudgetKey() const;
};

} // namespace kpx::budget
