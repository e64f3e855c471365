// The help documents installed beside the programs: one for every function
// of the two programs' menus and one for each program; F1 on a screen
// opened from the menu, on a station without a program for text files,
// shows the document's text in the memo viewer.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QtTest>
#include <map>

#include "common.h"
#include "connection_file.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "function_browser.h"
#include "help.h"
#include "login_window.h"
#include "main_window.h"
#include "memo_viewer.h"
#include "menu_table.h"
#include "msgbox.h"
#include "program_info.h"
#include "query_screen.h"
#include "register_budget_screens.h"
#include "register_email_screens.h"
#include "register_invoicing_screens.h"
#include "register_screens.h"
#include "register_utilities_screens.h"
#include "screen_registry.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// The folder the build installs the documents into, beside the programs
// (the tests are built into the same folder).
QString installedHelp() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("HELP")); }

QString textOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = FromWindows1252(bytes);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

MemoViewer* openViewer() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<MemoViewer*>(w); v && v->isVisible()) return v;
    return nullptr;
}
} // namespace

class TstHelpDocuments : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    std::map<QString, std::unique_ptr<MainWindow>> windows;  // by program

    MainWindow* window(const QString& program) {
        auto& w = windows[program];
        if (!w) {
            windows.clear();  // one main window at a time, as in a program
            Session.AppCode = program.toUpper();
            auto& fresh = windows[program];
            fresh = std::make_unique<MainWindow>(program == QLatin1String("KpxV") ? SalesProgram() : UtilitiesProgram());
            fresh->show();
            if (!fresh->activate()) return nullptr;
            return fresh.get();
        }
        return w.get();
    }

    static void addCodes(const char* program, const std::vector<MenuEntry>& menu, bool screensOnly) {
        for (const MenuEntry& e : menu) {
            if (e.code.isEmpty()) continue;
            if (screensOnly && e.kind != MenuKind::Screen) continue;
            QTest::addRow("%s %s", program, qPrintable(e.code)) << QString::fromLatin1(program) << e.code;
        }
    }

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(7, QStringLiteral("ADMIN"));
        Session.CompanyCode = QStringLiteral("01");
        test::registerEveryScreen();
        SetHelpFolder(QString());  // the installed documents
    }
    void cleanupTestCase() {
        windows.clear();
        SetUrlOpener(nullptr);
        Session.AppDatabase.reset();
        tdb.reset();
    }

    // Every function of the menus (sub-menus included) and each program
    // have their document beside the programs, with something in it.
    void everyFunctionHasItsDocument_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("topic");
        addCodes("KpxV", SalesMenu(), false);
        addCodes("KpxVTab", UtilitiesMenu(), false);
        for (const char* p : {"KpxV", "KpxVTab", "KpxVV"}) QTest::addRow("%s", p) << QString::fromLatin1(p) << QString::fromLatin1(p);
    }
    void everyFunctionHasItsDocument() {
        QFETCH(QString, topic);
        const QString path = FindHelpFile(topic, installedHelp());
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("no document for ") + topic + QStringLiteral(" in ") + installedHelp()));
        QVERIFY2(!textOf(path).trimmed().isEmpty(), qPrintable(path));
    }

    // F1 on each screen of the menus, where the desktop has no program
    // for the document: the memo viewer shows the document's own text.
    void f1ShowsTheDocumentWithoutADesktopHandler_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("topic");
        addCodes("KpxV", SalesMenu(), true);
        addCodes("KpxVTab", UtilitiesMenu(), true);
    }
    void f1ShowsTheDocumentWithoutADesktopHandler() {
        QFETCH(QString, program);
        QFETCH(QString, topic);
        const QString path = FindHelpFile(topic, installedHelp());
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("no document for ") + topic));
        QStringList tried;
        SetUrlOpener([&](const QString& p) {
            tried << p;
            return false;  // no program for this kind of file
        });
        MainWindow* mw = window(program);
        QVERIFY(mw);
        QWidget* screen = mw->openScreen(topic);
        QVERIFY2(screen, qPrintable(QStringLiteral("screen ") + topic + QStringLiteral(" did not open")));
        MsgBox::clearLog();
        QWidget* target = screen->focusWidget() ? screen->focusWidget() : screen;
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(tried, QStringList{path});
        MemoViewer* v = openViewer();
        QVERIFY2(v, qPrintable(MsgBox::texts().join('\n')));
        QCOMPARE(v->txtObservacoes->toPlainText(), textOf(path));
        QVERIFY(v->windowTitle().contains(QFileInfo(path).fileName()));
        QVERIFY(MsgBox::texts().isEmpty());
        v->close();
        QTRY_VERIFY(!openViewer());
        mw->mdiArea()->closeAllSubWindows();
    }

    // A window a screen opens (its export) shows the screen's help.
    void f1InAWindowOfAScreenShowsTheScreensDocument() {
        const QString path = FindHelpFile(QStringLiteral("915"), installedHelp());
        QVERIFY2(!path.isEmpty(), "no document for 915");
        QStringList tried;
        SetUrlOpener([&](const QString& p) {
            tried << p;
            return false;
        });
        MainWindow* mw = window(QStringLiteral("KpxVTab"));
        QVERIFY(mw);
        auto* s = qobject_cast<QueryScreen*>(mw->openScreen(QStringLiteral("915")));
        QVERIFY(s);
        s->cmdConsultar()->click();
        QVERIFY(s->grid()->rows() > 1);
        s->cmdGeraArq()->click();
        ExportGrid* e = ExportGrid::current();
        QVERIFY(e);
        QWidget* target = e->focusWidget() ? e->focusWidget() : e;
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(tried, QStringList{path});
        MemoViewer* v = openViewer();
        QVERIFY(v);
        QCOMPARE(v->txtObservacoes->toPlainText(), textOf(path));
        v->close();
        e->close();
        mw->mdiArea()->closeAllSubWindows();
    }

    // The same from "Ajuda" of each program's "?" menu.
    void ajudaShowsTheProgramsDocument_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("KpxV") << QStringLiteral("KpxV");
        QTest::newRow("KpxVTab") << QStringLiteral("KpxVTab");
    }
    void ajudaShowsTheProgramsDocument() {
        QFETCH(QString, program);
        const QString path = FindHelpFile(program, installedHelp());
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("no document for ") + program));
        SetUrlOpener([](const QString&) { return false; });
        MainWindow* mw = window(program);
        QVERIFY(mw);
        mw->entry(QStringLiteral("mnuAjudaAjuda"))->trigger();
        MemoViewer* v = openViewer();
        QVERIFY(v);
        QCOMPARE(v->txtObservacoes->toPlainText(), textOf(path));
        v->close();
        QTRY_VERIFY(!openViewer());
    }

    // F1 on the launcher: its own document (last: the launcher closes the
    // session's database when it closes).
    void f1OnTheLauncherShowsItsDocument() {
        const QString path = FindHelpFile(QStringLiteral("KpxVV"), installedHelp());
        QVERIFY2(!path.isEmpty(), "no document for KpxVV");
        SetUrlOpener([](const QString&) { return false; });
        launcher::LoginWindow w;
        w.show();
        QTest::keyClick(w.txtNome, Qt::Key_F1);
        MemoViewer* v = openViewer();
        QVERIFY(v);
        QCOMPARE(v->txtObservacoes->toPlainText(), textOf(path));
        v->close();
        w.close();
    }
};

QTEST_MAIN(TstHelpDocuments)
#include "tst_db_help_documents.moc"
