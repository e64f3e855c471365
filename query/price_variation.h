#pragma once
// The yearly variation of a quantity or a price: per row (an item, a
// family, a customer...) the smallest, mean and largest of the yearly
// figures read for it (one record per company, item...), the variation from
// minimum to maximum and its percentage of the minimum; totals over every
// record read, with the count of rows.
//
// Result grid, 14 columns and two heading rows: 0 to 3 the row's keys and
// descriptions (the screen's own headings), 4 minimum, 5 mean, 6 maximum,
// 7 variation (red when negative), 8 percentage (0 when the minimum is 0),
// and, of width 0, their plain numbers 9 to 13 (the heading sort's keys; the
// percentage 100 when the minimum is 0). The mean is the plain average of
// the records' means. Minimum and maximum start from the first value read;
// figures over no record at all (the grid ran out of room before the first
// one) stay blank.
//
//   VariationGrid v(price);
//   v.writeHeadings(grid(), this, {"Família", "Descrição", "Produto", "Descrição"});
//   per row:    v.add(min, mean, max) for each record, then
//               v.writeRow(grid(), this, {family, name, item, name});
//   or, over records ordered by key, product and company:
//               v.fill(grid(), this, VariationRows::PerProduct, next, keys);
//   totals:     v.writeTotals(totals(), grid(), this, 3, count + " Itens");
//               v.fitWidths(grid(), totals(), 3);
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <initializer_list>
#include <optional>

#include "row_names.h"

class QEvent;
class QObject;
class QWidget;

namespace kpx {

class CodeRange;
class FlexGrid;
class HeadingSort;
class Recordset;
class Report;

// Smallest, mean and largest of the records added.
struct VariationFigures {
    std::optional<double> min, max;
    double sumOfMeans = 0;
    int count = 0;

    void add(double mn, double mean, double mx);
    bool empty() const { return count == 0; }
    double minimum() const { return min.value_or(0); }
    double maximum() const { return max.value_or(0); }
    double mean() const { return count ? sumOfMeans / count : 0; }
    double variation() const { return maximum() - minimum(); }
    // 100 x (max / min - 1); `whenZero` when the minimum is 0.
    double percent(double whenZero) const;
};

// One record of a variation query: what its row stands for (`key`: a
// family, a state, "C-00042"...), its product, and its figures.
struct VariationRecord {
    QString key;
    QString item;
    double min = 0, mean = 0, max = 0;
    // Anything else the row's texts need (e.g. a customer's kind and code).
    QStringList extra;
};

// How the records (ordered by key, product, company) become rows:
//   PerRecord   one row per record, with its own figures (products of one
//               company: a record is already one key and product);
//   PerProduct  one row per run of records of the same key and product
//               (that pair's companies);
//   PerKey      one row per run of records of the same key (every product
//               and company of it).
enum class VariationRows { PerRecord, PerProduct, PerKey };

// The `next` of VariationGrid::fill over an open recordset of a variation
// statement: each record's figures from its columns MINIMO, MEDIO and
// MAXIMO, its key, item and extra texts by `keys`.
std::function<bool(VariationRecord&)> ReadVariations(Recordset& rs,
                                                     std::function<void(Recordset&, VariationRecord&)> keys);

class VariationGrid {
public:
    enum { kFirstFigure = 4, kVariation = 7, kPercent = 8, kFirstKey = 9, kCols = 14, kTotalsCols = 9 };
    static constexpr int kRed = 255;

    // price: figures with two decimals ("Preço"), else whole ("Quantidade").
    explicit VariationGrid(bool price = true) : price_(price) {}
    bool price() const { return price_; }
    QString format() const;

    // The two heading rows: columns 0 to 3 from `keyHeadings` (an empty one
    // is not placed and keeps width 0), the figures' headings.
    void writeHeadings(FlexGrid* g, QWidget* form, const QStringList& keyHeadings) const;
    // The figures' row-1 headings (4 to 8).
    QStringList figureHeadings() const;

    // A record of the current row (and of the totals).
    void add(double mn, double mean, double mx);
    const VariationFigures& row() const { return row_; }
    const VariationFigures& overall() const { return overall_; }
    // Writes the current row with its keys (columns 0 to 3) and starts the next.
    int writeRow(FlexGrid* g, QWidget* form, const QStringList& keys);
    int rowsWritten() const { return written_; }
    // A key cell: its column is as wide as the text without its trailing blanks.
    static void putKey(FlexGrid* g, QWidget* form, int row, int col, const QString& text);

    // Reads every record (`next` fills one and returns false after the
    // last) and writes the rows of `mode`; `keys` gives columns 0 to 3 of a
    // row from the record it stands on. Figures go into the totals as they
    // are read, so the rows written and the totals agree when the grid
    // runs out of room part way.
    void fill(FlexGrid* g, QWidget* form, VariationRows mode, const std::function<bool(VariationRecord&)>& next,
              const std::function<QStringList(const VariationRecord&)>& keys);

    // Totals grid: row 0 the unit at `countCol` and the figures' headings,
    // row 1 `countText` at `countCol` and the overall figures.
    void writeTotals(FlexGrid* t, FlexGrid* g, QWidget* form, int countCol, const QString& countText) const;
    // Shows the totals grid as a result leaves it: one heading row, the
    // totals row current, enabled.
    static void showTotals(FlexGrid* t);
    // Both grids take the larger of their widths of columns 0 to 8; then the
    // description column `descCol` takes up what is left of the grid's width
    // less 400 twips (never less than its texts need).
    static void fitWidths(FlexGrid* g, FlexGrid* t, int descCol);

    // The heading-click sort of rows 0 and 1: 0 to 3 as text, 4 to 8 by 9 to 13.
    static void addSortRules(HeadingSort& s);

    // The report's column headings: `keyHeading` at column 1, "PRODUTO" at
    // `productCol` with `products`, then the figures' words over their columns.
    void printHeadings(Report& r, const QString& keyHeading, bool products, int productCol = 12) const;

    // The report: result rows from row 2 (two lines with `twoLines`: the
    // keys of 0 and 1, then 2 at column `productCol` and 3 seventeen columns
    // further with the figures; else 0 at 1 and 1 at 12 with the figures),
    // figures right-aligned in 12 at 92, 105, 118, 131, 144; a page break
    // when counter + 2 reaches the page; then an empty line and the bold
    // totals line (its `countCol` at column 26), which the counter does not
    // count.
    static void printBody(Report& r, FlexGrid* g, FlexGrid* t, bool twoLines, int countCol, int productCol = 12);

private:
    void writeFigures(FlexGrid* g, QWidget* form, int r, const VariationFigures& f, bool keys) const;

    bool price_ = true;
    VariationFigures row_;
    VariationFigures overall_;
    int written_ = 0;
};

// The key and product descriptions of a fill, written once its rows are
// in, each kind of name read as one set: add() hands the cell at (row,
// col) to `later`, and putKey writes it with its name. A row the grid had
// no room for, and a code without a description, are left as the row left
// them. One writer per column writes a code's first cell; the code's
// other cells of that column share it.
class VariationNames {
public:
    VariationNames(FlexGrid* g, QWidget* form) : target_{g, form} {}
    VariationNames(const VariationNames&) = delete;
    VariationNames& operator=(const VariationNames&) = delete;
    void add(int row, int col, const RowNames::Named& n, const QString& code);
    RowNames::Later later;

private:
    struct Target {
        FlexGrid* g;
        QWidget* form;
    } target_;
    std::map<int, int> writers_;  // by column
};

// The statements of a variation screen over `view`. The existence check:
// its companies with records under `conditions`.
QString VariationCompaniesSql(const QString& view, const QString& conditions);
// Per key (`keys`: " SELECT " and the keys' select list; `groups`:
// " GROUP BY " and theirs), product and company, the sums of the price's
// figures or the quantity's, rounded.
QString VariationSql(const QString& view, const QString& keys, const QString& groups, bool price,
                     const QString& conditions, const QString& order);
// The same by key columns of the view: one (xParam), or a kind and a code
// (xParam, xParam1); ordered by the keys, product and company.
QString VariationKeySql(const QString& view, const QStringList& keyColumns, bool price, const QString& conditions);
// How many rows a statement gives.
int CountRows(const QString& sql);

// The F2 lists of a yearly variation screen over its view, kept to the
// companies as the boxes hold them and to the user's permissions, the
// view's year "0000" left out; and its F3, the item search over the typed
// companies with invoiced items ticked.
struct VariationPicks {
    QString view;
    CodeRange* companies = nullptr;
    CodeRange* products = nullptr;

    QString companyPickSql() const;  // the companies with rows, of the user's
    QString familyPickSql() const;
    QString productPickSql() const;
    QString yearPickSql() const;
    // The view's representatives (kind 'R') of the user's companies, by
    // short name.
    QString representativePickSql() const;
    // F3 in a product box opens the item search; true when it did.
    bool itemSearchKey(QObject* o, QEvent* e) const;

private:
    QString companyConditions() const;
};

} // namespace kpx
