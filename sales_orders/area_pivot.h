#pragma once
// "Previsão de Vendas por Área": orders by state, delivery route or
// representative, or routes within states and representatives within
// routes, per company.
#include "company_pivot_screen.h"

namespace kpx {

class AreaPivotScreen : public CompanyPairPivotScreen {
    Q_OBJECT
public:
    explicit AreaPivotScreen(QWidget* parent = nullptr);
};

} // namespace kpx
