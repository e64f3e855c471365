#pragma once
// The demo's item cost budgets and the views that set them beside the
// quotas and the invoice lines: budgets of every type for most items on
// several days of the demo period, the last budgeted cost of each quota
// item per company, monthly quotas per representative and item with their
// estimated value, items per company, and the invoice lines of the
// delivered order lines with the item's revision and currency.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateBudgetCostViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
