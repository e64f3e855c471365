#pragma once
// The demo's invoicing by region: the invoiced value per company, month and
// customer, with the customer's state, zone of action (its own partner
// data) and municipality, summed from the invoicing by region and
// representative.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateRegionYearlyView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
