/*
 * Runs the yearly screens' queries and hands their results to the annual grid. listKeys opens the
 * main statement while a second read checks that rows exist, and mainRead later passes that open
 * result to the fill. The fill leaves its sums in a walk, from which the totals grid is written;
 * showing and printing then work from the two grids. The year and date given to the annual grid
 * must be set before rows are written.
 */
#include "annual_screen.h"

#include <QTableView>

#include "background_read.h"
#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "report.h"
#include "session.h"
#include "text.h"

namespace kpx {

AnnualScreen::AnnualScreen(const Setup& setup, QWidget* parent) : QueryScreen(setup, parent) {
    // A run that ended before its fill read the main result lets it go.
    connect(this, &QueryScreen::queried, this, [this] { opened_.reset(); });
}

int AnnualScreen::listKeys() {
    opened_.reset();
    bool found = false;
    // The callback writes `found` through a reference, so its value counts only once wait() has
    // returned.
    BackgroundRead check(Session.db(), existenceSql(), [&found](Recordset& rs) { found = !rs.eof(); });
    opened_.emplace(Session.db().openRecordset(mainSql()));
    // If the check fails, the main result is let go before the error travels on, so no later
    // mainRead picks it up.
    try {
        check.wait();
    } catch (...) {
        opened_.reset();
        throw;
    }
    // The return value is a flag, not a count: 1 when the check saw a row, else 0, and then the
    // main result is dropped unread.
    if (!found) opened_.reset();
    return found ? 1 : 0;
}

Recordset AnnualScreen::mainRead() {
    if (!opened_) return Session.db().openRecordset(mainSql());
    // Moving out of the optional leaves it engaged, so without the reset a second call would
    // return the emptied recordset instead of opening a new one.
    Recordset rs = std::move(*opened_);
    opened_.reset();
    return rs;
}

void AnnualScreen::showEveryMonth(int labelColumns) {
    annual_.setHideLaterMonths(false);
    annual_.setLabelColumns(labelColumns);
    connect(this, &QueryScreen::queried, this, [this] {
        // Rows 0 and 1 are headings, so more than 2 rows means at least one row of figures.
        if (hasResult() && !noMovement() && grid()->rows() > 2) annual_.fixColumns(grid(), totals(), totalChoice());
    });
}

YearBoxSpec AnnualScreen::yearSpec() const {
    YearBoxSpec year = AnnualGrid::yearBoxSpec();
    year.pickSql = [this] { return yearPickSql(); };
    return year;
}

// ---------------------------------------------------------------------------
AnnualKeyDetailScreen::AnnualKeyDetailScreen(const Setup& setup, std::function<QString(const QString&)> keyName,
                                             QWidget* parent)
    : AnnualScreen(setup, parent), keys_(std::move(keyName)) {}

QString AnnualKeyDetailScreen::view() const { return AnnualGrid::measureView(measureKind()); }

QString AnnualKeyDetailScreen::unit() const { return AnnualGrid::measureUnit(measureKind()); }

void AnnualKeyDetailScreen::followMeasure(int measure) {
    if (!summary_ || !year_ || !measure_) return;
    AnnualGrid::setOptionHints(*summary_, summaryHints(measure));
    if (grid()) grid()->view()->setProperty("kpxHint", AnnualGrid::measureGridHint(measure));
}

void AnnualKeyDetailScreen::fillTotals() { keys_.writeTotals(annual_, totals(), grid(), this, unit(), keyDetail()); }

void AnnualKeyDetailScreen::showResult() {
    if (!noMovement()) keys_.showColumns(annual_, grid(), totals(), totalChoice(), keyDetail());
}

void AnnualKeyDetailScreen::printHeadings(Report& r) {
    AnnualGrid::PrintKeyDetailHeadings(r, grid(), totalChoice(), keyDetail() == AnnualKeyDetail::KeyOnly);
}

void AnnualKeyDetailScreen::printBody(Report& r) {
    AnnualGrid::PrintKeyDetailBody(r, grid(), totals(), totalChoice(), keyDetail() == AnnualKeyDetail::KeyOnly,
                                   totalsBoldAfterBreak_);
}

// ---------------------------------------------------------------------------
void AnnualFamilyScreen::followMeasure(int measure) {
    if (!summary_) return;
    AnnualGrid::setOptionHints(*summary_, AnnualGrid::familySummaryHints(measure == 1 ? 1 : 0));
}

void AnnualFamilyScreen::fillResult() {
    // The server's date of this query: the current year and its month.
    annual_.start(year_->year(), GetServerDate().date());
    // Relies on start() above, as the average's divisor comes from its year and date: a total of
    // 600 gives 120 in May of the current year, but 50 for another year.
    annual_.fillFamilies(grid(), this, unit(), walk_, kind_, summaryKind(), mainRead());
}

void AnnualFamilyScreen::fillTotals() {
    // The walk's `companies` hold the month totals here; they are filled by fillFamilies, so
    // fillResult must run first.
    annual_.writeTotals(totals(), grid(), this, unit(), walk_.companies, walk_.grand);
}

void AnnualFamilyScreen::showResult() {
    if (noMovement()) return;
    annual_.showColumns(grid(), totals(), totalChoice());
}

void AnnualFamilyScreen::printFilters(Report& r) {
    r.lineAt({{1, QStringLiteral("ANO : ") + year_->box->value().trimmed()},
              {16, u8("FAMÍLIA DE: ") + families_->fromText() + u8(" ATÉ ") + families_->toText()},
              {58, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()}});
}

void AnnualFamilyScreen::printHeadings(Report& r) { AnnualGrid::PrintHeadings(r, grid(), totalChoice()); }

void AnnualFamilyScreen::printBody(Report& r) {
    // "Família/Produto" ends with a family row and its empty line.
    AnnualGrid::PrintBody(r, grid(), totals(), totalChoice(), summaryKind() != SummaryFamilyProduct);
}

} // namespace kpx
