#pragma once
// The block reader: a forward-only read on the ODBC C API, under every
// Recordset read in blocks. Columns are described and bound once per
// statement; each fetch fills arrays of rows (hundreds at a time where the
// driver gains from it). A long read hands its fetching to a thread of its
// own once past its first rows, while the caller lays out the rows it has.
// Texts become QStrings only when read; exact decimals arrive as the
// driver's text and are never put through a binary float; a value longer
// than its bound buffer is read whole with SQLGetData, never cut. Before a
// write the connection drains it: the rest of the result into memory.
// The data layer's own: callers read through Recordset (database.h).
#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <sql.h>
#include <sqlext.h>

#include "database.h"
#include "db_internal.h"

namespace kpx {

class BlockReader {
public:
    struct Column {
        QString name;
        Recordset::ColumnKind kind = Recordset::ColumnKind::Other;
        SQLSMALLINT sqlType = 0;
        SQLSMALLINT cType = 0;
        bool utf8 = false;  // a text bound as UTF-8 bytes
        SQLLEN width = 0;  // bytes per row
        std::vector<char> data;
        std::vector<SQLLEN> ind;
    };

    // Raises the mapped error when the statement fails. `supported` is
    // false when a column has a kind this reader does not bind (binary
    // data): the caller then reads the statement another way.
    BlockReader(const Database& db, SQLHDBC dbc, Engine engine, const QString& sql, bool* supported);
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // The connection closes: the statement is let go while the connection
    // can take it (the driver frees it with the connection otherwise, and
    // a later call on it would reach freed memory). Used later, the read raises.
    void detach();
    bool detached() const { return st_ == nullptr; }

    // The rest of the result, from the row after the current one, read
    // into memory now and the statement let go: the connection may then
    // write (on SQLite a write on the connection would end the statement
    // where it stands, as if its rows ended there). The current row stays
    // as it is; the rows come from memory as the caller moves on; a
    // failure met while reading them is raised when the caller reaches it.
    void drain();

    const std::vector<Column>& columns() const { return cols_; }

    // Moves to the next row; false past the last one. A failure of the
    // server while rows are read raises: the rows so far are no result.
    bool next();

    // Starts the statement again from its first row.
    void rewind();

    void close();

    // The thread reading ahead stops after the block it is fetching and the
    // statement is the caller's again: rows already fetched are read from
    // their blocks, the next ones in the caller's thread, until the read
    // has gone on that way for twice as long as the last time (a read that
    // runs a statement every few rows, or two reads taken in turns, soon
    // stay in the caller's thread).
    void stopAhead();

    bool isNull(int i) const { return ind(i) == SQL_NULL_DATA; }

    QString text(int i) const {
        const Column& c = cols_[size_t(i)];
        const SQLLEN n = ind(i);
        if (n == SQL_NULL_DATA) return QString();
        if (longSet_[size_t(i)]) return long_[size_t(i)];
        const char* p = at(i);
        switch (c.cType) {
        case SQL_C_WCHAR:
            return QString(reinterpret_cast<const QChar*>(p), qsizetype(n / SQLLEN(sizeof(SQLWCHAR))));
        case SQL_C_CHAR:
            return c.utf8 ? QString::fromUtf8(p, qsizetype(n)) : QString::fromLatin1(p, qsizetype(n));
        case SQL_C_SBIGINT:
            return QString::number(*reinterpret_cast<const SQLBIGINT*>(p));
        default:
            return value(i).toString();
        }
    }

    // text(i) without the copy: the bound buffer's bytes as they are.
    QAnyStringView textView(int i, QString& scratch) const {
        const Column& c = cols_[size_t(i)];
        const SQLLEN n = ind(i);
        if (n == SQL_NULL_DATA) return QAnyStringView();
        if (longSet_[size_t(i)]) return long_[size_t(i)];
        const char* p = at(i);
        switch (c.cType) {
        case SQL_C_WCHAR:
            return QStringView(reinterpret_cast<const char16_t*>(p), qsizetype(n / SQLLEN(sizeof(SQLWCHAR))));
        case SQL_C_CHAR:
            if (c.utf8) return QUtf8StringView(p, qsizetype(n));
            return QLatin1StringView(p, qsizetype(n));
        default:
            scratch = text(i);
            return scratch;
        }
    }

    // Numbers without a QVariant between: the driver's text of an exact
    // decimal is parsed once, in C form.
    double number(int i) const {
        const Column& c = cols_[size_t(i)];
        const SQLLEN n = ind(i);
        if (n == SQL_NULL_DATA) return 0.0;
        const char* p = at(i);
        if (c.cType == SQL_C_SBIGINT) return double(*reinterpret_cast<const SQLBIGINT*>(p));
        if (c.cType == SQL_C_CHAR && !longSet_[size_t(i)]) {
            // A plain decimal is read where it lies (the driver gives SQLite's
            // figures as UTF-8 text); anything else as its text reads.
            double d = 0;
            if (plainDecimal(p, size_t(n), &d)) return d;
            return c.utf8 ? text(i).toDouble() : QByteArray::fromRawData(p, qsizetype(n)).toDouble();
        }
        return value(i).toDouble();
    }
    Currency money(int i) const {
        const Column& c = cols_[size_t(i)];
        if (ind(i) == SQL_NULL_DATA) return Currency();
        const char* p = at(i);
        if (c.cType == SQL_C_SBIGINT) return Currency::fromInt(*reinterpret_cast<const SQLBIGINT*>(p));
        if (c.cType == SQL_C_CHAR) {
            Currency m;
            if (!longSet_[size_t(i)]) {
                const int plain = Currency::parsePlain(p, size_t(ind(i)), &m);
                if (plain >= 0) return plain ? m : Currency();
            }
            return Currency::parse(text(i), &m) ? m : Currency();
        }
        return Currency::fromVariant(value(i));
    }

    QVariant value(int i) const {
        const Column& c = cols_[size_t(i)];
        const SQLLEN n = ind(i);
        if (n == SQL_NULL_DATA) return QVariant();
        const char* p = at(i);
        if (c.utf8) {
            QString t = text(i);
            if (c.kind == Recordset::ColumnKind::Untyped && DbNumber::looksNumeric(t))
                return QVariant::fromValue(DbNumber{t});
            return t;
        }
        switch (c.cType) {
        case SQL_C_WCHAR: {
            QString t = text(i);
            if (c.kind == Recordset::ColumnKind::Untyped && DbNumber::looksNumeric(t))
                return QVariant::fromValue(DbNumber{t});
            return t;
        }
        case SQL_C_CHAR:
            return QVariant::fromValue(DbNumber{text(i)});
        case SQL_C_SBIGINT: {
            const SQLBIGINT v = *reinterpret_cast<const SQLBIGINT*>(p);
            if (c.sqlType == SQL_BIGINT) return QVariant(qlonglong(v));
            return QVariant(int(v));
        }
        case SQL_C_BIT:
            return QVariant(bool(*reinterpret_cast<const unsigned char*>(p)));
        case SQL_C_TYPE_DATE: {
            const auto* d = reinterpret_cast<const SQL_DATE_STRUCT*>(p);
            return QDate(d->year, d->month, d->day);
        }
        case SQL_C_TYPE_TIME: {
            const auto* t = reinterpret_cast<const SQL_TIME_STRUCT*>(p);
            return QTime(t->hour, t->minute, t->second);
        }
        case SQL_C_TYPE_TIMESTAMP: {
            const auto* t = reinterpret_cast<const SQL_TIMESTAMP_STRUCT*>(p);
            return QDateTime(QDate(t->year, t->month, t->day),
                             QTime(t->hour, t->minute, t->second, int(t->fraction / 1000000)));
        }
        default:
            return QVariant();
        }
    }

    KpxError raise() const { return raise(SQL_HANDLE_STMT, st_); }
    KpxError raise(SQLSMALLINT type, SQLHANDLE h) const;

private:
    // ---- Rows in blocks of memory, read from there as the caller moves
    // on: fetched ahead by the read's own thread, or the rest of a result
    // drained before a write (see drain). The statement belongs to one
    // thread at a time: the connection stops the thread before it runs
    // anything else (Database::settleReads), and the read goes on in the
    // caller's thread from there.
    struct Block {
        std::vector<std::unique_ptr<char[]>> data;  // per column, rows of its width
        std::vector<std::unique_ptr<SQLLEN[]>> ind;
        struct Long {
            SQLULEN row;
            size_t col;
            QString value;
        };
        std::vector<Long> longs;  // in row order
        std::vector<SQLUSMALLINT> status;  // a fetch of a block of rows
        SQLULEN rows = 0;
        SQLULEN capacity = 0;  // rows it has room for
    };

    void prepare(SQLHDBC dbc, Engine engine, bool* supported);
    void bindBlock(int rows);
    void exec();
    bool hasTable(int i) const;
    SQLLEN ind(int i) const { return indBase_[size_t(i)][pos_]; }
    const char* at(int i) const { return base_[size_t(i)] + size_t(cols_[size_t(i)].width) * pos_; }
    static bool overflows(const Column& c, SQLLEN n);
    bool fetchBound();
    bool settle();
    QString readWhole(int i) const;
    void pointAtBound();
    void pointAtCurrent();
    void startAhead();
    void readAhead();
    bool nextBlock();
    bool settleBlock();
    void settleConnection() const;
    void forget();
    std::unique_ptr<Block> newBlock(SQLULEN rows) const;
    bool fetchBlockInto(Block& b);
    bool fetchRowsInto(Block& b);
    bool fetchNextInto(Block& b, std::exception_ptr& failure);
    void copyRow(Block& b) const;
    void dropBlocks();

    const Database* db_ = nullptr;
    std::weak_ptr<const int> dbLife_;
    SQLHSTMT st_ = nullptr;
    QString sql_;
    std::vector<Column> cols_;
    std::vector<SQLUSMALLINT> status_;
    std::vector<QString> long_;
    std::vector<bool> longSet_;
    std::vector<const char*> base_;  // the current rows' values, per column
    std::vector<const SQLLEN*> indBase_;
    int rows_ = 1;     // in a block
    int maxRows_ = 1;  // in a block at most
    SQLULEN driverFetched_ = 0;  // rows of the last fetch, as the driver counts them
    SQLULEN fetched_ = 0;        // rows at base_
    SQLULEN pos_ = 0;
    SQLULEN readRows_ = 0;  // fetched in the caller's thread since the start or the last stop
    bool done_ = false;

    SQLULEN blockRows_ = 256;  // rows in a block of memory
    bool boundToBlocks_ = false;  // the driver's buffers are the blocks'
    SQLULEN aheadAfter_ = 0;  // rows read in the caller's thread before the thread starts
    bool registered_ = false;  // on db_'s list of reads to settle
    std::unique_ptr<Block> current_;  // the block being read
    size_t longAt_ = 0;
    bool anyLong_ = false;
    std::thread worker_;
    // Under mutex_ while the thread runs.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Block>> ready_;  // fetched, still to read
    std::vector<std::unique_ptr<Block>> free_;  // read, for the thread to fill again
    int blocks_ = 0;  // made by the thread
    bool stop_ = false;
    bool workerDone_ = true;
    bool endOfRows_ = false;
    std::exception_ptr failure_;  // met while fetching, raised when reached
};

} // namespace kpx
