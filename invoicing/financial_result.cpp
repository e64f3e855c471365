/*
 * Builds a statement with a column for each month and rows of sums and figures derived from them.
 * listKeys() turns the two month boxes into months_; fillResult() sizes the grid by that list,
 * runs the three queries of monthSql() for each month and leaves the layout to FinancialStatement,
 * so listKeys() has to run first. conditions() gives the same filters to the sums and to the
 * invoice list behind a heading. Printing reads the grid back instead of querying again.
 */
#include "financial_result.h"

#include <QLineEdit>

#include "database.h"
#include "customer_range.h"
#include "dialect.h"
#include "flexgrid.h"
#include "invoice_drilldown.h"
#include "maskedit.h"
#include "report.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Serves the sales sums, the month pick list and the invoice list; commission and cost are summed
// from views of their own.
const QString kView = QStringLiteral("VIEWFTDEMOSTRAFAT");
// The view's rows of the companies the user may see, after its conditions.
QString permitted(const QString& view) { return SqlConditions(SqlConditions::And).permitted(view + ".EMPRESA"); }
} // namespace

FinancialResultScreen::FinancialResultScreen(QWidget* parent)
    : QueryScreen(FinancialStatement::screenSetup(QStringLiteral("frmConFatRef"), u8("Demonstrativo do Resultado Financeiro de Vendas"), QStringLiteral("mnuConFatRef")), parent) {
    addDateRange(FinancialStatement::monthRangeSpec(kView));
    companies_ = &addCodeRange(FinancialStatement::companyRangeSpec());
    states_ =
        &addCodeRange(CheckedStateRangeSpec(u8("A UF inicial deverá ser menor ou igual a final. Verifique e corrija")));
    markets_ = &addCodeRange(CheckedMarketRangeSpec(u8("O Mercado inicial deverá ser menor ou igual a final. Verifique e corrija")));
    zones_ = &addCodeRange(CheckedZoneRangeSpec());
    partners_ = addPartnerRange(AnalysisCustomerRangeSpec(QStringLiteral("T")));

    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. Selecione a coluna para "
                   "consultar as Notas Fiscais. F2-Copia seleção"));
    finishLayout();
    connect(grid(), &FlexGrid::clicked, this, &FinancialResultScreen::headingClicked);
}

// A period of more than kMaxMonths months is refused, as each month costs a grid column and three
// statements.
bool FinancialResultScreen::checkSelection() { return FinancialStatement::rangeFits(this, *dates_); }

// ---------------------------------------------------------------------------
QString FinancialResultScreen::conditions(const QString& v, const QString& yyyymm) const {
    // The same column names are used on whichever view is passed in, so a filter added here must
    // exist in the sales, commission and cost views alike. Partner kind and code are compared as
    // one joined text: from C0005 to F0002 the partner C0009 is inside, although 0009 alone is
    // above 0002.
    return SqlConditions()
        .value(v + ".ANOMES   =", yyyymm)
        .range(v + ".EMPRESA ", companies_)
        .range(v + ".UF      ", states_)
        .range(v + ".MERCADO ", markets_)
        .range(v + ".ZONAATUACAO ", zones_)
        .range(v + ".TIPOCLI" + SqlConcat() + v + ".CLIENTE ", {partners_.kinds, partners_.codes});
}

// A sum without GROUP BY returns one row even when nothing matches, with nulls that the reader
// counts as 0. PERMISSAOV stands in FROM for the join that permitted() adds; without that join its
// rows would pair with every row of the view and multiply the sums.
QString FinancialResultScreen::monthSql(FinancialStatement::Query q, const QString& yyyymm) const {
    switch (q) {
    case FinancialStatement::Sales:
        // The sums are read by name, so their order is free, but each alias must stay the name
        // that readSums() asks for.
        return QStringLiteral(" SELECT       SUM(VIEWFTDEMOSTRAFAT.VALORV) AS VALORV, "
                              " SUM(VIEWFTDEMOSTRAFAT.IPI)    AS IPI, "
                              " SUM(VIEWFTDEMOSTRAFAT.ICMS)   AS ICMS, "
                              " SUM(VIEWFTDEMOSTRAFAT.ISS)    AS ISS, "
                              " SUM(VIEWFTDEMOSTRAFAT.PIS)    AS PIS, "
                              " SUM(VIEWFTDEMOSTRAFAT.COFINS) AS COFINS, "
                              " SUM(VIEWFTDEMOSTRAFAT.DIFAL)  AS DIFAL, "
                              " SUM(VIEWFTDEMOSTRAFAT.SUBTRIB) AS SUBTRIB, "
                              " SUM(VIEWFTDEMOSTRAFAT.SUBTRIP) AS SUBTRIP, "
                              " SUM(VIEWFTDEMOSTRAFAT.SUBTRIC) AS SUBTRIC, "
                              " SUM(VIEWFTDEMOSTRAFAT.DAS)    AS DAS "
                              " FROM VIEWFTDEMOSTRAFAT, PERMISSAOV ") +
               conditions(kView, yyyymm) + permitted(kView) + " ORDER BY 1 ";
    case FinancialStatement::Commission:
        return QStringLiteral(" SELECT SUM(VIEWFTCOMISSAO.COMISSAO) AS COMISSAO  FROM  VIEWFTCOMISSAO, PERMISSAOV ") +
               conditions(QStringLiteral("VIEWFTCOMISSAO"), yyyymm) + permitted(QStringLiteral("VIEWFTCOMISSAO")) +
               " ORDER BY 1 ";
    case FinancialStatement::Cost:
        // The sign is turned because the statement later subtracts the cost: a stored -600 becomes
        // 600 and lowers the margin by 600.
        return QStringLiteral(" SELECT SUM(VIEWFTCUSTOSFAT.VALORCUSTO * -1) AS VALORCUSTO  FROM  VIEWFTCUSTOSFAT, PERMISSAOV ") +
               conditions(QStringLiteral("VIEWFTCUSTOSFAT"), yyyymm) + permitted(QStringLiteral("VIEWFTCUSTOSFAT")) +
               " ORDER BY 1 ";
    }
    return QString();
}

// The conditions go in without the permission, which invoiceListSql() adds itself. Passing false
// asks for distinct invoices with their market instead of a sum per invoice.
QString FinancialResultScreen::invoiceSql(const QString& yyyymm) const {
    return FinancialStatement::invoiceListSql(kView, conditions(kView, yyyymm), false);
}

int FinancialResultScreen::listKeys() {
    // No existence check: a month without invoicing shows zeros.
    months_ = FinancialStatement::months(dates_->initial->value(), dates_->final->value());
    // The count is the same for any period, as the statement is a single block and not a list of
    // keys.
    return 1;
}

// The columns are the label, the months, the total and the average, so twelve months take 15
// columns and 36 statements. The headings come first because they set the column alignments the
// appended rows rely on. The months are all read before the first row is added, since each row
// runs across the whole period.
void FinancialResultScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, int(months_.size()) + 3);
    FinancialStatement::writeHeadings(g, this, months_);
    std::vector<FinancialStatement::Month> values;
    values.reserve(size_t(months_.size()));
    for (const QString& m : months_)
        values.push_back(FinancialStatement::readMonth(
            Session.db(), [&](FinancialStatement::Query q) { return monthSql(q, m); }));
    FinancialStatement::appendRows(g, this, values);
}

// The clicked column is turned back into a month through its heading text, the reverse of
// FinancialStatement::heading(), so a change to that format must keep MonthYearCode() able to read
// it.
void FinancialResultScreen::headingClicked() {
    FlexGrid* g = grid();
    // Accepts a click on the heading row, right of the label column, and only when the grid has a
    // row below it.
    if (g->mouseRow() != 0 || g->mouseCol() < 1 || g->rows() < 2) return;
    const int col = g->colSel();
    const QString heading = g->textMatrix(0, col);
    if (heading.trimmed().isEmpty()) return;
    const QString month = MonthYearCode(heading.trimmed());
    if (month.isEmpty()) return;  // "Total", "Média"
    // The filters as the boxes hold them now.
    ShowInvoiceDrillDown(this, {heading, invoiceSql(month)}, QString());
}

// ---------------------------------------------------------------------------
QString FinancialResultScreen::printTitle() const {
    return u8("DEMONSTRATIVO DO RESULTADO FINANCEIRO DE VENDAS DE: ") +
           FinancialStatement::printedMonth(dates_->initial->value()) + u8(" ATÉ ") +
           FinancialStatement::printedMonth(dates_->final->value());
}

// Partner kind and code print as one pair joined by a hyphen, as they are also filtered together.
void FinancialResultScreen::printFilters(Report& r) {
    r.line(u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText() + u8("     UF DE: ") +
           states_->fromText() + u8(" ATÉ ") + states_->toText() + u8("     MERCADO DE: ") + markets_->fromText() +
           u8(" ATÉ ") + markets_->toText() + u8("     ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") +
           zones_->toText() + u8("     EMPRESA DE: ") + partners_.kinds->fromText() + "-" + partners_.codes->fromText() +
           u8(" ATÉ ") + partners_.kinds->toText() + "-" + partners_.codes->toText());
}

void FinancialResultScreen::printHeadings(Report& r) {
    for (const QString& l : FinancialStatement::headingLines(grid())) r.line(l);
}

// The rows come from the grid, so paper and screen show the same figures and a hidden column is
// left out.
void FinancialResultScreen::printBody(Report& r) { FinancialStatement::printRows(r, grid()); }

} // namespace kpx
