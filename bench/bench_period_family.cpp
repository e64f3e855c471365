// "Consultar" of the invoicing of a range of months per product ("Produto",
// "Mensal", 24 months), end to end, beside the engine's own command-line
// tool running the same statements: existence, main query, one cost
// statement per record and the item names of the rows.
//   bench_period_family [scale] [database file]
// Scale 2400 gives about a million rows in VIEWFTFAMILIAITEMC (scale 400: 176 thousand). A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused).
#include <QApplication>
#include <QDate>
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
#include "period_family_invoicing.h"
#include "session.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

// The 24 months that end with the last full month of the data (MMYYYY each).
std::pair<QString, QString> period() {
    const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTFAMILIAITEMC")->toString().trimmed();
    const QDate end = QDate(last.left(4).toInt(), last.mid(4, 2).toInt(), 1).addMonths(-1);
    const QDate start = end.addMonths(-23);
    return {start.toString("MMyyyy"), end.toString("MMyyyy")};
}

Run runScreen() {
    Run run;
    PeriodFamilyInvoicingScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    const auto [from, to] = period();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(from);
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue(to);
    s.findChild<QRadioButton*>("optResumo_1")->click();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    run.statements << s.existenceSql() << s.mainSql();
    // One cost statement per record of the main query, as the screen ran them.
    for (Recordset rs = Session.db().openRecordset(s.mainSql()); !rs.eof(); rs.moveNext())
        run.statements << s.costSql(1, QString(), rs.text("xParam").trimmed(), rs.text("xPeriodo").trimmed());
    FlexGrid* g = s.grid();
    for (int r = 2; r < g->rows(); ++r)
        run.statements << " SELECT DESCITEM as NOME  FROM VIEWDETALHEITEM  WHERE COD_ITEM = '" + SqlEscape(g->textMatrix(r, 0)) +
                              "'  ORDER BY 1 ";
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run run = runScreen();
        const qint64 tool = peer.run(run.statements);
        printf("%-10s 1.2.1.8 rows=%d statements=%lld screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, run.rows,
               (long long)run.statements.size(), (long long)run.screenMs, qPrintable(peer.program), (long long)tool,
               tool ? double(run.screenMs) / double(tool) : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {2400, "VIEWFTFAMILIAITEMC", "kpx_bench_period", runBoth});
}
