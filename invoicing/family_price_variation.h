#pragma once
// "Variação no preço/quantidade de venda anual": for one year, per product
// or per sales family, the smallest, mean and largest sold quantity or sale
// price over the chosen companies, families and products, and the
// variation from minimum to maximum; printout and export.
#include "price_variation.h"
#include "query_screen.h"

namespace kpx {

class HeadingSort;

class FamilyPriceVariationScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit FamilyPriceVariationScreen(QWidget* parent = nullptr);

    enum Summary { Family = 0, Product = 1 };
    int summaryKind() const { return summary_->index(); }
    bool price() const { return detail_->index() == 1; }
    HeadingSort* headingSort() const { return sort_; }
    int companies() const { return companies_count_; }

    QString companiesSql() const;
    QString mainSql() const;
    // The F2 lists over the companies typed (the year "0000" left out).
    QString familyPickSql() const;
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
    CodeRange* families_ = nullptr;
    CodeRange* products_ = nullptr;
    OptionGroup* detail_ = nullptr;
    OptionGroup* summary_ = nullptr;
    HeadingSort* sort_ = nullptr;
    VariationGrid variation_;
    VariationPicks picks_;
    int companies_count_ = 0;
};

} // namespace kpx
