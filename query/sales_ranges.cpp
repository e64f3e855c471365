/*
 * Builds the specifications of the code-range filters that query screens declare. A base function
 * fills in the box names, width, defaults, hints, message and pick list; the checked variants take
 * that result by value and change what differs, so no state is shared between screens. An empty
 * `rangeMessage` stands for a default text, which each checked variant must settle itself before
 * or after calling its base. Pick statements name their two columns CODIGO and NOME whatever the
 * view calls them.
 */
#include "sales_ranges.h"

#include "family_kind.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

CodeRangeSpec ZoneRangeSpec(const QString& rangeMessage) {
    // Designated initializers must follow the order in which CodeRangeSpec declares its members;
    // members not named here keep their own defaults.
    return {
        .stem = u8("ZonaAtuação"),
        .caption = QStringLiteral("Zona"),
        .finalDefault = QStringLiteral("ZZ"),
        .width = 2,
        .initialHint = u8("Informe o Código do Zona de Atuação inicial. F2 - Consulta Zonas de Atuação."),
        .finalHint = u8("Informe o código do Zona de Atuação Final. F2 - Consulta Zonas de Atuação."),
        .rangeMessage =
            rangeMessage.isEmpty() ? u8("Zona de Atuação inicial deverá ser menor que o final") : rangeMessage,
        .pickTitle = u8("Selecione uma Zona de Atuação"),
        .pickSql = QStringLiteral("SELECT DISTINCT ZONAATUACAO AS CODIGO, DESCZONAATUACAO AS NOME FROM VIEWZONAATUACAO "
                                  "ORDER BY ZONAATUACAO ")};
}

// The text handed on is never empty, so the default message of ZoneRangeSpec() does not come into
// play.
CodeRangeSpec CheckedZoneRangeSpec(const QString& rangeMessage) {
    CodeRangeSpec zones = ZoneRangeSpec(
        rangeMessage.isEmpty()
            ? u8("O Código da Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija")
            : rangeMessage);
    zones.initialHint = u8("Informe o Código da Zona de Atuação inicial. F2 - Consulta Zonas de Atuação.");
    zones.finalHint = u8("Informe o código da Zona de Atuação Final. F2 - Consulta Zonas de Atuação.");
    // The same flag that checked() sets for the other ranges; that helper is declared further down
    // and cannot be called from here.
    zones.focusFinalOnError = true;
    return zones;
}

// No initial default is given, so the range is open at the lower end. Width and final default
// belong together: two characters, two Z.
CodeRangeSpec StateRangeSpec(const QString& rangeMessage) {
    return {.stem = QStringLiteral("UF"),
            .caption = QStringLiteral("UF"),
            .finalDefault = QStringLiteral("ZZ"),
            .width = 2,
            .initialHint = u8("Informe o Código da UF inicial. F2 - Consulta UF."),
            .finalHint = u8("Informe o código da UF Final. F2 - Consulta UF."),
            .rangeMessage = rangeMessage.isEmpty() ? u8("UF inicial deverá ser menor que o final") : rangeMessage,
            .pickTitle = u8("Selecione uma UF"),
            .pickSql = QStringLiteral("SELECT DISTINCT UF AS CODIGO, DESCUF AS NOME FROM VIEWUF ORDER BY UF ")};
}

// The final default fills the full width of ten because codes are compared as text: with "ZZ" as
// the upper end, a code such as "ZZA" would sort after it and drop out.
CodeRangeSpec MarketRangeSpec(const QString& rangeMessage) {
    return {.stem = QStringLiteral("Mercado"),
            .caption = QStringLiteral("Mercado"),
            .finalDefault = QStringLiteral("ZZZZZZZZZZ"),
            .width = 10,
            .initialHint = u8("Informe o Código do Mercado inicial. F2 - Consulta Mercados."),
            .finalHint = u8("Informe o código do Mercado Final. F2 - Consulta Mercados."),
            .rangeMessage = rangeMessage.isEmpty() ? u8("Mercado inicial deverá ser menor que o final") : rangeMessage,
            .pickTitle = u8("Selecione um Mercado"),
            .pickSql = QStringLiteral(
                "SELECT DISTINCT MERCADO AS CODIGO, DESCMERCADO AS NOME FROM VIEWMERCADO ORDER BY MERCADO ")};
}

namespace {
// Works on its own copy and touches one flag; hints, message and pick list stay as the base
// function wrote them.
CodeRangeSpec checked(CodeRangeSpec spec) {
    spec.focusFinalOnError = true;
    return spec;
}
} // namespace

// The default message is chosen here, before the base is called. Passing an empty text through
// would bring back the "menor que" wording of StateRangeSpec().
CodeRangeSpec CheckedStateRangeSpec(const QString& rangeMessage) {
    return checked(StateRangeSpec(
        rangeMessage.isEmpty() ? u8("O Código da UF inicial deverá ser menor ou igual a final. Verifique e corrija")
                               : rangeMessage));
}

// Settles the message first, as the state variant does; width, defaults and pick list remain those
// of MarketRangeSpec().
CodeRangeSpec CheckedMarketRangeSpec(const QString& rangeMessage) {
    return checked(MarketRangeSpec(
        rangeMessage.isEmpty() ? u8("O Código de Mercado inicial deverá ser menor ou igual a final. Verifique e corrija")
                               : rangeMessage));
}

// Stem and caption differ here: the stem goes into the names of the boxes, so rewording the
// caption leaves code that finds the boxes by name unaffected.
CodeRangeSpec RouteRangeSpec(const QString& rangeMessage) {
    return {
        .stem = QStringLiteral("Rota"),
        .caption = QStringLiteral("Rota de Entrega"),
        .finalDefault = QStringLiteral("ZZZZZZZZZZ"),
        .width = 10,
        .initialHint = u8("Informe o Código do Rota de Entrega inicial. F2 - Consulta Rotas de Entrega."),
        .finalHint = u8("Informe o código do Rota de Entrega Final. F2 - Consulta Rotas de Entrega."),
        .rangeMessage =
            rangeMessage.isEmpty() ? u8("Rota de Entrega inicial deverá ser menor que o final") : rangeMessage,
        .pickTitle = u8("Selecione uma Rota de Entrega"),
        .pickSql = QStringLiteral("SELECT DISTINCT ROTAENTREGA AS CODIGO, DESCROTAENTREGA AS NOME FROM VIEWROTAENTREGA "
                                  "ORDER BY ROTAENTREGA ")};
}

CodeRangeSpec CheckedRouteRangeSpec(const QString& rangeMessage) {
    return checked(RouteRangeSpec(
        rangeMessage.isEmpty() ? u8("O Código da Rota inicial deverá ser menor ou igual a final. Verifique e corrija")
                               : rangeMessage));
}

// Starts from the specification FamilyKind supplies, so a change there to width, defaults or hints
// reaches this range too. An empty `rangeMessage` keeps the message of that specification; title
// and pick list are always replaced.
CodeRangeSpec SalesFamilyRangeSpec(const QString& rangeMessage) {
    CodeRangeSpec families = FamilyKind::rangeSpec();
    if (!rangeMessage.isEmpty()) families.rangeMessage = rangeMessage;
    families.pickTitle = u8("Selecione uma Família de Vendas");
    // DISTINCT works on code and name together, so a code stored with two names is listed twice.
    // ORDER BY 1 sorts by the code.
    families.pickSql = QStringLiteral(" SELECT DISTINCT FAMILIA AS CODIGO, DESCFAMILIA AS NOME ") +
                       QStringLiteral(" FROM VIEWDETALHEFVENDAS ") + QStringLiteral(" ORDER BY 1 ");
    return families;
}

// Zero-filling matters because the ends are compared as text: an unfilled "7" would sort after
// "00010", while "00007" sorts before it. Both defaults are therefore written with all five
// digits.
CodeRangeSpec RepresentativeRangeSpec(const PickSql& pickSql) {
    return {.stem = u8("CódigoEmpresa"),
            .caption = QStringLiteral("Representante"),
            .initialDefault = QStringLiteral("00000"),
            .finalDefault = QStringLiteral("99999"),
            .width = 5,
            .initialHint = u8("Informe o Código do Representante inicial. F2 - Consulta Representantes"),
            .finalHint = u8("Informe o Código do Representante Final. F2 - Consulta Representantes"),
            .rangeMessage = u8("Representante inicial deve ser menor ou igual a final."),
            .pickTitle = u8("Selecione um código de Representante"),
            .pickSql = pickSql,
            .guardWhileRunning = true,
            .zeroFill = true};
}

// The base takes no message, so this variant overwrites it afterwards, along with both hints.
CodeRangeSpec CheckedRepresentativeRangeSpec(const PickSql& pickSql, const QString& rangeMessage) {
    CodeRangeSpec reps = checked(RepresentativeRangeSpec(pickSql));
    reps.initialHint = u8("Informe o Código do Representante inicial. F2 - Consulta Representantes.");
    reps.finalHint = u8("Informe o Código do Representante final. F2 - Consulta Representantes.");
    reps.rangeMessage =
        rangeMessage.isEmpty()
            ? u8("O Código do Representante inicial deverá ser menor ou igual a final. Verifique e corrija")
            : rangeMessage;
    // The base switches this on; it has to be reset here for the boxes to take the focus during a
    // query.
    reps.guardWhileRunning = false;
    return reps;
}

// Unlike CheckedRepresentativeRangeSpec(), this keeps the hints of the base and its guard while a
// query runs.
CodeRangeSpec FinalCheckedRepresentativeRangeSpec(const PickSql& pickSql) {
    CodeRangeSpec reps = checked(RepresentativeRangeSpec(pickSql));
    reps.rangeMessage = u8("O Código do Representante inicial deverá ser menor ou igual a final. Verifique e corrija");
    return reps;
}

// The statement is complete when this returns, with the user signed in at that moment written into
// it, so call it after the sign-in. SqlConditions writes the WHERE itself, which is why the text
// before it stops at the FROM list; PERMISSAOV stands there for the condition of permitted().
// ORDER BY 2 sorts by name.
CodeRangeSpec InvoicedRepresentativeRangeSpec() {
    return RepresentativeRangeSpec(
        QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, DESCREP AS NOME ") + " FROM VIEWFTREPFAMITEM, PERMISSAOV " +
        SqlConditions().is(QStringLiteral("VIEWFTREPFAMITEM.TIPO = 'F'")).permitted(QStringLiteral("VIEWFTREPFAMITEM.EMPRESA")) +
        " ORDER BY 2 ");
}

// Sets the focus flag directly and has no unchecked form. No pick statement is given: in the stock
// listings, eventFilter() answers F2 on these boxes.
CodeRangeSpec ProductRangeSpec(const QString& rangeMessage) {
    return {
        .stem = QStringLiteral("Produto"),
        .caption = QStringLiteral("Produto"),
        .finalDefault = QStringLiteral("ZZZZZZZZZZZZZZZZ"),
        .width = 16,
        .initialHint = u8("Informe o Código do Produto inicial. F2 - Consulta Produtos."),
        .finalHint = u8("Informe o Código do Produto final. F2 - Consulta Produtos."),
        .rangeMessage = rangeMessage.isEmpty()
                            ? u8("O Código do Produto inicial deverá ser menor ou igual a final. Verifique e corrija")
                            : rangeMessage,
        .focusFinalOnError = true,
        .pickTitle = u8("Selecione um Produto")};
}

} // namespace kpx
