#pragma once
// "Estoque Valorizado": the stock of each product (available, blocked,
// pending in orders and invoices, the balance) valued by the prices of one
// price table valid on the day the screen opened, summed over the
// companies or per company, or the products without such a price; rows
// kept or dropped by three with/without pairs; printout and export.
#include "stock_listing.h"

namespace kpx {

class ValuedStockScreen : public StockListingScreen {
    Q_OBJECT
public:
    explicit ValuedStockScreen(QWidget* parent = nullptr);

    QLineEdit* priceTableBox() const { return table_; }
    // The day the prices must be valid on ('YYYYMMDD'): the server's date
    // when the screen opened.
    const QString& priceDate() const { return priceDate_; }
    bool withPrice() const;
    // The pair boxes: 0 "Com ...", 1 "Sem ...".
    QCheckBox* stockBox(int i) const { return stock_[i]; }
    QCheckBox* salesBox(int i) const { return sales_[i]; }
    QCheckBox* balanceBox(int i) const { return balance_[i]; }

    QString tableCheckSql() const;
    QString tablePickSql() const;
    QString fromAndFilter() const;
    QString countSql() const override;
    QString mainSql() const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool checkOwnFields() override;
    bool rowCells(const Recordset& rs, QStringList& cells) override;
    void sortRules(HeadingSort& sort, bool detailed) override;
    void showResult() override;
    QString printTitle() const override;

private:
    // The price-table check (Enter in the box; "Consultar" with
    // `validating`, which moves no focus).
    bool checkPriceTable(bool validating);
    QString userCompanies() const;
    QString validOnDay() const;

    QLineEdit* table_ = nullptr;
    OptionGroup* status_ = nullptr;
    QCheckBox* stock_[2] = {};
    QCheckBox* sales_[2] = {};
    QCheckBox* balance_[2] = {};
    QString priceDate_;
};

} // namespace kpx
