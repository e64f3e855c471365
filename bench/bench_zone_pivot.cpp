// "Consultar" of the zone-of-action pivot end to end (statements, grid fill,
// totals) on a demo database, beside the engine's own command-line tool
// running the same statements.
//   bench_zone_pivot [scale] [database file]
// Scale 1000 gives some 1.2 million rows in the order view. A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "demo_data.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "session.h"
#include "zone_pivot.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runScreen(int summary) {
    Run run;
    ZonePivotScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012020");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122030");
    s.findChild<QRadioButton*>("optResumo_" + QString::number(summary))->click();
    s.findChild<QRadioButton*>(QString::fromUtf8("optOpçãoEmp_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    run.statements = {s.companyListSql(), s.mainSql(), s.quotaSql(), s.activeCustomersSql()};
    return run;
}

qint64 runTool(const QString& program, const QStringList& args, const QStringList& statements) {
    QTemporaryDir dir;
    const QString file = dir.filePath("statements.sql");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    for (const QString& s : statements) f.write((s + ";\n").toUtf8());
    f.close();
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardInputFile(file);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    p.waitForFinished(-1);
    return t.elapsed();
}

void report(const char* engine, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, run.rows, (long long)run.screenMs, toolName,
           (long long)tool, tool ? double(run.screenMs) / double(tool) : 0.0);
}

void prepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::open(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.db");
    db::DemoOptions options;
    options.scale = scale;
    {
        const bool exists = QFile::exists(file);
        prepareSession("DRIVER={SQLite3};Database=" + file, QStringLiteral("SQLITE"));
        QElapsedTimer t;
        t.start();
        if (!exists) db::GenerateDemoData(Session.db(), options);
        const qint64 orders = Session.db().scalar("SELECT COUNT(*) FROM VIEWPVZONAREPRE")->toLongLong();
        printf("sqlite     %lld order rows (%s in %lld ms)\n", (long long)orders, exists ? "reused" : "generated",
               (long long)t.elapsed());
        for (int summary : {2, 0}) {
            const Run run = runScreen(summary);
            report(summary == 2 ? "sqlite z/r" : "sqlite z", run, runTool("sqlite3", {file}, run.statements), "sqlite3");
        }
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = QStringLiteral("kpx_bench_pivot");
        {
            auto admin = Database::open(pg);
            QSqlQuery(admin->handle()).exec("DROP DATABASE IF EXISTS " + name);
            QSqlQuery(admin->handle()).exec("CREATE DATABASE " + name + " TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'");
        }
        QString connect = pg;
        connect.replace(QRegularExpression("Database=[^;]*"), "Database=" + name);
        prepareSession(connect, QStringLiteral("POSTGRESQL"));
        QElapsedTimer t;
        t.start();
        db::GenerateDemoData(Session.db(), options);
        Session.db().execute("ANALYZE");
        const qint64 orders = Session.db().scalar("SELECT COUNT(*) FROM VIEWPVZONAREPRE")->toLongLong();
        printf("postgresql %lld order rows (generated in %lld ms)\n", (long long)orders, (long long)t.elapsed());
        const QRegularExpression port("Port=(\\d+)"), user("Uid=([^;]*)");
        const QStringList args{"-h", "127.0.0.1", "-p", port.match(pg).captured(1), "-U", user.match(pg).captured(1),
                               "-d", name, "-A", "-q"};
        for (int summary : {2, 0}) {
            const Run run = runScreen(summary);
            report(summary == 2 ? "pg z/r" : "pg z", run, runTool("psql", args, run.statements), "psql");
        }
        Session.AppDatabase.reset();
        auto admin = Database::open(pg);
        QSqlQuery(admin->handle()).exec("DROP DATABASE IF EXISTS " + name);
    }
    return 0;
}
