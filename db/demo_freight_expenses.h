#pragma once
// The demo's freight expenses: every freight record of an invoice split
// into two to four expense types (their values add up to the freight);
// invoices without freight have no expenses.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateFreightExpenseView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
