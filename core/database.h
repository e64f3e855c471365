#pragma once
// Access to the one database of a program, over ODBC.
//
// Reads are read-only, forward-only results of SQL sent to the server as
// written (the caller writes it in the server's dialect). Writes are one
// statement each, in a transaction of its own: begin, execute, commit, or
// roll back and raise when the statement fails. A transaction stays all or
// nothing whatever fails (the engine may end it on its own: a full disk,
// an I/O error), and the connection is left ready for the next one.
// Failures are raised as KpxError with the error numbers the error traps
// test.
#include <QAnyStringView>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "currency.h"
#include "kpxerror.h"

namespace kpx {

// Puts a value into an SQL text literal: every apostrophe doubled. Every
// typed or stored value that enters an SQL text goes through here.
QString SqlEscape(const QString& value);
// The same, between apostrophes: 'value'.
QString SqlQuote(const QString& value);

enum class Engine { Unknown, SQLite, PostgreSQL };

// A write the table's unique key refused (the row exists already): the
// callers that claim a number or a key take it as "taken", not as a failure.
inline constexpr int ErrDuplicateKey = 3022;

// A number as the database wrote it: its text ('.' as decimal mark) kept
// as read, so exact decimals stay exact and a text read as a number keeps
// its own digits. Converts to double, integer and text; dialect and
// currency routines read it by its kind, never by the rule for typed text.
struct DbNumber {
    QString text;
    bool operator==(const DbNumber& o) const { return text == o.text; }
    double toDouble() const;
    // True when the text is a plain number in the database's form:
    // "12.5", "-3", "1.5e-05", "125.0000".
    static bool looksNumeric(const QString& text);
};

class Database;
class BlockReader;

// How a read reaches the driver: in blocks of bound rows on the ODBC C API
// (every read), or row by row through Qt's driver (kept as the reference
// the block reader is checked against).
enum class ReadPath { Blocks, Rows };

// What the server plans a read for. PostgreSQL's chunked reads go through
// cursors, which it plans for their first tenth of rows (the fastest start)
// and never runs with parallel workers; a reader that takes the whole
// result at once (a list filled before it is shown) may ask for it to be
// read without a cursor instead, planned for the whole result. So may a
// lookup of one row run once per row of a listing: a cursor's opening and
// closing cost the server more than the row (about 0.22 against 0.16 ms a
// statement on a local server). Other engines plan every read the same way.
enum class ReadPlan { FirstRows, WholeResult };

// A read-only, forward-only result, fetched block by block on the
// caller's thread as the caller moves on; the caller may run other reads
// on the same connection between any two rows. Before a write (or
// a transaction's start or end) the connection reads the rest of every
// result open on it into memory: a write never cuts a read short. A result
// used after its connection closed raises; it never calls the driver.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    // Back to the first row; raises 3021 when the result is empty (the
    // traps pass over it, and eof() is then true).
    void moveFirst();
    // Non-raising form of moveFirst: false on an empty result.
    bool first();
    bool eof() const { return eof_; }
    void moveNext();
    bool isOpen() const { return query_ != nullptr || block_ != nullptr; }
    void close();

    int fieldCount() const;
    QString fieldName(int i) const;
    // Field by its column alias, case-insensitively. A missing field raises
    // 3265; reading on no current row raises 3021. May be null.
    QVariant field(const QString& alias) const;
    QVariant field(int index) const;
    bool isNull(const QString& alias) const;
    // Convenience readers: null gives "" / 0.
    QString text(const QString& alias) const;
    QString text(int index) const;
    // The same text as text(index), seen where the driver left it (UTF-8,
    // Latin-1 or UTF-16) instead of copied into a new QString: for reads
    // that pass every value on at once, such as a grid fill. The view lasts
    // until the next move; `scratch` holds the value when one must be made.
    QAnyStringView textView(int index, QString& scratch) const;
    // The index of a field by its alias, as the readers by alias find it
    // (a missing field raises 3265): for a read that takes a field's view
    // row after row.
    int column(const QString& alias) const { return indexOf(alias); }
    double number(const QString& alias) const;
    double number(int index) const;
    qint64 integer(const QString& alias) const;
    Currency money(const QString& alias) const;
    Currency money(int index) const;

    // How a column's values are read, resolved once per statement.
    enum class ColumnKind : unsigned char { Other, Text, Integer, Number, Untyped };

private:
    friend class Database;
    void fetch();
    void describe();
    QVariant typed(int index, QVariant v) const;
    int indexOf(const QString& alias) const;
    void requireRow() const;
    // Raises when the connection this result was read on has closed.
    void requireConnection() const;
    // Off the connection's list of open results read row by row.
    void forgetQuery();
    std::weak_ptr<const int> dbLife_;  // expires when the connection closes
    std::unique_ptr<BlockReader> block_;
    std::unique_ptr<QSqlQuery> query_;
    std::vector<QString> columnNames_;
    std::vector<ColumnKind> kinds_;
    QString sql_;
    const Database* db_ = nullptr;
    bool eof_ = true;
    bool moved_ = false;  // a row past the first was read
};

class Database {
public:
    // Opens a connection on an ODBC connect text; raises 3151 with the
    // driver's message when it cannot be opened. An SQLite database that
    // does not exist is refused, never created.
    static std::unique_ptr<Database> open(const QString& connectString);
    // The same, first making an empty SQLite database where the file is not
    // there yet: for the tools that build a database (demo data, benchmarks).
    static std::unique_ptr<Database> create(const QString& connectString);
    // Raises 3151 with a message naming the database and the reason when
    // this connection cannot write to it (an SQLite file or folder that
    // is read-only). A program that writes checks this once at its start.
    void requireWritable();
    // The database file an SQLite connect text names (empty for others
    // and for a database held in memory).
    static QString sqliteFile(const QString& connectString);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A read without a plan of its own takes the connection's default plan
    // (see DefaultReadPlan); ReadPath::Rows reads as it always did.
    Recordset openRecordset(const QString& sql, ReadPath path = ReadPath::Blocks) const;
    Recordset openRecordset(const QString& sql, ReadPlan plan) const;
    // One statement in a transaction of its own. Returns the rows affected.
    int execute(const QString& sql);
    // Several statements that make one action, in one transaction: all or
    // nothing. The callback runs the statements through executeInTransaction.
    template <class F> void transaction(F&& f) {
        begin();
        try {
            f();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }
    int executeInTransaction(const QString& sql);
    // One value: the first column of the first row, or nullopt without rows.
    std::optional<QVariant> scalar(const QString& sql) const;

    void close();
    bool isOpen() const;
    Engine engine() const { return engine_; }
    QString dbmsName() const { return dbmsName_; }
    QSqlDatabase& handle() { return db_; }
    const QString& connectionName() const { return name_; }
    // The connect text it was opened with, for another connection to the
    // same database.
    const QString& connectString() const { return connect_; }
    bool inTransaction() const { return txDepth_ > 0; }

    // Sees every statement a connection of this process sends, reads and
    // writes, just before it runs, on whichever thread runs it: a benchmark
    // records what a screen ran to give the engine's own tool exactly that.
    // Null (the default): nothing is called.
    using StatementHook = void (*)(const Database& db, const QString& sql);
    static void setStatementHook(StatementHook hook);
    // The settings a connection to the engine takes when it opens, as the
    // statements that set them.
    static QStringList connectionSettings(Engine engine);

    // Maps a driver failure to the numbers the traps test.
    static KpxError mapError(const class QSqlError& e, const QString& sql, bool write);
    // The same for a driver's message (its SQLSTATE in it or in nativeCode).
    static KpxError mapErrorText(const QString& driverText, const QString& sql, const QString& nativeCode = QString());

private:
    friend class BlockReader;
    friend class Recordset;
    friend class DefaultReadPlan;
    Database() = default;
    Recordset openRead(const QString& sql, ReadPath path) const;
    void begin();
    void commit();
    void rollback();
    // Runs one statement of the connection's own (a transaction's start or
    // end); false with the error in `error` when it fails.
    bool runOwn(const QString& sql, QSqlError* error = nullptr);
    // After a failed statement or commit: the engine's own transaction
    // state read back, and the connection put in step with it.
    void afterFailure();
    // Reads the rest of every result open on this connection into memory
    // (or raises where that cannot be done), before a write.
    void drainReads() const;
    QSqlDatabase db_;
    QString name_;
    QString connect_;
    Engine engine_ = Engine::Unknown;
    QString dbmsName_;
    int txDepth_ = 0;
    // The engine ended the transaction on its own after a failure: its
    // earlier statements are gone, so nothing more of it may run.
    bool txLost_ = false;
    mutable ReadPlan defaultPlan_ = ReadPlan::FirstRows;  // see DefaultReadPlan
    // Every result open on this connection, read in blocks or row by row.
    mutable std::vector<BlockReader*> openReads_;
    mutable std::vector<QSqlQuery*> openQueries_;
    // Lives while the connection is open: a result kept after its
    // connection closed must not touch it.
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

// While one lives, the reads of `db` opened without a plan of their own are
// planned as `plan`. A query screen reads every result of a run whole before
// it shows the grid, so its run asks for ReadPlan::WholeResult: on
// PostgreSQL each statement is then planned for its whole result and may
// run with parallel workers, as the engine's own tool runs it, instead of
// through a cursor planned for its first rows. Scopes nest; the plan before
// comes back when one ends.
class DefaultReadPlan {
public:
    DefaultReadPlan(const Database& db, ReadPlan plan) : db_(db), was_(db.defaultPlan_) { db.defaultPlan_ = plan; }
    ~DefaultReadPlan() { db_.defaultPlan_ = was_; }
    DefaultReadPlan(const DefaultReadPlan&) = delete;
    DefaultReadPlan& operator=(const DefaultReadPlan&) = delete;

private:
    const Database& db_;
    ReadPlan was_;
};

} // namespace kpx

Q_DECLARE_METATYPE(kpx::DbNumber)
