#include "register_budget_screens.h"

#include "budget_entry_screen.h"
#include "screen_registry.h"

namespace kpx {

void registerBudgetScreens() {
    RegisterScreen(QStringLiteral("131"), [] { return new BudgetEntryScreen; });
}

} // namespace kpx
