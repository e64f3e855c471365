// "Consultar" of the orders against the forecast per company ("Produto",
// "Empresa", the whole period) end to end, beside the engine's own
// command-line tool running the same statements.
//   bench_orders_forecast [scale] [database file]
// The order quantities by day (VIEWPVFAMILIAITEM) must hold at least a
// million rows for the measure to count: the scale is raised until they
// do (a database file made earlier with kpxdemo --create --scale N --file F
// is reused as it is). With KPX_TEST_PG set to an ODBC connect text the
// same runs on PostgreSQL (a database generated there once per scale and
// reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "demo_data.h"
#include "errors.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "orders_forecast.h"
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
    OrdersForecastScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122099");
    s.findChild<QRadioButton*>("optResumo_1")->click();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    run.statements = {s.companyListSql(), s.mainSql(s.pivot().boundClause(s.view() + QStringLiteral(".EMPRESA"))),
                      s.quantitiesSql(s.pivot().boundClause(QStringLiteral("EMPRESA")))};
    return run;
}

qint64 runTool(const QString& program, const QStringList& args, const QStringList& statements,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QTemporaryDir dir;
    return bench::RunTool(program, args, bench::WriteStatements(dir.filePath("statements.sql"), statements), QString(), env);
}

void report(const char* engine, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f (goal 1.30)\n", engine, run.rows, (long long)run.screenMs,
           toolName, (long long)tool, tool ? double(run.screenMs) / double(tool) : 0.0);
}

void prepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::open(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
}

qint64 dayRows() { return Session.db().scalar("SELECT COUNT(*) FROM VIEWPVFAMILIAITEM")->toLongLong(); }

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 1000;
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
        printf("sqlite     %lld rows in VIEWPVFAMILIAITEM (%s in %lld ms)%s\n", (long long)dayRows(),
               exists ? "reused" : "generated", (long long)t.elapsed(), dayRows() < 1000000 ? "  below the million: raise the scale" : "");
        const Run run = runScreen();
        report("sqlite", run, runTool("sqlite3", {file}, run.statements), "sqlite3");
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        bool exists = false;
        const QString name = QStringLiteral("kpx_bench_forecast_%1").arg(scale);
        const QString connect = bench::PgBenchDatabase(pg, name, &exists);
        prepareSession(connect, QStringLiteral("POSTGRESQL"));
        if (exists) {
            try {
                dayRows();
            } catch (const KpxError&) {
                exists = false;
            }
        }
        if (!exists) {
            db::GenerateDemoData(Session.db(), options);
            Session.db().execute("ANALYZE");
        }
        printf("postgresql %lld rows in VIEWPVFAMILIAITEM\n", (long long)dayRows());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QStringList args = bench::PsqlArgs(connect, &env, name) + QStringList{"-A"};
        const Run run = runScreen();
        report("postgresql", run, runTool("psql", args, run.statements, env), "psql");
        Session.AppDatabase.reset();
    }
    return 0;
}
