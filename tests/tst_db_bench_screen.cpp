// The screen benchmark's recording: the statements it records while a
// screen of the demo runs are what the screen ran. Re-run, they give the
// figures the screen shows, and the drill-down's list. Beside it, what the
// benchmark reads from its figures and how it ends when a tool fails.
#include <QtTest>

#include "../bench/screen_run.h"
#include "../bench/screen_table.h"
#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "msgbox.h"
#include "number_formats.h"
#include "register_screens.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

class TstDbBenchScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        registerSalesOrderScreens();
        tdb = test::openDemoSession(2, QStringLiteral("ADMIN"));
    }
    void cleanupTestCase() {
        Session.AppDatabase.reset();
        tdb.reset();
    }

    // 1.1.5: one statement per situation gives its count and value; the
    // first situation's order list is its drill-down.
    void recordedStatementsGiveTheFigures() {
        const bench::ScreenRun run = bench::RunScreen(QStringLiteral("115"));
        QVERIFY2(run.skipped.isEmpty(), qPrintable(run.skipped));
        QCOMPARE(run.rows, 7);
        QVERIFY(!run.statements.isEmpty());
        // Re-run, the statements that count orders give the grid's rows.
        QStringList counted, shown;
        for (const QString& sql : run.statements) {
            Recordset rs = Session.db().openRecordset(sql);
            if (rs.fieldCount() != 2 || rs.fieldName(0).compare("C", Qt::CaseInsensitive) != 0) continue;
            QVERIFY(!rs.eof());
            counted << FormatWhole(rs.integer("C")) + " " + FormatMoney(rs.money("Valor"));
        }
        QCOMPARE(counted.size(), 7);
        // The same screen run again shows exactly those figures.
        std::unique_ptr<QWidget> screen(FindScreen(QStringLiteral("115"))());
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        bench::ConsultarOf(screen.get())->click();
        FlexGrid* grid = bench::ResultGridOf(screen.get());
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            shown << grid->textMatrix(r, 1).trimmed() + " " + grid->textMatrix(r, 2).trimmed();
        QCOMPARE(counted, shown);

        // The drill-down: its list statement is among those recorded (read
        // on other connections too), and gives the list's rows.
        QVERIFY(run.drilled);
        QVERIFY(run.drillRows > 0);
        int listed = -1;
        for (const QString& sql : run.drillStatements) {
            if (!sql.contains("AS NRO_ITENS")) continue;  // the list itself
            listed = 0;
            for (Recordset rs = Session.db().openRecordset(sql); !rs.eof(); rs.moveNext()) ++listed;
        }
        QCOMPARE(listed, run.drillRows);
        QVERIFY(run.drillStatements.size() > 1);  // the orders' values and names besides the list
    }

    // A bad plan shows as one engine far slower than the other on the same
    // statements: flagged when the slower engine time is over a second and
    // more than three times the other's. A tiny fixture of figures, one
    // engine made slow line by line.
    void crossEngineFlag_data() {
        QTest::addColumn<qint64>("sqliteMs");
        QTest::addColumn<qint64>("pgMs");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("sqlite slow") << qint64(18800) << qint64(500) << true;
        QTest::newRow("pg slow") << qint64(1200) << qint64(3100) << false;
        QTest::newRow("pg slow, over 3 x") << qint64(390) << qint64(1250) << true;
        QTest::newRow("3 x but under a second") << qint64(990) << qint64(100) << false;
        QTest::newRow("over a second, exactly 3 x") << qint64(3000) << qint64(1000) << false;
        QTest::newRow("both slow alike") << qint64(60000) << qint64(45000) << false;
        QTest::newRow("other engine instant") << qint64(1001) << qint64(0) << true;
    }
    void crossEngineFlag() {
        QFETCH(qint64, sqliteMs);
        QFETCH(qint64, pgMs);
        QFETCH(bool, flagged);
        bench::ScreenTable table;
        // The ratio says nothing here: each engine's tool is as slow as its screen.
        table.add({"sqlite", "135", "Consulta", 10, sqliteMs + 40, sqliteMs + 40, sqliteMs, {}});
        table.add({"sqlite", "137", "Outra", 5, 20, 25, 10, {}});
        table.add({"sqlite", "999", "Sem consultar", 0, 0, 0, 0, "no \"Consultar\""});
        table.add({"pg", "135", "Consulta", 10, pgMs + 60, pgMs + 60, pgMs, {}});
        table.add({"pg", "137", "Outra", 5, 30, 35, 10, {}});
        table.add({"pg", "999", "Sem consultar", 0, 0, 0, 0, "no \"Consultar\""});
        QCOMPARE(table.flagged(), flagged ? QStringList{"135"} : QStringList{});
        const QString slow = sqliteMs > pgMs ? QStringLiteral("sqlite %1 ms > 3 x pg %2 ms").arg(sqliteMs).arg(pgMs)
                                             : QStringLiteral("pg %1 ms > 3 x sqlite %2 ms").arg(pgMs).arg(sqliteMs);
        QCOMPARE(table.flag("135"), flagged ? slow : QString());
        // Each line shows the other engine's time beside its own, and the flag.
        const QString pgLine = table.line(table.lines()[3]);
        QVERIFY2(pgLine.contains(QStringLiteral("engine=%1 sqlite=%2").arg(pgMs).arg(sqliteMs)), qPrintable(pgLine));
        QCOMPARE(pgLine.contains("FLAGGED: " + slow), flagged);
        const QString markdown = table.markdown();
        QVERIFY(markdown.contains(flagged ? "flagged (engine time over 1000 ms and 3 x the other's): 135"
                                          : "no screen flagged"));
        QVERIFY(markdown.contains("| 999 | Sem consultar | skipped: no \"Consultar\" |"));
    }

    // A report printed by one run is read back beside another's: at a
    // large scale each engine runs on its own.
    void reportReadBack() {
        bench::ScreenTable pg;
        pg.add({"pg", "135", "Consulta", 10, 700, 560, 500, {}, 2.5});
        pg.add({"pg", "131", "Entrada", 0, 0, 0, 0, "no \"Consultar\""});
        bench::ScreenTable sqlite;
        QCOMPARE(sqlite.readReport("pg tool start-up 60 ms\n" + pg.line(pg.lines()[0]) + "\n" + pg.line(pg.lines()[1])), 1);
        const bench::ScreenLine& read = sqlite.lines()[0];
        QCOMPARE(read.engine + read.key, QStringLiteral("pg135"));
        QCOMPARE(QList<qint64>({read.rows, read.ours, read.peer, read.engineMs}), QList<qint64>({10, 700, 560, 500}));
        QCOMPARE(read.load, 2.5);
        sqlite.add({"sqlite", "135", "Consulta", 10, 18900, 18850, 18800, {}});
        QCOMPARE(sqlite.flagged(), QStringList{"135"});
        // A report of both engines read by a run that measures SQLite again:
        // its old SQLite line is left out, so the new one alone is compared.
        bench::ScreenTable again;
        QCOMPARE(again.readReport(sqlite.line(sqlite.lines()[1]) + "\n" + pg.line(pg.lines()[0]), "sqlite"), 1);
        again.add({"sqlite", "135", "Consulta", 10, 900, 850, 800, {}});
        QCOMPARE(again.flagged(), QStringList());
    }

    // The engine's tool failing ends the benchmark with its message and
    // status 1, the application taken down in order.
    void failedToolEndsTheRun() {
        if (tdb->kind() != Kind::SQLite) QSKIP("the benchmark's frame is the same on both engines");
        const QString program = QCoreApplication::applicationDirPath() + "/bench_screen";
        if (!QFileInfo::exists(program)) QSKIP("bench_screen is not built beside the tests");
        QTemporaryDir dir;
        QFile tool(dir.filePath("sqlite3"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\necho 'Error: no such table: VNDYPEPC' >&2\nexit 1\n");
        tool.close();
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", dir.path() + ":" + env.value("PATH"));
        env.insert("KPX_BENCH_ENGINE", "sqlite");
        p.setProcessEnvironment(env);
        p.start(program, {"117", "1", dir.filePath("bench.db")});
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains("sqlite3 failed (exit 1): Error: no such table: VNDYPEPC"), qPrintable(err));
    }

    // Statements are recorded as sent, then handed over once.
    void recorderTakes() {
        bench::StatementRecorder recorder;
        Session.db().scalar("SELECT 1");
        QCOMPARE(recorder.take(), QStringList{"SELECT 1"});
        QCOMPARE(recorder.take(), QStringList());
    }
};

QTEST_MAIN(TstDbBenchScreen)
#include "tst_db_bench_screen.moc"
