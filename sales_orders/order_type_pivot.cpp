/*
 * Describes the order type screen as data for the shared company pivot, restricted to values and
 * with an extra range of representatives. orderTypeSetup composes the filters, summaries and print
 * positions, and the constructor passes the result to the base class, which runs the screen. The
 * screen has no logic of its own after construction.
 */
#include "order_type_pivot.h"

#include "database.h"
#include "lookups.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Runs once per screen. The pick statement for representatives, with its permission condition, is
// therefore composed as text at construction and not each time the list is opened.
PairPivotSetup orderTypeSetup() {
    PairPivotSetup s;
    s.screen = {.formName = QStringLiteral("frmConVenDes"),
                .title = u8("Previsão de Vendas por Tipo de PV"),
                .menuName = QStringLiteral("mnuConVenDes"),
                .linesBeforeHeadings = 7};
    s.view = QStringLiteral("VIEWPVDESVREPRE");
    s.gridHint = u8("Consultando a previsão de vendas conforme parâmetros solicitados. Selecione o tipo de PV ou "
                    "representante para consultar os pedidos detalhados. F2-Copia seleção");
    s.dateFrame = QStringLiteral("Data Prev. Vendas");
    s.dateDefault = 0;
    s.dateHintsFollowKind = false;
    s.detail = false;  // values only
    s.measureFrame = QStringLiteral("Valor");
    // The hints go by position: total value, invoiced value, balance.
    s.valueHints = {u8("PV por Valor Total."), u8("PV por Valor Faturado."), u8("PV por Saldo.")};
    // The representatives of the orders of the companies the user may see.
    const CodeRangeSpec reps = CheckedRepresentativeRangeSpec(
        u8(" SELECT DISTINCT VIEWPVDESVREPRE.REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME ") +
        " FROM VIEWPVDESVREPRE, SUPAEMPR, PERMISSAOV " +
        SqlConditions()
            .is(QStringLiteral("VIEWPVDESVREPRE.REPRESENTANTE = SUPAEMPR.AEMPR_CODIGO"))
            .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'R'"))
            .permitted(QStringLiteral("VIEWPVDESVREPRE.EMPRESA")) +
        " ORDER BY 2 ");
    // The order type range is spelled out here, with its own messages and pick statement, while
    // the other two come from shared specifications. Its codes have a width of 2 and the final
    // default is "ZZ", so the untouched upper bound is already a full-width code. The print
    // columns 40, 66 and 89 leave 26 characters for the first filter and 23 for the second,
    // caption included.
    s.ranges = {
        {.spec = {.stem = QStringLiteral("TipoPV"),
                  .caption = QStringLiteral("Tipo de PV"),
                  .finalDefault = QStringLiteral("ZZ"),
                  .width = 2,
                  .initialHint = u8("Informe o Código do Tipo de PV inicial. F2 - Consulta Tipo de PVs."),
                  .finalHint = u8("Informe o código do Tipo de PV Final. F2 - Consulta Tipo de PVs."),
                  .rangeMessage = u8("Código do Tipo de PV inicial deverá ser menor que o final"),
                  .pickTitle = u8("Selecione um Tipo de PV"),
                  .pickSql =
                      u8("SELECT DISTINCT DESTINO AS CODIGO, DESCDESTINO AS NOME FROM VIEWDESTINO ORDER BY DESTINO ")},
         .column = QStringLiteral("DESTINO"),
         .printColumn = 40,
         .printCaption = QStringLiteral("TIPO DE PV DE: ")},
        {.spec = CompanyRangeSpec(2),
         .column = QStringLiteral("EMPRESA"),
         .printColumn = 66,
         .printCaption = QStringLiteral("EMPRESA: ")},
        {.spec = reps,
         .column = QStringLiteral("REPRESENTANTE"),
         .printColumn = 89,
         .printCaption = QStringLiteral("REPRESENTANTE: ")},
    };
    // DESTINO and REPRESENTANTE serve both as filters above and as keys here, and both are columns
    // of the view. In the last entry DESTINO becomes the group and REPRESENTANTE the key inside
    // it. modeDefault points into this list by position, so reordering the entries changes which
    // summary opens first.
    s.modes = {
        {.option = QStringLiteral("Tipo do PV"),
         .hint = u8("PV resumida por Tipo de PV."),
         .heading = QStringLiteral("Tipo de PV"),
         .keyColumn = QStringLiteral("DESTINO"),
         .keyName = NamesOf(RowNames::Kind::Destination),
         .printSummary = u8(" - RESUMO POR: TIPO DE PV ")},
        {.option = QStringLiteral("Representante"),
         .hint = u8("PV resumida por Representante."),
         .heading = QStringLiteral("Representante"),
         .keyColumn = QStringLiteral("REPRESENTANTE"),
         .keyName = RepresentativeShortNames(),
         .printSummary = u8(" - RESUMO POR: REPRESENTANTE ")},
        {.option = QStringLiteral("Tipo do PV/Representante"),
         .hint = u8("PV resumida por Tipo de PV/Representante."),
         .heading = QStringLiteral("Tipo de PV/Representante"),
         .keyColumn = QStringLiteral("REPRESENTANTE"),
         .groupColumn = QStringLiteral("DESTINO"),
         .keyName = RepresentativeShortNames(),
         .groupName = NamesOf(RowNames::Kind::Destination),
         .printSummary = u8(" - RESUMO POR: TIPO DE PV/REPRESENTANTE ")},
    };
    s.modeDefault = 2;
    s.printTitle = u8("PREVISÃO DE VENDA POR TIPO DE PV");
    s.optionsColumn = 0;  // the options follow the representative range
    s.codeWidth = 5;
    return s;
}
} // namespace

// The setup is complete before the base class is constructed; nothing is adjusted afterwards.
OrderTypePivotScreen::OrderTypePivotScreen(QWidget* parent) : CompanyPairPivotScreen(orderTypeSetup(), parent) {}

} // namespace kpx
