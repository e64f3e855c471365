#pragma once
// The demo's invoicing by representative, family and item (with a few
// cancelled lines and a few representatives invoicing in a second zone),
// cancelled order lines in most months, and the item quotas per
// representative and month, taken from what the generator wrote before.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateRepCrossTabViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
