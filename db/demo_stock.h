#pragma once
// The demo's stock views: the last invoice day per company and item (of
// the invoice lines), stock entries before and after it, the stock per
// company and unit with what open orders and invoices still take from it,
// the price tables, and a second price table per company and unit (current
// prices valid to 20991231, expired ones, items without a price, an item in
// two currencies, an item with two valid prices) that no demo customer uses.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateStockViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
