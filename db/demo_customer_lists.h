#pragma once
// The cases of the customer lists (customers without purchases in a
// period, inactive customers). The demo gets the customers: inactive ones
// and one that stopped buying. Their purchases step outside the rules the
// rest of the demo keeps (every invoice comes from a delivered order, the
// views add up to the invoices, a customer buys in its own state), so they
// are added apart, on a database that may hold them: an inactive customer
// buying in two states on one day in two companies, one of another
// representative; one whose purchases carry no state; a customer invoiced
// only twenty months before the reference month; invoices of another kind
// and cancelled ones that never count.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateCustomerListCases(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);
// The cases' invoices, invoicing and purchases (after the demo).
void AddCustomerListPurchases(Database& db, const DemoOptions& options);

} // namespace kpx::db
