/*
 * Fills, totals and prints a grid that sets the customers invoiced against the customers in the
 * portfolio, split over sales families or months. A run starts in listKeys, which hands the filter
 * boxes to coverage_ and reads the slots into pivot_. fillResult then loads the counts and walks
 * the main statement into the grid, and fillTotals writes one row from the same counts, so the
 * three must run in that order. showResult hides or merges the slot columns. Printing reads the
 * texts back from the grids and so depends on their column layout.
 */
#include "coverage_screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "database.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_run.h"
#include "order_drilldown.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// part x 100 / base with two decimals, the last one rounded to the nearest
// (0 when the base is 0): the percentages as the grids show them, exact.
Currency SharePercent(qint64 part, qint64 base) {
    if (base == 0) return Currency();
    // The quotient is the percentage in hundredths. For 2 of 3, 20000 / 3 gives 6666 with
    // remainder 2, and since 2 * 2 >= 3 it becomes 6667, shown as 66.67. The 128-bit type keeps
    // part * 10000 from overflowing.
    const __int128 num = __int128(part) * 10000;
    const __int128 den = base;
    __int128 q = num / den;
    const __int128 r = num % den;
    // Division cuts toward zero, so a remainder of half the divisor or more moves q one step away
    // from zero, with the sign of the true result. An exact half moves too: 1 of 800 gives 12 with
    // remainder 400, which becomes 13, or 0.13.
    if (2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    // q counts hundredths, and one hundredth is kScale / 100 raw units of Currency.
    return Currency::fromRaw(int64_t(q) * (Currency::kScale / 100));
}
// A heading right-aligned in its field, cut to its last characters when longer.
QString RightCut(const QString& text, int width) { return (QString(width, QLatin1Char(' ')) + text).right(width); }
} // namespace

CoverageScreen::CoverageScreen(const CoverageSetup& setup, QWidget* parent)
    : QueryScreen(setup.screen, parent), coverageSetup_(setup) {
    // The months offered come from the rows with TIPO = 'F', the same condition that
    // CustomerCoverage::conditions() puts on every served count.
    const QString view = CustomerCoverage::kView;
    // The invoiced months of the user's companies, latest first.
    addDateRange(MonthRangeSpec(u8("Mês Inicial"), u8("Mês Final"),
                                MonthPickSql(view, QStringLiteral("ANOMES"), QStringLiteral("EMPRESA"), view + ".TIPO = 'F'")));
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    zones_ = &addCodeRange(ZoneRangeSpec());
    states_ = &addCodeRange(
        {.stem = QStringLiteral("UF"),
         .caption = QStringLiteral("UF"),
         .finalDefault = QStringLiteral("ZZ"),
         .width = 2,
         .initialHint = u8("Informe o Código da UF do Representante inicial. F2 - Consulta UF."),
         .finalHint = u8("Informe o código da UF do Representante Final. F2 - Consulta UF."),
         .rangeMessage = u8("O Código da UF inicial deverá ser menor ou igual a final. Verifique e corrija"),
         .focusFinalOnError = true,
         .pickTitle = u8("Selecione uma UF"),
         .pickSql = QStringLiteral("SELECT DISTINCT UF AS CODIGO, DESCUF AS NOME FROM VIEWUF ORDER BY UF ")});
    // The representatives that invoiced for the user's companies, by name.
    reps_ = &addCodeRange(InvoicedRepresentativeRangeSpec());
    // On the month screen this pointer stays null, so filter() tests it first and printFilters
    // reads it only under families().
    if (setup.families)
        familyRange_ = &addCodeRange(SalesFamilyRangeSpec(u8("Família inicial deverá ser menor ou igual a final. Verifique e corrija")));
    // The order of the captions must match enum Summary. The chosen index is also the level given
    // to CustomerCoverage: 0 groups by zone, 1 by zone and representative.
    summary_ = &addOptions(
        {.name = QStringLiteral("optResumo"),
         .frame = QStringLiteral("Resumo"),
         .captions = {QStringLiteral("Zona"), QStringLiteral("Zona/Representante")},
         .defaultIndex = SummaryRepresentative,
         .hints = {u8("Distribuição por Zona de Atuação."), u8("Distribuição por Zona de Atuação/Representante.")}});
    // slotColumns() tests for index 1, so the second caption must remain the choice that shows the
    // slot pairs.
    total_ =
        &addOptions({.name = u8("optOpçãoEmp"),
                     .frame = QStringLiteral("Total"),
                     .captions = {QStringLiteral("Geral"), setup.families ? u8("Família") : QStringLiteral("Meses")}});
    setGridHint(u8("Consultando conforme parâmetros solicitados. F2-Copia seleção"));
    if (setup.families) {
        PivotSlots kind = FamilySlots(kMaxSlots);
        kind.fallback = [](const QString&) { return QString(); };  // a family without a name: an empty heading
        pivot_.setSlotKind(kind);
    } else {
        pivot_.setSlotKind(MonthSlots(kMaxSlots));
    }
    finishLayout();
}

CoverageFilter CoverageScreen::filter() const {
    CoverageFilter f;
    f.monthFrom = dates_->startMonth();
    f.monthTo = dates_->endMonth();
    f.companyFrom = companies_->cleaned(companies_->initial);
    f.companyTo = companies_->cleaned(companies_->final);
    f.zoneFrom = zones_->cleaned(zones_->initial);
    f.zoneTo = zones_->cleaned(zones_->final);
    f.stateFrom = states_->cleaned(states_->initial);
    f.stateTo = states_->cleaned(states_->final);
    f.repFrom = reps_->cleaned(reps_->initial);
    f.repTo = reps_->cleaned(reps_->final);
    // Without the range, f.familyRange stays false and the statements carry no family limit.
    if (familyRange_) {
        f.familyRange = true;
        f.familyFrom = familyRange_->cleaned(familyRange_->initial);
        f.familyTo = familyRange_->cleaned(familyRange_->final);
    }
    f.user = Session.UserMatricula;
    // This column is what the statements group by, so it must agree with the slot kind given to
    // pivot_ in the constructor.
    f.slotColumn = families() ? QStringLiteral("FAMILIA") : QStringLiteral("ANOMES");
    return f;
}

QStringList CoverageScreen::runStatements() const {
    return QStringList{coverage_.slotListSql(), coverage_.mainSql(summaryKind())} + coverage_.countStatements(summaryKind());
}

// ---------------------------------------------------------------------------
int CoverageScreen::listKeys() {
    // fillResult counts into this and fillTotals tests it, so a value left from an earlier run
    // would bring up the message again.
    unplaced_ = 0;
    // The filter has to be in place before slotListSql() builds its text, and clear() has to come
    // before the load, which stores a served count for each slot in coverage_.
    coverage_.setFilter(filter());
    coverage_.setBound(QString());
    coverage_.clear();
    // The slots and, beside each, its served customers ("T").
    pivot_.load(coverage_.slotListSql(), [this](const Recordset& rs, int slot) {
        // CustomerCoverage::load() leaves these counts alone, so the totals row can read them
        // later through ServedBy::Slot without another statement.
        coverage_.setSlotServed(pivot_.code(slot), rs.integer(QStringLiteral("QUANTIDADE")));
    });
    // More slots than columns: every count is kept to the slots shown.
    coverage_.setBound(pivot_.boundClause(coverage_.slotColumn()));
    return pivot_.count();
}

// Writes the two heading rows of either grid: slot names and "Clientes" on row 0, the captions of
// the single columns on an appended row. Both columns of a pair get the same text on row 0,
// because showResult relies on equal neighbours to merge them. printHeadings reads these texts
// back.
void CoverageScreen::writeHeadings(FlexGrid* g, bool result) {
    const int n = pivot_.count();
    const bool fam = families();
    auto put = [&](int row, int col, const QString& text, int alignment, const QString& measure = QString()) {
        WriteCell(g, this, row, col, alignment, text, false, measure);
    };
    const QString clientes = QStringLiteral("Clientes");
    if (result) {
        put(0, 0, QStringLiteral("Código"), Align::Left);
        put(0, 1, summaryKind() == SummaryZone ? u8("Zona de Atuação") : QStringLiteral("Zona/Representante"), Align::Left);
    }
    for (int k = 0; k < n; ++k) {
        const QString h = pivot_.heading(k);
        const QString measure = fam ? h + QString(5, QLatin1Char(' ')) : QStringLiteral("99/9999");
        put(0, pivot_.companyCol(k, 0), h, Align::RightTop, measure);
        put(0, pivot_.companyCol(k, 1), h, Align::RightTop, measure);
    }
    // The three customer columns share one text so that they merge as well; the percentage column
    // gets an empty one and stays apart.
    for (int m = 0; m < 3; ++m) put(0, pivot_.totalCol(m), clientes, Align::RightTop, clientes);
    put(0, pivot_.totalCol(3), QString(), Align::RightTop, QStringLiteral("99999"));
    const int r = appendRow(g);
    if (result) {
        put(r, 0, QStringLiteral(" "), Align::Left, QStringLiteral("Código"));
        put(r, 1, QStringLiteral(" "), fam ? Align::Left : Align::RightTop, QStringLiteral("Zona/Representante"));
    }
    for (int k = 0; k < n; ++k) {
        put(r, pivot_.companyCol(k, 0), u8("Nº Clientes"), Align::RightTop, fam ? QString() : u8(" Nº Clientes "));
        put(r, pivot_.companyCol(k, 1), QStringLiteral("%"), Align::RightTop, QStringLiteral("99999"));
    }
    put(r, pivot_.totalCol(0), QStringLiteral("Ativos"), Align::RightTop);
    put(r, pivot_.totalCol(1), QStringLiteral("Inativos"), Align::RightTop);
    put(r, pivot_.totalCol(2), QStringLiteral("Atendidos"), Align::RightTop);
    put(r, pivot_.totalCol(3), QStringLiteral("%"), Align::RightTop, QStringLiteral("99999"));
}

// A row's slot pairs and its four counts. Each slot's share is of the
// row's served customers (families) or of its active customers (months);
// the coverage is served against active.
void CoverageScreen::writeFigures(FlexGrid* g, int row, const std::vector<qint64>& cells, const Counts& c, bool bold) {
    auto figure = [&](int col, const QString& text) {
        WriteCell(g, this, row, col, Align::Right, text, bold, bold ? text + QStringLiteral("99") : QString());
    };
    // With 80 active customers, 20 served and 10 of them in one slot, the slot's share is 10 / 20
    // = 50.00 for a family but 10 / 80 = 12.50 for a month, and the coverage is 20 / 80 = 25.00 on
    // both screens. The shares of a row need not add up to 100, since a customer served in two
    // slots counts in both.
    const qint64 base = families() ? c.served : c.active;
    for (int k = 0; k < pivot_.count(); ++k) {
        // A vector shorter than the slot list is accepted, and the slots it does not reach show 0.
        const qint64 n = k < int(cells.size()) ? cells[size_t(k)] : 0;
        figure(pivot_.companyCol(k, 0), FormatWhole(n));
        figure(pivot_.companyCol(k, 1), FormatMoney(SharePercent(n, base)));
    }
    figure(pivot_.totalCol(0), FormatWhole(c.active));
    figure(pivot_.totalCol(1), FormatWhole(c.inactive));
    figure(pivot_.totalCol(2), FormatWhole(c.served));
    figure(pivot_.totalCol(3), FormatMoney(SharePercent(c.served, c.active)));
}

void CoverageScreen::fillResult() {
    FlexGrid* g = grid();
    const int n = pivot_.count();
    const int level = summaryKind();
    const bool byRep = level == SummaryRepresentative;
    resetGrid(g, pivot_.cols());
    writeHeadings(g, true);
    // All counts are read before the walk starts. The callbacks below look them up in coverage_,
    // so no statement is run per row.
    coverage_.load(level);
    const CustomerStatus a = CustomerStatus::Active, i = CustomerStatus::Inactive;
    walk_.reset(n, byRep);
    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    const RowNames::Named zones{RowNames::Kind::Zone};
    const RowNames::Named reps{RowNames::Kind::Representative, NameMode::Short};
    // Both callbacks capture locals of this method by reference, so the walk has to finish before
    // the method returns.
    walk_.writeRow = [&] {
        const QString key = walk_.key();
        Counts c;
        if (byRep) {
            // A representative's portfolio is all of it, in each zone he serves.
            c.active = coverage_.active(PortfolioOf::Representative, key, QString(), a);
            c.inactive = coverage_.active(PortfolioOf::Representative, key, QString(), i);
            // The served count is kept to the zone while the portfolio is not. A representative
            // invoiced in two zones therefore shows the same active and inactive figures on both
            // rows, with different served figures.
            c.served = coverage_.served(ServedBy::RepresentativeInZone, key, walk_.group());
        } else {
            c.active = coverage_.active(PortfolioOf::Zone, QString(), key, a);
            c.inactive = coverage_.active(PortfolioOf::Zone, QString(), key, i);
            c.served = coverage_.served(ServedBy::Zone, QString(), key);
        }
        // Trimmed for display only; the counts and the name are looked up by the key as the walk
        // holds it.
        const QString code = key.trimmed();
        const int r = appendRow(g);
        WriteCell(g, this, r, 0, Align::Left, code);
        // The row number is captured now and used once the names are read, so rows must not be
        // moved or inserted in between.
        later.add(byRep ? reps : zones, key,
                  RowNames::Later::Write([this, g, r](const QString& name) { WriteCell(g, this, r, 1, Align::Left, name); }));
        writeFigures(g, r, walk_.row, c, false);
    };
    // The zone's subtotal: its own counts of distinct customers, never the
    // sum of its representatives' rows.
    walk_.writeGroup = [&] {
        const QString zone = walk_.group();
        Counts c;
        c.active = coverage_.active(PortfolioOf::Zone, QString(), zone, a);
        c.inactive = coverage_.active(PortfolioOf::Zone, QString(), zone, i);
        c.served = coverage_.served(ServedBy::Zone, QString(), zone);
        std::vector<qint64> cells(size_t(n), 0);
        // These counts are loaded only at level 1. If two representatives of the zone served the
        // same customer in this slot, each of their rows counts 1 and this cell also shows 1, not
        // 2.
        for (int k = 0; k < n; ++k) cells[size_t(k)] = coverage_.served(ServedBy::ZoneInSlot, pivot_.code(k), zone);
        const QString code = zone.trimmed();
        const int r = appendRow(g, true);
        // printBody recognises a subtotal by the bold font of column 0, so this cell has to be
        // bold.
        WriteCell(g, this, r, 0, Align::Left, code, true);
        later.add(zones, zone, RowNames::Later::Write([this, g, r](const QString& name) {
            WriteRowLabel(g, this, r, 1, name, true);
        }));
        writeFigures(g, r, cells, c, true);
    };
    FillThenWriteNames(later, g, [&] {
        // The statement is ordered by zone, then representative at that level, then slot, so the
        // records that belong to one grid row arrive together.
        Recordset rs = Session.db().openRecordset(coverage_.mainSql(level));
        WalkRecordset(walk_, rs, [&] {
            // A slot the list did not give (the data changed between the two
            // statements) has no column: left out, and the user is told.
            const int slot = pivot_.slotOf(rs.text(QStringLiteral("EMPRESA")));
            // Leaving before walk_.next means that a key whose slots all lack a column gets no
            // row.
            if (slot < 0) {
                ++unplaced_;
                return;
            }
            // At representative level xParam is the representative and xParam1 the zone he is
            // grouped under. At zone level xParam is the zone itself and the group is empty.
            walk_.next(rs.text(QStringLiteral("xParam")), byRep ? rs.text(QStringLiteral("xParam1")) : QString());
            walk_.add(slot, rs.integer(QStringLiteral("QUANTIDADE")));
        });
    });
}

// Reads its figures from coverage_, so it needs the slot counts stored by listKeys and the counts
// loaded by fillResult. Nothing is added up from the grid, because a customer served in several
// zones or slots counts once in the whole selection.
void CoverageScreen::fillTotals() {
    FlexGrid* t = totals();
    const int n = pivot_.count();
    resetGrid(t, pivot_.cols());
    copyWidthsToTotals();
    writeHeadings(t, false);
    Counts c;
    // Zones in range count here even when nothing was invoiced in them. They have no row in the
    // result grid, so this figure can be higher than the rows suggest.
    c.active = coverage_.active(PortfolioOf::ZoneRange, QString(), QString(), CustomerStatus::Active);
    c.inactive = coverage_.active(PortfolioOf::ZoneRange, QString(), QString(), CustomerStatus::Inactive);
    c.served = coverage_.served(ServedBy::Selection, QString(), QString());
    std::vector<qint64> cells(size_t(n), 0);
    for (int k = 0; k < n; ++k) cells[size_t(k)] = coverage_.served(ServedBy::Slot, pivot_.code(k), QString());
    const int r = appendRow(t);
    WriteCell(t, this, r, 1, Align::Left, QStringLiteral("Total Geral"));
    writeFigures(t, r, cells, c, false);
    // More slots than columns: the first ones are shown, say so.
    if (pivot_.truncated() || unplaced_ > 0) MsgBox::show(kMsgCapacityQuery);
}

void CoverageScreen::showResult() {
    for (FlexGrid* g : {grid(), totals()}) {
        // A missing grid, or one not laid out with the pivot's columns, is passed over.
        if (!g || g->cols() < pivot_.cols()) continue;
        if (!slotColumns()) {
            // The column count stays the same, so printLines still finds the four totals by
            // counting back from the last column.
            pivot_.hideCompanyColumns(g);
            continue;
        }
        // Each slot's heading over its pair, "Clientes" over its three columns.
        g->setMergeCells(4);
        g->setMergeRow(0, true);
        for (int c = 2; c < pivot_.totalCol(); ++c) g->setMergeCol(c, true);
    }
}

// ---------------------------------------------------------------------------
QString CoverageScreen::printTitle() const {
    // The first piece is 12 characters long, so the second follows directly at 13. The month
    // screen by zone with its slots shown gives "PERFORMANCE ZONA DE ATUAÇÃO NO PERÍODO X MESES".
    return Compose({{1, QStringLiteral("PERFORMANCE ")},
                    {13, (summaryKind() == SummaryZone ? u8("ZONA DE ATUAÇÃO") : u8("ZONA DE ATUAÇÃO/REPRESENTANTE")) +
                             (families() ? QString() : u8(" NO PERÍODO")) +
                             (slotColumns() ? (families() ? u8(" X FAMÍLIA") : QStringLiteral(" X MESES")) : QString())}});
}

void CoverageScreen::printFilters(Report& r) {
    // A month box's MMYYYY read as a number: January 2025 prints as 1/2025.
    auto month = [](const DateRange* d, bool initial) {
        const QString digits = (initial ? d->initial : d->final)->value();
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    const QString until = u8(" ATÉ ");
    const QString period = u8("PERÍODO DE: ") + month(dates_, true) + until + month(dates_, false);
    auto range = [&](const CodeRange* c) { return c->fromText() + until + c->toText(); };
    if (families()) {
        r.lineAt({{1, period},
                  {33, u8("EMPRESA      DE:    ") + range(companies_)},
                  {67, u8("ZONA DE ATUAÇÃO   DE:         ") + range(zones_)},
                  {115, u8("UF DE: ") + range(states_)}});
        // Positions 33 and 67 put these two ranges under the company and zone ranges of the line
        // above.
        r.lineAt({{33, u8("REPRESENTATE DE: ") + range(reps_)}, {67, u8("FAMÍLIA DE VENDAS DE: ") + range(familyRange_)}});
        return;
    }
    r.lineAt({{1, period},
              {37, u8("EMPRESA DE: ") + range(companies_)},
              {63, u8("ZONA DE ATUAÇÃO DE: ") + range(zones_)},
              {97, u8("UF DE: ") + range(states_)},
              {118, u8("REPRESENTATE DE: ") + range(reps_)}});
}

void CoverageScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    const QString caption = PadRight(g->textMatrix(0, 1).trimmed().toUpper(), 29);
    if (!slotColumns()) {
        // The gaps make each caption end where its figure ends in printLines: 29 + 60 + 15 = 104
        // for the active customers, as 29 + 63 + 12 there, then 125, 146 and 155. Change both
        // together.
        r.line(caption + QString(60, QLatin1Char(' ')) + QStringLiteral("CLIENTES ATIVOS") + QString(4, QLatin1Char(' ')) +
               QStringLiteral("CLIENTES INATIVOS") + QString(3, QLatin1Char(' ')) + QStringLiteral("CLIENTES ATENDIDOS") +
               QString(8, QLatin1Char(' ')) + QStringLiteral("%"));
        return;
    }
    // The slots' headings (not in capitals), wrapped as the rows are.
    QStringList names;
    // Each block is 21 wide, the 12 + 9 characters of a pair in printLines. The two blocks added
    // after the slots stand over the four totals: active with inactive, then served with the
    // percentage.
    for (int k = 0; k < pivot_.count(); ++k) names << RightCut(g->textMatrix(0, pivot_.companyCol(k)).trimmed(), 21);
    names << QStringLiteral(" CLI. ATIVOS") + QStringLiteral(" INATIVOS") << RightCut(QStringLiteral("ATENDIDOS"), 12) + RightCut(QStringLiteral("%"), 9);
    for (const QString& l : WrapBlocks(caption, names, 29)) r.line(l);
    // One line of row 1's headings: as many pairs as a line holds.
    QString line(29, QLatin1Char(' '));
    // Stops before a pair that would pass the page width; six pairs after the key make 29 + 6 * 21
    // = 155 characters.
    for (int c = 2; c + 1 < g->cols() && line.size() + 21 <= Report::kWidth; c += 2)
        line += RightCut(g->textMatrix(1, c).toUpper(), 12) + RightCut(g->textMatrix(1, c + 1).toUpper(), 9);
    r.line(line);
}

QStringList CoverageScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    const QString key = PivotLabel(g, row, totalsRow, 5, 29);
    const int cols = g->cols();
    auto cellAt = [&](int col, int width) { return AlignRight(g->textMatrix(row, col), width); };
    if (!slotColumns())
        return {key + QString(63, QLatin1Char(' ')) + cellAt(cols - 4, 12) + QString(9, QLatin1Char(' ')) + cellAt(cols - 3, 12) +
                QString(9, QLatin1Char(' ')) + cellAt(cols - 2, 12) + cellAt(cols - 1, 9)};
    QStringList pairs;
    // Columns 0 and 1 form the key, and the rest go in twos. Three slots make 2 + 6 + 4 = 12
    // columns and so five pairs, the last two holding the totals.
    for (int c = 2; c + 1 < cols; c += 2) pairs << cellAt(c, 12) + cellAt(c + 1, 9);
    return WrapBlocks(key, pairs, 29);
}

// Rows keep whole on a page (a row longer than a page goes on under the
// next page's header), bold subtotals between two empty lines; the totals
// in bold after an empty line.
void CoverageScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    const int last = g->cols() - 1;
    // Rows 0 and 1 are headings, which printHeadings prints.
    for (int row = 2; row < g->rows(); ++row) {
        if (PivotRowBlank(g, row, last)) continue;
        QStringList lines = printLines(g, row, false);
        const bool bold = g->cellFontBoldAt(row, 0);
        if (bold) {
            lines.prepend(QString());
            lines.append(QString());
        }
        r.block(lines, 4, bold);
        r.setBold(false);
    }
    r.breakIfNeeded(1);
    r.line();
    FlexGrid* t = totals();
    // fillTotals writes its figures in normal weight, so the bold of the printed totals has to be
    // set here and not read from the grid.
    r.setBold(true);
    for (int row = 2; row < t->rows(); ++row) {
        if (PivotRowBlank(t, row, t->cols() - 1)) continue;
        r.block(printLines(t, row, true), 2, true);
    }
    r.setBold(false);
}

} // namespace kpx
