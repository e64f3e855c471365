// Every screen of the two programs opened from its menu entry as a new user
// opens it on a 1280 x 900 screen: its grids show at least ten rows, its
// totals grid and buttons are inside the window (scrolled to, where the
// layout is taller than the window); "Voltar" and "Sair" with screens open
// close them before the database and show no error box.
#include <QAbstractButton>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "maskedit.h"
#include "query_screen.h"
#include "function_browser.h"
#include "main_window.h"
#include "menu_table.h"
#include "msgbox.h"
#include "register_budget_screens.h"
#include "register_email_screens.h"
#include "register_invoicing_screens.h"
#include "register_screens.h"
#include "register_utilities_screens.h"
#include "rescale.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
const QSize kScreen(1280, 900);

ProgramInfo programNamed(const QString& name) { return name == QLatin1String("KpxVTab") ? UtilitiesProgram() : SalesProgram(); }

// The rect of `w` in the coordinates of `top`.
QRect rectIn(QWidget* w, QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

// Where a window's body scrolls, `w` scrolled into view.
void scrollTo(QWidget* screen, QWidget* w) {
    if (auto* area = screen->findChild<QScrollArea*>(QStringLiteral("kpxBody"))) {
        area->ensureWidgetVisible(w, 0, 0);
        QCoreApplication::processEvents();
    }
}
} // namespace

class TstDbWindowSizes : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    std::unique_ptr<MainWindow> main;
    QString mainProgram;
    QTemporaryDir grabs;

    void startSession() {
        tdb->startSession(QStringLiteral("ADMIN"));
        Session.CompanyCode = QStringLiteral("01");
        Session.UnitCode = PadRight(QStringLiteral("MATRIZ"), 8);
        Session.LoginPassword = PadRight(QStringLiteral("SENHA"), 8);
        Session.RestrictFunctions = QStringLiteral("N");
        Session.AdjustResolution = QStringLiteral("S");
        Session.ArrangeChildren = QStringLiteral("N");
    }
    MainWindow* mainOf(const QString& program) {
        if (main && mainProgram == program) return main.get();
        main.reset();
        if (!Session.AppDatabase || !Session.AppDatabase->isOpen()) startSession();
        main = std::make_unique<MainWindow>(programNamed(program));
        mainProgram = program;
        main->startUp();
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get())) main->activate();
        return main.get();
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        SetScreenSizeForTests(kScreen);
        tdb = std::make_unique<test::TempDatabase>();
        tdb->openDemo(7);
        startSession();
        test::registerEveryScreen();
        SetSessionStarter([](const QString&, const QString&, const QHash<QString, QString>&) { return true; });
        if (qEnvironmentVariableIsSet("KPX_WINDOW_GRABS")) grabs.setAutoRemove(false);
    }
    void cleanupTestCase() {
        main.reset();
        SetScreenSizeForTests(QSize());
        Session.AppDatabase.reset();
        tdb.reset();
    }

    void everyScreenShowsItsGrids_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("key");
        for (const QString& program : {QStringLiteral("KpxV"), QStringLiteral("KpxVTab")})
            for (const MenuEntry& e : programNamed(program).menu)
                if (e.kind == MenuKind::Screen && HasScreen(ScreenKey(e)))
                    QTest::newRow(qPrintable(program + " " + e.caption)) << program << ScreenKey(e);
        // The e-mail screens both programs have.
        for (const char* key : {"mnuMovEmlEn", "mnuConEMLGer"})
            if (HasScreen(QString::fromLatin1(key))) QTest::newRow(key) << QStringLiteral("KpxV") << QString::fromLatin1(key);
    }
    void everyScreenShowsItsGrids() {
        QFETCH(QString, program);
        QFETCH(QString, key);
        MainWindow* w = mainOf(program);
        QCOMPARE(w->size(), kScreen);
        MsgBox::clearLog();
        QAction* entry = w->entryOfKey(key);
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = w->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QWidget* screen = sub->widget();
        QVERIFY(screen);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        // The window stands inside the main window's area.
        const QRect area = w->mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(sub->geometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                .arg(sub->width()).arg(sub->height())
                                                                .arg(sub->x()).arg(sub->y())));
        // A window larger than what its layout asks for only when stretched to the screen.
        QVERIFY2(sub->width() >= 400 && sub->height() >= 250, qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
        const int rowPx = FlexGrid::kDefaultRowHeight / FlexGrid::kTwipsPerPixel;
        int checked = 0;
        for (FlexGrid* g : screen->findChildren<FlexGrid*>()) {
            // Grids of the screen's own pages that are not on show, and
            // the sub-windows' grids, do not count.
            if (g->window() != screen->window() || (!g->isVisible() && !g->sizePolicy().retainSizeWhenHidden())) continue;
            QWidget* parent = g->parentWidget();
            bool shown = true;
            for (; parent && parent != screen; parent = parent->parentWidget())
                if (parent->isHidden()) shown = false;
            if (!shown) continue;
            scrollTo(screen, g);
            const QRect inSub = rectIn(g, sub);
            // Wholly inside; a grid wider than the main window as wide as the window shows.
            const QRect part = sub->contentsRect().intersected(inSub);
            QVERIFY2(part.height() == inSub.height() &&
                         part.width() >= std::min(inSub.width(), sub->contentsRect().width()) - 2,
                     qPrintable(g->objectName() + QStringLiteral(" outside the window: %1,%2 %3x%4 in %5x%6")
                                                      .arg(inSub.x()).arg(inSub.y()).arg(inSub.width()).arg(inSub.height())
                                                      .arg(sub->width()).arg(sub->height())));
            if (g->maximumHeight() < QWIDGETSIZE_MAX) continue;  // a totals grid: its own height
            // Rows below the headings, above the sideways scroll bar.
            const int bar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
            const int rows = (g->height() - bar - 2) / rowPx - std::max(2, g->fixedRows());
            QVERIFY2(rows >= 10, qPrintable(g->objectName() + QStringLiteral(": %1 rows").arg(rows)));
            ++checked;
        }
        // The buttons too.
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->window() != screen->window()) continue;
            scrollTo(screen, b);
            QVERIFY2(sub->contentsRect().contains(rectIn(b, sub)), qPrintable(b->objectName()));
        }
        if (grabs.autoRemove() == false)
            sub->grab().save(grabs.filePath(key + QStringLiteral(".png")));
        Q_UNUSED(checked);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 1.2.1.5 summarised by "UF": the grand total's label is as wide as its
    // text, and the totals stay under their columns.
    void totalLabelsAreNeverCut() {
        MainWindow* w = mainOf(QStringLiteral("KpxV"));
        w->entryOfKey(QStringLiteral("1215"))->trigger();
        auto* s = qobject_cast<QueryScreen*>(w->mdiArea()->activeSubWindow()->widget());
        QVERIFY(s);
        test::clickOption(s, QStringLiteral("optResumo"), 0);
        bool found = false;
        for (int back = 0; back < 3 && !found; ++back) {
            MsgBox::clearLog();
            test::typeDate(s->findChild<MaskEdit*>(QStringLiteral("txtEntregaInicial")),
                           QString::number(GetServerDate().date().year() - back));
            s->cmdConsultar()->click();
            found = MsgBox::texts().isEmpty() && s->hasResult();
        }
        QVERIFY(found);
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        int row = -1, col = -1;
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->cols(); ++c)
                if (t->textMatrix(r, c) == QLatin1String("Total Geral")) row = r, col = c;
        QVERIFY(row >= 0);
        CellWidths widths(s->font());
        QVERIFY2(t->colWidth(col) >= widths.of(QStringLiteral("Total Geral")),
                 qPrintable(QStringLiteral("%1 < %2").arg(t->colWidth(col)).arg(widths.of(QStringLiteral("Total Geral")))));
        // The figures stay under their columns: the label's end meets a column's end.
        int end = 0, at = 0;
        for (int c = 0; c <= col; ++c) end += t->colWidth(c);
        bool meets = false;
        for (int c = 0; c < g->cols() && at <= end; ++c) {
            at += g->colWidth(c);
            if (at == end) meets = true;
        }
        QVERIFY(meets);
        w->mdiArea()->activeSubWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // "Voltar" with every screen of a program open: each closes while the
    // database is open, no error box, and the launcher's line goes.
    void backWithScreensOpen_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("back");
        QTest::newRow("KpxV Voltar") << "KpxV" << true;
        QTest::newRow("KpxVTab Voltar") << "KpxVTab" << true;
        QTest::newRow("KpxV Sair") << "KpxV" << false;
        QTest::newRow("KpxVTab Sair") << "KpxVTab" << false;
    }
    void backWithScreensOpen() {
        QFETCH(QString, program);
        QFETCH(bool, back);
        main.reset();
        startSession();
        MainWindow* w = mainOf(program);
        int opened = 0;
        for (const MenuEntry& e : programNamed(program).menu) {
            if (e.kind != MenuKind::Screen || !HasScreen(ScreenKey(e))) continue;
            QAction* a = w->entryOfKey(ScreenKey(e));
            if (!a || !a->isEnabled()) continue;
            a->trigger();
            ++opened;
        }
        QVERIFY(opened > 3);
        QCOMPARE(w->mdiArea()->subWindowList().size(), opened);
        MsgBox::clearLog();
        w->entry(back ? "mnuVolta" : "mnuSai")->trigger();
        QCoreApplication::processEvents();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(" | ")));
        QVERIFY(w->mdiArea()->subWindowList().isEmpty());
        QVERIFY(!Session.AppDatabase || !Session.AppDatabase->isOpen());
        if (back) QCOMPARE(w->returnLine().size(), 116);
        main.reset();
        startSession();
    }
};

QTEST_MAIN(TstDbWindowSizes)
#include "tst_db_window_sizes.moc"
