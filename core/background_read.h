#pragma once
// A statement read on a connection of its own, in a thread of its own,
// while the caller goes on with other statements: a screen whose figures
// come from several independent statements then waits for the slowest of
// them rather than for their sum.
//
// The connection is opened with the connect text of the given database.
// Where another connection would not see what the given one sees (a
// database held in memory, a transaction under way) or cannot be opened,
// the statement is read on the given database, in the caller's thread,
// when `wait` is called. Either way the rows are the same.
#include <QString>
#include <exception>
#include <functional>
#include <thread>

#include "database.h"

namespace kpx {

class BackgroundRead {
public:
    // `consume` reads the open record set to its end. In the reading
    // thread it must touch nothing but the result it builds, which the
    // caller reads after `wait`.
    BackgroundRead(const Database& db, const QString& sql, std::function<void(Recordset&)> consume,
                   ReadPlan plan = ReadPlan::WholeResult);
    // Waits for the thread; a failure not yet raised by `wait` is dropped.
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // Waits until the rows are read. The statement's failure is raised
    // here, as its read on the given database would raise it.
    void wait();

private:
    void readHere();

    const Database& db_;
    QString sql_;
    std::function<void(Recordset&)> consume_;
    ReadPlan plan_;
    std::thread thread_;
    bool inline_ = false;      // read on db_ by wait()
    bool connected_ = false;   // the thread's connection was opened
    bool done_ = false;
    std::exception_ptr failure_;
};

} // namespace kpx
