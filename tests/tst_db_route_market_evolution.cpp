// The invoicing evolution by delivery route and market, driven as a user
// drives it: every summary on the demo data against direct sums of both
// months, on a small fixture the rows, subtotals and separators of each
// summary, the month list and the printout.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "dialect.h"
#include "evolution.h"
#include "number_formats.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "route_market_evolution.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// The direct sums in demoMatchesDirectSums spell this user out again inside their SQL, so a change
// here has to be made there too.
const QString kUser = QStringLiteral("VENDAS");

// Months are given as MMyyyy: first the month to consult, then the month to compare it with. An
// empty string is passed where a test needs no second month.
std::unique_ptr<RouteMarketEvolutionScreen> open(const QString& from, const QString& to) {
    return test::showMonthPair<RouteMarketEvolutionScreen>(from, to);
}
// A row as text: the key and description cells trimmed, the three figures,
// and "B" for each of columns 0 and 1 in bold ("-" otherwise).
QString RowText(RouteMarketEvolutionScreen* s, int r) {
    // Modes 0 and 1 have two key columns and the description in column 2; the other modes have a
    // third key and the description in column 3. Columns between the description and the first
    // figure are left out, so modes 2 and 3 need a check of their own for them. The figures are
    // not trimmed, so stray blanks in them would show up as a difference.
    FlexGrid* g = s->grid();
    QStringList out;
    const int v = s->firstValueCol();
    const int desc = s->mode() < 2 ? 2 : 3;
    for (int c = 0; c <= desc; ++c) out << g->textMatrix(r, c).trimmed();
    for (int c = v; c < v + 3; ++c) out << g->textMatrix(r, c);
    out << QString(g->cellFontBoldAt(r, 0) ? "B" : "-") + (g->cellFontBoldAt(r, 1) ? "B" : "-");
    return out.join('|');
}
} // namespace

// The demo database in tdb lives as long as the test object, and init() renews the session on it
// before each test function and each data row. The tests with exact figures build their own small
// database instead and keep the screen in an inner block, so that it is destroyed before the
// database it reads.
class TstDbRouteMarketEvolution : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // Customers 00001 to 00004 of SP: 00001 and 00002 on route R1 and
    // market M1 (representative 00101), 00003 on R1/M2 (00102), 00004 on
    // R2/M1 (00103, no district); 00005 without sales data.
    std::unique_ptr<test::TempDatabase> fixture() {
        // The callback fills the tables before the screen is opened. The figures in summaries()
        // and print() are worked out by hand from these rows, so a changed amount here changes the
        // expected rows, subtotals and totals there.
        return test::fixtureDatabase(kUser, [&](Database& db) {
            db::InsertRow(db, "VIEWROTAENTREGA", {{"ROTAENTREGA", "R1"}, {"DESCROTAENTREGA", "ROTA UM"}});
            db::InsertRow(db, "VIEWROTAENTREGA", {{"ROTAENTREGA", "R2"}, {"DESCROTAENTREGA", "ROTA DOIS"}});
            db::InsertRow(db, "VIEWMERCADO", {{"MERCADO", "M1"}, {"DESCMERCADO", "MERCADO UM"}});
            db::InsertRow(db, "VIEWMERCADO", {{"MERCADO", "M2"}, {"DESCMERCADO", "MERCADO DOIS"}});
            // The first four customers add up to 1000 + 1000 + 200 + 0 = 2200 consulted and 1500 +
            // 500 + 100 + 250 = 2350 compared, an evolution of 150 / 2200 = 6,82 %. The 700 of
            // customer 00005 must not appear in either sum.
            const struct {
                const char *code, *route, *market, *rep;
                double consulted, compared;
            } customers[] = {{"00001", "R1", "M1", "00101", 1000, 1500}, {"00002", "R1", "M1", "00101", 1000, 500},
                             {"00003", "R1", "M2", "00102", 200, 100},   {"00004", "R2", "M1", "00103", 0, 250},
                             {"00005", "", "", "00104", 700, 700}};
            // Representatives and customers share the table SUPAEMPR and are told apart by
            // AEMPR_TIPO, R or C. The representatives' short names are what modes 4 and 5 show as
            // description and what the printout puts after the code.
            for (const char* rep : {"00101", "00102", "00103", "00104"})
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", rep}, {"AEMPR_NOME_ABREV", QString("REPRES ") + rep}});
            for (const auto& c : customers) {
                const QString code = c.code;
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", code}, {"AEMPR_NOME_ABREV", "CLIENTE " + code},
                                               {"AEMPR_REPR", c.rep}, {"AEMPR_ESTADO", "SP"}, {"AEMPR_CIDADE", "CIDADE " + code},
                                               {"AEMPR_BAIRRO_DIST", code == "00004" ? QString() : "BAIRRO " + code}});
                // Without its VNDAEMDF row customer 00005 has neither route nor market, although
                // it has invoicing in both months. This is the case that shows such customers are
                // left out of the rows and of the grand total.
                if (code != "00005")
                    db::InsertRow(db, "VNDAEMDF", {{"AEMDF_TIPO", "C"}, {"AEMDF_CODIGO", code}, {"AEMDF_MERCADO", c.market},
                                                   {"AEMDF_ROTA_ENTREGA", c.route}});
                // 202501 is the month the tests consult and 202502 the one they compare with.
                const std::pair<const char*, double> months[] = {{"202501", c.consulted}, {"202502", c.compared}};
                // A zero amount gets no invoicing row at all. Customer 00004 therefore exists only
                // in 202502, and the screen has to list it from the compared month alone, with 0
                // consulted and 100,00 %.
                for (const auto& [month, value] : months)
                    if (value != 0)
                        db::InsertRow(db, "VIEWFTCLIENTE", {{"EMPRESA", "01"}, {"ANOMES", month}, {"TIPOCLI", "C"},
                                                            {"CLIENTE", code}, {"STATUS", "A"}, {"VALOR", value}});
            }
            // A company not granted: never counted.
            db::InsertRow(db, "VIEWFTCLIENTE", {{"EMPRESA", "02"}, {"ANOMES", "202502"}, {"TIPOCLI", "C"},
                                                {"CLIENTE", "00001"}, {"STATUS", "A"}, {"VALOR", 999}});
        }, ",");
    }

private slots:
    void initTestCase() {
        test::useDecimalComma();
        tdb = test::openDemoSession(13, kUser);
    }
    void init() { test::freshSession(*tdb, ","); }

    // Every summary on the demo: each detail row's two months against
    // direct sums of the user's companies; each subtotal against its
    // details, with the evolution of its own sums; "Total Geral" against
    // the whole.
    void demoMatchesDirectSums_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("columns");
        // The column counts are keys, description, extra columns and three figures: 2 + 1 + 3 = 6
        // for modes 0 and 1, 3 + 1 + 4 + 3 = 11 for modes 2 and 3 with state, city, district and
        // representative, and 3 + 1 + 3 = 7 for modes 4 and 5.
        for (int m = 0; m < 6; ++m) QTest::newRow(qPrintable(QString("mode %1").arg(m))) << m << (m < 2 ? 6 : m < 4 ? 11 : 7);
    }
    void demoMatchesDirectSums() {
        QFETCH(int, mode);
        QFETCH(int, columns);
        // ANOMES is year and month as text (yyyyMM), so the greatest text is also the latest
        // month.
        const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTCLIENTE")->toString().trimmed();
        // The latest month itself is not used: with 202506 as the latest, k becomes May 2025 and c
        // April 2025. Here c is the month to consult and k the month to compare, the order in
        // which they go to open().
        const QDate k = QDate(last.left(4).toInt(), last.mid(4, 2).toInt(), 1).addMonths(-1), c = k.addMonths(-1);
        auto s = open(c.toString("MMyyyy"), k.toString("MMyyyy"));
        test::clickOption(s.get(), "optResumo", mode);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), columns);
        QCOMPARE(s->totals()->cols(), columns);
        const int v = s->firstValueCol();
        // The heading shows the month without a leading zero, "Fat. 4/2025", while the box was
        // filled with "042025".
        QCOMPARE(g->textMatrix(0, v), "Fat. " + c.toString("M/yyyy"));
        QCOMPARE(g->textMatrix(0, v + 2), u8("Evolução "));
        // Even modes group by route and then market, odd modes by market and then route. The
        // choice of l1 and l2 below, and of the name lookups for the subtotals, depends on this.
        const bool routeFirst = mode % 2 == 0;
        const QString l1 = routeFirst ? "M.AEMDF_ROTA_ENTREGA" : "M.AEMDF_MERCADO";
        const QString l2 = routeFirst ? "M.AEMDF_MERCADO" : "M.AEMDF_ROTA_ENTREGA";
        // The third key exists from mode 2 on: the customer in modes 2 and 3, the representative
        // in modes 4 and 5. It stays empty in modes 0 and 1, where column 2 holds the description
        // and must not become a condition.
        const QString l3 = mode < 2 ? QString() : mode < 4 ? "V.CLIENTE" : "P.AEMPR_REPR";
        // The inner joins drop customers without a VNDAEMDF row, and the subquery keeps to the
        // companies granted to the user, so the sums cover the same invoicing as the screen. The
        // extra condition narrows them to one detail row; an empty one gives the whole month.
        auto sumOf = [&](const QDate& m, const QString& cond) {
            return test::sumOf("SELECT SUM(V.VALOR) FROM VIEWFTCLIENTE V, SUPAEMPR P, VNDAEMDF M WHERE V.ANOMES = '" +
                         m.toString("yyyyMM") +
                         "' AND V.TIPOCLI = 'C' AND P.AEMPR_TIPO = V.TIPOCLI AND P.AEMPR_CODIGO = V.CLIENTE "
                         "AND M.AEMDF_TIPO = V.TIPOCLI AND M.AEMDF_CODIGO = V.CLIENTE "
                         "AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS') " + cond);
        };
        // Figures are compared as formatted text, and the evolution is recomputed from the two
        // sums rather than averaged from the rows. With nothing in the consulted month the rule
        // gives 100 %. A failed comparison returns from this lambda only, so the row loop goes on
        // while the test counts as failed.
        auto check = [&](int r, const EvolutionSums& sums) {
            QCOMPARE(g->textMatrix(r, v), FormatWhole(sums.consulted));
            QCOMPARE(g->textMatrix(r, v + 1), FormatWhole(sums.compared));
            QCOMPARE(g->textMatrix(r, v + 2),
                     EvolutionText(Evolution(sums.consulted, sums.compared, EvolutionRule::HundredWhenNoBase)));
        };
        // Each detail row is added to all three sums. The inner one restarts after an inner
        // subtotal and the outer one after an outer subtotal, while the whole runs to the end.
        // Modes 0 and 1 have no inner subtotals, so there the inner sum is never compared.
        EvolutionSums whole, outer, inner;
        int details = 0, inners = 0, outers = 0, separators = 0;
        bool afterOuter = false;
        for (int r = 1; r < g->rows(); ++r) {
            const QString key0 = g->textMatrix(r, 0);
            // This has to come before the look at the bold cells: a separator row is not bold and
            // would otherwise be taken for a detail row with empty keys.
            if (afterOuter) {
                // An empty row after every outer subtotal.
                for (int col = 0; col < columns; ++col) QVERIFY(g->textMatrix(r, col).isEmpty());
                ++separators;
                afterOuter = false;
                continue;
            }
            // The weight of the first two cells tells the kind of row: both bold is an inner
            // subtotal, only the first an outer one, neither a detail row. The test for both must
            // come first, since an outer subtotal is recognised by column 0 alone.
            const bool bold0 = g->cellFontBoldAt(r, 0), bold1 = g->cellFontBoldAt(r, 1);
            if (bold0 && bold1) {  // the inner subtotal
                QVERIFY(mode >= 2);
                // An inner subtotal keeps both group keys and leaves the customer or
                // representative cell empty. Its description is the name of the second group, the
                // market when the route comes first.
                QVERIFY(!g->textMatrix(r, 1).isEmpty() && g->textMatrix(r, 2).isEmpty());
                QCOMPARE(g->textMatrix(r, 3).trimmed(), routeFirst ? GetMarketName(g->textMatrix(r, 1)) : GetRouteName(g->textMatrix(r, 1)));
                check(r, inner);
                ++inners;
                inner = {};
            } else if (bold0) {  // the outer subtotal
                // The outer subtotal carries only the first key and that group's name.
                QVERIFY(g->textMatrix(r, 1).isEmpty());
                QCOMPARE(g->textMatrix(r, mode < 2 ? 2 : 3).trimmed(), routeFirst ? GetRouteName(key0) : GetMarketName(key0));
                check(r, outer);
                ++outers;
                outer = {};
                afterOuter = true;
            } else {
                // The keys are taken from the grid cells and put into the SQL text, so they are
                // escaped in case a code contains a quote.
                QString cond = " AND " + l1 + " = '" + SqlEscape(key0) + "' AND " + l2 + " = '" + SqlEscape(g->textMatrix(r, 1)) + "'";
                if (!l3.isEmpty()) cond += " AND " + l3 + " = '" + SqlEscape(g->textMatrix(r, 2)) + "'";
                // Same order as in open(): the consulted month first, then the compared one.
                const EvolutionSums sums{sumOf(c, cond), sumOf(k, cond)};
                check(r, sums);
                whole += sums;
                outer += sums;
                inner += sums;
                ++details;
            }
        }
        // Requires enough demo data for the checks above to mean something; a grid with no rows
        // would pass the loop without a single comparison.
        QVERIFY(details > 3);
        QVERIFY(outers > 1);
        // The last outer subtotal needs its empty row as well, not just those between two groups.
        QCOMPARE(separators, outers);
        // In modes 0 and 1 there are no inner subtotals, so the comparison must be false. From
        // mode 2 on it must be true, which takes at least one outer group with several inner ones.
        QCOMPARE(inners > outers, mode >= 2);
        // The row checks cannot notice a detail row that is absent from the grid. Comparing the
        // sum of the rows shown with the unrestricted sum of the month does.
        QCOMPARE(whole.consulted, sumOf(c, ""));
        QCOMPARE(whole.compared, sumOf(k, ""));
        // The total stands in a grid of its own, with headings in row 0 and figures in row 1. Its
        // last heading has no trailing blank, unlike the one of the main grid.
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(1, mode < 2 ? 2 : 3), QStringLiteral("Total Geral"));
        QCOMPARE(t->textMatrix(0, v + 2), u8("Evolução"));
        QCOMPARE(t->textMatrix(1, v), FormatWhole(whole.consulted));
        QCOMPARE(t->textMatrix(1, v + 1), FormatWhole(whole.compared));
        // Equal widths keep the total's figures under the columns of the main grid.
        for (int col = 0; col < columns; ++col) QCOMPARE(t->colWidth(col), g->colWidth(col));
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
    }

    // The rows of each summary on the fixture: two customers of 1.000 to
    // 1.500 and 1.000 to 500 give a market of 2.000 to 2.000 (0,00 %); a
    // customer without sales data and a company not granted count nowhere.
    void summaries_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");
        // An empty row as RowText gives it: six empty cells in modes 0 and 1, seven in the others,
        // then the two marks for not bold.
        const QString sep = "||||||--", sep3 = "|||||||--";
        // The route subtotal comes from its sums, not from the percentages above it: 2000 + 200 =
        // 2200 to 2000 + 100 = 2100 is -100 / 2200 = -4,55 %.
        QTest::newRow("0 Rota/Mercado") << 0 << QStringList{
            "R1|M1|MERCADO UM|2.000|2.000|0,00 %|--", "R1|M2|MERCADO DOIS|200|100|-50,00 %|--",
            "R1||ROTA UM|2.200|2.100|-4,55 %|B-", sep,
            "R2|M1|MERCADO UM|0|250|100,00 %|--", "R2||ROTA DOIS|0|250|100,00 %|B-", sep};
        // The same customers grouped the other way round: M1 now joins both routes, 2000 + 0 to
        // 2000 + 250, which is 250 / 2000 = 12,50 %.
        QTest::newRow("1 Mercado/Rota") << 1 << QStringList{
            "M1|R1|ROTA UM|2.000|2.000|0,00 %|--", "M1|R2|ROTA DOIS|0|250|100,00 %|--",
            "M1||MERCADO UM|2.000|2.250|12,50 %|B-", sep,
            "M2|R1|ROTA UM|200|100|-50,00 %|--", "M2||MERCADO DOIS|200|100|-50,00 %|B-", sep};
        // A market with a single customer still gets its own subtotal, so the figures of 00003 and
        // 00004 appear twice in a row before the route subtotal.
        QTest::newRow("2 Rota/Mercado/Cliente") << 2 << QStringList{
            "R1|M1|00001|CLIENTE 00001|1.000|1.500|50,00 %|--", "R1|M1|00002|CLIENTE 00002|1.000|500|-50,00 %|--",
            "R1|M1||MERCADO UM|2.000|2.000|0,00 %|BB",
            "R1|M2|00003|CLIENTE 00003|200|100|-50,00 %|--", "R1|M2||MERCADO DOIS|200|100|-50,00 %|BB",
            "R1|||ROTA UM|2.200|2.100|-4,55 %|B-", sep3,
            "R2|M1|00004|CLIENTE 00004|0|250|100,00 %|--", "R2|M1||MERCADO UM|0|250|100,00 %|BB",
            "R2|||ROTA DOIS|0|250|100,00 %|B-", sep3};
        QTest::newRow("3 Mercado/Rota/Cliente") << 3 << QStringList{
            "M1|R1|00001|CLIENTE 00001|1.000|1.500|50,00 %|--", "M1|R1|00002|CLIENTE 00002|1.000|500|-50,00 %|--",
            "M1|R1||ROTA UM|2.000|2.000|0,00 %|BB",
            "M1|R2|00004|CLIENTE 00004|0|250|100,00 %|--", "M1|R2||ROTA DOIS|0|250|100,00 %|BB",
            "M1|||MERCADO UM|2.000|2.250|12,50 %|B-", sep3,
            "M2|R1|00003|CLIENTE 00003|200|100|-50,00 %|--", "M2|R1||ROTA UM|200|100|-50,00 %|BB",
            "M2|||MERCADO DOIS|200|100|-50,00 %|B-", sep3};
        // Customers 00001 and 00002 share representative 00101 and so merge into one row, 1000 +
        // 1000 to 1500 + 500. Their opposite changes of 50 % cancel out to 0,00 %.
        QTest::newRow("4 Rota/Mercado/Representante") << 4 << QStringList{
            "R1|M1|00101|REPRES 00101|2.000|2.000|0,00 %|--", "R1|M1||MERCADO UM|2.000|2.000|0,00 %|BB",
            "R1|M2|00102|REPRES 00102|200|100|-50,00 %|--", "R1|M2||MERCADO DOIS|200|100|-50,00 %|BB",
            "R1|||ROTA UM|2.200|2.100|-4,55 %|B-", sep3,
            "R2|M1|00103|REPRES 00103|0|250|100,00 %|--", "R2|M1||MERCADO UM|0|250|100,00 %|BB",
            "R2|||ROTA DOIS|0|250|100,00 %|B-", sep3};
        QTest::newRow("5 Mercado/Rota/Representante") << 5 << QStringList{
            "M1|R1|00101|REPRES 00101|2.000|2.000|0,00 %|--", "M1|R1||ROTA UM|2.000|2.000|0,00 %|BB",
            "M1|R2|00103|REPRES 00103|0|250|100,00 %|--", "M1|R2||ROTA DOIS|0|250|100,00 %|BB",
            "M1|||MERCADO UM|2.000|2.250|12,50 %|B-", sep3,
            "M2|R1|00102|REPRES 00102|200|100|-50,00 %|--", "M2|R1||ROTA UM|200|100|-50,00 %|BB",
            "M2|||MERCADO DOIS|200|100|-50,00 %|B-", sep3};
    }
    void summaries() {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        const test::SessionGuard sessionGuard;
        // Locals are destroyed in reverse order: the screen at the end of the inner block, then
        // this database, and the session guard last.
        auto f = fixture();
        {
            auto s = open("012025", "022025");
            // Mode 2 is what the screen opens with, checked before an option is clicked; print()
            // relies on it and chooses no option.
            QCOMPARE(s->mode(), 2);
            test::clickOption(s.get(), "optResumo", mode);
            s->cmdConsultar()->click();
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            QStringList got;
            for (int r = 1; r < s->grid()->rows(); ++r) got << RowText(s.get(), r);
            QCOMPARE(got, rows);
            if (mode == 2) {
                // The customer's state, city, district and representative.
                QCOMPARE(s->grid()->textMatrix(1, 4) + "|" + s->grid()->textMatrix(1, 5) + "|" + s->grid()->textMatrix(1, 6) +
                             "|" + s->grid()->textMatrix(1, 7),
                         QString("SP|CIDADE 00001|BAIRRO 00001|00101"));
            }
            // The grand total does not depend on the grouping, so one expected text serves all six
            // modes.
            const int v = s->firstValueCol();
            QCOMPARE(s->totals()->textMatrix(1, v) + "|" + s->totals()->textMatrix(1, v + 1) + "|" +
                         s->totals()->textMatrix(1, v + 2),
                     QString("2.200|2.350|6,82 %"));
        }
    }

    // F2 on the month to consult lists the months newest first; a list
    // closed without a choice leaves the box exactly as it was. The month
    // to compare lists the same months under its own title.
    void monthList() {
        auto s = open("052024", "");
        // The boxes take the keyboard focus, and with it the F2 key, only in an active window, so
        // the test waits for that first.
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        auto* box = s->findChild<MaskEdit*>("txtEntregaInicial");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F2);
        // The QPointer turns null when the list is deleted, which is how the test sees that Escape
        // has closed it.
        QPointer<PickList> p = s->findChild<PickList*>();
        QVERIFY(p);
        QTRY_VERIFY(p->loaded());
        QCOMPARE(p->windowTitle(), u8("Selecione um período a consultar"));
        // Kept as a copy because the list is gone by the time the second one is compared with it.
        const QString months = p->lookup().sql;
        QTest::keyClick(p, Qt::Key_Escape);
        // Waiting here also matters for the second half: findChild must not find the first list
        // again.
        QTRY_VERIFY(p.isNull());
        QCOMPARE(box->value(), QString("052024"));

        auto* compared = s->findChild<MaskEdit*>("txtEntregaFinal");
        compared->setFocus();
        QTest::keyClick(compared, Qt::Key_F2);
        p = s->findChild<PickList*>();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), u8("Selecione um período a comparar"));
        QCOMPARE(p->lookup().sql, months);
        QTest::keyClick(p, Qt::Key_Escape);
        QTRY_VERIFY(p.isNull());
    }

    // The printout in mode 2: a header of 11 lines, two lines per row, the
    // market subtotals bold between empty lines, the route subtotals in the
    // normal font, a page break, the bold total.
    void print() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        Session.CompanyName = QStringLiteral("EMPRESA DEMO");
        {
            auto s = open("012025", "022025");
            s->cmdConsultar()->click();
            // The heading row and the 11 rows that summaries() expects for mode 2, separators
            // included.
            QCOMPARE(s->grid()->rows(), 12);
            QTemporaryDir dir;
            Printer& p = test::printReport(s.get(), 34, dir.filePath("evt.pdf"), [&](Report& r) { s->printBody(r); });
            QCOMPARE(p.pageCount(), 2);
            const QStringList one = p.pageText(1);
            const QString text = one.join('\n');
            QVERIFY2(text.contains(u8("KPXV -1.2.3.12- EMPRESA DEMO")), qPrintable(text));
            // Compose places each text at a column counted from 1, so these checks fix the
            // position of the header texts as well as their wording.
            QVERIFY(text.contains(Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR ROTA DE ENTREGA/MERCADO")},
                                           {53, u8("- RESUMO POR : ROTA/MERCADO/CLIENTE")}})));
            QVERIFY(text.contains(Compose({{1, u8("PERÍODO DE CONSULTA: 1/2025")}, {37, u8("EMPRESA DE: 00 ATÉ 99")},
                                           {83, u8("ROTA DE ENTREGA DE:            ATÉ ZZZZZZZZZZ")}})));
            QVERIFY(text.contains(Compose({{1, u8("PERÍODO A COMPARAR : 2/2025")}, {37, u8("MERCADO DE:            ATÉ ZZZZZZZZZZ")},
                                           {83, u8("UF DE:    ATÉ ZZ")}})));
            QVERIFY(text.contains(Compose({{1, "ROTA       MERCADO    CLIENTE"}, {119, u8("FAT. 1/2025   FAT. 2/2025    EVOLUÇÃO")}})));
            QVERIFY(text.contains(Compose({{29, u8("UF MUNICÍPIO")}, {63, "BAIRRO"}, {93, "VENDEDOR"}})));
            // QStringList::indexOf matches a pattern against the entire line, hence the closing
            // ".*". A missing line gives -1, and the first line of the page is ruled out too,
            // since the header stands there.
            const int c1 = one.indexOf(QRegularExpression("^R1         M1         00001-CLIENTE 00001 .*"));
            QVERIFY2(c1 > 0, qPrintable(text));
            // The 13 characters from offset 116 end at column 129, where the heading "FAT.
            // 1/2025", 11 characters from column 119, ends as well.
            QCOMPARE(one[c1].mid(116, 13), QString("        1.000"));
            QCOMPARE(one[c1].right(11), QString("    50,00 %"));
            // Offset 28 is column 29, where the heading of the second line begins. The columns
            // given here count from that point, so the district at 35 lands in column 63, under
            // "BAIRRO".
            QCOMPARE(one[c1 + 1].mid(28).trimmed(),
                     Compose({{1, "SP"}, {4, "CIDADE 00001"}, {35, "BAIRRO 00001"}, {66, "00101 - REPRES 00101"}}));
            // The market subtotal: bold, between empty lines.
            const int m1 = one.indexOf(QRegularExpression("^R1         M1         MERCADO UM .*"));
            QVERIFY(m1 > c1);
            QVERIFY(one[m1 - 1].trimmed().isEmpty() && one[m1 + 1].trimmed().isEmpty() && one[m1 + 2].trimmed().isEmpty());
            // Route R2 starts on the second page, after the break that follows the subtotal of R1.
            const QStringList two = p.pageText(2);
            // Customer 00004 has no district: no representative printed.
            const int c4 = two.indexOf(QRegularExpression("^R2         M1         00004-CLIENTE 00004 .*"));
            QVERIFY2(c4 > 0, qPrintable(two.join('\n')));
            QVERIFY(!two[c4 + 1].contains("00103"));
            // Each flag starts with the opposite of what is expected, so a line that is never
            // printed fails the test instead of passing unnoticed.
            bool marketBold = false, routeBold = true, totalBold = false;
            // The page text has no font information; weight and page number come from the
            // transcript of the printed texts.
            for (const auto& t : p.transcript()) {
                if (t.text.startsWith("R1         M1         MERCADO UM")) marketBold = t.bold;
                if (t.text.startsWith("R1                    ROTA UM")) routeBold = t.bold;
                // The total must be on the second page and have its figures in the same columns as
                // the detail rows, which is why the same 13 characters from offset 116 are
                // compared.
                if (t.text.startsWith("TOTAL GERAL"))
                    totalBold = t.bold && t.page == 2 && t.text.endsWith("     6,82 %") && t.text.mid(116, 13) == "        2.200";
            }
            QVERIFY(marketBold);
            QVERIFY(!routeBold);
            QVERIFY(totalBold);
        }
    }

    void registered() {
        // The screens have to be in the registry before one can be opened by its key.
        registerInvoicingScreens();
        QVERIFY(test::opensAs<RouteMarketEvolutionScreen>("12312"));
    }
};

// The test class is declared in this source file, so the generated moc code has to be included
// below it for its slots to be found.
QTEST_MAIN(TstDbRouteMarketEvolution)
#include "tst_db_route_market_evolution.moc"
