#pragma once
// The walk over a pivot's main statement. Its rows come ordered by their
// group keys (outermost first), row key and slot (a company, a
// representative..., or the one slot of a plain summary); the walk sums
// each row's figures into the pending row (per slot and in all), the
// pending subtotal of every level, the slots' totals and the grand total,
// and calls the screen to write a row when its keys end and a subtotal
// when its group key ends: lowest level first, each after the rows it sums.
//
// One level (a two-level summary: group and row), as most screens use it:
//   walk.reset(n, twoLevel);
//   walk.writeRow = [&] { ... walk.key(), walk.row, walk.rowTotal ... };
//   walk.writeGroup = [&] { ... walk.group(), walk.groupCells, walk.groupTotal ... };
//   for each statement row: walk.next(key, group); walk.add(slot, figures);
//   walk.finish();
//
// Up to three levels of subtotals (e.g. zone, representative, then the
// customer rows):
//   walk.resetLevels(n, 2);
//   walk.writeRow = [&] { ... };
//   walk.writeLevel = [&](int level) { ... walk.group(level), walk.levelCells(level), walk.levelTotal(level) ... };
//   for each statement row: walk.nextKeys(key, {zone, representative}); walk.add(slot, figures);
//   walk.finish();
// Level 0 is the outermost. A subtotal ends when its own key or an outer
// one changes; a screen that shows no row for a level leaves it out of its
// writeLevel (its figures still reach the level above).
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
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "query_screen.h"

namespace kpx {

// Codes are blank-padded text: "M1" and "M1   " are one code.
bool SameCode(const QString& a, const QString& b);

template <class Cell>
class BasicPivotWalk {
public:
    static constexpr int kMaxLevels = 3;

    // A new run over `slotCount` slots; twoLevel: each group ends with its
    // subtotal (one level), else the group key only tells rows apart.
    void reset(int slotCount, bool twoLevel) {
        resetLevels(slotCount, twoLevel ? 1 : 0);
    }
    // A new run with `levels` (0 to 3) levels of subtotals.
    void resetLevels(int slotCount, int levels) {
        levels_ = std::clamp(levels, 0, kMaxLevels);
        open_ = false;
        key_.clear();
        for (QString& g : groups_) g.clear();
        row.assign(size_t(slotCount), Cell{});
        groupCells.assign(size_t(slotCount), Cell{});
        companies.assign(size_t(slotCount), Cell{});
        for (auto& o : outer_) o.assign(size_t(slotCount), Cell{});
        for (Cell& t : outerTotal_) t = Cell{};
        rowTotal = groupTotal = grand = Cell{};
    }
    int levels() const { return levels_; }

    std::function<void()> writeRow;
    // The subtotal of the innermost level (with one level: the group).
    std::function<void()> writeGroup;
    // The subtotal of `level` (0 the outermost); when set, it is called for
    // every level instead of writeGroup.
    std::function<void(int level)> writeLevel;

    // The keys of the next statement row: the pending row (and the
    // subtotals whose keys end) are written first when they differ.
    void next(const QString& key, const QString& group = QString()) {
        if (levels_ == 0) {
            // The group only tells rows apart.
            if (open_ && (!SameCode(key, key_) || !SameCode(group, groups_[0]))) closeRow();
            take(key, &group, 1);
            return;
        }
        QString keys[kMaxLevels];
        keys[levels_ - 1] = group;
        nextKeys(key, keys, levels_);
    }
    // The same with every level's key, outermost first (missing ones empty).
    void nextKeys(const QString& key, std::initializer_list<QString> groups) {
        QString keys[kMaxLevels];
        int i = 0;
        for (const QString& g : groups)
            if (i < kMaxLevels) keys[i++] = g;
        nextKeys(key, keys, levels_);
    }
    // Adds figures of slot `slot` (0-based) to the pending row.
    void add(int slot, const Cell& c) {
        if (slot < 0 || slot >= int(row.size())) return;  // a code without a slot is never summed
        row[size_t(slot)] += c;
        rowTotal += c;
        companies[size_t(slot)] += c;
    }
    // Writes the last row and every subtotal still open, lowest level first.
    // Nothing when no row came.
    void finish() {
        if (!open_) return;
        closeRow();
        for (int l = levels_ - 1; l >= 0; --l) closeLevel(l);
        open_ = false;
    }

    const QString& key() const { return key_; }
    // The innermost group's key.
    const QString& group() const { return groups_[size_t(std::max(levels_ - 1, 0))]; }
    // The key of a level (0 the outermost).
    const QString& group(int level) const { return groups_[size_t(std::clamp(level, 0, kMaxLevels - 1))]; }
    // The pending subtotal of a level, per slot and in all.
    const std::vector<Cell>& levelCells(int level) const {
        return level >= levels_ - 1 ? groupCells : outer_[size_t(std::clamp(level, 0, kMaxLevels - 1))];
    }
    const Cell& levelTotal(int level) const {
        return level >= levels_ - 1 ? groupTotal : outerTotal_[size_t(std::clamp(level, 0, kMaxLevels - 1))];
    }

    std::vector<Cell> row;         // the pending row, per slot
    std::vector<Cell> groupCells;  // the pending innermost subtotal, per slot
    std::vector<Cell> companies;   // every row so far, per slot
    Cell rowTotal{}, groupTotal{}, grand{};

private:
    void nextKeys(const QString& key, const QString* keys, int n) {
        if (open_) {
            int changed = n;  // the outermost level whose key ends
            for (int l = 0; l < n; ++l)
                if (!SameCode(keys[l], groups_[size_t(l)])) {
                    changed = l;
                    break;
                }
            if (changed < n || !SameCode(key, key_)) {
                closeRow();
                for (int l = n - 1; l >= changed; --l) closeLevel(l);
            }
        }
        take(key, keys, n);
    }
    // Keeps the first spelling of a key while it lasts.
    void take(const QString& key, const QString* keys, int n) {
        if (!open_ || !SameCode(key, key_)) key_ = key;
        for (int l = 0; l < n; ++l)
            if (!open_ || !SameCode(keys[l], groups_[size_t(l)])) groups_[size_t(l)] = keys[l];
        open_ = true;
    }
    std::vector<Cell>& cellsOf(int level) { return level >= levels_ - 1 ? groupCells : outer_[size_t(level)]; }
    Cell& totalOf(int level) { return level >= levels_ - 1 ? groupTotal : outerTotal_[size_t(level)]; }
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
    void closeLevel(int level) {
        if (writeLevel) writeLevel(level);
        else if (writeGroup && level == levels_ - 1) writeGroup();
        std::vector<Cell>& cells = cellsOf(level);
        Cell& total = totalOf(level);
        if (level > 0) {
            std::vector<Cell>& up = cellsOf(level - 1);
            for (size_t k = 0; k < cells.size(); ++k) up[k] += cells[k];
            totalOf(level - 1) += total;
        }
        for (auto& c : cells) c = Cell{};
        total = Cell{};
    }

    int levels_ = 0;
    bool open_ = false;
    QString key_;
    QString groups_[kMaxLevels];
    std::vector<Cell> outer_[kMaxLevels - 1];
    Cell outerTotal_[kMaxLevels - 1]{};
};

// The company pivots' walk.
using PivotWalk = BasicPivotWalk<PivotCell>;

} // namespace kpx
