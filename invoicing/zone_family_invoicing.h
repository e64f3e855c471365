#pragma once
// "Expedição/Faturamento por Zona de Atuação/Representante x Família de
// Vendas": over a range of months, the invoiced value or the shipped
// quantity per zone, per representative within its zone or per customer
// within its representative and zone, one column per sales family of the
// selection (at most 119, the lowest codes: the others are left out of
// every cell and total, and the user is told) and the row's total; bold
// representative subtotals, bold zone subtotals (bold and underlined under
// the customer rows); the grand total per family in the totals grid.
// "Geral" hides the family columns. Printout and export; no heading sort,
// no drill-down.

#include "company_pivot.h"
#include "pivot_print.h"
#include "pivot_walk.h"
#include "query_screen.h"
#include "row_names.h"

namespace kpx {

// The one figure of a cell: the summed value or quantity.
struct FamilyAmount {
    Currency amount;
    FamilyAmount& operator+=(const FamilyAmount& o) {
        amount += o.amount;
        return *this;
    }
};

class ZoneFamilyInvoicingScreen : public QueryScreen {
    Q_OBJECT
public:
    static constexpr int kMaxFamilies = 119;
    enum Summary { SummaryZone = 0, SummaryRepresentative = 1, SummaryCustomer = 2 };
    explicit ZoneFamilyInvoicingScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    int detailKind() const { return detail_->index(); }  // 0 quantity, 1 value
    bool familyColumns() const { return total_->checked() == 1; }
    const CompanyPivot& pivot() const { return pivot_; }

    // The statements of a run (tests and the benchmark run them beside the
    // screen). `bound` keeps a statement to the families shown.
    QString conditions() const;
    QString familyListSql() const;
    QString mainSql(const QString& bound = QString()) const;

    RepCrossTab printLayout() const;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure = QString());
    void writeHeadings(FlexGrid* g, bool result);
    void writeRow(const QString& code, int kind, const std::vector<FamilyAmount>& cells,
                  const FamilyAmount& total, bool bold, bool underline);
    static RowNames::Named namedOf(int kind);
    QString measureLabel() const;

    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* families_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* detail_ = nullptr;
    OptionGroup* total_ = nullptr;
    CompanyPivot pivot_{1, 1, FamilySlots(kMaxFamilies)};
    BasicPivotWalk<FamilyAmount> walk_;
    RowNames::Later later_;  // the names of the rows being written
};

} // namespace kpx
