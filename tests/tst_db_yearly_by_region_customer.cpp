// A year of invoicing per customer by state (and municipality), driven as a
// user drives it, on a demo whose reference month is the server's month,
// against direct sums.
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "lookups.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "screen_registry.h"
#include "session.h"
#include "annual_test_support.h"
#include "testsupport.h"
#include "yearly_by_region_customer.h"
#include "text.h"

using namespace kpx;

namespace {
// Every figure is compared as the whole number the screen shows, so the checks below allow for
// rounding instead of expecting exact decimals.
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }

std::unique_ptr<YearlyByRegionCustomerScreen> open(const QString& year) {
    return test::openAnnual<YearlyByRegionCustomerScreen>(year);
}

// The view's key columns of a summary, outermost first.
QStringList columns(int summary) {
    // The customer's type and code are joined into one key element, "C" and "00001" giving
    // "C00001", the same text that a row's label holds before its hyphen.
    const QString customer = "V.TIPOCLI" + SqlConcat() + "V.CLIENTE";
    return summary == 0 ? QStringList{"V.UF", customer} : QStringList{"V.UF", "V.MUNICIPIO", customer};
}

// Sums of the year per key prefix ("SP|Campinas|C00001") and month (index
// 0 to 11; 12 the year), of the user's companies, as whole units.
test::YearSums directSums(const QString& year, int summary, const QString& extra = QString()) {
    return test::regionSums(year, columns(summary), extra);
}
} // namespace

// The demo database is opened once and shared by all tests, while each test opens its own screen.
// The tests feed a year and options to the screen, then compare grid, totals or printed pages with
// sums read straight from the database. check() is the common comparison; it is not a slot, so
// QtTest does not run it by itself.
class TstDbYearlyByRegionCustomer : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QDate today;
    QString thisYear, lastYear;

    // Every row against the direct sums: customers once each, a subtotal
    // right after its group's rows, "Total Geral" the year's sums.
    void check(YearlyByRegionCustomerScreen* s, int summary, const QString& year, int divisor,
               const QString& extra = QString()) {
        const auto sums = directSums(year, summary, extra);
        // The number of key columns in use: state and customer, or state, municipality and
        // customer. The month columns start at 3 in both cases.
        const int depth = summary == 0 ? 2 : 3;
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QCOMPARE(g->cols(), 17);
        QCOMPARE(t->cols(), 16);
        QSet<QString> rows, subtotals;
        QString previous;
        for (int r = 2; r < g->rows(); ++r) {
            QStringList key;
            // The key stops at the first empty cell, which is how a subtotal gets a shorter key
            // than a customer row. With depth 3, "SP", "Campinas" and an empty cell give
            // "SP|Campinas"; a customer row adds its code, cut at the hyphen, as in
            // "SP|Campinas|C00001".
            for (int i = 0; i < depth; ++i) {
                const QString cell = g->textMatrix(r, i).trimmed();
                if (cell.isEmpty()) break;
                key << (i == depth - 1 ? cell.section('-', 0, 0) : cell);
            }
            const QString k = key.join('|');
            QVERIFY2(sums.contains(k), qPrintable(k));
            const auto& v = sums[k];
            // Month m is in column 3 + m, so January is 3 and December 14; the year's total
            // follows in 15 and the mean in 16. One unit of difference is allowed for rounding.
            for (int m = 0; m < 12; ++m)
                QVERIFY2(qAbs(Whole(g->textMatrix(r, 3 + m)) - v[size_t(m)]) <= 1,
                         qPrintable(QString("%1 month %2").arg(k).arg(m + 1)));
            QVERIFY(qAbs(Whole(g->textMatrix(r, 15)) - v[12]) <= 1);
            // The mean is recomputed from the total as shown, which is already rounded, so it may
            // differ by one from a mean taken on the exact total. A total of 1000 over 12 months
            // gives 83.
            QVERIFY(qAbs(Whole(g->textMatrix(r, 16)) - qRound64(double(Whole(g->textMatrix(r, 15))) / divisor)) <= 1);
            const bool bold = g->cellFontBoldAt(r, 0);
            if (!bold) {
                QCOMPARE(int(key.size()), depth);
                QVERIFY2(!rows.contains(k), qPrintable(k));
                // "C00123-" and the short name.
                const QString label = g->textMatrix(r, depth - 1);
                // This pattern must hold before the next comparison, which cuts the label by
                // position: "C00123-" gives type "C" from the first character and code "00123"
                // from the next five.
                QVERIFY(label.contains(QRegularExpression("^[A-Z]\\d{5}-")));
                QCOMPARE(label, label.left(6) + '-' + GetPartnerName(label.left(1), label.mid(1, 5), NameMode::Short));
                rows.insert(k);
            } else {
                QVERIFY(key.size() < depth);
                QVERIFY(g->cellFontBoldAt(r, 15));
                // The bar after the key keeps a group from matching another whose name merely
                // begins the same way. Since previous also takes subtotals, the state row "SP" may
                // follow the municipality row "SP|Campinas", which itself follows that town's last
                // customer.
                QVERIFY2(previous.startsWith(k + "|"), qPrintable(previous + " / " + k));
                QVERIFY(!subtotals.contains(k));
                subtotals.insert(k);
            }
            previous = k;
        }
        // The loop proves only that the rows shown are right and not repeated. Comparing their
        // number with the keys of the direct sums proves that none is missing.
        const auto [expectedRows, expectedSubtotals] = test::keyCounts(sums, depth);
        QVERIFY(expectedRows > 0);
        QCOMPARE(int(rows.size()), expectedRows);
        QCOMPARE(int(subtotals.size()), expectedSubtotals);
        QCOMPARE(t->textMatrix(2, 1), QString("Total Geral"));
        test::checkGrandTotal(t, sums, divisor);
    }

private slots:
    void initTestCase() {
        // Fills the database, the date and both years, which every later test reads. QtTest runs
        // this once before the tests, and init() before each test and each of its data rows.
        test::openYearDemo(tdb, today, thisYear, lastYear, 58);
    }
    void init() { test::freshSession(*tdb); }

    // Both summaries in "Mensal", a past and the current year, against the
    // direct sums; the headings of each.
    void summariesMatchDirectSums_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("current");
        QTest::newRow("UF/Cliente past") << 0 << false;
        QTest::newRow("UF/Municipio/Cliente past") << 1 << false;
        QTest::newRow("UF/Cliente current") << 0 << true;
        QTest::newRow("UF/Municipio/Cliente current") << 1 << true;
    }
    void summariesMatchDirectSums() {
        QFETCH(int, summary);
        QFETCH(bool, current);
        auto s = open(current ? thisYear : lastYear);
        // The result is the list of messages the screen showed, so an empty list means the query
        // ran without complaint; otherwise its text becomes the failure message.
        const QStringList shown = test::queryWith(s.get(), {{"optResumo", summary}, {u8("optOpçãoEmp"), 1}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), QString("UF"));
        QCOMPARE(g->textMatrix(0, 1), summary ? u8("Município") : QString("Cliente"));
        QCOMPARE(g->textMatrix(0, 2), summary ? QString("Cliente") : QString());
        QCOMPARE(g->textMatrix(0, 3), QString("Janeiro"));
        QCOMPARE(g->textMatrix(0, 15), QString("Total"));
        QCOMPARE(g->textMatrix(0, 16), u8("Média"));
        QCOMPARE(g->textMatrix(1, 3), QString("Valor Fat."));
        QCOMPARE(g->textMatrix(1, 16), QString("Mensal"));
        // "UF/Cliente" keeps the third key column but at width 0, so the months have the same
        // column numbers in both summaries.
        QCOMPARE(g->colWidth(2) == 0, summary == 0);
        // The current year is averaged over the months up to the reference month, 10 in October
        // for instance, and a past year over all 12.
        const int divisor = current ? today.month() : 12;
        QCOMPARE(s->annual().divisor(), divisor);
        check(s.get(), summary, current ? thisYear : lastYear, divisor);
    }

    // The municipality bounds filter in both summaries (summary 0 shows none).
    void townBounds() {
        // The town is taken from the data of the year under test, so the bounds are sure to match
        // some rows of the view.
        Recordset rs = Session.db().openRecordset(
            "SELECT MIN(MUNICIPIO) FROM VIEWFTREGIAO WHERE ANOMES LIKE '" + lastYear + "%'");
        const QString town = rs.text(0).trimmed();
        rs.close();
        for (int summary : {0, 1}) {
            auto s = open(lastYear);
            test::clickOption(s.get(), "optResumo", summary);
            test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
            // The same town in both boxes narrows the range to one municipality, which is why the
            // direct sums can use a plain equality.
            s->findChild<QLineEdit*>("txtMunicipioInicial")->setText(town);
            s->findChild<QLineEdit*>("txtMunicipioFinal")->setText(town);
            s->cmdConsultar()->click();
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            // The town was trimmed for the boxes and is padded again to 30 characters for the
            // comparison in SQL. A failure inside check() leaves only check(), so the loop still
            // goes on to the next summary.
            check(s.get(), summary, lastYear, 12, " AND V.MUNICIPIO = " + SqlQuote(PadRight(town, 30)));
        }
    }

    // "Ano" hides the months (still in the cells) in both grids; the year list.
    void yearAgainstMonthly() {
        auto s = open(lastYear);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        for (int choice : {0, 1}) {
            // Choice 0 is the state after opening, so nothing is clicked for it. Choice 1 is
            // clicked with no new query, which proves that switching only changes the widths of
            // columns already filled.
            if (choice == 1) test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
            for (int m = 0; m < 12; ++m) {
                QCOMPARE(g->colWidth(3 + m) == 0, choice == 0);
                QCOMPARE(t->colWidth(2 + m) == 0, choice == 0);
                QVERIFY(!g->textMatrix(2, 3 + m).isEmpty());
            }
            // In "Ano" the twelve hidden months count as fixed columns too, 3 + 12 = 15. The
            // totals grid has one key column less, hence 14 and 2.
            QCOMPARE(g->fixedCols(), choice == 0 ? 15 : 3);
            QCOMPARE(t->fixedCols(), choice == 0 ? 14 : 2);
        }
        Recordset rs = Session.db().openRecordset(s->yearPickSql());
        QCOMPARE(rs.text(0), thisYear);
        rs.moveNext();
        QCOMPARE(rs.text(0), lastYear);
        s->cmdLimpar()->click();
        QVERIFY(!g->isVisible());
        // The choice was left at "Mensal" by the loop above, so finding 0 here shows that clearing
        // really resets it.
        QCOMPARE(s->summary(), 1);
        QCOMPARE(s->totalChoice(), 0);
    }

    // The report in "Ano" and "Mensal": header, a row's line, a subtotal in
    // bold between empty lines, a page break, "TOTAL GERAL".
    void print_data() {
        test::totalChoiceRows();
    }
    void print() {
        QFETCH(int, choice);
        auto s = open(lastYear);
        const QStringList shown = test::queryAnnual(s.get(), choice);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        QTemporaryDir dir;
        Printer& p = test::printAnnual(s.get(), dir);
        QVERIFY(p.pageCount() >= 2);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.17- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("FATURAMENTO ANUAL POR REGIÃO/CLIENTE - RESUMO POR : UF/MUNICÍPIO/CLIENTE")));
        QVERIFY(text.contains("ANO: " + lastYear));
        auto cell = [g](int r, int c) { return g->textMatrix(r, c).trimmed(); };
        // The printed key is the state, the town in 30 and the customer in 27, parted by blanks.
        // For a two-letter state that is 2 + 1 + 30 + 1 + 27 = 61 characters, padded to where the
        // figures begin.
        const QString key = cell(2, 0) + " " + PadRight(cell(2, 1), 30) + " " + PadRight(cell(2, 2), 27);
        const int line = test::lineStarting(page, key);
        QVERIFY2(line >= 0, qPrintable(text));
        if (choice == 0) {
            // Both layouts fill 155 characters: here 131 and two figures of 12, in "Mensal" 71 and
            // seven figures of 12.
            QCOMPARE(page[line], PadRight(key, 131) + AlignRight(cell(2, 15), 12) + AlignRight(cell(2, 16), 12));
        } else {
            QCOMPARE(page[line], PadRight(key, 71) + AlignRight(cell(2, 3), 12) + AlignRight(cell(2, 4), 12) +
                                     AlignRight(cell(2, 5), 12) + AlignRight(cell(2, 6), 12) +
                                     AlignRight(cell(2, 7), 12) + AlignRight(cell(2, 8), 12) +
                                     AlignRight(cell(2, 9), 12));
            // The second line starts with blanks up to the same margin and carries August to
            // December, then the total and the mean.
            QCOMPARE(page[line + 1], QString(71, ' ') + AlignRight(cell(2, 10), 12) + AlignRight(cell(2, 11), 12) +
                                         AlignRight(cell(2, 12), 12) + AlignRight(cell(2, 13), 12) +
                                         AlignRight(cell(2, 14), 12) + AlignRight(cell(2, 15), 12) +
                                         AlignRight(cell(2, 16), 12));
        }
        // The first subtotal (a municipality): bold, between empty lines.
        const int sub = test::firstBoldRow(g);
        const QString subKey = cell(sub, 0) + " " + PadRight(cell(sub, 1), 30) + " " + QString(27, ' ');
        test::checkPrintedSubtotal(p, page, subKey, choice ? 2 : 1);
        // The value sought is the last figure on the first line of the totals: the mean in column
        // 15 for "Ano", July in column 8 for "Mensal".
        test::checkPrintedTotal(p, AlignRight(s->totals()->textMatrix(2, choice ? 8 : 15), 12));
    }

    // After a page break between the empty line and the totals, "TOTAL
    // GERAL" prints in the page's normal weight; else bold.
    void totalsAfterPageBreak_data() {
        test::totalChoiceRows();
    }
    void totalsAfterPageBreak() {
        QFETCH(int, choice);
        auto s = open(lastYear);
        QVERIFY(test::queryAnnual(s.get(), choice).isEmpty());
        const auto w = test::totalsWeights(s.get(), false);
        // Both situations must have come up, or the check of the weights would cover only one of
        // them.
        QVERIFY(w.broken && w.whole);
        QVERIFY(w.asExpected);
    }

    // A customer invoiced in two municipalities of one state is listed
    // under each of them, and once in "UF/Cliente" with both sums.
    void customerInTwoTowns() {
        // The companies are limited to those of the user, as in the screen; otherwise a customer
        // could have its second town in a company that the grid leaves out. The ordering makes the
        // choice repeatable.
        Recordset rs = Session.db().openRecordset(
            "SELECT V.UF, V.TIPOCLI" + SqlConcat() + "V.CLIENTE FROM VIEWFTREGIAO V WHERE V.ANOMES LIKE '" + lastYear +
            "%' AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS') "
            "GROUP BY V.UF, V.TIPOCLI, V.CLIENTE HAVING COUNT(DISTINCT V.MUNICIPIO) > 1 ORDER BY 1, 2");
        QVERIFY(!rs.eof());
        const QString state = rs.text(0).trimmed(), customer = rs.text(1).trimmed();
        rs.close();
        for (int summary : {1, 0}) {
            auto s = open(lastYear);
            test::clickOption(s.get(), "optResumo", summary);
            QVERIFY(test::queryAnnual(s.get(), 1).isEmpty());
            FlexGrid* g = s->grid();
            QSet<QString> towns;
            int rows = 0;
            for (int r = 2; r < g->rows(); ++r) {
                if (g->textMatrix(r, 0) != state || !g->textMatrix(r, summary ? 2 : 1).startsWith(customer + "-")) continue;
                ++rows;
                if (summary) towns.insert(g->textMatrix(r, 1));
            }
            // The query asks for more than one town, but this demands exactly two, so the first
            // such customer in the demo must have just two.
            QCOMPARE(rows, summary ? 2 : 1);
            // Two rows alone could be the same town listed twice; the set proves that they differ.
            if (summary) QCOMPARE(int(towns.size()), 2);
        }
    }

    void registered() {
        registerInvoicingScreens();
        // The code has the digits of the program number in the report's header, 1.2.3.17.
        QVERIFY(test::opensAs<YearlyByRegionCustomerScreen>("12317"));
    }
};

// The test class has Q_OBJECT in a .cpp, so the moc output must be included here, after the class.
QTEST_MAIN(TstDbYearlyByRegionCustomer)
#include "tst_db_yearly_by_region_customer.moc"
