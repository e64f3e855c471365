// The block reader's fetching: a statement run and its columns described
// and bound, rows fetched block by block as the caller moves on, and the
// rest of a result drained into memory before the connection writes.
#include "db_block_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kpx {

namespace {

QString diagnostics(SQLSMALLINT type, SQLHANDLE h) {
    QString out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {0};
        SQLWCHAR msg[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        const SQLRETURN r = SQLGetDiagRecW(type, h, i, state, &native, msg, SQLSMALLINT(std::size(msg)), &len);
        if (!SQL_SUCCEEDED(r)) break;
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += QString::fromUtf16(reinterpret_cast<const char16_t*>(msg),
                                  std::min<qsizetype>(len, qsizetype(std::size(msg)) - 1));
        out += QStringLiteral(" (") +
               QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5) + QLatin1Char(')');
    }
    return out.isEmpty() ? QStringLiteral("Unknown ODBC error") : out;
}

// A result column's name, type and size (in characters). psqlODBC answers
// SQLDescribeCol, and the concise type, by reading the column's table from
// the server's catalogue: a query more for each table a connection reads,
// on every screen. The verbose type and the length it answers from the
// result's own description; a date, a time and a timestamp are then told
// apart by their length in characters as ODBC defines it (10 for a date,
// 16 and more for a timestamp, 8 and up to 15 for a time).
bool describeColumn(SQLHSTMT st, SQLUSMALLINT col, Engine engine, QString* name, SQLSMALLINT* type, SQLULEN* size) {
    SQLWCHAR buf[256] = {0};
    SQLSMALLINT len = 0;
    if (engine != Engine::PostgreSQL) {
        SQLSMALLINT decimals = 0, nullable = 0;
        if (!SQL_SUCCEEDED(
                SQLDescribeColW(st, col, buf, SQLSMALLINT(std::size(buf)), &len, type, size, &decimals, &nullable)))
            return false;
        // The SQLite driver counts a name's length in bytes of UTF-8: a name
        // with accents would come with NULs after it.
        *name = QString::fromUtf16(reinterpret_cast<const char16_t*>(buf));
        return true;
    }
    SQLLEN verbose = 0, length = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(st, col, SQL_DESC_NAME, buf, SQLSMALLINT(sizeof buf - sizeof(SQLWCHAR)), &len,
                                        nullptr)) ||
        !SQL_SUCCEEDED(SQLColAttributeW(st, col, SQL_DESC_TYPE, nullptr, 0, nullptr, &verbose)) ||
        !SQL_SUCCEEDED(SQLColAttributeW(st, col, SQL_DESC_LENGTH, nullptr, 0, nullptr, &length)))
        return false;
    *name = QString::fromUtf16(reinterpret_cast<const char16_t*>(buf),
                               std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buf)) - 1));
    *type = SQLSMALLINT(verbose);
    *size = length > 0 ? SQLULEN(length) : 0;
    if (*type == SQL_DATETIME) *type = length == 10 ? SQL_TYPE_DATE : length >= 16 ? SQL_TYPE_TIMESTAMP : SQL_TYPE_TIME;
    return true;
}

// Budget of the bound buffers of one statement; the rows a fetch brings
// follow from the width of a row.
constexpr qsizetype kBufferBytes = 4 * 1024 * 1024;
constexpr int kMaxRows = 1000;
constexpr int kFirstBlockRows = 16;
// Texts of unknown or very long width get this many characters bound;
// longer values are read whole when met.
constexpr int kLongTextChars = 255;
constexpr int kNumberChars = 64;
// Rows read into memory (ahead of the caller, or before a write) are held
// in blocks of about this many bytes; a read fetches ahead past this many
// rows, in this many blocks at most.
constexpr qsizetype kMemoryBlockBytes = 512 * 1024;
constexpr SQLULEN kAheadAfterRows = 1000;
constexpr int kAheadBlocks = 4;

// psqlODBC describes a numeric column of a result it holds (a sum, an
// average) by reading every value of it for the longest scale, and does
// so again for each thing asked of the column: over hundreds of
// thousands of rows that costs more than the server takes to describe
// the statement, which it does from the statement alone. Such a result
// is described by the same statement prepared on a handle of its own,
// never run; the kinds and names are the same.
struct Describer {
    static constexpr SQLLEN kApartFromRows = 50000;
    SQLHSTMT st = nullptr;
    SQLHSTMT own = nullptr;
    Describer(SQLHDBC dbc, Engine engine, SQLHSTMT ran, const QString& sql, SQLSMALLINT columns) : st(ran) {
        SQLLEN rows = 0;
        if (engine != Engine::PostgreSQL || !SQL_SUCCEEDED(SQLRowCount(ran, &rows)) || rows < kApartFromRows)
            return;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &own))) {
            own = nullptr;
            return;
        }
        SQLSMALLINT n = 0;
        if (SQL_SUCCEEDED(SQLPrepareW(own, reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(sql.utf16())),
                                      SQLINTEGER(sql.size()))) &&
            SQL_SUCCEEDED(SQLNumResultCols(own, &n)) && n == columns)
            st = own;
    }
    ~Describer() {
        if (own) SQLFreeHandle(SQL_HANDLE_STMT, own);
    }
    Describer(const Describer&) = delete;
    Describer& operator=(const Describer&) = delete;
};
} // namespace

BlockReader::BlockReader(const Database& db, SQLHDBC dbc, Engine engine, const QString& sql, bool* supported)
    : db_(&db), dbLife_(db.life_), sql_(sql), aheadAfter_(kAheadAfterRows) {
    *supported = true;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st_))) {
        st_ = nullptr;
        throw raise(SQL_HANDLE_DBC, dbc);
    }
    try {
        prepare(dbc, engine, supported);
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, st_);
        st_ = nullptr;
        throw;
    }
    db.openReads_.push_back(this);
}

BlockReader::~BlockReader() {
    dropBlocks();
    if (st_) settleConnection();
    if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
    if (st_ && !dbLife_.expired()) std::erase(db_->openReads_, this);
}

void BlockReader::detach() {
    dropBlocks();
    if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
    st_ = nullptr;
    done_ = true;
    fetched_ = pos_ = 0;
    std::erase(db_->openReads_, this);
}

void BlockReader::drain() {
    if (detached() || done_) return;
    stopAhead();
    if (current_ && (endOfRows_ || failure_)) return;  // fetched to its end already
    if (!current_) {
        // The rows the driver put in the bound buffers become a block
        // of their own, with the long values of the rows still to come.
        auto b = newBlock(std::max<SQLULEN>(fetched_, 1));
        for (size_t i = 0; i < cols_.size(); ++i) {
            std::memcpy(b->data[i].get(), cols_[i].data.data(), size_t(cols_[i].width) * fetched_);
            std::memcpy(b->ind[i].get(), cols_[i].ind.data(), sizeof(SQLLEN) * fetched_);
        }
        b->rows = fetched_;
        try {
            for (SQLULEN row = pos_ + 1; row < fetched_; ++row) {
                if (status_[row] == SQL_ROW_ERROR) throw raise();
                for (size_t i = 0; i < cols_.size(); ++i) {
                    if (!overflows(cols_[i], cols_[i].ind[row])) continue;
                    if (!SQL_SUCCEEDED(SQLSetPos(st_, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
                        throw raise();
                    b->longs.push_back({row, i, readWhole(int(i))});
                }
            }
        } catch (...) {
            failure_ = std::current_exception();
        }
        current_ = std::move(b);
        pointAtCurrent();
    }
    if (!failure_) {
        // Blocks of a server's read are of the size it has reached,
        // fetched straight into them.
        if (rows_ > 1) blockRows_ = SQLULEN(rows_);
        for (;;) {
            auto b = newBlock(blockRows_);
            const bool end = fetchNextInto(*b, failure_);
            if (b->rows > 0) ready_.push_back(std::move(b));
            if (end) break;
        }
    }
    endOfRows_ = !failure_;
    SQLFreeStmt(st_, SQL_CLOSE);
}

bool BlockReader::next() {
    if (++pos_ < fetched_) return current_ ? settleBlock() : settle();
    if (done_) return false;
    if (current_ || worker_.joinable()) {
        if (nextBlock()) return settleBlock();
        if (done_) return false;
    }
    settleConnection();
    if (readRows_ >= aheadAfter_) {
        startAhead();
        if (nextBlock()) return settleBlock();
        if (done_) return false;
    }
    return fetchBound();
}

void BlockReader::rewind() {
    dropBlocks();
    settleConnection();
    SQLFreeStmt(st_, SQL_CLOSE);
    fetched_ = pos_ = 0;
    readRows_ = 0;
    aheadAfter_ = kAheadAfterRows;
    done_ = cols_.empty();
    exec();
}

void BlockReader::close() {
    dropBlocks();
    if (st_) settleConnection();
    if (st_) SQLFreeStmt(st_, SQL_CLOSE);  // no effect on a result already let go
    done_ = true;
    fetched_ = pos_ = 0;
}

void BlockReader::stopAhead() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
        readRows_ = 0;
        aheadAfter_ *= 2;
    }
    stop_ = false;
    forget();
}

KpxError BlockReader::raise(SQLSMALLINT type, SQLHANDLE h) const {
    return Database::mapErrorText(diagnostics(type, h));
}

void BlockReader::prepare(SQLHDBC dbc, Engine engine, bool* supported) {
    exec();
    SQLSMALLINT n = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(st_, &n))) throw raise();
    if (n == 0) {  // a statement without rows
        done_ = true;
        return;
    }
    const Describer describer(dbc, engine, st_, sql_, n);
    cols_.resize(size_t(n));
    qsizetype rowBytes = 0;
    for (SQLSMALLINT i = 0; i < n; ++i) {
        Column& c = cols_[size_t(i)];
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        if (!describeColumn(describer.st, SQLUSMALLINT(i + 1), engine, &c.name, &type, &size))
            throw raise(SQL_HANDLE_STMT, describer.st);
        c.sqlType = type;
        switch (type) {
        case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR: {
            c.kind = Recordset::ColumnKind::Text;
            if (engine == Engine::SQLite && !hasTable(i)) c.kind = Recordset::ColumnKind::Untyped;
            const bool longText = type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR || size == 0 || size > 4000;
            const SQLULEN chars = longText ? kLongTextChars : size;
            if (engine == Engine::SQLite) {
                // SQLite holds UTF-8: its bytes as they are, without the
                // driver's conversion to UTF-16.
                c.cType = SQL_C_CHAR;
                c.utf8 = true;
                c.width = SQLLEN(chars * 4 + 1);
            } else {
                c.cType = SQL_C_WCHAR;
                c.width = SQLLEN((chars + 1) * sizeof(SQLWCHAR));
            }
            break;
        }
        case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT:
            c.kind = Recordset::ColumnKind::Integer;
            c.cType = SQL_C_SBIGINT;
            c.width = sizeof(SQLBIGINT);
            break;
        case SQL_BIT:
            c.kind = Recordset::ColumnKind::Other;
            c.cType = SQL_C_BIT;
            c.width = sizeof(unsigned char);
            break;
        case SQL_NUMERIC: case SQL_DECIMAL: case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE:
            c.kind = Recordset::ColumnKind::Number;
            c.cType = SQL_C_CHAR;
            c.width = kNumberChars;
            break;
        case SQL_TYPE_DATE: case SQL_DATE:
            c.cType = SQL_C_TYPE_DATE;
            c.width = sizeof(SQL_DATE_STRUCT);
            break;
        case SQL_TYPE_TIME: case SQL_TIME:
            c.cType = SQL_C_TYPE_TIME;
            c.width = sizeof(SQL_TIME_STRUCT);
            break;
        case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP:
            c.cType = SQL_C_TYPE_TIMESTAMP;
            c.width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        default:
            *supported = false;
            return;
        }
        rowBytes += c.width + qsizetype(sizeof(SQLLEN));
    }
    blockRows_ = SQLULEN(std::clamp<qsizetype>(kMemoryBlockBytes / std::max<qsizetype>(rowBytes, 1), 32, 1024));
    // SQLite runs in the process: one row a fetch costs it no more than
    // a block, and a value longer than its buffer is then read in place.
    maxRows_ = engine == Engine::SQLite
                   ? 1
                   : int(std::clamp<qsizetype>(kBufferBytes / std::max<qsizetype>(rowBytes, 1), 1, kMaxRows));
    SQLSetStmtAttr(st_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(st_, SQL_ATTR_ROWS_FETCHED_PTR, &driverFetched_, 0);
    long_.assign(cols_.size(), QString());
    longSet_.assign(cols_.size(), false);
    base_.resize(cols_.size());
    indBase_.resize(cols_.size());
    // The first block is small: a look-up of one row, run once per row
    // of a listing, takes no buffers of a thousand rows.
    bindBlock(std::min(maxRows_, kFirstBlockRows));
}

// Binds the columns for blocks of `rows` rows; a driver that takes no
// blocks reads one row a fetch, and a block that cannot grow stays.
void BlockReader::bindBlock(int rows) {
    const auto size = reinterpret_cast<SQLPOINTER>(SQLULEN(rows));
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(st_, SQL_ATTR_ROW_ARRAY_SIZE, size, 0))) {
        if (!status_.empty()) {
            maxRows_ = rows_;
            return;
        }
        rows = maxRows_ = 1;
    }
    rows_ = rows;
    status_.assign(size_t(rows_), 0);
    SQLSetStmtAttr(st_, SQL_ATTR_ROW_STATUS_PTR, status_.data(), 0);
    for (size_t i = 0; i < cols_.size(); ++i) {
        Column& c = cols_[i];
        c.data.assign(size_t(c.width) * size_t(rows_), 0);
        c.ind.assign(size_t(rows_), 0);
        if (!SQL_SUCCEEDED(SQLBindCol(st_, SQLUSMALLINT(i + 1), c.cType, c.data.data(), c.width, c.ind.data())))
            throw raise();
    }
    pointAtBound();
}

void BlockReader::exec() {
    const SQLRETURN r = SQLExecDirectW(st_, reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(sql_.utf16())),
                                       SQLINTEGER(sql_.size()));
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) throw raise();
}

bool BlockReader::hasTable(int i) const {
    SQLWCHAR table[128] = {0};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(st_, SQLUSMALLINT(i + 1), SQL_DESC_TABLE_NAME, table, sizeof table, &len,
                                        nullptr)))
        return true;
    return len > 0;
}

// Texts longer than their bound room are read whole when met.
bool BlockReader::overflows(const Column& c, SQLLEN n) {
    if (c.cType != SQL_C_WCHAR && c.cType != SQL_C_CHAR) return false;
    const SQLLEN room = c.width - (c.cType == SQL_C_WCHAR ? SQLLEN(sizeof(SQLWCHAR)) : 1);
    return n != SQL_NULL_DATA && (n == SQL_NO_TOTAL || n > room);
}

// The next rows from the driver, into the bound buffers.
bool BlockReader::fetchBound() {
    // The rows were fetched into blocks bound in turn: the driver writes
    // into the read's buffers again.
    if (boundToBlocks_) {
        bindBlock(rows_);
        boundToBlocks_ = false;
    }
    // A full block: the next one is larger.
    if (fetched_ == SQLULEN(rows_) && rows_ < maxRows_) bindBlock(std::min(maxRows_, rows_ * 8));
    fetched_ = 0;
    pos_ = 0;
    driverFetched_ = 0;
    const SQLRETURN r = SQLFetch(st_);
    if (r == SQL_NO_DATA) {
        done_ = true;
        return false;
    }
    if (!SQL_SUCCEEDED(r)) throw raise();
    fetched_ = driverFetched_;
    if (fetched_ == 0) {
        done_ = true;
        return false;
    }
    readRows_ += fetched_;
    return settle();
}

// The current row: a failed row raises; a value longer than its
// buffer is read whole.
bool BlockReader::settle() {
    if (status_[pos_] == SQL_ROW_ERROR) throw raise();
    for (size_t i = 0; i < cols_.size(); ++i) {
        longSet_[i] = false;
        if (!overflows(cols_[i], ind(int(i)))) continue;
        if (rows_ > 1 && !SQL_SUCCEEDED(SQLSetPos(st_, SQLSETPOSIROW(pos_ + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
            throw raise();
        long_[i] = readWhole(int(i));
        longSet_[i] = true;
    }
    return true;
}

QString BlockReader::readWhole(int i) const {
    const Column& c = cols_[size_t(i)];
    QString out;
    QByteArray bytes;
    const bool wide = c.cType == SQL_C_WCHAR;
    std::vector<char> buf(16384);
    for (;;) {
        SQLLEN got = 0;
        const SQLRETURN r = SQLGetData(st_, SQLUSMALLINT(i + 1), c.cType, buf.data(), SQLLEN(buf.size()), &got);
        if (r == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(r)) throw raise();
        const SQLLEN term = wide ? SQLLEN(sizeof(SQLWCHAR)) : 1;
        const SQLLEN room = SQLLEN(buf.size()) - term;
        const SQLLEN part = (got == SQL_NO_TOTAL || got > room) ? room : got;
        if (got == SQL_NULL_DATA) break;
        if (wide) out += QString(reinterpret_cast<const QChar*>(buf.data()), qsizetype(part / term));
        else bytes.append(buf.data(), qsizetype(part));
        if (r == SQL_SUCCESS) break;
    }
    if (!wide) out = c.utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    return out;
}

void BlockReader::pointAtBound() {
    for (size_t i = 0; i < cols_.size(); ++i) {
        base_[i] = cols_[i].data.data();
        indBase_[i] = cols_[i].ind.data();
    }
}

// The reader reads the current block: its rows, and its long values from
// its first row on (the last block's are not this one's).
void BlockReader::pointAtCurrent() {
    for (size_t i = 0; i < cols_.size(); ++i) {
        base_[i] = current_->data[i].get();
        indBase_[i] = current_->ind[i].get();
    }
    longAt_ = 0;
    anyLong_ = true;
}

// The next rows into `b`, a block at a time from a server, row by row
// otherwise; true when none follow: the rows ended, or a fetch failed
// (its error kept in `failure`, raised after the rows before it).
bool BlockReader::fetchNextInto(Block& b, std::exception_ptr& failure) {
    try {
        return rows_ > 1 ? !fetchBlockInto(b) : !fetchRowsInto(b);
    } catch (...) {
        failure = std::current_exception();
        return true;
    }
}

void BlockReader::startAhead() {
    // A read of blocks (a server's) goes on in blocks of the size it has
    // reached, fetched straight into the thread's blocks.
    if (rows_ > 1) blockRows_ = SQLULEN(rows_);
    stop_ = false;
    workerDone_ = false;
    failure_ = nullptr;
    endOfRows_ = false;
    if (db_ && !dbLife_.expired()) {
        db_->readingAhead_.push_back(this);
        registered_ = true;
    }
    worker_ = std::thread([this] { readAhead(); });
}

// The thread's side: blocks fetched while the caller reads the ones
// before, until the rows end, a fetch fails or the caller stops it.
void BlockReader::readAhead() {
    bool ended = false;
    try {
        for (;;) {
            std::unique_ptr<Block> b;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || !free_.empty() || blocks_ < kAheadBlocks; });
                if (stop_) break;
                if (!free_.empty()) {
                    b = std::move(free_.back());
                    free_.pop_back();
                }
            }
            // A block made before the blocks grew is made again.
            if (b && b->capacity < blockRows_) {
                b.reset();
                --blocks_;
            }
            if (!b) {
                b = newBlock(blockRows_);
                ++blocks_;
            }
            b->rows = 0;
            b->longs.clear();
            std::exception_ptr failure;
            const bool end = fetchNextInto(*b, failure);
            std::lock_guard<std::mutex> lock(mutex_);
            if (b->rows > 0) ready_.push_back(std::move(b));
            else free_.push_back(std::move(b));
            if (end) {
                failure_ = failure;
                ended = endOfRows_ = !failure;
                break;
            }
            changed_.notify_all();
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workerDone_ = true;
    }
    changed_.notify_all();
    // Past the last row the driver lets its copy of the result go here,
    // while the caller lays out the last blocks (it joins the thread
    // before it calls the driver again).
    if (ended) SQLFreeStmt(st_, SQL_CLOSE);
}

// The caller's side: the next block of rows, once it is fetched. False
// when no block is left: the rows ended (done_), the fetching failed
// (raised here, after the rows before the failure), or the thread was
// stopped (the caller fetches the rest).
bool BlockReader::nextBlock() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_) {
        free_.push_back(std::move(current_));
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return !ready_.empty() || workerDone_; });
    if (!ready_.empty()) {
        current_ = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        pointAtCurrent();
        fetched_ = current_->rows;
        pos_ = 0;
        return true;
    }
    lock.unlock();
    if (worker_.joinable()) worker_.join();
    forget();
    free_.clear();
    blocks_ = 0;
    pointAtBound();
    fetched_ = pos_ = 0;
    if (failure_) {
        done_ = true;
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    if (endOfRows_) done_ = true;
    return false;
}

// The current row's long values, read whole when its block was fetched.
bool BlockReader::settleBlock() {
    if (anyLong_) {
        std::fill(longSet_.begin(), longSet_.end(), false);
        anyLong_ = false;
    }
    auto& longs = current_->longs;
    for (; longAt_ < longs.size() && longs[longAt_].row == pos_; ++longAt_) {
        long_[longs[longAt_].col] = std::move(longs[longAt_].value);
        longSet_[longs[longAt_].col] = true;
        anyLong_ = true;
    }
    return true;
}

// Other reads of the connection that fetch ahead stop before this one
// calls the driver.
void BlockReader::settleConnection() const {
    if (db_ && !dbLife_.expired()) db_->settleReads();
}

// Off the connection's list of reads to settle.
void BlockReader::forget() {
    if (registered_ && !dbLife_.expired()) std::erase(db_->readingAhead_, this);
    registered_ = false;
}

std::unique_ptr<BlockReader::Block> BlockReader::newBlock(SQLULEN rows) const {
    auto b = std::make_unique<Block>();
    for (const Column& c : cols_) {
        b->data.push_back(std::make_unique_for_overwrite<char[]>(size_t(c.width) * rows));
        b->ind.push_back(std::make_unique_for_overwrite<SQLLEN[]>(rows));
    }
    if (rows_ > 1) b->status.assign(size_t(rows), 0);
    b->capacity = rows;
    return b;
}

// The next block of rows fetched straight into `b` (its buffers bound
// for the fetch); false past the last row. A failed row raises after
// the rows before it, which `b` keeps; a text longer than its room is
// read whole now, while the rows are the driver's.
bool BlockReader::fetchBlockInto(Block& b) {
    boundToBlocks_ = true;
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(st_, SQL_ATTR_ROW_STATUS_PTR, b.status.data(), 0))) throw raise();
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Column& c = cols_[i];
        if (!SQL_SUCCEEDED(SQLBindCol(st_, SQLUSMALLINT(i + 1), c.cType, b.data[i].get(), c.width, b.ind[i].get())))
            throw raise();
    }
    driverFetched_ = 0;
    const SQLRETURN r = SQLFetch(st_);
    if (r == SQL_NO_DATA || (SQL_SUCCEEDED(r) && driverFetched_ == 0)) return false;
    if (!SQL_SUCCEEDED(r)) throw raise();
    const SQLULEN fetched = std::min<SQLULEN>(driverFetched_, b.capacity);
    for (SQLULEN row = 0; row < fetched; ++row) {
        if (b.status[row] == SQL_ROW_ERROR) throw raise();
        for (size_t i = 0; i < cols_.size(); ++i) {
            if (!overflows(cols_[i], b.ind[i][row])) continue;
            if (!SQL_SUCCEEDED(SQLSetPos(st_, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
                throw raise();
            b.longs.push_back({row, i, readWhole(int(i))});
        }
        b.rows = row + 1;
    }
    return true;
}

// Rows fetched one at a time (SQLite's) copied into `b` until it is
// full; false past the last row.
bool BlockReader::fetchRowsInto(Block& b) {
    while (b.rows < b.capacity) {
        driverFetched_ = 0;
        const SQLRETURN r = SQLFetch(st_);
        if (r == SQL_NO_DATA || (SQL_SUCCEEDED(r) && driverFetched_ == 0)) return false;
        if (!SQL_SUCCEEDED(r) || status_[0] == SQL_ROW_ERROR) throw raise();
        copyRow(b);
    }
    return true;
}

// The bound row into the block: a text only as long as it is, a text
// longer than its room read whole now, while the row is the driver's.
void BlockReader::copyRow(Block& b) const {
    const SQLULEN row = b.rows;
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Column& c = cols_[i];
        const SQLLEN n = c.ind[0];
        b.ind[i][row] = n;
        if (n == SQL_NULL_DATA) continue;
        char* to = b.data[i].get() + size_t(c.width) * row;
        if (overflows(c, n)) b.longs.push_back({row, i, readWhole(int(i))});
        else if (c.cType == SQL_C_CHAR || c.cType == SQL_C_WCHAR) std::memcpy(to, c.data.data(), size_t(n));
        else std::memcpy(to, c.data.data(), size_t(c.width));
    }
    ++b.rows;
}

// Stops the thread and lets the blocks go: the read starts again or ends.
void BlockReader::dropBlocks() {
    stopAhead();
    current_.reset();
    ready_.clear();
    free_.clear();
    blocks_ = 0;
    failure_ = nullptr;
    workerDone_ = true;
    endOfRows_ = false;
    if (!cols_.empty()) pointAtBound();
}

} // namespace kpx
