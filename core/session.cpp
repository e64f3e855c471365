#include "session.h"

#include "db_values.h"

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

QString PermittedCompanies(const QString& companyColumn, const QString& user) {
    // One pass over both places: a column or user that holds "%2" is not read again.
    return QStringLiteral("%1 = PERMISSAOV.CODIGOEMP   AND  PERMISSAOV.MATRICULA = %2").arg(companyColumn, SqlQuote(user));
}

QString PermittedCompanies(const QString& companyColumn) { return PermittedCompanies(companyColumn, Session.UserMatricula); }

} // namespace kpx
