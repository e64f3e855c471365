// The budget entry screen driven as a user does, on the demo database with
// a few budgets, customers and items of the test's own: the header chain
// and a new budget's defaults, the line and delivery checks, the grid and
// its totals, the buttons at each moment, the validation pass, the
// application the screen prepares, and browsing.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "budget_entry_screen.h"
#include "help.h"
#include "pick_list.h"
#include "budget_grid.h"
#include "currencies.h"
#include "currency.h"
#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "session.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "schema.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

// A sub-screen of the smallest kind, and a field whose check the tests steer.
class SmallEntry : public EntryScreen {
public:
    // The screen is the Qt parent, so the field is destroyed with it.
    QLineEdit* txtCampo = nullptr;
    // The check reads this flag each time it runs, so a test can switch between refusal and
    // acceptance on the same screen object.
    bool refuse = false;
    int reloads = 0;
    SmallEntry()
        : EntryScreen(Setup{.formName = QStringLiteral("frmTstSmall"),
                            .title = QStringLiteral("Teste"),
                            .fimCaption = QStringLiteral("&Voltar"),
                            .browse = false}) {
        txtCampo = new QLineEdit(this);
        txtCampo->setObjectName("txtCampo");
        fieldsLayout()->addWidget(txtCampo, 0, 0);
        FieldSpec f;
        f.hint = "Informe o campo.";
        // The lambda reads the flag through the captured this instead of copying its value. A
        // refusal returns through fail before next is reached, so a refused field does not pass
        // control on.
        f.check = [this] {
            if (refuse) return fail(txtCampo, "Campo recusado");
            next(txtCampo);
        };
        addField(txtCampo, f);
        finishLayout();
    }
    using EntryScreen::runWrite;
protected:
    void reloadGrid() override { ++reloads; }
};

namespace {
const QString kCompany = QStringLiteral("01");
// Unit keys are compared at their full width of eight, so "MATRIZ" carries two trailing blanks
// here. The fixture's rows and the tests' own queries both use this padded value, and they must
// stay the same.
const QString kUnit = PadRight(QStringLiteral("MATRIZ"), 8);
// Eight digits without separators, the form the tests type into the date fields and read back from
// value().
QString ddmmyyyy(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
// The database keeps dates as yyyyMMdd text. In that form text order is date order, which is why
// MIN, MAX and the comparisons on ACALE_DATA below give correct days.
QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
} // namespace

// Every test shares one temporary database and one screen pointer, and Qt Test runs the private
// slots in the order they are declared. Tests therefore start with limpar or loadBudget to leave
// the previous screen state behind, and some remove the rows they add so that later counts still
// hold. The helpers above the slots build the data, and the expected numbers in the tests come
// straight from it, so a change in fixture has to be followed through the assertions.
class TstDbBudgetEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // The screen has no parent, so this class owns it: openScreen replaces it and cleanupTestCase
    // deletes it. A copy of this pointer or of its child widgets does not survive a call of
    // openScreen.
    BudgetEntryScreen* s = nullptr;
    QString moeda;          // the company's default currency
    // The three work days are distinct and ascending, all at least ten days ahead. The budgets'
    // dated deliveries use work1 and work2, while work3 stays free so that typing it starts a new
    // delivery.
    QDate today, work1, work2, work3, sunday, issued;

    Database& db() { return Session.db(); }

    // Finds the first calendar day at or after the given one whose ACALE_SEQ_ADM is not '000'; the
    // given day itself counts. The calendar must reach that far, since without a matching row
    // there is no date to parse.
    QDate workingDayFrom(const QDate& from) {
        const auto v = db().scalar("SELECT MIN(ACALE_DATA) FROM CPRACALE WHERE ACALE_DATA >= " + SqlQuote(ymd(from)) +
                                   " AND ACALE_SEQ_ADM <> '000'");
        return QDate::fromString(v->toString().trimmed(), QStringLiteral("yyyyMMdd"));
    }

    // The mirror of workingDayFrom: the latest such day at or before the limit, the limit
    // included. It supplies issue dates that are neither in the future nor on a non-working day.
    QDate lastWorkingDay(const QDate& upTo) {
        const auto v = db().scalar("SELECT MAX(ACALE_DATA) FROM CPRACALE WHERE ACALE_DATA <= " + SqlQuote(ymd(upTo)) +
                                   " AND ACALE_SEQ_ADM <> '000'");
        return QDate::fromString(v->toString().trimmed(), QStringLiteral("yyyyMMdd"));
    }

    // Creates an orderable item, which takes a row in each of four tables. Zero for the multiple
    // or the batch leaves that rule without effect: TST-LIVRE has both at zero and accepts any
    // ordinary quantity, while TST-LOTE20 with batch 20 refuses 10.
    void item(const QString& code, double multiple, double batch) {
        const QString c = code;
        db::InsertRow(db(), "ENGAITCD", {{"AITCD_COD_ITEM", c}, {"AITCD_DESCRICAO", "Item " + c}, {"AITCD_UNID_MEDIDA", "PC"},
                                         {"AITCD_STS_DOCUM", "LB"}});
        db::InsertRow(db(), "ENGAITDT", {{"AITDT_EMPRESA", kCompany}, {"AITDT_UNIDADE", kUnit}, {"AITDT_COD_ITEM", c},
                                         {"AITDT_PROCEDENCIA", "F"}, {"AITDT_RV_LIB", "03"}});
        db::InsertRow(db(), "ADMAPEST", {{"APEST_EMPRESA", kCompany}, {"APEST_UNIDADE", kUnit}, {"APEST_COD_ITEM", c},
                                         {"APEST_PED_MULTIPLO", multiple}, {"APEST_LT_ECONOMICO", batch}});
        db::InsertRow(db(), "CSTADCIT", {{"ADCIT_EMPRESA", kCompany}, {"ADCIT_UNIDADE", kUnit}, {"ADCIT_COD_ITEM", c}});
    }
    // All partners share the main address "Rua Um 12, Centro, Joinville, SC" and the
    // representative 90004. The grid and address tests expect this address wherever a delivery's
    // address code has no row of its own in SUPAENDR.
    void partner(const QString& kind, const QString& code, const QString& name) {
        db::InsertRow(db(), "SUPAEMPR", {{"AEMPR_TIPO", kind}, {"AEMPR_CODIGO", code}, {"AEMPR_NOME_ABREV", name},
                                         {"AEMPR_RAZAO_SOCIAL", name + " Ltda"}, {"AEMPR_STATUS", "ZZ"},
                                         {"AEMPR_REPR", "90004"}, {"AEMPR_RUA_AV", "Rua Um"}, {"AEMPR_NRO", 12},
                                         {"AEMPR_BAIRRO_DIST", "Centro"}, {"AEMPR_CIDADE", "Joinville"},
                                         {"AEMPR_ESTADO", "SC"}});
    }
    // Writes the customer's defaults that a new budget copies: commission 3,5, discount 5, payment
    // 02, delivery 01, price table T90, carrier 90002 and sales type Z9. The situation decides the
    // credit check: the tests expect "1" to pass and "3" to be refused.
    void salesData(const QString& code, const QString& situation) {
        db::InsertRow(db(), "VNDAEMFD", {{"AEMFD_EMPRESA", kCompany}, {"AEMFD_UNIDADE", kUnit}, {"AEMFD_TIPO", "C"},
                                         {"AEMFD_CODIGO", code}, {"AEMFD_PERC_COMI", 3.5}, {"AEMFD_DESC_COMERCI", 5},
                                         {"AEMFD_COND_PGTO", "02"}, {"AEMFD_COND_FRETE", "01"}, {"AEMFD_PRAZO_ENTR", 0},
                                         {"AEMFD_TABELA_PRECO", "T90"}, {"AEMFD_COD_TRANSP", "90002"},
                                         {"AEMFD_REDESPACHO", ""}, {"AEMFD_SITUACAO", situation},
                                         {"AEMFD_DESTINO", "Z9"}});
        db::InsertRow(db(), "VNDAEMDF", {{"AEMDF_TIPO", "C"}, {"AEMDF_CODIGO", code}, {"AEMDF_MERCADO", "MERC" + code}});
    }
    // The number must be given at its full ten digits, because it is stored as passed; the screen
    // pads what the user types to the same width. The discount of 2 differs from the customer's 5,
    // so a test can tell which of the two reached the delivery.
    void header(const QString& number) {
        db::InsertRow(db(), "VNDYPECD", {{"APECD_EMPRESA", kCompany}, {"APECD_UNIDADE", kUnit}, {"APECD_PEDIDO", number},
                                         {"APECD_TABELA_PRECO", "T90"}, {"APECD_TIPO_CLI", "C"}, {"APECD_CLIENTE", "90001"},
                                         {"APECD_TRANSP", "90002"}, {"APECD_COND_PGTO", "02"}, {"APECD_COND_ENTR", "01"},
                                         {"APECD_DESTINO", "Z9"}, {"APECD_MATR_EMISSAO", "ADMIN"},
                                         {"APECD_DATA_EMISSAO", ymd(issued)},
                                         {"APECD_DATA_CADAST", ymd(work1.addDays(-30))}, {"APECD_DESCONTO", 2},
                                         {"APECD_MERCADO", "MERC90001"}, {"APECD_REPRE", "90004"}});
    }
    // The application ORCAMENTO is what marks the line as a budget's. browseWraps counts only
    // headers that have at least one such line.
    void line(const QString& number, const QString& ln, const QString& item) {
        db::InsertRow(db(), "VNDYPEIT", {{"APEIT_EMPRESA", kCompany}, {"APEIT_UNIDADE", kUnit}, {"APEIT_PEDIDO", number},
                                         {"APEIT_LINHA", ln}, {"APEIT_COD_ITEM", item}, {"APEIT_REV_ITEM", "01"},
                                         {"APEIT_APLICACAO", "ORCAMENTO"}});
    }
    // Returns the row without inserting it, so that callers can hand many rows to InsertRows in
    // one call. Address code 00 is the delivery place and 01 the billing place, which makes the
    // grid show two different addresses. A delivered quantity above zero makes the screen refuse
    // to work on the delivery.
    db::Row delivery(const QString& number, const QString& ln, const QString& parcela, const QDate& day, double qty,
                     double value, double disc, const QString& currency, double delivered = 0) {
        return {{"APEPC_EMPRESA", kCompany}, {"APEPC_UNIDADE", kUnit}, {"APEPC_PEDIDO", number}, {"APEPC_LINHA", ln},
                {"APEPC_PARCELA", parcela}, {"APEPC_DATA_PREV", ymd(day)}, {"APEPC_QTD_PEDIDA", qty},
                {"APEPC_QTD_ENTREGUE", delivered}, {"APEPC_MOEDA", currency}, {"APEPC_VALOR_ENC", value},
                {"APEPC_PERC_DESCONT", disc}, {"APEPC_PERC_COMI", 1}, {"APEPC_STATUS", "S"},
                {"APEPC_LOC_ENTREGA", "00"}, {"APEPC_LOC_COBRANCA", "01"}};
    }

    // Needs an open session with company and unit already set, because the default currency, the
    // server date and the keys depend on them. The currency and the dates come first since the
    // rows below are built from them.
    void fixture() {
        moeda = GetDefaultCurrency();
        today = GetServerDate().date();
        work1 = workingDayFrom(today.addDays(10));
        // Starting one day after work1 keeps the days apart. If work1 is a Friday followed by a
        // weekend without working rows, work2 becomes the Monday and work3 the Tuesday, provided
        // those are working days.
        work2 = workingDayFrom(work1.addDays(1));
        work3 = workingDayFrom(work2.addDays(1));
        // Qt numbers Monday 1 to Sunday 7, so the remainder is the number of days since the last
        // Sunday. On a Wednesday this goes back 3 + 7 = 10 days, on a Sunday 0 + 7. The result is
        // a Sunday 7 to 13 days ago, so the check for future dates cannot be what refuses it.
        sunday = today.addDays(-(today.dayOfWeek() % 7) - 7);
        // The budgets' issue date has to be a working day in the past, because the validation pass
        // checks it again when a loaded budget is saved.
        issued = lastWorkingDay(today.addDays(-30));
        partner("C", "90001", "Cliente Teste");
        partner("C", "90003", "Cliente Bloqueado");
        partner("T", "90002", "Transp Teste");
        partner("R", "90004", "Repre Teste");
        // Customer 90001 has only address 01 besides its main one. Code 05 can therefore stand for
        // an unknown address and 07 for one that falls back to the main address.
        db::InsertRow(db(), "SUPAENDR", {{"AENDR_TIPO_EMPR", "C"}, {"AENDR_CODIGO", "90001"}, {"AENDR_NUM_ENDER", "01"},
                                         {"AENDR_RUA_AV", "Av Dois"}, {"AENDR_NRO", 200}, {"AENDR_BAIRRO_DIST", "Sul"},
                                         {"AENDR_CIDADE", "Blumenau"}, {"AENDR_ESTADO", "SC"}});
        salesData("90001", "1");
        salesData("90003", "3");
        db::InsertRow(db(), "GRLATPVE", {{"ATPVE_CODIGO", "Z9"}, {"ATPVE_DESCRICAO", "Venda Teste"}, {"ATPVE_ABREVIADA", "VT"}});
        // A code of one character, which the screen is expected to show at the column's width of
        // two.
        db::InsertRow(db(), "GRLATPVE", {{"ATPVE_CODIGO", "a"}, {"ATPVE_DESCRICAO", "Tipo a"}, {"ATPVE_ABREVIADA", "a"}});
        // TSTX gets one rate, 2,5, dated 400 days back, and the totals must still find it. SEMTX
        // gets none, which is what provokes the message about a missing rate.
        db::InsertRow(db(), "GRLAMOED", {{"AMOED_CODIGO", "TSTX"}, {"AMOED_DESCRICAO", "Moeda teste"}});
        db::InsertRow(db(), "GRLAMOED", {{"AMOED_CODIGO", "SEMTX"}, {"AMOED_DESCRICAO", "Sem cotacao"}});
        db::InsertRow(db(), "GRLACOTA", {{"ACOTA_MOEDA_COTA", "TSTX"}, {"ACOTA_DATA_COTA", ymd(today.addDays(-400))},
                                         {"ACOTA_VALOR_COTA", 2.5}});
        item("TST-LIVRE", 0, 0);
        item("TST-MULT5", 5, 0);
        item("TST-MULT01", 0.1, 0);
        item("TST-LOTE20", 0, 20);
        // The maximum discount of 10 exists only for TST-LIVRE in table T90. TST-MULT5 has no such
        // row, so 99,99 passes there while 10,5 is refused here.
        db::InsertRow(db(), "VNDADMQT", {{"EMPRESA", kCompany}, {"UNIDADE", kUnit}, {"CODIGO_ITEM", "TST-LIVRE"},
                                         {"TABELA_PRECO", "T90"}, {"DSCNT_MAX_PERM", 10}});
        // The price is valid from five days ago to 400 days ahead, which is meant to cover both
        // today and the work days. The other items have no price row and so start at 0.
        db::InsertRow(db(), "VNDATITM", {{"ATITM_EMPRESA", kCompany}, {"ATITM_UNIDADE", kUnit}, {"ATITM_COD_ITEM", "TST-LIVRE"},
                                         {"ATITM_TABELA_PRECO", "T90"}, {"ATITM_DATA_INICIAL", ymd(today.addDays(-5))},
                                         {"ATITM_DATA_FIN", ymd(today.addDays(400))}, {"ATITM_MOEDA", moeda},
                                         {"ATITM_VALOR", 12.5}});
        // A budget: a discounted delivery, a foreign one, an item without its
        // item record, a delivered one.
        header("0000090001");
        line("0000090001", "01", "TST-LIVRE");
        line("0000090001", "02", "SEM-CADASTRO");
        line("0000090001", "03", "TST-LIVRE");
        // In the default currency these give 5 x 20 = 100, 3 x 7 = 21 and 4 x 1 = 4, together 125.
        // The foreign one gives 2 x 10 = 20 TSTX, or 50 at 2,5. The gross total is thus 175 and
        // the only discount is 10% of 100.
        db::InsertRows(db(), "VNDYPEPC", {delivery("0000090001", "01", "001", work1, 5, 20, 10, moeda),
                                          delivery("0000090001", "01", "002", work2, 2, 10, 0, "TSTX"),
                                          delivery("0000090001", "02", "001", work1, 3, 7, 0, moeda),
                                          delivery("0000090001", "03", "001", work1, 4, 1, 0, moeda, 1)});
        // 99 lines.
        header("0000090002");
        // Numbers 01 to 99 use up the two digits of a line number, so the budget has no next line
        // to offer.
        for (int i = 1; i <= 99; ++i) line("0000090002", QString::asprintf("%02d", i), "TST-LIVRE");
        // 998 deliveries on one line.
        header("0000090003");
        line("0000090003", "01", "TST-LIVRE");
        QList<db::Row> many;
        // The dates lie 2000 days before work1, so a delivery typed for work3 matches none of them
        // and needs a new number. With 001 to 998 taken, only 999 is left.
        for (int i = 1; i <= 998; ++i)
            many << delivery("0000090003", "01", QString::asprintf("%03d", i), work1.addDays(-2000), 1, 1, 0, moeda);
        db::InsertRows(db(), "VNDYPEPC", many);
        // Two deliveries in a currency without a rate.
        header("0000090004");
        line("0000090004", "01", "TST-LIVRE");
        // Two deliveries with the same missing rate show whether the message comes once for the
        // load or once for each row.
        db::InsertRows(db(), "VNDYPEPC", {delivery("0000090004", "01", "001", work1, 1, 10, 0, "SEMTX"),
                                          delivery("0000090004", "01", "002", work2, 1, 10, 0, "SEMTX")});
    }

    // Types a text into a field and presses Enter there.
    void type(QWidget* w, const QString& text) { test::typeEnter(w, text); }

    // Widgets report hasFocus only in the active window, so tests that open another window call
    // this before they check focus or send keys again.
    void activate() {
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
    }
    void openScreen() {
        // Deleting first leaves only one screen alive, and deleting the initial null pointer does
        // nothing.
        delete s;
        s = new BudgetEntryScreen;
        s->resize(1400, 1100);
        s->show();
        s->activateWindow();
        // QVERIFY in a helper returns from the helper only. If the window never becomes active the
        // failure is recorded, but the calling test carries on and the log below is not cleared.
        QVERIFY(QTest::qWaitForWindowActive(s));
        // Messages shown while opening must not count in the test that follows.
        MsgBox::clearLog();
    }
    // A loaded budget at its line field.
    void loadBudget(const QString& number) {
        // Clearing first makes the load independent of what an earlier test left on screen. The
        // message log is not touched, so a test that counts messages has to clear it itself,
        // before the load if the load's own messages matter.
        s->limpar();
        type(s->txtPedido, number);
    }

private slots:
    // The order matters: the session needs the database, the fixture needs the session's company
    // and unit, and the screen comes last because it reads the data prepared before it.
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        tdb->openDemo(7);
        tdb->makeSession();
        Session.CompanyCode = kCompany;
        Session.UnitCode = kUnit;
        Session.CompanyName = QStringLiteral("EMPRESA DEMONSTRACAO LTDA");
        // The user is padded to fifteen characters like a stored key, yet the caption and the
        // registration label are expected to show plain "ADMIN".
        Session.UserMatricula = PadRight(QStringLiteral("ADMIN"), 15);
        fixture();
        openScreen();
    }
    void cleanupTestCase() {
        // Takes things down in the reverse order: the screen first, then the session's database,
        // and only then the temporary database underneath.
        delete s;
        Session.AppDatabase.reset();
        tdb.reset();
    }

    void captionAndTotalsCaptions() {
        // The company name is cut to its first fifteen characters, so "EMPRESA DEMONSTRACAO LTDA"
        // appears as "EMPRESA DEMONST".
        QVERIFY(s->windowTitle().startsWith(u8("Orçamento de Vendas - ADMIN (EMPRESA DEMONST) - ")));
        QCOMPARE(s->lblDescTotalPed->text(), u8("Total Orçamento(") + moeda.trimmed() + ")");
        QCOMPARE(s->txtTipoVenda->currentText(), QStringLiteral("SemInfo"));
        QCOMPARE(s->txtEmissao->value(), ddmmyyyy(today));
        // Its "Excluir" deletes the whole budget, beside the line's and the delivery's.
        QCOMPARE(s->cmdExcluir->text(), u8("&Excluir Orçamento"));
    }

    void newBudgetTakesTheCustomersDefaults() {
        s->limpar();
        QVERIFY(s->txtPedido->hasFocus());
        // Enter on an empty number is how the user asks for a new budget.
        type(s->txtPedido, "");
        QVERIFY(s->header().novo);
        QVERIFY(s->txtTipoEmpresaInicial->hasFocus());
        type(s->txtTipoEmpresaInicial, "C");
        QVERIFY(s->txtCodigoEmpresaInicial->hasFocus());
        type(s->txtCodigoEmpresaInicial, "90001");
        // The customer's defaults must arrive without any message. The joined texts are there to
        // show what was said if this fails.
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));
        QCOMPARE(s->lblNomeCliente->text(), QStringLiteral("Cliente Teste Ltda"));
        QCOMPARE(s->txtCodigoTransportadora->text(), QStringLiteral("90002"));
        QCOMPARE(s->txtTipoVenda->currentText(), QStringLiteral("Z9"));
        QCOMPARE(s->txtCondEntrega->currentText(), QStringLiteral("01"));
        QCOMPARE(s->txtCondPag->currentText(), QStringLiteral("02"));
        QCOMPARE(s->txtCodigoRepresentante->text(), QStringLiteral("90004"));
        QCOMPARE(s->header().tabelaPreco, QStringLiteral("T90"));
        // The commission and the discount are the 3.5 and 5 written by salesData for this
        // customer.
        QCOMPARE(s->header().comissao, Currency::fromDouble(3.5));
        QCOMPARE(s->header().descontoCab, Currency::fromInt(5));
        QCOMPARE(s->header().mercado.trimmed(), QStringLiteral("MERC90001"));
        QVERIFY(s->txtEmissao->hasFocus());
        // The issue date: tomorrow, then a Sunday, are refused; today passes.
        type(s->txtEmissao, ddmmyyyy(today.addDays(1)));
        QCOMPARE(test::lastMessage(), u8("Data deverá ser menor ou igual a hoje. Corrija e tente novamente."));
        QVERIFY(s->errorOf(s->txtEmissao));
        type(s->txtEmissao, ddmmyyyy(sunday));
        QCOMPARE(test::lastMessage(), u8("Data improdutiva. Corrija e tente novamente."));
        // Today itself may be a weekend or holiday, so the accepted date is the last working day
        // up to today.
        const QDate lastWorking = lastWorkingDay(today);
        // Six digits are typed, with a two-digit year. The next lines expect the field to hold
        // eight digits afterwards and its error mark to be gone.
        type(s->txtEmissao, lastWorking.toString(QStringLiteral("ddMMyy")));
        QVERIFY(!s->errorOf(s->txtEmissao));
        QCOMPARE(s->txtEmissao->value(), ddmmyyyy(lastWorking));
        QVERIFY(s->txtCodigoRepresentante->hasFocus());
        type(s->txtCodigoRepresentante, "90004");
        type(s->txtCodigoTransportadora, "90002");
        QVERIFY(s->txtTipoVenda->hasFocus());
        // "a" is a two-character code "a ".
        type(s->txtTipoVenda, "a");
        QCOMPARE(s->txtTipoVenda->currentText(), QStringLiteral("a "));
        QCOMPARE(s->lblDescTipoVenda->text(), QStringLiteral("Tipo a"));
        type(s->txtCondEntrega, "01");
        type(s->txtCondPag, "02");
        QVERIFY(s->txtLinha->hasFocus());
    }

    void blockedCreditWarnsAndFailsValidation() {
        s->limpar();
        type(s->txtPedido, "");
        type(s->txtTipoEmpresaInicial, "C");
        // Cleared after the first fields so that the exact list comparison below covers the
        // customer check alone.
        MsgBox::clearLog();
        type(s->txtCodigoEmpresaInicial, "90003");
        QCOMPARE(MsgBox::texts(), QStringList{u8("Atenção, situação de crédito não permite inclusão de pedidos de venda.")});
        QVERIFY(s->txtCodigoEmpresaInicial->hasFocus());
        QVERIFY(s->errorOf(s->txtCodigoEmpresaInicial));
        // The validation pass stops at the customer: no later field is checked.
        s->txtEmissao->setValue(ddmmyyyy(today.addDays(1)));
        // The issue date now holds tomorrow, which would bring its own message if it were checked.
        // A list of exactly one message therefore proves that the pass ended at the customer.
        MsgBox::clearLog();
        QVERIFY(!s->validateFields());
        QCOMPARE(MsgBox::texts(), QStringList{u8("Atenção, situação de crédito não permite inclusão de pedidos de venda.")});
        QCOMPARE(s->txtEmissao->value(), ddmmyyyy(today.addDays(1)));
    }

    void budgetNumbers() {
        s->limpar();
        MsgBox::clearLog();
        type(s->txtPedido, "123");
        // The number is padded to ten digits before it is looked up, so the padding shows whether
        // or not the budget exists.
        QCOMPARE(s->txtPedido->text(), QStringLiteral("0000000123"));
        // The demo data may contain a budget with this number. The message is expected only when
        // it does not.
        const bool exists = db().openRecordset("SELECT 1 FROM VNDYPECD WHERE APECD_EMPRESA = '01' AND APECD_UNIDADE = " +
                                               SqlQuote(kUnit) + " AND APECD_PEDIDO = '0000000123'").first();
        if (!exists) QCOMPARE(test::lastMessage(), u8("Orçamento não cadastrado. Corrija e tente novamente."));
        type(s->txtPedido, "99999");
        QCOMPARE(test::lastMessage(), u8("Orçamento não cadastrado. Corrija e tente novamente."));
        QVERIFY(s->errorOf(s->txtPedido));
        QVERIFY(s->txtPedido->hasFocus());
        MsgBox::clearLog();
        type(s->txtPedido, "90002");
        QCOMPARE(MsgBox::texts(), QStringList{u8("O número de linhas excede o permitido, verifique e corrija")});
        type(s->txtPedido, "90001");
        QCOMPARE(s->txtLinha->text(), QStringLiteral("04"));
        QVERIFY(s->txtLinha->hasFocus());
        // Both parts come from the header row: the user who issued it and the registration date,
        // which fixture sets 30 days before work1.
        QCOMPARE(s->lblCadastro->text(), "ADMIN em " + work1.addDays(-30).toString("dd/MM/yyyy"));
    }

    // An empty item ends the row at the line number and an empty field ends it after the item.
    // Otherwise the field names the input that receives the value, and the inputs before it get
    // valid entries. An empty message means that the whole path must pass in silence.
    void lineItemDeliveryChecks_data() {
        QTest::addColumn<QString>("ln");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("line 7") << "7" << "TST-LIVRE" << "" << "" << "";
        QTest::newRow("line 0") << "0" << "" << "" << "" << u8("Número de linha inválido, tem que ser maior que zero.");
        QTest::newRow("line ab") << "ab" << "" << "" << "" << u8("Número de linha inválido, tem que ser númerico.");
        QTest::newRow("line blank") << "" << "" << "" << "" << u8("Número de linha inválido, não pode estar em branco.");
        QTest::newRow("unknown item") << "7" << "NAO-EXISTE" << "" << ""
                                      << u8("Código de item não cadastrado, inativo ou fantasma, verifique e corrija");
        QTest::newRow("multiple 5: 10") << "7" << "TST-MULT5" << "qtd" << "10" << "";
        QTest::newRow("multiple 5: 12") << "7" << "TST-MULT5" << "qtd" << "12"
                                        << u8("Quantidade deverá ser múltipla a 5,000. Verifique e corrija");
        QTest::newRow("multiple 5: 5") << "7" << "TST-MULT5" << "qtd" << "5" << "";
        QTest::newRow("multiple 5: 4") << "7" << "TST-MULT5" << "qtd" << "4"
                                       << u8("Quantidade deverá ser múltipla a 5,000. Verifique e corrija");
        // In binary floating point 0.3 / 0.1 comes out just below 3, so a plain test of the
        // quotient would refuse a valid quantity. This row and the next one, where 0,35 is three
        // and a half multiples, pin the exact decimal behaviour.
        QTest::newRow("multiple 0,1: 0,3") << "7" << "TST-MULT01" << "qtd" << "0,3" << "";
        QTest::newRow("multiple 0,1: 0,35") << "7" << "TST-MULT01" << "qtd" << "0,35"
                                            << u8("Quantidade deverá ser múltipla a 0,100. Verifique e corrija");
        QTest::newRow("batch 20: 10") << "7" << "TST-LOTE20" << "qtd" << "10"
                                      << u8("Quantidade inferior a lote econômico: 20,000. Verifique e corrija");
        // Nine digits, one more than 99.999.999, get a message of their own, distinct from the one
        // for an invalid quantity.
        QTest::newRow("quantity 100000000") << "7" << "TST-LIVRE" << "qtd" << "100000000"
                                            << u8("Quantidade excede a permitida. Verifique e corrija");
        QTest::newRow("quantity 0") << "7" << "TST-LIVRE" << "qtd" << "0" << u8("Quantidade inválida. Verifique e corrija");
        // More decimals than the quantity keeps, a sign, no finite number,
        // beyond any amount: refused, never rounded or turned round.
        for (const char* typed : {"0,0001", "-5", "nan", "inf", "1e308"})
            QTest::newRow(qPrintable(QStringLiteral("quantity ") + typed))
                << "7" << "TST-LIVRE" << "qtd" << typed << u8("Quantidade inválida. Verifique e corrija");
        // Refused for its third decimal: the message is the one for an invalid percentage,
        // although 10,555 is also above the item's maximum of 10.
        QTest::newRow("discount 10,555") << "7" << "TST-LIVRE" << "desc" << "10,555"
                                         << u8("Percentual de desconto inválido. Verifique e corrija");
        QTest::newRow("discount 100") << "7" << "TST-LIVRE" << "desc" << "100"
                                      << u8("Percentual de desconto inválido. Verifique e corrija");
        // Without a maximum for the item the upper bound is the general one: 99,99 passes and 100,
        // in the row before the last, does not.
        QTest::newRow("discount 99,99 no maximum") << "7" << "TST-MULT5" << "desc" << "99,99" << "";
        QTest::newRow("discount above maximum") << "7" << "TST-LIVRE" << "desc" << "10,5"
                                                << u8("Percentual de desconto excede o permitido. Verifique e corrija");
        // The maximum itself is allowed; only a value above it is refused.
        QTest::newRow("discount at maximum") << "7" << "TST-LIVRE" << "desc" << "10" << "";
        // The value column stays empty because the test presses Enter on the 0 that the screen
        // proposes by itself.
        QTest::newRow("no price: 0 refused") << "7" << "TST-MULT5" << "price" << "" << u8("Valor inválido. Verifique e corrija");
        QTest::newRow("unknown currency") << "7" << "TST-LIVRE" << "currency" << "ZZZ"
                                          << u8("Moeda não cadastrada. Verifique e corrija");
        QTest::newRow("unknown address") << "7" << "TST-LIVRE" << "address" << "05"
                                         << u8("Código de endereço não cadastrado para a Empresa. Verifique e corrija");
    }
    void lineItemDeliveryChecks() {
        QFETCH(QString, ln);
        QFETCH(QString, item);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        loadBudget("90001");
        MsgBox::clearLog();
        type(s->txtLinha, ln);
        // Rows without an item are those whose line number is refused, so the checks for an
        // accepted line apply only here.
        if (!item.isEmpty()) {
            QCOMPARE(s->txtLinha->text(), QStringLiteral("07"));
            QVERIFY(s->txtCodigoItem->hasFocus());
            type(s->txtCodigoItem, item);
        }
        if (!field.isEmpty()) {
            QVERIFY(s->txtDataOrc->hasFocus());
            type(s->txtDataOrc, ddmmyyyy(work3));
            QCOMPARE(s->txtEntrega->text(), QStringLiteral("001"));
            QVERIFY(s->cmdIncluir->isEnabled());
            QVERIFY(s->txtQuantidade->hasFocus());
            // Each input before the one under test gets a value known to pass, so the message
            // compared at the end belongs to the tested field. The 10 suits both items that reach
            // this branch: it is two multiples of 5, and TST-LIVRE has no multiple.
            if (field == "qtd") type(s->txtQuantidade, value);
            else type(s->txtQuantidade, "10");
            if (field == "desc") type(s->txtPercDesc, value);
            else if (field != "qtd") type(s->txtPercDesc, "0");
            if (field == "currency") type(s->txtMoeda, value);
            else if (field == "price" || field == "address") type(s->txtMoeda, s->txtMoeda->text());
            if (field == "price") {
                QCOMPARE(s->txtMoeda->text(), moeda);
                // TST-MULT5 has no row in the price table, so the proposed price is 0, and
                // confirming it must be refused.
                QCOMPARE(s->txtValorUnit->text(), QStringLiteral("0"));
                type(s->txtValorUnit, s->txtValorUnit->text());
            } else if (field == "address") {
                // The price table's 12,5 is proposed for TST-LIVRE. Confirming it unchanged moves
                // on to the delivery address.
                QCOMPARE(s->txtValorUnit->text(), QStringLiteral("12,5"));
                type(s->txtValorUnit, s->txtValorUnit->text());
                type(s->txtEndEntrega, value);
            }
        }
        QCOMPARE(test::lastMessage(), message);
        // An accepted quantity is rewritten with three decimals. A refused one must stay
        // untouched, so the user can correct what was typed.
        if (field == "qtd" && !message.isEmpty()) QCOMPARE(s->txtQuantidade->text(), value);  // as typed
    }

    void multipleFormatsTheQuantity() {
        loadBudget("90001");
        type(s->txtLinha, "7");
        type(s->txtCodigoItem, "TST-MULT01");
        type(s->txtDataOrc, ddmmyyyy(work3));
        // The quantity is 12345 times the multiple 0,1, so it passes, and it is large enough to
        // show the thousands separator.
        type(s->txtQuantidade, "1234,5");
        QCOMPARE(s->txtQuantidade->text(), QStringLiteral("1.234,500"));
        QVERIFY(s->txtPercDesc->hasFocus());
        // The item brought the budget's own discount.
        QCOMPARE(s->txtPercDesc->text(), QStringLiteral("2"));
    }

    void deliveryNumbers() {
        // The 999th delivery is accepted, the 1000th refused.
        loadBudget("90003");
        type(s->txtLinha, "1");
        type(s->txtCodigoItem, "TST-LIVRE");
        MsgBox::clearLog();
        type(s->txtDataOrc, ddmmyyyy(work3));
        QVERIFY(MsgBox::texts().isEmpty());
        QCOMPARE(s->txtEntrega->text(), QStringLiteral("999"));
        // Typing the date only reserved number 999 on the screen and saved nothing. The row is
        // inserted directly, on a date other than work3, so the same entry must now ask for number
        // 1000, which three digits cannot hold.
        db::InsertRow(db(), "VNDYPEPC", delivery("0000090003", "01", "999", work1.addDays(-1000), 1, 1, 0, moeda));
        type(s->txtDataOrc, ddmmyyyy(work3));
        QCOMPARE(test::lastMessage(), u8("O número de entregas excede o permitido, verifique e corrija"));
        QVERIFY(s->errorOf(s->txtDataOrc));
        // A delivered delivery is refused.
        loadBudget("90001");
        type(s->txtLinha, "3");
        type(s->txtCodigoItem, "TST-LIVRE");
        type(s->txtDataOrc, ddmmyyyy(work1));
        QCOMPARE(test::lastMessage(), u8("Entrega efetuada não permite nenhuma operação, verifique e corrija"));
    }

    void gridAndTotals() {
        loadBudget("90001");
        FlexGrid* g = s->grdconsulta;
        QCOMPARE(g->cols(), 20);
        QCOMPARE(g->rows(), 5);  // the heading and four deliveries, the one without an item record too
        QCOMPARE(g->textMatrix(0, 5), QStringLiteral("Qtd."));
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("01"));
        QCOMPARE(g->textMatrix(1, 4), work1.toString("dd/MM/yyyy"));
        QCOMPARE(g->textMatrix(1, 5), QStringLiteral("5,000"));
        QCOMPARE(g->textMatrix(1, 6), QStringLiteral("10,00"));
        // 5 x 20 = 100, less 10%, gives 90,00.
        QCOMPARE(g->textMatrix(1, 9), QStringLiteral("90,00"));
        QCOMPARE(g->textMatrix(1, 10), QStringLiteral("Item TST-LIVRE"));
        // The delivery place has code 00 and shows the partner's main address. The billing place
        // in the next check has code 01 and shows the customer's separate one.
        QCOMPARE(g->textMatrix(1, 12), QStringLiteral("Rua Um 12  Centro Joinville SC"));
        QCOMPARE(g->textMatrix(1, 14), QStringLiteral("Av Dois 200  Sul Blumenau SC"));
        QCOMPARE(g->textMatrix(1, 15), ymd(work1));
        QCOMPARE(g->textMatrix(2, 7), QStringLiteral("TSTX"));
        // The grid keeps a foreign delivery in its own currency, 2 x 10 = 20,00. The rate is
        // applied only in the totals.
        QCOMPARE(g->textMatrix(2, 9), QStringLiteral("20,00"));
        QCOMPARE(g->textMatrix(3, 2), QStringLiteral("SEM-CADASTRO"));
        // An item without a master record must not drop the delivery from the grid; only its
        // description stays empty.
        QCOMPARE(g->textMatrix(3, 10), QString());
        QCOMPARE(g->colWidth(16), 0);
        // Totals: the default-currency deliveries summed in SQL, the foreign
        // one at its rate 2,5.
        const double local = db().scalar("SELECT SUM(APEPC_QTD_PEDIDA * APEPC_VALOR_ENC) FROM VNDYPEPC WHERE APEPC_PEDIDO = "
                                         "'0000090001' AND APEPC_MOEDA = " + SqlQuote(moeda))->toDouble();
        // The sum covers all currencies without a rate, which holds only because the foreign
        // delivery has no discount. It gives 100 x 10 / 100 = 10.
        const double disc = db().scalar("SELECT SUM(APEPC_QTD_PEDIDA * APEPC_VALOR_ENC * APEPC_PERC_DESCONT / 100) FROM "
                                        "VNDYPEPC WHERE APEPC_PEDIDO = '0000090001'")->toDouble();
        const double gross = local + 2 * 10 * 2.5;
        QCOMPARE(s->lblTotal->text(), FormatNumber(gross, "###,###,##0.00"));
        QCOMPARE(s->lblTotalDesc->text(), FormatNumber(disc, "###,###,##0.00"));
        QCOMPARE(s->lblTotalPedido->text(), FormatNumber(gross - disc, "###,###,##0.00"));
        // A literal beside the computed values: 125 local plus 50 converted. It catches a change
        // in the fixture that would move the query and the screen together.
        QCOMPARE(s->lblTotal->text(), QStringLiteral("175,00"));
        // A grid out of room shows what it took, with those rows' totals.
        g->setMaxRows(3);
        MsgBox::clearLog();
        // Checks the budget number again, which reloads the grid under the lowered limit.
        s->recheck(s->txtPedido);
        // Restored before the checks, because a failing QCOMPARE leaves the test at once and would
        // pass the small limit on to later tests.
        g->setMaxRows(FlexGrid::kMaxRows);
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityList});
        QCOMPARE(g->rows(), 3);
        // Three rows are the heading and two deliveries: 100 plus 20 x 2,5 = 150, less the
        // discount of 10 for the 140 below.
        QCOMPARE(s->lblTotal->text(), QStringLiteral("150,00"));
        QCOMPARE(s->lblTotalPedido->text(), QStringLiteral("140,00"));
    }

    void missingRateNamedOncePerLoad() {
        // Cleared before the load and not after it, because the message appears while the budget
        // is loading.
        MsgBox::clearLog();
        loadBudget("90004");
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(MsgBox::texts().first().contains("SEMTX"));
        // Without a rate the amounts are added at face value: 10 + 10 = 20,00.
        QCOMPARE(s->lblTotal->text(), QStringLiteral("20,00"));
    }

    void headingSort() {
        loadBudget("90001");
        FlexGrid* g = s->grdconsulta;
        test::clickCell(g, 0, 5);  // "Qtd.": ascending first
        QStringList q;
        for (int r = 1; r < g->rows(); ++r) q << g->textMatrix(r, 5);
        QCOMPARE(q, (QStringList{"2,000", "3,000", "4,000", "5,000"}));
        s->gridClick(0, 10);  // "Descrição": the flag flipped, so ascending now
        QStringList d;
        for (int r = 1; r < g->rows(); ++r) d << g->textMatrix(r, 10);
        QCOMPARE(d, (QStringList{"", "Item TST-LIVRE", "Item TST-LIVRE", "Item TST-LIVRE"}));
        s->gridClick(0, 10);  // and descending again
        QCOMPARE(g->textMatrix(g->rows() - 1, 10), QString());
        s->gridClick(0, 16);  // a hidden column sorts nothing
        // The descending order had left the row without a description at the bottom. Finding it
        // still there shows that the click on the zero-width column changed nothing.
        QCOMPARE(g->textMatrix(g->rows() - 1, 10), QString());
    }

    void doubleClickLoadsADelivery() {
        loadBudget("90001");
        test::clickCell(s->grdconsulta, 1, 3, true);
        QCOMPARE(s->txtLinha->text(), QStringLiteral("01"));
        QCOMPARE(s->txtEntrega->text(), QStringLiteral("001"));
        QCOMPARE(s->txtQuantidade->text(), QStringLiteral("5,000"));
        QVERIFY(s->cmdAlterar->isEnabled());
        QVERIFY(!s->cmdIncluir->isEnabled());
        QVERIFY(s->txtQuantidade->hasFocus());
        s->gridDoubleClick(0);  // the heading loads nothing
        QCOMPARE(s->txtEntrega->text(), QStringLiteral("001"));
    }

    // The moments form one continuous session, each starting from the state the previous one left,
    // so they cannot be reordered or run alone.
    void buttonsAtEachMoment() {
        // Each step has an action and the buttons expected on and off after it. A button in
        // neither list is not checked at that step, and an empty list asserts nothing.
        struct Moment {
            const char* name;
            std::function<void()> act;
            QStringList on, off;
        };
        // These are object names looked up with findChild, and the result is used without a null
        // check. A renamed button therefore crashes the test instead of failing it.
        const QStringList writes{"cmdIncluir", "cmdAlterar", "cmdProrrogar", "cmdExcluir", "cmdExcluirItem", "cmdExcluirEnt",
                                 "cmdObsLinha"};
        const QStringList nav{"cmdLimpar", "cmdFim", "cmdAnterior", u8("cmdPróximo")};
        // The focus goes to another widget first, because setFocus on a field that already has it
        // raises no new focus event, and the buttons change on that event.
        auto focusOn = [&](QWidget* w) {
            s->cmdFim->setFocus();
            w->setFocus();
        };
        // Where Enter moves on to a field that starts a record, that focus
        // disables the buttons again: those moments are checked as the
        // validation pass sees them.
        const std::vector<Moment> moments{
            {"limpar", [&] { s->limpar(); }, nav, writes},
            {"existing budget", [&] { type(s->txtPedido, "90001"); s->recheck(s->txtPedido); },
             {"cmdExcluir", "cmdProrrogar"}, {}},
            {"focus on line", [&] { focusOn(s->txtLinha); }, nav, writes},
            {"existing line", [&] { s->txtLinha->setText("1"); s->recheck(s->txtLinha); }, {"cmdExcluirItem", "cmdObsLinha"}, {}},
            {"item", [&] { type(s->txtCodigoItem, "TST-LIVRE"); }, {}, writes},
            {"open delivery", [&] { type(s->txtDataOrc, ddmmyyyy(work1)); },
             {"cmdAlterar", "cmdProrrogar", "cmdExcluir", "cmdExcluirItem", "cmdExcluirEnt", "cmdObsLinha"}, {"cmdIncluir"}},
            {"focus on date", [&] { focusOn(s->txtDataOrc); }, {}, writes},
            {"new delivery", [&] { type(s->txtDataOrc, ddmmyyyy(work3)); }, {"cmdIncluir"}, {"cmdAlterar", "cmdExcluirEnt"}},
            {"new line", [&] { type(s->txtLinha, "9"); }, {}, {"cmdExcluirItem", "cmdObsLinha"}},
            {"unknown budget", [&] { type(s->txtPedido, "99999"); }, {}, {"cmdExcluir", "cmdProrrogar"}},
        };
        s->limpar();
        for (const Moment& m : moments) {
            m.act();
            for (const QString& b : m.on)
                QVERIFY2(s->findChild<QPushButton*>(b)->isEnabled(), qPrintable(QString(m.name) + ": " + b));
            for (const QString& b : m.off)
                QVERIFY2(!s->findChild<QPushButton*>(b)->isEnabled(), qPrintable(QString(m.name) + ": " + b));
        }
    }

    void validationPassChecksWithoutMoving() {
        loadBudget("90001");
        type(s->txtLinha, "1");
        type(s->txtCodigoItem, "TST-LIVRE");
        type(s->txtDataOrc, ddmmyyyy(work1));
        // Set without Enter, so the quantity is still unchecked when the pass starts. The stored
        // delivery has 5, which makes a reload visible.
        s->txtQuantidade->setText("7");
        // The pass must leave the focus where it was when everything is valid; the button is a
        // place no field check would move to.
        s->cmdFim->setFocus();
        MsgBox::clearLog();
        QVERIFY(s->validateFields());
        QVERIFY(MsgBox::texts().isEmpty());
        QVERIFY(s->cmdFim->hasFocus());
        QCOMPARE(s->txtQuantidade->text(), QStringLiteral("7,000"));  // rewritten, not reloaded
        // A failing field stops the pass with its message and holds the focus.
        s->txtMoeda->setText("ZZZ");
        // A price of 0 is refused as well, but it comes after the currency. Only the currency's
        // message may appear, which shows that the pass stops at the first failure.
        s->txtValorUnit->setText("0");
        QVERIFY(!s->validateFields());
        QCOMPARE(MsgBox::texts(), QStringList{u8("Moeda não cadastrada. Verifique e corrija")});
        QVERIFY(s->txtMoeda->hasFocus());
    }

    void applicationPrepared() {
        // The application code is written out at its full width of fifteen characters, trailing
        // blanks included, to match the stored key.
        const QString key = " WHERE AAPDT_EMPRESA = '01' AND AAPDT_UNIDADE = " + SqlQuote(kUnit) +
                            " AND AAPDT_APLICACAO = 'ORCAMENTO      '";
        // Opening inserts what is missing.
        db().execute("DELETE FROM GRLAAPDT" + key);
        db().execute("DELETE FROM GRLAAPLC WHERE AAPLC_CODIGO = 'ORCAMENTO      '");
        // A new screen is needed because this part tests what opening does when both records are
        // absent.
        openScreen();
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM GRLAAPLC WHERE AAPLC_CODIGO = 'ORCAMENTO      '")->toInt(), 1);
        QCOMPARE(db().scalar("SELECT AAPDT_PERMITE_ORC FROM GRLAAPDT" + key)->toString(), QStringLiteral("S"));
        QCOMPARE(db().scalar("SELECT AAPDT_PERMITE_PED FROM GRLAAPDT" + key)->toString(), QStringLiteral("N"));
        // A changed flag is put back.
        db().execute("UPDATE GRLAAPDT SET AAPDT_PERMITE_PED = 'S', AAPDT_CENTRO = 'MARCA'" + key);
        // Every update of the row is logged from here on.
        db().execute("CREATE TABLE TSTLOG (N INTEGER)");
        // PostgreSQL triggers need a function to call, whereas the other engine takes the
        // statement in the trigger itself. Both add one row to TSTLOG for each updated row, even
        // if the update leaves the values unchanged, so a needless write would be counted too.
        if (tdb->kind() == "POSTGRESQL") {
            db().execute("CREATE FUNCTION tstlog() RETURNS trigger AS $$ BEGIN INSERT INTO TSTLOG VALUES (1); RETURN NEW; "
                         "END; $$ LANGUAGE plpgsql");
            db().execute("CREATE TRIGGER tstlog AFTER UPDATE ON GRLAAPDT FOR EACH ROW EXECUTE FUNCTION tstlog()");
        } else {
            db().execute("CREATE TRIGGER tstlog AFTER UPDATE ON GRLAAPDT BEGIN INSERT INTO TSTLOG VALUES (1); END");
        }
        // Clearing the screen also prepares the application, so the flag is put right without
        // opening it again. The log must show exactly one update for it.
        s->limpar();
        QCOMPARE(db().scalar("SELECT AAPDT_PERMITE_PED FROM GRLAAPDT" + key)->toString(), QStringLiteral("N"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM TSTLOG")->toInt(), 1);
        // With the flags as they should be, preparing the screen writes nothing.
        s->limpar();
        openScreen();
        // The count is still the 1 from the repair, so neither limpar nor opening a new screen
        // updated the row again.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM TSTLOG")->toInt(), 1);
    }

    void browseWraps() {
        // Repeats the condition for a browsable budget: same company and unit, with at least one
        // line of the application ORCAMENTO. The bounds are read from the database because the
        // demo's own budgets count as well. MIN and MAX work on the text since the numbers are
        // padded to ten digits.
        const QString open = " FROM VNDYPECD WHERE APECD_EMPRESA = '01' AND APECD_UNIDADE = " + SqlQuote(kUnit) +
                             " AND EXISTS (SELECT 1 FROM VNDYPEIT WHERE APEIT_EMPRESA = APECD_EMPRESA AND APEIT_UNIDADE = "
                             "APECD_UNIDADE AND APEIT_PEDIDO = APECD_PEDIDO AND APEIT_APLICACAO = 'ORCAMENTO      ')";
        const QString highest = db().scalar("SELECT MAX(APECD_PEDIDO)" + open)->toString();
        const QString lowest = db().scalar("SELECT MIN(APECD_PEDIDO)" + open)->toString();
        s->limpar();
        // With no number on screen, going back starts at the highest budget. Going forward from
        // there wraps to the lowest, and back again to the highest.
        s->anterior();
        QCOMPARE(s->txtPedido->text(), highest);
        QVERIFY(s->txtLinha->hasFocus());
        s->proximo();
        QCOMPARE(s->txtPedido->text(), lowest);
        s->anterior();
        QCOMPARE(s->txtPedido->text(), highest);
        s->limpar();
        s->proximo();
        QCOMPARE(s->txtPedido->text(), lowest);
    }

    void pickListsRunOnTheEngine_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");
        QTest::newRow("addresses") << "txtEndEntrega" << "00";
        QTest::newRow("revision dates") << u8("txtRevisão") << "01";
        // No first row is given for the currencies, so the test asks only that the list is not
        // empty.
        QTest::newRow("currencies") << "txtMoeda" << "";
        // The budgets are listed from the highest number down, so the fixture's last one comes
        // first.
        QTest::newRow("budgets") << "txtPedido" << "0000090004";
    }
    void pickListsRunOnTheEngine() {
        QFETCH(QString, field);
        QFETCH(QString, first);
        // Inserted anew for every data row and deleted at the end, so that the next run does not
        // insert the same revision twice.
        db::InsertRow(db(), "ENGAIREV", {{"AIREV_COD_ITEM", "TST-LIVRE"}, {"AIREV_REV_ITEM", "01"}, {"AIREV_DATA_REVISAO", "20240315"}});
        loadBudget("90001");
        type(s->txtLinha, "1");
        type(s->txtCodigoItem, "TST-LIVRE");
        QWidget* w = s->findChild<QWidget*>(field);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F2);
        // The list is modal, yet the key click has already returned here, so the test can reach it
        // as the active modal widget and drive it directly.
        auto* list = qobject_cast<PickList*>(QApplication::activeModalWidget());
        QVERIFY(list);
        list->loadGrid();
        QVERIFY(list->grdconsulta->rows() > 1);
        if (!first.isEmpty()) QCOMPARE(list->grdconsulta->textMatrix(1, 0).trimmed(), first);
        if (field == u8("txtRevisão")) QCOMPARE(list->grdconsulta->textMatrix(1, 1).trimmed(), QStringLiteral("15/03/2024"));
        // The main address 00 takes the first row, so the customer's address 01 is in the second.
        if (field == "txtEndEntrega") QCOMPARE(list->grdconsulta->textMatrix(2, 1).trimmed(), QStringLiteral("Av Dois/Sul/Blumenau"));
        list->close();
        // Closing the list does not by itself guarantee an active screen, and the next test's
        // focus checks depend on one.
        activate();
        db().execute("DELETE FROM ENGAIREV WHERE AIREV_COD_ITEM = 'TST-LIVRE'");
    }

    void helpAndHints() {
        QTemporaryDir dir;
        // An empty file is enough, since the test checks only which path is handed to the opener.
        QFile f(dir.filePath("131.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        SetHelpFolder(dir.path());
        QString opened;
        SetUrlOpener([&](const QString& p) { opened = p; return true; });
        activate();
        s->limpar();
        QCOMPARE(s->lblComentario->text(),
                 u8("Informe o número do Orçamento ou <Enter> para incluir um novo Orçamento. F2 - Consulta Orçamentos."));
        QTest::keyClick(s->txtPedido, Qt::Key_F1);
        QVERIFY2(opened.endsWith("131.txt"), qPrintable(opened));
        // The first opener holds a reference to a local variable, so it is replaced before that
        // variable goes out of scope.
        SetUrlOpener([](const QString&) { return false; });
        s->cmdLimpar->setFocus();
        QCOMPARE(s->lblComentario->text(), u8("Cancelar a operação em andamento"));
    }

    void subScreenReturnsRefreshingTheGridOnly() {
        loadBudget("90001");
        type(s->txtLinha, "1");
        auto* sub = new SmallEntry;
        s->openSubScreen(sub);
        // The caller is disabled while the sub-screen is open, so the user cannot change the
        // budget underneath it.
        QVERIFY(!s->isEnabled());
        // Meanwhile the budget gains a delivery; the caller shows it on return.
        db::InsertRow(db(), "VNDYPEPC", delivery("0000090001", "03", "002", work2, 1, 1, 0, moeda));
        sub->fim();
        QVERIFY(s->isEnabled());
        // The caller's "Limpar" takes the focus back and reloads the grid.
        QTRY_VERIFY(s->cmdLimpar->hasFocus());
        QCOMPARE(s->PChave->text(), QString());
        // The heading, the four deliveries of the fixture and the one added meanwhile. The budget
        // and line checked next are kept, so the return refreshes the grid without clearing the
        // entry.
        QCOMPARE(s->grdconsulta->rows(), 6);
        QCOMPARE(s->txtPedido->text(), QStringLiteral("0000090001"));
        QCOMPARE(s->txtLinha->text(), QStringLiteral("01"));
        // Removes the added delivery, so budget 90001 has its four deliveries again for later
        // tests.
        db().execute("DELETE FROM VNDYPEPC WHERE APEPC_PEDIDO = '0000090001' AND APEPC_LINHA = '03' AND APEPC_PARCELA = '002'");
    }

    void writeFrame() {
        SmallEntry e;
        e.show();
        e.txtCampo->setText("x");
        int runs = 0;
        e.refuse = true;
        MsgBox::clearLog();
        // The refused check must stop the write before the action runs. The checks that follow
        // expect a single message, usable buttons and the text still as typed.
        QVERIFY(!e.runWrite(true, [&] { ++runs; }, [] {}));
        QCOMPARE(runs, 0);
        QCOMPARE(MsgBox::texts(), QStringList{"Campo recusado"});
        QVERIFY(e.cmdLimpar->isEnabled());
        QVERIFY(e.cmdFim->isEnabled());
        QCOMPARE(e.txtCampo->text(), QStringLiteral("x"));
        e.refuse = false;
        bool refreshed = false;
        // While the action runs the clear button must be disabled, and the refresh callback must
        // follow a successful write. The QVERIFY inside the lambda leaves only the lambda, though
        // it still marks the test as failed.
        QVERIFY(e.runWrite(true, [&] { ++runs; QVERIFY(!e.cmdLimpar->isEnabled()); }, [&] { refreshed = true; }));
        QCOMPARE(runs, 1);
        QVERIFY(refreshed);
        QVERIFY(e.cmdLimpar->isEnabled());
        QVERIFY(!e.cmdIncluir->isEnabled());
    }

    void addressLineAndLoadHelpers() {
        QCOMPARE(budget::PartnerAddressLine("C", "90001", "01"), QStringLiteral("Av Dois 200  Sul Blumenau SC"));
        // Code 07 has no row of its own, so the partner's main address is returned instead.
        QCOMPARE(budget::PartnerAddressLine("C", "90001", "07"), QStringLiteral("Rua Um 12  Centro Joinville SC"));
        // The quote inside the code has to reach the query as data: the partner is simply not
        // found and the line is empty, without an SQL error.
        QCOMPARE(budget::PartnerAddressLine("C", "9'001", "00"), QString());
        // 5 x 20 = 100, less 10%, is 90, the same figures as the first delivery in the grid.
        QCOMPARE(budget::DeliveryTotal(Currency::fromInt(5), Currency::fromInt(20), Currency::fromInt(10)),
                 Currency::fromInt(90));
    }

    // The sales type's, delivery's and payment's descriptions in one form
    // whatever brought the budget on screen or went through its checks:
    // the full descriptions a typed code shows, never the abbreviations.
    void descriptionsInOneForm() {
        auto read = [&](const QString& sql) { return db().scalar(sql)->toString().trimmed(); };
        const QString saleType = "'Z9'", delivery = "'01'", payment = "'02'";
        const QString paymentKey = " FROM GRLACPAG WHERE ACPAG_EMPRESA = '01' AND ACPAG_UNIDADE = " + SqlQuote(kUnit) +
                                   " AND ACPAG_PRAZO_PAG = " + payment;
        const QStringList full{read("SELECT ATPVE_DESCRICAO FROM GRLATPVE WHERE ATPVE_CODIGO = " + saleType),
                               read("SELECT DESC_COND_ENTREGA FROM GRLACETR WHERE COND_ENTR_VENDA = " + delivery),
                               read("SELECT ACPAG_DESCRICAO" + paymentKey)};
        const QStringList abbreviated{read("SELECT ATPVE_ABREVIADA FROM GRLATPVE WHERE ATPVE_CODIGO = " + saleType),
                                      read("SELECT ABREV_COND_ENTREGA FROM GRLACETR WHERE COND_ENTR_VENDA = " + delivery),
                                      read("SELECT ACPAG_DESC_ABREV" + paymentKey)};
        // A precondition of the test: were a description empty or equal to its abbreviation, the
        // comparisons below could not tell the two forms apart.
        for (int i = 0; i < 3; ++i) QVERIFY2(!full[i].isEmpty() && full[i] != abbreviated[i], qPrintable(full[i]));
        // The order must match that of the expected list: sales type, delivery, payment.
        auto shown = [&] {
            return QStringList{s->lblDescTipoVenda->text(), s->lblDescCondEntrega->text(), s->lblDescCondPag->text()};
        };
        // Loaded by its number, and browsed to.
        loadBudget("90001");
        QCOMPARE(shown(), full);
        s->limpar();
        // Set without Enter, so no load is attempted. Browsing takes the number in the field as
        // its starting point, even if no such budget exists, and must arrive at 90001.
        s->txtPedido->setText("90000");
        s->proximo();
        QCOMPARE(s->txtPedido->text(), QStringLiteral("0000090001"));
        QCOMPARE(shown(), full);
        // The codes typed again.
        loadBudget("90001");
        for (QComboBox* c : {s->txtTipoVenda, s->txtCondEntrega, s->txtCondPag}) type(c, c->currentText());
        QCOMPARE(shown(), full);
        // A save refused at a later field, then the save itself.
        loadBudget("90001");
        type(s->txtLinha, "1");
        type(s->txtCodigoItem, "TST-LIVRE");
        type(s->txtDataOrc, ddmmyyyy(work1));
        QVERIFY(s->cmdAlterar->isEnabled());
        // Kept so that the field can be put back after the refused save, leaving the delivery with
        // its own values.
        const QString currency = s->txtMoeda->text();
        s->txtMoeda->setText("ZZZ");
        MsgBox::clearLog();
        // The sales type, delivery and payment are checked before the currency refuses, so their
        // descriptions have been written again by the time the save stops.
        s->cmdAlterar->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Moeda não cadastrada. Verifique e corrija")});
        QCOMPARE(shown(), full);
        s->txtMoeda->setText(currency);
        MsgBox::clearLog();
        // This click really updates the delivery, with the values it was loaded with, so the
        // figures of the budget do not change.
        s->cmdAlterar->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));
        QCOMPARE(shown(), full);
    }
};

// Supplies main, which creates an application and runs the slots. The class with Q_OBJECT is
// declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TstDbBudgetEntry)
#include "tst_db_budget_entry.moc"
