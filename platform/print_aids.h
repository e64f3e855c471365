#pragma once
// The aids every report takes around the system printer: the orientation
// asked of the user, the end of the job, the report's code in its title.
#include <QString>

namespace kpx {

// True when the printer's orientation is the one asked for (1 portrait,
// 2 landscape), or the user agrees to go on with the other.
bool CheckPrintOrientation(int wanted);
// Copies back to 1, black text, and the job sent to the printer.
void EndPrint();
// "KPXV -1.1.1- " from "1.1.1-. Gestão PV por Zona de Atuação".
QString ReportCodePrefix(const QString& caption);

} // namespace kpx
