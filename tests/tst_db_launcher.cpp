// The launcher against a database: the log-in check and its refusals, the
// program buttons, the start of a program with the session, the password
// change and the log-in again after "Voltar".
#include <QtTest>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <QSqlQuery>

#include "command_lines.h"
#include "connection_file.h"
#include "launcher_common.h"
#include "login_window.h"
#include "main_window.h"
#include "msgbox.h"
#include "password_change.h"
#include "password_cipher.h"
#include "schema.h"
#include "session.h"
#include "startup.h"
#include "testsupport.h"

using namespace kpx;
using namespace kpx::launcher;

namespace {
// Blank-fills on the right to n characters and, through the last argument, cuts longer text to n
// as well. The fixed-width lines and key columns need both: pad("ANA", 15) is ANA and 12 blanks,
// and a connect string of 70 characters keeps its first 60.
QString pad(const QString& s, int n) { return s.leftJustified(n, QLatin1Char(' '), true); }
}

// One temporary database, one program folder and the global Session are shared by all the tests,
// which Qt Test runs in the order they are declared. That order matters: passwordChange rewrites
// BETO's password and renewal date, so the refusal row that needs his never-changed password has
// to run before it. The folder matters too: start() opens a connection file by itself when
// DEMO.INI is alone there, so a test that adds another file has to take it away again.
class TstDbLauncher : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // The fixture's own connection, apart from the one the launcher opens in Session.AppDatabase.
    // It can therefore look at the tables after the launcher has released its own. Declared after
    // tdb, so it is destroyed before the database it points to.
    std::unique_ptr<Database> db;
    QTemporaryDir dir;
    QDate lastPassing;  // the oldest renewal that still passes today

    // Puts the password through the same normalising and ciphering that the stored column is
    // compared with. A row written with the plain text would be refused as a wrong password.
    QString enc(const QString& pw) { return CipherPassword(NormalisePassword(pw), "1", tdb->kind()); }
    // renova is the date of the last password change as yyyyMMdd text, where "00000000" counts as
    // never changed. active is "S" for a user who may log in; EDU gets "N".
    void addUser(const QString& m, const QString& pw, const QString& renova, const QString& active = "S") {
        db::InsertRow(*db, "GRLAMATR", {{"AMATR_MATRICULA", m}, {"AMATR_NOME", "Usuário " + m}, {"AMATR_STS_ATIVA", active},
                                        {"AMATR_SENHA", enc(pw)}, {"AMATR_RENOVA", renova}, {"AMATR_PRIORIDADE", "1"}});
    }
    // A permission alone does not open a company: 05 is permitted to ANA but has no VIEWEMPRESAS
    // row, and the log-in refuses it.
    void permit(const QString& company, const QString& m) {
        db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", company}, {"MATRICULA", m}});
    }
    // A user without any row here has all functions. The first row turns that round, and from then
    // on only what is granted counts: FABIO with "1" gets the main program's button alone, GIL
    // with "11" gets neither.
    void grant(const QString& company, const QString& m, const QString& f) {
        db::InsertRow(*db, "AUTORIZAMATRV", {{"CODIGOEMP", company}, {"MATRICULA", m}, {"FUNCAO", f}});
    }
    // Reads through the fixture's connection, so it sees what was really saved and not what the
    // launcher believes. The key is padded to the 15 characters of the column. No value gives an
    // empty string, which makes the comparison fail instead of dereferencing nothing.
    QString stored(const QString& m, const QString& col) {
        auto v = db->scalar("SELECT " + col + " FROM GRLAMATR WHERE AMATR_MATRICULA = '" + pad(m, 15) + "'");
        return v ? v->toString() : QString();
    }

    // A second database where ANA (password ABCD1234) may use the companies
    // given (code, name).
    void otherDatabase(test::TempDatabase& other, const QList<std::pair<QString, QString>>& companies) {
        // The tables must exist before the rows go in. The connection is local and closes on
        // return, so afterwards only the launcher holds one on this database.
        other.createSchema();
        auto odb = other.open();
        db::InsertRow(*odb, "GRLAMATR", {{"AMATR_MATRICULA", "ANA"}, {"AMATR_NOME", "Ana"}, {"AMATR_STS_ATIVA", "S"},
                                         {"AMATR_SENHA", enc("ABCD1234")},
                                         {"AMATR_RENOVA", QDate::currentDate().toString("yyyyMMdd")},
                                         {"AMATR_PRIORIDADE", "1"}});
        // Both rows are needed for a company to pass the log-in: the permission of ANA and the
        // company itself. For "03" the long code becomes "00003".
        for (const auto& [code, name] : companies) {
            db::InsertRow(*odb, "PERMISSAOV", {{"CODIGOEMP", code}, {"MATRICULA", "ANA"}});
            db::InsertRow(*odb, "VIEWEMPRESAS", {{"EMPRESA", code}, {"NOME", name}, {"NOMEABREV", name.left(2)},
                                                 {"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "000" + code}});
        }
    }

    // Removes the file when the test function is left, also when a failed check returns early. A
    // PG.INI left behind would keep the later tests from having DEMO.INI opened by itself.
    struct FileRemoved {
        QString path;
        ~FileRemoved() { QFile::remove(path); }
    };
    // The launcher back from a program started on DEMO.INI (ANA, company
    // 02) with PG.INI on `other` beside it in the folder.
    std::unique_ptr<LoginWindow> backBeside(test::TempDatabase& other) {
        // A null pointer reports the failure, because QVERIFY returns without a value and cannot
        // be used in a function that returns one. The callers check the result before they use it.
        if (!WriteConnectionFile(dir.filePath("PG.INI"), {other.kind(), other.connectString(), "."})) return nullptr;
        // The fields by position: connect string 0 to 59, connection file 60 to 74, company 75 and
        // 76, user 77 to 91, database kind 92 to 106, then "." and the password from 108 on. Each
        // part must keep its width or all that follow it are read from the wrong place.
        const QString line = pad(tdb->connectString(), 60) + pad("DEMO.INI", 15) + "02" + pad("ANA", 15) +
                             pad(tdb->kind(), 15) + "." + "ABCD1234";
        // The raw pointer from StartLauncher is owned here from now on. The connect string is
        // passed whole as well, since the line has room for only 60 characters of it.
        std::unique_ptr<LoginWindow> w(StartLauncher(line, QString(), tdb->connectString()));
        w->start();
        return w;
    }

    // With a single connection file in the folder the window comes back already connected. With
    // several it waits for one to be chosen, and the test has to do that before it calls login().
    std::unique_ptr<LoginWindow> openLogin() {
        auto w = std::make_unique<LoginWindow>();
        w->show();
        w->start();
        return w;
    }
    // As the user does it: name, Enter, password, Enter, company, Enter.
    void login(LoginWindow& w, const QString& name, const QString& pw, const QString& company) {
        // After an earlier log-in the box can still hold that name filled to 15 characters, so it
        // is emptied before the keys are sent.
        w.txtNome->clear();
        if (!name.isEmpty()) {
            // Real key presses are used instead of setText, so that whatever the window does on
            // typing and on Enter takes place. For an empty name no Enter is sent here, and the
            // blank is left for the later check to find.
            QTest::keyClicks(w.txtNome, name);
            QTest::keyClick(w.txtNome, Qt::Key_Return);
        }
        w.txtSenha->clear();
        QTest::keyClicks(w.txtSenha, pw);
        QTest::keyClick(w.txtSenha, Qt::Key_Return);
        // After the third failure the launcher has ended and its company box gets no more keys.
        if (w.ended()) return;
        // The company's code is typed into the box.
        w.cboEmpresa->lineEdit()->selectAll();
        // The old code goes first. The box holds two characters at most, so a "01" left in it
        // would leave no room for the new code.
        QTest::keyClick(w.cboEmpresa, Qt::Key_Delete);
        QTest::keyClicks(w.cboEmpresa, company);
        QTest::keyClick(w.cboEmpresa, Qt::Key_Return);
    }
    void writeProgram(const QString& name) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n{ printf '%s\\n' \"$KPX_SESSION_LINE\"; printf '%s\\n' \"$#\"; "
                "printf '%s\\n' \"$KPX_CONNECTION_FILE\"; } > \"$(dirname \"$0\")/received.tmp\"\n"
                "mv \"$(dirname \"$0\")/received.tmp\" \"$(dirname \"$0\")/received.txt\"\n");
        f.close();
        // Without the execute permission the launcher could not start the script.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }

private slots:
    // The order counts: the dialogs are scripted before any window can show one, the tables are
    // created before the connection inserts rows, and the folder is set before the first launcher
    // looks for its connection files.
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        tdb->createSchema();
        db = tdb->open();
        // Month arithmetic stops at the end of a short month, so "today less three months" is not
        // always the limit. On 31 May it gives 28 February, whose three months end on 28 May,
        // already too late. The loop starts three days earlier and walks forward to the first date
        // that still passes, here 1 March, which gives 1 June.
        const QDate today = QDate::currentDate();
        // The oldest renewal date whose three months end today or later.
        lastPassing = today.addMonths(-3).addDays(-3);
        while (lastPassing.addMonths(3) < today) lastPassing = lastPassing.addDays(1);
        const QString fmt = "yyyyMMdd";
        addUser("ANA", "ABCD1234", today.toString(fmt));
        addUser("BETO", "BETO1234", "00000000");
        // CARLA and DANI stand one day apart on the two sides of the limit: hers is the last date
        // that passes, his the first that is refused.
        addUser("CARLA", "CARLA123", lastPassing.toString(fmt));
        addUser("DANI", "DANI1234", lastPassing.addDays(-1).toString(fmt));
        addUser("EDU", "EDU12345", today.toString(fmt), "N");
        addUser("FABIO", "FABIO123", today.toString(fmt));
        addUser("GIL", "GIL12345", today.toString(fmt));
        addUser("HELO", "HELO1234", today.toString(fmt));
        // BETO, DANI and EDU get company 01 too, so when they are refused the reason can only be
        // the expired password or the inactive user, not a missing permission.
        for (const char* m : {"ANA", "BETO", "CARLA", "DANI", "EDU", "FABIO", "GIL"}) permit("01", m);
        permit("02", "ANA");
        permit("05", "ANA");  // a permission for a company the suite does not know
        grant("01", "FABIO", "1");
        grant("01", "GIL", "11");
        // The suite knows just the companies 01 and 02 in this database. Their names differ from
        // those in the other databases, which lets a test tell from the label which database was
        // read.
        db::InsertRow(*db, "VIEWEMPRESAS", {{"EMPRESA", "01"}, {"NOME", "Empresa Um Ltda"}, {"NOMEABREV", "UM"},
                                            {"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "00001"}});
        db::InsertRow(*db, "VIEWEMPRESAS", {{"EMPRESA", "02"}, {"NOME", "Empresa Dois SA"}, {"NOMEABREV", "DOIS"},
                                            {"TIPOEMPRESA", "C"}, {"CODIGOEMPRESA", "00002"}});
        db::InsertRow(*db, "GRLATABS", {{"ATABS_TABELA", "PDRA"}, {"ATABS_CODIGO_ALFA", "PARAM-SIS"},
                                        {"ATABS_DESC_ABREV", "REAL    UNID0001"}});
        // The launcher takes connection files and programs from this folder. wholePathToMainWindow
        // points it elsewhere for a while and sets it back.
        SetProgramFolder(dir.path());
        QVERIFY(WriteConnectionFile(dir.filePath("DEMO.INI"), {tdb->kind(), tdb->connectString(), "."}));
    }
    // Runs before each test and before each row of a data-driven one. An old received.txt would
    // end the wait for a started program at once, with the answers of an earlier start. Replacing
    // Session also lets go of a database a failed test left in it.
    void init() {
        MsgBox::clearLog();
        Session = SessionValues();
        QFile::remove(dir.filePath("received.txt"));
    }
    // The connections go before the database they are open on, first the launcher's and then the
    // fixture's.
    void cleanupTestCase() {
        Session.AppDatabase.reset();
        db.reset();
        tdb.reset();
    }

    // There is nothing to choose with one file, so start() opens it and the list is disabled,
    // while the company box and the password change are already usable.
    void oneFileOpensItself() {
        auto w = openLogin();
        QVERIFY(MsgBox::texts().isEmpty());
        QVERIFY(w->connected());
        QVERIFY(w->sessionFromList());
        QVERIFY(!w->flConexao->isEnabled());
        QVERIFY(w->cboEmpresa->isEnabled() && w->cmdAlterarSenha->isEnabled());
        QVERIFY(!w->mnuConfig->isEnabled());
        QCOMPARE(Session.DatabaseKind, tdb->kind());
        // Here the name is the plain file name. After a return from a program it is the
        // 15-character field of the line, blanks included, as backFromProgram checks.
        QCOMPARE(Session.ConnectionFile, QStringLiteral("DEMO.INI"));
        QVERIFY(Session.AppDatabase && Session.AppDatabase->isOpen());
    }

    void companiesOfUser() {
        auto w = openLogin();
        QTest::keyClicks(w->txtNome, "ana");  // typed names are not upper-cased
        QTest::keyClick(w->txtNome, Qt::Key_Return);
        // Enter fills the name to the width of the key column. Small letters stay small, and "ana"
        // is not the user ANA.
        QCOMPARE(w->txtNome->text(), pad("ana", 15));
        // The password may be typed in small letters because it is normalised before the
        // comparison. The message that follows is about the name, which is not changed that way.
        QTest::keyClicks(w->txtSenha, "abcd1234");
        QTest::keyClick(w->txtSenha, Qt::Key_Return);
        QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Usuário não possui permissão de acesso cadastrada.")});
        QCOMPARE(w->txtSenha->text(), QString());
        MsgBox::clearLog();
        w->txtNome->setText("ANA");
        QTest::keyClick(w->txtNome, Qt::Key_Return);
        QTest::keyClicks(w->txtSenha, "abcd1234");
        QTest::keyClick(w->txtSenha, Qt::Key_Return);
        QVERIFY(MsgBox::texts().isEmpty());
        // The list is filled from the permissions: 01, 02 and also 05, which the suite does not
        // know. Company 05 is refused only when it is confirmed.
        QCOMPARE(w->cboEmpresa->count(), 3);
        QCOMPARE(w->cboEmpresa->currentText(), QStringLiteral("01"));
        // The company's code is typed (at most 2 characters).
        w->cboEmpresa->lineEdit()->selectAll();
        // The third key has no effect: of "025" the box keeps "02".
        QTest::keyClicks(w->cboEmpresa, "025");
        QCOMPARE(w->cboEmpresa->currentText(), QStringLiteral("02"));
        QTest::keyClick(w->cboEmpresa, Qt::Key_Return);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(Session.CompanyCode, QStringLiteral("02"));
        // The complaint about missing permissions, given at the password's Enter, is not counted
        // as a failed attempt. Only the full check at the company counts.
        QCOMPARE(w->failedAttempts(), 0);
        // Changing the index from code is not a user's pick, so the handler is called directly.
        // Index 0 is company 01, and its name replaces that of 02.
        w->cboEmpresa->setCurrentIndex(0);
        w->companyClicked();
        QCOMPARE(w->lblNomeEmpresa->text(), QStringLiteral("Empresa Um Ltda"));
        QCOMPARE(w->failedAttempts(), 0);
    }

    // Each row is wrong in one point and otherwise good, so the message shows which check refused
    // it. nameKept tells whether the name stays in the box: it does for an expired password,
    // because the password change that must follow needs it.
    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("nameKept");
        const QString expired = QString::fromUtf8("Senha expirou e deverá ser alterada ");
        QTest::newRow("unknown user") << "ZECA" << "ABCD1234" << "01" << QString::fromUtf8("Usuário não cadastrado ou inativo") << false;
        QTest::newRow("inactive user") << "EDU" << "EDU12345" << "01" << QString::fromUtf8("Usuário não cadastrado ou inativo") << false;
        QTest::newRow("wrong password") << "ANA" << "ABCD1235" << "01" << QString::fromUtf8("Senha inválida do usuário ") << false;
        QTest::newRow("never changed") << "BETO" << "BETO1234" << "01" << expired << true;
        QTest::newRow("older than 3 months") << "DANI" << "DANI1234" << "01" << expired << true;
        QTest::newRow("no company permission") << "ANA" << "ABCD1234" << "03" << QString::fromUtf8("Empresa não cadastrada") << false;
        QTest::newRow("company unknown to the suite") << "ANA" << "ABCD1234" << "05" << QString::fromUtf8("Empresa não cadastrada") << false;
        // "00" has the right length but is outside the allowed 1 to 99, and is refused by its
        // value with a message of its own.
        QTest::newRow("company zero") << "ANA" << "ABCD1234" << "00" << QString::fromUtf8("Código da empresa inválido, deve ser > 0 e < 100") << false;
        QTest::newRow("blank name") << "" << "ABCD1234" << "01" << QString::fromUtf8("Nome não pode estar em branco") << true;
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, company);
        QFETCH(QString, message);
        QFETCH(bool, nameKept);
        auto w = openLogin();
        login(*w, name, password, company);
        // Only the last message is compared, since the password's Enter can already have shown one
        // of its own before the company is confirmed, as companiesOfUser shows.
        QVERIFY2(!MsgBox::texts().isEmpty() && MsgBox::texts().last() == message, qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(w->failedAttempts(), 1);
        QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
        QCOMPARE(w->txtSenha->text(), QString());
        // The name box is expected empty unless the name is kept and there was one. BETO's stays,
        // so both sides are false. ANA's goes after a wrong password, so both are true. For the
        // blank name the box is empty whatever nameKept says.
        QCOMPARE(w->txtNome->text().isEmpty(), !nameKept || name.isEmpty());
        // A refused log-in must leave no user in the global Session, from which the started
        // program's line would be filled.
        QVERIFY(Session.UserMatricula.isEmpty());
        QVERIFY(!w->ended());
    }

    // The two flags are the expected states of the program buttons. They follow from the grants:
    // no grant at all gives both, FABIO's "1" the first, GIL's "11" none, although GIL still logs
    // in without a message.
    void passes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("mainButton");
        QTest::addColumn<bool>("utilitiesButton");
        QTest::newRow("unrestricted") << "ANA" << "abcd1234" << "01" << true << true;
        QTest::newRow("company filled with zeros") << "ANA" << "ABCD1234" << "2" << true << true;
        QTest::newRow("renewed exactly three months ago") << "CARLA" << "CARLA123" << "01" << true << true;
        QTest::newRow("main program only") << "FABIO" << "FABIO123" << "01" << true << false;
        QTest::newRow("neither program") << "GIL" << "GIL12345" << "01" << false << false;
    }
    void passes() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, company);
        QFETCH(bool, mainButton);
        QFETCH(bool, utilitiesButton);
        auto w = openLogin();
        login(*w, name, password, company);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(w->failedAttempts(), 0);
        QCOMPARE(w->cmdKpxV->isEnabled(), mainButton);
        QCOMPARE(w->cmdKpxVTab->isEnabled(), utilitiesButton);
        // The expected code with its leading zero: "2" becomes "002" and then "02", while "01"
        // becomes "0001" and then "01" again.
        const QString code = (QStringLiteral("00") + company).right(2);
        QCOMPARE(Session.CompanyCode, code);
        QCOMPARE(w->cboEmpresa->currentText(), code);
        QCOMPARE(Session.UserMatricula, pad(name, 15));
        QCOMPARE(Session.LoginPassword, NormalisePassword(password));
        // Both buttons together are taken as the sign of a user without grants. That holds for the
        // rows of this table; a new user granted both programs would have GrantedOnly with both
        // buttons enabled and needs another expectation here.
        QCOMPARE(Session.Functions, mainButton && utilitiesButton ? FunctionAccess::All : FunctionAccess::GrantedOnly);
        QCOMPARE(w->lblNomeEmpresa->text(), Session.CompanyName);
        QVERIFY(Session.CompanyName.startsWith("Empresa"));
    }

    // The failures are counted over the life of the window and not in a row: wrong password 1, a
    // pass still 1, company not permitted 2, unknown user 3. The third ends the launcher, hides it
    // and releases the database.
    void threeFailuresEndTheLauncher() {
        auto w = openLogin();
        login(*w, "ANA", "WRONG123", "01");
        QCOMPARE(w->failedAttempts(), 1);
        login(*w, "ANA", "ABCD1234", "01");  // a pass in between changes nothing
        QCOMPARE(w->failedAttempts(), 1);
        QVERIFY(w->cmdKpxV->isEnabled());
        login(*w, "ANA", "ABCD1234", "03");
        QCOMPARE(w->failedAttempts(), 2);
        // A failing check takes the program buttons away.
        QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
        QVERIFY(!w->ended());
        login(*w, "ZECA", "ABCD1234", "01");
        QVERIFY(w->ended());
        QVERIFY(!w->isVisible());
        // The closing message comes after the one for the failed check itself, so it is the last
        // in the log.
        QCOMPARE(MsgBox::log().back().text, QString::fromUtf8("Usuário não autorizado, número de tentativas excedido."));
        QCOMPARE(MsgBox::log().back().title, QStringLiteral("Sinto muito!!!"));
        QCOMPARE(MsgBox::log().back().icon, MsgIcon::Critical);
        QVERIFY(!w->connected());
        QVERIFY(!Session.AppDatabase);
    }

    // The program starts with the session through the private channel: the
    // line is in its environment, its command line is empty.
    void programStart() {
        // The script must be in the program folder before the button is pressed.
        writeProgram("KpxV");
        auto w = openLogin();
        login(*w, "ANA", "abcd1234", "1");
        QVERIFY(w->cmdKpxV->isEnabled());
        w->cmdKpxV->click();
        // Starting a program ends the launcher and gives up its database connection; the program
        // opens its own.
        QVERIFY(w->ended());
        QVERIFY(!Session.AppDatabase);
        QVERIFY(MsgBox::texts().isEmpty());
        // The line to a program has other widths than the line back from it: connection file 20,
        // company 2, password 8, user 15. The password and the company typed as "abcd1234" and "1"
        // arrive in their final form, ABCD1234 and 01.
        QCOMPARE(w->moduleLine(), QStringLiteral("DEMO.INI            01ABCD1234ANA            "));
        // The script runs on its own beside the test, so its file can appear some time after the
        // click.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("received.txt")), 10000);
        QFile f(dir.filePath("received.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList got = QString::fromUtf8(f.readAll()).split('\n');
        QCOMPARE(got.value(0), w->moduleLine());
        // The second line is the script's argument count. Zero shows that the session, with the
        // password in it, is not on the command line.
        QCOMPARE(got.value(1), QStringLiteral("0"));
        QFile::remove(dir.filePath("KpxV"));
    }

    // A connection file whose name is longer than the line's 20 characters,
    // beside a file named by its first 20 on another database: the program
    // is handed the whole name and opens the chosen database; another file
    // highlighted drops the session at once.
    void longConnectionFileNameReachesTheProgram() {
        // The long name has 27 characters, and its first 20 are exactly the twin's name,
        // SQLITE_DEMO_COPY.INI. User, password and company code are the same in both databases, so
        // only the company name, Empresa Dois SA or Base Gemea Dois, shows which one was opened.
        writeProgram("KpxV");
        test::TempDatabase twin;
        otherDatabase(twin, {{"02", "Base Gemea Dois"}});
        const QString longName = QStringLiteral("SQLITE_DEMO_COPY.INI.pg.ini");
        const QString twinName = longName.left(20);
        QVERIFY(WriteConnectionFile(dir.filePath(longName), {tdb->kind(), tdb->connectString(), "."}));
        QVERIFY(WriteConnectionFile(dir.filePath(twinName), {twin.kind(), twin.connectString(), "."}));
        // The three files are removed even if a check below returns early. Declared before the
        // window, this object is destroyed after it.
        struct Cleanup {
            QStringList paths;
            ~Cleanup() {
                for (const QString& p : paths) QFile::remove(p);
            }
        } cleanup{{dir.filePath(longName), dir.filePath(twinName), dir.filePath("KpxV")}};

        auto w = openLogin();
        // The match must be exact because the twin's name is the beginning of the long one.
        const auto chosen = w->flConexao->findItems(longName, Qt::MatchExactly);
        const auto other = w->flConexao->findItems(twinName, Qt::MatchExactly);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(other.size(), 1);
        // Making an item current only highlights it; Enter opens the connection.
        w->flConexao->setCurrentItem(chosen.first());
        QTest::keyClick(w->flConexao, Qt::Key_Return);
        QVERIFY(w->connected());
        login(*w, "ANA", "abcd1234", "2");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(w->lblNomeEmpresa->text(), QStringLiteral("Empresa Dois SA"));
        // The twin highlighted: the chosen file's session goes, no name is
        // shown; the chosen file is opened again before a log-in.
        w->flConexao->setCurrentItem(other.first());
        QCOMPARE(w->lblNomeEmpresa->text(), QString());
        QVERIFY(!Session.AppDatabase);
        QVERIFY(!w->cmdKpxV->isEnabled());
        // Highlighting the first file again does not bring its session back. The empty label shows
        // that the file has to be opened and the log-in made once more.
        w->flConexao->setCurrentItem(chosen.first());
        QCOMPARE(w->lblNomeEmpresa->text(), QString());
        QTest::keyClick(w->flConexao, Qt::Key_Return);
        QVERIFY(w->connected());
        login(*w, "ANA", "abcd1234", "2");
        QCOMPARE(w->lblNomeEmpresa->text(), QStringLiteral("Empresa Dois SA"));
        QVERIFY(w->cmdKpxV->isEnabled());
        w->cmdKpxV->click();
        QVERIFY(w->ended());
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        const QString line = w->moduleLine();
        // Inside the line the name is cut at 20 characters and reads as the twin's. That is why
        // the script also notes the whole name given beside the line.
        QCOMPARE(line.left(20), twinName);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("received.txt")), 10000);
        QFile f(dir.filePath("received.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList got = QString::fromUtf8(f.readAll()).split('\n');
        QCOMPARE(got.value(0), line);
        QCOMPARE(got.value(2), longName);

        // The line alone names the twin; with the whole name beside it the
        // chosen file is read, and only a name the line begins is taken.
        const LauncherLine l = ParseLauncherLine(line);
        QCOMPARE(LauncherConnectionFile(l, QString()), twinName);
        QCOMPARE(LauncherConnectionFile(l, longName), longName);
        // OUTRO.INI does not begin with the 20 characters of the line, so it is ignored and the
        // name in the line is used.
        QCOMPARE(LauncherConnectionFile(l, "OUTRO.INI"), twinName);
        // The folder in front makes the name differ from the line at the first character, so a
        // path out of the folder is not taken although it ends in the right name.
        QCOMPARE(LauncherConnectionFile(l, "../" + longName), twinName);
        // The start in this process gets a lock folder of its own. Session is emptied as well, so
        // the values checked below come from RunStartup and are not left over from the launcher.
        QTemporaryDir locks;
        SetInstanceLockDir(locks.path());
        Session = SessionValues();
        auto main = RunStartup(SalesProgram(), line, dir.path(), got.value(2));
        QVERIFY2(main, qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(Session.ConnectString, tdb->connectString());
        QCOMPARE(Session.ConnectionFile, longName);
        QVERIFY2(main->windowTitle().endsWith(" - Empresa Dois SA"), qPrintable(main->windowTitle()));
        main->close();
    }

    // After a good log-in, a failed one (or a box edited since) never
    // lets a program start under the earlier user's session.
    void failedSecondLoginStartsNothing() {
        // The program is really there, so when nothing starts the reason is the missing session
        // and not a missing file.
        writeProgram("KpxV");
        auto w = openLogin();
        login(*w, "ANA", "ABCD1234", "01");
        QVERIFY(w->cmdKpxV->isEnabled() && w->cmdKpxVTab->isEnabled());
        login(*w, "FABIO", "WRONG123", "01");
        QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
        // startProgram is called directly because a disabled button ignores a click. The refusal
        // must be in the start itself as well, and the empty module line shows that nothing was
        // prepared.
        w->startProgram(false);
        QVERIFY(!w->ended());
        QVERIFY(w->moduleLine().isEmpty());
        login(*w, "ANA", "ABCD1234", "02");
        QVERIFY(w->cmdKpxV->isEnabled());
        // Typing replaces the selected name. The first key is enough to make the earlier check
        // void, without waiting for Enter.
        w->txtNome->selectAll();
        QTest::keyClicks(w->txtNome, "BETO");  // another name typed, not checked
        QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
        w->startProgram(false);
        QVERIFY(!w->ended());
        QVERIFY(w->moduleLine().isEmpty());
        QFile::remove(dir.filePath("KpxV"));
    }

    // No test puts a KpxVTab into the temporary folder, so the start fails after a good log-in.
    // The launcher shows one message, then ends and releases the database just as after a
    // successful start.
    void missingProgram() {
        auto w = openLogin();
        login(*w, "ANA", "ABCD1234", "01");
        QVERIFY(w->cmdKpxVTab->isEnabled());
        w->cmdKpxVTab->click();
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(MsgBox::texts().first().contains(
            QString::fromUtf8("Função não está instalada corretamente, verifique e corrija antes de tentar novamente")));
        QVERIFY(w->ended());
        QVERIFY(!Session.AppDatabase);
    }

    // BETO's password counts as never changed, so the log-in refuses him but keeps his name, and
    // the dialog can be opened for that user.
    void passwordChange() {
        auto w = openLogin();
        login(*w, "BETO", "BETO1234", "01");
        QCOMPARE(MsgBox::texts().last(), QString::fromUtf8("Senha expirou e deverá ser alterada "));
        QCOMPARE(w->txtNome->text(), pad("BETO", 15));
        MsgBox::clearLog();
        w->cmdAlterarSenha->click();
        PasswordChangeDialog* d = w->passwordDialog();
        QVERIFY(d && d->isVisible());
        // The log-in window is locked while the dialog is open, and the new password's box stays
        // locked until the current password is confirmed.
        QVERIFY(!w->isEnabled());
        QVERIFY(!d->txtSenhaAtual->isEnabled());
        // A wrong current password first.
        QTest::keyClicks(d->txtSenhaAnterior, "beto9999");
        QTest::keyClick(d->txtSenhaAnterior, Qt::Key_Return);
        QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Senha atual não confere")});
        QVERIFY(!d->txtSenhaAtual->isEnabled());
        d->txtSenhaAnterior->clear();
        QTest::keyClicks(d->txtSenhaAnterior, "beto1234");
        QTest::keyClick(d->txtSenhaAnterior, Qt::Key_Return);
        QVERIFY(d->txtSenhaAtual->isEnabled());
        QTest::keyClicks(d->txtSenhaAtual, "nova5678");
        QTest::keyClick(d->txtSenhaAtual, Qt::Key_Return);
        QVERIFY(d->cmdConfirma->isEnabled());
        d->cmdConfirma->click();
        QVERIFY(d->saved());
        // Both sides are trimmed because the column can come back filled with blanks.
        QCOMPARE(stored("BETO", "AMATR_SENHA").trimmed(), enc("NOVA5678").trimmed());
        // The renewal date must be set together with the password. With the old "00000000" the new
        // password would be refused as expired in the log-in below.
        QCOMPARE(stored("BETO", "AMATR_RENOVA"), QDate::currentDate().toString("yyyyMMdd"));
        QVERIFY(w->isEnabled());
        // The dialog hands the normalised new password to the log-in box, so the user has only the
        // company left to confirm.
        QCOMPARE(w->txtSenha->text(), QStringLiteral("NOVA5678"));
        // The dialog is not gone at once when it closes; the check lets the event loop run until
        // the window no longer has one.
        QTRY_VERIFY(!w->passwordDialog());
        // The user goes on with the log-in.
        MsgBox::clearLog();
        w->cboEmpresa->setEditText("01");
        QTest::keyClick(w->cboEmpresa, Qt::Key_Return);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QVERIFY(w->cmdKpxV->isEnabled());
        QCOMPARE(Session.LoginPassword, QStringLiteral("NOVA5678"));
    }

    // A change that cannot be saved hands nothing to the log-in box.
    void passwordChangeNotSaved() {
        // Nothing here measures the busy bound: the log-in's connection
        // waits a short one.
        Database::setBusyBoundMs(500);
        // The bound is set for the whole process, so it is put back to 0 however this test ends.
        auto restore = qScopeGuard([] { Database::setBusyBoundMs(0); });
        auto w = openLogin();
        w->txtNome->setText("ANA");
        QTest::keyClick(w->txtNome, Qt::Key_Return);
        w->txtSenha->setText("ABCD1234");
        w->cmdAlterarSenha->click();
        PasswordChangeDialog* d = w->passwordDialog();
        QVERIFY(d);
        // The dialog takes over the password already typed in the log-in window. Enter is enough
        // to confirm it and unlock the new one.
        QCOMPARE(d->txtSenhaAnterior->text(), QStringLiteral("ABCD1234"));
        QTest::keyClick(d->txtSenhaAnterior, Qt::Key_Return);
        QTest::keyClicks(d->txtSenhaAtual, "OUTRA999");
        QTest::keyClick(d->txtSenhaAtual, Qt::Key_Return);
        QVERIFY(d->cmdConfirma->isEnabled());
        // Another station holds the user's row.
        auto other = tdb->open();
        // The update sets the name to itself: no data changes, but the row stays locked by the
        // open transaction of this second connection.
        QVERIFY(other->handle().transaction());
        QSqlQuery q(other->handle());
        QVERIFY(q.exec("UPDATE GRLAMATR SET AMATR_NOME = AMATR_NOME WHERE AMATR_MATRICULA = '" + pad("ANA", 15) + "'"));
        d->cmdConfirma->click();
        // The click above returns only after the save has given up, so the lock lasts for the
        // whole attempt. The rollback comes before the checks because a failing one returns from
        // the test and would skip it.
        other->handle().rollback();
        QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Impossível gravar dados, Registro está bloqueado por outro usuário")});
        QVERIFY(!d->saved());
        QCOMPARE(stored("ANA", "AMATR_SENHA").trimmed(), enc("ABCD1234").trimmed());
        // The log-in box keeps the old password, which is still the one in the database. OUTRA999
        // there would make the next log-in fail.
        QCOMPARE(w->txtSenha->text(), QStringLiteral("ABCD1234"));
        QVERIFY(w->isEnabled());
        QVERIFY(w->cmdAlterarSenha->isEnabled());
    }

    // The whole path: the log-in in the launcher starts the main program,
    // which opens its main window for that user and company.
    void wholePathToMainWindow() {
        // This test starts the real program instead of the script, so it works in the folder of
        // the built programs and not in the temporary one.
        const QString bin = QCoreApplication::applicationDirPath();
        QVERIFY2(QFileInfo(QDir(bin).filePath("KpxV")).isExecutable(), "the main program is built beside the tests");
        // The main program reads its connection file from its own folder.
        const QString ini = QStringLiteral("TSTVV%1%2.INI").arg(QCoreApplication::applicationPid()).arg(tdb->kind().left(2));
        QVERIFY(WriteConnectionFile(QDir(bin).filePath(ini), {tdb->kind(), tdb->connectString(), "."}));
        struct Cleanup {
            QString path;
            ~Cleanup() { QFile::remove(path); }
        } cleanup{QDir(bin).filePath(ini)};
        SetProgramFolder(bin);
        // The started program keeps its one-copy lock (holding its process
        // number) in a runtime folder of this test.
        QTemporaryDir runtime;
        // The started program inherits this variable from the test process, so it must be set
        // before the click.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // The table is emptied so that the count of 1 awaited below can only come from the program
        // started here.
        db->execute("DELETE FROM INFOCONEX");

        auto w = std::make_unique<LoginWindow>();
        w->show();
        w->start();
        const auto items = w->flConexao->findItems(ini, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        w->flConexao->setCurrentItem(items.first());
        QTest::keyClick(w->flConexao, Qt::Key_Return);
        QVERIFY(w->connected());
        login(*w, "ANA", "abcd1234", "02");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        w->cmdKpxV->click();
        QVERIFY(w->ended());
        QVERIFY(MsgBox::texts().isEmpty());
        SetProgramFolder(dir.path());

        // The main window registers the station when it activates.
        const QString registered = "SELECT COUNT(*) FROM INFOCONEX WHERE CODIGOMATRICULA = '" + pad("ANA", 15) +
                                   "' AND APLICACAO = '" + pad("KPXV", 15) + "'";
        QTRY_VERIFY_WITH_TIMEOUT(db->scalar(registered)->toInt() == 1, 30000);
        // The first line of the lock file is the process number, the one way the test has to reach
        // the program it started.
        QFile lock(runtime.filePath("kpx-kpxv.lock"));
        QVERIFY(lock.open(QIODevice::ReadOnly));
        const qint64 pid = QString::fromLatin1(lock.readLine()).trimmed().toLongLong();
        // The check must come before the signal. Text that is no number converts to 0, and kill
        // with 0 would signal the test's own process group.
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGTERM);
        qunsetenv("XDG_RUNTIME_DIR");

        // The same line in this process: the main window of that company.
        QTemporaryDir locks;
        // The second start runs inside the test process and uses another lock folder, apart from
        // the one of the program just told to stop.
        SetInstanceLockDir(locks.path());
        MsgBox::clearLog();
        auto main = RunStartup(SalesProgram(), w->moduleLine(), bin);
        QVERIFY2(main, qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(Session.UserMatricula, pad("ANA", 15));
        QCOMPARE(Session.CompanyCode, QStringLiteral("02"));
        QVERIFY2(main->windowTitle().endsWith(" - Empresa Dois SA"), qPrintable(main->windowTitle()));
        main->close();
    }

    // Back from a program with "Voltar": the session of the line logs in
    // again by itself; the user only presses a program button.
    void backFromProgram() {
        const QString line = pad(tdb->connectString(), 60) + pad("DEMO.INI", 15) + "02" + pad("ANA", 15) +
                             pad(tdb->kind(), 15) + "." + "ABCD1234";
        LoginWindow* raw = StartLauncher(line, QString(), tdb->connectString());
        std::unique_ptr<LoginWindow> w(raw);
        QVERIFY(w->isVisible());
        // The name is already filled in from the line before start() runs. The log-in itself
        // happens in start(), without a key pressed.
        QCOMPARE(w->txtNome->text(), pad("ANA", 15));
        w->start();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(w->failedAttempts(), 0);
        QCOMPARE(Session.CompanyCode, QStringLiteral("02"));
        QCOMPARE(Session.CompanyName, QStringLiteral("Empresa Dois SA"));
        QVERIFY(w->cmdKpxV->isEnabled() && w->cmdKpxVTab->isEnabled());
        // The name is kept as cut from the line, with its 7 blanks after DEMO.INI. Code that
        // compares it with a file name has to allow for them.
        QCOMPARE(Session.ConnectionFile, pad("DEMO.INI", 15));
    }

    // Back from a program with two connection files on two databases: the
    // list shows the line's file; another file highlighted starts nothing
    // until it is opened, and then the program starts on it, with the
    // company on screen.
    void backThenAnotherFileStartsOnIt() {
        writeProgram("KpxV");
        test::TempDatabase other;
        // This database has 01 and 03 but not 02, the company of the line, so neither company used
        // below can be mistaken for the one the user came back with.
        otherDatabase(other, {{"01", "Outra Base Um"}, {"03", "Outra Base Tres"}});
        const FileRemoved cleanup{dir.filePath("PG.INI")};
        std::unique_ptr<LoginWindow> w = backBeside(other);
        QVERIFY(w);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QVERIFY(w->flConexao->currentItem());
        // The list must show the file the session belongs to, or the user would take the
        // highlighted one for the one in use.
        QCOMPARE(w->flConexao->currentItem()->text(), QStringLiteral("DEMO.INI"));
        QVERIFY(w->cmdKpxV->isEnabled());
        QCOMPARE(w->lblNomeEmpresa->text(), QStringLiteral("Empresa Dois SA"));

        // PG.INI highlighted: the buttons go, a click starts nothing.
        const auto pg = w->flConexao->findItems("PG.INI", Qt::MatchExactly);
        QCOMPARE(pg.size(), 1);
        w->flConexao->setCurrentItem(pg.first());
        QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
        // Qt ignores click() on a disabled button, so this goes the user's way and ends in
        // nothing.
        w->cmdKpxV->click();
        QVERIFY(!w->ended());

        // Chosen, it is read as on a normal start: its own database.
        QTest::keyClick(w->flConexao, Qt::Key_Return);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QVERIFY(w->connected());
        QCOMPARE(Session.ConnectionFile, QStringLiteral("PG.INI"));
        QCOMPARE(Session.ConnectString, other.connectString());
        login(*w, "ANA", "abcd1234", "1");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(w->lblNomeEmpresa->text(), QStringLiteral("Outra Base Um"));
        QVERIFY(w->cmdKpxV->isEnabled());

        // The company's label follows the box as it is typed.
        w->cboEmpresa->lineEdit()->selectAll();
        // The label changes with the typing, but the company is not checked yet: the button goes
        // off at once and comes back only after Enter.
        QTest::keyClicks(w->cboEmpresa, "03");
        QCOMPARE(w->lblNomeEmpresa->text(), QStringLiteral("Outra Base Tres"));
        QVERIFY(!w->cmdKpxV->isEnabled());
        QTest::keyClick(w->cboEmpresa, Qt::Key_Return);
        QVERIFY(w->cmdKpxV->isEnabled());
        w->cmdKpxV->click();
        QVERIFY(w->ended());
        QVERIFY(MsgBox::texts().isEmpty());
        // The new file and company are in the line: positions 0 to 19 hold PG.INI with blanks and
        // 20 and 21 the code 03, not DEMO.INI and 02 of the return.
        QCOMPARE(w->moduleLine().left(20), pad("PG.INI", 20));
        QCOMPARE(w->moduleLine().mid(20, 2), QStringLiteral("03"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("received.txt")), 10000);
        QFile::remove(dir.filePath("KpxV"));
    }

    // Back from a program, another file picked in the list: by a click, or
    // with the arrows and then on to the name, it is opened and the log-in
    // is checked on its database; only highlighted and not opened, the
    // password asks for a connection. Never the database of the line.
    void backThenAnotherFilePicked_data() {
        // The first two rows open the picked file and log in on it. The third stops at the
        // highlight and leaves the test early, because nothing has been opened.
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("arrow, then Tab") << "arrow";
        QTest::newRow("highlighted only") << "highlight";
    }
    void backThenAnotherFilePicked() {
        QFETCH(QString, how);
        test::TempDatabase other;
        otherDatabase(other, {{"01", "Outra Base Um"}});
        const FileRemoved cleanup{dir.filePath("PG.INI")};
        std::unique_ptr<LoginWindow> w = backBeside(other);
        QVERIFY(w);
        QVERIFY(w->cmdKpxVTab->isEnabled());
        QVERIFY(w->flConexao->isEnabled());
        // value(0) gives a null pointer for an empty result, where first() would fail an assertion
        // before the check below could report it.
        QListWidgetItem* pg = w->flConexao->findItems("PG.INI", Qt::MatchExactly).value(0);
        QVERIFY(pg);
        QCOMPARE(pg->toolTip(), QStringLiteral("PG.INI"));
        if (how == "click") {
            // Item views receive the mouse on their viewport, and visualItemRect gives the item's
            // place in those coordinates.
            QTest::mouseClick(w->flConexao->viewport(), Qt::LeftButton, {},
                              w->flConexao->visualItemRect(pg).center());
        } else if (how == "arrow") {
            // The list needs the focus first: the arrow only moves the highlight, and it is
            // leaving the list with Tab that opens the file.
            w->flConexao->setFocus(Qt::TabFocusReason);
            QCOMPARE(w->flConexao->currentItem()->text(), QStringLiteral("DEMO.INI"));
            QTest::keyClick(w->flConexao, Qt::Key_Down);
            QCOMPARE(w->flConexao->currentItem()->text(), QStringLiteral("PG.INI"));
            QTest::keyClick(w->flConexao, Qt::Key_Tab);
        } else {
            w->flConexao->setCurrentItem(pg);
        }
        // The session of the line is gone at once: no program starts on it.
        QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        if (how == "highlight") {
            QVERIFY(!Session.AppDatabase);
            w->txtSenha->setFocus();
            QTest::keyClicks(w->txtSenha, "abcd1234");
            QTest::keyClick(w->txtSenha, Qt::Key_Return);
            QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("É necessario selecionar uma conexão.")});
            // The company box is empty, so no companies were read, neither from the old database
            // nor from the highlighted one.
            QCOMPARE(w->cboEmpresa->count(), 0);
            QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
            return;
        }
        QVERIFY(w->connected());
        QCOMPARE(Session.ConnectionFile, QStringLiteral("PG.INI"));
        QCOMPARE(Session.ConnectString, other.connectString());
        login(*w, "ANA", "abcd1234", "1");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QCOMPARE(Session.CompanyName, QStringLiteral("Outra Base Um"));
        QCOMPARE(w->lblNomeEmpresa->text(), QStringLiteral("Outra Base Um"));
        // Company 02 of the line's database is not one of this database.
        login(*w, "ANA", "abcd1234", "2");
        // The first message is enough to see that company 02 is looked for in the opened database.
        // It exists in the line's database, where this log-in would have passed.
        QCOMPARE(MsgBox::texts().value(0), QStringLiteral("Empresa não cadastrada"));
        QVERIFY(!w->cmdKpxV->isEnabled() && !w->cmdKpxVTab->isEnabled());
    }

    // A program button that cannot start its program says why: the company
    // box changed after the check without Enter.
    void programButtonSaysWhy() {
        auto w = openLogin();
        login(*w, "ANA", "abcd1234", "1");
        QVERIFY(w->cmdKpxVTab->isEnabled());
        w->cboEmpresa->setEditText("02");  // as a pick from the list leaves it, no Enter
        MsgBox::clearLog();
        w->cmdKpxVTab->click();
        QVERIFY(!w->ended());
        // Unlike typing, setEditText leaves the button enabled, so the click reaches the start.
        // The start then notices that 02 is not the checked 01, shows one message, keeps the
        // launcher open and turns the button off.
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(!w->cmdKpxVTab->isEnabled());
    }

    // Back from a program with several connection files in the folder: the
    // database the return opened is released when the launcher is closed
    // without starting a program (not left to the end of the process).
    void backWithSeveralFilesThenClose() {
        // The second file makes the difference: with two in the folder none is opened from the
        // list, and the open database is the one the return brought with it.
        QVERIFY(WriteConnectionFile(dir.filePath("OUTRA.INI"), {tdb->kind(), tdb->connectString(), "."}));
        const QString line = pad(tdb->connectString(), 60) + pad("DEMO.INI", 15) + "02" + pad("ANA", 15) +
                             pad(tdb->kind(), 15) + "." + "ABCD1234";
        std::unique_ptr<LoginWindow> w(StartLauncher(line, QString(), tdb->connectString()));
        w->start();
        QVERIFY(Session.AppDatabase && Session.AppDatabase->isOpen());
        // connected() does not cover the database opened by the return, which is in
        // Session.AppDatabase all the same. Closing must therefore release it without relying on
        // connected().
        QVERIFY(!w->connected());
        w->cmdFim->click();
        QVERIFY(w->ended());
        QVERIFY(!Session.AppDatabase);
        QFile::remove(dir.filePath("OUTRA.INI"));
    }
};

// Makes the main function with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstDbLauncher)
#include "tst_db_launcher.moc"
