/*
 * Describes the market forecast screen as data for the shared company pivot: the view to query,
 * the range filters, the ways to summarise and the print positions. marketSetup fills a
 * PairPivotSetup and the constructor hands it to the base class, which does the querying, display
 * and printing.
 */
#include "market_pivot.h"

#include "lookups.h"
#include "sales_ranges.h"
#include "text.h"

namespace kpx {

namespace {
PairPivotSetup marketSetup() {
    PairPivotSetup s;
    s.screen = {.formName = QStringLiteral("frmConVenRem"),
                .title = u8("Previsão de Vendas por Mercado"),
                .menuName = QStringLiteral("mnuConVenRem"),
                .linesBeforeHeadings = 7};
    s.view = QStringLiteral("VIEWPVMERCREPRE");
    s.gridHint = u8("Consultando a previsão de vendas conforme parâmetros solicitados. Selecione o mercado ou representante "
                    "para consultar os pedidos detalhados. F2-Copia seleção");
    s.dateFrame = QStringLiteral("Data P. de Vendas");
    s.dateDefault = 1;
    s.measureFrame = QStringLiteral("Qtd/Valor");
    // The column names here and in the modes below refer to the view set above, so another view
    // must offer the same columns.
    s.ranges = {
        {.spec = MarketRangeSpec(),
         .column = QStringLiteral("MERCADO"),
         .printColumn = 43,
         .printCaption = QStringLiteral("MERCADO DE: ")},
        {.spec = CompanyRangeSpec(2),
         .column = QStringLiteral("EMPRESA"),
         .printColumn = 85,
         .printCaption = QStringLiteral("EMPRESA: ")},
    };
    // The third entry has a groupColumn as well as a keyColumn, which gives representatives within
    // each market. modeDefault refers to this list by position and must follow a change of order.
    s.modes = {
        {.option = QStringLiteral("Mercado"),
         .hint = u8("PV resumida por Mercado."),
         .heading = QStringLiteral("Mercado"),
         .keyColumn = QStringLiteral("MERCADO"),
         .keyName = NamesOf(RowNames::Kind::Market),
         .printSummary = u8(" - RESUMO POR: MERCADO")},
        RepresentativeSummary(),
        {.option = QStringLiteral("Mercado/Representante"),
         .hint = u8("PV resumida por Mercado/Representante."),
         .heading = QStringLiteral("Mercado/Representante"),
         .keyColumn = QStringLiteral("REPRESENTANTE"),
         .groupColumn = QStringLiteral("MERCADO"),
         .keyName = RepresentativeShortNames(),
         .groupName = NamesOf(RowNames::Kind::Market),
         .printSummary = u8(" - RESUMO POR: MERCADO/REPRESENTANTE")},
    };
    s.modeDefault = 2;
    s.pairHeading = QStringLiteral(" ");
    s.quantityAverageHeading = u8("Qtd. Média Itens");
    s.printTitle = u8("PREVISÃO DE VENDA POR MERCADO");
    s.optionsColumn = 111;
    s.netColumn = 134;
    s.codeWidth = 10;
    return s;
}
} // namespace

// marketSetup is a free function that touches no member, so it can run before the base class is
// constructed.
MarketPivotScreen::MarketPivotScreen(QWidget* parent) : CompanyPairPivotScreen(marketSetup(), parent) {}

} // namespace kpx
