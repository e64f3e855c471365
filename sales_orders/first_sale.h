#pragma once
// "Primeira Venda por Representante": the customers' first orders
// registered between two dates, per representative of the order itself:
// one bold row per representative, one row per first-sale order (company,
// unit, customer, order, registration day, gross and net value of its
// deliveries not cancelled) and a subtotal with the customers counted. A
// first sale is the customer's first order in its company ("por Empresa"),
// or one registered on the customer's first day in the whole group ("no
// Grupo", the default). No existence query; printout and export.
#include <QHash>

#include "query_screen.h"

namespace kpx {

class FirstSaleScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit FirstSaleScreen(QWidget* parent = nullptr);

    bool perCompany() const { return scope_->checked() == 1; }
    // The statements of a run (tests and the benchmark run them beside it).
    QString mainSql() const;
    QString representativePickSql() const;

    // One printed row of the result grid (two lines when the customer runs
    // past column 86).
    QStringList printLines(int row) const;
    void printBody(Report& r) override;

protected:
    int listKeys() override { return 1; }
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure = QString());
    QString customersText(qint64 n) const;

    CodeRange* companies_ = nullptr;
    CodeRange* representatives_ = nullptr;
    OptionGroup* scope_ = nullptr;
    // The counters of the last run.
    qint64 repCount_ = 0, customers_ = 0;
    Currency gross_, net_;
};

} // namespace kpx
