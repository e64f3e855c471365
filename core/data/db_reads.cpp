// The reads: a statement opened in blocks (the block reader) or row by
// row (Qt's driver, the reference), planned for its first rows or its
// whole result, the open results drained before a write, and the
// Recordset that hands out their rows and fields.
#include "database.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <cmath>
#include <sql.h>
#include <sqlext.h>

#include "db_block_reader.h"
#include "db_internal.h"

namespace kpx {

Recordset Database::openRecordset(const QString& sql, ReadPath path) const {
    if (path == ReadPath::Blocks && defaultPlan_ != ReadPlan::FirstRows) return openRecordset(sql, defaultPlan_);
    return openRead(sql, path);
}

Recordset Database::openRead(const QString& sql, ReadPath path) const {
    settleReads();
    if (!isOpen()) throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is closed"), QStringLiteral("ODBC"));
    runStatementHook(*this, sql);
    Recordset rs;
    rs.db_ = this;
    rs.dbLife_ = life_;
    rs.sql_ = sql;
    if (path == ReadPath::Blocks) {
        if (SQLHDBC hdbc = odbcHandle(db_)) {
            bool supported = true;
            auto reader = std::make_unique<BlockReader>(*this, hdbc, engine_, sql, &supported);
            if (supported) {
                rs.block_ = std::move(reader);
                rs.describe();
                rs.fetch();
                return rs;
            }
        }
    }
    rs.query_ = std::make_unique<QSqlQuery>(db_);
    openQueries_.push_back(rs.query_.get());
    rs.query_->setForwardOnly(true);
    rs.query_->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!rs.query_->exec(sql)) throw mapError(rs.query_->lastError());
    rs.describe();
    rs.fetch();
    return rs;
}

// psqlODBC's own connection attribute that switches its cursor reads on
// and off (the UseDeclareFetch setting of the connect text).
constexpr SQLINTEGER kPsqlOdbcUseDeclareFetch = 65539;

Recordset Database::openRecordset(const QString& sql, ReadPlan plan) const {
    settleReads();
    if (plan == ReadPlan::FirstRows || engine_ != Engine::PostgreSQL || !isOpen())
        return openRead(sql, ReadPath::Blocks);
    // Read without a cursor: the server may then run the statement with
    // parallel workers, which it never does for a cursor. The driver holds
    // the whole result before the first row, as the caller would anyway.
    // Whether a read is a cursor is fixed when it runs, so the connection
    // goes back to its cursor reads right after.
    if (SQLHDBC hdbc = odbcHandle(db_)) {
        SQLINTEGER was = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, kPsqlOdbcUseDeclareFetch, &was, SQL_IS_INTEGER, nullptr))) {
            if (!was) return openRead(sql, ReadPath::Blocks);
            if (SQL_SUCCEEDED(SQLSetConnectAttr(hdbc, kPsqlOdbcUseDeclareFetch, SQLPOINTER(0), SQL_IS_INTEGER))) {
                struct Restore {
                    SQLHDBC hdbc;
                    SQLINTEGER was;
                    ~Restore() {
                        SQLSetConnectAttr(hdbc, kPsqlOdbcUseDeclareFetch, SQLPOINTER(intptr_t(was)), SQL_IS_INTEGER);
                    }
                } restore{hdbc, was};
                return openRead(sql, ReadPath::Blocks);
            }
        }
    }
    // A driver without that switch: the cursor planned for its whole
    // result. The setting holds for this statement only: the cursor is
    // planned when the statement runs, and later reads plan as before. A
    // setting that fails to apply only leaves the plan as it would have been.
    QSqlQuery q(db_);
    q.exec(QStringLiteral("SET cursor_tuple_fraction = 1.0"));
    struct Restore {
        const QSqlDatabase& db;
        ~Restore() { QSqlQuery(db).exec(QStringLiteral("RESET cursor_tuple_fraction")); }
    } restore{db_};
    return openRead(sql, ReadPath::Blocks);
}

std::optional<QVariant> Database::scalar(const QString& sql) const {
    Recordset rs = openRecordset(sql);
    if (rs.eof()) return std::nullopt;
    return rs.field(0);
}

void Database::settleReads() const {
    while (!readingAhead_.empty()) readingAhead_.back()->stopAhead();
}

void Database::drainReads() const {
    for (BlockReader* r : openReads_) r->drain();
    // Qt's driver gives its rows one at a time and cannot be drained.
    for (const QSqlQuery* q : openQueries_)
        if (q->isActive() && q->isSelect() && q->at() != QSql::AfterLastRow)
            throw KpxError(ErrOdbcCallFailed,
                           QStringLiteral("ODBC--call failed. A write was asked while a read of the same connection was "
                                          "still open: ") + q->lastQuery(),
                           QStringLiteral("ODBC"));
}

// ---- Recordset

Recordset::Recordset() = default;
Recordset::~Recordset() { forgetQuery(); }

void Recordset::forgetQuery() {
    if (query_ && db_ && !dbLife_.expired()) std::erase(db_->openQueries_, query_.get());
}

void Recordset::requireConnection() const {
    if (db_ && dbLife_.expired())
        throw KpxError(ErrOdbcCallFailed,
                       QStringLiteral("ODBC--call failed. The connection of this result has been closed: ") + sql_,
                       QStringLiteral("ODBC"));
}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&& o) noexcept {
    // The statement given up is freed as the destructor frees it.
    if (this != &o) {
        this->~Recordset();
        new (this) Recordset(std::move(o));
    }
    return *this;
}

// The columns' names and kinds, once per statement. Numbers are read by
// their column's kind: exact decimals and floating columns come as the
// driver's text and are kept as DbNumber. SQLite gives no type to an
// expression column (a SUM, a COUNT, a computed value); its values are
// numbers when their text is a number.
void Recordset::describe() {
    lastFound_ = 0;
    unique_ = -1;
    if (block_) {
        const auto& cols = block_->columns();
        columnNames_.clear();
        kinds_.clear();
        for (const auto& c : cols) {
            columnNames_.push_back(c.name);
            kinds_.push_back(c.kind);
        }
        return;
    }
    const QSqlRecord rec = query_->record();
    const int n = rec.count();
    columnNames_.assign(size_t(n), QString());
    kinds_.assign(size_t(n), ColumnKind::Other);
    SQLHANDLE hstmt = nullptr;
    if (const QSqlResult* r = query_->result()) {
        const QVariant h = r->handle();
        if (h.isValid() && h.data()) hstmt = *static_cast<const SQLHANDLE*>(h.constData());
    }
    const bool sqlite = db_ && db_->engine() == Engine::SQLite;
    for (int i = 0; i < n; ++i) {
        columnNames_[size_t(i)] = rec.fieldName(i);
        // Counted in bytes by the SQLite driver: NULs after a name with accents.
        while (columnNames_[size_t(i)].endsWith(QChar(0))) columnNames_[size_t(i)].chop(1);
        ColumnKind k = ColumnKind::Other;
        switch (rec.field(i).typeID()) {
        case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
            k = ColumnKind::Text;
            if (sqlite && hstmt) {
                SQLWCHAR table[128] = {0};
                SQLSMALLINT len = 0;
                if (SQL_SUCCEEDED(SQLColAttributeW(hstmt, SQLUSMALLINT(i + 1), SQL_DESC_TABLE_NAME, table,
                                                   sizeof table, &len, nullptr)) &&
                    len == 0)
                    k = ColumnKind::Untyped;
            }
            break;
        case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT: case SQL_BIT:
            k = ColumnKind::Integer;
            break;
        case SQL_NUMERIC: case SQL_DECIMAL: case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE:
            k = ColumnKind::Number;
            break;
        default:
            break;
        }
        kinds_[size_t(i)] = k;
    }
}

QVariant Recordset::typed(int index, QVariant v) const {
    if (v.isNull()) return v;
    switch (kinds_[size_t(index)]) {
    case ColumnKind::Number:
        if (v.typeId() == QMetaType::QString) return QVariant::fromValue(DbNumber{v.toString()});
        return v;
    case ColumnKind::Integer:
        if (v.typeId() == QMetaType::QString) return QVariant::fromValue(DbNumber{v.toString()});
        return v;
    case ColumnKind::Untyped:
        if (v.typeId() == QMetaType::QString && DbNumber::looksNumeric(v.toString()))
            return QVariant::fromValue(DbNumber{v.toString()});
        return v;
    default:
        return v;
    }
}

void Recordset::fetch() {
    requireConnection();
    if (block_) {
        eof_ = !block_->next();
        return;
    }
    if (db_) db_->settleReads();
    eof_ = !query_->next();
    if (eof_ && query_->lastError().isValid())
        throw Database::mapError(query_->lastError());
}

void Recordset::moveFirst() {
    if (!first())
        throw KpxError(ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
}

bool Recordset::first() {
    if (!isOpen()) return false;
    requireConnection();
    if (moved_) {
        // Forward-only: start again from the server.
        if (block_) {
            block_->rewind();
        } else {
            if (db_) db_->settleReads();
            query_->finish();
            if (!query_->exec(sql_)) throw Database::mapError(query_->lastError());
            describe();
        }
        moved_ = false;
        fetch();
    }
    return !eof_;
}

void Recordset::moveNext() {
    if (!isOpen() || eof_)
        throw KpxError(ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
    moved_ = true;
    fetch();
}

void Recordset::close() {
    forgetQuery();
    if (query_ && !(db_ && dbLife_.expired())) {
        if (db_) db_->settleReads();
        query_->finish();
    }
    query_.reset();
    block_.reset();
    eof_ = true;
}

int Recordset::fieldCount() const { return isOpen() ? int(columnNames_.size()) : 0; }
QString Recordset::fieldName(int i) const {
    return isOpen() && i >= 0 && i < int(columnNames_.size()) ? columnNames_[size_t(i)] : QString();
}

namespace {
// A column's name and a name asked, case aside: letters of ASCII compared
// at once, anything else as Qt compares it (its case folding keeps lengths).
bool sameName(const QString& column, const QString& alias) {
    if (column.size() != alias.size()) return false;
    const QChar* a = column.constData();
    const QChar* b = alias.constData();
    for (qsizetype i = 0; i < column.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) return column.compare(alias, Qt::CaseInsensitive) == 0;
        if (x >= u'a' && x <= u'z') x -= 32;
        if (y >= u'a' && y <= u'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}
} // namespace

int Recordset::indexOf(const QString& alias) const {
    // A row's fields are mostly asked by name in the order of the
    // statement's columns, row after row: the search starts after the
    // column found last. Where two columns share a name, the first is
    // the one meant, so the search starts at the first column.
    const size_t n = columnNames_.size();
    if (unique_ < 0) {
        unique_ = 1;
        for (size_t i = 0; i < n && unique_; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (sameName(columnNames_[i], columnNames_[j])) {
                    unique_ = 0;
                    break;
                }
    }
    const size_t from = unique_ ? lastFound_ + 1 : 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (from + k) % n;
        if (sameName(columnNames_[i], alias)) {
            lastFound_ = i;
            return int(i);
        }
    }
    throw KpxError(ErrItemNotFound, QStringLiteral("Item not found in this collection: ") + alias,
                   QStringLiteral("DAO.Fields"));
}

void Recordset::requireRow() const {
    requireConnection();
    if (!isOpen() || eof_)
        throw KpxError(ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
}

QVariant Recordset::field(int index) const {
    requireRow();
    if (index < 0 || index >= int(kinds_.size()))
        throw KpxError(ErrItemNotFound, QStringLiteral("Item not found in this collection."), QStringLiteral("DAO.Fields"));
    if (block_) return block_->value(index);
    return typed(index, query_->value(index));
}

QVariant Recordset::field(const QString& alias) const {
    requireRow();
    const int i = indexOf(alias);
    if (block_) return block_->value(i);
    return typed(i, query_->value(i));
}

bool Recordset::isNull(const QString& alias) const {
    requireRow();
    const int i = indexOf(alias);
    if (block_) return block_->isNull(i);
    return query_->isNull(i);
}

QString Recordset::text(const QString& alias) const {
    requireRow();
    const int i = indexOf(alias);
    if (block_) return block_->text(i);
    return text(i);
}
QString Recordset::text(int index) const {
    requireConnection();
    if (block_ && index >= 0 && index < int(kinds_.size()) && !eof_) return block_->text(index);
    const QVariant v = field(index);
    return v.isNull() ? QString() : v.toString();
}
QAnyStringView Recordset::textView(int index, QString& scratch) const {
    requireConnection();
    if (block_ && index >= 0 && index < int(kinds_.size()) && !eof_) return block_->textView(index, scratch);
    scratch = text(index);
    return scratch;
}
double Recordset::number(const QString& alias) const {
    requireRow();
    return number(indexOf(alias));
}
double Recordset::number(int index) const {
    requireConnection();
    if (block_ && !eof_ && index >= 0 && index < int(kinds_.size())) return block_->number(index);
    const QVariant v = field(index);
    return v.isNull() ? 0.0 : v.toDouble();
}
qint64 Recordset::integer(const QString& alias) const {
    const QVariant v = field(alias);
    if (v.isNull()) return 0;
    bool ok = false;
    qint64 i = v.toLongLong(&ok);
    if (ok) return i;
    return qint64(std::llround(v.toDouble()));
}
Currency Recordset::money(const QString& alias) const {
    requireRow();
    return money(indexOf(alias));
}
Currency Recordset::money(int index) const {
    requireConnection();
    if (block_ && !eof_ && index >= 0 && index < int(kinds_.size())) return block_->money(index);
    return Currency::fromVariant(field(index));
}

} // namespace kpx
