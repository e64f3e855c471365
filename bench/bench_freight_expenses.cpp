// "Consultar" of the freight expenses at "UF/Rota/Cliente" with "Desp.
// Frete" and "Período" over 24 months end to end, beside the engine's own
// command-line tool running the same statements (the existence check, the
// main statement, the freight, the expenses and the expenses per type of
// every row each in one grouped statement, and the customers' names). The
// screen reads the grouped statements at once on connections of their own;
// the tool runs them one after the other.
//   bench_freight_expenses [scale] [database file]
// A database file made earlier (kpxdemo --create --scale N --file F) is
// reused; else one is generated in a temporary folder. With KPX_TEST_PG set
// to an ODBC connect text the same runs on PostgreSQL (a database generated
// there once per scale and reused).
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "demo_bench.h"
#include "flexgrid.h"
#include "freight_expenses.h"
#include "lookups.h"
#include "maskedit.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen(const QString& from, const QString& to) {
    Run run;
    FreightExpensesScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(from);
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue(to);
    s.findChild<QRadioButton*>("optResumo_10")->click();
    s.findChild<QCheckBox*>("chkDetalheF")->setChecked(true);
    s.findChild<QCheckBox*>("chkDetalheP")->setChecked(true);
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    FlexGrid* g = s.grid();
    for (int r = 2; r < g->rows(); ++r) {
        FreightRow row;
        if (s.rowKeys(r, &row)) ++run.rows;
    }
    run.statements = {s.existenceSql(), s.mainSql(), s.groupedFreightSql(), s.groupedExpenseSql(false),
                      s.groupedExpenseSql(true)};
    // The customers' names, as the screen reads them past its first look-ups.
    run.statements << NameList::partnersSql(PartnerKindCode(PartnerKind::Customer), NameMode::Full);
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    const QString last = Session.db().scalar(QStringLiteral("SELECT MAX(ANOMES) FROM VIEWFTDEMOSTRAFAT"))->toString().trimmed();
    const QDate end(last.left(4).toInt(), last.mid(4, 2).toInt(), 1);
    const QString from = end.addMonths(-23).toString("MMyyyy"), to = end.toString("MMyyyy");
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen(from, to);
        const qint64 tool = peer.run(r.statements);
        printf("%-10s 1.2.3.16 rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, r.rows, (long long)r.screenMs,
               qPrintable(peer.program), (long long)tool, bench::Ratio(r.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1000, "VIEWFTDEMOSTRAFAT", "kpx_bench_freight_expenses", runBoth});
}
