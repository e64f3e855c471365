#pragma once
// Pieces the evolution screens share in their grids and printouts: the
// key headings of the summaries by one key, by another or by both, the
// printed heading of the months, a row's three printed figures and the
// bold "TOTAL GERAL" line.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace kpx {

class FlexGrid;
class Report;

// The key headings of a summary: `outer` (summary 0), `inner` (summary 1),
// or both (summary 2, a block of inner keys within each outer key).
QStringList EvolutionKeyHeadings(int summary, const QString& outer, const QString& inner);

// "FAT.  1/2025   FAT.  2/2025    EVOLUÇÃO": the heading of the printed
// figures (the months as MMYYYY).
QString EvolutionMonthsHeading(const QString& consultedMonth, const QString& comparedMonth);

// A row's consulted value, compared value and evolution, from column
// `first` of `g`, right-aligned at 117, 131 and 145.
QList<std::pair<int, QString>> EvolutionPrintedFigures(const FlexGrid* g, int row, int first);

// The bold "TOTAL GERAL" with the figures of row 1 of the totals grid `t`
// from column `first` (blank when the grid has none), never alone at the
// top of a page; an empty line before it when `lineBefore`.
void PrintEvolutionTotal(Report& r, const FlexGrid* t, int first, bool lineBefore);

} // namespace kpx
