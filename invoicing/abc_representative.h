#pragma once
// "ABC Faturamento por Representante": the invoiced value of a period (the
// current year or month, the last 12, 6 or 3 months, the previous month)
// per representative over a range of companies, ranked by share; chart,
// printout and export.
#include "abc_ranking_screen.h"

namespace kpx {

class AbcRepresentativeScreen : public AbcPeriodRankingScreen {
    Q_OBJECT
public:
    explicit AbcRepresentativeScreen(QWidget* parent = nullptr);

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
};

} // namespace kpx
