#pragma once
// "Produtos em Estoque sem Vendas": the products in stock whose last sale
// is at least ("sem Vendas") or at most ("com Vendas") a number of days
// before the server's today, with the stock that entered up to that last
// sale, summed over the companies or per company; printout and export.
#include "stock_listing.h"

namespace kpx {

class StockWithoutSalesScreen : public StockListingScreen {
    Q_OBJECT
public:
    explicit StockWithoutSalesScreen(QWidget* parent = nullptr);

    QLineEdit* daysBox() const { return days_; }
    // The number of days as checked (1 to 99999; 0 when refused).
    int days() const { return daysN_; }
    bool withSales() const;

    QString conditions() const;
    QString countSql() const override;
    QString mainSql() const override;

protected:
    bool rowCells(const Recordset& rs, QStringList& cells) override;
    void sortRules(HeadingSort& sort, bool detailed) override;
    void clearMore() override;
    QString printTitle() const override;

private:
    // The days check (Enter in the box, and "Consultar" in validation mode).
    bool checkDays();

    QLineEdit* days_ = nullptr;
    OptionGroup* status_ = nullptr;
    int daysN_ = 0;
};

} // namespace kpx
