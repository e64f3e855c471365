/*
 * Lays out one statement block per application and fills it from sums read in the background.
 * listKeys() starts the three grouped statements and meanwhile lists the applications;
 * fillResult() builds the blocks with zeros, waits for the sums and writes the months that have
 * rows. months_, applications_ and sums_ carry the run from one step to the next, so listKeys()
 * comes first. A double-click finds its application by walking up to the bold title row, which
 * makes bold type part of the grid's structure.
 */
#include "financial_result_by_application.h"

#include <QLineEdit>
#include <exception>
#include <vector>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "invoice_drilldown.h"
#include "maskedit.h"
#include "report.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
const QString kView = QStringLiteral("VIEWFTDEMOSTRAFATAPL");
} // namespace

FinancialResultByApplicationScreen::FinancialResultByApplicationScreen(QWidget* parent)
    : QueryScreen(FinancialStatement::screenSetup(QStringLiteral("frmConFatRaf"), u8("Demonstrativo do Resultado Financeiro de Vendas por Aplicação"), QStringLiteral("mnuConFatRaf")), parent) {
    addDateRange(FinancialStatement::monthRangeSpec(kView));
    companies_ = &addCodeRange(FinancialStatement::companyRangeSpec());
    // The final default is fifteen Z, the full width of the box, so an untouched range reaches
    // past the codes that sort before it. The pick list reads the sales view under the user's
    // permission, so it offers applications with sales rows there.
    applicationRange_ = &addCodeRange(
        {.stem = u8("Aplicação"),
         .caption = u8("Aplicação"),
         .finalDefault = QStringLiteral("ZZZZZZZZZZZZZZZ"),
         .width = 15,
         .initialHint = u8("Informe o Código da Aplicação inicial. F2 - Consulta Aplicações."),
         .finalHint = u8("Informe o código da Aplicação Final. F2 - Consulta Aplicações."),
         .rangeMessage = u8("Aplicação inicial deverá ser menor ou igual a final. Verifique e corrija"),
         .focusFinalOnError = true,
         .pickTitle = u8("Selecione uma Aplicação"),
         .pickSql =  // The applications invoiced by the user's companies.
         u8(" SELECT DISTINCT VIEWFTDEMOSTRAFATAPL.APLICACAO AS CODIGO, GRLAAPLC.AAPLC_DESCRICAO AS NOME ") +
         " FROM VIEWFTDEMOSTRAFATAPL, GRLAAPLC, PERMISSAOV " +
         SqlConditions()
             .is(QStringLiteral("VIEWFTDEMOSTRAFATAPL.APLICACAO = GRLAAPLC.AAPLC_CODIGO"))
             .permitted(QStringLiteral("VIEWFTDEMOSTRAFATAPL.EMPRESA")) +
         " ORDER BY 1 "});
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. Selecione o valor de vendas "
                   "para consultar as Notas Fiscais. F2-Copia seleção"));
    finishLayout();
    connect(grid(), &FlexGrid::doubleClicked, this, &FinancialResultByApplicationScreen::cellDoubleClicked);
}

bool FinancialResultByApplicationScreen::checkSelection() { return FinancialStatement::rangeFits(this, *dates_); }

// ---------------------------------------------------------------------------
QString FinancialResultByApplicationScreen::periodConditions(const QString& view) const {
    // listSql() and groupedSql() share these conditions, so the sums are read over the same
    // months, companies and applications as the list. The column names must exist in each of the
    // three views.
    const QString v = view + QLatin1Char('.');
    return SqlConditions()
        .value(v + "ANOMES  >=", dates_->startMonth())
        .value(v + "ANOMES  <=", dates_->endMonth())
        .range(v + "EMPRESA ", companies_)
        .range(v + "APLICACAO ", applicationRange_)
        .permitted(v + "EMPRESA");
}

// The list comes from the sales view alone: an application with just commission or cost in the
// period gets no block, even though the grouped statements may read its sums.
QString FinancialResultByApplicationScreen::listSql() const {
    return QStringLiteral(" SELECT DISTINCT VIEWFTDEMOSTRAFATAPL.APLICACAO AS APLICACAO "
                          " FROM VIEWFTDEMOSTRAFATAPL, PERMISSAOV ") +
           periodConditions(kView) + " ORDER BY 1 ";
}

namespace {
// The view and the sums of each statement.
struct Statement {
    // Both members point to string literals, which live as long as the program, so a Statement can
    // be returned and copied freely.
    const char* view;
    const char* sums;
};
Statement statement(FinancialStatement::Query q) {
    switch (q) {
    case FinancialStatement::Sales:
        return {"VIEWFTDEMOSTRAFATAPL", " SUM(VIEWFTDEMOSTRAFATAPL.VALORV) AS VALORV, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.IPI)    AS IPI, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.ICMS)   AS ICMS, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.DIFAL)  AS DIFAL, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.ISS)    AS ISS, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.PIS)    AS PIS, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.COFINS) AS COFINS, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.SUBTRIB) AS SUBTRIB, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.SUBTRIP) AS SUBTRIP, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.SUBTRIC) AS SUBTRIC, "
                                        " SUM(VIEWFTDEMOSTRAFATAPL.DAS)    AS DAS "};
    case FinancialStatement::Commission:
        return {"VIEWFTCOMISSAOAPL", " SUM(VIEWFTCOMISSAOAPL.COMISSAO) AS COMISSAO "};
    case FinancialStatement::Cost:
        // Cost leaves the switch and takes the return below, which gives the function a value on
        // every path.
        break;
    }
    return {"VIEWFTCUSTOSFATAPL", " SUM(VIEWFTCUSTOSFATAPL.VALORCUSTO * -1) AS VALORCUSTO "};
}
} // namespace

// Covers a single application and month. The run itself reads groupedSql(), so a filter or sum
// changed in one has to be changed in the other for both to give the same figures.
QString FinancialResultByApplicationScreen::monthSql(FinancialStatement::Query q, const QString& yyyymm,
                                                     const QString& application) const {
    const Statement st = statement(q);
    const QString v = QLatin1String(st.view);
    return QStringLiteral(" SELECT ") + QLatin1String(st.sums) + " FROM " + v + ", PERMISSAOV " +
           SqlConditions()
               .value(v + ".ANOMES   =", yyyymm)
               .range(v + ".EMPRESA ", companies_)
               .value(v + ".APLICACAO  =", application)
               .permitted(v + ".EMPRESA") +
           " ORDER BY 1 ";
}

QString FinancialResultByApplicationScreen::groupedSql(FinancialStatement::Query q) const {
    // The applications' range only narrows what is read: a listed
    // application lies inside it.
    const Statement st = statement(q);
    const QString v = QLatin1String(st.view);
    // The application must stay the first column and the month the second, because the grouped
    // reader takes these two by position and the sums by name. No order is asked for: a key that
    // comes back later still finds its earlier entry.
    return QStringLiteral(" SELECT ") + v + ".APLICACAO AS APLICACAO, " + v + ".ANOMES AS ANOMES, " +
           QLatin1String(st.sums) + " FROM " + v + ", PERMISSAOV " + periodConditions(v) + " GROUP BY " + v +
           ".APLICACAO, " + v + ".ANOMES ";
}

// The application is matched exactly, not by the range of the boxes, while the companies are still
// taken from the boxes as they stand at the double-click.
QString FinancialResultByApplicationScreen::invoiceSql(const QString& yyyymm, const QString& application) const {
    // The company permission stands in the filters and again with the join.
    const QString where = SqlConditions()
                              .value(QStringLiteral("VIEWFTDEMOSTRAFATAPL.ANOMES     ="), yyyymm)
                              .range(QStringLiteral("VIEWFTDEMOSTRAFATAPL.EMPRESA   "), companies_)
                              .value(QStringLiteral("VIEWFTDEMOSTRAFATAPL.APLICACAO  ="), application)
                              .permitted(QStringLiteral("VIEWFTDEMOSTRAFATAPL.EMPRESA"));
    return FinancialStatement::invoiceListSql(kView, where, true);
}

int FinancialResultByApplicationScreen::listKeys() {
    months_ = FinancialStatement::months(dates_->initial->value(), dates_->final->value());
    applications_.clear();
    // Started before the list is read, so that the sums and the list are fetched at the same time.
    // months_ must already be set, since the read takes its month positions from it.
    startSums();
    Recordset rs = Session.db().openRecordset(listSql());
    for (; !rs.eof(); rs.moveNext()) applications_ << rs.text(0);
    rs.close();
    // With no application there is nothing to fill, so the read is dropped and the count returned
    // is 0.
    if (applications_.isEmpty()) sums_.reset();
    return int(applications_.size());
}

// Every application's months in three statements, not three per
// application and month, read on connections of their own meanwhile.
void FinancialResultByApplicationScreen::startSums() {
    sums_.reset();
    // The read is constructed in place inside the optional, as its callback keeps a pointer to it.
    // The lambda is called during construction only, so capturing by reference is enough.
    sums_.emplace(Session.db(), months_, [&](FinancialStatement::Query q) { return groupedSql(q); });
}

// For two applications the title rows are 1 and 18, the figures rows 2 to 16 and 19 to 33, and the
// bold separator row 17. An error on the way leaves either blocks with their figures or an emptied
// grid with headings, depending on whether the layout or the read failed.
void FinancialResultByApplicationScreen::fillResult() {
    FlexGrid* g = grid();
    const int n = int(months_.size());
    resetGrid(g, n + 3);
    FinancialStatement::writeHeadings(g, this, months_);
    // Lets the grid be filled again after an earlier run has used up its sums.
    if (!sums_) startSums();
    // Each application's block is laid out with its months at 0 while the
    // sums are read; the months with rows are written once they are in
    // (an application listed has rows in the range).
    FillWidths widths(g, font());
    std::vector<int> firstRows;
    firstRows.reserve(size_t(applications_.size()));
    std::exception_ptr full;  // the grid's capacity ended the layout
    try {
        for (const QString& app : applications_) {
            // Row 0 holds the headings, so more than one row means a block stands above and needs
            // a separator.
            if (g->rows() > 1) FinancialStatement::appendBoldRow(g, this, QString());
            FinancialStatement::appendBoldRow(g, this, app);
            // Noted before the rows are added, so a block cut short by the capacity is still
            // filled as far as it goes.
            firstRows.push_back(g->rows());
            FinancialStatement::appendRows(g, widths, n);
        }
    } catch (const KpxError& e) {
        // Only the capacity error is held back; any other ends the run at once.
        if (e.number != ErrGridCapacity) throw;
        // Kept until the figures are written: the blocks that did fit are completed first, then
        // the error is raised again.
        full = std::current_exception();
    }
    QHash<QString, FinancialStatement::MonthsWithRows> sums;
    try {
        // Waits for the three statements; an error raised while reading them comes out here.
        sums = sums_->take();
    } catch (...) {
        // No block stands with months it could not read.
        sums_.reset();
        resetGrid(g, n + 3);
        FinancialStatement::writeHeadings(g, this, months_);
        throw;
    }
    sums_.reset();
    for (size_t i = 0; i < firstRows.size(); ++i) {
        // applications_ keeps the codes as read, while the sums are stored under codes without
        // trailing blanks, so the same trimming is needed for the lookup.
        const auto it = sums.constFind(FinancialStatement::groupKey(applications_[qsizetype(i)]));
        // The total and average columns are written here too, over the zeros of the layout.
        if (it != sums.constEnd()) FinancialStatement::writeMonths(g, widths, firstRows[i], n, *it);
    }
    if (full) std::rethrow_exception(full);
}

// Needs a cell below the headings in a month column. The label column drops out by its empty
// heading, total and average because their headings name no month.
void FinancialResultByApplicationScreen::cellDoubleClicked() {
    FlexGrid* g = grid();
    const int mouseRow = g->mouseRow();
    if (mouseRow < 1 || mouseRow >= g->rows()) return;
    const int col = g->colSel();
    const QString heading = g->textMatrix(0, col);
    if (heading.trimmed().isEmpty()) return;
    const QString month = MonthYearCode(heading.trimmed());
    if (month.isEmpty()) return;  // "Total", "Média"
    // The block's application: the nearest bold label upwards (a separator
    // row finds its own, empty one).
    QString app;
    // In the two-block example of fillResult() a double-click on row 20 passes row 19, which is
    // not bold, and stops at the title in row 18.
    for (int r = mouseRow; r >= 1; --r)
        if (g->cellFontBoldAt(r, 0)) {
            app = g->textMatrix(r, 0);
            break;
        }
    // A blank code is searched as fifteen blanks, the width of an application code in the range
    // boxes, rather than as an empty text.
    if (app.trimmed().isEmpty()) app = QString(15, QLatin1Char(' '));
    // The title joins code and month heading, so application ABC gives "ABC-" followed by the
    // heading.
    const QString title = TrimTrailingBlanks(app) + QLatin1Char('-') + heading;
    ShowInvoiceDrillDown(this, {title, invoiceSql(month, app)}, QStringLiteral("APLICACAO"));
}

// ---------------------------------------------------------------------------
QString FinancialResultByApplicationScreen::printTitle() const {
    return u8("DEMONSTRATIVO DO RESULTADO FINANCEIRO DE VENDAS POR APLICAÇÃO");
}

void FinancialResultByApplicationScreen::printFilters(Report& r) {
    r.line(u8("PERÍODO DE: ") + FinancialStatement::printedMonth(dates_->initial->value()) + u8(" ATÉ ") +
           FinancialStatement::printedMonth(dates_->final->value()) + u8("     EMPRESA DE: ") + companies_->fromText() +
           u8(" ATÉ ") + companies_->toText() + u8("     APLICAÇÃO DE: ") + applicationRange_->fromText() + u8(" ATÉ ") +
           applicationRange_->toText());
}

void FinancialResultByApplicationScreen::printHeadings(Report& r) {
    for (const QString& l : FinancialStatement::headingLines(grid())) r.line(l);
}

// Title rows are printed because they have a label; the separators between blocks are skipped by
// printRows().
void FinancialResultByApplicationScreen::printBody(Report& r) { FinancialStatement::printRows(r, grid()); }

} // namespace kpx
