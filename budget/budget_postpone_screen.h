#pragma once
// "Prorroga Entregas do Orçamento" (frmMovOrvPedDet): the open deliveries
// of one budget by date, with their count and values in the company's
// currency, moved forward by a number of days onto working days. Opened
// from the budget entry screen.
#include <QString>

#include "caller_budget.h"
#include "entry_screen.h"

class QLabel;
class QLineEdit;

namespace kpx {

class FlexGrid;
class HeadingSort;
class MaskEdit;

class BudgetPostponeScreen : public EntryScreen, public budget::CallerBudgetPanel {
    Q_OBJECT
public:
    explicit BudgetPostponeScreen(QWidget* parent = nullptr);

    // Given by the caller, besides the budget.
    QLineEdit* xStatusPed = nullptr;  // hidden: the open delivery status
    // Typed: the number of days.
    MaskEdit* txtDia = nullptr;
    FlexGrid* grdconsulta = nullptr;
    HeadingSort* sort() const { return sort_; }

    // Fills the grid with the deliveries by date.
    void loadGrid();
    // "&Prorrogar".
    void postpone();

protected:
    void reloadGrid() override { loadGrid(); }
    void clearFields() override { loadGrid(); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void checkDia();
    HeadingSort* sort_ = nullptr;
    bool skipFill_ = false;
};

} // namespace kpx
