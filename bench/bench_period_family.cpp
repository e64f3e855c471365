// "Consultar" of the invoicing of a range of months per product ("Produto",
// "Mensal", 24 months), end to end, beside the engine's own command-line
// tool running the same statements: existence, main query, one cost
// statement per record and the item names of the rows.
//   bench_period_family [scale] [database file]
// Scale 2400 gives about a million rows in VIEWFTFAMILIAITEMC (scale 400: 176 thousand). A database
// file made earlier (kpxdemo --create --scale N --file F) is reused; else
// one is generated in a temporary folder. With KPX_TEST_PG set to an ODBC
// connect text the same runs on PostgreSQL (a database generated there
// once per scale and reused).
#include <QApplication>
#include <QDate>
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
#include "period_family_invoicing.h"
#include "session.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

// The 24 months that end with the last full month of the data (MMYYYY each).
std::pair<QString, QString> period() {
    const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTFAMILIAITEMC")->toString().trimmed();
    const QDate end = QDate(last.left(4).toInt(), last.mid(4, 2).toInt(), 1).addMonths(-1);
    const QDate start = end.addMonths(-23);
    return {start.toString("MMyyyy"), end.toString("MMyyyy")};
}

Run runScreen() {
    Run run;
    PeriodFamilyInvoicingScreen s;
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
    run.statements << s.existenceSql() << s.mainSql();
    // One cost statement per record of the main query, as the screen ran them.
    for (Recordset rs = Session.db().openRecordset(s.mainSql()); !rs.eof(); rs.moveNext())
        run.statements << s.costSql(1, QString(), rs.text("xParam").trimmed(), rs.text("xPeriodo").trimmed());
    FlexGrid* g = s.grid();
    for (int r = 2; r < g->rows(); ++r)
        run.statements << " SELECT DESCITEM as NOME  FROM VIEWDETALHEITEM  WHERE COD_ITEM = '" + SqlEscape(g->textMatrix(r, 0)) +
                              "'  ORDER BY 1 ";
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

qint64 viewRows() { return Session.db().scalar("SELECT COUNT(*) FROM VIEWFTFAMILIAITEMC")->toLongLong(); }

void runBoth(const char* engine, const QString& program, const QStringList& args,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run run = runScreen();
        const qint64 tool = runTool(program, args, run.statements, env);
        printf("%-10s 1.2.1.8 rows=%d statements=%lld screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, run.rows,
               (long long)run.statements.size(), (long long)run.screenMs, qPrintable(program), (long long)tool,
               tool ? double(run.screenMs) / double(tool) : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 2400;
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
        printf("sqlite     %lld rows in VIEWFTFAMILIAITEMC (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        runBoth("sqlite", QStringLiteral("sqlite3"), {file});
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = QStringLiteral("kpx_bench_period_%1").arg(scale);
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
        printf("postgresql %lld rows in VIEWFTFAMILIAITEMC (%s in %lld ms)\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        runBoth("pg", QStringLiteral("psql"), bench::PsqlArgs(pg, &env, name) + QStringList{"-A"}, env);
        Session.AppDatabase.reset();
    }
    return 0;
}
