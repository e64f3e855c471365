#include "demo_period_family.h"

namespace kpx::db {

namespace {
qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}
} // namespace

void GeneratePeriodFamilyViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("period invoicing views"));
    db.execute(QStringLiteral(
        "INSERT INTO VIEWFTFAMILIAITEMC (EMPRESA, ANOMES, REPRESENTANTE, FAMILIA, COD_ITEM, QUANTIDADE, VALOR) "
        "SELECT EMPRESA, ANOMES, REPRESENTANTE, FAMILIA, COD_ITEM, SUM(QUANTIDADE), SUM(VALOR) FROM VIEWFTFAMILIAITEM "
        "GROUP BY EMPRESA, ANOMES, REPRESENTANTE, FAMILIA, COD_ITEM"));
    // The cost of a line: 55 % to 80 % of its value, drawn from its month,
    // representative and item, booked negative; about one line in forty
    // (a cost reversal) is positive.
    const QString spread = QStringLiteral(
        "(CAST(SUBSTR(ANOMES,5,2) AS INTEGER) * 7 + CAST(REPRESENTANTE AS INTEGER) * 3 + "
        "CAST(SUBSTR(COD_ITEM,3,5) AS INTEGER))");
    db.execute(QStringLiteral(
                   "INSERT INTO VIEWFTCUSTOSFATFV (EMPRESA, ANOMES, REPRESENTANTE, FAMILIA, COD_ITEM, VALORCUSTO) "
                   "SELECT EMPRESA, ANOMES, REPRESENTANTE, FAMILIA, COD_ITEM, "
                   "ROUND(VALOR * (55 + ") +
               spread + QStringLiteral(" % 26) / 100.0, 2) * (CASE WHEN ") + spread +
               QStringLiteral(" % 41 = 0 THEN 1 ELSE -1 END) FROM VIEWFTFAMILIAITEMC"));
    for (const char* t : {"VIEWFTFAMILIAITEMC", "VIEWFTCUSTOSFATFV"})
        counts[QString::fromLatin1(t)] = rowsOf(db, QString::fromLatin1(t));
}

} // namespace kpx::db
