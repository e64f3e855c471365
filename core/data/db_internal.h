#pragma once
// What the data layer's own files share (database.cpp, db_reads.cpp,
// db_block_reader.cpp, db_values.cpp, db_statement_hook.cpp); callers
// never include it.
#include <QSqlDatabase>
#include <QString>
#include <charconv>
#include <cstddef>
#include <system_error>
#include <sql.h>

namespace kpx {

class Database;

// The ODBC connection under Qt's driver; null when there is none.
SQLHDBC odbcHandle(const QSqlDatabase& db);

// The converters of DbNumber to text and numbers, registered once.
void registerDbNumber();

// Shows the statement hook (Database::setStatementHook), when one is set,
// a statement `db` is about to run.
void runStatementHook(const Database& db, const QString& sql);

// A figure as the drivers write it ("-12.5", "3", "1.2e-05"): ASCII digits
// with a sign (a leading "+" only where `plus`), one ".", an exponent.
template <class Ch> bool figureText(const Ch* p, size_t n, bool plus) {
    auto digit = [&](size_t i) { return p[i] >= Ch('0') && p[i] <= Ch('9'); };
    size_t i = 0;
    if (i < n && (p[i] == Ch('-') || (plus && p[i] == Ch('+')))) ++i;
    size_t digits = 0;
    while (i < n && digit(i)) { ++i; ++digits; }
    if (i < n && p[i] == Ch('.')) {
        ++i;
        while (i < n && digit(i)) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < n && (p[i] == Ch('e') || p[i] == Ch('E'))) {
        ++i;
        if (i < n && (p[i] == Ch('-') || p[i] == Ch('+'))) ++i;
        size_t e = 0;
        while (i < n && digit(i)) { ++i; ++e; }
        if (e == 0) return false;
    }
    return i == n;
}

// Such text without a leading "+" reads the same, correctly rounded,
// through std::from_chars as through Qt's own parsers, without a string
// between. Anything else ("+1", blanks, words, a value out of range) is
// left to the caller.
inline bool plainDecimal(const char* p, size_t n, double* out) {
    if (!figureText(p, n, false)) return false;
    const auto r = std::from_chars(p, p + n, *out);
    return r.ec == std::errc() && r.ptr == p + n;
}

} // namespace kpx
