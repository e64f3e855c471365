// The portfolio by customer status and the evolution by status and
// representative, driven as a user drives them: every summary on the demo
// data against direct sums of both months, and on small fixtures the
// cases of the percentage, "Todos os Clientes", the month pair, the
// heading sort and the printouts.
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "database.h"
#include "dialect.h"
#include "evolution.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "portfolio_status.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "status_rep_evolution.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// The direct sums in demoMatchesDirectSums name this user a second time, as a literal in their SQL
// on PERMISSAOV. Change both together, or screen and sums would cover different companies.
const QString kUser = QStringLiteral("VENDAS");

// A customer's invoicing of a month, in both views (the representative is
// the customer's number plus 100, the status "A" or "B").
QList<std::pair<QString, db::Row>> sale(const QString& month, const QString& customer, double value,
                                        const QString& status = "A", const QString& company = "01") {
    // Pads to five digits with zeros: customer "00010" gives 10 + 100 = 110 and so "00110". Text
    // that is not a number counts as 0 and would give "00100".
    const QString rep = QString("%1").arg(customer.toInt() + 100, 5, 10, QChar('0'));
    return {{"VIEWFTCLIENTE",
             {{"EMPRESA", company}, {"ANOMES", month}, {"TIPOCLI", "C"}, {"CLIENTE", customer}, {"STATUS", status}, {"VALOR", value}}},
            {"VIEWFTREPRESENTANTE",
             {{"EMPRESA", company}, {"ANOMES", month}, {"REPRESENTANTE", rep}, {"DESCREP", "REP " + rep}, {"ZONA", "Z1"},
              {"TIPOCLI", "C"}, {"CLIENTE", customer}, {"STATUS", status}, {"VALOR", value}}}};
}

// The value of one group's own compare statement: 0 when it gives no row or NULL.
Currency oneGroupValue(const QString& sql) {
    // The end of the recordset is tested first, so the column is read only when there is a row. A
    // missing row and a NULL sum both become zero, which is what the grid is expected to show for
    // a key without sales in the compared month.
    Recordset rs = Session.db().openRecordset(sql);
    return rs.eof() || rs.isNull(QStringLiteral("QUANTIDADE")) ? Currency() : rs.money(QStringLiteral("QUANTIDADE"));
}
} // namespace

// The demo session is opened once and renewed before each test function and data row. A test that
// needs exact figures puts a fixture database in its place for its own duration: it takes a
// SessionGuard first, then the fixture, then the screen. Locals are destroyed in reverse, so the
// screen goes first, then the fixture, and the guard last. Keep that order of declaration.
class TstDbStatusEvolution : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture database of its own, installed as the session's: customers
    // 00001 to 00009 (status "A", 00006 and later "B"; 00007 without sales
    // data, 00009 in RJ), their representatives 00101 to 00109.
    std::unique_ptr<test::TempDatabase> fixture(const QList<QList<std::pair<QString, db::Row>>>& sales,
                                                const std::function<void(Database&)>& more = {}) {
        return test::fixtureDatabase(kUser, [&](Database& db) {
            // Only "A" and "B" get a description. Status "C", used by groupedMatchesPerKey, has no
            // row here and so stands for a status without a name.
            for (const char* st : {"A", "B"})
                db::InsertRow(db, "VIEWSTATUSEMP", {{"STATUS", st}, {"DESCSTATUS", QString("STATUS ") + st}, {"INATIVO", "N"}});
            // The codes are built by putting digits after fixed zeros, so the loop must stay at
            // one digit: 10 would give a customer code of six characters. Customer c belongs to
            // representative 100 + c, the same pairing that sale() writes in the views.
            for (int c = 1; c <= 9; ++c) {
                const QString code = QString("0000%1").arg(c), rep = QString("00%1").arg(100 + c);
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", rep}, {"AEMPR_NOME_ABREV", "REPRES " + rep}});
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", code}, {"AEMPR_NOME_ABREV", "CLIENTE " + code},
                                               {"AEMPR_REPR", rep}, {"AEMPR_ESTADO", c == 9 ? "RJ" : "SP"},
                                               {"AEMPR_STATUS", c >= 6 ? "B" : "A"},
                                               {"AEMPR_CIDADE", "CIDADE " + code}, {"AEMPR_BAIRRO_DIST", "BAIRRO " + code}});
                if (c != 7)
                    db::InsertRow(db, "VNDAEMDF", {{"AEMDF_TIPO", "C"}, {"AEMDF_CODIGO", code}, {"AEMDF_MERCADO", "M1"},
                                                   {"AEMDF_ROTA_ENTREGA", "RT" + code}});
            }
            // Sales come after the nine customers, but nothing here creates a customer for them. A
            // sale for another code, such as 00010, needs its SUPAEMPR and VNDAEMDF rows from the
            // caller's function.
            for (const auto& s : sales)
                for (const auto& [table, row] : s) db::InsertRow(db, table, row);
            if (more) more(db);
        }, ",");
    }

    // The three summaries of each screen, "Todos os Clientes" once.
    static void summaries() {
        // Both tests that use these rows fetch the columns by name and type, so a change here must
        // be made in both. "summary" is the index of the optResumo button: 0 and 1 list one key
        // per row, 2 lists keys within a status and adds subtotals.
        QTest::addColumn<bool>("byStatus");  // 1.2.3.1, else 1.2.3.2
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("all");
        QTest::newRow("1.2.3.1 Status") << true << 0 << false;
        QTest::newRow("1.2.3.1 Cliente") << true << 1 << false;
        QTest::newRow("1.2.3.1 Status/Cliente") << true << 2 << false;
        QTest::newRow("1.2.3.1 Cliente, all") << true << 1 << true;
        QTest::newRow("1.2.3.2 Status") << false << 0 << false;
        QTest::newRow("1.2.3.2 Representante") << false << 1 << false;
        QTest::newRow("1.2.3.2 Status/Representante") << false << 2 << false;
    }

private slots:
    void initTestCase() {
        // The expected texts are written with a comma for decimals and a point for thousands, as
        // in "33.233,33 %", so this comes before any figure is formatted.
        test::useDecimalComma();
        tdb = test::openDemoSession(13, kUser);
    }
    // Qt Test calls this before every data row as well, so messages or session values of one row
    // do not reach the next.
    void init() { test::freshSession(*tdb, ","); }

    // Every summary of both screens on the demo: each row's two months
    // against direct sums of the user's companies; subtotals and "Total
    // Geral" against the detail rows.
    void demoMatchesDirectSums_data() { summaries(); }
    void demoMatchesDirectSums() {
        QFETCH(bool, byStatus);
        QFETCH(int, summary);
        QFETCH(bool, all);
        const QString view = byStatus ? "VIEWFTCLIENTE" : "VIEWFTREPRESENTANTE";
        const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM " + view)->toString().trimmed();
        // Works back from the newest month in the view: with "202503" the compared month k is
        // 2/2025 and the consulted month c is 1/2025. Starting from day 1 keeps addMonths from
        // having to shorten the date.
        const QDate k = QDate(last.left(4).toInt(), last.mid(4, 2).toInt(), 1).addMonths(-1), c = k.addMonths(-1);
        std::unique_ptr<QueryScreen> s;
        // The boxes take the month first ("012025"), while ANOMES in the views has the year first
        // ("202501"). The sums below format the same dates the other way round.
        if (byStatus) s = test::showMonthPair<PortfolioStatusScreen>(c.toString("MMyyyy"), k.toString("MMyyyy"));
        else s = test::showMonthPair<StatusRepEvolutionScreen>(c.toString("MMyyyy"), k.toString("MMyyyy"));
        test::clickOption(s.get(), "optResumo", summary);
        if (all) s->findChild<QCheckBox*>("chkTodosClientes")->setChecked(true);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 2);
        const bool twoLevel = summary == 2;
        const int v = byStatus ? (twoLevel ? 9 : 8) : (twoLevel ? 3 : 2);
        QCOMPARE(g->textMatrix(0, v), "Fat. " + c.toString("M/yyyy"));
        // The grid's heading ends in a blank and that of the totals grid does not. Both are
        // compared exactly.
        QCOMPARE(g->textMatrix(0, v + 2), u8("Evolução "));
        const EvolutionRule rule = byStatus ? EvolutionRule::ZeroWhenBothZero : EvolutionRule::HundredWhenNoBase;
        // Joins the customer and its sales data as well, because a customer lacking either row is
        // not listed and must not be in the expected sum. The condition is added at the very end,
        // so it must be empty or begin with " AND".
        auto sumOf = [&](const QDate& m, const QString& cond) {
            return test::sumOf("SELECT SUM(V.VALOR) FROM " + view + " V, SUPAEMPR P, VNDAEMDF M WHERE V.ANOMES = '" +
                         m.toString("yyyyMM") +
                         "' AND V.TIPOCLI = 'C' AND P.AEMPR_TIPO = V.TIPOCLI AND P.AEMPR_CODIGO = V.CLIENTE "
                         "AND M.AEMDF_TIPO = V.TIPOCLI AND M.AEMDF_CODIGO = V.CLIENTE "
                         "AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS') " + cond);
        };
        // "details" runs over the whole grid and is checked against the totals; "block" holds the
        // rows since the last subtotal and is emptied at each one. Subtotals are added to neither,
        // or they would count twice.
        EvolutionSums details, block;
        int subtotals = 0;
        for (int r = 1; r < g->rows(); ++r) {
            // Bold type in the first column is what tells a subtotal from a detail row. A
            // one-level summary must have none, which the check after the loop confirms.
            const bool bold = g->cellFontBoldAt(r, 0);
            // Taken from the plain columns and not from the visible ones, which show whole numbers
            // and would not match a sum with cents.
            const Currency a = test::plainFigure(g, r, v + 3), b = test::plainFigure(g, r, v + 4);
            if (bold) {
                ++subtotals;
                QCOMPARE(a, block.consulted);
                QCOMPARE(b, block.compared);
                QVERIFY(g->textMatrix(r, 1).isEmpty());
                block = {};
            } else {
                QString cond;
                // In the two-level summary column 0 is the status and the key stands in column 1.
                // A customer may appear under several statuses, so the status is then added to the
                // condition.
                const QString key = g->textMatrix(r, twoLevel ? 1 : 0);
                if (byStatus) cond = (summary == 0 ? " AND V.STATUS = '" : " AND V.CLIENTE = '") + key + "'";
                else cond = (summary == 0 ? " AND V.STATUS = '" : " AND V.REPRESENTANTE = '") + key + "'";
                if (twoLevel) cond += " AND V.STATUS = '" + g->textMatrix(r, 0) + "'";
                QCOMPARE(a, sumOf(c, cond));
                QCOMPARE(b, sumOf(k, cond));
                // The text is worked out again from the plain figures with the screen's own rule,
                // so value, rounding and format are checked in one comparison.
                QCOMPARE(g->textMatrix(r, v + 2), EvolutionText(Evolution(a, b, rule)));
                details += {a, b};
                block += {a, b};
            }
            // The plain figures stay in the grid for calculation, in columns of no width.
            QCOMPARE(g->colWidth(v + 3), 0);
        }
        QCOMPARE(subtotals > 0, twoLevel);
        const int tv = byStatus ? v : 1;
        QCOMPARE(t->textMatrix(1, byStatus ? (twoLevel ? 2 : 1) : 0), QStringLiteral("Total Geral"));
        QCOMPARE(t->textMatrix(0, tv + 2), u8("Evolução"));
        // The total is the formatted sum of the plain figures. It may differ from adding up the
        // whole numbers shown in the rows.
        QCOMPARE(t->textMatrix(1, tv), FormatWhole(details.consulted));
        QCOMPARE(t->textMatrix(1, tv + 1), FormatWhole(details.compared));
        // Each row was compared with its own sum above; this compares them together with a sum
        // over no key at all. A key left out of the grid would pass the row checks and fail here.
        QCOMPARE(details.consulted, sumOf(c, ""));
        QCOMPARE(details.compared, sumOf(k, ""));
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
    }

    // The compared values come from one grouped statement and the names
    // from one list per kind: every summary of both screens shows what the
    // statement of each key and the look-up of each name give. The
    // fixture has keys with no compared-month row (customer 00001, status
    // C), codes written with and without their trailing blanks (customer
    // "0011", status "A", representative "0111") and a customer with no
    // name whose representative has no row (00010).
    void groupedMatchesPerKey_data() { summaries(); }
    void groupedMatchesPerKey() {
        QFETCH(bool, byStatus);
        QFETCH(int, summary);
        QFETCH(bool, all);
        // Declared ahead of the fixture so that it is destroyed after it.
        const test::SessionGuard sessionGuard;
        auto f = fixture({sale("202501", "00001", 1000), sale("202501", "00002", 40), sale("202502", "00002", 60),
                          sale("202501", "00003", 80, "C"), sale("202502", "00003", 20),
                          sale("202501", "00006", 30, "B"), sale("202502", "00006", 90, "B"),
                          sale("202412", "00005", 300), sale("202501", "00010", 15), sale("202502", "00010", 25)},
                         [](Database& db) {
                             // No short name here, and no "R" row for representative 00110, so
                             // both screens have a key whose name look-up gives an empty text.
                             db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "00010"}, {"AEMPR_ESTADO", "SP"},
                                                            {"AEMPR_STATUS", "A"}, {"AEMPR_REPR", "00110"}});
                             db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "0011"}, {"AEMPR_ESTADO", "SP"},
                                                            {"AEMPR_STATUS", "A"}, {"AEMPR_NOME_ABREV", "CLIENTE 0011"}});
                             db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "0111"}, {"AEMPR_NOME_ABREV", "REPRES 0111"}});
                             // Without sales data these two customers would drop out of the grid,
                             // as 00007 does.
                             for (const char* c : {"00010", "0011"})
                                 db::InsertRow(db, "VNDAEMDF", {{"AEMDF_TIPO", "C"}, {"AEMDF_CODIGO", c}, {"AEMDF_MERCADO", "M1"},
                                                                {"AEMDF_ROTA_ENTREGA", "RT"}});
                             // Blank-padded in one month, bare in the other (on
                             // PostgreSQL the fixed width pads both alike).
                             for (const auto& [month, code, rep, st, value] :
                                  {std::tuple{"202501", "0011 ", "0111 ", "A ", "110"}, std::tuple{"202502", "0011", "0111", "A", "170"},
                                   std::tuple{"202502", "0011", "0111 ", "A ", "5"}}) {
                                 // Together the rows give code 0011 a January of 110 and a
                                 // February of 170 + 5 = 175. If padded and bare codes counted as
                                 // different keys, the grid would show two rows or lose part of
                                 // the 175. sale() cannot write them, since it makes its
                                 // representative codes five digits wide.
                                 db.execute(QString("INSERT INTO VIEWFTCLIENTE (EMPRESA, ANOMES, TIPOCLI, CLIENTE, STATUS, VALOR) "
                                                    "VALUES ('01', '%1', 'C', '%2', '%3', %4)").arg(month, code, st, value));
                                 db.execute(QString("INSERT INTO VIEWFTREPRESENTANTE (EMPRESA, ANOMES, REPRESENTANTE, DESCREP, ZONA, "
                                                    "TIPOCLI, CLIENTE, STATUS, VALOR) VALUES ('01', '%1', '%2', 'REP', 'Z1', 'C', "
                                                    "'%3', '%4', %5)").arg(month, rep, code, st, value));
                             }
                         });
        std::unique_ptr<QueryScreen> s;
        if (byStatus) s = test::showMonthPair<PortfolioStatusScreen>("012025", "022025");
        else s = test::showMonthPair<StatusRepEvolutionScreen>("012025", "022025");
        test::clickOption(s.get(), "optResumo", summary);
        if (all) s->findChild<QCheckBox*>("chkTodosClientes")->setChecked(true);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        const bool twoLevel = summary == 2;
        const int k = twoLevel ? 1 : 0;  // the key's column, its description next
        const int v = byStatus ? (twoLevel ? 9 : 8) : (twoLevel ? 3 : 2);
        // comparedSql is called on the concrete screen. Just one of the two casts succeeds, and
        // the statement below picks that one by testing "status".
        auto* status = qobject_cast<PortfolioStatusScreen*>(s.get());
        auto* rep = qobject_cast<StatusRepEvolutionScreen*>(s.get());
        int rows = 0, noCompared = 0, noName = 0, padded = 0;
        for (int r = 1; r < g->rows(); ++r) {
            const QString key = g->textMatrix(r, k), block = twoLevel ? g->textMatrix(r, 0) : QString();
            const QString name = g->textMatrix(r, k + 1);
            // A subtotal has no key, so only its description is checked, against the status of its
            // block. It is skipped for the counters below.
            if (g->cellFontBoldAt(r, 0)) {
                QCOMPARE(name, GetStatusName(block));
                continue;
            }
            ++rows;
            // Asks for the compared month of this one key. In the one-level summaries the block is
            // an empty text.
            const QString sql = status ? status->comparedSql(key, block) : rep->comparedSql(key, block);
            const Currency compared = oneGroupValue(sql);
            // Checks the plain figure first and then the visible one, so a wrong value can be told
            // from wrong formatting.
            QCOMPARE(test::plainFigure(g, r, v + 4), compared);
            QCOMPARE(g->textMatrix(r, v + 1), FormatWhole(compared));
            QString expected;
            if (summary == 0) expected = GetStatusName(key);
            else if (byStatus) expected = GetPartnerName(PartnerKind::Customer, key, NameMode::Short);
            else expected = GetRepresentativeName(key, NameMode::Short);
            QCOMPARE(name, expected);
            if (compared.isZero()) ++noCompared;
            if (expected.isEmpty()) ++noName;
            // The grid may show the code with or without its blanks, so it is trimmed before
            // comparing. Which code is the padded one depends on the summary: the status, the
            // customer or the representative.
            if (key.trimmed() == (summary == 0 ? "A" : byStatus ? "0011" : "0111")) ++padded;
        }
        // These counts make sure the special keys were really met. With an empty grid the loop
        // would check nothing and still pass.
        QVERIFY(rows > 1);
        QVERIFY(noCompared > 0);  // 00001 or 00101, status C
        QCOMPARE(padded, 1);      // one row for the code however padded
        QVERIFY(noName > 0);      // status C, 00010 or its representative
        // Closes the screen while the fixture database is still there. If a check fails and
        // returns early, the reverse order of destruction does the same.
        s.reset();
    }

    // The evolution cases on both screens: 1.000 to 0, 0 to 250, 0 to 0,
    // -50 to 100; "Todos os Clientes" adds the idle and never-invoiced
    // customers; no sales data, another state range or a company not
    // granted change nothing.
    void evolutionCases_data() {
        QTest::addColumn<bool>("byStatus");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("figures");  // empty: not listed
        const QStringList none;
        // The percentage is the change over the consulted value: (0 - 1.000) / 1.000 is -100 %.
        // With a negative base the sign turns: (100 + 50) / -50 gives -300 %, although the sales
        // went up.
        QTest::newRow("1.2.3.1 1.000 to 0") << true << "00001" << QStringList{"1.000", "0", "-100,00 %"};
        QTest::newRow("1.2.3.2 1.000 to 0") << false << "00001" << QStringList{"1.000", "0", "-100,00 %"};
        QTest::newRow("1.2.3.1 0 to 250") << true << "00002" << QStringList{"0", "250", "100,00 %"};
        QTest::newRow("1.2.3.2 0 to 250") << false << "00002" << QStringList{"0", "250", "100,00 %"};
        QTest::newRow("1.2.3.1 0 to 0") << true << "00003" << QStringList{"0", "0", "0,00 %"};
        QTest::newRow("1.2.3.2 0 to 0") << false << "00003" << QStringList{"0", "0", "100,00 %"};
        QTest::newRow("1.2.3.1 -50 to 100") << true << "00004" << QStringList{"-50", "100", "-300,00 %"};
        QTest::newRow("1.2.3.2 -50 to 100") << false << "00004" << QStringList{"-50", "100", "-300,00 %"};
        // Customer 00005 last bought in December and 00008 has no sales row at all. Both are
        // listed because of the "all" in the row's name, which the test reads to tick the box.
        QTest::newRow("1.2.3.1 idle, all") << true << "00005" << QStringList{"0", "0", "0,00 %"};
        QTest::newRow("1.2.3.1 never, all") << true << "00008" << QStringList{"0", "0", "0,00 %"};
        QTest::newRow("1.2.3.1 no sales data") << true << "00007" << none;
        QTest::newRow("1.2.3.2 no sales data") << false << "00007" << none;
        QTest::newRow("1.2.3.1 other state") << true << "00009" << none;
        QTest::newRow("1.2.3.2 other state") << false << "00009" << none;
    }
    void evolutionCases() {
        QFETCH(bool, byStatus);
        QFETCH(QString, customer);
        QFETCH(QStringList, figures);
        const test::SessionGuard sessionGuard;
        auto f = fixture({sale("202501", "00001", 1000), sale("202502", "00002", 250),
                          sale("202501", "00003", 0), sale("202502", "00003", 0),
                          sale("202501", "00004", -50), sale("202502", "00004", 100),
                          sale("202412", "00005", 300),
                          sale("202501", "00007", 700), sale("202501", "00009", 900, "B"),
                          // A company not granted: never counted.
                          sale("202501", "00001", 555, "A", "02"), sale("202502", "00004", 555, "A", "02")});
        std::unique_ptr<QueryScreen> s;
        if (byStatus) s = test::showMonthPair<PortfolioStatusScreen>("012025", "022025");
        else s = test::showMonthPair<StatusRepEvolutionScreen>("012025", "022025");
        s->findChild<QLineEdit*>("txtUFInicial")->setText("SP");
        s->findChild<QLineEdit*>("txtUFFinal")->setText("SP");
        test::clickOption(s.get(), "optResumo", 1);
        // The box is ticked by the name of the data row, not by a column. Renaming a row so that
        // it gains or loses "all" changes what is tested.
        const bool all = QByteArray(QTest::currentDataTag()).contains("all");
        if (all) s->findChild<QCheckBox*>("chkTodosClientes")->setChecked(true);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        const QString key = byStatus ? customer : QString("%1").arg(customer.toInt() + 100, 5, 10, QChar('0'));
        // columnTexts leaves out the heading, so index 0 is grid row 1. A key that is not found
        // gives -1 and so r = 0, the heading row, which here means "not listed".
        const int r = test::columnTexts(g, 0).indexOf(key) + 1;
        QCOMPARE(r > 0, !figures.isEmpty());
        if (r > 0) {
            const int v = byStatus ? 8 : 2;
            QCOMPARE(test::rowTexts(g, r, v, v + 2), figures);
            QCOMPARE(g->textMatrix(r, 1), (byStatus ? "CLIENTE " : "REPRES ") + key);
            if (byStatus)
                QCOMPARE(test::rowTexts(g, r, 2, 7),
                         QStringList({"SP", "M1", "RT" + customer, "CIDADE " + customer, "BAIRRO " + customer,
                                      QString("%1").arg(customer.toInt() + 100, 5, 10, QChar('0'))}));
        }
        // The total: 1.000 - 50 to 250 + 100.
        FlexGrid* t = s->totals();
        const int tv = byStatus ? 8 : 1;
        // Checked for every data row, listed or not: the idle customers add zeros, and those left
        // out add nothing.
        QCOMPARE(test::rowTexts(t, 1, tv, tv + 1), QStringList({"950", "350"}));
        s.reset();
    }

    // Status/Cliente: a bold subtotal closes each status, equal to its
    // customers; the total counts the customers only; no heading sort.
    // Cliente: the figures sort by number, one direction flag.
    void subtotalsAndSort() {
        const test::SessionGuard sessionGuard;
        auto f = fixture({sale("202501", "00001", 1000), sale("202502", "00001", 1500),
                          sale("202501", "00002", 200), sale("202502", "00002", 100),
                          sale("202501", "00006", 30, "B"), sale("202502", "00006", 10000, "B")});
        auto s = test::showMonthPair<PortfolioStatusScreen>("012025", "022025");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // One heading, customers 00001 and 00002, subtotal A, customer 00006 and subtotal B. No
        // summary was chosen, so this is also the screen's initial one.
        QCOMPARE(g->rows(), 6);
        QCOMPARE(test::rowTexts(g, 1, 0, 2), QStringList({"A ", "00001", "CLIENTE 00001"}));
        // The percentage comes from the sums: (1.600 - 1.200) / 1.200 = 33,33 %. Averaging the two
        // customers' 50 % and -50 % would give 0.
        QCOMPARE(test::rowTexts(g, 3, 0, 11), QStringList({"A ", "", "STATUS A", "", "", "", "", "", "", "1.200", "1.600", "33,33 %"}));
        // Bold covers the visible columns up to the evolution in column 11 and stops before the
        // plain figures.
        QVERIFY(g->cellFontBoldAt(3, 0) && g->cellFontBoldAt(3, 11) && !g->cellFontBoldAt(3, 12));
        QCOMPARE(test::rowTexts(g, 5, 0, 2) + test::rowTexts(g, 5, 9, 11), QStringList({"B ", "", "STATUS B", "30", "10.000", "33.233,33 %"}));
        // Again from the sums: (11.600 - 1.230) / 1.230 = 843,09 %.
        QCOMPARE(test::rowTexts(s->totals(), 1, 2, 2) + test::rowTexts(s->totals(), 1, 9, 11),
                 QStringList({"Total Geral", "1.230", "11.600", "843,09 %"}));
        const QStringList before = test::columnTexts(g, 1);
        // A sort would pull the customers away from the subtotal that closes their status, so a
        // click on a heading must leave the order alone here.
        test::clickCell(g, 0, 9);
        QCOMPARE(test::columnTexts(g, 1), before);

        // Choosing another summary is enough to fill the grid again; "Consultar" is not clicked.
        test::clickOption(s.get(), "optResumo", 1);
        QCOMPARE(test::columnTexts(g, 0), QStringList({"00001", "00002", "00006"}));
        // By the evolution: -50 < 50 < 33.233 by number (as text 33.233 would come first).
        test::clickCell(g, 0, 10);
        // 00002 fell from 200 to 100 (-50 %), 00001 rose from 1.000 to 1.500 (50 %) and 00006 from
        // 30 to 10.000.
        QCOMPARE(test::columnTexts(g, 0), QStringList({"00002", "00001", "00006"}));
        test::clickCell(g, 0, 10);
        QCOMPARE(test::columnTexts(g, 0), QStringList({"00006", "00001", "00002"}));
        // The next heading goes on from the flag: ascending now.
        test::clickCell(g, 0, 8);
        // By the consulted month: 30, 200, 1.000. The flag belongs to the grid and not to the
        // column, so the third click is ascending although this heading is clicked for the first
        // time.
        QCOMPARE(test::columnTexts(g, 0), QStringList({"00006", "00002", "00001"}));
        // A new query does not reset it: descending next.
        s->cmdConsultar()->click();
        test::clickCell(g, 0, 0);
        // The same list as before, but now by code in descending order. Had the query reset the
        // flag, the codes would run from 00001 up.
        QCOMPARE(test::columnTexts(g, 0), QStringList({"00006", "00002", "00001"}));
        s.reset();
    }

    // The month pair as typed, on both screens.
    void monthPair_data() {
        QTest::addColumn<bool>("byStatus");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");  // empty: not typed
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("secondValue");
        for (bool b : {true, false}) {
            const QByteArray n = b ? "1.2.3.1 " : "1.2.3.2 ";
            // An empty "message" means that no box may appear, and an empty "secondValue" that the
            // second month is not checked.
            QTest::newRow(n + "13/2024") << b << "132024" << "" << u8("Mês inválido, formato incorreto.") << "";
            QTest::newRow(n + "empty") << b << "" << "" << u8("Período inválido, informe mês e ano") << "";
            QTest::newRow(n + "equal") << b << "052024" << "052024"
                                       << u8("Período de comparação deve ser maior ao período de consulta.") << "052024";
            // With a valid first month and no second one typed, the second box gets the following
            // month, over the turn of the year too. The four digits "0524" are read as 05/2024,
            // hence 062024.
            QTest::newRow(n + "12/2024") << b << "122024" << "" << "" << "012025";
            QTest::newRow(n + "0524") << b << "0524" << "" << "" << "062024";
        }
    }
    void monthPair() {
        QFETCH(bool, byStatus);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QFETCH(QString, secondValue);
        std::unique_ptr<QueryScreen> s;
        if (byStatus) s = test::showMonthPair<PortfolioStatusScreen>(first, second);
        else s = test::showMonthPair<StatusRepEvolutionScreen>(first, second);
        // "Consultar" is not clicked, so the message must come from filling in the boxes. value(0)
        // gives an empty text when there was none, which matches an empty "message".
        QCOMPARE(MsgBox::texts().value(0), message);
        if (!secondValue.isEmpty()) QCOMPARE(s->findChild<MaskEdit*>("txtEntregaFinal")->value(), secondValue);
    }

    // F2 on the month to consult lists the user's months, newest first; a
    // list closed without a choice leaves the box exactly as it was.
    void monthList() {
        auto s = test::showMonthPair<PortfolioStatusScreen>("052024", "");
        // Focus and the key press need an active window, so the test waits for it before sending
        // F2.
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        auto* box = s->findChild<MaskEdit*>("txtEntregaInicial");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F2);
        // The list is deleted when it closes. A QPointer turns null then, which is what the test
        // waits for after Escape; a plain pointer would be left dangling.
        QPointer<PickList> p = s->findChild<PickList*>();
        QVERIFY(p);
        // The list fills after it has opened, so its rows may be read only once it reports that it
        // is loaded.
        QTRY_VERIFY(p->loaded());
        QCOMPARE(p->windowTitle(), u8("Selecione um período a consultar"));
        const QString newest = Session.db()
                                   .scalar("SELECT MAX(ANOMES) FROM VIEWFTCLIENTE WHERE EMPRESA IN ('01', '02')")
                                   ->toString()
                                   .trimmed();
        // Row 0 is the heading, so the newest month stands in row 1, written with the year first:
        // "202503" becomes "2025/03".
        QCOMPARE(p->grdconsulta->textMatrix(1, 0), newest.left(4) + "/" + newest.mid(4, 2));
        QTest::keyClick(p, Qt::Key_Escape);
        QTRY_VERIFY(p.isNull());
        QCOMPARE(box->value(), QString("052024"));
    }

    // Each screen's own texts for a reversed company range.
    void companyMessages_data() {
        QTest::addColumn<bool>("byStatus");
        QTest::addColumn<QString>("message");
        QTest::newRow("1.2.3.1") << true << u8("Empresa inicial deverá ser menor que a final. Verifique e corrija");
        QTest::newRow("1.2.3.2") << false << u8("Empresa inicial deverá ser menor que a final");
    }
    void companyMessages() {
        QFETCH(bool, byStatus);
        QFETCH(QString, message);
        std::unique_ptr<QueryScreen> s;
        if (byStatus) s = test::showMonthPair<PortfolioStatusScreen>("012025", "022025");
        else s = test::showMonthPair<StatusRepEvolutionScreen>("012025", "022025");
        QApplication::setActiveWindow(s.get());
        s->findChild<QLineEdit*>("txtEmpresaInicial")->setText("02");
        s->findChild<QLineEdit*>("txtEmpresaFinal")->setText("01");
        s->cmdConsultar()->click();
        // Compares the whole list of messages, so a second box after the first would fail as well.
        QCOMPARE(MsgBox::texts(), QStringList{message});
        // The focus may move only when pending events are handled, so the check is repeated until
        // it holds or times out. It also depends on the window having been made active above.
        QTRY_COMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtEmpresaInicial"));
        // The query was refused, so there is nothing to print and the button stays off.
        QVERIFY(!s->cmdImprimir()->isEnabled());
    }

    // The printout of 1.2.3.1 by status and customer: the header's lines,
    // customer lines of two, bold subtotals between empty lines, a page
    // break that keeps a subtotal whole, the bold total.
    void portfolioPrint() {
        const test::SessionGuard sessionGuard;
        QList<QList<std::pair<QString, db::Row>>> sales;
        for (int c = 1; c <= 6; ++c) {
            const QString code = QString("0000%1").arg(c);
            // Every customer grows from 100 * c to 150 * c, so each row, subtotal and total shows
            // 50,00 % and only the amounts tell them apart.
            sales << sale("202501", code, 100 * c, c >= 6 ? "B" : "A") << sale("202502", code, 150 * c, c >= 6 ? "B" : "A");
        }
        auto f = fixture(sales);
        auto s = test::showMonthPair<PortfolioStatusScreen>("012025", "022025");
        s->cmdConsultar()->click();
        // The heading, five customers of status A and their subtotal, then customer 00006 and its
        // subtotal.
        QCOMPARE(s->grid()->rows(), 9);
        QTemporaryDir dir;
        Printer& p = test::printReport(s.get(), 26, dir.filePath("evo.pdf"), [&](Report& r) { s->printBody(r); });
        QCOMPARE(p.pageCount(), 2);
        const QStringList one = p.pageText(1);
        const QString text = one.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.1- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("ACOMPANHAMENTO DA CARTEIRA DE CLIENTES POR STATUS - RESUMO POR : STATUS/CLIENTE")));
        // Compose places each text at a column counted from 1. The spacing is part of what is
        // checked, so a field moved by one column fails.
        QVERIFY(text.contains(Compose({{1, u8("PERÍODO DE CONSULTA:  1/2025")}, {37, u8("UF DE:    ATÉ ZZ")},
                                       {62, u8("MERCADO DE:            ATÉ ZZZZZZZZZZ")},
                                       {108, u8("ROTA DE ENTREGA DE:            ATÉ ZZZZZZZZZZ")}})));
        QVERIFY(text.contains(Compose({{1, u8("PERÍODO A COMPARAR :  2/2025")}, {37, u8("EMPRESA DE: 00 ATÉ 99")}})));
        QVERIFY(text.contains(Compose({{1, "STATUS CLIENTE"}, {37, u8("UF ROTA       MUNICÍPIO                      BAIRRO")},
                                       {119, u8("FAT. 1/2025   FAT. 2/2025    EVOLUÇÃO")}})));
        // indexOf with a regular expression must match the whole line, hence the ".*" at the end
        // of the pattern.
        const int c1 = one.indexOf(QRegularExpression("^A      00001 - CLIENTE 00001 .*"));
        QVERIFY(c1 > 0);
        // mid() counts from 0 and the heading columns from 1: "UF" is set at column 37 and so read
        // from 36, and "ROTA", three characters on, from 39.
        QCOMPARE(one[c1].mid(36, 2), QString("SP"));
        QCOMPARE(one[c1].mid(39, 7), QString("RT00001"));
        QCOMPARE(one[c1].right(11), QString("    50,00 %"));
        // The customer's second line starts under the route column and holds the market and the
        // representative.
        QCOMPARE(one[c1 + 1].mid(39), QString("M1         00101 - REPRES 00101"));
        // The status A subtotal: bold, between empty lines, on page 1.
        const int a = one.indexOf(QRegularExpression("^A       - STATUS A .*"));
        QVERIFY(a > c1);
        // value() gives an empty text past the last line, so a subtotal that ends the page passes
        // too.
        QVERIFY(one[a - 1].trimmed().isEmpty() && one.value(a + 1).trimmed().isEmpty() && one.value(a + 2).trimmed().isEmpty());
        // The consulted amounts of the five customers, 100 + 200 + 300 + 400 + 500, set to the
        // right in 13 characters.
        QCOMPARE(one[a].mid(116, 13), QString("        1.500"));
        // Page 2: customer 00006, its subtotal and the bold total.
        const QStringList two = p.pageText(2);
        QVERIFY(two.indexOf(QRegularExpression("^B      00006 - CLIENTE 00006 .*")) > 0);
        bool subtotalBold = false, totalBold = false;
        // The page texts carry no font, so bold type is looked up in the transcript. Both flags
        // start as false, so a line that was not printed fails like one that is not bold.
        for (const auto& t : p.transcript()) {
            if (t.text.startsWith("A       - STATUS A")) subtotalBold = t.bold;
            if (t.text.startsWith("TOTAL GERAL")) totalBold = t.bold && t.page == 2 && t.text.endsWith("50,00 %");
        }
        QVERIFY(subtotalBold);
        QVERIFY(totalBold);
        s.reset();
    }

    // The printout of 1.2.3.2 by status and representative: header of 10
    // lines, bold status subtotals between empty lines, a page break.
    void statusRepPrint() {
        const test::SessionGuard sessionGuard;
        QList<QList<std::pair<QString, db::Row>>> sales;
        for (int c = 1; c <= 8; ++c) {
            const QString code = QString("0000%1").arg(c);
            sales << sale("202501", code, 100 * c, c >= 6 ? "B" : "A") << sale("202502", code, 150 * c, c >= 6 ? "B" : "A");
        }
        auto f = fixture(sales);
        auto s = test::showMonthPair<StatusRepEvolutionScreen>("012025", "022025");
        s->cmdConsultar()->click();
        // Eight customers are sold, but 00007 has no sales data, so its representative is not
        // listed: the heading, five rows and a subtotal for A, two rows and a subtotal for B.
        QCOMPARE(s->grid()->rows(), 10);
        QTemporaryDir dir;
        Printer& p = test::printReport(s.get(), 20, dir.filePath("evr.pdf"), [&](Report& r) { s->printBody(r); });
        QCOMPARE(p.pageCount(), 2);
        const QStringList one = p.pageText(1);
        const QString text = one.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.2- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR STATUS/REPRESENTANTE")},
                                       {50, u8("- RESUMO POR : STATUS/REPRESENTANTE")}})));
        QVERIFY(text.contains(Compose({{1, u8("PERÍODO DE CONSULTA:  1/2025")}, {31, u8("EMPRESA DE: 00 ATÉ 99")},
                                       {54, u8("UF DE:    ATÉ ZZ")}, {72, u8("ROTA DE ENTREGA DE:            ATÉ ZZZZZZZZZZ")},
                                       {119, u8("REPRESENTANTE DE: 00000 ATÉ 99999")}})));
        QVERIFY(text.contains(Compose({{1, "STATUS REPRESENTANTE"}, {119, u8("FAT. 1/2025   FAT. 2/2025    EVOLUÇÃO")}})));
        const int r1 = one.indexOf(QRegularExpression("^A      00101 - REPRES 00101 .*"));
        QVERIFY(r1 > 0);
        // A full line ends with the evolution, so its length shows that the last column sits where
        // it should.
        QCOMPARE(one[r1].size(), 155);
        const int a = one.indexOf(QRegularExpression("^A       - STATUS A .*"));
        QVERIFY(a > r1);
        QVERIFY(one[a - 1].trimmed().isEmpty() && one.value(a + 1).trimmed().isEmpty());
        QVERIFY(p.pageText(2).indexOf(QRegularExpression("^B       - STATUS B .*")) > 0);
        bool subtotalBold = false, totalBold = false;
        for (const auto& t : p.transcript()) {
            if (t.text.startsWith("B       - STATUS B")) subtotalBold = t.bold;
            if (t.text.startsWith("TOTAL GERAL")) totalBold = t.bold && t.text.endsWith("50,00 %");
        }
        QVERIFY(subtotalBold);
        QVERIFY(totalBold);
        s.reset();
    }

    void registered() {
        // The screens must be in the registry before they can be opened by code. The codes are the
        // menu numbers without their points.
        registerInvoicingScreens();
        QVERIFY(test::opensAs<PortfolioStatusScreen>("1231"));
        QVERIFY(test::opensAs<StatusRepEvolutionScreen>("1232"));
    }
};

// Qt Test runs the private slots in the order in which they are declared. The class with Q_OBJECT
// is defined in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TstDbStatusEvolution)
#include "tst_db_status_evolution.moc"
