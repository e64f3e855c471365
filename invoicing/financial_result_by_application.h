#pragma once
// "Demonstrativo do Resultado Financeiro de Vendas por Aplicação": the
// statement of the financial result of sales month by month, one block per
// application invoiced in a range of months, companies and applications
// (a bold application row, the fifteen rows, a bold empty separator between
// blocks); a double-click on a month cell of a block lists that
// application's invoices of the month; printout and export.
#include <QStringList>
#include <optional>

#include "financial_statement.h"
#include "query_screen.h"

namespace kpx {

class FinancialResultByApplicationScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit FinancialResultByApplicationScreen(QWidget* parent = nullptr);

    const QStringList& months() const { return months_; }
    const QStringList& applications() const { return applications_; }
    // The list of applications, the three statements of an application's
    // month, and the invoice list behind it.
    QString listSql() const;
    QString monthSql(FinancialStatement::Query q, const QString& yyyymm, const QString& application) const;
    // The same sums of every application and month of the range at once
    // (application and month leading, grouped by both): what a run reads.
    QString groupedSql(FinancialStatement::Query q) const;
    QString invoiceSql(const QString& yyyymm, const QString& application) const;
    // A double-click on a cell: the invoices of its month and block.
    void cellDoubleClicked();

protected:
    bool checkSelection() override;
    int listKeys() override;
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

private:
    // The months, companies and applications of the boxes and the user's
    // permission, on `view`.
    QString periodConditions(const QString& view) const;
    CodeRange* companies_ = nullptr;
    CodeRange* applicationRange_ = nullptr;
    QStringList months_;
    QStringList applications_;
    // The run's sums, read while the applications are listed.
    void startSums();
    std::optional<FinancialStatement::GroupedRead> sums_;
};

} // namespace kpx
