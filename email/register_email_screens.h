#pragma once
// The e-mail screens of both programs, under the control names of the
// entries "Novo" and "Consulta" of the menu "&EMail".
namespace kpx {
void registerEmailScreens();
} // namespace kpx
