#pragma once
// "ABC Faturamento por Cliente/Mercado": the invoiced value of a period (the
// current year or month, the last 12, 6 or 3 months, the previous month)
// per customer, customer group (legal persons sharing a CNPJ root), market,
// state, region or zone over ranges of companies, states, markets and
// zones, ranked by share; chart, printout and export.
#include "abc_ranking.h"
#include "query_screen.h"

class QPushButton;

namespace kpx {

class HeadingSort;
class RankingChart;

class AbcCustomerScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit AbcCustomerScreen(QWidget* parent = nullptr);

    enum Grouping { Customer = 0, CustomerGroup = 1, Market = 2, State = 3, Region = 4, Zone = 5 };
    int grouping() const { return summary_->index(); }
    int periodOption() const { return period_->index(); }
    const AbcPeriod& period() const { return periodRun_; }  // the last query's period
    const AbcRanking& ranking() const { return ranking_; }
    HeadingSort* headingSort() const { return sort_; }
    QPushButton* cmdGrafPos() const { return graf_; }

    // The statements of a run over the period `p`.
    QString totalSql(const AbcPeriod& p) const;
    QString mainSql(const AbcPeriod& p) const;
    // The chart of the ranking (null with too few rows).
    RankingChart* showChart();
    QString chartCaption() const;

    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    void clearMore() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString ranges(const AbcPeriod& p) const;
    QString permission() const;
    QString heading() const;

    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* zones_ = nullptr;
    OptionGroup* period_ = nullptr;
    OptionGroup* summary_ = nullptr;
    QPushButton* graf_ = nullptr;
    HeadingSort* sort_ = nullptr;
    AbcPeriod periodRun_;
    AbcRanking ranking_;
    bool nothing_ = false;  // the last query found no invoicing
};

} // namespace kpx
