#pragma once
// "Clientes sem Compras no período": the customers with no invoicing in
// the user's companies from the first month of a period on ("Ano Atual" to
// "Ult. 3 meses"), and, unless "Todos os Clientes" is ticked, invoiced
// before it; by customer, customer group (CNPJ root, legal persons), state,
// market or delivery route, each row with its last purchase (a row without
// one is left out). A double-click lists the invoices behind a row;
// heading sort, printout and export.
#include <QStringList>

#include "last_purchase.h"
#include "query_screen.h"

class QCheckBox;

namespace kpx {

class HeadingSort;

class CustomersWithoutPurchasesScreen : public QueryScreen {
    Q_OBJECT
public:
    enum Kind { Customer, CustomerGroup, State, Market, Route };
    // Hidden columns: the sort keys of the last purchase (4, 5) and the
    // keys each row was built from (6: the key, 7: the second value).
    enum { kKeyCol = 6, kSecondCol = 7, kCols = 8 };

    explicit CustomersWithoutPurchasesScreen(QWidget* parent = nullptr);

    int kind() const;
    QCheckBox* chkTodosClientes() const { return all_; }
    // The first month of the last query's period, 'MMYYYY' (empty after "Limpar").
    const QString& periodStart() const { return periodStart_; }

    QString countSql() const;
    QString mainSql() const;
    // The last purchase of a row's key (and second value) by the grouping kind.
    LastPurchase lastPurchase(const QString& key, const QString& second);
    // The invoices behind a result row, from the keys kept with it.
    QString invoiceSql(int row) const;

    // Every last-purchase statement of a query, when recording (benchmarks).
    void setRecording(bool on) { recording_ = on; }
    const QStringList& lastPurchaseStatements() const { return ran_; }

protected:
    int listKeys() override;
    void fillResult() override;
    void clearMore() override;
    void drillDown(int row) override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString filters() const;

    OptionGroup* period_ = nullptr;
    OptionGroup* summary_ = nullptr;
    QCheckBox* all_ = nullptr;
    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* routes_ = nullptr;
    CodeRange* statuses_ = nullptr;
    CodeRange* reps_ = nullptr;
    HeadingSort* sort_ = nullptr;
    QString periodStart_;
    bool recording_ = false;
    QStringList ran_;
};

} // namespace kpx
