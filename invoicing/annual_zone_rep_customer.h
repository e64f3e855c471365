#pragma once
// "PV/Faturamento Anual por Zona de Atuação/Representante/Cliente": for one
// year, the net value of the sales orders registered or the value invoiced
// in each month, by zone, by representative within its zone or by customer
// within its representative and zone, with the year's total; bold
// subtotals (a zone's bold and underlined under its representatives');
// printout and export.
#include "annual_screen.h"
#include "pivot_walk.h"

namespace kpx {

class AnnualZoneRepCustomerScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit AnnualZoneRepCustomerScreen(QWidget* parent = nullptr);

    enum { SummaryZone = 0, SummaryRep = 1, SummaryCustomer = 2 };
    enum { Orders = 0, Invoicing = 1 };
    int infoKind() const { return info_->index(); }        // 0 orders registered, 1 invoicing
    int summaryKind() const { return summary_->index(); }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString view() const;  // VIEWPVREPFAMILIAITEM (orders) or VIEWFTREPFAMITEM (invoicing)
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
    void followInfo(int info);

    OptionGroup* info_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
    OptionGroup* summary_ = nullptr;
    BasicPivotWalk<Currency> walk_;
};

} // namespace kpx
