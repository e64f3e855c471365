// The grid and the masked box as the screens use them.
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "flexgrid.h"
#include "maskedit.h"

using namespace kpx;

namespace {
QStringList column(FlexGrid& g, int c) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r) out << g.textMatrix(r, c);
    return out;
}
// A company-pivot heading: code, label, two companies of two columns, total.
void pivotHeadings(FlexGrid& g) {
    g.setCols(7);
    g.setRows(2);
    const QStringList r0{"Código", "Zona", "EMPRESA A", "EMPRESA A", "EMPRESA B", "EMPRESA B", "Total"};
    const QStringList r1{"Código", "Zona", "Qtde", "Valor", "Qtde", "Valor", "Total"};
    for (int c = 0; c < 7; ++c) {
        g.setTextMatrix(0, c, r0[c]);
        g.setTextMatrix(1, c, r1[c]);
    }
}
} // namespace

class TstFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void sizesTextsAndAddItem() {
        FlexGrid g;
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.cols(), 2);
        g.setCols(3);
        g.setRows(1);
        g.setFixedRows(0);
        g.setFixedCols(0);
        g.addItem("a\tb\tc\textra");
        g.addItem();
        g.addItem(QString::fromUtf8("São Paulo\t\t1.234,56"));
        g.addItem("mid", 1);
        QCOMPARE(g.rows(), 5);
        QCOMPARE(column(g, 0), (QStringList{"", "mid", "a", "", QString::fromUtf8("São Paulo")}));
        QCOMPARE(g.textMatrix(2, 2), QString("c"));
        QCOMPARE(g.textMatrix(4, 1), QString());
        QCOMPARE(g.textMatrix(4, 2), QString("1.234,56"));
        // Texts of every length survive (inline and arena), also rewritten.
        const QString longText(5000, QChar(0x00E7));
        for (const QString& t : {QString("x"), QString("xyz"), QString("wxyz"), longText, QString::fromUtf8("€"), QString("🙂ok")}) {
            g.setTextMatrix(3, 1, t);
            QCOMPARE(g.textMatrix(3, 1), t);
        }
        g.removeItem(1);
        QCOMPARE(g.textMatrix(1, 0), QString("a"));
        // Rows = 1 keeps row 0 only; fixed rows follow.
        g.setFixedRows(1);
        g.setRows(1);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.textMatrix(0, 0), QString());
        g.setRows(3);
        QCOMPARE(g.textMatrix(2, 2), QString());
        // Clear empties texts and formats, keeps the size.
        g.setTextMatrix(2, 2, "z");
        g.setRow(2);
        g.setCol(2);
        g.setCellFontBold(true);
        g.clear();
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.textMatrix(2, 2), QString());
        QVERIFY(!g.cellFontBold());
    }

    void appendRowTakesTextsInEveryForm() {
        // The same row written through AddItem and through appendRow, from
        // UTF-16, UTF-8 and Latin-1 texts: inline and arena lengths, accents,
        // a character outside the BMP, empty cells, and texts past the columns.
        const QStringList texts{"", "x", "xyz", QString::fromUtf8("çã"), QString::fromUtf8("São Paulo Comércio"),
                                QString::fromUtf8("🙂ok"), QString(300, QChar(0x00E9))};
        const int nc = int(texts.size()) - 1;  // the last text has no column
        FlexGrid byItem, byRow;
        for (FlexGrid* g : {&byItem, &byRow}) {
            g->setCols(nc);
            g->setRows(1);
        }
        byItem.addItem(texts.mid(0, nc).join(QLatin1Char('\t')));
        std::vector<QAnyStringView> views;
        for (const QString& t : texts) views.emplace_back(t);
        QCOMPARE(byRow.appendRow(views.data(), int(views.size())), 1);
        std::vector<QByteArray> utf8;
        for (const QString& t : texts) utf8.push_back(t.toUtf8());
        views.clear();
        for (const QByteArray& b : utf8) views.emplace_back(QUtf8StringView(b));
        QCOMPARE(byRow.appendRow(views.data(), int(views.size())), 2);
        std::vector<QByteArray> latin1;
        for (int c = 0; c < 5; ++c) latin1.push_back(texts[c].toLatin1());
        views.clear();
        for (const QByteArray& b : latin1) views.emplace_back(QLatin1StringView(b));
        QCOMPARE(byRow.appendRow(views.data(), int(views.size())), 3);
        QCOMPARE(byRow.appendRow(nullptr, 0), 4);
        QCOMPARE(byRow.rows(), 5);
        for (int c = 0; c < nc; ++c) {
            QCOMPARE(byRow.textMatrix(1, c), byItem.textMatrix(1, c));
            QCOMPARE(byRow.textMatrix(2, c), byItem.textMatrix(1, c));
            QCOMPARE(byRow.textMatrix(3, c), c < 5 ? byItem.textMatrix(1, c) : QString());
            QCOMPARE(byRow.textMatrix(4, c), QString());
        }
        // A tab is a character like another here.
        const QString tab("a\tb");
        const QAnyStringView one(tab);
        const int r = byRow.appendRow(&one, 1);
        QCOMPARE(byRow.textMatrix(r, 0), tab);
        QCOMPARE(byRow.textMatrix(r, 1), QString());
        // Past the capacity: error 7, and the grid as it was.
        byRow.setMaxRows(byRow.rows());
        try {
            byRow.appendRow(&one, 1);
            QFAIL("no error");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrGridCapacity));
        }
        QCOMPARE(byRow.rows(), r + 1);
    }

    void repeatedTextsShareOneCopy() {
        // A column of the same text written from one buffer (its content
        // changed in between), then cells rewritten, a row removed, and
        // enough rewrites that the store rebuilds itself: each cell keeps
        // its own text.
        FlexGrid g;
        g.setCols(2);
        g.setRows(0);
        QString buf;
        for (int r = 0; r < 3000; ++r) {
            buf = r % 1000 == 999 ? QStringLiteral("1,00") : QStringLiteral("0,00");
            const QAnyStringView cells[] = {buf, QStringLiteral("0,00")};
            g.appendRow(cells, 2);
        }
        g.setTextMatrix(10, 0, QStringLiteral("0,01"));
        g.setTextMatrix(11, 1, QString());
        g.removeItem(12);
        const QString big(2000, QLatin1Char('x'));
        for (int i = 0; i < 70000; ++i) g.setTextMatrix(20, 1, i % 2 ? QStringLiteral("0,00") : big);
        for (int r = 0; r < g.rows(); ++r) {
            const int written = r < 12 ? r : r + 1;
            const QString first = r == 10 ? QStringLiteral("0,01") : written % 1000 == 999 ? QStringLiteral("1,00") : QStringLiteral("0,00");
            QCOMPARE(g.textMatrix(r, 0), first);
            QCOMPARE(g.textMatrix(r, 1), r == 11 ? QString() : QStringLiteral("0,00"));
        }
    }

    void copiedCellsShareTheirText() {
        // A long label with accents written once and copied down a column:
        // each copy shows the text and formats the source had; the source
        // rewritten, a copy's row removed and the store rebuilt by many
        // rewrites leave every copy as it was.
        FlexGrid g;
        g.setCols(2);
        g.setRows(50);
        const QString label = QString::fromUtf8("00042-COMÉRCIO DE PEÇAS E AÇOS DO SUL LTDA");
        g.writeCell(0, 0, label, 1, true);
        for (int r = 1; r < 50; ++r) g.copyCell(0, 0, r, 0);
        g.copyCell(0, 0, 7, 1);
        QCOMPARE(g.row(), 7);
        QCOMPARE(g.col(), 1);
        g.setTextMatrix(0, 0, QStringLiteral("outro"));
        g.removeItem(3);
        const QString big(2000, QLatin1Char('x'));
        for (int i = 0; i < 70000; ++i) g.setTextMatrix(20, 1, i % 2 ? QStringLiteral("0,00") : big);
        QCOMPARE(g.rows(), 49);
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("outro"));
        for (int r = 1; r < 49; ++r) {
            QCOMPARE(g.textMatrix(r, 0), label);
            QVERIFY(g.cellFontBoldAt(r, 0));
            QCOMPARE(g.cellAlignmentAt(r, 0), 1);
        }
        QCOMPARE(g.textMatrix(6, 1), label);  // row 7 before the removal
        bool raised = false;
        try {
            g.copyCell(0, 0, 49, 0);
        } catch (const KpxError& e) {
            raised = e.number == ErrSubscript;
        }
        QVERIFY(raised);
    }

    void cellWritesInOneStep() {
        // writeCell does what Col, Row, CellAlignment, TextMatrix and
        // CellFontBold do one after another; the At setters leave the
        // current cell where it is.
        FlexGrid steps, once;
        for (FlexGrid* g : {&steps, &once}) {
            g->setCols(4);
            g->setRows(4);
            g->setRow(1);
            g->setCol(1);
            g->setRowSel(2);
        }
        struct Write {
            int r, c;
            const char* text;
            int align;
            bool bold;
        };
        for (const Write& w : {Write{2, 3, "1.234,56", 7, false}, Write{3, 1, "Total", 1, true},
                               Write{3, 1, "Total Geral", 6, false}, Write{1, 0, "", 4, true}}) {
            steps.setCol(w.c);
            steps.setRow(w.r);
            steps.setCellAlignment(w.align);
            steps.setTextMatrix(w.r, w.c, QString::fromUtf8(w.text));
            if (w.bold) steps.setCellFontBold(true);
            once.writeCell(w.r, w.c, QUtf8StringView(w.text), w.align, w.bold);
            QCOMPARE(once.row(), steps.row());
            QCOMPARE(once.col(), steps.col());
            QCOMPARE(once.rowSel(), steps.rowSel());
            QCOMPARE(once.colSel(), steps.colSel());
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(once.textMatrix(r, c), steps.textMatrix(r, c));
                QCOMPARE(once.cellAlignmentAt(r, c), steps.cellAlignmentAt(r, c));
                QCOMPARE(once.cellFontBoldAt(r, c), steps.cellFontBoldAt(r, c));
            }
        once.setCellAlignmentAt(0, 2, 7);
        once.setCellFontBoldAt(0, 2, true);
        QCOMPARE(once.row(), 1);
        QCOMPARE(once.col(), 0);
        QCOMPARE(once.cellAlignmentAt(0, 2), 7);
        QVERIFY(once.cellFontBoldAt(0, 2));
        once.setCellFontBoldAt(0, 2, false);
        QVERIFY(!once.cellFontBoldAt(0, 2));
        QCOMPARE(once.cellAlignmentAt(0, 2), 7);
        QCOMPARE(once.cellAlignmentAt(0, 1), 9);
        bool raised = false;
        try {
            once.writeCell(4, 0, u"x", 1);
        } catch (const KpxError& e) {
            raised = e.number == ErrSubscript;
        }
        QVERIFY(raised);
    }

    void errorsAndCapacity() {
        FlexGrid g;
        g.setCols(20);
        g.setRows(10);
        g.setTextMatrix(5, 5, "keep");
        auto number = [](auto f) {
            try {
                f();
            } catch (const KpxError& e) {
                return e.number;
            }
            return 0;
        };
        QCOMPARE(number([&] { g.textMatrix(10, 0); }), int(ErrSubscript));
        QCOMPARE(number([&] { g.setTextMatrix(0, 20, "x"); }), int(ErrSubscript));
        QCOMPARE(number([&] { g.setRow(-1); }), int(ErrSubscript));
        // Past the capacity: error 7, and the grid as it was.
        QCOMPARE(number([&] { g.setRows(FlexGrid::kMaxRows + 1); }), int(ErrGridCapacity));
        QCOMPARE(number([&] { g.setRows(int(FlexGrid::kMaxCells / 20) + 1); }), int(ErrGridCapacity));
        QCOMPARE(g.rows(), 10);
        QCOMPARE(g.textMatrix(5, 5), QString("keep"));
        // Well above what the old grid took (a few hundred thousand cells): accepted.
        g.setRows(100000);
        QCOMPARE(g.rows(), 100000);
        QCOMPARE(g.textMatrix(5, 5), QString("keep"));
    }

    void widthsInTwipsAndHiddenColumns() {
        FlexGrid g;
        g.resize(600, 300);
        g.show();
        g.setCols(5);
        g.setRows(4);
        g.setColWidth(2, 1500);
        g.setColWidth(3, 0);
        QCOMPARE(g.colWidth(2), 1500);
        QCOMPARE(g.colWidth(3), 0);
        QCOMPARE(g.colWidth(4), FlexGrid::kDefaultColWidth);
        g.sync();
        QCOMPARE(g.view()->columnWidth(2), 100);  // 15 twips per pixel
        QVERIFY(g.view()->isColumnHidden(3));
        QVERIFY(g.cellRect(1, 3).isEmpty());
        QVERIFY(!g.cellRect(1, 2).isEmpty());
        g.setColWidth(3, 300);
        g.sync();
        QVERIFY(!g.view()->isColumnHidden(3));
        g.setRow(1);
        g.setCol(2);
        QCOMPARE(g.cellWidth(), 1500);
        g.setRowHeight(2, 480);
        QCOMPARE(g.rowHeight(2), 480);
        QCOMPARE(g.rowHeight(1), 240);
    }

    void fixedRowsAndColumnsStayInView() {
        FlexGrid g;
        g.resize(240, 200);
        g.show();
        pivotHeadings(g);
        for (int i = 0; i < 500; ++i) g.addItem(QString("%1\tzona %1\t1\t2\t3\t4\t5").arg(i, 3, 10, QChar('0')));
        g.setFixedRows(2);
        g.setFixedCols(1);
        QCOMPARE(g.row(), 2);  // the current cell leaves the fixed area
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QApplication::processEvents();
        const QRect heading = g.cellRect(0, 0);
        QVERIFY(!heading.isEmpty());
        QSignalSpy scrolled(&g, &FlexGrid::scrolled);
        g.setTopRow(300);
        QCOMPARE(g.topRow(), 300);
        QVERIFY(scrolled.count() > 0);
        // Headings and the key column did not move; the first data row shown is 300.
        QCOMPARE(g.cellRect(0, 0), heading);
        QCOMPARE(g.cellAt(g.cellRect(1, 3).center()), QPoint(3, 1));
        const QRect first = g.cellRect(300, 2);
        QVERIFY(!first.isEmpty());
        QCOMPARE(first.top(), heading.top() + 2 * 16);
        QCOMPARE(g.cellAt(g.cellRect(300, 0).center()), QPoint(0, 300));
        g.setLeftCol(4);
        QCOMPARE(g.leftCol(), 4);
        QCOMPARE(g.cellRect(0, 4).left(), g.colWidth(0) / 15);
        // The current cell set from code (as an export or a printout leaves
        // it on the last cell) does not scroll: the grid shows what it showed.
        g.setTopRow(100);
        g.setLeftCol(2);
        g.setRow(g.rows() - 1);
        g.setCol(g.cols() - 1);
        g.setRow(3);
        QApplication::processEvents();
        QCOMPARE(g.topRow(), 100);
        QCOMPARE(g.leftCol(), 2);
        QCOMPARE(g.row(), 3);
        QCOMPARE(g.col(), g.cols() - 1);
        // The user's keys still bring the current cell into sight.
        g.setRow(150);
        g.setCol(2);
        QApplication::processEvents();
        g.setFocus();
        for (int i = 0; i < 80; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY2(g.topRow() > 100, qPrintable(QString::number(g.topRow())));
        // A new result (rows taken away, then added) is shown from its top.
        g.setRows(2);
        for (int i = 0; i < 500; ++i) g.addItem(QString("%1\tnova %1\t1\t2\t3\t4\t5").arg(i, 3, 10, QChar('0')));
        g.setRow(2);
        QApplication::processEvents();
        QCOMPARE(g.topRow(), 2);
    }

    void mergedHeadings() {
        FlexGrid g;
        g.resize(700, 200);
        g.show();
        pivotHeadings(g);
        g.addItem("01\tA\t1\t1\t1\t1\t1");
        g.addItem("02\tB\t1\t1\t1\t1\t1");
        g.setFixedRows(2);
        g.setFixedCols(1);
        QCOMPARE(g.mergedRange(0, 2), QRect(2, 0, 1, 1));  // MergeCells 0: nothing joins
        g.setMergeCells(4);
        g.setMergeRow(0, true);
        for (int c = 0; c < 7; ++c) g.setMergeCol(c, true);
        QCOMPARE(g.mergedRange(0, 2), QRect(2, 0, 2, 1));
        QCOMPARE(g.mergedRange(0, 5), QRect(4, 0, 2, 1));
        QCOMPARE(g.mergedRange(1, 0), QRect(0, 0, 1, 2));  // "Código" over both rows
        QCOMPARE(g.mergedRange(0, 1), QRect(1, 0, 1, 2));
        // Restricted: "Total" does not join down, as the cells on its left do not.
        QCOMPARE(g.mergedRange(1, 6), QRect(6, 1, 1, 1));
        g.setMergeCells(1);
        QCOMPARE(g.mergedRange(1, 6), QRect(6, 0, 1, 2));
        g.setMergeCells(4);
        QCOMPARE(g.mergedRange(1, 2), QRect(2, 1, 1, 1));  // row 1 has no MergeRow
        QCOMPARE(g.mergedRange(2, 0), QRect(0, 2, 1, 1));  // data rows never merge
        // Restricted columns: "Zona" joins down only because "Código" does.
        g.setTextMatrix(1, 0, "Cod");
        QCOMPARE(g.mergedRange(0, 1), QRect(1, 0, 1, 1));
        g.setTextMatrix(1, 0, "Código");
        // The merged heading shows as one cell on screen.
        const QRect a = g.cellRect(0, 2);
        QCOMPARE(a.width(), g.cellRect(0, 2).width());
        QVERIFY(a.width() >= 2 * g.colWidth(2) / 15 - 1);
        // Merging changes no text.
        QCOMPARE(g.textMatrix(0, 3), QString("EMPRESA A"));
    }

    void sortByTextAndNumber_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("expected");  // column 0 after the sort
        QTest::newRow("generic asc") << 1 << QStringList{"2", "10", "1.234,5", "abc", "Abd"};
        QTest::newRow("generic desc") << 2 << QStringList{"Abd", "abc", "1.234,5", "10", "2"};
        QTest::newRow("numeric asc") << 3 << QStringList{"abc", "Abd", "2", "10", "1.234,5"};
        QTest::newRow("numeric desc") << 4 << QStringList{"1.234,5", "10", "2", "abc", "Abd"};
        QTest::newRow("text nocase asc") << 5 << QStringList{"1.234,5", "10", "2", "abc", "Abd"};
        QTest::newRow("text asc") << 7 << QStringList{"1.234,5", "10", "2", "Abd", "abc"};
        QTest::newRow("text desc") << 8 << QStringList{"abc", "Abd", "2", "10", "1.234,5"};
    }
    void sortByTextAndNumber() {
        QFETCH(int, code);
        QFETCH(QStringList, expected);
        FlexGrid g;
        g.setCols(2);
        g.setRows(1);
        g.setTextMatrix(0, 0, "Heading");
        for (const char* t : {"10", "abc", "2", "1.234,5", "Abd"}) g.addItem(QString(t) + "\t" + t);
        g.setFixedRows(1);
        g.setCol(0);
        g.setRow(2);
        g.setCellFontBold(true);  // row "abc" is a bold row: its format goes with it
        g.setSort(code);
        QCOMPARE(column(g, 0), QStringList{"Heading"} + expected);
        QCOMPARE(column(g, 1), QStringList{""} + expected);  // whole rows move
        const int abc = int(column(g, 0).indexOf("abc"));
        QVERIFY(g.cellFontBoldAt(abc, 0));
        for (int r = 1; r < g.rows(); ++r)
            if (r != abc) QVERIFY(!g.cellFontBoldAt(r, 0));
    }

    void sortRangeKeysAndStability() {
        FlexGrid g;
        g.setCols(3);
        g.setRows(1);
        g.setFixedRows(0);
        g.setFixedCols(0);
        g.setRows(0);
        for (const char* t : {"b\t2\t1", "a\t2\t2", "b\t1\t3", "a\t1\t4", "a\t2\t5"}) g.addItem(t);
        // Keys Col..ColSel, all rows (Row = RowSel).
        g.setRow(0);
        g.setCol(0);
        g.setColSel(1);
        g.setSort(1);
        QCOMPARE(column(g, 2), (QStringList{"4", "2", "5", "3", "1"}));  // equal keys keep order
        // Only rows Row..RowSel.
        g.setRow(3);
        g.setCol(2);
        g.setRowSel(4);
        g.setSort(4);
        QCOMPARE(column(g, 2), (QStringList{"4", "2", "5", "3", "1"}));
        g.setRow(1);
        g.setCol(2);
        g.setRowSel(3);
        g.setSort(3);
        QCOMPARE(column(g, 2), (QStringList{"4", "2", "3", "5", "1"}));
    }

    void currentCellFormats() {
        FlexGrid g;
        g.setCols(3);
        g.setRows(3);
        g.setRow(2);
        g.setCol(1);
        QCOMPARE(g.cellAlignment(), 9);
        QCOMPARE(g.cellForeColor(), 0);
        g.setCellAlignment(7);
        g.setCellForeColor(255);
        g.setCellFontUnderline(true);
        g.setCellBackColor(0x00FFFF);
        QCOMPARE(g.cellAlignment(), 7);
        QCOMPARE(g.cellForeColor(), 255);
        QVERIFY(g.cellFontUnderline());
        QCOMPARE(g.cellBackColor(), 0x00FFFF);
        // Only that cell.
        QCOMPARE(g.cellAlignmentAt(2, 2), 9);
        QCOMPARE(g.cellForeColorAt(1, 1), 0);
        g.sync();
        const QModelIndex i = g.view()->model()->index(2, 1);
        QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(i.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        // Column alignment and the general rule.
        g.setColAlignment(2, 4);
        QCOMPARE(g.cellAlignmentAt(1, 2), 4);
        g.setTextMatrix(1, 0, "1.234,56");
        g.setTextMatrix(2, 0, "Zona");
        QVERIFY(g.view()->model()->index(1, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QVERIFY(g.view()->model()->index(2, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    }

    void formatString() {
        FlexGrid g;
        g.setFormatString(QString::fromUtf8("<Código|^Emissão|>Vlr. Bruto"));
        QCOMPARE(g.cols(), 3);
        QCOMPARE(g.textMatrix(0, 0), QString::fromUtf8("Código"));
        QCOMPARE(g.textMatrix(0, 2), QString("Vlr. Bruto"));
        QCOMPARE(g.colAlignment(0), 1);
        QCOMPARE(g.colAlignment(1), 4);
        QCOMPARE(g.colAlignment(2), 7);
        QVERIFY(g.colWidth(2) >= g.textWidthTwips("Vlr. Bruto"));
    }

    void mouseSelectionAndEvents() {
        FlexGrid g;
        g.resize(600, 300);
        g.show();
        g.setCols(4);
        g.setRows(1);
        for (int i = 0; i < 20; ++i) g.addItem(QString("%1\tn%1\t%1\t%1").arg(i));
        g.setFixedRows(1);
        g.setFixedCols(1);
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy clicked(&g, &FlexGrid::clicked), dbl(&g, &FlexGrid::doubleClicked);
        auto clickAt = [&](int r, int c) {
            const QPoint p = g.cellRect(r, c).center();
            QWidget* w = g.childAt(p);
            QVERIFY(w);
            QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(&g, p));
        };
        clickAt(5, 2);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(g.row(), 5);
        QCOMPARE(g.col(), 2);
        QCOMPARE(g.rowSel(), 5);
        QCOMPARE(g.mouseRow(), 5);
        QCOMPARE(g.mouseCol(), 2);
        // Shift+click extends the selection upwards: Row stays, RowSel moves.
        {
            const QPoint p = g.cellRect(2, 3).center();
            QWidget* w = g.childAt(p);
            QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, w->mapFrom(&g, p));
        }
        QCOMPARE(g.row(), 5);
        QCOMPARE(g.rowSel(), 2);
        QCOMPARE(g.colSel(), 3);
        // A heading click: MouseRow 0, the column selected.
        clickAt(0, 2);
        QCOMPARE(clicked.count(), 3);
        QCOMPARE(g.mouseRow(), 0);
        QCOMPARE(g.mouseCol(), 2);
        QCOMPARE(g.col(), 2);
        // Double click on a data row.
        const QPoint p = g.cellRect(7, 1).center();
        QWidget* w = g.childAt(p);
        QTest::mouseDClick(w, Qt::LeftButton, {}, w->mapFrom(&g, p));
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(g.mouseRow(), 7);
        QCOMPARE(g.rowSel(), 7);
        // The focus widget belongs to the grid.
        g.setFocus();
        QCOMPARE(FlexGrid::of(QApplication::focusWidget()), &g);
    }

    // A totals grid shows no current cell unless it has the focus; its
    // Row, Col and selection stand as set, and a click selects as anywhere.
    void highlightOnlyWithFocus() {
        QWidget w;
        auto* other = new QLineEdit(&w);
        auto* g = new FlexGrid(&w);
        g->setGeometry(0, 30, 500, 80);
        g->setCols(3);
        g->setRows(1);
        g->addItem("Total Geral\t7\t8");
        g->setFixedRows(1);
        g->setFixedCols(0);
        g->setHighlightWithFocus(true);
        w.resize(500, 120);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        other->setFocus();
        g->setRow(1);
        g->setCol(0);
        g->sync();
        QItemSelectionModel* sm = g->view()->selectionModel();
        QVERIFY(sm->selectedIndexes().isEmpty());
        QCOMPARE(g->row(), 1);
        QCOMPARE(g->col(), 0);
        g->view()->setFocus();
        QTRY_COMPARE(sm->selectedIndexes().size(), 1);
        QCOMPARE(sm->selectedIndexes().first().column(), 0);
        other->setFocus();
        QTRY_VERIFY(sm->selectedIndexes().isEmpty());
        QCOMPARE(g->row(), 1);
        QCOMPARE(g->col(), 0);
        // A click on "8" gives it the focus and selects that cell.
        const QPoint p = g->cellRect(1, 2).center();
        QWidget* at = g->childAt(p);
        QTest::mouseClick(at, Qt::LeftButton, {}, at->mapFrom(g, p));
        QCOMPARE(g->col(), 2);
        QTRY_COMPARE(sm->selectedIndexes().size(), 1);
        QCOMPARE(sm->selectedIndexes().first().column(), 2);
    }

    void deferredViewsFollow() {
        FlexGrid g;
        g.resize(300, 200);
        g.show();
        g.setCols(3);
        g.setRows(1);
        g.setRedraw(false);
        for (int i = 0; i < 50000; ++i) g.addItem(QString("%1\tx\ty").arg(i));
        g.setRedraw(true);
        QCOMPARE(g.view()->model()->rowCount(), 50001);
        g.setRows(1);
        for (int i = 0; i < 10; ++i) g.addItem("r");
        QApplication::processEvents();
        QCOMPARE(g.view()->model()->rowCount(), 11);
        QCOMPARE(g.view()->model()->index(10, 0).data().toString(), QString("r"));
    }

    // ------------------------------------------------------------ masked box

    void maskTypingAndValue_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        QTest::newRow("date") << "##/##/####" << "01022024" << "01/02/2024" << "01022024";
        QTest::newRow("short year") << "##/##/####" << "010224" << "01/02/24  " << "010224";
        QTest::newRow("letters refused") << "##/##/####" << "0a1/02" << "01/02/    " << "0102";
        QTest::newRow("month") << "##/####" << "052024" << "05/2024" << "052024";
        QTest::newRow("hour") << "##:##" << "0930" << "09:30" << "0930";
        QTest::newRow("empty") << "##/##/####" << "" << "  /  /    " << "";
    }
    void maskTypingAndValue() {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QWidget w;
        MaskEdit box(mask, &w);
        w.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.displayText(), shown);
        QCOMPARE(box.value(), value);
        QCOMPARE(box.maskLength(), int(mask.size()));
    }

    void maskKeysAndWriteBack() {
        QWidget w;
        MaskEdit box("##/##/####", &w);
        QLineEdit other(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        box.setValue("31122023");
        QCOMPARE(box.displayText(), QString("31/12/2023"));
        QCOMPARE(box.value(), QString("31122023"));
        // Enter: swallowed, reported once.
        QSignalSpy enter(&box, &MaskEdit::enterPressed);
        QSignalSpy ret(&box, &QLineEdit::returnPressed);
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(ret.count(), 0);
        // Focus selects all: typing replaces the whole date.
        other.setFocus();
        box.setFocus();
        QApplication::processEvents();
        QCOMPARE(box.selectedText().size(), 10);
        QTest::keyClicks(&box, "15");
        QCOMPARE(box.displayText(), QString("15/  /    "));
        QCOMPARE(box.value(), QString("15"));
        // Backspace empties the last digit; a gap reads as a blank.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.value(), QString("1"));
        box.setValue("01  2024");
        QCOMPARE(box.value(), QString("01  2024"));
        QCOMPARE(box.digits(), QString("012024"));
        box.clearValue();
        QCOMPARE(box.value(), QString());
        // F2 goes on to the form.
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(&box, &f2);
        QVERIFY(!f2.isAccepted());
    }
};

QTEST_MAIN(TstFlexGrid)
#include "tst_flexgrid.moc"
