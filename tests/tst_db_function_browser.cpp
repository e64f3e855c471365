// The function browser against a small catalogue: searches as a user types
// them, the running program's functions in red, the menu pop-up on a
// double-click, the print.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "flexgrid.h"
#include "function_browser.h"
#include "msgbox.h"
#include "printer.h"
#include "schema.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

// Drives the browser window through simulated keys and clicks and compares the grid, message log
// and printed page with a seven-row catalogue. The database session, the catalogue and a main
// window with a few of the catalogued menus are set up once and shared by all tests; the browser
// itself is rebuilt for each one. Tests go through searchFor, read the result with rows, and then
// look at the message log, which is emptied before each test. A test that adds rows to the
// database relies on them being removed again, since others count the catalogue.
class TstFunctionBrowser : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QMainWindow* mainWindow = nullptr;
    QAction* hiddenMenu = nullptr;
    // Valid only from init to cleanup; the helpers below use it without checking.
    FunctionBrowser* w = nullptr;

    // Skips row 0, the heading. The colour 255 has only the low byte set, which is red here, so a
    // row reads "--1.1-. Pedidos de Venda [red]" and one comparison covers both text and colour.
    QStringList rows() {
        QStringList out;
        FlexGrid* g = w->grdconsulta;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, 0) + (g->cellForeColorAt(r, 0) == 255 ? " [red]" : "");
        return out;
    }
    // Types key by key instead of setting the text, so whatever the field does to typed
    // characters, such as turning an apostrophe into a blank, takes part in the test. An empty
    // text sends no keys and searches with an empty field.
    void searchFor(const QString& text) {
        w->txtFuncaoInicial->clear();
        QTest::keyClicks(w->txtFuncaoInicial, text);
        QTest::mouseClick(w->cmdConsultar, Qt::LeftButton);
    }
    // The click has to reach the child widget that lies under the cell, so the point is found in
    // grid coordinates and then mapped into that child. A failed QVERIFY leaves only this helper:
    // the calling test goes on to its next line.
    void doubleClickRow(int r) {
        FlexGrid* g = w->grdconsulta;
        g->sync();
        const QPoint p = g->cellRect(r, 0).center();
        QWidget* v = g->childAt(p);
        QVERIFY(v);
        QTest::mouseClick(v, Qt::LeftButton, {}, v->mapFrom(g, p));
        QTest::mouseDClick(v, Qt::LeftButton, {}, v->mapFrom(g, p));
    }

private slots:
    void initTestCase() {
        tdb = test::openEmptySession(QDir::temp().filePath("tst_function_browser.pdf"));
        Session.AppCode = "KPXV";
        Session.CompanyCode = "01";
        Session.UserMatricula = "ANA";
        Session.CompanyName = "Empresa Teste";
        db::InsertRows(Session.db(), "KPXVMENUSEL",
                       {{{"FUNCAO", "1"}, {"DESCRICAO", "Cadastro Geral"}, {"NOME", "mnuCadastro"}, {"MODULO", "KPXVTAB"}},
                        {{"FUNCAO", "9"}, {"DESCRICAO", "&Utilitarios"}, {"NOME", "mnuUtil"}, {"MODULO", "KPXVTAB"}},
                        {{"FUNCAO", "11"}, {"DESCRICAO", "1.1-. &Pedidos de Venda"}, {"NOME", "mnuPedVen"}, {"MODULO", "KPXV"}},
                        {{"FUNCAO", "111"}, {"DESCRICAO", "1.1.1-. Gestao PV por Zona"}, {"NOME", "mnuConVenRez"}, {"MODULO", "KPXV"}},
                        {{"FUNCAO", "112"}, {"DESCRICAO", "1.1.2-. Listagem de PV"}, {"NOME", "mnuConVenLis"}, {"MODULO", "KPXV"}},
                        {{"FUNCAO", "12"}, {"DESCRICAO", "1.2-. &Faturamento"}, {"NOME", "mnuFat"}, {"MODULO", "KPXV"}},
                        {{"FUNCAO", "1211"}, {"DESCRICAO", "1.2.1.1-. Fat por Familia"}, {"NOME", "mnuFatFam"}, {"MODULO", "KPXV"}}});
        // The running program's menus: 1.1 with its first entry, and a hidden 1.2.
        mainWindow = new QMainWindow;
        // Object names and helpContextId repeat NOME and FUNCAO of the catalogue rows. Entry 112
        // gets no menu on purpose of the checks: restrictedUserSeesHisFunctions expects it listed
        // but not red. Keep 1.1 the first menu added, as doubleClickPopsUpTheMenu takes the first
        // QMenu it finds.
        QMenu* m = mainWindow->menuBar()->addMenu("1.1-. &Pedidos de Venda");
        m->menuAction()->setObjectName("mnuPedVen");
        m->menuAction()->setProperty("helpContextId", 11);
        QAction* a = m->addAction("1.1.1-. Gestao PV por Zona");
        a->setObjectName("mnuConVenRez");
        a->setProperty("helpContextId", 111);
        QMenu* f = mainWindow->menuBar()->addMenu("1.2-. &Faturamento");
        hiddenMenu = f->menuAction();
        hiddenMenu->setObjectName("mnuFat");
        hiddenMenu->setProperty("helpContextId", 12);
        hiddenMenu->setVisible(false);
        mainWindow->show();
    }
    // A new window for each test and each data row, so no filter text, tick or result carries
    // over.
    void init() {
        MsgBox::clearLog();
        w = new FunctionBrowser(mainWindow);
        w->show();
    }
    void cleanup() {
        delete w;
        // With no rows in this table the user sees the whole catalogue; rows left by one test
        // would narrow the searches of the next.
        Session.db().execute("DELETE FROM AUTORIZAMATRV");
    }

    void loadState() {
        QVERIFY(w->windowTitle().startsWith(QString::fromUtf8("Consulta Funções - ANA (Empresa Teste) - ")));
        QVERIFY(w->chkTodos->isChecked());
        QVERIFY(!w->chkModuloAtual->isChecked());
        QVERIFY(!w->cmdImprimir->isEnabled());
        QCOMPARE(w->txtArqMenu->text(), QString("KPXVMENUSEL"));
    }

    // One-character codes sit in the catalogue: the search for the menus
    // above an entry must not fail on them (a negative substring length).
    void menusAboveMatchesAndRedRows() {
        // Only 1.1.1 holds the text; 1.1 is listed because the menus box starts ticked. Leading
        // dashes match the length of the code (11 gives two, 111 three) and the "&" of the caption
        // is dropped.
        searchFor("Gestao");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));
        QCOMPARE(rows(), QStringList({"--1.1-. Pedidos de Venda [red]", "---1.1.1-. Gestao PV por Zona [red]"}));
        FlexGrid* g = w->grdconsulta;
        // cellFontUnderline takes no position: it answers for the current cell, so row and column
        // are set first.
        g->setRow(1); g->setCol(0);
        QVERIFY(g->cellFontUnderline());
        QCOMPARE(g->textMatrix(1, 1), QString("KPXV"));
        QCOMPARE(g->textMatrix(1, 3), QString("mnuPedVen"));
        QVERIFY(w->cmdImprimir->isEnabled());
        // Unticking "menus" re-runs the search: only what matches itself.
        QTest::mouseClick(w->chkTodos, Qt::LeftButton);
        QCOMPARE(rows(), QStringList({"---1.1.1-. Gestao PV por Zona [red]"}));
        // Everything, then only the running program's entries (no longer red).
        searchFor("");
        QCOMPARE(rows().size(), 7);
        QTest::mouseClick(w->chkModuloAtual, Qt::LeftButton);
        // The hidden 1.2 is listed too: being in the program's menus counts, not being visible.
        QCOMPARE(rows(), QStringList({"--1.1-. Pedidos de Venda", "---1.1.1-. Gestao PV por Zona", "--1.2-. Faturamento"}));
        QVERIFY(!w->lblAtual->isVisible());
    }

    // Text without wildcards is found anywhere: "PV" is in 1.1.1 and 1.1.2. "1.1.%" leaves out 1.1
    // itself, whose caption goes on with "-" after "1.1". In the last two rows the apostrophes
    // become blanks, and no caption holds the text that remains.
    void patternsAsTyped_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::newRow("words anywhere") << "PV" << 2;
        QTest::newRow("wildcard as typed") << "1.1.%" << 2;
        QTest::newRow("underscore") << "1.1._-%" << 2;
        QTest::newRow("apostrophe becomes blank") << "Gest'o" << 0;
        QTest::newRow("injection") << "x' OR '1'='1" << 0;
    }
    void patternsAsTyped() {
        QFETCH(QString, filter);
        QFETCH(int, count);
        QTest::mouseClick(w->chkTodos, Qt::LeftButton);  // matches only
        searchFor(filter);
        if (count == 0) {
            QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Não existe informação para os parâmetros informados.")});
            QVERIFY(!w->grdconsulta->isVisible());
            QVERIFY(!w->txtFuncaoInicial->text().contains('\''));
        } else {
            QCOMPARE(rows().size(), count);
        }
    }

    // The wildcards typed are the search's; a backslash is an ordinary
    // character on every engine (no escape the user did not ask for), so
    // both engines give the same rows and no pattern ends the program.
    void backslashAndWildcardsOnEveryEngine_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The catalogue's captions are blank-padded: a pattern that does not
        // end in "%" must take the blanks too.
        QTest::newRow("ends with a backslash") << "%\\" << QStringList();
        QTest::newRow("backslash then the blanks") << "%\\ %" << QStringList{"---Pasta C:\\Dados\\"};
        QTest::newRow("text then a final backslash") << "Desc%\\" << QStringList();
        QTest::newRow("holds a backslash") << "%\\%" << QStringList{"---Barra\\meio", "---Pasta C:\\Dados\\"};
        // Were "_" searched for anywhere in the caption, it would match every row. None is
        // expected, so a typed wildcard keeps the pattern as it stands, and no caption is one
        // character long.
        QTest::newRow("one character") << "_" << QStringList();
        // The "_" takes the place of the "%" in "5% a vista".
        QTest::newRow("underscore for the percent sign") << "%5_ a%" << QStringList{"---Desconto 5% a vista"};
        QTest::newRow("percent sign") << "%5%" << QStringList{"---Desconto 5% a vista"};
    }
    void backslashAndWildcardsOnEveryEngine() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        db::InsertRows(Session.db(), "KPXVMENUSEL",
                       {{{"FUNCAO", "901"}, {"DESCRICAO", "Desconto 5% a vista"}, {"NOME", "mnuTst1"}, {"MODULO", "KPXV"}},
                        {{"FUNCAO", "902"}, {"DESCRICAO", "Pasta C:\\Dados\\"}, {"NOME", "mnuTst2"}, {"MODULO", "KPXV"}},
                        {{"FUNCAO", "903"}, {"DESCRICAO", "Barra\\meio"}, {"NOME", "mnuTst3"}, {"MODULO", "KPXV"}}});
        // The destructor removes the three rows even when a failing check returns early; otherwise
        // the next data row would insert them again and the count of seven elsewhere would be
        // wrong.
        struct Cleanup {
            ~Cleanup() { Session.db().execute("DELETE FROM KPXVMENUSEL WHERE FUNCAO IN ('901', '902', '903')"); }
        } cleanup;
        QTest::mouseClick(w->chkTodos, Qt::LeftButton);  // matches only
        searchFor(filter);
        if (expected.isEmpty()) {
            QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Não existe informação para os parâmetros informados.")});
        } else {
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));
            QStringList got = rows();
            // Row order is not under test; the expected lists are written in sorted order.
            got.sort();
            QCOMPARE(got, expected);
        }
        QVERIFY(w->isVisible());
    }

    // Once the user has rows in AUTORIZAMATRV, a search gives only those functions. 112 brings its
    // menu 11 along because that is granted as well; 111 is not, so its search ends in the single
    // message counted below.
    void restrictedUserSeesHisFunctions() {
        db::InsertRows(Session.db(), "AUTORIZAMATRV",
                       {{{"CODIGOEMP", "01"}, {"MATRICULA", "ANA"}, {"FUNCAO", "11"}},
                        {{"CODIGOEMP", "01"}, {"MATRICULA", "ANA"}, {"FUNCAO", "112"}},
                        {{"CODIGOEMP", "01"}, {"MATRICULA", "ANA"}, {"FUNCAO", "9"}}});
        searchFor("Listagem");
        QCOMPARE(rows(), QStringList({"--1.1-. Pedidos de Venda [red]", "---1.1.2-. Listagem de PV"}));
        searchFor("Gestao");  // held by others only
        QCOMPARE(MsgBox::texts().size(), 1);
    }

    // The log is not emptied between the double-clicks, so each refusal is read at the next index:
    // an entry with no menu of its own, a hidden menu, an entry of another module. The count still
    // being 3 after the fourth shows that it raised no message.
    void doubleClickPopsUpTheMenu() {
        searchFor("");
        FlexGrid* g = w->grdconsulta;
        auto rowOf = [g](const QString& name) {
            for (int r = 1; r < g->rows(); ++r)
                if (g->textMatrix(r, 3) == name) return r;
            return -1;
        };
        doubleClickRow(rowOf("mnuConVenRez"));
        QCOMPARE(MsgBox::texts().value(0), QString::fromUtf8("Selecione uma opção de menu (opção sublinhada)"));
        doubleClickRow(rowOf("mnuFat"));
        QCOMPARE(MsgBox::texts().value(1), QString::fromUtf8("Não tem permissão para a opção selecionada"));
        doubleClickRow(rowOf("mnuUtil"));
        QCOMPARE(MsgBox::texts().value(2), QString::fromUtf8("Opção selecionada pertence ao módulo: KPXVTAB"));
        doubleClickRow(rowOf("mnuPedVen"));
        QCOMPARE(MsgBox::texts().size(), 3);
        QMenu* m = mainWindow->findChild<QMenu*>();
        // Waits, since the menu may appear only after the double-click has returned; it is then
        // closed so that it does not stay open over later tests.
        QTRY_VERIFY(m->isVisible());
        m->close();
    }

    void printsTheList() {
        searchFor("Gestao");
        // The answer must be queued before the click, which needs it to get past the print dialog.
        PrintDialog::queueAnswer(true, Printer::Landscape);
        QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));
        const QString page = SystemPrinter().pageText(1).join("\n");
        QVERIFY2(page.contains(QString::fromUtf8("KPXV - Empresa Teste")), qPrintable(page));
        QVERIFY(page.contains(QString::fromUtf8("RELAÇÃO DE FUNÇÕES DE TODOS OS MÓDULOS MOSTRANDO MENUS INDEPENDENTE DA PESQUISA")));
        QVERIFY(page.contains(QString::fromUtf8("DESCRIÇÃO DA FUNÇÃO: Gestao")));
        // Both rows are red on screen, yet only 1.1, the underlined one, gets the star; 1.1.1 has
        // blanks in its place.
        QVERIFY(page.contains("* --1.1-. Pedidos de Venda"));
        QVERIFY(page.contains("  ---1.1.1-. Gestao PV por Zona"));
        QVERIFY(w->cmdFim->isEnabled() && w->cmdImprimir->isEnabled());
    }

    // Changes the filter, a box and the result first, so that each check compares with a state
    // that really differed; the expected one is that of a newly opened window.
    void clearResets() {
        searchFor("Gestao");
        QTest::mouseClick(w->chkModuloAtual, Qt::LeftButton);
        QTest::mouseClick(w->cmdLimpar, Qt::LeftButton);
        QVERIFY(!w->chkModuloAtual->isChecked() && w->chkTodos->isChecked());
        QVERIFY(!w->cmdImprimir->isEnabled());
        QVERIFY(!w->grdconsulta->isVisible());
        QCOMPARE(w->txtFuncaoInicial->text(), QString());
    }
};

QTEST_MAIN(TstFunctionBrowser)
#include "tst_db_function_browser.moc"
