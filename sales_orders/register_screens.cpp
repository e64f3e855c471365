#include "register_screens.h"

#include "customer_listing.h"
#include "screen_registry.h"
#include "status_dashboard.h"
#include "zone_pivot.h"

namespace kpx {

void registerSalesOrderScreens() {
    RegisterScreen(QStringLiteral("111"), [] { return new ZonePivotScreen; });
    RegisterScreen(QStringLiteral("115"), [] { return new StatusDashboardScreen; });
    RegisterScreen(QStringLiteral("1114"), [] { return new CustomerListingScreen; });
}

} // namespace kpx
