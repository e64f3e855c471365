// "Consultar" of the customers served by zone and representative ("Zona/
// Produto", the whole period) and of the first sale per representative
// ("no Grupo", the whole period) end to end, beside the engine's own
// command-line tool running the statements that give the same figures.
//   bench_attendance [scale] [database file]
// Scale 1700 gives about 1.0 million rows in VIEWPVREPFAMILIAITEM. A
// database file made earlier (kpxdemo --create --scale N --file F) is
// reused; else one is generated in a temporary folder. With KPX_TEST_PG set
// to an ODBC connect text the same runs on PostgreSQL (a database generated
// there once per scale and reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "demo_bench.h"
#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "first_sale.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "session.h"
#include "zone_rep_attendance.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runAttendance() {
    Run run;
    ZoneRepAttendanceScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("122099");
    s.findChild<QRadioButton*>("optResumo_1")->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 3;
    run.statements = s.lastStatements();
    return run;
}

Run runFirstSale() {
    Run run;
    FirstSaleScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122099");
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    // The list, then the values of its orders and the names of its
    // customers, each in one statement.
    const QString listed = QStringLiteral("SELECT 1 FROM VIEWPVPRIVENDA P, VIEWPVPRIVENDAG G WHERE G.TIPOEMPRESA = P.TIPOEMPRESA "
                                          "AND G.CODIGOEMPRESA = P.CODIGOEMPRESA AND G.CADASTRO = P.CADASTRO");
    run.statements = {s.mainSql(),
                      "SELECT EMPRESA, UNIDADE, PEDIDO, SUM(VALORBRUTOT), SUM(VALORLIQUIDOT) FROM VIEWPVDETPEDPAR D WHERE STATUS <> 'C' "
                      "AND EXISTS (" + listed + " AND P.EMPRESA = D.EMPRESA AND P.UNIDADE = D.UNIDADE AND P.PEDIDO = D.PEDIDO) "
                      "GROUP BY EMPRESA, UNIDADE, PEDIDO",
                      "SELECT AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL FROM SUPAEMPR S WHERE AEMPR_TIPO = 'C' AND EXISTS (" + listed +
                          " AND P.CODIGOEMPRESA = S.AEMPR_CODIGO)"};
    return run;
}

void report(const char* engine, const char* screen, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s %-12s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, screen, run.rows, (long long)run.screenMs,
           toolName, (long long)tool, bench::Ratio(run.screenMs, tool));
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run a = runAttendance();
        report(peer.engine, "1.1.10", a, peer.run(a.statements), qPrintable(peer.program));
        const Run f = runFirstSale();
        report(peer.engine, "1.1.12", f, peer.run(f.statements), qPrintable(peer.program));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1700, "VIEWPVREPFAMILIAITEM", "kpx_bench_attendance", runBoth});
}
