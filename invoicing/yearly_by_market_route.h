#pragma once
// "Expedição/Faturamento anual por Rota ou Mercado/Família": for one year,
// the quantity shipped to customers or the value invoiced to them, month
// by month, summed by the customer's market or delivery route, alone or by
// sales family or by product, with the year's total and its monthly
// average; a bold line per market or route under its families or
// products, the grand total beneath; printout and export.
#include "annual_screen.h"
#include "lookups.h"

namespace kpx {

class YearlyByMarketRouteScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit YearlyByMarketRouteScreen(QWidget* parent = nullptr);

    // The summaries ("Resumo"), by their option index.
    enum {
        SummaryMarket = 0,         // "Mercado"
        SummaryMarketFamily = 1,   // "Mercado/Família"
        SummaryMarketProduct = 2,  // "Mercado/Produto"
        SummaryRoute = 3,          // "Rota"
        SummaryRouteFamily = 4,    // "Rota/Família"
        SummaryRouteProduct = 5    // "Rota/Produto"
    };
    int summary() const;
    bool byRoute() const { return summary() >= SummaryRoute; }
    // The detail under a market or route: AnnualKeyDetail's KeyOnly, Families or Products.
    int detail() const { return summary() % 3; }
    int measureKind() const { return measure_->index(); }  // 0 shipped quantity, 1 invoiced value

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString view() const;  // VIEWFTFAMILIAITEMEX (quantity) or VIEWFTFAMILIAITEM (value)
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;

    void printBody(Report& r) override;

protected:
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString conditions() const;
    QString unit() const;
    void followMeasure(int measure);

    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* routes_ = nullptr;
    CodeRange* families_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* measure_ = nullptr;
    // A line's first key is a market or a route by the summary.
    AnnualKeyDetail keys_{[this](const QString& code) { return byRoute() ? GetRouteName(code) : GetMarketName(code); }};
};

} // namespace kpx
