// "Consultar" of the customer portfolio by status (summary "Cliente",
// "Todos os Clientes", the last two full months of the data), end to end,
// beside the engine's own command-line tool running the same statements,
// as the screen recorded them: existence, the compared month's values of
// every customer (one grouped statement), the customers' names (one
// statement) and the main query.
//   bench_portfolio_status [scale] [database file]
// Scale 2250 (and the default 2600) gives over a million rows in
// VIEWFTCLIENTE. A database file made earlier (kpxdemo --create --scale N
// --file F) is reused; else one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC connect
// text the same runs on PostgreSQL (a database generated there once per
// scale and reused).
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "demo_bench.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "portfolio_status.h"
#include "session.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen() {
    Run run;
    PortfolioStatusScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTCLIENTE")->toString().trimmed();
    const QDate compared = QDate(last.left(4).toInt(), last.mid(4, 2).toInt(), 1).addMonths(-1);
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(compared.addMonths(-1).toString("MMyyyy"));
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue(compared.toString("MMyyyy"));
    s.findChild<QRadioButton*>("optResumo_1")->click();
    s.chkTodosClientes()->setChecked(true);
    s.setRecording(true);
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.statements = s.statements();
    FlexGrid* g = s.grid();
    for (int r = 1; r < g->rows(); ++r)
        if (!g->textMatrix(r, 0).isEmpty()) ++run.rows;
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run run = runScreen();
        const qint64 tool = peer.run(run.statements);
        printf("%-10s 1.2.3.1 rows=%d statements=%lld screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, run.rows,
               (long long)run.statements.size(), (long long)run.screenMs, qPrintable(peer.program), (long long)tool,
               bench::Ratio(run.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {2600, "VIEWFTCLIENTE", "kpx_bench_portfolio_status", runBoth});
}
