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

class YearlyByMarketRouteScreen : public AnnualKeyDetailScreen {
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

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;

protected:
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    QString conditions() const;
    int keyDetail() const override { return detail(); }
    QStringList summaryHints(int measure) const override;

    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* routes_ = nullptr;
};

} // namespace kpx
