#include "status_rep_evolution.h"

#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "existence_check.h"
#include "evolution_print.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "session.h"

namespace kpx {

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const char* const kPrintHeadings[] = {"STATUS", "REPRESENTANTE", "STATUS REPRESENTANTE"};
} // namespace

StatusRepEvolutionScreen::StatusRepEvolutionScreen(QWidget* parent)
    : KeyEvolutionScreen(
          [] {
              Setup s;
              s.formName = QStringLiteral("frmConFatEvr");
              s.title = u8("Evolução do Faturamento por Status/Representante");
              s.menuName = QStringLiteral("mnuConFatEvr");
              s.headingRows = 1;
              s.headerLines = 10;
              s.fixedCols = 0;
              s.totalsFixedCols = 1;
              return s;
          }(),
          parent) {
    addDateRange(EvolutionMonthsSpec(QStringLiteral("VIEWFTREPRESENTANTE")));

    companies_ = &addCodeRange(EvolutionCompanySpec());
    states_ = &addCodeRange(EvolutionStateSpec());
    routes_ = &addCodeRange(EvolutionRouteSpec());
    reps_ = &addCodeRange(EvolutionRepresentativeSpec());
    reps_->zeroFill = true;

    addSummary(QStringLiteral("Status"), QStringLiteral("Representante"),
               {QStringLiteral("Status do Representante"), QStringLiteral("Representante"),
                QStringLiteral("Status/Representante")});
    // Code and description as shown; the figures by their plain copies.
    finishSummaryLayout(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna "
                           "para ordenação nos resumos de Status ou Representante. F2-Copia seleção"),
                        2, HeadingSort::Generic);
}

QString StatusRepEvolutionScreen::from() const {
    return summaryKind() == Status ? QStringLiteral(" FROM VIEWFTREPRESENTANTE, SUPAEMPR, VNDAEMDF, PERMISSAOV ")
                                   : QStringLiteral(" FROM VIEWFTREPRESENTANTE, SUPAEMPR, VNDAEMDF, PERMISSAOV  ");
}

QString StatusRepEvolutionScreen::filter(const QString& month, const QString& keys, bool repRange) const {
    QString sql = SqlEscape(month) + "' " + keys +
                  "  AND  VIEWFTREPRESENTANTE.TIPOCLI  = 'C' " +
                  "  AND  VIEWFTREPRESENTANTE.TIPOCLI  = SUPAEMPR.AEMPR_TIPO " +
                  "  AND  VIEWFTREPRESENTANTE.CLIENTE  = SUPAEMPR.AEMPR_CODIGO " +
                  "  AND  VIEWFTREPRESENTANTE.TIPOCLI  = VNDAEMDF.AEMDF_TIPO " +
                  "  AND  VIEWFTREPRESENTANTE.CLIENTE  = VNDAEMDF.AEMDF_CODIGO " +
                  "  AND  VIEWFTREPRESENTANTE.EMPRESA >= '" + companies_->from() + "' " +
                  "  AND  VIEWFTREPRESENTANTE.EMPRESA <= '" + companies_->to() + "' ";
    if (repRange)
        sql += "  AND  VIEWFTREPRESENTANTE.REPRESENTANTE >= '" + reps_->from() + "' " +
               "  AND  VIEWFTREPRESENTANTE.REPRESENTANTE <= '" + reps_->to() + "' ";
    // The month's rows are the way in; the state range only filters them.
    const QString state = SqlFilterOnly(QStringLiteral("SUPAEMPR.AEMPR_ESTADO"));
    return sql + "  AND  " + state + "       >= '" + states_->from() + "' " +
           "  AND  " + state + "       <= '" + states_->to() + "' " +
           "  AND  VNDAEMDF.AEMDF_ROTA_ENTREGA >= '" + routes_->from() + "' " +
           "  AND  VNDAEMDF.AEMDF_ROTA_ENTREGA <= '" + routes_->to() + "' " +
           "  AND  VIEWFTREPRESENTANTE.EMPRESA  = PERMISSAOV.CODIGOEMP " +
           "  AND  PERMISSAOV.MATRICULA         = '" + user() + "' ";
}

QString StatusRepEvolutionScreen::existenceSql() const {
    const QString select = QStringLiteral(
        " SELECT VIEWFTREPRESENTANTE.EMPRESA AS EMPRESA FROM VIEWFTREPRESENTANTE, SUPAEMPR, VNDAEMDF, PERMISSAOV "
        " WHERE VIEWFTREPRESENTANTE.ANOMES  = '");
    const QString group = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.EMPRESA ");
    return select + filter(consulted()) + group + " UNION ALL" + select + filter(compared()) + group + " ORDER BY 1 ";
}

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
        order = QStringLiteral(" ORDER BY 2,1 ");
        break;
    }
    const QString where = QStringLiteral(" WHERE VIEWFTREPRESENTANTE.ANOMES  = '");
    // The second part lists, with 0, every key invoiced in the compared
    // month, so that a key invoiced only then is listed too.
    return QStringLiteral(" SELECT ") + keys + " SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE " + from() + where +
           filter(consulted()) + group + " UNION ALL SELECT " + keys2 + " 0 AS QUANTIDADE " + from() + where +
           filter(compared()) + group2 + order;
}

QString StatusRepEvolutionScreen::comparedSql(const QString& key, const QString& status) const {
    QString keys;
    switch (summaryKind()) {
    case Status:
        keys = "  AND  VIEWFTREPRESENTANTE.STATUS   = '" + SqlEscape(key) + "' ";
        break;
    case Representative:
        keys = "  AND  VIEWFTREPRESENTANTE.REPRESENTANTE  = '" + SqlEscape(key) + "' ";
        break;
    default:
        keys = "  AND  VIEWFTREPRESENTANTE.REPRESENTANTE  = '" + SqlEscape(key) + "' " +
               "  AND  VIEWFTREPRESENTANTE.STATUS   = '" + SqlEscape(status) + "' ";
        break;
    }
    // The key of a representative fixes it: no representative range then.
    return QStringLiteral(" SELECT  SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE ") + from() +
           " WHERE VIEWFTREPRESENTANTE.ANOMES   = '" + filter(compared(), keys, summaryKind() == Status) + " ORDER BY 1 ";
}

QString StatusRepEvolutionScreen::comparedGroupedSql() const {
    const QString status = QStringLiteral("VIEWFTREPRESENTANTE.STATUS"),
                  rep = QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE");
    const GroupedKeys k = GroupedKeyColumns(summaryKind() == Status           ? QStringList{status}
                                            : summaryKind() == Representative ? QStringList{rep}
                                                                              : QStringList{rep, status});
    // As comparedSql: the representative range only by status.
    return QStringLiteral(" SELECT ") + k.select + " SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE " + from() +
           " WHERE VIEWFTREPRESENTANTE.ANOMES   = '" + filter(compared(), QString(), summaryKind() == Status) + k.group;
}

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

void StatusRepEvolutionScreen::fillResult() {
    // The compared values of every key, and the names the rows show, each
    // with one statement rather than one per row.
    ComparedValues compared;
    compared.read(comparedGroupedSql(), twoLevel());
    EvolutionNames names;
    if (summaryKind() != Representative) names.readAll(EvolutionNames::Status);
    if (summaryKind() != Status) names.readAll(EvolutionNames::Representative);
    fillKeyRows(
        mainSql(), columns(), QStringLiteral("Status"), QStringLiteral("Representante"),
        [&compared](const EvolutionGroup& grp) { return compared.value(grp); },
        [&](const EvolutionGroup& grp) { return summaryKind() == Status ? names.status(grp.key) : names.representative(grp.key); },
        [&](const QString& status) { return names.status(status); });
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
    r.lineAt({{1, u8("PERÍODO DE CONSULTA: ") + AlignRight(ShownMonth(dates_->initial->value()), 7)},
              {31, range("EMPRESA DE: ", companies_)},
              {54, range("UF DE: ", states_)},
              {72, range("ROTA DE ENTREGA DE: ", routes_)},
              {119, range("REPRESENTANTE DE: ", reps_)}});
    r.line(u8("PERÍODO A COMPARAR : ") + AlignRight(ShownMonth(dates_->final->value()), 7));
}

void StatusRepEvolutionScreen::printHeadings(Report& r) {
    r.lineAt({{1, u8(kPrintHeadings[std::clamp(summaryKind(), 0, 2)])},
              {119, printedMonths()}});
}

} // namespace kpx
