#pragma once
// "ABC Faturamento por Representante": the invoiced value of a period (the
// current year or month, the last 12, 6 or 3 months, the previous month)
// per representative over a range of companies, ranked by share; chart,
// printout and export.
#include "abc_ranking.h"
#include "query_screen.h"

class QPushButton;

namespace kpx {

class HeadingSort;
class RankingChart;

class AbcRepresentativeScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit AbcRepresentativeScreen(QWidget* parent = nullptr);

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
    QString conditions(const AbcPeriod& p) const;

    CodeRange* companies_ = nullptr;
    OptionGroup* period_ = nullptr;
    QPushButton* graf_ = nullptr;
    HeadingSort* sort_ = nullptr;
    AbcPeriod periodRun_;
    AbcRanking ranking_;
    bool nothing_ = false;  // the last query found no invoicing
};

} // namespace kpx
