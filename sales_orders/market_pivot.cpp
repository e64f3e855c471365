#include "market_pivot.h"

#include "lookups.h"
#include "sales_ranges.h"
#include "text.h"

namespace kpx {

namespace {
PairPivotSetup marketSetup() {
    PairPivotSetup s;
    s.screen = {QStringLiteral("frmConVenRem"), u8("Previsão de Vendas por Mercado"), QStringLiteral("mnuConVenRem")};
    s.screen.linesBeforeHeadings = 7;
    s.view = QStringLiteral("VIEWPVMERCREPRE");
    s.gridHint = u8("Consultando a previsão de vendas conforme parâmetros solicitados. Selecione o mercado ou representante "
                    "para consultar os pedidos detalhados. F2-Copia seleção");
    s.dateFrame = QStringLiteral("Data P. de Vendas");
    s.dateDefault = 1;
    s.measureFrame = QStringLiteral("Qtd/Valor");
    s.ranges = {
        {MarketRangeSpec(), QStringLiteral("MERCADO"), 43, QStringLiteral("MERCADO DE: ")},
        {CompanyRangeSpec(2), QStringLiteral("EMPRESA"), 85, QStringLiteral("EMPRESA: ")},
    };
    s.modes = {
        {QStringLiteral("Mercado"), u8("PV resumida por Mercado."), QStringLiteral("Mercado"), QStringLiteral("MERCADO"), {},
         NamesOf(RowNames::Kind::Market), {}, u8(" - RESUMO POR: MERCADO")},
        {QStringLiteral("Representante"), u8("PV resumida por Representante."), QStringLiteral("Representante"),
         QStringLiteral("REPRESENTANTE"), {}, RepresentativeShortNames(), {}, u8(" - RESUMO POR: REPRESENTANTE")},
        {QStringLiteral("Mercado/Representante"), u8("PV resumida por Mercado/Representante."),
         QStringLiteral("Mercado/Representante"), QStringLiteral("REPRESENTANTE"), QStringLiteral("MERCADO"),
         RepresentativeShortNames(), NamesOf(RowNames::Kind::Market), u8(" - RESUMO POR: MERCADO/REPRESENTANTE")},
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

MarketPivotScreen::MarketPivotScreen(QWidget* parent) : CompanyPairPivotScreen(marketSetup(), parent) {}

} // namespace kpx
