/*
 * Fills, totals and prints the evolution grids that show a key with its description. fillKeyRows
 * reads the compared values first, then runs the main statement through walk_, whose callbacks
 * append rows and queue their names. fillTotals takes the overall sums from the same walk, so it
 * has to come after fillKeyRows.
 */
#include "key_evolution_screen.h"

#include "evolution_print.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "report.h"

namespace kpx {

void KeyEvolutionScreen::fillKeyRows(const QString& sql, const QString& comparedSql, const EvolutionColumns& cols,
                                     const QString& outer, RowNames::Kind outerKind) {
    // The compared values of every key with one statement rather than one per row.
    ComparedValues comparedValues;
    // One key per value in the single-key summaries and two in the two-level one, in step with the
    // groups looked up through walk_.compared.
    comparedValues.read(comparedSql, twoLevel() ? 2 : 1);
    const RowNames::Named blockNamed{outerKind}, repNamed{RowNames::Kind::Representative, NameMode::Short};
    // In summary 2 the plain rows are representatives, and only the subtotals are named by the
    // outer kind.
    const RowNames::Named& named = summaryKind() == 0 ? blockNamed : repNamed;
    FlexGrid* g = grid();
    const bool two = twoLevel();
    const int nameCol = two ? 2 : 1;
    RowNames::Later later;
    auto nameLater = [&](const RowNames::Named& n, const QString& code, int r, bool bold) {
        later.add(n, code, RowNames::Later::Write([this, g, r, nameCol, bold](const QString& name) {
                      // A row the grid had no room for has no description.
                      if (r < g->rows()) WriteEvolutionName(this, g, r, nameCol, name, bold);
                  }));
    };
    FillThenWriteNames(later, g, [&] {
        // Three figures and their three plain copies start at cols.first: with 3, the grid gets
        // nine columns, 0 to 8.
        resetGrid(g, cols.first + 6);
        WriteEvolutionHeadings(this, g,
                               EvolutionKeyHeadings(summaryKind(), outer, QStringLiteral("Representante"))
                                   << QString::fromUtf8("Descrição"),
                               cols, dates_->initial->value(), dates_->final->value());
        const EvolutionKeyLayout keys{two};
        walk_.reset(two);
        walk_.blockNeedsRows = false;
        walk_.passes = nullptr;
        walk_.compared = [values = comparedValues](const EvolutionGroup& grp) { return values.value(grp); };
        // This callback and writeBlock refer to locals of this call, so the walk must not write
        // rows after fillKeyRows returns; its total can still be read.
        walk_.writeRow = [&](const EvolutionGroup& grp) {
            const int r = appendRow(g);
            WriteEvolutionRow(this, g, r, keys, cols, grp, QString());
            nameLater(named, grp.key, r, false);
        };
        walk_.writeBlock = [&](const QString& block, const EvolutionSums& s) {
            const int r = appendRow(g, true);
            WriteEvolutionRow(this, g, r, keys, cols, {QString(), block, {}, s}, QString(), true);
            nameLater(blockNamed, block, r, true);
        };
        FillEvolution(walk_, sql, two);
    });
}

void KeyEvolutionScreen::fillTotals() {
    resetGrid(totals(), 4);
    // The figures start after the keys and the description: column 3 with two keys, column 2 with
    // one.
    WriteKeyTotals(this, grid(), totals(), twoLevel() ? 3 : 2, dates_->initial->value(), dates_->final->value(),
                   walk_.total(), EvolutionRule::HundredWhenNoBase);
}

void KeyEvolutionScreen::printBody(Report& r) { PrintKeyRows(r, grid(), totals(), twoLevel()); }

} // namespace kpx
