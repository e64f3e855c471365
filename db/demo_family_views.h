#pragma once
// The demo's views of ordered quantities by family and item: beside the
// monthly quotas, by registration day, and the yearly totals by month, all
// taken from the order lines the generator wrote before.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateFamilyViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
