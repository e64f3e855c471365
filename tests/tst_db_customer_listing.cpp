// The order listing by customer and representative (1.1.14), driven as a
// user drives it: figures against direct sums on the demo data, the row
// sequence and formats on a fixture of its own, the checks, the print.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "customer_listing.h"
#include "demo_data.h"
#include "dialect.h"
#include "export_grid.h"
#include "grid_helpers.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// The same matricula appears in the company 09 permission row, in the session start and, written
// out as 'ADMIN', in the SQL of figuresMatchDirectSums, so all three have to change together.
const QString kUser = QStringLiteral("ADMIN");

// A shown number ("1.234,56", "3,33 %") in units of 1/1000.
qint64 Milli(const QString& shown) {
    QString t = shown;
    // The thousands dots must go before the comma becomes a dot, or the decimal point would be
    // removed with them: "1.234,56" becomes "1234.56" and then 1234560.
    t.remove('.').remove('%').remove(' ').replace(',', '.');
    return qRound64(t.toDouble() * 1000);
}
// SUM over no rows is NULL in SQL. It counts as 0 here, which is also what Milli gives for an
// empty cell.
qint64 MilliOf(Database& db, const QString& sql) {
    auto v = db.scalar(sql);
    return v && !v->isNull() ? qRound64(v->toDouble() * 1000) : 0;
}

// Several box names carry accents ("txtCódigoRepFin"), hence fromUtf8. A name that matches nothing
// gives null, and the callers use the result unchecked.
QLineEdit* box(QWidget* s, const char* name) { return s->findChild<QLineEdit*>(QString::fromUtf8(name)); }

// The listing's rows as kinds: G group or representative heading, O order
// heading, I item, S order subtotal, T level total (with its order count).
QStringList Shape(FlexGrid* g) {
    // Rows 0 and 1 are the headings, so entry i of the result describes grid row i + 2.
    // rowSequence relies on this one entry per row to turn an index back into a row.
    QStringList out;
    for (int r = 2; r < g->rows(); ++r) {
        // The order of the tests matters: an item row also has text in column 7, so column 6 is
        // looked at before column 7 is read as a subtotal.
        if (!g->textMatrix(r, 3).isEmpty()) out << "O:" + g->textMatrix(r, 3).trimmed();
        else if (!g->textMatrix(r, 6).isEmpty()) out << "I:" + g->textMatrix(r, 6).trimmed();
        else if (g->textMatrix(r, 7).startsWith("Total em Emp")) out << "S";
        else if (g->textMatrix(r, 1).startsWith("Total em: ")) out << "T" + g->textMatrix(r, 7).mid(17);
        else if (g->cellFontBoldAt(r, 0)) out << "G:" + g->textMatrix(r, 0).trimmed();
        else out << "?" + g->textMatrix(r, 1);
    }
    return out;
}

// Fixture rows of company 09 in 2020 (the demo's orders are of 2025-2026).
struct Line {
    const char* order;
    const char* rep;
    const char* item;
    // In the fixture the discount is per unit and value is qty * (unit - discount): 2 * (10 - 1) =
    // 18, 3 * (20 - 2) = 54.
    double qty, unit, discount, value;
};
} // namespace

// All tests share one database, filled once in initTestCase, while each test opens a screen of its
// own and drives it through its boxes, options and buttons. Fixture orders lie in 2020 and demo
// orders in 2025-2026, so the period chosen when opening the screen decides which set a test sees.
class TstDbCustomerListing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // The default period covers the demo orders and leaves out the 2020 fixture. The start is
    // typed with a two-digit year and the end with four; printTranscript expects both printed in
    // full, as 01/01/2025 and 31/12/2026.
    std::unique_ptr<CustomerListingScreen> openListing(const QString& from = "010125", const QString& to = "31122026") {
        return test::showMonthPair<CustomerListingScreen>(from, to, 1200);
    }
    // Narrows the screen to 2020 and company 09, where the hand-made rows are the ones expected,
    // so exact texts and totals can be written into the tests.
    std::unique_ptr<CustomerListingScreen> openFixture() {
        auto s = openListing("010120", "31122020");
        box(s.get(), "txtEmpresaInicial")->setText("09");
        box(s.get(), "txtEmpresaFinal")->setText("09");
        return s;
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(3);
        db::InsertRow(*db, "VIEWEMPRESAS", {{"EMPRESA", "09"}, {"NOME", "Empresa Nove"}, {"NOMEABREV", "NOVE"}});
        // The listing is expected to show companies the user has a permission row for; checks()
        // gets the "no information" message by switching to a user without one. Company 09
        // therefore needs this row.
        db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", "09"}, {"MATRICULA", kUser}});
        // Orders 1 to 3 carry the normal cases, among them an item priced 0 beside a priced one in
        // order 2. Order 4, alone under representative 00103, is zero throughout, for the
        // percentage without a base.
        const Line lines[] = {{"9000000001", "00101", "PA10001", 2, 10, 1, 18}, {"9000000001", "00101", "PA10002", 1, 20, 0, 20},
                              {"9000000002", "00101", "PA10001", 5, 0, 0, 0},   {"9000000002", "00101", "PA10003", 1, 30, 3, 27},
                              {"9000000003", "00102", "PA10002", 3, 20, 2, 54}, {"9000000004", "00103", "PA10004", 1, 0, 0, 0}};
        // Registration day and forecast day both fall in 2020, so the fixture stays in the period
        // whichever date the screen selects by. Net equals gross and nothing is delivered, so the
        // balance equals the ordered amount.
        for (const Line& l : lines)
            db::InsertRow(*db, "VIEWPVREPRECLI",
                          {{"EMPRESA", "09"}, {"PEDIDO", l.order}, {"DATACAD", "20200615"}, {"DATAPREV", "20200701"},
                           {"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "00001"}, {"TIPOREPRESENTANTE", "R"}, {"REPRESENTANTE", l.rep},
                           {"PERC_DESC", 5}, {"COD_ITEM", l.item}, {"STATUS", "T"}, {"QTDPEDIDA", l.qty}, {"QTDENTREGUE", 0},
                           {"SALDOQTD", l.qty}, {"UNITARIO", l.unit}, {"DESCONTO", l.discount}, {"VALORPEDLIQ", l.value},
                           {"VALORPEDBRT", l.value}, {"VALORENTLIQ", 0}, {"VALORENTBRT", 0}, {"VALORSALLIQ", l.value},
                           {"VALORSALBRT", l.value}});
        tdb->startSession(kUser);
    }

    // Qt Test runs this before each test function and each data row. The log must be empty because
    // tests compare its whole content, and the user is set again because checks() replaces it for
    // one of its rows.
    void init() {
        MsgBox::clearLog();
        Session.UserMatricula = kUser.leftJustified(15);
    }

    void registered() {
        registerSalesOrderScreens();
        QVERIFY(HasScreen("1114"));
        // FindScreen returns a factory, and the second pair of parentheses calls it. The
        // unique_ptr takes over the widget it makes.
        std::unique_ptr<QWidget> w(FindScreen("1114")());
        QCOMPARE(w->objectName(), QString("frmConVenRCl"));
    }

    // The totals and every group's total against direct sums of the view.
    void figuresMatchDirectSums_data() {
        // The first three columns are option indexes: summary 0 customer, 1 representative, 2
        // both; measure 0 ordered, 1 delivered, 2 balance; gross 0 net, 1 gross. The status is the
        // STATUS value the direct sums select.
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("measure");
        QTest::addColumn<int>("gross");
        QTest::addColumn<QString>("status");
        QTest::newRow("cliente, total, liquido") << 0 << 0 << 0 << "T";
        QTest::newRow("representante, saldo, bruto") << 1 << 2 << 1 << "T";
        QTest::newRow("cliente/representante, faturado, em aberto") << 2 << 1 << 0 << "A";
        QTest::newRow("cliente, total, concluido") << 0 << 0 << 1 << "E";
    }
    void figuresMatchDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, measure);
        QFETCH(int, gross);
        QFETCH(QString, status);
        auto s = openListing();
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optQuantidade", measure);
        test::clickOption(s.get(), "optValor", gross);
        // Leaving both boxes ticked corresponds to the view's 'T' rows. Clearing "completed"
        // leaves the 'A' rows, clearing "open" the 'E' rows.
        if (status == "A") s->findChild<QCheckBox*>("chkConcluidoHist")->setChecked(false);
        if (status == "E") s->findChild<QCheckBox*>("chkAbertoHist")->setChecked(false);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QVERIFY(s->cmdImprimir()->isEnabled());
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 10);
        QVERIFY(t->isVisible());
        QCOMPARE(t->rows(), 2);
        // Both arrays follow the order of the screen's options, so the clicked index also picks
        // the column: measure 1 with gross 0 reads VALORENTLIQ.
        static const char* qty[] = {"QTDPEDIDA", "QTDENTREGUE", "SALDOQTD"};
        static const char* val[][2] = {{"VALORPEDLIQ", "VALORPEDBRT"}, {"VALORENTLIQ", "VALORENTBRT"}, {"VALORSALLIQ", "VALORSALBRT"}};
        // Written as a tail to put behind different SELECT lists, and open for a further AND. Its
        // period repeats the default of openListing and must change with it. The join to
        // PERMISSAOV limits the sums to the user's companies.
        const QString where = " FROM VIEWPVREPRECLI, PERMISSAOV WHERE DATACAD >= '20250101' AND DATACAD <= '20261231' "
                              "AND STATUS = '" + status + "' AND TIPOREPRESENTANTE = 'R' AND EMPRESA = CODIGOEMP AND MATRICULA = 'ADMIN' ";
        Database& db = Session.db();
        QCOMPARE(Milli(t->textMatrix(1, 8)), MilliOf(db, QString("SELECT SUM(") + qty[measure] + ")" + where));
        const QString value = val[measure][gross];
        QCOMPARE(Milli(t->textMatrix(1, 11)), MilliOf(db, "SELECT SUM(" + value + ")" + where));
        // The discount column is a plain sum of DESCONTO, not weighted by quantity.
        QCOMPARE(Milli(t->textMatrix(1, 10)), MilliOf(db, "SELECT SUM(DESCONTO)" + where));
        // An order has several item lines and its number is taken per company, so the distinct
        // pairs of company and order are counted, not the lines.
        const qint64 orders =
            db.scalar("SELECT COUNT(*) FROM (SELECT DISTINCT EMPRESA, PEDIDO" + where + ") X")->toLongLong();
        QCOMPARE(t->textMatrix(1, 7), "Nro. de Pedidos: " + FormatNumber(double(orders), "###,###,###"));
        // Each group's total row against the group's own sum.
        const QString keyExpr = summary == 1 ? QString("REPRESENTANTE") : "TIPOEMPRESA" + SqlConcat() + "CODIGOEMPRESA";
        QString key;
        int groups = 0;
        qint64 sumOfGroups = 0;
        for (int r = 2; r < g->rows(); ++r) {
            // The key is taken while it is still empty, so with summary 2 the representative's
            // heading that follows a customer's heading does not replace it.
            if (g->cellFontBoldAt(r, 0) && !g->textMatrix(r, 0).isEmpty() && key.isEmpty()) key = g->textMatrix(r, 0);
            if (!g->textMatrix(r, 1).startsWith("Total em: ")) continue;
            if (summary == 2 && r + 1 < g->rows() && g->textMatrix(r + 1, 1).startsWith("Total em: ")) continue;  // a representative's
            // With both levels, a customer's total is the last row or stands before the next
            // customer's heading, which starts with C. On the fixture's shape, T2 is followed by
            // G:00102 and skipped here, T1 is followed by T3 and skipped above, and T3 ends the
            // grid and is counted.
            if (summary == 2 && !(r + 1 == g->rows() || (g->cellFontBoldAt(r + 1, 0) && g->textMatrix(r + 1, 0).startsWith("C")))) continue;
            sumOfGroups += Milli(g->textMatrix(r, 11));
            // Eight groups get a query of their own. The others are still covered by sumOfGroups,
            // which must equal the grand total.
            if (groups < 8)
                QCOMPARE(Milli(g->textMatrix(r, 11)),
                         MilliOf(db, "SELECT SUM(" + value + ")" + where + " AND " + keyExpr + " = '" + SqlEscape(key) + "'"));
            ++groups;
            // Clearing the key lets the next group's heading be picked up.
            key.clear();
        }
        // Guards against a loop that recognised no total rows and so compared nothing.
        QVERIFY(groups > 1);
        QCOMPARE(sumOfGroups, Milli(t->textMatrix(1, 11)));
    }

    // The row sequence of the summaries on the fixture.
    void rowSequence_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<QStringList>("shape");
        // One customer owns all the orders, so a single group closes with T3, and the change of
        // representative before order 9000000003 leaves no row.
        QTest::newRow("cliente") << 0
                                 << QStringList{"G:C00001", "O:9000000001", "I:PA10001", "I:PA10002", "S",
                                                "O:9000000002", "I:PA10001", "I:PA10003", "S", "O:9000000003",
                                                "I:PA10002", "S", "T3"};
        // Each representative closes with a total of its own, T2 and T1, and the customer's T3
        // follows the last of them.
        QTest::newRow("cliente/representante")
            << 2
            << QStringList{"G:C00001", "G:00101", "O:9000000001", "I:PA10001", "I:PA10002", "S", "O:9000000002", "I:PA10001",
                           "I:PA10003", "S", "T2", "G:00102", "O:9000000003", "I:PA10002", "S", "T1", "T3"};
        // Without a customer level the listing ends on the last representative's total; the count
        // over all orders is then found in the totals grid.
        QTest::newRow("representante")
            << 1
            << QStringList{"G:00101", "O:9000000001", "I:PA10001", "I:PA10002", "S", "O:9000000002", "I:PA10001", "I:PA10003",
                           "S", "T2", "G:00102", "O:9000000003", "I:PA10002", "S", "T1"};
    }
    void rowSequence() {
        QFETCH(int, summary);
        QFETCH(QStringList, shape);
        auto s = openFixture();
        // Leaves out order 9000000004 of representative 00103. The code is typed short on purpose:
        // the query has to pad it to 00102, as compared below.
        box(s.get(), "txtCódigoRepFin")->setText("102");
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(box(s.get(), "txtCódigoRepFin")->text(), QString("00102"));
        QCOMPARE(Shape(g), shape);
        static const char* caption[] = {"Cliente", "Representante", "Cliente/Representante"};
        QCOMPARE(g->textMatrix(0, 1), QString(caption[summary]));
        QCOMPARE(g->textMatrix(1, 12), QString("% Desc."));
        QCOMPARE(g->fixedRows(), 2);
        // Order 1: heading, items and subtotal.
        const int o1 = shape.indexOf("O:9000000001") + 2;
        QCOMPARE(g->textMatrix(o1, 2), QString("NOVE"));
        QCOMPARE(g->textMatrix(o1, 4), QString("15/06/2020"));
        QCOMPARE(g->textMatrix(o1, 5), QString("5,00 %"));
        QCOMPARE(g->textMatrix(o1 + 1, 8), QString("2,000"));
        // Discount over unit price: 1 / 10.
        QCOMPARE(g->textMatrix(o1 + 1, 12), QString("10,00 %"));
        QCOMPARE(g->textMatrix(o1 + 3, 7), QString("Total em Emp\\Pedido: 09\\9000000001"));
        QCOMPARE(g->textMatrix(o1 + 3, 9), QString("15,00"));   // mean of 10 and 20, whatever the quantities
        QCOMPARE(g->textMatrix(o1 + 3, 12), QString("3,33 %"));  // 1 / 30
        QVERIFY(g->cellFontBoldAt(o1 + 3, 7));
        QVERIFY(!g->cellFontBoldAt(o1 + 1, 7));
        // A line priced 0 shows "0 %".
        const int o2 = shape.indexOf("O:9000000002") + 2;
        QCOMPARE(g->textMatrix(o2 + 1, 12), QString("0 %"));
        // The totals line.
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(0, 6), QString("Total"));
        QCOMPARE(t->textMatrix(1, 7), QString("Nro. de Pedidos: 3"));
        // 2 + 1 + 5 + 1 + 3, the quantities of the five items listed.
        QCOMPARE(t->textMatrix(1, 8), QString("12,000"));
        QCOMPARE(t->textMatrix(1, 9), QString("16,00"));  // (10 + 20 + 0 + 30 + 20) / 5
        // 18 + 20 + 0 + 27 + 54.
        QCOMPARE(t->textMatrix(1, 11), QString("119,00"));
        QCOMPARE(t->textMatrix(1, 12), QString("7,50 %"));  // 6 / 80
        // Both grids share their widths; column 7 fills the grid less 400
        // twips, and never gives back the room its texts need (the grid
        // scrolls sideways instead).
        qint64 sum = 0;
        for (int c = 0; c < 13; ++c) {
            QCOMPARE(t->colWidth(c), g->colWidth(c));
            sum += g->colWidth(c);
        }
        // A lower bound, since column 7 may be wider when its texts need it. The allowance is 15
        // twips for each of the 13 columns.
        QVERIFY(sum >= g->widthTwips() - 400 - 15 * 13);
        // The widths are measured with the screen's own font, so rows with bold text in column 7
        // are left out of the comparison.
        CellWidths widths(s->font());
        for (int r = 0; r < g->rows(); ++r)
            if (!g->cellFontBoldAt(r, 7)) QVERIFY(g->colWidth(7) >= widths.of(g->textMatrix(r, 7)));
    }

    void zeroPercentFormats() {
        auto s = openFixture();
        // Selects order 9000000004 alone. Its unit price is 0, so discount over price has no base,
        // and the tests below pin down what is shown instead.
        box(s.get(), "txtCódigoRepIni")->setText("103");
        box(s.get(), "txtCódigoRepFin")->setText("103");
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // The extra parentheses keep the macro from splitting the braced list at its commas. The
        // shape also fixes the rows read next: item in row 4, subtotal in row 5.
        QCOMPARE(Shape(g), (QStringList{"G:00103", "O:9000000004", "I:PA10004", "S", "T1"}));
        QCOMPARE(g->textMatrix(4, 12), QString("0 %"));
        // The item and the order subtotal show a zero base as "0 %", while the totals grid writes
        // the same case with decimals, "0,00 %".
        QCOMPARE(g->textMatrix(5, 12), QString("0 %"));
        QCOMPARE(s->totals()->textMatrix(1, 12), QString("0,00 %"));
    }

    // The checks, in their order, with their messages and focus.
    void checks_data() {
        QTest::addColumn<QStringList>("boxes");  // kind i, kind f, customer i, customer f, rep i, rep f
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The customer codes are out of order too, 10 against 5, so this row also shows that the
        // kinds are checked first.
        QTest::newRow("kinds") << QStringList{"F", "C", "00010", "00005", "00000", "99999"}
                               << "O Tipo de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija"
                               << "txtTipoEmpresaFinal";
        // Compared as typed text, "10" would sort before "5". The message is expected because the
        // codes count as 00010 and 00005.
        QTest::newRow("customers") << QStringList{"C", "C", "10", "5", "00000", "99999"}
                                   << "O Código de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija"
                                   << "txtCódigoEmpresaFinal";
        // "00200" against "100" is again in order as raw text and out of order once padded to
        // 00100.
        QTest::newRow("representatives") << QStringList{"C", "C", "00000", "99999", "00200", "100"}
                                         << "O Código do representante inicial deverá ser menor ou igual a final. Verifique e corrija"
                                         << "txtCódigoRepFin";
        // C00010 comes before F00005 although 10 is greater than 5, so no range message may
        // appear. The run goes on to the query, which finds nothing for the user set in checks().
        QTest::newRow("kind and code read together") << QStringList{"C", "F", "00010", "00005", "00000", "99999"}
                                                      << "Não existe informação para os parâmetros informados."
                                                      << "txtEntregaInicial";
    }
    void checks() {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = openListing();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        const char* names[] = {"txtTipoEmpresaInicial", "txtTipoEmpresaFinal", "txtCódigoEmpresaInicial",
                               "txtCódigoEmpresaFinal", "txtCódigoRepIni", "txtCódigoRepFin"};
        for (int i = 0; i < 6; ++i) box(s.get(), names[i])->setText(boxes[i]);
        // This user is expected to have no permitted company, so valid ranges still end in the
        // message. init() puts the usual user back before the next row.
        if (message.startsWith(QString::fromUtf8("Não"))) Session.UserMatricula = QStringLiteral("NINGUEM").leftJustified(15);
        s->cmdConsultar()->click();
        // Comparing the whole log also proves that a single message appeared: the first check that
        // fails ends the query.
        QCOMPARE(MsgBox::texts(), QStringList{message});
        QCOMPARE(s->focusWidget()->objectName(), focus);
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(s->cmdLimpar()->isEnabled());
        // The short code typed in the "customers" row stands padded in its box even though the
        // query was refused.
        if (boxes[2] == "10") QCOMPARE(box(s.get(), "txtCódigoEmpresaInicial")->text(), QString("00010"));
        // "Limpar" restores the defaults.
        s->cmdLimpar()->click();
        QCOMPARE(box(s.get(), "txtTipoEmpresaInicial")->text(), QString("C"));
        QCOMPARE(box(s.get(), "txtCódigoEmpresaFinal")->text(), QString("99999"));
        QCOMPARE(box(s.get(), "txtCódigoRepFin")->text(), QString("99999"));
        QCOMPARE(box(s.get(), "txtEmpresaFinal")->text(), QString("99"));
    }

    void nothingMatchesThenRequery() {
        // No line of a representative in the range: the message, no grid.
        auto s = openFixture();
        // The fixture's highest representative is 00103, so a range from 50000 upwards holds none
        // of its lines.
        box(s.get(), "txtCódigoRepIni")->setText("50000");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Não existe informação para os parâmetros informados.")});
        // An option click after a listing queries again at once.
        box(s.get(), "txtCódigoRepIni")->setText("00000");
        s->cmdConsultar()->click();
        QVERIFY(s->cmdImprimir()->isEnabled());
        // No click on the query button follows; the label and the rows below must come from the
        // option click itself.
        test::clickOption(s.get(), "OptDataPV", 1);  // forecast day: 01/07/2020, still in the period
        QVERIFY(s->cmdImprimir()->isEnabled());
        QCOMPARE(s->findChild<QLabel*>("lblData")->text(), QString("Data Prevista"));
        // No summary is chosen here, and 22 rows is the customer/representative shape: the 17 rows
        // listed in rowSequence_data plus heading, order, item, subtotal and total for
        // representative 00103.
        QCOMPARE(Shape(s->grid()).size(), 22);
    }

    void printTranscript_data() {
        // These two summaries differ in the title, in the caption and in the number of empty lines
        // before the grand total.
        QTest::addColumn<int>("summary");
        QTest::newRow("cliente/representante") << 2;
        QTest::newRow("cliente") << 0;
    }
    void printTranscript() {
        QFETCH(int, summary);
        auto s = openListing();
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        QVERIFY(s->cmdImprimir()->isEnabled());
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("lista.pdf"));
        QVERIFY(QFileInfo(dir.filePath("lista.pdf")).size() > 0);
        // At least two pages are needed for the loop below to show that the page heading is
        // repeated.
        QVERIFY(p.pageCount() >= 2);
        const int linesPerPage = int(p.ScaleHeight() / p.TextHeight("H"));
        int body = 0;
        for (int page = 1; page <= p.pageCount(); ++page) {
            const QStringList text = p.pageText(page);
            const QString all = text.join('\n');
            QVERIFY2(text.value(1).startsWith(QString::fromUtf8("KPXV -1.1.14- EMPRESA DEMO")), qPrintable(all));
            QVERIFY(text.value(1).contains(QString::fromUtf8("PÁGINA :")));
            QVERIFY(text.value(2).startsWith(QString::fromUtf8("PREVISÃO DE VENDA POR CLIENTE/REPRESENTANTE POR DATA DE CADASTRO") +
                                             (summary == 2 ? " - RESUMO POR: CLIENTE/REPRESENTANTE" : " - RESUMO POR: CLIENTE") +
                                             QString::fromUtf8(" - EM ABERTO E CONCLUÍDO")));
            QCOMPARE(text.value(4), QString::fromUtf8("PERÍODO DE: 01/01/2025 ATÉ 31/12/2026") + QString(7, ' ') +
                                        QString::fromUtf8("EMPRESA DE: 00 ATÉ 99") + QString(7, ' ') +
                                        QString::fromUtf8("CLIENTE DE: C-00000 ATÉ C-99999") + QString(6, ' ') +
                                        QString::fromUtf8("REPRESENTANTE DE: 00000 ATÉ 99999"));
            QCOMPARE(text.value(5), QString(44, ' ') + QString::fromUtf8("OPÇÕES: QUANTIDADE TOTAL - VALOR LÍQUIDO"));
            QCOMPARE(text.value(7), summary == 2 ? QString("CLIENTE/REPRESENTANTE") : QString("CLIENTE"));
            QCOMPARE(text.value(9).size(), 155);
            QVERIFY(text.size() <= linesPerPage + 1);  // nothing past the page foot
            for (const QString& l : text) QVERIFY2(l.size() <= 155, qPrintable(l));
            body += int(text.size()) - 10;
        }
        const int rows = s->grid()->rows() - 2;
        // One printed line for each grid row, plus the empty lines and the grand total: rows + 2
        // by customer and representative, rows + 3 by customer. The upper bound leaves one line of
        // slack.
        QVERIFY2(body >= rows + 2 && body <= rows + 4, qPrintable(QString("%1 %2").arg(body).arg(rows)));
        // An item line: code at 18, values right-aligned at their columns.
        FlexGrid* g = s->grid();
        // Row 2 is the first group's heading, so the search for an item, recognised by its code in
        // column 6, starts below it.
        int item = 3;
        while (g->textMatrix(item, 6).isEmpty()) ++item;
        // Each number field leaves one column free before the next: 91 + 15 = 106, and the next
        // starts at 107. The percentage is printed without its sign, so chopped(2) drops the " %"
        // of "10,00 %".
        const QString expected = Compose({{18, g->textMatrix(item, 6).trimmed()},
                                          {35, g->textMatrix(item, 7).trimmed()},
                                          {91, AlignRight(g->textMatrix(item, 8), 15)},
                                          {107, AlignRight(g->textMatrix(item, 9), 12)},
                                          {120, AlignRight(g->textMatrix(item, 10), 12)},
                                          {133, AlignRight(g->textMatrix(item, 11), 16)},
                                          {150, AlignRight(g->textMatrix(item, 12).chopped(2), 5)}});
        // contains() on a string list matches a whole line, so the spacing must agree exactly.
        // Page 1 is enough because this is the first item of the listing.
        QVERIFY2(p.pageText(1).contains(expected), qPrintable(expected + "\n" + p.pageText(1).join('\n')));
        // The grand total, bold, on the last page, after one empty line (two
        // when not by customer and representative).
        const QStringList last = p.pageText(p.pageCount());
        const int at = int(last.size()) - 1;
        QVERIFY2(last[at].startsWith("TOTAL GERAL"), qPrintable(last.join('\n')));
        QVERIFY(last[at].contains(s->totals()->textMatrix(1, 7)));
        QVERIFY(last[at - 1].isEmpty());
        QCOMPARE(last[at - 2].isEmpty(), summary != 2);
        bool bold = false;
        // The page text carries no font information, so the bold flag is read from the
        // transcript's entries.
        for (const auto& pt : p.transcript())
            if (pt.text.startsWith("TOTAL GERAL")) bold = pt.bold;
        QVERIFY(bold);
    }

    void exportFile() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        QVERIFY(s->cmdGeraArq()->isEnabled());
        QTemporaryDir dir;
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("LISTA.TXT")).split('\n');
        // The file ends with a line break, so split() yields one empty piece too many. The rest
        // must equal all grid rows, the two heading rows included.
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        // Index 2 is the first row under the headings, the customer's heading.
        QVERIFY(lines[2].contains("C00001"));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstDbCustomerListing)
#include "tst_db_customer_listing.moc"
