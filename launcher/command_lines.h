#pragma once
// The fixed-width session lines between the programs: the 45-character
// line the launcher hands to the program it starts, and the 116-character
// line a program hands back to the launcher when the user leaves it with
// "Voltar". Both travel through the private session channel.
#include <QString>

namespace kpx::launcher {

// Positions 1-20 connection file, 21-22 company ("00"-filled), 23-30
// password (upper case), 31-45 registration number; blank-padded or cut.
QString BuildModuleLine(const QString& connectionFile, const QString& companyCode,
                        const QString& password, const QString& matricula);

struct ReturnLine {
    QString connectString;   // 1-60, trimmed
    QString connectionFile;  // 61-75, as it stands (15 characters)
    QString companyCode;     // 76-77
    QString matricula;       // 78-92
    QString kind;            // 93-107, trimmed
    QString decimalPoint;    // 108
    QString password;        // 109-116
};
// Reads a return line by position (a shorter line reads as blank-padded).
ReturnLine ParseReturnLine(const QString& line);

} // namespace kpx::launcher
