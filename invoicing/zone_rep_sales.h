#pragma once
// "Previsão de Vendas/Expedição/Faturamento por Zona de Atuação/Família de
// Vendas ou Produto x Representante": over a range of months, the orders
// entered ("Pedidos Cadastrados", by registration day) or the shipments and
// invoicing ("Expedição/Faturamento", by month), as quantity or value, per
// zone, per product or sales family within each zone, against the
// representatives; each row with its total, the mean per representative
// column and the zone's sales quota of the row. Printout and export; no
// heading sort, no drill-down.
#include <QHash>

#include "zone_rep_crosstab.h"

namespace kpx {

class ZoneRepSalesScreen : public ZoneRepCrossTabScreen {
    Q_OBJECT
public:
    enum Source { Orders = 0, Invoicing = 1 };
    explicit ZoneRepSalesScreen(QWidget* parent = nullptr);

    int source() const { return first_->index(); }

    QString representativeListSql() const override;
    QString mainSql(const QString& bound = QString()) const override;
    // The quota of every row of the summary chosen, in one grouped
    // statement: the figures SumRepQuota gives row by row.
    QString quotaSql() const;
    QString periodPickSql() const override;

protected:
    QString unitLabel() const override;
    RowNames::Named familyNamed() const override;
    bool meanAndQuota() const override { return true; }
    void readQuotas() override;
    Currency quotaOf(const QString& zone, const QString& key) const override;
    QString titleLead() const override;
    QString representativeColumn() const override;

private:
    QString view() const;
    QString conditions() const;
    void followChoices();

    QHash<QString, Currency> quotas_;
};

} // namespace kpx
