#pragma once
// "Expedição/Faturamento anual por Produto/Empresa": for one year, the
// shipped quantity or the invoiced value of each sales or material family,
// item, or item within its family, month by month, with the year's total
// and its monthly average, over a range of companies; printout and export.
#include "annual_screen.h"

namespace kpx {

class AnnualProductInvoicingScreen : public AnnualFamilyScreen {
    Q_OBJECT
public:
    explicit AnnualProductInvoicingScreen(QWidget* parent = nullptr);

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString view() const;  // VIEWFTFAMILIAITEM or VIEWFTCOMCITEM
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;

protected:
    QString printTitle() const override;

private:
    QString conditions() const;
    QString unit() const override;
};

} // namespace kpx
