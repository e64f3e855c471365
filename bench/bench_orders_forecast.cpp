// "Consultar" of the orders against the forecast per company ("Produto",
// "Empresa", the whole period) end to end, beside the engine's own
// command-line tool running the same statements.
//   bench_orders_forecast [scale] [database file]
// The order quantities by day (VIEWPVFAMILIAITEM) must hold at least a
// million rows for the measure to count: the scale is raised until they
// do (a database file made earlier with kpxdemo --create --scale N --file F
// is reused as it is). With KPX_TEST_PG set to an ODBC connect text the
// same runs on PostgreSQL (a database generated there once per scale and
// reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "demo_bench.h"
#include "demo_data.h"
#include "errors.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "orders_forecast.h"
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
    OrdersForecastScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122099");
    s.findChild<QRadioButton*>("optResumo_1")->click();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    run.statements = {s.companyListSql(), s.mainSql(s.pivot().boundClause(s.view() + QStringLiteral(".EMPRESA"))),
                      s.quantitiesSql(s.pivot().boundClause(QStringLiteral("EMPRESA")))};
    return run;
}

void runOnce(const bench::Peer& peer, const db::DemoOptions&) {
    const Run run = runScreen();
    const qint64 tool = peer.run(run.statements);
    printf("%-10s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f (goal 1.30)\n", peer.engine, run.rows,
           (long long)run.screenMs, qPrintable(peer.program), (long long)tool, bench::Ratio(run.screenMs, tool));
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1000, "VIEWPVFAMILIAITEM", "kpx_bench_forecast", runOnce});
}
