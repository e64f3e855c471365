// Exports a result grid of N rows x 20 columns (the grid benchmark's rows:
// a code, a name, formatted figures, two hidden sort keys) to a delimited
// and to a fixed-width file, and compares the time with sqlite3's own CSV
// output of the same rows.
//   bench_export [rows]   (default 1000000; needs the sqlite3 program)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "database.h"
#include "export_grid.h"
#include "flexgrid.h"

using namespace kpx;

static const int kCols = 20;

// A failed tool ends the run through the handler below, the application
// and its temporary files taken down first.
int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long n = argc > 1 ? atol(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString dbFile = dir.filePath("export.db");
    auto db = Database::create("DRIVER={SQLite3};Database=" + dbFile);
    bench::CreateGridRows(*db, kCols, n);

    // The grid as a query screen leaves it: heading row, figures right-aligned,
    // the two sort keys hidden.
    FlexGrid grid;
    grid.resize(1000, 600);
    grid.show();
    grid.setCols(kCols);
    grid.setRows(1);
    for (int c = 0; c < kCols; ++c) grid.setTextMatrix(0, c, QString("Coluna %1").arg(c));
    // The same values as the table's rows, made here: reading a million rows
    // through the driver is the read benchmark's subject, not this one's.
    grid.setRows(int(n) + 1);
    for (long x = 1; x <= n; ++x) {
        const int r = int(x);
        grid.setRow(r);
        grid.setTextMatrix(r, 0, QString::asprintf("%08ld", x));
        grid.setTextMatrix(r, 1, QString("Cliente %1 Comércio Ltda").arg(x));
        for (int c = 2; c < kCols; ++c) {
            QString v = c < kCols - 2 ? QString::asprintf("%.2f", (x % (97 + c * 11)) * 13.37).replace('.', ',')
                                      : QString::asprintf("%.2f", (x % (89 + c)) * 1.5);
            grid.setTextMatrix(r, c, v);
            grid.setCol(c);
            grid.setCellAlignment(7);
        }
    }
    grid.setFixedRows(1);
    grid.setColWidth(0, 1000);
    grid.setColWidth(1, 3000);
    grid.setColWidth(kCols - 1, 0);
    grid.setColWidth(kCols - 2, 0);
    grid.sync();
    app.processEvents();
    db->close();

    // sqlite3's own CSV output of the same rows and columns that are shown.
    QString shown = "C0, C1";
    for (int c = 2; c < kCols - 2; ++c) shown += QString(", C%1").arg(c);
    const QString refFile = dir.filePath("sqlite3.csv");
    // The table's rows are stored in the grid's order: the tool writes them
    // as they are, without a sort the export does not do either.
    const qint64 refMs = bench::RunTool(
        "sqlite3",
        bench::SqliteSettingsArgs() +
            QStringList{"-csv", "-header", "-separator", ";", dbFile, "SELECT " + shown + " FROM BENCH_GRID"}, QString(), refFile);
    QElapsedTimer t;

    GridFileOptions o;
    t.restart();
    WriteGridFile(grid, dir.filePath("grid.csv"), o);
    const qint64 csvMs = t.elapsed();
    o.delimited = false;
    t.restart();
    WriteGridFile(grid, dir.filePath("grid.txt"), o);
    const qint64 fixedMs = t.elapsed();

    printf("rows=%ld cols=%d (%d shown)\n", n, kCols, kCols - 2);
    printf("sqlite3 -csv          %8lld ms  %10lld bytes\n", (long long)refMs, (long long)QFileInfo(refFile).size());
    printf("export delimited      %8lld ms  %10lld bytes  = %.2f x sqlite3 (goal <= 1.5)\n", (long long)csvMs,
           (long long)QFileInfo(dir.filePath("grid.csv")).size(), refMs ? double(csvMs) / refMs : 0.0);
    printf("export fixed-width    %8lld ms  %10lld bytes  = %.2f x sqlite3\n", (long long)fixedMs,
           (long long)QFileInfo(dir.filePath("grid.txt")).size(), refMs ? double(fixedMs) / refMs : 0.0);
    return 0;
} catch (const kpx::bench::ToolFailed& e) {
    return kpx::bench::ReportToolFailure(e);
}
