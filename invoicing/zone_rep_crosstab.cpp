/*
 * Carries the run shared by the cross-tabs with one column per representative; a derived screen
 * supplies the statements, the unit and, if it has them, the quotas. listKeys finds the columns,
 * fillResult reads the rows through walk_ and adds up the quotas, and fillTotals writes what these
 * leave in walk_ and totalQuota_, so the three depend on that order. In both grids the row total
 * stands in column 2 and representative k in 3 + k, with mean and quota behind them where
 * meanAndQuota() asks for them.
 */
#include "zone_rep_crosstab.h"

#include <QLabel>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "family_kind.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_run.h"
#include "sales_ranges.h"
#include "session.h"
#include "text.h"

namespace kpx {

ZoneRepCrossTabScreen::ZoneRepCrossTabScreen(const Setup& setup, const Options& options, QWidget* parent)
    : QueryScreen(setup, parent) {
    first_ = &addOptions(options.first);
    DateRangeSpec months = MonthRangeSpec(u8("Mês"));
    // periodPickSql() is pure virtual and the derived part does not exist yet while this
    // constructor runs, so the call is wrapped to be made later. It then also sees the options as
    // they stand at that time.
    months.pickSql = [this] { return periodPickSql(); };
    addDateRange(months);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    zones_ = &addCodeRange(ZoneRangeSpec());
    families_ = &addCodeRange(options.familyKind ? FamilyKind::following(options.familyKind, SalesFamilyRangeSpec())
                                                 : SalesFamilyRangeSpec());
    if (families_->label) families_->label->setObjectName(QStringLiteral("lblFamilia"));
    // The captions follow the order of the Summary enum, which summaryKind() is compared with; the
    // default 2 is the family within its zone.
    summary_ =
        &addOptions({.name = QStringLiteral("optResumo"),
                     .frame = QStringLiteral("Resumo"),
                     .captions = {QStringLiteral("Zona"), QStringLiteral("Zona/Produto"), u8("Zona/Família de Vendas")},
                     .defaultIndex = 2,
                     .hints = {QString(), QString(), QString()}});
    detail_ = &addOptions({.name = QStringLiteral("optQuantidade"),
                           .frame = QStringLiteral("Detalhe"),
                           .captions = options.detailCaptions,
                           .defaultIndex = 1,
                           .hints = {QString(), QString()}});
    pivot_.setSlotKind([] {
        PivotSlots s = RepresentativeSlots(kMaxRepresentatives);
        // A code without a partner row heads its column with an empty name.
        s.fallback = [](const QString&) { return QString(); };
        return s;
    }());
}

// Kept apart from the constructor so that a derived screen can add its own options first; it has
// to be the last step of the declarations.
void ZoneRepCrossTabScreen::finishCrossTab() { finishLayout(); }

// ---------------------------------------------------------------------------
int ZoneRepCrossTabScreen::listKeys() { return ListPivotColumns(pivot_, statements_, representativeListSql()); }

void ZoneRepCrossTabScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure) {
    PrepareCell(g, this, row, col, alignment, measure.isNull() ? text : measure);
    g->setTextMatrix(row, col, text);
}

// Row 0: captions and the representatives' short names; row 1: the unit
// and the representatives' codes (each column at least 20 characters).
void ZoneRepCrossTabScreen::writeHeadings(FlexGrid* g, bool result) {
    static const char* const captions[] = {"Zona de Atuação", "Zona/Produto", "Zona/Família"};
    const int n = pivot_.count();
    const QString unit = unitLabel();
    if (result) {
        put(g, 0, 0, QStringLiteral("Código"), Align::Left);
        // The clamp keeps an index outside 0 to 2 within the array: -1 would read the first
        // caption.
        put(g, 0, 1, u8(captions[std::clamp(summaryKind(), 0, 2)]), Align::Left);
    }
    put(g, 0, 2, QStringLiteral("Total Geral"), Align::RightTop);
    for (int k = 0; k < n; ++k) put(g, 0, 3 + k, pivot_.heading(k), Align::RightTop);
    if (meanAndQuota()) {
        put(g, 0, n + 3, u8("Média/Repr."), Align::RightTop);
        put(g, 0, n + 4, QStringLiteral("Cota de Vendas"), Align::RightTop);
    }
    // This second heading row is appended in both grids, so their data starts at row 2, the start
    // row printBody passes on.
    const int r = appendRow(g);
    if (result) {
        g->setTextMatrix(r, 0, meanAndQuota() ? QString() : QStringLiteral(" "));
        g->setTextMatrix(r, 1, meanAndQuota() ? QString() : QStringLiteral(" "));
    }
    put(g, r, 2, unit, result ? Align::RightTop : Align::Left);
    for (int k = 0; k < n; ++k) {
        const QString code = pivot_.code(k).trimmed();
        // Only the measure is padded: the code 45 is shown as two characters in a column measured
        // for 20.
        put(g, r, 3 + k, code, Align::RightTop, code.leftJustified(20));
    }
    if (meanAndQuota()) {
        put(g, r, n + 3, unit, Align::RightTop);
        put(g, r, n + 4, QStringLiteral("Qtde."), Align::RightTop);
    }
}

RowNames::Named ZoneRepCrossTabScreen::rowNamed() const {
    switch (summaryKind()) {
    case SummaryZone: return {RowNames::Kind::Zone};
    case SummaryZoneProduct: return {RowNames::Kind::Item};
    default: return familyNamed();
    }
}

// The figures of a row from column 2: its total, each representative, then
// the mean per representative column and the quota.
void ZoneRepCrossTabScreen::writeFigures(FlexGrid* g, int row, const Currency& total, const std::vector<Currency>& cells,
                                          const Currency& quota, bool bold) {
    const int n = pivot_.count();
    auto figure = [&](int col, const Currency& v) {
        const QString text = FormatWhole(v);
        // The two extra digits go into the measure of bold figures only, to leave room for the
        // wider type; the text shown stays the same.
        put(g, row, col, text, Align::Right, bold ? text + QStringLiteral("99") : text);
    };
    figure(2, total);
    for (int k = 0; k < n; ++k) figure(3 + k, cells[size_t(k)]);
    if (!meanAndQuota()) return;
    // The mean counts every column shown, also those without a figure in this row: a total of 900
    // over 4 representatives gives 225 even if only two of them sold.
    figure(n + 3, total / qint64(n));
    figure(n + 4, quota);
}

void ZoneRepCrossTabScreen::fillResult() {
    FlexGrid* g = grid();
    const int n = pivot_.count();
    resetGrid(g, n + 3 + (meanAndQuota() ? 2 : 0));
    writeHeadings(g, true);
    // The quotas have to be in before the walk starts, since writeRow asks quotaOf() for each row
    // as it writes it.
    if (meanAndQuota()) readQuotas();
    const bool twoLevel = summaryKind() != SummaryZone;
    // Both sums are members and would otherwise carry on from the run before.
    zoneQuota_ = totalQuota_ = Currency();
    walk_.reset(n, twoLevel);
    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    const RowNames::Named rows = rowNamed(), zones{RowNames::Kind::Zone};
    const bool products = summaryKind() == SummaryZoneProduct;
    walk_.writeRow = [&] {
        const QString code = walk_.key();
        // With two levels the quota is looked up by zone and row code; by zone alone the row code
        // is itself the zone and the second key stays empty.
        const Currency quota = meanAndQuota() ? quotaOf(twoLevel ? walk_.group() : code, twoLevel ? code : QString())
                                              : Currency();
        const int r = appendRow(g);
        put(g, r, 0, code, Align::Left);
        later.add(rows, code, RowNames::Later::Write([this, g, r, products](const QString& name) {
            // Product names are measured as 28 letters X whatever their length, so the names do
            // not decide the width of the column.
            put(g, r, 1, name, Align::Left, products ? QString(28, QLatin1Char('X')) : name);
        }));
        writeFigures(g, r, walk_.rowTotal, walk_.row, quota, false);
        // The sums grow by rows only, so subtotals are not counted twice. Quotas of 100 and 50 in
        // one zone and 30 in the next give subtotals of 150 and 30 and a total of 180.
        zoneQuota_ += quota;
        totalQuota_ += quota;
    };
    walk_.writeGroup = [&] {
        const QString zone = walk_.group();
        const int r = appendRow(g, true);
        put(g, r, 0, zone, Align::Left, BoldRowMeasure(zone));
        later.add(zones, zone, RowNames::Later::Write([this, g, r](const QString& name) {
            put(g, r, 1, name, Align::Left, BoldRowMeasure(name));
        }));
        writeFigures(g, r, walk_.groupTotal, walk_.groupCells, zoneQuota_, true);
        // Cleared once the subtotal is written, so the next zone starts from nothing.
        zoneQuota_ = Currency();
    };
    // The bound keeps representatives without a column out of the statement itself, and so out of
    // the row totals and subtotals too.
    const QString sql = mainSql(pivot_.boundClause(representativeColumn()));
    statements_ << sql;
    FillThenWriteNames(later, g, [&] {
        Recordset rs = Session.db().openRecordset(sql);
        // The derived statement has to use these column names: xParam for the row, xParam1 for its
        // zone, EMPRESA for the representative's code, which is looked up among the pivot's slots,
        // and QUANTIDADE for the figure, whatever the unit. next() names the row before add() puts
        // a figure into it.
        WalkRecordset(walk_, rs, [&] {
            if (twoLevel) walk_.next(rs.text(QStringLiteral("xParam")), rs.text(QStringLiteral("xParam1")));
            else walk_.next(rs.text(QStringLiteral("xParam")));
            walk_.add(pivot_.slotOf(rs.text(QStringLiteral("EMPRESA"))), rs.money(QStringLiteral("QUANTIDADE")));
        });
    });
}

void ZoneRepCrossTabScreen::fillTotals() {
    FlexGrid* t = totals();
    const int n = pivot_.count();
    resetGrid(t, n + 3 + (meanAndQuota() ? 2 : 0));
    copyWidthsToTotals();
    writeHeadings(t, false);
    const int r = appendRow(t);
    t->setTextMatrix(r, 1, QStringLiteral("Total Geral"));
    // The same writer serves the totals, so the mean here is the grand total over the number of
    // columns, and the quota is the sum of the row quotas.
    writeFigures(t, r, walk_.grand, walk_.companies, totalQuota_, false);
    // More representatives than columns: the first 119 are shown, say so.
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

// ---------------------------------------------------------------------------
QString ZoneRepCrossTabScreen::familyFilterCaption() const { return u8("FAMÍLIA DE VENDAS DE: "); }

QString ZoneRepCrossTabScreen::printTitle() const {
    static const char* const kinds[] = {"ZONA DE ATUAÇÃO X REPRESENTANTE ", "ZONA DE ATUAÇÃO/PRODUTO X REPRESENTANTE ",
                                        "ZONA DE ATUAÇÃO/FAMÍLIA DE VENDAS X REPRESENTANTE "};
    return titleLead() + u8(kinds[std::clamp(summaryKind(), 0, 2)]);
}

void ZoneRepCrossTabScreen::printFilters(Report& r) {
    // Each month's digits as a number in "##/####": March 2025 prints 3/2025.
    auto month = [](const MaskEdit* box) {
        const QString digits = box->value();
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    // The texts stand at fixed positions. The longest period, such as 12/2025 to 12/2025, takes 31
    // characters and so ends before position 38.
    r.lineAt({{1, u8("PERÍODO DE: ") + month(dates_->initial) + u8(" ATÉ ") + month(dates_->final)},
              {38, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {65, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()},
              {100, familyFilterCaption() + families_->fromText() + u8(" ATÉ ") + families_->toText()}});
}

RepCrossTab ZoneRepCrossTabScreen::printLayout() const { return ZoneSummaryCrossTab(summaryKind(), 2); }

void ZoneRepCrossTabScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    // The label heading is read back from the filled grid, so it names the rows as they were last
    // written.
    PrintRepCrossTabHeadings(r, printLayout(), g, g->textMatrix(0, 1).trimmed().toUpper(), 0, -1, QString(),
                             unitLabel().toUpper());
}

void ZoneRepCrossTabScreen::printBody(Report& r) {
    PrintRepCrossTabRows(r, printLayout(), grid(), 2, totals(), 2, summaryKind() != SummaryZoneFamily);
}

} // namespace kpx
