#pragma once
// The demo's cases of the customer lists (customers without purchases in a
// period, inactive customers): inactive customers with purchases and
// without, a customer invoiced only long ago, purchases in two states and
// in none, invoices of another representative than the customer's own, and
// invoices that never count (another kind, cancelled).
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateCustomerListCases(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
