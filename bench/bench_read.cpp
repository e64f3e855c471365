// Reads N rows through the data layer and through the engine's own
// command-line tool, on the same query, and prints both times.
//   bench_read [rows]   (PostgreSQL too when KPX_TEST_PG is set)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "database.h"

using namespace kpx;

static const char* kQuery =
    "SELECT ID, CODIGO, NOME, VALOR, QTDE FROM BENCH_ROWS ORDER BY ID";

static qint64 readLayer(Database& db, long* rows, double* sum) {
    QElapsedTimer t;
    t.start();
    Recordset rs = db.openRecordset(kQuery);
    long n = 0;
    double s = 0;
    while (!rs.eof()) {
        s += rs.number("VALOR");
        (void)rs.text("CODIGO");
        (void)rs.text("NOME");
        ++n;
        rs.moveNext();
    }
    *rows = n;
    *sum = s;
    return t.elapsed();
}

static qint64 runTool(const QString& prog, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(prog, args);
    p.waitForFinished(-1);
    return t.elapsed();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const long n = argc > 1 ? atol(argv[1]) : 200000;
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.db");
    const QString fill = QStringLiteral(
        "INSERT INTO BENCH_ROWS SELECT x, 'C' || (x %% 1000), 'Nome do cliente ' || x, x * 1.25, x %% 97 FROM %1");
    {
        auto db = Database::open("DRIVER={SQLite3};Database=" + file);
        db->execute("CREATE TABLE BENCH_ROWS (ID INTEGER, CODIGO CHAR(10), NOME VARCHAR(40), VALOR REAL, QTDE REAL)");
        db->execute(QString("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) ").arg(n) +
                    fill.arg("s").replace("%%", "%"));
        long rows;
        double sum;
        const qint64 layer = readLayer(*db, &rows, &sum);
        const qint64 tool = runTool("sqlite3", {"-csv", file, kQuery});
        printf("sqlite     rows=%ld layer=%lld ms  sqlite3=%lld ms  ratio=%.2f\n", rows, (long long)layer,
               (long long)tool, tool ? double(layer) / tool : 0.0);
    }
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        auto db = Database::open(pg);
        QSqlQuery(db->handle()).exec("DROP TABLE IF EXISTS BENCH_ROWS");
        db->execute("CREATE TABLE BENCH_ROWS (ID INTEGER, CODIGO CHAR(10), NOME VARCHAR(40), VALOR NUMERIC(15,2), QTDE NUMERIC(15,3))");
        db->execute(fill.arg(QString("generate_series(1,%1) AS g(x)").arg(n)).replace("%%", "%"));
        long rows;
        double sum;
        const qint64 layer = readLayer(*db, &rows, &sum);
        const QRegularExpression port("Port=(\\d+)"), user("Uid=([^;]*)");
        const qint64 tool = runTool("psql", {"-h", "127.0.0.1", "-p", port.match(pg).captured(1), "-U",
                                             user.match(pg).captured(1), "-d", "postgres", "-A", "-c", kQuery});
        printf("postgresql rows=%ld layer=%lld ms  psql=%lld ms  ratio=%.2f\n", rows, (long long)layer,
               (long long)tool, tool ? double(layer) / tool : 0.0);
        QSqlQuery(db->handle()).exec("DROP TABLE BENCH_ROWS");
    }
    return 0;
}
