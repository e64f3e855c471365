#pragma once
// The demo's yearly spread of invoice lines per company, state, market,
// customer and item.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateCustomerVariation(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
