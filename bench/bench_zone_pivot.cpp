// "Consultar" of the zone-of-action pivot end to end (statements, grid fill,
// totals) on a demo database, beside the engine's own command-line tool
// running the same statements.
//   bench_zone_pivot [scale] [database file]
// Scale 1000 gives some 1.2 million rows in the order view. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused).
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "demo_bench.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "zone_pivot.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen(int summary) {
    Run run;
    ZonePivotScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012020");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122030");
    s.findChild<QRadioButton*>("optResumo_" + QString::number(summary))->click();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    // What a run reads: the main statement (whose companies make the column
    // groups), the quotas and the active customers.
    run.statements = {s.mainSql(), s.quotaSql(), s.activeCustomersSql()};
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int summary : {2, 0}) {
        const Run r = runScreen(summary);
        const qint64 tool = peer.run(r.statements);
        printf("%-10s %s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, summary == 2 ? "z/r" : "z",
               r.rows, (long long)r.screenMs, qPrintable(peer.program), (long long)tool, bench::Ratio(r.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1000, "VIEWPVZONAREPRE", "kpx_bench_pivot", runBoth});
}
