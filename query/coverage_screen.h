#pragma once
// The customer coverage screens ("Performance por Zona/Representante x
// Família" and "... no Período"): per zone of action, or per representative
// within each zone followed by the zone's bold subtotal, a pair of columns
// per slot (a sales family, or a month of the period; at most 119, the
// lowest codes, and the user is told): the customers served in it ("Nº
// Clientes") and their share ("%": of the row's served customers per
// family, of its active customers per month); then "Clientes" "Ativos",
// "Inativos", "Atendidos" and the coverage "%" (served against active);
// "Total Geral" in the totals grid. "Geral" hides the pairs; the other
// choice merges each slot's heading over its pair and "Clientes" over its
// three columns. Printout (a 29-character key, pairs of 12 + 9 characters,
// six to a line, never past a page foot) and export. The counts come from
// CustomerCoverage: a few grouped statements a run.
#include <vector>

#include "company_pivot.h"
#include "customer_coverage.h"
#include "pivot_print.h"
#include "pivot_walk.h"
#include "query_screen.h"

namespace kpx {

class Report;

struct CoverageSetup {
    QueryScreen::Setup screen;
    // The slots are the sales families (with the family range); else the
    // months of the period.
    bool families = true;
};

class CoverageScreen : public QueryScreen {
    Q_OBJECT
public:
    static constexpr int kMaxSlots = 119;
    enum Summary { SummaryZone = 0, SummaryRepresentative = 1 };

    int summaryKind() const { return summary_->index(); }
    // "Família" / "Meses": the slots' pairs are shown.
    bool slotColumns() const { return total_->checked() == 1; }
    bool families() const { return coverageSetup_.families; }
    const CompanyPivot& pivot() const { return pivot_; }
    const CustomerCoverage& coverage() const { return coverage_; }
    // The filters as the boxes hold them after the checks of "Consultar".
    CoverageFilter filter() const;

    // The statements of the last run, in the order it ran them.
    QStringList runStatements() const;

    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    // The printed lines of a row of either grid.
    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;

protected:
    CoverageScreen(const CoverageSetup& setup, QWidget* parent);

    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    struct Counts {
        qint64 active = 0, inactive = 0, served = 0;
    };
    void writeHeadings(FlexGrid* g, bool result);
    void writeFigures(FlexGrid* g, int row, const std::vector<qint64>& cells, const Counts& c, bool bold);

    CoverageSetup coverageSetup_;
    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* familyRange_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* total_ = nullptr;

    CompanyPivot pivot_{2, 4, FamilySlots(kMaxSlots)};
    CustomerCoverage coverage_;
    BasicPivotWalk<qint64> walk_;
    int unplaced_ = 0;               // main-statement rows of a slot without a column
};

} // namespace kpx
