#pragma once
// "Evolução do Faturamento por Rota de Entrega/Mercado": what was invoiced
// to customers in a consulted month beside a later, compared month, by the
// customer's delivery route and market (either first), down to each
// customer or representative in four of its six summaries; a bold
// subtotal per market (or route) and per route (or market), the evolution
// in percent; printout and export.

#include "evolution_screen.h"
#include "row_names.h"

namespace kpx {

class RouteMarketEvolutionScreen : public EvolutionScreen {
    Q_OBJECT
public:
    explicit RouteMarketEvolutionScreen(QWidget* parent = nullptr);

    enum Mode {
        RouteMarket = 0,
        MarketRoute = 1,
        RouteMarketCustomer = 2,
        MarketRouteCustomer = 3,
        RouteMarketRep = 4,
        MarketRouteRep = 5,
    };
    int mode() const;

    // The statements of a run (tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The compared month's values of every group at once, grouped by its
    // keys, outermost first (xParam, xParam1 and xParam2).
    QString comparedGroupedSql() const;

    // Columns of the grids, and the first value column.
    int columnCount() const;
    int firstValueCol() const;

    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString filter(const QString& month, bool routeAndMarketRanges = true) const;
    bool routeFirst() const { return mode() % 2 == 0; }
    int levels() const { return mode() < 2 ? 2 : 3; }
    bool byCustomer() const { return mode() == 2 || mode() == 3; }
    EvolutionColumns columns() const;
    // The kind of name of a key ("R" route, "M" market, "C" customer, "P"
    // representative).
    static RowNames::Named named(const QString& kind);

    CodeRange* companies_ = nullptr;
    CodeRange* routes_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* states_ = nullptr;
    EvolutionLevels walk_;
};

} // namespace kpx
