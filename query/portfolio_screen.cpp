/*
 * Lays out the boxes, both grids and the SQL of a customer-portfolio screen from the spec that
 * finishPortfolio stores. That call comes first, because the spec's partner column count fixes
 * valueCol(), from which the grids, the printed figures and the grand total take their columns.
 * The summary kind then picks one or two key columns, and the check box adds two more parts to
 * both statements. fillTotals shows what walk_ has gathered, so it needs the finished walk.
 */
#include "portfolio_screen.h"

#include <QCheckBox>
#include <algorithm>

#include "database.h"
#include "evolution_print.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "maskedit.h"
#include "report.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

void PortfolioScreen::finishPortfolio(const PortfolioSpec& spec) {
    spec_ = spec;
    addSummary(spec.block, QStringLiteral("Cliente"),
               {spec.blockHint, QStringLiteral("Cliente"), spec.block + QStringLiteral("/Cliente")});
    all_ = addCheckBox({.name = QStringLiteral("chkTodosClientes"), .caption = QStringLiteral("Todos os Clientes")});
    finishSummaryLayout(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna "
                           "para ordenação para resumo de ") + spec.block + u8(" ou Cliente. F2-Copia seleção"),
                        2 + spec.partnerCols, spec.keyKind);
    // The totals grid keeps as many fixed columns as the result grid.
    connect(this, &QueryScreen::queried, this, [this] {
        if (totals()->rows() > 1) totals()->setFixedCols(grid()->fixedCols());
    });
}

EvolutionColumns PortfolioScreen::startGrid(const QString& block, const QStringList& partnerHeadings) {
    const int s = summaryKind();
    setFixedCols(twoLevel() ? 3 : 2);
    // Leaves six columns from the consulted value on. With five partner columns a one-level
    // summary starts them at 7 and has 13 columns; the two-level one starts at 8 and has 14.
    resetGrid(grid(), valueCol() + 6);
    const QStringList headings =
        EvolutionKeyHeadings(s, block, QStringLiteral("Cliente")) << u8("Descrição") << partnerHeadings;
    EvolutionColumns cols;
    cols.first = valueCol();
    cols.rule = EvolutionRule::ZeroWhenBothZero;
    WriteEvolutionHeadings(this, grid(), headings, cols, dates_->initial->value(), dates_->final->value());
    return cols;
}

void PortfolioScreen::fillTotals() {
    FlexGrid* t = totals();
    EvolutionColumns cols;
    cols.first = valueCol();
    cols.plainOffset = 0;
    cols.rule = spec_.totalRule;
    // The figures begin at the same column as in the result grid, but just three columns are kept
    // for them: 10 in all where that grid has 13.
    resetGrid(t, cols.first + 3);
    copyWidthsToTotals();
    WriteEvolutionTotal(this, t, cols, twoLevel() ? 2 : 1, dates_->initial->value(), dates_->final->value(), walk_.total());
}

void PortfolioScreen::showResult() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    // By block the customer's columns stay hidden in both grids.
    if (summaryKind() == 0)
        for (int c = 2; c <= 1 + spec_.partnerCols; ++c) {
            // With five partner columns these are 2 to 6, right after the key and the description;
            // 7 already holds the consulted value.
            g->setColWidth(c, 0);
            if (t && c < t->cols()) t->setColWidth(c, 0);
        }
    if (!t || noMovement()) return;
    MatchColumnWidths(g, t, 2, std::min(t->cols(), g->cols()));
}

QString PortfolioScreen::printTitle() const {
    return spec_.printTitle + QLatin1Char(' ') + summaryTitle() +
           (all_->isChecked() ? QStringLiteral(" - TODOS OS CLIENTES") : QString());
}

// Nothing is put between viewList or neverList and the figure, so each list must end with a comma.
// UNION ALL keeps a customer found in both months as two rows, its sum and a 0: added up, 500 and
// 0 still give 500, and the 0 rows bring in the customers found in the compared month alone.
QString PortfolioScreen::portfolioSql(const PortfolioUnion& u) const {
    const QString from = u.from.isEmpty() ? spec_.viewFrom : u.from;
    const QString consultedWhere = u.consultedWhere.isEmpty() ? monthConditions(consulted()) : u.consultedWhere;
    QString sql = QStringLiteral(" SELECT ") + u.viewList + " SUM(" + spec_.view + ".VALOR) AS QUANTIDADE " + from +
                  consultedWhere + u.firstGroup + " UNION ALL SELECT " + u.viewList + " 0 AS QUANTIDADE " + from +
                  monthConditions(compared()) + u.viewGroup;
    if (all_->isChecked())
        sql += " UNION ALL SELECT " + u.viewList + " 0 AS QUANTIDADE " + from + idleConditions() + u.viewGroup +
               " UNION ALL SELECT " + u.neverList + " 0 AS QUANTIDADE " + spec_.neverFrom + neverInvoicedConditions() +
               u.neverGroup;
    return sql + u.order;
}

QString PortfolioScreen::customerJoins() const {
    const QString v = spec_.view;
    return SqlConditions(SqlConditions::And)
        .is(v + ".TIPOCLI = SUPAEMPR.AEMPR_TIPO")
        .is(v + ".CLIENTE = SUPAEMPR.AEMPR_CODIGO")
        .is(v + ".TIPOCLI = VNDAEMDF.AEMDF_TIPO")
        .is(v + ".CLIENTE = VNDAEMDF.AEMDF_CODIGO");
}

// The inner copy of the view needs its own alias: without it the view's name would mean the inner
// table on both sides, and each row would be compared with itself.
QString PortfolioScreen::invoicedInNeitherMonth() const {
    const QString v = spec_.view;
    return "  AND  NOT EXISTS (SELECT * FROM " + v + " NOVAVIEW" +
           SqlConditions()
               .is("NOVAVIEW.EMPRESA = " + v + ".EMPRESA")
               .is("NOVAVIEW.TIPOCLI = " + v + ".TIPOCLI")
               .is("NOVAVIEW.CLIENTE = " + v + ".CLIENTE") +
           "  AND (NOVAVIEW.ANOMES = " + SqlQuote(consulted()) + "  OR   NOVAVIEW.ANOMES = " + SqlQuote(compared()) + ")) ";
}

// The outer statement must name SUPAEMPR and PERMISSAOV, which this subquery refers to. No month
// is tested, so a single row of the view in any month rules the customer out for that company.
QString PortfolioScreen::notInvoicedByCompany() const {
    const QString v = spec_.view;
    return "  AND  NOT EXISTS (SELECT * FROM " + v +
           SqlConditions()
               .is(v + ".TIPOCLI = SUPAEMPR.AEMPR_TIPO")
               .is(v + ".CLIENTE = SUPAEMPR.AEMPR_CODIGO")
               .is(v + ".EMPRESA = PERMISSAOV.CODIGOEMP") +
           ") ";
}

QString PortfolioScreen::portfolioExistenceSql(const QString& select, const QString& separator) const {
    const QString group = QStringLiteral(" GROUP BY ") + spec_.view + QStringLiteral(".EMPRESA ");
    QString sql = select + monthConditions(consulted()) + group + separator + select + monthConditions(compared()) + group;
    // neverFrom follows the alias directly, so it must start with a blank.
    if (all_->isChecked())
        sql += separator + select + idleConditions() + group + " UNION ALL SELECT PERMISSAOV.CODIGOEMP AS EMPRESA" +
               spec_.neverFrom + neverInvoicedConditions() + " GROUP BY PERMISSAOV.CODIGOEMP ";
    return sql + " ORDER BY 1 ";
}

QList<std::pair<int, QString>> PortfolioScreen::printedFigures(int row) const {
    return EvolutionPrintedFigures(grid(), row, valueCol());
}

void PortfolioScreen::printGrandTotal(Report& r) { PrintEvolutionTotal(r, totals(), valueCol(), !twoLevel()); }

} // namespace kpx
