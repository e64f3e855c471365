/*
 * Collects conditions in text_, each method asking next() for the joining word before it appends,
 * so an empty text_ is what marks the first condition. Methods return the object itself, which
 * lets calls be chained.
 */
#include "sql_conditions.h"

#include "database.h"
#include "query_filters.h"
#include "session.h"

namespace kpx {

QString SqlConditions::next() const {
    if (!text_.isEmpty() || start_ == And) return QStringLiteral("  AND  ");
    return start_ == Where ? QStringLiteral(" WHERE ") : QString();
}

// The parts are joined before they are compared: kind "C" with codes "00001" to "00099" gives >=
// 'C00001' and <= 'C00099'. The order of `ranges` must match the order inside the column.
SqlConditions& SqlConditions::range(const QString& column, std::initializer_list<const CodeRange*> ranges) {
    EscapedValue from, to;
    for (const CodeRange* r : ranges) {
        from = from + r->from();
        to = to + r->to();
    }
    text_ += next() + column + ">= '" + from.text_ + "' ";
    text_ += next() + column + "<= '" + to.text_ + "' ";
    return *this;
}

SqlConditions& SqlConditions::value(const QString& comparison, const QString& value) {
    text_ += next() + comparison + QLatin1Char(' ') + SqlQuote(value) + QLatin1Char(' ');
    return *this;
}

SqlConditions& SqlConditions::is(const QString& condition) {
    text_ += next() + condition + " ";
    return *this;
}

SqlConditions& SqlConditions::permitted(const QString& companyColumn) {
    return permitted(companyColumn, Session.UserMatricula);
}

SqlConditions& SqlConditions::permitted(const QString& companyColumn, const QString& user) {
    return is(PermittedCompanies(companyColumn, user));
}

} // namespace kpx
