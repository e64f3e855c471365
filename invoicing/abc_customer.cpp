/*
 * Ranks the invoiced value of a period by customer, customer group, market, state, region or zone.
 * The option index returned by grouping() steers nearly everything: the SQL, the way row names are
 * looked up, and the headings and titles. The queries are joined from text fragments, with
 * ranges() opening the conditions and permission() closing them. fillResult() restarts the ranking
 * and fills the grid from mainSql() for periodRun_, the same period that printFilters() prints
 * later.
 */
#include "abc_customer.h"

#include <QLineEdit>
#include <algorithm>

#include "dialect.h"
#include "lookups.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Keeps an index inside the six-entry text tables. An index of -1, an option group with nothing
// chosen, reads entry 0 instead of memory before the table.
int clamped(int g) { return std::clamp(g, 0, 5); }
// This fragment and the next two start with AND, so they can only follow ranges(), which opens the
// condition list.
const QString kCustomer = QStringLiteral("  AND  VIEWFTDEMOSTRAFAT.TIPOCLI  = 'C' ");
// Joins on kind and code together, so a code used by partners of two kinds does not match both.
const QString kPartnerJoin = QStringLiteral("  AND  VIEWFTDEMOSTRAFAT.TIPOCLI  = SUPAEMPR.AEMPR_TIPO ") +
                             QStringLiteral("  AND  VIEWFTDEMOSTRAFAT.CLIENTE  = SUPAEMPR.AEMPR_CODIGO ");
const QString kLegalPersons = QStringLiteral("  AND  SUPAEMPR.AEMPR_CGC_CPF  = ' ' ");
// The hidden values keep their cents.
AbcColumns columns() {
    AbcColumns c;
    c.keyFormat = QStringLiteral("#######0.00");
    return c;
}
} // namespace

AbcCustomerScreen::AbcCustomerScreen(QWidget* parent)
    : AbcPeriodRankingScreen(rankingSetup({.formName = QStringLiteral("frmConFatAbcC"),
                                           .title = u8("ABC Faturamento por Cliente/Mercado"),
                                           .menuName = QStringLiteral("mnuConFatAbcC"),
                                           // Top margin, two title lines, the filter line and the
                                           // empty lines around it, the headings and the rules.
                                           .headerLines = 9,
                                           // "Limpar" hands the focus to the first period.
                                           .clearKeepsFocus = true}),
                             {columns(), true}, parent) {
    // The base screen keeps the ranges. Only pointers are stored here, and ranges() and
    // printFilters() read the boxes through them each time they run.
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.caption = QStringLiteral("Empr.");
    companies.pickTitle = u8("Selecione uma Empresa");
    companies_ = &addCodeRange(companies);
    states_ = &addCodeRange(CheckedStateRangeSpec());
    markets_ = &addCodeRange(CheckedMarketRangeSpec());
    zones_ = &addCodeRange(CheckedZoneRangeSpec());
    addPeriodOptions();
    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    // The position of a caption is its Grouping value, so "Mercado" at position 2 selects Market.
    // Reordering the captions means reordering the enum, the hints and each text table below.
    summary.captions = {QStringLiteral("Cliente"), u8("Grupo de Clientes (P. Jurídica)"), QStringLiteral("Mercado"),
                        QStringLiteral("UF"), u8("Região"), QStringLiteral("Zona")};
    summary.hints = {u8("Faturamento resumido por Cliente."), u8("Faturamento resumido por Grupo de Clientes."),
                     u8("Faturamento resumido por Mercado."), u8("Faturamento resumido por UF."),
                     u8("Faturamento resumido por Região."), u8("Faturamento resumido por Zona de Atuação.")};
    summary.focusAfter = QStringLiteral("txtEmpresaInicial");
    summary_ = &addOptions(summary);
    finishRanking(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna para "
                     "ordenação. F2-Copia seleção"),
                  true);
}

// The table follows the order of Grouping.
QString AbcCustomerScreen::heading() const {
    static const char* const headings[] = {"Cliente", "Grupo de Clientes", "Mercado", "UF", "Região", "Zona de Atuação"};
    return u8(headings[clamped(grouping())]);
}

// Conditions shared by the total and the ranking: the months from first to last inclusive, then
// the four code ranges. Both queries call this with the period they are given, so they cover the
// same selection.
QString AbcCustomerScreen::ranges(const AbcPeriod& p) const {
    const QString v = QStringLiteral("VIEWFTDEMOSTRAFAT.");
    return SqlConditions()
        .value(v + "ANOMES  >=", p.firstMonth())
        .value(v + "ANOMES  <=", p.lastMonth())
        .range(v + "EMPRESA ", companies_)
        .range(v + "UF      ", states_)
        .range(v + "MERCADO ", markets_)
        .range(v + "ZONAATUACAO ", zones_);
}

// Built in And mode because it is appended after conditions that already exist. The FROM lists
// name PERMISSAOV, and without a condition on that table each invoice row would be summed once per
// row in it.
QString AbcCustomerScreen::permission() const {
    return SqlConditions(SqlConditions::And)
        .permitted(QStringLiteral("VIEWFTDEMOSTRAFAT.EMPRESA"));
}

QString AbcCustomerScreen::totalSql(const AbcPeriod& p) const {
    // Sums the whole selection into a single value, TOTALFAT. Only the two customer groupings need
    // SUPAEMPR, so the table and its join are added for them alone; one without the other would
    // give a cross product or invalid SQL.
    const int g = grouping();
    const bool customers = g == Customer || g == CustomerGroup;
    QString sql = customers ? QStringLiteral(" SELECT SUM(VIEWFTDEMOSTRAFAT.VALORV) as TOTALFAT FROM VIEWFTDEMOSTRAFAT, SUPAEMPR, PERMISSAOV ")
                            : QStringLiteral(" SELECT SUM(VIEWFTDEMOSTRAFAT.VALORV) as TOTALFAT FROM VIEWFTDEMOSTRAFAT, PERMISSAOV ");
    sql += ranges(p);
    // Markets, states, regions and zones total every partner kind.
    if (customers) sql += kCustomer + kPartnerJoin;
    if (g == CustomerGroup) sql += kLegalPersons;
    sql += permission();
    // States without a region drop out here just as they do through the join in mainSql(). EXISTS
    // tests for a match without joining, so it cannot multiply invoice rows.
    if (g == Region)
        sql += QStringLiteral("  AND  EXISTS (SELECT * FROM VIEWUFREGIAO WHERE VIEWUFREGIAO.UF = VIEWFTDEMOSTRAFAT.UF )");
    return sql + QStringLiteral(" ORDER BY 1 ");
}

// Returns one row per key, with the key as xParam and its sum as QUANTIDADE. Each case groups by
// the same expression it selects.
QString AbcCustomerScreen::mainSql(const AbcPeriod& p) const {
    const QString sum = QStringLiteral("        SUM(VIEWFTDEMOSTRAFAT.VALORV) AS QUANTIDADE ");
    // Eight characters from the second one on: "012345678000195" gives "12345678". Branches of one
    // company share this root and so fall into one row. GROUP BY repeats the expression, because
    // standard SQL does not accept the alias there.
    const QString root = SqlSubstr() + QStringLiteral("(SUPAEMPR.AEMPR_CGC, 2, 8)");
    QString sql;
    switch (grouping()) {
    case CustomerGroup:
        sql = QStringLiteral(" SELECT ") + " " + root + "  as xParam, " + " SUM(VIEWFTDEMOSTRAFAT.VALORV) AS QUANTIDADE " +
              " FROM VIEWFTDEMOSTRAFAT, SUPAEMPR, PERMISSAOV " + ranges(p) + kCustomer + kPartnerJoin + kLegalPersons +
              permission() + "  GROUP BY " + root + (SqlSubstr() == QLatin1String("SUBSTR") ? "  " : " ");
        break;
    case Market:
        sql = QStringLiteral(" SELECT VIEWFTDEMOSTRAFAT.MERCADO   as xParam, ") + sum + " FROM VIEWFTDEMOSTRAFAT, PERMISSAOV " +
              ranges(p) + kCustomer + permission() + " GROUP BY VIEWFTDEMOSTRAFAT.MERCADO ";
        break;
    case State:
        sql = QStringLiteral(" SELECT VIEWFTDEMOSTRAFAT.UF    as xParam, ") + sum + " FROM VIEWFTDEMOSTRAFAT, PERMISSAOV " +
              ranges(p) + kCustomer + permission() + " GROUP BY VIEWFTDEMOSTRAFAT.UF ";
        break;
    case Region:
        // Regions are not in the invoice view. They come from VIEWUFREGIAO through the state, so
        // this case needs the additional table and its join.
        sql = QStringLiteral(" SELECT VIEWUFREGIAO.REGIAO   as xParam, ") + sum +
              " FROM VIEWFTDEMOSTRAFAT, VIEWUFREGIAO, PERMISSAOV " + ranges(p) + kCustomer +
              "  AND  VIEWFTDEMOSTRAFAT.UF       = VIEWUFREGIAO.UF " + permission() + " GROUP BY VIEWUFREGIAO.REGIAO ";
        break;
    case Zone:
        sql = QStringLiteral(" SELECT VIEWFTDEMOSTRAFAT.ZONAATUACAO as xParam, ") + sum +
              " FROM VIEWFTDEMOSTRAFAT, PERMISSAOV " + ranges(p) + kCustomer + permission() +
              " GROUP BY VIEWFTDEMOSTRAFAT.ZONAATUACAO ";
        break;
    // Customer, and also an index outside the enum, so the query stays valid even when no option
    // is chosen.
    default:
        sql = QStringLiteral(" SELECT VIEWFTDEMOSTRAFAT.CLIENTE     as xParam, ") + sum +
              " FROM VIEWFTDEMOSTRAFAT, SUPAEMPR, PERMISSAOV " + ranges(p) + kCustomer + kPartnerJoin + permission() +
              " GROUP BY VIEWFTDEMOSTRAFAT.CLIENTE ";
        break;
    }
    return sql + QStringLiteral(" ORDER BY 1 ");
}

void AbcCustomerScreen::fillResult() {
    // The ranking restarts before the new rows arrive.
    restartRanking();
    const int g = grouping();
    using N = RowNames::Kind;
    const QString C = PartnerKindCode(PartnerKind::Customer);
    // The name lookup has to suit the key that mainSql() returns: the group case yields a CNPJ
    // root and not a partner code, so it needs CnpjRoot. The last branch covers Customer, like the
    // default case of the query.
    ranking_.fill(grid(), this, mainSql(periodRun_),
                  g == CustomerGroup ? RowNames::Named{N::Partner, NameMode::CnpjRoot, C}
                  : g == Market      ? RowNames::Named{N::Market}
                  : g == State       ? RowNames::Named{N::State}
                  : g == Region      ? RowNames::Named{N::Region}
                  : g == Zone        ? RowNames::Named{N::Zone}
                                     : RowNames::Named{N::Partner, NameMode::Short, C},
                  QStringLiteral(" - "));
}

QString AbcCustomerScreen::chartCaption() const {
    static const char* const captions[] = {"ABC Faturamento por Cliente", "ABC Faturamento  por Grupo de Clientes",
                                           "ABC Faturamento por Mercado", "ABC Faturamento por UF",
                                           "ABC Faturamento por Região", "ABC Faturamento por Zona de Atuação"};
    // The entry is picked at run time, so the tables hold plain char pointers that u8() converts;
    // QStringLiteral accepts literals only.
    return u8(captions[clamped(grouping())]);
}

// ---------------------------------------------------------------------------
QString AbcCustomerScreen::printTitle() const {
    static const char* const titles[] = {"ABC FATURAMENTO POR CLIENTE EM R$ ", "ABC FATURAMENTO POR GRUPO DE CLIENTES EM R$ ",
                                         "ABC FATURAMENTO POR MERCADO EM R$ ", "ABC FATURAMENTO POR UF EM R$ ",
                                         "ABC FATURAMENTO POR REGIÃO EM R$ ", "ABC FATURAMENTO POR ZONA DE ATUAÇÃO EM R$ "};
    return u8(titles[clamped(grouping())]);
}

void AbcCustomerScreen::printFilters(Report& r) {
    // The period of the last query (months without their leading zero), the
    // ranges as the boxes hold them now.
    const QString period = periodRun_.printText(periodOption() == AbcPeriod::CurrentMonth, QStringLiteral("M/yyyy"),
                                                u8("NO MÊS ATUAL ("), u8("PERÍODO DE "));
    // The positions below leave room for each range: "EMPRESA DE: 01 ATÉ 99" takes 21 of the 26
    // places between 37 and 63. A longer label or code would need the later positions moved.
    auto range = [](const char* lead, const CodeRange* c) {
        return u8(lead) + c->initial->text() + u8(" ATÉ ") + c->final->text();
    };
    r.lineAt({{1, period},
              {37, range("EMPRESA DE: ", companies_)},
              {63, range("UF DE: ", states_)},
              {84, range("MERCADO DE: ", markets_)},
              {126, range("ZONA DE ATUAÇÃO DE: ", zones_)}});
}

} // namespace kpx
