#pragma once
// "Expedição/Faturamento anual por Produto/Empresa": for one year, the
// shipped quantity or the invoiced value of each sales or material family,
// item, or item within its family, month by month, with the year's total
// and its monthly average, over a range of companies; printout and export.
#include "annual_screen.h"
#include "family_kind.h"
#include "family_walk.h"

namespace kpx {

class AnnualProductInvoicingScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit AnnualProductInvoicingScreen(QWidget* parent = nullptr);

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

private:
    QString conditions() const;
    QString unit() const;
    void followMeasure(int measure);

    CodeRange* families_ = nullptr;
    OptionGroup* measure_ = nullptr;
    OptionGroup* summary_ = nullptr;
    FamilyKind kind_;
    FamilyWalk<Currency> walk_;
};

} // namespace kpx
