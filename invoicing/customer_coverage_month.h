#pragma once
// "Performance por Zona/Representante no Período": how well the sales
// force covers its customers month by month: per zone, or per
// representative within each zone with the zone's bold subtotal, the
// customers served in each month of the period and their share of the
// row's active customers, then the active, inactive and served customers
// of the portfolio and the coverage (served against active). The coverage
// screen with the months of the period as its column pairs.
#include "coverage_screen.h"

namespace kpx {

class CustomerCoverageMonthScreen : public CoverageScreen {
    Q_OBJECT
public:
    explicit CustomerCoverageMonthScreen(QWidget* parent = nullptr);
};

} // namespace kpx
