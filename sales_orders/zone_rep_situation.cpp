/*
 * Compares quotas, orders and invoicing over one period by reading three views in a single UNION
 * ALL statement. Each branch tags its rows, sumOf() turns tag and type into one of five sums, and
 * the base class folds the rows into one grid row per key. The differences and percentages are
 * worked out from those sums in values(), for key rows, zone rows and the grand total alike. The
 * order of the nine figures is shared by headings(), kPercent, values() and the column numbers in
 * printLines(), so a change to one has to be made in all of them.
 */
#include "zone_rep_situation.h"

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The five sums of a key: quota, orders, cancelled orders, invoicing, other invoices.
enum { Q = 0, P = 1, C = 2, F = 3, O = 4 };
// Marks figures 4 and 6, the two "% Var." columns, which are shown with a percent sign.
const std::vector<bool> kPercent{false, false, false, false, true, false, true, false, false};
const QStringList& headings() {
    static const QStringList h{QStringLiteral("Valor Cota"),       QStringLiteral("Valor em Pedidos"),
                               QStringLiteral("Faturamento"),      QStringLiteral("Dif. PV x Fat."),
                               QStringLiteral("% Var. PV x Fat."), QStringLiteral("Dif. Cota x Fat."),
                               QStringLiteral("% Var. Cota x Fat."), QStringLiteral("Outros"),
                               QStringLiteral("Valor Ped. Cancel.")};
    return h;
}
// The sum a statement row adds to, by its tag and type (-1: none).
int sumOf(const QString& tag, const QString& type) {
    const QString t = type.trimmed();
    if (tag == QLatin1String("COT")) return Q;
    // Of the orders, status A counts as ordered and C as cancelled; another status yields -1 and
    // is added nowhere. Cancelled orders are therefore not part of the order value.
    if (tag == QLatin1String("PED")) return t == QLatin1String("A") ? P : t == QLatin1String("C") ? C : -1;
    if (tag == QLatin1String("NFF")) return t == QLatin1String("F") ? F : t == QLatin1String("S") ? O : -1;
    return -1;
}
} // namespace

ZoneRepSituationScreen::ZoneRepSituationScreen(QWidget* parent)
    : ZoneRepQuotaScreen(
          Setup{.formName = QStringLiteral("frmConVenRep"),
                .title = u8("Situação por Zona/Representante no Período"),
                .menuName = QStringLiteral("mnuConVenRep")},
          [] {
              Config c;
              c.dates.caption = QStringLiteral("Data");
              c.dates.initialHint = [] {
                  return u8("Informe a data inicial (Cadastro do Pedido/Emissão de Nota Fiscal). F2 - Consulta calendário.");
              };
              c.dates.finalHint = [] {
                  return u8("Informe a data final (Cadastro do Pedido/Emissão de Nota Fiscal). F2 - Consulta calendário.");
              };
              c.summaryHints = {u8("Situação por Zona de Atuação."), u8("Situação por Representante."),
                                u8("Situação por Zona de Atuação/Representante.")};
              c.dateDefault = 1;
              c.gridHint = u8("Consultando conforme parâmetros solicitados, selecione a coluna para ordenação no resumo de "
                              "Zona de Atuação ou Representante. F2-Copia seleção");
              // Must equal the number of entries in headings() and values(): the base class sizes
              // the grid by it and drops whatever lies beyond.
              c.figures = 9;
              return c;
          }(),
          parent) {}

// The representatives of the user's companies.
QString ZoneRepSituationScreen::repPickSql() const {
    // Reads the same view for either date option, so this list does not change with dateKind().
    // ORDER BY 2 sorts it by name.
    return QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, DESCREPRESENTANTE AS NOME ") +
           " FROM VIEWPVZONAREPRETOT " + ", PERMISSAOV " +
           SqlConditions().permitted(QStringLiteral("VIEWPVZONAREPRETOT.EMPRESA")) + " ORDER BY 2 ";
}

// Dates, company, representative, zone and permission of a branch. A quota
// counts only when its whole period lies inside the range.
QString ZoneRepSituationScreen::conditions(Branch b) const {
    QString v, from, to, zone;
    switch (b) {
    case Orders: {
        v = QStringLiteral("VIEWPVZONAREPRETOT");
        // The date option moves the orders alone; invoices go by EMISSAO and quotas by their own
        // start and end dates whichever option is chosen.
        const QString day = dateKind() == 0 ? QStringLiteral("DATACAD") : QStringLiteral("DATAPRV");
        from = v + "." + day;
        to = v + "." + day;
        zone = v + ".ZONA         ";
        break;
    }
    case Invoices:
        v = QStringLiteral("VIEWNFREGIAOREP");
        from = to = v + ".EMISSAO";
        zone = v + ".ZONAATUACAO  ";
        break;
    case Quotas:
        v = QStringLiteral("VIEWCOTAITEMVV");
        // Start and end are tested on different columns here. For a range of 10 January to 28
        // February, a quota for 1 to 31 January is left out because it starts too early, while one
        // for 1 to 28 February counts in full.
        from = v + ".DATAINI";
        to = v + ".DATAFIN";
        zone = v + ".ZONA         ";
        break;
    }
    return SqlConditions()
        .value(from + " >=", dates_->start())
        .value(to + " <=", dates_->end())
        .range(v + ".EMPRESA ", companies_)
        .range(v + ".REPRESENTANTE ", reps_)
        .range(zone + " ", zones_)
        .permitted(v + ".EMPRESA");
}

QString ZoneRepSituationScreen::existenceSql() const {
    // Uses the same three sets of conditions as mainSql(), so the check and the result agree on
    // whether there is anything to show. Grouping by company keeps the answer short, and a row
    // from one branch is enough.
    return QStringLiteral(" SELECT VIEWPVZONAREPRETOT.EMPRESA AS EMPRESA FROM VIEWPVZONAREPRETOT, PERMISSAOV ") +
           conditions(Orders) + " GROUP BY VIEWPVZONAREPRETOT.EMPRESA " + " UNION ALL " +
           " SELECT VIEWNFREGIAOREP.EMPRESA AS EMPRESA FROM VIEWNFREGIAOREP, PERMISSAOV " + conditions(Invoices) +
           " GROUP BY VIEWNFREGIAOREP.EMPRESA " + " UNION ALL " +
           " SELECT VIEWCOTAITEMVV.EMPRESA AS EMPRESA FROM VIEWCOTAITEMVV, PERMISSAOV " + conditions(Quotas) +
           " GROUP BY VIEWCOTAITEMVV.EMPRESA " + " ORDER BY 1 ";
}

QString ZoneRepSituationScreen::mainSql() const {
    // The summary kind decides the columns: 0 gives the zone as xParam, 1 the representative, and
    // 2 the representative as xParam with the zone added as xParam1. The three branches must list
    // the same columns in the same order for the UNION ALL to work.
    const int k = std::clamp(summaryKind(), 0, 2);
    auto branch = [k](const QString& v, const QString& zoneCol, const QString& pad, const QString& tag,
                      const QString& type, const QString& sum) {
        QString s;
        if (k == 0) s = " SELECT " + v + "." + zoneCol + " as xParam, ";
        else s = " SELECT " + v + ".REPRESENTANTE    as xParam, ";
        if (k == 2) s += " " + v + "." + zoneCol + pad + "as xParam1, ";
        return s + " " + SqlQuote(tag) + "            as xOrigem, " + type + sum;
    };
    auto grouping = [k](const QString& v, const QString& zoneCol, const QString& typeCol) {
        // Orders and invoices are also grouped by type, so one key can bring several rows. Quotas
        // pass no type column because their xTipo is a constant blank.
        const QString type = typeCol.isEmpty() ? QString() : ", " + v + "." + typeCol;
        if (k == 0) return " GROUP BY " + v + "." + zoneCol + type + " ";
        if (k == 1) return " GROUP BY " + v + ".REPRESENTANTE" + type + " ";
        return " GROUP BY " + v + "." + zoneCol + ", " + v + ".REPRESENTANTE" + type + " ";
    };
    const QString quotaSum = k == 0 ? QStringLiteral(" SUM(VIEWCOTAITEMVV.VALORCOTA) AS VALOR ")
                                    : QStringLiteral(" SUM(VIEWCOTAITEMVV.VALORCOTA)   AS VALOR ");
    // A representative with a quota, active orders and cancelled orders in one zone comes back as
    // three rows, COT, PED with A and PED with C, which the fold joins into one grid row.
    return branch("VIEWPVZONAREPRETOT", "ZONA", "             ", "PED", " VIEWPVZONAREPRETOT.STATUS           as xTipo, ",
                  " SUM(VIEWPVZONAREPRETOT.VALORPEDLIQ) AS VALOR ") +
           " FROM VIEWPVZONAREPRETOT, PERMISSAOV " + conditions(Orders) + grouping("VIEWPVZONAREPRETOT", "ZONA", "STATUS") +
           " UNION ALL " +
           branch("VIEWNFREGIAOREP", "ZONAATUACAO", "      ", "NFF", " VIEWNFREGIAOREP.TIPO             as xTipo, ",
                  " SUM(VIEWNFREGIAOREP.VALOR)       AS VALOR ") +
           " FROM VIEWNFREGIAOREP, PERMISSAOV " + conditions(Invoices) + grouping("VIEWNFREGIAOREP", "ZONAATUACAO", "TIPO") +
           " UNION ALL " +
           branch("VIEWCOTAITEMVV", "ZONA", "             ", "COT", " ' '              as xTipo, ", quotaSum) +
           " FROM VIEWCOTAITEMVV, PERMISSAOV " + conditions(Quotas) + grouping("VIEWCOTAITEMVV", "ZONA", QString()) +
           (k == 2 ? " ORDER BY 2,1,3 " : " ORDER BY 1,2,3 ");
}

std::vector<Currency> ZoneRepSituationScreen::values(const QuotaSums& s) const {
    const Currency zero;
    const Currency q = s[Q], p = s[P], f = s[F];
    // A quota of 1000, orders of 800 and invoices of 600 give differences of 200 and 400 and
    // shares of 75 % and 60 %. An order or quota sum of zero or less gives a share of zero, so
    // there is no division by it. Other invoices stay out of the invoiced figure.
    return {q, p, f, p - f, p > zero ? Percent(f, p) : zero, q - f, q > zero ? Percent(f, q) : zero, s[O], s[C]};
}

void ZoneRepSituationScreen::fillResult() {
    fillFolded(headings(), kPercent, [](const Recordset& rs) {
        // Starts from empty sums for each statement row and sets at most one of them; adding up is
        // left to the fold.
        QuotaSums s;
        const int at = sumOf(rs.text(QStringLiteral("xOrigem")).trimmed(), rs.text(QStringLiteral("xTipo")));
        // Other tags and types add to no sum; their key still gets its row.
        if (at >= 0) s[size_t(at)] = rs.money(QStringLiteral("VALOR"));
        return s;
    });
}

void ZoneRepSituationScreen::fillTotals() {
    startTotals(headings(), QString());
    // The percentages are computed anew from the grand sums, not added up from the rows. Needs the
    // fold as fillResult() left it, and row 1, which startTotals() has just added.
    writeFigures(totals(), 1, values(fold_.total()), kPercent, false, false);
}

// ---------------------------------------------------------------------------
QString ZoneRepSituationScreen::printTitle() const {
    static const char* const summary[] = {"ZONA DE ATUAÇÃO NO PERÍODO", "REPRESENTANTE NO PERÍODO",
                                          "ZONA DE ATUAÇÃO/REPRESENTANTE NO PERÍODO"};
    return u8("SITUAÇÃO POR ") + u8(summary[std::clamp(summaryKind(), 0, 2)]);
}

void ZoneRepSituationScreen::printFilters(Report& r) {
    const QString pattern = QStringLiteral("##/##/####");
    r.lineAt({{1, u8("PERÍODO DE: ") + DigitsAs(dates_->initial->value(), pattern) + u8(" ATÉ ") +
                      DigitsAs(dates_->final->value(), pattern)},
              {43, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()},
              {77, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {103, u8("REPRESENTATE DE: ") + reps_->fromText() + u8(" ATÉ ") + reps_->toText()}});
}

void ZoneRepSituationScreen::printHeadings(Report& r) {
    // The two heading lines follow the column positions in printLines(): the amounts above, the
    // differences and shares below.
    r.lineAt({{1, summaryHeading()},
              {43, u8("        VALOR COTA                      VALOR EM PEDIDOS     VALOR FATURADO             OUTROS  "
                      "VALOR PED.CANCEL.")}});
    r.line(u8("                                            DIF. COTA X FAT.   VAR. COTA X FAT.     DIF. PV X FAT.     "
              "VAR. PV X FAT."));
}

QStringList ZoneRepSituationScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    auto at = [g, row](int col) { return g->textMatrix(row, col).trimmed(); };
    // Codes of up to five characters are padded to five, so the names line up from the ninth
    // character on.
    const QString label = totalsRow ? at(1).toUpper()
                                    : PadRight(g->textMatrix(row, 0), 5) + QStringLiteral(" - ") + at(1);
    // Grid column is figure number plus 2, and the printed order differs from the grid's: the
    // second line shows the quota comparison (columns 7 and 8) before the order comparison (5 and
    // 6).
    return {Compose({{1, PadRight(label, 30)},
                     {44, AlignRight(at(2), 17)},
                     {82, AlignRight(at(3), 17)},
                     {101, AlignRight(at(4), 17)},
                     {120, AlignRight(at(9), 17)},
                     {139, AlignRight(at(10), 17)}}),
            Compose({{44, AlignRight(at(7), 17)},
                     {63, AlignRight(at(8), 17)},
                     {82, AlignRight(at(5), 17)},
                     {101, AlignRight(at(6), 17)}})};
}

} // namespace kpx
