#pragma once
// "Consulta Orçamento" (menu 1.3.5): the deliveries of the budgets of the
// session's company and unit that still have a line booked to the budget
// application, by expected delivery date: under each date a row per
// budget (customer, representative, delivery city and state), under it its
// lines due that day with quantity, gross and net value converted into the
// chosen currency, and a blank row closing the date. Filters: emission and
// delivery dates (blank: no limit), customer kinds and codes,
// representatives, budget numbers, currency and "Entregas em atraso"
// (deliveries due up to the server's today). "Imprimir" prints the grid as
// it stands under a header of the filters as they stand.
#include <QHash>
#include <QPair>

#include "currency.h"
#include "query_screen.h"

class QCheckBox;

namespace kpx {

class BudgetDeliveryQueryScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit BudgetDeliveryQueryScreen(QWidget* parent = nullptr);
    ~BudgetDeliveryQueryScreen() override;

    // The statement of "Consultar" for the filters as they stand (checked
    // by checkFilters() or "Consultar"); `today` is the server's day
    // 'YYYYMMDD' that "Entregas em atraso" bounds the deliveries with.
    QString mainSql(const QString& today) const;

    QCheckBox* chkEmAtraso() const { return late_; }
    // True while the report prints (closing the screen then cuts it short).
    bool printing() const { return printing_; }
    void setPrinting(bool on) { printing_ = on; }

    // The grid's rows under the page header: a date row one line, a budget
    // row two, a line or blank row one.
    void printBody(Report& r) override;
    // The printed lines of one grid row.
    QStringList linesOf(int row) const;

protected:
    int listKeys() override { return 1; }  // no existence query: nothing found shows a blank row
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Place {
        QString city, state;
    };
    Place deliveryPlace(const QString& kind, const QString& code, const QString& number);
    QString repName(const QString& rep);
    QString rangeText(const DateRange& d, const QString& stem) const;

    PartnerRange customers_;
    DateRange* deliveries_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* budgets_ = nullptr;
    QCheckBox* late_ = nullptr;
    bool printing_ = false;

    // One run's lookups: each delivery address and each representative's
    // name is read once.
    QHash<QString, Place> places_;
    QHash<QString, QString> repNames_;
};

} // namespace kpx
