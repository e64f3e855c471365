#include "background_read.h"

namespace kpx {

BackgroundRead::BackgroundRead(const Database& db, const QString& sql, std::function<void(Recordset&)> consume,
                               ReadPlan plan)
    : db_(db), sql_(sql), consume_(std::move(consume)), plan_(plan) {
    const QString& connect = db.connectString();
    if (connect.isEmpty() || db.inTransaction() || connect.contains(QLatin1String(":memory:"), Qt::CaseInsensitive)) {
        inline_ = true;
        return;
    }
    try {
        thread_ = std::thread([this, connect] {
            try {
                // The connection lives and dies in this thread, as the
                // driver layer requires.
                std::unique_ptr<Database> own = Database::open(connect);
                connected_ = true;
                Recordset rs = own->openRecordset(sql_, plan_);
                consume_(rs);
                rs.close();
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        inline_ = true;  // no thread to be had: read when wanted
    }
}

BackgroundRead::~BackgroundRead() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundRead::readHere() {
    Recordset rs = db_.openRecordset(sql_, plan_);
    consume_(rs);
    rs.close();
}

void BackgroundRead::wait() {
    if (done_) return;
    done_ = true;
    if (thread_.joinable()) thread_.join();
    // A connection that could not be opened leaves the read to the given one.
    if (inline_ || (failure_ && !connected_)) {
        failure_ = nullptr;
        readHere();
        return;
    }
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

} // namespace kpx
