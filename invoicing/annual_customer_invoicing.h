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

class AnnualCustomerInvoicingScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit AnnualCustomerInvoicingScreen(QWidget* parent = nullptr);

    enum { SummaryCustomer = 0, SummaryFamily = 1, SummaryProduct = 2 };
    int groupKind() const { return grouping_->index(); }   // 0 customer, 1 customer group
    int summaryKind() const { return summary_->index(); }
    int measureKind() const { return measure_->index(); }  // 0 shipped quantity, 1 invoiced value

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString view() const;  // VIEWFTFAMILIAITEMEX (quantity) or VIEWFTFAMILIAITEM (value)
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;
    QString customerPickSql() const;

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
    void followGrouping(int grouping);
    void followMeasure(int measure);

    CodeRange* states_ = nullptr;
    CodeRange* customers_ = nullptr;
    CodeRange* families_ = nullptr;
    OptionGroup* grouping_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* measure_ = nullptr;
    AnnualKeyDetail keys_{[this](const QString& code) {
        return GetPartnerName(QStringLiteral("C"), code, groupKind() == 1 ? QStringLiteral("AC") : QStringLiteral("A"));
    }};
    // The names of one run: the last key's, and each detail's.
};

} // namespace kpx
