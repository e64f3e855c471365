// "Consultar" of the sales-quota follow-up ("Zona/Representante", detail
// "Produto", the month with the most quota lines) end to end, beside the
// engine's own command-line tool running the same statements: the
// existence and main statements and the three statements of every quota
// line.
//   bench_quota_follow_up [scale] [database file]
// The scale must give VIEWFTREPFAMITEM a million rows or more (the report
// line says when it does not). A database file made earlier (kpxdemo
// --create --scale N --file F) is reused; else one is generated in a
// temporary folder. With KPX_TEST_PG set, the same on PostgreSQL.
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>

#include "database.h"
#include "demo_bench.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "quota_follow_up.h"

using namespace kpx;

namespace {

void runOnce(const bench::Peer& peer) {
    const QString month =
        Session.db()
            .scalar("SELECT SUBSTR(DATAINI,1,6) FROM VIEWREPCOTAITEMV GROUP BY SUBSTR(DATAINI,1,6) ORDER BY COUNT(*) DESC")
            ->toString();
    QuotaFollowUpScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(month.mid(4, 2) + month.left(4));
    s.findChild<QRadioButton*>("optResumo_2")->click();
    s.findChild<QRadioButton*>("OptDetalhe_1")->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    const qint64 screenMs = t.elapsed();
    QStringList statements{s.existenceSql(), s.mainSql()};
    for (Recordset rs = Session.db().openRecordset(s.mainSql()); !rs.eof(); rs.moveNext()) {
        const QString group = rs.text(QStringLiteral("xParam")), zone = rs.text(QStringLiteral("xParam1")),
                      detail = rs.text(QStringLiteral("xDetalhe"));
        statements << s.ordersSql(group, zone, detail) << s.invoicingSql(group, zone, detail)
                   << s.returnsSql(group, zone, detail);
    }
    const qint64 toolMs = peer.run(statements);
    printf("%-10s month=%s lines=%lld rows=%d screen=%lld ms  tool=%lld ms  ratio=%.2f\n", peer.engine, qPrintable(month),
           (long long)(statements.size() - 2) / 3, s.grid()->rows() - 2, (long long)screenMs, (long long)toolMs,
           bench::Ratio(screenMs, toolMs));
}

} // namespace

int main(int argc, char** argv) {
    bench::DemoBench b;
    b.defaultScale = 1000;
    b.countView = "VIEWFTREPFAMITEM";
    b.pgPrefix = "kpx_bench_follow_up";
    b.run = [](const bench::Peer& peer, const db::DemoOptions&) {
        for (int i = 0; i < 2; ++i) runOnce(peer);  // the second run reads a warm database
    };
    return bench::RunDemoBench(argc, argv, b);
}
