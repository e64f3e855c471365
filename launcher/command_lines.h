#pragma once
// The 116-character line a program hands back to the launcher when the
// user leaves it with "Voltar" (through the private session channel). The
// 45-character line the launcher hands on is built by BuildLauncherLine
// (core/startup.h).
#include <QString>

namespace kpx::launcher {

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
