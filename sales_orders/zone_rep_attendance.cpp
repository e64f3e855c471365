/*
 * Cross-tabulates zones, optionally split by item or sales family, against representatives; the
 * representative cells count distinct customers with order lines, not quantities or values. A run
 * first lists the representatives into pivot_, which fixes the columns and the bound of the later
 * statements. The figures come from grouped count statements read into hash maps, while the main
 * statement supplies the rows, their order and the sums. walk_ turns those sorted records into
 * table rows and keeps the grand total that the totals grid shows, so the totals have to be filled
 * after the result. Printing reads its texts back from the filled grids.
 */
#include "zone_rep_attendance.h"

#include <QLineEdit>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_run.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Only bound() uses this constant; the statements spell the view's name out, so a change of view
// has to be made in both places.
const QString kView = QStringLiteral("VIEWPVREPFAMILIAITEM");

// The key of a count: its codes without their padding.
QString countKey(const QStringList& codes) {
    // The separator keeps neighbouring codes apart: 1 and 23 would otherwise give the same key as
    // 12 and 3. Trimming happens both when a count is stored and when it is looked up, so a padded
    // code from one statement finds the unpadded one from another.
    QStringList parts;
    for (const QString& c : codes) parts << TrimTrailingBlanks(c);
    return parts.join(QLatin1Char('\x1f'));
}
} // namespace

// The heading row counts must agree with what the fill methods write. The result grid has three:
// captions, representative codes and active customers. The totals grid has the first two only, and
// printBody() starts at rows 3 and 2 accordingly.
ZoneRepAttendanceScreen::ZoneRepAttendanceScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConVenZrV"),
                        .title = u8("Atendimento por Zona de Atuação/Família de Vendas ou Produto x Representante"),
                        .menuName = QStringLiteral("mnuConVenZrV"),
                        .headingRows = 3,
                        .totalsHeadingRows = 2},
                  parent) {
    addDateRange(MonthRangeSpec(u8("Mês"), QString(), periodPickSql()));
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    zones_ = &addCodeRange(ZoneRangeSpec());
    families_ = &addCodeRange(SalesFamilyRangeSpec());
    // The order of the captions is the meaning of summaryKind(): the heading captions and print
    // titles are arrays indexed by the same number, so a new choice has to be added to each of
    // them.
    summary_ =
        &addOptions({.name = QStringLiteral("optResumo"),
                     .frame = QStringLiteral("Resumo"),
                     .captions = {QStringLiteral("Zona"), QStringLiteral("Zona/Produto"), u8("Zona/Família de Vendas")},
                     .defaultIndex = 2,
                     .hints = {u8("Atendimento por Zona de Atuação x Representante."),
                               u8("Atendimento por Zona de Atuação/Produto x Representante."),
                               u8("Atendimento por Zona de Atuação/Família x Representante.")}});
    // This choice changes only the measure summed by the main statement and its caption. The
    // customer counts are the same for either setting.
    detail_ = &addOptions({.name = QStringLiteral("optQuantidade"),
                           .frame = QStringLiteral("Detalhe"),
                           .captions = {QStringLiteral("Quantidade"), QStringLiteral("Valor")},
                           .defaultIndex = 1,
                           .hints = {u8("Quantidade em Pedidos cadastrados."), u8("Valor em Pedidos cadastrados.")}});
    setGridHint(u8("Consultando a expedição/faturamento conforme parâmetros solicitados. F2-Copia seleção"));
    pivot_.setSlotKind([] {
        PivotSlots s = RepresentativeSlots(kMaxRepresentatives);
        // A code without a partner row heads its column with an empty name.
        s.fallback = [](const QString&) { return QString(); };
        return s;
    }());
    finishLayout();
}

// The months that have order lines, of the user's companies only.
QString ZoneRepAttendanceScreen::periodPickSql() const {
    // The TIPO = 'A' filter matches the one in conditions(), so the months offered are judged by
    // the same kind of line as the result.
    return MonthPickSql(QStringLiteral("VIEWPVREPFAMILIAITEM"), QStringLiteral("DATACAD"), QStringLiteral("EMPRESA"),
                        QStringLiteral("VIEWPVREPFAMILIAITEM.TIPO = 'A'"));
}

// Shared by every statement on the order view, so that columns, rows and counts cover the same
// lines; only the item counts ask for the family range to be left out. Columns are qualified with
// the view's own name, so a caller must list the view without an alias in its FROM, next to
// PERMISSAOV.
QString ZoneRepAttendanceScreen::conditions(bool familyRange) const {
    const QString v = QStringLiteral("VIEWPVREPFAMILIAITEM.");
    // The period, zone and family ranges filter the rows the
    // representatives' index hands over in group order (on SQLite they
    // choose no index).
    const QString day = SqlFilterOnly(v + "DATACAD");
    // Day 31 closes any month, however short: 20250231 is no date, yet it sorts after 20250228 and
    // before 20250301.
    SqlConditions where;
    where.value(day + " >=", dates_->startMonth() + "01")
        .value(day + " <=", dates_->endMonth() + "31")
        .is(v + "TIPO = 'A'")
        .range(v + "EMPRESA ", companies_)
        .range(SqlFilterOnly(v + "ZONA") + "    ", zones_);
    if (familyRange) where.range(SqlFilterOnly(v + "FAMILIA") + " ", families_);
    return where.permitted(v + "EMPRESA");
}

// Needs the representatives of the current run in pivot_, so listKeys() has to come first. The
// clause is appended after conditions(), ahead of GROUP BY.
QString ZoneRepAttendanceScreen::bound() const { return pivot_.boundClause(kView + QStringLiteral(".REPRESENTANTE")); }

QString ZoneRepAttendanceScreen::representativeListSql() const {
    return QStringLiteral(" SELECT VIEWPVREPFAMILIAITEM.REPRESENTANTE AS REPRESENTANTE FROM VIEWPVREPFAMILIAITEM, PERMISSAOV ") +
           conditions() + " GROUP BY VIEWPVREPFAMILIAITEM.REPRESENTANTE " + " ORDER BY VIEWPVREPFAMILIAITEM.REPRESENTANTE ";
}

// The aliases do not say what they carry: EMPRESA is the representative and QUANTIDADE is the
// quantity or the value, depending on the detail chosen. xParam is the row's code, which is the
// zone itself in the zone summary; otherwise the zone travels in xParam1. fillResult() reads the
// columns by these names.
QString ZoneRepAttendanceScreen::mainSql(const QString& bound) const {
    const QString measure =
        detailKind() == 0 ? QStringLiteral(" SUM(QTDENCOMENDA) AS QUANTIDADE ") : QStringLiteral(" SUM(VALORBRUTO) AS QUANTIDADE ");
    const QString from = QStringLiteral(" FROM VIEWPVREPFAMILIAITEM, PERMISSAOV ");
    if (summaryKind() == SummaryZone)
        return QStringLiteral(" SELECT ") + " VIEWPVREPFAMILIAITEM.REPRESENTANTE   AS EMPRESA, " +
               " VIEWPVREPFAMILIAITEM.ZONA            AS xParam, " + measure + from + conditions() + bound +
               " GROUP BY VIEWPVREPFAMILIAITEM.REPRESENTANTE, " + "          VIEWPVREPFAMILIAITEM.ZONA " + " ORDER BY 2,1 ";
    const bool product = summaryKind() == SummaryZoneProduct;
    // ORDER BY goes by position: zone, then item or family, then representative. The walk takes
    // the records as they come, so all lines of one table row must be adjacent, and all rows of
    // one zone too.
    return QStringLiteral(" SELECT ") + " VIEWPVREPFAMILIAITEM.REPRESENTANTE AS EMPRESA, " +
           " VIEWPVREPFAMILIAITEM.ZONA          AS xParam1, " +
           (product ? QStringLiteral(" VIEWPVREPFAMILIAITEM.COD_ITEM      AS xParam, ")
                    : QStringLiteral(" VIEWPVREPFAMILIAITEM.FAMILIA       AS xParam, ")) +
           measure + from + conditions() + bound + " GROUP BY VIEWPVREPFAMILIAITEM.REPRESENTANTE, " +
           "          VIEWPVREPFAMILIAITEM.ZONA, " +
           (product ? QStringLiteral("          VIEWPVREPFAMILIAITEM.COD_ITEM ") : QStringLiteral("          VIEWPVREPFAMILIAITEM.FAMILIA ")) +
           " ORDER BY 2,3,1 ";
}

// The counts of the customers served, one grouped statement for every cell
// of a kind: customers are told apart by their code alone.
QString ZoneRepAttendanceScreen::countHead(const QString& groupColumns) const {
    // DISTINCT counts cannot be added up, which is why rows, zones and totals each have a
    // statement of their own. A customer who ordered from two families in one zone counts 1 in
    // each family row and still 1, not 2, in the zone row. The group columns come first and the
    // count last, as readCounts() expects.
    return QStringLiteral(" SELECT ") + groupColumns +
           ", COUNT(DISTINCT VIEWPVREPFAMILIAITEM.CLIENTE) AS CLIENTESATIVOS  FROM VIEWPVREPFAMILIAITEM, PERMISSAOV ";
}

QString ZoneRepAttendanceScreen::rowCountSql(const QString& bound) const {
    if (summaryKind() == SummaryZone) return zoneCountSql(bound);
    // A zone, item and representative count ignores the family range (the
    // rows themselves honour it).
    const bool product = summaryKind() == SummaryZoneProduct;
    // The order zone, code, representative must stay the same as in the key that writeCounts()
    // builds, or the lookups find nothing and show 0.
    const QString cols = QStringLiteral("VIEWPVREPFAMILIAITEM.ZONA, ") +
                         (product ? QStringLiteral("VIEWPVREPFAMILIAITEM.COD_ITEM") : QStringLiteral("VIEWPVREPFAMILIAITEM.FAMILIA")) +
                         ", VIEWPVREPFAMILIAITEM.REPRESENTANTE";
    return countHead(cols) + conditions(!product) + bound + " GROUP BY " + cols;
}

// Serves two purposes: the row counts of the zone summary, and the counts of the zone rows in the
// two-level summaries.
QString ZoneRepAttendanceScreen::zoneCountSql(const QString& bound) const {
    const QString cols = QStringLiteral("VIEWPVREPFAMILIAITEM.ZONA, VIEWPVREPFAMILIAITEM.REPRESENTANTE");
    return countHead(cols) + conditions() + bound + " GROUP BY " + cols;
}

// Grouped by representative alone, so a customer served in several zones counts once in that
// representative's total.
QString ZoneRepAttendanceScreen::totalCountSql(const QString& bound) const {
    const QString cols = QStringLiteral("VIEWPVREPFAMILIAITEM.REPRESENTANTE");
    return countHead(cols) + conditions() + bound + " GROUP BY " + cols;
}

// The active customers in each shown representative's portfolio: the whole
// partner file, whatever the filters (the partner file has no company).
QString ZoneRepAttendanceScreen::activeCountSql() const {
    QStringList codes;
    for (int k = 0; k < pivot_.count(); ++k) codes << SqlQuote(pivot_.code(k).trimmed());
    // An empty IN () is a syntax error, so a run without representatives still gets one quoted
    // entry.
    if (codes.isEmpty()) codes << SqlQuote(QString());
    // A customer counts if its status is listed with INATIVO = 'N' and its representative exists
    // both in SUPADREP and as a type 'R' partner. The status and partner checks use EXISTS, so
    // they cannot multiply the customers counted. A representative without such customers returns
    // no row, and the lookup in fillResult() then yields 0.
    return QStringLiteral(" SELECT ARQCLIENTE.AEMPR_REPR AS REPRESENTANTE, COUNT(AEMPR_CODIGO) AS CLIENTESATIVOS ") +
           " FROM SUPAEMPR ARQCLIENTE, SUPADREP WHERE" + "      ARQCLIENTE.AEMPR_TIPO   = 'C'" +
           "  AND ARQCLIENTE.AEMPR_REPR IN (" + codes.join(QLatin1Char(',')) + ") " + "  AND SUPADREP.ADREP_TIPO = 'R'" +
           "  AND ARQCLIENTE.AEMPR_REPR = SUPADREP.ADREP_CODIGO" + "  AND  EXISTS (SELECT * FROM VIEWSTATUSEMP " +
           "  WHERE VIEWSTATUSEMP.INATIVO = 'N'" + "   AND  ARQCLIENTE.AEMPR_STATUS = VIEWSTATUSEMP.STATUS ) " +
           "  AND  EXISTS (SELECT * FROM SUPAEMPR " + "  WHERE AEMPR_TIPO    = 'R'" +
           "   AND  AEMPR_CODIGO  = ARQCLIENTE.AEMPR_REPR ) " + " GROUP BY ARQCLIENTE.AEMPR_REPR ";
}

// Expects keyColumns code columns followed directly by the count. The SQL is also added to the
// run's statement list before it is executed.
QHash<QString, qint64> ZoneRepAttendanceScreen::readCounts(const QString& sql, int keyColumns) {
    statements_ << sql;
    QHash<QString, qint64> out;
    Recordset rs = Session.db().openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) {
        QStringList codes;
        for (int i = 0; i < keyColumns; ++i) codes << rs.text(i);
        // Adding 0.5 before the cast rounds to the nearest whole number: 2.9999 becomes 3 where a
        // plain cast would give 2. A null count is stored as 0.
        out.insert(countKey(codes), rs.field(keyColumns).isNull() ? 0 : qint64(rs.number(keyColumns) + 0.5));
    }
    rs.close();
    return out;
}

// ---------------------------------------------------------------------------
int ZoneRepAttendanceScreen::listKeys() {
    // The totals are read only in fillTotals(), so the previous run's counts are dropped here,
    // before the columns change.
    totalCounts_.clear();
    return ListPivotColumns(pivot_, statements_, representativeListSql());
}

// The optional measure goes to PrepareCell() in place of the text, while the cell still receives
// the text itself. The test is for a null string, so an empty but non-null measure is used as
// given.
void ZoneRepAttendanceScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure) {
    PrepareCell(g, this, row, col, alignment, measure.isNull() ? text : measure);
    g->setTextMatrix(row, col, text);
}

// Writes both grids with one column layout: code, name, overall total, then representative k in
// column 3 + k. The code and name captions go to the result grid only. Row 0 must already exist;
// the second heading row is appended here.
void ZoneRepAttendanceScreen::writeHeadings(FlexGrid* g) {
    static const char* const captions[] = {"Zona de Atuação", "Zona/Produto", "Zona/Família"};
    const bool result = g == grid();
    if (result) {
        put(g, 0, 0, QStringLiteral("Código"), Align::Left);
        // The clamp keeps the index inside the three captions even if no option is selected.
        put(g, 0, 1, u8(captions[std::clamp(summaryKind(), 0, 2)]), Align::Left);
    }
    put(g, 0, 2, QStringLiteral("Total Geral"), Align::RightTop);
    for (int k = 0; k < pivot_.count(); ++k) put(g, 0, 3 + k, pivot_.heading(k), Align::RightTop);
    const int r = appendRow(g);
    put(g, r, 2, detailKind() == 1 ? QStringLiteral("Valor PV.") : QStringLiteral("Qtde. PV."), result ? Align::RightTop : Align::Left,
        QStringLiteral("Valor PV."));
    for (int k = 0; k < pivot_.count(); ++k) {
        const QString code = pivot_.code(k).trimmed();
        // Padding the measure to 20 characters gives short codes a common minimum; a longer code
        // is measured in full.
        put(g, r, 3 + k, code, Align::RightTop, code.leftJustified(20));
    }
}

RowNames::Named ZoneRepAttendanceScreen::rowNamed() const {
    switch (summaryKind()) {
    case SummaryZone: return {RowNames::Kind::Zone};
    case SummaryZoneProduct: return {RowNames::Kind::Item};
    default: return {RowNames::Kind::SalesFamily, NameMode::Short};
    }
}

// The map passed in must fit the key: a null key looks up zone and representative, any other looks
// up zone, code and representative. For the zone summary the caller passes the row's own code as
// the zone.
void ZoneRepAttendanceScreen::writeCounts(int row, const std::vector<AttendanceCell>& cells, const QString& zone,
                                          const QString& key, const QHash<QString, qint64>& counts, bool zoneRow) {
    FlexGrid* g = grid();
    for (int k = 0; k < pivot_.count(); ++k) {
        qint64 n = 0;
        // Only a representative with order lines in the row has customers in it.
        if (cells[size_t(k)].seen) {
            const QString rep = pivot_.code(k);
            n = counts.value(key.isNull() ? countKey({zone, rep}) : countKey({zone, key, rep}));
        }
        const QString text = FormatWhole(n);
        // Zone rows are measured with two extra digits, so 1234 is measured as 123499 while the
        // cell shows the plain count.
        put(g, row, 3 + k, text, Align::Right, zoneRow ? text + QStringLiteral("99") : text);
    }
}

void ZoneRepAttendanceScreen::fillResult() {
    FlexGrid* g = grid();
    const int n = pivot_.count();
    resetGrid(g, n + 3);
    writeHeadings(g);
    // This is the third heading row. Its figures ignore the screen's filters, unlike the counts
    // below it.
    const int activeRow = appendRow(g);
    put(g, activeRow, 1, QStringLiteral("Clientes Ativos"), Align::RightTop);
    {
        const QHash<QString, qint64> active = readCounts(activeCountSql(), 1);
        for (int k = 0; k < n; ++k)
            put(g, activeRow, 3 + k, FormatWhole(active.value(countKey({pivot_.code(k)}))), Align::RightTop, QStringLiteral("999.999.999"));
    }
    const QString b = bound();
    const bool twoLevel = summaryKind() != SummaryZone;
    // The number of key columns must equal the GROUP BY columns of the statement: zone, code and
    // representative in two-level summaries, zone and representative otherwise.
    const QHash<QString, qint64> rowCounts = readCounts(rowCountSql(b), twoLevel ? 3 : 2);
    const QHash<QString, qint64> zoneCounts = twoLevel ? readCounts(zoneCountSql(b), 2) : QHash<QString, qint64>();
    walk_.reset(n, twoLevel);
    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    const RowNames::Named rows = rowNamed(), zones{RowNames::Kind::Zone};
    // These callbacks capture locals of this method by reference, among them the count maps and
    // the name list, yet they are stored in the member walk_. The walk must therefore be run to
    // its end before this method returns.
    walk_.writeRow = [&] {
        const QString code = walk_.key();
        const int r = appendRow(g);
        put(g, r, 0, code, Align::Left);
        // The name is written later, when this callback has long returned, so the grid and the row
        // number are captured by value.
        later.add(rows, code, RowNames::Later::Write([this, g, r](const QString& name) { put(g, r, 1, name, Align::Left); }));
        put(g, r, 2, FormatWhole(walk_.rowTotal.measure), Align::Right);
        if (twoLevel) writeCounts(r, walk_.row, walk_.group(), code, rowCounts, false);
        else writeCounts(r, walk_.row, code, QString(), rowCounts, false);
    };
    // Zone rows take their counts from zoneCounts rather than from the rows beneath them, because
    // the same customer may appear in several of those rows.
    walk_.writeGroup = [&] {
        const QString zone = walk_.group();
        const int r = appendRow(g, true);
        put(g, r, 0, zone, Align::Left, BoldRowMeasure(zone));
        later.add(zones, zone, RowNames::Later::Write([this, g, r](const QString& name) {
            put(g, r, 1, name, Align::Left, BoldRowMeasure(name));
        }));
        const QString total = FormatWhole(walk_.groupTotal.measure);
        put(g, r, 2, total, Align::Right, total + QStringLiteral("99"));
        writeCounts(r, walk_.groupCells, zone, QString(), zoneCounts, true);
    };
    const QString sql = mainSql(b);
    statements_ << sql;
    FillThenWriteNames(later, g, [&] {
        Recordset rs = Session.db().openRecordset(sql);
        WalkRecordset(walk_, rs, [&] {
            // The row's code is the first argument and its zone the second. This call comes before
            // add(), so that the walk has moved to the record's row before the figure is put into
            // it.
            if (twoLevel) walk_.next(rs.text(QStringLiteral("xParam")), rs.text(QStringLiteral("xParam1")));
            else walk_.next(rs.text(QStringLiteral("xParam")));
            // seen is set whatever the amount, so a representative whose lines sum to 0 still gets
            // a customer count in the row. Without it writeCounts() would show 0.
            AttendanceCell c;
            c.measure = rs.money(QStringLiteral("QUANTIDADE"));
            c.seen = true;
            walk_.add(pivot_.slotOf(rs.text(QStringLiteral("EMPRESA"))), c);
        });
    });
}

// Runs after fillResult(): it takes the column widths from the result grid and the grand total
// from the finished walk.
void ZoneRepAttendanceScreen::fillTotals() {
    FlexGrid* t = totals();
    const int n = pivot_.count();
    totalCounts_ = readCounts(totalCountSql(bound()), 1);
    resetGrid(t, n + 3);
    copyWidthsToTotals();
    writeHeadings(t);
    const int r = appendRow(t);
    t->setTextMatrix(r, 1, QStringLiteral("Total Geral"));
    put(t, r, 2, FormatWhole(walk_.grand.measure), Align::Right);
    for (int k = 0; k < n; ++k) put(t, r, 3 + k, FormatWhole(totalCounts_.value(countKey({pivot_.code(k)}))), Align::Right);
    // More representatives than columns: the first 119 are shown, say so.
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

// Column 2 keeps its texts but gets width 0, so the sum of quantity or value is not seen beside
// the customer counts. Both grids are treated alike to keep their columns aligned.
void ZoneRepAttendanceScreen::showResult() {
    for (FlexGrid* g : {grid(), totals()})
        if (g && g->cols() > 2) g->setColWidth(2, 0);
}

// ---------------------------------------------------------------------------
QString ZoneRepAttendanceScreen::printTitle() const {
    static const char* const kinds[] = {"ZONA DE ATUAÇÃO X REPRESENTANTE ", "ZONA DE ATUAÇÃO/PRODUTO X REPRESENTANTE ",
                                        "ZONA DE ATUAÇÃO/FAMÍLIA DE VENDAS X REPRESENTANTE "};
    return u8("ATENDIMENTO POR ") + u8(kinds[std::clamp(summaryKind(), 0, 2)]);
}

void ZoneRepAttendanceScreen::printFilters(Report& r) {
    // Each month's digits as a number in "##/####": March 2025 prints 3/2025.
    auto month = [](const MaskEdit* box) {
        const QString digits = box->value();
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    r.lineAt({{1, u8("PERÍODO DE: ") + month(dates_->initial) + u8(" ATÉ ") + month(dates_->final)},
              {38, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {65, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()},
              {100, u8("FAMÍLIA DE VENDAS DE: ") + families_->fromText() + u8(" ATÉ ") + families_->toText()}});
}

RepCrossTab ZoneRepAttendanceScreen::printLayout() const { return ZoneSummaryCrossTab(summaryKind()); }

// The headings come from cells written by fillResult(): row 0 holds the caption of the chosen
// summary and row 2 the active customers label. Moving either heading row means changing these
// indexes.
void ZoneRepAttendanceScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    PrintRepCrossTabHeadings(r, printLayout(), g, g->textMatrix(0, 1).trimmed().toUpper(), 0, 2,
                             g->textMatrix(2, 1).trimmed().toUpper(), QStringLiteral("CLIENTES ATEN."));
}

void ZoneRepAttendanceScreen::printBody(Report& r) {
    // Rows 3 and 2 are the first after the headings of the result and totals grids. The last
    // argument is false for the family summary alone.
    PrintRepCrossTabRows(r, printLayout(), grid(), 3, totals(), 2, summaryKind() != SummaryZoneFamily);
}

} // namespace kpx
