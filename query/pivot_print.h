#pragma once
// Printing of the company-pivot result grids (two heading rows, the row's
// code and name, the companies' column groups, the row's totals; bold rows
// are group rows) within the query screen's report frame.
//
//   PrintPivotRows      the body and the totals grid, shared by every pivot;
//   PivotPairs...       the layout of the pivots with a pair of columns per
//                       company (orders; value or quantity) and three totals
//                       (orders; value or quantity; per order): the area,
//                       market and order-type screens;
//   RepCrossTab...      the representative cross-tabs: a row label, then one
//                       right-aligned cell per representative, wrapped.
#include <QString>
#include <QStringList>
#include <algorithm>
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
    // After a page break among the totals they go on in bold (else in the
    // normal weight the page header leaves).
    bool totalsBoldAfterBreak = true;
    // A row that is not printed (default: its code, name and last column
    // are blank); `last` is the result grid's last column.
    std::function<bool(FlexGrid* g, int row, int last)> skip;
};
void PrintPivotRows(Report& r, FlexGrid* grid, FlexGrid* totals, const PivotLines& lines, const PivotRowsSpec& spec);
// The default test of PivotRowsSpec::skip.
bool PivotRowBlank(FlexGrid* g, int row, int last);
// The quota screens' test: the row's code, name and first figure (its
// columns 0 to 2) are blank; `last` is not read.
bool PivotRowHeadBlank(FlexGrid* g, int row, int last);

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

// The representative cross-tabs (a row per key, a column per
// representative slot): each printed row is its label of `labelWidth`
// characters followed by the representative cells, each right-aligned in
// `cellWidth`; a line is printed as soon as it reaches 155 characters and
// the next starts with `labelWidth` blanks (29 + 6 x 21 or 50 + 5 x 21 fill
// a line). Rows never pass a page foot: a row longer than what is left of
// the page starts a new one, and a row longer than a page goes on over the
// next pages under their headers.
struct RepCrossTab {
    int labelWidth = 29;
    int cellWidth = 21;
    int firstCol = 3;  // the first representative column of the grids
    // The label of a row (totalsRow: a row of the totals grid); empty: the
    // trimmed code and " - " and the trimmed name, or the totals row's
    // name in capitals, padded or cut to labelWidth.
    std::function<QString(FlexGrid* g, int row, bool totalsRow)> label;
    // The cells a line holds after the label.
    int cellsPerLine() const { return std::max(1, (Report::kWidth - labelWidth) / cellWidth); }
};
// The layouts of the zone cross-tabs by their summary: 0 "Zona" (label of
// 29: code cut or padded to 2, " - ", name to 20), 1 "Zona/Produto" (50:
// code to 16, " - ", the name as shown), 2 "Zona/Família" (50: code to 10,
// " - ", name to 20); a totals row's label is its name in capitals.
// `firstCol`: the grids' first printed column.
RepCrossTab ZoneSummaryCrossTab(int summary, int firstCol = 3);
// The printed lines of a row.
QStringList RepCrossTabLines(const RepCrossTab& t, FlexGrid* g, int row, bool totalsRow);
// The heading lines: `caption` (left-aligned in the label) over the
// representatives' names of heading row `namesRow`; with `figuresRow` >= 0,
// `figuresCaption` right-aligned in the label over that row's cells; then,
// unless `cellHeading` is empty, one line of it right-aligned in each cell
// of a row's first line.
void PrintRepCrossTabHeadings(Report& r, const RepCrossTab& t, FlexGrid* g, const QString& caption, int namesRow,
                              int figuresRow, const QString& figuresCaption, const QString& cellHeading);
// The rows of `grid` from `firstRow` (a row whose code, name and last column
// are blank is skipped; a page starts when lineCount + 4 reaches the page);
// a bold row prints bold between two empty lines. Then, with
// `blankBeforeTotals`, an empty line (a page first when lineCount + 1
// reaches it); then the rows of `totals` from `totalsFirstRow`, in bold,
// each kept whole on one page (a page first when lineCount + 2 reaches it).
void PrintRepCrossTabRows(Report& r, const RepCrossTab& t, FlexGrid* grid, int firstRow, FlexGrid* totals,
                          int totalsFirstRow, bool blankBeforeTotals);

} // namespace kpx
