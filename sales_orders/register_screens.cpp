#include "register_screens.h"

#include "screen_registry.h"
#include "status_dashboard.h"
#include "zone_pivot.h"

namespace kpx {

void registerSalesOrderScreens() {
    RegisterScreen(QStringLiteral("111"), [] { return new ZonePivotScreen; });
    RegisterScreen(QStringLiteral("115"), [] { return new StatusDashboardScreen; });
}

} // namespace kpx
