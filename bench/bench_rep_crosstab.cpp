// "Consultar" of the zone-by-representative cross-tabs end to end: the
// invoicing ("Expedição/Faturamento", "Valor", "Zona/Produto", the whole
// period) and the sales quota ("Valor Estimado", "Zona/Produto"), beside
// the engine's own command-line tool running the statements the screen ran.
//   bench_rep_crosstab [scale] [database file]
// Scale 2100 gives about 1.1 million rows in VIEWFTREPFAMITEM. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there once
// per scale and reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "demo_bench.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "session.h"
#include "zone_rep_quota_tab.h"
#include "zone_rep_sales.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

template <class Screen>
Run run() {
    Run r;
    Screen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.template findChild<MaskEdit*>("txtEntregaInicial")->setValue("012000");
    s.template findChild<MaskEdit*>("txtEntregaFinal")->setValue("122099");
    s.template findChild<QRadioButton*>("optResumo_1")->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    r.screenMs = t.elapsed();
    r.rows = s.grid()->rows() - 2;
    r.statements = s.lastStatements();
    return r;
}

void report(const char* engine, const char* screen, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s %-12s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, screen, run.rows, (long long)run.screenMs,
           toolName, (long long)tool, bench::Ratio(run.screenMs, tool));
    fflush(stdout);
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run a = run<ZoneRepSalesScreen>();
        report(peer.engine, "1.2.2.12", a, peer.run(a.statements), qPrintable(peer.program));
        const Run b = run<ZoneRepQuotaTabScreen>();
        report(peer.engine, "1.2.2.14", b, peer.run(b.statements), qPrintable(peer.program));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {2100, "VIEWFTREPFAMITEM", "kpx_bench_rep_crosstab", runBoth});
}
