// The plans SQLite chooses for the screens' statements on the demo, planned
// with the statistics of a large scale (millions of rows in the largest
// views), where a wrong way in costs seconds or minutes. Without statistics
// its planner reads the delivery lines of every budget line by the typed
// range of budget numbers: a join that grows faster than the square of the
// data. With them it reaches each line by its key. Without a histogram of a
// column it also takes a wide typed range (every state, every family) for a
// selective one; the screens write such ranges as filters on SQLite. At a
// few thousand rows most of these plans come out right either way: only the
// large scale's statistics bring the wrong ones out. The statements are
// those the screen ran, recorded as it ran.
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

    // The planner weighs its ways in by the statistics alone, never by the
    // rows themselves: given a large scale's statistics, the small demo is
    // planned as that scale is, so a plan that goes wrong only at millions
    // of rows goes wrong here too. They replace the demo's own and are read
    // again at once; a connection opened later reads them as it opens. An
    // index the demo's own analysis found rows in, but the large scale's
    // rows do not name, would be planned by the engine's guess: the rows
    // are then made again (see their file).
    static void planAsLargeScale(Database& db) {
        QFile f(QStringLiteral(KPX_PLAN_STATISTICS));
        QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
        QStringList rows, named;
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith('#')) continue;
            const QStringList v = line.split('|');
            QCOMPARE(v.size(), 3);
            rows << QStringLiteral("(%1, %2, %3)").arg(SqlQuote(v[0]), v[1].isEmpty() ? QStringLiteral("NULL") : SqlQuote(v[1]),
                                                      SqlQuote(v[2]));
            named << v[0] + '.' + v[1];
        }
        QStringList unnamed;
        for (Recordset rs = db.openRecordset(QStringLiteral("SELECT tbl, idx FROM sqlite_stat1 WHERE idx IS NOT NULL"));
             !rs.eof(); rs.moveNext())
            if (const QString index = rs.text("tbl") + '.' + rs.text("idx"); !named.contains(index)) unnamed << index;
        QVERIFY2(unnamed.isEmpty(), qPrintable(f.fileName() + " names no " + unnamed.join(", ")));
        db.execute(QStringLiteral("DELETE FROM sqlite_stat1"));
        db.execute(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ") + rows.join(", "));
        db.execute(QStringLiteral("ANALYZE sqlite_schema"));
    }

private slots:
    void initTestCase() {
        if (test::engineKind() != Kind::SQLite) QSKIP("the plans read here are SQLite's");
        registerSalesOrderScreens();
        registerBudgetScreens();
        registerInvoicingScreens();
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        {
            // A small demo where every screen here runs the statement
            // read (a month with promoted customers for 1.2.3.3); its plans
            // are those of the large scale's statistics below.
            db::DemoOptions o;
            o.seed = 2;
            o.scale = 4;
            db::GenerateDemoData(*tdb->open(), o);
        }
        tdb->startSession(QStringLiteral("ADMIN"));
        Session.CompanyCode = QStringLiteral("01");
        Session.UnitCode = QStringLiteral("MATRIZ  ");
        planAsLargeScale(Session.db());
    }
    void cleanupTestCase() {
        Session.AppDatabase.reset();
        tdb.reset();
    }

    // Each of a screen's statements that hold a text (`statement`), run
    // through EXPLAIN QUERY PLAN: every reading of `table` is the one named
    // (`reads`), never the one refused (`refused`, when given). The 1.3.5
    // delivery lines are searched by their key from the row joined to them,
    // not by a range of that column; the evolution screens take the month's
    // rows by their index, not every customer of a state range; the
    // inactive customers' purchases are read by customer, not by a skip
    // scan of the company range; the screens that group a view whole read
    // its covering index in group order (the market summary scans it whole,
    // each row's customer's market from an index alone); those that total
    // a period read each permitted company's months from the invoicing
    // view's index, and the annual customer screen still reaches each
    // customer by its key, never a range of customers with the view searched
    // again for each; a list's drill-down asks an order list by the order's
    // key; the freight drill-down reaches each invoice's header by its key,
    // never by an index built for the statement.
    void plans_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("drill");       // a statement of the first row's drill-down
        QTest::addColumn<QString>("statement");  // a text of the statements checked only
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("reads");
        QTest::addColumn<QString>("refused");
        QTest::newRow("1.3.5 delivery lines") << "135" << false << "FROM VNDYPECD, VNDYPEIT, VNDYPEPC" << "VNDYPEPC"
                                              << "APEPC_PEDIDO=?" << "APEPC_PEDIDO>";
        QTest::newRow("1.2.2.10 month's rows") << "12210" << false << "FROM VIEWFTREPRESENTANTE, SUPAEMPR" << "VIEWFTREPRESENTANTE"
                                               << "USING INDEX VIEWFTREPRESENTANTE_I1 (ANOMES=?" << "";
        QTest::newRow("1.2.2.11 month's rows") << "12211" << false << "FROM VIEWFTREPRESENTANTE, SUPAEMPR" << "VIEWFTREPRESENTANTE"
                                               << "USING INDEX VIEWFTREPRESENTANTE_I1 (ANOMES=?" << "";
        QTest::newRow("1.2.3.2 month's rows") << "1232" << false << "FROM VIEWFTREPRESENTANTE, SUPAEMPR" << "VIEWFTREPRESENTANTE"
                                              << "USING INDEX VIEWFTREPRESENTANTE_I1 (ANOMES=?" << "";
        QTest::newRow("1.2.3.10 inactive customers' purchases") << "12310" << false << "VIEWFTCOMPRAEFET"
                                                               << "VIEWFTCOMPRAEFET" << "VIEWFTCOMPRAEFET_I1 (CLIENTE=? AND TIPOCLI=?"
                                                               << "";
        QTest::newRow("1.2.3.3 one customer's month") << "1233" << false << "FROM VIEWFTCLIENTE, PERMISSAOV" << "VIEWFTCLIENTE"
                                                      << "(CLIENTE=?" << "";
        QTest::newRow("1.1.10 grouped whole") << "1110" << false << "VIEWPVREPFAMILIAITEM" << "VIEWPVREPFAMILIAITEM"
                                              << "USING COVERING INDEX VIEWPVREPFAMILIAITEM_I5 (TIPO=?)" << "";
        QTest::newRow("1.1.11 grouped whole") << "1111" << false << "VIEWPVGREPFAMILIAITEMP" << "VIEWPVGREPFAMILIAITEMP"
                                              << "USING COVERING INDEX VIEWPVGREPFAMILIAITEMP_I1" << "";
        QTest::newRow("1.2.2.8 grouped whole") << "1228" << false << "VIEWPVZONAREPRETOT" << "VIEWPVZONAREPRETOT"
                                               << "USING COVERING INDEX VIEWPVZONAREPRETOT_I1" << "";
        QTest::newRow("1.2.2.12 grouped whole") << "12212" << false << "VIEWFTREPFAMITEM" << "VIEWFTREPFAMITEM"
                                                << "USING COVERING INDEX VIEWFTREPFAMITEM_I7" << "";
        QTest::newRow("1.2.2.14 grouped whole") << "12214" << false << "FROM VIEWCOTAREPITEMVE, PERMISSAOV"
                                                << "VIEWCOTAREPITEMVE" << "USING COVERING INDEX VIEWCOTAREPITEMVE_I2" << "";
        QTest::newRow("1.1.4 grouped whole") << "114" << false << "FROM VIEWPVFAMILIAITEM" << "VIEWPVFAMILIAITEM"
                                             << "USING COVERING INDEX VIEWPVFAMILIAITEM_I1" << "";
        QTest::newRow("1.2.1.6 a company's months") << "1216" << false << "FROM VIEWFTFAMILIAITEM, PERMISSAOV"
                                                    << "VIEWFTFAMILIAITEM"
                                                    << "USING COVERING INDEX VIEWFTFAMILIAITEM_I1 (EMPRESA=? AND ANOMES>" << "";
        QTest::newRow("1.2.2.3 a company's months") << "1223" << false << "FROM VIEWFTFAMILIAITEM, PERMISSAOV"
                                                    << "VIEWFTFAMILIAITEM"
                                                    << "USING COVERING INDEX VIEWFTFAMILIAITEM_I1 (EMPRESA=? AND ANOMES>" << "";
        QTest::newRow("1.2.1.4 customers by key") << "1214" << false << "FROM VIEWFTFAMILIAITEM, SUPAEMPR" << "SUPAEMPR"
                                                  << "(AEMPR_TIPO=? AND AEMPR_CODIGO=?)" << "AEMPR_CODIGO>";
        QTest::newRow("1.2.3.15 grouped whole") << "12315" << false << "GROUP BY VIEWFTCLIENTEPROD.PRODUTO"
                                                << "VIEWFTCLIENTEPROD"
                                                << "SCAN VIEWFTCLIENTEPROD USING COVERING INDEX VIEWFTCLIENTEPROD_I3" << "";
        QTest::newRow("1.2.3.15 customers' markets") << "12315" << false << "FROM VNDAEMDF" << "VNDAEMDF"
                                                     << "USING COVERING INDEX VNDAEMDF_I2 (AEMDF_CODIGO=? AND AEMDF_TIPO=?"
                                                     << "";
        QTest::newRow("1.1.5 order list by key") << "115" << true << "VIEWPVPEDIDOESTQ" << "VIEWPVPEDIDOESTQ"
                                                 << "USING COVERING INDEX VIEWPVPEDIDOESTQ_I1" << "";
        QTest::newRow("1.2.3.16 invoice headers by key") << "12316" << true << "FROM VNDANFCD" << "VNDANFCD"
                                                         << "USING INDEX VNDANFCD_I1 (ANFCD_EMPRESA=? AND ANFCD_TIPO_NOTA=? AND "
                                                            "ANFCD_NUM_NOTA=?)"
                                                         << "AUTOMATIC";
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
        // The table's name as a word: a scan of it ends the line.
        const QRegularExpression read(QStringLiteral("\\b%1\\b").arg(table));
        int checked = 0;
        for (const QString& sql : ran) {
            if (!sql.contains(statement)) continue;
            ++checked;
            QStringList plan, tableReads;
            for (Recordset rs = Session.db().openRecordset("EXPLAIN QUERY PLAN " + sql); !rs.eof(); rs.moveNext()) {
                const QString detail = rs.text("detail");
                plan << detail;
                if (detail.contains(read)) tableReads << detail;
            }
            // The plan before the statement: a long statement's end is cut off.
            const QString shown = plan.join('\n') + '\n' + sql;
            QVERIFY2(!tableReads.isEmpty(), qPrintable(shown));
            // A scan passes only where the row names it (a covering index
            // read whole in group order).
            for (const QString& r : tableReads)
                QVERIFY2((r.startsWith("SEARCH") || reads.startsWith("SCAN ")) && r.contains(reads) &&
                             (refused.isEmpty() || !r.contains(refused)),
                         qPrintable(shown));
        }
        QVERIFY2(checked > 0, qPrintable(ran.join('\n')));
    }
};

QTEST_MAIN(TstDbDemoPlans)
#include "tst_db_demo_plans.moc"
