// The plans SQLite chooses for the screens' statements on the demo as it is
// generated, analysed. Without statistics its planner reads the delivery
// lines of every budget line by the typed range of budget numbers: a join
// that grows faster than the square of the data (seconds at a few thousand
// budgets, minutes at tens of thousands). With them it reaches each line by
// its key. Without a histogram of a column it also takes a wide typed range
// (every state, every family) for a selective one; the screens write such
// ranges as filters on SQLite. The statements are those the screen ran,
// recorded as it ran.
#include <QtTest>

#include "../bench/screen_run.h"
#include "database.h"
#include "demo_data.h"
#include "dialect.h"
#include "register_budget_screens.h"
#include "register_invoicing_screens.h"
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
        registerInvoicingScreens();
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

    // Each screen's statement that reads `table`, run through EXPLAIN QUERY
    // PLAN: every reading of the table is the one named (`reads`), never
    // the one refused (`refused`, when given). The 1.3.5 delivery lines are
    // searched by their key from the row joined to them, not by a range of
    // that column; the evolution screens take the month's rows by their
    // index, not every customer of a state range; the screens that group a
    // view whole read its covering index in group order; a list's
    // drill-down asks an order list by the order's key.
    void plans_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("drill");       // a statement of the first row's drill-down
        QTest::addColumn<QString>("statement");  // a text of the statement only
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("reads");
        QTest::addColumn<QString>("refused");
        QTest::newRow("1.3.5 delivery lines") << "135" << false << "FROM VNDYPECD, VNDYPEIT, VNDYPEPC" << "VNDYPEPC"
                                              << "APEPC_PEDIDO=?" << "APEPC_PEDIDO>";
        QTest::newRow("1.2.2.10 month's rows") << "12210" << false << " 0 AS QUANTIDADE " << "VIEWFTREPRESENTANTE"
                                               << "USING INDEX VIEWFTREPRESENTANTE_I1 (ANOMES=?" << "";
        QTest::newRow("1.2.3.2 month's rows") << "1232" << false << "FROM VIEWFTREPRESENTANTE, SUPAEMPR" << "VIEWFTREPRESENTANTE"
                                              << "USING INDEX VIEWFTREPRESENTANTE_I1 (ANOMES=?" << "";
        QTest::newRow("1.2.3.10 inactive customers' purchases") << "12310" << false << "FROM VIEWFTCOMPRAEFET, SUPAEMPR"
                                                               << "VIEWFTCOMPRAEFET" << "VIEWFTCOMPRAEFET_I1 (CLIENTE=? AND TIPOCLI=?"
                                                               << "";
        QTest::newRow("1.2.3.3 one customer's month") << "1233" << false << "FROM VIEWFTCLIENTE, PERMISSAOV" << "VIEWFTCLIENTE"
                                                      << "(CLIENTE=?" << "";
        QTest::newRow("1.1.10 grouped whole") << "1110" << false << "SUM(VALORBRUTO)" << "VIEWPVREPFAMILIAITEM"
                                              << "USING COVERING INDEX VIEWPVREPFAMILIAITEM_I5 (TIPO=?)" << "";
        QTest::newRow("1.1.11 grouped whole") << "1111" << false << "SUM(COTA)" << "VIEWPVGREPFAMILIAITEMP"
                                              << "USING COVERING INDEX VIEWPVGREPFAMILIAITEMP_I1" << "";
        QTest::newRow("1.2.2.8 grouped whole") << "1228" << false << "'PED'" << "VIEWPVZONAREPRETOT"
                                               << "USING COVERING INDEX VIEWPVZONAREPRETOT_I1" << "";
        QTest::newRow("1.2.2.12 grouped whole") << "12212" << false << "SUM(VALOR)" << "VIEWFTREPFAMITEM"
                                                << "USING COVERING INDEX VIEWFTREPFAMITEM_I7" << "";
        QTest::newRow("1.1.5 order list by key") << "115" << true << "VIEWPVPEDIDOESTQ" << "VIEWPVPEDIDOESTQ"
                                                 << "USING COVERING INDEX VIEWPVPEDIDOESTQ_I1" << "";
    }
    void plans() {
        QFETCH(QString, key);
        QFETCH(bool, drill);
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(QString, reads);
        QFETCH(QString, refused);
        const bench::ScreenRun run = bench::RunScreen(key, drill);
        QVERIFY2(run.skipped.isEmpty(), qPrintable(run.skipped));
        QVERIFY(run.rows > 0);
        QVERIFY(!drill || run.drilled);
        const QStringList& ran = drill ? run.drillStatements : run.statements;
        QString sql;
        for (const QString& s : ran)
            if (sql.isEmpty() && s.contains(statement)) sql = s;
        QVERIFY2(!sql.isEmpty(), qPrintable(ran.join('\n')));
        QStringList plan, tableReads;
        for (Recordset rs = Session.db().openRecordset("EXPLAIN QUERY PLAN " + sql); !rs.eof(); rs.moveNext()) {
            const QString detail = rs.text("detail");
            plan << detail;
            if (detail.contains(" " + table + " ")) tableReads << detail;
        }
        QVERIFY2(!tableReads.isEmpty(), qPrintable(sql + '\n' + plan.join('\n')));
        for (const QString& r : tableReads)
            QVERIFY2(r.startsWith("SEARCH") && r.contains(reads) && (refused.isEmpty() || !r.contains(refused)),
                     qPrintable(sql + '\n' + plan.join('\n')));
    }
};

QTEST_MAIN(TstDbDemoPlans)
#include "tst_db_demo_plans.moc"
