#include "budget_store.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialect.h"
#include "errors.h"
#include "mod_esp_orv.h"
#include "msgbox.h"
#include "waiting.h"

namespace kpx::budget {

namespace {

std::mutex waitMutex;
LockWait lockWait;

const QString kOpenApplication = QStringLiteral("ORCAMENTO");

QString userOf(const QString& user) { return PadRight(user.isEmpty() ? Session.UserMatricula : user, 15); }

// The dialect of the connection (a test may race two of them).
QString kindOf(const Database& db) {
    if (db.engine() == Engine::PostgreSQL) return Kind::PostgreSQL;
    if (db.engine() == Engine::SQLite) return Kind::SQLite;
    return Session.DatabaseKind;
}

// The first holder of the numbering lock, or nothing when it is free.
struct Holder {
    QString user, program;
};
std::optional<Holder> lockHolder(Database& db, const QString& key) {
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM GRLALOCK WHERE ALOCK_ARQUIVO = ") + SqlQuote(kLockFile) +
                                    QStringLiteral(" AND ALOCK_CHAVE_ARQ = ") + SqlQuote(key));
    if (rs.eof()) return std::nullopt;
    return Holder{rs.text(QStringLiteral("ALOCK_MATRICULA")), rs.text(QStringLiteral("ALOCK_PROGRAMA"))};
}

QString pad(const QString& text, int width) { return PadRight(text, width); }

} // namespace

QString BudgetLockKey() { return pad(QStringLiteral("PEDORCAMENTO"), 80); }
QString BudgetLockProgram() { return pad(QStringLiteral("KPXVORCPED"), 40); }

void SetLockWait(const LockWait& wait) {
    std::lock_guard<std::mutex> g(waitMutex);
    lockWait = wait;
}
LockWait CurrentLockWait() {
    std::lock_guard<std::mutex> g(waitMutex);
    return lockWait;
}

QString LockHeldMessage(const QString& holder) {
    return QStringLiteral("A numeração de orçamentos está bloqueada pelo usuário ") + holder.trimmed() +
           QStringLiteral(". Tente gravar novamente mais tarde.");
}

namespace {

// ---- the holder's life line
//
// A lock row alone outlives a program that is killed while it holds it.
// So beside its row the holder keeps something that ends with its program:
// on PostgreSQL a session-level advisory lock (the server drops it with the
// session), on SQLite an operating-system lock on a file beside the
// database file (the stations of the embedded engine share its file
// system; the system drops the lock with the process). A taker that gets
// the life line of a key while a row stands under it knows the row's
// holder is gone.

// The advisory lock's two numbers: this system's class and the key's own.
constexpr int kLifeLineClass = 0x4B505856;
int lifeLineId(const QString& key) {
    quint32 h = 2166136261u;
    for (const char c : key.trimmed().toLatin1()) h = (h ^ quint8(c)) * 16777619u;
    return int(h & 0x7FFFFFFF);
}
QString lifeLineArgs(const QString& key) {
    return QString::number(kLifeLineClass) + QStringLiteral(", ") + QString::number(lifeLineId(key));
}

// SQLite: the open lock files, by connection and key.
std::mutex filesMutex;
std::map<QString, int> lockFiles;
QString fileEntry(const Database& db, const QString& key) { return db.connectionName() + QLatin1Char('|') + key.trimmed(); }

// The file beside the database file that stands for `key`; empty for a
// database without a file.
QString lockFilePath(Database& db, const QString& key) {
    QString file;
    for (Recordset rs = db.openRecordset(QStringLiteral("PRAGMA database_list"), ReadPath::Rows); !rs.eof(); rs.moveNext())
        if (rs.text(1) == QLatin1String("main")) file = rs.text(2);
    if (file.isEmpty()) return QString();
    QString name;
    for (const QChar c : key.trimmed()) name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
    return file + QStringLiteral(".lock-") + name;
}

bool holdsLifeLine(Database& db, const QString& key) {
    if (db.engine() == Engine::PostgreSQL) {
        const std::optional<QVariant> n =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid() "
                                     "AND classid = ") +
                      QString::number(kLifeLineClass) + QStringLiteral(" AND objid = ") + QString::number(lifeLineId(key)) +
                      QStringLiteral(" AND objsubid = 2"));
        return n && n->toInt() > 0;
    }
    std::lock_guard<std::mutex> g(filesMutex);
    return lockFiles.count(fileEntry(db, key)) > 0;
}

// Taken: this connection holds the key's life line (now or from before);
// Busy: a live holder has it; None: the database offers none (another
// engine, a database without a file), and a standing row counts as live.
enum class LifeLine { Taken, Busy, None };

LifeLine takeLifeLine(Database& db, const QString& key) {
    if (db.engine() != Engine::PostgreSQL && db.engine() != Engine::SQLite) return LifeLine::None;
    if (holdsLifeLine(db, key)) return LifeLine::Taken;
    if (db.engine() == Engine::PostgreSQL) {
        const std::optional<QVariant> got = db.scalar(QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(") +
                                                      lifeLineArgs(key) + QStringLiteral(") THEN 1 ELSE 0 END"));
        return got && got->toInt() == 1 ? LifeLine::Taken : LifeLine::Busy;
    }
    const QString path = lockFilePath(db, key);
    if (path.isEmpty()) return LifeLine::None;
    // Whoever may write the database may lock beside it.
    struct stat st {};
    const QByteArray dbFile = path.left(path.lastIndexOf(QStringLiteral(".lock-"))).toLocal8Bit();
    const mode_t mode = ::stat(dbFile.constData(), &st) == 0 ? (st.st_mode & 0666) : 0600;
    // Not inherited by programs this one starts: the lock dies with it.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0) {
        // The reason matters most: a folder the user may not write to.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw KpxError(ErrOdbcCallFailed,
                       QStringLiteral("Não foi possível abrir o arquivo de bloqueio ") + path + QStringLiteral(": ") + reason,
                       QStringLiteral("budget_store"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return LifeLine::Busy;
    }
    std::lock_guard<std::mutex> g(filesMutex);
    lockFiles[fileEntry(db, key)] = fd;
    return LifeLine::Taken;
}

void dropLifeLine(Database& db, const QString& key) {
    if (db.engine() == Engine::PostgreSQL) {
        // A session's advisory locks count how often they were taken: let
        // go until none is left.
        for (int i = 0; i < 16 && holdsLifeLine(db, key); ++i)
            db.scalar(QStringLiteral("SELECT CASE WHEN pg_advisory_unlock(") + lifeLineArgs(key) +
                      QStringLiteral(") THEN 1 ELSE 0 END"));
        return;
    }
    std::lock_guard<std::mutex> g(filesMutex);
    const auto it = lockFiles.find(fileEntry(db, key));
    if (it == lockFiles.end()) return;
    ::flock(it->second, LOCK_UN);
    ::close(it->second);
    lockFiles.erase(it);
}

// Only this system's own rows are ever removed as a dead holder's; another
// program of the suite looks after its rows.
bool ownProgram(const QString& program) {
    const QString p = PadRight(program, 40);
    return p == BudgetLockProgram() || p == OrderLockProgram();
}

QString heldMessage(const QString& key, const QString& holder) {
    return key == BudgetLockKey() ? LockHeldMessage(holder)
                                  : QStringLiteral("A numeração de pedidos está bloqueada pelo usuário ") + holder.trimmed() +
                                        QStringLiteral(". Tente novamente mais tarde.");
}

// Takes a lock row of GRLALOCK under `key` for the user and program, with
// its life line. The screen that asked waits meanwhile (and cannot close)
// until the lock is taken or the message is answered.
bool takeLock(Database& db, const QString& user, const QString& key, const QString& program) {
    const QString me = userOf(user);
    const LockWait wait = CurrentLockWait();
    Waiting waiting;
    QElapsedTimer waited;
    waited.start();
    Holder last;
    for (;;) {
        std::optional<Holder> holder = lockHolder(db, key);
        const LifeLine line = takeLifeLine(db, key);
        if (holder && PadRight(holder->user, 15) == me && PadRight(holder->program, 40) == program &&
            line != LifeLine::Busy) {
            // The user's own row: this connection's, or left by a save of
            // his that ended without releasing it. Another of his stations
            // still holding it is waited for like anyone else.
            return true;
        }
        if (line != LifeLine::Busy) {
            // Nobody alive holds the key: a row standing there is a dead
            // holder's, removed when it is this system's.
            if (holder && line == LifeLine::Taken && ownProgram(holder->program)) {
                db.execute(QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_ARQUIVO = ") + SqlQuote(kLockFile) +
                           QStringLiteral(" AND ALOCK_CHAVE_ARQ = ") + SqlQuote(key) +
                           QStringLiteral(" AND ALOCK_MATRICULA = ") + SqlQuote(PadRight(holder->user, 15)) +
                           QStringLiteral(" AND ALOCK_PROGRAMA = ") + SqlQuote(PadRight(holder->program, 40)));
                holder.reset();
            }
            if (!holder) {
                try {
                    db.execute(QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, "
                                              "ALOCK_PROGRAMA) VALUES (") +
                               SqlQuote(kLockFile) + ", " + SqlQuote(key) + ", " + SqlQuote(me) + ", " +
                               SqlQuote(program) + ")");
                    return true;
                } catch (const KpxError& e) {
                    dropLifeLine(db, key);
                    // Another station (one of the suite's other programs)
                    // inserted its row between the read and the insert: the
                    // lock is held, read it again.
                    if (e.number != ErrDuplicateKey) throw;
                    continue;
                }
            }
            // Another program's row: it stays, and is waited for.
            dropLifeLine(db, key);
        }
        if (holder) last = *holder;
        if (waited.elapsed() >= wait.timeoutMs) break;
        Waiting::pause(wait.intervalMs);
    }
    waiting.endHourglass();
    MsgBox::exclamation(heldMessage(key, last.user));
    return false;
}

// Lets the lock go: never raises, for a release comes after the action it
// guarded has ended either way (a save committed stays saved). A row the
// release could not delete is left to its dead life line: the next taker
// removes it. Another station of the user holding the key keeps its row.
void releaseLock(Database& db, const QString& user, const QString& key, const QString& program) {
    try {
        if (takeLifeLine(db, key) == LifeLine::Busy) return;
    } catch (const std::exception&) {
        // The connection is lost: so is the life line (the server ended the
        // session, or the station's program is ending).
        return;
    }
    try {
        db.execute(QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = ") + SqlQuote(userOf(user)) +
                   QStringLiteral(" AND ALOCK_PROGRAMA = ") + SqlQuote(program));
    } catch (const std::exception&) {
    }
    try {
        dropLifeLine(db, key);
    } catch (const std::exception&) {
    }
}

} // namespace

bool TakeBudgetLock(Database& db, const QString& user) {
    return takeLock(db, user, BudgetLockKey(), BudgetLockProgram());
}
void ReleaseBudgetLock(Database& db, const QString& user) { releaseLock(db, user, BudgetLockKey(), BudgetLockProgram()); }

QString OrderLockKey() { return pad(QStringLiteral("PED"), 80); }
QString OrderLockProgram() { return pad(QStringLiteral("KPXVORCPEDF"), 40); }
bool TakeOrderLock(Database& db, const QString& user) { return takeLock(db, user, OrderLockKey(), OrderLockProgram()); }
void ReleaseOrderLock(Database& db, const QString& user) { releaseLock(db, user, OrderLockKey(), OrderLockProgram()); }

QString BudgetNumberText(qint64 number) {
    return (QStringLiteral("0000000000") + QString::number(number)).right(10);
}

QString NextBudgetNumber(const QString& company, const QString& unit, Database& db) {
    const std::optional<QVariant> max = db.scalar(
        QStringLiteral("SELECT MAX(APECD_PEDIDO) as NUM_PEDIDO FROM VNDYPECD WHERE VNDYPECD.APECD_EMPRESA = ") +
        SqlQuote(company) + QStringLiteral(" AND VNDYPECD.APECD_UNIDADE = ") + SqlQuote(unit) + QStringLiteral(" ORDER BY 1"));
    qint64 next = 1;
    if (max && !max->isNull()) next = max->toString().trimmed().toLongLong() + 1;
    if (next < 1) next = 1;
    return BudgetNumberText(next);
}

bool TryUnderSavepoint(Database& db, const std::function<void()>& step) {
    bool done = false;
    db.transaction([&] {
        db.executeInTransaction(QStringLiteral("SAVEPOINT KPX_STEP"));
        try {
            step();
        } catch (const KpxError& e) {
            if (e.number != ErrDuplicateKey) throw;
            // On PostgreSQL the refused statement spoiled the transaction:
            // back to before the step, which keeps the earlier writes.
            db.executeInTransaction(QStringLiteral("ROLLBACK TO SAVEPOINT KPX_STEP"));
            db.executeInTransaction(QStringLiteral("RELEASE SAVEPOINT KPX_STEP"));
            return;
        }
        db.executeInTransaction(QStringLiteral("RELEASE SAVEPOINT KPX_STEP"));
        done = true;
    });
    return done;
}

QString CreateBudget(const QString& company, const QString& unit,
                     const std::function<void(Database&, const QString&)>& write, Database& db, const QString& user) {
    if (!TakeBudgetLock(db, user)) return QString();
    QString number;
    try {
        db.transaction([&] {
            qint64 next = NextBudgetNumber(company, unit, db).toLongLong();
            // Each refusal means another station took that number; a
            // hundred in a row means something else is wrong.
            for (int attempt = 0; attempt < 100; ++attempt, ++next) {
                number = BudgetNumberText(next);
                if (TryUnderSavepoint(db, [&] { write(db, number); })) return;
                next = qMax(next, NextBudgetNumber(company, unit, db).toLongLong() - 1);
            }
            throw KpxError(ErrDuplicateKey, QStringLiteral("No free budget number"), QStringLiteral("budget_store"));
        });
    } catch (...) {
        ReleaseBudgetLock(db, user);
        throw;
    }
    // Committed: the budget is saved whatever the release meets.
    ReleaseBudgetLock(db, user);
    return number;
}

// ---- history

QString ActionFlag(BudgetAction action) {
    switch (action) {
    case BudgetAction::Save:
    case BudgetAction::Postpone:
        return QStringLiteral("Incluir");
    case BudgetAction::Cancel:
        return QStringLiteral("Cancelar");
    case BudgetAction::Reactivate:
        return QStringLiteral("Reativar");
    case BudgetAction::Confirm:
        return QStringLiteral("Firmar");
    case BudgetAction::Print:
        return QStringLiteral("Impresso");
    }
    return QString();
}

namespace {

QString userName(Database& db, const QString& user) {
    const std::optional<QVariant> v = db.scalar(QStringLiteral("SELECT AMATR_NOME FROM GRLAMATR WHERE AMATR_MATRICULA = ") +
                                                SqlQuote(PadRight(user, 15)));
    return v && !v->isNull() ? v->toString().trimmed() : QString();
}

// ASSUNTO and HISTORICO of an action row.
std::pair<QString, QString> subjectAndText(const HistoryAction& e) {
    const QString days = FormatNumber(double(e.days), QStringLiteral("###"));
    switch (e.action) {
    case BudgetAction::Save:
        return {QStringLiteral("INCLUSÃO DE ORÇAMENTO"), pad(QStringLiteral("INCLUSÃO DE PEDIDO DE ORÇAMENTO"), 250)};
    case BudgetAction::Postpone:
        return {QStringLiteral("PRORROGAÇÃO DE ORÇAMENTO"),
                pad(QStringLiteral("PRORROGAÇÃO DE ENTREGAS DE ORÇAMENTO EM ") + days + QStringLiteral(" DIAS"), 55)};
    case BudgetAction::Cancel:
        return {QStringLiteral("CANCELAMENTO DE ORÇAMENTO"), pad(e.text, 250)};
    case BudgetAction::Reactivate:
        return {QStringLiteral("REATIVAÇÃO DO ORÇAMENTO"), pad(e.text, 250)};
    case BudgetAction::Confirm:
        return {QStringLiteral("ORÇAMENTO FIRME EM ") + e.application.trimmed(), e.text.left(250)};
    case BudgetAction::Print:
        return {QStringLiteral("IMPRESSÃO DE ORÇAMENTO"),
                pad(QStringLiteral("IMPRESSÃO DE ORÇAMENTO COM VALIDADE DE ") + days + QStringLiteral(" DIAS"), 55)};
    }
    return {};
}

} // namespace

QDateTime WriteHistory(const HistoryAction& e, Database& db, QDateTime at) {
    if (!at.isValid()) at = GetServerDate();
    // Minutes only: the row's hour is 'HHMM'.
    at = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()));
    const QString kind = kindOf(db);
    const QString company = PadRight(e.company.isEmpty() ? Session.CompanyCode : e.company, 2);
    const QString unit = PadRight(e.unit.isEmpty() ? Session.UnitCode : e.unit, 8);
    const QString user = userOf(e.user);
    const QString status = PadRight(ModEspOrv::GetStatusPadrao(ActionFlag(e.action), db), 2);
    const QString name = pad(e.userName.isEmpty() ? userName(db, user) : e.userName, 55);
    const auto [subject, text] = subjectAndText(e);
    const QString where = QStringLiteral(" WHERE CODIGOEMP = ") + SqlQuote(company) + QStringLiteral(" AND CODIGOUNIDADE = ") +
                          SqlQuote(unit) + QStringLiteral(" AND PEDIDO = ") + SqlQuote(e.budget);
    auto dateOf = [&](const QDateTime& t) { return SqlDate(t.toString(QStringLiteral("ddMMyyyy")), kind); };

    db.transaction([&] {
        // A minute another station takes between the search and the insert
        // makes the key refuse the row: the search goes on from there.
        for (int attempt = 0; attempt < 1440; ++attempt) {
            for (;;) {
                Recordset rs = db.openRecordset(QStringLiteral("SELECT PEDIDO FROM HistOrcamento") + where +
                                                QStringLiteral(" AND REGISTRO = ") + dateOf(at) +
                                                QStringLiteral(" AND HORA = ") + SqlQuote(at.toString(QStringLiteral("HHmm"))));
                if (rs.eof()) break;
                at = at.addSecs(60);
            }
            const QString insert =
                QStringLiteral("INSERT INTO HistOrcamento (CODIGOEMP, CODIGOUNIDADE, PEDIDO, REGISTRO, HORA, STATUS, "
                               "RESPONSAVEL, CONTATO, ASSUNTO, VALOR, HISTORICO, DOCUMENTO, CONCLUIDO, DATAATU, "
                               "CODIGOMATRICULA) VALUES (") +
                SqlQuote(company) + ", " + SqlQuote(unit) + ", " + SqlQuote(e.budget) + ", " + dateOf(at) + ", " +
                SqlQuote(at.toString(QStringLiteral("HHmm"))) + ", " + SqlQuote(status) + ", " + SqlQuote(user) + ", " +
                SqlQuote(name) + ", " + SqlQuote(pad(subject, 55)) + ", " + SqlNum2(0) + ", " + SqlQuote(text) + ", " +
                SqlQuote(QString(80, QLatin1Char(' '))) + ", 'N', " + dateOf(at) + ", " + SqlQuote(user) + ")";
            if (TryUnderSavepoint(db, [&] { db.executeInTransaction(insert); })) return;
            at = at.addSecs(60);
        }
        throw KpxError(ErrDuplicateKey, QStringLiteral("No free minute for the history row"), QStringLiteral("budget_store"));
    });
    return at;
}

} // namespace kpx::budget
