#pragma once
// Shared test helpers: a fresh database on the engine the test runs for
// (KPX_TEST_ENGINE = SQLITE or POSTGRESQL), scripted message boxes and
// print dialogs.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "currency.h"
#include "database.h"
#include "printer.h"

class QAbstractButton;
#include <functional>

class QWidget;
namespace kpx {
class FlexGrid;
class MaskEdit;
class QueryScreen;
class RankingChart;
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
    // The same, the demo's last month being that of `reference`.
    std::unique_ptr<Database> openDemo(quint64 seed, const QDate& reference) const;
private:
    QTemporaryDir dir_;
    QString connect_;
    QString pgName_;
};

// Message boxes and print dialogs answer without showing anything.
void scriptDialogs(const QString& pdfFile = QString());

// Registers the screens of both programs and the shared ones, as the
// programs' entry points do.
void registerEveryScreen();

// The analysis screens' fixture: scripted dialogs and a new database with
// the demo data of `seed`, its session started as `user`.
std::unique_ptr<TempDatabase> openDemoSession(quint64 seed, const QString& user);

// Figures as a station whose decimal mark is the comma shows them: the
// session's mark and the grids' numbers.
void useDecimalComma();

// Before each test: the message log cleared and a new connection installed
// as the session's (its decimal mark "." unless `decimalPoint` is given).
void freshSession(TempDatabase& tdb, const QString& decimalPoint = QString());

// A database of a test's own: the whole schema, empty but for company "01"
// granted to `user`, filled by `fill`, then installed as the session's,
// signed in as `user` with `decimalPoint` as the session's decimal mark.
std::unique_ptr<TempDatabase> fixtureDatabase(const QString& user, const std::function<void(Database&)>& fill,
                                              const QString& decimalPoint);

// The ranking screens' demo: dialogs scripted, figures with the decimal
// comma, a new database with the demo data of `seed` whose reference day is
// the server's day (that month's first day when `monthStart`), signed in as
// `user`; `serverDay` receives the server's day.
std::unique_ptr<TempDatabase> openServerDayDemo(quint64 seed, const QString& user, QDate* serverDay,
                                                bool monthStart = false);

// A screen as the tests open it: kept when closed, sized, shown.
template <class S>
std::unique_ptr<S> showScreen(int width = 1200, int height = 700) {
    auto s = std::make_unique<S>();
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->resize(width, height);
    s->show();
    return s;
}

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
// Clicks the options (group name, index) in order and presses "Consultar";
// the messages logged (the log is not cleared first).
QStringList queryWith(QueryScreen* screen, const QList<std::pair<QString, int>>& options);

// A screen opened on a period: shown `width` wide, `digits` typed into its
// first date box "txtEntregaInicial" (nothing when empty).
template <class S>
std::unique_ptr<S> showScreenOn(const QString& digits, int width = 1100) {
    auto s = showScreen<S>(width);
    if (!digits.isEmpty()) typeDate(s->template findChild<MaskEdit*>("txtEntregaInicial"), digits);
    return s;
}

// A screen of two months with both typed as a user types them (MMYYYY and
// Enter); the month to compare only when `to` is given.
template <class S>
std::unique_ptr<S> showMonthPair(const QString& from, const QString& to, int width = 1200) {
    auto s = showScreen<S>(width);
    typeDate(s->template findChild<MaskEdit*>(QStringLiteral("txtEntregaInicial")), from);
    if (!to.isEmpty()) typeDate(s->template findChild<MaskEdit*>(QStringLiteral("txtEntregaFinal")), to);
    return s;
}

// Grid texts: row `r` from column `from` to `to`; column `c` below the
// heading row.
QStringList rowTexts(FlexGrid* grid, int r, int from, int to);
// The first bold row at or after `r` (the group row of a detail row).
int boldRowFrom(FlexGrid* grid, int r);
// A code range typed into its boxes "txt<stem>Inicial" and "txt<stem>Final".
void setRange(QWidget* screen, const QString& stem, const QString& from, const QString& to);
QStringList columnTexts(FlexGrid* grid, int c);
// A figure by its hidden plain copy (no thousands, either decimal mark).
Currency plainFigure(FlexGrid* grid, int r, int c);
// The first value of the session's statement (0 when there is no row).
Currency sumOf(const QString& sql);

// The figures of column `col` from row 1 down in order (ascending or not).
bool numbersOrdered(FlexGrid* grid, int col, bool ascending);

// How a ranking's chart departs from its grid (empty when it does not):
// the first ten rows' keys and shares (column `shareCol`) as its first ten
// bars, then "OUTRAS" with the shares of the rows after them.
QString rankingChartMismatch(const RankingChart* chart, FlexGrid* grid, int shareCol = 6);

// Figures as the analysis grids show them: a whole number ("1.234",
// "125 %"), and the whole units of a sum statement's one value, rounded
// (0 when null).
qint64 shownWhole(const QString& shown);
qint64 wholeUnits(Database& db, const QString& sql);

} // namespace kpx::test
