#pragma once
// "Faturamento no período por Representante/Região": over a range of
// months, per representative, the invoices issued and the value invoiced in
// each state, optionally per zone of action and per municipality, as the
// period's totals and as monthly means (divided by the months of the
// period, with or without invoicing). Bold zone, state and representative
// subtotals after the lines they sum; the companies of the range add up in
// one line; "Total Geral" under the grid. A sales-family range keeps the
// customers that bought a family of it (their whole invoicing counts).
// Printout and export.
#include "pivot_walk.h"
#include "query_screen.h"

namespace kpx {

// The figures of a line: invoices issued and value invoiced.
struct InvoicesValue {
    qint64 invoices = 0;
    Currency value;
    InvoicesValue& operator+=(const InvoicesValue& o) {
        invoices += o.invoices;
        value += o.value;
        return *this;
    }
};

class RepRegionInvoicingScreen : public QueryScreen {
    Q_OBJECT
public:
    enum Summary { SummaryState = 0, SummaryZone = 1, SummaryTown = 2 };
    static inline const QString kFamilyFrom = QString(10, QLatin1Char(' '));
    static inline const QString kFamilyTo = QStringLiteral("ZZZZZZZZZZ");

    explicit RepRegionInvoicingScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    // The months of the period (at least 1): the divisor of the means.
    int monthCount() const;

    // The statements of a run (tests and the benchmark run them beside
    // the screen).
    QString conditions() const;
    QString familyCondition() const;
    QString existenceSql() const;
    QString mainSql() const;

    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    // The key columns of a line as the printout cuts them, from a grid row.
    QString keyPart(int row, bool heading) const;
    // A blank and the last four columns, each right-aligned in 18.
    static QString figures(FlexGrid* g, int row, int firstCol, bool upper);

    CodeRange* companies_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* towns_ = nullptr;
    CodeRange* families_ = nullptr;
    OptionGroup* summary_ = nullptr;
    BasicPivotWalk<InvoicesValue> walk_;
    int months_ = 1;
};

} // namespace kpx
