#include "demo_customer_returns.h"

#include <QSet>
#include <QStringList>

#include "demo_support.h"

namespace kpx::db {

namespace {
// The share of a month's invoice lines that come back in part: more of
// those that stand against a quota of the month, so that the quota
// follow-up shows returns beside the other figures.
const double kReturned = 0.03;
const double kReturnedWithQuota = 0.3;
} // namespace

void GenerateCustomerReturns(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTDEVCLIENTE"));
    // A stream of its own: the other tables keep their rows.
    demo::Rng rng(options.seed ^ 0x444556434C49ULL);
    struct Row {
        QString company, month, zone, rep, family, item;
        qint64 qty = 0;
    };
    demo::Bulk b(db, QStringLiteral("VIEWFTDEVCLIENTE"),
                 {"EMPRESA", "ANOMES", "ZONA", "REPRESENTANTE", "FAMILIA", "COD_ITEM", "QUANTIDADE"}, counts);
    auto write = [&](const Row& r) {
        const qint64 part = 1 + rng.below(int(qMin<qint64>(r.qty, 1000000)));
        b.v(r.company).v(r.month).v(r.zone).v(r.rep).v(r.family).v(r.item).n(part).end();
    };
    // The keys with a quota of their own month.
    QSet<QString> quotas;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT DISTINCT EMPRESA, SUBSTR(DATAINI,1,6), ZONA, REPRESENTANTE, COD_ITEM FROM VIEWREPCOTAITEMV "
             "WHERE SUBSTR(DATAINI,1,6) = SUBSTR(DATAFIN,1,6)"));
         !rs.eof(); rs.moveNext())
        quotas.insert(QStringList{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
                                  rs.text(4).trimmed()}
                          .join(QLatin1Char('|')));
    // Each invoice line with chance kReturned; a month that drew none
    // returns one of its lines, drawn evenly.
    QString month;
    int seen = 0;
    bool any = false;
    Row fallback;
    auto closeMonth = [&] {
        if (seen > 0 && !any) write(fallback);
        seen = 0;
        any = false;
    };
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, ANOMES, ZONA, REPRESENTANTE, FAMILIA, COD_ITEM, SUM(QUANTIDADE) FROM VIEWFTREPFAMITEM "
             "WHERE TIPO = 'F' AND QUANTIDADE > 0 GROUP BY EMPRESA, ANOMES, ZONA, REPRESENTANTE, FAMILIA, COD_ITEM "
             "ORDER BY ANOMES, EMPRESA, ZONA, REPRESENTANTE, FAMILIA, COD_ITEM"));
         !rs.eof(); rs.moveNext()) {
        const Row r{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
                    rs.text(4).trimmed(), rs.text(5).trimmed(), qint64(rs.number(6) + 0.5)};
        if (r.qty <= 0) continue;
        if (r.month != month) closeMonth();
        month = r.month;
        ++seen;
        if (rng.below(seen) == 0) fallback = r;
        const bool withQuota =
            quotas.contains(QStringList{r.company, r.month, r.zone, r.rep, r.item}.join(QLatin1Char('|')));
        if (rng.chance(withQuota ? kReturnedWithQuota : kReturned)) {
            write(r);
            any = true;
        }
    }
    closeMonth();
    b.flush();
}

} // namespace kpx::db
