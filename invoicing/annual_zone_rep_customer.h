#pragma once
// "PV/Faturamento Anual por Zona de Atuação/Representante/Cliente": for one
// year, the net value of the sales orders registered or the value invoiced
// in each month, by zone, by representative within its zone or by customer
// within its representative and zone, with the year's total; bold
// subtotals (a zone's bold and underlined under its representatives');
// printout and export.
#include "annual_grid.h"
#include "pivot_walk.h"
#include "query_screen.h"

namespace kpx {

class AnnualZoneRepCustomerScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit AnnualZoneRepCustomerScreen(QWidget* parent = nullptr);

    enum { SummaryZone = 0, SummaryRep = 1, SummaryCustomer = 2 };
    enum { Orders = 0, Invoicing = 1 };
    int infoKind() const { return info_->index(); }        // 0 orders registered, 1 invoicing
    int summaryKind() const { return summary_->index(); }
    int totalChoice() const { return total_->index(); }    // 0 "Ano", 1 "Mensal"
    const AnnualGrid& annual() const { return annual_; }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString view() const;  // VIEWPVREPFAMILIAITEM (orders) or VIEWFTREPFAMITEM (invoicing)
    QString existenceSql() const;
    QString mainSql() const;
    QString yearPickSql() const;
    QString representativePickSql() const;

    void printBody(Report& r) override;

protected:
    int listKeys() override;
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
    YearBox* year_ = nullptr;
    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* total_ = nullptr;
    BasicPivotWalk<Currency> walk_;
    AnnualGrid annual_;
};

} // namespace kpx
