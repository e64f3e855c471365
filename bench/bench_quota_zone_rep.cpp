// "Consultar" of the situation by zone and representative ("Zona/
// Representante", the whole period) end to end, beside the engine's own
// command-line tool running the same statements.
//   bench_quota_zone_rep [scale] [database file]
// Scale 1600 gives some 1.0 million rows in VIEWPVZONAREPRETOT. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused; "--fresh" makes it again).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "session.h"
#include "zone_rep_situation.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen() {
    Run run;
    ZoneRepSituationScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122099");
    s.findChild<QRadioButton*>("optResumo_2")->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 1;
    run.statements = {s.existenceSql(), s.mainSql()};
    return run;
}

qint64 runTool(const QString& program, const QStringList& args, const QStringList& statements,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QTemporaryDir dir;
    return bench::RunTool(program, args, bench::WriteStatements(dir.filePath("statements.sql"), statements), QString(),
                          env);
}

void report(const char* engine, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, run.rows, (long long)run.screenMs, toolName,
           (long long)tool, tool ? double(run.screenMs) / double(tool) : 0.0);
}

void prepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::create(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
}

qint64 viewRows() { return Session.db().scalar("SELECT COUNT(*) FROM VIEWPVZONAREPRETOT")->toLongLong(); }

} // namespace

// A failed tool ends the run through the handler below, the application
// and its temporary files taken down first.
int main(int argc, char** argv) try {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 1600;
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
        printf("sqlite     %lld rows in VIEWPVZONAREPRETOT (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        for (int i = 0; i < 2; ++i) {  // the second run reads a warm file
            const Run run = runScreen();
            report("sqlite", run, runTool("sqlite3", bench::SqlitePlannerArgs() << file, run.statements), "sqlite3");
        }
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = QStringLiteral("kpx_bench_quota_%1").arg(scale);
        const bool fresh = app.arguments().contains(QStringLiteral("--fresh"));
        bool exists = false;
        {
            auto admin = Database::open(pg);
            exists = admin->scalar("SELECT COUNT(*) FROM pg_database WHERE datname = " + SqlQuote(name))->toInt() > 0;
            if (exists && fresh) {
                QSqlQuery(admin->handle()).exec("DROP DATABASE IF EXISTS " + name);
                exists = false;
            }
            if (!exists)
                QSqlQuery(admin->handle()).exec("CREATE DATABASE " + name + " TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'");
        }
        QString connect = pg;
        connect.replace(QRegularExpression("Database=[^;]*", QRegularExpression::CaseInsensitiveOption), "Database=" + name);
        prepareSession(connect, QStringLiteral("POSTGRESQL"));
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
        printf("postgresql %lld rows in VIEWPVZONAREPRETOT (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QStringList args = bench::PsqlArgs(pg, &env, name) + QStringList{"-A"};
        for (int i = 0; i < 2; ++i) {
            const Run run = runScreen();
            report("pg", run, runTool("psql", args, run.statements, env), "psql");
        }
        Session.AppDatabase.reset();
    }
    return 0;
} catch (const kpx::bench::ToolFailed& e) {
    return kpx::bench::ReportToolFailure(e);
}
