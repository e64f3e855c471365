#pragma once
// "Analise Financeira de Cota de Vendas": the sales quotas whose period
// starts in one month, their estimated revenue, their estimated cost (quota
// times the item's last budgeted unit cost) and the gross margin, by
// company, by sales or material family, or by company, family and product;
// heading sort, printout and export.
#include "family_kind.h"
#include "query_screen.h"

namespace kpx {

class HeadingSort;

class QuotaFinancialScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit QuotaFinancialScreen(QWidget* parent = nullptr);

    enum Summary { Company = 0, Family = 1, Product = 2 };
    int summaryKind() const { return summary_->index(); }
    bool materialFamilies() const { return kind_.material(); }
    HeadingSort* headingSort() const { return sort_; }
    // The default currency of the last query.
    const QString& currencyCode() const { return currency_; }

    QString conditions() const;
    QString existsSql() const;
    QString mainSql() const;
    QString monthPickSql() const;
    // Description and unit of measure of an item in a company (empty when
    // the company has no row for it, or the lookup fails).
    void readItem(const QString& company, const QString& item);
    const QString& rowDescription() const { return rowDescription_; }
    const QString& rowUnit() const { return rowUnit_; }

    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString familyColumn() const;
    void relabel();
    void sortRules();
    // The result rows of the main statement; the rows' names go to `later`.
    void fillRows(FlexGrid* g, bool product, const QString& cur, RowNames::Later& later, const RowNames::Named& named);

    MonthBox* month_ = nullptr;
    CodeRange* companies_ = nullptr;
    CodeRange* families_ = nullptr;
    CodeRange* products_ = nullptr;
    OptionGroup* summary_ = nullptr;
    FamilyKind kind_;
    HeadingSort* sort_ = nullptr;
    QString currency_;
    QString rowDescription_, rowUnit_;
    Currency revenue_, cost_, margin_;
};

} // namespace kpx
