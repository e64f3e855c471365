#pragma once
// Shared test helpers: a fresh database on the engine the test runs for
// (KPX_TEST_ENGINE = SQLITE or POSTGRESQL), scripted message boxes and
// print dialogs.
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "database.h"
#include "printer.h"

class QAbstractButton;
#include <functional>

class QWidget;
namespace kpx {
class FlexGrid;
class MaskEdit;
class QueryScreen;
class Report;
}

namespace kpx::test {

// The engine of this run: "SQLITE" (default) or "POSTGRESQL".
QString engineKind();

// A new, empty database of the run's engine. SQLite: a file in a temporary
// folder. PostgreSQL: a database created on the server named by KPX_TEST_PG
// (an ODBC connect text), with C collation, dropped when the object goes.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    QString connectString() const { return connect_; }
    QString kind() const { return engineKind(); }
    // Opens a new connection on it.
    std::unique_ptr<Database> open() const;
    // Opens a connection and installs it as the session's database.
    void makeSession();
    // The same, signed in as `user` of the company the reports print
    // ("EMPRESA DEMO").
    void startSession(const QString& user);
    // Creates the whole stand-in schema (empty tables) in it.
    void createSchema() const;
    // Fills it with the demo data of a seed (scale 1) and gives the
    // connection that wrote them.
    std::unique_ptr<Database> openDemo(quint64 seed) const;
private:
    QTemporaryDir dir_;
    QString connect_;
    QString pgName_;
};

// Message boxes and print dialogs answer without showing anything.
void scriptDialogs(const QString& pdfFile = QString());

// The analysis screens' fixture: scripted dialogs and a new database with
// the demo data of `seed`, its session started as `user`.
std::unique_ptr<TempDatabase> openDemoSession(quint64 seed, const QString& user);

// Prints a part of a screen's report into its report frame on pages of
// `lines` lines, to `pdfFile`, on a cleared transcript; returns the printer.
Printer& printReport(QueryScreen* s, int lines, const QString& pdfFile, const std::function<void(Report&)>& body);

// Presses a screen's print button with the print dialog answered "print
// to this PDF file, landscape", on a cleared transcript; returns the printer.
Printer& printToPdf(QAbstractButton* imprimir, const QString& pdfFile);

// Typing on screens as a user does: digits into a masked date box followed
// by Enter; a click on option `index` of an option group ("optResumo");
// a click (or a double-click) on a grid cell, scrolled into view.
void typeDate(MaskEdit* box, const QString& digits);
void clickOption(QWidget* screen, const QString& name, int index);
void clickCell(FlexGrid* grid, int row, int col, bool twice = false);

// Figures as the analysis grids show them: a whole number ("1.234",
// "125 %"), and the whole units of a sum statement's one value, rounded
// (0 when null).
qint64 shownWhole(const QString& shown);
qint64 wholeUnits(Database& db, const QString& sql);

} // namespace kpx::test
