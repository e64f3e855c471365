// The two customer lists driven as a user drives them, on a demo whose
// reference month is the server's month: "Clientes sem Compras no período"
// (presets and groupings against direct SQL, the last purchase, the
// invoices behind a row) and "Clientes Inativos" (groupings, sub-group and
// group totals, a customer buying in two states), with their printouts.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include "abc_ranking.h"
#include "customers_without_purchases.h"
#include "demo_customer_lists.h"
#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "inactive_customers.h"
#include "lookups.h"
#include "invoice_drilldown.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "report.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// The caller owns the screen through the unique_ptr, so it is destroyed when the test function
// ends, also when a failed QVERIFY or QCOMPARE returns early.
template <class S> std::unique_ptr<S> open() {
    auto s = test::showScreen<S>(1200, 760);
    return s;
}

// Filled by brace initialisation in initTestCase(), so the order of the fields must stay that of
// the values listed there.
struct Partner {
    QString code, rep, state, market, route, root;
    // True when AEMPR_CGC_CPF is blank. Customers without it have no place in the grouping by CNPJ
    // root.
    bool legal = false;
};

// The purchases of the user's companies: customer -> day -> sum.
using Purchases = QMap<QString, QMap<QString, Currency>>;

// Appended right after a column name, hence the leading blank. The user named here must be the one
// whose session initTestCase() starts, or the expected values would cover other companies than the
// screens do.
const QString kPermitted = " IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'ADMIN')";
} // namespace

// The test functions share one database and the maps that initTestCase() reads from it once.
// Expected values are worked out from these maps or by direct SQL and then compared with the grid,
// so a test that adds rows has to delete them again before the next one runs.
class TstDbCustomerLists : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Read once from the server, so the demo's reference month and the periods worked out by
    // AbcPeriod start from the same date.
    QDate today;
    QMap<QString, Partner> partners;
    // Legal-person customers by CNPJ root (sales data or not).
    QMap<QString, QStringList> groups;
    // Days are kept as yyyymmdd text, so the order of the map's keys is the order of the dates;
    // lastOf() relies on it.
    Purchases purchases;

    // Looks the code up by short name, so the tests don't depend on which code the demo gives a
    // customer.
    QString codeOf(const char* shortName) {
        return Session.db().scalar(QStringLiteral("SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' AND AEMPR_NOME_ABREV = ") +
                                   SqlQuote(u8(shortName)))
            ->toString()
            .trimmed();
    }
    // ANOMES is year and month as yyyymm, so comparing it as text follows the calendar. With ">="
    // and "202403" the set holds the customers invoiced in March 2024 or later.
    QSet<QString> invoiced(const QString& op, const QString& month) {
        QSet<QString> s;
        for (Recordset rs = Session.db().openRecordset("SELECT DISTINCT CLIENTE FROM VIEWFTCLIENTE WHERE TIPOCLI = 'C' AND ANOMES " + op +
                                                       " '" + month + "' AND EMPRESA" + kPermitted);
             !rs.eof(); rs.moveNext())
            s.insert(rs.text(0).trimmed());
        return s;
    }
    // The latest day over some customers and its sum.
    std::pair<QString, Currency> lastOf(const QStringList& customers) {
        // The days of all the customers are merged before the last one is taken. If one member of
        // a group bought 100 and another 50 on the same last day, the result is 150; a member
        // whose purchases are all older adds nothing to it.
        QMap<QString, Currency> days;
        for (const QString& c : customers)
            for (auto it = purchases[c].begin(); it != purchases[c].end(); ++it) days[it.key()] += it.value();
        // An empty day tells the caller that none of these customers ever bought.
        if (days.isEmpty()) return {};
        return {days.lastKey(), days.last()};
    }
    // Turns "20240507" into "07/05/2024".
    static QString shown(const QString& day) { return day.mid(6, 2) + "/" + day.mid(4, 2) + "/" + day.left(4); }

private slots:
    // The order matters: the session exists before the server's date is asked for, the date is
    // known before the demo is generated around it, and the maps are read after all demo rows are
    // written.
    void initTestCase() {
        test::scriptDialogs();
        // Session and grid get the same decimal comma; inactive() expects a sum written as
        // "750,50".
        Session.DecimalPoint = ",";
        FlexGrid::setNumberDecimalPoint(',');
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->open();
        tdb->makeSession();
        today = GetServerDate().date();
        db::DemoOptions o;
        // A fixed seed with a moving reference month: the data follow the server's month but don't
        // vary at random from run to run.
        o.seed = 11;
        o.reference = QDate(today.year(), today.month(), 1);
        db::GenerateDemoData(*db, o);
        // The extra purchases are one action, written whole.
        db->transaction([&] { db::AddCustomerListPurchases(*db, o); });
        tdb->startSession(QStringLiteral("ADMIN"));
        // The CNPJ root is the eight characters after the first one: "012345678000199" gives
        // "12345678". The join leaves out customers without a VNDAEMDF row, as they have no market
        // or route to group by.
        for (Recordset rs = Session.db().openRecordset(
                 "SELECT C.AEMPR_CODIGO, C.AEMPR_REPR, C.AEMPR_ESTADO, M.AEMDF_MERCADO, M.AEMDF_ROTA_ENTREGA, C.AEMPR_CGC, "
                 "C.AEMPR_CGC_CPF FROM SUPAEMPR C, VNDAEMDF M WHERE C.AEMPR_TIPO = 'C' AND M.AEMDF_TIPO = C.AEMPR_TIPO "
                 "AND M.AEMDF_CODIGO = C.AEMPR_CODIGO");
             !rs.eof(); rs.moveNext())
            partners.insert(rs.text(0).trimmed(), {rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(),
                                                   rs.text(3).trimmed(), rs.text(4).trimmed(), rs.text(5).mid(1, 8),
                                                   rs.text(6).trimmed().isEmpty()});
        // Read without the join to VNDAEMDF, so a group may hold customers that are not in
        // partners. Their purchases still count for the group's last purchase.
        for (Recordset rs = Session.db().openRecordset("SELECT AEMPR_CODIGO, AEMPR_CGC FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' "
                                                       "AND AEMPR_CGC_CPF = ' '");
             !rs.eof(); rs.moveNext())
            groups[rs.text(1).mid(1, 8)] << rs.text(0).trimmed();
        // Grouped by customer and day but not by company, so purchases from several permitted
        // companies on one day make one sum.
        for (Recordset rs = Session.db().openRecordset("SELECT CLIENTE, EMISSAO, SUM(VALORV) FROM VIEWFTCOMPRAEFET WHERE TIPOCLI = 'C' "
                                                       "AND EMPRESA" + kPermitted + " GROUP BY CLIENTE, EMISSAO");
             !rs.eof(); rs.moveNext())
            purchases[rs.text(0).trimmed()][rs.text(1).trimmed()] += rs.money(2);
    }
    // Qt Test calls this before each test function and, for the data-driven ones, before each data
    // row.
    void init() { test::freshSession(*tdb); }

    // Every preset and grouping against the rows computed from the tables:
    // the customers not invoiced from the period's first month on (and,
    // unless "Todos os Clientes", invoiced before it), by key, each with
    // the latest purchase day of its key and that day's sum.
    void withoutPurchases_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("all");
        // The five presets are run by customer, and the other four groupings under preset 2 alone.
        // Together with the two rows for all customers that makes 11 cases, not the full product.
        for (int p = 0; p < 5; ++p) QTest::newRow(qPrintable(QString("periodo %1, cliente").arg(p))) << p << 0 << false;
        for (int k = 1; k < 5; ++k) QTest::newRow(qPrintable(QString("ult. 12 meses, resumo %1").arg(k))) << 2 << k << false;
        QTest::newRow("todos os clientes, cliente") << 0 << 0 << true;
        QTest::newRow("todos os clientes, grupo") << 3 << 1 << true;
    }
    // Builds the expected rows from the maps, looks each one up in the grid and then compares the
    // number of rows. The look-up shows that nothing is missing, the count that nothing is left
    // over.
    void withoutPurchases() {
        QFETCH(int, period);
        QFETCH(int, kind);
        QFETCH(bool, all);
        auto s = open<CustomersWithoutPurchasesScreen>();
        test::clickOption(s.get(), u8("optOpçãoEmp"), period);
        test::clickOption(s.get(), "optResumo", kind);
        s->chkTodosClientes()->setChecked(all);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        const QString start = AbcPeriod::of(period, today).firstMonth();
        // The screen gives the month before the year: "202403" here is "032024" there.
        QCOMPARE(s->periodStart(), start.mid(4, 2) + start.left(4));
        const QSet<QString> since = invoiced(">=", start), before = invoiced("<", start);
        // key -> second values, and the customers behind each key.
        QMap<QString, QSet<QString>> expected;
        for (const Partner& c : partners) {
            if (kind == 1 && !c.legal) continue;
            // Customers are dropped one by one, before grouping. A CNPJ root therefore stays
            // listed while one of its customers qualifies, even if another one bought within the
            // period.
            if (since.contains(c.code) || (!all && !before.contains(c.code))) continue;
            const QString key = kind == 0 ? c.code : kind == 1 ? c.root : kind == 2 ? c.state : kind == 3 ? c.market : c.route;
            // By customer or CNPJ root the second value is the representative; by state, market or
            // route it is the customer, so those keys have one row for each customer.
            expected[key].insert(kind <= 1 ? c.rep : c.code);
        }
        FlexGrid* g = s->grid();
        int rows = 0;
        QSet<QString> seen;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QStringList seconds = it.value().values();
            if (kind == 1) {
                // A root whose customers have representatives "00101" and "00205" gives a single
                // row, with "00205".
                std::sort(seconds.begin(), seconds.end());
                seconds = {seconds.last()};  // the group's highest representative
            }
            for (const QString& second : seconds) {
                // Whose purchases count for the row. For a CNPJ root it is the whole group,
                // including customers that bought within the period, so the last purchase shown
                // may be later than the period's start.
                const QStringList who = kind == 0 ? QStringList{it.key()} : kind == 1 ? groups[it.key()] : QStringList{second};
                const auto [day, value] = lastOf(who);
                if (day.isEmpty()) continue;  // no last purchase: left out
                ++rows;
                // Row 0 is the header. Rows are found by the hidden key columns 6 and 7, so the
                // check doesn't depend on the grid's order.
                int r = 1;
                while (r < g->rows() && !(g->textMatrix(r, 6).trimmed() == it.key() && g->textMatrix(r, 7).trimmed() == second)) ++r;
                QVERIFY2(r < g->rows(), qPrintable(it.key() + "/" + second));
                QCOMPARE(g->textMatrix(r, 2), shown(day));
                QCOMPARE(g->textMatrix(r, 3), FormatNumber(value, "##,###,##0"));
                QCOMPARE(g->textMatrix(r, 4), day);
                // Columns 4 and 5 repeat date and value in plain form, yyyymmdd and digits without
                // thousands separators, next to the formatted columns 2 and 3.
                QCOMPARE(g->textMatrix(r, 5), FormatNumber(value, "#######0"));
                QVERIFY(g->textMatrix(r, 0).startsWith(it.key() + " - "));
                seen.insert(it.key() + "/" + second);
            }
        }
        // Without this an empty expectation would pass, as the loop above would compare nothing.
        QVERIFY(rows > 0);
        QCOMPARE(g->rows() - 1, rows);
        for (int c = 4; c < 8; ++c) QCOMPARE(g->colWidth(c), 0);
        // The customer invoiced only long ago is listed whatever the preset.
        if (kind == 0) {
            bool found = false;
            for (int r = 1; r < g->rows(); ++r) found = found || g->textMatrix(r, 6).trimmed() == codeOf("CLIENTE ANTIGO LTDA.");
            QVERIFY(found);
        }
    }

    // A customer invoiced in the current month leaves "Mês Atual"; the
    // inactive customer that last bought three months ago is listed by
    // "Mês Atual" but not by "Ult. 3 meses".
    void currentMonthAndPresets() {
        const QString old = codeOf("CLIENTE ANTIGO LTDA."), two = codeOf("INATIVO DUAS UFS S.A");
        // Column 6 holds the row's key, which is the customer's code here because the grouping is
        // left at customer.
        auto listed = [](CustomersWithoutPurchasesScreen* s, const QString& code) {
            for (int r = 1; r < s->grid()->rows(); ++r)
                if (s->grid()->textMatrix(r, 6).trimmed() == code) return true;
            return false;
        };
        auto s = open<CustomersWithoutPurchasesScreen>();
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY(listed(s.get(), old));
        QVERIFY(listed(s.get(), two));
        test::clickOption(s.get(), u8("optOpçãoEmp"), 4);  // re-runs at once
        QVERIFY(listed(s.get(), old));
        QVERIFY(!listed(s.get(), two));
        const QString month = today.toString("yyyyMM");
        // VIEWFTCLIENTE decides whether a customer counts as invoiced in a month. VIEWFTCOMPRAEFET
        // is left alone, so the customer's last purchase and the purchases map stay as they were.
        Session.db().execute("INSERT INTO VIEWFTCLIENTE (EMPRESA, ANOMES, TIPOCLI, CLIENTE, STATUS, VALOR) VALUES ('01', '" + month +
                             "', 'C', '" + old + "', '01', 10)");
        // Going from preset 4 to 1 changes the option, which runs the query again, so the new row
        // is seen without a click on cmdConsultar.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        QVERIFY(!listed(s.get(), old));
        // The customer had no row in this month, as "Mês Atual" listed it before the insert, so
        // the delete takes away just the row added above.
        Session.db().execute("DELETE FROM VIEWFTCLIENTE WHERE ANOMES = '" + month + "' AND CLIENTE = '" + old + "'");
    }

    // The invoices behind a row: outgoing invoices that stand, of the row's
    // keys, whose own representative is in the range; totals as summed
    // from the table. "Sem movimento" opens nothing.
    void invoicesBehindARow_data() {
        test::optionCases({{"kind", "resumo", 5}});
    }
    // Finds the old customer's row under each grouping, opens its invoices and compares their
    // number and both totals with sums taken straight from the invoice table.
    void invoicesBehindARow() {
        QFETCH(int, kind);
        const QString old = codeOf("CLIENTE ANTIGO LTDA.");
        const Partner c = partners.value(old);
        auto s = open<CustomersWithoutPurchasesScreen>();
        test::clickOption(s.get(), "optResumo", kind);
        // Only the customer's own representative.
        s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->setText(c.rep);
        s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal"))->setText(c.rep);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        const QString key = kind == 0 ? old : kind == 1 ? c.root : kind == 2 ? c.state : kind == 3 ? c.market : c.route;
        int row = 1;
        // By customer or CNPJ root the key alone finds the row. A state, market or route can stand
        // on several rows, so the customer in column 7 must match too.
        while (row < g->rows() && !(g->textMatrix(row, 6).trimmed() == key && (kind <= 1 || g->textMatrix(row, 7).trimmed() == old)))
            ++row;
        QVERIFY(row < g->rows());
        test::clickCell(g, row, 0, true);
        InvoiceDrillDown* d = nullptr;
        // The condition also assigns d. QTRY_VERIFY keeps processing events until the window
        // exists or the time runs out.
        QTRY_VERIFY((d = s->findChild<InvoiceDrillDown*>()) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->lblComentario->text(), kind <= 1 ? g->textMatrix(row, 0) : g->textMatrix(row, 0) + "\\" + g->textMatrix(row, 1));
        QVERIFY(d->PChaveP->text().isEmpty());
        // The pattern puts back the leading 0 that the root was cut from: root "12345678" is
        // searched as '012345678%'. For state, market and route the customer's code is enough, as
        // it has one of each on its own record.
        QString who = kind == 1 ? " AND C.AEMPR_CGC LIKE '0" + c.root + "%'" : " AND N.ANFCD_CLIENTE = '" + old + "'";
        // The representative compared is the one on the invoice, not the customer's. The same
        // condition serves the count and the sums, so both speak of the same invoices.
        const QString where = " FROM VNDANFCD N, SUPAEMPR C, VNDAEMDF M WHERE C.AEMPR_TIPO = N.ANFCD_TIPO_EMPR AND "
                              "C.AEMPR_CODIGO = N.ANFCD_CLIENTE AND M.AEMDF_TIPO = C.AEMPR_TIPO AND M.AEMDF_CODIGO = C.AEMPR_CODIGO "
                              "AND N.ANFCD_TIPO_NOTA = 'S' AND N.ANFCD_FLAG_NOTA NOT IN ('C', ' ') AND N.ANFCD_REPRE = '" +
                              c.rep + "' AND N.ANFCD_EMPRESA" + kPermitted + who;
        const int n = Session.db().scalar("SELECT COUNT(*)" + where)->toInt();
        QVERIFY(n >= 1);
        QCOMPARE(d->invoices(), qint64(n));
        Recordset rs = Session.db().openRecordset("SELECT SUM(N.ANFCD_TOT_NOTA), SUM(N.ANFCD_TOT_DUPL)" + where);
        QCOMPARE(d->invoiceTotal(), rs.money(0));
        QCOMPARE(d->billsTotal(), rs.money(1));
        rs.close();
        // The invoice of another representative, of another kind and the
        // cancelled one are not there.
        if (kind == 0) QCOMPARE(n, 1);
        QTest::keyClick(d, Qt::Key_Escape);
        // The window may be gone or just hidden. The first look-up keeps the second from being
        // used on a null pointer.
        QTRY_VERIFY(!s->findChild<InvoiceDrillDown*>() || !s->findChild<InvoiceDrillDown*>()->isVisible());
        // The row left after sorting still opens its own invoices.
        test::clickCell(g, 0, 2);
        test::clickCell(g, 0, 2);
        // After two clicks on the header the latest purchase comes first. The order is checked on
        // the yyyymmdd column, because as text "31/01/2024" would stand after "01/02/2024".
        for (int r = 2; r < g->rows(); ++r) QVERIFY(g->textMatrix(r - 1, 4) >= g->textMatrix(r, 4));
    }

    // The customer is added after the maps were read, so they don't know it. The state range XX to
    // XX keeps all customers of other states out of the grid.
    void noMovementOpensNothing() {
        // A customer of its own state, never invoiced: found by "Todos os
        // Clientes", but without a last purchase: the "Sem movimento" row.
        Session.db().execute("INSERT INTO SUPAEMPR (AEMPR_TIPO, AEMPR_CODIGO, AEMPR_NOME_ABREV, AEMPR_STATUS, AEMPR_CGC, "
                             "AEMPR_CGC_CPF, AEMPR_REPR, AEMPR_ESTADO) VALUES ('C', '99990', 'SEM NADA', '01', "
                             "'012345678000199', ' ', '00101', 'XX')");
        Session.db().execute("INSERT INTO VNDAEMDF (AEMDF_TIPO, AEMDF_CODIGO, AEMDF_MERCADO, AEMDF_ROTA_ENTREGA) "
                             "VALUES ('C', '99990', 'INTERNO', 'RT01A')");
        auto s = open<CustomersWithoutPurchasesScreen>();
        s->chkTodosClientes()->setChecked(true);
        s->findChild<QLineEdit*>("txtUFInicial")->setText("XX");
        s->findChild<QLineEdit*>("txtUFFinal")->setText("XX");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // The header and one row.
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("Sem movimento"));
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->cmdGeraArq()->isEnabled());
        test::clickCell(g, 1, 0, true);
        // Pending events are handled first; otherwise a window that opens late would escape the
        // check that there is none.
        test::settleEvents();
        QVERIFY(!s->findChild<InvoiceDrillDown*>());
        // Never invoiced before the period either: nothing to list.
        s->chkTodosClientes()->setChecked(false);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        QVERIFY(!g->isVisible());
        Session.db().execute("DELETE FROM VNDAEMDF WHERE AEMDF_CODIGO = '99990'");
        Session.db().execute("DELETE FROM SUPAEMPR WHERE AEMPR_CODIGO = '99990'");
    }

    // Inactive customers, each grouping: one row per customer and grouping
    // value as the tables give them; sub-group and group totals count and
    // sum the rows above them; the grand total sums every row, so the
    // customer buying in two states counts twice.
    void inactive_data() {
        test::optionCases({{"grouping", "resumo", 4}});
    }
    // Reads the grid once from top to bottom, adding up the customer rows and comparing the
    // running counts and sums with each total row it meets.
    void inactive() {
        QFETCH(int, grouping);
        auto s = open<InactiveCustomersScreen>();
        // Grouping 2 is the screen's own choice on opening, checked before the test picks another.
        QCOMPARE(s->grouping(), 2);
        test::clickOption(s.get(), "optResumo", grouping);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QSet<QString> expected;
        // The state is that of the purchase, not of the customer's record, so one customer can
        // appear under two states. The joins leave out customers without a purchase or without a
        // matching representative.
        for (Recordset rs = Session.db().openRecordset(
                 "SELECT DISTINCT F.UF, D.ADREP_ZONA_ATUA, F.CLIENTE FROM VIEWFTCOMPRAEFET F, SUPAEMPR C, SUPADREP D, VIEWSTATUSEMP S "
                 "WHERE F.TIPOCLI = 'C' AND C.AEMPR_TIPO = 'C' AND C.AEMPR_CODIGO = F.CLIENTE AND S.STATUS = C.AEMPR_STATUS "
                 "AND S.INATIVO = 'S' AND D.ADREP_TIPO = 'R' AND D.ADREP_CODIGO = C.AEMPR_REPR AND F.EMPRESA" + kPermitted);
             !rs.eof(); rs.moveNext()) {
            const QString uf = rs.text(0).trimmed(), zone = rs.text(1).trimmed(), customer = rs.text(2).trimmed();
            // Being a set, grouping 1 folds a customer's purchases in two states into one zone
            // entry. Groupings 2 and 3 share one form of key, state before zone.
            expected.insert(grouping == 0 ? uf + "|" + customer
                            : grouping == 1 ? zone + "|" + customer
                                            : uf + "|" + zone + "|" + customer);
        }
        FlexGrid* g = s->grid();
        QSet<QString> got;
        qint64 count = 0, subCount = 0, groupCount = 0;
        Currency sum, subSum, groupSum;
        bool sawOne = false;
        for (int r = 1; r < g->rows(); ++r) {
            const QString c0 = g->textMatrix(r, 0), c2 = g->textMatrix(r, 2);
            if (c0.isEmpty() && c2.isEmpty() && g->textMatrix(r, 5).isEmpty()) continue;  // after a group
            // Takes the code in front of " - "; a text without that separator is returned whole.
            const QString zoneOf0 = c0.section(" - ", 0, 0), zoneOf1 = g->textMatrix(r, 1).section(" - ", 0, 0);
            // Bold marks a total row; the other filled rows are customers.
            if (g->cellFontBoldAt(r, 0)) {
                // A group total is followed by an empty row, a sub-group total is not.
                bool closesGroup = r + 1 == g->rows() || !g->cellFontBoldAt(r + 1, 0);
                // A following row that isn't bold may be the empty one or the next customer, so
                // its six cells are looked at. A filled cell means a sub-group total; a bold row
                // or a customer after it both lead there. On the grid's last row the loop is
                // skipped and the total closes the group.
                for (int c = 0; c < 6 && closesGroup && r + 1 < g->rows(); ++c)
                    closesGroup = g->textMatrix(r + 1, c).isEmpty();
                // Groupings 0 and 1 have one level, so each bold row there is a group total.
                const bool subTotal = grouping >= 2 && !closesGroup;
                const qint64 n = subTotal ? subCount : groupCount;
                const Currency v = subTotal ? subSum : groupSum;
                QCOMPARE(c2, FormatNumber(double(n), "##,###,##0") + (n == 1 ? " Cliente" : " Clientes"));
                QCOMPARE(g->textMatrix(r, 5), FormatNumber(v, "##,###,##0"));
                sawOne = sawOne || n == 1;
                // A sub-group total clears its own counters and leaves the group's running. With
                // two levels the last sub-group total comes before the group total, so the next
                // group starts with both at zero.
                if (subTotal) {
                    subCount = 0;
                    subSum = Currency();
                } else {
                    groupCount = 0;
                    groupSum = Currency();
                }
                continue;
            }
            const QString customer = c2.section(" - ", 0, 0);
            // The names are those of the one-code look-ups.
            const QString c3 = g->textMatrix(r, 3), rep = c3.section(" - ", 0, 0);
            QCOMPARE(c2, customer + " - " + GetPartnerName(PartnerKind::Customer, customer, NameMode::Short));
            QCOMPARE(c3, rep + " - " + GetRepresentativeName(rep, NameMode::Short));
            if (grouping == 1 || grouping == 3) QCOMPARE(c0, zoneOf0 + " - " + GetZoneName(zoneOf0));
            // Rebuilds the key in the order used for expected. In grouping 3 the zone is in column
            // 0 and the state in column 1, so they change places.
            QString key;
            if (grouping == 0) key = c0 + "|" + customer;
            else if (grouping == 1) key = zoneOf0 + "|" + customer;
            else if (grouping == 2) key = c0 + "|" + zoneOf1 + "|" + customer;
            else key = g->textMatrix(r, 1) + "|" + zoneOf0 + "|" + customer;
            got.insert(key);
            // The last purchase is taken over all states, so a customer that stands under two
            // states shows the same day and value on both rows.
            const auto [day, value] = lastOf({customer});
            QCOMPARE(g->textMatrix(r, 4), shown(day));
            QCOMPARE(g->textMatrix(r, 5), FormatNumber(value, "##,###,##0"));
            ++count;
            ++subCount;
            ++groupCount;
            sum += value;
            subSum += value;
            groupSum += value;
        }
        QCOMPARE(got, expected);
        // Makes sure that a total with the singular "1 Cliente" was really met.
        QVERIFY(sawOne);
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(0, 2), QStringLiteral("Total Clientes Inativos"));
        QCOMPARE(t->textMatrix(0, 5), QStringLiteral("Total em Compras"));
        QCOMPARE(t->textMatrix(1, 2), FormatNumber(double(count), "##,###,##0") + " Clientes");
        QCOMPARE(t->textMatrix(1, 5), FormatNumber(sum, "##,###,##0"));
        // Column 1 holds the second level, so it is hidden for the groupings by state or by zone
        // alone.
        QCOMPARE(g->colWidth(1) == 0, grouping <= 1);
        // The customer buying in two states stands under each of them.
        const QString two = codeOf("INATIVO DUAS UFS S.A");
        int times = 0;
        for (int r = 1; r < g->rows(); ++r) times += g->textMatrix(r, 2).startsWith(two + " - ") ? 1 : 0;
        // By zone alone the two states fall together into one row; in the other groupings the
        // customer has one for each state.
        QCOMPARE(times, grouping == 1 ? 1 : 2);
        // The grid shows no cents, so the exact sum is checked on the purchases map.
        QCOMPARE(FormatNumber(lastOf({two}).second, "#,##0.00"), QStringLiteral("750,50"));
    }

    // The printouts: header, rows in the grid's order, a name that passes
    // the next column takes a line of its own and the page counts it, a
    // customer without state is printed, "TOTAL GERAL" closes.
    void printInactive() {
        auto s = open<InactiveCustomersScreen>();
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("inativos.pdf"));
        QVERIFY(MsgBox::texts().isEmpty());
        // Whole lines that fit on a page; a fraction is cut off, since part of a line can't be
        // printed.
        const int perPage = int(p.ScaleHeight() / p.TextHeight("H"));
        QStringList all;
        for (int pg = 1; pg <= p.pageCount(); ++pg) {
            const QStringList page = p.pageText(pg);
            QVERIFY2(page.size() <= perPage, qPrintable(QString::number(page.size())));
            // The lines of all pages go into one list, so the line after a row is found at the
            // next index.
            all += page;
        }
        const QString text = all.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.10- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(Compose({{1, "CLIENTES INATIVOS"}, {19, "- RESUMO POR : UF"}, {133, "DATA :"}})));
        QVERIFY(text.contains(Compose({{1, u8("EMPRESA DE: 00 ATÉ 99")}, {27, u8("UF DE:    ATÉ ZZ")},
                                        {48, u8("ZONA DE ATUAÇÃO DE:    ATÉ ZZ")}, {82, u8("REPRESENTATE DE: 00000 ATÉ 99999")}})));
        QVERIFY(text.contains(Compose({{1, "UF"}, {28, "CLIENTE"}, {55, "REPRESENTANTE"}, {115, "ULTIMA COMPRA"}, {133, "DATA"},
                                        {151, "VALOR"}})));
        // The customer without a state prints (its row starts at column 28).
        const QString blank = codeOf("INATIVO SEM UF");
        // The blank state leaves 27 spaces, and the customer begins at column 28.
        QVERIFY2(all.indexOf(QRegularExpression("^ {27}" + blank + " - INATIVO SEM UF .*")) >= 0, qPrintable(text));
        // The long name: the representative on the next line, at column 55.
        const QString two = codeOf("INATIVO DUAS UFS S.A");
        // With a code of five characters the text is 28 long and fills columns 28 to 55, covering
        // the column where the representative should start. The "$" checks that nothing follows it
        // on this line.
        const int at = all.indexOf(QRegularExpression("^.{27}" + two + " - INATIVO DUAS UFS S.A$"));
        QVERIFY2(at >= 0, qPrintable(text));
        QVERIFY(all[at + 1].startsWith(QString(54, ' ') + partners.value(two).rep + " - "));
        // value(0) gives an empty string if the line is missing, so the comparisons below fail
        // instead of reading past the list.
        const QString total = all.filter(QRegularExpression("^TOTAL GERAL")).value(0);
        QCOMPARE(total.mid(27, 26), AlignRight(s->totals()->textMatrix(1, 2), 26));
        // Columns 142 to 155, so the sum ends under the last letter of "VALOR", which starts at
        // 151.
        QCOMPARE(total.mid(141, 14), AlignRight(s->totals()->textMatrix(1, 5), 14));
    }

    void printWithoutPurchases() {
        auto s = open<CustomersWithoutPurchasesScreen>();
        test::clickOption(s.get(), u8("optOpçãoEmp"), 2);
        test::clickOption(s.get(), "optResumo", 3);
        s->chkTodosClientes()->setChecked(true);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() > 2);
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("sem.pdf"));
        QVERIFY(MsgBox::texts().isEmpty());
        const int perPage = int(p.ScaleHeight() / p.TextHeight("H"));
        QStringList all;
        for (int pg = 1; pg <= p.pageCount(); ++pg) {
            const QStringList page = p.pageText(pg);
            QVERIFY(page.size() <= perPage);
            all += page;
        }
        const QString text = all.join('\n');
        // The month is printed without a leading zero, as in "3/2024".
        const QDate start = AbcPeriod::of(2, today).first;
        QVERIFY2(text.contains(u8("CLIENTES SEM COMPRAS NO PERÍODO POR MERCADO- DE ") + start.toString("M/yyyy") +
                               u8(" - TODOS OS CLIENTES - EMPRESA DE: 00 ATÉ 99")),
                 qPrintable(text));
        QVERIFY(text.contains(Compose({{1, u8("UF DE:    ATÉ ZZ")}, {20, u8("MERCADO DE:            ATÉ ZZZZZZZZZZ")},
                                        {60, u8("ROTA DE:            ATÉ ZZZZZZZZZZ")}, {97, u8("STATUS DE:    ATÉ ZZ")},
                                        {120, u8("REPRESENTATE DE: 00000 ATÉ 99999")}})));
        QVERIFY(text.contains(Compose({{1, "MERCADO"}, {34, "CLIENTE"}, {122, "DATA ULT. COMPRA"}, {139, "VALOR ULT. COMPRA"}})));
        // "REVENDA - Revendas e Distribuidores" passes column 34: the
        // customer goes to the next line, and the date and value with it.
        int wrapped = 0;
        for (int r = 1; r < g->rows(); ++r) {
            if (!g->textMatrix(r, 0).startsWith("REVENDA - ")) continue;
            // indexOf() matches a whole line, so a hit already shows that the market stands alone
            // on it. It finds the first such line, which belongs to the grid's first REVENDA row,
            // so the loop stops after one.
            const int at = all.indexOf(g->textMatrix(r, 0));
            QVERIFY(at >= 0);
            QVERIFY(all[at + 1].startsWith(QString(33, ' ') + g->textMatrix(r, 1)));
            // Columns 125 to 134, centred under the 16 characters of the heading that starts at
            // 122.
            QCOMPARE(all[at + 1].mid(124, 10), g->textMatrix(r, 2));
            ++wrapped;
            break;
        }
        QVERIFY(wrapped > 0);
    }

    void validation_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empresa") << "txtEmpresaFinal" << " " << u8("Empresa inicial deve ser menor ou igual a final. Verifique e corrija")
                                 << "txtEmpresaInicial";
        QTest::newRow("mercado") << "txtMercadoFinal" << "A"
                                 << u8("O Código de Mercado inicial deverá ser menor ou igual a final. Verifique e corrija")
                                 << "txtMercadoFinal";
        QTest::newRow("representante") << u8("txtCódigoEmpresaInicial") << "9'9"
                                       << u8("O Código do Representante inicial deverá ser menor ou igual a final. Verifique e corrija")
                                       << u8("txtCódigoEmpresaFinal");
    }
    void validation() {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = open<CustomersWithoutPurchasesScreen>();
        // The initial market is blank by default and "A" would be a valid end for it, so it is
        // raised to "B" first.
        if (box == "txtMercadoFinal") s->findChild<QLineEdit*>("txtMercadoInicial")->setText("B");
        // The final representative is 99999 by default; it is lowered so that the initial one can
        // exceed it.
        if (box.contains(u8("Código"))) s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal"))->setText("12");
        s->findChild<QLineEdit*>(box)->setText(value);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{message});
        // focusWidget() is null while no widget has the focus; the empty name then lets the check
        // try again.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // The codes are filled up to five places and the quote becomes a blank: "12" turns into
        // "00012" and "9'9" into "009 9". The third character, 9 against 0, makes the initial code
        // the greater one.
        if (box.contains(u8("Código"))) {
            QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal"))->text(), QStringLiteral("00012"));
            QCOMPARE(s->findChild<QLineEdit*>(box)->text(), QStringLiteral("009 9"));
        }
    }

    // The printer's column positioning: an item whose column the text
    // before it has passed starts the next line at its column.
    void tabLines_data() {
        // The items after the first stand at columns 6 and 11. Five characters end at column 5 and
        // leave room for X; six reach its column and push it down. Eleven cover both columns but
        // cost one extra line, as Y still fits behind X.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << "abc" << QStringList{"abc  X    Y"};
        QTest::newRow("ends just before the column") << "abcde" << QStringList{"abcdeX    Y"};
        QTest::newRow("passes the column") << "abcdef" << QStringList{"abcdef", "     X    Y"};
        QTest::newRow("passes two columns") << "abcdefghijk" << QStringList{"abcdefghijk", "     X    Y"};
    }
    void tabLines() {
        QFETCH(QString, first);
        QFETCH(QStringList, lines);
        QCOMPARE(TabLines({{1, first}, {6, "X"}, {11, "Y"}}), lines);
    }

    // Registration comes first, because the screens are then opened by their codes rather than by
    // their classes.
    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<CustomersWithoutPurchasesScreen>("1238"));
        QVERIFY(test::opensAs<InactiveCustomersScreen>("12310"));
    }
};

// Creates the application object and runs the private slots. The moc file is included because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstDbCustomerLists)
#include "tst_db_customer_lists.moc"
