#pragma once
// The program buttons of the log-in window: which the user may press, and
// the start of the chosen program with the session.
#include <QString>

namespace kpx::launcher {

// True when the session's user may use the function: always while the
// user's functions are not restricted, else when the user holds it for the
// session's company. Raises the database's errors.
bool ButtonPermitted(const QString& funcao);

// Starts a program of the programs' folder with the 45-character session
// line and the whole name of the connection file (the line holds 20 of its
// characters) through the private channel. A missing or unstartable
// program shows the common error box; returns whether it started.
bool StartModule(const QString& program, const QString& line, const QString& connectionFile);

} // namespace kpx::launcher
