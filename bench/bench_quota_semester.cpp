// "Consultar" of the semester shipments against the sales quotas
// ("Produto", the reference month), end to end, beside the engine's own
// command-line tool running the same statements (existence, main, and every
// statement of every row: six quotas, receipts, stock, open orders, name).
//   bench_quota_semester [scale] [database file]
// Scale 1800 gives over 1 million rows in VIEWPVREPFAMILIAITEM (about 575 per
// unit of scale). A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else one
// is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there once
// per scale and reused).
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
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "semester_shipment_quota.h"
#include "session.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    int perRow = 0;  // statements run for the rows
    QStringList statements;
};

Run runScreen(const QString& month) {
    Run run;
    SemesterShipmentQuotaScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(month);
    s.findChild<QRadioButton*>(QStringLiteral("optResumo_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    FlexGrid* g = s.grid();
    run.rows = g->rows() - 2;
    const QuotaPairing q = s.query();
    run.statements << q.existenceSql() << q.mainSql();
    for (int r = 2; r < g->rows(); ++r) {
        const QString item = g->textMatrix(r, 0);
        QStringList row = s.rowSql(item);
        row << " SELECT DESCITEM as NOME  FROM VIEWDETALHEITEM  WHERE COD_ITEM = '" + SqlEscape(item) + "'  ORDER BY 1 ";
        run.perRow += int(row.size());
        run.statements << row;
    }
    return run;
}

void report(const char* engine, const Run& run, qint64 tool, const char* toolName) {
    const double perSecond = run.screenMs ? run.perRow * 1000.0 / double(run.screenMs) : 0.0;
    printf("%-10s 1.2.1.3 rows=%d statements=%d screen=%lld ms (%.0f per-row statements/s)  %s=%lld ms  ratio=%.2f\n",
           engine, run.rows, int(run.statements.size()), (long long)run.screenMs, perSecond, toolName, (long long)tool,
           tool ? double(run.screenMs) / double(tool) : 0.0);
}

void runTwice(const bench::Peer& peer, const db::DemoOptions& options) {
    const QString month = options.reference.toString(QStringLiteral("MMyyyy"));
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run run = runScreen(month);
        report(peer.engine, run, peer.run(run.statements), qPrintable(peer.program));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1800, "VIEWPVREPFAMILIAITEM", "kpx_bench_semester", runTwice});
}
