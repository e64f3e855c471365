#pragma once
// "Faturamento no período por Família de Vendas": for a range of months,
// per sales family, product, or product within its family, the shipped
// quantity, the invoiced value, the unit value and the cost of the goods
// invoiced, month by month and for the whole period, over ranges of
// companies, representatives, families and products; printout and export.
#include <QStringList>

#include "family_walk.h"
#include "query_screen.h"

namespace kpx {

// The four figures of a month (the unit value is value / quantity). The
// cost is the view's own figure, negative for a sale; a cost that could
// not be read is shown blank, never as 0.
struct PeriodFigures {
    Currency quantity, value, cost;
    bool costFailed = false;
    PeriodFigures& operator+=(const PeriodFigures& o) {
        quantity += o.quantity;
        value += o.value;
        cost += o.cost;
        costFailed = costFailed || o.costFailed;
        return *this;
    }
};

class PeriodFamilyInvoicingScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit PeriodFamilyInvoicingScreen(QWidget* parent = nullptr);

    static constexpr int kMaxMonths = 120;  // the month groups a query holds

    int summaryKind() const { return summary_->index(); }
    int totalChoice() const { return total_->index(); }  // 0 "Ano", 1 "Mensal"
    // The months of the period as 'YYYYMM' (after the checks of "Consultar").
    QStringList periodMonths() const;

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The cost of one record: the month's, of the family and the item by
    // the summary (0: the family within the product range; 1: the item
    // within the family range; 2: that family and item).
    QString costSql(int summary, const QString& family, const QString& item, const QString& month) const;
    QString representativePickSql() const;

    void printBody(Report& r) override;

protected:
    bool checkSelection() override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString conditions() const;
    // The cost of a record, with the error box of a failed read.
    PeriodFigures cost(const QString& family, const QString& item, const QString& month);
    QStringList figures(const std::vector<PeriodFigures>& months, const PeriodFigures& total) const;
    void writeHeadings(FlexGrid* g);

    CodeRange* companies_ = nullptr;
    CodeRange* representatives_ = nullptr;
    CodeRange* families_ = nullptr;
    CodeRange* products_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* total_ = nullptr;
    FamilyWalk<PeriodFigures> walk_;
    QStringList months_;  // the months of the run
};

} // namespace kpx
