#include "sqlite_engine.h"

#include <sqlite3.h>

#include "sqlite_bloom_filter.h"

namespace kpx {

void SetUpSqliteEngine() {
    static const bool done = [] {
        // SQLITE_MISUSE once the engine has started: the count stays on.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)done;
    LeaveOutSqliteBloomFilter();
}

} // namespace kpx
