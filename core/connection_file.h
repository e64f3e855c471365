#pragma once
// Connection files (".INI" in the programs' folder): three lines
// "key=value" whose values are enciphered by CipherIniValue.
#include <QList>
#include <QString>

#include "db_values.h"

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

// How the connect text of a connection file is handed over: Resolved for
// opening (an SQLite database named by a relative path is taken from the
// connection file's own folder, so a copied folder opens its own copy),
// AsWritten for editing the file.
enum class ConnectTextPaths { Resolved, AsWritten };

// Reads a connection file, in the stations' code page (Windows-1252), or
// UTF-8 as earlier versions of this program wrote them: each line (leading
// blanks skipped) is split at its first "="; the three keys are compared
// exactly and their values deciphered whole (commas included; trailing
// blanks are padding, as the stations' programs write them); other lines
// are skipped; a key given twice takes its last value; a missing key
// leaves its value empty.
ConnectionFileStatus ReadConnectionFile(const QString& path, ConnectionValues* out,
                                        ConnectTextPaths paths = ConnectTextPaths::Resolved);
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

// Connect texts: "key=value" attributes separated by ";". A value that
// begins with "{" runs to its closing "}", ";" and "=" included, and "}}"
// inside it stands for one "}"; a value without braces runs to the next
// ";" and is read trimmed. Keys are compared without regard to case; a key
// given twice takes its first value, as the driver manager reads it. Every
// routine of the programs that reads or writes a connect text goes
// through these.
struct ConnectAttribute {
    QString key;            // trimmed, as written
    QString value;          // braces taken off, "}}" read as "}"
    bool hasValue = false;  // an "=" follows the key
    bool closed = true;     // false: a "{" without its closing "}"
    qsizetype from = 0;     // where the attribute stands in the text,
    qsizetype to = 0;       // its ";" left out
};
QList<ConnectAttribute> ReadConnectText(const QString& text);
// The value of `key`; empty when the text does not hold it.
QString ConnectTextValue(const QString& text, const QString& key);
bool ConnectTextHas(const QString& text, const QString& key);
// "key=value", the value between braces (its "}" doubled) where it holds
// ";", a brace, or a blank at either end that a reader would trim.
QString ConnectTextAttribute(const QString& key, const QString& value);
// The text with `key` set to `value` (added at the end when it is not
// there); every other attribute stays as it was written.
QString WithConnectTextValue(const QString& text, const QString& key, const QString& value);
// Why the text cannot be read as written (a "{" never closed, a part
// without "=", which is what a ";" inside a value without braces leaves);
// empty when it reads whole.
QString ConnectTextProblem(const QString& text);

// The engine a connect text reaches: the server kind when it is one this
// platform runs (SQLITE, POSTGRESQL), otherwise the driver the text names
// (its "DRIVER=" value, a registered name or the driver's library);
// Engine::Unknown when neither says. Never a word elsewhere in the text: a
// PostgreSQL database may be called "sqlite_copy".
Engine ConnectTextEngine(const QString& text, const QString& kind = QString());

} // namespace kpx
