#pragma once
// The demo rows the utilities program keeps: the function catalogue of
// both programs' menus, and parameter folders that exist on this machine.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

// Runs inside the demo generator's transaction, after the parameters.
void GenerateDemoUtilities(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

// The folder a demo parameter names: under the machine's temporary folder.
QString DemoFolder(const QString& name);

} // namespace kpx::db
