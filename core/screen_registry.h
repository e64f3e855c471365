#pragma once
// The screens a main window can open, by the key of their menu entry (the
// function code, or the control name of an entry without one). A screen
// library registers its screens from an explicit registerXxxScreens()
// function that the program's main calls; an entry whose key has no screen
// stays in the menu, visible as its permissions say, but disabled.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kpx {

class MainWindow;

// Creates the screen's widget (parent is null: the main window puts it in a
// child window of its own, which owns it from then on).
using ScreenFactory = std::function<QWidget*()>;

void RegisterScreen(const QString& key, ScreenFactory factory);
bool HasScreen(const QString& key);
ScreenFactory FindScreen(const QString& key);
void UnregisterScreen(const QString& key);
// The keys of every registered screen, sorted.
QStringList RegisteredScreens();

} // namespace kpx
