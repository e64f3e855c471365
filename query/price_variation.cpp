/*
 * Turns records of a minimum, mean and maximum into a variation grid, its totals grid and a
 * printed body, and builds the SQL for them and for the pick lists. ReadVariations hands records
 * one by one to VariationGrid::fill, which gathers them in row_ until the key changes and in
 * overall_ for the whole run. writeRow empties row_, while writeTotals shows overall_ and so comes
 * after the fill. The result grid holds its figures twice, formatted for display and plain for the
 * heading sort; printing reads the displayed texts back from the grids.
 */
#include "price_variation.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "item_search.h"
#include "query_filters.h"
#include "session.h"
#include "sql_conditions.h"
#include "report.h"
#include "text.h"

namespace kpx {

namespace {
void put(FlexGrid* g, QWidget* form, int row, int col, QStringView text, int alignment) {
    WriteCell(g, form, row, col, alignment, text);
}
// A text longer than `width` loses its leading characters, since right() keeps the tail; what is
// printed after it stays in its column.
QString field(const QString& text, int width) { return AlignRight(text.trimmed(), width).right(width); }
const QString kHidden = QStringLiteral("#######0.00");
} // namespace

// The reader keeps a reference to rs, which must stay open and outlive it. It moves on before each
// read but the first, so rs must stand on its first row at the start, and the caller stops at the
// first false.
std::function<bool(VariationRecord&)> ReadVariations(Recordset& rs,
                                                     std::function<void(Recordset&, VariationRecord&)> keys) {
    return [&rs, keys = std::move(keys), first = true](VariationRecord& rec) mutable {
        if (!first) rs.moveNext();
        first = false;
        if (rs.eof()) return false;
        // Cleared for every row, so a field that `keys` does not set comes out blank instead of
        // keeping the previous row's value.
        rec = VariationRecord();
        keys(rs, rec);
        rec.min = rs.number(QStringLiteral("MINIMO"));
        rec.mean = rs.number(QStringLiteral("MEDIO"));
        rec.max = rs.number(QStringLiteral("MAXIMO"));
        return true;
    };
}

// Adding (2, 3, 5) and then (1, 4, 9) leaves a minimum of 1, a maximum of 9, a sum of means of 7
// and a count of 2.
void VariationFigures::add(double mn, double mean, double mx) {
    // From the first value read: a minimum above any bound and a maximum
    // below zero stand as they are.
    min = min ? std::min(*min, mn) : mn;
    max = max ? std::max(*max, mx) : mx;
    sumOfMeans += mean;
    ++count;
}

// The rise from minimum to maximum: 80 and 100 give 25. A zero minimum cannot be divided by, so
// the caller chooses what stands for it.
double VariationFigures::percent(double whenZero) const {
    const double m = minimum();
    return m == 0 ? whenZero : 100.0 * (maximum() / m - 1.0);
}

QString VariationGrid::format() const { return price_ ? QStringLiteral("##,###,##0.00") : QStringLiteral("##,###,##0"); }

// Needs one entry per column from kFirstFigure to kPercent, because the headings of both grids
// index it by c - kFirstFigure. The words agree in gender with "Preço" or "Quantidade" above them.
QStringList VariationGrid::figureHeadings() const {
    if (price_) return {u8("Mínimo"), u8("Médio"), u8("Máximo"), QStringLiteral("(Valor)"), QStringLiteral("(%)")};
    return {u8("Mínima"), u8("Média"), u8("Máxima"), QStringLiteral("(Qtd)"), QStringLiteral("(%)")};
}

void VariationGrid::writeHeadings(FlexGrid* g, QWidget* form, const QStringList& keyHeadings) const {
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(1);
    g->setCols(kCols);
    g->clear();
    for (int c = 0; c < kCols; ++c) g->setColWidth(c, 0);
    g->addItem(QString());
    for (int c = 0; c < 4 && c < keyHeadings.size(); ++c)
        if (!keyHeadings[c].isEmpty()) put(g, form, 0, c, keyHeadings[c], Align::Left);
    const QString unit = price_ ? u8("Preço") : QStringLiteral("Quantidade");
    const QStringList row1 = figureHeadings();
    for (int c = kFirstFigure; c <= kPercent; ++c) {
        put(g, form, 0, c, c < kVariation ? unit : u8("Variação"), Align::RightTop);
        put(g, form, 1, c, row1[c - kFirstFigure], Align::RightTop);
    }
}

void VariationGrid::add(double mn, double mean, double mx) {
    row_.add(mn, mean, mx);
    overall_.add(mn, mean, mx);
}

void VariationGrid::writeFigures(FlexGrid* g, QWidget* form, int r, const VariationFigures& f, bool keys) const {
    // Nothing read: no minimum, mean or maximum to show.
    if (f.empty()) return;
    const QString fmt = format();
    const double values[] = {f.minimum(), f.mean(), f.maximum(), f.variation(), f.percent(0)};
    NumberText text;
    for (int i = 0; i < 5; ++i) put(g, form, r, kFirstFigure + i, FormatNumberInto(values[i], fmt, text), Align::Right);
    g->setRow(r);
    g->setCol(kVariation);
    if (f.variation() < 0) g->setCellForeColor(kRed);
    if (!keys) return;
    // The sort's copy differs from the displayed one for a zero minimum: the percentage shows as 0
    // but is stored here as 100. The totals grid stops before these columns, so writeTotals passes
    // `keys` as false.
    const double plain[] = {f.minimum(), f.mean(), f.maximum(), f.variation(), f.percent(100)};
    for (int i = 0; i < 5; ++i) g->setTextMatrix(r, kFirstKey + i, FormatNumberInto(plain[i], kHidden, text));
}

void VariationNames::add(int row, int col, const RowNames::Named& n, const QString& code) {
    // One writer per column: a code's description is written once in it,
    // and the other rows of that code share the cell.
    auto it = writers_.find(col);
    if (it == writers_.end()) {
        FlexGrid* g = target_.g;
        QWidget* form = target_.form;
        // The writer holds the grid and form pointers by value and does not touch this object, but
        // both widgets must still exist whenever it is called.
        it = writers_.emplace(col, later.writer(g, [g, form](int r, int c, const QString&, const QString& name) {
            if (name.isNull()) return false;
            VariationGrid::putKey(g, form, r, c, name);
            return true;
        })).first;
    }
    later.add(n, code, it->second, row, col);
}

void VariationGrid::putKey(FlexGrid* g, QWidget* form, int row, int col, const QString& text) {
    // Measured without its trailing blanks, written with them.
    WriteCell(g, form, row, col, Align::Left, text, false, TrimTrailingBlanks(text));
}

// Writes what row_ has gathered and empties it; otherwise the next row would carry these figures
// too. A null key leaves its cell untouched, while an empty one is written. The row's index is
// returned for callers that fill in cells afterwards.
int VariationGrid::writeRow(FlexGrid* g, QWidget* form, const QStringList& keys) {
    g->addItem(QString());
    const int r = g->rows() - 1;
    for (int c = 0; c < 4 && c < keys.size(); ++c)
        if (!keys[c].isNull()) putKey(g, form, r, c, keys[c]);
    writeFigures(g, form, r, row_, true);
    row_ = VariationFigures();
    ++written_;
    return r;
}

// Outside PerRecord a row ends when a record differs from the one just before it, so records must
// come ordered by key, and by item for PerProduct; unordered ones would split a key over several
// rows. Records A/1, A/1, A/2, B/2 give four rows in PerRecord, three in PerProduct (A/1, A/2,
// B/2) and two by key alone.
void VariationGrid::fill(FlexGrid* g, QWidget* form, VariationRows mode,
                         const std::function<bool(VariationRecord&)>& next,
                         const std::function<QStringList(const VariationRecord&)>& keys) {
    VariationRecord rec;
    if (mode == VariationRows::PerRecord) {
        // The row shows the record as it is; its figures join the totals
        // once it stands in the grid.
        while (next(rec)) {
            row_.add(rec.min, rec.mean, rec.max);
            writeRow(g, form, keys(rec));
            overall_.add(rec.min, rec.mean, rec.max);
        }
        return;
    }
    const bool perProduct = mode == VariationRows::PerProduct;
    VariationRecord current;
    bool open = false;
    while (next(rec)) {
        // The row is labelled from `current`, the last record of the ended group; `rec` already
        // belongs to the next one and is added after the write.
        if (open && (rec.key != current.key || (perProduct && rec.item != current.item))) writeRow(g, form, keys(current));
        current = rec;
        open = true;
        add(rec.min, rec.mean, rec.max);
    }
    // No later record ends the last group, so it is written here; without any record there is no
    // row.
    if (open) writeRow(g, form, keys(current));
}

void VariationGrid::writeTotals(FlexGrid* t, FlexGrid* g, QWidget* form, int countCol, const QString& countText) const {
    t->setFixedRows(0);
    t->setFixedCols(0);
    t->setRows(1);
    t->setCols(kTotalsCols);
    t->clear();
    for (int c = 0; c < kTotalsCols; ++c) t->setColWidth(c, g->colWidth(c));
    put(t, form, 0, countCol, price_ ? u8("Preço") : QStringLiteral("Quantidade"), Align::RightTop);
    const QStringList row1 = figureHeadings();
    for (int c = kFirstFigure; c <= kPercent; ++c) put(t, form, 0, c, row1[c - kFirstFigure], Align::RightTop);
    t->addItem(QString());
    put(t, form, 1, countCol, countText, Align::Right);
    writeFigures(t, form, 1, overall_, false);
}

void VariationGrid::showTotals(FlexGrid* t) {
    // writeTotals leaves two rows, a heading and the figures. With fewer there is no row 1 to
    // select below the fixed heading.
    if (!t || t->rows() < 2) return;
    t->setFixedRows(1);
    t->setFixedCols(0);
    t->setRow(1);
    t->setCol(0);
    t->setEnabled(true);
    t->show();
}

// Both grids take the wider of their two widths, so 900 and 1200 both become 1200. FillGridWidth
// then changes the description column of the result grid alone, and copying that width back keeps
// the totals under their columns.
void VariationGrid::fitWidths(FlexGrid* g, FlexGrid* t, int descCol) {
    for (int c = 0; c < kTotalsCols; ++c) {
        const int w = std::max(g->colWidth(c), t ? t->colWidth(c) : 0);
        g->setColWidth(c, w);
        if (t) t->setColWidth(c, w);
    }
    FillGridWidth(g, descCol, kTotalsCols);
    if (t) t->setColWidth(descCol, g->colWidth(descCol));
}

void VariationGrid::addSortRules(HeadingSort& s) {
    s.addRule({0, 3, 0, HeadingSort::Text});
    // The third number is the distance from a displayed figure to its plain copy written by
    // writeFigures. Sorting goes by that copy because the displayed text carries thousands
    // separators.
    s.addRule({kFirstFigure, kPercent, kFirstKey - kFirstFigure, HeadingSort::Number});
    s.setRows({0, 1});
}

// The positions go with printBody's fields of 12 characters: the first starts at 92 and ends at
// 103, where "MÍNIMO", printed from 98, ends too. Moving one side means moving the other.
void VariationGrid::printHeadings(Report& r, const QString& keyHeading, bool products, int productCol) const {
    QList<std::pair<int, QString>> items{{1, keyHeading}};
    if (products) items.append({productCol, QStringLiteral("PRODUTO")});
    if (price_)
        items.append({{86, u8("PREÇO")}, {98, u8("MÍNIMO")}, {112, u8("MÉDIO")}, {124, u8("MÁXIMO")}, {131, u8("VARIAÇÃO(VAL)")},
                      {145, u8("VARIAÇÃO(%)")}});
    else
        items.append({{81, QStringLiteral("QUANTIDADE")}, {98, u8("MÍNIMA")}, {112, u8("MÉDIA")}, {124, u8("MÁXIMA")},
                      {131, u8("VARIAÇÃO(QTD)")}, {145, u8("VARIAÇÃO(%)")}});
    r.lineAt(items);
}

void VariationGrid::printBody(Report& r, FlexGrid* g, FlexGrid* t, bool twoLines, int countCol, int productCol) {
    auto figures = [](FlexGrid* grid, int row) {
        QList<std::pair<int, QString>> items;
        for (int i = 0; i < 5; ++i) items.append({92 + 13 * i, field(grid->textMatrix(row, kFirstFigure + i), 12)});
        return items;
    };
    for (int row = 2; row < g->rows(); ++row) {
        // The page check comes once per record, before its first line, and not between the two
        // lines of a product. Rows start at 2, below the two heading rows.
        r.breakIfNeeded(2, twoLines ? 2 : 1);
        if (twoLines) {
            r.lineAt({{1, g->textMatrix(row, 0)}, {12, g->textMatrix(row, 1)}});
            r.lineAt(QList<std::pair<int, QString>>{{productCol, g->textMatrix(row, 2)}, {productCol + 17, g->textMatrix(row, 3)}} + figures(g, row));
        } else {
            r.lineAt(QList<std::pair<int, QString>>{{1, g->textMatrix(row, 0)}, {12, g->textMatrix(row, 1)}} + figures(g, row));
        }
    }
    if (!t) return;
    r.breakIfNeeded(1);
    r.line();
    r.setBold(true);
    for (int row = 1; row < t->rows(); ++row) {
        r.breakIfNeeded(1, 1, true);
        r.lineAt(QList<std::pair<int, QString>>{{26, t->textMatrix(row, countCol).trimmed()}} + figures(t, row));
    }
    r.setBold(false);
}

// ---------------------------------------------------------------------------
QString VariationCompaniesSql(const QString& view, const QString& conditions) {
    // `conditions` follows the FROM list directly, so it must bring its own WHERE.
    return QStringLiteral(" SELECT ") + view + ".EMPRESA AS EMPRESA FROM " + view + ", PERMISSAOV " + conditions +
           " GROUP BY " + view + ".EMPRESA " + " ORDER BY " + view + ".EMPRESA ";
}

// The pieces are joined as they come: `keys` opens the SELECT, `groups` the GROUP BY, and both end
// with a comma because item and company follow. `conditions` must tie PERMISSAOV to the view's
// company; otherwise each row would be repeated per permission row and the sums multiplied.
QString VariationSql(const QString& view, const QString& keys, const QString& groups, bool price,
                     const QString& conditions, const QString& order) {
    const QString v = view + QLatin1Char('.');
    const QString figures = price ? "     SUM(" + v + "VALMENORP) AS MINIMO, " + "     SUM(" + v + "VALMEDIAP) AS MEDIO, " +
                                        "     SUM(" + v + "VALMAIORP) AS MAXIMO "
                                  : "     " + SqlRoundedSum(v + "QTDMENOR") + " AS MINIMO, " + "     " +
                                        SqlRoundedSum(v + "QTDMEDIA") + " AS MEDIO, " + "     " +
                                        SqlRoundedSum(v + "QTDMAIOR") + " AS MAXIMO ";
    return keys + "        " + v + "COD_ITEM as COD_ITEM, " + "        " + v + "EMPRESA  as EMPRESA, " + figures + " FROM " +
           view + ", PERMISSAOV " + conditions + groups + "          " + v + "COD_ITEM, " + "          " + v + "EMPRESA " +
           order;
}

// Takes one or two key columns; an empty list would leave a column name blank. The ORDER BY counts
// positions: one key puts item and company at 2 and 3, two keys at 3 and 4. This order keeps equal
// keys and items together, as VariationGrid::fill needs.
QString VariationKeySql(const QString& view, const QStringList& keyColumns, bool price, const QString& conditions) {
    const QString v = view + QLatin1Char('.');
    QString keys = " SELECT " + v + keyColumns.value(0) + " as xParam, ";
    QString groups = " GROUP BY " + v + keyColumns.value(0) + ", ";
    if (keyColumns.size() > 1) {
        keys += "        " + v + keyColumns[1] + " as xParam1, ";
        groups += "          " + v + keyColumns[1] + ", ";
    }
    return VariationSql(view, keys, groups, price, conditions,
                        keyColumns.size() > 1 ? QStringLiteral(" ORDER BY 1, 2, 3, 4 ") : QStringLiteral(" ORDER BY 1, 2, 3 "));
}

// Counts by reading the statement to its end, so grouped statements count their groups, at the
// cost of a full read.
int CountRows(const QString& sql) {
    int n = 0;
    Recordset rs = Session.db().openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) ++n;
    rs.close();
    return n;
}

// Opens the WHERE clause, so the picks that add to it continue with SqlConditions::And; a plain
// SqlConditions() would start a second WHERE. The range is read from the boxes at each call.
QString VariationPicks::companyConditions() const {
    return SqlConditions()
        .value(view + ".EMPRESA >=", companies->initial->text())
        .value(view + ".EMPRESA <=", companies->final->text())
        .permitted(view + ".EMPRESA");
}

// Leaves the company range out, unlike the family, product and year picks, so permitted companies
// outside the range now typed are listed as well.
QString VariationPicks::companyPickSql() const {
    return QStringLiteral(" SELECT DISTINCT EMPRESA AS CODIGO, ' ' AS NOME ") + " FROM " + view + ", PERMISSAOV " +
           SqlConditions().permitted(view + ".EMPRESA") + " ORDER BY 1 ";
}

// The description comes from the joined view, so a family without a row there is not listed.
// DISTINCT folds the many rows of one family into one entry.
QString VariationPicks::familyPickSql() const {
    return QStringLiteral(" SELECT DISTINCT VIEWDETALHEFVENDAS.FAMILIA AS CODIGO, VIEWDETALHEFVENDAS.DESCFAMILIA AS NOME ") +
           " FROM " + view + ", VIEWDETALHEFVENDAS, PERMISSAOV " + companyConditions() +
           SqlConditions(SqlConditions::And).is(view + ".FAMILIA = VIEWDETALHEFVENDAS.FAMILIA").is(view + ".ANO <> '0000'") +
           " ORDER BY 1 ";
}

QString VariationPicks::productPickSql() const {
    return QStringLiteral("SELECT DISTINCT VIEWDETALHEITEM.COD_ITEM AS CODIGO, VIEWDETALHEITEM.DESCITEM AS NOME ") +
           " FROM " + view + ", VIEWDETALHEITEM, PERMISSAOV " + companyConditions() +
           SqlConditions(SqlConditions::And).is(view + ".COD_ITEM = VIEWDETALHEITEM.COD_ITEM").is(view + ".ANO <> '0000'") +
           " ORDER BY 1 ";
}

// Sorted by the second column, the name, where the other picks sort by code.
QString VariationPicks::representativePickSql() const {
    return QStringLiteral(" SELECT DISTINCT ") + view + ".REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME " + " FROM " +
           view + ", SUPAEMPR, PERMISSAOV " +
           SqlConditions()
               .is(view + ".TIPOREP = SUPAEMPR.AEMPR_TIPO")
               .is(view + ".REPRESENTANTE = SUPAEMPR.AEMPR_CODIGO")
               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'R'"))
               .permitted(view + ".EMPRESA") +
           " ORDER BY 2 ";
}

QString VariationPicks::yearPickSql() const {
    return QStringLiteral(" SELECT DISTINCT ANO AS CODIGO, ' ' AS NOME ") + " FROM " + view + ", PERMISSAOV " +
           companyConditions() + SqlConditions(SqlConditions::And).is(view + ".ANO <> '0000'") + " ORDER BY 1 DESC";
}

bool VariationPicks::itemSearchKey(QObject* o, QEvent* e) const {
    // The event type is tested first because the cast holds for key events only.
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F3) return false;
    if (!products || (o != products->initial && o != products->final)) return false;
    // This search is handed no title of its own.
    if (ItemSearch* s = ShowItemSearch(QString(), static_cast<QLineEdit*>(o), companies->initial->text(),
                                       companies->final->text(), QString()))
        if (s->chkNF[0]) s->chkNF[0]->setChecked(true);
    // Reported as handled even when no search window came back.
    return true;
}

} // namespace kpx
