#pragma once
// "ABC Faturamento por Família/Produto": the invoiced value of a period
// (the current year or month, the last 12, 6 or 3 months, the previous
// month) per sales family, material family or product over a range of
// companies, ranked by share; chart, printout and export.
#include "abc_ranking_screen.h"

namespace kpx {

class AbcFamilyProductScreen : public AbcPeriodRankingScreen {
    Q_OBJECT
public:
    explicit AbcFamilyProductScreen(QWidget* parent = nullptr);

    enum Summary { SalesFamily = 0, MaterialFamily = 1, Product = 2 };
    int summaryKind() const { return summary_->index(); }
    // The view the summary reads.
    QString view() const;
    QString totalSql(const AbcPeriod& p) const override;
    QString mainSql(const AbcPeriod& p) const override;
    QString chartCaption() const override;

protected:
    QString heading() const override;
    void fillResult() override;
    QString printTitle() const override;

private:
    QString conditions(const AbcPeriod& p) const;

    CodeRange* companies_ = nullptr;
    OptionGroup* summary_ = nullptr;
};

} // namespace kpx
