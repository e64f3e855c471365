// Any screen of the main program against the engine's own tool on exactly
// the statements the screen ran.
//   bench_screen KEY[,KEY...] [scale] [database file]
//   bench_screen all [scale] [database file]
//   bench_screen --filters KEY       (the screen's boxes and options, by name)
// KEY is the menu key a screen is registered under ("111", "1114",
// "12212"...). The screen opens with the wide defaults of its line in
// screen_defaults.inc, "Consultar" is pressed and, where the screen has one,
// the first row's drill-down opened; every statement the data layer sent is
// recorded, and the engine's tool (sqlite3; psql too when KPX_TEST_PG names a
// server) runs those statements, with the settings a connection of ours
// takes, one after the other. Screen and tool take turns, KPX_BENCH_ROUNDS
// times each (3 by default); the medians are printed, one line per engine
// (KPX_BENCH_SQL=1 also writes the statements to standard error;
// KPX_BENCH_EACH=1 prints every round, with the processor time, new pages
// and processor switches of the screen's click, to tell a round that
// worked more from one that waited more):
//   <engine> key=KEY rows=N ours=<ms> peer=<ms> ratio=<r> engine=<ms> [<other engine>=<ms>] load=<l>
// with a line key=KEY/drill for the drill-down. engine= is the tool's time
// less its own start-up; once both engines have run a key, the other's is
// printed beside it, and a key whose engine time on one engine is over a
// second and more than 3 x the other's is FLAGGED (a plan gone wrong that
// the ratio cannot show: the tool suffers it too); load= is the machine's
// load average as the line was measured. "all" runs every screen
// and ends with the table in Markdown and the keys flagged. A database file
// made earlier is reused; otherwise one is generated for the scale (default
// 100). A tool that fails ends the run with its message and status 1.
// KPX_BENCH_OTHER=<file> reads the report of an earlier run (of the other
// engine, KPX_BENCH_ENGINE) beside this one, for the engine times and flags.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>

#include "demo_bench.h"
#include "register_budget_screens.h"
#include "register_email_screens.h"
#include "register_invoicing_screens.h"
#include "register_screens.h"
#include "screen_run.h"
#include "screen_table.h"
#include "function_browser.h"

using namespace kpx;
using namespace kpx::bench;

namespace {

// The process's peak resident memory so far, in MiB (Linux).
long PeakMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

ScreenTable table;

void Print(const ScreenLine& l) {
    printf("%s\n", qPrintable(table.line(l)));
    fflush(stdout);
}

// The machine's load average over the last minute: the benchmarks share
// the machine, and a figure is read with the load it was taken under.
double LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// The tool's own start-up with the settings a connection of ours takes
// (for psql, its connection too): left out of the engine time, which is
// compared across engines.
qint64 ToolStartUp(const Peer& peer, const QStringList& settings) {
    std::vector<qint64> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(peer.run(settings));
    return Median(runs);
}

void BenchKey(const QString& key, const Peer& peer, qint64 startUp) {
    const int rounds = Rounds(3);
    const QStringList settings = Database::connectionSettings(Session.db().engine());
    std::vector<qint64> ours, peers, drillOurs, drillPeers;
    ScreenRun last;
    const bool each = qEnvironmentVariableIntValue("KPX_BENCH_EACH");
    for (int i = 0; i < rounds; ++i) {
        ScreenRun run = RunScreen(key);
        if (!run.skipped.isEmpty()) {
            Print(table.add(ScreenLine{peer.engine, key, run.title, 0, 0, 0, 0, run.skipped}));
            return;
        }
        ours.push_back(run.ms);
        peers.push_back(peer.run(settings + run.statements));
        if (each)
            printf("  %s round %d: ours=%lld ms (processor %lld ms, %ld new pages, %ld waits, %ld preemptions) peer=%lld ms\n",
                   qPrintable(key), i + 1, (long long)run.ms, (long long)run.used.cpuMs, run.used.faults,
                   run.used.waits, run.used.preempted, (long long)peers.back());
        if (run.drilled) {
            drillOurs.push_back(run.drillMs);
            drillPeers.push_back(peer.run(settings + run.drillStatements));
        }
        last = run;
    }
    // KPX_BENCH_SQL=1: the statements of the last round on standard error,
    // to read what a slow screen asks of the engine.
    if (qEnvironmentVariableIntValue("KPX_BENCH_SQL"))
        for (const auto* list : {&last.statements, &last.drillStatements})
            for (const QString& s : *list) fprintf(stderr, "%s;\n", qPrintable(s));
    QString note;
    if (!last.messages.isEmpty()) note = last.messages.join(QStringLiteral(" | ")).simplified().left(100);
    auto engineMs = [&](qint64 peerMs) { return std::max<qint64>(0, peerMs - startUp); };
    const double load = LoadAverage();
    Print(table.add(ScreenLine{peer.engine, key, last.title, last.rows, Median(ours), Median(peers),
                               engineMs(Median(peers)), note, load}));
    if (!drillOurs.empty())
        Print(table.add(ScreenLine{peer.engine, key + QStringLiteral("/drill"), last.title, last.drillRows,
                                   Median(drillOurs), Median(drillPeers), engineMs(Median(drillPeers)), QString(), load}));
}

// The boxes and options a screen offers, by object name: what its line in
// the defaults table may set.
int DumpFilters(const QString& key) {
    const ScreenFactory f = FindScreen(key);
    if (!f) return fprintf(stderr, "no screen under %s\n", qPrintable(key)), 1;
    std::unique_ptr<QWidget> w(f());
    printf("%s %s\n", qPrintable(key), qPrintable(w->windowTitle()));
    for (MaskEdit* m : w->findChildren<MaskEdit*>())
        printf("  mask  %-28s %-12s [%s]\n", qPrintable(m->objectName()), qPrintable(m->mask()), qPrintable(m->value()));
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!qobject_cast<MaskEdit*>(e) && !e->objectName().isEmpty())
            printf("  text  %-28s [%s]\n", qPrintable(e->objectName()), qPrintable(e->text()));
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isCheckable())
            printf("  opt   %-28s %s%s\n", qPrintable(b->objectName()), qPrintable(b->text()), b->isChecked() ? " *" : "");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    RegisterSharedScreens();
    registerSalesOrderScreens();
    registerBudgetScreens();
    registerEmailScreens();
    registerInvoicingScreens();
    if (argc < 2) {
        fprintf(stderr, "bench_screen KEY[,KEY...]|all [scale] [database file]\nbench_screen --filters KEY|all\n");
        return 2;
    }
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == QLatin1String("--filters")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        MsgBox::setScripted(true);
        PrepareSession(QStringLiteral("DRIVER={SQLite3};Database=:memory:"), QStringLiteral("SQLITE"));
        const QString key = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("all");
        int rc = 0;
        for (const QString& k : key == QLatin1String("all") ? RegisteredScreens() : QStringList{key}) rc |= DumpFilters(k);
        Session.AppDatabase.reset();
        return rc;
    }
    // KPX_BENCH_OTHER: the report of an earlier run on the other engine,
    // read beside this one.
    if (const QString other = qEnvironmentVariable("KPX_BENCH_OTHER"); !other.isEmpty()) {
        QFile f(other);
        if (!f.open(QIODevice::ReadOnly)) return fprintf(stderr, "cannot read %s\n", qPrintable(other)), 2;
        printf("%d lines of %s read beside this run\n",
               table.readReport(QString::fromUtf8(f.readAll()), qEnvironmentVariable("KPX_BENCH_ENGINE")), qPrintable(other));
    }
    // "all", one key, or keys separated by commas, run in one process one
    // after the other as a user opens them.
    const QStringList keys = first == QLatin1String("all") ? RegisteredScreens() : first.split(QLatin1Char(','));
    // The demo frame reads [scale] [database file] from its own arguments.
    std::vector<char*> rest{argv[0]};
    for (int i = 2; i < argc; ++i) rest.push_back(argv[i]);
    const int rc = RunDemoBench(int(rest.size()), rest.data(), {100, "VIEWPVDETPEDPAR", "kpx_bench_screen",
                                                                 [&](const Peer& peer, const db::DemoOptions&) {
                                                                     Session.CompanyCode = QStringLiteral("01");
                                                                     Session.UnitCode = QStringLiteral("MATRIZ  ");
                                                                     const qint64 startUp = ToolStartUp(
                                                                         peer, Database::connectionSettings(Session.db().engine()));
                                                                     printf("%s tool start-up %lld ms\n", peer.engine, (long long)startUp);
                                                                     for (const QString& k : keys) BenchKey(k, peer, startUp);
                                                                 }});
    if (rc != 0) return rc;
    if (keys.size() > 1 || !table.flagged().isEmpty()) printf("\n%s", qPrintable(table.markdown()));
    printf("peak memory of the process: %ld MiB\n", PeakMiB());
    return rc;
}
