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
};

enum class ConnectionFileStatus { Ok, Empty, Unreadable };

// Reads a connection file: each line is split at its first "="; the three
// keys are compared exactly and their values deciphered; other lines are
// skipped; a missing key leaves its value empty.
ConnectionFileStatus ReadConnectionFile(const QString& path, ConnectionValues* out);
// Writes the three values enciphered, one "key=value" line each. Returns
// false (and leaves any earlier file as it was) when it cannot be written.
bool WriteConnectionFile(const QString& path, const ConnectionValues& values);

} // namespace kpx
