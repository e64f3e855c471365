// Column hiding, cell preparation, totals widths and the clipboard copy.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>
#include <algorithm>
#include <climits>

#include "session.h"
#include "flexgrid.h"
#include "grid_helpers.h"

using namespace kpx;

// These tests run the grid helpers for hiding columns, preparing cells, measuring widths and
// copying to the clipboard on a form that holds a result grid and a totals grid. Qt Test calls
// init before each test row and cleanup after it, so no width, selection or text carries over.
// Several helpers take neither a form nor a grid, so they depend on the active form that init
// sets.
class TstGridHelpers : public QObject {
    Q_OBJECT
    QWidget* form = nullptr;
    FlexGrid* result = nullptr;
    FlexGrid* totals = nullptr;

private slots:
    void init() {
        form = new QWidget;
        form->setObjectName("frmConTeste");
        result = new FlexGrid(form);
        result->setObjectName("grdconsulta");
        totals = new FlexGrid(form);
        totals->setObjectName("grdConsultaT");
        for (FlexGrid* g : {result, totals}) {
            g->setCols(6);
            g->setRows(8);
            // With no fixed rows or columns, row 0 and column 0 are ordinary cells; the clipboard
            // rows set their own number of fixed columns.
            g->setFixedRows(0);
            g->setFixedCols(0);
        }
        // Each text names its own cell, so a wrong row or column shows directly in a failed
        // clipboard comparison.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) result->setTextMatrix(r, c, QString("r%1c%2").arg(r).arg(c));
        // The name must equal the form's object name, or the helpers called without a form would
        // not reach these grids.
        Session.ActiveFormName = "frmConTeste";
        QCOMPARE(ActiveScreen(), form);
    }
    // The grids are children of the form and are deleted with it.
    void cleanup() { delete form; }

    void hideAndPrepare() {
        HideGridColumns(4);
        HideTotalsColumns(10);  // more than the grid has: the grid's columns only
        for (int c = 0; c < 4; ++c) QCOMPARE(result->colWidth(c), 0);
        QCOMPARE(result->colWidth(4), FlexGrid::kDefaultColWidth);
        for (int c = 0; c < 6; ++c) QCOMPARE(totals->colWidth(c), 0);
        // Columns only grow, to the text with a blank on each side.
        const QFontMetrics fm(form->font());
        PrepareGridCellAt(1, 3, 1, 7, "Valor em Pedidos");
        // Widths are in twips, 15 to the pixel: a text 100 pixels wide with its blanks gives 1500.
        const int w = fm.horizontalAdvance(" Valor em Pedidos ") * 15;
        QCOMPARE(result->colWidth(1), w);
        QCOMPARE(result->row(), 3);
        QCOMPARE(result->col(), 1);
        QCOMPARE(result->cellAlignment(), 7);
        // "x" is narrower than the text before it, so the column keeps its width and only the
        // alignment of row 4 changes.
        PrepareGridCell(4, 1, 1, "x");
        QCOMPARE(result->colWidth(1), w);
        QCOMPARE(result->cellAlignmentAt(4, 1), 1);
        // The number is measured as the plain text 1234.5, with no thousands separator or decimal
        // comma.
        PrepareGridCellOf(2, form, QVariant(0), 2, 4, QVariant(1234.5));
        QCOMPARE(totals->colWidth(2), fm.horizontalAdvance(" 1234.5 ") * 15);
        // After the refill only written columns have a width; totals follow.
        CopyColumnWidthsToTotals(6);
        // The copy also narrows: column 2 of the totals, just widened, returns to 0, while column
        // 4 goes from 0 to the default width.
        for (int c = 0; c < 6; ++c) QCOMPARE(totals->colWidth(c), result->colWidth(c));
        QCOMPARE(totals->colWidth(0), 0);
    }

    // A fill's widths: each column as wide as its widest " text ", the
    // font's own measure, whether a text was measured or passed over.
    void fillWidths() {
        const QFont font = form->font();
        const QFontMetrics fm(font);
        for (int c = 0; c < 6; ++c) result->setColWidth(c, 0);
        // Kerning, ligatures, tabs and characters outside Latin-1 are here because a text's width
        // need not be the sum of its characters' widths. In the last column the empty texts
        // measure as two blanks and " " as three, so three blanks win.
        const QList<QStringList> columns{
            {"1.234,56", "9.999.999,99", "-1.234,56", "0,00", "99.999,99", "Pedido: 01\\0000012345",
             "Pedido: 02\\1111111111", "31/12/2026", "11/11/1111"},
            {"Aplicação", "AVATAR", "WAVE", "Wa", "fi fl ffi", "fifififififi", "ffffffffff", "Custos Produtos Vendidos"},
            {"a\tb", "x", "tab\t\tstop"},
            {"€ 12,00", "Ω", "12,00", "中文字"},
            {QString(), "", " "}};
        {
            // The widths are compared only after this scope has closed and the object is gone.
            FillWidths widths(result, font);
            for (int c = 0; c < columns.size(); ++c)
                for (const QString& t : columns[c]) widths.grow(c, t);
            result->setColWidth(5, 4321);  // a width the grid had: kept
        }
        for (int c = 0; c < columns.size(); ++c) {
            int widest = 0;
            for (const QString& t : columns[c]) widest = std::max(widest, fm.horizontalAdvance(" " + t + " ") * 15);
            QCOMPARE(result->colWidth(c), widest);
        }
        QCOMPARE(result->colWidth(5), 4321);
        // The bound is never below the measure.
        CellWidths cw(font);
        // A bound below the real width could let the widest text be passed over and leave its
        // column too narrow.
        QStringList texts;
        for (const QStringList& column : columns) texts += column;
        for (int i = 0; i < 300; ++i) texts << QString::number(i * 7919.37, 'f', 2) << QString(i % 40, QLatin1Char('f'));
        for (const QString& t : texts) QVERIFY2(cw.bound(t) >= cw.of(t), qPrintable(t));
        // A driver's bytes give the bound and the width of their text.
        for (const QString& t : texts) {
            const QByteArray utf8 = t.toUtf8();
            QVERIFY2(cw.bound(QUtf8StringView(utf8)) == cw.bound(t), qPrintable(t));
            QCOMPARE(cw.needed(QUtf8StringView(utf8), 0), cw.needed(t, 0));
            // toLatin1 cannot keep characters from 0x100 up, so "€ 12,00" is left out here while
            // "Aplicação" stays.
            if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x100; })) {
                const QByteArray latin1 = t.toLatin1();
                QVERIFY2(cw.bound(QLatin1StringView(latin1)) == cw.bound(t), qPrintable(t));
            }
        }
        // A lead byte without its continuation is no Latin-1 character.
        QCOMPARE(cw.bound(QUtf8StringView("ab\xC3")), INT_MAX);
    }

    void clipboard_data() {
        QTest::addColumn<int>("fixedCols");
        QTest::addColumn<QList<int>>("sel");  // Row, Col, RowSel, ColSel
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QString>("expected");
        // A tab follows each cell and a carriage return each row, the last ones included.
        QTest::newRow("single cell") << 0 << QList<int>{2, 3, 2, 3} << QList<int>{} << "r2c3\t\r";
        // Row 5 lies below RowSel 2, yet the rows come out from 2 to 5.
        QTest::newRow("dragged upwards") << 0 << QList<int>{5, 1, 2, 1} << QList<int>{}
                                         << "r2c1\t\rr3c1\t\rr4c1\t\rr5c1\t\r";
        QTest::newRow("right to left") << 0 << QList<int>{1, 4, 1, 2} << QList<int>{} << "r1c2\tr1c3\tr1c4\t\r";
        // With a fixed column the copy starts at column 0, not at the selection: column 1 comes
        // along though neither fixed nor selected, and column 2 drops out because its width is 0.
        QTest::newRow("key columns always") << 1 << QList<int>{1, 3, 2, 4} << QList<int>{2}
                                            << "r1c0\tr1c1\tr1c3\tr1c4\t\rr2c0\tr2c1\tr2c3\tr2c4\t\r";
    }
    void clipboard() {
        QFETCH(int, fixedCols);
        QFETCH(QList<int>, sel);
        QFETCH(QList<int>, hidden);
        QFETCH(QString, expected);
        result->setFixedCols(fixedCols);
        for (int c : hidden) result->setColWidth(c, 0);
        result->setRow(sel[0]);
        result->setCol(sel[1]);
        // RowSel and ColSel come last because setting Row or Col brings the selection back to the
        // current cell.
        result->setRowSel(sel[2]);
        result->setColSel(sel[3]);
        QCOMPARE(CopyGridToClipboard(result), expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }
};

QTEST_MAIN(TstGridHelpers)
#include "tst_grid_helpers.moc"
