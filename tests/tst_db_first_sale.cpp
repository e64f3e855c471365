// The first sale per representative, driven as a user drives it: on the
// demo data against its views, on a small fixture of its own (a customer
// who first bought in another company, a fully cancelled order, a customer
// without a name, a long name) and on paper.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "first_sale.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_screens.h"
#include "report.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// Fills in the first-sale screen, presses its buttons and reads back its grid, its totals grid and
// the printer's transcript. Two databases take turns behind the one shared Session: the demo data,
// opened once and kept in tdb, and a small one that fixture() builds with known amounts. Demo
// results are compared with SQL run through the same Session, fixture results with literal rows. A
// test that calls fixture() does so before opening the screen and hands Session back to tdb at its
// end, because the fixture database goes away with the test's local variables.
const QString kUser = QStringLiteral("ADMIN");
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
// 27 characters filled up to 60 with X rather than blanks, so the trimming in shown() cannot
// shorten the name.
const QString kLongName = QString("CLIENTE DE NOME MUITO LONGO").leftJustified(60, 'X');

std::unique_ptr<FirstSaleScreen> open(const QString& from, const QString& to) {
    return test::showMonthPair<FirstSaleScreen>(from, to, 1100);
}
using test::setRange;
// A grid row in short: "R code name", "D company order customer day gross
// net" or "T customers gross net".
QString shown(FlexGrid* g, int r) {
    auto at = [&](int c) { return g->textMatrix(r, c).trimmed(); };
    // Column 4 tells the row kinds apart: blank on a representative's heading row, "TOTAL" on a
    // subtotal, anything else is an order. The blank test has to come before the row is taken for
    // an order.
    if (at(4).isEmpty()) return "R " + at(0) + " " + at(5);
    if (at(4) == "TOTAL") return "T " + at(5) + " " + at(8) + " " + at(9);
    // A customer without a name leaves column 5 empty, which shows up as two blanks in a row: "D
    // 02 0000000003  06/01/2025 10,00 9,00".
    return "D " + at(1) + " " + at(6) + " " + at(5) + " " + at(7) + " " + at(8) + " " + at(9);
}
// Starts at row 2 because rows 0 and 1 are headings.
QStringList rowsOf(FlexGrid* g) {
    QStringList out;
    for (int r = 2; r < g->rows(); ++r) out << shown(g, r);
    return out;
}
// The customer kind is fixed to "C" and the representative kind to "R"; demoMatchesViews counts
// only orders of kind "R". The day is text as yyyymmdd, so comparing it as text also orders it by
// date.
db::Row order(const QString& company, const QString& unit, const QString& number, const QString& customer, const QString& rep,
              const QString& day) {
    return {{"EMPRESA", company}, {"UNIDADE", unit}, {"PEDIDO", number}, {"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", customer},
            {"TIPOREPRE", "R"}, {"CODIGOREPRE", rep}, {"CADASTRO", day}};
}
// Each amount goes into both the plain column and the one ending in T, so the fixture's sums are
// the same whichever pair is read.
db::Row delivery(const QString& company, const QString& unit, const QString& number, const QString& status, double gross, double net) {
    return {{"EMPRESA", company}, {"UNIDADE", unit}, {"PEDIDO", number}, {"STATUS", status}, {"VALORBRUTO", gross},
            {"VALORLIQUIDO", net},    {"VALORBRUTOT", gross}, {"VALORLIQUIDOT", net}};
}
// Nothing derives these rows from the orders: company, unit, number, customer and day must repeat
// those of the matching order() row, or the two no longer join.
db::Row first(const QString& company, const QString& unit, const QString& number, const QString& customer, const QString& day) {
    return {{"EMPRESA", company}, {"UNIDADE", unit}, {"PEDIDO", number}, {"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", customer}, {"CADASTRO", day}};
}
// Customer 00001 first bought in company 01 (order 1) and later in 02
// (order 4); order 5 has every delivery cancelled; customer 00009 has no
// partner row; customer 00002 has a 60-character name.
std::unique_ptr<test::TempDatabase> fixture() {
    auto t = std::make_unique<test::TempDatabase>();
    t->createSchema();
    auto db = t->open();
    for (const char* c : {"01", "02"}) db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", c}, {"MATRICULA", kUser}});
    db::InsertRows(*db, "VIEWPVDETPEDIDO",
                   {order("01", "MATRIZ", "0000000001", "00001", "00001", "20250105"),
                    order("01", "MATRIZ", "0000000002", "00002", "00002", "20250106"),
                    order("02", "MATRIZ", "0000000003", "00009", "00002", "20250106"),
                    order("02", "MATRIZ", "0000000004", "00001", "00002", "20250110"),
                    order("01", "FILIAL", "0000000005", "00003", "00001", "20250107")});
    // Status "C" marks a cancelled delivery. Order 1 therefore counts 100/90 and not 150/135,
    // order 2 counts in full with status "E", and order 5 comes to zero.
    db::InsertRows(*db, "VIEWPVDETPEDPAR",
                   {delivery("01", "MATRIZ", "0000000001", "A", 100, 90), delivery("01", "MATRIZ", "0000000001", "C", 50, 45),
                    delivery("01", "MATRIZ", "0000000002", "E", 200, 180), delivery("02", "MATRIZ", "0000000003", "A", 10, 9),
                    delivery("02", "MATRIZ", "0000000004", "A", 1000, 900), delivery("01", "FILIAL", "0000000005", "C", 70, 63)});
    db::InsertRows(*db, "VIEWPVPRIVENDA",
                   {first("01", "MATRIZ", "0000000001", "00001", "20250105"), first("01", "MATRIZ", "0000000002", "00002", "20250106"),
                    first("02", "MATRIZ", "0000000003", "00009", "20250106"), first("02", "MATRIZ", "0000000004", "00001", "20250110"),
                    first("01", "FILIAL", "0000000005", "00003", "20250107")});
    // One row per customer across the companies. Customer 00001 has 5 January here, so order 4 of
    // 10 January is a first sale "por Empresa" but not "no Grupo".
    db::InsertRows(*db, "VIEWPVPRIVENDAG",
                   {{{"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "00001"}, {"CADASTRO", "20250105"}},
                    {{"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "00002"}, {"CADASTRO", "20250106"}},
                    {{"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "00009"}, {"CADASTRO", "20250106"}},
                    {{"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "00003"}, {"CADASTRO", "20250107"}}});
    // The short name is cut to 20 characters, so the 60-character name expected in the grid can
    // only come from AEMPR_RAZAO_SOCIAL.
    auto partner = [](const char* kind, const char* code, const QString& name) {
        return db::Row{{"AEMPR_TIPO", kind}, {"AEMPR_CODIGO", code}, {"AEMPR_RAZAO_SOCIAL", name}, {"AEMPR_NOME_ABREV", name.left(20)}};
    };
    // Codes repeat between kinds: 00001 is both a representative and a customer, and only
    // AEMPR_TIPO separates them.
    db::InsertRows(*db, "SUPAEMPR",
                   {partner("R", "00001", "REPRESENTANTE UM"), partner("R", "00002", "REPRESENTANTE DOIS"),
                    partner("C", "00001", "CLIENTE UM"), partner("C", "00002", kLongName), partner("C", "00003", "CLIENTE TRES")});
    // Points the shared Session at this database. The caller must keep the returned object for as
    // long as a screen works on it.
    t->makeSession();
    return t;
}
} // namespace

class TstDbFirstSale : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }
    // Qt Test calls this before each test function and again before each data row.
    void init() { test::freshSession(*tdb); }

    // The demo holds customers who first bought in another company, first
    // orders of one customer in two companies on the group's first day,
    // and a first order with every delivery cancelled.
    void demoViews() {
        // One row per company and customer in the first view, one per customer in the group view.
        // The three checks after these make sure the demo really holds the special cases, so that
        // later tests cannot pass without meeting them.
        QCOMPARE(WholeOf("SELECT COUNT(*) FROM VIEWPVPRIVENDA"),
                 WholeOf("SELECT COUNT(*) FROM (SELECT DISTINCT EMPRESA, TIPOEMPRESA, CODIGOEMPRESA FROM VIEWPVDETPEDIDO) X"));
        QCOMPARE(WholeOf("SELECT COUNT(*) FROM VIEWPVPRIVENDAG"),
                 WholeOf("SELECT COUNT(*) FROM (SELECT DISTINCT TIPOEMPRESA, CODIGOEMPRESA FROM VIEWPVDETPEDIDO) X"));
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWPVPRIVENDA P, VIEWPVPRIVENDAG G WHERE G.TIPOEMPRESA = P.TIPOEMPRESA "
                        "AND G.CODIGOEMPRESA = P.CODIGOEMPRESA AND P.CADASTRO > G.CADASTRO") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWPVPRIVENDAG G WHERE 2 <= (SELECT COUNT(*) FROM VIEWPVPRIVENDA P WHERE "
                        "G.TIPOEMPRESA = P.TIPOEMPRESA AND G.CODIGOEMPRESA = P.CODIGOEMPRESA AND P.CADASTRO = G.CADASTRO)") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWPVPRIVENDA P WHERE NOT EXISTS (SELECT 1 FROM VIEWPVDETPEDPAR D WHERE "
                        "D.EMPRESA = P.EMPRESA AND D.UNIDADE = P.UNIDADE AND D.PEDIDO = P.PEDIDO AND D.STATUS <> 'C')") > 0);
    }

    // "no Grupo" and "por Empresa" over the whole demo: the listed orders
    // are the view's, each with its deliveries not cancelled; the
    // subtotals and totals add up.
    void demoMatchesViews_data() {
        QTest::addColumn<int>("scope");
        QTest::newRow("no Grupo") << 0;
        QTest::newRow("por Empresa") << 1;
    }
    void demoMatchesViews() {
        QFETCH(int, scope);
        // The period is wide enough to take in the whole demo, which is why the SQL below needs no
        // date condition.
        auto s = open("01012000", "31122099");
        test::clickOption(s.get(), u8("optOpçãoEmp"), scope);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        // "no Grupo" keeps an order only if its day is the customer's first day in the group. Two
        // companies sharing that day both stay listed.
        const QString group = scope == 0 ? " AND P.CADASTRO = (SELECT G.CADASTRO FROM VIEWPVPRIVENDAG G WHERE G.TIPOEMPRESA = "
                                           "P.TIPOEMPRESA AND G.CODIGOEMPRESA = P.CODIGOEMPRESA)"
                                         : QString();
        const QString listed = " FROM VIEWPVPRIVENDA P, VIEWPVDETPEDIDO D WHERE D.EMPRESA = P.EMPRESA AND D.UNIDADE = P.UNIDADE "
                               "AND D.PEDIDO = P.PEDIDO AND D.TIPOREPRE = 'R'" + group;
        qint64 details = 0, zeroValued = 0;
        QSet<QString> reps;
        for (int r = 2; r < g->rows(); ++r) {
            const QString kind = g->textMatrix(r, 4).trimmed();
            // A set, so a representative counts once even if the code heads more than one row.
            if (kind.isEmpty()) reps << g->textMatrix(r, 0);
            if (kind.isEmpty() || kind == "TOTAL") continue;
            ++details;
            // Company, unit and order number together identify an order; the number alone is not
            // enough to find its deliveries.
            const QString key = " WHERE EMPRESA = " + SqlQuote(g->textMatrix(r, 1)) + " AND UNIDADE = " + SqlQuote(g->textMatrix(r, 2)) +
                                " AND PEDIDO = " + SqlQuote(g->textMatrix(r, 6));
            double gross = 0;
            QVERIFY(ParseLocalNumber(g->textMatrix(r, 8), &gross));
            // Both sides are compared in whole units. For an order with only cancelled deliveries
            // the SUM finds no rows and is NULL in SQL, which has to read as 0 to match the "0,00"
            // shown.
            QCOMPARE(qint64(std::llround(gross)), WholeOf("SELECT SUM(VALORBRUTOT) FROM VIEWPVDETPEDPAR" + key + " AND STATUS <> 'C'"));
            zeroValued += g->textMatrix(r, 8) == "0,00";
        }
        QCOMPARE(details, WholeOf("SELECT COUNT(*)" + listed));
        QCOMPARE(qint64(reps.size()), WholeOf("SELECT COUNT(DISTINCT D.CODIGOREPRE)" + listed));
        // Orders without any value must still be listed, under either scope.
        QVERIFY(zeroValued > 0);
        QCOMPARE(s->totals()->textMatrix(1, 0), FormatNumber(double(reps.size()), "##,###,##0"));
        // The figure labelled "Clientes" is the number of listed orders, so a customer with first
        // orders in two companies counts twice.
        QCOMPARE(s->totals()->textMatrix(1, 5), FormatNumber(double(details), "##,###,##0") + " Clientes");
        // The first demo customer's two first orders, on one day in two companies.
        const qint64 sameDay = WholeOf("SELECT COUNT(*) FROM VIEWPVPRIVENDA P WHERE P.CADASTRO = (SELECT MIN(CADASTRO) FROM "
                                       "VIEWPVPRIVENDA)");
        QCOMPARE(sameDay, 2);
        int shownFirstDay = 0;
        const QString firstDay = Session.db().scalar("SELECT MIN(CADASTRO) FROM VIEWPVPRIVENDA")->toString().trimmed();
        // Turns yyyymmdd into the grid's form: "20250105" gives "05", "01" and "2025", hence
        // "05/01/2025".
        const QString dayShown = firstDay.mid(6, 2) + "/" + firstDay.mid(4, 2) + "/" + firstDay.left(4);
        for (int r = 2; r < g->rows(); ++r) shownFirstDay += g->textMatrix(r, 7) == dayShown;
        // Both orders fall on the group's first day, so the count is 2 under either scope.
        QCOMPARE(shownFirstDay, 2);
    }

    // A table of cases on the fixture: the scope, the company and
    // representative ranges, the grid's rows and the totals.
    void cases_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("ranges");  // companies, representatives
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("totals");
        // Order 5 shows 0,00 but still counts, hence "T 2 Clientes" with order 1's amounts alone.
        const QStringList rep1{"R 00001 REPRESENTANTE UM", "D 01 0000000001 CLIENTE UM 05/01/2025 100,00 90,00",
                               "D 01 0000000005 CLIENTE TRES 07/01/2025 0,00 0,00", "T 2 Clientes 100,00 90,00"};
        // Has no subtotal row because that depends on the scope: 200 + 10 = 210 "no Grupo", and
        // 1.210 once order 4 adds its 1.000.
        const QStringList rep2{"R 00002 REPRESENTANTE DOIS", "D 01 0000000002 " + kLongName + " 06/01/2025 200,00 180,00",
                               "D 02 0000000003  06/01/2025 10,00 9,00"};
        QTest::newRow("no Grupo") << 0 << QStringList{"00", "99", "00000", "99999"}
                                  << rep1 + rep2 + QStringList{"T 2 Clientes 210,00 189,00"}
                                  << QStringList{"2", "4 Clientes", "310,00", "279,00"};
        // Five "Clientes" from four different customers, as 00001 counts once in each company.
        // Gross is 100 + 1.210 = 1.310, net 90 + 1.089 = 1.179.
        QTest::newRow("por Empresa") << 1 << QStringList{"00", "99", "00000", "99999"}
                                     << rep1 + rep2 +
                                            QStringList{"D 02 0000000004 CLIENTE UM 10/01/2025 1.000,00 900,00",
                                                        "T 3 Clientes 1.210,00 1.089,00"}
                                     << QStringList{"2", "5 Clientes", "1.310,00", "1.179,00"};
        // Only company 02 is asked for, yet order 4 stays out: the group's first day comes from
        // company 01, outside the chosen range. The lone "2" also tries a code typed without its
        // zeros, and a count of one takes the singular "Cliente".
        QTest::newRow("one customer") << 0 << QStringList{"02", "02", "2", "00002"}
                                      << QStringList{"R 00002 REPRESENTANTE DOIS", "D 02 0000000003  06/01/2025 10,00 9,00",
                                                     "T 1 Cliente 10,00 9,00"}
                                      << QStringList{"1", "1 Cliente", "10,00", "9,00"};
    }
    void cases() {
        QFETCH(int, scope);
        QFETCH(QStringList, ranges);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, totals);
        auto f = fixture();
        auto s = open("010125", "310125");
        test::clickOption(s.get(), u8("optOpçãoEmp"), scope);
        setRange(s.get(), "Empresa", ranges[0], ranges[1]);
        // Despite its name, this pair of boxes holds the range of representatives.
        setRange(s.get(), u8("CódigoEmpresa"), ranges[2], ranges[3]);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The screen writes the padded code back into the box: "2" becomes "00002".
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), ranges[2].rightJustified(5, '0'));
        QCOMPARE(rowsOf(s->grid()), rows);
        FlexGrid* t = s->totals();
        // The outer parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE((QStringList{t->textMatrix(1, 0), t->textMatrix(1, 5), t->textMatrix(1, 8), t->textMatrix(1, 9)}), totals);
        QVERIFY(s->grid()->cellFontBoldAt(2, 0));
        tdb->makeSession();
    }

    // Two-digit years: below 90 in the 2000s, from 90 in the 1900s.
    void twoDigitYears_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::newRow("23") << "251223" << "25122023";
        QTest::newRow("89") << "251289" << "25122089";
        QTest::newRow("90") << "251290" << "25121990";
    }
    void twoDigitYears() {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        auto s = std::make_unique<FirstSaleScreen>();
        // The unique_ptr owns the screen, so closing it must not delete it as well.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        auto* box = s->findChild<MaskEdit*>("txtEntregaInicial");
        test::typeDate(box, typed);
        QCOMPARE(box->value(), value);
    }

    // "Gera Arq." needs three rows: the two headings alone are refused.
    void exportNeedsThreeRows() {
        registerSalesOrderScreens();
        QVERIFY(test::opensAs<FirstSaleScreen>("1112"));
        auto f = fixture();
        auto s = open("010125", "310125");
        s->cmdConsultar()->click();
        s->grid()->setRows(2);
        s->geraArquivo();
        QCOMPARE(MsgBox::texts(), QStringList{"Dados insuficientes para gerar arquivo"});
        QVERIFY(!ExportGrid::current());
        // Only the number of rows matters here: one row below the headings is enough for the
        // export window to open.
        s->grid()->setRows(3);
        s->geraArquivo();
        ExportGrid* e = ExportGrid::current();
        QVERIFY(e);
        e->close();
        tdb->makeSession();
    }

    // The transcript: a customer without a name still prints (and counts),
    // a long name sends the order to the next line, the totals say
    // "Representantes", and the two total lines never split: on short
    // pages they move together to the next one; no page passes its foot.
    void report() {
        auto f = fixture();
        auto s = open("010125", "310125");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("primeira.pdf"));
        // Keeps the transcript's order, so text[i + 1] is the line printed right after text[i].
        QStringList text;
        for (const auto& pt : p.transcript()) text << pt.text;
        // The scope option was not touched, so this also pins "no Grupo" as the screen's default.
        QVERIFY2(text.filter(QRegularExpression("^PRIMEIRA VENDA POR REPRESENTANTE      - NO GRUPO +DATA :")).size() == 1,
                 qPrintable(text.join('\n')));
        QVERIFY(text.filter(u8("PERÍODO DE: 01/01/2025 ATÉ 31/01/2025")).size() == 1);
        QVERIFY(text.contains("00002 - REPRESENTANTE DOIS"));
        QVERIFY(text.filter(QRegularExpression("^        02  MATRIZ   C00009 - +0000000003 +06/01/2025 ")).size() == 1);
        const int longAt = text.indexOf(QRegularExpression("^        01  MATRIZ   C00002 - " + kLongName + "$"));
        QVERIFY2(longAt >= 0, qPrintable(text.join('\n')));
        // The order number normally starts after 86 characters. The prefix takes 30 and the name
        // 60, which makes 90, so the order moves down a line but keeps its column.
        QVERIFY(text[longAt + 1].startsWith(QString(86, ' ') + "0000000002 06/01/2025"));
        const int total = text.indexOf("TOTAL GERAL:");
        QVERIFY(total > 0);
        QVERIFY2(text[total + 1].startsWith("      2 Representantes        4 Clientes"), qPrintable(text[total + 1]));
        QVERIFY(text[total + 1].endsWith("          310,00           279,00"));

        bool moved = false;
        // Trying each page length from 14 to 30 lines lets the totals fall at different places on
        // a page, including close to its foot.
        for (int lines = 14; lines <= 30; ++lines) {
            Printer& q = test::printReport(s.get(), lines, dir.filePath(QString("p%1.pdf").arg(lines)), [&](Report& r) { s->printBody(r); });
            QMap<int, int> perPage;
            int totalPage = 0, amountsPage = 0;
            bool totalFirst = false;
            const auto& t = q.transcript();
            for (size_t i = 0; i < t.size(); ++i) {
                ++perPage[t[i].page];
                if (t[i].text == "TOTAL GERAL:") {
                    totalPage = t[i].page;
                    amountsPage = t[i + 1].page;
                    QVERIFY(t[i].bold && t[i + 1].bold);
                    // The totals open a page if the line before them is on another page or is the
                    // column heading printed again at the top.
                    totalFirst = t[i - 1].page != t[i].page || t[i - 1].text.startsWith("        EMP UNIDADE");
                }
            }
            QCOMPARE(totalPage, amountsPage);
            moved = moved || (totalPage > 1 && totalFirst);
            for (int n : perPage) QVERIFY(n <= lines);
        }
        // At least one page length must have pushed the totals over; otherwise the check that they
        // stay together would have proved little.
        QVERIFY(moved);
        tdb->makeSession();
    }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstDbFirstSale)
#include "tst_db_first_sale.moc"
