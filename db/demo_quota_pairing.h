#pragma once
// The demo's quota-pairing views: per company, family and item, monthly
// quota periods over the demo's months and the seven months after the
// reference month, each with the quantity shipped in it (the invoicing
// views' quantity of the same month; 0 ahead) and a quota near it, and a few
// periods that run across a month end.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateQuotaPairingViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
