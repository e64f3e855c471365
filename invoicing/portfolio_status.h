#pragma once
// "Acompanhamento da Carteira de Clientes por Status": what the customers
// were invoiced in a consulted month beside a later, compared month, per
// customer status, per customer, or per customer within status (a bold
// subtotal per status); "Todos os Clientes" adds the customers invoiced in
// neither month and those never invoiced. Heading sort (Status and
// Cliente), printout and export.
#include "portfolio_screen.h"

namespace kpx {

class PortfolioStatusScreen : public PortfolioScreen {
    Q_OBJECT
public:
    explicit PortfolioStatusScreen(QWidget* parent = nullptr);

    enum Summary { Status = 0, Customer = 1, StatusCustomer = 2 };

    // The statements of a run (the benchmark and tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The compared month's value of a key (a status or a customer; with
    // the customer's status in summary 2).
    QString comparedSql(const QString& key, const QString& status) const;
    // The compared month's values of every key at once: comparedSql's
    // conditions without the key, grouped by it (xParam, and the status as
    // xParam1 in summary 2).
    QString comparedGroupedSql() const;
    // Every statement the last "Consultar" sent, in order, when recording.
    void setRecording(bool on) { recording_ = on; }
    const QStringList& statements() const { return ran_; }

    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString partnerRanges() const;  // states, markets, routes
    QString companyRange() const;
    QString permission() const;
    QString monthConditions(const QString& month) const override { return monthConditions(month, false); }
    QString monthConditions(const QString& month, bool companiesFirst) const;
    static QString customersOf(const QString& month);
    QString idleConditions() const override;
    QString neverInvoicedConditions() const override;

    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* routes_ = nullptr;
    CodeRange* companies_ = nullptr;
    bool recording_ = false;
    QStringList ran_;
};

} // namespace kpx
