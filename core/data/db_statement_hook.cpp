// The statement hook: one function that sees every statement the
// process's connections send, reads and writes, just before it runs (a
// benchmark records what a screen ran). Null by default: nothing called.
#include <atomic>

#include "database.h"
#include "db_internal.h"

namespace kpx {

namespace {
std::atomic<Database::StatementHook> statementHook{nullptr};
}

void Database::setStatementHook(StatementHook hook) { statementHook.store(hook); }

void runStatementHook(const Database& db, const QString& sql) {
    if (const Database::StatementHook hook = statementHook.load(std::memory_order_relaxed)) hook(db, sql);
}

} // namespace kpx
