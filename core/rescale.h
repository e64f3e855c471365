#pragma once
// Rescaling of windows designed for a 1024 x 796 screen to the screen in
// use, unless the user switched it off (AdjustResolution "N").
#include <QMargins>
#include <QRect>
#include <QSize>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace kpx {

// The screen's size in pixels (the primary screen; tests may set one).
QSize ScreenSize();
void SetScreenSizeForTests(const QSize& size);
// True while a test sets the screen's size.
bool ScreenSetForTests();

// The part of the screen a window may take: the screen less the desktop's
// panels and task bars (a test's screen whole, unless the test sets an area).
QRect AvailableScreenArea();
void SetAvailableAreaForTests(const QRect& area);
// The geometry of a window whose frame has `frame` around it, so that the
// window with its frame fills `available`.
QRect InsideWithFrame(const QRect& available, const QMargins& frame);

// False on a 1024 x 796 screen; otherwise sets Session.ScaleX (width/1024,
// 4 decimals) and Session.ScaleY (height/796, 2 decimals) and gives true.
bool ComputeScreenScale();
// Stretches the window, its controls and their fonts (grids, lines and
// pictures keep their font: the grids' column widths are measured at the
// window's own font). Returns true when done or switched off, false
// on a 1024 x 796 screen (the caller tries again at its next activation).
// Controls placed by a layout keep the layout's placement.
bool RescaleForm(QWidget* form);

// A window's size stretched as RescaleForm stretches windows (unchanged
// when rescaling is off or the screen measures 1024 x 796).
QSize RescaledSize(const QSize& designed);

// The body of a window whose layout may be taller or wider than the window:
// the layout returned lives in a scrolled area that fills the window, so
// every control (the totals and the buttons too) can be scrolled to. A
// window of its own keeps its layout's minimum; a child window of the main
// window scrolls instead.
QVBoxLayout* ScrollingBody(QWidget* form);

// Gives every grid of the window whose height is not fixed room for at
// least `rows` rows below its headings: the grid's fixed rows, or the
// heading rows its screen fills (the grid's property "kpxHeadingRows"),
// at least 2.
void ReserveGridRows(QWidget* form, int rows = 10);

// A line box as wide as `chars` characters of its font (at most 40), so a
// code, date or month box holds what it takes and no more; the width
// follows the box's font when rescaling changes it.
void SizeToChars(QLineEdit* box, int chars);

// The hint line at a window's foot: its text changes with the focus, so it
// wraps within the window's width (room for two lines) and never widens
// the window; a window opens as wide as its text on one line asks.
QLabel* NewHintLabel(QWidget* parent);

// The size a window opens at in `room` (the main window's area): its design
// size (the property "kpxDesignSize" in pixels of the 1024 x 796 design, or
// `designed`, what its layout asked for before it was first shown)
// stretched to the screen, never smaller than its layout needs with room
// for ten rows in every grid, never larger than the room (the body scrolls).
QSize OpeningSize(QWidget* form, const QSize& designed, const QSize& room);
// What a window's layout asks for (the scrolled body's wish, when it has one).
QSize LayoutWish(QWidget* form);

} // namespace kpx
