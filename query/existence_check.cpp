/*
 * Runs a statement on the session's database and judges it by the record the recordset opens on,
 * without stepping to later ones.
 */
#include "existence_check.h"

#include "database.h"
#include "session.h"

namespace kpx {

bool CompanyRowsFound(const QString& sql) {
    Recordset rs = Session.db().openRecordset(sql);
    const bool data = !rs.eof() && !rs.isNull(QStringLiteral("EMPRESA"));
    rs.close();
    return data;
}

bool AnyRowFound(const QString& sql) {
    Recordset rs = Session.db().openRecordset(sql);
    const bool data = !rs.eof();
    rs.close();
    return data;
}

} // namespace kpx
