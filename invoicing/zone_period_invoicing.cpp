/*
 * Runs the month-by-month invoicing query and turns its rows into three-line groups on screen and
 * on paper. A run has three steps that build on each other: listKeys checks that there is data and
 * lays out the month columns, fillResult walks the main statement into the result grid, and
 * fillTotals writes the sums the walk has left in walk_. months_ gives the column of a month, and
 * unplaced_ counts the rows that have none. The printout reads the filled grids back cell by cell,
 * so filling and printing have to agree on the column positions.
 */
#include "zone_period_invoicing.h"

#include <QDate>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// value / quantity, 0 without quantity.
Currency unit(const ValueQuantity& v) {
    // The zero test has to come before the division, since a month without sales arrives here with
    // both figures at 0. A value of 100 over a quantity of 8 gives 12.5.
    return v.quantity.isZero() ? Currency() : Currency::fromDouble(v.value / v.quantity);
}
} // namespace

// The three fixed columns are code, name and kind of figure. Month k stands in column 3 + k from
// here to the printout, so a change of this count also touches the writers and firstCol in
// printLayout.
ZonePeriodInvoicingScreen::ZonePeriodInvoicingScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatRza"),
                        .title = u8("Expedição/Faturamento no período por Zona de Atuação/Representante"),
                        .menuName = QStringLiteral("mnuConFatRza"),
                        .headingRows = 1,
                        .fixedCols = 3,
                        .totalsFixedCols = 3},
                  parent) {
    DateRangeSpec months = MonthRangeSpec(u8("Mês Inicial"), u8("Mês Final"),
                                          MonthPickSql(QStringLiteral("VIEWFTREGIAOREP")), u8("Selecione um mês a consultar"));
    // The same constant sizes the slots of months_ and stops the loop in listKeys. 120 months are
    // the 10 years the message names, so the two change together.
    months.maxMonths = kMaxMonths;
    months.spanMessage = u8("O intervalo de meses deverá ser no máximo de 10 anos. Verifique e corrija");
    addDateRange(months);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    zones_ = &addCodeRange(CheckedZoneRangeSpec());
    // The captions follow the order of the Summary enum, because summaryKind() is the bare index
    // of the option.
    summary_ = &addOptions({.name = QStringLiteral("optResumo"),
                            .frame = QStringLiteral("Resumo"),
                            .captions = {QStringLiteral("Zona"), QStringLiteral("Zona/Representante")},
                            .defaultIndex = 1,
                            .hints = {u8("Expedição/Faturamento resumido por Zona."),
                                      u8("Expedição/Faturamento resumido por Zona/Representante.")}});
    setGridHint(u8("Consultando vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// Both statements share these conditions, so the existence check and the main query look at the
// same rows. The test on QUANTIDADE also drops rows where it is null, since a comparison with null
// is not true in SQL.
QString ZonePeriodInvoicingScreen::conditions() const {
    const QString v = QStringLiteral("VIEWFTREGIAOREP.");
    return SqlConditions()
        .value(v + "ANOMES  >=", dates_->startMonth())
        .value(v + "ANOMES  <=", dates_->endMonth())
        .range(v + "EMPRESA ", companies_)
        .range(v + "ZONAATUACAO ", zones_)
        .is(v + "QUANTIDADE <> 0 ")
        .permitted(v + "EMPRESA");
}

QString ZonePeriodInvoicingScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWFTREGIAOREP.EMPRESA AS EMPRESA  FROM VIEWFTREGIAOREP, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTREGIAOREP.EMPRESA " + " ORDER BY VIEWFTREGIAOREP.EMPRESA ";
}

// The rows of one group have to arrive together, hence the order zone, representative, month.
// ORDER BY counts the selected columns, so moving a column in the list changes the sort. xParam is
// the key of the row in both forms; xParam1 is the zone above it.
QString ZonePeriodInvoicingScreen::mainSql() const {
    const QString sums = QStringLiteral(" SUM(VIEWFTREGIAOREP.QUANTIDADE) AS QUANTIDADE, ") +
                         " SUM(VIEWFTREGIAOREP.VALOR)      AS VALOR ";
    if (summaryKind() == SummaryZone)
        return QStringLiteral(" SELECT ") + " VIEWFTREGIAOREP.ZONAATUACAO as xParam, " +
               " VIEWFTREGIAOREP.ANOMES      as xPeriodo, " + sums + " FROM VIEWFTREGIAOREP, PERMISSAOV " + conditions() +
               " GROUP BY VIEWFTREGIAOREP.ZONAATUACAO, " + "          VIEWFTREGIAOREP.ANOMES " + " ORDER BY 1,2 ";
    return QStringLiteral(" SELECT ") + " VIEWFTREGIAOREP.ZONAATUACAO   as xParam1, " +
           " VIEWFTREGIAOREP.REPRESENTANTE as xParam, " + " VIEWFTREGIAOREP.ANOMES        as xPeriodo, " + sums +
           " FROM VIEWFTREGIAOREP, PERMISSAOV " + conditions() + " GROUP BY VIEWFTREGIAOREP.ZONAATUACAO, " +
           "          VIEWFTREGIAOREP.REPRESENTANTE, " + "          VIEWFTREGIAOREP.ANOMES " + " ORDER BY 1,2,3 ";
}

// ---------------------------------------------------------------------------
int ZonePeriodInvoicingScreen::listKeys() {
    // Cleared before the early return, so a run without data does not report the count of the run
    // before it.
    unplaced_ = 0;
    Recordset rs = Session.db().openRecordset(existenceSql());
    const bool any = !rs.eof() && !rs.isNull(QStringLiteral("EMPRESA"));
    rs.close();
    if (!any) return 0;
    // A slot per month of the period, at most 120.
    QStringList codes;
    const QString last = dates_->endMonth();
    // The columns come from the calendar and not from the data, so a month without sales keeps its
    // column. A period from 202411 to 202502 gives 202411, 202412, 202501 and 202502; an invalid
    // start date gives none.
    QDate m(dates_->startMonth().left(4).toInt(), dates_->startMonth().mid(4, 2).toInt(), 1);
    for (; m.isValid() && codes.size() < kMaxMonths; m = m.addMonths(1)) {
        const QString code = m.toString(QStringLiteral("yyyyMM"));
        // Both texts are six digits with the year first, so comparing them as text is comparing
        // them by date.
        if (code > last) break;
        codes << code;
    }
    months_.loadCodes(codes);
    // The result only says that there is data; the number of columns is read from months_.count().
    return 1;
}

// A null measure stands for the text itself. An empty string that is not null would be taken as
// the measure.
void ZonePeriodInvoicingScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure) {
    PrepareCell(g, this, row, col, alignment, measure.isNull() ? text : measure);
    g->setTextMatrix(row, col, text);
}

// The totals grid gets no label captions. In the result grid the empty caption of column 2 is
// measured as a bold "Faturado", to leave room for the kinds below it.
void ZonePeriodInvoicingScreen::writeHeadings(FlexGrid* g, bool result) {
    const int n = months_.count();
    if (result) {
        put(g, 0, 0, QStringLiteral("Código"), Align::Left);
        put(g, 0, 1, summaryKind() == SummaryZone ? u8("Zona de Atuação") : QStringLiteral("Zona/Representante"), Align::Left);
        put(g, 0, 2, QString(), Align::Left, BoldRowMeasure(QStringLiteral("Faturado")));
    }
    // With 12 months these are columns 3 to 14, and the total stands in column 15.
    for (int k = 0; k < n; ++k) put(g, 0, 3 + k, months_.heading(k), Align::Right);
    put(g, 0, 3 + n, QStringLiteral("Total"), Align::Right);
}

// The lines run value, quantity, unit value, an order fixed both in kinds and in the choice of
// text below. On the second and third lines code and name are blanks of the same length, which the
// printout trims away to tell these lines from the first.
void ZonePeriodInvoicingScreen::writeGroup(FlexGrid* g, const QString& code, const QString& name,
                                           const std::vector<ValueQuantity>& cells, const ValueQuantity& total, bool bold) {
    const int n = months_.count();
    const bool totalsGrid = g == totals();
    static const char* const kinds[] = {"Faturado", "Expedido", "Unitário"};
    const QString codeBlanks(code.size(), QLatin1Char(' ')), nameBlanks(name.size(), QLatin1Char(' '));
    auto measured = [&](const QString& t) { return bold ? BoldRowMeasure(t) : t; };
    for (int line = 0; line < 3; ++line) {
        const int r = appendRow(g, bold);
        if (!totalsGrid) {
            // Rows 2 and 3 are measured as the first.
            put(g, r, 0, line == 0 ? code : codeBlanks, Align::Left, measured(code));
            put(g, r, 1, line == 0 ? name : nameBlanks, Align::Left, measured(name));
            put(g, r, 2, u8(kinds[line]), Align::Left, measured(QStringLiteral("Faturado")));
        } else {
            g->setTextMatrix(r, 1, line == 0 ? QStringLiteral("Total Geral") : QString());
            g->setTextMatrix(r, 2, u8(kinds[line]));
        }
        for (int k = 0; k <= n; ++k) {
            const ValueQuantity& v = k < n ? cells[size_t(k)] : total;
            // The unit value is worked out from the sums of its own column, also in the total: 100
            // over 10 and 300 over 10 show 10 and 30, and their total shows 400 / 20 = 20, not 40.
            const QString text = line == 0 ? FormatWhole(v.value) : line == 1 ? FormatWhole(v.quantity) : FormatMoney(unit(v));
            put(g, r, 3 + k, text, Align::Right, bold ? text + QStringLiteral("99") : text);
        }
    }
}

void ZonePeriodInvoicingScreen::fillResult() {
    FlexGrid* g = grid();
    const int n = months_.count();
    resetGrid(g, n + 4);
    writeHeadings(g, true);
    const bool byRep = summaryKind() == SummaryRepresentative;
    // Representatives have one level above them, the zone, whose subtotal writeLevel writes; zones
    // alone have none.
    walk_.resetLevels(n, byRep ? 1 : 0);
    // The names are written once the rows are in, each kind read as one set:
    // a group's first line shows it, the two below as many blanks.
    RowNames::Later later;
    const RowNames::Named zones{RowNames::Kind::Zone};
    const RowNames::Named reps{RowNames::Kind::Representative, NameMode::Short};
    auto nameLater = [&](const RowNames::Named& named, const QString& code, bool bold) {
        // The row count is the index of the next row to be appended, so nameLater has to be called
        // before writeGroup. Called after it, the name would land three rows too low.
        const int first = g->rows();
        later.add(named, code, RowNames::Later::Write([this, g, first, bold](const QString& name) {
            const QString measure = bold ? BoldRowMeasure(name) : name;
            for (int line = 0; line < 3 && first + line < g->rows(); ++line)
                put(g, first + line, 1, line == 0 ? name : QString(name.size(), QLatin1Char(' ')), Align::Left, measure);
        }));
    };
    walk_.writeRow = [&] {
        const QString code = walk_.key();
        nameLater(byRep ? reps : zones, code, false);
        writeGroup(g, code, QString(), walk_.row, walk_.rowTotal, false);
    };
    walk_.writeLevel = [&](int level) {
        const QString zone = walk_.group(level);
        nameLater(zones, zone, true);
        writeGroup(g, zone, QString(), walk_.levelCells(level), walk_.levelTotal(level), true);
    };
    FillThenWriteNames(later, g, [&] { walkMain(); });
    // Both functions hold references to locals of this call, such as later and nameLater, and must
    // not outlive it. The sums in walk_ stay for fillTotals.
    walk_.writeRow = nullptr;
    walk_.writeLevel = nullptr;
}

void ZonePeriodInvoicingScreen::walkMain() {
    const bool byRep = summaryKind() == SummaryRepresentative;
    Recordset rs = Session.db().openRecordset(mainSql());
    for (; !rs.eof(); rs.moveNext()) {
        // A month outside the period's months (no such month) has no
        // column: it is left out of every figure and the user is told.
        const int slot = months_.slotOf(rs.text(QStringLiteral("xPeriodo")).trimmed());
        // Skipped before next(), so a group whose rows all lack a column does not get lines of its
        // own.
        if (slot < 0) {
            ++unplaced_;
            continue;
        }
        if (byRep) walk_.next(rs.text(QStringLiteral("xParam")), rs.text(QStringLiteral("xParam1")));
        else walk_.next(rs.text(QStringLiteral("xParam")));
        ValueQuantity v;
        // SUM gives null when it finds no value to add; the figure then stays at its initial
        // Currency().
        if (!rs.isNull(QStringLiteral("VALOR"))) v.value = rs.money(QStringLiteral("VALOR"));
        if (!rs.isNull(QStringLiteral("QUANTIDADE"))) v.quantity = rs.money(QStringLiteral("QUANTIDADE"));
        walk_.add(slot, v);
    }
    rs.close();
    // No further key follows the last row and the last zone, so finish() has to close them.
    walk_.finish();
}

// Needs fillResult to have run: the cells come from walk_, and the widths are those of the filled
// result grid.
void ZonePeriodInvoicingScreen::fillTotals() {
    FlexGrid* t = totals();
    const int n = months_.count();
    resetGrid(t, n + 4);
    copyWidthsToTotals();
    writeHeadings(t, false);
    writeGroup(t, QString(), QString(), walk_.companies, walk_.grand, false);
    if (unplaced_ > 0) MsgBox::show(kMsgCapacityQuery);
}

// ---------------------------------------------------------------------------
QString ZonePeriodInvoicingScreen::printTitle() const {
    // The lead is 26 characters long, blank included, so the text at position 27 follows it
    // directly.
    return Compose({{1, u8("EXPEDIÇÃO/FATURAMENTO POR ")},
                    {27, summaryKind() == SummaryZone ? u8("ZONA DE ATUAÇÃO") : u8("ZONA DE ATUAÇÃO/REPRESENTANTE")}});
}

void ZonePeriodInvoicingScreen::printFilters(Report& r) {
    // The box holds the month's two digits and then the year: 032025 prints as 3/2025, as the
    // number drops the leading zero.
    auto month = [](const MaskEdit* box) {
        const QString digits = box->value();
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    r.line(u8("PERÍODO DE: ") + month(dates_->initial) + u8(" ATÉ ") + month(dates_->final) + u8(" EMPRESA DE: ") +
           companies_->fromText() + u8(" ATÉ ") + companies_->toText() + u8(" ZONA DE ATUAÇÃO DE: ") + zones_->fromText() +
           u8(" ATÉ ") + zones_->toText());
}

// A label of 47 characters (code in 5, " - ", name in 25, kind in 14; the
// second and third lines of a group only their kind, at 34 to 47), then
// the months and the total, each in 18, six to a line.
RepCrossTab ZonePeriodInvoicingScreen::printLayout() const {
    RepCrossTab t;
    t.labelWidth = 47;
    t.cellWidth = 18;
    t.firstCol = 3;
    t.label = [](FlexGrid* g, int row, bool totalsRow) {
        const QString code = g->textMatrix(row, 0).trimmed(), name = g->textMatrix(row, 1).trimmed(),
                      kind = PadRight(g->textMatrix(row, 2).trimmed(), 14);
        if (totalsRow) return PadRight(name.toUpper(), 33) + kind;
        if (code.isEmpty() && name.isEmpty()) return QString(33, QLatin1Char(' ')) + kind;
        return PadRight(code, 5) + QStringLiteral(" - ") + PadRight(name, 25) + kind;
    };
    return t;
}

void ZonePeriodInvoicingScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    PrintRepCrossTabHeadings(r, printLayout(), g, g->textMatrix(0, 1).trimmed().toUpper(), 0, -1, QString(), QString());
}

// The zone subtotals' three bold rows stand between two empty lines.
void ZonePeriodInvoicingScreen::printBody(Report& r) {
    const RepCrossTab t = printLayout();
    FlexGrid* g = grid();
    const int last = g->cols() - 1;
    auto blank = [](FlexGrid* x, int row, int col) {
        // Code and name are also empty on the second and third lines of a group, so the total
        // column decides whether there is anything to print.
        return x->textMatrix(row, 0).trimmed().isEmpty() && x->textMatrix(row, 1).trimmed().isEmpty() &&
               x->textMatrix(row, col).trimmed().isEmpty();
    };
    bool previousBold = false;
    for (int row = 1; row < g->rows(); ++row) {
        if (blank(g, row, last)) continue;
        const bool bold = g->cellFontBoldAt(row, 0);
        QStringList lines = RepCrossTabLines(t, g, row, false);
        // An empty line goes in at each change of weight, once before the first bold row and once
        // before the next plain one. The three bold rows stay together, and a run by zone alone
        // gets no such lines.
        if (bold != previousBold) lines.prepend(QString());
        r.setBold(bold);
        r.block(lines, 4, bold);
        previousBold = bold;
    }
    r.setBold(false);
    r.breakIfNeeded(1);
    r.line();
    FlexGrid* tot = totals();
    r.setBold(true);
    for (int row = 1; row < tot->rows(); ++row) {
        // Column 0 of the totals grid is left unwritten, so the test looks at the label and the
        // kind instead.
        if (tot->textMatrix(row, 1).trimmed().isEmpty() && tot->textMatrix(row, 2).trimmed().isEmpty() &&
            tot->textMatrix(row, tot->cols() - 1).trimmed().isEmpty())
            continue;
        r.block(RepCrossTabLines(t, tot, row, true), 2, true);
    }
    r.setBold(false);
}

} // namespace kpx
