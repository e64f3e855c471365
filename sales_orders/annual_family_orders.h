#pragma once
// "Previsão de Vendas anual por Produto/Empresa": for one year, the order
// quantity or value of each sales or material family, item, or item within
// its family, month by month, with the year's total and its monthly
// average, over a range of companies; printout and export.
#include "annual_screen.h"

namespace kpx {

class AnnualFamilyOrdersScreen : public AnnualFamilyScreen {
    Q_OBJECT
public:
    explicit AnnualFamilyOrdersScreen(QWidget* parent = nullptr);

    int dateKind() const { return dateKind_->index(); }     // 0 registration, 1 planned

    // The statements of a run (tests run them beside the screen).
    QString kindCode() const;  // 'VC', 'VP', 'MC' or 'MP'
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;

protected:
    QString printTitle() const override;

private:
    QString conditions() const;
    QString unit() const override;

    OptionGroup* dateKind_ = nullptr;
};

} // namespace kpx
