#pragma once
// The budget screens of the main program, by their function codes.
namespace kpx {
void registerBudgetScreens();
} // namespace kpx
