#pragma once
// "Despesas de frete por UF/Cliente/Representante/Rota": over a range of
// months, the gross revenue, taxes and commissions of the invoices grouped
// by one of twelve groupings of state, customer, representative and
// delivery route (optionally per month), beside each group the freight of
// its invoices and its freight expenses, and the net revenue (revenue less
// taxes, commissions and freight; the expenses are shown, not
// subtracted). "Desp. Frete" adds one row per expense type under each
// row. Heading sort (not with the expense rows), printout, export, and a
// double-click lists the invoices behind a row (with their freight from
// the "Frete" and "Desp. Frete" columns).
#include <QHash>

#include "freight_conditions.h"
#include "lookups.h"
#include "query_screen.h"
#include "row_names.h"

class QCheckBox;

namespace kpx {

class HeadingSort;

class FreightExpensesScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit FreightExpensesScreen(QWidget* parent = nullptr);

    int grouping() const { return summary_->index(); }
    bool expenseRows() const;
    bool perMonth() const;

    // The statements of a run (tests and the benchmark run them beside
    // the screen).
    FreightFilters filters() const;
    QString conditions() const;
    QString existenceSql() const;
    QString mainSql() const;
    QString freightSql(const FreightRow& row) const;
    // The expense sum of a row, or its rows per expense type.
    QString expenseSql(const FreightRow& row, bool perType) const;
    // The same for every row at once (what "Consultar" runs), grouped by
    // the rows' keys.
    QString groupedFreightSql() const;
    QString groupedExpenseSql(bool perType) const;
    // The invoices behind a row; `freight` joins their freight records.
    QString invoiceSql(const FreightRow& row, bool freight) const;
    // The keys a result row was built from (false for another row).
    bool rowKeys(int gridRow, FreightRow* row) const;

    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    void clearMore() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void drillDown(int row) override;

private:
    // Gathers the code a key cell will be named by, read as sets before the rows are written.
    void wantName(FreightDim d, const QString& key, bool described);
    QString keyCell(FreightDim d, const QString& key, bool described);
    QString keyOf(int gridRow) const;
    int keyCount() const;

    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    PartnerRange customers_;
    CodeRange* reps_ = nullptr;
    CodeRange* routes_ = nullptr;
    OptionGroup* summary_ = nullptr;
    QCheckBox* detailF_ = nullptr;
    QCheckBox* detailP_ = nullptr;
    HeadingSort* sort_ = nullptr;
    RowNames names_;
    QHash<QString, FreightRow> rows_;  // by the row's key cells and month
    Currency totals_[5];               // revenue, taxes, commissions, freight, expenses
};

} // namespace kpx
