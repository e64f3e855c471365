#pragma once
// "Performance por Zona/Representante x Família": how well the sales force
// covers its customers family by family over a range of months: per zone,
// or per representative within each zone with the zone's bold subtotal,
// the customers served in each sales family and their share of the row's
// served customers, then the active, inactive and served customers of the
// portfolio and the coverage (served against active). The coverage screen
// with the sales families as its column pairs.
#include "coverage_screen.h"

namespace kpx {

class CustomerCoverageFamilyScreen : public CoverageScreen {
    Q_OBJECT
public:
    explicit CustomerCoverageFamilyScreen(QWidget* parent = nullptr);
};

} // namespace kpx
