// The item search on the demo data: company range and unit, the five
// with/without pairs and the filter boxes (patterns and exact values,
// hostile texts among them), each listed set checked against the items read
// whole and filtered here; the check boxes re-query once listed; the code
// handed back to the box the calling screen's names lead to, with Enter.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "demo_data.h"
#include "flexgrid.h"
#include "item_search.h"
#include "msgbox.h"
#include "schema.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// One item as held by one company and unit. Code, company, unit and origin are stored trimmed;
// description, commodity code and status keep the blanks they were read with, so comparisons on
// them have to trim first.
struct ItemRow {
    QString company, unit, code, desc, commc, proc, status;
};
// SQL LIKE rebuilt as a regular expression: % becomes ".*", _ becomes "." and every other
// character is escaped, so "PA1000%" turns into PA1000.* and accepts PA10003. The match is
// anchored at both ends and case sensitive. Trailing blanks are cut from the value but not from
// the pattern, since a padded column would otherwise fail a pattern that ends in a plain
// character.
bool like(const QString& value, const QString& pattern) {
    QString rx;
    for (QChar ch : pattern)
        rx += ch == '%' ? QStringLiteral(".*") : ch == '_' ? QStringLiteral(".") : QRegularExpression::escape(QString(ch));
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::DotMatchesEverythingOption)
        .match(QString(value).remove(trailing))
        .hasMatch();
}
// Collects the column aliased K, so each query passed in must name its result that way. The set
// folds repeated keys, as when one item stands on several order lines.
QSet<QString> keys(Database& db, const QString& sql) {
    QSet<QString> out;
    for (Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext()) out.insert(rs.text("K"));
    return out;
}
} // namespace

// The database, the items and the key sets are filled once in initTestCase and only read
// afterwards; the calling screen is built anew for each test and each data row. Tests therefore
// must not change the tables, or the expected lists no longer agree with them.
class TstItemSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QList<ItemRow> items;
    // Membership sets behind the five check box pairs. The first four are looked up with k(), the
    // family set with the bare item code, because its table is read without company or unit.
    QSet<QString> budget, order, invoice, quota, family;  // company|unit|item (family: item)
    QWidget* screen = nullptr;

    // Has to give the same text as the SQL key built in initTestCase, for example
    // "01|MATRIZ|PA10003"; a change to one side without the other makes each lookup miss.
    static QString k(const QString& c, const QString& u, const QString& i) {
        return c.trimmed() + "|" + u.trimmed() + "|" + i.trimmed();
    }
    // Reads code and origin from columns 0 and 3, starting below the heading row and passing over
    // the blank row of an empty result. Duplicates are kept on purpose: a row listed twice then
    // differs from the expected list. Sorting takes the grid's own order out of the comparison.
    static QStringList listed(ItemSearch* s) {
        QStringList out;
        FlexGrid* g = s->grdconsulta;
        for (int r = 1; r < g->rows(); ++r)
            if (!g->textMatrix(r, 0).isEmpty()) out << g->textMatrix(r, 0).trimmed() + "|" + g->textMatrix(r, 3).trimmed();
        std::sort(out.begin(), out.end());
        return out;
    }

    // A window that does not show gives only a warning, because QVERIFY returns without a value
    // and cannot be used in a function that returns a pointer. Callers keep the result in a
    // QPointer, which turns null once the search is destroyed.
    static ItemSearch* open(QWidget* caller, const QString& first, const QString& last, const QString& unit) {
        ItemSearch* s = ShowItemSearch(QString(), caller, first, last, unit);
        if (!QTest::qWaitForWindowExposed(s)) qWarning("search not shown");
        return s;
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        tdb->makeSession();
        Database& db = Session.db();
        db::GenerateDemoData(db, db::DemoOptions());
        // The company expected when both ends of the range are left blank.
        Session.CompanyCode = "02";
        // An item with apostrophes and no sales family; some budget lines.
        db::InsertRow(db, "ENGAITCD", {{"AITCD_COD_ITEM", "PA'X"}, {"AITCD_DESCRICAO", "Peça D'água"},
                                       {"AITCD_COMMC_CODE", "7318'15"}, {"AITCD_UNID_MEDIDA", "PC"}, {"AITCD_STS_DOCUM", "LB"}});
        db::InsertRow(db, "ENGAITDT", {{"AITDT_EMPRESA", "01"}, {"AITDT_UNIDADE", "MATRIZ"}, {"AITDT_COD_ITEM", "PA'X"},
                                       {"AITDT_PROCEDENCIA", "'"}});
        // Gives a budget line to PA10003 in each company that holds it in FILIAL, so the "with
        // budget" case has something to find.
        db.execute("INSERT INTO VNDYPEIT (APEIT_EMPRESA, APEIT_UNIDADE, APEIT_PEDIDO, APEIT_LINHA, APEIT_COD_ITEM) "
                   "SELECT AITDT_EMPRESA, AITDT_UNIDADE, '9999999999', '01', AITDT_COD_ITEM FROM ENGAITDT "
                   "WHERE AITDT_COD_ITEM = 'PA10003' AND AITDT_UNIDADE = 'FILIAL'");
        // Read after the inserts above, so the added item is among the expected rows. The join
        // gives one entry per company and unit, so an item held in two units appears twice here
        // and is folded later in searches().
        for (Recordset rs = db.openRecordset("SELECT AITDT_EMPRESA, AITDT_UNIDADE, AITCD_COD_ITEM, AITCD_DESCRICAO, "
                                             "AITCD_COMMC_CODE, AITDT_PROCEDENCIA, AITCD_STS_DOCUM FROM ENGAITDT, ENGAITCD "
                                             "WHERE AITDT_COD_ITEM = AITCD_COD_ITEM");
             !rs.eof(); rs.moveNext())
            items << ItemRow{rs.text("AITDT_EMPRESA").trimmed(), rs.text("AITDT_UNIDADE").trimmed(),
                             rs.text("AITCD_COD_ITEM").trimmed(), rs.text("AITCD_DESCRICAO"), rs.text("AITCD_COMMC_CODE"),
                             rs.text("AITDT_PROCEDENCIA").trimmed(), rs.text("AITCD_STS_DOCUM")};
        // RTRIM drops the column padding so that keys equal those of k(). The three-argument arg()
        // fills all places in one pass.
        const QString cat = "RTRIM(%1) || '|' || RTRIM(%2) || '|' || RTRIM(%3) AS K";
        // The budget and order tables share their column names; only the table name tells these
        // two queries apart.
        budget = keys(db, "SELECT " + cat.arg("APEIT_EMPRESA", "APEIT_UNIDADE", "APEIT_COD_ITEM") + " FROM VNDYPEIT");
        order = keys(db, "SELECT " + cat.arg("APEIT_EMPRESA", "APEIT_UNIDADE", "APEIT_COD_ITEM") + " FROM VNDAPEIT");
        invoice = keys(db, "SELECT " + cat.arg("ANFLN_EMPRESA", "ANFLN_UNIDADE", "ANFLN_PRODUTO") + " FROM VNDANFLN");
        quota = keys(db, "SELECT " + cat.arg("EMPRESA", "UNIDADE", "CODIGO_ITEM") + " FROM VNDACVRE");
        family = keys(db, "SELECT RTRIM(ADFIT_COD_ITEM) AS K FROM VNDADFIT");
    }
    // Runs before each data row too, so the message log and the box texts never carry over from
    // one case to the next.
    void init() {
        MsgBox::clearLog();
        screen = new QWidget;
        screen->setObjectName("frmConFatVrq");
        for (const char* n : {"txtProdutoInicial", "txtProdutoFinal", "txtProduto", "txtCodigoItemInicial",
                              "txtCodigoItemFinal", "txtCódigoItem", "txtOutroNome"}) {
            auto* e = new QLineEdit(screen);
            e->setObjectName(QString::fromUtf8(n));
            // A known text in each box lets a test tell the box that was written from those left
            // alone.
            e->setText("antes");
        }
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
    }
    // Also runs after a failed check, so the screen and its boxes are freed either way.
    void cleanup() { delete screen; }

    // The positions in ticks stand for budget, order, invoice, quota and sales family: "..-+."
    // means without invoice and with quota. The last column states whether rows must be found, so
    // a case cannot pass merely because both lists are empty by mistake.
    void searches_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("ticks");         // per pair: '+' with, '-' without, 'b' both, '.' none
        QTest::addColumn<QStringList>("filters");   // commodity, code, description, origin, status
        QTest::addColumn<bool>("some");
        const QStringList none{"", "", "", "", ""};
        QTest::newRow("login company") << "" << "" << "" << "....." << none << true;
        QTest::newRow("up to 02, filial") << "" << "02" << "FILIAL" << "....." << none << true;
        QTest::newRow("from 02") << "02" << "" << "" << "....." << none << true;
        QTest::newRow("with budget") << "01" << "03" << "" << "+...." << none << true;
        QTest::newRow("without order") << "01" << "03" << "" << ".-..." << none << true;
        QTest::newRow("order both ways") << "01" << "01" << "MATRIZ" << ".b..." << none << true;
        QTest::newRow("with quota, without invoice") << "01" << "03" << "" << "..-+." << none << true;
        QTest::newRow("with quota") << "01" << "03" << "" << "...+." << none << true;
        QTest::newRow("without family") << "01" << "03" << "" << "....-" << none << true;
        QTest::newRow("in family, with order") << "01" << "03" << "" << ".+..+" << none << true;
        QTest::newRow("code pattern") << "01" << "03" << "" << "....." << QStringList{"", "PA1000%", "", "", ""} << true;
        QTest::newRow("exact code padded") << "01" << "03" << "" << "....." << QStringList{"", "PA10003", "", "", ""} << true;
        // One character is below the minimum of two for a code, so the filter drops out and the
        // whole company is listed.
        QTest::newRow("one-character code ignored") << "01" << "01" << "" << "....." << QStringList{"", "P", "", "", ""} << true;
        // "L" is padded to "L " and compared as an exact value, so it does not find "LB".
        QTest::newRow("status padded") << "01" << "03" << "" << "....." << QStringList{"", "", "", "", "L"} << false;
        QTest::newRow("exact status") << "01" << "03" << "" << "....." << QStringList{"", "", "", "F", "LB"} << true;
        // Patterns and values longer than the column: typed whole, a value cut to the column.
        QTest::newRow("status pattern beyond the column") << "01" << "03" << "" << "....." << QStringList{"", "", "", "", "%B%"} << true;
        QTest::newRow("origin pattern") << "01" << "03" << "" << "....." << QStringList{"", "", "", "F%", ""} << true;
        // Seven characters and nine blanks fill the 16 of the column; the XX beyond is cut and
        // PA10003 is found.
        QTest::newRow("exact code cut") << "01" << "03" << "" << "....." << QStringList{"", "PA10003         XX", "", "", ""} << true;
        QTest::newRow("description pattern") << "01" << "03" << "" << "....." << QStringList{"", "", "%a_o%", "", ""} << true;
        // Hostile texts: each stays inside its quotes.
        QTest::newRow("quote exact") << "01" << "01" << "" << "....." << QStringList{"7318'15", "PA'X", "Peça D'água", "'", ""} << true;
        QTest::newRow("quote pattern") << "01" << "01" << "" << "....." << QStringList{"", "", "%D'%", "", ""} << true;
        // Twelve characters without a wildcard, so it fits the column whole and is compared as an
        // exact code. An empty list shows that the OR was taken as text; as a condition it would
        // list items.
        QTest::newRow("or-true") << "01" << "01" << "" << "....." << QStringList{"", "x' OR 'a'='a", "", "", ""} << false;
        QTest::newRow("drop") << "01" << "01" << "" << "....." << QStringList{"", "", "'; DROP TABLE ENGAITCD; --", "", ""} << false;
        // The upper end "0'" sorts before "01", since the apostrophe comes before the digits, and
        // no unit is called M'.
        QTest::newRow("company quote") << "'" << "0'" << "M'" << "....." << none << false;
        QTest::newRow("backslash") << "01" << "01" << "" << "....." << QStringList{"", "", "%\\'%", "", ""} << false;
    }
    void searches() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, unit);
        QFETCH(QString, ticks);
        QFETCH(QStringList, filters);
        QFETCH(bool, some);
        QLineEdit* caller = screen->findChild<QLineEdit*>("txtProdutoInicial");
        caller->setFocus();
        QPointer<ItemSearch> s = open(caller, first, last, unit);
        // Same order as the ticks, with the "with" box at index 0 and the "without" box at index
        // 1.
        QCheckBox* const* pairs[] = {s->chkOrcamento, s->chkPedido, s->chkNF, s->chkCotaVendas, s->chkFamVendas};
        for (int p = 0; p < 5; ++p) {
            pairs[p][0]->setChecked(ticks[p] == '+' || ticks[p] == 'b');
            pairs[p][1]->setChecked(ticks[p] == '-' || ticks[p] == 'b');
        }
        QLineEdit* boxes[] = {s->txtCommodity, s->txtCodigoItem, s->txtDescricao, s->txtProcedencia, s->txtStatus};
        for (int i = 0; i < 5; ++i) {
            boxes[i]->setFocus();
            // Typed; texts beyond ASCII are put in as an input method would.
            bool ascii = true;
            for (QChar ch : filters[i]) ascii = ascii && ch.unicode() < 128;
            if (ascii) QTest::keyClicks(boxes[i], filters[i]);
            else boxes[i]->insert(filters[i]);
            // Shows that the box keeps the full text, even where it is longer than the column.
            QCOMPARE(boxes[i]->text(), filters[i]);
            QTest::keyClick(boxes[i], Qt::Key_Return);  // Enter moves on, finally to "Processar"
        }
        QCOMPARE(QApplication::focusWidget(), s->cmdConsultar);
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));

        // Column widths and minimum lengths, in the order of the filter boxes.
        const int widths[] = {10, 16, 55, 1, 2}, least[] = {2, 2, 2, 1, 1};
        QStringList expected;
        QSet<QString> seen;
        for (const ItemRow& it : items) {
            const QString f = first.trimmed().left(2), l = last.trimmed().left(2);
            // With both ends blank only the session's company counts; otherwise a blank end is
            // open. "" to "02" keeps 01 and 02, while "02" to "" keeps 02 and above.
            if (f.isEmpty() && l.isEmpty() ? it.company != Session.CompanyCode
                                           : (!f.isEmpty() && it.company < f) || (!l.isEmpty() && it.company > l))
                continue;
            if (!unit.trimmed().isEmpty() && it.unit != unit.trimmed()) continue;
            const QString key = k(it.company, it.unit, it.code);
            const bool has[] = {budget.contains(key), order.contains(key), invoice.contains(key), quota.contains(key),
                                family.contains(it.code)};
            bool ok = true;
            // Both boxes ticked, or neither, puts no condition on the pair.
            for (int p = 0; p < 5; ++p)
                if ((ticks[p] == '+' && !has[p]) || (ticks[p] == '-' && has[p])) ok = false;
            const QString values[] = {it.commc, it.code, it.desc, it.proc, it.status};
            for (int i = 0; i < 5 && ok; ++i) {
                const QString t = boxes[i]->text();
                if (t.size() < least[i]) continue;
                if (t.contains('%') || t.contains('_')) ok = like(values[i], t);
                else ok = values[i].trimmed() == t.leftJustified(widths[i], ' ', true).trimmed();
            }
            // An item is expected once per origin, however many companies or units hold it.
            const QString row = it.code + "|" + it.proc;
            if (ok && !seen.contains(row)) {
                seen.insert(row);
                expected << row;
            }
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(listed(s), expected);
        QCOMPARE(!expected.isEmpty(), some);
        QCOMPARE(s->listed(), some);
        // After the DROP text this shows that the item table still exists and has rows.
        QVERIFY(Session.db().scalar("SELECT COUNT(*) FROM ENGAITCD")->toInt() > 0);
        s->close();
    }

    // Once listed, a check box re-queries; before, it runs nothing.
    void checkBoxesRequery() {
        QLineEdit* caller = screen->findChild<QLineEdit*>("txtProduto");
        // One company and one unit, so an item is either invoiced or not; over several units it
        // could fall in both lists and the sum below would not hold.
        QPointer<ItemSearch> s = open(caller, "01", "01", "MATRIZ");
        QTest::keyClicks(s->txtCodigoItem, "NADA%");
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        QCOMPARE(s->grdconsulta->rows(), 2);  // one blank row
        QVERIFY(!s->listed());
        s->txtCodigoItem->setText("PA%");
        QTest::mouseClick(s->chkNF[0], Qt::LeftButton);
        // The last search found nothing, so ticking the box leaves the heading and the blank row
        // although PA% would now match.
        QCOMPARE(s->grdconsulta->rows(), 2);  // not run
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        QVERIFY(s->listed());
        const int withNf = s->grdconsulta->rows();
        QTest::mouseClick(s->chkNF[1], Qt::LeftButton);  // both: no condition
        const int all = s->grdconsulta->rows();
        QVERIFY(all > withNf);
        s->chkNF[0]->setFocus();
        s->chkNF[0]->setChecked(false);
        QTest::keyClick(s->chkNF[0], Qt::Key_Return);  // without invoice only
        // Both counts include the heading, which cancels out and is added back. With 10 items of
        // which 4 are invoiced, all is 11, withNf is 5 and 7 rows must remain.
        QCOMPARE(s->grdconsulta->rows(), all - withNf + 1);
        // Headings sort, one direction flag for all.
        FlexGrid* g = s->grdconsulta;
        test::clickCell(g, 0, 0);
        QVERIFY(g->textMatrix(1, 0) <= g->textMatrix(g->rows() - 1, 0));
        test::clickCell(g, 0, 0);
        QVERIFY(g->textMatrix(1, 0) >= g->textMatrix(g->rows() - 1, 0));
        s->close();
    }

    void handBack_data() {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("target");  // empty: nothing written
        QTest::newRow("product initial") << "frmConFatVrq" << "txtProdutoInicial" << "txtProdutoInicial";
        QTest::newRow("product final") << "frmConFatPuv" << "txtProdutoFinal" << "txtProdutoFinal";
        QTest::newRow("item final") << "frmMovOrvPedido" << "txtCodigoItemFinal" << "txtCodigoItemFinal";
        QTest::newRow("item") << "frmMovOrvPedido" << QString::fromUtf8("txtCódigoItem") << QString::fromUtf8("txtCódigoItem");
        QTest::newRow("other name") << "frmConFatVrr" << "txtOutroNome" << QString::fromUtf8("txtCódigoItem");
        // No box has an empty name, so with an empty target all of them must still read "antes";
        // Enter is expected on the calling box all the same.
        QTest::newRow("other screen") << "frmGridAll" << "txtProdutoInicial" << "";
    }
    void handBack() {
        QFETCH(QString, screenName);
        QFETCH(QString, active);
        QFETCH(QString, target);
        screen->setObjectName(screenName);
        QLineEdit* caller = screen->findChild<QLineEdit*>(active);
        // Watches the box that opened the search, even in the case where the code is written to
        // another one.
        QSignalSpy enters(caller, &QLineEdit::returnPressed);
        caller->setFocus();
        QPointer<ItemSearch> s = open(caller, "", "", "");
        QTest::keyClicks(s->txtCodigoItem, "PA1000%");
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        FlexGrid* g = s->grdconsulta;
        test::clickCell(g, 0, 1, true);  // the heading does not pick
        QVERIFY(s);
        // Read after the heading click, which may reorder the rows, and before the pick, after
        // which the grid is gone.
        const QString code = g->textMatrix(2, 0);
        QCOMPARE(code.size(), 16);  // as stored, with its trailing blanks
        test::clickCell(g, 2, 2, true);
        // The search is destroyed through the event loop, so the check waits instead of testing at
        // once.
        QTRY_VERIFY(!s);
        for (QLineEdit* e : screen->findChildren<QLineEdit*>())
            QCOMPARE(e->text(), e->objectName() == target ? code : QString("antes"));
        QTRY_COMPARE(enters.count(), 1);
    }

    // Leaves with a filled list on screen, so an unchanged box shows that Escape picks nothing.
    void escapeLeavesTheBox() {
        QLineEdit* caller = screen->findChild<QLineEdit*>("txtProdutoFinal");
        QPointer<ItemSearch> s = open(caller, "", "", "");
        QTest::mouseClick(s->cmdConsultar, Qt::LeftButton);
        QTest::keyClick(s, Qt::Key_Escape);
        QTRY_VERIFY(!s);
        QCOMPARE(caller->text(), QString("antes"));
    }
};

QTEST_MAIN(TstItemSearch)
#include "tst_db_item_search.moc"
