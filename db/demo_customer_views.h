#pragma once
// The demo's invoicing customer by customer: the month's invoicing with the
// customer's status, the effective purchases by issue day, and the sales a
// promoter of the customer's zone promoted in some months; a few invoiced
// customers lose their sales data (market and route).
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateCustomerViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
