#include "pivot_walk.h"

namespace kpx {

namespace {
// Codes are blank-padded text: "M1" and "M1   " are one code.
bool sameCode(const QString& a, const QString& b) {
    qsizetype na = a.size(), nb = b.size();
    while (na > 0 && a[na - 1] == QLatin1Char(' ')) --na;
    while (nb > 0 && b[nb - 1] == QLatin1Char(' ')) --nb;
    return QStringView(a).left(na) == QStringView(b).left(nb);
}
} // namespace

void PivotWalk::reset(int companies, bool twoLevel) {
    twoLevel_ = twoLevel;
    open_ = false;
    key_.clear();
    group_.clear();
    row.assign(size_t(companies), {});
    groupCells.assign(size_t(companies), {});
    this->companies.assign(size_t(companies), {});
    rowTotal = groupTotal = grand = {};
}

void PivotWalk::next(const QString& key, const QString& group) {
    if (open_ && (!sameCode(key, key_) || !sameCode(group, group_))) {
        closeRow();
        if (twoLevel_ && !sameCode(group, group_)) closeGroup();
    }
    if (!open_ || !sameCode(key, key_)) key_ = key;
    if (!open_ || !sameCode(group, group_)) group_ = group;
    open_ = true;
}

void PivotWalk::add(int slot, const PivotCell& c) {
    if (slot < 0 || slot >= int(row.size())) return;  // a company without a column group is never summed
    row[size_t(slot)] += c;
    rowTotal += c;
    companies[size_t(slot)] += c;
}

void PivotWalk::finish() {
    if (!open_) return;
    closeRow();
    if (twoLevel_) closeGroup();
    open_ = false;
}

void PivotWalk::closeRow() {
    if (writeRow) writeRow();
    for (size_t k = 0; k < row.size(); ++k) {
        groupCells[k] += row[k];
        row[k] = {};
    }
    groupTotal += rowTotal;
    grand += rowTotal;
    rowTotal = {};
}

void PivotWalk::closeGroup() {
    if (writeGroup) writeGroup();
    for (auto& c : groupCells) c = {};
    groupTotal = {};
}

} // namespace kpx
