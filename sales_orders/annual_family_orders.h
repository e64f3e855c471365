#pragma once
// "Previsão de Vendas anual por Produto/Empresa": for one year, the order
// quantity or value of each sales or material family, item, or item within
// its family, month by month, with the year's total and its monthly
// average, over a range of companies; printout and export.
#include "annual_screen.h"
#include "family_kind.h"
#include "family_walk.h"

namespace kpx {

class AnnualFamilyOrdersScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit AnnualFamilyOrdersScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    int dateKind() const { return dateKind_->index(); }     // 0 registration, 1 planned
    int measureKind() const { return measure_->index(); }   // 0 quantity, 1 value
    const FamilyKind& familyKind() const { return kind_; }

    // The statements of a run (tests run them beside the screen).
    QString kindCode() const;  // 'VC', 'VP', 'MC' or 'MP'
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
    OptionGroup* dateKind_ = nullptr;
    OptionGroup* measure_ = nullptr;
    OptionGroup* summary_ = nullptr;
    FamilyKind kind_;
    FamilyWalk<Currency> walk_;
};

} // namespace kpx
