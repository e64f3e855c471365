#pragma once
// "Demonstrativo do Resultado Financeiro de Vendas": the financial result
// of sales month by month over a range of months, companies, states,
// markets, zones and partners (the fifteen rows of the statement, "Total"
// and "Média"); a click on a month heading lists that month's invoices;
// printout and export.
#include <QStringList>

#include "financial_statement.h"
#include "query_screen.h"

namespace kpx {

class FinancialResultScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit FinancialResultScreen(QWidget* parent = nullptr);

    // The months of the last statement ('YYYYMM').
    const QStringList& months() const { return months_; }
    // The three statements of a month, and the invoice list behind it.
    QString monthSql(FinancialStatement::Query q, const QString& yyyymm) const;
    QString invoiceSql(const QString& yyyymm) const;
    // A click on a month heading: its invoices.
    void headingClicked();

protected:
    bool checkSelection() override;
    int listKeys() override;
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

private:
    // The month and the filters (" WHERE ..." without the permission join).
    QString conditions(const QString& view, const QString& yyyymm) const;

    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* zones_ = nullptr;
    PartnerRange partners_;
    QStringList months_;
};

} // namespace kpx
