#include "sqlite_bloom_filter.h"

#include <QtGlobal>
#include <atomic>
#include <sqlite3.h>

namespace kpx {

namespace {

// The engine's optimisation bit of the Bloom filter (SQLITE_BloomFilter of
// the engine's own sources; its public header does not carry it), given to
// SQLITE_TESTCTRL_OPTIMIZATIONS, which turns the optimisations it names off
// for one connection.
constexpr unsigned kSqliteBloomFilter = 0x00080000;

std::atomic<bool> leftOut{true};
std::atomic<bool> failureLogged{false};

void logOnce(const char* why, int rc) {
    if (!failureLogged.exchange(true))
        qWarning("SQLite: the Bloom filter cannot be left out (%s, code %d): joins on codes padded with blanks may "
                 "come back short",
                 why, rc);
}

// Run by the engine as each connection opens.
int onOpen(sqlite3* connection, const char**, const sqlite3_api_routines*) {
    if (!leftOut.load()) return SQLITE_OK;
    const int rc = sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, connection, kSqliteBloomFilter);
    if (rc != SQLITE_OK) logOnce("the connection refused the switch", rc);
    return SQLITE_OK;  // the connection opens either way
}

} // namespace

bool LeaveOutSqliteBloomFilter() {
    static const bool applied = [] {
        const int rc = sqlite3_auto_extension(reinterpret_cast<void (*)()>(&onOpen));
        if (rc != SQLITE_OK) logOnce("the engine refused the extension", rc);
        return rc == SQLITE_OK;
    }();
    return applied;
}

void SetSqliteBloomFilterLeftOut(bool on) { leftOut.store(on); }

} // namespace kpx
