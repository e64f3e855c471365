#pragma once
// The demo's invoicing views by family and item: each delivered order line
// invoiced in its planned month, per company, month, item, customer and
// representative (the sales-family view, its shipped-quantity twin and the
// material-family view), and customers that share a CNPJ root.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateInvoicingViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
