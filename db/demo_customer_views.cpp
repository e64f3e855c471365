#include "demo_customer_views.h"

#include <QHash>
#include <QStringList>
#include <vector>

#include "demo_support.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

int monthIndex(const QString& yyyymm) { return yyyymm.left(4).toInt() * 12 + yyyymm.mid(4, 2).toInt() - 1; }

// Promotions: every fifth customer (codes ending in 1 or 6) is promoted in
// runs of three consecutive months out of four, and every fifth other one
// (codes ending in 3 or 8) in single months, one in six. The promoter is a
// representative of the zone of the customer's own representative, the
// same one for a customer, so each promoter works in one zone while a
// zone's customers live in several states. The promoted sales are a part
// (40 to 100 %) of what the customer was invoiced that month.
void promotions(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    Rng rng(options.seed ^ 0x50524F4D4F434C49ULL);
    QHash<QString, QStringList> repsOfZone;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT ADREP_ZONA_ATUA, ADREP_CODIGO FROM SUPADREP WHERE ADREP_TIPO = 'R' ORDER BY ADREP_CODIGO"));
         !rs.eof(); rs.moveNext())
        repsOfZone[rs.text(0).trimmed()] << rs.text(1).trimmed();
    Bulk b(db, QStringLiteral("VIEWFTCLIENTEPROMOTOR"),
           {"EMPRESA", "ANOMES", "TIPOCLI", "CLIENTE", "ZONA", "PROMOTOR", "VALOR"}, counts);
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT F.EMPRESA, F.ANOMES, F.CLIENTE, D.ADREP_ZONA_ATUA, SUM(F.VALOR) "
             "FROM VIEWFTCLIENTE F, SUPAEMPR C, SUPADREP D "
             "WHERE C.AEMPR_TIPO = F.TIPOCLI AND C.AEMPR_CODIGO = F.CLIENTE "
             "AND D.ADREP_TIPO = 'R' AND D.ADREP_CODIGO = C.AEMPR_REPR "
             "GROUP BY F.EMPRESA, F.ANOMES, F.CLIENTE, D.ADREP_ZONA_ATUA "
             "ORDER BY F.EMPRESA, F.ANOMES, F.CLIENTE"));
         !rs.eof(); rs.moveNext()) {
        const QString customer = rs.text(2).trimmed(), zone = rs.text(3).trimmed();
        const int n = customer.toInt(), m = monthIndex(rs.text(1).trimmed());
        const bool runs = n % 5 == 1 && m % 4 != 3;
        const bool single = n % 5 == 3 && (m + n) % 6 == 0;
        const QStringList& reps = repsOfZone.value(zone);
        if ((!runs && !single) || reps.isEmpty()) continue;
        const Currency value = rs.money(4);
        const qint64 cents = value.raw() / 100 * rng.between(40, 100) / 100;
        if (cents == 0) continue;
        b.v(rs.text(0).trimmed()).v(rs.text(1).trimmed()).v("C").v(customer).v(zone)
            .v(reps[(n / 5) % int(reps.size())]).m(cents).end();
    }
    b.flush();
}

} // namespace

void GenerateCustomerViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTCLIENTE"));
    // One row per invoiced item of a customer in a month, with the
    // customer's status: the screens sum them per customer.
    db.execute(QStringLiteral(
        "INSERT INTO VIEWFTCLIENTE (EMPRESA, ANOMES, TIPOCLI, CLIENTE, STATUS, VALOR) "
        "SELECT F.EMPRESA, F.ANOMES, F.TIPOCLI, F.CLIENTE, C.AEMPR_STATUS, F.VALOR "
        "FROM VIEWFTFAMILIAITEM F, SUPAEMPR C WHERE C.AEMPR_TIPO = F.TIPOCLI AND C.AEMPR_CODIGO = F.CLIENTE"));
    counts[QStringLiteral("VIEWFTCLIENTE")] = rowsOf(db, QStringLiteral("VIEWFTCLIENTE"));
    // The outgoing invoices that count (not cancelled), summed per
    // customer, issue day and representative, in the customer's state.
    db.execute(QStringLiteral(
        "INSERT INTO VIEWFTCOMPRAEFET (EMPRESA, TIPOCLI, CLIENTE, UF, EMISSAO, VALORV, TIPOREPRESENTANTE, REPRESENTANTE) "
        "SELECT N.ANFCD_EMPRESA, N.ANFCD_TIPO_EMPR, N.ANFCD_CLIENTE, C.AEMPR_ESTADO, N.ANFCD_DATA_EMISSAO, "
        "SUM(N.ANFCD_TOT_DUPL), N.ANFCD_TIPO_REPRE, N.ANFCD_REPRE FROM VNDANFCD N, SUPAEMPR C "
        "WHERE N.ANFCD_TIPO_NOTA = 'S' AND N.ANFCD_FLAG_NOTA <> 'C' AND N.ANFCD_FLAG_NOTA <> ' ' "
        "AND C.AEMPR_TIPO = N.ANFCD_TIPO_EMPR AND C.AEMPR_CODIGO = N.ANFCD_CLIENTE "
        "GROUP BY N.ANFCD_EMPRESA, N.ANFCD_TIPO_EMPR, N.ANFCD_CLIENTE, C.AEMPR_ESTADO, N.ANFCD_DATA_EMISSAO, "
        "N.ANFCD_TIPO_REPRE, N.ANFCD_REPRE"));
    counts[QStringLiteral("VIEWFTCOMPRAEFET")] = rowsOf(db, QStringLiteral("VIEWFTCOMPRAEFET"));
    if (options.progress) options.progress(QStringLiteral("VIEWFTCLIENTEPROMOTOR"));
    promotions(db, options, counts);
    // A few invoiced customers have no sales data: the screens that need
    // their market or route leave them out.
    db.execute(QStringLiteral(
        "DELETE FROM VNDAEMDF WHERE AEMDF_TIPO = 'C' AND AEMDF_CODIGO IN "
        "(SELECT DISTINCT CLIENTE FROM VIEWFTCLIENTE WHERE CLIENTE LIKE '%7' AND CLIENTE LIKE '%3_')"));
}

} // namespace kpx::db
