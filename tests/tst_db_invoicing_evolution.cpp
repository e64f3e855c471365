// The evolution of invoicing between two months, driven as a user drives
// it: by zone and representative on the demo data against direct sums of
// both months, and on small fixtures with the cases of the percentage, the
// window of the customer portfolio follow-up, the heading sort, the
// printouts and the export.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "evolution.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "maskedit.h"
#include "msgbox.h"
#include "portfolio_evolution.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "zone_rep_evolution.h"
#include "text.h"

using namespace kpx;

namespace {
// User whose company grants limit what the screens count; the direct sums in
// zoneRepMatchesDirectSums name the same user as a literal, so the two have to change together.
const QString kUser = QStringLiteral("VENDAS");

using test::setRange;
// One invoicing row of a customer. The month is yyyymm here ("202501"), whereas the screens take
// it as mmyyyy ("012025"). Company 01 is the default; a test passes another one to get a row that
// must not count.
db::Row sale(const QString& month, const QString& zone, const QString& rep, const QString& customer, double value,
             const QString& company = "01") {
    return {{"EMPRESA", company}, {"ANOMES", month}, {"REPRESENTANTE", rep}, {"DESCREP", "REP " + rep}, {"ZONA", zone},
            {"TIPOCLI", "C"},     {"CLIENTE", customer}, {"STATUS", "01"}, {"VALOR", value}};
}
} // namespace

// Tests either compare with sums over the demo database in tdb, or install a small fixture whose
// figures can be worked out by hand. They open a screen on a pair of months through
// test::showMonthPair, click options and buttons, and read back the detail grid, the totals grid
// and the message log. The first month is the consulted one, the base of the percentage; the
// second is the compared one.
class TstDbInvoicingEvolution : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture database of its own, installed as the session's: zones Z1
    // to Z5, representatives 00001 to 00003 (00001 serves Z1), customers
    // 00001 to 00009 in SP (00009 in RJ), January against February 2025.
    std::unique_ptr<test::TempDatabase> fixture(const QList<db::Row>& sales) {
        // The caller has to keep the returned database as long as its screen is in use. The sales
        // name their own zone and representative, which need not agree with the master data
        // written here: a test can let 00001 sell in Z2 although it serves Z1.
        return test::fixtureDatabase(kUser, [&](Database& db) {
            test::insertZones(db, {"Z1", "Z2", "Z3", "Z4", "Z5"});
            // Representative r works in zone Zr. The code pattern gives five characters for a
            // single digit only; 10 would become "000010".
            for (int r = 1; r <= 3; ++r) {
                const QString code = QString("0000%1").arg(r);
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", code}, {"AEMPR_NOME_ABREV", "REPRES " + code}});
                db::InsertRow(db, "SUPADREP", {{"ADREP_TIPO", "R"}, {"ADREP_CODIGO", code}, {"ADREP_ZONA_ATUA", QString("Z%1").arg(r)}});
            }
            // Route, city and district are built from the customer code, so a test can derive the
            // expected cells: 00004 has route "RT00004". Customer 00009 alone is in another state,
            // for the state filter to drop. The customers are all assigned to representative
            // 00001.
            for (int c = 1; c <= 9; ++c) {
                const QString code = QString("0000%1").arg(c);
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", code}, {"AEMPR_NOME_ABREV", "CLIENTE " + code},
                                               {"AEMPR_REPR", "00001"}, {"AEMPR_ESTADO", c == 9 ? "RJ" : "SP"},
                                               {"AEMPR_CIDADE", "CIDADE " + code}, {"AEMPR_BAIRRO_DIST", "BAIRRO " + code}});
                db::InsertRow(db, "VNDAEMDF", {{"AEMDF_TIPO", "C"}, {"AEMDF_CODIGO", code}, {"AEMDF_MERCADO", "M1"},
                                               {"AEMDF_ROTA_ENTREGA", "RT" + code}});
            }
            db::InsertRows(db, "VIEWFTREPRESENTANTE", sales);
        }, ",");
    }

private slots:
    void initTestCase() {
        test::useDecimalComma();
        tdb = test::openDemoSession(13, kUser);
    }
    // Runs before a test and before a data row alike, so that a fixture database or a message of
    // the previous one is not carried over.
    void init() { test::freshSession(*tdb, ","); }

    // The rule, exact: growth from the consulted to the compared month.
    void rule_data() {
        // The last three columns are the expected texts under HundredWhenNoBase, ZeroWhenBothZero
        // and ZeroWhenNoBase. The rules part ways only where the consulted month is zero.
        QTest::addColumn<double>("consulted");
        QTest::addColumn<double>("compared");
        QTest::addColumn<QString>("hundred");
        QTest::addColumn<QString>("bothZero");
        QTest::addColumn<QString>("noBase");
        // (250 - 200) / 200 is 25 %; with a base, the three rules agree.
        QTest::newRow("200 to 250") << 200.0 << 250.0 << "25,00 %" << "25,00 %" << "25,00 %";
        // Without a base there is nothing to divide by, so the rule decides: 100 %, or 0 % under
        // ZeroWhenNoBase.
        QTest::newRow("compared only") << 0.0 << 500.0 << "100,00 %" << "100,00 %" << "0,00 %";
        QTest::newRow("consulted only") << 1000.0 << 0.0 << "-100,00 %" << "-100,00 %" << "-100,00 %";
        // The one case that separates HundredWhenNoBase from ZeroWhenBothZero: the first reports
        // 100 % even for a month pair with no invoicing.
        QTest::newRow("both zero") << 0.0 << 0.0 << "100,00 %" << "0,00 %" << "0,00 %";
        // The base keeps its sign: (100 - -50) / -50 is -3, so a rise out of a credit reads as a
        // fall of 300 %.
        QTest::newRow("credits") << -50.0 << 100.0 << "-300,00 %" << "-300,00 %" << "-300,00 %";
        QTest::newRow("a third") << 3.0 << 4.0 << "33,33 %" << "33,33 %" << "33,33 %";
    }
    void rule() {
        QFETCH(double, consulted);
        QFETCH(double, compared);
        const Currency c = Currency::fromDouble(consulted), k = Currency::fromDouble(compared);
        // QTEST compares with the data column of the given name, so these names must match those
        // in rule_data.
        QTEST(EvolutionText(Evolution(c, k, EvolutionRule::HundredWhenNoBase)), "hundred");
        QTEST(EvolutionText(Evolution(c, k, EvolutionRule::ZeroWhenBothZero)), "bothZero");
        QTEST(EvolutionText(Evolution(c, k, EvolutionRule::ZeroWhenNoBase)), "noBase");
        Currency v;
        // A point or a comma may be the decimal mark; with both present, as in "1.234,5", the
        // point groups thousands and the value is 1234.5.
        QVERIFY(ReadPercentage("-100.00", &v) && v == Currency::fromInt(-100));
        QVERIFY(ReadPercentage("-100,00", &v) && v == Currency::fromInt(-100));
        QVERIFY(ReadPercentage("1.234,5", &v) && v == Currency::fromDouble(1234.5));
        QVERIFY(!ReadPercentage("abc", &v));
        // An exponent, two points without a comma, a blank inside the text and a fifth decimal
        // place are refused and not rounded or read in part.
        for (const char* refused : {"1e3", "1.2.3", "1 .", "0,00001"}) QVERIFY2(!ReadPercentage(refused, &v), refused);
        // Arabic-Indic digits count as digits in Unicode, but must not be taken for a number here.
        QVERIFY(!ReadPercentage(QString::fromUtf8("١٢"), &v));
        // The month is given as mmyyyy and loses its leading zero in the heading.
        QCOMPARE(MonthHeading("032024"), QString("Fat. 3/2024"));
        QCOMPARE(MonthHeading("122023"), QString("Fat. 12/2023"));
    }

    // Each summary on the demo: both months of every row against direct
    // sums of the user's customers' invoicing; the zone subtotals and
    // "Total Geral" against the rows.
    void zoneRepMatchesDirectSums_data() {
        // Index of the option to click. Summary 2 has one more column, the representative, which
        // moves the values one place to the right, and adds a bold subtotal row for a zone.
        QTest::addColumn<int>("summary");
        QTest::newRow("Zona") << 0;
        QTest::newRow("Representante") << 1;
        QTest::newRow("Zona/Representante") << 2;
    }
    void zoneRepMatchesDirectSums() {
        QFETCH(int, summary);
        // The months are taken from the data, so the test does not depend on the date on which the
        // demo was generated.
        const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTREPRESENTANTE")->toString().trimmed();
        // With 202501 as the latest month, the compared one is 12/2024 and the consulted one
        // 11/2024; QDate handles the change of year.
        const QDate k = QDate(last.left(4).toInt(), last.mid(4, 2).toInt(), 1).addMonths(-1), c = k.addMonths(-1);
        auto s = test::showMonthPair<ZoneRepEvolutionScreen>(c.toString("MMyyyy"), k.toString("MMyyyy"));
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 3);
        QCOMPARE(g->textMatrix(0, summary == 2 ? 3 : 2), "Fat. " + c.toString("M/yyyy"));
        // The heading in the detail grid ends in a blank, the one in the totals grid further down
        // does not; both are compared exactly.
        QCOMPARE(g->textMatrix(0, summary == 2 ? 5 : 4), u8("Evolução "));
        // Sum of one month straight from the view, limited to registered customers and to the
        // companies granted to the user. The extra condition is appended as it is, so it has to
        // begin with AND.
        auto sumOf = [&](const QDate& m, const QString& cond) {
            return test::sumOf("SELECT SUM(V.VALOR) FROM VIEWFTREPRESENTANTE V, SUPAEMPR P WHERE V.ANOMES = '" + m.toString("yyyyMM") +
                         "' AND V.TIPOCLI = 'C' AND P.AEMPR_TIPO = V.TIPOCLI AND P.AEMPR_CODIGO = V.CLIENTE "
                         "AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS') " + cond);
        };
        const int v = summary == 2 ? 3 : 2;
        // Checks three neighbouring cells: consulted, compared, evolution. The percentage is
        // worked out from the exact sums and not from the whole numbers shown: 100.40 to 100.60 is
        // 0,20 %, whereas the displayed 100 and 101 would give 1,00 %.
        auto check = [&](FlexGrid* grid, int r, int col, const QString& cond) {
            const Currency a = sumOf(c, cond), b = sumOf(k, cond);
            QCOMPARE(grid->textMatrix(r, col), FormatWhole(a));
            QCOMPARE(grid->textMatrix(r, col + 1), FormatWhole(b));
            QCOMPARE(grid->textMatrix(r, col + 2), EvolutionText(Evolution(a, b, EvolutionRule::HundredWhenNoBase)));
        };
        int details = 0, zones = 0;
        for (int r = 1; r < g->rows(); ++r) {
            // Bold marks a zone subtotal, which has to equal the sum over the zone without regard
            // to the representative.
            const bool bold = g->cellFontBoldAt(r, 0);
            QString cond;
            if (summary == 0) cond = " AND V.ZONA = '" + g->textMatrix(r, 0) + "'";
            else if (summary == 1) cond = " AND V.REPRESENTANTE = '" + g->textMatrix(r, 0) + "'";
            else if (bold) cond = " AND V.ZONA = '" + g->textMatrix(r, 0) + "'";
            else cond = " AND V.ZONA = '" + g->textMatrix(r, 0) + "' AND V.REPRESENTANTE = '" + g->textMatrix(r, 1) + "'";
            check(g, r, v, cond);
            // Behind the shown cells is a column of width zero that must still be filled: it holds
            // the plain value for the heading sort.
            QCOMPARE(g->colWidth(v + 3), 0);
            QVERIFY(!g->textMatrix(r, v + 3).isEmpty());
            bold ? ++zones : ++details;
        }
        // Subtotals must appear in "Zona/Representante" and in neither of the other summaries.
        QCOMPARE(zones > 0, summary == 2);
        QCOMPARE(t->textMatrix(1, 0), QStringLiteral("Total Geral"));
        QCOMPARE(t->textMatrix(0, 3), u8("Evolução"));
        // The totals grid has one label column, so its values begin at column 1; the empty
        // condition sums over the zones and representatives together.
        check(t, 1, 1, "");
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
    }

    // Growth, a new zone, a lost zone, a zone idle in both months and a
    // representative in two zones; the heading sort and its one direction
    // flag.
    void zoneRepCases() {
        // Declared before the fixture and the screen, and therefore destroyed after both.
        const test::SessionGuard sessionGuard;
        // Z4 and Z5 have rows of value zero, which must read the same as a missing month. The 777
        // is easy to recognise: a January row let through by mistake would turn Z1 from 200 into
        // 977.
        auto f = fixture({sale("202501", "Z1", "00001", "00001", 200), sale("202502", "Z1", "00001", "00001", 250),
                          sale("202502", "Z2", "00001", "00002", 500),
                          sale("202501", "Z3", "00002", "00003", 10000),
                          sale("202501", "Z4", "00003", "00004", 900), sale("202502", "Z4", "00003", "00004", 0),
                          sale("202501", "Z5", "00003", "00005", 0), sale("202502", "Z5", "00003", "00005", 0),
                          // Another state, a company not granted and a month of neither: never counted.
                          sale("202501", "Z1", "00001", "00009", 777), sale("202501", "Z1", "00001", "00001", 777, "02"),
                          sale("202503", "Z1", "00001", "00001", 777)});
        auto s = test::showMonthPair<ZoneRepEvolutionScreen>("012025", "022025");
        test::clickOption(s.get(), "optResumo", 0);
        // Narrowing the state to SP is what keeps customer 00009, in RJ, out of the result.
        setRange(s.get(), "UF", "SP", "SP");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        // Columns 0 to 4 are what the user sees; 5 to 7 repeat the figures without grouping or
        // percent sign, "10000" beside "10.000", for sorting.
        const QList<QStringList> expected{
            {"Z1", "ZONA Z1", "200", "250", "25,00 %", "200", "250", "25"},
            {"Z2", "ZONA Z2", "0", "500", "100,00 %", "0", "500", "100"},
            {"Z3", "ZONA Z3", "10.000", "0", "-100,00 %", "10000", "0", "-100"},
            {"Z4", "ZONA Z4", "900", "0", "-100,00 %", "900", "0", "-100"},
            {"Z5", "ZONA Z5", "0", "0", "100,00 %", "0", "0", "100"}};
        QCOMPARE(g->rows(), 6);
        for (int r = 1; r <= 5; ++r) QCOMPARE(test::rowTexts(g, r, 0, 7), expected[r - 1]);
        // 200 + 10.000 + 900 against 250 + 500; (750 - 11.100) / 11.100 is -93,24 %. The total's
        // percentage comes from the summed months and not from the rows' percentages.
        QCOMPARE(test::rowTexts(s->totals(), 1, 0, 3), QStringList({"Total Geral", "11.100", "750", "-93,24 %"}));
        // "Fat." by the plain value: 900 before 10.000, then the other way;
        // the next heading sorts descending (one flag for all columns).
        test::clickCell(g, 0, 2);
        // Z2 and Z5 are both zero and come first in an order that is not fixed, so the comparison
        // begins at the third row.
        QCOMPARE(test::columnTexts(g, 0).mid(2), QStringList({"Z1", "Z4", "Z3"}));
        test::clickCell(g, 0, 2);
        // Descending, the two zeros are at the end, so the first three rows are compared.
        QCOMPARE(test::columnTexts(g, 0).mid(0, 3), QStringList({"Z3", "Z4", "Z1"}));
        test::clickCell(g, 0, 1);
        // A third click turns the shared flag once more, to ascending, although this heading had
        // not been clicked before.
        QCOMPARE(test::columnTexts(g, 0), QStringList({"Z1", "Z2", "Z3", "Z4", "Z5"}));
        // The evolution by its plain value, descending now: 25 between the
        // two 100 and the two -100.
        test::clickCell(g, 0, 4);
        QCOMPARE(test::columnTexts(g, 0).value(2), QString("Z1"));
        // Z3 and Z4 tie at -100, so their plain values are compared and not their order.
        QCOMPARE(test::rowTexts(g, 4, 7, 7) + test::rowTexts(g, 5, 7, 7), QStringList({"-100", "-100"}));
        // A click on a data row or beyond the evolution changes nothing.
        const QStringList before = test::columnTexts(g, 0);
        test::clickCell(g, 1, 2);
        QCOMPARE(test::columnTexts(g, 0), before);

        // "Zona/Representante": 00001 under Z1 and under Z2; a bold row
        // closes each zone; the total counts the representative rows.
        test::clickOption(s.get(), "optResumo", 2);
        // Choosing the option is enough to rebuild the list; "Consultar" is not clicked again.
        QCOMPARE(test::rowTexts(g, 1, 0, 5), QStringList({"Z1", "00001", "REPRES 00001", "200", "250", "25,00 %"}));
        // In a subtotal the representative's code is blank, and the name column shows the zone's
        // name.
        QCOMPARE(test::rowTexts(g, 2, 0, 5), QStringList({"Z1", "", "ZONA Z1", "200", "250", "25,00 %"}));
        QCOMPARE(test::rowTexts(g, 3, 0, 5), QStringList({"Z2", "00001", "REPRES 00001", "0", "500", "100,00 %"}));
        QVERIFY(g->cellFontBoldAt(2, 0) && g->cellFontBoldAt(2, 5) && !g->cellFontBoldAt(3, 0));
        // The heading, five pairs of zone and representative, and five subtotals.
        QCOMPARE(g->rows(), 11);
        // Still 11.100 and not 22.200: adding the subtotals as well would count the invoicing
        // twice.
        QCOMPARE(test::rowTexts(s->totals(), 1, 1, 3), QStringList({"11.100", "750", "-93,24 %"}));
        const QStringList pairs = test::columnTexts(g, 0);
        test::clickCell(g, 0, 3);
        // With subtotals in the list, a heading click must leave the order alone; sorting would
        // part the rows from the bold line that closes their zone.
        QCOMPARE(test::columnTexts(g, 0), pairs);
        // Closes the screen while its fixture database is still there.
        s.reset();
    }

    // The printout of 1.2.2.10: header, bold zone lines, the total, an
    // evolution too wide for its 11 characters as "*"; then the export.
    void zoneRepPrintAndExport() {
        const test::SessionGuard sessionGuard;
        // Z2 grows from 100 to 123.556,78, that is by 123.456,78 %, a text of 12 characters for a
        // print column of 11.
        auto f = fixture({sale("202501", "Z1", "00001", "00001", 200), sale("202502", "Z1", "00001", "00001", 250),
                          sale("202501", "Z2", "00002", "00002", 100), sale("202502", "Z2", "00002", "00002", 123556.78)});
        auto s = test::showMonthPair<ZoneRepEvolutionScreen>("012025", "022025");
        // No option is clicked, so this also shows that "Zona/Representante" is the summary a new
        // screen starts with; row 3 is Z2's representative, after Z1's row and subtotal.
        s->cmdConsultar()->click();
        QCOMPARE(s->grid()->textMatrix(3, 5), u8("123.456,78 %"));
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("evz.pdf"));
        QCOMPARE(p.pageCount(), 1);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.2.10- EMPRESA DEMO")), qPrintable(text));
        // Compose sets a text at its print column, counted from 1. The title is 46 characters
        // long, so the summary at column 48 follows after one blank.
        QVERIFY(text.contains(Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR ZONA/REPRESENTANTE")},
                                       {48, u8("- RESUMO POR : ZONA/REPRESENTANTE")}})));
        // The filter line: each filter at its column (the boxes as they stand).
        const int filters = page.indexOf(QRegularExpression(u8("^PERÍODO DE CONSULTA: 1/2025 .*")));
        QVERIFY2(filters > 0, qPrintable(text));
        // mid counts from 0, so position 32 is print column 33.
        QVERIFY(page[filters].mid(32).startsWith(u8("PERÍODO A COMPARAR: 2/2025 ")));
        QVERIFY(page[filters].mid(63).startsWith(u8("UF DE: ")));
        QVERIFY(page[filters].mid(83).startsWith(u8("ZONA DE ATUAÇÃO DE: ")));
        // Compared up to the end of the line, so nothing may follow the company range.
        QCOMPARE(page[filters].mid(116), u8("EMPRESA DE: 00 ATÉ 99"));
        QVERIFY(text.contains(Compose({{1, u8("ZONA   REPRESENTANTE")}, {119, u8("FAT. 1/2025   FAT. 2/2025    EVOLUÇÃO")}})));
        const int r1 = page.indexOf(QRegularExpression("^Z1     00001 - REPRES 00001 .*"));
        QVERIFY(r1 > 0);
        // The values are set right: "200" in 13 characters has ten blanks before it, and the
        // evolution fills the last 11 of the 155.
        QCOMPARE(page[r1].size(), 155);
        QCOMPARE(page[r1].mid(116, 13), QString("          200"));
        QCOMPARE(page[r1].right(11), QString("    25,00 %"));
        const int wide = page.indexOf(QRegularExpression("^Z2     00002 - REPRES 00002 .*"));
        QVERIFY(wide > 0);
        // A figure that does not fit is replaced as a whole, because a cut number could be
        // mistaken for a real one.
        QCOMPARE(page[wide].right(11), QString(11, '*'));
        bool zoneBold = false, totalBold = false;
        // Page text carries no font, so bold is looked up in the transcript of the printed pieces.
        for (const auto& pt : p.transcript()) {
            if (pt.text.startsWith("Z1      - ZONA Z1")) zoneBold = pt.bold;
            // 300 against 123.806,78 gives 41.168,93 %, which just fills the 11 characters and is
            // therefore printed in full.
            if (pt.text.startsWith("TOTAL GERAL")) totalBold = pt.bold && pt.text.endsWith("41.168,93 %");
        }
        QVERIFY(zoneBold);
        QVERIFY(totalBold);
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("EVZ.TXT")).split('\n');
        // The file ends in a line break, which leaves an empty last piece after the split; without
        // it there is one line for each grid row, heading included.
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        QVERIFY(lines[0].contains("Fat. 1/2025"));
        s.reset();
    }

    // The window of the portfolio follow-up ("Cliente"): which evolutions
    // the maximum, the minimum and "all customers" let through.
    void portfolioWindow_data() {
        // The minimum has no column of its own: portfolioWindow recognises the row that needs
        // another one by its tag.
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("evolution");  // empty: not listed
        QTest::newRow("50 shown") << "100.00" << false << "00001" << "50,00 %";
        QTest::newRow("150 hidden") << "100.00" << false << "00002" << "";
        QTest::newRow("150 with Maximo 150") << "150" << false << "00002" << "150,00 %";
        // The limits belong to the window: -100 is listed at a minimum of -100, and 100 at a
        // maximum of 100.
        QTest::newRow("-100 shown") << "100.00" << false << "00003" << "-100,00 %";
        QTest::newRow("0 to 500") << "100.00" << false << "00004" << "100,00 %";
        // Growth from zero counts as 100 %, so a maximum a hundredth below it drops the customer.
        QTest::newRow("0 to 500, Maximo 99,99") << "99,99" << false << "00004" << "";
        QTest::newRow("idle, default") << "100.00" << false << "00005" << "";
        QTest::newRow("idle, all") << "100.00" << true << "00005" << "0,00 %";
        // An idle customer is shown with 0,00 %, yet drops out at a maximum of 99 and stays at
        // 100: the shown percentage is not what decides here.
        QTest::newRow("idle, all, Maximo 99") << "99" << true << "00005" << "";
        QTest::newRow("never invoiced, all") << "100.00" << true << "00008" << "0,00 %";
        // From -100 to 50 is 150 / -100, that is -150 %, below the minimum of -100.
        QTest::newRow("-150 hidden") << "100.00" << false << "00006" << "";
        QTest::newRow("-150 with Minimo -150") << "100.00" << false << "00006" << "-150,00 %";
    }
    void portfolioWindow() {
        QFETCH(QString, maximum);
        QFETCH(bool, all);
        QFETCH(QString, customer);
        QFETCH(QString, evolution);
        const test::SessionGuard sessionGuard;
        // Customer 00005 has a sale in December 2024 only, outside both months, and 00008 has none
        // at all; these are the two kinds of idle customer.
        auto f = fixture({sale("202501", "Z1", "00001", "00001", 1000), sale("202502", "Z1", "00001", "00001", 1500),
                          sale("202501", "Z1", "00001", "00002", 1000), sale("202502", "Z1", "00001", "00002", 2500),
                          sale("202501", "Z1", "00001", "00003", 1000),
                          sale("202502", "Z1", "00001", "00004", 500),
                          sale("202412", "Z1", "00001", "00005", 300),
                          sale("202501", "Z1", "00001", "00006", -100), sale("202502", "Z1", "00001", "00006", 50)});
        auto s = test::showMonthPair<PortfolioEvolutionScreen>("012025", "022025");
        test::clickOption(s.get(), "optResumo", 1);
        s->txtEvolucaoMax()->setText(maximum);
        // The row's tag controls the test here, so renaming it would change what is checked.
        if (QByteArray(QTest::currentDataTag()).contains("Minimo")) s->txtEvolucaoMin()->setText("-150");
        s->chkTodosClientes()->setChecked(all);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        // indexOf gives -1 for a customer not listed, which becomes 0, the heading row; hence r >
        // 0 means listed.
        const int r = test::columnTexts(g, 0).indexOf(customer) + 1;
        QCOMPARE(r > 0, !evolution.isEmpty());
        if (r > 0) {
            QCOMPARE(g->textMatrix(r, 9), evolution);
            QCOMPARE(g->textMatrix(r, 1), "CLIENTE " + customer);
            QCOMPARE(test::rowTexts(g, r, 2, 6), QStringList({"SP", "RT" + customer, "CIDADE " + customer, "BAIRRO " + customer, "00001"}));
        }
    }

    // Summary "Representante" with the zone range narrowed to Z1: the
    // consulted value and the list follow the range, the compared value
    // counts the representative's other zones too; the customer columns
    // are hidden in both grids.
    void portfolioRepresentativeZones() {
        const test::SessionGuard sessionGuard;
        // January counts Z1 alone, 1.000 and not 1.400; February counts both zones, 600 + 500; the
        // growth is 10,00 %. Representative 00002 sold in Z2 only and must be missing, which
        // leaves the heading and one row.
        auto f = fixture({sale("202501", "Z1", "00001", "00001", 1000), sale("202501", "Z2", "00001", "00002", 400),
                          sale("202502", "Z1", "00001", "00001", 600), sale("202502", "Z2", "00001", "00002", 500),
                          sale("202502", "Z2", "00002", "00003", 900)});
        auto s = test::showMonthPair<PortfolioEvolutionScreen>("012025", "022025");
        test::clickOption(s.get(), "optResumo", 0);
        setRange(s.get(), u8("ZonaAtuação"), "Z1", "Z1");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QCOMPARE(g->rows(), 2);
        QCOMPARE(test::rowTexts(g, 1, 0, 1), QStringList({"00001", "REPRES 00001"}));
        QCOMPARE(test::rowTexts(g, 1, 7, 9), QStringList({"1.000", "1.100", "10,00 %"}));
        for (int c = 2; c <= 6; ++c) {
            QCOMPARE(g->colWidth(c), 0);
            QCOMPARE(s->totals()->colWidth(c), 0);
        }
        // Column 2, where the label stands in "Representante/Cliente", is hidden here, so the
        // label moves to column 1.
        QCOMPARE(test::rowTexts(s->totals(), 1, 1, 1), QStringList({"Total Geral"}));
        s.reset();
    }

    // Month boxes and window boxes as typed; "Limpar"; a run where nothing
    // passes the window; a total with nothing consulted.
    void portfolioBoxes() {
        const test::SessionGuard sessionGuard;
        // Nothing is invoiced in January 2025, so the consulted month is zero throughout.
        auto f = fixture({sale("202502", "Z1", "00001", "00004", 500), sale("202502", "Z1", "00001", "00003", 200)});
        auto s = test::showMonthPair<PortfolioEvolutionScreen>("122024", "012025");
        // The checks below depend on boxes gaining and losing the focus, which needs an active
        // window.
        QApplication::setActiveWindow(s.get());
        auto* first = s->findChild<MaskEdit*>("txtEntregaInicial");
        auto* second = s->findChild<MaskEdit*>("txtEntregaFinal");
        test::typeDate(first, "122024");
        // A new first month sets the second to the month after it, across the end of the year too.
        QCOMPARE(second->value(), QString("012025"));
        test::typeDate(second, "122024");
        // The same month twice is refused as well: the compared month has to be the later one.
        QCOMPARE(MsgBox::texts(), QStringList{u8("Período de comparação deve ser maior ao período de consulta.")});
        MsgBox::clearLog();
        test::typeDate(first, "012025");
        QCOMPARE(second->value(), QString("022025"));
        // The window: "abc" refused on Enter and rewritten on leaving.
        s->txtEvolucaoMin()->setFocus();
        s->txtEvolucaoMin()->setText("abc");
        QTest::keyClick(s->txtEvolucaoMin(), Qt::Key_Return);
        QCOMPARE(MsgBox::texts(), QStringList{u8("Percentual de evolução inválido. Verifique e corrija")});
        MsgBox::clearLog();
        s->txtEvolucaoMax()->setFocus();
        // Leaving the box replaces text that is no number by zero; the focus change may take a
        // turn of the event loop, hence the repeated check.
        QTRY_COMPARE(s->txtEvolucaoMin()->text(), QString("0,00"));
        s->txtEvolucaoMin()->setText("20");
        s->txtEvolucaoMax()->setText("10");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Percentual de evolução mínimo maior que o percentual máximo. Verifique e corrija")});
        // After the message the focus is put in the box of the maximum.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->txtEvolucaoMax()));
        // Nothing within 10 % to 10 %: no message, grids hidden, print and export on.
        MsgBox::clearLog();
        // Equal limits are a valid window. The two customers stand at 100 % and fall outside it.
        s->txtEvolucaoMin()->setText("10");
        s->cmdConsultar()->click();
        QVERIFY(MsgBox::texts().isEmpty());
        QVERIFY(!s->grid()->isVisible() && !s->totals()->isVisible());
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
        // The totals row is filled even though the grids are hidden.
        QCOMPARE(test::rowTexts(s->totals(), 1, 10, 10), QStringList({"0,00 %"}));
        // "Limpar": the defaults with the station's decimal mark, read as before.
        s->cmdLimpar()->click();
        QCOMPARE(s->txtEvolucaoMin()->text(), QString("-100,00"));
        QCOMPARE(s->txtEvolucaoMax()->text(), QString("100,00"));
        // Clearing takes the printout away until the next run.
        QVERIFY(!s->cmdImprimir()->isEnabled());
        test::typeDate(first, "012025");
        test::typeDate(second, "022025");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Nothing consulted: each customer 100,00 %, the total 0,00 %.
        QCOMPARE(test::rowTexts(g, 1, 0, 1), QStringList({"00001", "00003"}));
        QCOMPARE(test::rowTexts(g, 1, 8, 10), QStringList({"0", "200", "100,00 %"}));
        // Row 3 closes the representative after customers 00003 and 00004.
        QVERIFY(g->cellFontBoldAt(3, 0));
        QCOMPARE(test::rowTexts(g, 3, 0, 2), QStringList({"00001", "", "REPRES 00001"}));
        QCOMPARE(test::rowTexts(s->totals(), 1, 2, 2), QStringList({"Total Geral"}));
        // 500 + 200 without a base: the total reads 0,00 % where the customers read 100,00 %, so
        // it follows a different rule from the rows above it.
        QCOMPARE(test::rowTexts(s->totals(), 1, 8, 10), QStringList({"0", "700", "0,00 %"}));
        s.reset();
    }

    // The printout of "Representante/Cliente": each representative on a
    // page of its own, the total alone on the last.
    void portfolioPrint() {
        const test::SessionGuard sessionGuard;
        auto f = fixture({sale("202501", "Z1", "00001", "00001", 1000), sale("202502", "Z1", "00001", "00001", 1500),
                          sale("202501", "Z2", "00002", "00002", 1000), sale("202502", "Z2", "00002", "00002", 900)});
        auto s = test::showMonthPair<PortfolioEvolutionScreen>("012025", "022025");
        s->chkTodosClientes()->setChecked(true);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("evc.pdf"));
        // One page for each of the two representatives with sales, and one for the total.
        QCOMPARE(p.pageCount(), 3);
        const QString one = p.pageText(1).join('\n');
        QVERIFY2(one.contains(u8("KPXV -1.2.2.11- EMPRESA DEMO")), qPrintable(one));
        QVERIFY(one.contains(u8("ACOMPANHAMENTO DA CARTEIRA DE CLIENTES POR REPRESENTANTE - RESUMO POR : "
                                "REPRESENTANTE/CLIENTE - TODOS OS CLIENTES")));
        QVERIFY(one.contains(Compose({{1, u8("PERÍODO A  COMPARAR: 2/2025")},
                                      {34, u8("REPRESENTANTE DE: 00000 ATÉ 99999")},
                                      {72, u8("EVOLUÇÃO MÍNIMO:    -100,00  MÁXIMO:     100,00")}})));
        QVERIFY(one.contains(Compose({{1, "REPR. CLIENTE"}, {34, "UF ROTA       MUNICÍPIO                      BAIRRO  "
                                                                  "                    VENDEDOR"},
                                      {119, u8("FAT. 1/2025   FAT. 2/2025    EVOLUÇÃO")}})));
        const QStringList page1 = p.pageText(1);
        const int c1 = page1.indexOf(QRegularExpression("^00001 00001 CLIENTE 00001 .*"));
        QVERIFY(c1 > 0);
        // Position 33 is print column 34, under "UF"; the route begins three further on, under
        // "ROTA".
        QCOMPARE(page1[c1].mid(33, 2), QString("SP"));
        QCOMPARE(page1[c1].mid(36, 7), QString("RT00001"));
        QCOMPARE(page1[c1].right(11), QString("    50,00 %"));
        // The two blanks after the code tell the representative's closing line from a customer
        // line, which has the customer code there; it has to come after the customers.
        QVERIFY(page1.indexOf(QRegularExpression("^00001  REPRES 00001 .*")) > c1);
        // Customer 00002 is assigned to 00001 in SUPAEMPR, but is printed under 00002, the
        // representative of its sales.
        QVERIFY(p.pageText(2).indexOf(QRegularExpression("^00002 00002 CLIENTE 00002 .*")) > 0);
        const QStringList page3 = p.pageText(3);
        QVERIFY(page3.indexOf(QRegularExpression("^TOTAL GERAL .*")) > 0);
        // Customer and representative lines begin with a code in 0000, so none of them may stand
        // on the page of the total.
        QVERIFY(page3.indexOf(QRegularExpression("^0000.*")) < 0);
        s.reset();
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<ZoneRepEvolutionScreen>("12210"));
        QVERIFY(test::opensAs<PortfolioEvolutionScreen>("12211"));
    }
};

// Supplies main with a QApplication, which the widgets need; the moc output follows because the
// test class is declared in this source.
QTEST_MAIN(TstDbInvoicingEvolution)
#include "tst_db_invoicing_evolution.moc"
