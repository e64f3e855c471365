#include "command_lines.h"

#include "launcher_common.h"

namespace kpx::launcher {

QString BuildModuleLine(const QString& connectionFile, const QString& companyCode,
                        const QString& password, const QString& matricula) {
    const QString company = (QStringLiteral("00") + companyCode).right(2);
    return PadCut(connectionFile, 20) + company + PadCut(password, 8) + PadCut(matricula, 15);
}

ReturnLine ParseReturnLine(const QString& text) {
    const QString line = PadCut(text, 116);
    ReturnLine r;
    r.connectString = line.mid(0, 60).trimmed();
    r.connectionFile = line.mid(60, 15);
    r.companyCode = line.mid(75, 2);
    r.matricula = line.mid(77, 15);
    r.kind = line.mid(92, 15).trimmed();
    r.decimalPoint = line.mid(107, 1);
    r.password = line.mid(108, 8);
    return r;
}

} // namespace kpx::launcher
