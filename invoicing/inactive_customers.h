#pragma once
// "Clientes Inativos": the customers whose current status is an inactive
// one and that bought from the chosen companies, by the state of their
// purchases, the zone of their representative, or both in either order;
// each with its representative and last purchase, bold sub-group and
// group totals (count of customers and sum of their last purchases), the
// grand total under the grid; printout and export.
#include <QStringList>

#include "currency.h"
#include "last_purchase.h"
#include "query_screen.h"

namespace kpx {

class InactiveCustomersScreen : public QueryScreen {
    Q_OBJECT
public:
    enum Grouping { ByState, ByZone, ByStateZone, ByZoneState };

    explicit InactiveCustomersScreen(QWidget* parent = nullptr);

    int grouping() const;
    QString existenceSql() const;
    QString mainSql() const;
    LastPurchase lastPurchase(const QString& kind, const QString& code);

    void setRecording(bool on) { recording_ = on; }
    const QStringList& lastPurchaseStatements() const { return ran_; }

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

private:
    QString filters() const;

    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
    OptionGroup* summary_ = nullptr;
    // The whole result: customers listed and the sum of their last purchases.
    qint64 count_ = 0;
    Currency sum_;
    bool recording_ = false;
    QStringList ran_;
};

} // namespace kpx
