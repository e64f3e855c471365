// The plans SQLite chooses for the screens' statements on the demo as it is
// generated, analysed. Without statistics its planner reads the delivery
// lines of every budget line by the typed range of budget numbers: a join
// that grows faster than the square of the data (seconds at a few thousand
// budgets, minutes at tens of thousands). With them it reaches each line by
// its key. The statements are those the screen ran, recorded as it ran.
#include <QtTest>

#include "../bench/screen_run.h"
#include "database.h"
#include "demo_data.h"
#include "dialect.h"
#include "register_budget_screens.h"
#include "register_screens.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

class TstDbDemoPlans : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        if (test::engineKind() != Kind::SQLite) QSKIP("the plans read here are SQLite's");
        registerSalesOrderScreens();
        registerBudgetScreens();
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        {
            // Small scales plan alike with or without statistics: a few
            // thousand order lines are where the two part.
            db::DemoOptions o;
            o.seed = 2;
            o.scale = 4;
            db::GenerateDemoData(*tdb->open(), o);
        }
        tdb->startSession(QStringLiteral("ADMIN"));
        Session.CompanyCode = QStringLiteral("01");
        Session.UnitCode = QStringLiteral("MATRIZ  ");
    }
    void cleanupTestCase() {
        Session.AppDatabase.reset();
        tdb.reset();
    }

    // The screen's statement that reads `table`, run through EXPLAIN QUERY
    // PLAN: the table is searched by its key from the row joined to it
    // (`keyed`), not by a range of that column.
    void joinsByKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("statement");  // a text of the statement only
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyed");
        QTest::newRow("1.3.5 delivery lines") << "135" << "FROM VNDYPECD, VNDYPEIT, VNDYPEPC" << "VNDYPEPC"
                                              << "APEPC_PEDIDO";
    }
    void joinsByKey() {
        QFETCH(QString, key);
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(QString, keyed);
        const bench::ScreenRun run = bench::RunScreen(key, false);
        QVERIFY2(run.skipped.isEmpty(), qPrintable(run.skipped));
        QVERIFY(run.rows > 0);
        QString sql;
        for (const QString& s : run.statements)
            if (s.contains(statement)) sql = s;
        QVERIFY2(!sql.isEmpty(), qPrintable(run.statements.join('\n')));
        QStringList plan, reads;
        for (Recordset rs = Session.db().openRecordset("EXPLAIN QUERY PLAN " + sql); !rs.eof(); rs.moveNext()) {
            const QString detail = rs.text("detail");
            plan << detail;
            if (detail.contains(" " + table + " ")) reads << detail;
        }
        QVERIFY2(reads.size() == 1, qPrintable(plan.join('\n')));
        QVERIFY2(reads[0].startsWith("SEARCH") && reads[0].contains(keyed + "=?") && !reads[0].contains(keyed + ">"),
                 qPrintable(plan.join('\n')));
    }
};

QTEST_MAIN(TstDbDemoPlans)
#include "tst_db_demo_plans.moc"
