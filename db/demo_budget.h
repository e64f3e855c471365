#pragma once
// The demo budgets and what the budget screens read beside them: sales
// parameters, sequences and order headers, conditions, credit situations,
// customers' sales data and addresses, the calendar, item data and prices,
// and budgets in every state with their history (drawn from a random
// sequence of their own, so the other tables keep their rows for a seed).
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

// Runs inside the demo generator's transaction, after the partners, items,
// applications and orders are written (it reads them back).
void GenerateDemoBudgets(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
