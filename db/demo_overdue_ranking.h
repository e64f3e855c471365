#pragma once
// The demo's overdue receivables and the regions of the states: every
// state in its region; half of the invoices issued in the year and a half
// up to a month before the reference day are overdue by one to three
// installments, summed per company, zone, customer and currency (a few in
// "DOLAR" or "EURO", converted at the rate of their issue day; at least
// one customer owes in "REAL" and "DOLAR").
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateOverdueRanking(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
