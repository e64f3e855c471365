#pragma once
// "Cota de Vendas por Zona de Atuação/Família de Vendas, Materiais ou
// Produto x Representante": the sales quota of the periods inside a range
// of months, as quantity or estimated value, per zone, per product or per
// sales or material family within each zone, against the representatives.
// Printout and export; no heading sort, no drill-down.
#include "family_kind.h"
#include "zone_rep_crosstab.h"

namespace kpx {

class ZoneRepQuotaTabScreen : public ZoneRepCrossTabScreen {
    Q_OBJECT
public:
    explicit ZoneRepQuotaTabScreen(QWidget* parent = nullptr);

    bool materialFamilies() const { return kind_.material(); }

    QString representativeListSql() const override;
    QString mainSql(const QString& bound = QString()) const override;
    QString periodPickSql() const override;

protected:
    QString unitLabel() const override;
    RowNames::Named familyNamed() const override;
    QString familyFilterCaption() const override;
    QString titleLead() const override;
    QString printTitle() const override;
    QString representativeColumn() const override;

private:
    QString conditions() const;
    QString familyColumn() const;
    void relabel();

    FamilyKind kind_;
};

} // namespace kpx
