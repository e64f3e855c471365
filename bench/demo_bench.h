#pragma once
// The frame the screen benchmarks share: the session a screen expects, the
// demo database made once per scale and reused (a file for SQLite; with
// KPX_TEST_PG set to an ODBC connect text, also a database per scale on
// that PostgreSQL server), and the engine's own tool running the
// statements the screen ran.
//   bench_x [scale] [database file]
// KPX_BENCH_ENGINE=sqlite or =pg measures that engine alone (the other one's
// run can take an hour at a large scale).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app_setup.h"
#include "bench_support.h"
#include "demo_data.h"
#include "errors.h"
#include "msgbox.h"
#include "session.h"

namespace kpx::bench {

inline void PrepareSession(const QString& connect, const QString& kind) {
    Session.AppDatabase = std::shared_ptr<Database>(Database::create(connect).release());
    Session.ConnectString = connect;
    Session.DatabaseKind = kind;
    Session.DecimalPoint = QStringLiteral(".");
    Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    Session.CompanyName = QStringLiteral("BENCH");
}

// The engine's own tool a screen is measured against.
struct Peer {
    const char* engine = "";  // "sqlite" or "pg", for the report lines
    QString program;
    QStringList args;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // The tool running the statements one after the other, in ms.
    qint64 run(const QStringList& statements) const {
        QTemporaryDir dir;
        return RunTool(program, args, WriteStatements(dir.filePath("statements.sql"), statements), QString(), env);
    }
};

struct DemoBench {
    int defaultScale = 1000;
    const char* countView = "";  // its rows tell the size reached
    const char* pgPrefix = "";   // the PostgreSQL database: <prefix>_<scale>
    std::function<void(const Peer&, const db::DemoOptions&)> run;
};

inline int RunDemoBench(int argc, char** argv, const DemoBench& b) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetupApplication(app);  // the programs' font and input rules, as their screens run
    MsgBox::setScripted(true);
    db::DemoOptions options;
    options.scale = argc > 1 ? atoi(argv[1]) : b.defaultScale;
    QTemporaryDir dir;
    const QString file = argc > 2 && argv[2][0] != '-' ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.db");
    auto viewRows = [&] {
        return Session.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(b.countView))->toLongLong();
    };
    auto say = [&](const char* engine, bool reused, qint64 ms) {
        const qint64 rows = viewRows();
        printf("%-10s %lld rows in %s (%s in %lld ms)%s\n", engine, (long long)rows, b.countView,
               reused ? "reused" : "generated", (long long)ms, rows < 1000000 ? "  (below a million: raise the scale)" : "");
    };
    // A failed tool ends the run here, so the application and the
    // temporary database are taken down in order.
    try {
        const QString only = qEnvironmentVariable("KPX_BENCH_ENGINE");
        if (only.isEmpty() || only == QLatin1String("sqlite")) {
            const bool exists = QFile::exists(file);
            PrepareSession("DRIVER={SQLite3};" + ConnectTextAttribute("Database", file), QStringLiteral("SQLITE"));
            QElapsedTimer t;
            t.start();
            if (!exists) db::GenerateDemoData(Session.db(), options);
            say("sqlite", exists, t.elapsed());
            b.run(Peer{"sqlite", QStringLiteral("sqlite3"), SqlitePlannerArgs() << file}, options);
            Session.AppDatabase.reset();
        }
        const QString pg = qEnvironmentVariable("KPX_TEST_PG");
        if (!pg.isEmpty() && (only.isEmpty() || only == QLatin1String("pg"))) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(b.pgPrefix)).arg(options.scale);
            bool exists = false;
            PrepareSession(PgBenchDatabase(pg, name, &exists), QStringLiteral("POSTGRESQL"));
            QElapsedTimer t;
            t.start();
            if (exists) {
                try {
                    viewRows();
                } catch (const KpxError&) {
                    exists = false;  // made by a run that did not finish
                }
            }
            if (!exists) db::GenerateDemoData(Session.db(), options);
            say("postgresql", exists, t.elapsed());
            Peer peer{"pg", QStringLiteral("psql"), {}};
            peer.args = PsqlArgs(pg, &peer.env, name) + QStringList{"-A"};
            b.run(peer, options);
            Session.AppDatabase.reset();
        }
    } catch (const ToolFailed& e) {
        Session.AppDatabase.reset();
        return ReportToolFailure(e);
    }
    return 0;
}

} // namespace kpx::bench
