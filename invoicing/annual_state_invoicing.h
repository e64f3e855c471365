#pragma once
// "Expedição/Faturamento anual por Região/Família": for one year, the
// shipped quantity or the invoiced value per state (UF), alone, by sales or
// material family, or by family and product, month by month, with the
// year's total and its monthly average, bold family and state lines;
// printout and export. For sales families the state is the invoicing
// view's; for material families it is the invoiced customer's.
#include "annual_screen.h"
#include "family_kind.h"
#include "family_walk.h"

namespace kpx {

class AnnualStateInvoicingScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit AnnualStateInvoicingScreen(QWidget* parent = nullptr);

    enum { SummaryState = 0, SummaryStateFamily = 1, SummaryStateProduct = 2 };
    int summaryKind() const { return summary_->index(); }
    int measureKind() const { return measure_->index(); }  // 0 shipped quantity, 1 invoiced value
    const FamilyKind& familyKind() const { return kind_; }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString view() const;  // VIEWFTFAMILIAITEM or VIEWFTCOMCITEM
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;

    void printBody(Report& r) override;

protected:
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString conditions() const;
    QString unit() const;
    void followMeasure(int measure);

    CodeRange* states_ = nullptr;
    CodeRange* families_ = nullptr;
    CodeRange* products_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* measure_ = nullptr;
    FamilyKind kind_;
    OuterWalk<Currency> walk_;
};

} // namespace kpx
