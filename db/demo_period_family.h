#pragma once
// The demo's invoicing per company, month, representative, sales family and
// item, and the cost of the goods invoiced, both taken from the invoicing
// view by family and item the generator wrote before (their sums are that
// view's).
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GeneratePeriodFamilyViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
