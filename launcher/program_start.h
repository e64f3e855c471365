#pragma once
// The program buttons of the log-in window: which the user may press, and
// the start of the chosen program with the session.
#include <QHash>
#include <QString>

namespace kpx::launcher {

// Private values handed with the session line (besides it): the full name
// of the connection file (the line holds 20 characters of it) and, on the
// way back, the whole connect text (the return line holds 60).
inline const QString kPrivateConnectionFile = QStringLiteral("KPX_CONNECTION_FILE");
inline const QString kPrivateConnectString = QStringLiteral("KPX_CONNECT_STRING");

// True when the session's user may use the function: always while the
// user's functions are not restricted, else when the user holds it for the
// session's company. Raises the database's errors.
bool ButtonPermitted(const QString& funcao);

// Starts a program of the programs' folder with the 45-character session
// line through the private channel. A missing or unstartable program shows
// the common error box; returns whether it started.
bool StartModule(const QString& program, const QString& line, const QHash<QString, QString>& extra);

} // namespace kpx::launcher
