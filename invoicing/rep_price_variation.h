#pragma once
// "Variação no preço/quantidade de venda anual" by zone of action, market
// or representative: for one year, per zone, market or representative, and
// per product when "Produtos" is ticked, the smallest, mean and largest
// sold quantity or sale price over the chosen companies, and the variation
// from minimum to maximum; printout and export.
//
// The statement gives one record per key, product and company; the rows
// are one per record (products of one company), one per key and product
// (products of several companies) or one per key (no products).
#include "price_variation.h"
#include "query_screen.h"

class QCheckBox;

namespace kpx {

class HeadingSort;

class RepPriceVariationScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit RepPriceVariationScreen(QWidget* parent = nullptr);

    enum Summary { Zone = 0, Market = 1, Representative = 2 };
    int summaryKind() const { return summary_->index(); }
    bool price() const { return detail_->index() == 1; }
    bool products() const;
    HeadingSort* headingSort() const { return sort_; }
    // The companies the existence check found in the last run.
    int companies() const { return companies_count_; }

    QString companiesSql() const;
    QString mainSql() const;
    // The F2 lists: companies, representatives, and products and years of
    // the companies typed (the year "0000" left out), all of the user's
    // companies.
    QString companyPickSql() const;
    QString representativePickSql() const;
    QString productPickSql() const;
    QString yearPickSql() const;

    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString conditions() const;
    void followCompanies();

    YearBox* year_ = nullptr;
    CodeRange* companyRange_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* products_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* detail_ = nullptr;
    QCheckBox* productsBox_ = nullptr;
    HeadingSort* sort_ = nullptr;
    VariationGrid variation_;
    VariationPicks picks_;
    int companies_count_ = 0;
};

} // namespace kpx
