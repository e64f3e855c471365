// "Consultar" of the invoicing by representative and region at
// "UF/Zona/Município" over 24 months end to end, beside the engine's own
// command-line tool running the same statements (the existence check, the
// main statement and the names of its representatives and zones, each
// code once).
//   bench_rep_region [scale] [database file]
// A database file made earlier (kpxdemo --create --scale N --file F) is
// reused; else one is generated in a temporary folder. With KPX_TEST_PG set
// to an ODBC connect text the same runs on PostgreSQL (a database generated
// there once per scale and reused).
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "demo_bench.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "rep_region_invoicing.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen(const QString& from, const QString& to) {
    Run run;
    RepRegionInvoicingScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(from);
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue(to);
    s.findChild<QRadioButton*>("optResumo_2")->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    run.statements = {s.existenceSql(), s.mainSql(),
                      "SELECT AEMPR_CODIGO, AEMPR_NOME_ABREV FROM SUPAEMPR WHERE AEMPR_TIPO = 'R'",
                      "SELECT ZONAATUACAO, DESCZONAATUACAO FROM VIEWZONAATUACAO"};
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    // The last 24 months of the demo.
    const QString last = Session.db().scalar(QStringLiteral("SELECT MAX(ANOMES) FROM VIEWFTREGIAOREP"))->toString().trimmed();
    const QDate end(last.left(4).toInt(), last.mid(4, 2).toInt(), 1);
    const QString from = end.addMonths(-23).toString("MMyyyy"), to = end.toString("MMyyyy");
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen(from, to);
        const qint64 tool = peer.run(r.statements);
        printf("%-10s 1.2.2.2 rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, r.rows, (long long)r.screenMs,
               qPrintable(peer.program), (long long)tool, bench::Ratio(r.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1000, "VIEWFTREGIAOREP", "kpx_bench_rep_region", runBoth});
}
