/*
 * Gives the screen registry a function code and a factory for each utilities screen, so a screen
 * is built when its factory runs and not at registration.
 */
#include "register_utilities_screens.h"

#include "code_table_screen.h"
#include "company_permission_screen.h"
#include "connections_query_screen.h"
#include "folder_screen.h"
#include "function_permission_screen.h"
#include "permissions_query_screen.h"
#include "screen_registry.h"

namespace kpx {

void registerUtilitiesScreens() {
    // The codes are strings, so 9171 and 9172 are entries of their own. Each factory call returns
    // a new screen without a parent, leaving its ownership to the caller.
    RegisterScreen(QStringLiteral("911"), [] { return new FunctionCatalogueScreen; });
    RegisterScreen(QStringLiteral("912"), [] { return new CompanyPermissionScreen; });
    RegisterScreen(QStringLiteral("913"), [] { return new FunctionPermissionScreen; });
    RegisterScreen(QStringLiteral("916"), [] { return new EmailParamsScreen; });
    RegisterScreen(QStringLiteral("9171"), [] { return new PrintParamsScreen; });
    RegisterScreen(QStringLiteral("9172"), [] { return new BudgetStatusScreen; });
    RegisterScreen(QStringLiteral("914"), [] { return new PermissionsQueryScreen; });
    RegisterScreen(QStringLiteral("915"), [] { return new ConnectionsQueryScreen; });
}

} // namespace kpx
