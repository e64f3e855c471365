#pragma once
// "ABC Faturamento por Cliente/Mercado": the invoiced value of a period (the
// current year or month, the last 12, 6 or 3 months, the previous month)
// per customer, customer group (legal persons sharing a CNPJ root), market,
// state, region or zone over ranges of companies, states, markets and
// zones, ranked by share; chart, printout and export.
#include "abc_ranking_screen.h"

namespace kpx {

class AbcCustomerScreen : public AbcPeriodRankingScreen {
    Q_OBJECT
public:
    explicit AbcCustomerScreen(QWidget* parent = nullptr);

    enum Grouping { Customer = 0, CustomerGroup = 1, Market = 2, State = 3, Region = 4, Zone = 5 };
    int grouping() const { return summary_->index(); }

    QString totalSql(const AbcPeriod& p) const override;
    QString mainSql(const AbcPeriod& p) const override;
    QString chartCaption() const override;

protected:
    QString heading() const override;
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    QString ranges(const AbcPeriod& p) const;
    QString permission() const;

    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* zones_ = nullptr;
    OptionGroup* summary_ = nullptr;
};

} // namespace kpx
