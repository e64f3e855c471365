// "Consultar" of the year of shipments and invoicing by family and product
// ("Família/Produto", "Mensal") and by customer ("Cliente/Produto"), end to
// end, beside the engine's own command-line tool running the same
// statements (existence, main query, the name lookups of the rows).
//   bench_annual_matrix [scale] [database file]
// Scale 2600 gives some 1.0 million rows in VIEWFTFAMILIAITEM. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "annual_customer_invoicing.h"
#include "annual_product_invoicing.h"
#include "demo_bench.h"
#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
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

template <class S> Run runScreen(const QString& year, int summary, const std::function<void(S&)>& choose,
                                 const std::function<QStringList(S&)>& lookups) {
    Run run;
    S s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.template findChild<MaskEdit*>("txtEntregaInicial")->setValue(year);
    s.template findChild<QRadioButton*>(QStringLiteral("optResumo_%1").arg(summary))->click();
    choose(s);
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    run.statements = QStringList{s.existenceSql(), s.mainSql()} + lookups(s);
    return run;
}

// The product screen: an item's name per item row, a family's per family row.
Run runProducts(const QString& year) {
    return runScreen<AnnualProductInvoicingScreen>(
        year, 2, [](AnnualProductInvoicingScreen& s) { s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click(); },
        [](AnnualProductInvoicingScreen& s) {
            QStringList out;
            FlexGrid* g = s.grid();
            for (int r = 2; r < g->rows(); ++r)
                out << (g->cellFontBoldAt(r, 0)
                            ? lookup(" SELECT DESCABREVFAM as NOME ", " FROM VIEWDETALHEFVENDAS ", " WHERE FAMILIA = '" + SqlEscape(g->textMatrix(r, 0)))
                            : lookup(" SELECT DESCITEM as NOME ", " FROM VIEWDETALHEITEM ", " WHERE COD_ITEM = '" + SqlEscape(g->textMatrix(r, 0))));
            return out;
        });
}

// The customer screen: a customer's name per customer, an item's per item.
Run runCustomers(const QString& year) {
    return runScreen<AnnualCustomerInvoicingScreen>(
        year, 2, [](AnnualCustomerInvoicingScreen&) {},
        [](AnnualCustomerInvoicingScreen& s) {
            QStringList out;
            QSet<QString> customers, items;
            FlexGrid* g = s.grid();
            for (int r = 2; r < g->rows(); ++r) {
                const QString customer = g->textMatrix(r, 0).section('-', 0, 0);
                const QString item = g->textMatrix(r, 1).section('-', 0, 0);
                if (!customers.contains(customer)) {
                    customers.insert(customer);
                    out << lookup(" SELECT AEMPR_NOME_ABREV as NOME ", " FROM SUPAEMPR ",
                                  " WHERE AEMPR_TIPO = 'C'   AND  AEMPR_CODIGO = '" + SqlEscape(customer));
                }
                if (!item.isEmpty() && !items.contains(item)) {
                    items.insert(item);
                    out << lookup(" SELECT DESCITEM as NOME ", " FROM VIEWDETALHEITEM ", " WHERE COD_ITEM = '" + SqlEscape(item));
                }
            }
            return out;
        });
}

void report(const char* engine, const char* screen, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s %-9s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, screen, run.rows,
           (long long)run.screenMs, toolName, (long long)tool, tool ? double(run.screenMs) / double(tool) : 0.0);
}

// The last full year of the data.
QString pastYear() {
    return QString::number(Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTFAMILIAITEM")->toString().left(4).toInt() - 1);
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    const QString year = pastYear();
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run p = runProducts(year);
        report(peer.engine, "1.2.1.1", p, peer.run(p.statements), qPrintable(peer.program));
        const Run c = runCustomers(year);
        report(peer.engine, "1.2.1.4", c, peer.run(c.statements), qPrintable(peer.program));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {2600, "VIEWFTFAMILIAITEM", "kpx_bench_annual", runBoth});
}
