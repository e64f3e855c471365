#pragma once
// The demo's view of invoicing by note type and representative, taken from
// the invoice headers the generator wrote before.
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

void GenerateNoteTypeInvoicingView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
