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
// (KPX_BENCH_SQL=1 also writes the statements to standard error):
//   <engine> key=KEY rows=N ours=<ms> peer=<ms> ratio=<r>
// with a line key=KEY/drill for the drill-down. "all" runs every screen and
// ends with the table in Markdown. A database file made earlier is reused;
// otherwise one is generated for the scale (default 100).
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <map>

#include "demo_bench.h"
#include "register_budget_screens.h"
#include "register_email_screens.h"
#include "register_invoicing_screens.h"
#include "register_screens.h"
#include "screen_run.h"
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

qint64 Median(std::vector<qint64> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Line {
    QString engine, key, title;
    int rows = 0;
    qint64 ours = 0, peer = 0;
    QString note;
};
std::vector<Line> lines;

void Print(const Line& l) {
    if (!l.note.isEmpty() && l.ours == 0 && l.peer == 0) {
        printf("%s key=%s skipped: %s\n", qPrintable(l.engine), qPrintable(l.key), qPrintable(l.note));
        return;
    }
    printf("%s key=%s rows=%d ours=%lld peer=%lld ratio=%.2f%s%s\n", qPrintable(l.engine), qPrintable(l.key), l.rows,
           (long long)l.ours, (long long)l.peer, Ratio(l.ours, l.peer), l.note.isEmpty() ? "" : "  # ",
           qPrintable(l.note));
    fflush(stdout);
}

void BenchKey(const QString& key, const Peer& peer) {
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KPX_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("KPX_BENCH_ROUNDS") : 3);
    const QStringList settings = Database::connectionSettings(Session.db().engine());
    std::vector<qint64> ours, peers, drillOurs, drillPeers;
    ScreenRun last;
    QString title;
    for (int i = 0; i < rounds; ++i) {
        ScreenRun run = RunScreen(key);
        if (!run.skipped.isEmpty()) {
            Print(lines.emplace_back(Line{peer.engine, key, run.title, 0, 0, 0, run.skipped}));
            return;
        }
        ours.push_back(run.ms);
        peers.push_back(peer.run(settings + run.statements));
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
    title = last.title;
    QString note;
    if (!last.messages.isEmpty()) note = last.messages.join(QStringLiteral(" | ")).simplified().left(100);
    Print(lines.emplace_back(Line{peer.engine, key, title, last.rows, Median(ours), Median(peers), note}));
    if (!drillOurs.empty())
        Print(lines.emplace_back(Line{peer.engine, key + QStringLiteral("/drill"), title, last.drillRows,
                                      Median(drillOurs), Median(drillPeers), QString()}));
}

// One row per screen (and drill-down), the engines side by side.
void PrintTable() {
    QStringList engines, keys;
    std::map<std::pair<QString, QString>, const Line*> at;
    for (const Line& l : lines) {
        if (!engines.contains(l.engine)) engines << l.engine;
        if (!keys.contains(l.key)) keys << l.key;
        at[{l.key, l.engine}] = &l;
    }
    printf("\n| Key | Screen | Rows |");
    for (const QString& e : engines) printf(" %s ours (ms) | %s peer (ms) | %s ratio |", qPrintable(e), qPrintable(e), qPrintable(e));
    printf("\n|---|---|---:|");
    for (int i = 0; i < engines.size(); ++i) printf("---:|---:|---:|");
    printf("\n");
    for (const QString& k : keys) {
        const Line* first = at[{k, engines.first()}];
        for (const QString& e : engines)
            if (!first) first = at[{k, e}];
        const bool skipped = first && first->ours == 0 && first->peer == 0 && !first->note.isEmpty();
        printf("| %s | %s | %s |", qPrintable(k), first ? qPrintable(first->title) : "",
               skipped ? qPrintable("skipped: " + first->note) : qPrintable(QString::number(first ? first->rows : 0)));
        for (const QString& e : engines) {
            const Line* l = at[{k, e}];
            if (!l || skipped) printf(" | | |");
            else printf(" %lld | %lld | %.2f |", (long long)l->ours, (long long)l->peer, Ratio(l->ours, l->peer));
        }
        printf("\n");
    }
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
                                                                     for (const QString& k : keys) BenchKey(k, peer);
                                                                 }});
    if (keys.size() > 1) PrintTable();
    printf("peak memory of the process: %ld MiB\n", PeakMiB());
    return rc;
}
