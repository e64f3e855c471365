/*
 * Builds the headings, figure fields and total line that printed evolution reports share, reading
 * the figures as text from a grid that is already filled. PrintEvolutionTotal takes its three
 * fields from EvolutionPrintedFigures, so the total lines up with rows printed through the same
 * function.
 */
#include "evolution_print.h"

#include "dialect.h"
#include "evolution.h"
#include "flexgrid.h"
#include "report.h"

namespace kpx {

QStringList EvolutionKeyHeadings(int summary, const QString& outer, const QString& inner) {
    if (summary == 2) return {outer, inner};
    return {summary == 0 ? outer : inner};
}

QString EvolutionMonthsHeading(const QString& consultedMonth, const QString& comparedMonth) {
    // Seven places hold the longest month, "12/2024", and "3/2024" gets one blank in front, so the
    // headings do not shift with the month.
    return QStringLiteral("FAT.") + AlignRight(ShownMonth(consultedMonth), 7) + QStringLiteral("   FAT.") +
           AlignRight(ShownMonth(comparedMonth), 7) + QString::fromUtf8("    EVOLUÇÃO");
}

QList<std::pair<int, QString>> EvolutionPrintedFigures(const FlexGrid* g, int row, int first) {
    // All three columns must exist, or all three fields are given empty text; a null grid is
    // allowed.
    const bool has = g && row < g->rows() && g->cols() > first + 2;
    auto at = [&](int c) { return has ? g->textMatrix(row, c) : QString(); };
    // A figure too wide for its field is filled with "*" (never cut on the left).
    return {{117, AlignRight(at(first), 13)}, {131, AlignRight(at(first + 1), 13)}, {145, AlignRight(at(first + 2), 11)}};
}

void PrintEvolutionTotal(Report& r, const FlexGrid* t, int first, bool lineBefore) {
    if (lineBefore) {
        r.breakIfNeeded(1);
        r.line();
    }
    r.setBold(true);
    r.breakIfNeeded(1, 1, true);
    const FlexGrid* total = t && t->rows() > 1 ? t : nullptr;
    r.lineAt(QList<std::pair<int, QString>>{{1, QStringLiteral("TOTAL GERAL")}} + EvolutionPrintedFigures(total, 1, first));
    r.setBold(false);
}

} // namespace kpx
