#pragma once
// Statements read on a connection of their own, in a thread of their own,
// while the caller goes on with other statements: a screen whose figures
// come from several independent statements then waits for the slowest of
// them rather than for their sum.
//
// The connection is opened with the connect text of the given database.
// Where another connection would not see what the given one sees (a
// database held in memory, a transaction under way) or cannot be opened,
// the statements are read on the given database, in the caller's thread,
// when `wait` is called. Either way the rows are the same.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "database.h"

namespace kpx {

class BackgroundRead {
public:
    // `consume` reads the open record set to its end. In the reading
    // thread it must touch nothing but the result it builds, which the
    // caller reads after `wait`.
    BackgroundRead(const Database& db, const QString& sql, std::function<void(Recordset&)> consume,
                   ReadPlan plan = ReadPlan::WholeResult);
    // Several statements one after the other on the same connection;
    // `consume` gets each one's index in `sqls`.
    BackgroundRead(const Database& db, const QStringList& sqls, std::function<void(int, Recordset&)> consume,
                   ReadPlan plan = ReadPlan::WholeResult);
    // Opens the connection now, for statements given later by `read`:
    // the opening then overlaps the caller's own work.
    explicit BackgroundRead(const Database& db, ReadPlan plan = ReadPlan::WholeResult);
    // Waits for the thread; a failure not yet raised by `wait` is dropped.
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // The statements of a reader made without them; once only.
    void read(const QStringList& sqls, std::function<void(int, Recordset&)> consume);
    // Waits until the rows are read. A statement's failure is raised
    // here, as its read on the given database would raise it; the
    // statements after it are not read.
    void wait();

private:
    void start();
    void readOn(const Database& db);

    const Database& db_;
    QStringList sqls_;
    std::function<void(int, Recordset&)> consume_;
    ReadPlan plan_;
    std::promise<void> given_;  // the statements are in sqls_ and consume_
    bool handedOver_ = false;
    std::thread thread_;
    bool inline_ = false;      // read on db_ by wait()
    bool connected_ = false;   // the thread's connection was opened
    bool done_ = false;
    std::exception_ptr failure_;
};

// Reads every statement of `sqls` on up to `connections` connections of
// their own at once; `consume(i, rs)` runs in the reading threads, never
// two at once for the same i, and must touch nothing but the i-th result.
// The reads begin when the object is made; the caller goes on with its own
// work and calls `wait` for the rows.
class ParallelRead {
public:
    ParallelRead(const Database& db, const QStringList& sqls, std::function<void(int, Recordset&)> consume,
                 int connections = 4, ReadPlan plan = ReadPlan::WholeResult);
    // Opens the connections now, for statements given later by `read`.
    explicit ParallelRead(const Database& db, int connections = 4, ReadPlan plan = ReadPlan::WholeResult);
    // Waits for the reads; a failure not yet raised by `wait` is dropped.
    ~ParallelRead() = default;
    ParallelRead(const ParallelRead&) = delete;
    ParallelRead& operator=(const ParallelRead&) = delete;

    // The statements of a read made without them; once only. Statement i
    // goes to connection i modulo their number.
    void read(const QStringList& sqls, std::function<void(int, Recordset&)> consume);
    // Returns when every statement is read; the first failure is raised.
    void wait();

private:
    std::function<void(int, Recordset&)> consume_;
    std::vector<std::unique_ptr<BackgroundRead>> readers_;  // after consume_: they end first
};

// The same, returning when all are read.
void ReadInParallel(const Database& db, const QStringList& sqls, const std::function<void(int, Recordset&)>& consume,
                    int connections = 4, ReadPlan plan = ReadPlan::WholeResult);

} // namespace kpx
