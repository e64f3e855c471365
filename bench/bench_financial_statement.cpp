// "Consultar" of the statement of the financial result of sales, overall
// (1.2.3.4) and per application (1.2.3.11), over 24 months with the default
// ranges, end to end, beside the engine's own command-line tool running the
// same statements (1.2.3.4: three sums per month; 1.2.3.11: the list of
// applications, then three sums of every application and month at once).
//   bench_financial_statement [scale] [database file]
// Scale 5000 gives some 1 million rows in VIEWFTDEMOSTRAFAT. A database file
// made earlier (kpxdemo --create --scale N --file F) is reused; else one is
// generated in a temporary folder. With KPX_TEST_PG set to an ODBC connect
// text the same runs on PostgreSQL (a database generated there once per
// scale and reused).
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "demo_bench.h"
#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "financial_result.h"
#include "financial_result_by_application.h"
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

const FinancialStatement::Query kQueries[] = {FinancialStatement::Sales, FinancialStatement::Commission,
                                              FinancialStatement::Cost};

template <class S> Run runScreen(const QString& first, const QString& last, const std::function<QStringList(S&)>& statements) {
    Run run;
    S s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.template findChild<MaskEdit*>("txtEntregaInicial")->setValue(first);
    s.template findChild<MaskEdit*>("txtEntregaFinal")->setValue(last);
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 1;
    run.statements = statements(s);
    return run;
}

Run runOverall(const QString& first, const QString& last) {
    return runScreen<FinancialResultScreen>(first, last, [](FinancialResultScreen& s) {
        QStringList out;
        for (const QString& m : s.months())
            for (auto q : kQueries) out << s.monthSql(q, m);
        return out;
    });
}

Run runPerApplication(const QString& first, const QString& last) {
    return runScreen<FinancialResultByApplicationScreen>(first, last, [](FinancialResultByApplicationScreen& s) {
        QStringList out{s.listSql()};
        for (auto q : kQueries) out << s.groupedSql(q);
        return out;
    });
}

void report(const char* engine, const char* screen, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s %-9s rows=%d statements=%lld screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, screen, run.rows,
           (long long)run.statements.size(), (long long)run.screenMs, toolName, (long long)tool,
           tool ? double(run.screenMs) / double(tool) : 0.0);
}

void runBoth(const bench::Peer& peer, const db::DemoOptions&) {
    // The 24 months that end with the last month invoiced, as "MMYYYY".
    const QString lastMonth = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTDEMOSTRAFAT")->toString().trimmed();
    const QDate end(lastMonth.left(4).toInt(), lastMonth.mid(4, 2).toInt(), 1);
    const QString first = end.addMonths(-23).toString("MMyyyy"), last = end.toString("MMyyyy");
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run o = runOverall(first, last);
        report(peer.engine, "1.2.3.4", o, peer.run(o.statements), qPrintable(peer.program));
        const Run a = runPerApplication(first, last);
        report(peer.engine, "1.2.3.11", a, peer.run(a.statements), qPrintable(peer.program));
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::RunDemoBench(argc, argv, {5000, "VIEWFTDEMOSTRAFAT", "kpx_bench_financial", runBoth});
}
