#pragma once
// Rescaling of windows designed for a 1024 x 796 screen to the screen in
// use, unless the user switched it off (AdjustResolution "N").
#include <QSize>

class QWidget;

namespace kpx {

// The screen's size in pixels (the primary screen; tests may set one).
QSize ScreenSize();
void SetScreenSizeForTests(const QSize& size);

// False on a 1024 x 796 screen; otherwise sets Session.ScaleX (width/1024,
// 4 decimals) and Session.ScaleY (height/796, 2 decimals) and gives true.
bool ComputeScreenScale();
// Stretches the window, its controls and their fonts (grids, lines and
// pictures keep their font). Returns true when done or switched off, false
// on a 1024 x 796 screen (the caller tries again at its next activation).
// Controls placed by a layout keep the layout's placement.
bool RescaleForm(QWidget* form);

} // namespace kpx
