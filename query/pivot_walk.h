#pragma once
// The walk over a company pivot's main statement. Its rows come ordered by
// group (the outer key of a two-level summary), row key and company; the
// walk sums each row's figures into the pending row (per company and in
// all), the pending group, the companies' totals and the grand total, and
// calls the screen to write a row when its keys end and a group when its
// outer key ends.
//
//   walk.reset(n, twoLevel);
//   walk.writeRow = [&] { ... walk.key(), walk.row, walk.rowTotal ... };
//   walk.writeGroup = [&] { ... walk.group(), walk.groupCells, walk.groupTotal ... };
//   for each statement row: walk.next(key, group); walk.add(slot, figures);
//   walk.finish();
//
// Keys compare as the server compares codes (trailing blanks do not
// count), and figures are always added: two statement rows of one key and
// company fill one cell with their sum, each counted once, never one
// overwriting the other.
#include <QString>
#include <functional>
#include <vector>

#include "query_screen.h"

namespace kpx {

class PivotWalk {
public:
    // A new run over `companies` slots; twoLevel: each group ends with its row.
    void reset(int companies, bool twoLevel);

    std::function<void()> writeRow;
    std::function<void()> writeGroup;

    // The keys of the next statement row: the pending row (and group) is
    // written first when they differ from its own.
    void next(const QString& key, const QString& group = QString());
    // Adds figures of company slot `slot` (0-based) to the pending row.
    void add(int slot, const PivotCell& c);
    // Writes the last row (and group). Nothing when no row came.
    void finish();

    const QString& key() const { return key_; }
    const QString& group() const { return group_; }

    std::vector<PivotCell> row;         // the pending row, per company
    std::vector<PivotCell> groupCells;  // the pending group, per company
    std::vector<PivotCell> companies;   // every row so far, per company
    PivotCell rowTotal, groupTotal, grand;

private:
    void closeRow();
    void closeGroup();

    bool twoLevel_ = false;
    bool open_ = false;
    QString key_, group_;
};

} // namespace kpx
