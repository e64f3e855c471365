// The screen benchmark's recording: the statements it records while a
// screen of the demo runs are what the screen ran. Re-run, they give the
// figures the screen shows, and the drill-down's list.
#include <QtTest>

#include "../bench/screen_run.h"
#include "database.h"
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
