/*
 * Turns pivot grids into report lines: builders read a row's trimmed cells into a list of strings,
 * and the print functions send those lists to the Report, asking for a page break before a row.
 * There are two layouts, pairs of figures per company and one cell per representative, and both
 * wrap long rows through WrapBlocks. Heading and row functions work out their columns separately,
 * so a width changed in one must change in the other. The row printers print no headings; the
 * caller does that through the matching heading function.
 */
#include "pivot_print.h"

#include "flexgrid.h"

namespace kpx {

namespace {
// All three cells must be empty: a row without code and name but with a figure in its last column
// still prints.
bool blankRow(FlexGrid* g, int row, int last) {
    return g->textMatrix(row, 0).trimmed().isEmpty() && g->textMatrix(row, 1).trimmed().isEmpty() &&
           g->textMatrix(row, last).trimmed().isEmpty();
}
QString cellText(FlexGrid* g, int row, int col) { return g->textMatrix(row, col).trimmed(); }
// A heading right-aligned in its field, cut on the left when longer.
QString heading(FlexGrid* g, int col, int width) {
    return (QString(width, QLatin1Char(' ')) + g->textMatrix(1, col).toUpper()).right(width);
}
} // namespace

void PrintPivotRows(Report& r, FlexGrid* grid, FlexGrid* totals, const PivotLines& lines, bool blankBeforeTotals,
                    int firstRow) {
    PivotRowsSpec spec;
    spec.firstRow = firstRow;
    spec.blankBeforeTotals = blankBeforeTotals;
    PrintPivotRows(r, grid, totals, lines, spec);
}

bool PivotRowBlank(FlexGrid* g, int row, int last) { return blankRow(g, row, last); }

bool PivotRowHeadBlank(FlexGrid* g, int row, int) {
    for (int c = 0; c <= 2; ++c)
        if (!cellText(g, row, c).isEmpty()) return false;
    return true;
}

void PrintPivotRows(Report& r, FlexGrid* grid, FlexGrid* totals, const PivotLines& lines, const PivotRowsSpec& spec) {
    const int last = grid->cols() - 1;
    // An empty spec.skip falls back to blankRow, so a caller sets it only for a different test.
    auto skip = [&spec](FlexGrid* g, int row, int lastCol) {
        return spec.skip ? spec.skip(g, row, lastCol) : blankRow(g, row, lastCol);
    };
    for (int row = spec.firstRow; row < grid->rows(); ++row) {
        if (skip(grid, row, last)) continue;
        const QStringList text = lines(grid, row, false);
        const bool bold = grid->cellFontBoldAt(row, 0);
        // The two extra lines are the empty ones around a bold row: a group row of one line asks
        // for three. The break comes before setBold because a page header leaves the normal
        // weight.
        r.breakIfNeeded(spec.rowMargin, int(text.size()) + (bold ? 2 : 0));
        if (bold) {
            r.setBold(true);
            r.line();
        }
        for (const QString& l : text) r.line(l);
        if (bold) {
            r.setBold(false);
            r.line();
        }
    }
    if (spec.blankBeforeTotals) {
        r.breakIfNeeded(spec.blankMargin);
        r.line();
    }
    if (!totals) return;
    r.setBold(true);
    for (int row = spec.firstRow; row < totals->rows(); ++row) {
        // The totals grid may have fewer columns than the result grid; the smaller index keeps the
        // test inside it.
        if (skip(totals, row, std::min(last, totals->cols() - 1))) continue;
        const QStringList text = lines(totals, row, true);
        r.breakIfNeeded(spec.totalsMargin, int(text.size()), spec.totalsBoldAfterBreak);
        for (const QString& l : text) r.line(l);
    }
    r.setBold(false);
}

// With codeWidth 10 the code, separator and name take 10 + 3 + 20 = 33 characters, and blanks fill
// the rest of `width`. A totals row ignores its column 0 and codeWidth.
QString PivotLabel(FlexGrid* g, int row, bool totalsRow, int codeWidth, int width) {
    if (totalsRow) return PadRight(cellText(g, row, 1).toUpper(), width);
    return PadRight(PadRight(cellText(g, row, 0), codeWidth) + QStringLiteral(" - ") + PadRight(cellText(g, row, 1), 20), width);
}

QStringList PairLines(const PairLayout& layout, FlexGrid* g, int row, bool totalsRow) {
    const QString label = PivotLabel(g, row, totalsRow, layout.codeWidth, 55);
    const int cols = g->cols();
    // The last three columns are the row's totals. The line is 55 + 50 + 8 + 17 + 8 + 17 = 155
    // characters, its figures ending at 113, 130 and 155; the group headings in PrintPairHeadings
    // must end there too.
    if (layout.group)
        return {label + QString(50, QLatin1Char(' ')) + AlignRight(cellText(g, row, cols - 3), 8) +
                AlignRight(cellText(g, row, cols - 2), 17) + QString(8, QLatin1Char(' ')) + AlignRight(cellText(g, row, cols - 1), 17)};
    QStringList blocks;
    // The loop takes the companies' pairs and also the totals' pair, leaving the per-order column
    // for a block of its own. With two companies there are 9 columns: pairs start at 2, 4 and 6,
    // and column 8 stands alone, also 25 wide.
    for (int c = 2; c + 1 < cols - 1; c += 2) blocks << AlignRight(cellText(g, row, c), 8) + AlignRight(cellText(g, row, c + 1), 17);
    blocks << AlignRight(cellText(g, row, cols - 1), 25);
    return WrapBlocks(label, blocks, 55);
}

void PrintPairHeadings(Report& r, const PairLayout& layout, FlexGrid* g) {
    const QString caption = PadRight(cellText(g, 0, 1).toUpper(), 55);
    if (layout.group) {
        r.line(caption + (layout.values ? QString::fromUtf8("                                      TOTAL        PEDIDOS"
                                                            "      VALOR CART.         VALOR MÉDIO PED.")
                                        : QString::fromUtf8("                                      TOTAL        PEDIDOS"
                                                            "      QTD.  ITENS         QTD.  MÉDIA PED.")));
        return;
    }
    const int cols = g->cols();
    QStringList names;
    // The column count is odd (2n + 5), so steps of two also reach the last column. This gives one
    // name per block of PairLines, and both wrap alike.
    for (int c = 2; c < cols; c += 2) names << PadRight(QStringLiteral(" ") + cellText(g, 0, c), 25);
    for (const QString& l : WrapBlocks(caption, names, 55)) r.line(l);
    // One sub-heading line of at most four blocks.
    QStringList blocks;
    for (int c = 2; c + 1 < cols - 1; c += 2)
        blocks << heading(g, c, 8) + heading(g, c + 1, 17);
    const QString lastHeading = heading(g, cols - 1, 25);
    const int companies = (cols - 5) / 2;
    blocks << lastHeading;
    r.line(QString(55, QLatin1Char(' ')) + blocks.mid(0, 4).join(QString()));
    // The per-order heading over the column where a row's last line holds it.
    if (blocks.size() > 4) r.line(QString(55 + 25 * ((companies + 1) % 4), QLatin1Char(' ')) + lastHeading);
}

// ---------------------------------------------------------------------------
QStringList RepCrossTabLines(const RepCrossTab& t, FlexGrid* g, int row, bool totalsRow) {
    // Each branch ends at exactly labelWidth, which keeps the cells in their columns. The default
    // label does not pad the code, so names start at different places when code lengths differ.
    const QString label = t.label ? PadRight(t.label(g, row, totalsRow), t.labelWidth)
                          : totalsRow ? PadRight(cellText(g, row, 1).toUpper(), t.labelWidth)
                                      : PadRight(cellText(g, row, 0) + QStringLiteral(" - ") + cellText(g, row, 1), t.labelWidth);
    QStringList cells;
    for (int c = t.firstCol; c < g->cols(); ++c) cells << AlignRight(cellText(g, row, c), t.cellWidth);
    return WrapBlocks(label, cells, t.labelWidth);
}

RepCrossTab ZoneSummaryCrossTab(int summary, int firstCol) {
    RepCrossTab t;
    t.firstCol = firstCol;
    t.labelWidth = summary == 0 ? 29 : 50;
    // `summary` is captured by value because the label function outlives this call inside the
    // returned layout. Its widths 29 and 50 must equal the labelWidth set above.
    t.label = [summary](FlexGrid* g, int row, bool totalsRow) {
        const QString code = g->textMatrix(row, 0).trimmed(), name = g->textMatrix(row, 1).trimmed();
        if (totalsRow) return PadRight(name.toUpper(), summary == 0 ? 29 : 50);
        switch (summary) {
        case 0: return PadRight(PadRight(code, 2) + QStringLiteral(" - ") + PadRight(name, 20), 29);
        case 1: return PadRight(PadRight(code, 16) + QStringLiteral(" - ") + name, 50);
        default: return PadRight(PadRight(code, 10) + QStringLiteral(" - ") + PadRight(name, 20), 50);
        }
    };
    return t;
}

void PrintRepCrossTabHeadings(Report& r, const RepCrossTab& t, FlexGrid* g, const QString& caption, int namesRow,
                              int figuresRow, const QString& figuresCaption, const QString& cellHeading) {
    QStringList names, figures;
    for (int c = t.firstCol; c < g->cols(); ++c) {
        names << AlignRight(cellText(g, namesRow, c), t.cellWidth);
        if (figuresRow >= 0) figures << AlignRight(cellText(g, figuresRow, c), t.cellWidth);
    }
    for (const QString& l : WrapBlocks(PadRight(caption, t.labelWidth), names, t.labelWidth)) r.line(l);
    // Names and figures are wrapped separately: when they need two lines, both name lines come
    // first, then both figure lines.
    if (figuresRow >= 0)
        for (const QString& l : WrapBlocks(AlignRight(figuresCaption, t.labelWidth), figures, t.labelWidth)) r.line(l);
    if (cellHeading.isEmpty()) return;
    // Only the first line's cells get the heading: under a label of 29, eight representatives give
    // six headings and four give four.
    const int shown = std::min(int(names.size()), t.cellsPerLine());
    QString line(t.labelWidth, QLatin1Char(' '));
    for (int k = 0; k < shown; ++k) line += AlignRight(cellHeading, t.cellWidth);
    r.line(line);
}

void PrintRepCrossTabRows(Report& r, const RepCrossTab& t, FlexGrid* grid, int firstRow, FlexGrid* totals,
                          int totalsFirstRow, bool blankBeforeTotals) {
    const int last = grid->cols() - 1;
    for (int row = firstRow; row < grid->rows(); ++row) {
        if (blankRow(grid, row, last)) continue;
        QStringList lines = RepCrossTabLines(t, grid, row, false);
        const bool bold = grid->cellFontBoldAt(row, 0);
        if (bold) {
            // The empty lines join the row's own list, so block() counts them when it looks for
            // room on the page.
            lines.prepend(QString());
            lines.append(QString());
        }
        r.block(lines, 4, bold);
        r.setBold(false);
    }
    if (blankBeforeTotals) {
        r.breakIfNeeded(1);
        r.line();
    }
    if (!totals) return;
    r.setBold(true);
    for (int row = totalsFirstRow; row < totals->rows(); ++row) {
        if (blankRow(totals, row, std::min(last, totals->cols() - 1))) continue;
        r.block(RepCrossTabLines(t, totals, row, true), 2, true);
    }
    r.setBold(false);
}

} // namespace kpx
