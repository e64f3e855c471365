// The order list behind the largest zone of the zone-of-action pivot: from
// the double-click to the filled list (statements, names, values, grid),
// beside the engine's own tool running the list's statements.
//   bench_drilldown [scale] [database file]   (default scale 1000)
// A database file made earlier is reused (as bench_zone_pivot makes it);
// with KPX_TEST_PG set the same runs on PostgreSQL, on the database
// bench_zone_pivot generated for that scale (generated here if missing).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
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
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "order_drilldown.h"
#include "schema.h"
#include "session.h"
#include "zone_pivot.h"

using namespace kpx;

namespace {

void prepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::open(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
}

struct Run {
    qint64 ms = 0;
    qint64 perOrderMs = 0;  // the same orders' lookups one order at a time
    qint64 orders = 0;
    QString listSql;
    QStringList statements;  // what the list runs, for the tool
    QString toolRows;        // the rows the tool's statements bring
};

Run runDrillDown() {
    Run run;
    ZonePivotScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012020");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122030");
    s.findChild<QRadioButton*>("optResumo_0")->click();
    s.cmdConsultar()->click();
    // The zone with the most orders.
    const QString zone = Session.db()
                             .scalar("SELECT ZONA FROM VIEWPVZONAREPRE WHERE DATACAD >= '20200101' AND DATACAD <= "
                                     "'20301231' AND STATUS = 'T' GROUP BY ZONA ORDER BY COUNT(DISTINCT PEDIDO) DESC")
                             ->toString()
                             .trimmed();
    int row = -1;
    for (int r = s.grid()->fixedRows(); r < s.grid()->rows(); ++r)
        if (s.grid()->textMatrix(r, 0).trimmed() == zone) row = r;
    if (row < 0) {
        fprintf(stderr, "zone %s not in the result\n", qPrintable(zone));
        std::exit(1);
    }
    QElapsedTimer t;
    t.start();
    Session.LookupSql = s.drillDownSql(row);
    OrderDrillDown d(&s);
    d.PChaveP->setText(QStringLiteral("PVT"));
    d.show();  // fills the list
    QCoreApplication::processEvents();
    run.ms = t.elapsed();
    run.orders = d.orders();
    run.listSql = Session.LookupSql;
    // For comparison: the two statements per order the list ran before.
    std::vector<OrderKey> keys;
    {
        Recordset rs = Session.db().openRecordset(run.listSql);
        for (; !rs.eof(); rs.moveNext())
            keys.push_back({rs.text(QStringLiteral("EMPRESA")), rs.text(QStringLiteral("UNIDADE")),
                            rs.text(QStringLiteral("PEDIDO"))});
    }
    t.restart();
    for (const OrderKey& k : keys) {
        Currency gross, net;
        OrderDrillDown::orderValue(k.company, k.unit, k.order, QStringLiteral("PVT"), &gross, &net);
        GetOrderForecastDate(k.company, k.unit, k.order, QStringLiteral("PVT"));
    }
    run.perOrderMs = t.elapsed();
    return run;
}

// What the list runs: its statement, the values and first days of its
// orders grouped by company and unit, and the names it shows.
QStringList toolStatements(const QString& listSql) {
    const QString orders = "SELECT EMPRESA, UNIDADE, PEDIDO FROM (" + QString(listSql).remove(" ORDER BY 1,2,3 ") + ") L";
    return {listSql,
            " SELECT EMPRESA, UNIDADE, PEDIDO, SUM(VALORBRUTO), SUM(VALORLIQUIDO), SUM(VALORBRUTOT), "
            "SUM(VALORLIQUIDOT), MIN(PREVISTA), COUNT(*) - COUNT(PREVISTA) FROM VIEWPVDETPEDPAR WHERE "
            "(EMPRESA, UNIDADE, PEDIDO) IN (" + orders + ") AND STATUS <> 'C' AND STATUS <> 'S' "
            "GROUP BY EMPRESA, UNIDADE, PEDIDO"};
}

// The rows of the tool's statements, counted by the tool itself after the
// timed run: the orders, and one row of values per order.
QStringList countStatements(const QString& listSql) {
    QStringList out;
    for (const QString& sql : toolStatements(listSql)) out << "SELECT COUNT(*) FROM (" + sql + ") T";
    return out;
}
QString toolRowCounts(qint64, const QString& outFile) {
    QFile f(outFile);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(", "));
}

void report(const char* engine, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s orders=%lld  double-click to filled list=%lld ms  %s=%lld ms  ratio=%.2f (goal <= 1.3)\n", engine,
           (long long)run.orders, (long long)run.ms, toolName, (long long)tool,
           tool ? double(run.ms) / double(tool) : 0.0);
    printf("%-10s rows of the tool's statements: %s\n", engine, qPrintable(run.toolRows));
    printf("%-10s the same orders' values and days one order at a time: %lld ms\n", engine,
           (long long)run.perOrderMs);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.db");
    db::DemoOptions options;
    options.scale = scale;
    {
        const bool exists = QFile::exists(file);
        prepareSession("DRIVER={SQLite3};Database=" + file, QStringLiteral("SQLITE"));
        if (!exists) db::GenerateDemoData(Session.db(), options);
        else db::CreateSchema(Session.db());  // a database made earlier gets the indexes it lacks
        Run run = runDrillDown();
        const qint64 tool = bench::RunTool(
            "sqlite3", {file}, bench::WriteStatements(dir.filePath("sqlite.sql"), toolStatements(run.listSql)));
        run.toolRows = toolRowCounts(bench::RunTool(
            "sqlite3", {file}, bench::WriteStatements(dir.filePath("sqlite_n.sql"), countStatements(run.listSql)),
            dir.filePath("sqlite_n.out")), dir.filePath("sqlite_n.out"));
        report("sqlite", run, tool, "sqlite3");
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = QStringLiteral("kpx_bench_pivot_%1").arg(scale);
        bool exists = false;
        const QString connect = bench::PgBenchDatabase(pg, name, &exists);
        prepareSession(connect, QStringLiteral("POSTGRESQL"));
        if (!exists) {
            db::GenerateDemoData(Session.db(), options);
        } else {
            db::CreateSchema(Session.db());
        }
        Session.db().execute("ANALYZE");
        Run run = runDrillDown();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const qint64 tool =
            bench::RunTool("psql", bench::PsqlArgs(pg, &env, name) + QStringList{"-A"},
                           bench::WriteStatements(dir.filePath("pg.sql"), toolStatements(run.listSql)), QString(), env);
        run.toolRows = toolRowCounts(
            bench::RunTool("psql", bench::PsqlArgs(pg, &env, name) + QStringList{"-A", "-t"},
                           bench::WriteStatements(dir.filePath("pg_n.sql"), countStatements(run.listSql)),
                           dir.filePath("pg_n.out"), env),
            dir.filePath("pg_n.out"));
        report("postgresql", run, tool, "psql");
        Session.AppDatabase.reset();
    }
    return 0;
}
