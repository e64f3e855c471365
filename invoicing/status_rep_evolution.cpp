/*
 * Builds the SQL and the print texts that set the invoiced value of one month beside that of a
 * second month, grouped by status, by representative or by both. listKeys tells whether either
 * month has invoices at all; fillResult hands the list of keys and the compared month's grouped
 * values to fillKeyRows for the grid. The tables and the conditions of one month come from shared
 * helpers, and summaryKind() chooses the keys, so the names and the order of the key columns have
 * to agree between the statements.
 */
#include "status_rep_evolution.h"

#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "evolution_print.h"
#include "existence_check.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Indexed by summaryKind(), so the order has to stay that of Summary: 0 status, 1 representative,
// 2 both.
const char* const kPrintHeadings[] = {"STATUS", "REPRESENTANTE", "STATUS REPRESENTANTE"};
} // namespace

StatusRepEvolutionScreen::StatusRepEvolutionScreen(QWidget* parent)
    : KeyEvolutionScreen(Setup{.formName = QStringLiteral("frmConFatEvr"),
                               .title = u8("Evolução do Faturamento por Status/Representante"),
                               .menuName = QStringLiteral("mnuConFatEvr"),
                               .headingRows = 1,
                               .headerLines = 10,
                               .fixedCols = 0},
                         parent) {
    addDateRange(EvolutionMonthsSpec(QStringLiteral("VIEWFTREPRESENTANTE")));

    // The four pointers are kept because filter() and printFilters() read the ranges through them;
    // they must be set before a statement is built.
    companies_ = &addCodeRange(EvolutionCompanySpec());
    states_ = &addCodeRange(StateRangeSpec());
    routes_ = &addCodeRange(RouteRangeSpec());
    reps_ = &addCodeRange(EvolutionRepresentativeSpec());

    // The three captions stand in the order of Summary's values 0, 1 and 2, by which the
    // statements and the print headings choose.
    addSummary(QStringLiteral("Status"), QStringLiteral("Representante"),
               {QStringLiteral("Status do Representante"), QStringLiteral("Representante"),
                QStringLiteral("Status/Representante")});
    // Code and description as shown; the figures by their plain copies.
    finishSummaryLayout(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna "
                           "para ordenação nos resumos de Status ou Representante. F2-Copia seleção"),
                        2, HeadingSort::Generic);
}

// The tables are tied together by the joins in filter(); without those conditions this list would
// give a cross product. existenceSql carries the same list in its own text and has to change with
// it.
QString StatusRepEvolutionScreen::from() const {
    return summaryKind() == Status ? QStringLiteral(" FROM VIEWFTREPRESENTANTE, SUPAEMPR, VNDAEMDF, PERMISSAOV ")
                                   : QStringLiteral(" FROM VIEWFTREPRESENTANTE, SUPAEMPR, VNDAEMDF, PERMISSAOV  ");
}

// The month opens the WHERE, so whatever is passed in keys must begin with its own AND, as a
// SqlConditions made with And does; an empty keys adds nothing. The joins are inner ones: a
// customer without a row in SUPAEMPR or in VNDAEMDF drops out of the figures.
QString StatusRepEvolutionScreen::filter(const QString& month, const QString& keys, bool repRange) const {
    SqlConditions more(SqlConditions::And);
    more.is(QStringLiteral("VIEWFTREPRESENTANTE.TIPOCLI  = 'C'"))
        .is(QStringLiteral("VIEWFTREPRESENTANTE.TIPOCLI  = SUPAEMPR.AEMPR_TIPO"))
        .is(QStringLiteral("VIEWFTREPRESENTANTE.CLIENTE  = SUPAEMPR.AEMPR_CODIGO"))
        .is(QStringLiteral("VIEWFTREPRESENTANTE.TIPOCLI  = VNDAEMDF.AEMDF_TIPO"))
        .is(QStringLiteral("VIEWFTREPRESENTANTE.CLIENTE  = VNDAEMDF.AEMDF_CODIGO"))
        .range(QStringLiteral("VIEWFTREPRESENTANTE.EMPRESA "), companies_);
    if (repRange) more.range(QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE "), reps_);
    // The month's rows are the way in; the state range only filters them.
    more.range(SqlFilterOnly(QStringLiteral("SUPAEMPR.AEMPR_ESTADO")) + "       ", states_)
        .range(QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA "), routes_)
        .permitted(QStringLiteral("VIEWFTREPRESENTANTE.EMPRESA"));
    return SqlConditions().value(QStringLiteral("VIEWFTREPRESENTANTE.ANOMES  ="), month) + keys + QString(more);
}

// Gives one row per company and month, so rows come back as soon as either month has an invoice
// that passes the filter. A company invoiced in both months appears twice, which does not matter
// to a test for rows.
QString StatusRepEvolutionScreen::existenceSql() const {
    const QString select = QStringLiteral(
        " SELECT VIEWFTREPRESENTANTE.EMPRESA AS EMPRESA FROM VIEWFTREPRESENTANTE, SUPAEMPR, VNDAEMDF, PERMISSAOV ");
    const QString group = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.EMPRESA ");
    return select + filter(consulted()) + group + " UNION ALL" + select + filter(compared()) + group + " ORDER BY 1 ";
}

// A key invoiced in both months comes back twice, say with 500 and with 0, and the sort brings the
// two rows together; their sum is still the consulted month's value. The order is given by column
// position because it applies to the whole union.
QString StatusRepEvolutionScreen::mainSql() const {
    QString keys, keys2, group, group2, order = QStringLiteral(" ORDER BY 1 ");
    switch (summaryKind()) {
    case Status:
        keys = keys2 = QStringLiteral(" VIEWFTREPRESENTANTE.STATUS     as xParam, ");
        group = group2 = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.STATUS ");
        break;
    case Representative:
        keys = keys2 = QStringLiteral(" VIEWFTREPRESENTANTE.REPRESENTANTE as xParam, ");
        group = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.REPRESENTANTE");
        group2 = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.REPRESENTANTE ");
        break;
    default:
        keys = QStringLiteral(" VIEWFTREPRESENTANTE.REPRESENTANTE as xParam, ") + " VIEWFTREPRESENTANTE.STATUS     as xParam1, ";
        keys2 = QStringLiteral(" VIEWFTREPRESENTANTE.REPRESENTANTE as xParam, ") + " VIEWFTREPRESENTANTE.STATUS        as xParam1, ";
        group = group2 = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.REPRESENTANTE, ") + "          VIEWFTREPRESENTANTE.STATUS ";
        // Column 1 is the representative and column 2 the status, so 2,1 sorts by status first and
        // keeps the representatives of one status together for its subtotal.
        order = QStringLiteral(" ORDER BY 2,1 ");
        break;
    }
    // The second part lists, with 0, every key invoiced in the compared
    // month, so that a key invoiced only then is listed too.
    return QStringLiteral(" SELECT ") + keys + " SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE " + from() +
           filter(consulted()) + group + " UNION ALL SELECT " + keys2 + " 0 AS QUANTIDADE " + from() +
           filter(compared()) + group2 + order;
}

// The SUM has no GROUP BY, so one row comes back even when the key has no invoice in the compared
// month, and its value is then NULL rather than 0. The status argument is used in the two-key
// summary alone.
QString StatusRepEvolutionScreen::comparedSql(const QString& key, const QString& status) const {
    SqlConditions keys(SqlConditions::And);
    switch (summaryKind()) {
    case Status:
        keys.value(QStringLiteral("VIEWFTREPRESENTANTE.STATUS   ="), key);
        break;
    case Representative:
        keys.value(QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE  ="), key);
        break;
    default:
        keys.value(QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE  ="), key)
            .value(QStringLiteral("VIEWFTREPRESENTANTE.STATUS   ="), status);
        break;
    }
    // The key of a representative fixes it: no representative range then.
    return QStringLiteral(" SELECT  SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE ") + from() + filter(compared(), keys, summaryKind() == Status) + " ORDER BY 1 ";
}

QString StatusRepEvolutionScreen::comparedGroupedSql() const {
    const QString status = QStringLiteral("VIEWFTREPRESENTANTE.STATUS"),
                  rep = QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE");
    // The representative goes before the status, as in mainSql, so that xParam and xParam1 mean
    // the same in both statements. Outside the status summary, representatives beyond the chosen
    // range can come back too; mainSql, which applies the range, decides which keys are listed.
    const GroupedKeys k = GroupedKeyColumns(summaryKind() == Status           ? QStringList{status}
                                            : summaryKind() == Representative ? QStringList{rep}
                                                                              : QStringList{rep, status});
    // As comparedSql: the representative range only by status.
    return QStringLiteral(" SELECT ") + k.select + " SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE " + from() + filter(compared(), QString(), summaryKind() == Status) + k.group;
}

// A flag and not a number of keys: 1 when either month has rows, 0 when neither has.
int StatusRepEvolutionScreen::listKeys() { return CompanyRowsFound(existenceSql()) ? 1 : 0; }

EvolutionColumns StatusRepEvolutionScreen::columns() const {
    EvolutionColumns c;
    c.first = summaryKind() == StatusRepresentative ? 3 : 2;
    c.rule = EvolutionRule::HundredWhenNoBase;
    // The hidden evolution: two decimals by status or representative, the
    // plain figure within status.
    c.plainEvolution = summaryKind() == StatusRepresentative;
    return c;
}

// The compared month is fetched with one grouped statement instead of one comparedSql for each
// key.
void StatusRepEvolutionScreen::fillResult() {
    fillKeyRows(mainSql(), comparedGroupedSql(), columns(), QStringLiteral("Status"), RowNames::Kind::Status);
}

// ---------------------------------------------------------------------------
QString StatusRepEvolutionScreen::printTitle() const {
    return Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR STATUS/REPRESENTANTE")}, {50, summaryTitle()}});
}

void StatusRepEvolutionScreen::printFilters(Report& r) {
    // The boxes as the checks left them: filled with blanks to their width.
    auto range = [](const char* label, const CodeRange* c) {
        return u8(label) + PadRight(c->initial->text(), c->spec.width) + u8(" ATÉ ") + PadRight(c->final->text(), c->spec.width);
    };
    // The first box of the date pair holds the month consulted and the last one the month compared
    // with it: two single months, not the ends of a period.
    r.lineAt({{1, u8("PERÍODO DE CONSULTA: ") + AlignRight(ShownMonth(dates_->initial->value()), 7)},
              {31, range("EMPRESA DE: ", companies_)},
              {54, range("UF DE: ", states_)},
              {72, range("ROTA DE ENTREGA DE: ", routes_)},
              {119, range("REPRESENTANTE DE: ", reps_)}});
    r.line(u8("PERÍODO A COMPARAR : ") + AlignRight(ShownMonth(dates_->final->value()), 7));
}

void StatusRepEvolutionScreen::printHeadings(Report& r) {
    // The clamp keeps the index inside the three headings: -1 would print the first, 3 the last.
    r.lineAt({{1, u8(kPrintHeadings[std::clamp(summaryKind(), 0, 2)])},
              {119, printedMonths()}});
}

} // namespace kpx
