#include "annual_screen.h"

#include "existence_check.h"

namespace kpx {

int AnnualScreen::listKeys() { return AnyRowFound(existenceSql()) ? 1 : 0; }

} // namespace kpx
