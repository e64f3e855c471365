#pragma once
// A wrong result of Debian 12's SQLite (3.40), left out on every SQLite
// connection the process opens: with statistics (sqlite_stat1) the engine
// filters some joins through a Bloom filter built from the key's bytes,
// not its collation, so a code stored blank-padded and asked without its
// blanks (equal under COLLATE RTRIM) is filtered out and the join comes
// back short or empty. This is a fault of the engine, not a speed setting.

namespace kpx {

// Registers, once, the engine's own per-connection switch that leaves the
// filter out of every SQLite connection opened afterwards (the SQLite
// driver links the same library). False where it cannot be applied; the
// log says so once.
bool LeaveOutSqliteBloomFilter();

// Tests only: whether connections opened from now on leave the filter out
// (true unless a test turned it off to show the fault).
void SetSqliteBloomFilterLeftOut(bool leftOut);

} // namespace kpx
