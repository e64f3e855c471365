// "Consultar" of the customer coverage per sales family
// ("Zona/Representante", "Família", 24 months) end to end, beside the
// engine's own command-line tool running the same statements: the
// families with their served customers, the main statement, the grouped
// counts of served customers and the portfolio, and the names of the rows.
//   bench_coverage [scale] [database file]
// Scale 1000 gives about a million rows in VIEWFTREPFAMITEM. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused).
#include <QDate>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "customer_coverage_family.h"
#include "demo_bench.h"
#include "flexgrid.h"
#include "maskedit.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    int families = 0;
    QStringList statements;
};

// The 24 months that end with the last month of the invoicing (MMYYYY each).
std::pair<QString, QString> period() {
    const QString last =
        Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTREPFAMITEM WHERE TIPO = 'F'")->toString().trimmed();
    const QDate end(last.left(4).toInt(), last.mid(4, 2).toInt(), 1);
    return {end.addMonths(-23).toString("MMyyyy"), end.toString("MMyyyy")};
}

Run runScreen() {
    Run run;
    CustomerCoverageFamilyScreen s;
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
    run.families = s.pivot().count();
    run.statements = s.runStatements();
    run.statements << "SELECT FAMILIA, DESCABREVFAM FROM VIEWDETALHEFVENDAS"
                   << "SELECT ZONAATUACAO, DESCZONAATUACAO FROM VIEWZONAATUACAO"
                   << "SELECT AEMPR_CODIGO, AEMPR_NOME_ABREV FROM SUPAEMPR WHERE AEMPR_TIPO = 'R'";
    return run;
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen();
        const qint64 tool = peer.run(r.statements);
        printf("%-10s 1.2.2.6 rows=%d families=%d statements=%lld screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine,
               r.rows, r.families, (long long)r.statements.size(), (long long)r.screenMs, qPrintable(peer.program),
               (long long)tool, bench::Ratio(r.screenMs, tool));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {1000, "VIEWFTREPFAMITEM", "kpx_bench_coverage", runBoth});
}
