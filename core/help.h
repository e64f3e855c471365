#pragma once
// Help documents: one per menu function in the folder "HELP" beside the
// programs, named by the function code, opened with the desktop's viewer.
#include <QString>
#include <functional>

namespace kpx {

// The document of a topic: the first of <topic>.DOC, .TXT, .PDF, .CHM in
// the help folder (names compared without regard to case) that is a
// regular, non-executable file; empty when there is none.
QString FindHelpFile(const QString& topic, const QString& folder = QString());
// Opens the topic's document; nothing happens when there is none. A viewer
// that cannot be started shows the error box.
void ShowHelp(const QString& topic);
// The help folder (the programs' folder + "/HELP" unless set, for tests).
QString HelpFolder();
void SetHelpFolder(const QString& folder);

// How documents are opened (the desktop's URL handler); tests replace it.
using UrlOpener = std::function<bool(const QString& path)>;
void SetUrlOpener(UrlOpener f);

} // namespace kpx
