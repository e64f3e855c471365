// The application search on the demo data, driven as a user drives it:
// kinds and patterns typed, "Processar", heading clicks, a double-click
// that hands the code back with Enter. Every listed set is checked against
// the applications read whole and filtered here, so a fault in the
// statement (a lost condition, a pattern that escapes its quotes) shows.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "application_search.h"
#include "demo_data.h"
#include "flexgrid.h"
#include "msgbox.h"
#include "schema.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// Runs the search window against a database seeded once, with a second, independent filter judging
// what it should list. initTestCase fills apps with the joined rows; searches applies the kind,
// situation and pattern rules to them through like() and compares the codes with what listed()
// reads from the grid. The host screen and its text box are rebuilt around each test, but the
// database is not, so the test that drops a table must stay last: Qt Test runs the slots in
// declaration order.
struct App {
    QString code, abrev, desc, status, centre, closed, ped, nff;
};
// LIKE as the servers match it: case matters, trailing blanks of the value do not.
bool like(const QString& value, const QString& pattern) {
    // The pattern is rebuilt as a regular expression anchored at both ends: "AP000%" becomes
    // "AP000.*", "Proj_to%" becomes "Proj.to.*". Everything else is escaped, so a quote, a dot or
    // a backslash in the pattern stands for itself.
    QString rx;
    for (QChar ch : pattern)
        rx += ch == '%' ? QStringLiteral(".*") : ch == '_' ? QStringLiteral(".") : QRegularExpression::escape(QString(ch));
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::DotMatchesEverythingOption)
        .match(QString(value).remove(trailing))
        .hasMatch();
}
} // namespace

class TstApplicationSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Filled once by initTestCase and only read afterwards; the expected lists are drawn from it.
    QList<App> apps;  // of company 01, unit MATRIZ
    QWidget* screen = nullptr;
    QLineEdit* box = nullptr;

    // The QPointer turns null when the window is destroyed, which is how the tests see that it has
    // closed.
    QPointer<ApplicationSearch> open() {
        box->setFocus();
        QPointer<ApplicationSearch> s = ShowApplicationSearch(box);
        // QVERIFY returns without a value when it fails, which a function returning a pointer
        // cannot do, so it sits in a lambda. A failure is still recorded, but open() goes on and
        // returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(s)); }();
        return s;
    }
    // Codes in grid order, without the heading row. Blank rows are left out, so a search that
    // finds nothing gives an empty list although the grid keeps a row.
    static QStringList listed(ApplicationSearch* s) {
        QStringList out;
        FlexGrid* g = s->grdconsulta;
        for (int r = 1; r < g->rows(); ++r)
            if (!g->textMatrix(r, 0).isEmpty()) out << g->textMatrix(r, 0).trimmed();
        return out;
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        tdb->makeSession();
        db::GenerateDemoData(Session.db(), db::DemoOptions());
        Session.CompanyCode = "01";
        Session.UnitCode = "MATRIZ";
        // An application whose texts hold apostrophes, open, with blank dates.
        db::InsertRow(Session.db(), "GRLAAPLC",
                      {{"AAPLC_CODIGO", "D'AVILA-01"}, {"AAPLC_DESCRICAO", "Obra D'Ávila"}, {"AAPLC_ABREVIADA", "D'AVILA"},
                       {"AAPLC_STATUS", "A"}, {"AAPLC_ENCERRADA", "N"}, {"AAPLC_TIPO_EMPR", "C"}, {"AAPLC_COD_EMPR", "00001"}});
        // Allowed for orders but not for invoices, so D'AVILA-01 is expected only where orders are
        // ticked.
        db::InsertRow(Session.db(), "GRLAAPDT",
                      {{"AAPDT_EMPRESA", "01"}, {"AAPDT_UNIDADE", "MATRIZ"}, {"AAPDT_APLICACAO", "D'AVILA-01"},
                       {"AAPDT_CENTRO", "CC'1"}, {"AAPDT_PERMITE_PED", "S"}, {"AAPDT_PERMITE_NFF", "N"}});
        // No condition on kind, situation or text here: those are applied later in C++,
        // independently of the window's own statement.
        Recordset rs = Session.db().openRecordset(
            "SELECT AAPLC_CODIGO, AAPLC_ABREVIADA, AAPLC_DESCRICAO, AAPLC_STATUS, AAPDT_CENTRO, AAPLC_ENCERRADA, "
            "AAPDT_PERMITE_PED, AAPDT_PERMITE_NFF FROM GRLAAPLC, GRLAAPDT WHERE AAPDT_APLICACAO = AAPLC_CODIGO "
            "AND AAPDT_EMPRESA = '01' AND AAPDT_UNIDADE = 'MATRIZ'");
        for (; !rs.eof(); rs.moveNext())
            apps << App{rs.text("AAPLC_CODIGO").trimmed(), rs.text("AAPLC_ABREVIADA"),  rs.text("AAPLC_DESCRICAO"),
                        rs.text("AAPLC_STATUS"),           rs.text("AAPDT_CENTRO"),     rs.text("AAPLC_ENCERRADA").trimmed(),
                        rs.text("AAPDT_PERMITE_PED").trimmed(), rs.text("AAPDT_PERMITE_NFF").trimmed()};
        // Guards against an almost empty reference set, and makes apps[3] in searches_data a valid
        // index; Qt Test runs initTestCase before it asks for the data rows.
        QVERIFY(apps.size() > 15);
    }
    void init() {
        MsgBox::clearLog();
        screen = new QWidget;
        screen->setObjectName("frmMovOrvPedido");
        box = new QLineEdit(screen);
        box->setObjectName("txtAplicacao");
        // A marker: a test that leaves without picking expects to find it unchanged.
        box->setText("antes");
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
    }
    // The box is a child of the screen and goes with it.
    void cleanup() { delete screen; }

    void searches_data() {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<bool>("invoices");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("patterns");  // code, short, status, description, cost centre
        QTest::addColumn<bool>("some");             // the case lists at least one application
        QTest::newRow("orders, open") << true << false << true << false << QStringList{"", "", "", "", ""} << true;
        QTest::newRow("invoices, both situations") << false << true << true << true << QStringList{"", "", "", "", ""} << true;
        QTest::newRow("both kinds, closed") << true << true << false << true << QStringList{"", "", "", "", ""} << true;
        // Ticking neither situation means the same as ticking both: no filter on AAPLC_ENCERRADA.
        QTest::newRow("neither situation lists all") << true << true << false << false << QStringList{"", "", "", "", ""} << true;
        QTest::newRow("code prefix") << true << true << true << true << QStringList{"AP000%", "", "", "", ""} << true;
        QTest::newRow("exact code") << true << true << true << true << QStringList{apps[3].code, "", "", "", ""} << true;
        // One character is too short to filter in these four boxes, so the full list is expected.
        // Only the status box filters on a single letter.
        QTest::newRow("one character ignored") << true << true << true << true << QStringList{"X", "Z", "", "Q", "K"} << true;
        QTest::newRow("status letter") << true << true << true << true << QStringList{"", "", "S", "", ""} << true;
        QTest::newRow("description word") << true << true << true << true << QStringList{"", "", "", "Obra%", "CC1%"} << true;
        QTest::newRow("short with _") << true << true << true << true << QStringList{"", "Proj_to%", "", "", ""} << true;
        // Hostile patterns: typed text stays inside its quotes.
        QTest::newRow("quote in code") << true << true << true << true << QStringList{"D'AVILA%", "", "", "", ""} << true;
        QTest::newRow("quote in description") << true << false << true << false << QStringList{"", "", "", "%D'Á%", "CC'%"} << true;
        // Kept inside its quotes this is an odd code that matches nothing; let out of them, the OR
        // would be true for all rows.
        QTest::newRow("or-true") << true << true << true << true << QStringList{"x' OR 'a'='a", "", "", "", ""} << false;
        QTest::newRow("comment") << true << true << true << true << QStringList{"", "%' --", "'", "", ""} << false;
        QTest::newRow("drop") << true << true << true << true << QStringList{"", "", "", "'; DROP TABLE GRLAAPLC; --", ""} << false;
        // like() takes the backslash literally, so "Obra D'Ávila", which has the apostrophe but no
        // backslash, must not be listed.
        QTest::newRow("backslash") << true << true << true << true << QStringList{"", "", "", "%\\'%", ""} << false;
    }
    void searches() {
        QFETCH(bool, orders);
        QFETCH(bool, invoices);
        QFETCH(bool, open);
        QFETCH(bool, closed);
        QFETCH(QStringList, patterns);
        QFETCH(bool, some);
        // The local bool open hides the method, hence this->.
        auto s = this->open();
        s->CheckTipo[1]->setChecked(orders);
        s->CheckTipo[2]->setChecked(invoices);
        s->chkSituacao[0]->setChecked(open);
        s->chkSituacao[1]->setChecked(closed);
        // The order must stay that of the patterns column and of values[] below, since one index
        // serves all three.
        QLineEdit* boxes[] = {s->txtCodigo, s->txtNome, s->txtStatus, s->txtRazao, s->txtCentroCustos};
        for (int i = 0; i < 5; ++i) {
            boxes[i]->setFocus();
            QTest::keyClicks(boxes[i], patterns[i]);
        }
        // Enter moves along the chain to "Processar".
        QTest::keyClick(s->txtCentroCustos, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->cmdConsultar);
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));

        QStringList expected;
        for (const App& a : apps) {
            if (!((orders && a.ped == "S") || (invoices && a.nff == "S"))) continue;
            // With exactly one situation ticked, the flag must be "N" for open or "S" for closed;
            // with both or neither, nothing is dropped.
            if (open != closed && a.closed != (open ? "N" : "S")) continue;
            const QString values[] = {a.code, a.abrev, a.status, a.desc, a.centre};
            bool ok = true;
            for (int i = 0; i < 5 && ok; ++i) {
                // Read back from the box rather than from patterns, so the expectation follows
                // what the box really accepted.
                const QString t = boxes[i]->text();
                // Index 2 is the status, where one character is enough; the others need two. A
                // shorter text leaves ok true.
                if (t.size() > (i == 2 ? 0 : 1)) ok = like(values[i], t);
            }
            if (ok) expected << a.code;
        }
        // Only the expected side is sorted, so the comparison also requires the grid to list by
        // code.
        std::sort(expected.begin(), expected.end());
        QStringList got = listed(s);
        QCOMPARE(got, expected);
        // Keeps a case from passing emptily: two empty lists are equal, but not where the row
        // promises applications.
        QCOMPARE(!expected.isEmpty(), some);
        if (expected.isEmpty()) QCOMPARE(s->grdconsulta->rows(), 2);  // one blank row
        // The table must still hold rows after the typed text has run, the DROP TABLE case above
        // all.
        QVERIFY(Session.db().scalar("SELECT COUNT(*) FROM GRLAAPLC")->toInt() > 0);
        s->close();
    }

    // Opens on "Pedidos de Venda"; Tab goes through the controls in their listed order.
    void focusAndTabOrder() {
        auto s = open();
        // Focus may settle only once events are processed, so this waits. The Tab list below
        // therefore starts at the second kind.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->CheckTipo[1]));
        const QList<QWidget*> order{s->CheckTipo[2], s->txtCodigo,      s->txtNome,        s->txtStatus,
                                    s->txtRazao,     s->txtCentroCustos, s->chkSituacao[0], s->chkSituacao[1],
                                    s->cmdConsultar, s->cmdFim};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        s->close();
    }

    void noKindWarns() {
        auto s = open();
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Pelo memos uma opção deverá ser selecionada.")});
        QVERIFY(!s->grdconsulta->isVisible());
        QTest::keyClick(s, Qt::Key_Escape);
        // The window is destroyed through the event loop, not within the key press, so the pointer
        // is polled.
        QTRY_VERIFY(!s);
        QCOMPARE(box->text(), QString("antes"));
    }

    void gridSortAndHandBack() {
        QSignalSpy enters(box, &QLineEdit::returnPressed);
        auto s = open();
        s->CheckTipo[1]->setChecked(true);
        // Adds the closed applications. D'AVILA-01 is open and is looked for below, so the test
        // also relies on chkSituacao[0] being ticked from the start.
        s->chkSituacao[1]->setChecked(true);
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        FlexGrid* g = s->grdconsulta;
        QCOMPARE(g->cols(), 18);
        QCOMPARE(g->textMatrix(0, 3), QString("Cadastro"));
        // Column 14 is hidden by its zero width; it holds the sortable form of the day shown in
        // column 3.
        QCOMPARE(g->colWidth(14), 0);
        QCOMPARE(g->fixedCols(), 1);
        // The application with blank dates shows 10 blanks.
        int dav = -1;
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 0).startsWith("D'AVILA")) dav = r;
        QVERIFY(dav > 0);
        // Ten blanks take the width of a date such as 05/03/2024.
        QCOMPARE(g->textMatrix(dav, 4), QString(10, ' '));
        QCOMPARE(g->textMatrix(dav, 2), QString("CC'1"));
        // A date heading sorts on the stored day: ascending first, then descending.
        test::clickCell(g, 0, 3);
        // Starts at 2 because a row is compared with the one before it, and row 0 is the heading.
        for (int r = 2; r < g->rows(); ++r) QVERIFY(g->textMatrix(r - 1, 14) <= g->textMatrix(r, 14));
        test::clickCell(g, 0, 1);  // the flag is shared: this one descends
        // A pair passes if it descends either by locale or by plain lower-case comparison, as the
        // two can order accents and punctuation differently.
        for (int r = 2; r < g->rows(); ++r)
            QVERIFY(QString::localeAwareCompare(g->textMatrix(r - 1, 1), g->textMatrix(r, 1)) >= 0 ||
                    g->textMatrix(r - 1, 1).toLower() >= g->textMatrix(r, 1).toLower());
        const QString dd = g->textMatrix(2, 3);
        // Characters 2 and 5 of the shown date must be the slashes of a day/month/year text.
        QCOMPARE(dd.mid(2, 1) + dd.mid(5, 1), QString("//"));
        // The heading does not pick; a row does.
        test::clickCell(g, 0, 0, true);
        QVERIFY(s);
        // Taken before the pick, because the grid is destroyed with the window.
        const QString code = g->textMatrix(2, 0);
        test::clickCell(g, 2, 1, true);
        QTRY_VERIFY(!s);
        QCOMPARE(box->text(), code);
        // The spy was set before the window opened, so the count covers the whole visit: one pick,
        // one Enter.
        QTRY_COMPARE(enters.count(), 1);
    }

    void anErrorKeepsTheWindow() {
        auto s = open();
        s->CheckTipo[2]->setChecked(true);
        // Makes the search statement fail on the server. The table is not put back, so a test that
        // searches cannot follow this one.
        Session.db().execute("DROP TABLE GRLAAPDT");
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        // One failure gives one message, and the window must stay usable enough to be closed by
        // its own button.
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(s && s->isVisible());
        QTest::mouseClick(s->cmdFim, Qt::LeftButton);
        QTRY_VERIFY(!s);
        QCOMPARE(box->text(), QString("antes"));
    }
};

QTEST_MAIN(TstApplicationSearch)
#include "tst_db_application_search.moc"
