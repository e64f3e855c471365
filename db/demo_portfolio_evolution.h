#pragma once
// The demo's invoicing by representative and customer, month by month,
// taken from the invoicing by family and item the generator wrote before;
// with a few portfolio customers that were never invoiced and the
// customers' districts.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GeneratePortfolioEvolution(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
