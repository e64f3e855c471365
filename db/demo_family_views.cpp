#include "demo_family_views.h"

#include <QDate>

#include "demo_support.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

// The item lines by registration day and kind, with their ordered quantity:
// the material-family view gets its quantity, the sales-family view is new.
void dayViews(Database& db, QMap<QString, qint64>& counts) {
    db.executeInTransaction(QStringLiteral("DELETE FROM VIEWPVCOMCITEM"));
    db.executeInTransaction(QStringLiteral(
        "INSERT INTO VIEWPVCOMCITEM (EMPRESA, COD_ITEM, FAMILIA, DATACAD, TIPO, QUANTIDADE) "
        "SELECT EMPRESA, COD_ITEM, FAMILIA, DATACAD, TIPO, SUM(QTDENCOMENDA) FROM VIEWPVREPCOMCITEM "
        "GROUP BY EMPRESA, COD_ITEM, FAMILIA, DATACAD, TIPO"));
    // By the orders' status: open ('A') or concluded ('E'), the live lines
    // of orders not suspended.
    db.executeInTransaction(QStringLiteral(
        "INSERT INTO VIEWPVFAMILIAITEM (EMPRESA, DATACAD, TIPO, FAMILIA, COD_ITEM, QUANTIDADE) "
        "SELECT C.EMPRESA, C.DATACAD, C.STATUS, F.FAMILIA, C.COD_ITEM, SUM(C.QTDPEDIDA) FROM VIEWPVREPRECLI C, "
        "(SELECT DISTINCT COD_ITEM, FAMILIA FROM VIEWPVREPFAMILIAITEM) F WHERE C.STATUS IN ('A', 'E') AND F.COD_ITEM = C.COD_ITEM "
        "GROUP BY C.EMPRESA, C.DATACAD, C.STATUS, F.FAMILIA, C.COD_ITEM"));
    counts[QStringLiteral("VIEWPVFAMILIAITEM")] += rowsOf(db, QStringLiteral("VIEWPVFAMILIAITEM"));
}

// Ordered quantity per company, month, family and item (cancelled lines
// left out) with a quota near it, some above and some below; the first row of the month before the
// reference month has a quota of 0.
void quotas(Database& db, Rng& rng, const QString& source, const QString& table, const QDate& reference,
            QMap<QString, qint64>& counts) {
    const QString zeroMonth = reference.addMonths(-1).toString(QStringLiteral("yyyyMM"));
    bool zeroDone = false;
    Bulk b(db, table, {"EMPRESA", "DATAINI", "DATAFIN", "FAMILIA", "COD_ITEM", "QUANTIDADE", "COTA"}, counts);
    for (Recordset rs = db.openRecordset(
             QStringLiteral("SELECT EMPRESA, SUBSTR(DATACAD,1,6) AS MES, FAMILIA, COD_ITEM, SUM(QTDENCOMENDA) FROM ") +
             source + QStringLiteral(" WHERE TIPO <> 'C' GROUP BY EMPRESA, SUBSTR(DATACAD,1,6), FAMILIA, COD_ITEM "
                                     "ORDER BY EMPRESA, SUBSTR(DATACAD,1,6), FAMILIA, COD_ITEM"));
         !rs.eof(); rs.moveNext()) {
        const QString month = rs.text(1).trimmed();
        const qint64 qty = qint64(rs.number(4) + 0.5);
        qint64 quota = (qty * rng.between(70, 135) + 50) / 100;
        if (!zeroDone && month == zeroMonth) {
            quota = 0;
            zeroDone = true;
        }
        const QDate first(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
        b.v(rs.text(0).trimmed()).v(month + QStringLiteral("01"))
            .v(first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"))).v(rs.text(2).trimmed())
            .v(rs.text(3).trimmed()).n(qty).n(quota).end();
    }
    b.flush();
}

// Order quantity and value by month of the reference year and the year
// before, in the four kinds: sales or material family, by registration
// ('C') or planned ('P') month.
void yearly(Database& db, const QDate& reference, QMap<QString, qint64>& counts) {
    const QString y1 = QString::number(reference.year()), y0 = QString::number(reference.year() - 1);
    struct Kind { const char* code; const char* families; const char* day; };
    for (const Kind& k : {Kind{"VC", "VIEWPVREPFAMILIAITEM", "DATACAD"}, Kind{"VP", "VIEWPVREPFAMILIAITEM", "DATAPREV"},
                          Kind{"MC", "VIEWPVREPCOMCITEM", "DATACAD"}, Kind{"MP", "VIEWPVREPCOMCITEM", "DATAPREV"}}) {
        const QString month = QStringLiteral("SUBSTR(C.") + QLatin1String(k.day) + QStringLiteral(",1,6)");
        db.executeInTransaction(
            QStringLiteral("INSERT INTO VIEWPVGTFAMILIAITEM (EMPRESA, ANOMES, TIPODATAFAM, FAMILIA, COD_ITEM, "
                           "QUANTIDADE, VALORB) SELECT C.EMPRESA, ") + month + QStringLiteral(", '") +
            QLatin1String(k.code) + QStringLiteral("', F.FAMILIA, C.COD_ITEM, SUM(C.QTDPEDIDA), SUM(C.VALORPEDBRT) "
                                                   "FROM VIEWPVREPRECLI C, (SELECT DISTINCT COD_ITEM, FAMILIA FROM ") +
            QLatin1String(k.families) + QStringLiteral(") F WHERE C.STATUS = 'T' AND F.COD_ITEM = C.COD_ITEM AND SUBSTR(C.") +
            QLatin1String(k.day) + QStringLiteral(",1,4) IN ('") + y0 + QStringLiteral("', '") + y1 +
            QStringLiteral("') GROUP BY C.EMPRESA, ") + month + QStringLiteral(", F.FAMILIA, C.COD_ITEM"));
    }
    counts[QStringLiteral("VIEWPVGTFAMILIAITEM")] += rowsOf(db, QStringLiteral("VIEWPVGTFAMILIAITEM"));
}

// Ordered quantity per company, representative, month, sales family and
// item, by registration day (...C) or forecast day (...P), with a quota
// near it. Its own random stream: the other views keep their figures.
void representativeQuotas(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    Rng rng(options.seed ^ 0x5245505155ULL);
    for (const auto& [table, day] : {std::pair{"VIEWPVGREPFAMILIAITEMC", "DATACAD"}, std::pair{"VIEWPVGREPFAMILIAITEMP", "DATAPREV"}}) {
        const QString month = QStringLiteral("SUBSTR(C.") + QLatin1String(day) + QStringLiteral(",1,6)");
        Bulk b(db, QLatin1String(table),
               {"EMPRESA", "REPRESENTANTE", "FAMILIA", "COD_ITEM", "DATAINI", "DATAFIN", "COTA", "QUANTIDADE"}, counts);
        for (Recordset rs = db.openRecordset(
                 QStringLiteral("SELECT C.EMPRESA, C.REPRESENTANTE, ") + month +
                 QStringLiteral(" AS MES, F.FAMILIA, C.COD_ITEM, SUM(C.QTDPEDIDA) FROM VIEWPVREPRECLI C, "
                                "(SELECT DISTINCT COD_ITEM, FAMILIA FROM VIEWPVREPFAMILIAITEM) F "
                                "WHERE C.STATUS = 'T' AND F.COD_ITEM = C.COD_ITEM GROUP BY C.EMPRESA, C.REPRESENTANTE, ") +
                 month + QStringLiteral(", F.FAMILIA, C.COD_ITEM ORDER BY 1, 2, 3, 4, 5"));
             !rs.eof(); rs.moveNext()) {
            const QString m = rs.text(2).trimmed();
            const qint64 qty = qint64(rs.number(5) + 0.5);
            const qint64 quota = (qty * rng.between(70, 135) + 50) / 100;
            const QDate first(m.left(4).toInt(), m.mid(4, 2).toInt(), 1);
            b.v(rs.text(0).trimmed()).v(rs.text(1).trimmed()).v(rs.text(3).trimmed()).v(rs.text(4).trimmed())
                .v(m + QStringLiteral("01")).v(first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")))
                .n(quota).n(qty).end();
        }
        b.flush();
    }
}

} // namespace

void GenerateFamilyViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("family views"));
    Rng rng(options.seed ^ 0x46414D494C59ULL);
    const QDate reference = options.reference.isValid() ? options.reference : DefaultDemoReference();
    dayViews(db, counts);
    quotas(db, rng, QStringLiteral("VIEWPVREPFAMILIAITEM"), QStringLiteral("VIEWPVGFAMILIAITEM"), reference, counts);
    quotas(db, rng, QStringLiteral("VIEWPVREPCOMCITEM"), QStringLiteral("VIEWPVGCOMCITEM"), reference, counts);
    yearly(db, reference, counts);
    representativeQuotas(db, options, counts);
}

} // namespace kpx::db
