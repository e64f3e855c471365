/*
 * Builds a one-year table of invoiced value per customer and month from VIEWFTREGIAO, grouped by
 * state and, in the fuller summary, by municipality. The chosen summary decides the statement, the
 * number of keys, the headings and the printed row key, so these have to change together.
 * fillResult starts annual_ with the year, sets up levels_ and passes it the sorted rows;
 * fillTotals then writes the totals from the same two objects, so it has to come after. showResult
 * and the print methods work on the filled grids and repeat no query.
 */
#include "yearly_by_region_customer.h"

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The order is that of the summary enum: the position of a caption becomes the option index that
// summary() reads.
const char* const kCaptions[2] = {"UF/Cliente", "UF/Município/Cliente"};
// Indexed directly with summary(), which therefore must not return anything but 0 or 1. The
// leading " - " joins the text to the padded title.
const char* const kTitles[2] = {" - RESUMO POR : UF/CLIENTE", " - RESUMO POR : UF/MUNICÍPIO/CLIENTE"};
const QString kUnit = QStringLiteral("Valor Fat.");
} // namespace

YearlyByRegionCustomerScreen::YearlyByRegionCustomerScreen(QWidget* parent)
    : AnnualScreen(Setup{.formName = QStringLiteral("frmConFatUmC"),
                         .title = u8("Faturamento anual por Região\\Cliente"),
                         .menuName = QStringLiteral("mnuConFatUmC"),
                         .headerLines = 11,
                         .fixedCols = 3},
                   parent) {
    // Every month is shown, also in the server's current year.
    showEveryMonth(3);
    // The virtual call to yearPickSql below runs during construction, so it reaches this class's
    // version even if a subclass overrides it.
    YearBoxSpec year = AnnualGrid::yearBoxSpec();
    year.pickSql = yearPickSql();
    year_ = &addYearBox(year);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    towns_ = &addCodeRange(AnnualGrid::townRangeSpec());
    QStringList captions;
    for (const char* c : kCaptions) captions << u8(c);
    summary_ = &addOptions(AnnualGrid::invoicedSummarySpec(captions, SummaryStateTownCustomer));
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    // Comes last, once the boxes, option groups and hint have been added.
    finishLayout();
}

// Any index other than 0 counts as the fuller summary, which keeps the result usable as an index
// into kTitles.
int YearlyByRegionCustomerScreen::summary() const { return summary_->index() == 0 ? 0 : 1; }

QString YearlyByRegionCustomerScreen::yearPickSql() const {
    return AnnualGrid::yearPickSql(QStringLiteral("VIEWFTREGIAO"));
}

// The statements place this text straight after their FROM list, so the year condition has to open
// the WHERE clause. What follows it is joined with And.
QString YearlyByRegionCustomerScreen::yearAndCompanies() const {
    const QString v = QStringLiteral("VIEWFTREGIAO");
    return AnnualGrid::yearCondition(v, year_->year()) + AnnualGrid::rangeCondition(v, QStringLiteral("EMPRESA"), companies_);
}

// The statements list PERMISSAOV beside the view, so this condition has to tie the two together.
// Without it the join would pair each invoiced row with each permission row and inflate
// SUM(VALOR).
QString YearlyByRegionCustomerScreen::permission() const {
    return AnnualGrid::permissionCondition(QStringLiteral("VIEWFTREGIAO"));
}

// Uses the same filters as mainSql, so it finds a row exactly when the main statement does; a
// filter added to one belongs in the other too. Grouping by company keeps the answer to one row
// per company.
QString YearlyByRegionCustomerScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWFTREGIAO.EMPRESA AS EMPRESA  FROM VIEWFTREGIAO, PERMISSAOV ") + yearAndCompanies() +
           SqlConditions(SqlConditions::And)
               .range(QStringLiteral("VIEWFTREGIAO.UF      "), states_)
               .range(QStringLiteral("VIEWFTREGIAO.MUNICIPIO "), towns_) +
           permission() +
           " GROUP BY VIEWFTREGIAO.EMPRESA " + " ORDER BY VIEWFTREGIAO.EMPRESA ";
}

// The customer key joins the type and the code into one column, for example "C" and "00123" into
// "C00123", which fillResult takes apart again. The sort by position (state, customer, month)
// keeps the months of a customer together and the customers of a state together, as the subtotals
// need.
QString YearlyByRegionCustomerScreen::mainSql() const {
    const QString customer = QStringLiteral(" VIEWFTREGIAO.TIPOCLI") + SqlConcat() + "VIEWFTREGIAO.CLIENTE";
    if (summary() == SummaryStateCustomer)
        return QStringLiteral(" SELECT ") + " VIEWFTREGIAO.UF          as xParam, " + customer + " as xParam1, " +
               " VIEWFTREGIAO.ANOMES      as xPeriodo, " + " SUM(VIEWFTREGIAO.VALOR)  AS QUANTIDADE " +
               " FROM VIEWFTREGIAO, PERMISSAOV " + yearAndCompanies() +
               SqlConditions(SqlConditions::And)
                   .range(QStringLiteral("VIEWFTREGIAO.UF      "), states_)
                   .range(QStringLiteral("VIEWFTREGIAO.MUNICIPIO     "), towns_) +
               permission() +
               " GROUP BY VIEWFTREGIAO.UF, " + "          VIEWFTREGIAO.TIPOCLI," + "          VIEWFTREGIAO.CLIENTE," +
               "          VIEWFTREGIAO.ANOMES " + " ORDER BY 1,2,3 ";
    // The municipality takes the second place and the customer moves to xParam2, so the key
    // columns still run from the outermost to the innermost. The month becomes the fourth sort
    // column.
    return QStringLiteral(" SELECT ") + " VIEWFTREGIAO.UF          as xParam, " + " VIEWFTREGIAO.MUNICIPIO   as xParam1, " +
           customer + " as xParam2, " + " VIEWFTREGIAO.ANOMES      as xPeriodo, " +
           " SUM(VIEWFTREGIAO.VALOR)  AS QUANTIDADE " + " FROM VIEWFTREGIAO, PERMISSAOV " + yearAndCompanies() +
           SqlConditions(SqlConditions::And)
               .range(QStringLiteral("VIEWFTREGIAO.UF "), states_)
               .range(QStringLiteral("VIEWFTREGIAO.MUNICIPIO "), towns_) +
           permission() + " GROUP BY VIEWFTREGIAO.UF, " + "          VIEWFTREGIAO.MUNICIPIO, " +
           "          VIEWFTREGIAO.TIPOCLI," + "          VIEWFTREGIAO.CLIENTE," + "          VIEWFTREGIAO.ANOMES " +
           " ORDER BY 1,2,3,4 ";
}

void YearlyByRegionCustomerScreen::fillResult() {
    // The server's date of this query: the current year and its month.
    annual_.start(year_->year(), GetServerDate().date());
    const bool towns = summary() == SummaryStateTownCustomer;
    // The shorter summary leaves the third heading empty, because the grid keeps three key columns
    // in both summaries.
    annual_.writeHeadings(grid(), this,
                          {QStringLiteral("UF"), towns ? u8("Município") : QStringLiteral("Cliente"),
                           towns ? QStringLiteral("Cliente") : QString()},
                          kUnit);
    levels_.setKeys(towns ? 3 : 2);
    // The state as read, the municipality and the customer trimmed.
    levels_.readKey = AnnualLevels::innerKeysTrimmed;
    // The customer is the innermost key: index 2 of three keys, or index 1 of two.
    const int customerKey = towns ? 2 : 1;
    // Returns three texts however many keys come in, to fill the three key columns. A list holding
    // just "SP" gives "SP" and two empty texts.
    levels_.labels = [](const QStringList& keys) {
        QStringList out;
        for (int i = 0; i < 3; ++i) out << (i < keys.size() ? TrimTrailingSpace(keys[i]) : QString());
        return out;
    };
    // "C00123-" and the customer's short name ("-" alone without a partner),
    // the customers named as one set once the rows are in.
    levels_.laterKey = customerKey;
    // Splits the joined key by position: "C00123" gives the kind "C" and the code "00123". This
    // relies on a type of one character and a code of at most five.
    levels_.laterNamed = [](const QString& key) {
        return std::pair{RowNames::Named{RowNames::Kind::Partner, NameMode::Short, key.left(1)}, key.mid(1, 5)};
    };
    levels_.extras = nullptr;
    Recordset rs = mainRead();
    levels_.fill(annual_, grid(), this, rs);
}

void YearlyByRegionCustomerScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    levels_.writeTotals(annual_, t, g, this, kUnit);
    t->setColWidth(0, g->colWidth(0));
    // The totals grid has one label column where the result has municipality and customer, so it
    // takes the width of both and the months stay aligned beneath. In the shorter summary the
    // third column is left out of the sum, since showResult hides it.
    t->setColWidth(1, summary() == SummaryStateTownCustomer ? g->colWidth(1) + g->colWidth(2) : g->colWidth(1));
}

void YearlyByRegionCustomerScreen::showResult() {
    if (noMovement()) return;
    annual_.showColumns(grid(), totals(), totalChoice(), AnnualGrid::kFirstMonth);
    // The unused third column is hidden, not removed, so the first month has the same column index
    // in both summaries.
    if (summary() == SummaryStateCustomer) grid()->setColWidth(2, 0);
}

// ---------------------------------------------------------------------------
QString YearlyByRegionCustomerScreen::printTitle() const {
    // The summary at column 37.
    return PadRight(u8("FATURAMENTO ANUAL POR REGIÃO/CLIENTE"), 36) + u8(kTitles[summary()]);
}

// The numbers are starting positions on the line. A longer text needs the positions after it
// moved: "ANO: 2024" fills nine places of the fourteen before the companies.
void YearlyByRegionCustomerScreen::printFilters(Report& r) {
    r.lineAt({{1, QStringLiteral("ANO: ") + year_->box->value().trimmed()},
              {15, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {41, u8("UF DE: ") + states_->fromText() + u8(" ATÉ ") + states_->toText()},
              {62, u8("MUNICÍPIO DE: ") + towns_->fromText() + u8(" ATÉ ") + towns_->toText()}});
}

// The key text of a row: the state, a blank, (the municipality in 30 and a
// blank,) the customer in 27; headings keep 2 for the state.
AnnualPrint YearlyByRegionCustomerScreen::printLayout() const {
    AnnualPrint p;
    const bool towns = summary() == SummaryStateTownCustomer;
    // Captures the summary by value because the function is called after printLayout has returned.
    // With a two-letter state the key takes 2 + 1 + 27 = 30 characters, or 2 + 1 + 30 + 1 + 27 =
    // 61 with the municipality.
    p.key = [towns](FlexGrid* g, int row, bool heading) {
        const QString a = GridCellText(g, row, 0), b = GridCellText(g, row, 1), c = GridCellText(g, row, 2);
        // A heading row with an empty first cell still has to fill the two places of the state, or
        // its later columns would shift left.
        const QString state = heading ? PadRight(a, 2) : a;
        if (!towns) return state + QLatin1Char(' ') + PadRight(b, 27);
        return state + QLatin1Char(' ') + PadRight(b, 30) + QLatin1Char(' ') + PadRight(c, 27);
    };
    p.yearField = 12;
    p.monthField = 12;
    p.totalsLabelCol = 1;
    p.totalsLabelYear = 30;
    p.blankBeforeTotals = true;
    // After a page break among the totals "Total Geral" prints in the page's weight.
    p.totalsBoldAfterBreak = false;
    return p;
}

// Headings and body each build the layout afresh from the current summary and pass the same total
// choice, which keeps their columns in line.
void YearlyByRegionCustomerScreen::printHeadings(Report& r) {
    annual_.printHeadings(r, printLayout(), grid(), totalChoice());
}

void YearlyByRegionCustomerScreen::printBody(Report& r) {
    annual_.printBody(r, printLayout(), grid(), totals(), totalChoice());
}

} // namespace kpx
