#pragma once
// The demo's views of the financial result of sales: the commission and the
// cost of the goods of every outgoing invoice, by customer and region and by
// application, and the taxes some invoices carry besides the ordinary ones
// (DIFAL, ISS, tax substitution, DAS).
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateFinancialViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
