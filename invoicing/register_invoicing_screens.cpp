/*
 * Ties function codes to the screens they open. One call to the function hands the registry a
 * series of pairs, each a code and a small factory, and no screen is built at that moment. A
 * screen comes into being when the registry runs the factory stored under its code. The function
 * therefore has to run before the first code is looked up, and a screen left out of the list
 * cannot be opened through a code registered here. The long row of includes is needed because a
 * factory that calls new must see the full class.
 */
#include "register_invoicing_screens.h"

#include "abc_customer.h"
#include "abc_family_product.h"
#include "abc_overdue.h"
#include "abc_representative.h"
#include "annual_customer_invoicing.h"
#include "annual_product_invoicing.h"
#include "budget_cost_comparison.h"
#include "customer_coverage_family.h"
#include "customer_coverage_month.h"
#include "customers_without_purchases.h"
#include "inactive_customers.h"
#include "quota_financial_screen.h"
#include "quota_follow_up.h"
#include "annual_state_invoicing.h"
#include "family_price_variation.h"
#include "period_family_invoicing.h"
#include "portfolio_evolution.h"
#include "portfolio_status.h"
#include "status_rep_evolution.h"
#include "route_market_evolution.h"
#include "promotion_evolution.h"
#include "annual_rep_invoicing.h"
#include "annual_zone_rep_customer.h"
#include "financial_result.h"
#include "financial_result_by_application.h"
#include "freight_expenses.h"
#include "note_type_invoicing.h"
#include "region_price_variation.h"
#include "rep_quota_invoicing.h"
#include "rep_region_invoicing.h"
#include "sales_summaries.h"
#include "rep_price_variation.h"
#include "semester_shipment_quota.h"
#include "shipment_quota.h"
#include "zone_rep_quota_tab.h"
#include "zone_rep_sales.h"
#include "zone_rep_evolution.h"
#include "stock_without_sales.h"
#include "valued_stock.h"
#include "zone_family_invoicing.h"
#include "zone_period_invoicing.h"
#include "yearly_by_region.h"
#include "yearly_by_region_customer.h"
#include "yearly_by_market_route.h"
#include "screen_registry.h"

namespace kpx {

// The codes are text, not numbers: "1211" and "12110" are two different keys, though one begins
// with the other. No code occurs twice in the list, and a new entry has to keep it so.
void registerInvoicingScreens() {
    // The pattern of the whole list: the lambda captures nothing, so it can be kept and run at any
    // later time, and each run makes a new object. No parent is passed, so whoever runs the
    // factory receives a screen that no other object owns yet.
    RegisterScreen(QStringLiteral("1211"), [] { return new AnnualProductInvoicingScreen; });
    RegisterScreen(QStringLiteral("1212"), [] { return new ShipmentQuotaScreen; });
    RegisterScreen(QStringLiteral("1213"), [] { return new SemesterShipmentQuotaScreen; });
    RegisterScreen(QStringLiteral("1214"), [] { return new AnnualCustomerInvoicingScreen; });
    RegisterScreen(QStringLiteral("1215"), [] { return new AnnualStateInvoicingScreen; });
    // The entries do not follow the order of their codes; 1218 stands before 1216 here. Search for
    // the code itself before choosing a free one instead of looking at the neighbouring lines.
    RegisterScreen(QStringLiteral("1218"), [] { return new PeriodFamilyInvoicingScreen; });
    RegisterScreen(QStringLiteral("1216"), [] { return new AbcFamilyProductScreen; });
    RegisterScreen(QStringLiteral("1217"), [] { return new QuotaFinancialScreen; });
    RegisterScreen(QStringLiteral("1219"), [] { return new FamilyPriceVariationScreen; });
    RegisterScreen(QStringLiteral("12110"), [] { return new StockWithoutSalesScreen; });
    RegisterScreen(QStringLiteral("12111"), [] { return new ValuedStockScreen; });
    // With this line the codes that begin with 121 are complete from ending 1 to ending 12,
    // without a gap.
    RegisterScreen(QStringLiteral("12112"), [] { return new BudgetCostComparisonScreen; });
    // Codes that begin with 123 start here, but more of them follow further down, after entries
    // that begin with 122.
    RegisterScreen(QStringLiteral("1234"), [] { return new FinancialResultScreen; });
    RegisterScreen(QStringLiteral("12316"), [] { return new FreightExpensesScreen; });
    RegisterScreen(QStringLiteral("12311"), [] { return new FinancialResultByApplicationScreen; });
    RegisterScreen(QStringLiteral("1221"), [] { return new RepQuotaInvoicingScreen; });
    RegisterScreen(QStringLiteral("1222"), [] { return new RepRegionInvoicingScreen; });
    RegisterScreen(QStringLiteral("1223"), [] { return new AbcRepresentativeScreen; });
    // Shares the base class KeyVariationScreen with the screen under 12217. They remain separate
    // entries because each brings its own view, ranges and keys.
    RegisterScreen(QStringLiteral("12313"), [] { return new RegionPriceVariationScreen; });
    RegisterScreen(QStringLiteral("12314"), [] { return new CustomerSalesSummaryScreen; });
    RegisterScreen(QStringLiteral("12315"), [] { return new MarketSalesSummaryScreen; });
    RegisterScreen(QStringLiteral("12212"), [] { return new ZoneRepSalesScreen; });
    RegisterScreen(QStringLiteral("12214"), [] { return new ZoneRepQuotaTabScreen; });
    RegisterScreen(QStringLiteral("12210"), [] { return new ZoneRepEvolutionScreen; });
    RegisterScreen(QStringLiteral("12211"), [] { return new PortfolioEvolutionScreen; });
    RegisterScreen(QStringLiteral("12216"), [] { return new NoteTypeInvoicingScreen; });
    RegisterScreen(QStringLiteral("12217"), [] { return new RepPriceVariationScreen; });
    // The endings used after 122 run from 1 to 17 except 8, which no entry in this list takes.
    RegisterScreen(QStringLiteral("1229"), [] { return new QuotaFollowUpScreen; });
    RegisterScreen(QStringLiteral("1224"), [] { return new ZoneFamilyInvoicingScreen; });
    RegisterScreen(QStringLiteral("1225"), [] { return new ZonePeriodInvoicingScreen; });
    RegisterScreen(QStringLiteral("1226"), [] { return new CustomerCoverageFamilyScreen; });
    RegisterScreen(QStringLiteral("1227"), [] { return new CustomerCoverageMonthScreen; });
    RegisterScreen(QStringLiteral("12213"), [] { return new AnnualRepInvoicingScreen; });
    RegisterScreen(QStringLiteral("12215"), [] { return new AnnualZoneRepCustomerScreen; });
    RegisterScreen(QStringLiteral("1238"), [] { return new CustomersWithoutPurchasesScreen; });
    RegisterScreen(QStringLiteral("12310"), [] { return new InactiveCustomersScreen; });
    RegisterScreen(QStringLiteral("1236"), [] { return new YearlyByRegionScreen; });
    RegisterScreen(QStringLiteral("1235"), [] { return new AbcCustomerScreen; });
    RegisterScreen(QStringLiteral("1239"), [] { return new AbcOverdueScreen; });
    RegisterScreen(QStringLiteral("1231"), [] { return new PortfolioStatusScreen; });
    RegisterScreen(QStringLiteral("1232"), [] { return new StatusRepEvolutionScreen; });
    RegisterScreen(QStringLiteral("12312"), [] { return new RouteMarketEvolutionScreen; });
    RegisterScreen(QStringLiteral("1233"), [] { return new PromotionEvolutionScreen; });
    RegisterScreen(QStringLiteral("12317"), [] { return new YearlyByRegionCustomerScreen; });
    // The last entry has no special place: as the codes are distinct, the lines can be moved
    // without changing which screen a code opens.
    RegisterScreen(QStringLiteral("1237"), [] { return new YearlyByMarketRouteScreen; });
}

} // namespace kpx
