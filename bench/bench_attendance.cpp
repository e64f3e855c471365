// "Consultar" of the customers served by zone and representative ("Zona/
// Produto", the whole period) and of the first sale per representative
// ("no Grupo", the whole period) end to end, beside the engine's own
// command-line tool running the statements that give the same figures.
//   bench_attendance [scale] [database file]
// Scale 1700 gives about 1.0 million rows in VIEWPVREPFAMILIAITEM. A
// database file made earlier (kpxdemo --create --scale N --file F) is
// reused; else one is generated in a temporary folder. With KPX_TEST_PG set
// to an ODBC connect text the same runs on PostgreSQL (a database generated
// there once per scale and reused).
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
#include "first_sale.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "session.h"
#include "zone_rep_attendance.h"

using namespace kpx;

namespace {

struct Run {
    qint64 screenMs = 0;
    int rows = 0;
    QStringList statements;
};

Run runAttendance() {
    Run run;
    ZoneRepAttendanceScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("122099");
    s.findChild<QRadioButton*>("optResumo_1")->click();
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 3;
    run.statements = s.lastStatements();
    return run;
}

Run runFirstSale() {
    Run run;
    FirstSaleScreen s;
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    s.findChild<MaskEdit*>("txtEntregaInicial")->setValue("01012000");
    s.findChild<MaskEdit*>("txtEntregaFinal")->setValue("31122099");
    QElapsedTimer t;
    t.start();
    s.cmdConsultar()->click();
    run.screenMs = t.elapsed();
    run.rows = s.grid()->rows() - 2;
    // The list, then the values of its orders and the names of its
    // customers, each in one statement.
    const QString listed = QStringLiteral("SELECT 1 FROM VIEWPVPRIVENDA P, VIEWPVPRIVENDAG G WHERE G.TIPOEMPRESA = P.TIPOEMPRESA "
                                          "AND G.CODIGOEMPRESA = P.CODIGOEMPRESA AND G.CADASTRO = P.CADASTRO");
    run.statements = {s.mainSql(),
                      "SELECT EMPRESA, UNIDADE, PEDIDO, SUM(VALORBRUTOT), SUM(VALORLIQUIDOT) FROM VIEWPVDETPEDPAR D WHERE STATUS <> 'C' "
                      "AND EXISTS (" + listed + " AND P.EMPRESA = D.EMPRESA AND P.UNIDADE = D.UNIDADE AND P.PEDIDO = D.PEDIDO) "
                      "GROUP BY EMPRESA, UNIDADE, PEDIDO",
                      "SELECT AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL FROM SUPAEMPR S WHERE AEMPR_TIPO = 'C' AND EXISTS (" + listed +
                          " AND P.CODIGOEMPRESA = S.AEMPR_CODIGO)"};
    return run;
}

qint64 runTool(const QString& program, const QStringList& args, const QStringList& statements,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QTemporaryDir dir;
    return bench::RunTool(program, args, bench::WriteStatements(dir.filePath("statements.sql"), statements), QString(), env);
}

void report(const char* engine, const char* screen, const Run& run, qint64 tool, const char* toolName) {
    printf("%-10s %-12s rows=%d screen=%lld ms  %s=%lld ms  ratio=%.2f\n", engine, screen, run.rows, (long long)run.screenMs,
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

qint64 viewRows() { return Session.db().scalar("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM")->toLongLong(); }

void runBoth(const char* engine, const QString& program, const QStringList& args,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    for (int i = 0; i < 2; ++i) {  // the second run reads warm data
        const Run a = runAttendance();
        report(engine, "1.1.10", a, runTool(program, args, a.statements, env), qPrintable(program));
        const Run f = runFirstSale();
        report(engine, "1.1.12", f, runTool(program, args, f.statements, env), qPrintable(program));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MsgBox::setScripted(true);
    const int scale = argc > 1 ? atoi(argv[1]) : 1700;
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
        printf("sqlite     %lld rows in VIEWPVREPFAMILIAITEM (%s in %lld ms)%s\n", (long long)viewRows(),
               exists ? "reused" : "generated", (long long)t.elapsed(), viewRows() < 1000000 ? "  (below a million: raise the scale)" : "");
        runBoth("sqlite", "sqlite3", {file});
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        bool existed = false;
        const QString name = QStringLiteral("kpx_bench_attendance_%1").arg(scale);
        const QString connect = bench::PgBenchDatabase(pg, name, &existed);
        prepareSession(connect, QStringLiteral("POSTGRESQL"));
        if (existed) {
            try {
                viewRows();
            } catch (const KpxError&) {
                existed = false;
            }
        }
        QElapsedTimer t;
        t.start();
        if (!existed) {
            db::GenerateDemoData(Session.db(), options);
            Session.db().execute("ANALYZE");
        }
        printf("postgresql %lld rows in VIEWPVREPFAMILIAITEM (%s in %lld ms)\n", (long long)viewRows(),
               existed ? "reused" : "generated", (long long)t.elapsed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        runBoth("pg", "psql", bench::PsqlArgs(pg, &env, name) + QStringList{"-A"}, env);
        Session.AppDatabase.reset();
    }
    return 0;
}
