#pragma once
// "Situação Geral de Pedidos de Venda por Empresa": seven order situations
// (pending for stock, credit or both, late, future, registered this month,
// suspended) with their number of orders, gross value and value per order.
#include "query_screen.h"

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
    QString monthFilter(int situation) const;
    CodeRange* companies_ = nullptr;
    QString month_;
};

} // namespace kpx
