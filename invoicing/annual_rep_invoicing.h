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

class AnnualRepInvoicingScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit AnnualRepInvoicingScreen(QWidget* parent = nullptr);

    enum { SummaryRep = 0, SummaryFamily = 1, SummaryProduct = 2 };
    int summaryKind() const { return summary_->index(); }
    int measureKind() const { return measure_->index(); }  // 0 shipped quantity, 1 invoiced value

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString view() const;  // VIEWFTFAMILIAITEMEX (quantity) or VIEWFTFAMILIAITEM (value)
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;
    QString representativePickSql() const;

    void printBody(Report& r) override;

protected:
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString conditions() const;
    QString unit() const;
    void followMeasure(int measure);

    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* families_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* measure_ = nullptr;
    AnnualKeyDetail keys_{[](const QString& code) { return GetRepresentativeName(code, QStringLiteral("A")); }};
    // The names of one run: the last representative's, and each detail's.
};

} // namespace kpx
