/*
 * Ties the sales order screens to the text keys they are opened by. A single function hands the
 * registry one key and one small factory per screen, so registering builds no screen; a factory
 * makes a new one, with no parent, whenever it is called.
 */
#include "register_screens.h"

#include "annual_family_orders.h"
#include "area_pivot.h"
#include "customer_listing.h"
#include "family_quota.h"
#include "first_sale.h"
#include "market_pivot.h"
#include "order_type_pivot.h"
#include "orders_forecast.h"
#include "quota_by_rep.h"
#include "rep_family_quota.h"
#include "screen_registry.h"
#include "state_zone_market.h"
#include "status_dashboard.h"
#include "zone_rep_attendance.h"
#include "zone_rep_situation.h"
#include "zone_pivot.h"

namespace kpx {

// Each key stands here once, and the list is not in numeric order. "111" is also the beginning of
// "1110" to "1114", so keys tell screens apart when compared whole, not by prefix.
void registerSalesOrderScreens() {
    RegisterScreen(QStringLiteral("111"), [] { return new ZonePivotScreen; });
    RegisterScreen(QStringLiteral("112"), [] { return new MarketPivotScreen; });
    RegisterScreen(QStringLiteral("113"), [] { return new AreaPivotScreen; });
    RegisterScreen(QStringLiteral("115"), [] { return new StatusDashboardScreen; });
    RegisterScreen(QStringLiteral("118"), [] { return new StateZoneMarketScreen; });
    RegisterScreen(QStringLiteral("119"), [] { return new OrderTypePivotScreen; });
    RegisterScreen(QStringLiteral("1114"), [] { return new CustomerListingScreen; });
    RegisterScreen(QStringLiteral("117"), [] { return new QuotaByRepScreen; });
    RegisterScreen(QStringLiteral("1228"), [] { return new ZoneRepSituationScreen; });
    RegisterScreen(QStringLiteral("116"), [] { return new FamilyQuotaScreen; });
    RegisterScreen(QStringLiteral("1113"), [] { return new AnnualFamilyOrdersScreen; });
    RegisterScreen(QStringLiteral("114"), [] { return new OrdersForecastScreen; });
    RegisterScreen(QStringLiteral("1111"), [] { return new RepFamilyQuotaScreen; });
    RegisterScreen(QStringLiteral("1110"), [] { return new ZoneRepAttendanceScreen; });
    RegisterScreen(QStringLiteral("1112"), [] { return new FirstSaleScreen; });
}

} // namespace kpx
