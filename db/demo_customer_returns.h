#pragma once
// The demo's customer returns: a few invoice lines of every month come back
// in part, under the same company, month, zone, representative, family and
// item.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateCustomerReturns(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
