#pragma once
// A result of a read: read-only and forward-only, read by field name or
// index with the figures' kinds kept (see DbNumber), and how a read reaches
// the driver and is planned. Reads are opened by Database::openRecordset;
// callers include database.h, which includes this.
#include <QAnyStringView>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "currency.h"
#include "db_values.h"

namespace kpx {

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
    mutable size_t lastFound_ = 0;      // the column a name found last
    mutable signed char unique_ = -1;   // whether no two columns share a name (-1: not known yet)
    std::vector<ColumnKind> kinds_;
    QString sql_;
    const Database* db_ = nullptr;
    bool eof_ = true;
    bool moved_ = false;  // a row past the first was read
};

} // namespace kpx
