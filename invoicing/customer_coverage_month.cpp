#include "customer_coverage_month.h"

namespace kpx {

namespace {
CoverageSetup screenSetup() {
    CoverageSetup s;
    s.screen.formName = QStringLiteral("frmConFatPeM");
    s.screen.title = QString::fromUtf8("Performance por Zona/Representante no Período");
    s.screen.menuName = QStringLiteral("mnuConFatPeM");
    s.screen.headingRows = 2;
    s.screen.exportMinRows = 2;
    s.families = false;
    return s;
}
} // namespace

CustomerCoverageMonthScreen::CustomerCoverageMonthScreen(QWidget* parent) : CoverageScreen(screenSetup(), parent) {}

} // namespace kpx
