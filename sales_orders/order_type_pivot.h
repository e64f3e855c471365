#pragma once
// "Previsão de Vendas por Tipo de PV": order values by order type, by
// representative or by representative within each order type, per company,
// within a range of representatives.
#include "company_pivot_screen.h"

namespace kpx {

class OrderTypePivotScreen : public CompanyPairPivotScreen {
    Q_OBJECT
public:
    explicit OrderTypePivotScreen(QWidget* parent = nullptr);
};

} // namespace kpx
