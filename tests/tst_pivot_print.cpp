// The company-pivot printout of the pair layout (a pair of columns per
// company and three totals), on grids filled as the pivots fill them.
#include <QtTest>

#include "errors.h"
#include "flexgrid.h"
#include "msgbox.h"
#include "pivot_print.h"
#include "print_aids.h"
#include "printer.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// A 2n + 5 grid: headings, one detail row, one bold group row; totals.
void fill(FlexGrid& g, int n, bool totals) {
    // A totals grid has one row under the two headings; a body grid has two, the plain row 2 and
    // the bold row 3. Columns 0 and 1 hold the row key, then comes a pair per company, and the
    // last three columns are the totals.
    g.setRows(totals ? 3 : 4);
    g.setCols(2 * n + 5);
    g.setTextMatrix(0, 0, "Código");
    g.setTextMatrix(0, 1, totals ? "" : "Mercado");
    for (int k = 0; k < n; ++k) {
        g.setTextMatrix(0, 2 + 2 * k, "Empresa " + QString::number(k + 1));
        g.setTextMatrix(1, 2 + 2 * k, "Nro. Pedidos");
        g.setTextMatrix(1, 3 + 2 * k, "Valor Cart.");
    }
    g.setTextMatrix(0, 2 * n + 2, "Total");
    g.setTextMatrix(1, 2 * n + 2, "Nro. Pedidos");
    g.setTextMatrix(1, 2 * n + 3, "Valor Cart.");
    g.setTextMatrix(1, 2 * n + 4, QString::fromUtf8("Valor Médio Ped."));
    const int last = totals ? 2 : 3;
    for (int r = 2; r <= last; ++r) {
        g.setTextMatrix(r, 0, totals ? "" : "M" + QString::number(r));
        g.setTextMatrix(r, 1, totals ? "Total Geral" : "Mercado " + QString::number(r));
        // A figure names its own cell, 100 times the row plus the column, so a test can prove
        // which grid column was printed where. With two companies, row 2 holds 206 as the total
        // count and 208 as the per-order value.
        for (int c = 2; c < g.cols(); ++c) g.setTextMatrix(r, c, QString::number(100 * r + c));
    }
    if (!totals) {
        g.setTextMatrix(3, 2, "123.456.789");  // wider than its field of 8
        for (int c = 0; c < g.cols(); ++c) {
            g.setRow(3);
            g.setCol(c);
            g.setCellFontBold(true);
        }
    }
}

QStringList printed(int n, bool group, int* headerLines) {
    FlexGrid g, t;
    fill(g, n, false);
    fill(t, n, true);
    Printer& p = SystemPrinter();
    // The system printer is shared by the tests, so earlier lines are dropped before page 1 is
    // read back. The transcript outlives EndPrint: threeCompanies takes the weight of the totals
    // line from it.
    p.clearTranscript();
    PairLayout layout;
    layout.group = group;
    Report r(p, [&](Report& rep) {
        rep.line("TITULO");
        PrintPairHeadings(rep, layout, &g);
    });
    PrintPivotRows(
        r, &g, &t, [&](FlexGrid* grid, int row, bool tr) { return PairLines(layout, grid, row, tr); }, false);
    *headerLines = 0;
    EndPrint();
    QStringList lines = p.pageText(1);
    // Without its trailing blanks, a line's size is the column where its last text ends, which the
    // tests compare with 80, 130 and 155.
    for (QString& l : lines)
        while (l.endsWith(' ')) l.chop(1);
    return lines;
}
} // namespace

class TstPivotPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::scriptDialogs(QDir::temp().filePath("kpx_pivot_print.pdf")); }

    void groupLayout() {
        int h;
        const QStringList l = printed(2, true, &h);
        const int at = l.indexOf(QRegularExpression("^MERCADO +TOTAL +PEDIDOS +VALOR CART\\. +VALOR MÉDIO PED\\.$"));
        QVERIFY2(at >= 0, qPrintable(l.join('\n')));
        QCOMPARE(l[at].indexOf("TOTAL") + 1, 94);
        const QString row = l[at + 1];
        QCOMPARE(row.size(), 155);
        QVERIFY(row.startsWith("M2         - Mercado 2"));
        QCOMPARE(row.mid(105, 8).trimmed(), QStringLiteral("206"));  // third-last in 106..113
        QCOMPARE(row.mid(138, 17).trimmed(), QStringLiteral("208"));  // last in 139..155
    }

    void twoCompanies() {
        int h;
        const QStringList l = printed(2, false, &h);
        const int names = l.indexOf(QRegularExpression("^MERCADO +Empresa 1 +Empresa 2 +Total$"));
        QVERIFY2(names >= 0, qPrintable(l.join('\n')));
        QCOMPARE(l[names].indexOf("Empresa 1"), 56);
        const QString sub = l[names + 1];
        // Two company pairs, the totals pair and the per-order value make four blocks of 25
        // columns after the 55 of the row key: 55 + 4 * 25 = 155, a full line.
        QCOMPARE(sub.size(), 155);
        QVERIFY(sub.endsWith(QString::fromUtf8("VALOR MÉDIO PED.")));
        // Body rows take one line of four blocks.
        QVERIFY(l[names + 2].startsWith("M2"));
    }

    void fiveCompanies() {
        int h;
        const QStringList l = printed(5, false, &h);
        const int names = l.indexOf(QRegularExpression("^MERCADO +Empresa 1.*"));
        QVERIFY2(names >= 0, qPrintable(l.join('\n')));
        QVERIFY(l[names + 1].contains("Empresa 5"));
        QVERIFY(l[names + 1].contains("Total"));
        // The sub-heading line: the first four companies only.
        QCOMPARE(l[names + 2].count(" PEDIDOS      VALOR CART."), 4);
        // The per-order heading ends in column 130.
        QCOMPARE(l[names + 3].trimmed(), QString::fromUtf8("VALOR MÉDIO PED."));
        QCOMPARE(l[names + 3].size(), 130);
        // A row's second line: fifth company, totals pair, per order.
        const int row = l.indexOf(QRegularExpression("^M2 .*"));
        // The fifth company, the totals pair and the per-order value are three blocks on the
        // second line, 55 + 3 * 25 = 130. They come from grid columns 10 to 14, hence 210 and 214
        // in row 2.
        QCOMPARE(l[row + 1].size(), 130);
        QCOMPARE(l[row + 1].mid(55, 8).trimmed(), QStringLiteral("210"));
        QCOMPARE(l[row + 1].mid(105, 25).trimmed(), QStringLiteral("214"));
        // A number too wide for its field is starred, never cut.
        const int bold = l.indexOf(QRegularExpression("^M3 .*"));
        QCOMPARE(l[bold].mid(55, 8), QStringLiteral("********"));
        // The bold row stands between blank lines. It takes two lines itself, so the blank one
        // after it is at bold + 2.
        QVERIFY(l[bold - 1].isEmpty());
        QVERIFY(l[bold + 2].isEmpty());
    }

    void threeCompanies() {
        int h;
        const QStringList l = printed(3, false, &h);
        const int names = l.indexOf(QRegularExpression("^MERCADO +Empresa 1.*"));
        QVERIFY(l[names].contains("Total"));
        // Three companies and the totals pair fill the four blocks of one line, so the
        // sub-headings follow at once and just the per-order heading wraps, ending at 55 + 25 =
        // 80.
        QVERIFY(!l[names + 1].trimmed().startsWith("Empresa"));
        QCOMPARE(l[names + 2].size(), 80);  // the per-order heading at 56..80
        bool totalsBold = false;
        // The printout writes the grid's "Total Geral" in capitals. If no such line was printed,
        // the flag stays false and the test fails.
        for (const auto& pt : SystemPrinter().transcript())
            if (pt.text.startsWith("TOTAL GERAL")) totalsBold = pt.bold;
        QVERIFY(totalsBold);
    }
};

QTEST_MAIN(TstPivotPrint)
#include "tst_pivot_print.moc"
