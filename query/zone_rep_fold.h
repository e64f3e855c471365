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
#include <QHash>
#include <QString>
#include <functional>

#include "lookups.h"
#include "pivot_walk.h"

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
        walk_.writeRow = [this] {
            if (writeRow) writeRow(walk_.key(), walk_.rowTotal);
        };
        walk_.writeGroup = [this] {
            if (writeZone) writeZone(walk_.group(), walk_.groupTotal);
        };
    }
    int summary() const { return summary_; }

    // The keys of the next statement row (the zone counts only in the
    // two-level summary).
    void next(const QString& key, const QString& zone = QString()) {
        walk_.next(key, summary_ == ZoneRepresentative ? zone : QString());
    }
    void add(const Figures& f) { walk_.add(0, f); }
    void finish() { walk_.finish(); }
    // The sum of every key row so far.
    const Figures& total() const { return walk_.grand; }

    // A key row's name: the zone's description ("Zona") or the
    // representative's short name; looked up once per run.
    QString keyName(const QString& key) {
        return summary_ == Zone ? zoneName(key) : cached(reps_, key, [](const QString& k) {
            return GetRepresentativeName(k, QStringLiteral("A"));
        });
    }
    QString zoneName(const QString& zone) {
        return cached(zones_, zone, [](const QString& z) { return GetZoneName(z); });
    }
    void clearNames() {
        reps_.clear();
        zones_.clear();
    }

private:
    template <class F>
    static QString cached(QHash<QString, QString>& h, const QString& code, F lookup) {
        auto it = h.find(code);
        if (it == h.end()) it = h.insert(code, lookup(code));
        return *it;
    }

    int summary_ = ZoneRepresentative;
    BasicPivotWalk<Figures> walk_;
    QHash<QString, QString> reps_, zones_;
};

} // namespace kpx
