#pragma once
class QApplication;

namespace kpx {

// What every program sets up before its first window: the forms' font
// (the forms are laid out for a small sans-serif face of 8 points), the
// classic scroll bars, and the keyboard rule of the desktop the users know,
// where Enter on a focused button presses it, and a screen's own button
// wins a mnemonic it shares with the main window's menu bar.
void SetupApplication(QApplication& app);
// The two keyboard rules alone (SetupApplication installs them).
void InstallKeyboardRules(QApplication& app);

} // namespace kpx
