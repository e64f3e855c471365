#pragma once
// The demo print folder beside the programs: the company logos the budget
// document prints, one "LOGO.BMP" per company and a budget logo
// "LOGOORV.BMP" for one of them, under <folder>/orcamentos/BMP/<company>.
#include <QMap>
#include <QString>

#include "database.h"

namespace kpx::db {

// The group companies' own partner rows (the company block of printed
// budgets), for the companies of VIEWEMPRESAS that have none.
void GenerateDemoPrintData(Database& db, QMap<QString, qint64>& counts);

// Writes the logos under `programsFolder` (the folder PARAMVIMP's relative
// print folder is taken from). Returns false when a file cannot be written.
bool WriteDemoLogos(const QString& programsFolder);

} // namespace kpx::db
