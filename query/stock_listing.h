#pragma once
// The stock listings: one result grid without totals, rows per product
// summed over the companies or detailed per company ("Detalhado por
// Empresa"), filtered by company, sales family and product ranges (F2 on a
// product: the item search with the screen's own ticks), sorted by a click
// on a heading (hidden key columns for numbers and days), printed with one
// of two column sets that the detail box chooses at print time.
//
// A screen derives from StockListingScreen, declares its filters in the
// order of its Enter chain (addCompanies, its own boxes, addFamilies,
// addProducts, the options and boxes), calls finishListing(), and writes:
//   countSql()        the existence count (field EMPRESA; 0: no information);
//   mainSql()         the rows, in the order they are shown;
//   rowCells()        the grid's cells of one row (false: the row is left out);
//   sortRules()       the heading sort of the layout (detailed or summed);
//   printTitle()      the report title with the chosen options.
// The ListingSpec gives the grid's columns (headings, alignments, the width
// model of a column) and the report's heading and row lines.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "query_screen.h"

class QCheckBox;

namespace kpx {

class HeadingSort;
class ItemSearch;
class Recordset;

// a x b, exact to the four decimals of the currency type (rounded half away
// from zero), without overflow for quantities times prices.
Currency Times(Currency a, Currency b);

class StockListingScreen : public QueryScreen {
    Q_OBJECT
public:
    // A column of the grid. A column without a heading is a hidden key.
    struct Column {
        QString heading;
        int headingAlignment = Align::Left;
        int alignment = Align::Left;  // of the data cells
        // The text a data cell's width is measured on (empty: the cell
        // without its trailing blanks).
        QString widthModel;
    };
    // One printed field: at 1-based column `detailedAt` when detailed,
    // `summedAt` when summed (0: not printed in that layout); the grid
    // column `col` (or `text` when col < 0), right-aligned in `rightWidth`
    // columns when that is above 0.
    struct PrintField {
        PrintField(int detailed, int summed, int column, int width = 0)
            : detailedAt(detailed), summedAt(summed), col(column), rightWidth(width) {}
        PrintField(int detailed, int summed, const QString& fixed) : detailedAt(detailed), summedAt(summed), text(fixed) {}
        int detailedAt = 0;
        int summedAt = 0;
        int col = -1;
        int rightWidth = 0;
        QString text;
    };
    using PrintLine = QList<PrintField>;
    struct ListingSpec {
        Setup setup;
        std::vector<Column> columns;       // column 0 is the company ("Emp")
        QList<PrintLine> headingLines;     // the report's column headings
        QList<PrintLine> rowLines;         // the lines of one data row
        // Ticks of the item search that F2 on a product box opens.
        std::function<void(ItemSearch&)> itemSearch;
    };

    bool detailed() const;
    HeadingSort* headingSort() const { return sort_; }
    CodeRange* companies() const { return companies_; }
    CodeRange* families() const { return families_; }
    CodeRange* products() const { return products_; }
    QCheckBox* detailBox() const { return detail_; }

    virtual QString countSql() const = 0;
    virtual QString mainSql() const = 0;

    void printBody(Report& r) override;

protected:
    StockListingScreen(const ListingSpec& spec, QWidget* parent);

    // ---- declaring (in Enter-chain order) ----
    void addCompanies();
    void addFamilies();
    void addProducts();
    // "OptStatusProd": two options, the first chosen; without a result on
    // screen a click sends the focus to the first company.
    OptionGroup& addStatusOptions(const QStringList& captions);
    // A check box that re-runs a shown query and otherwise hands the focus
    // to "Consultar" (the detail box and the screens' pairs).
    QCheckBox* addListingBox(const QString& name, const QString& caption, bool checked);
    void addDetailBox();
    // Builds the grid, the buttons and the heading sort.
    void finishListing();

    // ---- the rows ----
    // The cells of one row (one per column); false leaves the row out.
    virtual bool rowCells(const Recordset& rs, QStringList& cells) = 0;
    virtual void sortRules(HeadingSort& sort, bool detailed) = 0;

    int listKeys() override;
    void fillResult() override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    const ListingSpec& listing() const { return spec_; }

private:
    void printLine(Report& r, const PrintLine& line, int row);

    ListingSpec spec_;
    CodeRange* companies_ = nullptr;
    CodeRange* families_ = nullptr;
    CodeRange* products_ = nullptr;
    QCheckBox* detail_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    HeadingSort* sort_ = nullptr;
};

// The declaration every stock listing opens with: a listing of one heading
// row (exported from two rows on, "no movement" read in column 0, no fixed
// column, no totals grid) whose first columns are the company, the sales
// family, the product and its description; the screen adds its own columns
// and report lines.
StockListingScreen::ListingSpec StockListingSpec(const QString& formName, const QString& title, const QString& menuName,
                                                 int headerLines);

} // namespace kpx
