#pragma once
// The numbered menu of a program's main window, as data: every entry with
// its level, caption, control name and function code. The main window is
// built from it, and the function catalogue (KPXVMENUSEL) is rebuilt from the
// window built this way.
#include <QString>
#include <vector>

namespace kpx {

class MainWindow;

enum class MenuKind {
    Submenu,    // a menu of the bar or a sub-menu
    Screen,     // opens a child window registered under its key
    Separator,
    Command,    // handled by the main window itself (calculator, help, ...)
};

struct MenuEntry {
    int level = 0;       // 0: the menu bar
    QString caption;     // exact, "&" marks the access key
    QString name;        // control name, e.g. "mnuConVenRez"
    QString code;        // function code (menu number without dots); empty when none
    MenuKind kind = MenuKind::Screen;
};

// The numbered menus of the main program (1.1, 1.2, 1.3 and their entries),
// in menu order.
const std::vector<MenuEntry>& SalesMenu();
// The utilities menu of KpxVTab (9.1 and its entries), in menu order.
const std::vector<MenuEntry>& UtilitiesMenu();

// The entry of either program's numbered menus with this control name;
// null when there is none.
const MenuEntry* FindMenuEntry(const QString& name);

// The function code as the permission and catalogue tables key it:
// trimmed, blank-padded or cut to 8.
QString FunctionKey(const QString& code);

// The key under which the screen of an entry is registered: its function
// code, or its control name when it has none.
inline QString ScreenKey(const MenuEntry& e) { return e.code.isEmpty() ? e.name : e.code; }

// The function catalogue (KPXVMENUSEL) from the numbered entries of the
// window's menus: inserts a row for each entry that has none and updates
// caption, control name and program title of the others; never deletes.
// Returns false when an error ended the rebuild.
bool RebuildFunctionCatalogue(const MainWindow& window);

} // namespace kpx
