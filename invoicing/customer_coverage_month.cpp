/*
 * Supplies the shared coverage screen with the form name, title and menu name of the monthly view
 * and switches its `families` setting off.
 */
#include "customer_coverage_month.h"

namespace kpx {

namespace {
CoverageSetup screenSetup() {
    return {.screen = {.formName = QStringLiteral("frmConFatPeM"),
                       .title = QString::fromUtf8("Performance por Zona/Representante no Período"),
                       .menuName = QStringLiteral("mnuConFatPeM")},
            .families = false};
}
} // namespace

CustomerCoverageMonthScreen::CustomerCoverageMonthScreen(QWidget* parent) : CoverageScreen(screenSetup(), parent) {}

} // namespace kpx
