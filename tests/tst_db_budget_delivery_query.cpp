// The budget query by delivery date (1.3.5) driven as a user drives it:
// the default query on the demo budgets against a grouping of the same
// rows run here; a fixture of its own for the grid's layout, the filters,
// the delivery places and representatives; the printed report; the export.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "budget_delivery_query_screen.h"
#include "budget_grid.h"
#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "print_aids.h"
#include "printer.h"
#include "register_budget_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// A shown amount ("1.234,56") in its smallest units (hundredths or thousandths).
qint64 Units(const QString& shown) {
    // Dropping both separators leaves a plain integer, so totals add up exactly: "1.234,56"
    // becomes 123456. The unit depends on the column's decimals ("5,000" gives 5000 thousandths),
    // so don't mix columns in one sum. An empty cell counts as 0.
    QString t = shown;
    t.remove('.').remove(',');
    return t.toLongLong();
}

// Masked date boxes are found here too, since MaskEdit is a QLineEdit. A name that matches no
// child gives null, which callers use unchecked except in filters().
QLineEdit* box(QWidget* s, const QString& name) { return s->findChild<QLineEdit*>(name); }

// A grid row as "cell|cell|..." with each cell trimmed and the empty tail cut.
QString RowText(const FlexGrid* g, int r) {
    // Blank cells between filled ones stay as empty fields, so the position of a text in the
    // result still tells its column. A row of blanks gives an empty string.
    QStringList cells;
    for (int c = 0; c < g->cols(); ++c) cells << g->textMatrix(r, c).trimmed();
    while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();
    return cells.join('|');
}

QStringList Rows(const FlexGrid* g) {
    // Counting starts at 2 because rows 0 and 1 are the two heading rows.
    QStringList out;
    for (int r = 2; r < g->rows(); ++r) out << RowText(g, r);
    return out;
}

// The date rows of the grid.
QStringList Dates(const FlexGrid* g) {
    // Column 0 is filled in date rows alone; budget rows, line rows and the closing blank row
    // leave it empty, so a non-empty cell there marks a date.
    QStringList out;
    for (int r = 2; r < g->rows(); ++r)
        if (!g->textMatrix(r, 0).isEmpty()) out << g->textMatrix(r, 0);
    return out;
}

// One delivery of the fixture, spread over two tables: item and application go to the budget line
// (VNDYPEIT), the rest to the delivery (VNDYPEPC). When a line has several deliveries, the item
// and application of the first one count. Days are yyyymmdd text and the discount is a percentage.
struct Delivery {
    const char* line;
    const char* parcel;
    const char* item;
    double qty, unit, discount;
    const char* status;
    const char* currency;
    const char* day;
    const char* address;
    const char* application;
};
} // namespace

// The tests share one database, filled once in initTestCase(): the demo's budgets are queried
// under company 01, the fixture's under company 09. Expected grids and counts rest on exactly
// these rows, so a test that wrote to the tables would upset the others. Each test opens a screen
// of its own, so typed filters do not carry over.
class TstDbBudgetDeliveryQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Receives the PDF files of the print tests; the directory goes away with the test object.
    QTemporaryDir pdf;

    void company(const QString& code) { test::useCompany(code); }

    std::unique_ptr<BudgetDeliveryQueryScreen> openScreen() {
        return test::showActiveScreen<BudgetDeliveryQueryScreen>();
    }
    // The company is chosen before the screen opens, and the currency is set to REAL so the
    // expected amounts do not depend on the default currency.
    std::unique_ptr<BudgetDeliveryQueryScreen> openFixture() {
        company("09");
        auto s = openScreen();
        box(s.get(), "txtMoeda")->setText("REAL");
        return s;
    }

private slots:
    void initTestCase() {
        test::scriptDialogs(pdf.filePath("query.pdf"));
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(7);
        using R = db::Row;
        // The customer's own city differs from the city of its delivery address 01 below, so the
        // city shown in the grid tells which of the two rows was used.
        db::InsertRow(*db, "SUPAEMPR", R{{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "80001"}, {"AEMPR_RAZAO_SOCIAL", "Cliente Um"},
                                         {"AEMPR_CIDADE", "CIDADE UM"}, {"AEMPR_ESTADO", "SP"}});
        db::InsertRow(*db, "SUPAEMPR", R{{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "80002"}, {"AEMPR_RAZAO_SOCIAL", "Cliente Dois"},
                                         {"AEMPR_CIDADE", "CIDADE DOIS"}, {"AEMPR_ESTADO", "MG"}});
        // Only representative 00901 gets a partner row here; budget 2 names 00999, which the grid
        // must show by its code alone.
        db::InsertRow(*db, "SUPAEMPR", R{{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "00901"}, {"AEMPR_RAZAO_SOCIAL", "Representante Nove"}});
        // The fixture's one delivery address. Customer 80002 has none, so its budgets show the
        // city of the customer row.
        db::InsertRow(*db, "SUPAENDR", R{{"AENDR_TIPO_EMPR", "C"}, {"AENDR_CODIGO", "80001"}, {"AENDR_NUM_ENDER", "01"},
                                         {"AENDR_CIDADE", "CIDADE ENTREGA"}, {"AENDR_ESTADO", "RJ"}});
        db::InsertRow(*db, "ENGAITCD", R{{"AITCD_COD_ITEM", "BUDIT1"}, {"AITCD_DESCRICAO", "Parafuso"}, {"AITCD_UNID_MEDIDA", "PC"}});
        db::InsertRow(*db, "ENGAITCD", R{{"AITCD_COD_ITEM", "BUDIT2"}, {"AITCD_DESCRICAO", "Arame"}, {"AITCD_UNID_MEDIDA", "KG"}});
        db::InsertRow(*db, "GRLAMOED", R{{"AMOED_CODIGO", "TESTE"}, {"AMOED_DESCRICAO", "Moeda de teste"}});
        // Two rates, so that the day matters: a delivery on 10/01/2024 falls under rate 2, one on
        // 10/02/2024 under rate 3.
        db::InsertRow(*db, "GRLACOTA", R{{"ACOTA_MOEDA_COTA", "TESTE"}, {"ACOTA_DATA_COTA", "20240101"}, {"ACOTA_VALOR_COTA", 2}});
        db::InsertRow(*db, "GRLACOTA", R{{"ACOTA_MOEDA_COTA", "TESTE"}, {"ACOTA_DATA_COTA", "20240201"}, {"ACOTA_VALOR_COTA", 3}});
        // A budget header with its deliveries; the line rows are derived from the deliveries in
        // the loop below.
        struct Budget {
            const char* number;
            const char* customer;
            const char* rep;
            const char* issued;
            std::vector<Delivery> deliveries;
        };
        const std::vector<Budget> budgets = {
            // Two deliveries of line 01 on one day make one line; line 02
            // falls on another day, in a currency converted at that day.
            {"0000000001", "80001", "00901", "20240105",
             {{"01", "001", "BUDIT1", 2, 10, 0, "S", "REAL", "20240110", "01", "ORCAMENTO"},
              {"01", "002", "BUDIT1", 3, 10, 10, "S", "REAL", "20240110", "01", "ORCAMENTO"},
              {"02", "001", "BUDIT2", 1, 10, 0, "S", "TESTE", "20240210", "01", "ORCAMENTO"}}},
            // Due far ahead; a representative without a partner row.
            {"0000000002", "80002", "00999", "20240301",
             {{"01", "001", "BUDIT2", 1, 100, 0, "S", "REAL", "20990101", "00", "ORCAMENTO"}}},
            // A cancelled delivery is listed; an address number the
            // customer lacks gives its own city.
            {"0000000003", "80002", "00901", "20240105",
             {{"01", "001", "BUDIT2", 1, 10, 0, "C", "REAL ", "20240110", "07", "ORCAMENTO"}}},
            // Confirmed: no line left in the budget application.
            {"0000000004", "80002", "00901", "20240105",
             {{"01", "001", "BUDIT2", 1, 10, 0, "S", "REAL", "20240110", "00", "AP-9"}}},
        };
        // Everything goes under company 09, unit MATRIZ, apart from the demo budgets that the
        // first query test reads.
        for (const Budget& b : budgets) {
            db::InsertRow(*db, "VNDYPECD", R{{"APECD_EMPRESA", "09"}, {"APECD_UNIDADE", "MATRIZ"}, {"APECD_PEDIDO", b.number},
                                             {"APECD_TIPO_CLI", "C"}, {"APECD_CLIENTE", b.customer},
                                             {"APECD_DATA_EMISSAO", b.issued}, {"APECD_NRO_ITENS", "00001"},
                                             {"APECD_TIPO_REPRE", "R"}, {"APECD_REPRE", b.rep}});
            QSet<QString> lines;
            for (const Delivery& d : b.deliveries) {
                if (!lines.contains(d.line)) {
                    lines.insert(d.line);
                    db::InsertRow(*db, "VNDYPEIT", R{{"APEIT_EMPRESA", "09"}, {"APEIT_UNIDADE", "MATRIZ"},
                                                     {"APEIT_PEDIDO", b.number}, {"APEIT_LINHA", d.line},
                                                     {"APEIT_COD_ITEM", d.item}, {"APEIT_APLICACAO", d.application}});
                }
                // One row per delivery. The prices stay in the delivery's own currency; converting
                // them is the query's task.
                db::InsertRow(*db, "VNDYPEPC", R{{"APEPC_EMPRESA", "09"}, {"APEPC_UNIDADE", "MATRIZ"}, {"APEPC_PEDIDO", b.number},
                                                 {"APEPC_LINHA", d.line}, {"APEPC_PARCELA", d.parcel}, {"APEPC_DATA_PREV", d.day},
                                                 {"APEPC_QTD_PEDIDA", d.qty}, {"APEPC_QTD_ENTREGUE", 0},
                                                 {"APEPC_MOEDA", d.currency}, {"APEPC_VALOR_ENC", d.unit},
                                                 {"APEPC_PERC_DESCONT", d.discount}, {"APEPC_STATUS", d.status},
                                                 {"APEPC_LOC_ENTREGA", d.address}, {"APEPC_LOC_COBRANCA", "00"}});
            }
        }
        // A currency without rates, in another unit.
        db::InsertRow(*db, "GRLAMOED", R{{"AMOED_CODIGO", "XPTO"}, {"AMOED_DESCRICAO", "Moeda sem cotação"}});
        // Budget 5 sits in unit FILIAL, so the tests that query MATRIZ do not see it and their
        // expected rows stay free of its missing rate.
        db::InsertRow(*db, "VNDYPECD", R{{"APECD_EMPRESA", "09"}, {"APECD_UNIDADE", "FILIAL"}, {"APECD_PEDIDO", "0000000005"},
                                         {"APECD_TIPO_CLI", "C"}, {"APECD_CLIENTE", "80001"}, {"APECD_DATA_EMISSAO", "20240105"},
                                         {"APECD_TIPO_REPRE", "R"}, {"APECD_REPRE", "00901"}});
        db::InsertRow(*db, "VNDYPEIT", R{{"APEIT_EMPRESA", "09"}, {"APEIT_UNIDADE", "FILIAL"}, {"APEIT_PEDIDO", "0000000005"},
                                         {"APEIT_LINHA", "01"}, {"APEIT_COD_ITEM", "BUDIT1"}, {"APEIT_APLICACAO", "ORCAMENTO"}});
        // The currency is stored with a trailing blank on purpose: currencyCodes() types it
        // without one. The figures are 2 x 10 = 20 gross and, less 10%, 18 net.
        db::InsertRow(*db, "VNDYPEPC", R{{"APEPC_EMPRESA", "09"}, {"APEPC_UNIDADE", "FILIAL"}, {"APEPC_PEDIDO", "0000000005"},
                                         {"APEPC_LINHA", "01"}, {"APEPC_PARCELA", "001"}, {"APEPC_DATA_PREV", "20240110"},
                                         {"APEPC_QTD_PEDIDA", 2}, {"APEPC_QTD_ENTREGUE", 0}, {"APEPC_MOEDA", "XPTO "},
                                         {"APEPC_VALOR_ENC", 10}, {"APEPC_PERC_DESCONT", 10}, {"APEPC_STATUS", "S"},
                                         {"APEPC_LOC_ENTREGA", "00"}, {"APEPC_LOC_COBRANCA", "00"}});
        tdb->startSession(QStringLiteral("ADMIN"));
    }

    // Qt Test calls this before each test function and again before each data row, so the message
    // counts in a test start from zero and a company chosen by an earlier test does not linger.
    void init() {
        MsgBox::clearLog();
        company("09");
    }

    void registered() {
        registerBudgetScreens();
        QVERIFY(HasScreen("135"));
        // The registry entry is a factory: calling it makes a new screen, which the caller has to
        // delete.
        std::unique_ptr<QWidget> w(FindScreen("135")());
        QCOMPARE(w->objectName(), QString("frmConOrvPed"));
        QVERIFY(w->windowTitle().startsWith(u8("Consulta Orçamento - ADMIN (EMPRESA DEMO) - ")));
    }

    // The demo's open budgets of a company: the line rows against the same
    // deliveries grouped here, per currency, then converted.
    void defaultQueryMatchesDirectGrouping() {
        // Replaces the company 09 that init() has just set, because this test reads the demo's own
        // budgets.
        company("01");
        auto s = openScreen();
        box(s.get(), "txtMoeda")->setFocus();  // the default currency comes in
        // Trimmed, because it is compared with the trimmed currency codes of the rows below; a
        // trailing blank would send home-currency rows to the rate look-up.
        const QString home = box(s.get(), "txtMoeda")->text().trimmed();
        QVERIFY(!home.isEmpty());
        s->cmdConsultar()->click();
        const FlexGrid* g = s->grid();
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
        qint64 lines = 0, qty = 0, gross = 0, net = 0;
        for (int r = 2; r < g->rows(); ++r) {
            // Column 2 holds the item, which date, budget and blank rows lack, so only line rows
            // are counted and summed.
            if (g->textMatrix(r, 2).isEmpty()) continue;
            ++lines;
            // Quantities show three decimals and amounts two, so this sum is in thousandths and
            // the next two are in hundredths.
            qty += Units(g->textMatrix(r, 4));
            gross += Units(g->textMatrix(r, 5));
            net += Units(g->textMatrix(r, 6));
        }
        Database& db = Session.db();
        // The inner query makes one row for each expected grid line: same day, budget, line,
        // delivery place and currency. The outer one counts and sums these per currency and day,
        // the two things a rate depends on. A budget qualifies by having at least one line in the
        // ORCAMENTO application, and then all its lines count, not just that one. Lines whose
        // customer or item has no row drop out through the joins.
        Recordset rs = db.openRecordset(
            "SELECT PC.APEPC_MOEDA, PC.APEPC_DATA_PREV, COUNT(*), SUM(Q), SUM(G), SUM(D) FROM ("
            " SELECT PC.APEPC_MOEDA, PC.APEPC_DATA_PREV, SUM(PC.APEPC_QTD_PEDIDA) AS Q,"
            " SUM(PC.APEPC_QTD_PEDIDA * PC.APEPC_VALOR_ENC) AS G,"
            " SUM(PC.APEPC_QTD_PEDIDA * PC.APEPC_VALOR_ENC * PC.APEPC_PERC_DESCONT / 100) AS D"
            " FROM VNDYPECD CD JOIN VNDYPEIT IT ON IT.APEIT_EMPRESA = CD.APECD_EMPRESA"
            " AND IT.APEIT_UNIDADE = CD.APECD_UNIDADE AND IT.APEIT_PEDIDO = CD.APECD_PEDIDO"
            " JOIN VNDYPEPC PC ON PC.APEPC_EMPRESA = IT.APEIT_EMPRESA AND PC.APEPC_UNIDADE = IT.APEIT_UNIDADE"
            " AND PC.APEPC_PEDIDO = IT.APEIT_PEDIDO AND PC.APEPC_LINHA = IT.APEIT_LINHA"
            " JOIN SUPAEMPR E ON E.AEMPR_TIPO = CD.APECD_TIPO_CLI AND E.AEMPR_CODIGO = CD.APECD_CLIENTE"
            " JOIN ENGAITCD I ON I.AITCD_COD_ITEM = IT.APEIT_COD_ITEM"
            " WHERE CD.APECD_EMPRESA = '01' AND CD.APECD_UNIDADE = 'MATRIZ'"
            " AND CD.APECD_PEDIDO IN (SELECT APEIT_PEDIDO FROM VNDYPEIT WHERE APEIT_EMPRESA = '01'"
            " AND APEIT_UNIDADE = 'MATRIZ' AND APEIT_APLICACAO = 'ORCAMENTO')"
            " GROUP BY PC.APEPC_DATA_PREV, CD.APECD_PEDIDO, IT.APEIT_LINHA, PC.APEPC_LOC_ENTREGA, PC.APEPC_MOEDA) PC"
            " GROUP BY PC.APEPC_MOEDA, PC.APEPC_DATA_PREV");
        qint64 lines0 = 0, qty0 = 0;
        double gross0 = 0, net0 = 0;
        QSet<QString> currencies;
        for (; !rs.eof(); rs.moveNext()) {
            const QString currency = rs.text(0).trimmed();
            currencies << currency;
            // Amounts already in the shown currency are taken as they stand, without asking for a
            // rate.
            double rate = 1;
            if (currency != home) {
                // The rate in force is the latest one dated on or before the delivery day: the
                // descending order puts it first, and the first row is the one taken.
                auto r = db.scalar("SELECT ACOTA_VALOR_COTA FROM GRLACOTA WHERE ACOTA_MOEDA_COTA = " + SqlQuote(currency) +
                                   " AND ACOTA_DATA_COTA <= " + SqlQuote(rs.text(1)) + " ORDER BY ACOTA_DATA_COTA DESC");
                QVERIFY(r);
                // The shown currency may have no rate of its own; the division below then uses 1.
                auto h = db.scalar("SELECT ACOTA_VALOR_COTA FROM GRLACOTA WHERE ACOTA_MOEDA_COTA = " + SqlQuote(home) +
                                   " AND ACOTA_DATA_COTA <= " + SqlQuote(rs.text(1)) + " ORDER BY ACOTA_DATA_COTA DESC");
                // A cross rate through the common base: a currency at 3 shown in one at 2 gives
                // 1.5, and in one without a rate gives 3.
                rate = r->toDouble() / (h ? h->toDouble() : 1.0);
            }
            lines0 += rs.field(2).toLongLong();
            // Rounded to whole thousandths so that it can be compared exactly with the integer sum
            // read from the grid.
            qty0 += qRound64(rs.number(3) * 1000);
            gross0 += rs.number(4) * rate;
            // Column 5 of the result is the discount amount, not a percentage, so it is subtracted
            // before converting.
            net0 += (rs.number(4) - rs.number(5)) * rate;
        }
        QVERIFY(currencies.size() > 1);  // the demo holds other currencies
        // Line count and quantity must agree exactly, as no conversion touches them. The amounts
        // are given a tolerance.
        QCOMPARE(lines, lines0);
        QCOMPARE(qty, qty0);
        // Each shown figure is rounded by itself.
        QVERIFY2(qAbs(gross - qRound64(gross0 * 100)) <= lines, qPrintable(QString::number(gross - qRound64(gross0 * 100))));
        // Rounding to hundredths shifts a figure by at most half a hundredth, so a tolerance of
        // one hundredth per line covers the sum of all of them, with some room for floating-point
        // error.
        QVERIFY2(qAbs(net - qRound64(net0 * 100)) <= lines, qPrintable(QString::number(net - qRound64(net0 * 100))));
    }

    // The fixture's grid: a date row, its budgets each with the lines due
    // that day, a blank row closing the date.
    void gridLayout() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        // No message may appear: the currencies of the fixture's MATRIZ budgets can all be
        // converted to REAL.
        QVERIFY(MsgBox::texts().isEmpty());
        const FlexGrid* g = s->grid();
        QVERIFY(g->isVisible());
        QCOMPARE(g->fixedRows(), 2);
        QCOMPARE(RowText(g, 0), u8("Entrega|Orçamento||Emissão||||Cliente|Representante|Município|UF"));
        QCOMPARE(RowText(g, 1), u8("|Ln|Item|U/M|Qtd. Pedida|Valor Bruto|Valor Liquido|Descrição"));
        const QStringList expected{
            "10/01/2024",
            "|0000000001||05/01/2024||||C-80001 Cliente Um|R-00901 Representante Nove|CIDADE ENTREGA|RJ",
            "|01|BUDIT1|PC|5,000|50,00|47,00|Parafuso",
            "|0000000003||05/01/2024||||C-80002 Cliente Dois|R-00901 Representante Nove|CIDADE DOIS|MG",
            "|01|BUDIT2|KG|1,000|10,00|10,00|Arame",
            "",
            "10/02/2024",
            "|0000000001||05/01/2024||||C-80001 Cliente Um|R-00901 Representante Nove|CIDADE ENTREGA|RJ",
            "|02|BUDIT2|KG|1,000|30,00|30,00|Arame",
            "",
            "01/01/2099",
            "|0000000002||01/03/2024||||C-80002 Cliente Dois|R-00999|CIDADE DOIS|MG",
            "|01|BUDIT2|KG|1,000|100,00|100,00|Arame",
            ""};
        QCOMPARE(Rows(g), expected);
        // The figure, name and place columns: each as wide as its widest
        // text with a blank each side (the second heading row's
        // "Descrição" takes no part).
        const QFontMetrics fm(s->font());
        // Columns 0 to 3 are left out, as their widths do not follow this rule.
        for (int c : {4, 5, 6, 7, 8, 9, 10}) {
            int widest = 0;
            for (int r = 0; r < g->rows(); ++r) {
                // Trailing blanks are cut before measuring, since they must not widen a column;
                // leading ones still count.
                QString t = g->textMatrix(r, c);
                while (t.endsWith(' ')) t.chop(1);
                if (!t.isEmpty() && !(r == 1 && c == 7))
                    widest = std::max(widest, fm.horizontalAdvance(" " + t + " ") * FlexGrid::kTwipsPerPixel);
            }
            // Compared for equality, so the screen has to measure with the same font and convert
            // pixels to twips in the same way.
            QCOMPARE(g->colWidth(c), widest);
        }
        QVERIFY(g->cellFontBoldAt(2, 0));
        // The delivery date in the date row and the emission date in the budget row below it share
        // one alignment.
        QCOMPARE(g->cellAlignmentAt(2, 0), 4);
        QCOMPARE(g->cellAlignmentAt(3, 3), 4);
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
        // In the deliveries' own currency nothing is converted.
        box(s.get(), "txtMoeda")->setText("TESTE");
        // The second query refills the same grid, so the pointer g stays usable and the rows keep
        // their places.
        s->cmdConsultar()->click();
        QCOMPARE(RowText(g, 10), QString("|02|BUDIT2|KG|1,000|10,00|10,00|Arame"));
        // The company's own money at TESTE's rate of the day.
        QCOMPARE(RowText(g, 6), QString("|01|BUDIT2|KG|1,000|5,00|5,00|Arame"));
        QVERIFY(MsgBox::texts().isEmpty());
    }

    // A delivery's currency code differing from the chosen one only by
    // trailing blanks is the same currency (no rate is looked for); another
    // currency without a rate is told once and left as it stands.
    void currencyCodes() {
        // The codes are set directly because this budget lies in unit FILIAL. The unit code also
        // carries trailing blanks, which must not keep the query from finding the budget.
        Session.CompanyCode = "09";
        Session.UnitCode = "FILIAL  ";
        auto s = openScreen();
        box(s.get(), "txtMoeda")->setText("XPTO");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // Row 4 is the single line of budget 5, after the date row and the budget row: 2 x 10 =
        // 20,00, less 10% is 18,00.
        QCOMPARE(RowText(s->grid(), 4), QString("|01|BUDIT1|PC|2,000|20,00|18,00|Parafuso"));
        box(s.get(), "txtMoeda")->setText("REAL");
        s->cmdConsultar()->click();
        // The first query left the log empty, so this one message comes from the second query.
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(MsgBox::texts().first().contains("XPTO"));
        // The same figures as in XPTO: without a rate the amounts are neither converted nor set to
        // zero, and the row stays in the grid.
        QCOMPARE(RowText(s->grid(), 4), QString("|01|BUDIT1|PC|2,000|20,00|18,00|Parafuso"));
    }

    void filters_data() {
        // Names and texts alternate, so a list must have an even length; boxes not named keep the
        // values openFixture() leaves. An empty message marks a row whose query must succeed, a
        // filled one a row that must be refused.
        QTest::addColumn<QStringList>("typed");  // box name, text, ...; "chkEmAtraso" ticks the box
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("dates");  // the date rows shown
        QTest::addColumn<QStringList>("after");  // box name, text after "Consultar"
        // Lateness is measured against the current day, so the fixture keeps two deliveries in
        // early 2024 and one in 2099, and the result stays the same for decades.
        QTest::newRow("late alone") << QStringList{"chkEmAtraso", ""} << "" << ""
                                    << QStringList{"10/01/2024", "10/02/2024"} << QStringList{};
        // Both conditions apply together: the range drops 10/01/2024 and lateness drops
        // 01/01/2099, although the range reaches past it.
        QTest::newRow("late and a delivery range")
            << QStringList{"chkEmAtraso", "", "txtEntregaInicial", "01022024", "txtEntregaFinal", "31122099"} << "" << ""
            << QStringList{"10/02/2024"} << QStringList{};
        QTest::newRow("delivery range") << QStringList{"txtEntregaInicial", "01012024", "txtEntregaFinal", "31012024"} << ""
                                        << "" << QStringList{"10/01/2024"} << QStringList{};
        // With the final date left blank the range is open at that end.
        QTest::newRow("delivery from") << QStringList{"txtEntregaInicial", "01012025"} << "" << ""
                                       << QStringList{"01/01/2099"} << QStringList{};
        QTest::newRow("emission range") << QStringList{"txtInicial", "01032024", "txtFinal", "31032024"} << "" << ""
                                        << QStringList{"01/01/2099"} << QStringList{};
        // The filter looks at the emission date alone: budgets 1 and 3 were issued on 05/01/2024,
        // and budget 1 brings its delivery of February along.
        QTest::newRow("emission to") << QStringList{"txtFinal", "31012024"} << "" << ""
                                     << QStringList{"10/01/2024", "10/02/2024"} << QStringList{};
        QTest::newRow("one customer") << QStringList{"txtCódigoEmpresaInicial", "80001", "txtCódigoEmpresaFinal", "80001"}
                                      << "" << "" << QStringList{"10/01/2024", "10/02/2024"} << QStringList{};
        // Codes are filled to five digits and budget numbers to ten. No fixture budget reaches
        // number 345, so this row also covers a query that finds nothing.
        QTest::newRow("zero-filled") << QStringList{"txtCódigoEmpresaInicial", "12", "txtPedidoInicial", "345"} << "" << ""
                                     << QStringList{}
                                     << QStringList{u8("txtCódigoEmpresaInicial"), "00012", "txtPedidoInicial", "0000000345"};
        // Only the final number is typed; the initial one shows zeros throughout, and "2" becomes
        // 0000000002. Budgets 1 and 2 together cover all three days.
        QTest::newRow("budget range") << QStringList{"txtPedidoFinal", "2"} << "" << ""
                                      << QStringList{"10/01/2024", "10/02/2024", "01/01/2099"}
                                      << QStringList{"txtPedidoInicial", "0000000000", "txtPedidoFinal", "0000000002"};
        // The final kind is set to C because it stands at T by default; with both kinds equal, the
        // order of the codes decides, and 00500 comes after 00400.
        QTest::newRow("codes refused") << QStringList{"txtCódigoEmpresaInicial", "00500", "txtTipoEmpresaFinal", "C",
                                                      "txtCódigoEmpresaFinal", "00400"}
                                       << u8("Código de empresa inicial deve ser menor ou igual a final.")
                                       << u8("txtCódigoEmpresaInicial") << QStringList{} << QStringList{};
        // Kinds are ordered by their letter, so T before C is refused whatever the codes are.
        QTest::newRow("kinds refused") << QStringList{"txtTipoEmpresaInicial", "T", "txtTipoEmpresaFinal", "C"}
                                       << u8("Tipo de empresa inicial deve ser menor ou igual a final.")
                                       << "txtTipoEmpresaInicial" << QStringList{} << QStringList{};
        QTest::newRow("representatives refused")
            << QStringList{"txtRepresentanteInicial", "5", "txtRepresentanteFinal", "4"}
            << u8("Código de representante inicial deve ser menor ou igual a final.") << "txtRepresentanteInicial"
            << QStringList{} << QStringList{};
        QTest::newRow("budgets refused") << QStringList{"txtPedidoInicial", "9", "txtPedidoFinal", "8"}
                                         << u8("Orçamento inicial deve ser menor ou igual a final.") << "txtPedidoInicial"
                                         << QStringList{} << QStringList{};
        // A wrong date order sends the focus to the final box, while a wrong code order sends it
        // to the initial one.
        QTest::newRow("emission order") << QStringList{"txtInicial", "02012024", "txtFinal", "01012024"}
                                        << u8("Data Final deve ser maior ou igual a data inicial") << "txtFinal"
                                        << QStringList{} << QStringList{};
        QTest::newRow("delivery order") << QStringList{"txtEntregaInicial", "02012024", "txtEntregaFinal", "01012024"}
                                        << u8("Data de entrega Final deve ser maior ou igual a data de entrega inicial")
                                        << "txtEntregaFinal" << QStringList{} << QStringList{};
        // 31 February: eight digits are there, but the date does not exist.
        QTest::newRow("date invalid") << QStringList{"txtEntregaInicial", "31022024"}
                                      << u8("Data inválida, formato incorreto") << "txtEntregaInicial" << QStringList{}
                                      << QStringList{};
        // Typed over the REAL that openFixture() puts in the box.
        QTest::newRow("currency blank") << QStringList{"txtMoeda", ""} << u8("Moeda inválida, não pode estar em branco")
                                        << "txtMoeda" << QStringList{} << QStringList{};
        QTest::newRow("currency unknown") << QStringList{"txtMoeda", "XYZ"}
                                          << u8("Moeda não cadastrada. Verifique e corrija") << "txtMoeda" << QStringList{}
                                          << QStringList{};
    }
    void filters() {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, after);
        auto s = openFixture();
        for (int i = 0; i + 1 < typed.size(); i += 2) {
            // The tick box is no line edit and has no text; its entry carries an empty second part
            // just to keep the pairs in step.
            if (typed[i] == "chkEmAtraso") {
                s->chkEmAtraso()->click();  // no result yet: no query
                continue;
            }
            QLineEdit* b = box(s.get(), typed[i]);
            QVERIFY2(b, qPrintable(typed[i]));
            // A masked box takes the bare digits through setValue(), such as "01022024"; the other
            // boxes take plain text.
            if (auto* m = qobject_cast<MaskEdit*>(b)) m->setValue(typed[i + 1]);
            else b->setText(typed[i + 1]);
        }
        // Nothing typed so far may have started a query; otherwise the visibility checked below
        // would prove nothing.
        QVERIFY(!s->grid()->isVisible());
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        if (message.isEmpty()) {
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            QVERIFY(s->grid()->isVisible());
            QCOMPARE(Dates(s->grid()), dates);
            // Nothing found: the head rows and one blank row.
            if (dates.isEmpty()) {
                QCOMPARE(s->grid()->rows(), 3);
                QCOMPARE(RowText(s->grid(), 2), QString());
            }
            // Printing and exporting are offered only when there are rows to put out, even though
            // an empty result still shows the grid.
            QCOMPARE(s->cmdImprimir()->isEnabled(), !dates.isEmpty());
            QCOMPARE(s->cmdGeraArq()->isEnabled(), !dates.isEmpty());
        } else {
            // Exactly one message: checking stops at the first fault. The cursor goes to the box
            // to correct and no grid appears.
            QCOMPARE(MsgBox::texts(), QStringList{message});
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(!s->grid()->isVisible());
        }
        // Checks that the filled-up codes are written back into their boxes, not just used in the
        // query.
        for (int i = 0; i + 1 < after.size(); i += 2) QCOMPARE(box(s.get(), after[i])->text(), after[i + 1]);
    }

    // Six digits get their century on Enter: below 90 the 2000s, else the 1900s.
    void sixDigitDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        // Typed as ddmmyy and kept as ddmmyyyy. The second row, 90, is the first year that falls
        // in the 1900s.
        QTest::newRow("03") << "010103" << "01012003";
        QTest::newRow("90") << "010190" << "01011990";
    }
    void sixDigitDates() {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        auto s = openFixture();
        // The order matters: txtEntregaInicial comes last, so that the focus then stands on
        // txtEntregaFinal, where the next check expects it.
        for (const char* name : {"txtInicial", "txtEntregaInicial"}) {
            auto* b = s->findChild<MaskEdit*>(name);
            test::typeDate(b, typed);
            QVERIFY(MsgBox::texts().isEmpty());
            QCOMPARE(b->value(), value);
        }
        // Enter from the delivery date goes on to the kinds, then the codes.
        QVERIFY(s->findChild<MaskEdit*>("txtEntregaFinal")->hasFocus());
        // An empty date is accepted and Enter moves on, as the range may stay open.
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "");
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtTipoEmpresaInicial"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtTipoEmpresaFinal"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), u8("txtCódigoEmpresaInicial"));
    }

    // Ticking "Entregas em atraso" while a result is shown queries again;
    // "Limpar" clears it without a query.
    void lateTickRequeriesAndLimparResets() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        QCOMPARE(Dates(s->grid()).size(), 3);
        // No click on "Consultar" follows; the shorter list has to come from the tick itself.
        s->chkEmAtraso()->click();
        QCOMPARE(Dates(s->grid()), (QStringList{"10/01/2024", "10/02/2024"}));
        s->cmdLimpar()->click();
        QVERIFY(!s->chkEmAtraso()->isChecked());
        // A hidden grid shows that unticking the box by "Limpar" did not set off the query that a
        // user's click would.
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(!s->cmdImprimir()->isEnabled() && !s->cmdGeraArq()->isEnabled());
        QCOMPARE(box(s.get(), "txtTipoEmpresaFinal")->text(), QString("T"));
        QCOMPARE(box(s.get(), "txtPedidoFinal")->text(), QString("9999999999"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtInicial"));
    }

    // The report: header of 13 lines, a date row on one line, a budget row
    // on two with the city and state under their headings, a line row with
    // its figures right-aligned in 17.
    void printedReport() {
        // The tick comes before the query, so it takes effect with "Consultar" and adds the
        // late-deliveries ending to the report title.
        auto s = openFixture();
        s->chkEmAtraso()->click();
        s->cmdConsultar()->click();
        Printer& p = test::printToPdf(s->cmdImprimir(), pdf.filePath("report.pdf"));
        // Lines and columns are counted from 0. value() gives an empty string for a missing line,
        // so a short page fails a comparison instead of stopping the program.
        const QStringList page = p.pageText(1);
        QVERIFY2(page.value(1).startsWith("KPXV -1.3.5- EMPRESA DEMO"), qPrintable(page.join('\n')));
        QCOMPARE(page.value(2).left(132).trimmed(), u8("ORÇAMENTOS POR DATA DE ENTREGA/PRODUTO EM REAL  - ENTREGAS EM ATRASO"));
        // Untouched filters print their full default range, with the kind letter joined to the
        // code.
        QCOMPARE(page.value(4).mid(46, 44).trimmed(), u8("EMPRESA       DE: C00000 ATÉ T99999"));
        QCOMPARE(page.value(4).mid(90).trimmed(), u8("ORÇAMENTO DE: 0000000000 ATÉ 9999999999"));
        QCOMPARE(page.value(5).mid(46).trimmed(), u8("REPRESENTANTE DE:  00000 ATÉ  99999"));
        QCOMPARE(page.value(7).trimmed(), QString("DATA DE ENTREGA"));
        // The same columns, 107 and 138, are read again in the budget row below, which ties the
        // city and state to their headings.
        QCOMPARE(page.value(8).mid(107, 9), u8("MUNICÍPIO"));
        QCOMPARE(page.value(8).mid(138, 2), QString("UF"));
        QCOMPARE(page.value(10).mid(16, 7), QString("LN ITEM"));
        QCOMPARE(page.value(11), QString("10/01/2024"));
        const QString budget = page.value(12), rep = page.value(13), line = page.value(14);
        QCOMPARE(budget.mid(10, 10), QString("0000000001"));
        QCOMPARE(budget.mid(21, 10), QString("05/01/2024"));
        QCOMPARE(budget.mid(32, 18), QString("C-80001 Cliente Um"));
        QCOMPARE(budget.mid(107, 14), QString("CIDADE ENTREGA"));
        QCOMPARE(budget.mid(138, 2), QString("RJ"));
        QCOMPARE(rep.mid(32).trimmed(), QString("R-00901 Representante Nove"));
        QCOMPARE(line.mid(16, 2), QString("01"));
        QCOMPARE(line.mid(19, 6), QString("BUDIT1"));
        QCOMPARE(line.mid(36, 2), QString("PC"));
        QCOMPARE(line.mid(41, 8), QString("Parafuso"));
        // The whole field of 17 is compared, leading blanks included, so a figure shifted by one
        // column fails.
        QCOMPARE(line.mid(100, 17), QString("5,000").rightJustified(17));
        QCOMPARE(line.mid(119, 17), QString("50,00").rightJustified(17));
        QCOMPARE(line.mid(138, 17), QString("47,00").rightJustified(17));
        QVERIFY(s->cmdFim()->hasFocus());
        for (QPushButton* b : {s->cmdConsultar(), s->cmdLimpar(), s->cmdImprimir(), s->cmdGeraArq()}) QVERIFY(b->isEnabled());
        // A value wider than its field is filled with '*'.
        s->grid()->setTextMatrix(4, 5, "123.456.789.012.345,67");
        // The text set in row 4 has 22 characters for a field of 17. Filling it with '*' keeps a
        // cut amount from being read as a smaller one.
        QCOMPARE(s->linesOf(4).value(0).mid(119, 17), QString(17, '*'));
        // Row 7 is the blank row closing the first date; it prints as one empty line and is not
        // skipped.
        QCOMPARE(s->linesOf(7), QStringList{QString()});
    }

    void rangeLineForms_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("emission");
        // The four rows cover each pairing of a given and a blank end, which select the four
        // wordings of a range.
        QTest::newRow("both") << "01012024" << "31122099" << u8("ENTREGA DE: 01/01/2024 ATÉ 31/12/2099")
                              << u8("EMISSÃO DE: 01/01/2024 ATÉ 31/12/2099");
        QTest::newRow("initial") << "01012024" << "" << u8("ENTREGA A PARTIR DE: 01/01/2024")
                                 << u8("EMISSÃO A PARTIR DE: 01/01/2024");
        QTest::newRow("final") << "" << "31122099" << u8("ENTREGA ATÉ: 31/12/2099") << u8("EMISSÃO ATÉ: 31/12/2099");
        QTest::newRow("neither") << "" << "" << u8("ENTREGA: TODAS") << u8("EMISSÃO: TODAS");
    }
    void rangeLineForms() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, delivery);
        QFETCH(QString, emission);
        auto s = openFixture();
        // The same dates go into the emission and the delivery boxes, so one query shows both
        // range lines. The fixture has matching budgets in all four cases, which printing needs.
        for (const char* name : {"txtInicial", "txtEntregaInicial"}) s->findChild<MaskEdit*>(name)->setValue(from);
        for (const char* name : {"txtFinal", "txtEntregaFinal"}) s->findChild<MaskEdit*>(name)->setValue(to);
        s->cmdConsultar()->click();
        QVERIFY(MsgBox::texts().isEmpty());
        Printer& p = test::printToPdf(s->cmdImprimir(), pdf.filePath("forms.pdf"));
        // The first 46 columns hold the date range; the company and representative ranges share
        // the same lines further right.
        QCOMPARE(p.pageText(1).value(4).left(46).trimmed(), delivery);
        QCOMPARE(p.pageText(1).value(5).left(46).trimmed(), emission);
        QVERIFY(!p.pageText(1).value(2).contains("ATRASO"));
    }

    // A new page before a row when the lines used plus 3 reach the page:
    // at 30 lines a page under a header of 13, 14 line rows, then the rest;
    // budget rows take two lines each.
    void pageBreaks() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        bool headed = true;
        // Prints 20 made-up rows of one kind and returns how many landed on each page. With
        // budgets true the rows take two printed lines, otherwise one.
        auto run = [&](bool budgets) -> QList<int> {
            // Keeps the two heading rows and drops the data rows, so the rows added below are all
            // the body contains.
            g->setRows(2);
            for (int i = 0; i < 20; ++i) {
                const int r = g->rows();
                g->setRows(r + 1);
                // The cells filled decide the kind of row: a line row has a two-digit number and
                // an item, a budget row a ten-digit number and a representative for its second
                // line.
                g->setTextMatrix(r, 1, QString::number(i + 1).rightJustified(budgets ? 10 : 2, '0'));
                if (!budgets) g->setTextMatrix(r, 2, "ITEM");
                if (budgets) g->setTextMatrix(r, 8, "R-00901");
            }
            Printer& p = SystemPrinter();
            p.OutputFile = pdf.filePath("breaks.pdf");
            p.clearTranscript();
            // The frame and body are printed directly, not through the button, so that the page
            // length can be set between the two steps.
            Report r = s->reportFrame(p);
            r.linesPerPage = 30;
            s->printBody(r);
            // The job is ended before the pages are counted, so the last, partly filled one is
            // complete.
            EndPrint();
            QList<int> perPage;
            for (int page = 1; page <= p.pageCount(); ++page) {
                // Rows are recognised by what stands at their columns. The column heading "LN
                // ITEM" also has ITEM at 19, so a line with LN at 16 is not counted.
                int n = 0;
                for (const QString& l : p.pageText(page))
                    if (budgets ? l.mid(10, 2) == "00" : l.mid(19, 4) == "ITEM" && l.mid(16, 2) != "LN") ++n;
                perPage << n;
                // Gathered over both runs: the column headings have to be repeated on each page,
                // not just the first.
                headed = headed && p.pageText(page).value(10).mid(16, 7) == "LN ITEM";
            }
            return perPage;
        };
        // Under a header of 13 the fourteenth row starts at 26, and 26 + 3 = 29 still fits; at 27
        // the sum reaches 30 and the remaining 6 rows go to page two.
        QCOMPARE(run(false), (QList<int>{14, 6}));
        // Budget rows at 13, 15, ... 25 fit (7), 27 + 3 reaches the page.
        QCOMPARE(run(true), (QList<int>{7, 7, 6}));
        QVERIFY(headed);
    }

    void printDialogCancelled() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        Printer& p = SystemPrinter();
        p.clearTranscript();
        // The answer is queued before the click, because the dialog is asked for during it.
        PrintDialog::queueAnswer(false);
        s->cmdImprimir()->click();
        // Cancelling must leave no printed line at all, not even a header, and the buttons must be
        // usable again.
        QVERIFY(p.transcript().empty());
        for (QPushButton* b : {s->cmdConsultar(), s->cmdLimpar(), s->cmdFim(), s->cmdImprimir(), s->cmdGeraArq()})
            QVERIFY(b->isEnabled());
    }

    // Closing the screen while its report prints ends the job with the
    // interruption line.
    void closingWhilePrintingInterrupts() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        Printer& p = SystemPrinter();
        p.OutputFile = pdf.filePath("cut.pdf");
        p.clearTranscript();
        Report r = s->reportFrame(p);
        // One row is printed first, so that the job is under way when the screen closes.
        r.block(s->linesOf(2), 3);
        // Puts the screen in its printing state by hand, as the report is driven from the test and
        // not from the button.
        s->setPrinting(true);
        s->close();
        QVERIFY(!s->printing());
        // Closing has to end the job itself; the interruption text must be the last thing printed,
        // and the PDF file must have been written.
        QVERIFY(!p.started());
        QCOMPARE(p.transcript().back().text, u8("RELATÓRIO FOI INTERROMPIDO PELO USUÁRIO ANTES DO TÉRMINO NORMAL"));
        QVERIFY(QFile::exists(pdf.filePath("cut.pdf")));
    }

    // The places of a run are read as sets, and each address so read is
    // the one the look-up of its key gives: the demo's budgets, and keys
    // with a number the partner lacks, number "00", trailing blanks, a
    // quote and no partner at all.
    void addressesReadAsSetsMatchLookUps() {
        QList<budget::AddressKey> keys;
        // Not limited to one company, so the demo's and the fixture's budgets all supply keys.
        Recordset rs = Session.db().openRecordset(
            "SELECT DISTINCT APECD_TIPO_CLI, APECD_CLIENTE, APEPC_LOC_ENTREGA FROM VNDYPECD, VNDYPEPC"
            " WHERE APEPC_EMPRESA = APECD_EMPRESA AND APEPC_UNIDADE = APECD_UNIDADE AND APEPC_PEDIDO = APECD_PEDIDO");
        for (; !rs.eof(); rs.moveNext()) keys << budget::AddressKey{rs.text(0), rs.text(1), rs.text(2)};
        rs.close();
        QVERIFY(keys.size() > 20);
        // The blanks and the quote test how keys are compared and quoted in SQL. The last key has
        // a customer's code under kind R, so a set read that ignored the kind would wrongly find
        // customer 80001.
        keys << budget::AddressKey{"C", "80001", "01"} << budget::AddressKey{"C", "80001 ", "01 "}
             << budget::AddressKey{"C", "80001", "07"} << budget::AddressKey{"C", "80002", "00"}
             << budget::AddressKey{"C", "9'001", "01"} << budget::AddressKey{"C", "99999", "00"}
             << budget::AddressKey{"R", "80001", "01"};
        const auto read = budget::ReadPartnerAddresses(keys);
        for (const budget::AddressKey& k : keys) {
            const auto one = budget::ReadPartnerAddress(k.kind, k.code, k.number);
            // Results are stored under the form AddressKeyOf() gives, so look them up through it;
            // a raw key with trailing blanks might miss its entry. An absent key yields an empty
            // optional.
            const auto set = read.value(budget::AddressKeyOf(k));
            const QString which = k.kind + "|" + k.code + "|" + k.number;
            // Both ways must agree on whether there is an address before the fields are compared,
            // since a missing one has no fields to read.
            QVERIFY2(one.has_value() == set.has_value(), qPrintable(which));
            if (one)
                QVERIFY2(one->street == set->street && one->number == set->number &&
                             one->complement == set->complement && one->district == set->district &&
                             one->city == set->city && one->state == set->state,
                         qPrintable(which));
        }
        // Agreement alone could hide a fault common to both ways, so three known answers are
        // checked as well: the address found despite blanks, the fall-back to the customer's city,
        // and no partner.
        QCOMPARE(read.value(budget::AddressKeyOf({"C", "80001 ", "01 "}))->city.trimmed(), QString("CIDADE ENTREGA"));
        QCOMPARE(read.value(budget::AddressKeyOf({"C", "80001", "07"}))->city.trimmed(), QString("CIDADE UM"));
        QVERIFY(!read.value(budget::AddressKeyOf({"C", "99999", "00"})).has_value());

        // The screen's run: two statements name every budget's place.
        static int addressReads = 0;
        // The counter is static so that the hook's lambda can reach it without a capture; it
        // therefore has to be set to zero on each run.
        addressReads = 0;
        // The city columns of the two tables mark the statements that read places: one for partner
        // rows and one for delivery addresses.
        Database::setStatementHook([](const Database&, const QString& sql) {
            if (sql.contains("AEMPR_CIDADE") || sql.contains("AENDR_CIDADE")) ++addressReads;
        });
        auto s = openFixture();
        s->cmdConsultar()->click();
        // Removed before the checks, because a failing check leaves the function at once and the
        // hook would stay active for later tests.
        Database::setStatementHook(nullptr);
        QVERIFY(MsgBox::texts().isEmpty());
        // Two in all, although the grid lists several budgets: a look-up per budget would raise
        // the count.
        QCOMPARE(addressReads, 2);
    }

    void exportOfTheGrid() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        const QString text = QString::fromLatin1(test::exportedFile(s->cmdGeraArq(), dir.filePath("ORCAMENTOS.TXT")));
        // Splitting at each line end gives one part more than there are line ends, hence the - 1.
        // The file has a line for every grid row, the two heading rows and the blank ones
        // included.
        QCOMPARE(text.split('\n').size() - 1, s->grid()->rows());
        QVERIFY(text.contains("0000000003"));
        QVERIFY(text.contains("CIDADE ENTREGA"));
    }
};

// Makes the application object the widgets need and runs the slots. The include below it supplies
// the meta-object code, which is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstDbBudgetDeliveryQuery)
#include "tst_db_budget_delivery_query.moc"
