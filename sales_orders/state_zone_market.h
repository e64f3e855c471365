#pragma once
// "PV no período por UF/Zona/Mercado": the orders registered in a range of
// months, grouped by state, zone of action or market and, within a group,
// by representative and customer: value of the chosen kind, items per
// order and value per order, a bold subtotal closing each group and the
// "Total Geral" line; printout and the orders behind a row.
#include <optional>
#include <vector>

#include "query_screen.h"
#include "row_names.h"
#include "sql_conditions.h"

namespace kpx {

class StateZoneMarketScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit StateZoneMarketScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }  // 0 UF, 1 Zona, 2 Mercado
    int valueKind() const { return valueKind_->index(); }  // 0 total, 1 invoiced, 2 balance
    bool net() const { return value_->checked() != 1; }

    // The statements of a run (tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The order list behind a result row (empty for a row without codes).
    QString drillDownSql(int row) const;

    // The month pick list of this server kind.
    static QString monthPickSql();

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    void drillDown(int row) override;

private:
    // The companies the user may see, as the pick lists name them.
    static QString userCompanies(SqlConditions::Start start = SqlConditions::And);
    // The codes behind a result row: a row's text shows codes joined to
    // names, so the drill-down takes them from here and never re-reads them
    // from the text.
    struct RowKey {
        QString group, customer, rep;
        bool subtotal = false;
    };
    struct Sums {
        qint64 orders = 0;
        qint64 items = 0;
        Currency value;
        Sums& operator+=(const Sums& o) {
            orders += o.orders;
            items += o.items;
            value += o.value;
            return *this;
        }
    };

    QString filterPieces(bool compactUfZone) const;
    QString valueColumn() const;
    QString valueHeading() const;
    std::optional<RowNames::Named> groupNamed() const;
    void writeFigures(FlexGrid* g, int row, const Sums& s, bool bold, bool prepareWide);
    void matchColumnWidths();

    CodeRange* companies_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* markets_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* valueKind_ = nullptr;
    OptionGroup* value_ = nullptr;

    // One run's working values.
    std::vector<RowKey> keys_;  // by result-grid row
    Sums grand_;
};

} // namespace kpx
