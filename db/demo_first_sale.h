#pragma once
// The demo's views of each customer's first order, per company and in the
// group, taken from the order headers the generator wrote.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateFirstSaleViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
