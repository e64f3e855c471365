#include "customer_coverage_family.h"

namespace kpx {

namespace {
CoverageSetup screenSetup() {
    CoverageSetup s;
    s.screen.formName = QStringLiteral("frmConFatPeR");
    s.screen.title = QString::fromUtf8("Performance por Zona/Representante x Família");
    s.screen.menuName = QStringLiteral("mnuConFatPeR");
    s.screen.headingRows = 2;
    s.screen.exportMinRows = 2;
    s.families = true;
    return s;
}
} // namespace

CustomerCoverageFamilyScreen::CustomerCoverageFamilyScreen(QWidget* parent) : CoverageScreen(screenSetup(), parent) {}

} // namespace kpx
