// The sales summaries by customer and by market, on the demo data: the
// three ways of naming the customer (kind and code, a CNPJ root or a full
// CNPJ, a CPF) and each refusal; the products against direct sums; the
// company permissions; the market range; the heading sort by the hidden
// numbers; the export's minimum; the selection line of the printout and
// its page break.
#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "partner_search.h"
#include "pick_list.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "report.h"
#include "sales_summaries.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// Expected text of the no-sales warning, shared by the CNPJ, company and market tests. It is a
// plain char pointer with accented letters, so each comparison wraps it in u8() to get a QString.
const char* const kNoData = "Não existe informação para os parâmetros informados.";

// The product rows a selection should show: per product, the six sums of
// the rows of the user's companies (01, 02) of the partners named.
struct Sums {
    // The order follows the SELECT in directSums: even places hold quantities and odd places
    // values, for the month, 6 months and 12 months in turn. So f[1], f[3] and f[5] are the three
    // amounts the totals row adds up.
    Currency f[6];
};
// Works out the expected figures without the screen's SQL: it reads the whole view and filters in
// C++, so a mistake in the screen's joins or permission clause can't repeat itself here. Partners
// are "kind-code" keys such as "C-00012", the form partnersOf builds. The default companies are
// those the VENDAS user may see.
QMap<QString, Sums> directSums(const QSet<QString>& partners, const QStringList& companies = {"01", "02"}) {
    QMap<QString, Sums> out;
    Recordset rs = Session.db().openRecordset(
        "SELECT EMPRESA, TIPOCLI, CLIENTE, PRODUTO, QTDEMESATUAL, VALORMESATUAL, QTDEULT6MESES, VALORULT6MESES, "
        "QTDEULT12MESES, VALORULT12MESES FROM VIEWFTCLIENTEPROD");
    for (; !rs.eof(); rs.moveNext()) {
        if (!companies.contains(rs.text(0).trimmed())) continue;
        if (!partners.contains(rs.text(1).trimmed() + "-" + rs.text(2).trimmed())) continue;
        // The first row of a product creates its entry and later rows add to it, so several
        // partners or companies selling one product end in one row, as on the grid. Trailing
        // blanks are cut because compareRows looks products up by the trimmed cell text.
        Sums& s = out[TrimTrailingBlanks(rs.text(3))];
        // Columns 0 to 3 are company, kind, customer and product; the six figures start at column
        // 4.
        for (int i = 0; i < 6; ++i) s.f[i] += rs.money(4 + i);
    }
    return out;
}
// The condition goes into the SQL as it stands, so callers bring their own quotes. Codes come back
// trimmed, to match the keys directSums compares with.
QSet<QString> partnersOf(const QString& where) {
    QSet<QString> out;
    for (Recordset rs = Session.db().openRecordset("SELECT AEMPR_TIPO, AEMPR_CODIGO FROM SUPAEMPR WHERE " + where); !rs.eof();
         rs.moveNext())
        out.insert(rs.text(0).trimmed() + "-" + rs.text(1).trimmed());
    return out;
}
} // namespace

// All tests share one temporary database, filled once in initTestCase, while each test opens its
// own screen. A test that changes rows or renames a table has to put them back before its first
// check that can fail, since a failed QCOMPARE or QVERIFY leaves the function at once and later
// tests would run on the changed data.
class TstDbSalesSummaries : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Search keys picked from the demo data by initTestCase, so the tests hold no fixed customer
    // numbers. The CNPJ root has 8 digits, the full CNPJ 14, the CPF 11 and the customer code 5.
    QString code, root, cnpj, cpf, market;

    // Activates the window because QApplication::focusWidget() gives null while no window of the
    // application is active, and most checks on this screen look at the focus.
    std::unique_ptr<CustomerSalesSummaryScreen> customerScreen() {
        auto s = test::showScreen<CustomerSalesSummaryScreen>();
        QApplication::setActiveWindow(s.get());
        return s;
    }
    // Puts the two codes straight into the boxes without key presses and runs no query. The range
    // is judged when the test clicks cmdConsultar.
    std::unique_ptr<MarketSalesSummaryScreen> marketScreen(const QString& from, const QString& to) {
        auto s = test::showScreen<MarketSalesSummaryScreen>();
        s->findChild<QLineEdit*>("txtMercadoInicial")->setText(from);
        s->findChild<QLineEdit*>("txtMercadoFinal")->setText(to);
        QApplication::setActiveWindow(s.get());
        return s;
    }
    // Types the selection into the mode's boxes and presses Enter in the last.
    void select(CustomerSalesSummaryScreen* s, int mode, const QString& text) {
        test::clickOption(s, u8("optSeleção"), mode);
        // In mode 0 the text is "kind-code": for "O-90001" the first character goes to the kind
        // box and everything from position 2 to the code box. Enter in the kind box must move the
        // focus to the code box, and Enter there starts the check of the customer. A failed
        // comparison here ends this helper but not the calling test.
        if (mode == 0) {
            QLineEdit* kind = s->txtTipoEmpresa();
            kind->setFocus();
            kind->selectAll();
            QTest::keyClicks(kind, text.left(1));
            QTest::keyClick(kind, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->txtCodigoEmpresa()));
            s->txtCodigoEmpresa()->selectAll();
            QTest::keyClicks(s->txtCodigoEmpresa(), text.mid(2));
            QTest::keyClick(s->txtCodigoEmpresa(), Qt::Key_Return);
            return;
        }
        MaskEdit* box = mode == 1 ? s->txtCnpj() : s->txtCpf();
        box->setFocus();
        // Emptying the masked box and setting the cursor to 0 makes the typed digits start at the
        // first place. With an empty text only Enter is pressed, which is how the blank CPF case
        // gets its refusal.
        box->clearValue();
        box->setCursorPosition(0);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The grid's product rows against the direct sums.
    void compareRows(SalesSummaryScreen* s, const QMap<QString, Sums>& direct) {
        FlexGrid* g = s->grid();
        QVERIFY(!direct.isEmpty());
        QCOMPARE(g->rows() - 2, direct.size());
        Currency totals[3];
        for (int r = 2; r < g->rows(); ++r) {
            const QString product = TrimTrailingBlanks(g->textMatrix(r, 0));
            QVERIFY2(direct.contains(product), qPrintable(product));
            const Sums& d = direct[product];
            for (int i = 0; i < 6; ++i) {
                // Each figure stands twice: columns 2 to 7 show it with thousands separators,
                // columns 8 to 13 hold it without them for sorting. Odd places are amounts with
                // two decimals, so 1000 as an amount reads "1.000,00" in column 3 and "1000,00" in
                // column 9.
                QCOMPARE(g->textMatrix(r, 2 + i), FormatNumber(d.f[i], i % 2 ? "##,###,##0.00" : "##,###,##0"));
                QCOMPARE(g->textMatrix(r, 8 + i), FormatNumber(d.f[i], i % 2 ? "#######0.00" : "#######0"));
            }
            QCOMPARE(g->textMatrix(r, 1), TrimTrailingBlanks(GetItemName(product)));
            // Adds up the amounts alone, from places 1, 3 and 5. They are compared below with
            // columns 3, 5 and 7 of the totals grid, under the amounts they belong to; column 1
            // there holds the number of products.
            for (int i = 0; i < 3; ++i) totals[i] += d.f[2 * i + 1];
        }
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(1, 0), QString("Total"));
        QCOMPARE(t->textMatrix(1, 1), FormatNumber(double(direct.size()), "##,###,##0"));
        for (int i = 0; i < 3; ++i) QCOMPARE(t->textMatrix(1, 3 + 2 * i), FormatNumber(totals[i], "##,###,##0.00"));
        QVERIFY(g->isVisible());
        QVERIFY(t->isVisible());
        QVERIFY(s->cmdImprimir()->isEnabled());
        QVERIFY(s->cmdGeraArq()->isEnabled());
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        // The comma is set in both places, the session and the grid class, before any screen
        // exists. Expected texts such as "1.000,00" are written with it.
        Session.DecimalPoint = ",";
        FlexGrid::setNumberDecimalPoint(',');
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(7);
        // Gives an empty text when no row is found, so the length checks after each pick stop the
        // setup there instead of letting later tests search for nothing.
        auto first = [&db](const QString& sql) {
            Recordset rs = db->openRecordset(sql);
            return rs.eof() ? QString() : rs.text(0).trimmed();
        };
        // A customer group whose root a carrier shares too.
        root = first("SELECT SUBSTR(T.AEMPR_CGC, 2, 8) FROM SUPAEMPR T, SUPAEMPR C WHERE T.AEMPR_TIPO = 'T' "
                     "AND C.AEMPR_TIPO = 'C' AND SUBSTR(C.AEMPR_CGC, 1, 9) = SUBSTR(T.AEMPR_CGC, 1, 9)");
        QCOMPARE(root.size(), 8);
        // A CNPJ of the same group that has sales in company 01 or 02. Without such sales the full
        // CNPJ case would end in the no-data warning instead of a grid.
        cnpj = first("SELECT SUBSTR(C.AEMPR_CGC, 2, 14) FROM SUPAEMPR C, VIEWFTCLIENTEPROD V WHERE C.AEMPR_TIPO = 'C' "
                     "AND C.AEMPR_CGC LIKE '0" + root + "%' AND V.TIPOCLI = 'C' AND V.CLIENTE = C.AEMPR_CODIGO "
                     "AND V.EMPRESA IN ('01', '02') ORDER BY 1");
        QCOMPARE(cnpj.size(), 14);
        cpf = first("SELECT C.AEMPR_CPF FROM SUPAEMPR C, VIEWFTCLIENTEPROD V WHERE C.AEMPR_TIPO = 'C' "
                    "AND C.AEMPR_CGC_CPF = 'F' AND V.TIPOCLI = 'C' AND V.CLIENTE = C.AEMPR_CODIGO "
                    "AND V.EMPRESA IN ('01', '02') ORDER BY 1");
        QCOMPARE(cpf.size(), 11);
        // Picks a customer with sales in company 01 and a customer code that also occurs in
        // company 03. The comparison with the direct sums then has a row of a company closed to
        // VENDAS that must stay out.
        code = first("SELECT CLIENTE FROM VIEWFTCLIENTEPROD WHERE TIPOCLI = 'C' AND EMPRESA = '01' "
                     "AND CLIENTE IN (SELECT CLIENTE FROM VIEWFTCLIENTEPROD WHERE EMPRESA = '03') ORDER BY 1");
        QCOMPARE(code.size(), 5);
        market = first("SELECT M.AEMDF_MERCADO FROM VNDAEMDF M, VIEWFTCLIENTEPROD V WHERE V.TIPOCLI = M.AEMDF_TIPO "
                       "AND V.CLIENTE = M.AEMDF_CODIGO AND V.EMPRESA = '01' ORDER BY 1");
        QVERIFY(!market.isEmpty());
        // A partner of its own with four products whose values sort
        // differently as text and as numbers, and a product only in a
        // company the user may not see.
        db::InsertRow(*db, "SUPAEMPR",
                      {{"AEMPR_TIPO", "O"}, {"AEMPR_CODIGO", "90001"}, {"AEMPR_RAZAO_SOCIAL", "Outro Parceiro Ltda."},
                       {"AEMPR_CGC", "000000000000000"}, {"AEMPR_CPF", "00000000000"}});
        // Writes one amount into all six figures, so each period gives the same order and total.
        // Products FIXA to FIXD add up to 9 + 10 + 1000 + 999 = 2018; FIXE belongs to company 03
        // and counts for ADMIN but not for VENDAS.
        auto row = [](const char* company, const char* product, double v) {
            return db::Row{{"EMPRESA", company},    {"TIPOCLI", "O"},      {"CLIENTE", "90001"},
                           {"PRODUTO", product},    {"QTDEMESATUAL", v},   {"VALORMESATUAL", v},
                           {"QTDEULT6MESES", v},    {"VALORULT6MESES", v}, {"QTDEULT12MESES", v},
                           {"VALORULT12MESES", v}};
        };
        db::InsertRows(*db, "VIEWFTCLIENTEPROD",
                       {row("01", "FIXA", 9), row("02", "FIXB", 10), row("01", "FIXC", 1000), row("01", "FIXD", 999),
                        row("03", "FIXE", 5)});
        tdb->startSession(QStringLiteral("VENDAS"));
    }
    // Runs before each test and each data row. The message log must start empty because the tests
    // compare it as a whole list, and the session is opened again as VENDAS because
    // companyPermissions switches users.
    void init() {
        MsgBox::clearLog();
        tdb->startSession(QStringLiteral("VENDAS"));
    }

    // The demo's view: the periods nest (the month within 6 within 12).
    void demoView() {
        auto count = [](const QString& sql) { return Session.db().scalar(sql)->toInt(); };
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTCLIENTEPROD WHERE VALORMESATUAL > 0") > 0);
        // The 0.001 lets equal sums differ by a rounding remainder; anything above it counts as a
        // month larger than its 6 months, or 6 months larger than 12.
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWFTCLIENTEPROD WHERE VALORMESATUAL > VALORULT6MESES + 0.001 "
                       "OR VALORULT6MESES > VALORULT12MESES + 0.001"),
                 0);
        QVERIFY(count("SELECT COUNT(*) FROM SUPAEMPR WHERE AEMPR_CGC LIKE '0" + root + "%'") >= 3);
    }

    // The three modes and each refusal: the message and the box that keeps
    // the focus; a selection found shows its partner count and its products.
    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("code") << 0 << "C-" + code << QString() << QString();
        // For a code like "00012" this types "12". The screen has to fill up the zeros itself, and
        // modes() does the same to the typed text before it looks for the partner.
        QTest::newRow("code typed without zeros") << 0 << "C-" + QString::number(code.toInt()) << QString() << QString();
        QTest::newRow("partner of another kind") << 0 << "O-90001" << QString() << QString();
        QTest::newRow("CNPJ root") << 1 << root << QString() << QString();
        QTest::newRow("full CNPJ") << 1 << cnpj << QString() << QString();
        QTest::newRow("CPF") << 2 << cpf << QString() << QString();
        QTest::newRow("lower-case kind") << 0 << "c-" + code << u8("Empresa inválida, não pode estar em branco.")
                                         << u8("txtCódigoEmpresa");
        QTest::newRow("unknown code") << 0 << "C-99998" << u8("Empresa não cadastrada, verifique e corrija.")
                                      << u8("txtCódigoEmpresa");
        QTest::newRow("CNPJ of zeros") << 1 << "00000000" << u8("Favor informar o CNPJ Base, não pode estar em branco.")
                                       << u8("txtCódigoEmpresaInicial");
        QTest::newRow("unknown CNPJ") << 1 << "99999999999999" << u8("CNPJ Base não cadastrado, verifique e corrija.")
                                      << u8("txtCódigoEmpresaInicial");
        QTest::newRow("blank CPF") << 2 << "" << u8("Favor informar o CPF, não pode estar em branco.") << "txtCPF";
        QTest::newRow("unknown CPF") << 2 << "99999999998" << u8("CPF não cadastrado, verifique e corrija.") << "txtCPF";
    }
    void modes() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = customerScreen();
        select(s.get(), mode, typed);
        // After a refusal the log is emptied and cmdConsultar clicked: the same single message
        // must come back, which shows the button repeats the check instead of trusting the earlier
        // one, and the grid stays hidden.
        if (!message.isEmpty()) {
            QCOMPARE(MsgBox::texts(), QStringList{message});
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(s->customerInvalid());
            // "Consultar" runs the same check first: no query.
            MsgBox::clearLog();
            s->cmdConsultar()->click();
            QCOMPARE(MsgBox::texts(), QStringList{message});
            QVERIFY(!s->grid()->isVisible());
            QVERIFY(!s->cmdImprimir()->isEnabled());
            return;
        }
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->cmdConsultar()));
        QSet<QString> partners;
        QString firstName;
        if (mode == 0) {
            // Fills the code up to five digits as the screen does: "C-12" becomes "C-" plus the
            // last five characters of "0000012", so "C-00012".
            typed = typed.left(2) + ("00000" + typed.mid(2)).right(5);
            partners = partnersOf("AEMPR_TIPO = '" + typed.left(1) + "' AND AEMPR_CODIGO = '" + typed.mid(2) + "'");
        }
        else if (mode == 1) partners = partnersOf("AEMPR_CGC LIKE '0" + typed + "%'");
        else partners = partnersOf("AEMPR_CPF = '" + typed + "'");
        // The count is shown right-justified in 14 characters, so 3 partners read as 13 blanks and
        // a "3".
        QCOMPARE(s->txtNumerodeEmpresas()->text(), QString::number(partners.size()).rightJustified(14));
        if (mode == 1 && typed.size() == 8) QCOMPARE(partners.size(), 3);
        // Of several partners the screen shows the first by kind and then code. Sorting the
        // "kind-code" keys gives the same order, so in the group shared with a carrier a "C-" key
        // comes before a "T-" key.
        QStringList sorted = partners.values();
        sorted.sort();
        const QString firstKey = sorted.first();
        QCOMPARE(s->lblEmpresa()->text().trimmed(),
                 GetPartnerName(firstKey.left(1), firstKey.mid(2), NameMode::Full));
        QCOMPARE(s->txtTipoEmpresa()->text() + "-" + s->txtCodigoEmpresa()->text(), firstKey);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        compareRows(s.get(), directSums(partners));
        QCOMPARE(s->grid()->textMatrix(1, 3), QString("Valor (REAL)"));
        QCOMPARE(s->grid()->textMatrix(0, 2), u8("Mês Atual"));
        QCOMPARE(s->grid()->textMatrix(0, 3), u8("Mês Atual"));
        QCOMPARE(s->grid()->textMatrix(0, 7), u8("Ult. 12 meses"));
        // The period headings in row 0 repeat their text over a quantity and an amount column, and
        // the two cells are drawn as one, hence a merged width of 2.
        QCOMPARE(s->grid()->mergedRange(0, 4).width(), 2);
        QCOMPARE(s->totals()->textMatrix(0, 3), QString("Valor(REAL)"));
        QCOMPARE(s->totals()->textMatrix(0, 1), u8("Nº de Itens"));
        // The sort columns have width 0: they are out of sight but still part of the grid.
        for (int c = 8; c < 14; ++c) QCOMPARE(s->grid()->colWidth(c), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()->view()));
    }

    // A box with a blank between its digits: the check finds the partners
    // of the digits, the summary reads the text as typed and finds no sale.
    void cnpjWithABlankInside() {
        auto s = customerScreen();
        test::clickOption(s.get(), u8("optSeleção"), 1);
        // The value is set without Enter, so the first check happens on the click. With a root of
        // 12345678 the box would hold "1234 5678": the count still becomes 3, and the refusal
        // comes from the summary, not from the customer check.
        s->txtCnpj()->setValue(root.left(4) + " " + root.mid(4));
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8(kNoData)});
        QCOMPARE(s->txtNumerodeEmpresas()->text().trimmed(), QString("3"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->txtCnpj()));
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(!s->cmdImprimir()->isEnabled());
    }

    // A company the user may not see never adds to a product.
    void companyPermissions() {
        // The same selection is run under two users. ADMIN also gets FIXE from company 03, which
        // shows that the product is in the data and that the permission, not the selection, keeps
        // it from VENDAS.
        for (const QString user : {"VENDAS", "ADMIN"}) {
            tdb->startSession(user);
            auto s = customerScreen();
            select(s.get(), 0, "O-90001");
            s->cmdConsultar()->click();
            QStringList products;
            for (int r = 2; r < s->grid()->rows(); ++r) products << TrimTrailingBlanks(s->grid()->textMatrix(r, 0));
            QCOMPARE(products, user == "ADMIN" ? QStringList({"FIXA", "FIXB", "FIXC", "FIXD", "FIXE"})
                                               : QStringList({"FIXA", "FIXB", "FIXC", "FIXD"}));
            // The user name is compared filled up with blanks to 15 characters, so "VENDAS" is
            // followed by nine of them.
            QVERIFY(test::sqlHolds(s->countSql(), "PERMISSAOV.MATRICULA = '" + user.leftJustified(15) + "'"));
        }
        // Sales in company 03 only: nothing for the user of 01 and 02.
        tdb->startSession("VENDAS");
        // Moves all of this partner's sales to company 03 for one query, so the customer check
        // still passes but no sale is left for VENDAS.
        Session.db().execute("UPDATE VIEWFTCLIENTEPROD SET EMPRESA = '03' WHERE CLIENTE = '90001'");
        auto s = customerScreen();
        select(s.get(), 0, "O-90001");
        s->cmdConsultar()->click();
        // The rows are put back before the checks, so a failed check can't leave them moved for
        // headingSort and the others. FIXE stays in 03, where it began; the first statement also
        // sets FIXB to 01, which is why the second, returning it to 02, has to follow.
        Session.db().execute("UPDATE VIEWFTCLIENTEPROD SET EMPRESA = '01' WHERE CLIENTE = '90001' AND PRODUTO <> 'FIXE'");
        Session.db().execute("UPDATE VIEWFTCLIENTEPROD SET EMPRESA = '02' WHERE CLIENTE = '90001' AND PRODUTO = 'FIXB'");
        QCOMPARE(MsgBox::texts(), QStringList{u8(kNoData)});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->txtTipoEmpresa()));
    }

    // The market range: equal ends take that market's customers; reversed
    // ends are refused before any query.
    void marketRange() {
        auto s = marketScreen(market, market);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QSet<QString> partners;
        // The expected customers come from the table that links partners to markets, and their
        // sales are summed directly, apart from the screen's own range condition.
        for (Recordset rs = Session.db().openRecordset("SELECT AEMDF_TIPO, AEMDF_CODIGO FROM VNDAEMDF WHERE AEMDF_MERCADO = '" +
                                                       market + "'");
             !rs.eof(); rs.moveNext())
            partners.insert(rs.text(0).trimmed() + "-" + rs.text(1).trimmed());
        compareRows(s.get(), directSums(partners));
        auto r = marketScreen("B", "A");
        r->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().last(), u8("O Código de Mercado inicial deverá ser menor ou igual a final. Verifique e corrija"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtMercadoFinal"));
        QVERIFY(!r->grid()->isVisible());
        // A range without customers: the warning, the focus on the first code.
        MsgBox::clearLog();
        // The two ends are in ascending order, so the range check lets them through and the
        // warning can come only from the query finding nothing.
        auto e = marketScreen("ZZZZZZZZZY", "ZZZZZZZZZZ");
        e->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8(kNoData)});
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtMercadoInicial"));
    }

    // A click on a value heading sorts by the hidden number (9, 10, 999,
    // 1.000), then the other way; a click on the group row does nothing.
    void headingSort() {
        auto s = customerScreen();
        select(s.get(), 0, "O-90001");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Reads the month's amounts from the top product row down, as shown on screen.
        auto order = [g] {
            QStringList out;
            for (int r = 2; r < g->rows(); ++r) out << g->textMatrix(r, 3);
            return out;
        };
        // Before any click the rows stand in product order, FIXA to FIXD. The click on row 0 that
        // follows must leave them so.
        QCOMPARE(order(), QStringList({"9,00", "10,00", "1.000,00", "999,00"}));
        test::clickCell(g, 0, 3);
        QCOMPARE(order(), QStringList({"9,00", "10,00", "1.000,00", "999,00"}));
        // Sorting the shown texts would put "1.000,00" first and "9,00" after it. The order 9, 10,
        // 999, 1.000 can come only from comparing numbers.
        test::clickCell(g, 1, 3);
        QCOMPARE(order(), QStringList({"9,00", "10,00", "999,00", "1.000,00"}));
        // The second click is on another amount column, yet the order turns round: the direction
        // belongs to the grid, not to one heading. All six figures of a product are equal here, so
        // column 3 can still be read to see the order.
        test::clickCell(g, 1, 5);
        QCOMPARE(order(), QStringList({"1.000,00", "999,00", "10,00", "9,00"}));
        QCOMPARE(s->totals()->textMatrix(1, 3), QString("2.018,00"));
    }

    // "Gera Arq." needs a product row under the two headings.
    void exportNeedsThreeRows() {
        auto s = customerScreen();
        select(s.get(), 0, "O-90001");
        s->cmdConsultar()->click();
        // Cuts the grid down to its two heading rows after a successful query, because the button
        // is enabled only then. The export has to notice the missing products itself.
        s->grid()->setRows(2);
        s->cmdGeraArq()->click();
        QCOMPARE(MsgBox::texts(), QStringList{"Dados insuficientes para gerar arquivo"});
        QVERIFY(!ExportGrid::current());
    }

    // The selection line of the page header, by screen and mode.
    void selectionLine_data() {
        QTest::addColumn<int>("mode");  // 3: market range
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::newRow("code") << 0 << "O-90001" << "VENDAS PARA A EMPRESA: O-90001 Outro Parceiro Ltda.";
        QTest::newRow("root") << 1 << root << "VENDAS PARA O GRUPO POR CNPJ: " + root + u8(" NÚMERO DE EMPRESAS:     3");
        // FormatCnpj is given the 15-character form, so the leading "0" is put back in front of
        // the 14 digits.
        QTest::newRow("full CNPJ") << 1 << cnpj
                                   << "VENDAS PARA O CNPJ: " + FormatCnpj("0" + cnpj) + u8(" NÚMERO DE EMPRESAS:     1");
        QTest::newRow("CPF") << 2 << cpf << "VENDAS PARA O CPF: " + cpf.left(9) + "-" + cpf.mid(9) + u8(" NÚMERO DE EMPRESAS:     1");
        // Mode 3 runs from an empty code to "ZZZZZZZZZZ"; the empty first code leaves its place
        // blank in the line. Mode 4 uses one code for both ends, and the line then gives the
        // market's code and name instead of a range.
        QTest::newRow("market range") << 3 << "" << u8("VENDAS PARA MERCADO DE ATUAÇÃO DE:            ATÉ ZZZZZZZZZZ");
        QTest::newRow("one market") << 4 << market
                                    << u8("VENDAS PARA MERCADO DE ATUAÇÃO: ") + market + " - " + GetMarketName(market);
    }
    void selectionLine() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        std::unique_ptr<SalesSummaryScreen> s;
        if (mode < 3) {
            auto c = customerScreen();
            select(c.get(), mode, typed);
            // Both screens are held through their common base, so the printing checks below are
            // written once. The move hands over ownership and keeps the screen open after c goes
            // out of scope.
            s = std::move(c);
        } else {
            s = marketScreen(typed, mode == 4 ? typed : "ZZZZZZZZZZ");
        }
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("resumo.pdf"));
        const QStringList page = p.pageText(1);
        int at = -1;
        for (int i = 0; i < page.size(); ++i)
            if (page[i].startsWith("VENDAS PARA")) at = i;
        // The index must be above 0 because the line before it, with the program name and page
        // number, is checked too; -1 means the selection line was not printed.
        QVERIFY2(at > 0, qPrintable(page.join('\n')));
        // The selection takes the first 132 columns and the date starts right after them, so a
        // longer selection text would run into the date.
        QCOMPARE(TrimTrailingBlanks(page[at].left(132)), line);
        QCOMPARE(page[at].mid(132, 6), QString("DATA :"));
        QVERIFY(page[at - 1].startsWith(u8("KPXV -1.2.3.1")));
        QVERIFY(page[at - 1].contains(u8("PÁGINA :")));
        const QString groups = PadRight(Compose({{70, u8("MÊS ATUAL")}, {102, "ULT. 6 MESES"}, {134, "ULT. 12 MESES"}}), 155);
        QCOMPARE(page[at + 2], TrimTrailingBlanks(groups));
        // The headings end where their figures end: 7 + 54 + 10 puts the end of the first
        // "QUANTIDADE" at 71, the same as the 14 wide quantity that starts at 57. The last amount
        // starts at 138 and is 17 wide, which gives the full 155.
        QCOMPARE(page[at + 3], "PRODUTO" + QString(54, ' ') + "QUANTIDADE      VALOR (REAL)     QUANTIDADE      VALOR (REAL)"
                                                             "     QUANTIDADE      VALOR (REAL)");
        QCOMPARE(page[at + 3].size(), 155);
        // The first product: its figures at their columns, its description below.
        FlexGrid* g = s->grid();
        const QString first = page[at + 4];
        QCOMPARE(first.left(16), g->textMatrix(2, 0).leftJustified(16));
        QCOMPARE(first.mid(57, 14), g->textMatrix(2, 2).rightJustified(14));
        QCOMPARE(first.mid(138, 17), g->textMatrix(2, 7).rightJustified(17));
        // The description has a line of its own, indented by 11 columns, so each product takes two
        // lines. pageBreak counts on this.
        QCOMPARE(page[at + 5].trimmed(), g->textMatrix(2, 1).trimmed());
        QVERIFY(page[at + 5].startsWith(QString(11, ' ') + g->textMatrix(2, 1).left(1)) || g->textMatrix(2, 1).isEmpty());
    }

    // 30 products on a page of 50 lines: the header's 8 and 20 products on
    // the first page, the rest and the totals on the second.
    void pageBreak() {
        auto s = marketScreen("", "ZZZZZZZZZZ");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() >= 32);
        // Keeps two headings and 30 products, whatever the demo data gave. Each product takes two
        // lines, so 8 header lines and 20 products fill 48 of the 50 lines, and 10 products go
        // over to page 2.
        g->setRows(32);
        QTemporaryDir dir;
        Printer& p = test::printReport(s.get(), 50, dir.filePath("p.pdf"), [&](Report& r) { s->printBody(r); });
        QCOMPARE(p.pageCount(), 2);
        // Counts lines that start with a product code and a blank. The blank keeps a code from
        // matching a longer one that begins with it, and description lines don't match because
        // they are indented.
        auto products = [&](int page) {
            int n = 0;
            for (const QString& l : p.pageText(page))
                for (int r = 2; r < g->rows(); ++r)
                    if (!g->textMatrix(r, 0).trimmed().isEmpty() && l.startsWith(g->textMatrix(r, 0).trimmed() + " ")) ++n;
            return n;
        };
        QCOMPARE(products(1), 20);
        QCOMPARE(products(2), 10);
        const QStringList second = p.pageText(2);
        QVERIFY(second.join('\n').contains(u8("PÁGINA :        2")));
        QVERIFY(second.last().startsWith("TOTAL"));
        // Compared with the totals grid and not with 30, because setRows shortened the product
        // grid alone and the totals still count all products of the query.
        QVERIFY(second.last().contains(u8("Nº DE ITENS: ") + s->totals()->textMatrix(1, 1).rightJustified(10)));
        QVERIFY(second[second.size() - 2].trimmed().isEmpty());
    }

    // "Limpar" and the mode switch; F2 hands a punctuated CNPJ back as digits.
    void clearAndSearch() {
        auto s = customerScreen();
        select(s.get(), 1, root);
        s->cmdLimpar()->click();
        QCOMPARE(s->mode(), 0);
        QCOMPARE(s->txtTipoEmpresa()->text(), QString("C"));
        QCOMPARE(s->txtCodigoEmpresa()->text(), QString("00000"));
        QVERIFY(s->txtNumerodeEmpresas()->text().isEmpty());
        QVERIFY(!s->txtCnpj()->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->txtTipoEmpresa()));
        test::clickOption(s.get(), u8("optSeleção"), 1);
        QVERIFY(s->txtCnpj()->isVisible());
        QVERIFY(!s->txtTipoEmpresa()->isVisible());
        // Choosing another mode hides the kind and code boxes but leaves their content in place.
        QCOMPARE(s->txtCodigoEmpresa()->text(), QString("00000"));
        s->txtCnpj()->setFocus();
        QTest::keyClick(s->txtCnpj(), Qt::Key_F2);
        auto* search = s->findChild<PartnerSearch*>();
        QVERIFY(search);
        QVERIFY(search->CheckTipo[2]->isChecked());
        search->close();
        // Calls the hand-back directly with a punctuated CNPJ instead of picking a row in the
        // search window. Exactly one box must be written, and after WriteIntoBox the masked box
        // must hold the 14 digits alone.
        const auto back = PartnerHandBack("frmConFatCpr", u8("txtCódigoEmpresaInicial"), {"C", "00001", "12.345.678/0001-95", ""});
        QCOMPARE(back.size(), 1);
        WriteIntoBox(s->txtCnpj(), back.first().second);
        QCOMPARE(s->txtCnpj()->value(), QString("12345678000195"));
        // The list of the partners found gives the count back as it was.
        select(s.get(), 1, root);
        // Runs the list's statement by itself first, so a broken or empty selection shows up here
        // rather than as an empty list window.
        QCOMPARE(Session.db().openRecordset(s->partnersListSql()).eof(), false);
        s->listPartners();
        auto* list = s->findChild<PickList*>();
        QVERIFY(list);
        QCOMPARE(Session.LookupTitle, QString("Empresas"));
        list->close();
        QCOMPARE(s->txtNumerodeEmpresas()->text(), QString("3"));
    }

    // A check the database fails shows the common error box; the entry
    // counts as refused and "Consultar" runs no query.
    void checkFailsOnTheDatabase() {
        auto s = customerScreen();
        // Renaming the table makes the customer check fail in the database itself. The messages of
        // both attempts are copied and the name restored before the first check, so that a failure
        // here can't leave the other tests without their partner table.
        Session.db().execute("ALTER TABLE SUPAEMPR RENAME TO SUPAEMPRX");
        select(s.get(), 0, "C-" + code);
        const QStringList shown = MsgBox::texts();
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        const QStringList again = MsgBox::texts();
        Session.db().execute("ALTER TABLE SUPAEMPRX RENAME TO SUPAEMPR");
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("Error #"), qPrintable(shown.first()));
        QVERIFY(s->customerInvalid());
        // One message again: the click repeats the failing check and stops there. A query started
        // afterwards would have met the missing table or shown the grid.
        QCOMPARE(again.size(), 1);
        QVERIFY(!s->grid()->isVisible());
    }

    void registered() {
        registerInvoicingScreens();
        // FindScreen gives a function that creates the screen; the call returns a new widget,
        // which the unique_ptr then owns. The casts prove that each number leads to the right
        // class, and the titles that the session's user name is in the caption.
        std::unique_ptr<QWidget> a(FindScreen("12314")());
        QVERIFY(qobject_cast<CustomerSalesSummaryScreen*>(a.get()));
        QVERIFY(a->windowTitle().startsWith("Resumo de Vendas por Cliente - VENDAS (EMPRESA DEMO) - "));
        std::unique_ptr<QWidget> b(FindScreen("12315")());
        QVERIFY(qobject_cast<MarketSalesSummaryScreen*>(b.get()));
        QVERIFY(b->windowTitle().startsWith(u8("Resumo de Vendas por Mercado de Atuação - VENDAS")));
    }
};

QTEST_MAIN(TstDbSalesSummaries)
#include "tst_db_sales_summaries.moc"
