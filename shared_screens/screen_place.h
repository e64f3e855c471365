#pragma once
// Where the shared dialogs place themselves: Top and Left both
// (screen height - window height) / divisor, from the screen's height.
class QWidget;
namespace kpx {
void PlaceFromScreenHeight(QWidget* window, int divisor);
}
