#pragma once
// "Expedição/Faturamento anual por Representante/Família": for one year,
// the shipped quantity or the invoiced value of each representative, alone,
// by sales family or by product, month by month, with the year's total and
// its monthly average, a bold line per representative; printout and
// export.
#include <QHash>

#include "annual_screen.h"
#include "lookups.h"
#include "pivot_walk.h"

namespace kpx {

class AnnualRepInvoicingScreen : public AnnualKeyDetailScreen {
    Q_OBJECT
public:
    explicit AnnualRepInvoicingScreen(QWidget* parent = nullptr);

    enum { SummaryRep = 0, SummaryFamily = 1, SummaryProduct = 2 };
    int summaryKind() const { return summary_->index(); }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;
    QString representativePickSql() const;

protected:
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    QString conditions() const;
    int keyDetail() const override { return summaryKind(); }
    QStringList summaryHints(int measure) const override;

    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
};

} // namespace kpx
