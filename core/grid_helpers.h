#pragma once
// Small routines with which screens fill and handle their grids: the
// result grid "grdconsulta" and the totals grid "grdConsultaT" of a query
// screen (found by name on the active screen or on a given form), and any
// grid for the clipboard copy. Widths are in twips.
#include <QAnyStringView>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

#include "cell_alignment.h"

class QWidget;

namespace kpx {

class FlexGrid;

// The screen being filled: the main window's current child window, else
// the top-level window named by Session.ActiveFormName, else the active window.
QWidget* ActiveScreen();
// Grid selector: 1 the result grid "grdconsulta", any other the totals grid "grdConsultaT".
FlexGrid* ScreenGrid(int selector, QWidget* form);

// Width 0 for columns 0..count-1 (columns the grid does not have are passed over).
void HideGridColumns(int count);
void HideTotalsColumns(int count);
void HideColumnsOf(int selector, QWidget* form, int count);
// Totals grid columns 0..count-1 take the widths of the result grid's.
void CopyColumnWidthsToTotals(int count);

// Columns [first, end) of the two grids each made as wide as the wider of
// the two, so the totals stand under their figures.
void MatchColumnWidths(FlexGrid* a, FlexGrid* b, int first, int end);

// Column `col` takes what columns [0, end) leave free of the grid's width
// less `margin` twips, so they end that far before its right edge. It never
// gives back room its texts need: on a grid too narrow for its columns it
// keeps its width and the grid scrolls sideways.
void FillGridWidth(FlexGrid* g, int col, int end, int margin = 400);

// Widens the column to the text width of " " + value + " " in the form's
// font when that is wider (columns only grow), then makes the cell current
// (Col, then Row) and sets its alignment. The caller writes the text after.
void PrepareGridCell(const QVariant& row, int col, int alignment, const QVariant& value);
void PrepareGridCellAt(int selector, const QVariant& row, int col, int alignment, const QVariant& value);
void PrepareGridCellOf(int selector, QWidget* form, const QVariant& row, int col, int alignment,
                       const QVariant& value);
// The same on a grid measured with a form's font.
void PrepareCell(FlexGrid* grid, QWidget* measuredOn, int row, int col, int alignment, const QString& value);
// PrepareCell and the text written after it, in one step: the column
// widened (to `measure` when given, else to the text), the cell made current
// with its alignment, the text written and, when bold, its font made bold.
void WriteCell(FlexGrid* grid, QWidget* measuredOn, int row, int col, int alignment, QStringView value,
               bool bold = false, QStringView measure = {});
// A bold row's label (a subtotal's code or name) paints wider than the
// plain font measures it: its column is measured for the label with ten
// blanks after it, so the bold letters are never cut.
QString BoldRowMeasure(const QString& label);
// A row's label written left-aligned, as WriteCell writes it; a bold one
// is measured as BoldRowMeasure gives it.
void WriteRowLabel(FlexGrid* grid, QWidget* measuredOn, int row, int col, const QString& label, bool bold);

// Driver's texts seen where the read left them (UTF-16, Latin-1 or UTF-8,
// see Recordset::textView), for fills that would otherwise copy every value.
// A text with one unit per character: UTF-16, Latin-1 and UTF-8 of plain
// ASCII stand as they are; other UTF-8 is copied into `scratch`.
QAnyStringView CharUnits(QAnyStringView v, QString& scratch);
// The unit at i of a text of CharUnits.
char16_t UnitAt(QAnyStringView v, qsizetype i);
// The first n units of a text of CharUnits.
QAnyStringView LeftUnits(QAnyStringView v, qsizetype n);
// Any driver's text without its trailing blanks (a blank is one unit in
// every form, UTF-8 included).
QAnyStringView TrailingBlanksOff(QAnyStringView v);
// A text of CharUnits without the spaces at either end, as QString::trimmed.
QAnyStringView TrimmedUnits(QAnyStringView v);

// The width, in twips, of " text " in a font, as a column is widened to
// it: each text measured once (a fill writes the same names, codes and
// days row after row). Exact: the font's own measure of every text.
class CellWidths {
public:
    explicit CellWidths(const QFont& font);
    int of(const QString& text);
    const QFont& font() const { return font_; }
    // At least of(text), from the characters' own advances side by side,
    // without measuring the text (kerning only brings characters closer).
    // A text with characters outside Latin-1 or control characters has no
    // such bound: INT_MAX, and it is measured. The text may be a driver's
    // UTF-8 or Latin-1 as well as UTF-16.
    int bound(QAnyStringView text);
    // The width a column needs for text, as of(text) gives it: 0 when the
    // characters side by side already fit within `fits`, without measuring.
    // In a font whose digits are all as wide as one another (side by side
    // too), a text is measured as the same text with every digit a "0":
    // order numbers, days and figures that differ only in their digits are
    // measured once.
    int needed(QAnyStringView text, int fits);

private:
    // A Latin-1 character's advance, measured on first use.
    int advance(char16_t c) {
        const int a = advances_[c];
        return a >= 0 ? a : measureAdvance(c);
    }
    int measureAdvance(char16_t c);
    QFont font_;
    QFontMetrics metrics_;
    QHash<QString, int> known_;
    std::array<int, 256> advances_;
    int digitsAlike_ = -1;  // -1 not yet known
};

// The column widths of one fill of a grid: each cell written widens its
// column to " text " in a font, as PrepareCell widens it (columns only
// grow). A text whose characters side by side already fit its column is
// not measured: a fill writes thousands of figures no wider than their
// column's widest (see CellWidths::needed). The widths go to the grid when
// the fill ends, also when it stops half-way; the grid's own widths at the
// start count as measured.
class FillWidths {
public:
    FillWidths(FlexGrid* grid, const QFont& font);
    ~FillWidths();
    FillWidths(const FillWidths&) = delete;
    FillWidths& operator=(const FillWidths&) = delete;
    // A bold cell is measured in bold (it is painted wider).
    void grow(int col, QAnyStringView text, bool bold = false);
    // The widths reached so far into the grid.
    void apply();

private:
    FlexGrid* grid_;
    CellWidths widths_;
    std::unique_ptr<CellWidths> boldWidths_;
    std::vector<int> cols_;
};

// Puts the selected block on the clipboard: rows Row..RowSel in order;
// columns Col..ColSel, or from column 0 when the grid has fixed columns;
// hidden columns skipped; a tab after each cell, a carriage return after
// each row. Returns the text.
QString CopyGridToClipboard(FlexGrid* grid);

} // namespace kpx
