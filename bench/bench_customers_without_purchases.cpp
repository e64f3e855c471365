// "Consultar" of the customers without purchases ("Cliente", "Ult. 12
// meses"), end to end, beside the engine's own command-line tool running
// the same statements: the count, the main query, every last-purchase
// statement and the names of the rows written.
//   bench_customers_without_purchases [scale] [database file]
// Run it at a scale where VIEWFTCLIENTE holds a million rows or more. A
// database file made earlier (kpxdemo --create --scale N --file F) is
// reused; else one is generated in a temporary folder. With KPX_TEST_PG
// set to an ODBC connect text the same runs on PostgreSQL (a database
// generated there once per scale and reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <cstdio>

#include "customers_without_purchases.h"
#include "demo_bench.h"
#include "dialect.h"
#include "flexgrid.h"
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
    CustomersWithoutPurchasesScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_2"))->click();
    s.findChild<QRadioButton*>(QStringLiteral("optResumo_0"))->click();
    s.setRecording(true);
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.statements << s.countSql() << s.mainSql() << s.lastPurchaseStatements();
    // The names of the rows written, each looked up once.
    FlexGrid* g = s.grid();
    QSet<QString> seen;
    for (int r = 1; r < g->rows(); ++r) {
        const QString code = g->textMatrix(r, CustomersWithoutPurchasesScreen::kKeyCol);
        const QString rep = g->textMatrix(r, CustomersWithoutPurchasesScreen::kSecondCol);
        if (code.isEmpty()) continue;
        ++run.rows;
        run.statements << " SELECT AEMPR_NOME_ABREV as NOME  FROM SUPAEMPR  WHERE AEMPR_TIPO = 'C'   AND  AEMPR_CODIGO = '" +
                              SqlEscape(code.trimmed()) + "'  ORDER BY 1 ";
        if (seen.contains(rep)) continue;
        seen.insert(rep);
        run.statements << " SELECT AEMPR_NOME_ABREV as NOME  FROM SUPAEMPR  WHERE AEMPR_TIPO   = 'R'   AND  AEMPR_CODIGO = '" +
                              SqlEscape(rep.trimmed()) + "'  ORDER BY 1 ";
    }
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run run = runScreen();
        const qint64 tool = peer.run(run.statements);
        printf("%-10s 1.2.3.8 rows=%d statements=%lld screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, run.rows,
               (long long)run.statements.size(), (long long)run.screenMs, qPrintable(peer.program), (long long)tool,
               bench::Ratio(run.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {2600, "VIEWFTCLIENTE", "kpx_bench_customers_without", runBoth});
}
