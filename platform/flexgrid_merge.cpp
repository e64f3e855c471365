// FlexGrid's merged cells: the MergeCells, MergeRow and MergeCol
// properties and the blocks of equal texts in the fixed rows they join.
// The views show those blocks as spans (FlexGrid::applyMerges).

#include "flexgrid_internal.h"

#include <algorithm>

namespace kpx {

using namespace flexgrid_detail;

// ---------------------------------------------------------------- merge

void FlexGrid::setMergeCells(int mode) {
    // A mode outside 0 to 4 is pinned to the nearer end, not refused; at 0 mergeBlocks() finds no
    // blocks at all.
    mergeCells_ = std::clamp(mode, 0, 4);
    markData();
}

bool FlexGrid::mergeRow(int r) const {
    checkCell(r, 0);
    return std::find(mergeRowFlags_.begin(), mergeRowFlags_.end(), r) != mergeRowFlags_.end();
}

void FlexGrid::setMergeRow(int r, bool on) {
    checkCell(r, 0);
    auto it = std::find(mergeRowFlags_.begin(), mergeRowFlags_.end(), r);
    // Each row number is held at most once, so the single erase below is enough to turn a row off.
    if (on && it == mergeRowFlags_.end()) mergeRowFlags_.push_back(r);
    if (!on && it != mergeRowFlags_.end()) mergeRowFlags_.erase(it);
    markData();
}

bool FlexGrid::mergeCol(int c) const {
    checkCell(0, c);
    return mergeColFlags_[c];
}

void FlexGrid::setMergeCol(int c, bool on) {
    checkCell(0, c);
    mergeColFlags_[c] = on;
    markData();
}

namespace flexgrid_detail {

// Scans the fixed rows from the top, each from left to right. A run of equal texts either
// lengthens the block above it or starts a new one, so owner is complete for row r - 1 before row
// r reads it. In the rectangles x is the column and y the row.
std::vector<QRect> mergeBlocks(const FlexGrid& g, const std::vector<int>& mergeRows) {
    std::vector<QRect> out;
    const int mode = g.mergeCells(), fr = g.fixedRows(), nc = g.cols();
    if (mode <= 0 || fr <= 0 || nc <= 0) return out;
    const bool restrictRows = mode == 2 || mode == 4, restrictCols = mode == 3 || mode == 4;
    // owner[r][c]: index into out of the block a cell belongs to, or -1.
    std::vector<std::vector<int>> owner(fr, std::vector<int>(nc, -1));
    auto text = [&](int r, int c) { return g.textMatrix(r, c); };
    for (int r = 0; r < fr; ++r) {
        const bool rowMerges = std::find(mergeRows.begin(), mergeRows.end(), r) != mergeRows.end();
        int c = 0;
        while (c < nc) {
            int e = c;
            const QString t = text(r, c);
            if (rowMerges && !t.isEmpty()) {
                // In modes 2 and 4 two neighbours join only where the cells above them share a
                // block. With both rows flagged and A A B above X X X, mode 2 joins the first two
                // X and leaves the third alone; mode 1 joins all three.
                while (e + 1 < nc && text(r, e + 1) == t &&
                       (!restrictRows || r == 0 ||
                        (owner[r - 1][e] >= 0 && owner[r - 1][e] == owner[r - 1][e + 1])))
                    ++e;
            }
            // Down the column: the same run in the row above, equal text.
            int joined = -1;
            if (r > 0 && !t.isEmpty()) {
                const int o = owner[r - 1][c];
                if (o >= 0) {
                    const QRect& b = out[o];
                    // Only a run exactly as wide as the block above may lengthen it, which keeps
                    // every block a rectangle.
                    bool ok = b.left() == c && b.right() == e && b.bottom() == r - 1 && text(r - 1, c) == t;
                    for (int k = c; ok && k <= e; ++k) ok = g.mergeCol(k);
                    if (ok && restrictCols && c > 0) {
                        // In modes 3 and 4 the cell to the left must itself continue its block
                        // from the row above; column 0 has no such neighbour and is exempt.
                        const int lo = owner[r][c - 1], up = owner[r - 1][c - 1];
                        ok = lo >= 0 && lo == up;
                    }
                    if (ok) joined = o;
                }
            }
            if (joined >= 0) {
                out[joined].setBottom(r);
            } else {
                out.push_back(QRect(c, r, e - c + 1, 1));
                joined = int(out.size() - 1);
            }
            for (int k = c; k <= e; ++k) owner[r][k] = joined;
            c = e + 1;
        }
    }
    std::vector<QRect> blocks;
    // Single cells had to stay in the list until now, because a lower row could still join them.
    for (const QRect& b : out)
        if (b.width() > 1 || b.height() > 1) blocks.push_back(b);
    return blocks;
}

} // namespace flexgrid_detail

// The blocks are worked out afresh on each call. A cell in none of them, such as one below the
// fixed rows, gives a range of one cell.
QRect FlexGrid::mergedRange(int r, int c) const {
    checkCell(r, c);
    for (const QRect& b : mergeBlocks(*this, mergeRowFlags_))
        if (b.contains(c, r)) return b;
    return QRect(c, r, 1, 1);
}

} // namespace kpx
