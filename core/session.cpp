#include "session.h"

namespace kpx {

SessionValues Session;

Database& SessionValues::db() const {
    if (!AppDatabase || !AppDatabase->isOpen())
        throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is not open"), QStringLiteral("ODBC"));
    return *AppDatabase;
}

void ReleaseSession() {
    if (Session.AppDatabase) Session.AppDatabase->close();
    Session.AppDatabase.reset();
}

} // namespace kpx
