#include "zone_rep_evolution.h"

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
#include "row_names.h"
#include "session.h"

namespace kpx {

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const char* const kV = "VIEWFTREPRESENTANTE";
const char* const kPrintHeadings[] = {"ZONA", "REPRESENTANTE", "ZONA   REPRESENTANTE"};
} // namespace

ZoneRepEvolutionScreen::ZoneRepEvolutionScreen(QWidget* parent)
    : KeyEvolutionScreen(
          [] {
              Setup s;
              s.formName = QStringLiteral("frmConFatEvz");
              s.title = u8("Evolução do Faturamento por Zona/Representante");
              s.menuName = QStringLiteral("mnuConFatEvz");
              s.headingRows = 1;
              s.headerLines = 9;
              s.fixedCols = 0;
              s.totalsFixedCols = 1;
              return s;
          }(),
          parent) {
    addDateRange(EvolutionMonthsSpec(QString::fromUtf8(kV)));

    states_ = &addCodeRange(EvolutionStateSpec());
    zones_ = &addCodeRange({u8("ZonaAtuação"), QStringLiteral("Zona"), QString(), QStringLiteral("ZZ"), 2,
                            u8("Informe o Código do Zona de Atuação inicial. F2 - Consulta Zonas de Atuação."),
                            u8("Informe o código do Zona de Atuação Final. F2 - Consulta Zonas de Atuação."),
                            u8("Zona de Atuação inicial deverá ser menor que o final"), false,
                            u8("Selecione uma Zona de Atuação"),
                            u8("SELECT DISTINCT ZONAATUACAO AS CODIGO, DESCZONAATUACAO AS NOME FROM VIEWZONAATUACAO "
                               "ORDER BY ZONAATUACAO "),
                            false});
    companies_ = &addCodeRange(EvolutionCompanySpec());

    addSummary(QStringLiteral("Zona"), QStringLiteral("Representante"),
               {u8("Zona de Atuação do Representante"), QStringLiteral("Representante"),
                u8("Zona de Atuação do Representante/Representante")});
    // Code and description as shown; the figures by their plain copies.
    finishSummaryLayout(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna "
                           "para ordenação nos resumos de Zona de Atuação ou Representante. F2-Copia seleção"),
                        2, HeadingSort::Generic);
}

QString ZoneRepEvolutionScreen::filter(const QString& month) const {
    const QString v = QString::fromUtf8(kV);
    const QString state = SqlFilterOnly(QStringLiteral("SUPAEMPR.AEMPR_ESTADO"));
    return QStringLiteral(" FROM VIEWFTREPRESENTANTE, SUPAEMPR, PERMISSAOV ") +
           " WHERE " + v + ".ANOMES = '" + SqlEscape(month) + "' " +
           "  AND  " + v + ".ZONA >= '" + zones_->from() + "' " +
           "  AND  " + v + ".ZONA <= '" + zones_->to() + "' " +
           "  AND  " + v + ".EMPRESA >= '" + companies_->from() + "' " +
           "  AND  " + v + ".EMPRESA <= '" + companies_->to() + "' " +
           "  AND  " + v + ".TIPOCLI = 'C' " +
           "  AND  " + v + ".TIPOCLI = SUPAEMPR.AEMPR_TIPO " +
           "  AND  " + v + ".CLIENTE = SUPAEMPR.AEMPR_CODIGO " +
           "  AND  " + state + " >= '" + states_->from() + "' " +
           "  AND  " + state + " <= '" + states_->to() + "' " +
           "  AND  " + v + ".EMPRESA = PERMISSAOV.CODIGOEMP " +
           "  AND  PERMISSAOV.MATRICULA = '" + user() + "' ";
}

QString ZoneRepEvolutionScreen::existenceSql() const {
    const QString select = QStringLiteral(" SELECT VIEWFTREPRESENTANTE.EMPRESA AS EMPRESA ");
    const QString group = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.EMPRESA ");
    return select + filter(consulted()) + group + " UNION ALL " + select + filter(compared()) + group + " ORDER BY 1 ";
}

QString ZoneRepEvolutionScreen::mainSql() const {
    QString keys, group, order = QStringLiteral(" ORDER BY 1 ");
    switch (summaryKind()) {
    case Zone:
        keys = QStringLiteral(" VIEWFTREPRESENTANTE.ZONA as xParam, ");
        group = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.ZONA ");
        break;
    case Representative:
        keys = QStringLiteral(" VIEWFTREPRESENTANTE.REPRESENTANTE as xParam, ");
        group = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.REPRESENTANTE ");
        break;
    default:
        keys = QStringLiteral(" VIEWFTREPRESENTANTE.REPRESENTANTE as xParam, VIEWFTREPRESENTANTE.ZONA as xParam1, ");
        group = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.REPRESENTANTE, VIEWFTREPRESENTANTE.ZONA ");
        order = QStringLiteral(" ORDER BY 2,1 ");
        break;
    }
    // The second part lists, with 0, every key invoiced in the compared
    // month, so that a key invoiced only then is listed too.
    return QStringLiteral(" SELECT ") + keys + " SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE " + filter(consulted()) +
           group + " UNION ALL SELECT " + keys + " 0 AS QUANTIDADE " + filter(compared()) + group + order;
}

QString ZoneRepEvolutionScreen::comparedSql(const QString& key, const QString& zone) const {
    const QString v = QString::fromUtf8(kV);
    const QString state = SqlFilterOnly(QStringLiteral("SUPAEMPR.AEMPR_ESTADO"));
    QString sql = QStringLiteral(" SELECT SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE ") +
                  " FROM VIEWFTREPRESENTANTE, SUPAEMPR, PERMISSAOV " + " WHERE " + v + ".ANOMES = '" +
                  SqlEscape(compared()) + "' ";
    switch (summaryKind()) {
    case Zone:
        sql += "  AND  " + v + ".ZONA = '" + SqlEscape(key) + "' ";
        break;
    case Representative:
        sql += "  AND  " + v + ".REPRESENTANTE = '" + SqlEscape(key) + "' ";
        break;
    default:
        sql += "  AND  " + v + ".REPRESENTANTE = '" + SqlEscape(key) + "' " + "  AND  " + v + ".ZONA = '" +
               SqlEscape(zone) + "' ";
        break;
    }
    sql += "  AND  " + v + ".EMPRESA >= '" + companies_->from() + "' " + "  AND  " + v + ".EMPRESA <= '" +
           companies_->to() + "' ";
    // The representative summary keeps the zone range; the others name their zone.
    if (summaryKind() == Representative)
        sql += "  AND  " + v + ".ZONA >= '" + zones_->from() + "' " + "  AND  " + v + ".ZONA <= '" + zones_->to() + "' ";
    return sql + "  AND  " + v + ".TIPOCLI = 'C' " + "  AND  " + v + ".TIPOCLI = SUPAEMPR.AEMPR_TIPO " + "  AND  " + v +
           ".CLIENTE = SUPAEMPR.AEMPR_CODIGO " + "  AND  " + state + " >= '" + states_->from() + "' " +
           "  AND  " + state + " <= '" + states_->to() + "' " + "  AND  " + v + ".EMPRESA = PERMISSAOV.CODIGOEMP " +
           "  AND  PERMISSAOV.MATRICULA = '" + user() + "' " + " ORDER BY 1 ";
}

int ZoneRepEvolutionScreen::listKeys() { return CompanyRowsFound(existenceSql()) ? 1 : 0; }

EvolutionColumns ZoneRepEvolutionScreen::columns() const {
    EvolutionColumns c;
    c.first = summaryKind() == ZoneRepresentative ? 3 : 2;
    c.rule = EvolutionRule::HundredWhenNoBase;
    return c;
}

void ZoneRepEvolutionScreen::fillResult() {
    // The shared fill asks for a row's description once the row is added
    // (the grid's last row): every description is written in its row once
    // the rows are all in, the zones and the representatives each read as
    // one set.
    FlexGrid* g = grid();
    const int col = summaryKind() == ZoneRepresentative ? 2 : 1;
    const RowNames::Named zoneNamed{RowNames::Kind::Zone},
        repNamed{RowNames::Kind::Representative, QStringLiteral("A")};
    RowNames::Later later;
    auto nameLater = [&](const RowNames::Named& named, const QString& code, bool bold) {
        const int r = g->rows() - 1;
        later.add(named, code, RowNames::Later::Write([this, g, r, col, bold](const QString& name) {
                      // A row the grid had no room for has no description.
                      if (r < g->rows()) WriteEvolutionName(this, g, r, col, name, bold);
                  }));
        return QString();
    };
    FillThenWriteNames(later, g, [&] {
        fillKeyRows(
            mainSql(), columns(), QStringLiteral("Zona"), QStringLiteral("Representante"),
            [this](const EvolutionGroup& grp) { return ComparedValue(comparedSql(grp.key, grp.block)); },
            [&](const EvolutionGroup& grp) {
                return nameLater(summaryKind() == Zone ? zoneNamed : repNamed, grp.key, false);
            },
            [&](const QString& zone) { return nameLater(zoneNamed, zone, true); });
    });
}

// ---------------------------------------------------------------------------
QString ZoneRepEvolutionScreen::printTitle() const {
    return Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR ZONA/REPRESENTANTE")}, {48, summaryTitle()}});
}

void ZoneRepEvolutionScreen::printFilters(Report& r) {
    r.lineAt({{1, u8("PERÍODO DE CONSULTA: ") + ShownMonth(dates_->initial->value())},
              {33, u8("PERÍODO A COMPARAR: ") + ShownMonth(dates_->final->value())},
              {64, u8("UF DE: ") + states_->initial->text() + u8(" ATÉ ") + states_->final->text()},
              {84, u8("ZONA DE ATUAÇÃO DE: ") + zones_->initial->text() + u8(" ATÉ ") + zones_->final->text()},
              {117, u8("EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()}});
}

void ZoneRepEvolutionScreen::printHeadings(Report& r) {
    r.lineAt({{1, u8(kPrintHeadings[std::clamp(summaryKind(), 0, 2)])},
              {119, printedMonths()}});
}

} // namespace kpx
