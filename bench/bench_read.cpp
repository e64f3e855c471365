// Reads N rows x 5 columns through the data layer and through the engine's
// own command-line tool, on the same statement, and prints the times: the
// data layer's block reads (what every read uses) and, for comparison, the
// row-by-row reads through Qt's driver.
//   bench_read [rows]   (PostgreSQL too when KPX_TEST_PG is set)
// The tool and the block reads take turns for KPX_BENCH_ROUNDS rounds (1
// by default); the medians are printed, and the median of the rounds'
// ratios. The row-by-row reads run once.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_support.h"
#include "database.h"

using namespace kpx;

static const char* kQuery = "SELECT ID, CODIGO, NOME, VALOR, QTDE FROM BENCH_ROWS ORDER BY ID";

static qint64 readLayer(Database& db, ReadPath path, long expected) {
    QElapsedTimer t;
    t.start();
    Recordset rs = db.openRecordset(kQuery, path);
    long n = 0;
    double s = 0;
    size_t chars = 0;
    while (!rs.eof()) {
        s += rs.number(QStringLiteral("VALOR"));
        chars += rs.text(QStringLiteral("CODIGO")).size();
        chars += rs.text(QStringLiteral("NOME")).size();
        ++n;
        rs.moveNext();
    }
    const qint64 ms = t.elapsed();
    if (n != expected) {
        fprintf(stderr, "read %ld rows of %ld\n", n, expected);
        std::exit(1);
    }
    (void)s;
    (void)chars;
    return ms;
}

// The tool and the block reads in turns; the row-by-row reads once.
static void measure(const char* engine, Database& db, long n, const char* toolName, const std::function<qint64()>& tool) {
    std::vector<qint64> tools, blocks;
    std::vector<double> ratios;
    for (int round = 0; round < bench::Rounds(1); ++round) {
        tools.push_back(tool());
        blocks.push_back(readLayer(db, ReadPath::Blocks, n));
        ratios.push_back(bench::Ratio(blocks.back(), tools.back()));
    }
    const qint64 rows = readLayer(db, ReadPath::Rows, n);
    const qint64 toolMs = bench::Median(tools);
    printf("%-10s rows=%ld rounds=%zu  row by row=%lld ms  blocks=%lld ms  %s=%lld ms  ratio=%.2f (row by row %.2f; goal <= 1.5)\n",
           engine, n, tools.size(), (long long)rows, (long long)bench::Median(blocks), toolName, (long long)toolMs,
           bench::Median(ratios), bench::Ratio(rows, toolMs));
}

// A failed tool ends the run through the handler below, the application
// and its temporary files taken down first.
int main(int argc, char** argv) try {
    QCoreApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    const long n = argc > 1 ? atol(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.db");
    const QString fill = QStringLiteral(
        "INSERT INTO BENCH_ROWS SELECT x, 'C' || (x %% 1000), 'Nome do cliente ' || x, x * 1.25, x %% 97 FROM %1");
    {
        auto db = Database::create("DRIVER={SQLite3};Database=" + file);
        db->execute("CREATE TABLE BENCH_ROWS (ID INTEGER, CODIGO CHAR(10), NOME VARCHAR(40), VALOR REAL, QTDE REAL)");
        db->execute(QString("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) ").arg(n) +
                    fill.arg("s").replace("%%", "%"));
        measure("sqlite", *db, n, "sqlite3 -csv", [&] {
            return bench::RunTool("sqlite3", bench::SqliteSettingsArgs() + QStringList{"-csv", file, kQuery});
        });
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        auto db = Database::open(pg);
        QSqlQuery(db->handle()).exec("DROP TABLE IF EXISTS BENCH_ROWS");
        db->execute("CREATE TABLE BENCH_ROWS (ID INTEGER, CODIGO CHAR(10), NOME VARCHAR(40), VALOR NUMERIC(15,2), QTDE NUMERIC(15,3))");
        db->execute(fill.arg(QString("generate_series(1,%1) AS g(x)").arg(n)).replace("%%", "%"));
        db->execute("ANALYZE BENCH_ROWS");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QStringList args = bench::PsqlArgs(pg, &env) + QStringList{"-A", "-c", kQuery};
        measure("postgresql", *db, n, "psql -A", [&] { return bench::RunTool("psql", args, QString(), QString(), env); });
        QSqlQuery(db->handle()).exec("DROP TABLE BENCH_ROWS");
    }
    return 0;
} catch (const kpx::bench::ToolFailed& e) {
    return kpx::bench::ReportToolFailure(e);
}
