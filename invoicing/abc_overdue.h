#pragma once
// "ABC Inadimplência": the overdue receivables of a range of zones and
// companies per customer, customer group (legal persons sharing a CNPJ
// root), state or region, converted into one currency at the rates of the
// server's day, with the average per overdue installment and the share of
// the whole, ranked by share; chart, printout and export. A currency
// without a rate up to that day is named and no ranking is shown (amounts
// of different currencies are never added unconverted).
#include <QStringList>

#include "abc_ranking_screen.h"

namespace kpx {

class AbcOverdueScreen : public AbcRankingScreen {
    Q_OBJECT
public:
    explicit AbcOverdueScreen(QWidget* parent = nullptr);

    // The grouping index (there is no 2): the option "optResumo_<index>".
    enum Grouping { Customer = 0, CustomerGroup = 1, State = 3, Region = 4 };
    int grouping() const;
    QLineEdit* txtMoeda() const;
    // The day the amounts are converted at ('YYYYMMDD'), of the last query.
    const QString& conversionDay() const { return day_; }

    // The statements of a run.
    QString totalSql() const;
    QString mainSql() const;
    QString chartCaption() const override;

protected:
    bool checkSelection() override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printHeadings(Report& r) override;

private:
    QString ranges() const;
    QString heading() const;
    void refuse();

    CodeRange* zones_ = nullptr;
    CodeRange* companies_ = nullptr;
    OptionGroup* summary_ = nullptr;
    QString day_;
    Currency grandTotal_;
    Currency installments_;  // of every group
};

} // namespace kpx
