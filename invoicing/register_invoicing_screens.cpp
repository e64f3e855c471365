#include "register_invoicing_screens.h"

#include "annual_customer_invoicing.h"
#include "annual_product_invoicing.h"
#include "screen_registry.h"

namespace kpx {

void registerInvoicingScreens() {
    RegisterScreen(QStringLiteral("1211"), [] { return new AnnualProductInvoicingScreen; });
    RegisterScreen(QStringLiteral("1214"), [] { return new AnnualCustomerInvoicingScreen; });
}

} // namespace kpx
