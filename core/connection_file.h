#pragma once
// Connection files (".INI" in the programs' folder): three lines
// "key=value" whose values are enciphered by CipherIniValue.
#include <QString>

namespace kpx {

inline const QString kKeyServerKind = QString::fromUtf8("Servidor de Dados SQL");
inline const QString kKeyConnectString = QString::fromUtf8("String de Conexão");
inline const QString kKeyDecimalPoint = QString::fromUtf8("Separador Decimal");

struct ConnectionValues {
    QString kind;           // DatabaseKind
    QString connectString;  // ConnectString
    QString decimalPoint;   // DecimalPoint
    // Which of the three keys the file held (a missing key leaves the
    // caller's value as it was where that matters).
    bool hasKind = false;
    bool hasConnectString = false;
    bool hasDecimalPoint = false;
};

enum class ConnectionFileStatus { Ok, Empty, Unreadable };

// Reads a connection file: each line (leading blanks skipped) is split at
// its first "="; the three keys are compared exactly and their values
// deciphered whole, commas and trailing blanks of the enciphered text
// included; other lines are skipped; a key given twice takes its last
// value; a missing key leaves its value empty.
ConnectionFileStatus ReadConnectionFile(const QString& path, ConnectionValues* out);
// Writes the three values enciphered, one "key=value" line each (trailing
// blanks of a value are not kept: the readers trim them anyway). Returns
// false (and leaves any earlier file as it was) when it cannot be written.
bool WriteConnectionFile(const QString& path, const ConnectionValues& values);

} // namespace kpx
