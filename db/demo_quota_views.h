#pragma once
// The demo's views of orders and invoices against the quotas by zone and
// representative, taken from the orders, invoices and monthly quotas the
// generator wrote before, so every figure is a sum over those views.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateQuotaViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
