// The budget follow-up screen driven as a user does, on the demo database
// with budgets and history rows of the test's own: the information line,
// the history grid and its sort, the field checks, the writes, attached
// documents and browsing.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "budget_followup_screen.h"
#include "budget_grid.h"
#include "currencies.h"
#include "currency.h"
#include "database.h"
#include "dialect.h"
#include "session.h"
#include "documents.h"
#include "file_dialog.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "help.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "schema.h"
#include "testsupport.h"
#include "user_folders.h"
#include "text.h"

using namespace kpx;

namespace {
// Company and unit lead the key of each row the helpers write, and initTestCase gives the session
// the same two values, so the screen finds these budgets.
const QString kCompany = QStringLiteral("01");
// Padded to eight characters, "MATRIZ" and two blanks; the rows, the session and the queries all
// use this one padded value.
const QString kUnit = PadRight(QStringLiteral("MATRIZ"), 8);
// Two spellings of a day: 5 March 2024 is "05032024" here, for SqlDate and for typing into the
// date box, and "20240305" from ymd, for the rows written through InsertRow.
QString ddmmyyyy(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
} // namespace

// Fixture with one temporary database and one screen shared by all slots, which Qt Test runs in
// the order they are declared. That order matters: headingSort needs the amounts 100, 20 and 5
// before insertChangeAndDelete turns the 20 into -7.25, and confirmedAndCancelledBudgets needs
// budget 90003 without history before attachments adds a row to it.
class TstDbBudgetFollowup : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Owned here and replaced by openScreen, so a pointer to one of its widgets must not be kept
    // across that call.
    BudgetFollowupScreen* s = nullptr;
    // Holds the real attachment files; Qt removes the directory and its contents when the fixture
    // is destroyed.
    QTemporaryDir docs;
    QString moeda, docFile, exeFile, missingFile;
    QDate today;

    // Goes through the session, so it can be used only after makeSession has run in initTestCase.
    Database& db() { return Session.db(); }

    // Takes the full ten-digit number, since the row is written directly and not through the box
    // that accepts "90001". The user ADMIN and the day twenty days back reappear in the
    // information line.
    void header(const QString& number) {
        db::InsertRow(db(), "VNDYPECD", {{"APECD_EMPRESA", kCompany}, {"APECD_UNIDADE", kUnit}, {"APECD_PEDIDO", number},
                                         {"APECD_TIPO_CLI", "C"}, {"APECD_CLIENTE", "90001"}, {"APECD_MATR_EMISSAO", "ADMIN"},
                                         {"APECD_DATA_EMISSAO", ymd(today.addDays(-20))},
                                         {"APECD_DATA_CADAST", ymd(today.addDays(-20))}});
    }
    // The application is what sets budget 90002 apart: the other budgets keep the default
    // ORCAMENTO.
    void line(const QString& number, const QString& ln, const QString& application = "ORCAMENTO") {
        db::InsertRow(db(), "VNDYPEIT", {{"APEIT_EMPRESA", kCompany}, {"APEIT_UNIDADE", kUnit}, {"APEIT_PEDIDO", number},
                                         {"APEIT_LINHA", ln}, {"APEIT_COD_ITEM", "SEM-CADASTRO"}, {"APEIT_REV_ITEM", "01"},
                                         {"APEIT_APLICACAO", application}});
    }
    // The value is a unit price and the discount a percentage of quantity times price;
    // captionAndInformationLine checks the totals that follow from them.
    void delivery(const QString& number, const QString& ln, const QString& parcela, double qty, double value, double disc,
                  const QString& status, double delivered = 0) {
        db::InsertRow(db(), "VNDYPEPC", {{"APEPC_EMPRESA", kCompany}, {"APEPC_UNIDADE", kUnit}, {"APEPC_PEDIDO", number},
                                         {"APEPC_LINHA", ln}, {"APEPC_PARCELA", parcela}, {"APEPC_DATA_PREV", ymd(today)},
                                         {"APEPC_QTD_PEDIDA", qty}, {"APEPC_QTD_ENTREGUE", delivered},
                                         {"APEPC_MOEDA", moeda}, {"APEPC_VALOR_ENC", value}, {"APEPC_PERC_DESCONT", disc},
                                         {"APEPC_STATUS", status}, {"APEPC_LOC_ENTREGA", "00"}, {"APEPC_LOC_COBRANCA", "00"}});
    }
    // Writes the row by SQL, past the screen's checks, so that a blank status or a missing
    // document can be stored. Writer and change date are set to VENDAS and the row's own day,
    // which lets insertChangeAndDelete see both rewritten by a change.
    void history(const QString& number, const QDate& day, const QString& hour, const QString& status, double value,
                 const QString& contact, const QString& document = QString()) {
        db().execute("INSERT INTO HistOrcamento (CODIGOEMP, CODIGOUNIDADE, PEDIDO, REGISTRO, HORA, STATUS, RESPONSAVEL, "
                     "CONTATO, ASSUNTO, VALOR, HISTORICO, DOCUMENTO, CONCLUIDO, DATAATU, CODIGOMATRICULA) VALUES (" +
                     SqlQuote(kCompany) + ", " + SqlQuote(kUnit) + ", " + SqlQuote(number) + ", " + SqlDate(ddmmyyyy(day)) +
                     ", " + SqlQuote(hour) + ", " + SqlQuote(status) + ", 'VENDAS', " + SqlQuote(contact) +
                     ", 'Assunto', " + QString::number(value, 'f', 2) + ", 'Texto', " + SqlQuote(PadRight(document, 80)) +
                     ", 'N', " + SqlDate(ddmmyyyy(day)) + ", 'VENDAS')");
    }
    // The condition is pasted into the SQL as it stands, so callers quote their own values;
    // company and unit are already fixed.
    int countRows(const QString& where) {
        return int(db().scalar("SELECT COUNT(*) FROM HistOrcamento WHERE CODIGOEMP = '01' AND CODIGOUNIDADE = " +
                               SqlQuote(kUnit) + " AND " + where)->toLongLong());
    }

    // Puts the text in and presses Return, which is what makes the screen check the field and move
    // on. A bare setText, as some tests use, fills the box without that step.
    void type(QWidget* w, const QString& text) {
        w->setFocus();
        if (auto* m = qobject_cast<MaskEdit*>(w)) m->setValue(text);
        else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // Starts again with a fresh screen; on the first call s is null and the delete does nothing.
    // The window must be active because hasFocus, which many checks rely on, is false for a widget
    // in an inactive window. Messages shown while opening are dropped from the log.
    void openScreen() {
        delete s;
        s = new BudgetFollowupScreen;
        s->resize(1600, 1000);
        s->show();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        MsgBox::clearLog();
    }
    // Budget, date and hour accepted.
    void keyOf(const QString& number, const QDate& day, const QString& hour) {
        // Clearing first keeps values of the previous test out of the boxes. The order is the
        // screen's own: an accepted budget leads to the date and an accepted date to the hour.
        // After the hour a free key enables Incluir, while an existing one loads its row and
        // enables Alterar.
        s->limpar();
        type(s->txtPedido, number);
        type(s->txtDataIni, ddmmyyyy(day));
        type(s->txtInicio, hour);
    }
    // Starts at row 1 because row 0 holds the headings, so index 0 of the result is grid row 1.
    QStringList column(int col) {
        QStringList out;
        for (int r = 1; r < s->grdconsulta->rows(); ++r) out << s->grdconsulta->textMatrix(r, col);
        return out;
    }

private slots:
    // The order counts: dialogs are scripted before a screen can show one, the session exists
    // before currency and server date are read through it, and the files and rows are ready before
    // the screen opens.
    void initTestCase() {
        test::scriptDialogs();
        FileDialog::setScripted(true);
        tdb = std::make_unique<test::TempDatabase>();
        tdb->openDemo(7);
        tdb->makeSession();
        Session.CompanyCode = kCompany;
        Session.UnitCode = kUnit;
        Session.CompanyName = QStringLiteral("EMPRESA DEMONSTRACAO LTDA");
        Session.UserMatricula = PadRight(QStringLiteral("ADMIN"), 15);
        moeda = GetDefaultCurrency();
        // The server's day, not this machine's, is the base of all dates here, including the
        // "tomorrow" that must be refused as a future date.
        today = GetServerDate().date();
        docFile = docs.filePath("proposta.pdf");
        exeFile = docs.filePath("programa.sh");
        // Only a path: the loop below creates the other two files, and this one must stay absent.
        missingFile = docs.filePath("sumiu.pdf");
        for (const QString& f : {docFile, exeFile}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // The execute permission is the point: it makes IsOpenableDocument refuse a file that does
        // exist.
        QFile::setPermissions(exeFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // An open budget with three contacts (one with a status the table
        // lacks), a confirmed one and a mostly cancelled one.
        header("0000090001");
        line("0000090001", "01");
        delivery("0000090001", "01", "001", 5, 20, 10, "S");
        delivery("0000090001", "01", "002", 2, 10, 0, "S");
        // The rows go in as 30, 3, 12 and 1 days old, neither ascending nor descending, so the
        // grid's order cannot be mere insertion order.
        history("0000090001", today.addDays(-30), "0900", "02", 5, "Ana", docFile);
        history("0000090001", today.addDays(-3), "1015", "07", 100, "Bruno", missingFile);
        history("0000090001", today.addDays(-12), "1400", "01", 20, "Carla", exeFile);
        // The newest row of the budget; if the grid listed it, it would come first, which makes
        // its absence easy to see.
        history("0000090001", today.addDays(-1), "0800", "  ", 1, "Sem status");
        header("0000090002");
        line("0000090002", "01", "APLIC-FIRME");
        delivery("0000090002", "01", "001", 1, 10, 0, "E", 1);
        header("0000090003");
        line("0000090003", "01");
        // Two of the three deliveries carry C and one S, and the screen is still expected to call
        // the budget cancelled.
        delivery("0000090003", "01", "001", 1, 10, 0, "C");
        delivery("0000090003", "01", "002", 1, 10, 0, "C");
        delivery("0000090003", "01", "003", 1, 10, 0, "S");
        openScreen();
    }
    // Takes things down in reverse: the screen first, then the session's hold on the database, and
    // last the temporary database itself.
    void cleanupTestCase() {
        delete s;
        SetUrlOpener(nullptr);
        Session.AppDatabase.reset();
        tdb.reset();
    }

    void captionAndInformationLine() {
        // The company name is cut to 15 characters, "EMPRESA DEMONST". Only the start is compared,
        // as the caption goes on after the last dash.
        QVERIFY(s->windowTitle().startsWith(u8("Histórico de Acompanhamento do Orçamento - ADMIN (EMPRESA DEMONST) - ")));
        s->limpar();
        // Five digits are enough: the screen finds the budget stored as "0000090001".
        type(s->txtPedido, "90001");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));
        const QString c = moeda.trimmed();
        // From the two deliveries: 5 x 20 + 2 x 10 = 120 in total, 10% of the first 100 = 10 in
        // discount, and 110 left.
        QCOMPARE(s->lblPedido->text(), u8("Orçamento Suspenso.Cadastro: ADMIN em ") + today.addDays(-20).toString("dd/MM/yyyy") +
                                           " Total: " + c + " 120,00 Total Desconto: " + c + u8(" 10,00 Total Orçamento: ") +
                                           c + " 110,00");
        // Focus on the date is the sign that the budget was accepted.
        QVERIFY(s->txtDataIni->hasFocus());
        QCOMPARE(s->lblParamIni->palette().color(QPalette::WindowText), QColor(Qt::red));
        // Newest first; the row whose status the table lacks is not listed.
        QCOMPARE(column(5), (QStringList{"Bruno", "Carla", "Ana"}));
        // Names from the status table for codes 07, 01 and 02, in the order Bruno, Carla, Ana.
        QCOMPARE(column(3), (QStringList{"Arquivado", u8("Incluído"), u8("Em negociação")}));
        QCOMPARE(column(4), (QStringList{"100,00", "20,00", "5,00"}));
        QCOMPARE(column(1), (QStringList{"10:15", "14:00", "09:00"}));
        QCOMPARE(s->grdconsulta->fixedCols(), 2);
        QCOMPARE(s->grdconsulta->rowHeight(1), 800);
    }

    void headingSort() {
        s->limpar();
        type(s->txtPedido, "90001");
        // The earlier test loaded the same budget, so this makes sure the sort direction is back
        // at its start before the first click.
        QVERIFY(!s->sort()->toggle());
        test::clickCell(s->grdconsulta, 0, 4);
        // Shows that amounts are compared as numbers: as text, "100,00" would come before "20,00"
        // and "5,00".
        QCOMPARE(column(4), (QStringList{"5,00", "20,00", "100,00"}));
        test::clickCell(s->grdconsulta, 0, 4);
        QCOMPARE(column(4), (QStringList{"100,00", "20,00", "5,00"}));
        // A first click on another heading sorts ascending again although the last sort was
        // descending, so the oldest row, Ana's of 30 days ago, leads.
        test::clickCell(s->grdconsulta, 0, 0);
        QCOMPARE(column(5), (QStringList{"Ana", "Carla", "Bruno"}));
    }

    // Checks the net total against a second calculation, the one LoadBudgetGrid makes for the same
    // budget, instead of against a fixed figure.
    void informationLineOfADemoBudgetMatchesTheDeliveriesGrid() {
        // The bound keeps out the test's own budgets, which start at 0000090001. Comparing as text
        // works because the numbers are zero-filled to one length.
        const QString number = db().scalar("SELECT MAX(PEDIDO) FROM HistOrcamento WHERE CODIGOEMP = '01' AND CODIGOUNIDADE = " +
                                           SqlQuote(kUnit) + " AND PEDIDO < '0000090000'")->toString();
        s->limpar();
        type(s->txtPedido, number);
        // The deliveries grid of the entry screen, on a form never shown.
        QWidget form;
        // The form owns the grid and frees it at the end of the slot; the labels are locals and
        // need no parent.
        auto* grid = new FlexGrid(&form);
        grid->resize(800, 300);
        QLabel total, desc, net;
        budget::LoadBudgetGrid({grid, &total, &desc, &net, &form}, number, "C", "00000");
        QVERIFY2(s->lblPedido->text().endsWith(u8(" Total Orçamento: ") + moeda.trimmed() + " " + net.text().trimmed()),
                 qPrintable(s->lblPedido->text() + " / " + net.text()));
        // The join drops rows whose status is not in the table, just as the screen's list does.
        const int listed = int(db().scalar("SELECT COUNT(*) FROM HistOrcamento, StatusHOrc WHERE STATUS = CODIGO AND "
                                           "CODIGOEMP = '01' AND CODIGOUNIDADE = " + SqlQuote(kUnit) + " AND PEDIDO = " +
                                           SqlQuote(number))->toLongLong());
        // One row is taken off for the headings; the floor of 1 is the blank row the grid keeps
        // when there is nothing to list.
        QCOMPARE(s->grdconsulta->rows() - 1, std::max(listed, 1));
    }

    void confirmedAndCancelledBudgets() {
        s->limpar();
        MsgBox::clearLog();
        type(s->txtPedido, "90002");
        // Comparing the whole log proves there was exactly one message, and the steps below show
        // it informs without blocking.
        QCOMPARE(MsgBox::texts(), QStringList{u8("Orçamento Encerrado.")});
        QVERIFY(s->lblPedido->text().startsWith(u8("Orçamento Encerrado.Cadastro: ")));
        QVERIFY(s->lblPedido->text().contains(u8(". Orçamento possui entregas em faturamento. Total: ")));
        // Rows can still be added.
        type(s->txtDataIni, ddmmyyyy(today));
        type(s->txtInicio, "1100");
        type(s->txtStatus, "02");
        // Beyond the field and beyond any amount: the field's message, and
        // the box keeps what was typed when the focus leaves it.
        // So are numbers the box cannot read and more decimals than the
        // value keeps: never stored as 0 or rounded.
        for (const QString& typed : {QStringLiteral("99999999999999999999"), QStringLiteral("1e308"), QStringLiteral("1e11"),
                                     QStringLiteral("1e3"), QStringLiteral("1.2.3"), QStringLiteral("1,555"),
                                     QString::fromUtf8("1١")}) {
            MsgBox::clearLog();
            type(s->txtValor, typed);
            QCOMPARE(MsgBox::texts(), QStringList{QStringLiteral("Valor inválido, excede o permitido")});
            QVERIFY(s->txtValor->hasFocus());
            // Leaving the box must not reformat a refused entry, or the user would lose sight of
            // what was wrong.
            s->txtResponsavel->setFocus();
            QCOMPARE(s->txtValor->text(), typed);
        }
        MsgBox::clearLog();
        // Plain letters are treated differently from the values above: they become zero and the
        // entry goes on.
        type(s->txtValor, "abc");
        QCOMPARE(s->txtValor->text(), QStringLiteral("0,00"));
        type(s->txtResponsavel, "VENDAS");
        QVERIFY(s->cmdIncluir->isEnabled());
        s->cmdIncluir->click();
        QCOMPARE(countRows("PEDIDO = '0000090002' AND HORA = '1100'"), 1);
        s->limpar();
        MsgBox::clearLog();
        type(s->txtPedido, "90003");
        QVERIFY(s->lblPedido->text().startsWith(u8("Orçamento Cancelado.Cadastro: ")));
        // A budget without history: one empty row, whose double-click offers Incluir.
        QCOMPARE(s->grdconsulta->rows(), 2);
        test::clickCell(s->grdconsulta, 1, 2, true);
        QVERIFY(s->cmdIncluir->isEnabled());
        QVERIFY(!s->cmdAlterar->isEnabled());
    }

    // Shown is what the box holds after Return: "930" is filled to "0930", while the refused hours
    // stay as typed. 1275 fails on its minutes and 2400 on its hour, the last valid time being
    // 2359.
    void fieldChecks_data() {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("930") << "930" << "0930" << true;
        QTest::newRow("2359") << "2359" << "2359" << true;
        QTest::newRow("1275") << "1275" << "1275" << false;
        QTest::newRow("2400") << "2400" << "2400" << false;
    }
    void fieldChecks() {
        QFETCH(QString, hour);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        s->limpar();
        type(s->txtPedido, "90001");
        type(s->txtDataIni, ddmmyyyy(today));
        MsgBox::clearLog();
        type(s->txtInicio, hour);
        QCOMPARE(s->txtInicio->value(), shown);
        QCOMPARE(s->errorOf(s->txtInicio), !accepted);
        // QCOMPARE and QVERIFY expand to a single do-while statement, so this if and else pair up
        // without braces.
        if (!accepted) QCOMPARE(test::lastMessage(), u8("Hora inválida. Corrija e tente novamente."));
        else QVERIFY(s->cmdIncluir->isEnabled());
    }

    void dateStatusAndBudgetChecks() {
        s->limpar();
        MsgBox::clearLog();
        type(s->txtPedido, "");
        QCOMPARE(test::lastMessage(), u8("Orçamento inválido. Não pode ser brancos"));
        type(s->txtPedido, "90001");
        type(s->txtDataIni, ddmmyyyy(today.addDays(1)));
        QCOMPARE(test::lastMessage(), u8("Data futura. Corrija e tente novamente."));
        QVERIFY(s->errorOf(s->txtDataIni));
        // A valid date must also clear the error mark left by the refused one, and only then does
        // the focus reach the hour.
        type(s->txtDataIni, ddmmyyyy(today));
        QVERIFY(!s->errorOf(s->txtDataIni));
        QVERIFY(s->txtInicio->hasFocus());
        type(s->txtInicio, "0700");
        // An inactive status is accepted.
        type(s->txtStatus, "07");
        QVERIFY(!s->errorOf(s->txtStatus));
        QCOMPARE(s->lblNomeStatus->text().trimmed(), QStringLiteral("Arquivado"));
        type(s->txtStatus, "99");
        QCOMPARE(test::lastMessage(), u8("Status não cadastrado, verifique e corrija."));
    }

    // Takes rows through insert, change and delete, reading the table after each step, so what was
    // stored is checked and not just what the screen shows.
    void insertChangeAndDelete() {
        keyOf("90001", today, "0715");
        QVERIFY(s->cmdIncluir->isEnabled());
        type(s->txtStatus, "02");
        // Point for thousands and comma for decimals: stored as 1234.50.
        type(s->txtValor, "1.234,5");
        type(s->txtResponsavel, "VENDAS");
        // The apostrophe is stored as a blank, "D Avila", as the check below expects.
        type(s->txtContato, "D'Avila");
        type(s->txtAssunto, "Proposta");
        s->txtHistorico->setText("Cliente pediu 'desconto'");
        s->chkConcluido->setChecked(true);
        s->cmdIncluir->click();
        // A successful insert returns the focus to the budget, ready for the next entry.
        QVERIFY(s->txtPedido->hasFocus());
        Recordset rs = db().openRecordset("SELECT * FROM HistOrcamento WHERE PEDIDO = '0000090001' AND HORA = '0715'");
        QVERIFY(rs.first());
        QCOMPARE(rs.money("VALOR"), Currency::fromDouble(1234.5));
        QCOMPARE(rs.text("CONTATO").trimmed(), QStringLiteral("D Avila"));
        QCOMPARE(rs.text("CONCLUIDO"), QStringLiteral("S"));
        QCOMPARE(rs.text("CODIGOMATRICULA").trimmed(), QStringLiteral("ADMIN"));
        rs.close();
        // Change an action row written by another user: date and hour kept,
        // the change date and the writer rewritten.
        keyOf("90001", today.addDays(-12), "1400");
        // The hour completed an existing key, so Carla's row was loaded and may be changed.
        QVERIFY(s->cmdAlterar->isEnabled());
        QCOMPARE(s->txtContato->text(), QStringLiteral("Carla"));
        s->txtContato->setText("Carla Souza");
        s->txtContato->setFocus();
        // Negative amounts are allowed and keep their sign.
        type(s->txtValor, "-7,25");
        s->cmdAlterar->click();
        rs = db().openRecordset("SELECT * FROM HistOrcamento WHERE PEDIDO = '0000090001' AND HORA = '1400'");
        QVERIFY(rs.first());
        QCOMPARE(rs.text("CONTATO").trimmed(), QStringLiteral("Carla Souza"));
        QCOMPARE(rs.money("VALOR"), Currency::fromDouble(-7.25));
        // The helper had set this to twelve days ago, so today's date can only come from the
        // change; REGISTRO is part of the key and must stay.
        QCOMPARE(rs.field("DATAATU").toDate(), today);
        QCOMPARE(rs.field("REGISTRO").toDate(), today.addDays(-12));
        QCOMPARE(rs.text("CODIGOMATRICULA").trimmed(), QStringLiteral("ADMIN"));
        rs.close();
        // Delete it.
        keyOf("90001", today, "0715");
        QVERIFY(s->cmdExcluir->isEnabled());
        s->cmdExcluir->click();
        QCOMPARE(countRows("PEDIDO = '0000090001' AND HORA = '0715'"), 0);
    }

    // Two stations race for one key: the screen finds it free, a second connection inserts it, and
    // then Incluir is pressed. The other station's row must survive unchanged and be shown in
    // place of the local entry.
    void aKeyTakenMeanwhileIsLoadedNotLost() {
        keyOf("90001", today, "0630");
        QVERIFY(s->cmdIncluir->isEnabled());
        type(s->txtStatus, "02");
        type(s->txtValor, "1");
        type(s->txtResponsavel, "ADMIN");
        s->txtContato->setText("Minha anotação");
        // A separate connection stands for the other station; its row must go in after keyOf has
        // found the hour free.
        auto other = tdb->open();
        other->execute("INSERT INTO HistOrcamento (CODIGOEMP, CODIGOUNIDADE, PEDIDO, REGISTRO, HORA, STATUS, CONTATO) VALUES ('01', " +
                       SqlQuote(kUnit) + ", '0000090001', " + SqlDate(ddmmyyyy(today)) + ", '0630', '01', 'Outra estacao')");
        MsgBox::clearLog();
        s->cmdIncluir->click();
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(test::lastMessage().startsWith(u8("Já existe")));
        QCOMPARE(countRows("PEDIDO = '0000090001' AND HORA = '0630'"), 1);
        QCOMPARE(db().scalar("SELECT CONTATO FROM HistOrcamento WHERE PEDIDO = '0000090001' AND HORA = '0630'")->toString().trimmed(),
                 QStringLiteral("Outra estacao"));
        QCOMPARE(s->txtContato->text(), QStringLiteral("Outra estacao"));
        // The key now exists, so the buttons switch from insert to change.
        QVERIFY(s->cmdAlterar->isEnabled());
        QVERIFY(!s->cmdIncluir->isEnabled());
        // Takes the row away again so that later tests find this budget without it.
        s->cmdExcluir->click();
    }

    void attachments() {
        keyOf("90003", today, "0640");
        type(s->txtStatus, "02");
        type(s->txtValor, "0");
        type(s->txtResponsavel, "ADMIN");
        MsgBox::clearLog();
        // The slash and 80 letters make 81 characters, one more than the 80 the document column is
        // filled to by the history helper.
        s->txtArqLog->setText("/" + QString(80, 'a'));
        s->cmdIncluir->click();
        QCOMPARE(test::lastMessage(), QStringLiteral("Tamanho do caminho do anexo excede o permitido. Verifique e corrija"));
        s->txtArqLog->setText(missingFile);
        s->cmdIncluir->click();
        QCOMPARE(test::lastMessage(), u8("Anexo inválido. Verifique e corrija"));
        // Both refusals must come before the write, so no row may exist yet.
        QCOMPARE(countRows("PEDIDO = '0000090003' AND HORA = '0640'"), 0);
        // A file chosen in the dialog: stored, and its folder remembered.
        FileDialog::queueAnswer(docFile);
        // The double-click opens the file dialog, which takes the answer queued just before;
        // without one in the queue there would be no path to return.
        QTest::mouseDClick(s->txtArqLog, Qt::LeftButton);
        QCOMPARE(FileDialog::lastCall().filter, QStringLiteral("Todos os Arquivos (*.*)|*.*"));
        QCOMPARE(s->txtArqLog->text(), docFile);
        s->cmdIncluir->click();
        QCOMPARE(db().scalar("SELECT DOCUMENTO FROM HistOrcamento WHERE PEDIDO = '0000090003' AND HORA = '0640'")->toString().trimmed(),
                 docFile);
        QCOMPARE(GetUserFolder(Session.UserMatricula, kFolderBudgetAttachments).trimmed(), docs.path());
        // A new screen has to read the folder back from the user's stored setting, which shows it
        // was saved and not just held by the old screen.
        openScreen();
        QCOMPARE(s->initialFolder(), docs.path());
        // Ctrl+K leaves the dialog out.
        s->txtArqLog->setFocus();
        QTest::keyClick(s->txtArqLog, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(!s->txtArqLog->hasFocus());
    }

    void anAttachmentOpensFromTheGrid() {
        QStringList opened;
        // Replaces the real opener so that nothing is launched. It captures a local list by
        // reference, so it must be removed before the slot ends.
        SetUrlOpener([&](const QString& p) {
            opened << p;
            return true;
        });
        s->limpar();
        type(s->txtPedido, "90001");
        const QStringList docsShown = column(BudgetFollowupScreen::kColAnexo);
        // The list starts at grid row 1, hence the + 1. A path not found gives -1 and so row 0,
        // which the check below rejects.
        const int rowDoc = docsShown.indexOf(docFile) + 1, rowMissing = docsShown.indexOf(missingFile) + 1,
                  rowExe = docsShown.indexOf(exeFile) + 1;
        QVERIFY(rowDoc > 0 && rowMissing > 0 && rowExe > 0);
        // A marker: if the double-click on the attachment loaded the row, "Ana" would replace it.
        s->txtContato->setText("inalterado");
        MsgBox::clearLog();
        test::clickCell(s->grdconsulta, rowDoc, BudgetFollowupScreen::kColAnexo, true);
        QCOMPARE(opened, QStringList{docFile});
        QCOMPARE(s->txtArqLog->text(), docFile);
        QCOMPARE(s->txtContato->text(), QStringLiteral("inalterado"));
        QVERIFY(MsgBox::texts().isEmpty());
        // A missing file and an executable one get the same message, and the count after the loop
        // shows that neither reached the opener.
        for (int row : {rowMissing, rowExe}) {
            MsgBox::clearLog();
            test::clickCell(s->grdconsulta, row, BudgetFollowupScreen::kColAnexo, true);
            QCOMPARE(test::lastMessage(), u8("Anexo do histórico se encontra em local inválido, verifique e corrija."));
        }
        QCOMPARE(opened.size(), 1);
        // Another column picks the row into the boxes.
        test::clickCell(s->grdconsulta, rowDoc, 5, true);
        QCOMPARE(s->txtContato->text(), QStringLiteral("Ana"));
        QCOMPARE(s->txtInicio->value(), QStringLiteral("0900"));
        // A row picked from the grid is an existing key, so change and delete are offered and
        // insert is not.
        QVERIFY(s->cmdAlterar->isEnabled() && s->cmdExcluir->isEnabled() && !s->cmdIncluir->isEnabled());
        SetUrlOpener(nullptr);
    }

    // Runs the list's own query instead of reading the widget, so the order and the date format
    // are checked on what the database returns.
    void budgetsWithHistoryListed() {
        s->limpar();
        QTest::keyClick(s->txtPedido, Qt::Key_F3);
        auto* list = s->findChild<PickList*>();
        QVERIFY(list);
        QCOMPARE(list->lookup().title, u8("Selecione um Orçamento com acompanhamento"));
        QCOMPARE(Session.LookupTitle, list->lookup().title);
        Recordset rs = db().openRecordset(list->lookup().sql);
        QVERIFY(rs.first());
        QString previous;
        for (; !rs.eof(); rs.moveNext()) {
            // Strictly greater, so the codes are ascending and no budget appears twice however
            // many history rows it has.
            QVERIFY(rs.text("Codigo") > previous);
            previous = rs.text("Codigo");
            QVERIFY2(QDate::fromString(rs.text("Nome"), "dd/MM/yyyy").isValid(), qPrintable(rs.text("Nome")));
        }
        list->close();
    }

    // On SQL Anywhere backslashes are doubled when stored and halved when read; on the other kind
    // they pass unchanged. Trailing blanks are cut in both cases. In the literals each backslash
    // is itself escaped, so four in the source are two in the text.
    void storedPathsUndoubledOnlyOnSybaseAny() {
        const QString kind = Session.DatabaseKind;
        Session.DatabaseKind = Kind::SybaseAny;
        QCOMPARE(StoredDocumentPath("C:\\\\docs\\\\a.pdf   "), QStringLiteral("C:\\docs\\a.pdf"));
        QCOMPARE(DocumentPathToStore("C:\\docs"), QStringLiteral("C:\\\\docs"));
        // The session is shared with the other tests, so its kind is put back before going on.
        Session.DatabaseKind = kind;
        QCOMPARE(StoredDocumentPath("C:\\\\docs  "), QStringLiteral("C:\\\\docs"));
        QCOMPARE(DocumentPathToStore("C:\\docs"), QStringLiteral("C:\\docs"));
        QVERIFY(IsOpenableDocument(docFile));
        QVERIFY(!IsOpenableDocument(exeFile));
        // A directory exists but is not a document, so existence alone is not enough.
        QVERIFY(!IsOpenableDocument(docs.path()));
        QVERIFY(!IsOpenableDocument(missingFile));
    }

    void browseWraps() {
        const QString where = "CODIGOEMP = '01' AND CODIGOUNIDADE = " + SqlQuote(kUnit);
        const QString lowest = db().scalar("SELECT MIN(PEDIDO) FROM HistOrcamento WHERE " + where)->toString();
        const QString highest = db().scalar("SELECT MAX(PEDIDO) FROM HistOrcamento WHERE " + where)->toString();
        s->limpar();
        // Set without Return: browsing starts from the number in the box, with no need for the
        // budget to be accepted first.
        s->txtPedido->setText(lowest);
        // Going back from the lowest number lands on the highest, and the step forward below
        // returns to the lowest.
        s->cmdAnterior->click();
        QCOMPARE(s->txtPedido->text(), highest);
        s->cmdProximo->click();
        QCOMPARE(s->txtPedido->text(), lowest);
        // Browsing picks a budget, not a history row, so there is nothing to change yet.
        QVERIFY(!s->cmdAlterar->isEnabled());
    }
};

// Supplies main with the application object the widgets need. The moc file included after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstDbBudgetFollowup)
#include "tst_db_budget_followup.moc"
