// "Consultar" of the situation by zone and representative ("Zona/
// Representante", the whole period) end to end, beside the engine's own
// command-line tool running the same statements.
//   bench_quota_zone_rep [scale] [database file]
// Scale 1600 gives some 1.0 million rows in VIEWPVZONAREPRETOT. A database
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
#include "zone_rep_situation.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen() {
    Run run;
    ZoneRepSituationScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122099");
    s.findChild<QRadioButton*>("optResumo_2")->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 1;
    run.statements = {s.existenceSql(), s.mainSql()};
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen();
        const qint64 tool = peer.run(r.statements);
        printf("%-10s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, r.rows, (long long)r.screenMs,
               qPrintable(peer.program), (long long)tool, bench::Ratio(r.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1600, "VIEWPVZONAREPRETOT", "kpx_bench_quota", runBoth});
}
