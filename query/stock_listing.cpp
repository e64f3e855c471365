/*
 * Runs a stock listing from a ListingSpec and the statements of a derived screen. The add methods
 * create the filters, finishListing() then attaches key handling and the heading sort, listKeys()
 * tells whether the filters find anything, and fillResult() writes the rows into the grid.
 * Printing runs no statement of its own: it reads the texts back from the grid, row 0 for headings
 * and the others for data. A screen has to declare company, family and product ranges, because the
 * printed filter line uses all three.
 */
#include "stock_listing.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "item_search.h"
#include "sales_ranges.h"
#include "session.h"
#include "text.h"

namespace kpx {

Currency Times(Currency a, Currency b) { return Currency::product(a, b); }

// Keeps its own copy of the specification, so the caller's may be temporary.
StockListingScreen::StockListingScreen(const ListingSpec& spec, QWidget* parent)
    : QueryScreen(spec.setup, parent), spec_(spec) {}

// A screen that never added the detail box counts as summed.
bool StockListingScreen::detailed() const { return detail_ && detail_->isChecked(); }

void StockListingScreen::addCompanies() { companies_ = &addCodeRange(CompanyRangeSpec(2)); }

void StockListingScreen::addFamilies() { families_ = &addCodeRange(SalesFamilyRangeSpec()); }

void StockListingScreen::addProducts() { products_ = &addCodeRange(ProductRangeSpec()); }

OptionGroup& StockListingScreen::addStatusOptions(const QStringList& captions) {
    OptionSpec spec;
    spec.name = QStringLiteral("OptStatusProd");
    spec.captions = captions;
    spec.hints = {u8("Selecione uma opção para consulta."), u8("Selecione uma opção para consulta.")};
    spec.focusAfter = QStringLiteral("txtEmpresaInicial");
    return addOptions(spec);
}

QCheckBox* StockListingScreen::addListingBox(const QString& name, const QString& caption, bool checked) {
    QCheckBox* box =
        addCheckBox({.name = name, .caption = caption, .checkedByDefault = checked, .onChange = [this](bool) {
                         // Without a result on screen a click hands the focus on.
                         if (!validating() && !hasResult() && cmdConsultar()->isEnabled()) cmdConsultar()->setFocus();
                     }});
    // finishListing() installs the Enter handling on the boxes collected here, so a box added
    // after it would not get any.
    boxes_.push_back(box);
    return box;
}

void StockListingScreen::addDetailBox() {
    detail_ = addListingBox(QStringLiteral("chkDetalhe"), QStringLiteral("Detalhado por Empresa"), false);
}

// Call it after the filters are declared: it uses the product boxes and the collected tick boxes.
// fillResult() in turn needs the sort_ created here.
void StockListingScreen::finishListing() {
    setGridHint(u8("Consultando informação conforme parâmetros solicitados, selecione a coluna para ordenação. "
                   "F2-Copia seleção"));
    finishLayout();
    for (QCheckBox* box : boxes_) box->installEventFilter(this);
    for (QLineEdit* box : {products_->initial, products_->final}) box->installEventFilter(this);
    sort_ = new HeadingSort(grid(), this);
}

bool StockListingScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        for (QCheckBox* box : boxes_)
            if (o == box && enter) {
                // Enter toggles the box as a mouse click would, its change handler included.
                // Returning true keeps the key from being handled again.
                box->click();
                return true;
            }
        if (key == Qt::Key_F2 && products_ && (o == products_->initial || o == products_->final)) {
            auto* box = static_cast<QLineEdit*>(o);
            // The search starts with the companies typed at this moment. With no search returned,
            // the ticks of the specification are skipped.
            if (ItemSearch* s = ShowItemSearch(u8("Selecione um Produto"), box, companies_->initial->text(),
                                               companies_->final->text(), QString()))
                if (spec_.itemSearch) spec_.itemSearch(*s);
            // F2 is consumed whether or not a search opened, so the base class does not act on it
            // as well.
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
int StockListingScreen::listKeys() {
    // The count comes in the field EMPRESA; no row or a null counts as 0. The result is a yes or
    // no, not a number of rows: a count of 37 returns 1.
    Recordset rs = Session.db().openRecordset(countSql());
    qint64 n = 0;
    if (!rs.eof() && !rs.isNull(QStringLiteral("EMPRESA"))) n = rs.integer(QStringLiteral("EMPRESA"));
    rs.close();
    return n > 0 ? 1 : 0;
}

void StockListingScreen::fillResult() {
    FlexGrid* g = grid();
    const bool detail = detailed();
    const int cols = int(spec_.columns.size());
    resetGrid(g, cols);
    // The company's heading stands in both layouts; its column shows only
    // when detailed.
    for (int c = 0; c < cols; ++c) {
        const Column& col = spec_.columns[size_t(c)];
        if (col.heading.isEmpty()) continue;
        if (c == 0 && !detail) g->setTextMatrix(0, 0, col.heading);
        else cell(g, 0, c, col.heading, col.headingAlignment);
    }
    // The rules depend on the layout, which may have changed since the last query, so the old ones
    // go before the new ones are added.
    sort_->clearRules();
    sortRules(*sort_, detail);
    Recordset rs = Session.db().openRecordset(mainSql());
    QStringList cells;
    for (; !rs.eof(); rs.moveNext()) {
        cells.clear();
        // Tested before appendRow(), so a row left out leaves no blank line in the grid.
        if (!rowCells(rs, cells)) continue;
        const int r = appendRow(g);
        // Bounded on both sides: missing cells leave their columns unwritten, and surplus cells
        // are ignored.
        for (int c = 0; c < cols && c < cells.size(); ++c) {
            const Column& col = spec_.columns[size_t(c)];
            if (col.heading.isEmpty()) {
                // A hidden key is stored exactly as rowCells() gave it, without alignment or width
                // measuring.
                g->setTextMatrix(r, c, cells[c]);
            } else if (c == 0 && !detail) {
                // Summed rows cover several companies, so the company cell is blanked whatever
                // rowCells() returned.
                g->setTextMatrix(r, c, QString());
            } else {
                WriteCell(g, this, r, c, col.alignment, cells[c], false,
                          col.widthModel.isEmpty() ? TrimTrailingBlanks(cells[c]) : col.widthModel);
            }
        }
    }
    rs.close();
}

// ---------------------------------------------------------------------------
void StockListingScreen::printFilters(Report& r) {
    // Reads the boxes as they stand when the report is printed.
    r.lineAt({{1, u8("EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()},
              {30, u8("FAMÍLIA DE VENDAS DE: ") + families_->initial->text() + u8(" ATÉ ") + families_->final->text()},
              {85, u8("PRODUTO DE: ") + products_->initial->text() + u8(" ATÉ ") + products_->final->text()}});
}

// PrintField(8, 1, 2, 10) prints grid column 2 right-aligned in ten places, from position 8 when
// detailed and from position 1 when summed. PrintField(1, 0, 0) prints the company when detailed
// and is skipped when summed.
void StockListingScreen::printLine(Report& r, const PrintLine& line, int row) {
    const bool detail = detailed();
    QList<std::pair<int, QString>> items;
    for (const PrintField& f : line) {
        const int at = detail ? f.detailedAt : f.summedAt;
        if (at <= 0) continue;
        QString text = f.col >= 0 ? grid()->textMatrix(row, f.col) : f.text;
        if (f.rightWidth > 0) text = AlignRight(text, f.rightWidth);
        items.append({at, text});
    }
    r.lineAt(items);
}

void StockListingScreen::printHeadings(Report& r) {
    // Row 0 holds the grid's headings, so a field with a column number prints that column's
    // heading and a field without one its fixed text.
    for (const PrintLine& line : spec_.headingLines) printLine(r, line, 0);
}

void StockListingScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    const int lines = int(spec_.rowLines.size());
    for (int row = 1; row < g->rows(); ++row) {
        // Asked once per data row, before its first line and with the number of its lines, so that
        // a break falls between rows and not inside one.
        r.breakIfNeeded(lines, lines);
        for (const PrintLine& line : spec_.rowLines) printLine(r, line, row);
    }
}

StockListingScreen::ListingSpec StockListingSpec(const QString& formName, const QString& title, const QString& menuName,
                                                 int headerLines) {
    StockListingScreen::ListingSpec s;
    s.setup.formName = formName;
    s.setup.title = title;
    s.setup.menuName = menuName;
    s.setup.totalsGrid = false;
    s.setup.headingRows = 1;
    s.setup.exportMinRows = 2;
    s.setup.noMovement.col = 0;
    s.setup.fixedCols = 0;
    s.setup.headerLines = headerLines;
    // The company must stay at index 0, which fillResult() treats specially. A screen's own
    // columns, appended after these four, start at index 4, and its PrintField columns count the
    // same way.
    s.columns = {{.heading = QStringLiteral("Emp")},
                 {.heading = QString::fromUtf8("Família")},
                 {.heading = QStringLiteral("Produto")},
                 {.heading = QString::fromUtf8("Descrição")}};
    return s;
}

} // namespace kpx
