/*
 * Queries one year's shipped quantity or invoiced value per state, optionally split by family and
 * product, and shows and prints it. mainSql() returns rows sorted by state, family, product and
 * month; fillResult() feeds them to walk_, whose callbacks write a grid row when a key ends and
 * bold lines when a family or state ends. Family and product names are queued and written after
 * the rows. fillTotals() reads the sums left in walk_, so it depends on a completed fill. The
 * printing methods read the grids, not the database, and split the monthly layout over two lines.
 */
#include "annual_state_invoicing.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "item_search_key.h"
#include "lookups.h"
#include "maskedit.h"
#include "pivot_print.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Cells `from` to `to` of a row, each right-aligned in 14.
QString fields(FlexGrid* g, int row, int from, int to, bool upper = false) {
    // Seven cells, as in one line of the monthly layout, give 7 x 14 = 98 characters.
    QString out;
    for (int c = from; c <= to; ++c)
        out += AlignRight(upper ? GridCellText(g, row, c).toUpper() : GridCellText(g, row, c), AnnualGrid::kField);
    return out;
}
// As wide as the label of a monthly row, so the figures on a row's second line stand under those
// of the first.
const QString kMargin(AnnualGrid::kLabelMonths, QLatin1Char(' '));

const QStringList kCaptions = {QStringLiteral("UF"), u8("UF/Família"), u8("UF/Família/Produto")};

// The label of a printed row (or heading row): the state, then the family
// in `familyWidth`, then the product in `productWidth`, by the summary.
QString stateLabel(FlexGrid* g, int row, int summary, int familyWidth, int productWidth, int width) {
    // Each further level adds one blank and its own field. A two-letter state with widths 25 and
    // 20 gives 2 + 1 + 25 + 1 + 20 = 49 characters before the final padding to `width`.
    QString label = GridCellText(g, row, 0);
    if (summary >= AnnualStateInvoicingScreen::SummaryStateFamily)
        label += QLatin1Char(' ') + PadRight(GridCellText(g, row, 1), familyWidth);
    if (summary == AnnualStateInvoicingScreen::SummaryStateProduct)
        label += QLatin1Char(' ') + PadRight(GridCellText(g, row, 2), productWidth);
    return PadRight(label, width);
}
} // namespace

AnnualStateInvoicingScreen::AnnualStateInvoicingScreen(QWidget* parent)
    : AnnualScreen(Setup{.formName = QStringLiteral("frmConFatUfp"),
                         .title = u8("Expedição/Faturamento anual por Região/Família"),
                         .menuName = QStringLiteral("mnuConFatUfp"),
                         .headerLines = 11,
                         .exportMinRows = 3,
                         .fixedCols = 3},
                   parent) {
    // Every month is shown, also in the server's current year.
    showEveryMonth(3);
    // The year list follows the family kind.
    year_ = &addYearBox(yearSpec());
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    families_ = &addCodeRange(FamilyKind::following(&kind_));
    products_ = &addCodeRange(ProductRangeSpec());
    if (products_->label) products_->label->setObjectName(QStringLiteral("lblProduto"));
    // Without the filter on both boxes, eventFilter() would not see their keys.
    for (QLineEdit* box : {products_->initial, products_->final}) box->installEventFilter(this);

    // bind() takes the family range by reference, so families_ must be created first, while the
    // range itself already holds a pointer to kind_.
    kind_.bind(addOptions(FamilyKind::optionSpec()), *families_);
    summary_ = &addOptions(AnnualGrid::invoicedSummarySpec(kCaptions, SummaryStateProduct));
    measure_ = &addOptions(AnnualGrid::measureOptionSpec(1, [this](int m) { followMeasure(m); }));
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
    // Needs summary_, whose hints it rewrites for the measure selected at the start.
    followMeasure(measure_->index());
}

// The hints of "Resumo" speak of the measure chosen.
void AnnualStateInvoicingScreen::followMeasure(int measure) {
    // Only the hint texts change here; the statements, headings and titles read the measure when
    // they are built.
    AnnualGrid::setOptionHints(*summary_, AnnualGrid::summaryHints(measure, kCaptions));
}

// F2 on a product box: the item search over the company range, invoiced items.
bool AnnualStateInvoicingScreen::eventFilter(QObject* o, QEvent* e) {
    // A true result from the item search stops the event from reaching the box; everything else
    // goes on to QueryScreen.
    return InvoicedItemSearchKey(o, e, products_, companies_) || QueryScreen::eventFilter(o, e);
}

QString AnnualStateInvoicingScreen::view() const {
    return kind_.pick(QStringLiteral("VIEWFTFAMILIAITEM"), QStringLiteral("VIEWFTCOMCITEM"));
}

// The years that hold invoicing of the kind, of the companies the user may see.
QString AnnualStateInvoicingScreen::yearPickSql() const { return AnnualGrid::yearPickSql(view()); }

// The year, family, company and product ranges; for sales families the
// view's state too; then the permission join (material families: the
// customer's state comes first, from the partner file).
QString AnnualStateInvoicingScreen::conditions() const {
    // The prefix already holds the dot here, unlike the plain view name used in the statements
    // below.
    const QString v = view() + QLatin1Char('.');
    // ANOMES is compared as year and month together: for 2024 the bounds are 202401 and 202412,
    // both included.
    const QString y = year_->year();
    SqlConditions where;
    where.value(v + "ANOMES   >=", y + "01")
        .value(v + "ANOMES   <=", y + "12")
        .range(v + "FAMILIA  ", families_)
        .range(v + "EMPRESA  ", companies_)
        .range(v + "COD_ITEM ", products_);
    // For material families neither the state range nor the permission is added here, because the
    // state is not taken from the view. Each statement built on conditions() must then add both
    // itself, as existenceSql() and mainSql() do; leaving out the permission would show companies
    // the user may not see.
    if (!kind_.material())
        where.range(v + "UF       ", states_)
            .permitted(QStringLiteral("VIEWFTFAMILIAITEM.EMPRESA"));
    return where;
}

QString AnnualStateInvoicingScreen::existenceSql() const {
    const QString v = view();
    QString sql = QStringLiteral(" SELECT ") + v + ".EMPRESA AS EMPRESA FROM " + v + ", PERMISSAOV " + conditions();
    // The state is tested through a subquery tied to the outer row by customer type and code.
    // SUPAEMPR can stay out of the outer FROM because only the company is selected.
    if (kind_.material())
        sql += SqlConditions(SqlConditions::And)
                   .permitted(QStringLiteral("VIEWFTCOMCITEM.EMPRESA")) +
               "  AND  EXISTS (SELECT * FROM SUPAEMPR " +
               SqlConditions()
                   .is(QStringLiteral("VIEWFTCOMCITEM.TIPOCLI = AEMPR_TIPO"))
                   .is(QStringLiteral("VIEWFTCOMCITEM.CLIENTE = AEMPR_CODIGO"))
                   .range(QStringLiteral("AEMPR_ESTADO "), states_) +
               ") ";
    // Grouping leaves one row per company, however many invoiced items match.
    return sql + " GROUP BY " + v + ".EMPRESA " + " ORDER BY " + v + ".EMPRESA ";
}

QString AnnualStateInvoicingScreen::mainSql() const {
    const QString v = view();
    const bool material = kind_.material();
    const int summary = std::clamp(summaryKind(), 0, 2);
    // The state is the first column in every summary, but its source depends on the kind; the
    // alias xParam hides the difference from fillResult().
    const QString state = material ? QStringLiteral("SUPAEMPR.AEMPR_ESTADO") : QStringLiteral("VIEWFTFAMILIAITEM.UF");
    QString select = QStringLiteral(" SELECT ") + state + " as xParam, ";
    QString group = QStringLiteral(" GROUP BY ") + state + ", ";
    // Each level is added to the select and the group lists together, since a selected column that
    // is not summed must be grouped. The family is xParam1 and the product xParam2, the names
    // fillResult() reads.
    if (summary >= SummaryStateFamily) {
        select += QStringLiteral(" ") + v + ".FAMILIA as xParam1, ";
        group += v + ".FAMILIA, ";
    }
    if (summary == SummaryStateProduct) {
        select += QStringLiteral(" ") + v + ".COD_ITEM as xParam2, ";
        group += v + ".COD_ITEM, ";
    }
    // The period comes after the labels, so its position is 2, 3 or 4 depending on the summary.
    // VALOR is summed under the name QUANTIDADE as well, so the fill reads one name for both
    // measures.
    select += QStringLiteral(" ") + v + ".ANOMES as xPeriodo, " + " SUM(" + v +
              (measureKind() == 1 ? ".VALOR" : ".QUANTIDADE") + ") AS QUANTIDADE ";
    group += v + ".ANOMES ";
    QString where = conditions();
    // Here SUPAEMPR is really joined, because its state is selected and grouped. Both type and
    // code are matched; the code alone could pair a row with partners of other types and count it
    // more than once.
    if (material)
        where += SqlConditions(SqlConditions::And)
                     .is(QStringLiteral("VIEWFTCOMCITEM.TIPOCLI   = SUPAEMPR.AEMPR_TIPO"))
                     .is(QStringLiteral("VIEWFTCOMCITEM.CLIENTE   = SUPAEMPR.AEMPR_CODIGO"))
                     .range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO   "), states_)
                     .permitted(QStringLiteral("VIEWFTCOMCITEM.EMPRESA"));
    // Sorts by all labels and then the period; "UF/Família/Produto" has four such columns.
    // fillResult() relies on this order, since it closes a line as soon as the key changes, and
    // unsorted rows would split one key over several lines.
    static const char* const order[] = {" ORDER BY 1,2 ", " ORDER BY 1,2,3 ", " ORDER BY 1,2,3,4 "};
    return select + (material ? QStringLiteral(" FROM VIEWFTCOMCITEM, SUPAEMPR, PERMISSAOV ")
                              : QStringLiteral(" FROM VIEWFTFAMILIAITEM, PERMISSAOV ")) +
           where + group + QString::fromLatin1(order[summary]);
}

QString AnnualStateInvoicingScreen::unit() const { return AnnualGrid::measureUnit(measureKind()); }

void AnnualStateInvoicingScreen::fillResult() {
    // The server's date of this query: the current year and its month.
    annual_.start(year_->year(), GetServerDate().date());
    const int summary = std::clamp(summaryKind(), 0, 2);
    annual_.writeHeadings(grid(), this,
                          {QStringLiteral("UF"), summary >= SummaryStateFamily ? u8("Família") : QString(),
                           summary == SummaryStateProduct ? QStringLiteral("Produto") : QString()},
                          unit());
    // The product column gets its special measure only in the monthly layout.
    const bool monthly = totalChoice() == AnnualGrid::Monthly;
    // Twelve slots, one per month. The first flag turns on the family groups inside a state,
    // needed only with products; the second turns on the state as outer level, needed once there
    // is anything below it.
    walk_.reset(12, summary == SummaryStateProduct, summary >= SummaryStateFamily);
    // The family and product labels ("code-short description") are written
    // once the rows are in, each kind's names read as one set; with the
    // months shown the product column keeps its width.
    RowNames::Later later;
    FlexGrid* g = grid();
    // Writes one label cell, at once or through `later`. The row number is passed by value, so the
    // queued write still finds its row after the walk has moved on.
    auto label = [this, g, &later, monthly](int r, int col, const RowNames::Named& named, const QString& key,
                                            bool bold) {
        const QString code = TrimTrailingSpace(key);
        const bool product = col == 2 && monthly;
        // Captures by value because it can run long after this call of `label` has returned.
        // `later` is not among its captures.
        auto write = [this, g, r, col, bold, product](const QString& c, const QString& name) {
            const QString text = c + QLatin1Char('-') + name;
            // The measured text may differ from the one written: bold rows get their own measure,
            // product cells in the monthly layout one made from the code, and the rest are
            // measured as written.
            const QString measured = bold      ? BoldRowMeasure(text)
                                     : product ? AnnualGrid::productMeasure(c)
                                               : text;
            WriteCell(g, this, r, col, Align::Left, text, bold, measured);
        };
        // An empty code has no description to read.
        if (code.isEmpty()) write(code, QString());
        else later.add(named, code, RowNames::Later::WriteCoded(write));
    };
    const RowNames::Named familyNamed = kind_.familyNamed(NameMode::Short);
    const RowNames::Named itemNamed{RowNames::Kind::Item};
    // In the state summary the state is the walk's inner key; in the others it is the outer key.
    // The choice must match the arguments given to walk_.next() below.
    auto state = [this, summary] { return TrimTrailingSpace(summary == SummaryState ? walk_.inner.key() : walk_.outer()); };
    walk_.inner.writeRow = [this, g, summary, state, label, familyNamed, itemNamed] {
        // The labels, and the product column's measure with them, follow.
        const QString none = summary == SummaryState ? QStringLiteral("-") : QString();
        const QString item = summary == SummaryStateProduct ? QString() : QStringLiteral("-");
        const int r = annual_.writeRow(g, this, {state(), none, item}, walk_.inner.row, walk_.inner.rowTotal, false, {});
        if (summary == SummaryState) return;
        // The family is the row's own key in "UF/Família", but the group around the key once
        // products are listed.
        label(r, 1, familyNamed, summary == SummaryStateFamily ? walk_.inner.key() : walk_.inner.group(), false);
        if (summary == SummaryStateProduct) label(r, 2, itemNamed, walk_.inner.key(), false);
    };
    // The bold family line, written with the sums of the group; walk_ has groups only in the
    // product summary.
    walk_.inner.writeGroup = [this, g, state, label, familyNamed] {
        const int r = annual_.writeRow(g, this, {state(), QString(), QString()}, walk_.inner.groupCells,
                                       walk_.inner.groupTotal, true, {});
        label(r, 1, familyNamed, walk_.inner.group(), true);
    };
    // The bold state line carries the state alone, with both other labels left empty.
    walk_.writeOuter = [this, g, state] {
        annual_.writeRow(g, this, {state(), QString(), QString()}, walk_.outerCells, walk_.outerTotal, true, {});
    };
    // The rows are all written inside this call before the queued names are read and filled in.
    FillThenWriteNames(later, g, [&] {
        Recordset rs = mainRead();
        for (; !rs.eof(); rs.moveNext()) {
            const QString st = rs.text(QStringLiteral("xParam"));
            // The arguments are outer key, key and group. A row for state SP, family 10 and
            // product A is passed as ("SP", "A", "10"); in the state summary the state itself is
            // the key and there is no outer one.
            if (summary == SummaryState) walk_.next(QString(), st);
            else if (summary == SummaryStateFamily) walk_.next(st, rs.text(QStringLiteral("xParam1")));
            else walk_.next(st, rs.text(QStringLiteral("xParam2")), rs.text(QStringLiteral("xParam1")));
            // Characters 5 and 6 of the period hold the month: "202403" gives 3, which goes to
            // slot 2. The amount is added after next(), so that it counts for the new key and not
            // for the one just closed.
            const int month = rs.text(QStringLiteral("xPeriodo")).mid(4, 2).toInt();
            walk_.add(month - 1, rs.money(QStringLiteral("QUANTIDADE")));
        }
        rs.close();
        // No further key change follows the last record, so finish() is what writes the lines
        // still open at the end.
        walk_.finish();
    });
    // The callbacks hold references to locals of this method, `later` among them, while walk_
    // outlives it; clearing them keeps a later use from reaching dead objects.
    walk_.inner.writeRow = nullptr;
    walk_.inner.writeGroup = nullptr;
    walk_.writeOuter = nullptr;
}

void AnnualStateInvoicingScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    // Uses the companies and the grand total gathered by the walk, so fillResult() has to run
    // first.
    annual_.writeTotals(t, g, this, unit(), walk_.inner.companies, walk_.inner.grand);
    // "Total Geral" stands under the labels the summary shows.
    switch (std::clamp(summaryKind(), 0, 2)) {
    // The totals grid has two label columns against three in the result, with its text in column
    // 1. Column 0 is closed here and column 1 takes the width of the state, so the months line up.
    case SummaryState:
        t->setColWidth(0, 0);
        t->setColWidth(1, g->colWidth(0));
        break;
    case SummaryStateFamily:
        t->setColWidth(0, g->colWidth(0));
        t->setColWidth(1, g->colWidth(1));
        break;
    default:
        // Column 1 spans family and product together, which makes up for the missing third label
        // column.
        t->setColWidth(0, g->colWidth(0));
        t->setColWidth(1, g->colWidth(1) + g->colWidth(2));
    }
}

void AnnualStateInvoicingScreen::showResult() {
    // With no movement there are no columns to arrange.
    if (noMovement()) return;
    annual_.showColumns(grid(), totals(), totalChoice(), AnnualGrid::kFirstMonth);
    const int summary = std::clamp(summaryKind(), 0, 2);
    // Label columns that hold only "-" get width 0: the family for states alone, the product in
    // both shorter summaries.
    if (summary == SummaryState) grid()->setColWidth(1, 0);
    if (summary != SummaryStateProduct) grid()->setColWidth(2, 0);
}

// ---------------------------------------------------------------------------
QString AnnualStateInvoicingScreen::printTitle() const {
    static const char* const summary[] = {"- RESUMO POR : UF", "- RESUMO POR : UF/FAMÍLIA", "- RESUMO POR : UF/FAMÍLIA/PRODUTO"};
    // The longer start has 36 characters, so padding to 37 leaves one blank before the summary.
    const QString start = measureKind() == 0 ? u8("EXPEDIÇÃO ANUAL POR REGIÃO/FAMÍLIA") : u8("FATURAMENTO ANUAL POR REGIÃO/FAMÍLIA");
    // The summary at column 38.
    return PadRight(start, 37) + u8(summary[std::clamp(summaryKind(), 0, 2)]);
}

void AnnualStateInvoicingScreen::printFilters(Report& r) {
    // The wording of the family filter follows the kind, because the same range holds sales or
    // material families.
    r.lineAt({{1, QStringLiteral("ANO:") + year_->box->value().trimmed()},
              {11, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {34, u8("UF DE: ") + states_->fromText() + u8(" ATÉ ") + states_->toText()},
              {52, kind_.pick(u8("FAMÍLIA DE VENDAS DE: "), u8("FAMÍLIA DE MATERIAIS DE: ")) + families_->fromText() +
                       u8(" ATÉ ") + families_->toText()},
              {104, u8("PRODUTO DE: ") + products_->fromText() + u8(" ATÉ ") + products_->toText()}});
}

void AnnualStateInvoicingScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    const int summary = std::clamp(summaryKind(), 0, 2);
    if (totalChoice() == AnnualGrid::Year) {
        // In the year layout both heading rows print on one line each, with only columns 15 and
        // 16, the two that follow the twelve months.
        for (int row : {0, 1})
            r.line((stateLabel(g, row, summary, summary == SummaryStateFamily ? 20 : 31, 20, AnnualGrid::kLabelYear) +
                    fields(g, row, 15, 16))
                       .toUpper());
        return;
    }
    const int family = summary == SummaryStateFamily ? 20 : 25;
    // Columns 3 to 16 make 14 fields, printed as two lines of seven: January to July, then August
    // to December with the two year columns. The rows in printBody() use the same split, so a
    // change must be made in both.
    r.line((stateLabel(g, 0, summary, family, 20, AnnualGrid::kLabelMonths) + fields(g, 0, 3, 9)).toUpper());
    r.line((kMargin + fields(g, 0, 10, 16)).toUpper());
    r.line((stateLabel(g, 1, summary, 20, 20, AnnualGrid::kLabelMonths) + fields(g, 1, 10, 16)).toUpper());
}

void AnnualStateInvoicingScreen::printBody(Report& r) {
    const int choice = totalChoice();
    const int summary = std::clamp(summaryKind(), 0, 2);
    PivotRowsSpec spec;
    // The row and totals margins are one larger in the monthly layout, where each row and each
    // total prints two lines instead of one.
    spec.rowMargin = choice == AnnualGrid::Year ? 3 : 4;
    spec.blankMargin = 1;
    spec.totalsMargin = choice == AnnualGrid::Year ? 1 : 2;
    // "UF/Família/Produto" ends with a state line and its empty line.
    spec.blankBeforeTotals = summary != SummaryStateProduct;
    FlexGrid* result = grid();
    // In the monthly layout a result row is skipped when its state is empty. In the other cases
    // the first three cells must all be blank, which keeps a totals row whose label stands in
    // column 1.
    spec.skip = [result, choice](FlexGrid* g, int row, int) {
        if (g == result && choice == AnnualGrid::Monthly) return g->textMatrix(row, 0).trimmed().isEmpty();
        return (g->textMatrix(row, 0) + g->textMatrix(row, 1) + g->textMatrix(row, 2)).trimmed().isEmpty();
    };
    PrintPivotRows(
        r, result, totals(),
        [choice, summary](FlexGrid* g, int row, bool totalsRow) -> QStringList {
            if (choice == AnnualGrid::Year) {
                // The totals grid has one label column fewer, so the year columns are 14 and 15
                // there, against 15 and 16 in the result.
                if (totalsRow)
                    return {PadRight(PadRight(GridCellText(g, row, 1).toUpper(), 60), AnnualGrid::kLabelYear) +
                            fields(g, row, 14, 15)};
                return {stateLabel(g, row, summary, summary == SummaryStateFamily ? 60 : 31, 72, AnnualGrid::kLabelYear) +
                        fields(g, row, 15, 16)};
            }
            // The same shift by one column: totals print 2 to 8 and 9 to 15 where result rows
            // print 3 to 9 and 10 to 16, so the figures fall under the same headings.
            if (totalsRow)
                return {PadRight(GridCellText(g, row, 1).toUpper(), AnnualGrid::kLabelMonths) + fields(g, row, 2, 8),
                        kMargin + fields(g, row, 9, 15)};
            // The first line carries the label and the second starts with kMargin, which puts
            // August under January.
            return {stateLabel(g, row, summary, summary == SummaryStateFamily ? 53 : 25, 28, AnnualGrid::kLabelMonths) +
                        fields(g, row, 3, 9),
                    kMargin + fields(g, row, 10, 16)};
        },
        spec);
}

} // namespace kpx
