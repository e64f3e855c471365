#pragma once
// "Situação por Zona/Representante no Período": for a date range, the
// quota, the orders (active and cancelled) and the invoicing (invoices and
// other invoices) side by side by zone, representative or both, with the
// differences and the shares invoiced; printout and export.
#include "zone_rep_quota.h"

namespace kpx {

class ZoneRepSituationScreen : public ZoneRepQuotaScreen {
    Q_OBJECT
public:
    explicit ZoneRepSituationScreen(QWidget* parent = nullptr);

    // The statements of a run (tests and the benchmark run them beside the screen).
    QString existenceSql() const override;
    QString mainSql() const override;

    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const override;
    QString repPickSql() const override;

protected:
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    enum Branch { Orders, Invoices, Quotas };
    QString conditions(Branch b) const;
    std::vector<Currency> values(const QuotaSums& s) const override;
};

} // namespace kpx
