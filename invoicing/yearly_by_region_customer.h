#pragma once
// "Faturamento anual por Região\Cliente": for one year, the value invoiced
// each month to every customer, by state and (in the fuller summary) by
// municipality, with the year's total and its monthly average; bold
// subtotal rows per municipality and state, the grand total beneath;
// printout and export.
#include "annual_grid.h"
#include "query_screen.h"

namespace kpx {

class YearlyByRegionCustomerScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit YearlyByRegionCustomerScreen(QWidget* parent = nullptr);

    // The summaries ("Resumo"), by their option index.
    enum {
        SummaryStateCustomer = 0,      // "UF/Cliente"
        SummaryStateTownCustomer = 1   // "UF/Município/Cliente"
    };
    int summary() const;
    int totalChoice() const { return total_->index(); }  // 0 "Ano", 1 "Mensal"
    const AnnualGrid& annual() const { return annual_; }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    QString yearPickSql() const;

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
    QString yearAndCompanies() const;
    QString permission() const;
    QString customerLabel(const QString& key) const;
    AnnualPrint printLayout() const;

    YearBox* year_ = nullptr;
    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* towns_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* total_ = nullptr;
    AnnualGrid annual_;
    AnnualLevels levels_;
};

} // namespace kpx
