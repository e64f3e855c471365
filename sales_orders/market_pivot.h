#pragma once
// "Previsão de Vendas por Mercado": orders by market, by representative or
// by representative within each market, per company.
#include "company_pivot_screen.h"

namespace kpx {

class MarketPivotScreen : public CompanyPairPivotScreen {
    Q_OBJECT
public:
    explicit MarketPivotScreen(QWidget* parent = nullptr);
};

} // namespace kpx
