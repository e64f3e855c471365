#pragma once
// Where the shared dialogs place themselves: Top and Left both
// (screen height - window height) / divisor, from the screen's height.
// `height`: the window height that counts (its design height), when not
// the window's own.
class QMdiSubWindow;
class QPoint;
class QWidget;
namespace kpx {
void PlaceFromScreenHeight(QWidget* window, int divisor, int height = -1);
// A child window of the main window whole and inside the main window's
// area: at least as large as its layout needs (within the area), at
// `wanted` or as near to it as the area allows.
void PlaceInsideArea(QMdiSubWindow* sub, const QPoint& wanted);
}
