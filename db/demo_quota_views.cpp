/*
 * Builds the order lines by zone and representative, the invoices by zone, and two monthly
 * comparisons of orders, cancellations and quota. The order lines come first because both monthly
 * tables are summed from them, once by registration day and once by expected day. The quotas come
 * from VIEWCOTAITEMVV, which has to be filled before. Only the invoices use random draws, so the
 * other tables follow entirely from the data they read.
 */
#include "demo_quota_views.h"

#include <QDate>
#include <array>
#include <map>
#include <tuple>

#include "demo_support.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

// Takes in the whole table, not just the rows of the last insert; a query without a value gives 0.
qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

// Order lines by zone and representative: the live lines of every order
// (open or concluded) as active, the cancelled lines and the lines of
// suspended orders under their own status.
void orderLines(Database& db, QMap<QString, qint64>& counts) {
    // Shared by both inserts below, so each SELECT must deliver these eight columns in this order.
    const QString head = QStringLiteral(
        "INSERT INTO VIEWPVZONAREPRETOT (EMPRESA, ZONA, REPRESENTANTE, DATACAD, DATAPRV, STATUS, VALORPEDLIQ, "
        "DESCREPRESENTANTE) ");
    // The live lines are marked 'T' in the source and stored as 'A', the status the monthly sums
    // look for. The join drops lines whose representative has no partner row of type 'R'.
    db.executeInTransaction(head + QStringLiteral(
        "SELECT Z.EMPRESA, Z.ZONA, Z.REPRESENTANTE, Z.DATACAD, Z.DATAPREV, 'A', Z.VALORPEDLIQ, S.AEMPR_NOME_ABREV "
        "FROM VIEWPVZONAREPRE Z, SUPAEMPR S WHERE Z.STATUS = 'T' AND S.AEMPR_TIPO = 'R' "
        "AND S.AEMPR_CODIGO = Z.REPRESENTANTE"));
    // Here the representative comes from the order header and the zone from the representative's
    // own record. The status is copied as it is; the 'S' lines stay in this table, as the monthly
    // sums select only 'A' and 'C'.
    db.executeInTransaction(head + QStringLiteral(
        "SELECT P.EMPRESA, D.ADREP_ZONA_ATUA, H.CODIGOREPRE, H.CADASTRO, P.PREVISTA, P.STATUS, P.VALORLIQUIDOT, "
        "S.AEMPR_NOME_ABREV FROM VIEWPVDETPEDPAR P, VIEWPVDETPEDIDO H, SUPADREP D, SUPAEMPR S "
        "WHERE P.STATUS IN ('C', 'S') AND H.EMPRESA = P.EMPRESA AND H.UNIDADE = P.UNIDADE AND H.PEDIDO = P.PEDIDO "
        "AND D.ADREP_TIPO = 'R' AND D.ADREP_CODIGO = H.CODIGOREPRE AND S.AEMPR_TIPO = 'R' "
        "AND S.AEMPR_CODIGO = H.CODIGOREPRE"));
    counts[QStringLiteral("VIEWPVZONAREPRETOT")] += rowsOf(db, QStringLiteral("VIEWPVZONAREPRETOT"));
}

// Every outgoing invoice with the zone of the invoicing view: most are
// invoicing ('F'), some other invoices ('S').
void invoices(Database& db, Rng& rng, QMap<QString, qint64>& counts) {
    Bulk b(db, QStringLiteral("VIEWNFREGIAOREP"), {"EMPRESA", "ZONAATUACAO", "REPRESENTANTE", "EMISSAO", "TIPO", "VALOR"},
           counts);
    // The fixed order ties each draw to the same invoice on every run with the same seed and data.
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT N.ANFCD_EMPRESA, F.ZONAATUACAO, N.ANFCD_REPRE, N.ANFCD_DATA_EMISSAO, N.ANFCD_TOT_DUPL "
             "FROM VNDANFCD N, VIEWFTDEMOSTRAFAT F WHERE N.ANFCD_TIPO_NOTA = 'S' AND F.EMPRESA = N.ANFCD_EMPRESA "
             "AND F.NUMNOTA = N.ANFCD_NUM_NOTA ORDER BY N.ANFCD_EMPRESA, N.ANFCD_NUM_NOTA"));
         !rs.eof(); rs.moveNext()) {
        // About 15 of 100 invoices become 'S'. The raw amount is passed on with four decimals, so
        // nothing is rounded on the way.
        b.v(rs.text(0).trimmed()).v(rs.text(1).trimmed()).v(rs.text(2).trimmed()).v(rs.text(3).trimmed())
            .v(rng.chance(0.15) ? "S" : "F").fixed(rs.money(4).raw(), 4).end();
    }
    b.flush();
}

// Orders, cancelled orders and quota per company, zone, representative and
// month, the orders placed by registration day or by expected day.
void monthly(Database& db, const QString& table, const QString& day, QMap<QString, qint64>& counts) {
    using Key = std::tuple<QString, QString, QString, QString>;  // company, zone, representative, YYYYMM
    // A key met in either of the two queries below creates an entry, so a month with a quota but
    // no orders still gets its row, and the reverse.
    std::map<Key, std::array<Currency, 3>> sums;                  // orders, cancelled, quota
    // The day argument is placed in the SQL as a column name, so it must name a column of the
    // order lines table. Its first six characters are the month: 20240315 falls in 202403.
    for (Recordset rs = db.openRecordset(
             QStringLiteral("SELECT EMPRESA, ZONA, REPRESENTANTE, SUBSTR(") + day + ",1,6) AS MES, STATUS, "
             "SUM(VALORPEDLIQ) AS VALOR FROM VIEWPVZONAREPRETOT WHERE STATUS IN ('A', 'C') "
             "GROUP BY EMPRESA, ZONA, REPRESENTANTE, SUBSTR(" + day + ",1,6), STATUS");
         !rs.eof(); rs.moveNext()) {
        auto& s = sums[{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed()}];
        // The query lets through just two statuses, so whatever is not 'C' is 'A'. Cancelled
        // amounts are kept apart and are not part of the orders.
        s[rs.text(4).trimmed() == QLatin1String("C") ? 1 : 0] += rs.money(5);
    }
    // A quota counts in the month its period starts, whichever day column the orders use. Several
    // start days within one month add up in the same entry.
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, ZONA, REPRESENTANTE, DATAINI, SUM(VALORCOTA) FROM VIEWCOTAITEMVV "
             "GROUP BY EMPRESA, ZONA, REPRESENTANTE, DATAINI"));
         !rs.eof(); rs.moveNext())
        sums[{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed().left(6)}][2] +=
            rs.money(4);
    // Loaded once to avoid a query per row; a representative without a name gets an empty string
    // when the rows are written.
    QMap<QString, QString> names;
    for (Recordset rs = db.openRecordset(
             QStringLiteral("SELECT AEMPR_CODIGO, AEMPR_NOME_ABREV FROM SUPAEMPR WHERE AEMPR_TIPO = 'R'"));
         !rs.eof(); rs.moveNext())
        names[rs.text(0).trimmed()] = rs.text(1).trimmed();

    Bulk b(db, table, {"EMPRESA", "ZONA", "REPRESENTANTE", "DESCREP", "ANOMESINI", "ANOMESFIM", "VALOR", "VALORCAN",
                       "VALORCOTA"},
           counts);
    for (const auto& [k, s] : sums) {
        const QString& month = std::get<3>(k);
        // The last day is found by going one month ahead and one day back, which handles month
        // lengths and leap years: 202402 gives 20240201 and 20240229.
        const QDate first(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
        b.v(std::get<0>(k)).v(std::get<1>(k)).v(std::get<2>(k)).v(names.value(std::get<2>(k)))
            .v(month + QStringLiteral("01")).v(first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")))
            .fixed(s[0].raw(), 4).fixed(s[1].raw(), 4).fixed(s[2].raw(), 4).end();
    }
    b.flush();
}

} // namespace

void GenerateQuotaViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("quota views"));
    Rng rng(options.seed ^ 0x51554F544156ULL);
    // Must run before the two monthly calls, which read the table it fills.
    orderLines(db, counts);
    invoices(db, rng, counts);
    monthly(db, QStringLiteral("VIEWPVGREPRESENTANTE"), QStringLiteral("DATACAD"), counts);
    monthly(db, QStringLiteral("VIEWPVGREPRESENTAPRV"), QStringLiteral("DATAPRV"), counts);
}

} // namespace kpx::db
