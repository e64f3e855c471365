#pragma once
// Start-up of KpxV and KpxVTab: the launcher's session line, the connection
// file, one copy per user and station, the database, the session values,
// the clean-up of the user's stale locks, and the main window.
#include <QString>
#include <memory>

#include "program_info.h"

namespace kpx {

class MainWindow;

// The launcher's 45-character session line.
struct LauncherLine {
    QString connectionFile;  // positions 1-20, trailing blanks removed
    QString companyCode;     // 21-22
    QString password;        // 23-30, as handed (upper case, blank-padded)
    QString matricula;       // 31-45, blank-padded to 15
};
LauncherLine ParseLauncherLine(const QString& line);
// The same line built (what the launcher hands over).
QString BuildLauncherLine(const QString& connectionFile, const QString& company, const QString& password,
                          const QString& matricula);

// Runs the start-up of a program from its session line, with the connection
// files looked up in `folder` (the programs' folder when empty). The line
// holds 20 characters of the connection file's name: `connectionFile` is
// the whole name the launcher handed beside it, taken when the line's
// name begins it (so a longer name never opens a file that shares its
// first 20 characters). Returns the main window, shown and activated, or
// null when the start-up ended the program (its messages have been shown).
std::unique_ptr<MainWindow> RunStartup(const ProgramInfo& info, const QString& sessionLine,
                                       const QString& folder = QString(), const QString& connectionFile = QString());
// The connection file a session line names: `whole` when the line's 20
// characters are its beginning and it names a file without a folder, else
// the line's own name.
QString LauncherConnectionFile(const LauncherLine& line, const QString& whole);

// The steps, each usable alone.
// Fills the company and the session parameters; false when the program must end.
bool LoadSessionInfo();
QString GetDefaultUnit();
// Deletes the user's numbering locks of this program that no live station
// holds; false when the program must end.
bool ClearUserLocks();

// One copy of a program per user and station: a lock file in the user's
// runtime folder, held while the returned object lives.
class InstanceLock;
std::shared_ptr<InstanceLock> TryLockInstance(const QString& appCode);
void SetInstanceLockDir(const QString& dir);  // tests use a folder of their own

// The message of a refused session.
inline const QString kMsgNoAccess = QString::fromUtf8("Verifique parâmetros de conexão e permissão de acesso.");

} // namespace kpx
