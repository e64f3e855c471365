// Fills the grid with N rows x 20 columns read from the database and
// compares the grid's share of the time with reading the same rows alone;
// reports the peak memory and the time to scroll and repaint; and compares
// reading and filling with the engine's own tool writing the same rows.
//   bench_grid [rows]   (default 1000000; PostgreSQL too when KPX_TEST_PG is set)
// The tool, the read alone and the read with the fill take turns for
// KPX_BENCH_ROUNDS rounds (1 by default); medians are printed, and the
// median of the rounds' ratios. Memory is that of the first round.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <cstdio>
#include <vector>
#include <sys/resource.h>

#include "bench_support.h"
#include "database.h"
#include "flexgrid.h"

using namespace kpx;

static const int kCols = 20;

static double rssMiB() {
    FILE* f = fopen("/proc/self/statm", "r");
    long pages = 0, res = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &res) != 2) res = 0;
        fclose(f);
    }
    return res * 4096.0 / (1024 * 1024);
}

static double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

static QString query() {
    QString cols;
    for (int c = 0; c < kCols; ++c) cols += QString(c ? ", C%1" : "C%1").arg(c);
    return "SELECT " + cols + " FROM BENCH_GRID ORDER BY C0";
}

// Reads and fills the grid on one engine; returns the time of both.
static qint64 fillOnce(Database& db, FlexGrid& grid, qint64* gridNsOut) {
    grid.setCols(kCols);
    grid.setRows(1);
    for (int c = 0; c < kCols; ++c) grid.setTextMatrix(0, c, QString("Coluna %1").arg(c));
    QElapsedTimer gridTimer;
    qint64 gridNs = 0;
    QElapsedTimer t;
    t.start();
    {
        // The fill a result grid's rows take: each row's texts handed over
        // as the driver left them, figures right-aligned cell by cell.
        Recordset rs = db.openRecordset(query());
        QString scratch[kCols];
        QAnyStringView cell[kCols];
        while (!rs.eof()) {
            for (int c = 0; c < kCols; ++c) cell[c] = rs.textView(c, scratch[c]);
            gridTimer.start();
            const int r = grid.appendRow(cell, kCols);
            for (int c = 2; c < kCols; ++c) grid.setCellAlignmentAt(r, c, 7);
            if (r % 10 == 0) grid.setCellFontBoldAt(r, 0, true);  // a bold subtotal row now and then
            gridNs += gridTimer.nsecsElapsed();
            rs.moveNext();
        }
    }
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setColWidth(kCols - 1, 0);
    grid.setColWidth(kCols - 2, 0);
    gridTimer.start();
    grid.sync();
    QCoreApplication::processEvents();
    gridNs += gridTimer.nsecsElapsed();
    *gridNsOut = gridNs;
    return t.elapsed();
}

static qint64 readAlone(Database& db, ReadPath path, long n) {
    QElapsedTimer t;
    t.start();
    Recordset rs = db.openRecordset(query(), path);
    long rows = 0;
    size_t chars = 0;
    while (!rs.eof()) {
        for (int c = 0; c < kCols; ++c) chars += rs.text(c).size();
        ++rows;
        rs.moveNext();
    }
    if (rows != n) {
        fprintf(stderr, "read %ld rows of %ld\n", rows, n);
        std::exit(1);
    }
    (void)chars;
    return t.elapsed();
}

// A failed tool ends the run through the handler below, the application
// and its temporary files taken down first.
int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    const long n = argc > 1 ? atol(argv[1]) : 1000000;
    // The row-by-row reads through Qt's driver, for comparison: slow.
    const bool rowsToo = argc > 2 && QByteArray(argv[2]) == "--rows-too";
    QTemporaryDir dir;
    const QString pg = qEnvironmentVariable("KPX_TEST_PG");
    if (!pg.isEmpty()) {
        auto db = Database::open(pg);
        QSqlQuery(db->handle()).exec("DROP TABLE IF EXISTS BENCH_GRID");
        bench::CreateGridRows(*db, kCols, n);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        FlexGrid grid;
        grid.resize(1000, 600);
        grid.show();
        std::vector<qint64> tools, alones, totals;
        std::vector<double> ratios;
        for (int round = 0; round < bench::Rounds(1); ++round) {
            tools.push_back(bench::RunTool("psql", bench::PsqlArgs(pg, &env) + QStringList{"-A", "-c", query()},
                                           QString(), dir.filePath("psql.out"), env));
            alones.push_back(readAlone(*db, ReadPath::Blocks, n));
            qint64 gridNs = 0;
            totals.push_back(fillOnce(*db, grid, &gridNs));
            ratios.push_back(bench::Ratio(totals.back(), tools.back()));
        }
        printf("postgresql rows=%ld cols=%d rounds=%zu  psql -A=%lld ms  read alone=%lld ms  read + fill=%lld ms  ratio=%.2f "
               "(goal <= 2)\n",
               n, kCols, tools.size(), (long long)bench::Median(tools), (long long)bench::Median(alones),
               (long long)bench::Median(totals), bench::Median(ratios));
        if (rowsToo)
            printf("postgresql read alone row by row %lld ms\n", (long long)readAlone(*db, ReadPath::Rows, n));
        QSqlQuery(db->handle()).exec("DROP TABLE BENCH_GRID");
    }
    auto db = Database::create("DRIVER={SQLite3};Database=" + dir.filePath("grid.db"));
    QElapsedTimer t;
    t.start();
    bench::CreateGridRows(*db, kCols, n);
    printf("rows=%ld cols=%d  (table built in %lld ms)\n", n, kCols, (long long)t.elapsed());
    auto tool = [&] {
        return bench::RunTool("sqlite3", bench::SqliteSettingsArgs() + QStringList{"-csv", dir.filePath("grid.db"), query()},
                              QString(), dir.filePath("sqlite3.out"));
    };
    FlexGrid grid;
    grid.resize(1000, 600);
    grid.show();
    std::vector<qint64> tools, fetches, totals;
    std::vector<double> gridShares, ratios;
    double rss0 = 0, rssRead = 0, peakRead = 0, rssFilled = 0;
    for (int round = 0; round < bench::Rounds(1); ++round) {
        tools.push_back(tool());
        // 1. Reading alone.
        if (round == 0) rss0 = rssMiB();
        fetches.push_back(readAlone(*db, ReadPath::Blocks, n));
        if (round == 0) {
            rssRead = rssMiB();
            peakRead = peakMiB();
        }
        // 2. Reading and filling the grid, as a query screen does it.
        qint64 gridNs = 0;
        totals.push_back(fillOnce(*db, grid, &gridNs));
        if (round == 0) rssFilled = rssMiB();
        gridShares.push_back(fetches.back() ? gridNs / 1e6 / double(fetches.back()) : 0.0);
        ratios.push_back(bench::Ratio(totals.back(), tools.back()));
    }
    if (rowsToo) printf("sqlite read alone row by row %lld ms\n", (long long)readAlone(*db, ReadPath::Rows, n));
    const qint64 fetchMs = bench::Median(fetches);
    printf("rounds                %8zu\n", tools.size());
    printf("sqlite3 -csv          %8lld ms\n", (long long)bench::Median(tools));
    printf("read alone            %8lld ms\n", (long long)fetchMs);
    printf("read + fill           %8lld ms  = %.2f x sqlite3 (goal <= 2)\n", (long long)bench::Median(totals),
           bench::Median(ratios));
    printf("grid's share          %8.2f x the read alone (goal < 1.5)\n", bench::Median(gridShares));
    printf("memory: at start %.0f MiB; reading alone peaked at %.0f MiB (the driver's buffers)\n", rss0, peakRead);
    printf("memory: before fill %.0f MiB, after fill %.0f MiB: the grid holds %.0f MiB (goal < 400)\n", rssRead,
           rssFilled, rssFilled - rssRead);

    // 3. Scrolling: jump to random rows and repaint the whole grid.
    QPixmap pm(grid.size());
    QElapsedTimer s;
    s.start();
    const int jumps = 200;
    qint64 worst = 0;
    for (int i = 0; i < jumps; ++i) {
        QElapsedTimer one;
        one.start();
        grid.setTopRow(1 + int(QRandomGenerator::global()->bounded(int(n))));
        grid.render(&pm);
        worst = std::max(worst, one.elapsed());
    }
    printf("scroll + repaint      %8.2f ms per jump (worst %lld ms, %d jumps)\n", double(s.elapsed()) / jumps,
           (long long)worst, jumps);
    // Line-by-line scrolling.
    s.restart();
    grid.setTopRow(n / 2);
    QTableView* v = grid.view();
    for (int i = 0; i < jumps; ++i) {
        v->verticalScrollBar();
        grid.setTopRow(int(n / 2) + i);
        grid.render(&pm);
    }
    printf("line scroll + repaint %8.2f ms per line\n", double(s.elapsed()) / jumps);

    // 4. A numeric sort of the whole grid on one column.
    s.restart();
    grid.setRow(1);
    grid.setCol(5);
    grid.setSort(4);
    grid.sync();
    printf("numeric sort          %8lld ms\n", (long long)s.elapsed());
    printf("peak of the process   %8.0f MiB\n", peakMiB());
    return 0;
} catch (const kpx::bench::ToolFailed& e) {
    return kpx::bench::ReportToolFailure(e);
}
