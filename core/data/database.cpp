// The connection: opening a database (and refusing one that is missing or
// cannot be written), the settings each connection takes, its closing,
// transactions that stay all or nothing whatever fails, and the failures
// mapped to the numbers the error traps test.
#include "database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryFile>
#include <QUrl>
#include <atomic>
#include <mutex>
#include <sql.h>
#include <sqlext.h>
#include <sys/vfs.h>

#include "connection_file.h"
#include "db_block_reader.h"
#include "db_internal.h"
#include "sqlite_engine.h"

namespace kpx {

namespace {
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
} // namespace

SQLHDBC odbcHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    return h.isValid() ? *static_cast<const SQLHDBC*>(h.constData()) : nullptr;
}

KpxError Database::mapError(const QSqlError& e) {
    return mapErrorText(e.databaseText().isEmpty() ? e.driverText() : e.databaseText(), e.nativeErrorCode());
}

KpxError Database::mapErrorText(const QString& text, const QString& nativeCode) {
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
    return KpxError(ErrOdbcCallFailed, QStringLiteral("ODBC--call failed. ") + text.trimmed(), QStringLiteral("ODBC"));
}

// Rows psqlODBC brings from the server at a time.
constexpr int kPostgresFetchRows = 4000;

// How long a statement waits for another station's lock before it fails:
// on SQLite the whole file (Database::kSqliteBusyBoundMs); a server's locked
// row fails after a few seconds instead of hanging.
constexpr int kServerBusyWaitMs = 3000;

namespace {
std::atomic<int> busyBoundOverride{0};

// The SQLite driver waits its "Timeout" twice over (in the engine's busy
// handler, then in a retry of its own: a statement given 3 s fails after
// 6), so it is given half the bound.
int sqliteDriverTimeoutMs() { return Database::busyBoundMs(Engine::SQLite) / 2; }

// Per thread: the actions open, and whether the one under way has met the
// busy bound.
thread_local int busyActions = 0;
thread_local bool busyBoundMet = false;
} // namespace

void Database::setBusyBoundMs(int ms) { busyBoundOverride.store(qMax(0, ms)); }

int Database::busyBoundMs(Engine engine) {
    if (const int ms = busyBoundOverride.load()) return ms;
    return engine == Engine::PostgreSQL ? kServerBusyWaitMs : kSqliteBusyBoundMs;
}

BusyAction::BusyAction() { ++busyActions; }

BusyAction::~BusyAction() {
    if (--busyActions == 0) busyBoundMet = false;
}

// Only SQLite's hold is on the whole file: once it has kept a write of
// the action waiting past the bound, the holder would keep every other
// write of it waiting as long again. A server's locks are rows, and a
// locked row says nothing of the action's other rows (a lock's release
// after a refused save goes through at once there).
KpxError Database::writeFailure(const QSqlError& e) {
    KpxError k = mapError(e);
    if (k.number == ErrRecordLocked && busyActions > 0) busyBoundMet = true;
    return k;
}

void Database::failIfActionMetBusyBound() {
    if (busyActions > 0 && busyBoundMet)
        throw KpxError(ErrRecordLocked,
                       QStringLiteral("database is locked (the action already waited its bound for another station)"),
                       QStringLiteral("ODBC"));
}

namespace {
// The value of `key` in a connect text, braces removed; empty when it is
// not there.
QString connectValue(const QString& connectString, const QString& key) { return ConnectTextValue(connectString, key); }

// The connect text with `key` set to `value` (added when it is not there).
QString withConnectValue(const QString& connectString, const QString& key, const QString& value) {
    return WithConnectTextValue(connectString, key, value);
}

bool isSqliteConnect(const QString& connectString, const QString& kind) {
    return ConnectTextEngine(connectString, kind) == Engine::SQLite;
}

// The SQLite driver hands a plain file name to the engine in a way that
// fails on some names outside ASCII (two accented letters, a "€"); an
// address of the engine's own form, every byte beyond plain ASCII and
// every sign the driver or the address would read percent-encoded, opens
// any name.
QString sqliteAddress(const QString& file) {
    return QStringLiteral("file:") +
           QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), QByteArrayLiteral("/")));
}

// A file system whose files other machines may open too: the write-ahead
// log's index lives in memory shared by the processes of one machine, so
// there the plain rollback journal is used.
bool onSharedFileSystem(const QString& file) {
    struct statfs fs {};
    if (::statfs(QFile::encodeName(file).constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x73757245UL:  // Coda
    case 0x564CUL:      // NCP
        return true;
    default:
        return false;
    }
}

KpxError cannotOpen(const QString& text) {
    return KpxError(ErrConnectFailed, text, QStringLiteral("ODBC"));
}

// Why this process cannot write the SQLite file or make the engine's files
// beside it; empty when it can. Nothing is left made.
QString unwritableReason(const QString& file) {
    const QFileInfo info(file);
    QFile f(file);
    QTemporaryFile probe(info.absoluteDir().filePath(QStringLiteral("kpx-XXXXXX.tmp")));
    if (!f.open(QIODevice::ReadWrite)) return QString::fromUtf8("o arquivo não permite gravação");
    if (!probe.open())
        return QString::fromUtf8("a pasta %1 não permite gravação").arg(QDir::toNativeSeparators(info.absolutePath()));
    return QString();
}

KpxError cannotWrite(const QString& file, const QString& reason) {
    return cannotOpen(QString::fromUtf8("Não foi possível gravar no banco de dados %1: %2.")
                          .arg(QDir::toNativeSeparators(file), reason));
}

// An SQLite file the engine could not open or read, named with the reason.
KpxError cannotOpenFile(const QString& file, const QString& driverText) {
    const QFileInfo info(file);
    const QString reason = !info.isReadable() ? QString::fromUtf8("o arquivo não permite leitura")
                           : driverText.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
                               ? QString::fromUtf8("o arquivo não é um banco de dados")
                               : driverText;
    return cannotOpen(QString::fromUtf8("Não foi possível abrir o banco de dados %1: %2.")
                          .arg(QDir::toNativeSeparators(file), reason));
}

// The engine keeps a database's name, with room for the suffix of its
// journal, within 512 bytes, and the driver hands on an address of at most
// 511 (where each byte beyond plain ASCII, and each blank or sign, takes
// three): a longer name would fail with the driver's bare "connect failed".
constexpr qsizetype kSqliteMaxPathBytes = 504;
constexpr qsizetype kDriverMaxAddressBytes = 511;

void refuseTooLongPath(const QString& file, const char* action) {
    if (QFile::encodeName(QFileInfo(file).absoluteFilePath()).size() <= kSqliteMaxPathBytes &&
        sqliteAddress(file).size() <= kDriverMaxAddressBytes)
        return;
    throw cannotOpen(QString::fromUtf8("Não foi possível %1 o banco de dados %2: o caminho do arquivo é longo demais "
                                       "para o SQLite (letras acentuadas, espaços e sinais contam como vários "
                                       "caracteres). Use uma pasta de caminho mais curto.")
                         .arg(QString::fromUtf8(action), QDir::toNativeSeparators(file)));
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

namespace {
// Stations of one machine share the file in write-ahead-log mode: a save
// never waits for another station's read, nor a read for a save, and one
// write at a time still takes the file (within the busy wait). The mode
// is the file's own, set once by whichever connection finds it otherwise
// with nobody else on the file; meanwhile the file works as before. On a
// file system other machines reach the plain rollback journal is used. The
// engine's first read of the file is here: a file that is no database
// (or cannot be read) is named now.
void setJournal(Database& db, const QString& file, const QString& connectText) {
    QString mode, failure;
    {
        QSqlQuery q(db.handle());
        if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next()) mode = q.value(0).toString().toLower();
        else failure = (q.lastError().databaseText().isEmpty() ? q.lastError().driverText() : q.lastError().databaseText());
    }
    if (mode.isEmpty()) {
        db.close();
        throw cannotOpenFile(file, failure.trimmed());
    }
    const bool shared = onSharedFileSystem(file);
    const QString wanted = shared ? QStringLiteral("delete") : QStringLiteral("wal");
    if (mode == wanted || (shared && mode != QLatin1String("wal"))) return;
    // Only while no other connection reads or writes the file: tried at
    // once, never waited for (the next opening tries again). A connection
    // of its own does it, for the driver waits its whole Timeout on a busy
    // file whatever the engine is told; the connection at hand takes the
    // new mode at its next read.
    const QString name = db.connectionName() + QStringLiteral("-journal");
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        side.setDatabaseName(withConnectValue(connectText, QStringLiteral("Timeout"), QStringLiteral("1")));
        bool opened = false;
        {
            std::lock_guard<std::mutex> lock(connectMutex());
            opened = side.open();
        }
        if (opened) {
            QSqlQuery(side).exec(QStringLiteral("PRAGMA journal_mode = ") + wanted);
            side.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

QString Database::sqliteFile(const QString& connectString, const QString& kind) {
    if (!isSqliteConnect(connectString, kind)) return QString();
    const QString file = connectValue(connectString, QStringLiteral("Database"));
    if (file.isEmpty() || file.startsWith(QLatin1String(":memory:"), Qt::CaseInsensitive)) return QString();
    if (!file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return file;
    // An address written as such: the file it names, unless it is held in memory.
    const QUrl address(file);
    if (address.query().contains(QLatin1String("mode=memory"), Qt::CaseInsensitive)) return QString();
    const QString path = address.path(QUrl::FullyDecoded);
    return path == QLatin1String(":memory:") ? QString() : path;
}

std::unique_ptr<Database> Database::open(const QString& connectString, const QString& kind) {
    registerDbNumber();
    const Engine expected = ConnectTextEngine(connectString, kind);
    const bool sqlite = expected == Engine::SQLite;
    if (sqlite) SetUpSqliteEngine();
    // A database file that is not there is named, never made: the driver
    // would create an empty one and the log-in would fail on a missing table.
    const QString file = sqliteFile(connectString, kind);
    if (!file.isEmpty()) refuseTooLongPath(file, "abrir");
    if (!file.isEmpty() && !QFileInfo(file).isFile())
        throw cannotOpen(QString::fromUtf8("Não foi possível abrir o banco de dados %1: o arquivo não existe.")
                             .arg(QDir::toNativeSeparators(file)));
    // The engine's log and its index beside the file are made by every
    // connection, a reading one too, and one that cannot write could not
    // remove them: a file or folder this process cannot write is named now.
    if (!file.isEmpty())
        if (const QString reason = unwritableReason(file); !reason.isEmpty()) throw cannotWrite(file, reason);
    static QAtomicInt counter;
    std::unique_ptr<Database> d(new Database);
    d->name_ = QStringLiteral("kpx%1").arg(counter.fetchAndAddRelaxed(1));
    d->connect_ = connectString;
    d->kind_ = kind;
    d->db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d->name_);
    QString cs = connectString;
    if (!file.isEmpty() && !connectValue(cs, QStringLiteral("Database")).startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        cs = withConnectValue(cs, QStringLiteral("Database"), sqliteAddress(file));
    if (sqlite) {
        // The SQLite driver waits 100 s on a locked database unless told otherwise.
        if (!ConnectTextHas(cs, QStringLiteral("Timeout")))
            cs = withConnectValue(cs, QStringLiteral("Timeout"), QString::number(sqliteDriverTimeoutMs()));
        // Row by row from the engine instead of the whole result buffered in
        // memory first: large reads start sooner and take a fraction of the memory.
        if (!ConnectTextHas(cs, QStringLiteral("StepAPI"))) cs = withConnectValue(cs, QStringLiteral("StepAPI"), QStringLiteral("1"));
        // Even if the file went between the check above and the connect.
        if (!ConnectTextHas(cs, QStringLiteral("NoCreat"))) cs = withConnectValue(cs, QStringLiteral("NoCreat"), QStringLiteral("1"));
    }
    // psqlODBC reads a whole result into memory before the first row
    // unless told to fetch it in chunks through a cursor.
    if (expected == Engine::PostgreSQL && !ConnectTextHas(cs, QStringLiteral("UseDeclareFetch"))) {
        cs = withConnectValue(cs, QStringLiteral("UseDeclareFetch"), QStringLiteral("1"));
        if (!ConnectTextHas(cs, QStringLiteral("Fetch")))
            cs = withConnectValue(cs, QStringLiteral("Fetch"), QString::number(kPostgresFetchRows));
    }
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
        if (!file.isEmpty()) throw cannotOpenFile(file, msg.trimmed());
        throw cannotOpen(QStringLiteral("ODBC--connection failed. ") + msg.trimmed());
    }
    ++openConnections();
    const QString dbms = dbmsNameOf(d->db_);
    if (dbms.contains("SQLite", Qt::CaseInsensitive)) d->engine_ = Engine::SQLite;
    else if (dbms.contains("PostgreSQL", Qt::CaseInsensitive)) d->engine_ = Engine::PostgreSQL;
    if (d->engine_ == Engine::SQLite && !file.isEmpty()) setJournal(*d, file, cs);
    QSqlQuery q(d->db_);
    for (const QString& setting : connectionSettings(d->engine_)) q.exec(setting);
    return d;
}

std::unique_ptr<Database> Database::create(const QString& connectString, const QString& kind) {
    const QString file = sqliteFile(connectString, kind);
    if (!file.isEmpty()) refuseTooLongPath(file, "criar");
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        QFile empty(file);  // an empty file is an empty SQLite database
        if (!empty.open(QIODevice::WriteOnly))
            throw cannotOpen(QString::fromUtf8("Não foi possível criar o banco de dados %1: %2.")
                                 .arg(QDir::toNativeSeparators(file), empty.errorString()));
    }
    return open(connectString, kind);
}

void Database::requireWritable() {
    const QString file = sqliteFile(connect_, kind_);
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
    runOwn(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait.isEmpty() ? QString::number(sqliteDriverTimeoutMs()) : wait));
    if (ok || mapError(error).number == ErrRecordLocked) return;
    QString reason = unwritableReason(file);
    if (reason.isEmpty()) reason = (error.databaseText().isEmpty() ? error.driverText() : error.databaseText()).trimmed();
    throw cannotWrite(file, reason);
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
        // A locked row fails after the busy bound instead of hanging.
        return {QStringLiteral("SET lock_timeout = '%1ms'").arg(busyBoundMs(engine))};
    case Engine::Unknown:
        break;
    }
    return {};
}

Database::~Database() { close(); }

bool Database::isOpen() const { return !name_.isEmpty() && db_.isOpen(); }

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
    settleReads();
    drainReads();
    if (txDepth_ > 0) {
        ++txDepth_;
        return;
    }
    if (!isOpen()) throw KpxError(ErrOdbcCallFailed, QStringLiteral("Database is closed"), QStringLiteral("ODBC"));
    if (engine_ == Engine::SQLite) failIfActionMetBusyBound();
    QSqlError e;
    const bool ok = engine_ == Engine::SQLite ? runOwn(QStringLiteral("BEGIN IMMEDIATE"), &e) : db_.transaction();
    if (!ok) {
        if (engine_ != Engine::SQLite) e = db_.lastError();
        afterFailure();
        throw engine_ == Engine::SQLite ? writeFailure(e) : mapError(e);
    }
    txDepth_ = 1;
    txLost_ = false;
}

void Database::commit() {
    settleReads();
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
        throw engine_ == Engine::SQLite ? writeFailure(e) : mapError(e);
    }
}

void Database::rollback() {
    settleReads();
    drainReads();
    if (txDepth_ == 0) return;
    // An inner level that fails ends the whole transaction now; the outer
    // levels learn it from their next statement and their end.
    const bool inner = --txDepth_ > 0;
    if (!inner || !txLost_) {
        // The engine may have ended it already: its refusal here is no news.
        if (engine_ == Engine::SQLite) runOwn(QStringLiteral("ROLLBACK"));
        else db_.rollback();
    }
    txLost_ = inner;
    if (!inner) afterFailure();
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
    settleReads();
    drainReads();
    if (txDepth_ == 0)
        throw KpxError(ErrOdbcCallFailed, QStringLiteral("ODBC--call failed. A statement of a transaction ran outside one"),
                       QStringLiteral("ODBC"));
    if (txLost_)
        throw KpxError(ErrOdbcCallFailed, QStringLiteral("ODBC--call failed. The transaction was rolled back by the engine"),
                       QStringLiteral("ODBC"));
    runStatementHook(*this, sql);
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        const KpxError e = engine_ == Engine::SQLite ? writeFailure(q.lastError()) : mapError(q.lastError());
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

void Database::close() {
    settleReads();
    // The results still open let their statements go now, while the
    // connection is there to take them; used later, they raise.
    while (!openReads_.empty()) openReads_.back()->detach();
    for (QSqlQuery* q : openQueries_) q->clear();
    openQueries_.clear();
    life_.reset();
    if (name_.isEmpty()) return;
    const bool last = --openConnections() == 0;
    if (db_.isOpen()) {
        while (txDepth_ > 0) rollback();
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

} // namespace kpx
