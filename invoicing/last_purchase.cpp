/*
 * Finds a customer's latest purchase by grouping purchases per issue day and sorting newest first,
 * so read() needs just the first row that sql() yields.
 */
#include "last_purchase.h"

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "session.h"
#include "sql_conditions.h"

namespace kpx {

QString LastPurchase::shown() const {
    if (day.trimmed().isEmpty()) return QString();
    return DayFromDigits(day);
}

// `conditions` lands directly between the company range and the permission clause, so it must
// bring its own leading AND.
QString LastPurchaseLookup::sql(const QString& tables, const QString& conditions) const {
    return QStringLiteral("SELECT VIEWFTCOMPRAEFET.EMISSAO AS DTULTCOMPRA, ") +
           "       SUM(VIEWFTCOMPRAEFET.VALORV)  AS VALORULTCOMPRA " + "FROM VIEWFTCOMPRAEFET" + tables +
           ", PERMISSAOV " + SqlConditions().range(QStringLiteral("VIEWFTCOMPRAEFET.EMPRESA "), companies_) +
           conditions + SqlConditions(SqlConditions::And).permitted(QStringLiteral("VIEWFTCOMPRAEFET.EMPRESA")) + " GROUP BY VIEWFTCOMPRAEFET.EMISSAO " + " ORDER BY 1 DESC ";
}

LastPurchase LastPurchaseLookup::read(const QString& tables, const QString& conditions, const QString& errorTail) {
    LastPurchase last;
    const QString text = sql(tables, conditions);
    // Recorded before it runs, so a failing statement is listed too.
    if (recording_) ran_ << text;
    try {
        Recordset rs = Session.db().openRecordset(text);
        // An SQL sum over nothing but nulls is null; such a day reads as no purchase, with day and
        // value left empty.
        if (!rs.eof() && !rs.isNull(QStringLiteral("VALORULTCOMPRA"))) {
            last.day = rs.text(QStringLiteral("DTULTCOMPRA"));
            last.value = rs.money(QStringLiteral("VALORULTCOMPRA"));
        }
    } catch (const KpxError& e) {
        // No current record reads as no purchase; any other failure is
        // told, and the row goes on with what stood.
        if (!Trap(e, TrapKind::Lookup, error_ + errorTail)) last.failed = true;
    }
    return last;
}

} // namespace kpx
