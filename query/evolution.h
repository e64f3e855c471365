#pragma once
// The evolution of a value between two months: the screens that set what
// was invoiced in a consulted month beside a later, compared month, per
// group (a zone, a representative, a customer, a status ...), and show the
// growth in percent.
//
// Their main statements come ordered by group; each statement row adds
// its value of the consulted month to the group (rows that only bring a
// key of the compared month add 0). When a group ends the screen's own
// compare statement gives the group's compared value (read once per
// group: every row of a group would read the same), the evolution rule
// gives its percentage, an optional window keeps or drops the group, and
// the screen writes the row. In the two-level summaries the groups of one
// block (a zone, a representative, a status) are followed by the block's
// subtotal; the totals are the sum of the written group rows only.
//
//   EvolutionWalk w;
//   w.reset(twoLevel);
//   w.compared = [&](const EvolutionGroup& g) { return sum of the compare statement; };
//   w.passes = [&](const EvolutionGroup& g) { return inside the window; };   // optional
//   w.writeRow = [&](const EvolutionGroup& g) { ... };
//   w.writeBlock = [&](const QString& block, const EvolutionSums& s) { ... };
//   for each statement row: w.next(key, block, fields); w.add(value);
//   w.finish();                               // w.total()
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "currency.h"
#include "lookups.h"
#include "query_filters.h"

class QEvent;
class QWidget;

namespace kpx {

class FlexGrid;
class Report;

// How a pair of values (consulted C, compared K) becomes a percentage:
// 100 x (K / C - 1) whenever C is not 0, and when C is 0:
enum class EvolutionRule {
    HundredWhenNoBase,  // 100, whatever K is
    ZeroWhenBothZero,   // 100 when K is not 0, 0 when both are 0
    ZeroWhenNoBase,     // 0, whatever K is
};

// The percentage, exact to the ten-thousandth.
Currency Evolution(Currency consulted, Currency compared, EvolutionRule rule);
// "##,###,##0.00" followed by " %" (25,00 %, -100,00 %).
QString EvolutionText(Currency evolution);
// A figure as the hidden sort columns hold it: the station's decimal
// mark, no thousands separator, no trailing zeros ("100", "-33,3333").
QString PlainFigure(Currency value);
// A month box's MMYYYY as the headings and reports show it: 3/2024.
QString ShownMonth(const QString& mmyyyy);
// "Fat. " and the month: the heading of a value column.
QString MonthHeading(const QString& mmyyyy);
// A percentage typed in a window box: "-100.00" and "-100,00" both read
// as -100 ("." alone is a decimal point; with "," the dots group
// thousands). False when the text is no number.
bool ReadPercentage(const QString& text, Currency* out);

// The title of the list of the month to compare (its months are the first
// box's).
QString ComparedMonthPickTitle();

// The filter boxes the evolution screens share. The months: "Mês a
// Consultar", then "Mês a Comparar", which must come later (Enter on the
// first writes the month after it), F2 listing the months of `view`, the
// second box's under ComparedMonthPickTitle.
DateRangeSpec EvolutionMonthsSpec(const QString& view);
// The company range, padded to 2, with `message` for a range out of order.
CodeRangeSpec EvolutionCompanySpec(const QString& message = QString::fromUtf8("Empresa inicial deverá ser menor que a final"));
// The representatives, F2 listing those invoiced by the user's companies,
// by name; the codes zero-filled.
CodeRangeSpec EvolutionRepresentativeSpec();

struct EvolutionSums {
    Currency consulted;
    Currency compared;
    EvolutionSums& operator+=(const EvolutionSums& o) {
        consulted += o.consulted;
        compared += o.compared;
        return *this;
    }
};

// Control breaks over nested keys, written once for every evolution
// screen and summary: each statement row names its keys, outermost first
// (a route, a market, a customer ...), ordered by them. The deepest key is
// a group: when it ends its compared value is read once (every row of a
// group would read the same), and the row is written unless `passes`
// drops it. Each outer level that ends writes its subtotal (the deepest
// first, the outermost last), and after an outermost subtotal the
// separator, when the screen has one. The totals are the sum of the
// written group rows only.
//
//   EvolutionLevels w;
//   w.reset(3);
//   w.compared = [&](const QStringList& keys) { return sum of the compare statement; };
//   w.writeRow = [&](const QStringList& keys, const QStringList& fields, const EvolutionSums& s) { ... };
//   w.writeSubtotal = [&](int level, const QStringList& keys, const EvolutionSums& s) { ... };  // keys up to level
//   w.writeSeparator = [&] { ... };                                    // optional
//   for each statement row: w.next({route, market, customer}, fields); w.add(value);
//   w.finish();                                                        // w.total()
class EvolutionLevels {
public:
    // The compared value of a closing group (else the sum of addCompared).
    std::function<Currency(const QStringList& keys)> compared;
    // The consulted value of a closing group, where a statement of its own
    // gives it (else the sum of add).
    std::function<Currency(const QStringList& keys)> consulted;
    // Whether a closed group is written (empty: every group).
    std::function<bool(const QStringList& keys, const EvolutionSums&)> passes;
    std::function<void(const QStringList& keys, const QStringList& fields, const EvolutionSums&)> writeRow;
    // The subtotal of an outer level (0 the outermost); `keys` up to it.
    std::function<void(int level, const QStringList& keys, const EvolutionSums&)> writeSubtotal;
    // After each outermost subtotal.
    std::function<void()> writeSeparator;
    // A subtotal only when one of its groups was written (else a subtotal
    // ends every level).
    bool subtotalNeedsRows = false;

    // `levels` keys per row (1: plain groups, no subtotals).
    void reset(int levels);
    // The keys of the next statement row; what differs from the pending
    // group closes first, from the deepest level up. `fields` count only
    // for the first row of a group.
    void next(const QStringList& keys, const QStringList& fields = {});
    // Adds a row's value of the consulted month to the pending group.
    void add(Currency consulted);
    // Adds a row's value of the compared month, where the statement rows
    // bring both months.
    void addCompared(Currency compared);
    // Closes the last group and every level. Nothing when no row came.
    void finish();

    const EvolutionSums& total() const { return total_; }
    int groups() const { return groups_; }    // closed groups
    int written() const { return written_; }  // group rows written

private:
    // Closes the pending group and the outer levels from the deepest up to `level`.
    void closeFrom(int level);

    int levels_ = 1;
    bool open_ = false;
    QStringList keys_;
    QStringList fields_;
    EvolutionSums group_;
    std::vector<EvolutionSums> subtotals_;
    std::vector<bool> rowsIn_;
    EvolutionSums total_;
    int groups_ = 0;
    int written_ = 0;
};

// A group as its first statement row named it.
struct EvolutionGroup {
    QString key;         // xParam
    QString block;       // xParam1 in the two-level summaries (else empty)
    QStringList fields;  // the descriptive columns of the first row
    EvolutionSums sums;  // the consulted sum and, once closed, the compared value
};

class EvolutionWalk {
public:
    // The compared value of a closing group (its compare statement).
    std::function<Currency(const EvolutionGroup&)> compared;
    // Whether a closed group is written (empty: every group).
    std::function<bool(const EvolutionGroup&)> passes;
    std::function<void(const EvolutionGroup&)> writeRow;
    std::function<void(const QString& block, const EvolutionSums&)> writeBlock;
    // A block's subtotal only when one of its groups was written (else a
    // subtotal ends every block).
    bool blockNeedsRows = false;

    void reset(bool twoLevel);
    // The keys of the next statement row; the pending group (and block)
    // closes first when they differ from its own. `fields` count only for
    // the first row of a group.
    void next(const QString& key, const QString& block = QString(), const QStringList& fields = {});
    // Adds a row's value of the consulted month to the pending group.
    void add(Currency consulted);
    // Closes the last group and block. Nothing when no row came.
    void finish();

    const EvolutionSums& total() const { return levels_.total(); }
    int groups() const { return levels_.groups(); }    // closed groups
    int written() const { return levels_.written(); }  // group rows written

private:
    bool twoLevel_ = false;
    EvolutionLevels levels_;
};

// The compared values of every group of a run, read with one statement
// grouped like the groups: the conditions a group's value is read under,
// without the equalities on its keys, grouped by the key columns. Each
// row's xParam (and, with more keys, xParam1 and xParam2) names a group and
// its QUANTIDADE is the group's value. A group with no row reads 0, as the
// sum over no row of its own gives then; codes match as the equality on a
// blank-padded code does (trailing blanks do not count, leading ones do),
// and a NULL key matches no group.
//
//   ComparedValues values;
//   values.read(groupedSql, twoLevel ? 2 : 1);
//   walk.compared = [&](const EvolutionGroup& g) { return values.value(g); };
// The select list and GROUP BY of a grouped compare statement keyed by one
// to three columns: " k0 as xParam, k1 as xParam1, " and " GROUP BY k0, k1 ".
struct GroupedKeys {
    QString select, group;
};
GroupedKeys GroupedKeyColumns(const QStringList& columns);

class ComparedValues {
public:
    // `keys`: how many key columns name a group (1 to 3).
    void read(const QString& sql, int keys);
    // The group's value by its keys, outermost as xParam.
    Currency value(const QStringList& keys) const;
    // `key` its xParam, `key1` its xParam1.
    Currency value(const QString& key, const QString& key1 = QString()) const;
    Currency value(const EvolutionGroup& g) const { return value(g.key, g.block); }
    int size() const { return int(values_.size()); }

private:
    QString keyOf(const QStringList& keys) const;
    QHash<QString, Currency> values_;
    int keys_ = 1;
};

// Reads a main statement into `walk` (reset and set up by the caller),
// ordered by group: each row's xParam is its key, in `twoLevel` its xParam1
// the block, its `fields` columns the group's descriptive columns, and its
// QUANTIDADE, when not NULL, adds to the group; then the walk finishes.
// False when the statement gave no row (the screen's "Sem movimento").
bool FillEvolution(EvolutionWalk& walk, const QString& sql, bool twoLevel, const QStringList& fields = {});

// The value columns of an evolution grid: the consulted value at `first`,
// the compared value and the evolution after it, and their plain copies
// three columns to the right (hidden: the heading sort's keys; an offset
// of 0 writes none, as in a totals grid).
struct EvolutionColumns {
    int first = 2;
    int plainOffset = 3;
    EvolutionRule rule = EvolutionRule::HundredWhenNoBase;
    // The hidden evolution as plain text (else "#######0.00").
    bool plainEvolution = true;

    // The three headings: "Fat. " and each month, then `evolution`.
    void writeHeadings(QWidget* measuredOn, FlexGrid* g, const QString& consultedMonth, const QString& comparedMonth,
                       const QString& evolution = QString::fromUtf8("Evolução ")) const;
    // A row's three figures and their plain copies; a bold row's columns are
    // made ready for the wider bold figures.
    void writeFigures(QWidget* measuredOn, FlexGrid* g, int row, const EvolutionSums& sums, bool bold = false) const;
};

// The key cells of an evolution grid's rows, from column 0: the key and its
// description, or in a two-level grid the block, the key and the
// description; the group's descriptive fields follow.
struct EvolutionKeyLayout {
    bool twoLevel = false;
    // A block's subtotal writes its empty key cell too.
    bool blockKeyCell = true;
};

// The heading row: `keys` from column 0, then the headings of `cols`.
void WriteEvolutionHeadings(QWidget* measuredOn, FlexGrid* g, const QStringList& keys, const EvolutionColumns& cols,
                            const QString& consultedMonth, const QString& comparedMonth);

// Writes a row the screen appended: its key cells by `layout`, the
// description `name`, the group's fields (trimmed) and the figures of
// `cols`. A bold row is a block's subtotal (`group.key` empty): its
// description is measured ten blanks wider than it shows.
void WriteEvolutionRow(QWidget* measuredOn, FlexGrid* g, int row, const EvolutionKeyLayout& layout,
                       const EvolutionColumns& cols, const EvolutionGroup& group, const QString& name, bool bold = false);
// The description cell of such a row, as WriteEvolutionRow writes it: a
// fill that names its rows once they are all in writes them with this.
void WriteEvolutionName(QWidget* measuredOn, FlexGrid* g, int row, int col, const QString& name, bool bold);

// The totals grid of an evolution screen (reset, its widths set): the
// headings of `cols` with "Evolução", one row with "Total Geral" at
// `labelCol` and the grand total.
void WriteEvolutionTotal(QWidget* measuredOn, FlexGrid* t, const EvolutionColumns& cols, int labelCol,
                         const QString& consultedMonth, const QString& comparedMonth, const EvolutionSums& total);

// The totals grid of the summaries by key and description (4 columns,
// already reset): column 0 as wide as the result grid's `labelCols` first
// columns holds "Total Geral", columns 1 to 3 as wide as its figures the
// headings and the grand total (with the evolution by `rule`).
void WriteKeyTotals(QWidget* measuredOn, const FlexGrid* g, FlexGrid* t, int labelCols, const QString& consultedMonth,
                    const QString& comparedMonth, const EvolutionSums& total, EvolutionRule rule);

// The printed rows of the summaries by key and description: one line per
// row ("key - description", or in `twoLevel` the block padded to 7, the key
// and " - description"; the three figures at 117, 131 and 145), a bold row
// (a block subtotal) between two empty lines and never split over a page
// foot, rows with nothing in their first columns skipped; then the bold
// "TOTAL GERAL" of the totals grid.
void PrintKeyRows(Report& r, const FlexGrid* g, const FlexGrid* t, bool twoLevel);

} // namespace kpx
