// The budget print screen (1.3.7) driven as a user drives it: the default
// selection on the demo budgets against the statement run directly with
// IPI and conversion summed here; a table of selections on a fixture of
// its own; the filter checks; the history note viewer; the printed list.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "budget_print_screen.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "history_note_viewer.h"
#include "maskedit.h"
#include "msgbox.h"
#include "print_aids.h"
#include "printer.h"
#include "register_budget_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// The session is started under this name, and registered() expects it in the window title.
const QString kUser = QStringLiteral("ADMIN");
const QString kOpen = QStringLiteral("ORCAMENTO");

// A shown amount ("1.234,56") in hundredths.
qint64 Cents(const QString& shown) {
    QString t = shown;
    // The thousands points must go before the comma becomes a point; the other way round the
    // decimal point would be removed too. "1.234,56" becomes "1234,56" and then "1234.56".
    t.remove('.').replace(',', '.');
    // Rounds rather than truncates, because a product such as 1234.56 * 100 need not be exact in a
    // double.
    return qRound64(t.toDouble() * 100);
}

// Names are read as UTF-8 because some hold accents, as in "txtCódigoEmpresaInicial". The result
// is null when there is no such box, and most callers use it unchecked.
QLineEdit* box(QWidget* s, const char* name) { return s->findChild<QLineEdit*>(QString::fromUtf8(name)); }

// Reads the budget numbers of column 3 in grid order, skipping the heading in row 0. After a
// selection that found nothing the grid keeps one row with a blank number, so the result is a list
// holding "" and not an empty list.
QStringList Budgets(FlexGrid* g) {
    QStringList out;
    for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, 3);
    return out;
}

// Fixture of company 09: budgets with one line each unless told.
struct Delivery {
    // Deliveries with the same line and different parcels belong to one item line. Its item and
    // application are taken from the first of them, so they should be alike in the rest.
    const char* line;
    const char* parcel;
    const char* item;
    // The discount is a percentage of quantity times unit price; delivered is a quantity, and
    // anything but 0 drops the whole line from the selection.
    double qty, unit, discount, delivered;
    // "S" is an open delivery; another value, such as the "C" of budget 3, drops the line.
    const char* status;
    const char* currency;
    // Stored as yyyyMMdd text; it also picks the exchange rate of a foreign currency.
    const char* day;
    // "ORCAMENTO" while the line is still a budget; one line with another value hides the whole
    // budget.
    const char* application;
};
} // namespace

// The tests drive real screens over one demo database, to which initTestCase adds company 09 with
// known figures. They open a fresh screen where they need one and leave the tables as they are, so
// what carries over between tests is the session's company, the message log, the system printer
// and the document hook; init() resets the first two.
class TstDbBudgetPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Receives the printed files and is deleted with its contents when the test object goes.
    QTemporaryDir pdf;

    void company(const QString& code) { test::useCompany(code); }

    std::unique_ptr<BudgetPrintScreen> openScreen() {
        return test::showActiveScreen<BudgetPrintScreen>();
    }
    // The company is switched before the screen opens. The currency is set by hand, since the
    // default comes in when its box gets the focus and a blank one is refused by "Consultar".
    std::unique_ptr<BudgetPrintScreen> openFixture() {
        company("09");
        auto s = openScreen();
        box(s.get(), "txtMoeda")->setText("REAL");
        return s;
    }

private slots:
    // Dialogs are scripted first and the session is started last, once the tables hold the rows
    // the screens will read.
    void initTestCase() {
        test::scriptDialogs(pdf.filePath("budget.pdf"));
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(5);
        // Partners, items, fiscal classes and a currency of the fixture.
        const QString longName = QString("Comercial de Parafusos e Ferragens Industriais do Vale Ltda").leftJustified(60, 'X');
        // The name is 59 characters long and padded with one X to 60. printedList relies on this
        // length to make the customer text take a line of its own.
        db::InsertRow(*db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "80001"}, {"AEMPR_RAZAO_SOCIAL", longName}});
        // 80009, the customer of budget 5, is not inserted here, which keeps that budget out of
        // the selection.
        db::InsertRow(*db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "80002"}, {"AEMPR_RAZAO_SOCIAL", "Cliente Dois"}});
        db::InsertRow(*db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "00901"}, {"AEMPR_RAZAO_SOCIAL", "Representante Nove"}});
        for (const char* item : {"BUDIT1", "BUDIT2"})
            db::InsertRow(*db, "ENGAITCD", {{"AITCD_COD_ITEM", item}, {"AITCD_DESCRICAO", "Item do orçamento"}});
        // BUDIT1 alone is given a fiscal class, so of the fixture's budgets just number 1, the one
        // that uses it, shows an IPI amount.
        db::InsertRow(*db, "CSTADCIT", {{"ADCIT_EMPRESA", "09"}, {"ADCIT_UNIDADE", "MATRIZ"}, {"ADCIT_COD_ITEM", "BUDIT1"},
                                        {"ADCIT_CLASS_FISCAL", "CF10"}});
        db::InsertRow(*db, "GRLACLFI", {{"ACLFI_EMPRESA", "09"}, {"ACLFI_UNIDADE", "MATRIZ"}, {"ACLFI_CLASS_FISCAL", "CF10"},
                                        {"ACLFI_IPI", 10}});
        db::InsertRow(*db, "GRLAMOED", {{"AMOED_CODIGO", "TESTE"}, {"AMOED_DESCRICAO", "Moeda de teste"}});
        // A rate holds from its day until the next one. A delivery on 20240115 is converted at 2,
        // and one on 20240210 at 3, the rate of 20240201.
        db::InsertRow(*db, "GRLACOTA", {{"ACOTA_MOEDA_COTA", "TESTE"}, {"ACOTA_DATA_COTA", "20240101"}, {"ACOTA_VALOR_COTA", 2}});
        db::InsertRow(*db, "GRLACOTA", {{"ACOTA_MOEDA_COTA", "TESTE"}, {"ACOTA_DATA_COTA", "20240201"}, {"ACOTA_VALOR_COTA", 3}});
        struct Budget {
            const char* number;
            const char* customer;
            std::vector<Delivery> deliveries;
        };
        // Of these seven, budgets 1, 4, 6 and 7 come out of the default selection; 2, 3 and 5 stay
        // out, each for a different reason. fixtureSelections_data and fixtureFigures repeat these
        // numbers and amounts.
        const std::vector<Budget> budgets = {
            // IPI 10 % of 1.000,00 - 100,00.
            {"0000000001", "80001", {{"01", "001", "BUDIT1", 10, 100, 10, 0, "S", "REAL", "20240110", "ORCAMENTO"}}},
            // A confirmed line hides the budget.
            {"0000000002", "80002",
             {{"01", "001", "BUDIT2", 1, 10, 0, 0, "S", "REAL", "20240110", "ORCAMENTO"},
              {"02", "001", "BUDIT2", 1, 10, 0, 0, "S", "REAL", "20240110", "AP-9"}}},
            // A cancelled delivery drops its only line.
            {"0000000003", "80002",
             {{"01", "001", "BUDIT2", 1, 10, 0, 0, "S", "REAL", "20240110", "ORCAMENTO"},
              {"01", "002", "BUDIT2", 1, 10, 0, 0, "C", "REAL", "20240210", "ORCAMENTO"}}},
            // A delivered line drops, the other stays.
            {"0000000004", "80002",
             {{"01", "001", "BUDIT2", 4, 10, 0, 1, "S", "REAL", "20240110", "ORCAMENTO"},
              {"02", "001", "BUDIT2", 2, 50, 0, 0, "S", "REAL", "20240110", "ORCAMENTO"}}},
            // A customer missing from the partners.
            {"0000000005", "80009", {{"01", "001", "BUDIT2", 1, 10, 0, 0, "S", "REAL", "20240110", "ORCAMENTO"}}},
            // An item missing from the items adds nothing.
            {"0000000006", "80002",
             {{"01", "001", "NOITEM", 1, 999, 0, 0, "S", "REAL", "20240110", "ORCAMENTO"},
              {"02", "001", "BUDIT2", 1, 10, 0, 0, "S", "REAL", "20240110", "ORCAMENTO"}}},
            // A foreign currency at each delivery's day: 10 x 2 + 10 x 3.
            {"0000000007", "80002",
             {{"01", "001", "BUDIT2", 1, 10, 0, 0, "S", "TESTE", "20240115", "ORCAMENTO"},
              {"01", "002", "BUDIT2", 1, 10, 0, 0, "S", "TESTE", "20240210", "ORCAMENTO"}}},
        };
        for (const Budget& b : budgets) {
            // The issue date is 20240105 throughout, which blankDatesAndTheirOrder relies on. The
            // item count is a stored 2 even for budget 1, which has one line, so the figure shown
            // can be told from a count of lines.
            db::InsertRow(*db, "VNDYPECD", {{"APECD_EMPRESA", "09"}, {"APECD_UNIDADE", "MATRIZ"}, {"APECD_PEDIDO", b.number},
                                            {"APECD_TIPO_CLI", "C"}, {"APECD_CLIENTE", b.customer},
                                            {"APECD_DATA_EMISSAO", "20240105"}, {"APECD_NRO_ITENS", "00002"},
                                            {"APECD_TIPO_REPRE", "R"}, {"APECD_REPRE", "00901"}});
            QSet<QString> lines;
            for (const Delivery& d : b.deliveries) {
                if (!lines.contains(d.line)) {
                    lines.insert(d.line);
                    db::InsertRow(*db, "VNDYPEIT", {{"APEIT_EMPRESA", "09"}, {"APEIT_UNIDADE", "MATRIZ"},
                                                    {"APEIT_PEDIDO", b.number}, {"APEIT_LINHA", d.line},
                                                    {"APEIT_COD_ITEM", d.item}, {"APEIT_APLICACAO", d.application}});
                }
                // One row per parcel, with the unit price in APEPC_VALOR_ENC; the gross value is
                // this price times the ordered quantity.
                db::InsertRow(*db, "VNDYPEPC", {{"APEPC_EMPRESA", "09"}, {"APEPC_UNIDADE", "MATRIZ"}, {"APEPC_PEDIDO", b.number},
                                                {"APEPC_LINHA", d.line}, {"APEPC_PARCELA", d.parcel}, {"APEPC_DATA_PREV", d.day},
                                                {"APEPC_QTD_PEDIDA", d.qty}, {"APEPC_QTD_ENTREGUE", d.delivered},
                                                {"APEPC_MOEDA", d.currency}, {"APEPC_VALOR_ENC", d.unit},
                                                {"APEPC_PERC_DESCONT", d.discount}, {"APEPC_STATUS", d.status}});
            }
        }
        // History notes: the newest printable one is shown.
        auto note = [&](const char* budget, const QDate& day, const char* hour, const char* status, const QString& text) {
            // The day is passed as a date and the hour as text; budgets 1 and 4 get notes, the
            // others none.
            db::InsertRow(*db, "HistOrcamento", {{"CODIGOEMP", "09"}, {"CODIGOUNIDADE", "MATRIZ"}, {"PEDIDO", budget},
                                                 {"REGISTRO", day}, {"HORA", hour}, {"STATUS", status}, {"HISTORICO", text}});
        };
        QString long250;
        // Repeats the alphabet so that the viewer's pieces of 90 differ in their start: the second
        // begins at letter 90 % 26 = 12, "M", and the third at 180 % 26 = 24, "Y". A piece cut or
        // placed wrongly shows up.
        for (int i = 0; i < 250; ++i) long250 += QChar('A' + i % 26);
        note("0000000001", QDate(2024, 1, 5), "0900", "01", "velha");
        // This is the note the viewer must show. The three blanks at the end must not appear
        // there.
        note("0000000001", QDate(2024, 1, 6), "0900", "01", long250 + "   ");
        // A day newer than the note above, but with status 07, so it must be passed over; taking
        // the latest day alone would show this text.
        note("0000000001", QDate(2024, 1, 7), "0900", "07", "inativa, mais nova");
        // Exactly one viewer row of 90 characters, the boundary at which no second piece may
        // appear.
        note("0000000004", QDate(2024, 1, 5), "1000", "02", QString(90, 'N'));
        tdb->startSession(kUser);
    }

    // Runs before each test and each data row. It brings the company back to 09 after
    // defaultSelectionMatchesDirectSums has switched to 01, and empties the message log that many
    // tests expect to start blank.
    void init() {
        MsgBox::clearLog();
        company("09");
    }

    void registered() {
        registerBudgetScreens();
        QVERIFY(HasScreen("137"));
        // FindScreen returns a function that makes the screen; the second pair of brackets calls
        // it, and the unique_ptr owns the result.
        std::unique_ptr<QWidget> w(FindScreen("137")());
        QCOMPARE(w->objectName(), QString("frmRelOrvPre"));
        QVERIFY(w->windowTitle().startsWith(QString::fromUtf8("Impressão de Orçamento - ADMIN (EMPRESA DEMO) - ")));
    }

    // The demo's open budgets of a company, budget by budget, against sums
    // made here from the rule: a budget whose lines are all still in
    // "ORCAMENTO", each line counted while none of its deliveries is
    // delivered or other than open ("S"), gross and discount per delivery,
    // converted at the rate of its delivery day, the IPI of the item's
    // fiscal class on gross less discount.
    void defaultSelectionMatchesDirectSums() {
        company("01");
        auto s = openScreen();
        // Entering the box is what fills in the currency, so the focus must come before
        // "Consultar" is clicked.
        box(s.get(), "txtMoeda")->setFocus();  // the default currency comes in
        QCOMPARE(box(s.get(), "txtMoeda")->text(), QString("REAL"));
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // With the heading in row 0 this asks for at least 20 budgets, so the comparison below
        // cannot pass on an empty or tiny grid.
        QVERIFY(g->rows() > 20);
        QVERIFY(s->cmdImprimirRel()->isEnabled() && s->cmdImprimirOrc()->isEnabled());
        Database& db = Session.db();
        // Gross, discount and IPI by budget number, to be compared with grid columns 10, 9 and 6.
        QMap<QString, double> g0, d0, i0;
        // The two exclusions work at different levels. NOT IN removes a whole budget as soon as
        // one line has another application; NOT EXISTS removes a single line, with its open
        // deliveries too, when one of its deliveries is delivered or not "S".
        Recordset rs = db.openRecordset(
            "SELECT P.APEPC_PEDIDO AS PEDIDO, P.APEPC_MOEDA AS MOEDA, P.APEPC_DATA_PREV AS ENTREGA, I.APEIT_COD_ITEM AS CODITEM, "
            "P.APEPC_VALOR_ENC * P.APEPC_QTD_PEDIDA AS VALORBRUTO, "
            "P.APEPC_VALOR_ENC * P.APEPC_QTD_PEDIDA * P.APEPC_PERC_DESCONT / 100 AS VALORDESC "
            "FROM VNDYPEPC P JOIN VNDYPEIT I ON I.APEIT_EMPRESA = P.APEPC_EMPRESA AND I.APEIT_UNIDADE = P.APEPC_UNIDADE "
            "AND I.APEIT_PEDIDO = P.APEPC_PEDIDO AND I.APEIT_LINHA = P.APEPC_LINHA "
            "WHERE P.APEPC_EMPRESA = '01' AND P.APEPC_UNIDADE = 'MATRIZ' "
            "AND P.APEPC_PEDIDO NOT IN (SELECT APEIT_PEDIDO FROM VNDYPEIT WHERE APEIT_EMPRESA = '01' "
            "AND APEIT_UNIDADE = 'MATRIZ' AND APEIT_APLICACAO <> 'ORCAMENTO') "
            "AND NOT EXISTS (SELECT * FROM VNDYPEPC D WHERE D.APEPC_EMPRESA = P.APEPC_EMPRESA "
            "AND D.APEPC_UNIDADE = P.APEPC_UNIDADE AND D.APEPC_PEDIDO = P.APEPC_PEDIDO AND D.APEPC_LINHA = P.APEPC_LINHA "
            "AND (D.APEPC_QTD_ENTREGUE <> 0 OR D.APEPC_STATUS <> 'S'))");
        for (; !rs.eof(); rs.moveNext()) {
            const QString budget = rs.text("PEDIDO");
            const QString currency = rs.text("MOEDA").trimmed();
            double rate = 1;
            if (currency != "REAL") {
                // Sorted downwards, so the value taken is the latest rate on or before the
                // delivery day.
                auto r = db.scalar("SELECT ACOTA_VALOR_COTA FROM GRLACOTA WHERE ACOTA_MOEDA_COTA = " + SqlQuote(currency) +
                                   " AND ACOTA_DATA_COTA <= " + SqlQuote(rs.text("ENTREGA")) + " ORDER BY ACOTA_DATA_COTA DESC");
                // A missing rate stops the test here instead of letting the amount count at the
                // rate 1.
                QVERIFY(r);
                rate = r->toDouble();
            }
            const double gross = rs.number("VALORBRUTO") * rate, disc = rs.number("VALORDESC") * rate;
            auto ipi = db.scalar("SELECT ACLFI_IPI FROM CSTADCIT, GRLACLFI WHERE ADCIT_EMPRESA = '01' AND ADCIT_UNIDADE = 'MATRIZ' "
                                 "AND ADCIT_COD_ITEM = " + SqlQuote(rs.text("CODITEM")) +
                                 " AND ACLFI_EMPRESA = ADCIT_EMPRESA AND ACLFI_UNIDADE = ADCIT_UNIDADE "
                                 "AND ACLFI_CLASS_FISCAL = ADCIT_CLASS_FISCAL");
            g0[budget] += gross;
            d0[budget] += disc;
            // An item without a fiscal class adds no IPI. Its budget may then have no entry, and
            // the read of i0[b] below gives 0.
            if (ipi) i0[budget] += (gross - disc) * ipi->toDouble() / 100;
        }
        // Equal counts, together with the check that each grid budget is in the sums, show that no
        // budget is missing from the grid.
        QCOMPARE(g->rows() - 1, int(g0.size()));
        for (int r = 1; r < g->rows(); ++r) {
            const QString b = g->textMatrix(r, 3);
            QVERIFY2(g0.contains(b), qPrintable(b));
            // One hundredth of difference is allowed, since sums of doubles can fall on either
            // side of a rounding limit; the IPI, a further product and division, is allowed two.
            QVERIFY2(qAbs(Cents(g->textMatrix(r, 10)) - qRound64(g0[b] * 100)) <= 1, qPrintable(b));
            QVERIFY2(qAbs(Cents(g->textMatrix(r, 9)) - qRound64(d0[b] * 100)) <= 1, qPrintable(b));
            QVERIFY2(qAbs(Cents(g->textMatrix(r, 6)) - qRound64(i0[b] * 100)) <= 2, qPrintable(b));
            // Each shown figure is rounded by itself.
            QVERIFY(qAbs(Cents(g->textMatrix(r, 11)) -
                         (Cents(g->textMatrix(r, 10)) - Cents(g->textMatrix(r, 9)) + Cents(g->textMatrix(r, 6)))) <= 1);
            QCOMPARE(g->textMatrix(r, 7), QString("0,00"));
        }
    }

    void fixtureSelections_data() {
        // Twelve characters, cut by position: "C80001C80001" gives kind "C", code "80001", kind
        // "C", code "80001".
        QTest::addColumn<QString>("kinds");  // initial kind, code, final kind, code
        QTest::addColumn<QStringList>("budgets");
        QTest::newRow("defaults") << "C00000C99999" << QStringList{"0000000001", "0000000004", "0000000006", "0000000007"};
        // No message is expected although code 00100 is above 00050, since kind C is below F.
        // Compared as one text, C80001 would lie between the two limits; the empty result shows
        // that kind and code limit the selection separately.
        QTest::newRow("C00100 to F00050") << "C00100F00050" << QStringList{""};
        QTest::newRow("one customer") << "C80001C80001" << QStringList{"0000000001"};
    }
    void fixtureSelections() {
        QFETCH(QString, kinds);
        QFETCH(QStringList, budgets);
        auto s = openFixture();
        box(s.get(), "txtTipoEmpresaInicial")->setText(kinds.mid(0, 1));
        box(s.get(), "txtCódigoEmpresaInicial")->setText(kinds.mid(1, 5));
        box(s.get(), "txtTipoEmpresaFinal")->setText(kinds.mid(6, 1));
        box(s.get(), "txtCódigoEmpresaFinal")->setText(kinds.mid(7, 5));
        s->cmdConsultar()->click();
        QVERIFY(MsgBox::texts().isEmpty());
        FlexGrid* g = s->grid();
        QCOMPARE(Budgets(g), budgets);
        // An empty selection keeps a single row with its text in column 0, and neither print
        // button may be used.
        if (budgets == QStringList{""}) {
            QCOMPARE(g->textMatrix(1, 0), QString("Sem movimento"));
            QVERIFY(!s->cmdImprimirRel()->isEnabled());
            QVERIFY(!s->cmdImprimirOrc()->isEnabled());
        }
    }

    void fixtureFigures() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Finds a budget's grid row by its number, so the checks do not depend on the grid's
        // order; -1 means it is not there.
        auto row = [g](const QString& b) {
            for (int r = 1; r < g->rows(); ++r)
                if (g->textMatrix(r, 3) == b) return r;
            return -1;
        };
        // IPI 10 % on 1.000,00 less 100,00.
        const int r1 = row("0000000001");
        // Ten pieces at 100 give 1.000,00 gross. Less the discount of 100,00 and plus the IPI of
        // 90,00, the total in column 11 is 990,00.
        QCOMPARE(g->textMatrix(r1, 10), QString("1.000,00"));
        QCOMPARE(g->textMatrix(r1, 9), QString("100,00"));
        QCOMPARE(g->textMatrix(r1, 6), QString("90,00"));
        QCOMPARE(g->textMatrix(r1, 11), QString("990,00"));
        QCOMPARE(g->textMatrix(r1, 8), QString("0,00"));
        QCOMPARE(g->textMatrix(r1, 13), QString("Representante Nove"));
        QCOMPARE(g->textMatrix(r1, 4), QString("05/01/2024"));
        // Comes from the item count stored with the budget: number 1 has one line, yet 2 is shown.
        QCOMPARE(g->textMatrix(r1, 5), QString("2"));
        // The same day as in column 4, but as yyyyMMdd, a form whose text order is also date
        // order.
        QCOMPARE(g->textMatrix(r1, 14), QString("20240105"));
        QCOMPARE(g->textMatrix(row("0000000004"), 10), QString("100,00"));   // the open line only
        QCOMPARE(g->textMatrix(row("0000000006"), 10), QString("10,00"));    // the item that exists
        QCOMPARE(g->textMatrix(row("0000000007"), 10), QString("50,00"));    // 10 x 2 + 10 x 3
        // In the deliveries' own currency nothing is converted.
        box(s.get(), "txtMoeda")->setText("TESTE");
        // The same screen and grid are filled again, and the row is looked up anew because its
        // place may have changed.
        s->cmdConsultar()->click();
        QCOMPARE(g->textMatrix(row("0000000007"), 10), QString("20,00"));
    }

    void normalisingAndChecks_data() {
        QTest::addColumn<QStringList>("typed");   // box name, text, ...
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("after");   // box name, text after "Consultar"
        // Numbers are filled with zeros on the left, a budget to ten digits and a representative
        // to five; a blank kind becomes one space, not an empty text.
        QTest::newRow("normalised") << QStringList{"txtPedidoInicial", "123", "txtRepresentanteInicial", "7",
                                                   "txtTipoEmpresaInicial", ""}
                                    << "" << ""
                                    << QStringList{"txtPedidoInicial", "0000000123", "txtRepresentanteInicial", "00007",
                                                   "txtTipoEmpresaInicial", " "};
        // "F" is above the final kind the screen opens with, so changing the initial kind alone is
        // enough for the message.
        QTest::newRow("kinds") << QStringList{"txtTipoEmpresaInicial", "F"}
                               << QString::fromUtf8("Tipo de Empresa inicial deve ser menor ou igual ao final.")
                               << "txtTipoEmpresaInicial" << QStringList{};
        QTest::newRow("codes") << QStringList{"txtCódigoEmpresaInicial", "90000", "txtCódigoEmpresaFinal", "10"}
                               << QString::fromUtf8("Código de Empresa inicial deve ser menor ou igual ao final.")
                               << QString::fromUtf8("txtCódigoEmpresaInicial") << QStringList{};
        QTest::newRow("representatives") << QStringList{"txtRepresentanteInicial", "5", "txtRepresentanteFinal", "4"}
                                         << QString::fromUtf8("Código de representante inicial deve ser menor ou igual a final.")
                                         << "txtRepresentanteInicial" << QStringList{};
        QTest::newRow("budgets") << QStringList{"txtPedidoInicial", "9", "txtPedidoFinal", "8"}
                                 << QString::fromUtf8("Orçamento inicial deve ser menor ou igual a final.")
                                 << "txtPedidoInicial" << QStringList{};
        QTest::newRow("currency blank") << QStringList{"txtMoeda", ""}
                                        << QString::fromUtf8("Moeda inválida, não pode estar em branco") << "txtMoeda"
                                        << QStringList{};
        QTest::newRow("currency unknown") << QStringList{"txtMoeda", "XYZ"}
                                          << QString::fromUtf8("Moeda não cadastrada. Verifique e corrija") << "txtMoeda"
                                          << QStringList{};
        QTest::newRow("days blank") << QStringList{"txtDia", ""}
                                    << QString::fromUtf8("Número de dias inválido, verifique e corrija") << "txtDia"
                                    << QStringList{};
    }
    void normalisingAndChecks() {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QStringList, after);
        auto s = openFixture();
        // The list holds pairs of box name and text. The i + 1 bound keeps an odd last entry from
        // being read past the end.
        for (int i = 0; i + 1 < typed.size(); i += 2) {
            QLineEdit* b = box(s.get(), typed[i].toUtf8().constData());
            QVERIFY2(b, qPrintable(typed[i]));
            // Masked boxes take their content through setValue, plain ones through setText.
            if (auto* m = qobject_cast<MaskEdit*>(b)) m->setValue(typed[i + 1]);
            else b->setText(typed[i + 1]);
        }
        // Drops whatever was shown while the boxes were being filled, so that the messages checked
        // below come from "Consultar" alone.
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        if (message.isEmpty()) {
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            QVERIFY(s->grid()->isVisible());
        } else {
            // A refused filter gives exactly one message, puts the focus in the box to correct and
            // leaves the grid hidden.
            QCOMPARE(MsgBox::texts(), QStringList{message});
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(!s->grid()->isVisible());
        }
        for (int i = 0; i + 1 < after.size(); i += 2) QCOMPARE(box(s.get(), after[i].toUtf8().constData())->text(), after[i + 1]);
    }

    void blankDatesAndTheirOrder() {
        auto s = openFixture();
        auto* from = s->findChild<MaskEdit*>("txtInicial");
        auto* to = s->findChild<MaskEdit*>("txtFinal");
        // A blank initial date is accepted without a message, and the focus moves on to the final
        // one.
        test::typeDate(from, "");
        QVERIFY(MsgBox::texts().isEmpty());
        QVERIFY(to->hasFocus());
        // A date typed with a two-digit year is completed: 010124 becomes 01012024.
        test::typeDate(to, "010124");
        QVERIFY(MsgBox::texts().isEmpty());
        QCOMPARE(to->value(), QString("01012024"));
        // 2 January against 1 January: the message appears on typing the final date, before
        // "Consultar" is clicked.
        test::typeDate(from, "02012024");
        test::typeDate(to, "01012024");
        QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Data final deve ser maior ou igual a data inicial")});
        // Only the days up to a final date.
        from->clearValue();
        // The fixture's budgets were issued on 5 January, so a final date of the 4th leaves none,
        // even with a blank initial date.
        to->setValue("04012024");
        s->cmdConsultar()->click();
        QCOMPARE(s->grid()->textMatrix(1, 0), QString("Sem movimento"));
    }

    void viewerShowsTheNewestPrintableNote_data() {
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QStringList>("rows");
        QString long250;
        for (int i = 0; i < 250; ++i) long250 += QChar('A' + i % 26);
        // 250 characters fill rows of 90, 90 and 70, followed by a blank row. A single full row in
        // the next case is followed by three blanks, and a budget without a note shows two blank
        // rows.
        QTest::newRow("250 characters") << "0000000001" << QStringList{long250.left(90), long250.mid(90, 90), long250.mid(180), ""};
        QTest::newRow("90 characters") << "0000000004" << QStringList{QString(90, 'N'), "", "", ""};
        QTest::newRow("no note") << "0000000006" << QStringList{"", ""};
    }
    void viewerShowsTheNewestPrintableNote() {
        QFETCH(QString, budget);
        QFETCH(QStringList, rows);
        auto s = openFixture();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        int row = -1;
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 3) == budget) row = r;
        // Row 0 is the heading and -1 means the budget was not found; both stop the test before
        // the click.
        QVERIFY(row > 0);
        test::clickCell(g, row, 3, true);
        // The viewer is a child of the screen, so it is looked for there; it must open with its
        // closing button focused.
        auto* v = s->findChild<HistoryNoteViewer*>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QString::fromUtf8("Consulte a observação do Orçamento"));
        QStringList shown;
        for (int r = 0; r < v->grdconsulta->rows(); ++r) shown << v->grdconsulta->textMatrix(r, 0);
        QCOMPARE(shown, rows);
        QVERIFY(v->cmdFim->hasFocus());
        QTest::keyClick(v, Qt::Key_Escape);
        // Waits for the viewer to disappear, as its removal may need another turn of the event
        // loop after the key.
        QTRY_VERIFY(!s->findChild<HistoryNoteViewer*>());
        // The budget number enters the viewer's statement quoted.
        QVERIFY(BudgetPrintScreen::historyNoteSql("0000000123").contains("PEDIDO = '0000000123'"));
    }

    void doubleClickOnNoMovementOrHeadingOpensNothing() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Row 0 is the heading, which has no budget to show a note for.
        test::clickCell(g, 0, 3, true);
        QVERIFY(!s->findChild<HistoryNoteViewer*>());
        // Numbers 8 and 9 are not used in the fixture, so this range gives the row without
        // movement.
        box(s.get(), "txtPedidoInicial")->setText("0000000008");
        box(s.get(), "txtPedidoFinal")->setText("0000000009");
        s->cmdConsultar()->click();
        QCOMPARE(g->textMatrix(1, 0), QString("Sem movimento"));
        test::clickCell(g, 1, 0, true);
        QVERIFY(!s->findChild<HistoryNoteViewer*>());
    }

    void headingSortFlagSurvivesLimpar() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // The order must be by value: as text "1.000,00" would come before "10,00", because the
        // point sorts before the digit 0.
        QVERIFY(s->headingSort()->clickAt(0, 10));   // numbers ascending first, by the hidden column
        QCOMPARE(g->textMatrix(1, 10), QString("10,00"));
        QCOMPARE(g->textMatrix(g->rows() - 1, 10), QString("1.000,00"));
        s->cmdLimpar()->click();
        QCOMPARE(box(s.get(), "txtMoeda")->text(), QString("REAL"));
        s->cmdConsultar()->click();
        // The flag was set by the click on column 10 and has to outlast both "Limpar" and the new
        // selection to give this order.
        QVERIFY(s->headingSort()->clickAt(0, 3));    // text: the flag is set, ascending now
        QCOMPARE(Budgets(g).first(), QString("0000000001"));
    }

    // The printed list: header, filter line, three lines a budget (four
    // for a long customer text), in the grid's order.
    void printedList() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        // Puts the budgets in the order 6, 7, 4, 1 by gross values of 10, 50, 100 and 1.000, so a
        // list printed in the order of the numbers would not match the grid.
        s->headingSort()->clickAt(0, 10);  // by gross value, ascending
        Printer& p = test::printToPdf(s->cmdImprimirRel(), pdf.filePath("list.pdf"));
        // The lines below are read with value(), which gives an empty text for a line that is not
        // there, so a short page fails a check instead of ending the program.
        const QStringList page = p.pageText(1);
        QVERIFY2(page.value(1).startsWith("KPXV -1.3.7- EMPRESA DEMO"), qPrintable(page.join('\n')));
        QVERIFY(page.value(2).startsWith(QString::fromUtf8("ORÇAMENTO EM REAL")));
        QVERIFY(page.value(4).startsWith(QString::fromUtf8("EMISSÃO : TODAS")));
        // The dates take the first 41 characters of the filter line and the company range starts
        // right after them; filterLineForms cuts at the same place.
        QCOMPARE(page.value(4).mid(41, 12), QString::fromUtf8("EMPRESA DE: "));
        QVERIFY(page.value(6).startsWith("EMPRESA"));
        QStringList order;
        // The budget number stands at position 63 with ten characters. Lines with anything else
        // there, such as headings and customer texts, are skipped.
        for (const QString& l : page)
            if (l.mid(63, 10).startsWith("000000000")) order << l.mid(63, 10);
        QCOMPARE(order, Budgets(s->grid()));
        // The long customer text takes a line of its own.
        const int at = page.indexOf(QRegularExpression("^C80001-.*"));
        QVERIFY(at > 0);
        // With the customer text on its own line, the number follows on the next one and the total
        // on the one after that. With a shorter name they would stand one line higher.
        QCOMPARE(page[at + 1].mid(63, 10), QString("0000000001"));
        QCOMPARE(page[at + 2].mid(142, 13).trimmed(), QString("990,00"));
        QVERIFY(s->cmdFim()->hasFocus());
    }

    void filterLineForms_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << "01012024" << "31012024" << QString::fromUtf8("EMISSÃO DE: 01/01/2024 ATÉ 31/01/2024");
        QTest::newRow("initial") << "01012024" << "" << QString::fromUtf8("EMISSÃO DE: 01/01/2024");
        QTest::newRow("final") << "" << "31012024" << QString::fromUtf8("EMISSÃO ATÉ: 31/01/2024");
    }
    void filterLineForms() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, line);
        auto s = openFixture();
        // The selection is made with blank dates, and the dates are filled in afterwards without
        // another "Consultar", so the header must read the boxes at printing time.
        s->cmdConsultar()->click();
        // Filters changed after the selection: the header shows them.
        s->findChild<MaskEdit*>("txtInicial")->setValue(from);
        s->findChild<MaskEdit*>("txtFinal")->setValue(to);
        Printer& p = test::printToPdf(s->cmdImprimirRel(), pdf.filePath("forms.pdf"));
        // Takes only the date part of the filter line, before the company range at position 41.
        QCOMPARE(p.pageText(1).value(4).left(41).trimmed(), line);
    }

    // 19 budgets at 58 lines a page: 15 blocks, then 4 under a new header.
    void pageBreaks() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Twenty rows are the heading and 19 budgets. The rows are written straight into the grid,
        // so the fixture's own selection does not matter beyond having filled it once.
        g->setRows(20);
        for (int r = 1; r < 20; ++r) {
            g->setTextMatrix(r, 0, "C");
            g->setTextMatrix(r, 1, "80002");
            g->setTextMatrix(r, 2, "Cliente Dois");
            g->setTextMatrix(r, 3, QString::number(r).rightJustified(10, '0'));
        }
        // The body is printed without the button and its dialog, so the output file and an empty
        // transcript have to be set up here.
        Printer& p = SystemPrinter();
        p.OutputFile = pdf.filePath("breaks.pdf");
        p.clearTranscript();
        Report r = s->reportFrame(p);
        // Set after reportFrame and before printBody, which breaks the pages by it. At three lines
        // a budget, 15 blocks take 45 of the 58 lines, and the last 4 go to the second page.
        r.linesPerPage = 58;
        s->printBody(r);
        // Ends the document before its pages are counted.
        EndPrint();
        QCOMPARE(p.pageCount(), 2);
        // Counts budgets by the line that starts with the customer, of which each block has one.
        auto blocks = [&p](int page) {
            int n = 0;
            for (const QString& l : p.pageText(page))
                if (l.startsWith("C80002-")) ++n;
            return n;
        };
        QCOMPARE(blocks(1), 15);
        QCOMPARE(blocks(2), 4);
        QVERIFY(p.pageText(2).value(2).startsWith(QString::fromUtf8("ORÇAMENTO EM")));
    }

    void printDialogCancelled() {
        auto s = openFixture();
        s->cmdConsultar()->click();
        Printer& p = SystemPrinter();
        p.clearTranscript();
        // The answer waits in a queue for the next print dialog, so it must be given before the
        // button is clicked.
        PrintDialog::queueAnswer(false);
        s->cmdImprimirRel()->click();
        // A cancelled dialog must leave the printer untouched. The transcript was cleared above
        // because earlier tests print on the same system printer.
        QVERIFY(p.transcript().empty());
        // After the cancelled print the five buttons must be usable again, not left disabled.
        for (QPushButton* b : {s->cmdConsultar(), s->cmdLimpar(), s->cmdFim(), s->cmdImprimirRel(), s->cmdImprimirOrc()})
            QVERIFY(b->isEnabled());
    }

    void documentButtonRunsItsHook() {
        auto s = openFixture();
        int runs = 0;
        // The hook is set on the class, not on this screen, and receives the screen whose button
        // was clicked. The checks inside it can end just the hook, which is why the number of runs
        // is compared afterwards.
        BudgetPrintScreen::setDocumentPrinter([&runs](BudgetPrintScreen& screen) {
            ++runs;
            QVERIFY(screen.checkFilters());
            QCOMPARE(screen.selection().budgetFrom, QString("0000000000"));
        });
        // The button stays disabled until a selection has found budgets.
        QVERIFY(!s->cmdImprimirOrc()->isEnabled());
        s->cmdConsultar()->click();
        s->cmdImprimirOrc()->click();
        QCOMPARE(runs, 1);
        // The hook refers to the local variable runs, so it must be removed before this function
        // returns.
        BudgetPrintScreen::setDocumentPrinter({});
    }
};

QTEST_MAIN(TstDbBudgetPrint)
#include "tst_db_budget_print.moc"
