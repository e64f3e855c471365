#pragma once
// "Faturamento anual por Região\Cliente": for one year, the value invoiced
// each month to every customer, by state and (in the fuller summary) by
// municipality, with the year's total and its monthly average; bold
// subtotal rows per municipality and state, the grand total beneath;
// printout and export.
#include "annual_screen.h"

namespace kpx {

class YearlyByRegionCustomerScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit YearlyByRegionCustomerScreen(QWidget* parent = nullptr);

    // The summaries ("Resumo"), by their option index.
    enum {
        SummaryStateCustomer = 0,      // "UF/Cliente"
        SummaryStateTownCustomer = 1   // "UF/Município/Cliente"
    };
    int summary() const;

    // The statements of a run (tests and benchmarks run them beside the screen).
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
    QString yearAndCompanies() const;
    QString permission() const;
    AnnualPrint printLayout() const;

    CodeRange* states_ = nullptr;
    CodeRange* towns_ = nullptr;
    OptionGroup* summary_ = nullptr;
    AnnualLevels levels_;
};

} // namespace kpx
