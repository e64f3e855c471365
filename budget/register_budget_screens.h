#pragma once
// The budget screens of the main program, registered under the function
// codes of their menu entries.
namespace kpx {
void registerBudgetScreens();
}
