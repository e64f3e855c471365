// "Consultar" of the invoicing by zone, representative and customer per
// sales family ("Zona/Representante/Cliente", "Família", every month) end
// to end, beside the engine's own command-line tool running the same
// statements (the families, the cross-tab and the names of its rows, each
// code once).
//   bench_family_crosstab [scale] [database file]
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
#include "zone_family_invoicing.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen() {
    Run run;
    ZoneFamilyInvoicingScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("122099");
    s.findChild<QRadioButton*>("optResumo_2")->click();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    run.statements = {s.familyListSql(), s.mainSql(s.pivot().boundClause(QStringLiteral("VIEWFTREPFAMITEM.FAMILIA"))),
                      "SELECT FAMILIA, DESCABREVFAM FROM VIEWDETALHEFVENDAS",
                      "SELECT ZONAATUACAO, DESCZONAATUACAO FROM VIEWZONAATUACAO",
                      "SELECT AEMPR_TIPO, AEMPR_CODIGO, AEMPR_NOME_ABREV FROM SUPAEMPR WHERE AEMPR_TIPO IN ('C', 'R')"};
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen();
        const qint64 tool = peer.run(r.statements);
        printf("%-10s 1.2.2.4 rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, r.rows, (long long)r.screenMs,
               qPrintable(peer.program), (long long)tool, bench::Ratio(r.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1000, "VIEWFTREPFAMITEM", "kpx_bench_family_crosstab", runBoth});
}
