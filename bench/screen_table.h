#pragma once
// The figures bench_screen gathers, one line per screen (or drill-down) and
// engine, and what is read from them side by side.
//
// The ratio compares a screen with its engine's tool on the same
// statements, so a bad plan the tool suffers too goes unseen there. Both
// engines run the same statements for a screen (each in its own dialect),
// so their tools' times, less the tools' own start-up, should stay within a
// small factor of each other; a screen whose engine time on one engine is
// over a second and more than three times the other's points at a plan
// gone wrong (missing statistics, a join read by a range of its key).
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

#include "bench_support.h"

namespace kpx::bench {

struct ScreenLine {
    QString engine, key, title;
    int rows = 0;
    qint64 ours = 0, peer = 0;
    qint64 engineMs = 0;  // the tool's run less its start-up
    QString note;         // why it was skipped, or the boxes it showed
    double load = -1;     // the machine's load average (1 minute) as it was measured
    bool skipped() const { return !note.isEmpty() && ours == 0 && peer == 0; }
};

// Engine time on one engine against the other's, in ms: flagged when the
// slower is over a second and more than three times the faster.
constexpr qint64 kFlagOverMs = 1000;
constexpr qint64 kFlagFactor = 3;
inline bool CrossEngineFlag(qint64 oneMs, qint64 otherMs) {
    const qint64 slow = std::max(oneMs, otherMs), fast = std::min(oneMs, otherMs);
    return slow > kFlagOverMs && slow > kFlagFactor * fast;
}

class ScreenTable {
public:
    const ScreenLine& add(const ScreenLine& l) {
        lines_.push_back(l);
        return lines_.back();
    }
    const std::vector<ScreenLine>& lines() const { return lines_; }

    // The lines of an earlier run's report (what line() printed), for a
    // run of one engine to be read beside the other's: at a large scale
    // each engine is measured in a run of its own. The lines of `measured`,
    // the engine this run measures anew, are left out (a report of both
    // engines would else set its old times against the other's). Returns
    // the lines read.
    int readReport(const QString& text, const QString& measured = QString()) {
        static const QRegularExpression re(QStringLiteral(
            "^(\\w+) key=(\\S+) rows=(\\d+) ours=(\\d+) peer=(\\d+) ratio=\\S+ engine=(\\d+)(?:.* load=([0-9.]+))?"));
        int n = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = re.match(line);
            if (!m.hasMatch() || m.captured(1) == measured) continue;
            add({m.captured(1), m.captured(2), QString(), m.captured(3).toInt(), m.captured(4).toLongLong(),
                 m.captured(5).toLongLong(), m.captured(6).toLongLong(), QString(),
                 m.captured(7).isEmpty() ? -1 : m.captured(7).toDouble()});
            ++n;
        }
        return n;
    }

    // The same key measured on another engine, if it was.
    const ScreenLine* other(const ScreenLine& l) const {
        for (const ScreenLine& o : lines_)
            if (o.key == l.key && o.engine != l.engine && !o.skipped()) return &o;
        return nullptr;
    }

    // "sqlite 18800 ms > 3 x pg 500 ms" when the key is flagged, else empty.
    QString flag(const QString& key) const {
        for (const ScreenLine& l : lines_) {
            if (l.key != key || l.skipped()) continue;
            const ScreenLine* o = other(l);
            if (o && l.engineMs >= o->engineMs && CrossEngineFlag(l.engineMs, o->engineMs))
                return QStringLiteral("%1 %2 ms > %3 x %4 %5 ms")
                    .arg(l.engine).arg(l.engineMs).arg(kFlagFactor).arg(o->engine).arg(o->engineMs);
        }
        return QString();
    }

    QStringList keys() const {
        QStringList out;
        for (const ScreenLine& l : lines_)
            if (!out.contains(l.key)) out << l.key;
        return out;
    }

    QStringList flagged() const {
        QStringList out;
        for (const QString& k : keys())
            if (!flag(k).isEmpty()) out << k;
        return out;
    }

    // One report line as it is measured; the other engine's time and the
    // flag once both engines have run the key.
    QString line(const ScreenLine& l) const {
        if (l.skipped()) return QStringLiteral("%1 key=%2 skipped: %3").arg(l.engine, l.key, l.note);
        QString s = QStringLiteral("%1 key=%2 rows=%3 ours=%4 peer=%5 ratio=%6 engine=%7")
                        .arg(l.engine, l.key)
                        .arg(l.rows)
                        .arg(l.ours)
                        .arg(l.peer)
                        .arg(Ratio(l.ours, l.peer), 0, 'f', 2)
                        .arg(l.engineMs);
        if (const ScreenLine* o = other(l)) s += QStringLiteral(" %1=%2").arg(o->engine).arg(o->engineMs);
        if (l.load >= 0) s += QStringLiteral(" load=%1").arg(l.load, 0, 'f', 1);
        const QString f = flag(l.key);
        if (!f.isEmpty()) s += QStringLiteral("  FLAGGED: ") + f;
        if (!l.note.isEmpty()) s += QStringLiteral("  # ") + l.note;
        return s;
    }

    // One row per screen (and drill-down), the engines side by side, in
    // Markdown, then what the engines' times flag.
    QString markdown() const {
        QStringList engines;
        std::map<std::pair<QString, QString>, const ScreenLine*> at;
        for (const ScreenLine& l : lines_) {
            if (!engines.contains(l.engine)) engines << l.engine;
            at[{l.key, l.engine}] = &l;
        }
        QString out = QStringLiteral("| Key | Screen | Rows |");
        for (const QString& e : engines)
            out += QStringLiteral(" %1 ours (ms) | %1 peer (ms) | %1 ratio | %1 engine (ms) | %1 load |").arg(e);
        out += QStringLiteral(" Flag |\n|---|---|---:|");
        for (int i = 0; i < engines.size(); ++i) out += QStringLiteral("---:|---:|---:|---:|---:|");
        out += QStringLiteral("---|\n");
        for (const QString& k : keys()) {
            const ScreenLine* first = nullptr;
            for (const QString& e : engines)
                if (const ScreenLine* l = at[{k, e}]; l && (!first || first->title.isEmpty())) first = l;
            const bool skipped = first->skipped();
            out += QStringLiteral("| %1 | %2 | %3 |")
                       .arg(k, first->title, skipped ? QStringLiteral("skipped: ") + first->note : QString::number(first->rows));
            for (const QString& e : engines) {
                const ScreenLine* l = at[{k, e}];
                if (!l || l->skipped()) out += QStringLiteral(" | | | | |");
                else
                    out += QStringLiteral(" %1 | %2 | %3 | %4 | %5 |")
                               .arg(l->ours)
                               .arg(l->peer)
                               .arg(Ratio(l->ours, l->peer), 0, 'f', 2)
                               .arg(l->engineMs)
                               .arg(l->load >= 0 ? QString::number(l->load, 'f', 1) : QString());
            }
            out += QStringLiteral(" %1 |\n").arg(flag(k));
        }
        const QStringList f = flagged();
        if (engines.size() < 2) out += QStringLiteral("\none engine only: no engine times to compare\n");
        else if (f.isEmpty()) out += QStringLiteral("\nno screen flagged: no engine time over %1 ms and %2 x the other's\n").arg(kFlagOverMs).arg(kFlagFactor);
        else out += QStringLiteral("\nflagged (engine time over %1 ms and %2 x the other's): %3\n").arg(kFlagOverMs).arg(kFlagFactor).arg(f.join(QStringLiteral(", ")));
        return out;
    }

private:
    std::vector<ScreenLine> lines_;
};

} // namespace kpx::bench
