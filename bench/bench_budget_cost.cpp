// "Consultar" of the budgeted cost against the invoiced value ("Custo
// Padrão", "Detalhado por Empresa", no dates), end to end, beside the
// engine's own command-line tool running the same statements (the main
// query and one budget statement per detail row).
//   bench_budget_cost [scale] [database file]
// Scale 2000 gives some 1.0 million rows in VIEWFTFAMITEMCLI. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "demo_bench.h"
#include "budget_cost_comparison.h"
#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "msgbox.h"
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
    BudgetCostComparisonScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.budgetTypeBox()->setCurrentIndex(1);
    emit s.budgetTypeBox()->activated(1);
    s.findChild<QCheckBox*>("chkDetalhe")->setChecked(true);
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.statements << s.mainSql();
    FlexGrid* g = s.grid();
    for (int r = 1; r < g->rows(); ++r) {
        const QString issue = g->textMatrix(r, 5);
        if (g->textMatrix(r, 2).trimmed().isEmpty() || issue.size() < 10) continue;
        ++run.rows;
        run.statements << s.budgetSql(g->textMatrix(r, 2), g->textMatrix(r, 3),
                                      issue.mid(6, 4) + issue.mid(3, 2) + issue.left(2));
    }
    return run;
}

void runTwice(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen();
        const qint64 tool = peer.run(r.statements);
        printf("%-10s 1.2.1.12 detail rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, r.rows,
               (long long)r.screenMs, qPrintable(peer.program), (long long)tool, tool ? double(r.screenMs) / double(tool) : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {2000, "VIEWFTFAMITEMCLI", "kpx_bench_budget_cost", runTwice});
}
