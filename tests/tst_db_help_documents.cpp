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
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <map>

#include "session.h"
#include "connection_file.h"
#include "documents.h"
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

// The lines of a viewer's text that its box wraps.
QStringList wrappedLines(MemoViewer* v) {
    QStringList wrapped;
    for (QTextBlock b = v->txtObservacoes->document()->begin(); b.isValid(); b = b.next())
        if (b.layout() && b.layout()->lineCount() > 1) wrapped << b.text();
    return wrapped;
}

// A stand-in for the desktop's opener: a program that starts and ends at
// once with the error its registered viewer gave (none can start).
QString failingOpener(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("opener"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write("#!/bin/sh\nexit 4\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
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
    // have their document beside the programs, with something in it, in
    // lines of at most 72 columns.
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
        // Lines of at most 72 columns: every viewer shows them unwrapped.
        const QStringList lines = textOf(path).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].size() <= 72, qPrintable(QStringLiteral("%1 line %2: %3").arg(path).arg(i + 1).arg(lines[i])));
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
        QTRY_COMPARE(wrappedLines(v), QStringList());  // wide enough for the document's lines
        QVERIFY(v->windowTitle().contains(QFileInfo(path).fileName()));
        QVERIFY(MsgBox::texts().isEmpty());
        v->close();
        QTRY_VERIFY(!openViewer());
        mw->mdiArea()->closeAllSubWindows();
    }

    // The desktop's opener starts and then ends with an error: F1 shows a
    // text document in the memo viewer, every line of it whole; any other
    // document, the error box saying why. An opener that cannot start at
    // all does the same at once.
    void f1WithAFailingOpener_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("why");
        QTest::newRow("ends with an error") << "script" << QString::fromUtf8("terminou com erro (código 4)");
        QTest::newRow("cannot start") << "/nonexistent/xdg-open" << QString::fromUtf8("não pôde ser iniciado");
    }
    void f1WithAFailingOpener() {
        QFETCH(QString, opener);
        QFETCH(QString, why);
        QTemporaryDir dir;
        if (opener == QLatin1String("script")) opener = failingOpener(dir);
        SetUrlOpener(nullptr);
        SetDesktopOpenerProgram(opener);
        const QString path = FindHelpFile(QStringLiteral("135"), installedHelp());
        QVERIFY(!path.isEmpty());
        MainWindow* mw = window(QStringLiteral("KpxV"));
        QVERIFY(mw);
        QWidget* screen = mw->openScreen(QStringLiteral("135"));
        QVERIFY(screen);
        MsgBox::clearLog();
        QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen, Qt::Key_F1);
        QTRY_VERIFY(openViewer());
        MemoViewer* v = openViewer();
        QCOMPARE(v->txtObservacoes->toPlainText(), textOf(path));
        QTRY_COMPARE(wrappedLines(v), QStringList());
        QVERIFY(MsgBox::texts().isEmpty());
        v->close();
        QTRY_VERIFY(!openViewer());
        mw->mdiArea()->closeAllSubWindows();

        // A document of another kind: the error box says why.
        const QString other = dir.filePath(QStringLiteral("HELP"));
        QDir().mkpath(other);
        QFile pdf(other + QStringLiteral("/111.PDF"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
        pdf.close();
        SetHelpFolder(other);
        ShowHelp(QStringLiteral("111"));
        QTRY_COMPARE(MsgBox::texts().size(), 1);
        QVERIFY2(MsgBox::texts().first().contains(why), qPrintable(MsgBox::texts().first()));
        QVERIFY(MsgBox::texts().first().contains(QString::fromUtf8("Erro na Instalação do Aplicativo")));
        QVERIFY(!openViewer());
        SetHelpFolder(QString());
        SetDesktopOpenerProgram(QString());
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
