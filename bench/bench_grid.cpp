// Fills the grid with N rows x 20 columns read from the database and
// compares the grid's share of the time with reading the same rows alone;
// reports the peak memory and the time to scroll and repaint.
//   bench_grid [rows]   (default 1000000; SQLite)
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IONBF, 0);
    const long n = argc > 1 ? atol(argv[1]) : 1000000;
    QTemporaryDir dir;
    auto db = Database::open("DRIVER={SQLite3};Database=" + dir.filePath("grid.db"));
    QElapsedTimer t;
    t.start();
    bench::CreateGridRows(*db, kCols, n);
    printf("rows=%ld cols=%d  (table built in %lld ms)\n", n, kCols, (long long)t.elapsed());

    // 1. Reading alone.
    const double rss0 = rssMiB();
    t.restart();
    {
        Recordset rs = db->openRecordset(query());
        long rows = 0;
        size_t chars = 0;
        while (!rs.eof()) {
            for (int c = 0; c < kCols; ++c) chars += rs.text(c).size();
            ++rows;
            rs.moveNext();
        }
        if (rows != n) fprintf(stderr, "read %ld rows\n", rows);
        (void)chars;
    }
    const qint64 fetchMs = t.elapsed();
    const double rssRead = rssMiB();
    const double peakRead = peakMiB();

    // 2. Reading and filling the grid, as a query screen does it.
    FlexGrid grid;
    grid.resize(1000, 600);
    grid.show();
    grid.setCols(kCols);
    grid.setRows(1);
    for (int c = 0; c < kCols; ++c) grid.setTextMatrix(0, c, QString("Coluna %1").arg(c));
    QElapsedTimer gridTimer;
    qint64 gridNs = 0;
    t.restart();
    {
        Recordset rs = db->openRecordset(query());
        QString cell[kCols];
        while (!rs.eof()) {
            for (int c = 0; c < kCols; ++c) cell[c] = rs.text(c);
            gridTimer.start();
            grid.addItem();
            const int r = grid.rows() - 1;
            grid.setRow(r);
            for (int c = 0; c < kCols; ++c) {
                grid.setTextMatrix(r, c, cell[c]);
                if (c >= 2) {
                    grid.setCol(c);
                    grid.setCellAlignment(7);
                }
            }
            if (r % 10 == 0) {  // a bold subtotal row now and then
                grid.setCol(0);
                grid.setCellFontBold(true);
            }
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
    app.processEvents();
    gridNs += gridTimer.nsecsElapsed();
    const qint64 totalMs = t.elapsed();
    const double gridMs = gridNs / 1e6;
    printf("read alone            %8lld ms\n", (long long)fetchMs);
    printf("read + fill           %8lld ms\n", (long long)totalMs);
    printf("grid's share          %8.0f ms  = %.2f x the read alone (goal < 1.5)\n", gridMs,
           fetchMs ? gridMs / fetchMs : 0.0);
    printf("memory: at start %.0f MiB; reading alone peaked at %.0f MiB (the driver's buffers)\n", rss0, peakRead);
    printf("memory: before fill %.0f MiB, after fill %.0f MiB: the grid holds %.0f MiB (goal < 400)\n", rssRead,
           rssMiB(), rssMiB() - rssRead);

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
}
