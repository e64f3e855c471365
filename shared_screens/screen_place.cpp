#include "screen_place.h"

#include <QWidget>

#include "rescale.h"

namespace kpx {
void PlaceFromScreenHeight(QWidget* window, int divisor, int height) {
    const int h = height >= 0 ? height : window->height();
    const int v = std::max(0, (ScreenSize().height() - h) / divisor);
    window->move(v, v);
}
} // namespace kpx
