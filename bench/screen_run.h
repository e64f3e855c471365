#pragma once
// One screen of the main program run as a user runs it, every statement the
// data layer sent meanwhile recorded: the screen registered under a menu key
// is opened, its filters take the wide defaults of WideDefaults() (the whole
// demo period, every option that reads the most), "Consultar" is pressed
// and, where the screen has one, the first row's drill-down opened. What the
// recorder holds is exactly what the engine's own tool is then given.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include "database.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "query_screen.h"
#include "screen_registry.h"

namespace kpx::bench {

// Every statement any connection runs while recording, in the order they
// were sent (statements read at once on connections of their own come in
// the order they began).
class StatementRecorder {
public:
    StatementRecorder() {
        QMutexLocker lock(&mutex());
        list().clear();
        Database::setStatementHook(&StatementRecorder::hook);
    }
    ~StatementRecorder() { Database::setStatementHook(nullptr); }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    // What was recorded since the last take, handed over.
    QStringList take() {
        QMutexLocker lock(&mutex());
        QStringList out;
        out.swap(list());
        return out;
    }

private:
    static void hook(const Database&, const QString& sql) {
        QMutexLocker lock(&mutex());
        list().append(sql);
    }
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static QStringList& list() {
        static QStringList l;
        return l;
    }
};

// A filter set before "Consultar": the box's object name and the digits or
// text it takes (a list box: the item of that text), or "click" for an
// option button or check box.
struct Filter {
    const char* box;
    const char* value;
};

struct ScreenDefaults {
    const char* key;
    std::vector<Filter> filters;
    bool drill = true;  // the first result row has a drill-down worth timing
};

// The wide defaults of every screen, in one table: the whole span of the
// demo data (its orders, invoices and quotas run from 2019 to 2027; its
// codes fill ranges left blank) and the options that read the most. A
// screen not named here runs with the defaults it opens with.
inline const std::vector<ScreenDefaults>& WideDefaults() {
    static const std::vector<ScreenDefaults> table = {
#include "screen_defaults.inc"
    };
    return table;
}

inline const ScreenDefaults* DefaultsOf(const QString& key) {
    for (const ScreenDefaults& d : WideDefaults())
        if (key == QLatin1String(d.key)) return &d;
    return nullptr;
}

// The "Consultar" button of a screen: a query screen's own, else a push
// button of that caption.
inline QAbstractButton* ConsultarOf(QWidget* screen) {
    if (auto* q = qobject_cast<QueryScreen*>(screen)) return q->cmdConsultar();
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Consultar")) return b;
    return nullptr;
}

// The result grid: a query screen's own, else the screen's grid with the
// most rows.
inline FlexGrid* ResultGridOf(QWidget* w) {
    if (auto* q = qobject_cast<QueryScreen*>(w)) return q->grid();
    FlexGrid* best = nullptr;
    for (FlexGrid* g : w->findChildren<FlexGrid*>())
        if (!best || g->rows() > best->rows()) best = g;
    return best;
}

inline int DataRows(const FlexGrid* g) { return g ? std::max(0, g->rows() - g->fixedRows()) : 0; }

// Sets the filters; false with the box's name in `missing` when a box is
// not on the screen (the table has gone stale).
inline bool ApplyFilters(QWidget* screen, const std::vector<Filter>& filters, QString* missing) {
    for (const Filter& f : filters) {
        const QString name = QString::fromUtf8(f.box);
        const QString value = QString::fromUtf8(f.value);
        if (value == QLatin1String("click")) {
            auto* b = screen->findChild<QAbstractButton*>(name);
            if (!b) return *missing = name, false;
            if (qobject_cast<QCheckBox*>(b)) b->setChecked(!b->isChecked());
            else b->click();
        } else if (auto* c = screen->findChild<QComboBox*>(name)) {
            const int at = c->findText(value);
            if (at < 0) return *missing = name + QLatin1Char('=') + value, false;
            c->setCurrentIndex(at);
        } else if (auto* m = screen->findChild<MaskEdit*>(name)) {
            m->setValue(value);
        } else if (auto* e = screen->findChild<QLineEdit*>(name)) {
            e->setText(value);
        } else {
            return *missing = name, false;
        }
    }
    return true;
}

// What the process used over a span, its threads together: processor
// time, pages touched anew and the times it gave up or lost a processor.
struct Usage {
    qint64 cpuMs = 0;
    long faults = 0, waits = 0, preempted = 0;
    static Usage now() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
        return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_minflt, u.ru_nvcsw, u.ru_nivcsw};
    }
    Usage operator-(const Usage& o) const {
        return {cpuMs - o.cpuMs, faults - o.faults, waits - o.waits, preempted - o.preempted};
    }
};

struct ScreenRun {
    QString title;    // the screen's caption, without the session's part
    QString skipped;  // why the screen was not run (no such key, no "Consultar"...)
    qint64 ms = 0;    // "Consultar" to the filled result
    int rows = 0;
    QStringList statements;
    QStringList messages;  // boxes shown meanwhile (a refused filter, "Sem movimento"...)
    // The first row's drill-down, when there is one.
    bool drilled = false;
    qint64 drillMs = 0;
    int drillRows = 0;
    Usage used;  // over the click that fills the screen
    QStringList drillStatements;
};

// Runs the screen registered under `key`; `drill` opens the first result
// row's drill-down too. Message boxes are answered by the script (MsgBox
// is put in scripted mode here).
inline ScreenRun RunScreen(const QString& key, bool drill = true) {
    ScreenRun run;
    const ScreenFactory factory = FindScreen(key);
    if (!factory) {
        run.skipped = QStringLiteral("no screen under this key");
        return run;
    }
    MsgBox::setScripted(true);
    MsgBox::clearLog();
    std::unique_ptr<QWidget> screen(factory());
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->show();
    QCoreApplication::processEvents();
    run.title = screen->windowTitle();
    run.title.remove(QRegularExpression(QStringLiteral(" - [^-]*\\(.*$")));
    QAbstractButton* consultar = ConsultarOf(screen.get());
    if (!consultar) {
        run.skipped = QStringLiteral("no \"Consultar\"");
        return run;
    }
    const ScreenDefaults* defaults = DefaultsOf(key);
    QString missing;
    if (defaults && !ApplyFilters(screen.get(), defaults->filters, &missing)) {
        run.skipped = QStringLiteral("no box ") + missing;
        return run;
    }
    StatementRecorder recorder;
    {
        const Usage before = Usage::now();
        QElapsedTimer t;
        t.start();
        consultar->click();
        QCoreApplication::processEvents();
        run.ms = t.elapsed();
        run.used = Usage::now() - before;
    }
    run.statements = recorder.take();
    FlexGrid* grid = ResultGridOf(screen.get());
    run.rows = DataRows(grid);
    run.messages = MsgBox::texts();
    if (!drill || (defaults && !defaults->drill) || !grid || run.rows == 0) return run;

    // The first result row, double-clicked as a user would.
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    const QSet<QWidget*> had(before.begin(), before.end());
    grid->setRow(grid->fixedRows());
    grid->setRowSel(grid->fixedRows());
    grid->setCol(0);
    {
        QElapsedTimer t;
        t.start();
        emit grid->doubleClicked();
        QCoreApplication::processEvents();
        run.drillMs = t.elapsed();
    }
    run.drillStatements = recorder.take();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (had.contains(w) || !w->isVisible()) continue;
        run.drilled = true;
        for (FlexGrid* g : w->findChildren<FlexGrid*>()) run.drillRows = std::max(run.drillRows, DataRows(g));
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!had.contains(w)) {
            w->close();
            w->deleteLater();
        }
    QCoreApplication::processEvents();
    if (!run.drilled) run.drillStatements.clear();
    return run;
}

} // namespace kpx::bench
