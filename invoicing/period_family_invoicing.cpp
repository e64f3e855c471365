/*
 * Shows quantity, value, unit value and cost by key and month. One grouped statement gives the
 * records, cost() runs a further statement for each of them, and walk_ turns the ordered records
 * into rows, bold family subtotals and a grand total. fillResult sets months_ and the column
 * count, on which headings, totals and printout depend, so it has to run before them. The columns
 * are two labels, four figures a month and four for the whole period, the same in both grids. The
 * yearly view hides the month columns by giving them width 0.
 */
#include "period_family_invoicing.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "annual_grid.h"
#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "family_kind.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "item_search_key.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_print.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
QString cellText(FlexGrid* g, int row, int col) { return g->textMatrix(row, col).trimmed(); }
// Widths in printed characters. A group heading spans four fields (4 x 14 = 56), so a month's name
// ends flush with its fourth figure.
const int kLabelYear = 99, kLabelMonths = 43, kField = 14, kGroupHeading = 56;
// In the order in which figures() puts out its values; a change here needs the same change there.
// Read with fromLatin1, so the texts must stay plain ASCII.
const char* const kUnits[] = {"Qtde. Exp.", "Valor Fat.", "Val. Unit.", "Val. Custo"};

// A month box value MMYYYY as the report prints it: as a number with
// "##/####" (May 2023 prints as 5/2023).
QString printedMonth(const QString& mmyyyy) {
    // The number drops the leading zero: "052023" becomes 52023, and the last four digits are
    // split off as the year. A blank box converts to 0 and prints as "0".
    const QString digits = QString::number(mmyyyy.trimmed().toLongLong());
    return digits.size() > 4 ? digits.left(digits.size() - 4) + QLatin1Char('/') + digits.right(4) : digits;
}

void put(FlexGrid* g, QWidget* form, int row, int col, const QString& text, int alignment,
         const QString& measured = QString()) {
    // The test is isNull, not isEmpty: an empty string passed on purpose is still the one
    // measured.
    PrepareCell(g, form, row, col, alignment, measured.isNull() ? text : measured);
    g->setTextMatrix(row, col, text);
}

// The label of a printed row: code in 16, " - ", description in 55.
QString rowLabel(FlexGrid* g, int row) {
    // 16 + 3 + 55 = 74 characters. That fits the 99 of the yearly print; the monthly one cuts the
    // label to 43, which leaves 24 for the description.
    return PadRight(g->textMatrix(row, 0), 16) + QStringLiteral(" - ") + PadRight(cellText(g, row, 1), 55);
}
} // namespace

PeriodFamilyInvoicingScreen::PeriodFamilyInvoicingScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatFcc"),
                        .title = u8("Faturamento no período por Família de Vendas"),
                        .menuName = QStringLiteral("mnuConFatFcc"),
                        .exportMinRows = 3},
                  parent) {
    DateRangeSpec months = MonthRangeSpec(u8("Mês Inicial"), u8("Mês Final"),
                                          MonthPickSql(QStringLiteral("VIEWFTFAMILIAITEMC")));
    months.followingMonth = true;
    addDateRange(months);
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = u8("Selecione uma Empresa");
    companies_ = &addCodeRange(companies);
    representatives_ = &addCodeRange(CheckedRepresentativeRangeSpec(representativePickSql()));
    if (representatives_->label) representatives_->label->setObjectName(u8("lblCódigoEmpresaInicial"));
    CodeRangeSpec families = FamilyKind::rangeSpec();
    families.pickTitle = u8("Selecione uma Família de Vendas");
    families.pickSql = QStringLiteral(" SELECT DISTINCT FAMILIA AS CODIGO, DESCFAMILIA AS NOME ") +
                       QStringLiteral(" FROM VIEWDETALHEFVENDAS ") + QStringLiteral(" ORDER BY 1 ");
    families_ = &addCodeRange(families);
    if (families_->label) families_->label->setObjectName(QStringLiteral("lblFamilia"));
    products_ = &addCodeRange(
        ProductRangeSpec(u8("O Código do produto inicial deverá ser menor ou igual a final. Verifique e corrija")));
    if (products_->label) products_->label->setObjectName(QStringLiteral("lblProduto"));
    // Both boxes pass their events through eventFilter first, which is what makes F2 work there.
    for (QLineEdit* box : {products_->initial, products_->final}) box->installEventFilter(this);
    summary_ = &addOptions(FamilySummaryOptionSpec(AnnualGrid::familySummaryHints(1)));
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// The representatives that have invoicing, of the companies the user may see.
QString PeriodFamilyInvoicingScreen::representativePickSql() const {
    // DISTINCT folds the view's many rows of a representative into one. PERMISSAOV is in the FROM
    // list for the sake of permitted(). ORDER BY 2 sorts the pick list by name, not by code.
    return QStringLiteral(" SELECT DISTINCT VIEWFTFAMILIAITEMC.REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME ") +
           " FROM VIEWFTFAMILIAITEMC, SUPAEMPR, PERMISSAOV " +
           SqlConditions()
               .is(QStringLiteral("VIEWFTFAMILIAITEMC.REPRESENTANTE = SUPAEMPR.AEMPR_CODIGO"))
               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'R'"))
               .permitted(QStringLiteral("VIEWFTFAMILIAITEMC.EMPRESA")) +
           " ORDER BY 2 ";
}

// F2 on a product box: the item search over the company range, invoiced items.
bool PeriodFamilyInvoicingScreen::eventFilter(QObject* o, QEvent* e) {
    // An event the item search does not take goes on to the base class, so its own filtering still
    // works for these boxes.
    return InvoicedItemSearchKey(o, e, products_, companies_) || QueryScreen::eventFilter(o, e);
}

// Both ends are included: 202311 to 202402 gives 202311, 202312, 202401 and 202402. A bound that
// is not six characters long, or a start after the end, gives an empty list.
QStringList PeriodFamilyInvoicingScreen::periodMonths() const {
    QStringList out;
    const QString from = dates_->startMonth(), to = dates_->endMonth();
    if (from.size() != 6 || to.size() != 6) return out;
    // Both dates stand on day 1, so adding months never meets a shorter month and the comparison
    // with the last month is exact.
    QDate d(from.left(4).toInt(), from.mid(4, 2).toInt(), 1);
    const QDate last(to.left(4).toInt(), to.mid(4, 2).toInt(), 1);
    // Never more than one month past the groups a query holds.
    for (; d.isValid() && d <= last && out.size() <= kMaxMonths; d = d.addMonths(1))
        out << d.toString(QStringLiteral("yyyyMM"));
    return out;
}

// The month groups have room for 120 months: a longer period is refused
// before any query.
bool PeriodFamilyInvoicingScreen::checkSelection() {
    // periodMonths stops at 121 entries, one more than is allowed, which is enough to recognise a
    // period that is too long. An empty list passes this test.
    if (periodMonths().size() <= kMaxMonths) return true;
    MsgBox::show(kMsgCapacityQuery);
    setFocus();
    dates_->initial->setFocus();
    return false;
}

// Shared by existenceSql and mainSql, so the test for data and the result look at the same rows.
// It brings its own WHERE and is appended straight after a FROM list that names the view and
// PERMISSAOV. ANOMES is YYYYMM, where 202312 sorts before 202401, so plain comparisons bound the
// period.
QString PeriodFamilyInvoicingScreen::conditions() const {
    const QString v = QStringLiteral("VIEWFTFAMILIAITEMC.");
    return SqlConditions()
        .value(v + "ANOMES  >=", dates_->startMonth())
        .value(v + "ANOMES  <=", dates_->endMonth())
        .range(v + "EMPRESA ", companies_)
        .range(v + "REPRESENTANTE ", representatives_)
        .range(v + "FAMILIA ", families_)
        .range(v + "COD_ITEM ", products_)
        .permitted(v + "EMPRESA");
}

QString PeriodFamilyInvoicingScreen::existenceSql() const {
    return QStringLiteral(" SELECT DISTINCT VIEWFTFAMILIAITEMC.ANOMES AS ANOMES FROM VIEWFTFAMILIAITEMC, PERMISSAOV ") +
           conditions() + " ORDER BY VIEWFTFAMILIAITEMC.ANOMES ";
}

QString PeriodFamilyInvoicingScreen::mainSql() const {
    // Holds the FROM list and the conditions as well as the two sums; the cases below add just the
    // key columns in front and the grouping behind.
    const QString sums = QStringLiteral(" ") + SqlRoundedSum(QStringLiteral("VIEWFTFAMILIAITEMC.QUANTIDADE")) +
                         " AS QUANTIDADE, " + " " + SqlRoundedSum(QStringLiteral("VIEWFTFAMILIAITEMC.VALOR")) + " AS VALOR " +
                         " FROM VIEWFTFAMILIAITEMC, PERMISSAOV " +
                         conditions();
    // An index outside 0 to 2 is taken as the nearest summary, so -1 counts as 0. fillResult and
    // costSql clamp the same way and must agree with this, as they read the columns chosen here.
    switch (std::clamp(summaryKind(), 0, 2)) {
    case SummaryFamily:
        return QStringLiteral(" SELECT VIEWFTFAMILIAITEMC.FAMILIA     as xParam, ") +
               "        VIEWFTFAMILIAITEMC.ANOMES      as xPeriodo, " + sums + " GROUP BY VIEWFTFAMILIAITEMC.FAMILIA, " +
               "          VIEWFTFAMILIAITEMC.ANOMES " + " ORDER BY 1,2 ";
    case SummaryProduct:
        return QStringLiteral(" SELECT VIEWFTFAMILIAITEMC.COD_ITEM as xParam, ") +
               "        VIEWFTFAMILIAITEMC.ANOMES   as xPeriodo, " + sums + " GROUP BY VIEWFTFAMILIAITEMC.COD_ITEM, " +
               "          VIEWFTFAMILIAITEMC.ANOMES " + " ORDER BY 1,2 ";
    default:
        // Column 2 is the family. ORDER BY 2,1,3 keeps the products of a family together and the
        // months of a product in order, which a subtotal per family needs.
        return QStringLiteral(" SELECT VIEWFTFAMILIAITEMC.COD_ITEM as xParam, ") +
               "        VIEWFTFAMILIAITEMC.FAMILIA  as xParam1, " + "        VIEWFTFAMILIAITEMC.ANOMES   as xPeriodo, " +
               sums + " GROUP BY VIEWFTFAMILIAITEMC.COD_ITEM, " + "          VIEWFTFAMILIAITEMC.FAMILIA, " +
               "          VIEWFTFAMILIAITEMC.ANOMES " + " ORDER BY 2,1,3 ";
    }
}

QString PeriodFamilyInvoicingScreen::costSql(int summary, const QString& family, const QString& item,
                                             const QString& month) const {
    const QString v = QStringLiteral("VIEWFTCUSTOSFATFV.");
    SqlConditions where;
    where.value(v + "ANOMES   =", month)
        .range(v + "EMPRESA ", companies_)
        .range(v + "REPRESENTANTE ", representatives_)
        .permitted(v + "EMPRESA");
    // The record's own key is matched exactly, and the range of the other dimension stays: a
    // family's record sums just the products in range, so its cost must be limited to them too.
    // The key's own range can be left out, because mainSql already applied it. With both keys
    // fixed, neither range is needed.
    switch (std::clamp(summary, 0, 2)) {
    case SummaryFamily:
        where.value(v + "FAMILIA   =", family).range(v + "COD_ITEM ", products_);
        break;
    case SummaryProduct:
        where.value(v + "COD_ITEM  =", item).range(v + "FAMILIA  ", families_);
        break;
    default:
        where.value(v + "FAMILIA  =", family).value(v + "COD_ITEM =", item);
    }
    return QStringLiteral("SELECT ") + SqlRoundedSum(QStringLiteral("VIEWFTCUSTOSFATFV.VALORCUSTO")) + " AS VALORCUSTO " +
           " FROM VIEWFTCUSTOSFATFV, PERMISSAOV " + where + " ORDER BY 1 ";
}

// Fills in cost and costFailed alone; fillResult adds quantity and value. It is called once per
// record, so a run of 200 products over 12 months can send up to 2400 of these statements.
PeriodFigures PeriodFamilyInvoicingScreen::cost(const QString& family, const QString& item, const QString& month) {
    PeriodFigures f;
    try {
        Recordset rs = Session.db().openRecordset(costSql(summaryKind(), family, item, month));
        if (!rs.eof()) {
            const QVariant v = rs.field(0);
            // A sum without GROUP BY gives a record even when no row matches, normally with a null
            // value. Both null and an empty recordset leave the cost at its initial value.
            if (!v.isNull()) f.cost = Currency::fromDouble(ToNumber(v));
        }
        rs.close();
    } catch (const KpxError& e) {
        // No current record: no cost. Any other failure is told, and the
        // cost stays unknown (shown blank) while the query goes on.
        if (!Trap(e, TrapKind::Lookup, QStringLiteral("Erro no calculo do custo de venda"))) f.costFailed = true;
    }
    return f;
}

int PeriodFamilyInvoicingScreen::listKeys() {
    Recordset rs = Session.db().openRecordset(existenceSql());
    // The first record settles the question. The return value is a flag, 1 or 0, not a number of
    // keys.
    const bool data = !rs.eof() && !rs.field(0).isNull();
    rs.close();
    return data ? 1 : 0;
}

// Returns 4 x (months + 1) texts, the total's four last. Callers write them one after another from
// column 2, so their order is the column order.
QStringList PeriodFamilyInvoicingScreen::figures(const std::vector<PeriodFigures>& months,
                                                 const PeriodFigures& total) const {
    QStringList out;
    // The unit value comes from the summed figures, not from a mean of unit values: 3 pieces for
    // 30 and 1 piece for 50 give 80 / 4 = 20. A quantity of 0 shows 0 and avoids the division. The
    // cost changes sign, so the view's -120 for a sale shows as 120. Since += carries costFailed
    // along, a failed month also blanks the cost of the sums it enters.
    auto four = [&out](const PeriodFigures& f) {
        out << FormatWhole(f.quantity) << FormatWhole(f.value)
            << (f.quantity.isZero() ? FormatWhole(qint64(0)) : FormatMoney(Currency::fromDouble(f.value / f.quantity)))
            << (f.costFailed ? QString() : FormatWhole(-f.cost));
    };
    for (const PeriodFigures& f : months) four(f);
    four(total);
    return out;
}

void PeriodFamilyInvoicingScreen::writeHeadings(FlexGrid* g) {
    put(g, this, 0, 0, QStringLiteral("Código"), Align::Left);
    put(g, this, 0, 1, FamilySummaryCaption(summaryKind()), Align::Left);
    // Figure k of month j is in column 2 + 4 * j + k: the value (k = 1) of the third month (j = 2)
    // is in column 11. The four columns get the same heading so that showResult can merge them.
    for (int j = 0; j < months_.size(); ++j) {
        const QString& m = months_[j];
        const QString heading = GetMonthName(m.mid(4, 2).toInt()) + QLatin1Char('/') + m.left(4);
        for (int k = 0; k < 4; ++k) put(g, this, 0, 2 + 4 * j + k, heading, Align::Right);
    }
    const int total = 2 + 4 * int(months_.size());
    for (int k = 0; k < 4; ++k) put(g, this, 0, total + k, QStringLiteral("Total"), Align::Right);
    // Adds row 1, which has to exist before the sub-headings are written into it.
    g->addItem(QString());
    put(g, this, 1, 0, QStringLiteral(" "), Align::Left);
    // The cell shows a blank but is measured as the longest summary caption.
    put(g, this, 1, 1, QStringLiteral(" "), Align::Left, u8("Família/Produto"));
    // j runs up to and including the month count; the last round writes the sub-headings of the
    // total.
    for (int j = 0; j <= months_.size(); ++j)
        for (int k = 0; k < 4; ++k) put(g, this, 1, 2 + 4 * j + k, QString::fromLatin1(kUnits[k]), Align::RightTop);
}

void PeriodFamilyInvoicingScreen::fillResult() {
    // Taken once for the run: headings, walk and month lookup below must use the same list.
    months_ = periodMonths();
    const int n = int(months_.size());
    // Two labels, four columns a month and four for the total: 12 months make 54 columns.
    resetGrid(grid(), 4 * n + 6);
    writeHeadings(grid());
    const int summary = std::clamp(summaryKind(), 0, 2);
    walk_.start(summary, n);
    // The rows' names are written once every row is in, each kind read as one set.
    RowNames::Later later;
    // The callbacks stay in walk_ but refer to the local list of names, so they may run no later
    // than finish() below; the next run sets new ones. A row is written with an empty name and its
    // row number is noted, so rows must not move until the names are in.
    walk_.writeRow = [this, summary, &later] {
        const int r = WriteFamilyRow(grid(), this, walk_.key(), QString(), figures(walk_.row, walk_.rowTotal), false);
        WriteFamilyNameLater(later, grid(), this, r, summary == SummaryFamily ? RowNames::Kind::SalesFamily : RowNames::Kind::Item,
                             walk_.key(), false);
    };
    // The family subtotal takes the same path as a row, from the group's sums and in bold.
    walk_.writeGroup = [this, &later] {
        const int r = WriteFamilyRow(grid(), this, walk_.group(), QString(), figures(walk_.groupCells, walk_.groupTotal), true);
        WriteFamilyNameLater(later, grid(), this, r, RowNames::Kind::SalesFamily, walk_.group(), true);
    };
    Recordset rs = Session.db().openRecordset(mainSql());
    for (; !rs.eof(); rs.moveNext()) {
        // The walk sees the record's keys before its figures are added, so the row before can be
        // closed without them.
        walk_.nextRecord(rs);
        const QString month = rs.text(QStringLiteral("xPeriodo")).trimmed();
        const QString key = rs.text(QStringLiteral("xParam"));
        // In the family summary xParam is the family; in the other two it is the product, and
        // xParam1 gives the family where both count. The key left empty here is one that costSql
        // does not use for that summary.
        const QString family = summary == SummaryFamily ? key
                               : summary == SummaryFamilyProduct ? rs.text(QStringLiteral("xParam1")) : QString();
        const QString item = summary == SummaryFamily ? QString() : key;
        PeriodFigures f = cost(family.trimmed(), item.trimmed(), month);
        f.quantity = rs.money(QStringLiteral("QUANTIDADE"));
        f.value = rs.money(QStringLiteral("VALOR"));
        // The position in months_ picks the month's cell. The period bounds of mainSql are those
        // months_ was built from, so the month is expected in the list.
        walk_.add(int(months_.indexOf(month)), f);
    }
    rs.close();
    // No further record follows to close the last row and its family, so finish() does it; the
    // names come after, once those rows exist.
    walk_.finish();
    WriteLaterNames(later, grid());
}

void PeriodFamilyInvoicingScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    resetGrid(t, g->cols());
    copyWidthsToTotals();
    t->addItem(QString());
    // The totals grid repeats both heading rows, since showResult merges and hides columns in the
    // two grids alike.
    for (int c = 2; c < g->cols(); ++c) {
        t->setTextMatrix(0, c, g->textMatrix(0, c));
        t->setTextMatrix(1, c, g->textMatrix(1, c));
    }
    t->addItem(QString());
    put(t, this, 2, 1, QStringLiteral("Total Geral"), Align::Left);
    // walk_.companies goes in as the months argument: here its entries are the grand totals of the
    // months.
    const QStringList values = figures(walk_.companies, walk_.grand);
    for (int i = 0; i < values.size(); ++i) put(t, this, 2, 2 + i, values[i], Align::Right);
    // Each column as wide as the wider of the two grids'.
    MatchColumnWidths(g, t, 0, g->cols());
}

void PeriodFamilyInvoicingScreen::showResult() {
    const bool year = totalChoice() == AnnualGrid::Year;
    for (FlexGrid* g : {grid(), totals()}) {
        // Fewer than six columns means that the two labels and the total's four figures are not
        // laid out.
        if (!g || g->cols() < 6 || g->rows() < 2) continue;
        // The four equal headings of a month show as one cell.
        g->setMergeCells(4);
        g->setMergeRow(0, true);
        for (int c = 2; c < g->cols(); ++c) g->setMergeCol(c, true);
        // With 54 columns this hides 2 to 49 and leaves the total in 50 to 53. The month figures
        // stay in the grid.
        if (year)
            for (int c = 2; c < g->cols() - 4; ++c) g->setColWidth(c, 0);
    }
}

// ---------------------------------------------------------------------------
QString PeriodFamilyInvoicingScreen::printTitle() const {
    static const char* const summary[] = {"- RESUMO POR : FAMÍLIA", "- RESUMO POR : PRODUTO", "- RESUMO POR : FAMÍLIA/PRODUTO"};
    return u8("FATURAMENTO SOBRE VENDAS POR FAMÍLIA DE VENDAS") + u8(summary[std::clamp(summaryKind(), 0, 2)]);
}

void PeriodFamilyInvoicingScreen::printFilters(Report& r) {
    const QString until = u8(" ATÉ ");
    r.lineAt({{1, u8("PERÍODO DE: ") + printedMonth(dates_->initial->value()) + until + printedMonth(dates_->final->value())},
              {36, u8("EMPRESA DE: ") + companies_->fromText() + until + companies_->toText()},
              {77, u8("REPRESENTANTE DE: ") + representatives_->fromText() + until + representatives_->toText()}});
    r.lineAt({{36, u8("FAMÍLIA DE: ") + families_->fromText() + until + families_->toText()},
              {77, u8("PRODUTO DE: ") + products_->fromText() + until + products_->toText()}});
}

void PeriodFamilyInvoicingScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    const int last = g->cols() - 1;
    auto heading = [g](int row, int col) { return cellText(g, row, col).toUpper(); };
    if (totalChoice() == AnnualGrid::Year) {
        // The 42 blanks stand for the first three fields, so "Total" ends above the last figure:
        // 99 + 42 + 14 = 155, as 99 + 4 x 14 below.
        r.line(PadRight(heading(0, 1), kLabelYear) + QString(42, QLatin1Char(' ')) + AlignRight(heading(0, last), kField));
        QString units(kLabelYear, QLatin1Char(' '));
        for (int c = last - 3; c <= last; ++c) units += AlignRight(heading(1, c), kField);
        r.line(units);
        return;
    }
    QStringList groups;
    // Steps from group to group and takes the first column's heading for all four; a hidden group
    // is left out.
    for (int c = 2; c <= last; c += 4)
        if (g->colWidth(c) > 0) groups << AlignRight(heading(0, c), kGroupHeading);
    for (const QString& l : WrapBlocks(PadRight(heading(0, 1), kLabelMonths), groups, kLabelMonths)) r.line(l);
    // One line of sub-headings serves every group.
    QString units(kLabelMonths, QLatin1Char(' '));
    for (int c = 2; c <= last && units.size() < Report::kWidth; ++c)
        if (g->colWidth(c) > 0) units += AlignRight(heading(1, c), kField);
    r.line(units);
}

void PeriodFamilyInvoicingScreen::printBody(Report& r) {
    const bool year = totalChoice() == AnnualGrid::Year;
    PivotRowsSpec spec;
    spec.rowMargin = 4;
    spec.blankMargin = 1;
    spec.totalsMargin = 2;
    // "Família/Produto" ends with a family row and its empty line.
    spec.blankBeforeTotals = summaryKind() != SummaryFamilyProduct;
    // The function gets its grid as an argument because it serves both the result and the totals.
    PrintPivotRows(
        r, grid(), totals(),
        [year](FlexGrid* g, int row, bool totalsRow) -> QStringList {
            const int last = g->cols() - 1;
            const QString name = cellText(g, row, 1).toUpper();
            if (year) {
                // The totals row has no code, so its label is the name alone.
                QString line = totalsRow ? PadRight(name, kLabelYear) : PadRight(rowLabel(g, row), kLabelYear);
                for (int c = last - 3; c <= last; ++c) line += AlignRight(cellText(g, row, c), kField);
                return {line};
            }
            const QString label = totalsRow ? PadRight(name, kLabelMonths) : rowLabel(g, row).left(kLabelMonths);
            QStringList blocks;
            for (int c = 2; c <= last; ++c)
                if (g->colWidth(c) > 0) blocks << AlignRight(cellText(g, row, c), kField);
            return WrapBlocks(label, blocks, kLabelMonths);
        },
        spec);
}

} // namespace kpx
