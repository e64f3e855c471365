#pragma once
// Access to the one database of a program, over ODBC.
//
// Reads are read-only, forward-only results of SQL sent to the server as
// written (the caller writes it in the server's dialect). Writes are one
// statement each, in a transaction of its own: begin, execute, commit, or
// roll back and raise when the statement fails. Failures are raised as
// KpxError with the error numbers the error traps test.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <optional>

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

class Database;

// A read-only, forward-only result.
class Recordset {
public:
    Recordset() = default;
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;

    // Back to the first row; raises 3021 when the result is empty (the
    // traps pass over it, and eof() is then true).
    void moveFirst();
    // Non-raising form of moveFirst: false on an empty result.
    bool first();
    bool eof() const { return eof_; }
    void moveNext();
    bool isOpen() const { return query_ != nullptr; }
    void close();

    int fieldCount() const;
    QString fieldName(int i) const;
    // Field by its column alias, case-insensitively. A missing field raises
    // 3265; reading on no current row raises 3021. May be null.
    QVariant field(const QString& alias) const;
    QVariant field(int index) const;
    bool isNull(const QString& alias) const { return field(alias).isNull(); }
    // Convenience readers: null gives "" / 0.
    QString text(const QString& alias) const;
    QString text(int index) const;
    double number(const QString& alias) const;
    double number(int index) const;
    qint64 integer(const QString& alias) const;
    Currency money(const QString& alias) const;
    Currency money(int index) const;

private:
    friend class Database;
    void fetch();
    int indexOf(const QString& alias) const;
    std::unique_ptr<QSqlQuery> query_;
    QString sql_;
    const Database* db_ = nullptr;
    bool eof_ = true;
    bool moved_ = false;  // a row past the first was read
    mutable QHash<QString, int> names_;
};

class Database {
public:
    // Opens a connection on an ODBC connect text; raises 3151 with the
    // driver's message when it cannot be opened.
    static std::unique_ptr<Database> open(const QString& connectString);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Recordset openRecordset(const QString& sql) const;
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

    // Maps a driver failure to the numbers the traps test.
    static KpxError mapError(const class QSqlError& e, const QString& sql, bool write);

private:
    Database() = default;
    void begin();
    void commit();
    void rollback();
    QSqlDatabase db_;
    QString name_;
    Engine engine_ = Engine::Unknown;
    QString dbmsName_;
    int txDepth_ = 0;
};

} // namespace kpx
