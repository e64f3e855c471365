#pragma once
// Printing of the company-pivot result grids (two heading rows, the row's
// code and name, the companies' column groups, the row's totals; bold rows
// are group rows) within the query screen's report frame.
//
//   PrintPivotRows      the body and the totals grid, shared by every pivot;
//   PivotPairs...       the layout of the pivots with a pair of columns per
//                       company (orders; value or quantity) and three totals
//                       (orders; value or quantity; per order): the area,
//                       market and order-type screens.
#include <QString>
#include <QStringList>
#include <functional>

#include "query_screen.h"

namespace kpx {

class FlexGrid;

// The printed lines of a grid row (totalsRow: a row of the totals grid).
using PivotLines = std::function<QStringList(FlexGrid* g, int row, bool totalsRow)>;

// Rows of `grid` from row `firstRow` (below its heading rows; a row whose
// code, name and last column are blank is skipped): a page starts when
// `lineCount + 4 >= linesPerPage` or the row would pass the foot; a bold row
// is printed bold between two empty lines. Then, with `blankBeforeTotals`,
// one empty line; then the rows of `totals` from `firstRow`, every one bold.
void PrintPivotRows(Report& r, FlexGrid* grid, FlexGrid* totals, const PivotLines& lines, bool blankBeforeTotals,
                    int firstRow = 2);

// The same with each report's own page margins, first row and test of the
// rows it passes over.
struct PivotRowsSpec {
    int firstRow = 2;
    // A page starts before a row when lineCount + rowMargin reaches the
    // page, before the empty line ahead of the totals with blankMargin,
    // before a totals row with totalsMargin (and whenever the lines would
    // pass the page foot).
    int rowMargin = 4;
    int blankMargin = 1;
    int totalsMargin = 2;
    bool blankBeforeTotals = false;
    // A row that is not printed (default: its code, name and last column
    // are blank); `last` is the result grid's last column.
    std::function<bool(FlexGrid* g, int row, int last)> skip;
};
void PrintPivotRows(Report& r, FlexGrid* grid, FlexGrid* totals, const PivotLines& lines, const PivotRowsSpec& spec);
// The default test of PivotRowsSpec::skip.
bool PivotRowBlank(FlexGrid* g, int row, int last);

// The label of a row: code (cut or padded to codeWidth) " - " name (20),
// or a totals row's name in capitals; padded or cut to `width`.
QString PivotLabel(FlexGrid* g, int row, bool totalsRow, int codeWidth, int width);

// The pair layout (2n + 5 columns).
struct PairLayout {
    bool group = true;   // "Grupo": the row's totals only; else every company
    bool values = true;  // values (else quantities)
    int codeWidth = 10;  // 10, or 5 (order types)
};
QStringList PairLines(const PairLayout& layout, FlexGrid* g, int row, bool totalsRow);
void PrintPairHeadings(Report& r, const PairLayout& layout, FlexGrid* g);

} // namespace kpx
