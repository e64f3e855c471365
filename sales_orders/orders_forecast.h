#pragma once
// "Pedidos por Produtos x Previsão": the orders registered in a range of
// days against the sales quota of the same period, by sales or material
// family, by product or by product within its family. Per company (at
// most ten column pairs) the quantity still open and the one delivered;
// for the group the open and delivered quantities, the quota and the
// attendance (delivered over quota, not capped). "Total": "Grupo" hides
// the company columns on screen and on paper. Printout and export.
#include <QHash>

#include "company_pivot.h"
#include "family_kind.h"
#include "family_walk.h"
#include "query_screen.h"

namespace kpx {

// The figures of a cell: open and delivered quantity, quota.
struct ForecastCell {
    Currency open, delivered, quota;
    ForecastCell& operator+=(const ForecastCell& o) {
        open += o.open;
        delivered += o.delivered;
        quota += o.quota;
        return *this;
    }
};

class OrdersForecastScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit OrdersForecastScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    bool groupOnly() const { return companies_->checked() != 1; }
    const FamilyKind& familyKind() const { return kind_; }
    const CompanyPivot& pivot() const { return pivot_; }

    // The statements of a run (tests and the benchmark run them beside the screen).
    QString view() const;          // quotas: VIEWPVGFAMILIAITEM / VIEWPVGCOMCITEM
    QString orderView() const;     // quantities: VIEWPVFAMILIAITEM / VIEWPVCOMCITEM
    QString companyListSql() const;
    QString mainSql(const QString& companyBound = QString()) const;
    // The open and delivered quantities of every company and group of the
    // run in one grouped statement (the same figures as one statement per
    // company and group).
    QString quantitiesSql(const QString& companyBound = QString()) const;

    // The printed lines of a grid row.
    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;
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
    QString keyColumns() const;  // the summary's key columns, comma-separated
    void writeHeadings(FlexGrid* g, bool result);
    QStringList figures(const std::vector<ForecastCell>& cells, const ForecastCell& total) const;
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure = QString());
    void readQuantities();

    DateRange* dates() const { return dates_; }
    CodeRange* families_ = nullptr;
    CodeRange* companyRange_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* companies_ = nullptr;
    FamilyKind kind_;
    CompanyPivot pivot_{2, 4};
    FamilyWalk<ForecastCell> walk_;
    // Open / delivered by company, key (and family), for one run.
    QHash<QString, ForecastCell> quantities_;
};

} // namespace kpx
