// The budget query screens: "Consultar" with the default filters, end to
// end (statements, lookups, conversions, grid), beside the engine's own
// tool running the same statements.
//   bench_budget_queries [scale] [database file]   (default scale 1000:
//   about 1.25 million budget deliveries)
// A database file made earlier is reused; with KPX_TEST_PG set the same
// runs on PostgreSQL, on a database generated once per scale.
//
// A screen joins the benchmark with one entry in Screens(): its name, how
// to open it with its filters, and the statements its run sends (what the
// tool runs for comparison).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench_support.h"
#include "budget_followup_query_screen.h"
#include "budget_delivery_query_screen.h"
#include "budget_print_screen.h"
#include "currencies.h"
#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "msgbox.h"
#include "session.h"

using namespace kpx;

namespace {

void prepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::create(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
    Session.CompanyCode = QStringLiteral("01");
    Session.UnitCode = QStringLiteral("MATRIZ  ");
}

struct Screen {
    const char* name;
    // Opens the screen with its filters set (not yet queried).
    std::function<std::unique_ptr<QueryScreen>()> open;
    // The statements of a run, once the run is over.
    std::function<QStringList(QueryScreen&)> statements;
    // The run's time over the tool's it should stay within.
    double goal = 1.3;
};

// What the print screen's run reads besides its main statement, each once:
// the IPI of the items, the exchange rates and the representatives' names.
QStringList budgetPrintStatements(QueryScreen& s) {
    return {static_cast<BudgetPrintScreen&>(s).mainSql(),
            "SELECT ADCIT_COD_ITEM, ACLFI_IPI FROM CSTADCIT, GRLACLFI WHERE ADCIT_EMPRESA = '01' AND ADCIT_UNIDADE = 'MATRIZ' "
            "AND ACLFI_EMPRESA = ADCIT_EMPRESA AND ACLFI_UNIDADE = ADCIT_UNIDADE AND ACLFI_CLASS_FISCAL = ADCIT_CLASS_FISCAL",
            "SELECT ACOTA_MOEDA_COTA, ACOTA_DATA_COTA, ACOTA_VALOR_COTA FROM GRLACOTA",
            "SELECT AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL FROM SUPAEMPR WHERE AEMPR_TIPO = 'R'"};
}

// The follow-up query reads its budgets, all their events and the names of
// the customers in three statements.
QStringList followupStatements(QueryScreen& s) {
    auto& f = static_cast<BudgetFollowupQueryScreen&>(s);
    return {f.mainSql(), f.historySql(), f.customerNamesSql()};
}

// What the query by delivery date reads besides its main statement, each
// once: the delivery addresses, the customers' own, the exchange rates and
// the representatives' names.
QStringList budgetDeliveryStatements(QueryScreen& s) {
    const QString today = GetServerDate().toString(QStringLiteral("yyyyMMdd"));
    return {static_cast<BudgetDeliveryQueryScreen&>(s).mainSql(today),
            "SELECT AENDR_TIPO_EMPR, AENDR_CODIGO, AENDR_NUM_ENDER, AENDR_CIDADE, AENDR_ESTADO FROM SUPAENDR",
            "SELECT AEMPR_TIPO, AEMPR_CODIGO, AEMPR_CIDADE, AEMPR_ESTADO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'",
            "SELECT ACOTA_MOEDA_COTA, ACOTA_DATA_COTA, ACOTA_VALOR_COTA FROM GRLACOTA",
            "SELECT AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL FROM SUPAEMPR WHERE AEMPR_TIPO = 'R'"};
}

std::vector<Screen> Screens() {
    return {
        {"1.3.7 Imprime Orcamento",
         [] {
             auto s = std::make_unique<BudgetPrintScreen>();
             s->findChild<QLineEdit*>("txtMoeda")->setText(GetDefaultCurrency().trimmed());
             return std::unique_ptr<QueryScreen>(std::move(s));
         },
         budgetPrintStatements},
        {"1.3.6 Acompanhamento",
         [] { return std::unique_ptr<QueryScreen>(std::make_unique<BudgetFollowupQueryScreen>()); },
         followupStatements, 1.5},
        {"1.3.5 Consulta Orcamento",
         [] {
             auto s = std::make_unique<BudgetDeliveryQueryScreen>();
             s->findChild<QLineEdit*>("txtMoeda")->setText(GetDefaultCurrency().trimmed());
             return std::unique_ptr<QueryScreen>(std::move(s));
         },
         budgetDeliveryStatements, 1.5},
    };
}

void runAll(const char* engine, const std::function<qint64(const QStringList&)>& tool) {
    // KPX_BENCH_SCREEN="1.3.5" runs only the screens whose name holds it.
    const QString only = qEnvironmentVariable("KPX_BENCH_SCREEN");
    for (const Screen& sc : Screens()) {
        if (!only.isEmpty() && !QString::fromLatin1(sc.name).contains(only)) continue;
        std::unique_ptr<QueryScreen> s = sc.open();
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        s->cmdConsultar()->click();
        QCoreApplication::processEvents();
        const qint64 ms = t.elapsed();
        const qint64 toolMs = tool(sc.statements(*s));
        printf("%-10s %-26s rows=%d  Consultar to filled grid=%lld ms  tool=%lld ms  ratio=%.2f (goal <= %.1f)\n", engine,
               sc.name, s->grid()->rows() - s->grid()->fixedRows(), (long long)ms, (long long)toolMs,
               toolMs ? double(ms) / double(toolMs) : 0.0, sc.goal);
    }
}

} // namespace

// A failed tool ends the run through the handler below, the application
// and its temporary files taken down first.
int main(int argc, char** argv) try {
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
        prepareSession("DRIVER={SQLite3};" + ConnectTextAttribute("Database", file), QStringLiteral("SQLITE"));
        if (!exists) db::GenerateDemoData(Session.db(), options);
        const qint64 deliveries = Session.db().scalar("SELECT COUNT(*) FROM VNDYPEPC")->toLongLong();
        printf("sqlite     budget deliveries=%lld\n", (long long)deliveries);
        runAll("sqlite", [&](const QStringList& st) {
            return bench::RunTool("sqlite3", bench::SqlitePlannerArgs() << file, bench::WriteStatements(dir.filePath("sqlite.sql"), st));
        });
        Session.AppDatabase.reset();
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = QStringLiteral("kpx_bench_budget_%1").arg(scale);
        bool exists = false;
        const QString connect = bench::PgBenchDatabase(pg, name, &exists);
        prepareSession(connect, QStringLiteral("POSTGRESQL"));
        if (!exists) {
            db::GenerateDemoData(Session.db(), options);
            Session.db().execute("ANALYZE");
        }
        runAll("postgresql", [&](const QStringList& st) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            return bench::RunTool("psql", bench::PsqlArgs(pg, &env, name) + QStringList{"-A"},
                                  bench::WriteStatements(dir.filePath("pg.sql"), st), QString(), env);
        });
        Session.AppDatabase.reset();
    }
    return 0;
} catch (const kpx::bench::ToolFailed& e) {
    return kpx::bench::ReportToolFailure(e);
}
