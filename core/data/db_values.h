#pragma once
// The values the data layer speaks in: the engine a connection reaches,
// typed text quoted into SQL literals, and numbers kept as the database
// wrote them. Callers include database.h, which includes this.
#include <QMetaType>
#include <QString>

#include "kpxerror.h"

namespace kpx {

// Puts a value into an SQL text literal: every apostrophe doubled. Every
// typed or stored value that enters an SQL text goes through here.
QString SqlEscape(const QString& value);
// The same, between apostrophes: 'value'.
QString SqlQuote(const QString& value);

enum class Engine { Unknown, SQLite, PostgreSQL };

// A write the table's unique key refused (the row exists already): the
// callers that claim a number or a key take it as "taken", not as a failure.
inline constexpr int ErrDuplicateKey = 3022;

// A number as the database wrote it: its text ('.' as decimal mark) kept
// as read, so exact decimals stay exact and a text read as a number keeps
// its own digits. Converts to double, integer and text; dialect and
// currency routines read it by its kind, never by the rule for typed text.
struct DbNumber {
    QString text;
    bool operator==(const DbNumber& o) const { return text == o.text; }
    double toDouble() const;
    // True when the text is a plain number in the database's form:
    // "12.5", "-3", "1.5e-05", "125.0000".
    static bool looksNumeric(const QString& text);
};

} // namespace kpx

Q_DECLARE_METATYPE(kpx::DbNumber)
