#pragma once
// "Acompanhamento Pedidos de Vendas x Cotas de Vendas por Representante":
// orders against the sales quota over a range of months, by zone,
// representative or both, with the attainment, the cancelled orders, the
// share of the total quota and the excess over it; printout and export.
#include "zone_rep_quota.h"

namespace kpx {

class QuotaByRepScreen : public ZoneRepQuotaScreen {
    Q_OBJECT
public:
    explicit QuotaByRepScreen(QWidget* parent = nullptr);

    // The statements of a run (tests run them beside the screen).
    QString existenceSql() const override;
    QString mainSql() const override;
    QString view() const;

    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const override;
    QString repPickSql() const override;
    QString periodPickSql(bool initial) const override;

protected:
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString filterBlock() const;
    // The row's figures from its orders O, cancelled C and quota Q.
    std::vector<Currency> values(const QuotaSums& s) const override;
    void writeShares(const Currency& totalQuota);
};

} // namespace kpx
