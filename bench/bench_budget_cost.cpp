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

#include "bench_support.h"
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

qint64 runTool(const QString& program, const QStringList& args, const QStringList& statements,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QTemporaryDir dir;
    return bench::RunTool(program, args, bench::WriteStatements(dir.filePath("statements.sql"), statements), QString(),
                          env);
}

void prepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::open(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
}

qint64 viewRows() { return Session.db().scalar("SELECT COUNT(*) FROM VIEWFTFAMITEMCLI")->toLongLong(); }

void runTwice(const char* engine, const QString& program, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run r = runScreen();
        const qint64 tool = runTool(program, args, r.statements, env);
        printf("%-10s 1.2.1.12 detail rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, r.rows,
               (long long)r.screenMs, qPrintable(program), (long long)tool, tool ? double(r.screenMs) / double(tool) : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 2000;
    QTemporaryDir dir;
    const QString file = argc > 2 && argv[2][0] != '-' ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.db");
    db::DemoOptions options;
    options.scale = scale;
    {
        const bool exists = QFile::exists(file);
        prepareSession("DRIVER={SQLite3};Database=" + file, QStringLiteral("SQLITE"));
        QElapsedTimer t;
        t.start();
        if (!exists) db::GenerateDemoData(Session.db(), options);
        printf("sqlite     %lld rows in VIEWFTFAMITEMCLI (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        runTwice("sqlite", QStringLiteral("sqlite3"), {file});
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = QStringLiteral("kpx_bench_budget_cost_%1").arg(scale);
        bool exists = false;
        prepareSession(bench::PgBenchDatabase(pg, name, &exists), QStringLiteral("POSTGRESQL"));
        QElapsedTimer t;
        t.start();
        if (exists) {
            try {
                viewRows();
            } catch (const KpxError&) {
                exists = false;
            }
        }
        if (!exists) {
            db::GenerateDemoData(Session.db(), options);
            Session.db().execute("ANALYZE");
        }
        printf("postgresql %lld rows in VIEWFTFAMITEMCLI (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        runTwice("pg", QStringLiteral("psql"), bench::PsqlArgs(pg, &env, name) + QStringList{"-A"}, env);
        Session.AppDatabase.reset();
    }
    return 0;
}
