#include "demo_first_sale.h"

#include "demo_support.h"

namespace kpx::db {

// A customer's first order in a company is its order of the earliest
// registration day there (the lowest number when several share that day),
// whatever became of the order later; its first day in the group is the
// earliest of those days.
void GenerateFirstSaleViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("first sales"));
    demo::Bulk b(db, QStringLiteral("VIEWPVPRIVENDA"), {"EMPRESA", "UNIDADE", "PEDIDO", "TIPOEMPRESA", "CODIGOEMPRESA", "CADASTRO"},
                 counts);
    QString previous;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, UNIDADE, PEDIDO, TIPOEMPRESA, CODIGOEMPRESA, CADASTRO FROM VIEWPVDETPEDIDO "
             "ORDER BY TIPOEMPRESA, CODIGOEMPRESA, EMPRESA, CADASTRO, PEDIDO, UNIDADE"));
         !rs.eof(); rs.moveNext()) {
        const QString key = rs.text(3).trimmed() + QLatin1Char('|') + rs.text(4).trimmed() + QLatin1Char('|') + rs.text(0).trimmed();
        if (key == previous) continue;
        previous = key;
        b.v(rs.text(0).trimmed()).v(rs.text(1).trimmed()).v(rs.text(2).trimmed()).v(rs.text(3).trimmed()).v(rs.text(4).trimmed())
            .v(rs.text(5).trimmed()).end();
    }
    b.flush();
    db.execute(QStringLiteral("INSERT INTO VIEWPVPRIVENDAG (TIPOEMPRESA, CODIGOEMPRESA, CADASTRO) "
                              "SELECT TIPOEMPRESA, CODIGOEMPRESA, MIN(CADASTRO) FROM VIEWPVPRIVENDA "
                              "GROUP BY TIPOEMPRESA, CODIGOEMPRESA"));
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM VIEWPVPRIVENDAG"));
    counts[QStringLiteral("VIEWPVPRIVENDAG")] = n ? n->toLongLong() : 0;
}

} // namespace kpx::db
