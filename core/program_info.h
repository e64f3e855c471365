#pragma once
// What tells the programs apart: application code, names, version, help
// topic and their own numbered menus.
#include <QString>
#include <vector>

#include "menu_table.h"

namespace kpx {

struct ProgramInfo {
    QString appCode;        // keys the screen parameters, the register and the lock clean-up
    QString productName;    // shown in the captions and the duplicate-run message
    QString description;    // the main window's caption after activation
    QString title;          // the program's title, written to the function catalogue
    QString helpTopic;      // the "Ajuda" entry's topic
    QString revSeparator = QStringLiteral(" Rev. ");
    int major = 1, minor = 0, revision = 0;
    std::vector<MenuEntry> menu;  // the numbered menus, in order
    QString launcherProgram = QStringLiteral("KpxVV");
    // The line the error box of a failed activation adds. The utilities
    // program then ends the activation and goes on; the main program,
    // which has none, closes.
    QString activationErrorLine;
};

ProgramInfo SalesProgram();      // KpxV
ProgramInfo UtilitiesProgram();  // KpxVTab

// "1.0 Rev. 0" with the program's separator before the revision.
QString VersionText(const ProgramInfo& info);

} // namespace kpx
