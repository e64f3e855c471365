#pragma once
// The base of the yearly screens: the year box, the company range and the
// "Total" option every one of them declares, the annual grid it fills, its
// statements, and the existence check over its own statement.
#include <functional>
#include <optional>

#include "annual_grid.h"
#include "family_kind.h"
#include "family_walk.h"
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
    AnnualScreen(const Setup& setup, QWidget* parent);
    // Any row is information: a company code that reads as 0 is one too.
    // The check reads on a connection of its own while this one already
    // runs the main statement, so a large result does not wait for it.
    int listKeys() override;
    // The main statement's result: the one listKeys opened, else opened now.
    Recordset mainRead();
    // Every month shown, also those still to come in the server's current
    // year, after `labelColumns` label columns; after a query with rows the
    // labels (and, with "Ano", the hidden months) stay fixed at the left of
    // both grids while the total and average scroll.
    void showEveryMonth(int labelColumns);
    // The year box, whose list is yearPickSql as the screen's choices stand
    // when it opens.
    YearBoxSpec yearSpec() const;

    YearBox* year_ = nullptr;
    CodeRange* companies_ = nullptr;
    OptionGroup* total_ = nullptr;
    AnnualGrid annual_;

private:
    std::optional<Recordset> opened_;  // what listKeys opened, till mainRead
};

// The yearly screens of a key (a customer, a representative, a market or
// route) alone or with its families or products, shipped quantity or
// invoiced value ("Detalhe"): the key/detail rows, totals, columns and
// printout, and what follows the measure.
class AnnualKeyDetailScreen : public AnnualScreen {
    Q_OBJECT
public:
    int measureKind() const { return measure_->index(); }  // 0 shipped quantity, 1 invoiced value
    QString view() const;  // VIEWFTFAMILIAITEMEX (quantity) or VIEWFTFAMILIAITEM (value)

    void printBody(Report& r) override;

protected:
    // keyName: the name of a (trimmed) key code.
    AnnualKeyDetailScreen(const Setup& setup, std::function<QString(const QString&)> keyName, QWidget* parent);
    // The detail of the summary chosen: AnnualKeyDetail's KeyOnly, Families or Products.
    virtual int keyDetail() const = 0;
    // The hints of "Resumo" worded for a measure.
    virtual QStringList summaryHints(int measure) const = 0;

    void fillTotals() override;
    void showResult() override;
    void printHeadings(Report& r) override;
    QString unit() const;
    // The hints of "Resumo" and the grid's hint follow the measure (once
    // the option groups exist).
    virtual void followMeasure(int measure);

    CodeRange* families_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* measure_ = nullptr;
    AnnualKeyDetail keys_;
    // After a page break among the totals they print in bold (else in the
    // page's weight).
    bool totalsBoldAfterBreak_ = true;
};

// The yearly screens of families and products ("Resumo": family, product,
// or product within its family) of a family kind, over a range of
// companies: the rows, totals, columns and printout.
class AnnualFamilyScreen : public AnnualScreen {
    Q_OBJECT
public:
    int summaryKind() const { return summary_->index(); }
    int measureKind() const { return measure_->index(); }  // 0 quantity, 1 value
    const FamilyKind& familyKind() const { return kind_; }

    void printBody(Report& r) override;

protected:
    using AnnualScreen::AnnualScreen;
    // The unit under the figures, by the measure.
    virtual QString unit() const = 0;

    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    // The hints of "Resumo" speak of the measure chosen.
    void followMeasure(int measure);

    CodeRange* families_ = nullptr;
    OptionGroup* measure_ = nullptr;
    OptionGroup* summary_ = nullptr;
    FamilyKind kind_;
    FamilyWalk<Currency> walk_;
};

} // namespace kpx
