#include "area_pivot.h"

#include "lookups.h"
#include "sales_ranges.h"
#include "text.h"

namespace kpx {

namespace {
PairPivotSetup areaSetup() {
    PairPivotSetup s;
    s.screen = {QStringLiteral("frmConVenRea"), u8("Previsão de Vendas por Área"), QStringLiteral("mnuConVenRea")};
    s.screen.linesBeforeHeadings = 6;
    s.view = QStringLiteral("VIEWPVROTAREPRE");
    s.gridHint = u8("Consultando a previsão de vendas conforme parâmetros solicitados. Selecione a UF, Rota ou representante "
                    "para consultar os pedidos detalhados. F2-Copia seleção");
    s.dateFrame = QStringLiteral("Data P. Vendas");
    s.dateDefault = 1;
    s.measureFrame = QStringLiteral("Valor");
    CodeRangeSpec company = CompanyRangeSpec(2);
    company.caption = QStringLiteral("Empr.");
    s.ranges = {
        {StateRangeSpec(), QStringLiteral("UF"), 38, QStringLiteral("UF: ")},
        {RouteRangeSpec(), QStringLiteral("ROTA"), 54, QStringLiteral("ROTA DE ENTREGA: ")},
        {company, QStringLiteral("EMPRESA"), 99, QStringLiteral("EMPRESA: ")},
    };
    s.modes = {
        {QStringLiteral("UF"), u8("PV resumida por UF."), QStringLiteral("UF"), QStringLiteral("UF"), {},
         NamesOf(RowNames::Kind::State), {}, u8(" - RESUMO POR: UF")},
        {QStringLiteral("Rota"), u8("PV resumida por Rota de Entrega."), QStringLiteral("Rota de Entrega"),
         QStringLiteral("ROTA"), {}, NamesOf(RowNames::Kind::Route), {}, u8(" - RESUMO POR: ROTA DE ENTREGA")},
        {QStringLiteral("UF/Rota"), u8("PV resumida por UF/Rota de Entrega."), QStringLiteral("UF/Rota de Entrega"),
         QStringLiteral("ROTA"), QStringLiteral("UF"), NamesOf(RowNames::Kind::Route), NamesOf(RowNames::Kind::State),
         u8(" - RESUMO POR: UF/ROTA DE ENTREGA")},
        // The report's title names these two summaries as well.
        {QStringLiteral("Representante"), u8("PV resumida por Representante."), QStringLiteral("Representante"),
         QStringLiteral("REPRESENTANTE"), {}, RepresentativeShortNames(), {}, u8(" - RESUMO POR: REPRESENTANTE")},
        {QStringLiteral("Rota/Representante"), u8("PV resumida por Rota de Entrega/Representante."),
         QStringLiteral("Rota de Entrega/Representante"), QStringLiteral("REPRESENTANTE"), QStringLiteral("ROTA"),
         RepresentativeShortNames(), NamesOf(RowNames::Kind::Route),
         u8(" - RESUMO POR: ROTA DE ENTREGA/REPRESENTANTE")},
    };
    s.modeDefault = 2;
    s.pairHeading = QStringLiteral(" ");
    s.printTitle = u8("PREVISÃO DE VENDA POR ÁREA");
    s.optionsColumn = 120;
    s.netColumn = 143;
    s.codeWidth = 10;
    return s;
}
} // namespace

AreaPivotScreen::AreaPivotScreen(QWidget* parent) : CompanyPairPivotScreen(areaSetup(), parent) {}

} // namespace kpx
