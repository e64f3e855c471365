// "Consultar" of the semester shipments against the sales quotas
// ("Produto", the reference month), end to end, beside the engine's own
// command-line tool running the same statements (existence, main, and every
// statement of every row: six quotas, receipts, stock, open orders, name).
//   bench_quota_semester [scale] [database file]
// Scale 1800 gives over 1 million rows in VIEWPVREPFAMILIAITEM (about 575 per
// unit of scale). A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else one
// is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there once
// per scale and reused).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "semester_shipment_quota.h"
#include "session.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    int perRow = 0;  // statements run for the rows
    QStringList statements;
};

Run runScreen(const QString& month) {
    Run run;
    SemesterShipmentQuotaScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue(month);
    s.findChild<QRadioButton*>(QStringLiteral("optResumo_1"))->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    FlexGrid* g = s.grid();
    run.rows = g->rows() - 2;
    const QuotaPairing q = s.query();
    run.statements << q.existenceSql() << q.mainSql();
    for (int r = 2; r < g->rows(); ++r) {
        const QString item = g->textMatrix(r, 0);
        QStringList row = s.rowSql(item);
        row << " SELECT DESCITEM as NOME  FROM VIEWDETALHEITEM  WHERE COD_ITEM = '" + SqlEscape(item) + "'  ORDER BY 1 ";
        run.perRow += int(row.size());
        run.statements << row;
    }
    return run;
}

qint64 runTool(const QString& program, const QStringList& args, const QStringList& statements,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QTemporaryDir dir;
    return bench::RunTool(program, args, bench::WriteStatements(dir.filePath("statements.sql"), statements), QString(),
                          env);
}

void report(const char* engine, const Run& run, qint64 tool, const char* toolName) {
    const double perSecond = run.screenMs ? run.perRow * 1000.0 / double(run.screenMs) : 0.0;
    printf("%-10s 1.2.1.3 rows=%d statements=%d screen=%lld ms (%.0f per-row statements/s)  %s=%lld ms  ratio=%.2f\n",
           engine, run.rows, int(run.statements.size()), (long long)run.screenMs, perSecond, toolName, (long long)tool,
           tool ? double(run.screenMs) / double(tool) : 0.0);
}

void prepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::open(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
}

qint64 viewRows() { return Session.db().scalar("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM")->toLongLong(); }

void runTwice(const char* engine, const QString& month, const QString& program, const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run run = runScreen(month);
        report(engine, run, runTool(program, args, run.statements, env), qPrintable(program));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 1800;
    QTemporaryDir dir;
    const QString file = argc > 2 && argv[2][0] != '-' ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.db");
    db::DemoOptions options;
    options.scale = scale;
    const QString month = options.reference.toString(QStringLiteral("MMyyyy"));
    {
        const bool exists = QFile::exists(file);
        prepareSession("DRIVER={SQLite3};Database=" + file, QStringLiteral("SQLITE"));
        QElapsedTimer t;
        t.start();
        if (!exists) db::GenerateDemoData(Session.db(), options);
        printf("sqlite     %lld rows in VIEWPVREPFAMILIAITEM (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        runTwice("sqlite", month, QStringLiteral("sqlite3"), {file});
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = QStringLiteral("kpx_bench_semester_%1").arg(scale);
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
        printf("postgresql %lld rows in VIEWPVREPFAMILIAITEM (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        runTwice("pg", month, QStringLiteral("psql"), bench::PsqlArgs(pg, &env, name) + QStringList{"-A"}, env);
        Session.AppDatabase.reset();
    }
    return 0;
}
