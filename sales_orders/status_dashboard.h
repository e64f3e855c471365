#pragma once
// "Situação Geral de Pedidos de Venda por Empresa": seven order situations
// (pending for stock, credit or both, late, future, registered this month,
// suspended) with their number of orders, gross value and value per order.
#include "query_screen.h"
#include "sql_conditions.h"

namespace kpx {

class StatusDashboardScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit StatusDashboardScreen(QWidget* parent = nullptr);

    // The statement of a situation (1 to 7) and its order list.
    QString rowSql(int situation) const;
    QString drillDownSql(int situation) const;
    const QString& currentMonth() const { return month_; }

protected:
    // The dashboard's buttons stay as they are on "Limpar".
    bool keepsButtonsOnClear() const override { return true; }
    int listKeys() override { return 1; }
    void fillResult() override;
    QString printTitle() const override;
    QString printDateTime() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    void drillDown(int row) override;

private:
    // The companies of the range (and, for the orders registered this
    // month, the month) on the situation's view.
    SqlConditions conditions(int situation, SqlConditions::Start start) const;
    CodeRange* companies_ = nullptr;
    QString month_;
};

} // namespace kpx
