#pragma once
// The SQLite engine the driver runs inside this process, set up once before
// its first connection opens.

namespace kpx {

// Once per process, before the engine starts: its count of the memory it
// takes is left off (every allocation of every connection took one lock
// shared by the whole process for it, so reads on several connections at
// once queued for that lock row after row; nothing here reads the count),
// and the Bloom filter is left out of every connection
// (LeaveOutSqliteBloomFilter). Settings the engine no longer takes, once
// it has started, are left as they are.
void SetUpSqliteEngine();

} // namespace kpx
