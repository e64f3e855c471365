#pragma once
// The screens of the utilities program, by their function codes.
namespace kpx {
void registerUtilitiesScreens();
} // namespace kpx
