/*
 * Supplies the shared coverage screen with the form name, title and menu name of the family view,
 * leaving its other settings at their defaults.
 */
#include "customer_coverage_family.h"

namespace kpx {

namespace {
CoverageSetup screenSetup() {
    return {.screen = {.formName = QStringLiteral("frmConFatPeR"),
                       .title = QString::fromUtf8("Performance por Zona/Representante x Família"),
                       .menuName = QStringLiteral("mnuConFatPeR")}};
}
} // namespace

CustomerCoverageFamilyScreen::CustomerCoverageFamilyScreen(QWidget* parent) : CoverageScreen(screenSetup(), parent) {}

} // namespace kpx
