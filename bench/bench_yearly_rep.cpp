// "Consultar" of the year of invoicing by zone, representative and customer
// ("Faturamento", "Zona/Representante/Cliente", "Mensal"), end to end,
// beside the engine's own command-line tool running the same statements
// (existence, main query, the name lookups of the rows).
//   bench_yearly_rep [scale] [database file]
// Scale 2600 gives some 1.0 million rows in VIEWFTREPFAMITEM. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <cstdio>

#include "annual_zone_rep_customer.h"
#include "demo_bench.h"
#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "session.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

QString lookup(const QString& select, const QString& from, const QString& where) {
    return select + from + where + "' " + " ORDER BY 1 ";
}

Run runScreen(const QString& year) {
    Run run;
    AnnualZoneRepCustomerScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(year);
    s.findChild<QRadioButton*>("optTipo_1")->click();
    s.findChild<QRadioButton*>("optResumo_2")->click();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    FlexGrid* g = s.grid();
    run.rows = g->rows() - 2;
    run.statements = QStringList{s.existenceSql(), s.mainSql()};
    // A name per row: the customer's, the representative's or the zone's.
    for (int r = 2; r < g->rows(); ++r) {
        const QString code = SqlEscape(g->textMatrix(r, 0));
        if (!g->cellFontBoldAt(r, 0))
            run.statements << lookup(" SELECT AEMPR_NOME_ABREV as NOME ", " FROM SUPAEMPR ",
                                     " WHERE AEMPR_TIPO = 'C'   AND  AEMPR_CODIGO = '" + code);
        else if (code.size() > 2)
            run.statements << lookup(" SELECT AEMPR_NOME_ABREV as NOME ", " FROM SUPAEMPR ",
                                     " WHERE AEMPR_TIPO = 'R'   AND  AEMPR_CODIGO = '" + code);
        else
            run.statements << lookup(" SELECT DESCZONAATUACAO as NOME ", " FROM VIEWZONAATUACAO ",
                                     " WHERE ZONAATUACAO = '" + code);
    }
    return run;
}

// The last full year of the data.
QString pastYear() {
    return QString::number(Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTREPFAMITEM")->toString().left(4).toInt() - 1);
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    const QString year = pastYear();
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen(year);
        const qint64 tool = peer.run(r.statements);
        printf("%-10s %-9s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", peer.engine, "1.2.2.15", r.rows,
               (long long)r.screenMs, qPrintable(peer.program), (long long)tool,
               tool ? double(r.screenMs) / double(tool) : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {2600, "VIEWFTREPFAMITEM", "kpx_bench_yearly_rep", runBoth});
}
