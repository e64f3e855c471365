#pragma once
// The rule every text box of the programs follows, whatever screen it is on
// (line boxes, masked boxes, editable lists, multi-line boxes).
//
// The stations' code page is Windows-1252: the connection files and exports
// are written in it and the suite's other programs read what this system
// writes. A box takes the characters that code page holds and nothing else:
// a character outside it (an emoji, a Greek letter...) or a control
// character (NUL, a line break in a one-line box) is refused where it
// enters the box, typed, pasted (keys, context menu, middle button) or
// dropped, with a short hint naming it; the box keeps what it held.
//
// Width: a line box takes at most its maxLength (typing stops there, as
// always); a paste that would go beyond it is refused whole with a hint
// giving the limit instead of being cut. A multi-line box gets a width
// through the "kpxMaxLength" property (an int) and then behaves the same.
//
// Text a program writes into a box (setText) is not checked: the rule is
// about what the user brings in.
#include <QString>

class QWidget;

namespace kpx {

// Whether Windows-1252 holds the character (control characters excluded).
bool InCodePage(char32_t c);

// Why `text` may not enter a box: the hint to show, or an empty string when
// every character is accepted. Multi-line boxes also take line breaks and
// tabs.
QString TextRefusal(const QString& text, bool multiLine = false);

// The hint for a paste of `length` characters into a box of `width`.
QString WidthRefusal(int width);

// Installs the rule on the application (once; later calls do nothing).
void InstallTextRule();

// Shows a hint under a box (and beeps). The last hint shown stays readable
// until cleared, so a test can tell what the user was told.
void ShowTextHint(QWidget* box, const QString& hint);
QString LastTextHint();
void ClearTextHint();

} // namespace kpx
