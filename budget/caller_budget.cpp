/*
 * Builds, lays out and fills the widgets that show which budget a sub-screen works on, and turns
 * them back into a BudgetKey. buildCallerBudget has to run first, because the other methods
 * dereference the pointers it sets. The number box is also the only storage for the budget number,
 * which callerBudgetKey reads back from it.
 */
#include "caller_budget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "entry_screen.h"
#include "session.h"
#include "text.h"

namespace kpx::budget {

void CallerBudgetPanel::buildCallerBudget(QWidget* screen) {
    txtPedido = EntryScreen::newShownBox(screen, "txtPedido");
    txtTipoEmpresa = EntryScreen::newShownBox(screen, "txtTipoEmpresa");
    txtCodigoEmpresa = EntryScreen::newShownBox(screen, "txtCódigoEmpresa");
    lblNomeEmpresa = new QLabel(screen);
    lblNomeEmpresa->setObjectName(QStringLiteral("lblNomeEmpresa"));
}

void CallerBudgetPanel::addCallerBudget(QGridLayout* g) const {
    // Taken from the box, so the labels share its parent whether or not the layout is attached
    // yet.
    QWidget* screen = txtPedido->parentWidget();
    auto* number = new QLabel(u8("Orçamento"), screen);
    number->setObjectName(QStringLiteral("lblDocumento"));
    auto* partner = new QLabel(u8("Empresa (Tipo/Código)"), screen);
    partner->setObjectName(QStringLiteral("Label8"));
    g->addWidget(number, 0, 0);
    g->addWidget(txtPedido, 0, 1);
    g->addWidget(partner, 1, 0);
    g->addWidget(txtTipoEmpresa, 1, 1);
    g->addWidget(txtCodigoEmpresa, 1, 2);
    g->addWidget(lblNomeEmpresa, 1, 3);
}

void CallerBudgetPanel::showCallerBudget(const QString& number, const QString& kind, const QString& code,
                                         const QString& name) const {
    txtPedido->setText(number);
    txtTipoEmpresa->setText(kind);
    txtCodigoEmpresa->setText(code);
    lblNomeEmpresa->setText(name);
}

BudgetKey CallerBudgetPanel::callerBudgetKey() const {
    // Filled by position: all four fields are QString, so a swapped order would still compile.
    return {Session.CompanyCode, Session.UnitCode, txtPedido->text(), Session.UserMatricula};
}

} // namespace kpx::budget
