#pragma once
// The demo's yearly spread of invoice lines per company, market, zone,
// representative and item.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateRepVariation(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
