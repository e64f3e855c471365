// The demo budgets: whole budgets in every state the screens tell apart,
// counters that match, confirmed budgets with their order and log rows.
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "schema.h"
#include "testsupport.h"

using namespace kpx;

// Checks the content of a generated demo database by counting rows in plain SQL. One database is
// opened before the first test and shared by every test, which only read from it, so the tests do
// not depend on each other's order. Most checks count the rows that break a rule and expect zero;
// others ask for at least one row, so that a state is known to occur. The later tests follow a
// budget from its VNDY tables through its history row to the order in the VNDA tables and the
// delivery log.
class TstDbBudgetDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Opened from tdb and declared after it, so default destruction also releases this one first.
    std::unique_ptr<Database> db;

    // The result of scalar() is dereferenced unchecked, so the statement must yield a value; a
    // plain SELECT COUNT(*) always returns one row.
    int count(const QString& sql) { return db->scalar(sql)->toInt(); }

private slots:
    void initTestCase() {
        tdb = std::make_unique<test::TempDatabase>();
        db = tdb->openDemo(11);
    }
    void cleanupTestCase() {
        // The connection goes before the temporary database it was opened from.
        db.reset();
        tdb.reset();
    }

    void aboutTwoHundredFiftyWholeBudgets() {
        const int budgets = count("SELECT COUNT(*) FROM VNDYPECD");
        QVERIFY2(budgets >= 240 && budgets <= 260, qPrintable(QString::number(budgets)));
        // Counts headers without a line; zero means each budget has at least one. The next check
        // does the same one level down, from lines to delivery rows.
        QCOMPARE(count("SELECT COUNT(*) FROM VNDYPECD H WHERE NOT EXISTS (SELECT 1 FROM VNDYPEIT L WHERE "
                       "L.APEIT_EMPRESA = H.APECD_EMPRESA AND L.APEIT_UNIDADE = H.APECD_UNIDADE AND L.APEIT_PEDIDO = H.APECD_PEDIDO)"),
                 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VNDYPEIT L WHERE NOT EXISTS (SELECT 1 FROM VNDYPEPC D WHERE "
                       "D.APEPC_EMPRESA = L.APEIT_EMPRESA AND D.APEPC_UNIDADE = L.APEIT_UNIDADE AND D.APEPC_PEDIDO = L.APEIT_PEDIDO "
                       "AND D.APEPC_LINHA = L.APEIT_LINHA)"),
                 0);
        // Every budget has its save in the history; nobody holds the lock.
        QCOMPARE(count("SELECT COUNT(*) FROM VNDYPECD H WHERE NOT EXISTS (SELECT 1 FROM HistOrcamento R WHERE "
                       "R.CODIGOEMP = H.APECD_EMPRESA AND R.CODIGOUNIDADE = H.APECD_UNIDADE AND R.PEDIDO = H.APECD_PEDIDO "
                       "AND R.ASSUNTO LIKE 'INCLUS%')"),
                 0);
        QCOMPARE(count("SELECT COUNT(*) FROM GRLALOCK"), 0);
    }

    // The budgets, or the orders made from them (those of the delivery
    // log); the suite's other orders carry only what the analyses read.
    static QString confirmed(const QString& c, const QString& prefix) {
        // The result is a bare condition to put after WHERE; c is the column prefix and prefix the
        // table prefix.
        if (prefix == "VNDY") return c + "_PEDIDO LIKE '000%'";
        // The outer table's columns need no alias here, because LOGAMPED's own columns start with
        // ALGPD and cannot capture them.
        return "EXISTS (SELECT 1 FROM LOGAMPED WHERE ALGPD_EMPRESA = " + c + "_EMPRESA AND ALGPD_UNIDADE = " + c +
               "_UNIDADE AND ALGPD_PEDIDO = " + c + "_PEDIDO)";
    }
    void countersEqualCounts() {
        for (const char* prefix : {"VNDY", "VNDA"}) {
            const QString p = QString::fromLatin1(prefix);
            QMap<QString, int> lines, deliveries;
            // Tallies cover the whole table, and confirmed() narrows only the rows compared below.
            // Keys are joined without a separator, so they rely on constant field widths: "1" +
            // "23" and "12" + "3" would fall together.
            for (Recordset rs = db->openRecordset("SELECT APEIT_EMPRESA, APEIT_UNIDADE, APEIT_PEDIDO, APEIT_LINHA FROM " + p + "PEIT");
                 !rs.eof(); rs.moveNext())
                ++lines[rs.text(0) + rs.text(1) + rs.text(2)];
            for (Recordset rs = db->openRecordset("SELECT APEPC_EMPRESA, APEPC_UNIDADE, APEPC_PEDIDO, APEPC_LINHA FROM " + p + "PEPC");
                 !rs.eof(); rs.moveNext())
                ++deliveries[rs.text(0) + rs.text(1) + rs.text(2) + rs.text(3)];
            // value() gives 0 for a key never tallied, so a header without lines must carry the
            // counter 0. With three lines tallied, APECD_NRO_ITENS must read 3.
            for (Recordset rs = db->openRecordset("SELECT APECD_EMPRESA, APECD_UNIDADE, APECD_PEDIDO, APECD_NRO_ITENS FROM " + p +
                                                  "PECD WHERE " + confirmed("APECD", p));
                 !rs.eof(); rs.moveNext())
                QCOMPARE(rs.text(3).toInt(), lines.value(rs.text(0) + rs.text(1) + rs.text(2)));
            // Same comparison one level down: the key also holds the line number, so each line's
            // counter is matched with its own delivery rows.
            for (Recordset rs = db->openRecordset("SELECT APEIT_EMPRESA, APEIT_UNIDADE, APEIT_PEDIDO, APEIT_LINHA, "
                                                  "APEIT_NRO_PARCELAS FROM " + p + "PEIT WHERE " + confirmed("APEIT", p));
                 !rs.eof(); rs.moveNext())
                QCOMPARE(rs.text(4).toInt(), deliveries.value(rs.text(0) + rs.text(1) + rs.text(2) + rs.text(3)));
        }
    }

    void everyStateTheScreensTellApart() {
        const QString open = "APEIT_APLICACAO = 'ORCAMENTO'";
        auto budgetsWhere = [&](const QString& cond) {
            return count("SELECT COUNT(*) FROM VNDYPECD H WHERE " + cond);
        };
        // Ties a subquery's D to the H of budgetsWhere, so it works only where both aliases exist.
        const QString key = "D.APEPC_EMPRESA = H.APECD_EMPRESA AND D.APEPC_UNIDADE = H.APECD_UNIDADE AND D.APEPC_PEDIDO = H.APECD_PEDIDO";
        // Open, with a cancelled delivery, partly delivered, cancelled.
        QVERIFY(budgetsWhere("NOT EXISTS (SELECT 1 FROM VNDYPEPC D WHERE " + key + " AND D.APEPC_STATUS <> 'S')") > 50);
        // Both conditions must hold within one budget, which therefore has at least two delivery
        // rows: one cancelled with a date, one still 'S'.
        QVERIFY(budgetsWhere("EXISTS (SELECT 1 FROM VNDYPEPC D WHERE " + key + " AND D.APEPC_STATUS = 'C' AND D.APEPC_DATA_CANCEL <> '00000000') "
                             "AND EXISTS (SELECT 1 FROM VNDYPEPC D WHERE " + key + " AND D.APEPC_STATUS = 'S')") > 0);
        // Strict on both sides: 40 delivered of 100 counts, 0 or 100 of 100 does not.
        QVERIFY(budgetsWhere("EXISTS (SELECT 1 FROM VNDYPEPC D WHERE " + key + " AND D.APEPC_QTD_ENTREGUE > 0 AND "
                             "D.APEPC_QTD_ENTREGUE < D.APEPC_QTD_PEDIDA)") > 0);
        // No row other than 'C' means the whole budget is cancelled. A budget without delivery
        // rows would match too, but the first test rules those out.
        QVERIFY(budgetsWhere("NOT EXISTS (SELECT 1 FROM VNDYPEPC D WHERE " + key + " AND D.APEPC_STATUS <> 'C')") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VNDYPEIT WHERE NOT (" + open + ")") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VNDYPEPC WHERE APEPC_MOEDA = 'DOLAR'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VNDYPEPC WHERE APEPC_MOEDA = 'EURO'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VNDYPEOB") > 0);
        // History rows of every kind.
        for (const char* subject : {"INCLUS", "IMPRESS", "CANCELAMENTO", "REATIVA", "PRORROGA", "ORÇAMENTO FIRME", "Contato"})
            QVERIFY2(count(QString("SELECT COUNT(*) FROM HistOrcamento WHERE ASSUNTO LIKE '%1%'").arg(subject)) > 0, subject);
        // A DOCUMENTO of 80 blanks counts as empty, so this needs a row with something in it.
        QVERIFY(count("SELECT COUNT(*) FROM HistOrcamento WHERE DOCUMENTO <> '" + QString(80, ' ') + "'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM HistOrcamento WHERE STATUS = '  '") > 0);
        // History rows may still point to a status that is no longer active, and at least one
        // must.
        QVERIFY(count("SELECT COUNT(*) FROM HistOrcamento R, StatusHOrc S WHERE R.STATUS = S.CODIGO AND S.ATIVO = 'N'") > 0);
        // Sequences lie above every order number.
        QCOMPARE(count("SELECT COUNT(*) FROM GRLASEQS S, VNDAPECD O WHERE O.APECD_EMPRESA = S.ASEQS_EMPRESA AND "
                       "O.APECD_UNIDADE = S.ASEQS_UNIDADE AND CAST(O.APECD_PEDIDO AS INTEGER) > S.ASEQS_SEQUENCIAL"),
                 0);
    }

    // Nothing that happened to a budget lies after the reference day, and
    // the orders are numbered as the suite numbers them: 10 digits.
    void historyUpToTheReferenceDayAndOrdersInOneForm() {
        // Year first and fixed width, so comparing the texts as strings also compares the dates.
        const QString ref = db::DemoOptions().reference.toString("yyyyMMdd");
        // SqlDate gets the day first: a reference of 20240315 is rearranged to 15032024.
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE REGISTRO > " +
                       SqlDate(ref.mid(6, 2) + ref.mid(4, 2) + ref.left(4), tdb->kind())),
                 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VNDYPECD WHERE APECD_DATA_CADAST > " + SqlQuote(ref)), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM LOGAMPED WHERE ALGPD_DATA > " + SqlQuote(ref)), 0);
        // Rows never cancelled hold '00000000', which sorts below any real date and passes.
        QCOMPARE(count("SELECT COUNT(*) FROM VNDYPEPC WHERE APEPC_DATA_CANCEL > " + SqlQuote(ref)), 0);
        for (const QString& t : {"VNDAPECD", "VNDAPEIT", "VNDAPEPC", "VIEWPVDETPEDIDO", "LOGAMPED"}) {
            // VNDAPECD loses its first four letters and gains an A, giving APECD_PEDIDO; the log
            // and the view do not follow that pattern.
            const QString col = t == "LOGAMPED" ? "ALGPD_PEDIDO" : t.startsWith("VIEW") ? "PEDIDO" : "A" + t.mid(4) + "_PEDIDO";
            // Without this, an empty table would pass the zero count below.
            QVERIFY2(count("SELECT COUNT(*) FROM " + t) > 0, qPrintable(t));
            // The second pattern finds a blank anywhere, including padding at the end.
            QCOMPARE(count("SELECT COUNT(*) FROM " + t + " WHERE " + col + " NOT LIKE '000%' OR " + col + " LIKE '% %'"), 0);
        }
    }

    void confirmedBudgetsHaveTheirOrder() {
        // Inside this test the counter hides the static function of the same name.
        int confirmed = 0;
        for (Recordset rs = db->openRecordset("SELECT CODIGOEMP, CODIGOUNIDADE, PEDIDO, ASSUNTO, HISTORICO FROM HistOrcamento "
                                              "WHERE ASSUNTO LIKE 'ORÇAMENTO FIRME EM %'");
             !rs.eof(); rs.moveNext()) {
            ++confirmed;
            const QString comp = SqlQuote(rs.text(0)), unit = SqlQuote(rs.text(1)), budget = SqlQuote(rs.text(2));
            // The order number is the last word of HISTORICO, the only link from budget to order
            // used here.
            const QString order = SqlQuote(rs.text(4).section(' ', -1));
            // What follows the fixed words is the application, trimmed of padding; the last check
            // expects it on every line of the budget.
            const QString app = rs.text(3).mid(QString("ORÇAMENTO FIRME EM ").size()).trimmed();
            // Budget and order share company and unit, so only the number differs between the two
            // sides.
            auto n = [&](const QString& table, const QString& prefix, const QString& number) {
                return count("SELECT COUNT(*) FROM " + table + " WHERE " + prefix + "_EMPRESA = " + comp + " AND " + prefix +
                             "_UNIDADE = " + unit + " AND " + prefix + "_PEDIDO = " + number);
            };
            QCOMPARE(n("VNDAPECD", "APECD", order), 1);
            QCOMPARE(n("VNDAPEIT", "APEIT", order), n("VNDYPEIT", "APEIT", budget));
            QCOMPARE(n("VNDAPEPC", "APEPC", order), n("VNDYPEPC", "APEPC", budget));
            QCOMPARE(n("VNDAPEOB", "APEOB", order), n("VNDYPEOB", "APEOB", budget));
            // The log holds one row per delivery row, not one per order.
            QCOMPARE(count("SELECT COUNT(*) FROM LOGAMPED WHERE ALGPD_EMPRESA = " + comp + " AND ALGPD_UNIDADE = " + unit +
                           " AND ALGPD_PEDIDO = " + order),
                     n("VNDYPEPC", "APEPC", budget));
            QCOMPARE(count("SELECT COUNT(*) FROM VNDYPEIT WHERE APEIT_EMPRESA = " + comp + " AND APEIT_UNIDADE = " + unit +
                           " AND APEIT_PEDIDO = " + budget + " AND APEIT_APLICACAO <> " + SqlQuote(app)),
                     0);
        }
        // The loop proves nothing if no history row matches, so a minimum number of confirmed
        // budgets is required.
        QVERIFY(confirmed > 10);
    }
};

// Supplies main(); the .moc include is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TstDbBudgetDemo)
#include "tst_db_budget_demo.moc"
