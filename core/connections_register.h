#pragma once
// The register of active connections (INFOCONEX): one row per user and
// program with the station's address and the time of the last activation.
#include <QString>
#include <QStringList>

namespace kpx {

// The station's first IPv4 address other than 127.0.0.1, in ascending
// order; empty when there is none.
QString GetStationIp();
// The choice made from a list of addresses (dotted decimal).
QString FirstStationAddress(const QStringList& addresses);

// Inserts or updates the row of the session's user and program. A row
// locked by another station shows the lock message and lets the caller go
// on; any other error but "no current record" shows the error box and
// unloads the main window. Returns false after either.
bool RegisterSession(const QString& ip);
// Deletes that row; false after an error (shown).
bool UnregisterSession(bool unloading = false);

} // namespace kpx
