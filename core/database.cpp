#include "database.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sql.h>
#include <sqlext.h>

namespace kpx {

QString SqlEscape(const QString& value) {
    QString s = value;
    s.replace('\'', QStringLiteral("''"));
    return s;
}

QString SqlQuote(const QString& value) { return '\'' + SqlEscape(value) + '\''; }

namespace {
QString dbmsNameOf(QSqlDatabase& db) {
    QVariant h = db.driver()->handle();
    if (!h.isValid()) return QString();
    SQLHANDLE hdbc = *static_cast<SQLHANDLE*>(h.data());
    if (!hdbc) return QString();
    SQLCHAR buf[256] = {0};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(hdbc, SQL_DBMS_NAME, buf, sizeof buf, &len))) return QString();
    return QString::fromLatin1(reinterpret_cast<const char*>(buf));
}

bool mentions(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* n : needles)
        if (text.contains(QLatin1String(n), Qt::CaseInsensitive)) return true;
    return false;
}
}

KpxError Database::mapError(const QSqlError& e, const QString& sql, bool write) {
    const QString text = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
    // Locks: SQLite busy/locked; PostgreSQL lock_not_available (55P03),
    // deadlock (40P01) and lock or statement timeouts; a serialisation
    // failure is another user's row too.
    if (mentions(text, {"database is locked", "database table is locked", "SQLITE_BUSY", "55P03",
                        "could not obtain lock", "lock timeout", "deadlock detected", "40P01",
                        "could not serialize access"}))
        return KpxError(ErrRecordLocked, text.trimmed(), QStringLiteral("ODBC"));
    // A unique or primary key refusing a second row: SQLite's constraint
    // message, PostgreSQL's unique_violation (23505).
    if (e.nativeErrorCode().contains(QLatin1String("23505")) ||
        mentions(text, {"UNIQUE constraint failed", "23505", "duplicate key value violates unique constraint"}))
        return KpxError(ErrDuplicateKey, text.trimmed(), QStringLiteral("ODBC"));
    Q_UNUSED(sql);
    Q_UNUSED(write);
    return KpxError(ErrOdbcCallFailed, QStringLiteral("ODBC--call failed. ") + text.trimmed(), QStringLiteral("ODBC"));
}

std::unique_ptr<Database> Database::open(const QString& connectString) {
    static QAtomicInt counter;
    std::unique_ptr<Database> d(new Database);
    d->name_ = QStringLiteral("kpx%1").arg(counter.fetchAndAddRelaxed(1));
    d->db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d->name_);
    QString cs = connectString;
    // The SQLite driver waits 100 s on a locked database unless told
    // otherwise; a locked row should fail within a few seconds.
    if (cs.contains(QLatin1String("sqlite"), Qt::CaseInsensitive) &&
        !cs.contains(QLatin1String("timeout="), Qt::CaseInsensitive))
        cs += QStringLiteral(";Timeout=3000");
    // Row by row from the engine instead of the whole result buffered in
    // memory first: large reads start sooner and take a fraction of the memory.
    if (cs.contains(QLatin1String("sqlite"), Qt::CaseInsensitive) &&
        !cs.contains(QLatin1String("stepapi="), Qt::CaseInsensitive))
        cs += QStringLiteral(";StepAPI=1");
    d->db_.setDatabaseName(cs);
    d->db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=0"));
    if (!d->db_.open()) {
        const QSqlError err = d->db_.lastError();
        QString msg = err.databaseText().isEmpty() ? err.driverText() : err.databaseText();
        d->db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->name_);
        d->name_.clear();
        throw KpxError(ErrConnectFailed, QStringLiteral("ODBC--connection failed. ") + msg.trimmed(),
                       QStringLiteral("ODBC"));
    }
    d->dbmsName_ = dbmsNameOf(d->db_);
    if (d->dbmsName_.contains("SQLite", Qt::CaseInsensitive)) d->engine_ = Engine::SQLite;
    else if (d->dbmsName_.contains("PostgreSQL", Qt::CaseInsensitive)) d->engine_ = Engine::PostgreSQL;
    QSqlQuery q(d->db_);
    switch (d->engine_) {
    case Engine::SQLite:
        // LIKE answers as on the servers (case matters); a locked row fails
        // after a few seconds instead of hanging.
        q.exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        break;
    case Engine::PostgreSQL:
        q.exec(QStringLiteral("SET lock_timeout = '3s'"));
        break;
    case Engine::Unknown:
        break;
    }
    return d;
}

Database::~Database() { close(); }

void Database::close() {
    if (name_.isEmpty()) return;
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

bool Database::isOpen() const { return !name_.isEmpty() && db_.isOpen(); }

Recordset Database::openRecordset(const QString& sql) const {
    if (!isOpen()) throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is closed"), QStringLiteral("ODBC"));
    Recordset rs;
    rs.db_ = this;
    rs.sql_ = sql;
    rs.query_ = std::make_unique<QSqlQuery>(db_);
    rs.query_->setForwardOnly(true);
    rs.query_->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!rs.query_->exec(sql)) throw mapError(rs.query_->lastError(), sql, false);
    rs.fetch();
    return rs;
}

std::optional<QVariant> Database::scalar(const QString& sql) const {
    Recordset rs = openRecordset(sql);
    if (rs.eof()) return std::nullopt;
    return rs.field(0);
}

void Database::begin() {
    if (txDepth_++ == 0 && !db_.transaction()) {
        txDepth_ = 0;
        throw mapError(db_.lastError(), QString(), true);
    }
}

void Database::commit() {
    if (txDepth_ == 0) return;
    if (--txDepth_ == 0 && !db_.commit()) {
        const QSqlError e = db_.lastError();
        db_.rollback();
        throw mapError(e, QString(), true);
    }
}

void Database::rollback() {
    if (txDepth_ == 0) return;
    txDepth_ = 0;
    db_.rollback();
}

int Database::executeInTransaction(const QString& sql) {
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw mapError(q.lastError(), sql, true);
    return q.numRowsAffected();
}

int Database::execute(const QString& sql) {
    if (!isOpen()) throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is closed"), QStringLiteral("ODBC"));
    int n = 0;
    transaction([&] { n = executeInTransaction(sql); });
    return n;
}

// ---- Recordset

void Recordset::fetch() {
    eof_ = !query_->next();
    if (eof_ && query_->lastError().isValid())
        throw Database::mapError(query_->lastError(), sql_, false);
}

void Recordset::moveFirst() {
    if (!first())
        throw KpxError(ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
}

bool Recordset::first() {
    if (!query_) return false;
    if (moved_) {
        // Forward-only: start again from the server.
        query_->finish();
        if (!query_->exec(sql_)) throw Database::mapError(query_->lastError(), sql_, false);
        moved_ = false;
        fetch();
    }
    return !eof_;
}

void Recordset::moveNext() {
    if (!query_ || eof_)
        throw KpxError(ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
    moved_ = true;
    fetch();
}

void Recordset::close() {
    if (query_) query_->finish();
    query_.reset();
    eof_ = true;
}

int Recordset::fieldCount() const { return query_ ? query_->record().count() : 0; }
QString Recordset::fieldName(int i) const { return query_ ? query_->record().fieldName(i) : QString(); }

int Recordset::indexOf(const QString& alias) const {
    const QString key = alias.toUpper();
    auto it = names_.constFind(key);
    if (it != names_.constEnd()) return *it;
    int idx = -1;
    if (query_) {
        const QSqlRecord rec = query_->record();
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i).compare(alias, Qt::CaseInsensitive) == 0) { idx = i; break; }
    }
    if (idx < 0)
        throw KpxError(ErrItemNotFound, QStringLiteral("Item not found in this collection: ") + alias,
                       QStringLiteral("DAO.Fields"));
    names_.insert(key, idx);
    return idx;
}

QVariant Recordset::field(int index) const {
    if (!query_ || eof_)
        throw KpxError(ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
    if (index < 0 || index >= query_->record().count())
        throw KpxError(ErrItemNotFound, QStringLiteral("Item not found in this collection."), QStringLiteral("DAO.Fields"));
    return query_->value(index);
}

QVariant Recordset::field(const QString& alias) const {
    if (!query_ || eof_)
        throw KpxError(ErrNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
    return query_->value(indexOf(alias));
}

QString Recordset::text(const QString& alias) const {
    const QVariant v = field(alias);
    return v.isNull() ? QString() : v.toString();
}
QString Recordset::text(int index) const {
    const QVariant v = field(index);
    return v.isNull() ? QString() : v.toString();
}
double Recordset::number(const QString& alias) const {
    const QVariant v = field(alias);
    return v.isNull() ? 0.0 : v.toDouble();
}
double Recordset::number(int index) const {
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
Currency Recordset::money(const QString& alias) const { return Currency::fromVariant(field(alias)); }
Currency Recordset::money(int index) const { return Currency::fromVariant(field(index)); }

} // namespace kpx
