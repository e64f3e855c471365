// The yearly price and quantity variation by product or family, on a small
// fixture: one company as the record stands, two combined, families, the
// minimum of 0, an all-negative maximum, the heading sort, printout, export.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "dialect.h"
#include "export_grid.h"
#include "family_price_variation.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "maskedit.h"
#include "msgbox.h"
#include "price_variation.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "variation_test_support.h"
#include "text.h"

using namespace kpx;

namespace {
// Builds one VIEWFTVARPRECO record. The six figures go in as minimum, mean and maximum, quantities
// before prices, and nothing checks their order, so a record whose maximum lies below its minimum,
// such as I4's prices 10, 9, 7, can be built on purpose.
db::Row varRow(const QString& company, const QString& year, const QString& family, const QString& item, double qmin,
               double qmean, double qmax, double pmin, double pmean, double pmax) {
    return {{"EMPRESA", company}, {"ANO", year},        {"FAMILIA", family},  {"COD_ITEM", item},
            {"QTDMENOR", qmin},   {"QTDMEDIA", qmean},  {"QTDMAIOR", qmax},   {"VALMENORP", pmin},
            {"VALMEDIAP", pmean}, {"VALMAIORP", pmax}};
}
// The figures of a row: columns 4 to 8.
QStringList figures(FlexGrid* g, int r) {
    QStringList out;
    for (int c = 4; c <= 8; ++c) out << g->textMatrix(r, c);
    return out;
}
// Finds the first data row whose trimmed text in `col` equals `key`, or -1 when there is none. The
// search starts at 2 because rows 0 and 1 are headings.
int rowOf(FlexGrid* g, int col, const QString& key) {
    for (int r = 2; r < g->rows(); ++r)
        if (g->textMatrix(r, col).trimmed() == key) return r;
    return -1;
}
} // namespace

// Each test opens the screen on the shared fixture, queries it through run(), and reads the result
// grid and the separate totals grid as text. The fixture is built once and only read afterwards,
// so the expected figures in all the tests depend on the same nine records: changing one of them
// shifts product rows, family rows and totals together.
class TstDbPriceVariation : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // The year is fixed at 2025, which keeps the fixture's 2024 and "0000" records out of every
    // result. The caller owns the screen and must keep it alive while using its grids.
    std::unique_ptr<FamilyPriceVariationScreen> open(const QString& companyFrom = "00", const QString& companyTo = "99") {
        return test::openVariation<FamilyPriceVariationScreen>("2025", companyFrom, companyTo);
    }
    // `detail` 1 queries prices and 0 quantities; `summary` 1 gives a row per product and 0 a row
    // per family. A message box during the query counts as a failure.
    void run(FamilyPriceVariationScreen* s, int detail, int summary) {
        test::clickOption(s, "optQuantidade", detail);
        test::clickOption(s, "optResumo", summary);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        // The expected texts are written with a decimal comma, as in "10,00".
        test::useDecimalComma();
        tdb = std::make_unique<test::TempDatabase>();
        tdb->createSchema();
        auto db = tdb->open();
        // Only companies 01 and 02 are granted to the session's user. The company 03 record below
        // therefore has to stay out even with the range 00 to 99; if it were read, I1's minimum
        // price would be 1 and not 8.
        db::InsertRows(*db, "PERMISSAOV", {{{"CODIGOEMP", "01"}, {"MATRICULA", "VENDAS"}},
                                           {{"CODIGOEMP", "02"}, {"MATRICULA", "VENDAS"}}});
        test::insertSalesFamilies(*db, {"F1", "F2"});
        db::InsertRows(*db, "VIEWDETALHEITEM", {{{"COD_ITEM", "I1"}, {"DESCITEM", "ITEM I1"}},
                                                {{"COD_ITEM", "I2"}, {"DESCITEM", "ITEM I2"}},
                                                {{"COD_ITEM", "I3"}, {"DESCITEM", "ITEM I3"}},
                                                {{"COD_ITEM", "I4"}, {"DESCITEM", "ITEM I4"}}});
        db::InsertRows(*db, "VIEWFTVARPRECO",
                       {varRow("01", "2025", "F1", "I1", 100, 110, 120, 10, 12, 15),
                        varRow("02", "2025", "F1", "I1", 90, 100, 140, 8, 14, 16),
                        varRow("01", "2025", "F1", "I2", 500, 530, 563, 0, 5, 9),
                        varRow("01", "2025", "F2", "I3", 1, 2, 3, -5, -3, -2),
                        varRow("02", "2025", "F2", "I3", 1, 2, 3, -6, -4, -1),
                        varRow("01", "2025", "F2", "I4", 5, 5, 5, 10, 9, 7),
                        varRow("03", "2025", "F1", "I1", 1, 1, 1, 1, 1, 1),
                        varRow("01", "0000", "F1", "I1", 1, 1, 1, 1, 1, 1),
                        varRow("01", "2024", "F1", "I1", 1, 1, 1, 1, 1, 1)});
        // The name has to match the MATRICULA of the PERMISSAOV rows above, or the user would have
        // no company granted.
        tdb->startSession(QStringLiteral("VENDAS"));
    }
    void init() { test::freshSession(*tdb); }

    // "Produto", "Preço": one company shows the record as it is; two combine
    // (smallest minimum, largest maximum, plain mean of the means).
    void productRows_data() {
        QTest::addColumn<QString>("companyTo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("hiddenPercent");
        // The variation is maximum less minimum, 15 - 10 = 5, and the percentage is taken on the
        // minimum: 5 / 10 = 50 %.
        QTest::newRow("one company") << "01" << "I1" << QStringList{"10,00", "12,00", "15,00", "5,00", "50,00"} << "50,00";
        // Companies 01 and 02 combine to min(10, 8) = 8, (12 + 14) / 2 = 13 and max(15, 16) = 16,
        // so the variation is 8, or 100 % of 8.
        QTest::newRow("two companies") << "99" << "I1" << QStringList{"8,00", "13,00", "16,00", "8,00", "100,00"} << "100,00";
        // With a minimum of 0 there is nothing to divide by: the visible percentage is 0,00 while
        // the hidden column 13 holds 100,00.
        QTest::newRow("minimum of 0") << "99" << "I2" << QStringList{"0,00", "5,00", "9,00", "9,00", "0,00"} << "100,00";
        // Every maximum negative: the largest of them, not 0.
        QTest::newRow("all-negative maximum") << "99" << "I3" << QStringList{"-6,00", "-3,50", "-1,00", "5,00", "-83,33"}
                                              << "-83,33";
    }
    void productRows() {
        QFETCH(QString, companyTo);
        QFETCH(QString, item);
        QFETCH(QStringList, shown);
        QFETCH(QString, hiddenPercent);
        auto s = open("00", companyTo);
        run(s.get(), 1, 1);
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("Produto"));
        QCOMPARE(g->textMatrix(1, 4), u8("Mínimo"));
        const int r = rowOf(g, 2, item);
        QVERIFY(r >= 2);
        QCOMPARE(figures(g, r), shown);
        QCOMPARE(g->textMatrix(r, 13), hiddenPercent);
        // Columns 9 to 13 are the hidden counterparts of the visible 4 to 8. They have no width
        // but still hold text, which the heading sort relies on.
        for (int c = 9; c <= 13; ++c) QCOMPARE(g->colWidth(c), 0);
        // The count is of products, not records: with both companies in range, six records still
        // make 4 items.
        QCOMPARE(s->totals()->textMatrix(1, 3), QStringLiteral("4 Itens"));
        QVERIFY(s->totals()->isVisible());
    }

    // A one-company record whose maximum is below its minimum: red variation.
    void negativeVariationRed() {
        auto s = open("01", "01");
        run(s.get(), 1, 1);
        FlexGrid* g = s->grid();
        const int r = rowOf(g, 2, "I4");
        QCOMPARE(figures(g, r), (QStringList{"10,00", "9,00", "7,00", "-3,00", "-30,00"}));
        // 255 is red in the grid's colour value. The variation is 7 - 10 = -3.
        QCOMPARE(g->cellForeColorAt(r, 7), 255);
        const int i3 = rowOf(g, 2, "I3");
        QCOMPARE(figures(g, i3), (QStringList{"-5,00", "-3,00", "-2,00", "3,00", "-60,00"}));
        // The colour follows the sign of the variation, not of the percentage: -2 - (-5) = 3 is
        // positive, although 3 / -5 gives -60 %.
        QVERIFY(g->cellForeColorAt(i3, 7) != 255);
        // The overall figures: over every record read.
        QCOMPARE(figures(s->totals(), 1).mid(0, 3), (QStringList{"-5,00", "5,75", "15,00"}));
    }

    void families() {
        auto s = open();
        run(s.get(), 1, 0);
        FlexGrid* g = s->grid();
        // Two heading rows and one row for each of the two families.
        QCOMPARE(g->rows(), 4);
        // A family row stands for several products, so the product code and description columns
        // are collapsed.
        QCOMPARE(g->colWidth(2), 0);
        QCOMPARE(g->colWidth(3), 0);
        QCOMPARE(g->textMatrix(2, 0).trimmed(), QStringLiteral("F1"));
        QCOMPARE(g->textMatrix(2, 1), QStringLiteral("FAMILIA F1"));
        // F1: I1 in two companies and I2: means 12, 14, 5.
        QCOMPARE(figures(g, 2), (QStringList{"0,00", "10,33", "16,00", "16,00", "0,00"}));
        // F2 has the means -3, -4 and 9, so 2 / 3 = 0,67. The variation is 7 - (-6) = 13, and 13 /
        // -6 = -216,67 %.
        QCOMPARE(figures(g, 3), (QStringList{"-6,00", "0,67", "7,00", "13,00", "-216,67"}));
        QCOMPARE(s->totals()->textMatrix(1, 1), u8("2 Famílias"));
        // The overall mean is taken over the six records, 33 / 6 = 5,50. Other fixture data could
        // make it differ from the mean of the family means. The variation is 16 - (-6) = 22.
        QCOMPARE(figures(s->totals(), 1), (QStringList{"-6,00", "5,50", "16,00", "22,00", "-366,67"}));
    }

    // "Quantidade": whole units; a variation of 12,6 % shows 13.
    void quantities() {
        auto s = open();
        run(s.get(), 0, 1);
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(1, 4), u8("Mínima"));
        QCOMPARE(g->textMatrix(1, 7), QStringLiteral("(Qtd)"));
        const int r = rowOf(g, 2, "I2");
        QCOMPARE(figures(g, r), (QStringList{"500", "530", "563", "63", "13"}));
        // 63 / 500 is 12,6 %. The hidden column keeps the decimals that the visible one rounds
        // away.
        QCOMPARE(g->textMatrix(r, 13), QStringLiteral("12,60"));
    }

    // Heading rows 0 and 1 sort; one flag for every column; rows below do not.
    void headingSort_data() {
        QTest::addColumn<QList<int>>("clicks");  // row * 100 + column
        QTest::addColumn<int>("sortedCol");
        QTest::addColumn<bool>("ascending");
        // A click on column 6 is checked on column 11, its hidden counterpart five columns to the
        // right. The maxima should then run -1, 7, 9, 16.
        QTest::newRow("first click ascending") << QList<int>{106} << 11 << true;
        QTest::newRow("next click on another column descending") << QList<int>{106, 4} << 9 << false;
        QTest::newRow("text column, row 1") << QList<int>{103} << 3 << true;
        QTest::newRow("a click below the headings does nothing") << QList<int>{204} << -1 << true;
    }
    void headingSort() {
        QFETCH(QList<int>, clicks);
        QFETCH(int, sortedCol);
        QFETCH(bool, ascending);
        auto s = open();
        run(s.get(), 1, 1);
        FlexGrid* g = s->grid();
        QStringList before;
        for (int r = 2; r < g->rows(); ++r) before << g->textMatrix(r, 2);
        // 106 is row 1, column 6; 4 is row 0, column 4.
        for (int c : clicks) test::clickCell(g, c / 100, c % 100);
        if (sortedCol < 0) {
            QStringList after;
            for (int r = 2; r < g->rows(); ++r) after << g->textMatrix(r, 2);
            QCOMPARE(after, before);
            QVERIFY(!s->headingSort()->toggle());
            return;
        }
        for (int r = 3; r < g->rows(); ++r) {
            // Columns before 4 hold codes and descriptions, so they are compared as text. Figures
            // must be compared as numbers, since "10,00" comes before "8,00" as text.
            if (sortedCol < 4) {
                QVERIFY(ascending ? g->textMatrix(r - 1, sortedCol) <= g->textMatrix(r, sortedCol)
                                  : g->textMatrix(r - 1, sortedCol) >= g->textMatrix(r, sortedCol));
                continue;
            }
            const double a = ToNumber(g->textMatrix(r - 1, sortedCol)), b = ToNumber(g->textMatrix(r, sortedCol));
            QVERIFY(ascending ? a <= b : a >= b);
        }
    }

    // "Produto" on two lines, the bold totals at column 26; the export.
    void printAndExport() {
        auto s = open();
        run(s.get(), 1, 1);
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("var.pdf"));
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.9- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("VARIAÇÃO NO PREÇO DE VENDA - RESUMO POR PRODUTO")));
        QVERIFY(text.contains(u8("ANO : 2025     EMPRESA DE: 00 ATÉ 99")));
        const QString heading = u8("FAMÍLIA    PRODUTO                                                                   PREÇO       MÍNIMO        MÉDIO       MÁXIMO VARIAÇÃO(VAL) VARIAÇÃO(%)");
        // Guards the long literal itself: a space lost in editing would otherwise show up only as
        // a heading not found on the page.
        QCOMPARE(heading.size(), 155);
        QVERIFY2(page.contains(heading), qPrintable(text));
        const int first = page.indexOf(QRegularExpression("^F1 +FAM(ILIA)? F1$"));
        QVERIFY2(first > 0, qPrintable(text));
        // Products are printed under their family's line, with the code after 11 spaces and the
        // description from the 29th character.
        QVERIFY(page[first + 1].startsWith(QString(11, ' ') + "I1"));
        QCOMPARE(page[first + 1].mid(28, 7), QStringLiteral("ITEM I1"));
        QCOMPARE(page[first + 1].size(), 155);
        QVERIFY(page[first + 1].endsWith("8,00        13,00        16,00         8,00       100,00"));
        // 25 spaces put the count at column 26; the line before it must be blank.
        const int total = page.indexOf(QRegularExpression("^ {25}4 Itens +.*"));
        QVERIFY2(total > 0, qPrintable(text));
        QVERIFY(page[total - 1].trimmed().isEmpty());
        bool bold = false;
        for (const auto& pt : p.transcript())
            if (pt.text.contains("4 Itens")) bold = pt.bold;
        QVERIFY(bold);
        // Splitting a text that ends in a line break leaves one empty last piece, hence the - 1.
        // The export has one line for each grid row, both heading rows included.
        QCOMPARE(test::exportedFile(s->cmdGeraArq(), dir.filePath("VAR.TXT")).split('\n').size() - 1, s->grid()->rows());
    }

    // The demo's rows: per company, year and item; items sold by two
    // companies; a few rows of the year "0000"; smallest <= mean <= largest.
    void demoRows() {
        // The demo data goes into a database of its own, so the fixture's records cannot affect
        // these counts.
        test::TempDatabase demo;
        auto db = demo.openDemo(3);
        auto count = [&db](const QString& sql) { return db->scalar(sql)->toInt(); };
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTVARPRECO WHERE ANO = '0000'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM (SELECT ANO, COD_ITEM FROM VIEWFTVARPRECO WHERE ANO <> '0000' "
                      "GROUP BY ANO, COD_ITEM HAVING COUNT(*) > 1) T") > 0);
        // Counts the records that break the order in quantity or in price; none may.
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWFTVARPRECO WHERE QTDMENOR > QTDMEDIA OR QTDMEDIA > QTDMAIOR "
                       "OR VALMENORP > VALMEDIAP OR VALMEDIAP > VALMAIORP"),
                 0);
    }

    void registered() {
        // The registration has to come first, because the next line opens the screen by its
        // number.
        registerInvoicingScreens();
        QVERIFY(test::opensAs<FamilyPriceVariationScreen>("1219"));
    }
};

QTEST_MAIN(TstDbPriceVariation)
#include "tst_db_price_variation.moc"
