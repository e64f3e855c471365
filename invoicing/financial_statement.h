#pragma once
// The statement of the financial result of sales, month by month: what the
// overall screen and the screen per application share. Fifteen rows (sales,
// each tax, their total, commission, selling expenses, net revenue, cost of
// goods sold, contribution margin), one column per month of the range,
// "Total" and "Média" (the total over the months of the range).
//
// A screen gives the three statements of a month (sales and taxes,
// commission, cost of goods sold: each returns one row of sums) and this
// engine reads them with the rules for missing sums, computes the rows,
// writes them into the result grid (labels, format, the width rule of the
// label column), prints them (a 29-character label and up to seven
// 18-character values a line) and builds the invoice list behind a month.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "currency.h"
#include "query_screen.h"

class QWidget;

namespace kpx {

class Database;
class DateRange;
class ParallelRead;
class FillWidths;
class FlexGrid;
class Report;

class FinancialStatement {
public:
    static constexpr int kRows = 15;
    // The screen set-up both screens share (one heading row, no totals grid,
    // no "Sem movimento" row), with their names and title.
    static QueryScreen::Setup screenSetup(const QString& formName, const QString& title, const QString& menuName);
    // Their first filters: the month range over `view` ("Mês Inicial" to
    // "Mês Final") and the companies.
    static DateRangeSpec monthRangeSpec(const QString& view);
    static CodeRangeSpec companyRangeSpec();

    // The months the statement's value table holds.
    static constexpr int kMaxMonths = 120;
    // The text column 0 is measured with (headings, separators and rows 1 to 11).
    static const QString& measureText();

    enum Query { Sales, Commission, Cost };
    // The fifteen values of one month (index 0 is row 1).
    using Month = std::array<Currency, kRows>;

    // The label of statement row 1..15 (one blank each side).
    static QString label(int row);
    // The months of a range given as two box values "MMYYYY", as 'YYYYMM'
    // from the first to the last (empty when the last is before the first).
    static QStringList months(const QString& firstMmYyyy, const QString& lastMmYyyy);
    // The number of months from the first to the last, both counted.
    static int monthCount(const QString& firstMmYyyy, const QString& lastMmYyyy);
    // "Março/2024" of 'YYYYMM'.
    static QString heading(const QString& yyyymm);
    // A month box's value "MMYYYY" as the printed header shows it: 3/2024.
    static QString printedMonth(const QString& mmyyyy);
    // The value table holds kMaxMonths months: a longer range of the month
    // boxes is refused before any query (the capacity message, the focus on
    // the last month). True when the range fits.
    static bool rangeFits(QWidget* screen, DateRange& months);

    // The three sums of one month: `sql` gives the text of each query; a
    // missing row or a null sum counts as 0 (and without sales the taxes too).
    static Month readMonth(Database& db, const std::function<QString(Query)>& sql);

    // The grouped form of readMonth: the three statements give the sums of
    // many keys (applications) and months at once, one row per key and
    // month: the key first, the month 'YYYYMM' second, then the sums named
    // as readMonth reads them. The sums are kept only where a key and month
    // have rows (most months of a long range have none): per key, the
    // position in `yyyymm` and what readMonth gives for that key and month,
    // in no particular order; a key or month missing holds what readMonth
    // gives for no rows. Keys are filed by groupKey().
    using MonthsWithRows = std::vector<std::pair<int, Month>>;
    static QHash<QString, MonthsWithRows> readGrouped(Database& db, const QStringList& yyyymm,
                                                      const std::function<QString(Query)>& sql);
    // The same read begun at once, its three statements each on a
    // connection of its own, while the caller goes on with other
    // statements; `take` waits for the sums (a statement's failure is
    // raised there).
    class GroupedRead {
    public:
        GroupedRead(const Database& db, const QStringList& yyyymm, const std::function<QString(Query)>& sql);
        ~GroupedRead();
        GroupedRead(const GroupedRead&) = delete;
        GroupedRead& operator=(const GroupedRead&) = delete;
        QHash<QString, MonthsWithRows> take();

    private:
        QHash<QString, int> monthIndex_;
        std::array<QHash<QString, MonthsWithRows>, 3> parts_;  // one per statement
        std::unique_ptr<ParallelRead> read_;  // last: its threads end before the parts go
    };
    // A code as the database compares it: without its trailing blanks.
    static QString groupKey(const QString& code);

    // Row 0 of a fresh grid: Cols = months + 3, every width 0, then the
    // month headings, "Total" and "Média" (column 0 blank).
    static void writeHeadings(FlexGrid* g, QWidget* form, const QStringList& yyyymm);
    // Appends the fifteen statement rows of `values` (one per month).
    static void appendRows(FlexGrid* g, QWidget* form, const std::vector<Month>& values);
    // The same, with the widths of a fill that appends many blocks.
    static void appendRows(FlexGrid* g, FillWidths& widths, const std::vector<Month>& values);
    // The same with each of `months` months at 0: a key's block laid out
    // before its sums are in (writeMonths writes them).
    static void appendRows(FlexGrid* g, FillWidths& widths, int months);
    // A key's months written into its fifteen rows appended without them
    // (from `firstRow`, of `months` months): the months with rows, the
    // total and the average. The rows can be laid out while the sums are
    // still read.
    static void writeMonths(FlexGrid* g, FillWidths& widths, int firstRow, int months, const MonthsWithRows& values);
    // Appends a row whose column 0 is bold and holds `text` (an application
    // row, or an empty separator); its other cells are empty.
    static void appendBoldRow(FlexGrid* g, QWidget* form, const QString& text);

    // The report's heading lines (29 blanks, then each visible heading in
    // capitals right-aligned in 18, wrapped at 155 columns).
    static QStringList headingLines(FlexGrid* g);
    // The lines of one grid row (label in 29, values right-aligned in 18).
    static QStringList rowLines(FlexGrid* g, int row);
    // The body: every row but those whose columns 0 and 1 are blank, each
    // followed by an empty line.
    static void printRows(Report& r, FlexGrid* g);

    // The invoice list behind a month: one row per outgoing invoice header
    // joined to `view` by company and invoice number. `where` is the
    // screen's " WHERE ..." (month and filters, already quoted). The
    // normal layout lists distinct headers with the view's market; the
    // application layout sums the view's value per header (TOT_APL).
    static QString invoiceListSql(const QString& view, const QString& where, bool application);

private:
    // The rows of appendRows, of one Month per month.
    static void appendMonths(FlexGrid* g, FillWidths& widths, const std::vector<const Month*>& values);
};

} // namespace kpx
