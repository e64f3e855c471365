/*
 * Queries one year's shipped quantity or invoiced value per representative, alone or split by
 * family or product, and fills the grid with it. The constructor sets up the ranges and options;
 * conditions() combines them into the filter used by both existenceSql() and mainSql().
 * fillResult() then prepares the year, the headings and the naming of the keys before it hands the
 * recordset to keys_, which writes the rows. The summary index must mean the same in the SQL, the
 * headings and the fill, so each of them clamps it to 0..2.
 */
#include "annual_rep_invoicing.h"

#include <QLabel>
#include <QRadioButton>
#include <QTableView>

#include "database.h"
#include "dialect.h"
#include "family_kind.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The order matches SummaryRep, SummaryFamily and SummaryProduct; the option captions and the
// hints are both built from this list.
const QStringList kCaptions = {QStringLiteral("Representante"), u8("Representante/Família"),
                                QStringLiteral("Representante/Produto")};
} // namespace

AnnualRepInvoicingScreen::AnnualRepInvoicingScreen(QWidget* parent)
    : AnnualKeyDetailScreen(
          Setup{.formName = QStringLiteral("frmConFatUfr"),
                .title = u8("Expedição/Faturamento anual por Representante/Família"),
                .menuName = QStringLiteral("mnuConFatUfr"),
                .headerLines = 11,
                .exportMinRows = 3,
                .fixedCols = 14},
          [](const QString& code) { return GetRepresentativeName(code, NameMode::Short); }, parent) {
    // With a chosen year equal to the server's current one, the months still to come stay in view.
    annual_.setHideLaterMonths(false);
    year_ = &addYearBox(yearSpec());
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    // The spec is a local copy, so the changed hint affects this screen's zone range and no other.
    CodeRangeSpec zones = CheckedZoneRangeSpec();
    zones.finalHint = u8("Informe o Código da Zona de Atuação final. F2 - Consulta Zonas de Atuação.");
    zones_ = &addCodeRange(zones);
    // A range may come without a label, hence the test before the object name is set.
    if (zones_->label) zones_->label->setObjectName(QStringLiteral("lblCentroTrabalho"));
    // The representative list follows the measure's view too.
    reps_ = &addCodeRange(CheckedRepresentativeRangeSpec([this] { return representativePickSql(); }));
    if (reps_->label) reps_->label->setObjectName(u8("lblCódigoEmpresaInicial"));
    families_ = &addCodeRange(AnnualGrid::salesFamilyRangeSpec());
    if (families_->label) families_->label->setObjectName(QStringLiteral("lblFamilia"));

    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    summary.captions = kCaptions;
    summary.defaultIndex = SummaryProduct;
    // The hints start with measure 1, the same index that measureOptionSpec and measureGridHint
    // receive below, so the texts agree with the option selected at the start.
    summary.hints = summaryHints(1);
    summary_ = &addOptions(summary);
    measure_ = &addOptions(AnnualGrid::measureOptionSpec(1, [this](int m) { followMeasure(m); }));
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    setGridHint(AnnualGrid::measureGridHint(1));
    finishLayout();
    // Runs last, when summary_ and measure_ are both assigned, to bring the screen in line with
    // the selected measure.
    followMeasure(measure_->index());
}

// The constructor of this class can call this override directly; a virtual call made while the
// base constructor runs would not reach it yet.
QStringList AnnualRepInvoicingScreen::summaryHints(int measure) const { return AnnualGrid::summaryHints(measure, kCaptions); }

// The years and the representatives of the view, of the companies the
// user may see.
QString AnnualRepInvoicingScreen::yearPickSql() const { return AnnualGrid::yearPickSql(view()); }

QString AnnualRepInvoicingScreen::representativePickSql() const {
    // The pick list is limited to type 'R', the same type conditions() demands, so a code chosen
    // from the list is of a type the query can return.
    return AnnualGrid::partnerPickSql(view(), QStringLiteral("REPRESENTANTE"), QStringLiteral("TIPOREPRESENTANTE"),
                                      QStringLiteral("R"));
}

QString AnnualRepInvoicingScreen::conditions() const {
    const QString v = view();
    // yearCondition opens the filter and the And form of SqlConditions continues it, so their
    // order cannot be swapped. The representative range is paired with the type 'R' test because
    // the code alone does not select the type.
    return AnnualGrid::yearCondition(v, year_->year()) + SqlConditions(SqlConditions::And)
                                                             .range(v + ".FAMILIA ", families_)
                                                             .range(v + ".EMPRESA ", companies_)
                                                             .range(v + ".REPRESENTANTE ", reps_)
                                                             .is(v + ".TIPOREPRESENTANTE  = 'R'")
                                                             .range(v + ".ZONAATUACAO ", zones_)
                                                             .permitted(v + ".EMPRESA");
}

QString AnnualRepInvoicingScreen::existenceSql() const {
    return AnnualGrid::companiesSql(view(), QStringLiteral(", PERMISSAOV "), conditions());
}

QString AnnualRepInvoicingScreen::mainSql() const {
    const QString v = view();
    const int summary = std::clamp(summaryKind(), 0, 2);
    // The representative is the first column in every summary; detailSelect adds the columns that
    // depend on the summary.
    QString sql = QStringLiteral(" SELECT ") + v + ".REPRESENTANTE as xParam, ";
    sql += AnnualKeyDetail::detailSelect(v, summary);
    // The view names are written out here while FROM uses view(), so the two must agree:
    // VIEWFTFAMILIAITEM for measure 1 and VIEWFTFAMILIAITEMEX for the quantity. A renamed view has
    // to be changed in both places.
    sql += measureKind() == 1 ? QStringLiteral("        SUM(VIEWFTFAMILIAITEM.VALOR) AS QUANTIDADE ")
                              : QStringLiteral("        SUM(VIEWFTFAMILIAITEMEX.QUANTIDADE) AS QUANTIDADE ");
    sql += QStringLiteral(" FROM ") + v + ", PERMISSAOV " + conditions();
    // The list is left open with a comma for detailGroupOrder to complete. It gets the same
    // summary as detailSelect, since each selected column that is not summed must also be grouped.
    sql += QStringLiteral(" GROUP BY ") + v + ".REPRESENTANTE, ";
    return sql + AnnualKeyDetail::detailGroupOrder(v, summary);
}

// Rows read "code-short name", each representative looked up once (the key/detail fill).
void AnnualRepInvoicingScreen::fillResult() {
    // The server's date of this query: the current year and its month.
    annual_.start(year_->year(), GetServerDate().date());
    // With only the year's figures, the two label columns and the twelve months are fixed (2 + 12
    // = 14), so scrolling starts at the year's columns. Otherwise only the two labels are fixed.
    setFixedCols(totalChoice() == AnnualGrid::Year ? 14 : 2);
    const int summary = std::clamp(summaryKind(), 0, 2);
    static const char* const detailHeading[] = {"", "Família", "Produto"};
    // Level 0 has no detail heading: its column stays unmeasured.
    annual_.writeHeadings(grid(), this,
                          {QStringLiteral("Representante"), summary == SummaryRep ? QString() : u8(detailHeading[summary])},
                          unit());
    // Set after writeHeadings, so that a blank is what remains in both label cells of the second
    // heading row.
    grid()->setTextMatrix(1, 0, QStringLiteral(" "));
    grid()->setTextMatrix(1, 1, QStringLiteral(" "));
    // The naming has to be chosen before fill(), which writes the row labels.
    keys_.nameKeysAs(RowNames::Kind::Representative, NameMode::Short);
    Recordset rs = mainRead();
    keys_.fill(annual_, grid(), this, rs, summary, totalChoice());
}

// ---------------------------------------------------------------------------
QString AnnualRepInvoicingScreen::printTitle() const {
    static const char* const summary[3] = {"- RESUMO POR : REPRESENTANTE", "- RESUMO POR : REPRESENTANTE/FAMÍLIA",
                                           "- RESUMO POR : REPRESENTANTE/PRODUTO"};
    // The longer start has 43 characters, so padding to 44 leaves one blank before the summary.
    const QString start = measureKind() == 1 ? u8("FATURAMENTO ANUAL POR REPRESENTANTE/FAMÍLIA")
                                             : u8("EXPEDIÇÃO ANUAL POR REPRESENTANTE/FAMÍLIA");
    // The summary stands at column 45.
    return PadRight(start, 44) + u8(summary[std::clamp(summaryKind(), 0, 2)]);
}

void AnnualRepInvoicingScreen::printFilters(Report& r) {
    // Each pair gives a print column and its text. "ANO:" with a four-digit year takes 8
    // characters and ends well before column 13; a longer text in any pair has to be checked
    // against the start of the next one.
    r.lineAt({{1, QStringLiteral("ANO:") + year_->box->value().trimmed()},
              {13, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {38, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()},
              {71, u8("REPRESENTANTE DE: ") + reps_->fromText() + u8(" ATÉ ") + reps_->toText()},
              {108, u8("FAMÍLIA DE VENDAS DE: ") + families_->fromText() + u8(" ATÉ ") + families_->toText()}});
}

} // namespace kpx
