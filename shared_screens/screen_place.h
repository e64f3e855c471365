#pragma once
// Where the shared dialogs place themselves: Top and Left both
// (screen height - window height) / divisor, from the screen's height.
// `height`: the window height that counts (its design height), when not
// the window's own.
class QWidget;
namespace kpx {
void PlaceFromScreenHeight(QWidget* window, int divisor, int height = -1);
}
