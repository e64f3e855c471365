#pragma once
// What every screen does with the focused field (colour and hint), the
// standard groups of command buttons, and the keystroke with which a pick
// list hands a chosen value back to the screen that called it.
#include <QString>

#include "currency.h"

class QWidget;

namespace kpx {

// Text colour of the focused field (dark blue).
inline constexpr unsigned kFocusColour = 0x0000C0;  // RGB

// The field gets the focus colour, the screen's label "lblComentário" shows
// the hint, and a text box's text is selected whole (its trailing blanks
// removed unless its "tabIndex" property is 0).
void FocusOnControl(QWidget* control, const QString& hint);
// The field's text colour back to black.
void FocusOffControl(QWidget* control);
// Calls FocusOnControl / FocusOffControl whenever the field gains or loses
// the focus (what every input field of a screen does).
void InstallFocusHint(QWidget* control, const QString& hint);

// Button groups found on a screen by their names; a missing button raises
// error 438 to the caller's trap. The query buttons: cmdConsultar,
// cmdImprimir and cmdGeraArq; the navigation buttons: cmdLimpar and cmdFim,
// with cmdAnterior and cmdPróximo on the screens that step through records.
enum class NavSet { Plain, WithSteps };
void EnableQueryButtons(QWidget* form);
void DisableQueryButtons(QWidget* form);
void EnableNavButtons(QWidget* form, NavSet set = NavSet::Plain);
void DisableNavButtons(QWidget* form, NavSet set = NavSet::Plain);
void DisableEditButtons(QWidget* form);

// value - q * divisor, q the quotient cut toward zero; a divisor of 0 raises 11.
Currency DecimalRemainder(Currency value, Currency divisor);
// Every "\" doubled / every "\\" back to "\"; the argument is rewritten.
QString DoubleBackslashes(QString& text);
QString UndoubleBackslashes(QString& text);

// One keystroke (a virtual key code: 13 Enter, 27 Esc, 9 Tab, 112.. F1..)
// posted to the field that has the focus when it is delivered (after a
// closing dialog has given the focus back to its caller): a key press when
// `down`, else a key release.
void PressKey(int virtualKey, bool down = true);
// The same to a given field (e.g. the box a pick list writes into).
void PressKeyTo(QWidget* target, int virtualKey, bool down = true);

} // namespace kpx
