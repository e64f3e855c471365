#pragma once
// The base of the yearly screens: the year box, the company range and the
// "Total" option every one of them declares, the annual grid it fills, its
// statements, and the existence check over its own statement.
#include "annual_grid.h"
#include "query_screen.h"

namespace kpx {

class AnnualScreen : public QueryScreen {
    Q_OBJECT
public:
    int totalChoice() const { return total_->index(); }  // 0 "Ano", 1 "Mensal"
    const AnnualGrid& annual() const { return annual_; }

    // The statements of a run (tests and benchmarks run them beside the screen).
    virtual QString existenceSql() const = 0;
    virtual QString mainSql() const = 0;
    virtual QString yearPickSql() const = 0;

protected:
    using QueryScreen::QueryScreen;
    // Any row is information: a company code that reads as 0 is one too.
    int listKeys() override;

    YearBox* year_ = nullptr;
    CodeRange* companies_ = nullptr;
    OptionGroup* total_ = nullptr;
    AnnualGrid annual_;
};

} // namespace kpx
