#pragma once
// The demo e-mail queue: messages between the demo users, so that ADMIN
// and VENDAS each find messages they sent and received, pending and
// already sent, with a copy, a blind copy, a message to oneself and an
// attached file (written into the demo attachment folder).
#include <QMap>
#include <QString>

#include "database.h"
#include "demo_data.h"

namespace kpx::db {

// Runs inside the demo generator's transaction, after the users and the
// utilities' parameter folders.
void GenerateDemoEmails(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts);

} // namespace kpx::db
