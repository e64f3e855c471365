#pragma once
// The walk over a pivot's main statement. Its rows come ordered by group
// (the outer key of a two-level summary), row key and slot (a company, or
// the one slot of a plain summary); the walk sums each row's figures into
// the pending row (per slot and in all), the pending group, the slots'
// totals and the grand total, and calls the screen to write a row when its
// keys end and a group when its outer key ends.
//
//   walk.reset(n, twoLevel);
//   walk.writeRow = [&] { ... walk.key(), walk.row, walk.rowTotal ... };
//   walk.writeGroup = [&] { ... walk.group(), walk.groupCells, walk.groupTotal ... };
//   for each statement row: walk.next(key, group); walk.add(slot, figures);
//   walk.finish();
//
// The walk is generic over its figures: any cell type that starts at zero
// when value-initialised and adds with +=  (PivotCell for the company
// pivots: orders, value and quota; the quota screens' own sums).
//
// Keys compare as the server compares codes (trailing blanks do not
// count), and figures are always added: two statement rows of one key and
// slot fill one cell with their sum, each counted once, never one
// overwriting the other.
#include <QString>
#include <functional>
#include <vector>

#include "query_screen.h"

namespace kpx {

// Codes are blank-padded text: "M1" and "M1   " are one code.
bool SameCode(const QString& a, const QString& b);

template <class Cell>
class BasicPivotWalk {
public:
    // A new run over `slotCount` slots; twoLevel: each group ends with its row.
    void reset(int slotCount, bool twoLevel) {
        twoLevel_ = twoLevel;
        open_ = false;
        key_.clear();
        group_.clear();
        row.assign(size_t(slotCount), Cell{});
        groupCells.assign(size_t(slotCount), Cell{});
        companies.assign(size_t(slotCount), Cell{});
        rowTotal = groupTotal = grand = Cell{};
    }

    std::function<void()> writeRow;
    std::function<void()> writeGroup;

    // The keys of the next statement row: the pending row (and group) is
    // written first when they differ from its own.
    void next(const QString& key, const QString& group = QString()) {
        if (open_ && (!SameCode(key, key_) || !SameCode(group, group_))) {
            closeRow();
            if (twoLevel_ && !SameCode(group, group_)) closeGroup();
        }
        if (!open_ || !SameCode(key, key_)) key_ = key;
        if (!open_ || !SameCode(group, group_)) group_ = group;
        open_ = true;
    }
    // Adds figures of slot `slot` (0-based) to the pending row.
    void add(int slot, const Cell& c) {
        if (slot < 0 || slot >= int(row.size())) return;  // a code without a slot is never summed
        row[size_t(slot)] += c;
        rowTotal += c;
        companies[size_t(slot)] += c;
    }
    // Writes the last row (and group). Nothing when no row came.
    void finish() {
        if (!open_) return;
        closeRow();
        if (twoLevel_) closeGroup();
        open_ = false;
    }

    const QString& key() const { return key_; }
    const QString& group() const { return group_; }

    std::vector<Cell> row;         // the pending row, per slot
    std::vector<Cell> groupCells;  // the pending group, per slot
    std::vector<Cell> companies;   // every row so far, per slot
    Cell rowTotal{}, groupTotal{}, grand{};

private:
    void closeRow() {
        if (writeRow) writeRow();
        for (size_t k = 0; k < row.size(); ++k) {
            groupCells[k] += row[k];
            row[k] = Cell{};
        }
        groupTotal += rowTotal;
        grand += rowTotal;
        rowTotal = Cell{};
    }
    void closeGroup() {
        if (writeGroup) writeGroup();
        for (auto& c : groupCells) c = Cell{};
        groupTotal = Cell{};
    }

    bool twoLevel_ = false;
    bool open_ = false;
    QString key_, group_;
};

// The company pivots' walk.
using PivotWalk = BasicPivotWalk<PivotCell>;

} // namespace kpx
