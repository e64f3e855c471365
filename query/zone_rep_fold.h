#pragma once
// The zone / representative fold of the quota screens: the rows of a
// summary statement, ordered by zone and representative (or by one key),
// folded into one result row per key and, in the two-level summary, a
// subtotal per zone after its representatives. It is the pivot walk with a
// single slot, over the screen's own figures; the totals are the sum of the
// key rows only (a zone subtotal is never added twice).
//
//   fold.reset(summary);                      // 0 zone, 1 representative, 2 both
//   fold.writeRow = [&](key, sums) { ... fold.keyName(key) ... };
//   fold.writeZone = [&](zone, sums) { ... fold.zoneName(zone) ... };
//   for each statement row: fold.next(key, zone); fold.add(figures);
//   fold.finish();                            // fold.total()
//
// The folded rows are written when the statement is read whole: their
// representatives and zones are first named as one set per kind, so
// writeRow and writeZone find every name read.
#include <QString>
#include <functional>
#include <vector>

#include "pivot_walk.h"
#include "row_names.h"

namespace kpx {

template <class Figures>
class ZoneRepFold {
public:
    enum Summary { Zone = 0, Representative = 1, ZoneRepresentative = 2 };

    std::function<void(const QString& key, const Figures& sums)> writeRow;
    std::function<void(const QString& zone, const Figures& sums)> writeZone;

    void reset(int summary) {
        summary_ = summary;
        walk_.reset(1, summary == ZoneRepresentative);
        walk_.writeRow = [this] { folded_.push_back({false, walk_.key(), walk_.rowTotal}); };
        walk_.writeGroup = [this] { folded_.push_back({true, walk_.group(), walk_.groupTotal}); };
        folded_.clear();
    }
    int summary() const { return summary_; }

    // The keys of the next statement row (the zone counts only in the
    // two-level summary).
    void next(const QString& key, const QString& zone = QString()) {
        walk_.next(key, summary_ == ZoneRepresentative ? zone : QString());
    }
    void add(const Figures& f) { walk_.add(0, f); }
    void finish() {
        walk_.finish();
        for (const Folded& f : folded_) names_.want(f.zone || summary_ == Zone ? kZone : kRepresentative, f.code);
        names_.readWanted();
        std::vector<Folded> folded;
        folded.swap(folded_);
        for (const Folded& f : folded) {
            if (!f.zone && writeRow) writeRow(f.code, f.sums);
            else if (f.zone && writeZone) writeZone(f.code, f.sums);
        }
    }
    // The sum of every key row so far.
    const Figures& total() const { return walk_.grand; }

    // A key row's name: the zone's description ("Zona") or the
    // representative's short name; read once per run.
    QString keyName(const QString& key) { return names_.name(summary_ == Zone ? kZone : kRepresentative, key); }
    QString zoneName(const QString& zone) { return names_.name(kZone, zone); }
    void clearNames() { names_.clear(); }

private:
    struct Folded {
        bool zone;
        QString code;
        Figures sums;
    };
    inline static const RowNames::Named kZone{RowNames::Kind::Zone};
    inline static const RowNames::Named kRepresentative{RowNames::Kind::Representative, NameMode::Short};

    int summary_ = ZoneRepresentative;
    BasicPivotWalk<Figures> walk_;
    std::vector<Folded> folded_;
    RowNames names_;
};

} // namespace kpx
