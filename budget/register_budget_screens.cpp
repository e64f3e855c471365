#include "register_budget_screens.h"

#include "budget_entry_screen.h"
#include "budget_followup_screen.h"
#include "budget_print_screen.h"
#include "screen_registry.h"

namespace kpx {

void registerBudgetScreens() {
    RegisterScreen(QStringLiteral("131"), [] { return new BudgetEntryScreen; });
    RegisterScreen(QStringLiteral("132"), [] { return new BudgetFollowupScreen; });
    RegisterScreen(QStringLiteral("137"), [] { return new BudgetPrintScreen; });
}

} // namespace kpx
