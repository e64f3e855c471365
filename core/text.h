#pragma once
// Small text routines the whole program shares: a text written in the
// sources (UTF-8), a stored value without the blanks its column pads it
// with, a typed text without the white space after it, a number
// zero-filled to its field, and the date a date column reads as on either
// engine.
#include <QDate>
#include <QString>
#include <QVariant>

namespace kpx {

// A text written in the sources, which are UTF-8.
inline QString u8(const char* s) { return QString::fromUtf8(s); }

// A text without its trailing blanks (a blank-padded code as the
// servers compare it); leading blanks and other spaces stay.
QString TrimTrailingBlanks(const QString& text);
// A text without any white space after it (blanks, line breaks, tabs).
QString TrimTrailingSpace(const QString& text);
// The text zero-filled on the left to `width`; of a longer text, its last
// `width` characters (order and budget numbers, line numbers, hours).
QString ZeroFill(const QString& text, int width);
// The date a date column reads as: a date on PostgreSQL, 'YYYY-MM-DD' text
// (perhaps with a time behind it) or 'YYYYMMDD' on SQLite; invalid for a
// null or no date.
QDate DateOfColumn(const QVariant& value);

} // namespace kpx
