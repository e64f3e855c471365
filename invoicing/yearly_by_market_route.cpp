/*
 * Builds and prints a yearly grid of shipped quantities or invoiced values by customer market or
 * delivery route. The chosen summary, an index from 0 to 5, drives everything: it picks the select
 * list, the grouping, the headings, the row names and the printed title, so the tables here share
 * one order. The existence check and the main statement use the same conditions, built from the
 * year and range boxes. fillResult then starts the year, writes the headings and hands the main
 * statement's rows to the shared key and detail filler.
 */
#include "yearly_by_market_route.h"

#include <QRadioButton>
#include <QTableView>

#include "database.h"
#include "family_kind.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Positions follow the Summary enum: the first three are by market, the last three by route, each
// in the order key alone, family, product. byRoute() (index >= 3) and detail() (index % 3) depend
// on this layout, so index 4 means route with families.
const char* const kCaptions[6] = {"Mercado", "Mercado/Família", "Mercado/Produto",
                                  "Rota",    "Rota/Família",    "Rota/Produto"};
// Same order as kCaptions. Each text starts with its own separator because printTitle appends it
// directly to the year.
const char* const kTitles[6] = {" - RESUMO POR : MERCADO",         " - RESUMO POR : MERCADO/FAMÍLIA",
                                " - RESUMO POR : MERCADO/PRODUTO", " - RESUMO POR : ROTA DE ENTREGA",
                                " - RESUMO POR : ROTA DE ENTREGA/FAMÍLIA", " - RESUMO POR : ROTA DE ENTREGA/PRODUTO"};

// The main statement's select list by summary and measure: first key,
// second key (none in the key-only summaries), month and sum.
struct Select {
    const char* first;
    const char* second;
    const char* month;
    const char* sum;
};
// The outer index is the measure (0 shipped, 1 invoiced), the inner one the summary. Both measures
// alias their sum as QUANTIDADE and use the same xParam, xParam1 and xPeriodo names, so the result
// has the same columns whether it holds quantities or values.
const Select kSelect[2][6] = {
    {{" VNDAEMDF.AEMDF_MERCADO as xParam, ", "", " VIEWFTFAMILIAITEMEX.ANOMES  as xPeriodo, ",
      " SUM(VIEWFTFAMILIAITEMEX.QUANTIDADE) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_MERCADO      as xParam, ", " VIEWFTFAMILIAITEMEX.FAMILIA as xParam1, ",
      " VIEWFTFAMILIAITEMEX.ANOMES  as xPeriodo, ", " SUM(VIEWFTFAMILIAITEMEX.QUANTIDADE) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_MERCADO as xParam, ", " VIEWFTFAMILIAITEMEX.COD_ITEM as xParam1, ",
      " VIEWFTFAMILIAITEMEX.ANOMES   as xPeriodo, ", " SUM(VIEWFTFAMILIAITEMEX.QUANTIDADE) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_ROTA_ENTREGA as xParam, ", "", " VIEWFTFAMILIAITEMEX.ANOMES  as xPeriodo, ",
      " SUM(VIEWFTFAMILIAITEMEX.QUANTIDADE) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_ROTA_ENTREGA as xParam, ", " VIEWFTFAMILIAITEMEX.FAMILIA as xParam1, ",
      " VIEWFTFAMILIAITEMEX.ANOMES  as xPeriodo, ", " SUM(VIEWFTFAMILIAITEMEX.QUANTIDADE) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_ROTA_ENTREGA as xParam, ", " VIEWFTFAMILIAITEMEX.COD_ITEM as xParam1, ",
      " VIEWFTFAMILIAITEMEX.ANOMES   as xPeriodo, ", " SUM(VIEWFTFAMILIAITEMEX.QUANTIDADE) AS QUANTIDADE "}},
    {{" VNDAEMDF.AEMDF_MERCADO       as xParam, ", "", " VIEWFTFAMILIAITEM.ANOMES     as xPeriodo, ",
      " SUM(VIEWFTFAMILIAITEM.VALOR) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_MERCADO        as xParam, ", " VIEWFTFAMILIAITEM.FAMILIA     as xParam1, ",
      " VIEWFTFAMILIAITEM.ANOMES      as xPeriodo, ", " SUM(VIEWFTFAMILIAITEM.VALOR)  AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_MERCADO       as xParam, ", " VIEWFTFAMILIAITEM.COD_ITEM   as xParam1, ",
      " VIEWFTFAMILIAITEM.ANOMES     as xPeriodo, ", " SUM(VIEWFTFAMILIAITEM.VALOR) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_ROTA_ENTREGA  as xParam, ", "", " VIEWFTFAMILIAITEM.ANOMES     as xPeriodo, ",
      " SUM(VIEWFTFAMILIAITEM.VALOR) AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_ROTA_ENTREGA   as xParam, ", " VIEWFTFAMILIAITEM.FAMILIA     as xParam1, ",
      " VIEWFTFAMILIAITEM.ANOMES      as xPeriodo, ", " SUM(VIEWFTFAMILIAITEM.VALOR)  AS QUANTIDADE "},
     {" VNDAEMDF.AEMDF_ROTA_ENTREGA  as xParam, ", " VIEWFTFAMILIAITEM.COD_ITEM   as xParam1, ",
      " VIEWFTFAMILIAITEM.ANOMES     as xPeriodo, ", " SUM(VIEWFTFAMILIAITEM.VALOR) AS QUANTIDADE "}}};
} // namespace

// The name lookup given to the base asks byRoute() at each call, so it follows a later change of
// summary. It reads summary_, and therefore must not be called before the options are added below.
YearlyByMarketRouteScreen::YearlyByMarketRouteScreen(QWidget* parent)
    : AnnualKeyDetailScreen(
          Setup{.formName = QStringLiteral("frmConFatUfm"),
                .title = u8("Expedição/Faturamento anual por Rota ou Mercado/Família"),
                .menuName = QStringLiteral("mnuConFatUfm"),
                .headerLines = 11,
                .fixedCols = 2},

          // A line's first key is a market or a route by the summary.
          [this](const QString& code) { return byRoute() ? GetRouteName(code) : GetMarketName(code); }, parent) {
    // Every month is shown, also in the server's current year.
    showEveryMonth(2);
    // A product's column is as wide as 28 characters of description.
    keys_.productWidthAlways = true;
    // The page header leaves the font normal: totals after a page break
    // among them print in normal weight.
    totalsBoldAfterBreak_ = false;
    year_ = &addYearBox(yearSpec());
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    markets_ = &addCodeRange(CheckedMarketRangeSpec());
    routes_ = &addCodeRange(RouteRangeSpec());
    families_ = &addCodeRange(AnnualGrid::salesFamilyRangeSpec());

    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    // The button's position becomes the option index, so captions must be added in enum order.
    for (const char* c : kCaptions) summary.captions << u8(c);
    summary.defaultIndex = SummaryMarketProduct;
    // A virtual call inside the constructor resolves to this class's own summaryHints. The hints
    // start with the invoiced wording, as does the grid hint below.
    summary.hints = summaryHints(1);
    summary_ = &addOptions(summary);
    measure_ = &addOptions(AnnualGrid::measureOptionSpec(1, [this](int m) { followMeasure(m); }));
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    setGridHint(AnnualGrid::measureGridHint(1));
    finishLayout();
    // Applies the initially selected measure through the same handler that the measure option was
    // given.
    followMeasure(measure_->index());
}

// Clamping keeps the table lookups in bounds: an index of -1 would become 0, market alone, instead
// of reading before the arrays.
int YearlyByMarketRouteScreen::summary() const { return std::clamp(summary_->index(), 0, 5); }

// The hints of the summaries, by measure: (0) shipped, (1) invoiced.
QStringList YearlyByMarketRouteScreen::summaryHints(int measure) const {
    return AnnualGrid::summaryHints(measure, {QStringLiteral("Mercado"), u8("Mercado/Família"), QStringLiteral("Mercado/Produto"),
                                              QStringLiteral("Rota de Entrega"), u8("Rota de Entrega/Família"),
                                              QStringLiteral("Rota de Entrega/Produto")});
}

// The years of the chosen measure's view, of the companies the user may see.
QString YearlyByMarketRouteScreen::yearPickSql() const { return AnnualGrid::yearPickSql(view()); }

// The FROM lists are comma-separated, so the customer join is made here, on both type and code.
// Without either equality a sales row could match several VNDAEMDF rows and be summed more than
// once. The year condition comes first, and the And chain continues it.
QString YearlyByMarketRouteScreen::conditions() const {
    const QString v = view() + QLatin1Char('.');
    return AnnualGrid::yearCondition(view(), year_->year()) +
           SqlConditions(SqlConditions::And)
               .range(v + "FAMILIA ", families_)
               .range(v + "EMPRESA ", companies_)
               .is(v + "TIPOCLI  = 'C'")
               .range(v + "UF      ", states_)
               .is(v + "TIPOCLI  = VNDAEMDF.AEMDF_TIPO")
               .is(v + "CLIENTE  = VNDAEMDF.AEMDF_CODIGO")
               .range(QStringLiteral("VNDAEMDF.AEMDF_MERCADO    "), markets_)
               .range(QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA "), routes_)
               .permitted(v + "EMPRESA");
}

// Names the same additional tables as mainSql, because the shared conditions refer to them.
QString YearlyByMarketRouteScreen::existenceSql() const {
    return AnnualGrid::companiesSql(view(), QStringLiteral(", VNDAEMDF, PERMISSAOV "), conditions());
}

// With summary 4 and measure 1 this selects the route, the family, the month and SUM(VALOR),
// grouped by route first. The view in FROM must be the one named in the chosen kSelect row, or its
// columns would not resolve.
QString YearlyByMarketRouteScreen::mainSql() const {
    const QString v = view();
    const int s = summary();
    const Select& f = kSelect[measureKind() == 1 ? 1 : 0][s];
    QString sql = QStringLiteral(" SELECT ") + u8(f.first) + u8(f.second) + u8(f.month) + u8(f.sum) + " FROM " + v +
                  ", VNDAEMDF, PERMISSAOV " + conditions();
    // Ends in a comma: detailGroupOrder must supply the remaining group columns as well as the
    // order.
    sql += byRoute() ? QStringLiteral(" GROUP BY VNDAEMDF.AEMDF_ROTA_ENTREGA, ") : QStringLiteral(" GROUP BY VNDAEMDF.AEMDF_MERCADO, ");
    return sql + AnnualKeyDetail::detailGroupOrder(v, detail());
}

// Rows read "key-description" for the market or route and, under it, the
// family (its short description) or the product.
void YearlyByMarketRouteScreen::fillResult() {
    // The server's date of this query: the current year and its month.
    annual_.start(year_->year(), GetServerDate().date());
    static const char* const detailHeading[] = {nullptr, "Família", "Produto"};
    const int d = detail();
    // The key-only summary passes an empty heading, so the null first entry is never converted.
    annual_.writeHeadings(grid(), this, d == AnnualKeyDetail::KeyOnly ? QString() : u8(detailHeading[d]), unit(),
                          byRoute() ? QStringLiteral("Rota de Entrega") : QStringLiteral("Mercado"));
    // Set on every fill, before the rows are written, since the summary may have switched between
    // market and route since the last run.
    keys_.nameKeysAs(byRoute() ? RowNames::Kind::Route : RowNames::Kind::Market, NameMode::Short);
    Recordset rs = mainRead();
    keys_.fill(annual_, grid(), this, rs, d, totalChoice());
}

// ---------------------------------------------------------------------------
QString YearlyByMarketRouteScreen::printTitle() const {
    // For example, measure 1, year 2024 and summary 3 give "FATURAMENTO ANUAL EM 2024 - RESUMO POR
    // : ROTA DE ENTREGA - EMPRESA DE: ", followed by the company range.
    return (measureKind() == 0 ? u8("EXPEDIÇÃO ANUAL EM ") : u8("FATURAMENTO ANUAL EM ")) + year_->year() +
           u8(kTitles[summary()]) + u8(" - EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText();
}

void YearlyByMarketRouteScreen::printFilters(Report& r) {
    // The numbers are print columns. "UF DE: SP ATÉ SP" takes 16 characters, which fits before the
    // market text at 19. The company range is absent because the title already carries it.
    r.lineAt({{1, u8("UF DE: ") + states_->fromText() + u8(" ATÉ ") + states_->toText()},
              {19, u8("MERCADO DE: ") + markets_->fromText() + u8(" ATÉ ") + markets_->toText()},
              {58, u8("ROTA DE ENTREGA DE: ") + routes_->fromText() + u8(" ATÉ ") + routes_->toText()},
              {105, u8("FAMÍLIA DE VENDAS DE: ") + families_->fromText() + u8(" ATÉ ") + families_->toText()}});
}

} // namespace kpx
