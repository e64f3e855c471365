#include "screen_place.h"

#include <QWidget>

#include "rescale.h"

namespace kpx {
void PlaceFromScreenHeight(QWidget* window, int divisor) {
    const int v = std::max(0, (ScreenSize().height() - window->height()) / divisor);
    window->move(v, v);
}
} // namespace kpx
