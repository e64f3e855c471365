// The ABC ranking of families and products, driven as a user drives it:
// on a demo whose reference month is the server's month, against direct
// sums; its chart, heading sort, printout and export.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "abc_family_product.h"
#include "abc_ranking.h"
#include "demo_data.h"
#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "msgbox.h"
#include "printer.h"
#include "ranking_chart.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
std::unique_ptr<AbcFamilyProductScreen> open() { return test::showScreen<AbcFamilyProductScreen>(1100, 700); }
// Cuts the label at its first hyphen and trims it, so "00002-NAME" gives "00002"; the direct sums
// are stored under trimmed codes for the same reason. A code with a hyphen of its own would be cut
// short.
QString keyOf(const QString& label) { return label.section('-', 0, 0).trimmed(); }
} // namespace

// One demo database serves the whole class: initTestCase() opens it and init() starts a fresh
// session on it before each test function and each data row. A test that writes to the database
// therefore has to undo its change.
class TstDbAbcRanking : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // The server's day, filled in by initTestCase(); the expected periods of the database tests
    // are derived from it.
    QDate today;

private slots:
    void initTestCase() {
        tdb = test::openServerDayDemo(7, QStringLiteral("VENDAS"), &today, true);
    }
    void init() { test::freshSession(*tdb); }

    void periods_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("months");
        // Fixed dates keep these rows independent of the server's day. January makes the periods
        // cross a year, and the 31st is a day that many months lack.
        const QDate march(2026, 3, 15), january(2026, 1, 31);
        QTest::newRow("ano atual em março") << march << 0 << "202601" << "202603" << 3;
        QTest::newRow("ano atual em janeiro") << january << 0 << "202601" << "202601" << 1;
        QTest::newRow("mês atual") << march << 1 << "202603" << "202603" << 1;
        // The rolling periods end with the month before the reference date: from March 2026,
        // twelve months run from 202503 to 202602 and leave 202603 out.
        QTest::newRow("ult. 12 meses") << march << 2 << "202503" << "202602" << 12;
        QTest::newRow("ult. 6 meses") << march << 3 << "202509" << "202602" << 6;
        QTest::newRow("ult. 3 meses") << january << 4 << "202510" << "202512" << 3;
        QTest::newRow("mês anterior") << january << 5 << "202512" << "202512" << 1;
    }
    void periods() {
        // This local hides the member of the same name, so the row's date is tested and not the
        // server's.
        QFETCH(QDate, today);
        QFETCH(int, option);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, months);
        const AbcPeriod p = AbcPeriod::of(option, today);
        QCOMPARE(p.firstMonth(), first);
        QCOMPARE(p.lastMonth(), last);
        QCOMPARE(p.months, months);
    }

    // Values, means and shares against direct sums of the user's companies;
    // shares add up to 100 and fall from row to row.
    void matchesDirectSums_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("period");
        // Three summaries by three periods give nine rows: the current year, the last twelve
        // months and the previous month.
        for (int s = 0; s < 3; ++s)
            for (int p : {0, 2, 5}) QTest::newRow(qPrintable(QString("resumo %1, periodo %2").arg(s).arg(p))) << s << p;
    }
    void matchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, period);
        auto s = open();
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), u8("optOpçãoEmp"), period);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The expected bounds come from the same function the periods() test checks against
        // literal months, so here only the figures are in question.
        const AbcPeriod p = AbcPeriod::of(period, today);
        // Summaries 0 and 1 both group by family and differ in the view the screen reports;
        // summary 2 groups by product.
        const QString key = summary == 2 ? "COD_ITEM" : "FAMILIA";
        // ANOMES is compared as yyyyMM text, where alphabetical order is also date order. The
        // subquery limits the sums to the companies the user has permission for.
        const QString where = " WHERE ANOMES >= '" + p.firstMonth() + "' AND ANOMES <= '" + p.lastMonth() +
                              "' AND EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS')";
        QMap<QString, Currency> direct;
        Currency total;
        Recordset rs = Session.db().openRecordset("SELECT " + key + ", SUM(VALOR) FROM " + s->view() + where + " GROUP BY " + key);
        for (; !rs.eof(); rs.moveNext()) {
            direct[rs.text(0).trimmed()] = rs.money(1);
            total += rs.money(1);
        }
        rs.close();
        // With a single row the order check below would prove nothing.
        QVERIFY(direct.size() > 1);
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), summary == 0 ? u8("Família de Vendas") : summary == 1 ? u8("Família de Materiais") : u8("Produto"));
        QCOMPARE(g->rows() - 1, direct.size());
        // The start value lies far above 100, so the first row passes the falling-order check.
        double shares = 0, previous = 1e9;
        for (int r = 1; r < g->rows(); ++r) {
            // A label that matches no code gives a default amount instead of an error, so it shows
            // up as a wrong figure in the next comparison.
            const Currency v = direct.value(keyOf(g->textMatrix(r, 0)));
            QCOMPARE(g->textMatrix(r, 1), FormatNumber(v, "##,###,##0"));
            // The mean divides by the months of the period, whether or not each had invoicing:
            // 1200 over the last twelve months gives 100.
            QCOMPARE(g->textMatrix(r, 2), FormatNumber(v / int64_t(p.months), "##,###,##0"));
            const double share = 100.0 * (v / total);
            QCOMPARE(g->textMatrix(r, 3), FormatNumber(share, "##,###,##0.00") + " %");
            // Column 6 holds the share at a finer precision than the two decimals of column 3.
            // Order and sum are checked on it, since rounded shares could hide a wrong order or
            // miss 100.
            const double key6 = ToNumber(g->textMatrix(r, 6));
            QVERIFY(qAbs(key6 - share) < 1e-6);
            QVERIFY(key6 <= previous);
            previous = key6;
            shares += key6;
            // Column 4 must stay hidden: it carries the key that a click on the value heading
            // sorts by.
            QCOMPARE(g->colWidth(4), 0);
        }
        // The tolerance grows with the row count because each share may be off by a little: 21
        // grid rows allow 0.000021.
        QVERIFY(qAbs(shares - 100) < 1e-6 * g->rows());
        QCOMPARE(s->totals()->textMatrix(1, 0), QStringLiteral("Total Geral"));
        QCOMPARE(s->totals()->textMatrix(1, 1), FormatNumber(total, "##,###,##0"));
        QVERIFY(s->cmdGrafPos()->isEnabled());
    }

    // Companies outside the data give the no-information message and no grid.
    void nothingToRank() {
        auto s = open();
        // Only the first company changes; the range stays in order up to the default 99, so the
        // query runs and finds nothing instead of the range being refused.
        s->findChild<QLineEdit*>("txtEmpresaInicial")->setText("90");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->cmdGrafPos()->isEnabled());
        QVERIFY(!s->grid()->isVisible());
    }

    // The chart: the first ten rows by share and the rest as "OUTRAS".
    void chartSlots() {
        auto s = open();
        test::clickOption(s.get(), "optResumo", 2);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 2);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // More than 12 grid rows means at least 12 products, so "OUTRAS" has to gather two or
        // more.
        QVERIFY(g->rows() > 12);
        test::clickCell(g, 0, 1);  // re-sorted by value: the chart ranks by share again
        RankingChart* c = s->showChart();
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), u8("ABC Faturamento por Produto"));
        QCOMPARE(c->chartSlots().size(), 11);
        const QString mismatch = test::rankingChartMismatch(c, g);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Building the chart also leaves the grid itself in falling order of share, undoing the
        // click above. Row 1 is the first data row, so pairs start at 2.
        for (int r = 2; r < g->rows(); ++r) QVERIFY(ToNumber(g->textMatrix(r, 6)) <= ToNumber(g->textMatrix(r - 1, 6)));
        delete c;
    }

    // Heading clicks: one direction flag for every column, never reset.
    void headingSort_data() {
        QTest::addColumn<QList<int>>("clicks");  // row * 100 + column
        QTest::addColumn<int>("sortedCol");
        QTest::addColumn<bool>("ascending");
        // The query leaves the shares falling, so an ascending result proves the click worked. The
        // visible column 3 is sorted through column 6, and column 1 through column 4.
        QTest::newRow("first click ascending") << QList<int>{3} << 6 << true;
        QTest::newRow("next click on another column descending") << QList<int>{3, 1} << 4 << false;
        QTest::newRow("text column") << QList<int>{0} << 0 << true;
        // 101 means row 1, column 1: not a heading, so the query's falling order of share must
        // remain.
        QTest::newRow("a click below the headings does nothing") << QList<int>{101} << 6 << false;
    }
    void headingSort() {
        QFETCH(QList<int>, clicks);
        QFETCH(int, sortedCol);
        QFETCH(bool, ascending);
        auto s = open();
        test::clickOption(s.get(), "optResumo", 2);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() > 3);
        for (int c : clicks) test::clickCell(g, c / 100, c % 100);
        for (int r = 2; r < g->rows(); ++r) {
            if (sortedCol == 0) {
                QVERIFY(g->textMatrix(r - 1, 0) <= g->textMatrix(r, 0));
                continue;
            }
            const double a = ToNumber(g->textMatrix(r - 1, sortedCol)), b = ToNumber(g->textMatrix(r, sortedCol));
            QVERIFY2(ascending ? a <= b : a >= b, qPrintable(QString("%1 %2").arg(a).arg(b)));
        }
        // The flag flips once a heading click and starts false on a new screen: {3} leaves it
        // true, {3, 1} false again, and {101} never touches it.
        QCOMPARE(s->headingSort()->toggle(), clicks.size() % 2 == 1 && clicks.front() < 100);
    }

    // The printout in the grid's order (re-sorted by value, ascending), two
    // lines a row, a new page when counter + 2 reaches the page; the export.
    void printAndExport() {
        auto s = open();
        test::clickOption(s.get(), "optResumo", 2);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 2);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        test::clickCell(g, 0, 1);
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("abc.pdf"));
        const int perPage = int(p.ScaleHeight() / p.TextHeight("H"));
        // Integer division drops an odd line: 60 lines a page give (60 - 9 + 1) / 2 = 26 rows, and
        // 61 lines also give 26.
        const int rowsPage1 = (perPage - 9 + 1) / 2;
        // Makes sure the rows overflow the first page, so the page break is really exercised.
        QVERIFY(g->rows() - 1 > rowsPage1);
        QVERIFY(p.pageCount() >= 2);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.6- EMPRESA DEMO")), qPrintable(text));
        const AbcPeriod period = AbcPeriod::of(2, today);
        // Each pair is a column, counted from 1, and the text placed there. The line stops at
        // "DATA :" because what follows varies from run to run.
        const QString line2 = Compose({{1, u8("ABC FATURAMENTO POR PRODUTO EM R$ ")},
                                       {48, u8("- DE ") + period.first.toString("MM/yyyy") + u8(" ATÉ ") + period.last.toString("MM/yyyy")},
                                       {79, u8("- EMPRESA DE: 00 ATÉ 99")},
                                       {133, "DATA :"}});
        QVERIFY2(text.contains(line2), qPrintable(text));
        // The multiline option lets ^ and $ match at each line of the joined page. The 7 letters
        // and 102 spaces put the first figure heading at offset 109.
        QVERIFY(text.contains(QRegularExpression(u8("^PRODUTO {102}TOTAL NO PERÍODO MÉDIA NO PERÍODO PARTICIPAÇÃO$"),
                                                 QRegularExpression::MultilineOption)));
        // Rows in the grid's order, each followed by an empty line.
        QStringList printed;
        for (int pg = 1; pg <= p.pageCount(); ++pg) {
            const QStringList lines = p.pageText(pg);
            int rowsHere = 0;
            for (int i = 0; i < lines.size(); ++i) {
                // A share at the end marks a product line; headings, blank lines and the total are
                // passed over.
                if (!lines[i].endsWith(" %")) continue;
                ++rowsHere;
                // The last field starts at offset 143 and is 12 wide, which gives 155.
                QCOMPARE(lines[i].size(), 155);
                QVERIFY(i + 1 == lines.size() || lines[i + 1].trimmed().isEmpty());
                printed << lines[i];
            }
            if (pg == 1) QCOMPARE(rowsHere, rowsPage1);
        }
        QCOMPARE(printed.size(), g->rows() - 1);
        for (int r = 1; r < g->rows(); ++r) {
            const QString& l = printed[r - 1];
            QCOMPARE(l.left(g->textMatrix(r, 0).trimmed().size()), g->textMatrix(r, 0).trimmed());
            QCOMPARE(l.mid(110, 15).trimmed(), g->textMatrix(r, 1));
            QCOMPARE(l.mid(127, 15).trimmed(), g->textMatrix(r, 2));
            QCOMPARE(l.mid(143, 12).trimmed(), g->textMatrix(r, 3));
        }
        const QStringList last = p.pageText(p.pageCount());
        // Searching a string list with an expression needs the whole entry to match, hence the
        // trailing ".*".
        const int total = last.indexOf(QRegularExpression("^TOTAL GERAL {19}.*"));
        QVERIFY(total >= 0);
        QCOMPARE(last[total].mid(110, 15).trimmed(), s->totals()->textMatrix(1, 1));
        // "Mês Atual": the period without its closing parenthesis (the
        // previous month's invoicing again in the current month).
        const QString cols = "EMPRESA, ANOMES, FAMILIA, COD_ITEM, TIPOCLI, CLIENTE, UF, TIPOREPRESENTANTE, REPRESENTANTE, "
                             "ZONAATUACAO, QUANTIDADE, VALOR";
        const QString current = today.toString("yyyyMM");
        // The column list serves twice: in the SELECT a copy has ANOMES replaced by the quoted
        // current month, so last month's rows are inserted again under the new month.
        Session.db().execute("INSERT INTO VIEWFTFAMILIAITEM (" + cols + ") SELECT " + QString(cols).replace("ANOMES", "'" + current + "'") +
                             " FROM VIEWFTFAMILIAITEM WHERE ANOMES = '" + period.last.toString("yyyyMM") + "'");
        // "Consultar" is not clicked after the change of period, so the print button itself has to
        // bring in the new one.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        Printer& p2 = test::printToPdf(s->cmdImprimir(), dir.filePath("mes.pdf"));
        const QString month = p2.pageText(1).join('\n');
        QVERIFY2(month.contains(u8("- NO MÊS ATUAL (") + today.toString("MM/yyyy") + "  "), qPrintable(month + MsgBox::texts().join("|")));
        // The export: the heading row and every row.
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("ABC.TXT")).split('\n');
        // The text ends with a line break, so the split yields one empty piece too many; the
        // grid's row count already includes the heading.
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        // The database is shared by the class, so the copied month is taken out again.
        Session.db().execute("DELETE FROM VIEWFTFAMILIAITEM WHERE ANOMES = '" + current + "'");
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<AbcFamilyProductScreen>("1216"));
    }
};

QTEST_MAIN(TstDbAbcRanking)
#include "tst_db_abc_ranking.moc"
