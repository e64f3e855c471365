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

// Reads a connection file, in the stations' code page (Windows-1252), or
// UTF-8 as earlier versions of this program wrote them: each line (leading
// blanks skipped) is split at its first "="; the three keys are compared
// exactly and their values deciphered whole (commas included; trailing
// blanks are padding, as the stations' programs write them); other lines
// are skipped; a key given twice takes its last value; a missing key
// leaves its value empty.
ConnectionFileStatus ReadConnectionFile(const QString& path, ConnectionValues* out);
// Writes the three values enciphered, one "key=value" line each, ended by
// CR LF, in Windows-1252 (trailing blanks of a value are not kept: the
// readers trim them anyway). Returns false (and leaves any earlier file as
// it was) when it cannot be written or a value holds a character the code
// page lacks.
bool WriteConnectionFile(const QString& path, const ConnectionValues& values);
// A value as it stands after "=": enciphered over its own length; a
// connect text whose cipher would end in a blank gets a closing ";".
QString EncipherConnectionValue(const QString& value, bool connectText);

// Text in the stations' single-byte code page (Windows-1252), used by the
// connection files and the exported files. Characters the code page lacks
// become "?" and clear *ok.
QByteArray ToWindows1252(const QString& text, bool* ok = nullptr);
QString FromWindows1252(const QByteArray& bytes);

// Server kinds are compared trimmed and in capitals; the known ones are the
// suite's (ORACLE, SQLSERVER, SYBASESRV, SYBASEANY, SQLBASE, ACCESS,
// XXXXXX) and the two this platform runs (SQLITE, POSTGRESQL).
QString NormalizedServerKind(const QString& kind);
bool IsKnownServerKind(const QString& kind);
QString UnknownServerKindMessage(const QString& kind);

} // namespace kpx
