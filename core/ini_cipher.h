#pragma once
#include <QString>

namespace kpx {

// Enciphers (mode 1) or deciphers (any other mode) a value of a connection
// file: a substitution over the 95 printable characters with two alphabets
// that alternate whenever a plain character repeats. The result is padded
// with blanks or cut to `length`.
QString CipherIniValue(const QString& text, int length, int mode);

} // namespace kpx
