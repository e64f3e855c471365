/*
 * Compares the value of sales orders with the sales quotas over a range of months, by zone, by
 * representative or by both. The constructor hands the base screen its texts and the number of
 * figures; the SQL methods all read the view that the date option selects and, apart from the pick
 * lists, share one filter block. A run folds the rows into three sums per key, and values() turns
 * such sums into eight figures. The shares need the grand total, so they are written in a second
 * pass, once the fold is complete. The totals grid reads the same fold and so must be filled after
 * the result, while the printed lines take their text back from the grids.
 */
#include "quota_by_rep.h"

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The sums of a key: orders, cancelled orders, quota.
enum { O = 0, C = 1, Q = 2 };
// Marks the percentages among the eight figures. The positions run in step with headings() and
// values(), and figure i stands in grid column 2 + i, so a figure added or moved has to change in
// all three places.
const std::vector<bool> kPercent{false, false, false, true, false, true, false, true};
const QStringList& headings() {
    static const QStringList h{QStringLiteral("Vlr Cota"),      QStringLiteral("Vlr em Pedidos"), u8("Diferença"),
                               u8("% Variação"),                 QStringLiteral("Pedidos Canc."),  u8("% Participação"),
                               QStringLiteral("Vlr Excd. a Cota"), QStringLiteral("% Excd. a Cota")};
    return h;
}
const Currency kHundred = Currency::fromInt(100);
} // namespace

QuotaByRepScreen::QuotaByRepScreen(QWidget* parent)
    : ZoneRepQuotaScreen(
          Setup{.formName = QStringLiteral("frmConVenRec"),
                .title = u8("Acompanhamento Pedidos de Vendas x Cotas de Vendas por Representante"),
                .menuName = QStringLiteral("mnuConVenRec")},
          [] {
              // Built by a lambda called on the spot, because the base constructor needs the
              // finished configuration before this class has a body to fill it in.
              Config c;
              c.dates.caption = u8("Mês/Ano");
              c.dates.months = true;
              c.dates.initialHint = [] { return u8("Informe o período inicial (mês/ano). F2 - Consulta período"); };
              c.dates.finalHint = [] { return u8("Informe o período final (mês/ano). F2 - Consulta período"); };
              c.dates.pickTitle = u8("Selecione um período a consultar");
              c.summaryHints = {u8("Pedidos de Vendas x Cotas de Vendas resumido por Zona de Atuação."),
                                u8("Pedidos de Vendas x Cotas de Vendas resumido por Representante."),
                                u8("Pedidos de Vendas x Cotas de Vendas resumido por Zona de Atuação/Representante.")};
              c.dateDefault = 0;
              c.dateHints = {u8("PV por data de cadastro."), u8("PV por data prevista.")};
              c.gridHint = u8("Consultando a previsão de vendas conforme parâmetros solicitados, selecione a coluna para "
                              "ordenação no resumo de Zona de Atuação ou Representante. F2-Copia seleção");
              // Has to equal the length of headings(), kPercent and the list values() returns;
              // writeShares() also derives the columns of the second set of figures from it.
              c.figures = 8;
              return c;
          }(),
          parent) {}

QString QuotaByRepScreen::view() const {
    return dateKind() == 1 ? QStringLiteral("VIEWPVGREPRESENTAPRV") : QStringLiteral("VIEWPVGREPRESENTANTE");
}

// The representatives and periods of the user's companies.
QString QuotaByRepScreen::repPickSql() const {
    // The text has no WHERE of its own; the conditions object supplies it. ORDER BY 2 sorts the
    // list by name, not by code.
    return QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, DESCREP AS NOME ") + " FROM " + view() + " " +
           ", PERMISSAOV " + SqlConditions().permitted(view() + ".EMPRESA") + " ORDER BY 2 ";
}

QString QuotaByRepScreen::periodPickSql(bool initial) const {
    return MonthPickSql(view(), initial ? QStringLiteral("ANOMESINI") : QStringLiteral("ANOMESFIM"));
}

QString QuotaByRepScreen::filterBlock() const {
    // A row counts only when its whole period lies within the range: 01/2024 to 03/2024 asks for a
    // start from 20240101 and an end up to 20240331. The "31" is an upper bound for any month, not
    // a real day: 20240231 still lies above the last day of February.
    const QString v = view();
    return SqlConditions()
        .range(v + ".EMPRESA ", companies_)
        .permitted(v + ".EMPRESA")
        .value(QStringLiteral("ANOMESINI >="), dates_->startMonth() + "01")
        .value(QStringLiteral("ANOMESFIM <="), dates_->endMonth() + "31")
        .range(QStringLiteral("REPRESENTANTE "), reps_)
        .range(QStringLiteral("ZONA          "), zones_);
}

QString QuotaByRepScreen::existenceSql() const {
    // One row per company with data. It uses the same view and filter block as mainSql(), so both
    // judge the same set of rows.
    const QString v = view();
    return QStringLiteral(" SELECT ") + v + ".EMPRESA AS EMPRESA FROM " + v + ", PERMISSAOV " + filterBlock() +
           " GROUP BY " + v + ".EMPRESA " + " ORDER BY " + v + ".EMPRESA ";
}

QString QuotaByRepScreen::mainSql() const {
    // Both tables are indexed by the summary kind and must stay in the same order. In the combined
    // summary the representative is xParam and the zone xParam1, yet the rows are sorted by zone
    // first, which keeps the representatives of a zone together.
    static const char* const keys[] = {" ZONA            as xParam, ", " REPRESENTANTE   as xParam, ",
                                       " REPRESENTANTE   as xParam,  ZONA            as xParam1, "};
    static const char* const grouping[] = {" GROUP BY ZONA  ORDER BY ZONA ",
                                           " GROUP BY REPRESENTANTE  ORDER BY REPRESENTANTE ",
                                           " GROUP BY REPRESENTANTE, ZONA  ORDER BY ZONA, REPRESENTANTE "};
    // Keeps the index inside the tables even if no option is set and the kind is negative.
    const int k = std::clamp(summaryKind(), 0, 2);
    return QStringLiteral(" SELECT ") + keys[k] + " SUM(VALOR)      AS QUANTIDADE, " + " SUM(VALORCAN)   AS QUANTIDADECAN, " +
           " SUM(VALORCOTA)  AS COTA " + " FROM " + view() + ", PERMISSAOV " + filterBlock() + grouping[k];
}

// With a quota of 100 and orders of 150 the difference is 50, the attainment 100, the excess 50
// and its percentage 150 - 100 = 50. With orders of 80 they are -20, 80, 0 and 0. Without a
// positive quota the attainment and both excess figures are 0. The sixth figure is a placeholder,
// as the share depends on the total of all rows.
std::vector<Currency> QuotaByRepScreen::values(const QuotaSums& s) const {
    const Currency o = s[O], q = s[Q];
    const Currency zero;
    // The attainment never passes 100 %; the excess counts only over a quota.
    const Currency attained = q <= zero ? zero : q > o ? Percent(o, q) : kHundred;
    const bool exceeds = q > zero && o > q;
    return {q, o, o - q, attained, s[C], zero, exceeds ? o - q : zero, exceeds ? Percent(o, q) - kHundred : zero};
}

void QuotaByRepScreen::fillResult() {
    fillFolded(headings(), kPercent, [](const Recordset& rs) {
        QuotaSums s;
        s[O] = rs.money(QStringLiteral("QUANTIDADE"));
        s[C] = rs.money(QStringLiteral("QUANTIDADECAN"));
        s[Q] = rs.money(QStringLiteral("COTA"));
        return s;
    });
    // Has to follow the fold: before it, neither the total nor the rows to be marked exist.
    writeShares(fold_.total()[Q]);
}

// Each row's share of the total quota, from its quota as shown (a whole
// number); rows without a quota show a blank.
void QuotaByRepScreen::writeShares(const Currency& totalQuota) {
    FlexGrid* g = grid();
    // Column 7 is the share as shown (2 + 5); the second set of figures starts at 2 + figures(),
    // so its share is in column 15 and its quota in column 10.
    const int shareCol = 7, copyCol = 7 + figures();
    for (int r = 1; r < g->rows(); ++r) {
        // The quota is read from the second set, whose text must be a plain number: toLongLong()
        // gives 0 for text with thousands separators, and the row would then show no share.
        const Currency quota = Currency::fromInt(g->textMatrix(r, 2 + figures()).toLongLong());
        const bool bold = g->cellFontBoldAt(r, 0);
        if (quota > Currency() && !totalQuota.isZero()) {
            // A quota of 250 in a total of 1000 shows "25 %", with a bare "25" in the second set.
            const Currency share = Percent(quota, totalQuota);
            const QString text = FormatWhole(share) + QStringLiteral(" %");
            g->setRow(r);
            cell(g, r, shareCol, text, Align::Right, bold);
            g->setTextMatrix(r, copyCol, FormatNumber(share, QStringLiteral("#######0")));
        } else {
            cell(g, r, shareCol, QStringLiteral(" "), Align::Right, bold);
            g->setTextMatrix(r, copyCol, QStringLiteral("0"));
        }
    }
}

void QuotaByRepScreen::fillTotals() {
    QStringList h = headings();
    // The total has no share of its own. The 14 blanks are as long as the heading they replace,
    // and h is a copy, so the shared list keeps its text.
    h[5] = QString(14, QLatin1Char(' '));
    startTotals(h, QStringLiteral(" "));
    FlexGrid* t = totals();
    writeFigures(t, 1, values(fold_.total()), kPercent, false, false);
    // Clears the placeholder zero that values() leaves for the share; it must come after
    // writeFigures().
    t->setTextMatrix(1, 7, QStringLiteral(" "));
}

// ---------------------------------------------------------------------------
QString QuotaByRepScreen::printTitle() const {
    static const char* const summary[] = {"- RESUMO POR : ZONA DE ATUAÇÃO ", "- RESUMO POR: REPRESENTANTE ",
                                          "- RESUMO POR : ZONA DE ATUAÇÃO/REPRESENTANTE "};
    return PadRight(u8("ACOMPANHAMENTO DE PEDIDOS DE VENDA X COTAS DE VENDAS POR REPRESENTANTE "), 71) +
           u8(summary[std::clamp(summaryKind(), 0, 2)]);
}

void QuotaByRepScreen::printFilters(Report& r) {
    r.lineAt({{1, u8("PERÍODO (MÊS/ANO) DE: ") + DigitsAs(dates_->initial->value(), QStringLiteral("##/####")) + u8(" ATÉ ") +
                      DigitsAs(dates_->final->value(), QStringLiteral("##/####"))},
              {47, u8("REPRESENTATE DE: ") + reps_->fromText() + u8(" ATÉ ") + reps_->toText()},
              {88, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {117, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()}});
}

void QuotaByRepScreen::printHeadings(Report& r) {
    // The two heading lines mirror the two lines printLines() gives for each row, so the blanks in
    // these texts and the columns there must change together.
    r.lineAt({{1, summaryHeading()},
              {73, u8("       VALOR COTA  VALOR EM PEDIDOS         DIFERENÇA    VARIAÇÃO     PEDIDOS CANC.")}});
    r.line(u8("                                                                           % PARTICIPAÇÃO VLR. EXCD. A COTA "
              "               % EXCD. A COTA"));
}

QStringList QuotaByRepScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    auto at = [g, row](int col) { return g->textMatrix(row, col).trimmed(); };
    // A result row prints its code in 5 places, " - " and its name in 30; a totals row has only
    // the caption from column 1. Both are padded to 70, clear of the first figure at column 73.
    const QString label = totalsRow ? at(1).toUpper() : PadRight(g->textMatrix(row, 0), 5) + QStringLiteral(" - ") +
                                                            PadRight(g->textMatrix(row, 1), 30);
    // The last field starts at column 139 and is 17 wide, so it ends at 155, the full width of the
    // report; no field can grow without narrowing another. The share, the excess and its
    // percentage go on the second line, under the quota, the orders and the attainment.
    return {Compose({{1, PadRight(label, 70)},
                     {73, AlignRight(at(2), 17)},
                     {91, AlignRight(at(3), 17)},
                     {109, AlignRight(at(4), 17)},
                     {127, AlignRight(at(5), 11)},
                     {139, AlignRight(at(6), 17)}}),
            Compose({{73, AlignRight(at(7), 17)}, {91, AlignRight(at(8), 17)}, {127, AlignRight(at(9), 11)}})};
}

} // namespace kpx
