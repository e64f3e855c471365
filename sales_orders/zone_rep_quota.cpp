/*
 * Holds what the quota screens by zone and representative have in common. The constructor lays out
 * the period, the three code ranges, the two option groups and the heading sort. A derived screen
 * then calls fillFolded() with its headings and a reader for one statement row, and the fold calls
 * back into writeRow() for key rows and bold zone rows. The fold keeps its sums afterwards, so
 * totals have to be written after the result. Column positions throughout depend on figures_:
 * shown figures start at column 2 and their plain copies follow them.
 */
#include "zone_rep_quota.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "database.h"
#include "dialect.h"
#include "existence_check.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "maskedit.h"
#include "pivot_print.h"
#include "quota_pairing.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
const char* const kCaptions[] = {"Zona de Atuação", "Representante", "Zona de Atuação/Representante"};
const char* const kHeadings[] = {"ZONA DE ATUAÇÃO", "REPRESENTANTE", "ZONA DE ATUAÇÃO/REPRESENTANTE"};
// Applied to the setup before the base class receives it, so values a derived screen gives for
// these two settings are replaced.
QueryScreen::Setup withLayout(QueryScreen::Setup s) {
    s.headingRows = 1;
    s.headerLines = 10;
    return s;
}
} // namespace

ZoneRepQuotaScreen::ZoneRepQuotaScreen(const Setup& setup, const Config& config, QWidget* parent)
    : QueryScreen(withLayout(setup), parent), figures_(config.figures) {
    // The lists of representatives and periods name the view of the date
    // option in force when they open.
    DateRangeSpec dates = config.dates;
    dates.pickSql = [this] { return periodPickSql(true); };
    dates.finalPickSql = [this] { return periodPickSql(false); };
    addDateRange(dates);

    companies_ = &addCodeRange(QuotaCompanySpec());
    // The lambda calls a pure virtual, so it must not run before the derived object is built; it
    // is meant for when the pick list opens.
    reps_ = &addCodeRange(QuotaRepRangeSpec([this] { return repPickSql(); }));
    zones_ = &addCodeRange(QuotaZoneRangeSpec());
    setRangeCheckOrder({reps_, companies_, zones_});

    summary_ = &addOptions(QuotaZoneRepSummarySpec(config.summaryHints));
    dateKind_ = &addOptions({.name = QStringLiteral("OptDataPV"),
                             .frame = u8("Data Prev. Vendas"),
                             .captions = {QStringLiteral("Cadastro"), QStringLiteral("Prevista")},
                             .defaultIndex = config.dateDefault,
                             .hints = config.dateHints});
    setGridHint(config.gridHint);
    finishLayout();

    sort_ = new HeadingSort(grid(), this);
    sort_->addRule({0, 1, 0, HeadingSort::Text});
    // Figure columns sort on their plain copies, figures_ columns further right: with 9 figures,
    // columns 2 to 10 sort on 11 to 19.
    sort_->addRule({2, 1 + figures_, figures_, HeadingSort::Number});
    // With both levels shown, a sort would tear the bold zone rows away from the representatives
    // they sum up.
    sort_->setEnabledWhen([this] { return summaryKind() != 2; });
}

int ZoneRepQuotaScreen::listKeys() {
    // Any row is information: a company code that reads as 0 is one too.
    return AnyRowFound(existenceSql()) ? 1 : 0;
}

void ZoneRepQuotaScreen::fillFolded(const QStringList& headings, const std::vector<bool>& percent,
                                    const std::function<QuotaSums(const Recordset&)>& sums) {
    startGrid(headings, 6);
    fold_.clearNames();
    fold_.reset(summaryKind());
    fold_.writeRow = [&](const QString& key, const QuotaSums& s) {
        writeRow(key, fold_.keyName(key), values(s), percent, false);
    };
    fold_.writeZone = [&](const QString& zone, const QuotaSums& s) {
        writeRow(zone, fold_.zoneName(zone), values(s), percent, true);
    };
    Recordset rs = Session.db().openRecordset(mainSql());
    const bool twoLevel = summaryKind() == 2;
    // next() names the key before add() gives it the row's sums. Rows of one key, and of one zone,
    // must arrive together, which the statement's ORDER BY ensures.
    for (; !rs.eof(); rs.moveNext()) {
        fold_.next(rs.text(QStringLiteral("xParam")), twoLevel ? rs.text(QStringLiteral("xParam1")) : QString());
        fold_.add(sums(rs));
    }
    rs.close();
    fold_.finish();
    // Both callbacks hold a reference to the caller's percent list, so they are dropped before
    // this call returns, but not before finish() has run.
    fold_.writeRow = nullptr;
    fold_.writeZone = nullptr;
}

void ZoneRepQuotaScreen::showResult() {
    // An empty result says so in the code column.
    if (!noMovement()) return;
    FlexGrid* g = grid();
    const int r = g->rows() - 1;
    const QString text = g->textMatrix(r, 1);
    g->setTextMatrix(r, 1, QString());
    cell(g, r, 0, text);
}

void ZoneRepQuotaScreen::startGrid(const QStringList& headings, int headingAlignment) {
    FlexGrid* g = grid();
    resetGrid(g, resultCols());
    cell(g, 0, 0, QStringLiteral("Código"));
    cell(g, 0, 1, u8(kCaptions[std::clamp(summaryKind(), 0, 2)]));
    for (int i = 0; i < headings.size() && i < figures_; ++i) cell(g, 0, 2 + i, headings[i], headingAlignment);
}

void ZoneRepQuotaScreen::writeFigures(FlexGrid* g, int row, const std::vector<Currency>& values,
                                      const std::vector<bool>& percent, bool bold, bool copies) {
    // A percent list shorter than the values counts as false for the rest. With 9 figures, figure
    // 4 is shown in column 6 and its copy, without the percent sign, goes to column 15.
    for (int i = 0; i < figures_ && i < int(values.size()); ++i) {
        const bool pct = i < int(percent.size()) && percent[size_t(i)];
        const QString text = FormatWhole(values[size_t(i)]) + (pct ? QStringLiteral(" %") : QString());
        // A bold figure is wider: its column is made ready for it.
        if (bold) PrepareCell(g, this, row, 2 + i, Align::Right, text + QStringLiteral("99"));
        cell(g, row, 2 + i, text, Align::Right, bold);
        if (copies) g->setTextMatrix(row, 2 + figures_ + i, FormatNumber(values[size_t(i)], QStringLiteral("#######0")));
    }
}

int ZoneRepQuotaScreen::writeRow(const QString& code, const QString& name, const std::vector<Currency>& values,
                                 const std::vector<bool>& percent, bool bold) {
    FlexGrid* g = grid();
    const int r = appendRow(g, bold);
    const QString shown = code.trimmed();
    if (bold) {
        const QString wide(10, QLatin1Char(' '));
        PrepareCell(g, this, r, 0, Align::Left, shown + wide);
        PrepareCell(g, this, r, 1, Align::Left, name + wide);
    }
    cell(g, r, 0, shown, Align::Left, bold);
    cell(g, r, 1, name, Align::Left, bold);
    writeFigures(g, r, values, percent, bold, true);
    return r;
}

// The totals grid has no columns for sort copies, so writeFigures() must be called on it with
// copies off, and after this method has added the row.
void ZoneRepQuotaScreen::startTotals(const QStringList& headings, const QString& firstCell) {
    FlexGrid* t = totals();
    resetGrid(t, 2 + figures_);
    copyWidthsToTotals();
    for (int i = 0; i < headings.size() && i < figures_; ++i) t->setTextMatrix(0, 2 + i, headings[i]);
    const int r = appendRow(t);
    t->setTextMatrix(r, 0, firstCell);
    cell(t, r, 1, QStringLiteral("Total Geral"));
}

QString ZoneRepQuotaScreen::summaryHeading() const { return u8(kHeadings[std::clamp(summaryKind(), 0, 2)]); }

// Fills the pattern from the right and stops when the digits run out, so no separator is left in
// front. 01022025 becomes the number 1022025 and, in "##/##/####", gives 1/02/2025. Digits beyond
// the pattern are put in front unformatted, and empty or non-numeric text gives 0.
QString ZoneRepQuotaScreen::DigitsAs(const QString& digits, const QString& pattern) {
    const QString n = QString::number(digits.toLongLong());
    QString out;
    int d = int(n.size()) - 1;
    for (int i = int(pattern.size()) - 1; i >= 0 && d >= 0; --i) {
        if (pattern[i] == QLatin1Char('#')) out.prepend(n[d--]);
        else out.prepend(pattern[i]);
    }
    while (d >= 0) out.prepend(n[d--]);
    return out;
}

void ZoneRepQuotaScreen::printBody(Report& r) {
    PrintPivotRows(
        r, grid(), totals(), [this](FlexGrid* g, int row, bool totalsRow) { return printLines(g, row, totalsRow); }, false,
        1);
}

} // namespace kpx
