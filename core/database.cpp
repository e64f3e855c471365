#include "database.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <deque>
#include <iterator>
#include <mutex>
#include <sql.h>
#include <sqlext.h>

namespace kpx {

QString SqlEscape(const QString& value) {
    QString s = value;
    s.replace('\'', QStringLiteral("''"));
    return s;
}

QString SqlQuote(const QString& value) { return '\'' + SqlEscape(value) + '\''; }

double DbNumber::toDouble() const { return text.toDouble(); }

namespace {
// A figure as the drivers write it ("-12.5", "3", "1.2e-05"): ASCII digits
// with a sign (a leading "+" only where `plus`), one ".", an exponent.
template <class Ch> bool figureText(const Ch* p, size_t n, bool plus) {
    auto digit = [&](size_t i) { return p[i] >= Ch('0') && p[i] <= Ch('9'); };
    size_t i = 0;
    if (i < n && (p[i] == Ch('-') || (plus && p[i] == Ch('+')))) ++i;
    size_t digits = 0;
    while (i < n && digit(i)) { ++i; ++digits; }
    if (i < n && p[i] == Ch('.')) {
        ++i;
        while (i < n && digit(i)) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < n && (p[i] == Ch('e') || p[i] == Ch('E'))) {
        ++i;
        if (i < n && (p[i] == Ch('-') || p[i] == Ch('+'))) ++i;
        size_t e = 0;
        while (i < n && digit(i)) { ++i; ++e; }
        if (e == 0) return false;
    }
    return i == n;
}

// Such text without a leading "+" reads the same, correctly rounded,
// through std::from_chars as through Qt's own parsers, without a string
// between. Anything else ("+1", blanks, words, a value out of range) is
// left to the caller.
bool plainDecimal(const char* p, size_t n, double* out) {
    if (!figureText(p, n, false)) return false;
    const auto r = std::from_chars(p, p + n, *out);
    return r.ec == std::errc() && r.ptr == p + n;
}
} // namespace

bool DbNumber::looksNumeric(const QString& t) {
    return figureText(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()), true);
}

namespace {
// With statistics (sqlite_stat1) SQLite 3.40 filters some joins through a
// Bloom filter built from the key's bytes, not its collation: a code stored
// blank-padded and asked without its blanks, equal under COLLATE RTRIM, is
// filtered out and the join comes back short or empty. Every SQLite
// connection the process opens leaves that filter out: the engine's own
// per-connection switch, set as each connection opens. This is a fault of
// the engine, not a speed setting; the library is the one the SQLite driver
// links, and where it cannot be found nothing changes.
using TestControl = int (*)(int, ...);
TestControl sqliteTestControl = nullptr;
int withoutBloomFilter(void* connection, const char**, const void*) {
    constexpr int kTestCtrlOptimizations = 15;     // SQLITE_TESTCTRL_OPTIMIZATIONS
    constexpr unsigned kBloomFilter = 0x00080000;  // SQLITE_BloomFilter
    if (sqliteTestControl) sqliteTestControl(kTestCtrlOptimizations, connection, kBloomFilter);
    return 0;
}

void leaveOutSqliteBloomFilter() {
    static const bool once = [] {
        void* lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return false;
        using AutoExtension = int (*)(void (*)());
        sqliteTestControl = reinterpret_cast<TestControl>(dlsym(lib, "sqlite3_test_control"));
        if (auto add = reinterpret_cast<AutoExtension>(dlsym(lib, "sqlite3_auto_extension")); add && sqliteTestControl)
            add(reinterpret_cast<void (*)()>(&withoutBloomFilter));
        return true;  // kept loaded: the driver uses the same library
    }();
    (void)once;
}

void registerTypes() {
    static const bool once = [] {
        QMetaType::registerConverter<DbNumber, QString>([](const DbNumber& d) { return d.text; });
        QMetaType::registerConverter<DbNumber, double>([](const DbNumber& d) { return d.toDouble(); });
        QMetaType::registerConverter<DbNumber, qlonglong>([](const DbNumber& d) {
            bool ok = false;
            const qlonglong i = d.text.toLongLong(&ok);
            return ok ? i : qlonglong(std::llround(d.toDouble()));
        });
        QMetaType::registerConverter<DbNumber, int>([](const DbNumber& d) {
            bool ok = false;
            const int i = d.text.toInt(&ok);
            return ok ? i : int(std::lround(d.toDouble()));
        });
        return true;
    }();
    (void)once;
}

// The ODBC connection under Qt's driver; null when there is none.
SQLHDBC odbcHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    return h.isValid() ? *static_cast<const SQLHDBC*>(h.constData()) : nullptr;
}

QString dbmsNameOf(QSqlDatabase& db) {
    SQLHDBC hdbc = odbcHandle(db);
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
    Q_UNUSED(write);
    return mapErrorText(e.databaseText().isEmpty() ? e.driverText() : e.databaseText(), sql, e.nativeErrorCode());
}

KpxError Database::mapErrorText(const QString& text, const QString& sql, const QString& nativeCode) {
    // Locks: SQLite busy/locked; PostgreSQL lock_not_available (55P03),
    // deadlock (40P01) and lock or statement timeouts; a serialisation
    // failure is another user's row too.
    if (mentions(text, {"database is locked", "database table is locked", "SQLITE_BUSY", "55P03",
                        "could not obtain lock", "lock timeout", "deadlock detected", "40P01",
                        "could not serialize access"}))
        return KpxError(ErrRecordLocked, text.trimmed(), QStringLiteral("ODBC"));
    // A unique or primary key refusing a second row: SQLite's constraint
    // message, PostgreSQL's unique_violation (23505).
    if (nativeCode.contains(QLatin1String("23505")) ||
        mentions(text, {"UNIQUE constraint failed", "23505", "duplicate key value violates unique constraint"}))
        return KpxError(ErrDuplicateKey, text.trimmed(), QStringLiteral("ODBC"));
    Q_UNUSED(sql);
    return KpxError(ErrOdbcCallFailed, QStringLiteral("ODBC--call failed. ") + text.trimmed(), QStringLiteral("ODBC"));
}

// Rows psqlODBC brings from the server at a time.
constexpr int kPostgresFetchRows = 4000;

// How long an SQLite statement waits for another station's lock on the
// file before it fails: as long as the numbering of budgets and orders
// waits for its lock (30 s), so a long read at another station delays a
// save and never fails it sooner. The SQLite driver waits its "Timeout"
// twice over (in the engine's busy handler, then in a retry of its own:
// a statement given 3 s fails after 6), so it is given half.
constexpr int kSqliteBusyWaitMs = 30000;
constexpr int kSqliteDriverTimeoutMs = kSqliteBusyWaitMs / 2;

namespace {
// The value of `key` in a connect text ("KEY=value;..."), braces removed;
// empty when it is not there.
QString connectValue(const QString& connectString, const QString& key) {
    for (const QString& part : connectString.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0 || part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QString v = part.mid(eq + 1).trimmed();
        if (v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}'))) v = v.mid(1, v.size() - 2);
        return v;
    }
    return QString();
}

bool isSqliteConnect(const QString& connectString) {
    return connectString.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

KpxError cannotOpen(const QString& text) {
    return KpxError(ErrConnectFailed, text, QStringLiteral("ODBC"));
}

// The drivers are not safe to connect from two threads at once: psqlODBC
// sets the process's locale while it connects, and the SQLite driver
// starts the library. Connections open one at a time in this process;
// once open, each is used on its own.
std::mutex& connectMutex() {
    static std::mutex m;
    return m;
}

// The connections of this process that are open.
std::atomic<int>& openConnections() {
    static std::atomic<int> n{0};
    return n;
}
} // namespace

QString Database::sqliteFile(const QString& connectString) {
    if (!isSqliteConnect(connectString)) return QString();
    const QString file = connectValue(connectString, QStringLiteral("Database"));
    if (file.isEmpty() || file.startsWith(QLatin1String(":memory:"), Qt::CaseInsensitive) ||
        file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QString();
    return file;
}

std::unique_ptr<Database> Database::open(const QString& connectString) {
    registerTypes();
    const bool sqlite = isSqliteConnect(connectString);
    if (sqlite) leaveOutSqliteBloomFilter();
    // A database file that is not there is named, never made: the driver
    // would create an empty one and the log-in would fail on a missing table.
    const QString file = sqliteFile(connectString);
    if (!file.isEmpty() && !QFileInfo(file).isFile())
        throw cannotOpen(QString::fromUtf8("Não foi possível abrir o banco de dados %1: o arquivo não existe.")
                             .arg(QDir::toNativeSeparators(file)));
    static QAtomicInt counter;
    std::unique_ptr<Database> d(new Database);
    d->name_ = QStringLiteral("kpx%1").arg(counter.fetchAndAddRelaxed(1));
    d->connect_ = connectString;
    d->db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d->name_);
    QString cs = connectString;
    if (sqlite) {
        // The SQLite driver waits 100 s on a locked database unless told otherwise.
        if (!cs.contains(QLatin1String("timeout="), Qt::CaseInsensitive))
            cs += QStringLiteral(";Timeout=%1").arg(kSqliteDriverTimeoutMs);
        // Row by row from the engine instead of the whole result buffered in
        // memory first: large reads start sooner and take a fraction of the memory.
        if (!cs.contains(QLatin1String("stepapi="), Qt::CaseInsensitive)) cs += QStringLiteral(";StepAPI=1");
        // Even if the file went between the check above and the connect.
        if (!cs.contains(QLatin1String("nocreat="), Qt::CaseInsensitive)) cs += QStringLiteral(";NoCreat=1");
    }
    // psqlODBC reads a whole result into memory before the first row
    // unless told to fetch it in chunks through a cursor.
    if (cs.contains(QLatin1String("postgres"), Qt::CaseInsensitive) &&
        !cs.contains(QLatin1String("usedeclarefetch="), Qt::CaseInsensitive))
        cs += QStringLiteral(";UseDeclareFetch=1;Fetch=%1").arg(kPostgresFetchRows);
    d->db_.setDatabaseName(cs);
    d->db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=0"));
    bool opened = false;
    {
        std::lock_guard<std::mutex> lock(connectMutex());
        opened = d->db_.open();
    }
    if (!opened) {
        const QSqlError err = d->db_.lastError();
        QString msg = err.databaseText().isEmpty() ? err.driverText() : err.databaseText();
        d->db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->name_);
        d->name_.clear();
        throw cannotOpen(QStringLiteral("ODBC--connection failed. ") + msg.trimmed());
    }
    ++openConnections();
    d->dbmsName_ = dbmsNameOf(d->db_);
    if (d->dbmsName_.contains("SQLite", Qt::CaseInsensitive)) d->engine_ = Engine::SQLite;
    else if (d->dbmsName_.contains("PostgreSQL", Qt::CaseInsensitive)) d->engine_ = Engine::PostgreSQL;
    QSqlQuery q(d->db_);
    for (const QString& setting : connectionSettings(d->engine_)) q.exec(setting);
    return d;
}

std::unique_ptr<Database> Database::create(const QString& connectString) {
    const QString file = sqliteFile(connectString);
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        QFile empty(file);  // an empty file is an empty SQLite database
        if (!empty.open(QIODevice::WriteOnly))
            throw cannotOpen(QString::fromUtf8("Não foi possível criar o banco de dados %1: %2.")
                                 .arg(QDir::toNativeSeparators(file), empty.errorString()));
    }
    return open(connectString);
}

void Database::requireWritable() {
    const QString file = sqliteFile(connect_);
    if (engine_ != Engine::SQLite || file.isEmpty() || !isOpen()) return;
    // A write the engine makes and takes back: it needs the file and a
    // journal beside it, as every save does. The header's own number is
    // written again as it stands. It waits less than a save for another
    // station's write (the engine's own wait off, the driver's retry
    // left): that write shows the file can be written.
    const QString wait = connectValue(connect_, QStringLiteral("Timeout"));
    runOwn(QStringLiteral("PRAGMA busy_timeout = 0"));
    QSqlError error;
    bool ok = runOwn(QStringLiteral("BEGIN IMMEDIATE"), &error);
    if (ok) {
        const std::optional<QVariant> version = scalar(QStringLiteral("PRAGMA user_version"));
        ok = runOwn(QStringLiteral("PRAGMA user_version = %1").arg(version ? version->toLongLong() : 0), &error);
        runOwn(QStringLiteral("ROLLBACK"));
    }
    runOwn(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait.isEmpty() ? QString::number(kSqliteDriverTimeoutMs) : wait));
    if (ok || mapError(error, QString(), true).number == ErrRecordLocked) return;
    const QFileInfo info(file);
    QString reason;
    QFile f(file);
    QTemporaryFile probe(info.absoluteDir().filePath(QStringLiteral("kpx-XXXXXX.tmp")));
    if (!f.open(QIODevice::ReadWrite)) reason = QString::fromUtf8("o arquivo não permite gravação");
    else if (!probe.open())
        reason = QString::fromUtf8("a pasta %1 não permite gravação").arg(QDir::toNativeSeparators(info.absolutePath()));
    else reason = (error.databaseText().isEmpty() ? error.driverText() : error.databaseText()).trimmed();
    throw cannotOpen(QString::fromUtf8("Não foi possível gravar no banco de dados %1: %2.")
                         .arg(QDir::toNativeSeparators(file), reason));
}

QStringList Database::connectionSettings(Engine engine) {
    switch (engine) {
    case Engine::SQLite:
        // LIKE answers as on the servers (case matters). The pages a
        // connection keeps are bounded (16 MiB) and the file is not mapped:
        // a screen that scans a large view for a small result takes the
        // same memory whatever the size of the database.
        return {QStringLiteral("PRAGMA case_sensitive_like = ON"), QStringLiteral("PRAGMA foreign_keys = ON"),
                QStringLiteral("PRAGMA mmap_size = 0"), QStringLiteral("PRAGMA cache_size = -16384")};
    case Engine::PostgreSQL:
        // A locked row fails after a few seconds instead of hanging.
        return {QStringLiteral("SET lock_timeout = '3s'")};
    case Engine::Unknown:
        break;
    }
    return {};
}

namespace {
std::atomic<Database::StatementHook> statementHook{nullptr};
}

void Database::setStatementHook(StatementHook hook) { statementHook.store(hook); }

Database::~Database() { close(); }

bool Database::isOpen() const { return !name_.isEmpty() && db_.isOpen(); }

Recordset Database::openRecordset(const QString& sql, ReadPath path) const {
    if (path == ReadPath::Blocks && defaultPlan_ != ReadPlan::FirstRows) return openRecordset(sql, defaultPlan_);
    return openRead(sql, path);
}

Recordset Database::openRead(const QString& sql, ReadPath path) const {
    if (!isOpen()) throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is closed"), QStringLiteral("ODBC"));
    if (const StatementHook hook = statementHook.load(std::memory_order_relaxed)) hook(*this, sql);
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
    if (!rs.query_->exec(sql)) throw mapError(rs.query_->lastError(), sql, false);
    rs.describe();
    rs.fetch();
    return rs;
}

// psqlODBC's own connection attribute that switches its cursor reads on
// and off (the UseDeclareFetch setting of the connect text).
constexpr SQLINTEGER kPsqlOdbcUseDeclareFetch = 65539;

Recordset Database::openRecordset(const QString& sql, ReadPlan plan) const {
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

// SQLite's transactions are driven by statements, not by the driver's
// switch: the engine ends a transaction on its own after some failures (a
// full disk, an I/O error) while the driver would go on believing one is
// open and let every later statement commit alone. A write begins
// IMMEDIATE: it takes the file's write lock at once, waiting for it within
// the busy wait, so two stations never deadlock half-way through a write.
// Other engines use the driver's switch; after a failure the switch is
// read back and put right.
bool Database::runOwn(const QString& sql, QSqlError* error) {
    QSqlQuery q(db_);
    if (q.exec(sql)) return true;
    if (error) *error = q.lastError();
    return false;
}

void Database::begin() {
    drainReads();
    if (txDepth_ > 0) {
        ++txDepth_;
        return;
    }
    if (!isOpen()) throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is closed"), QStringLiteral("ODBC"));
    QSqlError e;
    const bool ok = engine_ == Engine::SQLite ? runOwn(QStringLiteral("BEGIN IMMEDIATE"), &e) : db_.transaction();
    if (!ok) {
        if (engine_ != Engine::SQLite) e = db_.lastError();
        afterFailure();
        throw mapError(e, QString(), true);
    }
    txDepth_ = 1;
    txLost_ = false;
}

void Database::commit() {
    drainReads();
    if (txDepth_ == 0) return;
    if (--txDepth_ > 0) return;
    if (txLost_) {
        txLost_ = false;
        throw KpxError(ErrOdbcCallFailed, QStringLiteral("ODBC--call failed. The transaction was rolled back by the engine"),
                       QStringLiteral("ODBC"));
    }
    QSqlError e;
    const bool ok = engine_ == Engine::SQLite ? runOwn(QStringLiteral("COMMIT"), &e) : db_.commit();
    if (!ok) {
        if (engine_ != Engine::SQLite) e = db_.lastError();
        // A commit refused leaves nothing of the transaction: whatever the
        // engine kept open is rolled back here.
        if (engine_ == Engine::SQLite) runOwn(QStringLiteral("ROLLBACK"));
        else db_.rollback();
        afterFailure();
        throw mapError(e, QString(), true);
    }
}

void Database::rollback() {
    drainReads();
    if (txDepth_ == 0) return;
    txDepth_ = 0;
    txLost_ = false;
    // The engine may have ended it already: its refusal here is no news.
    if (engine_ == Engine::SQLite) runOwn(QStringLiteral("ROLLBACK"));
    else db_.rollback();
    afterFailure();
}

void Database::afterFailure() {
    if (!isOpen()) return;
    if (engine_ == Engine::SQLite) {
        // Inside a transaction: a plain BEGIN succeeds only where the engine
        // has ended the transaction; the rest of it must then fail.
        if (txDepth_ > 0 && !txLost_ && runOwn(QStringLiteral("BEGIN"))) {
            runOwn(QStringLiteral("ROLLBACK"));
            txLost_ = true;
        }
        return;
    }
    // Outside a transaction the driver commits each statement: a rollback
    // or commit that failed may have left that switch off.
    if (txDepth_ > 0) return;
    if (SQLHDBC hdbc = odbcHandle(db_)) {
        SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr)) &&
            autocommit != SQL_AUTOCOMMIT_ON)
            SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
    }
}

int Database::executeInTransaction(const QString& sql) {
    drainReads();
    if (txLost_)
        throw KpxError(ErrOdbcCallFailed, QStringLiteral("ODBC--call failed. The transaction was rolled back by the engine"),
                       QStringLiteral("ODBC"));
    if (const StatementHook hook = statementHook.load(std::memory_order_relaxed)) hook(*this, sql);
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        const KpxError e = mapError(q.lastError(), sql, true);
        afterFailure();
        throw e;
    }
    return q.numRowsAffected();
}

int Database::execute(const QString& sql) {
    if (!isOpen()) throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is closed"), QStringLiteral("ODBC"));
    int n = 0;
    transaction([&] { n = executeInTransaction(sql); });
    return n;
}

// ---- The block reader: forward-only reads on the ODBC C API.
//
// Columns are described and bound once per statement; each fetch fills
// arrays of rows (hundreds at a time where the driver gains from it).
// Texts arrive as UTF-16 and become QStrings only when read; exact
// decimals arrive as the driver's text and are never put through a binary
// float. A value longer than its bound buffer is read whole with
// SQLGetData, never cut.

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
        *name = QString::fromUtf16(reinterpret_cast<const char16_t*>(buf),
                                   std::min<qsizetype>(len, qsizetype(std::size(buf)) - 1));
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
// A result read into memory before a write is held in blocks of about
// this many bytes.
constexpr qsizetype kDrainBlockBytes = 512 * 1024;
}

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
    BlockReader(const Database& db, SQLHDBC dbc, Engine engine, const QString& sql, bool* supported)
        : db_(&db), dbLife_(db.life_), sql_(sql) {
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

    void prepare(SQLHDBC dbc, Engine engine, bool* supported) {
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
        drainRows_ = SQLULEN(std::clamp<qsizetype>(kDrainBlockBytes / std::max<qsizetype>(rowBytes, 1), 32, 1024));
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
    void bindBlock(int rows) {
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

    ~BlockReader() {
        if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
        if (st_ && !dbLife_.expired()) std::erase(db_->openReads_, this);
    }

    // The connection closes: the statement is let go while the connection
    // can take it (the driver frees it with the connection otherwise, and
    // a later call on it would reach freed memory). Used later, the read raises.
    void detach() {
        dropDrained();
        if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
        st_ = nullptr;
        done_ = true;
        fetched_ = pos_ = 0;
        std::erase(db_->openReads_, this);
    }
    bool detached() const { return st_ == nullptr; }

    // The rest of the result, from the row after the current one, read
    // into memory now and the statement let go: the connection may then
    // write (on SQLite a write on the connection would end the statement
    // where it stands, as if its rows ended there). The current row stays
    // as it is; the rows come from memory as the caller moves on; a
    // failure met while reading them is raised when the caller reaches it.
    void drain() {
        if (detached() || done_ || current_) return;  // nothing left, or in memory already
        {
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
            for (size_t i = 0; i < cols_.size(); ++i) {
                base_[i] = current_->data[i].get();
                indBase_[i] = current_->ind[i].get();
            }
            longAt_ = 0;
            anyLong_ = true;  // the current row's long values go at the next move
        }
        if (!failure_) {
            // Blocks of a server's read are of the size it has reached,
            // fetched straight into them.
            if (rows_ > 1) drainRows_ = SQLULEN(rows_);
            for (;;) {
                auto b = newBlock(drainRows_);
                bool end = false;
                try {
                    if (rows_ > 1) end = !fetchBlockInto(*b);
                    else end = !fetchRowsInto(*b);
                } catch (...) {
                    failure_ = std::current_exception();
                    end = true;
                }
                if (b->rows > 0) ready_.push_back(std::move(b));
                if (end) break;
            }
        }
        SQLFreeStmt(st_, SQL_CLOSE);
    }

    const std::vector<Column>& columns() const { return cols_; }

    // Moves to the next row; false past the last one. A failure of the
    // server while rows are read raises: the rows so far are no result.
    bool next() {
        if (++pos_ < fetched_) return current_ ? settleDrained() : settle();
        if (done_) return false;
        if (current_) return nextDrained();
        return fetchBound();
    }

    // Starts the statement again from its first row.
    void rewind() {
        dropDrained();
        SQLFreeStmt(st_, SQL_CLOSE);
        fetched_ = pos_ = 0;
        done_ = cols_.empty();
        exec();
    }

    void close() {
        dropDrained();
        if (st_) SQLFreeStmt(st_, SQL_CLOSE);  // no effect on a result already let go
        done_ = true;
        fetched_ = pos_ = 0;
    }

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

    KpxError raise() const { return raise(SQL_HANDLE_STMT, st_); }
    KpxError raise(SQLSMALLINT type, SQLHANDLE h) const {
        return Database::mapErrorText(diagnostics(type, h), sql_);
    }

private:
    void exec() {
        const SQLRETURN r = SQLExecDirectW(st_, reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(sql_.utf16())),
                                           SQLINTEGER(sql_.size()));
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) throw raise();
    }

    bool hasTable(int i) const {
        SQLWCHAR table[128] = {0};
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(st_, SQLUSMALLINT(i + 1), SQL_DESC_TABLE_NAME, table, sizeof table, &len,
                                            nullptr)))
            return true;
        return len > 0;
    }

    SQLLEN ind(int i) const { return indBase_[size_t(i)][pos_]; }
    const char* at(int i) const { return base_[size_t(i)] + size_t(cols_[size_t(i)].width) * pos_; }

    // Texts longer than their bound room are read whole when met.
    static bool overflows(const Column& c, SQLLEN n) {
        if (c.cType != SQL_C_WCHAR && c.cType != SQL_C_CHAR) return false;
        const SQLLEN room = c.width - (c.cType == SQL_C_WCHAR ? SQLLEN(sizeof(SQLWCHAR)) : 1);
        return n != SQL_NULL_DATA && (n == SQL_NO_TOTAL || n > room);
    }

    // The next rows from the driver, into the bound buffers.
    bool fetchBound() {
        // The rows were drained into blocks bound in turn, and the read
        // started again: the driver writes into the read's buffers again.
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
        return settle();
    }

    // The current row: a failed row raises; a value longer than its
    // buffer is read whole.
    bool settle() {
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

    QString readWhole(int i) const {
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

    // ---- A result drained into memory before a write (see drain): its
    // rows in blocks, read from there as the caller moves on.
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

    void pointAtBound() {
        for (size_t i = 0; i < cols_.size(); ++i) {
            base_[i] = cols_[i].data.data();
            indBase_[i] = cols_[i].ind.data();
        }
    }

    // The next drained block; past the last one the read has ended, or
    // raises the failure met while it was drained (after the rows before it).
    bool nextDrained() {
        if (!ready_.empty()) {
            current_ = std::move(ready_.front());
            ready_.pop_front();
            for (size_t i = 0; i < cols_.size(); ++i) {
                base_[i] = current_->data[i].get();
                indBase_[i] = current_->ind[i].get();
            }
            fetched_ = current_->rows;
            pos_ = 0;
            longAt_ = 0;
            anyLong_ = true;  // the last block's long values are not this block's
            return settleDrained();
        }
        current_.reset();
        pointAtBound();
        fetched_ = pos_ = 0;
        done_ = true;
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        return false;
    }

    // The current drained row's long values, read whole when it was drained.
    bool settleDrained() {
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

    std::unique_ptr<Block> newBlock(SQLULEN rows) const {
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
    bool fetchBlockInto(Block& b) {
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
    // full or the read is told to stop; false past the last row.
    bool fetchRowsInto(Block& b) {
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
    void copyRow(Block& b) const {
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

    // Lets the drained blocks go: the read starts again or ends.
    void dropDrained() {
        current_.reset();
        ready_.clear();
        failure_ = nullptr;
        if (!cols_.empty()) pointAtBound();
    }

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
    bool done_ = false;

    // A drained result: its blocks still to read, the one being read.
    SQLULEN drainRows_ = 256;  // rows in a drained block
    bool boundToBlocks_ = false;  // the driver's buffers are the drained blocks
    std::unique_ptr<Block> current_;
    std::deque<std::unique_ptr<Block>> ready_;
    size_t longAt_ = 0;
    bool anyLong_ = false;
    std::exception_ptr failure_;  // met while draining, raised when reached
};

void Database::close() {
    // The results still open let their statements go now, while the
    // connection is there to take them; used later, they raise.
    while (!openReads_.empty()) openReads_.back()->detach();
    for (QSqlQuery* q : openQueries_) q->clear();
    openQueries_.clear();
    life_.reset();
    if (name_.isEmpty()) return;
    const bool last = --openConnections() == 0;
    if (db_.isOpen()) {
        if (txDepth_ > 0) rollback();
        // SQLite keeps its statistics current the way its makers advise:
        // when a connection closes, the tables its statements would have
        // planned better with fresh statistics are analysed, on a sample
        // bounded by the limit. Only the process's last connection does it
        // (the program's own, at its end): the analysis writes, and would
        // wait for a read still open on another connection of this process,
        // whose thread may be waiting for this one to close.
        if (engine_ == Engine::SQLite && last) {
            QSqlQuery q(db_);
            q.exec(QStringLiteral("PRAGMA analysis_limit = 400"));
            q.exec(QStringLiteral("PRAGMA optimize"));
        }
        db_.close();
    }
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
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
    eof_ = !query_->next();
    if (eof_ && query_->lastError().isValid())
        throw Database::mapError(query_->lastError(), sql_, false);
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
            query_->finish();
            if (!query_->exec(sql_)) throw Database::mapError(query_->lastError(), sql_, false);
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
    if (query_ && !(db_ && dbLife_.expired())) query_->finish();
    query_.reset();
    block_.reset();
    eof_ = true;
}

int Recordset::fieldCount() const { return isOpen() ? int(columnNames_.size()) : 0; }
QString Recordset::fieldName(int i) const {
    return isOpen() && i >= 0 && i < int(columnNames_.size()) ? columnNames_[size_t(i)] : QString();
}

int Recordset::indexOf(const QString& alias) const {
    for (size_t i = 0; i < columnNames_.size(); ++i)
        if (columnNames_[i].compare(alias, Qt::CaseInsensitive) == 0) return int(i);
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
