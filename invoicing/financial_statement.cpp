/*
 * Holds the shared logic of the financial statement screens: month lists, reading the sums,
 * derived rows, grid layout, printed lines and the invoice list statement. A Month is an array of
 * fifteen values in the order of kLabels; three queries each fill their own places in it, and
 * complete() derives the rest. The sums arrive either month by month through readMonth() or
 * grouped by key through GroupedRead, which reads in parallel and merges in take().
 * writeHeadings() has to come before the rows, which take their alignment from the columns it sets
 * up.
 */
#include "financial_statement.h"

#include <QDate>
#include <algorithm>

#include "background_read.h"
#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "maskedit.h"
#include "msgbox.h"
#include "query_filters.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "number_formats.h"
#include "report.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The order is a contract with readSums() and complete(), which address the values by index: label
// 0 belongs to v[0], the sales, and label 14 to v[14], the margin. Moving a label means moving its
// index there as well.
const char* const kLabels[FinancialStatement::kRows] = {
    " VALOR DAS VENDAS ",   " ICMS ",          " IPI ",
    " DIFAL ",              " COFINS ",        " PIS ",
    " ISS ",                " SUBST. TRIBUTÁRIA ", " DAS ",
    " TOTAL DE IMPOSTOS ",  " VALOR COMISSÃO ", " TOTAL DE DESPESAS DE VENDAS ",
    " RECEITAS LÍQUIDA ",   " CUSTO PRODUTOS VENDIDOS ", " MARGEM DE CONTRIBUIÇÃO "};

// The longest label, " TOTAL DE DESPESAS DE VENDAS ", has exactly 29 characters with its blanks; a
// longer one needs a larger width here.
constexpr int kLabelWidth = 29;
constexpr int kValueWidth = 18;

// "032024" becomes 1 March 2024. A text without a proper month and year gives an invalid date,
// which the callers test for.
QDate firstDay(const QString& mmyyyy) { return QDate(mmyyyy.mid(2, 4).toInt(), mmyyyy.left(2).toInt(), 1); }

// A sum of the current row; null counts as 0.
Currency sumOf(const Recordset& rs, const QString& name) { return rs.isNull(name) ? Currency() : rs.money(name); }
} // namespace

// No totals grid is asked for, as the statement carries its total and average in its own last two
// columns.
QueryScreen::Setup FinancialStatement::screenSetup(const QString& formName, const QString& title, const QString& menuName) {
    return {.formName = formName,
            .title = title,
            .menuName = menuName,
            .totalsGrid = false,
            .headingRows = 1,
            .noMovement = {.written = false}};
}

DateRangeSpec FinancialStatement::monthRangeSpec(const QString& view) {
    DateRangeSpec months = MonthRangeSpec(u8("Mês Inicial"), u8("Mês Final"), MonthPickSql(view));
    months.followingMonth = true;
    return months;
}

CodeRangeSpec FinancialStatement::companyRangeSpec() {
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = u8("Selecione uma Empresa");
    return companies;
}

// This text sets the least width of the label column. It is handed out by reference, hence the
// static that outlives the call.
const QString& FinancialStatement::measureText() {
    static const QString text = QStringLiteral("Custos Produtos Vendidos");
    return text;
}

// Rows count from 1, as in a grid under its heading row; anything outside 1 to kRows gives a null
// string instead of reading past the table.
QString FinancialStatement::label(int row) { return row >= 1 && row <= kRows ? u8(kLabels[row - 1]) : QString(); }

// Both ends are included: "112023" to "022024" gives 202311, 202312, 202401 and 202402. An invalid
// end or a reversed range gives an empty list.
QStringList FinancialStatement::months(const QString& firstMmYyyy, const QString& lastMmYyyy) {
    QStringList out;
    const QDate first = firstDay(firstMmYyyy), last = firstDay(lastMmYyyy);
    if (!first.isValid() || !last.isValid()) return out;
    const QString end = last.toString(QStringLiteral("yyyyMM"));
    // Texts of the form yyyyMM sort like the months they stand for, so comparing them as strings
    // is enough.
    for (QDate d = first; d.toString(QStringLiteral("yyyyMM")) <= end; d = d.addMonths(1))
        out << d.toString(QStringLiteral("yyyyMM"));
    return out;
}

// Counts both ends without building the list: from 11/2023 to 02/2024 it is 12 + 2 - 11 + 1 = 4.
// An invalid month gives 0, a reversed range 0 or less.
int FinancialStatement::monthCount(const QString& firstMmYyyy, const QString& lastMmYyyy) {
    if (firstMmYyyy == lastMmYyyy) return 1;
    const QDate first = firstDay(firstMmYyyy), last = firstDay(lastMmYyyy);
    if (!first.isValid() || !last.isValid()) return 0;
    return (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
}

// The screens turn this text back into a month with MonthYearCode() when a cell is clicked, so the
// two formats belong together.
QString FinancialStatement::heading(const QString& yyyymm) {
    return GetMonthName(yyyymm.mid(4, 2).toInt()) + QLatin1Char('/') + yyyymm.left(4);
}

// Going through a number drops the leading zero: "032024" becomes 32024 and prints as 3/2024. An
// empty box prints as 0.
QString FinancialStatement::printedMonth(const QString& mmyyyy) {
    const QString n = QString::number(mmyyyy.toLongLong());
    return n.size() > 4 ? n.left(n.size() - 4) + QLatin1Char('/') + n.right(4) : n;
}

// Exactly kMaxMonths months still fit. When the range is too long, the focus goes to the final
// month, the box to be shortened.
bool FinancialStatement::rangeFits(QWidget* screen, DateRange& range) {
    if (monthCount(range.initial->value(), range.final->value()) <= kMaxMonths) return true;
    MsgBox::exclamation(kMsgCapacityQuery);
    screen->setFocus();
    range.final->setFocus();
    return false;
}

namespace {
// The sums of one statement's current row into a month's values.
void readSums(FinancialStatement::Query q, const Recordset& rs, FinancialStatement::Month& v) {
    // The names are built once and kept, as this function runs for each row of a grouped read.
    static const QString valorv = QStringLiteral("VALORV"), icms = QStringLiteral("ICMS"), ipi = QStringLiteral("IPI"),
                         difal = QStringLiteral("DIFAL"), cofins = QStringLiteral("COFINS"), pis = QStringLiteral("PIS"),
                         iss = QStringLiteral("ISS"), subtrib = QStringLiteral("SUBTRIB"), subtrip = QStringLiteral("SUBTRIP"),
                         subtric = QStringLiteral("SUBTRIC"), das = QStringLiteral("DAS"),
                         comissao = QStringLiteral("COMISSAO"), valorcusto = QStringLiteral("VALORCUSTO");
    switch (q) {
    case FinancialStatement::Sales:
        // Without sales the taxes count as 0 too.
        if (rs.isNull(valorv)) return;
        v[0] = sumOf(rs, valorv);
        v[1] = sumOf(rs, icms);
        v[2] = sumOf(rs, ipi);
        v[3] = sumOf(rs, difal);
        v[4] = sumOf(rs, cofins);
        v[5] = sumOf(rs, pis);
        v[6] = sumOf(rs, iss);
        // The three SUBTRI columns share the one row for tax substitution.
        v[7] = sumOf(rs, subtrib) + sumOf(rs, subtrip) + sumOf(rs, subtric);
        v[8] = sumOf(rs, das);
        v[9] = Currency();
        // Adds the eight taxes in v[1] to v[8]; the sales in v[0] stay out. With 18 in v[1], 2 in
        // v[5] and zeros elsewhere the total is 20.
        for (int i = 1; i <= 8; ++i) v[9] += v[size_t(i)];
        return;
    case FinancialStatement::Commission:
        v[10] = sumOf(rs, comissao);
        return;
    case FinancialStatement::Cost:
        v[13] = sumOf(rs, valorcusto);
        return;
    }
}

// The rows computed from the sums.
void complete(FinancialStatement::Month& v) {
    // Needs v[0], v[9], v[10] and v[13] in place. Sales 1000, taxes 200, commission 50 and cost
    // 600 give expenses 250, net revenue 750 and margin 150.
    v[11] = v[9] + v[10];
    v[12] = v[0] - v[9] - v[10];
    v[14] = v[12] - v[13];
}

// The position in this list also numbers the statements and partial results of GroupedRead, so the
// statement text, its reader and its part stay matched by index.
const FinancialStatement::Query kQueries[] = {FinancialStatement::Sales, FinancialStatement::Commission,
                                              FinancialStatement::Cost};
} // namespace

// Starts from zeros, so a query without a row leaves its values at 0. The derived rows are
// computed after the last query because they combine all three.
FinancialStatement::Month FinancialStatement::readMonth(Database& db, const std::function<QString(Query)>& sql) {
    Month v{};
    for (Query q : kQueries) {
        Recordset rs = db.openRecordset(sql(q));
        if (!rs.eof()) readSums(q, rs, v);
        rs.close();
    }
    complete(v);
    return v;
}

// Codes that differ by trailing blanks alone count as the same key. Storing and looking up must
// both go through here, or padded codes would miss their sums.
QString FinancialStatement::groupKey(const QString& code) { return TrimTrailingBlanks(code); }

namespace {
// One grouped statement's rows, key after key: a key's months are looked
// up once for its run of rows (the hash is not changed meanwhile).
void readGroupedRows(FinancialStatement::Query q, Recordset& rs, const QHash<QString, int>& monthIndex,
                     QHash<QString, FinancialStatement::MonthsWithRows>& out) {
    // Holds the key as read, untrimmed, just to notice a change of key. Rows need not be sorted: a
    // returning key costs another lookup but finds the same entry.
    QString lastKey;
    FinancialStatement::MonthsWithRows* months = nullptr;
    for (; !rs.eof(); rs.moveNext()) {
        // Months outside the requested list are skipped. The position found becomes the grid
        // column later on.
        const int m = monthIndex.value(FinancialStatement::groupKey(rs.text(1)), -1);
        if (m < 0) continue;
        const QString key = rs.text(0);
        if (!months || key != lastKey) {
            // May insert into the hash and so move its entries, which is harmless here because the
            // old pointer is replaced at the same moment.
            months = &out[FinancialStatement::groupKey(key)];
            lastKey = key;
        }
        auto it = std::find_if(months->begin(), months->end(), [m](const auto& e) { return e.first == m; });
        // Only months with a row get an entry, kept in order of arrival and not of date; each
        // entry carries its month position for that reason.
        if (it == months->end()) it = months->insert(months->end(), {m, FinancialStatement::Month{}});
        readSums(q, rs, it->second);
    }
}
} // namespace

FinancialStatement::GroupedRead::GroupedRead(const Database& db, const QStringList& yyyymm,
                                             const std::function<QString(Query)>& sql) {
    // Filled before the read starts; from then on the readers only look things up in it.
    for (int m = 0; m < int(yyyymm.size()); ++m) monthIndex_.insert(yyyymm[m], m);
    QStringList sqls;
    // All statement texts are made here, so the sql function and what it refers to need not
    // outlive the constructor.
    for (Query q : kQueries) sqls << sql(q);
    // Each statement writes to its own element of parts_, so the parallel readers share no result.
    // The callback holds this, so the object must stay at its address while the read runs.
    read_ = std::make_unique<ParallelRead>(db, sqls, [this](int i, Recordset& rs) {
        readGroupedRows(kQueries[i], rs, monthIndex_, parts_[size_t(i)]);
    });
}

// Defined here because deleting through the unique_ptr needs the complete ParallelRead type, which
// background_read.h provides.
FinancialStatement::GroupedRead::~GroupedRead() = default;

// Meant to be called once: the first part is moved out, so a second call would no longer have the
// sales sums. Waiting comes first, as the parts are still being written until then.
QHash<QString, FinancialStatement::MonthsWithRows> FinancialStatement::GroupedRead::take() {
    read_->wait();
    // Each statement fills rows of its own in a month (the others stay 0):
    // adding a month's values puts the three together.
    QHash<QString, MonthsWithRows> out = std::move(parts_[0]);
    for (size_t p = 1; p < parts_.size(); ++p)
        for (auto k = parts_[p].cbegin(); k != parts_[p].cend(); ++k) {
            // Creates the key if the sales had none, so commission or cost without sales still
            // gets its month.
            MonthsWithRows& months = out[k.key()];
            for (const auto& [m, v] : k.value()) {
                auto it = std::find_if(months.begin(), months.end(), [m = m](const auto& e) { return e.first == m; });
                if (it == months.end()) it = months.insert(months.end(), {m, Month{}});
                for (size_t i = 0; i < v.size(); ++i) it->second[i] += v[i];
            }
        }
    // The derived rows come after the merge. A month with just a cost of 30 ends with a net
    // revenue of 0 and a margin of -30.
    for (MonthsWithRows& months : out)
        for (auto& e : months) complete(e.second);
    return out;
}

// Starts the read and waits for it at once, for callers with nothing to do in between.
QHash<QString, FinancialStatement::MonthsWithRows> FinancialStatement::readGrouped(
    Database& db, const QStringList& yyyymm, const std::function<QString(Query)>& sql) {
    return GroupedRead(db, yyyymm, sql).take();
}

// Expects a grid of as many columns as months plus three: the labels in column 0, the months from
// 1, then total and average. Three months therefore end with the total in column 4 and the average
// in 5.
void FinancialStatement::writeHeadings(FlexGrid* g, QWidget* form, const QStringList& yyyymm) {
    WriteCell(g, form, 0, 0, Align::Left, QString(), false, measureText());
    // Labels to the left, figures to the right.
    g->setColAlignment(0, Align::Left);
    for (int c = 1; c < g->cols(); ++c) g->setColAlignment(c, Align::Right);
    int c = 1;
    for (const QString& m : yyyymm) WriteCell(g, form, 0, c++, Align::Right, heading(m));
    WriteCell(g, form, 0, c++, Align::Right, QStringLiteral("Total"));
    WriteCell(g, form, 0, c, Align::Right, u8("Média"));
}

void FinancialStatement::appendRows(FlexGrid* g, QWidget* form, const std::vector<Month>& values) {
    // Measures with the form's font, or the grid's own when no form is given.
    FillWidths widths(g, form ? form->font() : g->font());
    appendRows(g, widths, values);
}

void FinancialStatement::appendRows(FlexGrid* g, FillWidths& widths, const std::vector<Month>& values) {
    std::vector<const Month*> months;
    months.reserve(values.size());
    for (const Month& v : values) months.push_back(&v);
    appendMonths(g, widths, months);
}

// Appends a block of zeros to be filled later by writeMonths(). Every column points to the same
// static empty month, and a negative count is taken as 0 because it would turn into a huge size.
void FinancialStatement::appendRows(FlexGrid* g, FillWidths& widths, int months) {
    static const Month none{};
    appendMonths(g, widths, std::vector<const Month*>(size_t(std::max(months, 0)), &none));
}

namespace {
// Figures shown right-aligned, each column widened to its texts. Most
// cells of a long range are months without movement: their text is made
// once and measured once a column (columns only grow, so a text measured
// again in the same column changes nothing).
class FigureCells {
public:
    FigureCells(FillWidths& widths, int cols) : widths_(widths), zeroMeasured_(size_t(cols), 0) {}
    // The text of `v` in column `col`, measured; it lasts as long as `buf`.
    QAnyStringView text(int col, Currency v, FigureBuffer& buf) {
        // The zero text is kept in two forms: the string for measuring and its UTF-8 bytes for the
        // cells, whose view needs storage that lasts.
        static const QString zero = FormatMoney(Currency());
        static const QByteArray zeroUtf8 = zero.toUtf8();
        if (v.isZero()) {
            if (!zeroMeasured_[size_t(col)]) {
                widths_.grow(col, zero);
                zeroMeasured_[size_t(col)] = 1;
            }
            return QUtf8StringView(zeroUtf8);
        }
        const QStringView shown = FormatMoneyInto(v, buf);
        widths_.grow(col, shown);
        return shown;
    }
    void put(FlexGrid* g, int r, int col, Currency v) {
        FigureBuffer buf;
        g->writeCell(r, col, text(col, v, buf), Align::Right);
    }

private:
    FillWidths& widths_;
    std::vector<char> zeroMeasured_;
};
} // namespace

// Takes pointers so that the zero block need not copy a Month per column. The rows run across the
// months, so each figure row picks the same index from each of them.
void FinancialStatement::appendMonths(FlexGrid* g, FillWidths& widths, const std::vector<const Month*>& values) {
    static const std::array<QString, kRows> labels = [] {
        std::array<QString, kRows> out;
        for (int i = 0; i < kRows; ++i) out[size_t(i)] = label(i + 1);
        return out;
    }();
    const int n = int(values.size());
    FigureCells cells(widths, n + 3);
    // A row is handed over whole, its cells aligned as their columns are
    // (writeHeadings): no format of their own to set cell by cell.
    std::vector<QAnyStringView> texts(size_t(n) + 3);
    // One buffer per column, because the views in texts point into them until appendRow() has
    // taken the row; a single shared buffer would show the last figure everywhere.
    std::vector<FigureBuffer> bufs(size_t(n) + 3);
    for (int i = 0; i < kRows; ++i) {
        // The label column is as wide as "Custos Produtos Vendidos" and the
        // last four labels: the shorter labels take no part in the measure
        // (and "Custos Produtos Vendidos" is measured once).
        if (i == 0 || i >= 11) widths.grow(0, i < 11 ? measureText() : labels[size_t(i)]);
        texts[0] = labels[size_t(i)];
        Currency total;
        for (int m = 0; m < n; ++m) {
            const Currency v = (*values[size_t(m)])[size_t(i)];
            texts[size_t(m) + 1] = cells.text(m + 1, v, bufs[size_t(m) + 1]);
            total += v;
        }
        texts[size_t(n) + 1] = cells.text(n + 1, total, bufs[size_t(n) + 1]);
        // Months without movement count in the average: 100, 0 and 50 give a total of 150 and an
        // average of 50. The lower limit of 1 avoids a division by zero when there are no months.
        texts[size_t(n) + 2] = cells.text(n + 2, total / qMax(1, n), bufs[size_t(n) + 2]);
        g->appendRow(texts.data(), n + 3);
    }
}

// Fills a block laid out earlier with zeros, its first figure row at firstRow. The values may come
// in any month order, as each carries its column; months left out of the list keep their zeros.
void FinancialStatement::writeMonths(FlexGrid* g, FillWidths& widths, int firstRow, int months,
                                     const MonthsWithRows& values) {
    FigureCells cells(widths, months + 3);
    for (int i = 0; i < kRows; ++i) {
        const int r = firstRow + i;
        if (r >= g->rows()) return;  // the grid's capacity ended the block
        Currency total;
        for (const auto& [m, v] : values) {
            const Currency x = v[size_t(i)];
            if (!x.isZero()) cells.put(g, r, m + 1, x);  // a zero stands already
            total += x;
        }
        cells.put(g, r, months + 1, total);
        // Divides by the months of the period, not by the entries present: one month of 1200 in a
        // year averages 100.
        cells.put(g, r, months + 2, total / qMax(1, months));
    }
}

// Makes the title and separator rows of the blocks. The bold first cell is how a double-click
// later finds its block, so figure rows must not be bold there.
void FinancialStatement::appendBoldRow(FlexGrid* g, QWidget* form, const QString& text) {
    const int r = g->appendRow(nullptr, 0);
    WriteCell(g, form, r, 0, Align::Left, text, true, measureText());
}

QStringList FinancialStatement::headingLines(FlexGrid* g) {
    QStringList blocks;
    // Columns with no width are hidden and left out. rowLines() uses the same test and widths,
    // which keeps the figures under their headings when the blocks wrap onto further lines.
    for (int c = 1; c < g->cols(); ++c)
        if (g->colWidth(c) >= 1) blocks << AlignRight(g->textMatrix(0, c).trimmed().toUpper(), kValueWidth);
    return WrapBlocks(QString(kLabelWidth, QLatin1Char(' ')), blocks, kLabelWidth);
}

QStringList FinancialStatement::rowLines(FlexGrid* g, int row) {
    QStringList blocks;
    for (int c = 1; c < g->cols(); ++c)
        if (g->colWidth(c) >= 1) blocks << AlignRight(g->textMatrix(row, c), kValueWidth);
    return WrapBlocks(PadRight(g->textMatrix(row, 0), kLabelWidth), blocks, kLabelWidth);
}

void FinancialStatement::printRows(Report& r, FlexGrid* g) {
    for (int row = 1; row < g->rows(); ++row) {
        // Drops rows with neither a label nor a first figure, such as separators; an application's
        // title row has a label and is printed.
        if (g->textMatrix(row, 0).trimmed().isEmpty() && g->textMatrix(row, 1).trimmed().isEmpty()) continue;
        r.block(rowLines(g, row), 2);
        r.breakIfNeeded(1);
        r.line();
    }
}

// The where text must already open the WHERE clause, since the join conditions below continue it
// with AND. The eighth column depends on the flag: the invoice's sales of the application, or its
// market.
QString FinancialStatement::invoiceListSql(const QString& view, const QString& where, bool application) {
    // DISTINCT folds the several view rows an invoice may have into one line; with an application
    // the GROUP BY does that and VALORV is summed.
    QString sql = application ? QStringLiteral("SELECT ") : QStringLiteral("SELECT DISTINCT ");
    sql += QStringLiteral(
        "VNDANFCD.ANFCD_EMPRESA      AS EMPRESA, "
        "VNDANFCD.ANFCD_UNIDADE      AS UNIDADE, "
        "VNDANFCD.ANFCD_NUM_NOTA     AS NUM_NOTA, "
        "VNDANFCD.ANFCD_TIPO_EMPR    AS TIPOEMPRESA, "
        "VNDANFCD.ANFCD_CLIENTE      AS CODIGOEMPRESA, "
        "VNDANFCD.ANFCD_TIPO_REPRE   AS TIPOREPRE, "
        "VNDANFCD.ANFCD_REPRE        AS CODIGOREPRE, ");
    sql += application ? QStringLiteral(" SUM(") + view + QStringLiteral(".VALORV) AS TOT_APL, ")
                       : view + QStringLiteral(".MERCADO   AS MERCADO, ");
    sql += QStringLiteral(
        "VNDANFCD.ANFCD_DATA_EMISSAO AS EMISSAO, "
        "VNDANFCD.ANFCD_TOT_DUPL     AS TOT_DUPL, "
        "VNDANFCD.ANFCD_TOT_NOTA     AS TOT_NOTA, "
        "VNDANFCD.ANFCD_NRO_LINHAS   AS NRO_ITENS ");
    sql += QStringLiteral(" FROM VNDANFCD, ") + view + QStringLiteral(", PERMISSAOV ") + where;
    // Company and invoice number tie the view to the invoice table; dropping either would pair
    // invoices with rows of others.
    sql += SqlConditions(SqlConditions::And)
               .is(QStringLiteral("VNDANFCD.ANFCD_EMPRESA    = ") + view + ".EMPRESA")
               .is(QStringLiteral("VNDANFCD.ANFCD_TIPO_NOTA  = 'S'"))
               .is(QStringLiteral("VNDANFCD.ANFCD_NUM_NOTA   = ") + view + ".NUMNOTA")
               .permitted(view + ".EMPRESA");
    // Lists every selected column except the sum, as SQL requires; a column added to the SELECT
    // above has to be added here too.
    if (application)
        sql += QStringLiteral(
            " GROUP BY VNDANFCD.ANFCD_EMPRESA, "
            "VNDANFCD.ANFCD_UNIDADE, "
            "VNDANFCD.ANFCD_NUM_NOTA, "
            "VNDANFCD.ANFCD_TIPO_EMPR, "
            "VNDANFCD.ANFCD_CLIENTE, "
            "VNDANFCD.ANFCD_TIPO_REPRE, "
            "VNDANFCD.ANFCD_REPRE, "
            "VNDANFCD.ANFCD_DATA_EMISSAO, "
            "VNDANFCD.ANFCD_TOT_DUPL, "
            "VNDANFCD.ANFCD_TOT_NOTA, "
            "VNDANFCD.ANFCD_NRO_LINHAS ");
    // Sorts by position, so company, unit and invoice number must stay the first three columns in
    // both forms.
    return sql + QStringLiteral(" ORDER BY 1,2,3 ");
}

} // namespace kpx
