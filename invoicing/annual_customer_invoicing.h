#pragma once
// "Expedição/Faturamento anual por Cliente/Família": for one year, the
// shipped quantity or the invoiced value of each customer, or of each group
// of legal-person customers sharing a CNPJ root, alone or by sales family or
// by product, month by month, with the year's total and its monthly
// average, a bold line per customer or group; printout and export.
#include <QHash>

#include "annual_screen.h"
#include "lookups.h"
#include "pivot_walk.h"

namespace kpx {

class AnnualCustomerInvoicingScreen : public AnnualKeyDetailScreen {
    Q_OBJECT
public:
    explicit AnnualCustomerInvoicingScreen(QWidget* parent = nullptr);

    enum { SummaryCustomer = 0, SummaryFamily = 1, SummaryProduct = 2 };
    int groupKind() const { return grouping_->index(); }   // 0 customer, 1 customer group
    int summaryKind() const { return summary_->index(); }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;
    QString customerPickSql() const;

protected:
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    QString conditions() const;
    void followGrouping(int grouping);
    int keyDetail() const override { return summaryKind(); }
    QStringList summaryHints(int measure) const override;

    CodeRange* states_ = nullptr;
    CodeRange* customers_ = nullptr;
    OptionGroup* grouping_ = nullptr;
};

} // namespace kpx
