// The permission screens of the utilities program driven as a user does:
// company grants, function grants in the session company, the copy of a
// user's functions to others and the grant of a whole module.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QClipboard>
#include <QtTest>

#include "database.h"
#include "session.h"
#include "company_permission_screen.h"
#include "dialect.h"
#include "flexgrid.h"
#include "function_permission_screen.h"
#include "main_window.h"
#include "module_permission_screen.h"
#include "msgbox.h"
#include "permission_copy_screen.h"
#include "pick_list.h"
#include "schema.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// One text for several refusals: an inactive user, an unknown user, and on the function screen a
// user without a grant for the session company. The tests pass it through u8() because it holds
// UTF-8 bytes.
const char* kNoAccess = "Usuário não possui permissão para acessar o sistema, verifique e corrija";
} // namespace

class TstDbPermissions : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    Database& db() { return Session.db(); }
    int count(const QString& sql) { return db().scalar(sql)->toInt(); }

    // Opens a screen and hands it over ready for keys. The unique_ptr owns it, so deletion on
    // close is switched off; otherwise a screen closed by a test would be deleted twice. The log
    // is emptied last, so messages shown while opening do not count in the test.
    template <class S, class... A> std::unique_ptr<S> open(A... args) {
        auto s = std::make_unique<S>(args...);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->resize(1000, 800);
        s->show();
        s->activateWindow();
        // QVERIFY ends in a plain return when it fails, which does not compile in a function that
        // returns a value; the lambda gives it a void one. A failure is recorded, but open()
        // itself carries on.
        [&] { QVERIFY(QTest::qWaitForWindowActive(s.get())); }();
        MsgBox::clearLog();
        return s;
    }
    // Enters text and leaves with Return, which sets off the screen's check of the box. Text
    // marked "paste:" goes through the clipboard and the paste key, so the box handles it as a
    // user's paste; mid(6) cuts off the six characters of the mark. Other text is set directly.
    void type(QLineEdit* w, const QString& text) {
        w->setFocus();
        if (text.startsWith("paste:")) {
            w->clear();
            QGuiApplication::clipboard()->setText(text.mid(6));
            QTest::keySequence(w, QKeySequence::Paste);
        } else {
            w->setText(text);
        }
        QTest::keyClick(w, Qt::Key_Return);
    }
    void user(const QString& code, bool active = true) {
        db::InsertRow(db(), "GRLAMATR", {{"AMATR_MATRICULA", code}, {"AMATR_NOME", "Nome " + code}, {"AMATR_STS_ATIVA", active ? "S" : "N"}});
    }
    // The fixed date and the writer "X" differ from what the screens stamp. A row that a screen
    // has written or changed can therefore be told from one put here by the test.
    void grantCompany(const QString& company, const QString& who) {
        db::InsertRow(db(), "PERMISSAOV", {{"CODIGOEMP", company}, {"MATRICULA", who}, {"DATAATUAL", QDate(2026, 1, 2)}, {"MATRATUAL", "X"}});
    }
    // The default note "old" marks a row that was there before. Where a screen replaces the row
    // the note changes, so the expected lists show which rows were kept.
    void grantFunction(const QString& company, const QString& who, const QString& function, const QString& note = "old") {
        db::InsertRow(db(), "AUTORIZAMATRV", {{"CODIGOEMP", company}, {"MATRICULA", who}, {"FUNCAO", function}, {"DESCRICAO", note},
                                              {"DATAATUAL", QDate(2026, 1, 2)}, {"MATRATUAL", "X"}});
    }
    // Adds a function to the menu catalogue, all under the module KpxV. A code granted without
    // such a row counts as uncatalogued, and the grid shows it without description and module.
    void catalogue(const QString& code, const QString& desc = "Desc") {
        db::InsertRow(db(), "KPXVMENUSEL", {{"FUNCAO", code}, {"DESCRICAO", desc}, {"NOME", "mnu" + code}, {"MODULO", "KpxV"}});
    }
    // "FUNCAO=DESCRICAO" of a user's rows in a company, in code order.
    QStringList functions(const QString& who, const QString& company = "01") {
        QStringList out;
        for (Recordset rs = db().openRecordset("SELECT FUNCAO, DESCRICAO FROM AUTORIZAMATRV WHERE CODIGOEMP = '" + company +
                                               "' AND MATRICULA = '" + who + "' ORDER BY FUNCAO");
             !rs.eof(); rs.moveNext())
            out << rs.text(0).trimmed() + "=" + rs.text(1).trimmed();
        return out;
    }
    QStringList column(FlexGrid* g, int c) { return test::columnTexts(g, c); }

private slots:
    void initTestCase() {
        tdb = test::openEmptySession();
        // Company 01 is where the function grants are read and written. Rows the tests put under
        // company 02 must stay as they are.
        Session.CompanyCode = "01";
        Session.CompanyName = "EMPRESA UM";
        Session.UserMatricula = PadRight("ADMIN", 15);
        Session.DatabaseKind = tdb->kind();
    }
    void cleanupTestCase() {
        // The session gives up its database before the temporary database behind it is destroyed.
        Session.AppDatabase.reset();
        tdb.reset();
    }
    // Puts the same starting point before each test and data row. The three users differ on
    // purpose: ADMIN has the session company 01, VENDAS only company 02, and INATIVO has 01 but is
    // not active. Several refusals below rest on these differences.
    void init() {
        for (const char* t : {"GRLAMATR", "VIEWEMPRESAS", "PERMISSAOV", "AUTORIZAMATRV", "KPXVMENUSEL"})
            db().execute(QStringLiteral("DELETE FROM ") + t);
        for (const char* c : {"01", "02", "03"})
            db::InsertRow(db(), "VIEWEMPRESAS", {{"EMPRESA", c}, {"NOMEABREV", QString("EMPRESA ") + c}});
        user("ADMIN");
        user("VENDAS");
        user("INATIVO", false);
        grantCompany("01", "ADMIN");
        grantCompany("02", "VENDAS");
        grantCompany("01", "INATIVO");
    }

    // Both screens on the demo data: the sales user's companies, and his
    // functions with the one that has left the catalogue.
    void bothScreensOnDemoData() {
        // Declared first, so it is destroyed last, after the demo database. The inner block closes
        // both screens while that database still exists.
        const test::SessionGuard sessionGuard;
        test::TempDatabase demo;
        demo.openDemo(7);
        demo.makeSession();
        {
            auto c = open<CompanyPermissionScreen>();
            type(c->txtMatricula, "vendas");
            QCOMPARE(column(c->grdconsulta, 0), (QStringList{"01", "02"}));
            auto f = open<FunctionPermissionScreen>();
            type(f->txtMatricula, "vendas");
            const QStringList codes = column(f->grdconsulta, 0);
            // indexOf() counts from 0 without the heading, the grid's rows from 1, hence the + 1.
            // A code that is not found gives -1 and so row 0, which the next check refuses. The
            // code is filled to eight characters, as the column holds it.
            const int row = codes.indexOf(PadRight("1190", 8)) + 1;
            QVERIFY2(row > 0, qPrintable(codes.join('|')));
            QCOMPARE(f->grdconsulta->textMatrix(row, 1), QString());
            QCOMPARE(f->grdconsulta->textMatrix(row, 5), QString());
            QCOMPARE(f->grdconsulta->textMatrix(codes.indexOf(PadRight("111", 8)) + 1, 5), QStringLiteral("KpxV"));
        }
    }

    // The user and company checks of the company grants, as a table.
    void companyChecks_data() {
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<QString>("typedCompany");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedCompany");
        // An empty company means that the test ends at the user box. A blank to be typed into the
        // company box is therefore written " ", which is not empty.
        QTest::newRow("blank user") << "  " << "" << u8("Matrícula inválida, não pode estar em branco") << "";
        QTest::newRow("inactive user") << "INATIVO" << "" << u8(kNoAccess) << "";
        QTest::newRow("blank company") << "vendas" << " " << u8("Código de Empresa inválido. Corrija e tente novamente.") << "";
        QTest::newRow("unknown company") << "vendas" << "77" << u8("Empresa não cadastrada, verifique e corrija") << "";
        // Two normalisations in one row: "031" is cut to the two characters of a company code,
        // giving 03, and the lower-case user is found as VENDAS. Company 03 is also one that
        // init() grants to nobody, so the grant is new.
        QTest::newRow("three characters, lower-case user") << "vendas" << "031" << "" << "03";
        // The apostrophe must reach the query quoted: the user is simply not found and the usual
        // refusal appears, not a database error.
        QTest::newRow("apostrophe in the user") << "ven'das" << "" << u8(kNoAccess) << "";
    }
    void companyChecks() {
        QFETCH(QString, typedUser);
        QFETCH(QString, typedCompany);
        QFETCH(QString, message);
        QFETCH(QString, storedCompany);
        auto s = open<CompanyPermissionScreen>();
        type(s->txtMatricula, typedUser);
        // Goes on to the company only if the user was accepted; after a refusal a message is in
        // the log.
        if (!typedCompany.isEmpty() && MsgBox::texts().isEmpty()) {
            QCOMPARE(s->txtMatricula->text(), PadRight("VENDAS", 15));
            QCOMPARE(s->lblNomeUsuario->text().trimmed(), QStringLiteral("Nome VENDAS"));
            QCOMPARE(QApplication::focusWidget(), s->txtCodigoEmpresa);
            type(s->txtCodigoEmpresa, typedCompany);
        }
        QCOMPARE(test::lastMessage(), message);
        if (storedCompany.isEmpty()) {
            QVERIFY(!s->cmdIncluir->isEnabled());
            return;
        }
        QCOMPARE(s->txtCodigoEmpresa->text(), storedCompany);
        QCOMPARE(s->lblDescricao->text().trimmed(), "EMPRESA " + storedCompany);
        // Enabled buttons tell whether the grant exists. For a new one "Incluir" is open and
        // "Alterar" closed; companyGrantWritesAndSorts() shows the reverse for an existing one.
        QVERIFY(s->cmdIncluir->isEnabled() && !s->cmdAlterar->isEnabled());
        QTest::mouseClick(s->cmdIncluir, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM PERMISSAOV WHERE CODIGOEMP = '" + storedCompany +
                       "' AND MATRICULA = 'VENDAS' AND MATRATUAL = 'ADMIN'"), 1);
        // Filtering by company alone is enough, because init() grants company 03 to nobody and the
        // row just written is the only one.
        const QDate stamped = DateOfColumn(*db().scalar("SELECT DATAATUAL FROM PERMISSAOV WHERE CODIGOEMP = '" + storedCompany + "'"));
        QCOMPARE(stamped, GetServerDate().date());
        // The grid lists the user's grants of every company.
        QCOMPARE(column(s->grdconsulta, 0), (QStringList{"02", storedCompany}));
    }

    void companyGrantWritesAndSorts() {
        auto s = open<CompanyPermissionScreen>();
        type(s->txtMatricula, "VENDAS");
        // "Incluir" of a grant that exists (typed over after the check) writes
        // nothing and shows the grant.
        type(s->txtCodigoEmpresa, "01");
        // Set without Return, so the check does not run again and the buttons still stand as for
        // company 01. "Incluir" must then look for the row itself; VENDAS already has 02, and the
        // count stays at 1.
        s->txtCodigoEmpresa->setText("02");
        QTest::mouseClick(s->cmdIncluir, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM PERMISSAOV WHERE MATRICULA = 'VENDAS'"), 1);
        QVERIFY(!s->cmdIncluir->isEnabled() && s->cmdAlterar->isEnabled());
        // "Alterar" re-stamps only the date and the user.
        QTest::mouseClick(s->cmdAlterar, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM PERMISSAOV WHERE MATRICULA = 'VENDAS' AND CODIGOEMP = '02' AND MATRATUAL = 'ADMIN'"), 1);
        type(s->txtCodigoEmpresa, "01");
        QTest::mouseClick(s->cmdIncluir, Qt::LeftButton);
        // Gives company 01 an older date than company 02, which "Alterar" has just stamped with
        // today. Without different dates the clicks on the date column could not show an order.
        // The text is day, month, year, as the grid shows it: 05/01/2020.
        db().execute("UPDATE PERMISSAOV SET DATAATUAL = " + SqlDate("05012020") + " WHERE MATRICULA = 'VENDAS' AND CODIGOEMP = '01'");
        s->txtMatricula->setFocus();  // reloads the grid
        QCOMPARE(column(s->grdconsulta, 0), (QStringList{"01", "02"}));
        QCOMPARE(s->grdconsulta->textMatrix(1, 3), QStringLiteral("05/01/2020"));
        // Every first click sorts descending, the date column too.
        test::clickCell(s->grdconsulta, 0, 3);
        // Descending puts today's 02 before 01 from 2020. The second click turns this round. The
        // third goes to another column but uses the same flag, so it sorts descending again.
        QCOMPARE(column(s->grdconsulta, 0), (QStringList{"02", "01"}));
        test::clickCell(s->grdconsulta, 0, 3);
        QCOMPARE(column(s->grdconsulta, 0), (QStringList{"01", "02"}));
        test::clickCell(s->grdconsulta, 0, 0);
        QCOMPARE(column(s->grdconsulta, 0), (QStringList{"02", "01"}));  // the shared flag flipped back
        // A double-click takes the row and checks it; "Excluir" asks nothing.
        test::clickCell(s->grdconsulta, 2, 0, true);
        QCOMPARE(s->txtCodigoEmpresa->text(), QStringLiteral("01"));
        QVERIFY(s->cmdExcluir->isEnabled());
        // A function grant in the same company, added to show that deleting the company grant does
        // not delete the user's functions there.
        grantFunction("01", "VENDAS", "11");
        QTest::mouseClick(s->cmdExcluir, Qt::LeftButton);
        QCOMPARE(MsgBox::texts(), QStringList{});
        QCOMPARE(count("SELECT COUNT(*) FROM PERMISSAOV WHERE MATRICULA = 'VENDAS'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM AUTORIZAMATRV WHERE MATRICULA = 'VENDAS'"), 1);  // kept
    }

    // The user and function checks of the function grants, as a table.
    void functionChecks_data() {
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<QString>("typedFunction");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blank user") << " " << "" << "" << u8("Matrícula inválida, não pode estar em branco") << "";
        // VENDAS exists and is active but has only company 02. The function screen asks for a
        // grant in the session company, which is 01.
        QTest::newRow("no company grant") << "VENDAS" << "" << "" << u8(kNoAccess) << "";
        QTest::newRow("blank function") << "admin" << "  " << "" << u8("Função inválida, não pode estar em branco") << "";
        // Unlike the company screen, this one accepts an inactive user, provided he has the
        // company grant. The apostrophe in the note is stored as a blank, so a'b becomes "a b".
        QTest::newRow("inactive user, apostrophe") << "inativo" << "11" << "a'b" << "" << "11=a b";
        QTest::newRow("uncatalogued code") << "ADMIN" << "zz9" << "" << "" << "zz9=";
        // Pasted (marked "paste:"): refused at the box, or kept exactly.
        QTest::newRow("code pasted one longer") << "ADMIN" << "paste:123456789" << "" << u8("Função inválida, não pode estar em branco") << "";
        // One NUL refuses the whole paste: the note is stored empty, not as "a" or "ab".
        QTest::newRow("note pasted with NUL") << "ADMIN" << "11" << QString("paste:a") + QChar(0) + "b" << "" << "11=";
        // The euro sign, the ligature and the curly quotes do not exist in Latin-1, so a
        // conversion through it would lose them. The wildcards and the backslash must come back
        // unchanged too.
        QTest::newRow("note pasted, code page") << "ADMIN" << "11" << u8("paste:€ Œ “ok” % _ \\") << ""
                                                << u8("11=€ Œ “ok” % _ \\");
    }
    void functionChecks() {
        QFETCH(QString, typedUser);
        QFETCH(QString, typedFunction);
        QFETCH(QString, note);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        auto s = open<FunctionPermissionScreen>();
        QVERIFY(!s->cmdAutoMod->isEnabled() && !s->cmdCopia->isEnabled() && !s->cmdExcluirT->isEnabled());
        type(s->txtMatricula, typedUser);
        // As in companyChecks(), the second box is used only if the first was accepted. Accepting
        // the user also opens the button for whole modules, which was closed at the start.
        if (!typedFunction.isEmpty() && MsgBox::texts().isEmpty()) {
            QVERIFY(s->cmdAutoMod->isEnabled());
            QCOMPARE(QApplication::focusWidget(), s->txtFuncao);
            type(s->txtFuncao, typedFunction);
        }
        QCOMPARE(test::lastMessage(), message);
        if (stored.isEmpty()) return;
        QCOMPARE(QApplication::focusWidget(), s->txtDescricao);
        type(s->txtDescricao, note);
        QCOMPARE(QApplication::focusWidget(), s->cmdIncluir);
        QTest::mouseClick(s->cmdIncluir, Qt::LeftButton);
        const QString who = s->txtMatricula->text().trimmed();
        QCOMPARE(functions(who), QStringList{stored});
        // Compared untrimmed, unlike in functions(): the code must be filled to 8 characters and
        // the note to 30. section('=', 1) takes everything after the first equals sign, so a note
        // may hold one itself.
        QCOMPARE(db().scalar("SELECT FUNCAO FROM AUTORIZAMATRV")->toString(), PadRight(stored.section('=', 0, 0), 8));
        QCOMPARE(db().scalar("SELECT DESCRICAO FROM AUTORIZAMATRV")->toString(), PadRight(stored.section('=', 1), 30));
        QCOMPARE(db().scalar("SELECT MATRATUAL FROM AUTORIZAMATRV")->toString().trimmed(), QStringLiteral("ADMIN"));
        // The grid shows it; an uncatalogued code without description or module.
        QCOMPARE(s->grdconsulta->textMatrix(1, 0).trimmed(), stored.section('=', 0, 0));
        QCOMPARE(s->grdconsulta->textMatrix(1, 1), QString());
        QVERIFY(s->cmdCopia->isEnabled() && s->cmdExcluirT->isEnabled());
    }

    void functionGridSortsAndFollowsTheBox() {
        // The ampersand marks the letter for the menu's underline. The grid shows "Zona" without
        // it and underlines the cell instead, which is checked below.
        catalogue("111", "&Zona");
        catalogue("112", "Atuação");
        grantCompany("01", "VENDAS");
        grantFunction("01", "VENDAS", "111", "b");
        grantFunction("01", "VENDAS", "112", "a");
        grantFunction("01", "VENDAS", "zz", "c");
        // A grant in company 02 with a code of its own; it must not appear in the list for company
        // 01.
        grantFunction("02", "VENDAS", "113");
        db().execute("UPDATE AUTORIZAMATRV SET DATAATUAL = " + SqlDate("01022025") + " WHERE FUNCAO = '112'");
        auto s = open<FunctionPermissionScreen>();
        type(s->txtMatricula, "vendas");
        FlexGrid* g = s->grdconsulta;
        QCOMPARE(column(g, 0).join(',').remove(' '), QStringLiteral("111,112,zz"));
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("Zona"));
        // cellFontUnderline() speaks of the current cell, so row and column must be set before it
        // is read.
        g->setRow(1);
        g->setCol(1);
        QVERIFY(g->cellFontUnderline());
        QCOMPARE(g->textMatrix(3, 5), QString());
        // The date sorts ascending first (by its hidden copy), texts descending
        // first; the flag is shared.
        test::clickCell(g, 0, 3);
        // 112, note "a", has the oldest date, 1 February 2025. The other two share 2 January 2026
        // and keep their order, so the notes read a, b, c. The next click, on the notes, finds the
        // shared flag flipped and sorts ascending, with the same result; only the third click
        // turns the list round.
        QCOMPARE(column(g, 2), (QStringList{"a", "b", "c"}));
        test::clickCell(g, 0, 2);
        QCOMPARE(column(g, 2), (QStringList{"a", "b", "c"}));
        test::clickCell(g, 0, 2);
        QCOMPARE(column(g, 2), (QStringList{"c", "b", "a"}));
        // F3 sets the skip: the list closed without a choice, the next change
        // of the box does not reload the grid; the one after it does.
        s->txtMatricula->setFocus();
        QTest::keyClick(s->txtMatricula, Qt::Key_F3);
        PickList* list = nullptr;
        QTRY_VERIFY((list = qobject_cast<PickList*>(QApplication::activeModalWidget())) != nullptr);
        QCOMPARE(list->windowTitle(), u8("Selecione uma Matrícula com autorizações"));
        // VENDAS stands first because the list offers only users with function grants, and ADMIN
        // has none in this test.
        QCOMPARE(list->grdconsulta->textMatrix(1, 0).trimmed(), QStringLiteral("VENDAS"));
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        s->txtMatricula->setText("ADMIN");
        QCOMPARE(g->rows(), 4);  // skipped
        // The added blank makes the text different, so the box reports a change and the grid is
        // read again. ADMIN has no functions, which leaves the heading and one blank row.
        s->txtMatricula->setText("ADMIN ");
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 0), QString());
        QVERIFY(!s->cmdCopia->isEnabled() && !s->cmdExcluirT->isEnabled());
        // The box's raw text reaches the grid's read through the quoting.
        s->txtMatricula->setText("O'BRIEN");
        QCOMPARE(g->rows(), 2);
    }

    void deleteAllAsksAndKeepsOtherCompanies() {
        grantCompany("01", "VENDAS");
        grantFunction("01", "VENDAS", "111");
        grantFunction("01", "VENDAS", "112");
        grantFunction("02", "VENDAS", "111");
        auto s = open<FunctionPermissionScreen>();
        type(s->txtMatricula, "VENDAS");
        // The answer must be queued before the click, because the question is asked and answered
        // while the click is handled.
        MsgBox::queueAnswer(MsgResult::No);
        QTest::mouseClick(s->cmdExcluirT, Qt::LeftButton);
        QCOMPARE(MsgBox::log().back().title, u8("ATENÇÃO!!!"));
        QCOMPARE(MsgBox::log().back().text,
                 u8("Todas as permissões da matrícula serão excluídas.") + "\n\r" + u8("Confirma a exclusão? "));
        QCOMPARE(functions("VENDAS").size(), 2);
        MsgBox::queueAnswer(MsgResult::Yes);
        QTest::mouseClick(s->cmdExcluirT, Qt::LeftButton);
        QCOMPARE(functions("VENDAS"), QStringList{});
        // The deletion covers the session company only; the user's row in company 02 stays.
        QCOMPARE(functions("VENDAS", "02").size(), 1);
        QVERIFY(!s->cmdExcluirT->isEnabled());
    }

    // A grant is what the menu check of the main windows reads at their next
    // activation.
    void theMenuFollowsAGrant() {
        Session.Functions = FunctionAccess::GrantedOnly;
        QAction entry;
        // The return value is true although the entry ends up hidden, so it does not say whether
        // the user may use the function. Visibility has to be read from the action.
        QVERIFY(ApplyMenuPermission("111", &entry));
        QVERIFY(!entry.isVisible());
        auto s = open<FunctionPermissionScreen>();
        type(s->txtMatricula, "ADMIN");
        type(s->txtFuncao, "111");
        QTest::mouseClick(s->cmdIncluir, Qt::LeftButton);
        QVERIFY(ApplyMenuPermission("111", &entry));
        QVERIFY(entry.isVisible() && entry.isEnabled());
        // The session is shared by all tests of this class, so the access mode is set back for
        // those that follow.
        Session.Functions = FunctionAccess::All;
    }

    void copyAddsOrReplaces() {
        // The roles in the copy: A has functions of its own, one of them also granted to the
        // origin; C has a row only in company 02; B is inactive and must get nothing. ORIG lies
        // inside the range of destinations and must not change either.
        for (const char* u : {"A", "C", "ORIG"}) user(u);
        user("B", false);
        grantCompany("01", "ORIG");
        grantFunction("01", "ORIG", "111", "um");
        grantFunction("01", "ORIG", "112", "dois");
        grantFunction("02", "ORIG", "119", "outra");
        grantFunction("01", "A", "111", "minha");
        grantFunction("01", "A", "9", "nove");
        grantFunction("02", "C", "1", "outra");
        auto f = open<FunctionPermissionScreen>();
        type(f->txtMatricula, "ORIG");
        QVERIFY(f->cmdCopia->isEnabled());
        QTest::mouseClick(f->cmdCopia, Qt::LeftButton);
        // The calling screen is locked while the copy screen is open. The end of this test checks
        // that closing the copy opens it again.
        QVERIFY(!f->isEnabled());
        PermissionCopyScreen* c = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!c) c = qobject_cast<PermissionCopyScreen*>(w);
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), u8("Copiar Autorizações"));
        QCOMPARE(c->txtCodigo->text(), PadRight("ORIG", 15));
        QCOMPARE(c->txtNome->text().trimmed(), QStringLiteral("Nome ORIG"));
        // Fifteen Z, the full width of a user code, serve as the upper end, so that by default the
        // range reaches past all the users set up here.
        QCOMPARE(c->txtMatriculaFinal->text(), QStringLiteral("ZZZZZZZZZZZZZZZ"));
        const QStringList origin{"111=um", "112=dois"};
        for (int round = 0; round < 2; ++round) {  // adding twice adds nothing
            QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
            // Adding leaves what A already has: 111 keeps the note "minha" and 9 stays. Only the
            // missing 112 is copied, with the origin's note.
            QCOMPARE(functions("A"), (QStringList{"111=minha", "112=dois", "9=nove"}));
            QCOMPARE(functions("C"), origin);
            QCOMPARE(functions("B"), QStringList{});
            QCOMPARE(functions("ORIG"), origin);
        }
        QCOMPARE(functions("C", "02"), QStringList{"1=outra"});
        QCOMPARE(count("SELECT COUNT(*) FROM AUTORIZAMATRV WHERE MATRICULA = 'C' AND CODIGOEMP = '01' AND MATRATUAL = 'ADMIN'"), 2);
        c->chkSubstituir->setChecked(true);
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        // Replacing first removes the destination's functions in company 01. A loses 9 and its own
        // note on 111, and ends up with exactly the origin's list.
        QCOMPARE(functions("A"), origin);
        QCOMPARE(functions("C"), origin);
        QCOMPARE(functions("ORIG", "02"), QStringList{"119=outra"});
        // A range out of order writes nothing and leaves the focus on "Fim".
        grantFunction("01", "ORIG", "113", "tres");
        c->txtMatriculaInicial->setText("Z");
        c->txtMatriculaFinal->setText("A");
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        QCOMPARE(test::lastMessage(), u8("Matrícula inicial deverá ser menor ou igual a final. Verifique e corrija."));
        QCOMPARE(QApplication::focusWidget(), c->cmdFim);
        QCOMPARE(functions("A"), origin);
        // No destination in the range.
        c->txtMatriculaInicial->setText("X");
        c->txtMatriculaFinal->setText("Y");
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        QCOMPARE(test::lastMessage(), u8("Não existem usuários com permissão de acesso ao sistema no intervalo informado."));
        c->close();
        QTRY_VERIFY(f->isEnabled());
    }

    // On PostgreSQL a destination row locked by another station: the locked
    // message, and every user's rows as before.
    void aLockedDestinationLeavesEveryUserAsBefore() {
        if (tdb->kind() != "POSTGRESQL") QSKIP("row locks are tested on PostgreSQL");
        for (const char* u : {"A", "C", "ORIG"}) user(u);
        grantFunction("01", "ORIG", "111", "um");
        grantFunction("01", "A", "9", "nove");
        grantFunction("01", "C", "9", "nove");
        auto other = tdb->open();
        // The update below stays uncommitted in this second connection, and PostgreSQL keeps the
        // row of C locked until the transaction ends.
        other->handle().transaction();
        QSqlQuery q(other->handle());
        QVERIFY(q.exec("UPDATE AUTORIZAMATRV SET DESCRICAO = 'presa' WHERE MATRICULA = 'C'"));
        auto c = open<PermissionCopyScreen>(PadRight("ORIG", 15), QString("Nome ORIG"));
        c->chkSubstituir->setChecked(true);
        QTest::mouseClick(c->cmdIncluir, Qt::LeftButton);
        // Ends the second transaction, so that its change of the note to "presa" is gone before
        // the rows are compared.
        other->handle().rollback();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Impossível gravar dados, Registro está bloqueado por outro usuário")});
        // A is not locked and would have been replaced by 111. That it still has 9 shows that the
        // copy is undone for all users when one destination fails.
        QCOMPARE(functions("A"), QStringList{"9=nove"});
        QCOMPARE(functions("C"), QStringList{"9=nove"});
        QVERIFY(c->cmdIncluir->isEnabled() && c->cmdFim->isEnabled());
    }

    void moduleGrants_data() {
        QTest::addColumn<int>("option");  // 1-based, in the order shown
        QTest::addColumn<QStringList>("after");
        const QString m = u8("Função incluída opção Módulo.");
        const QString b = u8("Permissão de acesso ao botão.");
        // Catalogued codes beginning with 1 are granted with the module note, including 111 and
        // 121, which had "old". 119X and 131 begin with 1 but are not in the catalogue, so they
        // disappear. 912 belongs to another program and stays.
        QTest::newRow("1") << 1 << QStringList{"1=" + m, "11=" + m, "111=" + m, "112=" + m, "12=" + m, "121=" + m, "912=old"};
        // Only codes beginning with 11 are replaced, so 119X goes while 121 and 131 keep "old".
        // The program code 1 lies outside that group and is added with the button note, since
        // without it the program's button would lack its permission.
        QTest::newRow("11 leaves 12 and 13") << 2 << QStringList{"1=" + b, "11=" + m, "111=" + m, "112=" + m, "121=old", "131=old", "912=old"};
        // The old 912 is not catalogued and goes, while 91 and 911 come from the catalogue. Code 9
        // is not in the catalogue of this test, so it gets the button note.
        QTest::newRow("9") << 5 << QStringList{"111=old", "119X=old", "121=old", "131=old", "9=" + b, "91=" + m, "911=" + m};
    }
    void moduleGrants() {
        QFETCH(int, option);
        QFETCH(QStringList, after);
        for (const char* code : {"1", "11", "111", "112", "12", "121", "91", "911"}) catalogue(code);
        for (const char* code : {"111", "119X", "121", "131", "912"}) grantFunction("01", "VENDAS", code);
        grantFunction("02", "VENDAS", "111", "other");
        auto s = open<ModulePermissionScreen>(QString("VENDAS"), QString("Nome VENDAS"));
        QCOMPARE(QApplication::focusWidget(), s->cmdIncluir);
        // The option is counted from 1 in the table, the array from 0.
        s->OptCopia[option - 1]->click();
        MsgBox::queueAnswer(MsgResult::No);  // refusing writes nothing
        QTest::mouseClick(s->cmdIncluir, Qt::LeftButton);
        QCOMPARE(functions("VENDAS").size(), 5);
        // The second round must give the same list: the module's rows are replaced and not
        // doubled, and the program code is not added a second time.
        for (int round = 0; round < 2; ++round) {  // the program code is added once
            MsgBox::queueAnswer(MsgResult::Yes);
            QTest::mouseClick(s->cmdIncluir, Qt::LeftButton);
            QCOMPARE(MsgBox::log().back().title, u8("ATENÇÃO!!!"));
            QCOMPARE(functions("VENDAS"), after);
        }
        QCOMPARE(functions("VENDAS", "02"), QStringList{"111=other"});
        // Reads the note as stored, filled to 30 characters, where functions() would trim it. The
        // expected number comes from the list itself: none for option 1, where code 1 is part of
        // the module, and one for the other two.
        QCOMPARE(count("SELECT COUNT(*) FROM AUTORIZAMATRV WHERE CODIGOEMP = '01' AND MATRICULA = 'VENDAS' AND DESCRICAO = " +
                       SqlQuote(PadRight(u8("Permissão de acesso ao botão."), 30))),
                 after.filter(u8("botão")).size());
        QCOMPARE(QApplication::focusWidget(), s->cmdFim);
    }
};

QTEST_MAIN(TstDbPermissions)
#include "tst_db_permissions.moc"
