#pragma once
// The demo's invoicing by region and representative: the invoiced lines
// summed per company, month, representative and customer, with the
// customer's state, zone and municipality and the invoices issued; a few
// value-only rows (price complements, no quantity). Customers are first
// spread over several municipalities of their state.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateRegionInvoicingView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
