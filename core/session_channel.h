#pragma once
// Hands the session from one program to the next without putting it on a
// command line (which every user of the station can read): the fixed-width
// session line travels in the started program's environment, which only its
// owner can read, and is removed from it as soon as it is read.
#include <QString>
#include <QStringList>
#include <QHash>

namespace kpx {

inline constexpr const char* kSessionLineVar = "KPX_SESSION_LINE";
// The whole name of the connection file, beside the line that holds only
// its first 20 characters.
inline constexpr const char* kConnectionFileVar = "KPX_CONNECTION_FILE";

// Starts `program` (a file of the programs' folder) detached, with the
// session line and any further private values in its environment.
// Returns false when it could not be started.
bool StartProgramWithSession(const QString& program, const QString& sessionLine,
                             const QHash<QString, QString>& extra = {},
                             const QStringList& args = {});
// The session line handed to this program (empty when none), removed from
// the environment once read. Further private values are read with TakePrivateValue.
QString TakeSessionLine();
QString TakePrivateValue(const QString& name);

} // namespace kpx
