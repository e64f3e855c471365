#include "order_type_pivot.h"

#include "database.h"
#include "lookups.h"
#include "sales_ranges.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
PairPivotSetup orderTypeSetup() {
    PairPivotSetup s;
    s.screen = {QStringLiteral("frmConVenDes"), u8("Previsão de Vendas por Tipo de PV"), QStringLiteral("mnuConVenDes")};
    s.screen.linesBeforeHeadings = 7;
    s.view = QStringLiteral("VIEWPVDESVREPRE");
    s.gridHint = u8("Consultando a previsão de vendas conforme parâmetros solicitados. Selecione o tipo de PV ou "
                    "representante para consultar os pedidos detalhados. F2-Copia seleção");
    s.dateFrame = QStringLiteral("Data Prev. Vendas");
    s.dateDefault = 0;
    s.dateHintsFollowKind = false;
    s.detail = false;  // values only
    s.measureFrame = QStringLiteral("Valor");
    s.valueHints = {u8("PV por Valor Total."), u8("PV por Valor Faturado."), u8("PV por Saldo.")};
    // The representatives of the orders of the companies the user may see.
    const CodeRangeSpec reps = CheckedRepresentativeRangeSpec(
        u8(" SELECT DISTINCT VIEWPVDESVREPRE.REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME ") +
        " FROM VIEWPVDESVREPRE, SUPAEMPR, PERMISSAOV " +
        " WHERE VIEWPVDESVREPRE.REPRESENTANTE = SUPAEMPR.AEMPR_CODIGO " + "  AND  SUPAEMPR.AEMPR_TIPO = 'R' " +
        "  AND  VIEWPVDESVREPRE.EMPRESA = PERMISSAOV.CODIGOEMP " + "  AND  PERMISSAOV.MATRICULA = '" +
        SqlEscape(Session.UserMatricula) + "' " + " ORDER BY 2 ");
    s.ranges = {
        {{QStringLiteral("TipoPV"), QStringLiteral("Tipo de PV"), QString(), QStringLiteral("ZZ"), 2,
          u8("Informe o Código do Tipo de PV inicial. F2 - Consulta Tipo de PVs."),
          u8("Informe o código do Tipo de PV Final. F2 - Consulta Tipo de PVs."),
          u8("Código do Tipo de PV inicial deverá ser menor que o final"), false, u8("Selecione um Tipo de PV"),
          u8("SELECT DISTINCT DESTINO AS CODIGO, DESCDESTINO AS NOME FROM VIEWDESTINO ORDER BY DESTINO ")},
         QStringLiteral("DESTINO"), 40, QStringLiteral("TIPO DE PV DE: ")},
        {CompanyRangeSpec(2), QStringLiteral("EMPRESA"), 66, QStringLiteral("EMPRESA: ")},
        {reps, QStringLiteral("REPRESENTANTE"), 89, QStringLiteral("REPRESENTANTE: "), true},
    };
    s.modes = {
        {QStringLiteral("Tipo do PV"), u8("PV resumida por Tipo de PV."), QStringLiteral("Tipo de PV"), QStringLiteral("DESTINO"),
         {}, NamesOf(RowNames::Kind::Destination), {}, u8(" - RESUMO POR: TIPO DE PV ")},
        {QStringLiteral("Representante"), u8("PV resumida por Representante."), QStringLiteral("Representante"),
         QStringLiteral("REPRESENTANTE"), {}, RepresentativeShortNames(), {}, u8(" - RESUMO POR: REPRESENTANTE ")},
        {QStringLiteral("Tipo do PV/Representante"), u8("PV resumida por Tipo de PV/Representante."),
         QStringLiteral("Tipo de PV/Representante"), QStringLiteral("REPRESENTANTE"), QStringLiteral("DESTINO"),
         RepresentativeShortNames(), NamesOf(RowNames::Kind::Destination),
         u8(" - RESUMO POR: TIPO DE PV/REPRESENTANTE ")},
    };
    s.modeDefault = 2;
    s.printTitle = u8("PREVISÃO DE VENDA POR TIPO DE PV");
    s.optionsColumn = 0;  // the options follow the representative range
    s.codeWidth = 5;
    return s;
}
} // namespace

OrderTypePivotScreen::OrderTypePivotScreen(QWidget* parent) : CompanyPairPivotScreen(orderTypeSetup(), parent) {}

} // namespace kpx
