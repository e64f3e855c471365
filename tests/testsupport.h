#pragma once
// Shared test helpers: a fresh database on the engine the test runs for
// (KPX_TEST_ENGINE = SQLITE or POSTGRESQL), scripted message boxes and
// print dialogs.
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "database.h"

namespace kpx {
class FlexGrid;
class MaskEdit;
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
    // Creates the whole stand-in schema (empty tables) in it.
    void createSchema() const;
private:
    QTemporaryDir dir_;
    QString connect_;
    QString pgName_;
};

// Message boxes and print dialogs answer without showing anything.
void scriptDialogs(const QString& pdfFile = QString());

// A fresh database of the run's engine with the demo data of `seed`, made
// the session's, the user `user` logged in to "EMPRESA DEMO".
std::unique_ptr<TempDatabase> DemoSession(quint64 seed, const QString& user);

// Driving the query screens.
// Types a date (digits) into a date box and presses Enter.
void TypeDate(MaskEdit* box, const QString& digits);
// Clicks option `i` of the option array `name` of a screen.
void ClickOption(QWidget* screen, const QString& name, int i);
// Double-clicks a grid row (its first cell).
void DoubleClickRow(FlexGrid* g, int row);
// A whole number as a grid shows it ("1.234", "12 %").
qint64 ShownWhole(const QString& shown);
// The whole units of a sum statement's one value, rounded (0 when null).
qint64 WholeUnits(Database& db, const QString& sql);

} // namespace kpx::test
