#pragma once
// The screen frame of the ABC rankings (AbcRanking): the chart button, the
// heading-click sort, the totals grid and the printed body every ranking
// screen has. AbcPeriodRankingScreen adds the invoicing rankings' period
// options and their run: the whole of the period, then its groups, each
// named by the screen. A screen declares its filters, options, statements,
// headings and names, and adds finishRanking() after its last option.
#include <QString>

#include "abc_ranking.h"
#include "query_screen.h"

class QPushButton;

namespace kpx {

class HeadingSort;
class RankingChart;

class AbcRankingScreen : public QueryScreen {
    Q_OBJECT
public:
    const AbcRanking& ranking() const { return ranking_; }
    HeadingSort* headingSort() const { return sort_; }
    QPushButton* cmdGrafPos() const { return graf_; }
    // The chart of the ranking (null with too few rows), under the menu
    // entry of the screen.
    RankingChart* showChart();
    virtual QString chartCaption() const = 0;

    void printBody(Report& r) override;

protected:
    AbcRankingScreen(const Setup& setup, QWidget* parent);
    // What every ranking's grid shares: one heading row, no fixed column,
    // "Sem movimento" in the first column; `s` names the screen and its
    // report's header.
    static Setup rankingSetup(Setup s);
    // After the last option: the chart button, the grid's hint, the layout
    // and the sort (`genericLabel` as AbcRanking::addSortRules takes it).
    void finishRanking(const QString& gridHint, bool genericLabel);
    void fillTotals() override;
    void showResult() override;
    // No filter line: the rankings print their ranges in the title, but
    // for those that say otherwise.
    void printFilters(Report&) override {}

    AbcRanking ranking_;

private:
    QPushButton* graf_ = nullptr;
    HeadingSort* sort_ = nullptr;
};

// A ranking of the invoiced value over one of the six periods, counted from
// the server's date when the query runs.
class AbcPeriodRankingScreen : public AbcRankingScreen {
    Q_OBJECT
public:
    int periodOption() const { return period_->index(); }
    const AbcPeriod& period() const { return periodRun_; }  // the last query's period

    // The statements of a run over the period `p`: the whole ("TOTALFAT")
    // and the groups ("xParam", "QUANTIDADE").
    virtual QString totalSql(const AbcPeriod& p) const = 0;
    virtual QString mainSql(const AbcPeriod& p) const = 0;

protected:
    struct Ranking {
        AbcColumns columns;
        // The period options take the focus back after "Limpar" and after
        // a query that found no invoicing.
        bool refocusPeriod = false;
    };
    AbcPeriodRankingScreen(const Setup& setup, const Ranking& ranking, QWidget* parent);
    // The option group "Período", where the screen places it.
    void addPeriodOptions();
    // The heading of the groups' column.
    virtual QString heading() const = 0;
    // A new ranking over the last query's period, before its groups are read.
    void restartRanking();

    int listKeys() override;
    void clearMore() override;
    void printHeadings(Report& r) override;

    AbcPeriod periodRun_;

private:
    Ranking spec_;
    OptionGroup* period_ = nullptr;
    bool nothing_ = false;  // the last query found no invoicing
};

} // namespace kpx
