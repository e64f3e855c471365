/*
 * Builds the query form and the SQL for one year's shipped quantity or invoiced value by family,
 * by item, or by item within its family. The constructor creates the input ranges and option
 * groups, and the statements read those controls each time they are built. view() turns the family
 * kind into a view name, and conditions() turns the ranges into one filter that existenceSql() and
 * mainSql() share, so both look at the same rows.
 */
#include "annual_product_invoicing.h"

#include <QRadioButton>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "pivot_print.h"
#include "session.h"
#include "text.h"

namespace kpx {

AnnualProductInvoicingScreen::AnnualProductInvoicingScreen(QWidget* parent)
    : AnnualFamilyScreen(Setup{.formName = QStringLiteral("frmConFatFai"),
                               .title = u8("Expedição/Faturamento anual por Produto/Empresa"),
                               .menuName = QStringLiteral("mnuConFatFai"),
                               .exportMinRows = 3},
                         parent) {
    // The year list follows the family kind.
    year_ = &addYearBox(yearSpec());
    // The range keeps a pointer to kind_, so its behaviour can follow a later change of kind. It
    // has to exist before kind_.bind() below, which takes the range by reference.
    families_ = &addCodeRange(FamilyKind::following(&kind_));
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = u8("Selecione uma Empresa");
    companies_ = &addCodeRange(companies);

    summary_ = &addOptions(FamilySummaryOptionSpec(AnnualGrid::familySummaryHints(0)));
    measure_ = &addOptions(AnnualGrid::measureOptionSpec(0, [this](int m) { followMeasure(m); }));
    kind_.bind(addOptions(FamilyKind::optionSpec()), *families_);
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    // Called once by hand for the measure selected at the start; measure_ must already be
    // assigned.
    followMeasure(measure_->index());
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

QString AnnualProductInvoicingScreen::view() const {
    return kind_.pick(QStringLiteral("VIEWFTFAMILIAITEM"), QStringLiteral("VIEWFTCOMCITEM"));
}

// The years that hold invoicing of the kind, of the companies the user may see.
QString AnnualProductInvoicingScreen::yearPickSql() const { return AnnualGrid::yearPickSql(view()); }

QString AnnualProductInvoicingScreen::conditions() const {
    const QString v = view();
    // The year condition comes first because it opens the filter that the range and permission
    // conditions continue.
    return AnnualGrid::yearCondition(v, year_->year()) + AnnualGrid::rangeCondition(v, QStringLiteral("FAMILIA"), families_) +
           AnnualGrid::rangeCondition(v, QStringLiteral("EMPRESA"), companies_) + AnnualGrid::permissionCondition(v);
}

QString AnnualProductInvoicingScreen::existenceSql() const {
    return AnnualGrid::companiesSql(view(), QStringLiteral(", PERMISSAOV "), conditions());
}

QString AnnualProductInvoicingScreen::mainSql() const {
    const QString v = view();
    // The sum is named QUANTIDADE even when VALOR is summed, so both measures come back under one
    // column name.
    const QString m =
        QStringLiteral(" ") + SqlRoundedSum(v + (measureKind() == 1 ? ".VALOR" : ".QUANTIDADE")) + " AS QUANTIDADE ";
    const QString from = QStringLiteral(" FROM ") + v + ", PERMISSAOV ";
    // The clamp maps an index of -1, when no option is selected, to the family summary.
    switch (std::clamp(summaryKind(), 0, 2)) {
    case SummaryFamily:
        return QStringLiteral(" SELECT ") + v + ".FAMILIA     as xParam, " + "        " + v + ".ANOMES      as xPeriodo, " +
               m + from + conditions() + " GROUP BY " + v + ".FAMILIA, " + "          " + v + ".ANOMES " + " ORDER BY 1,2 ";
    // Grouped by item alone, so an item found in several families gives one row per month.
    case SummaryProduct:
        return QStringLiteral(" SELECT ") + v + ".COD_ITEM as xParam, " + "        " + v + ".ANOMES   as xPeriodo, " + m +
               from + conditions() + " GROUP BY " + v + ".COD_ITEM, " + "          " + v + ".ANOMES " + " ORDER BY 1,2 ";
    default:
        // The item is selected first but the family is sorted first (ORDER BY 2,1,3), which keeps
        // the items of a family together and each item's months in sequence.
        return QStringLiteral(" SELECT ") + v + ".COD_ITEM as xParam, " + "        " + v + ".FAMILIA  as xParam1, " +
               "        " + v + ".ANOMES   as xPeriodo, " + m + from + conditions() + " GROUP BY " + v + ".COD_ITEM, " +
               "          " + v + ".FAMILIA, " + "          " + v + ".ANOMES " + " ORDER BY 2,1,3 ";
    }
}

QString AnnualProductInvoicingScreen::unit() const { return AnnualGrid::measureUnit(measureKind()); }

// ---------------------------------------------------------------------------
QString AnnualProductInvoicingScreen::printTitle() const {
    static const char* const summary[] = {"- RESUMO POR : FAMÍLIA", "- RESUMO POR : PRODUTO", "- RESUMO POR : FAMÍLIA/PRODUTO"};
    // The longer start has 39 characters, so padding to 40 leaves one blank before the kind;
    // "MATERIAIS" has 9 and likewise keeps one blank in its field of 10.
    const QString start = measureKind() == 1 ? u8("FATURAMENTO SOBRE VENDAS POR FAMÍLIA DE")
                                             : u8("EXPEDIÇÃO SOBRE VENDAS POR FAMÍLIA DE");
    // The kind at column 41, the summary at column 51.
    return PadRight(start, 40) + PadRight(kind_.pick(QStringLiteral("VENDAS"), QStringLiteral("MATERIAIS")), 10) +
           u8(summary[std::clamp(summaryKind(), 0, 2)]);
}

} // namespace kpx
