#pragma once
// What the tests of the yearly price and quantity variation screens (by
// state, market or customer; by zone, market or representative) share: the
// screen opened on a year and a company range, a run of a summary, and the
// readers of their grids.
#include <QCheckBox>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "session.h"
#include "testsupport.h"

namespace kpx::test {

// The five figures of a row, from column `first`.
inline QStringList figures(FlexGrid* g, int r, int first = 4) {
    QStringList out;
    for (int c = first; c < first + 5; ++c) out << g->textMatrix(r, c);
    return out;
}

// The row of a key and product (-1 when there is none).
inline int rowOf(FlexGrid* g, const QString& key, const QString& item) {
    for (int r = 2; r < g->rows(); ++r)
        if (TrimTrailingBlanks(g->textMatrix(r, 0)) == key && TrimTrailingBlanks(g->textMatrix(r, 2)) == item) return r;
    return -1;
}

// The user's companies (VENDAS: 01 and 02) of the demo.
inline const char* const kUserCompanies = " AND EMPRESA IN ('01', '02') ";

// The three ways of making rows: one company with products, several
// companies with products, no products.
enum VariationMode { PerRecord, PerProduct, PerKey };

// What a row of the grid stands for, summed directly: over the records of
// `records` (columns K, I, E, MN, MD, MX: key, product, company and the
// record's figures), per key (and product) the smallest minimum, the plain
// average of the means and the largest maximum; by "key|product" (product
// empty without products).
struct DirectVariation {
    double mn, md, mx;
};
inline QMap<QString, DirectVariation> directVariation(const QString& records, VariationMode mode) {
    const QString rowKey = mode == PerKey ? QStringLiteral("K") : QStringLiteral("K, I");
    QMap<QString, DirectVariation> direct;
    Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT ") + rowKey + QStringLiteral(", MIN(MN), AVG(MD), MAX(MX) FROM (") +
                                              records + QStringLiteral(") T GROUP BY ") + rowKey);
    const int f = mode == PerKey ? 1 : 2;
    for (; !rs.eof(); rs.moveNext())
        direct[TrimTrailingBlanks(rs.text(0)) + QLatin1Char('|') + (mode == PerKey ? QString() : TrimTrailingBlanks(rs.text(1)))] = {
            rs.number(f), rs.number(f + 1), rs.number(f + 2)};
    rs.close();
    return direct;
}

// A shown figure is the value to the cent.
inline bool nearFigure(const QString& shown, double value) { return qAbs(ToNumber(shown) - value) < 0.006; }

// Every body row against `direct`: one row a key, the hidden figures
// (columns 9 to 11) as summed, the shown minimum the hidden one in `mask`.
inline void checkVariationRows(FlexGrid* g, const QMap<QString, DirectVariation>& direct, const QString& mask) {
    QCOMPARE(g->rows() - 2, direct.size());
    for (int r = 2; r < g->rows(); ++r) {
        const QString k = TrimTrailingBlanks(g->textMatrix(r, 0)) + QLatin1Char('|') + TrimTrailingBlanks(g->textMatrix(r, 2));
        QVERIFY2(direct.contains(k), qPrintable(k));
        const DirectVariation f = direct[k];
        QVERIFY2(nearFigure(g->textMatrix(r, 9), f.mn) && nearFigure(g->textMatrix(r, 10), f.md) &&
                     nearFigure(g->textMatrix(r, 11), f.mx),
                 qPrintable(k + QStringLiteral(": ") + figures(g, r, 9).join(QLatin1Char(' '))));
        QCOMPARE(g->textMatrix(r, 4), FormatNumber(ToNumber(g->textMatrix(r, 9)), mask));
    }
}

// The totals over every record read (the mean of quantities to the unit).
inline void checkVariationTotals(FlexGrid* t, const QString& records, bool price) {
    Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT MIN(MN), AVG(MD), MAX(MX) FROM (") + records + QStringLiteral(") T"));
    const QStringList total = figures(t, 1);
    QVERIFY2(qAbs(ToNumber(total[0]) - rs.number(0)) < 0.006 && qAbs(ToNumber(total[2]) - rs.number(2)) < 0.006 &&
                 qAbs(ToNumber(total[1]) - rs.number(1)) < (price ? 0.006 : 0.51),
             qPrintable(total.join(QLatin1Char(' '))));
    rs.close();
}

// The columns: the description column stretched to fill the grid's width
// (less 400 twips), the count of the totals under its column, the hidden
// figures (9 to 13) of no width.
inline void checkVariationColumns(FlexGrid* g, FlexGrid* t, int countCol) {
    int widths = 0;
    for (int c = 0; c < 9; ++c) widths += g->colWidth(c);
    QVERIFY(widths >= g->widthTwips() - 400 - 9);
    QCOMPARE(t->colWidth(countCol), g->colWidth(countCol));
    for (int c = 9; c < 14; ++c) QCOMPARE(g->colWidth(c), 0);
}

// A query that found rows: the product's name of row `r` from the items'
// view (with products), print and export enabled, both grids shown, the
// totals with one heading row.
template <class S>
void checkVariationShown(S* s, int r, VariationMode mode) {
    FlexGrid* g = s->grid();
    FlexGrid* t = s->totals();
    if (mode != PerKey)
        QCOMPARE(g->textMatrix(r, 3).trimmed(),
                 Session.db()
                     .scalar(QStringLiteral("SELECT DESCITEM FROM VIEWDETALHEITEM WHERE COD_ITEM = '") + TrimTrailingBlanks(g->textMatrix(r, 2)) +
                             QLatin1Char('\''))
                     ->toString()
                     .trimmed());
    QVERIFY(s->cmdImprimir()->isEnabled());
    QVERIFY(s->cmdGeraArq()->isEnabled());
    QVERIFY(g->isVisible());
    QVERIFY(t->isVisible());
    QCOMPARE(t->fixedRows(), 1);
}

// The screen with the year typed and the company range set; `active`
// waits until it is the active window, for keys and focus as on a screen
// the user works in.
template <class S>
std::unique_ptr<S> openVariation(const QString& year, const QString& companyFrom, const QString& companyTo,
                                 bool active = false) {
    auto s = showScreen<S>();
    if (active && !QTest::qWaitForWindowActive(s.get())) qWarning("the screen did not become active");
    typeDate(s->template findChild<MaskEdit*>(QStringLiteral("txtEntregaInicial")), year);
    s->template findChild<QLineEdit*>(QStringLiteral("txtEmpresaInicial"))->setText(companyFrom);
    s->template findChild<QLineEdit*>(QStringLiteral("txtEmpresaFinal"))->setText(companyTo);
    return s;
}

// A query of a summary, of prices or quantities, with or without products;
// no message may come.
template <class S>
void runVariation(S* s, int summary, bool price, bool products) {
    clickOption(s, QStringLiteral("optResumo"), summary);
    clickOption(s, QStringLiteral("optQuantidade"), price ? 1 : 0);
    auto* box = s->template findChild<QCheckBox*>(QStringLiteral("chkProdutos"));
    if (box->isChecked() != products) box->click();
    s->cmdConsultar()->click();
    QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(QLatin1Char('|'))));
}

// Heading clicks (row * 100 + column) on a grid of two heading rows: the
// rows end sorted on `sortedCol` (texts below column 4, else numbers that
// must differ somewhere), all of them kept, or stay as they were when
// `sortedCol` is -1.
inline void checkHeadingSort(FlexGrid* g, const QList<int>& clicks, int sortedCol, bool ascending) {
    QStringList before;
    for (int r = 2; r < g->rows(); ++r) before << g->textMatrix(r, 0) + g->textMatrix(r, 2);
    for (int c : clicks) clickCell(g, c / 100, c % 100);
    if (sortedCol < 0) {
        QStringList after;
        for (int r = 2; r < g->rows(); ++r) after << g->textMatrix(r, 0) + g->textMatrix(r, 2);
        QCOMPARE(after, before);
        return;
    }
    bool moved = false;
    for (int r = 3; r < g->rows(); ++r) {
        if (sortedCol < 4) {
            QVERIFY(ascending ? g->textMatrix(r - 1, sortedCol) <= g->textMatrix(r, sortedCol)
                              : g->textMatrix(r - 1, sortedCol) >= g->textMatrix(r, sortedCol));
            continue;
        }
        const double a = ToNumber(g->textMatrix(r - 1, sortedCol)), b = ToNumber(g->textMatrix(r, sortedCol));
        QVERIFY(ascending ? a <= b : a >= b);
        moved = moved || a != b;
    }
    QVERIFY(sortedCol < 4 || moved);
    QCOMPARE(g->rows() - 2, before.size());
}

// How a printout with products departs from the screen's grid (empty when
// it does not): under the heading of page 1, the first row's key (11 wide)
// and name on one line, then its product at column `productAt` and the
// product's name at `nameAt` (counted from 0) with the five figures, 155
// wide; page 2 with its own header; on the last page the count of the
// totals at column 26 after an empty line, in bold.
template <class S>
QString printedWithProductsMismatch(Printer& p, S* s, const QString& heading, int productAt, int nameAt) {
    const QStringList page = p.pageText(1);
    FlexGrid* g = s->grid();
    const int first = page.indexOf(heading) + 1;
    if (first < 1 || first + 1 >= page.size()) return QStringLiteral("no heading or no row after it");
    auto at = [g](int c) { return g->textMatrix(2, c); };
    if (page[first] != TrimTrailingBlanks(at(0).leftJustified(11) + at(1))) return QStringLiteral("key line: ") + page[first];
    const QString product = page[first + 1];
    if (!product.startsWith(QString(productAt, QLatin1Char(' ')) + TrimTrailingBlanks(at(2)))) return QStringLiteral("product: ") + product;
    if (product.mid(nameAt, TrimTrailingBlanks(at(3)).size()) != TrimTrailingBlanks(at(3))) return QStringLiteral("product's name: ") + product;
    if (product.size() != 155) return QStringLiteral("product line of %1").arg(product.size());
    const QString figures = at(4).rightJustified(12) + QLatin1Char(' ') + at(5).rightJustified(12) + QLatin1Char(' ') +
                            at(6).rightJustified(12) + QLatin1Char(' ') + at(7).rightJustified(12) + QLatin1Char(' ') +
                            at(8).rightJustified(12);
    if (product.right(64) != figures) return QStringLiteral("figures: ") + product.right(64) + QStringLiteral(" for ") + figures;
    // The second page starts with its own header.
    const QStringList second = p.pageText(2);
    if (!second.join(QLatin1Char('\n')).contains(QString::fromUtf8("PÁGINA :        2")) || !second.contains(heading))
        return QStringLiteral("page 2:\n") + second.join(QLatin1Char('\n'));
    const QStringList last = p.pageText(p.pageCount());
    const QString count = s->totals()->textMatrix(1, 3);
    const int total = last.indexOf(QRegularExpression(QStringLiteral("^ {25}") + QRegularExpression::escape(count) + QStringLiteral(" +.*")));
    if (total <= 0) return QStringLiteral("no total line:\n") + last.join(QLatin1Char('\n'));
    if (!last[total - 1].trimmed().isEmpty()) return QStringLiteral("no empty line before the total");
    bool bold = false;
    for (const auto& pt : p.transcript())
        if (pt.text.contains(count)) bold = pt.bold;
    return bold ? QString() : QStringLiteral("the total is not bold");
}

} // namespace kpx::test
