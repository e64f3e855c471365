#pragma once
// The demo's sales summary per customer and product: the invoiced lines of
// each company, customer and item summed over the reference month, the 6
// months and the 12 months that end with it. A carrier joins a customer
// group's CNPJ root, so the root names partners of more than one kind.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateSalesSummaryView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
