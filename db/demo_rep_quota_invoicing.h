#pragma once
// The demo's view of invoicing against the sales quota by zone and
// representative, taken from the monthly quotas and the invoicing by
// family and item the generator wrote before.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateRepQuotaInvoicingView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
