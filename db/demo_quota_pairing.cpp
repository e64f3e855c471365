#include "demo_quota_pairing.h"

#include <QDate>
#include <map>

#include "demo_support.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

// Months ahead of the reference month with a quota (the semester of the
// reference month and one more).
const int kAhead = 7;

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QDate firstOf(const QString& yyyymm) { return QDate(yyyymm.left(4).toInt(), yyyymm.mid(4, 2).toInt(), 1); }

void pairing(Database& db, Rng& rng, const QString& shipped, const QString& table, const QDate& reference,
             QMap<QString, qint64>& counts) {
    struct Key {
        QString company, family, item;
        bool operator<(const Key& o) const {
            return std::tie(company, family, item) < std::tie(o.company, o.family, o.item);
        }
    };
    struct Seen {
        qint64 total = 0;
        QStringList months;
    };
    std::map<Key, Seen> keys;
    Bulk b(db, table, {"EMPRESA", "FAMILIA", "COD_ITEM", "ANOMESINI", "ANOMESFIM", "QUANTIDADE", "COTA"}, counts);
    auto period = [&](const Key& k, const QDate& from, const QDate& to, qint64 qty, qint64 quota) {
        b.v(k.company).v(k.family).v(k.item).v(day(from)).v(day(to)).n(qty).n(quota).end();
    };
    // The months with shipments: the month's shipped quantity, a quota
    // some above and some below it.
    for (Recordset rs = db.openRecordset(
             QStringLiteral("SELECT EMPRESA, FAMILIA, COD_ITEM, ANOMES, SUM(QUANTIDADE) FROM ") + shipped +
             QStringLiteral(" GROUP BY EMPRESA, FAMILIA, COD_ITEM, ANOMES ORDER BY EMPRESA, FAMILIA, COD_ITEM, ANOMES"));
         !rs.eof(); rs.moveNext()) {
        const Key k{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed()};
        const QString month = rs.text(3).trimmed();
        const qint64 qty = qint64(rs.number(4) + 0.5);
        const QDate first = firstOf(month);
        period(k, first, first.addMonths(1).addDays(-1), qty, (qty * rng.between(70, 135) + 50) / 100);
        Seen& s = keys[k];
        s.total += qty;
        s.months << month;
    }
    // From the reference month on, nothing shipped yet: a quota near the
    // key's mean month; every ninth key also has periods across a month
    // end (before the reference month, and from it into the next), which
    // no month counts.
    const QDate ref(reference.year(), reference.month(), 1);
    int n = 0;
    for (const auto& [k, s] : keys) {
        const qint64 mean = qMax<qint64>(1, s.total / 24);
        for (int i = 0; i <= kAhead; ++i) {
            const QDate first = ref.addMonths(i);
            if (s.months.contains(first.toString(QStringLiteral("yyyyMM")))) continue;
            period(k, first, first.addMonths(1).addDays(-1), 0, qMax<qint64>(1, mean * rng.between(80, 125) / 100));
        }
        if (n++ % 9 == 0) {
            period(k, ref.addMonths(-1).addDays(14), ref.addDays(13), mean, mean + 7);
            period(k, ref.addDays(19), ref.addMonths(1).addDays(9), 0, mean + 11);
        }
    }
    b.flush();
}

} // namespace

void GenerateQuotaPairingViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("quota pairing views"));
    Rng rng(options.seed ^ 0x434F5441504152ULL);
    const QDate reference = options.reference.isValid() ? options.reference : DefaultDemoReference();
    pairing(db, rng, QStringLiteral("VIEWFTFAMILIAITEM"), QStringLiteral("VIEWFTGFAMILIAITEM"), reference, counts);
    pairing(db, rng, QStringLiteral("VIEWFTCOMCITEM"), QStringLiteral("VIEWFTGCOMCITEM"), reference, counts);
}

} // namespace kpx::db
