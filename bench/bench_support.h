#pragma once
// The result-grid rows the grid and export benchmarks share: a code, a
// name, formatted figures and two raw sort keys, n rows in table BENCH_GRID.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "connection_file.h"
#include "database.h"
#include "dialect.h"

namespace kpx::bench {

// A benchmark database on the PostgreSQL server of `pg`, made once per name
// and reused by later runs: the connect text naming it, and whether it was
// there already (otherwise the caller fills it).
inline QString PgBenchDatabase(const QString& pg, const QString& name, bool* existed) {
    {
        auto admin = Database::open(pg);
        *existed = admin->scalar("SELECT COUNT(*) FROM pg_database WHERE datname = " + SqlQuote(name))->toInt() > 0;
        if (!*existed)
            QSqlQuery(admin->handle()).exec("CREATE DATABASE " + name + " TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'");
    }
    return WithConnectTextValue(pg, "Database", name);
}

// One value of an ODBC connect text ("Database=x;Uid=y").
inline QString ConnectValue(const QString& connect, const QString& key) { return ConnectTextValue(connect, key); }

// psql's arguments for the server, database and user of a connect text;
// the password goes in the environment, never on the command line.
inline QStringList PsqlArgs(const QString& connect, QProcessEnvironment* env, const QString& database = QString()) {
    const QString pwd = ConnectValue(connect, "Pwd").isEmpty() ? ConnectValue(connect, "Password")
                                                               : ConnectValue(connect, "Pwd");
    if (!pwd.isEmpty()) env->insert("PGPASSWORD", pwd);
    QString server = ConnectValue(connect, "Server");
    if (server.isEmpty()) server = ConnectValue(connect, "Servername");
    QString user = ConnectValue(connect, "Uid");
    if (user.isEmpty()) user = ConnectValue(connect, "Username");
    const QString port = ConnectValue(connect, "Port");
    QStringList args{"-X", "-q", "-v", "ON_ERROR_STOP=1"};
    if (!server.isEmpty()) args << "-h" << server;
    if (!port.isEmpty()) args << "-p" << port;
    if (!user.isEmpty()) args << "-U" << user;
    args << "-d" << (database.isEmpty() ? ConnectValue(connect, "Database") : database);
    return args;
}

inline double Ratio(qint64 screenMs, qint64 toolMs) { return toolMs ? double(screenMs) / double(toolMs) : 0.0; }

template <typename T>
T Median(std::vector<T> v) {
    if (v.empty()) return T();
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Rounds of ours and the tool taken in turns: KPX_BENCH_ROUNDS, or
// `fallback` when it is unset.
inline int Rounds(int fallback) {
    const int n = qEnvironmentVariableIntValue("KPX_BENCH_ROUNDS");
    return n > 0 ? n : fallback;
}

// A tool that failed: a failed peer is no measure, so the benchmark ends
// (RunDemoBench reports it and exits with status 1).
struct ToolFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a benchmark's main says when a tool failed: the failure and status 1.
inline int ReportToolFailure(const ToolFailed& e) {
    fprintf(stderr, "the engine's tool failed, so there is no measure to compare with: %s\n", e.what());
    return 1;
}

// Runs an engine's own tool; its output goes to `out` (discarded when
// empty), its input from `in`. Throws ToolFailed when the tool cannot start
// or ends with an error.
inline qint64 RunTool(const QString& program, const QStringList& args, const QString& in = QString(),
                      const QString& out = QString(), const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessEnvironment(env);
    if (!in.isEmpty()) p.setStandardInputFile(in);
    p.setStandardOutputFile(out.isEmpty() ? QProcess::nullDevice() : out);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = p.error() == QProcess::FailedToStart ? QStringLiteral("did not start")
                            : p.exitStatus() != QProcess::NormalExit ? QStringLiteral("crashed")
                                                                      : QStringLiteral("exit %1").arg(p.exitCode());
        throw ToolFailed(QStringLiteral("%1 failed (%2): %3")
                             .arg(program, why, QString::fromLocal8Bit(p.readAllStandardError()).trimmed())
                             .toStdString());
    }
    return t.elapsed();
}

// sqlite3 plans as a connection of ours does: without the Bloom filter on
// joins that the data layer leaves out (it ignores COLLATE RTRIM).
inline QStringList SqlitePlannerArgs() { return {"-cmd", ".testctrl optimizations 0x80000"}; }

// sqlite3's arguments that give it the settings a connection of ours takes
// (the page cache also bounds the memory a sort works in before it spills
// to disk), with what the settings print discarded.
inline QStringList SqliteSettingsArgs() {
    QStringList args = SqlitePlannerArgs() + QStringList{"-cmd", ".output /dev/null"};
    for (const QString& s : Database::connectionSettings(Engine::SQLite)) args << "-cmd" << s;
    return args << "-cmd" << ".output";
}

// Statements into a file for a tool's input.
inline QString WriteStatements(const QString& file, const QStringList& statements) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) throw ToolFailed("cannot write " + file.toStdString());
    for (const QString& s : statements) f.write((s + ";\n").toUtf8());
    return file;
}

inline void CreateGridRows(Database& db, int cols, long n) {
    QString create = "CREATE TABLE BENCH_GRID (C0 CHAR(8), C1 VARCHAR(40)";
    QString select = "SELECT printf('%08d', x), 'Cliente ' || x || ' Comércio Ltda'";
    for (int c = 2; c < cols; ++c) {
        create += QString(", C%1 VARCHAR(20)").arg(c);
        if (c < cols - 2)
            select += QString(", replace(printf('%.2f', (x %% %1) * 13.37), '.', ',')").arg(97 + c * 11);
        else
            select += QString(", printf('%.2f', (x %% %1) * 1.5)").arg(89 + c);
    }
    db.execute(create + ")");
    if (db.engine() == Engine::PostgreSQL) {
        QString pg = "SELECT lpad(x::text, 8, '0'), 'Cliente ' || x || ' Comércio Ltda'";
        for (int c = 2; c < cols; ++c) {
            if (c < cols - 2)
                pg += QString(", replace(to_char((x %% %1) * 13.37, 'FM999999990.00'), '.', ',')").arg(97 + c * 11);
            else
                pg += QString(", to_char((x %% %1) * 1.5, 'FM999999990.00')").arg(89 + c);
        }
        db.execute("INSERT INTO BENCH_GRID " + pg.replace("%%", "%") +
                   QString(" FROM generate_series(1, %1) AS g(x)").arg(n));
        db.execute("ANALYZE BENCH_GRID");
        return;
    }
    db.execute(QString("INSERT INTO BENCH_GRID WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s "
                       "WHERE x < %1) ").arg(n) + select.replace("%%", "%") + " FROM s");
}

} // namespace kpx::bench
