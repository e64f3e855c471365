/*
 * Exercises the database layer on one small table, T1, in a temporary database that is either
 * SQLite or PostgreSQL. A single connection is opened before the first test and shared by most of
 * the others, while the lock tests open two more on the same database to play two stations. Qt
 * Test runs the slots in the order they are declared and T1 is never rebuilt, so a test that
 * writes has to leave two rows, A1 named 'Primeiro' and B2 with a null VALOR. Failures come back
 * as KpxError, and the tests compare its number, then check that the connection still works.
 */
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

#include "database.h"
#include "dialect.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

class TstDbAccess : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Declared after tdb, so even without the cleanup slot the connection is destroyed before the
    // database it is open on.
    std::unique_ptr<Database> db;

    // `other` holds row A1 in a write it has not ended.
    static void holdRow(Database& other) {
        // The transaction stays open on return, which is what keeps the row locked; the caller
        // ends it with rollback, and the name 'Preso' goes with it.
        other.handle().transaction();
        QSqlQuery q(other.handle());
        QVERIFY(q.exec("UPDATE T1 SET NOME = 'Preso' WHERE CODIGO = 'A1'"));
    }
    // The error number of a write of that row.
    static int lockedWriteError(Database& db) {
        // execute ends its own write, so a success here would leave the name 'Meu' in the table.
        try {
            db.execute("UPDATE T1 SET NOME = 'Meu' WHERE CODIGO = 'A1'");
        } catch (const KpxError& e) {
            return e.number;
        }
        // 0 stands for a write that went through, so comparing with ErrRecordLocked fails in that
        // case too.
        return 0;
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        db = tdb->open();
        QCOMPARE(db->engine(), test::engineKind() == "SQLITE" ? Engine::SQLite : Engine::PostgreSQL);
        // SQLite neither pads CHAR(5) nor ignores trailing blanks when comparing, so 'A1' and 'A1
        // ' would be two different keys. The RTRIM collation makes them equal, as PostgreSQL's
        // CHAR already does.
        const QString codeType = test::engineKind() == "SQLITE" ? "CHAR(5) COLLATE RTRIM" : "CHAR(5)";
        db->execute("CREATE TABLE T1 (CODIGO " + codeType + " NOT NULL PRIMARY KEY, NOME VARCHAR(40), VALOR NUMERIC(15,2))");
        db->execute("INSERT INTO T1 VALUES ('A1   ', 'Primeiro', 10.25)");
        // The row for the awkward cases: a doubled quote that stores one apostrophe, a letter
        // outside ASCII and a null figure.
        db->execute("INSERT INTO T1 VALUES ('B2   ', 'D''Ávila', NULL)");
    }
    void cleanupTestCase() {
        // The connection closes first, then the database under it goes.
        db.reset();
        tdb.reset();
    }

    void readWalk() {
        // The aliases are in mixed case and the reads below use other spellings, since PostgreSQL
        // folds unquoted names to lower case and field lookup must not depend on that.
        Recordset rs = db->openRecordset("SELECT CODIGO AS Codigo, NOME as Nome, VALOR AS Valor FROM T1 ORDER BY CODIGO");
        rs.moveFirst();
        QStringList seen;
        while (!rs.eof()) {
            // B2's null VALOR comes through money as 0.00; only isNull, checked at the end, tells
            // it from a stored zero.
            seen << rs.text("codigo").trimmed() + "|" + rs.text("NOME") + "|" + rs.money("Valor").toPlain(2);
            rs.moveNext();
        }
        QCOMPARE(seen, (QStringList{"A1|Primeiro|10.25", QString::fromUtf8("B2|D'Ávila|0.00")}));
        // Back to the first row after walking.
        rs.moveFirst();
        QCOMPARE(rs.text(0).trimmed(), QString("A1"));
        QVERIFY_THROWS_EXCEPTION(KpxError, rs.field("nosuch"));
        // A null field reads as null.
        Recordset rs2 = db->openRecordset("SELECT VALOR FROM T1 WHERE CODIGO = 'B2'");
        QVERIFY(rs2.isNull("valor"));
    }

    // Figures are read by their column's kind, whatever decimal separator
    // the connection file names: a stored 10.25 is 10.25 through the
    // field, ToNumber, ToCurrency and the readers; texts keep their digits.
    void figuresReadByKind_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("text");
        // A null text means the row's text form is not compared, as the engines may write the same
        // decimal with different digits.
        struct Case { const char* name; const char* expression; double number; const char* money; const char* text; };
        const Case cases[] = {
            {"decimal column", "VALOR", 10.25, "10.2500", nullptr},
            {"sum", "SUM(VALOR)", 10.25, "10.2500", nullptr},
            {"computed", "VALOR * 2", 20.5, "20.5000", nullptr},
            {"quotient", "VALOR / 4", 2.5625, "2.5625", nullptr},
            {"count", "COUNT(*)", 1, "1.0000", "1"},
            {"code of digits", "'00012'", 12, "12.0000", "00012"},
            {"negative", "-VALOR", -10.25, "-10.2500", nullptr},
        };
        // Seven expressions under two separators give fourteen rows, named like ", quotient".
        for (const char* sep : {".", ","})
            for (const Case& c : cases)
                QTest::newRow(qPrintable(QString("%1 %2").arg(sep, c.name)))
                    << QString(sep) << QString(c.expression) << c.number << QString(c.money)
                    << (c.text ? QString(c.text) : QString());
    }
    void figuresReadByKind() {
        QFETCH(QString, separator);
        QFETCH(QString, expression);
        QFETCH(double, number);
        QFETCH(QString, money);
        QFETCH(QString, text);
        // The separator is session-wide state, set before the read so that both the field
        // conversions and the recordset's readers run under it.
        Session.DecimalPoint = separator;
        Recordset rs = db->openRecordset("SELECT " + expression + " AS X FROM T1 WHERE CODIGO = 'A1'");
        QVERIFY(!rs.eof());
        const QVariant v = rs.field("X");
        QCOMPARE(ToNumber(v), number);
        QCOMPARE(ToCurrency(v).toPlain(4), money);
        QCOMPARE(rs.number("X"), number);
        QCOMPARE(rs.money("X").toPlain(4), money);
        // llround takes halves away from zero, so integer must turn 20.5 into 21, 2.5625 into 3
        // and -10.25 into -10.
        QCOMPARE(qint64(rs.integer("X")), qint64(std::llround(number)));
        // '00012' counts as 12 but must keep its zeros as text.
        if (!text.isEmpty()) QCOMPARE(rs.text("X"), text);
        // Back to the point, so the tests that follow do not run under the comma.
        Session.DecimalPoint = QStringLiteral(".");
    }

    void paddedAndUnpaddedLiterals() {
        // Programs may write a code with or without its padding; both forms have to find the row
        // stored as 'A1   '.
        for (const char* lit : {"'A1'", "'A1   '"}) {
            auto v = db->scalar(QString("SELECT NOME FROM T1 WHERE CODIGO = %1").arg(lit));
            QVERIFY2(v.has_value(), lit);
            QCOMPARE(v->toString(), QString("Primeiro"));
        }
    }

    void emptyReadGives3021() {
        Recordset rs = db->openRecordset("SELECT * FROM T1 WHERE 1 = 0");
        QVERIFY(rs.eof());
        try {
            // Moving in an empty result raises instead of doing nothing, and the recordset must
            // still report eof afterwards.
            rs.moveFirst();
            QFAIL("no error");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrNoCurrentRecord));
        }
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(KpxError, rs.field(0));
    }

    void sqlErrorIsRaised() {
        try {
            // The error comes from opening the recordset, not from the first field read.
            db->openRecordset("SELECT * FROM NO_SUCH_TABLE");
            QFAIL("no error");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrOdbcCallFailed));
            QVERIFY(!e.description.isEmpty());
        }
    }

    void writeCommitsAndFailureRollsBack() {
        // execute returns the number of rows it changed.
        QCOMPARE(db->execute("UPDATE T1 SET NOME = 'Novo' WHERE CODIGO = 'A1'"), 1);
        QCOMPARE(db->scalar("SELECT NOME FROM T1 WHERE CODIGO = 'A1'")->toString(), QString("Novo"));
        // A duplicate key fails; nothing of it stays.
        QVERIFY_THROWS_EXCEPTION(KpxError, db->execute("INSERT INTO T1 VALUES ('A1', 'Dup', 1)"));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T1")->toInt(), 2);
        // Several statements as one action: all or nothing.
        try {
            // C3 is valid on its own and goes in first, so a count of 3 afterwards would mean the
            // failing second insert did not take it back.
            db->transaction([&] {
                db->executeInTransaction("INSERT INTO T1 VALUES ('C3', 'Tres', 3)");
                db->executeInTransaction("INSERT INTO T1 VALUES ('A1', 'Dup', 1)");
            });
            QFAIL("no error");
        } catch (const KpxError&) {
        }
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T1")->toInt(), 2);
        // The connection is usable after the failure.
        QCOMPARE(db->execute("UPDATE T1 SET NOME = 'Primeiro' WHERE CODIGO = 'A1'"), 1);
    }

    // Another station holds the row (SQLite: the file) in a write: a write
    // here fails with 3158 once it has waited the busy bound, not sooner
    // and not much later. The bound set short; the default one is checked
    // once in defaultBusyBound.
    void lockedRowGives3158() {
        Database::setBusyBoundMs(1000);
        // 0 brings back the engine's own bound, which defaultBusyBound measures next; the guard
        // does so even when a check returns early.
        auto restore = qScopeGuard([] { Database::setBusyBoundMs(0); });
        auto mine = tdb->open();
        auto other = tdb->open();
        holdRow(*other);
        QElapsedTimer t;
        t.start();
        QCOMPARE(lockedWriteError(*mine), int(ErrRecordLocked));
        const qint64 waited = t.elapsed();
        // The 50 ms allow for timer granularity, the three seconds below for a slow machine.
        QVERIFY2(waited >= 1000 - 50, qPrintable(QString::number(waited)));
        QVERIFY2(waited < 1000 + 3000, qPrintable(QString::number(waited)));
        // One action meets the bound once (an SQLite file, a server's
        // row): its next write fails at once.
        {
            // The bound is used up per BusyAction: the first write in this scope may wait it out,
            // so the timer restarts after it and times the second alone.
            BusyAction action;
            QCOMPARE(lockedWriteError(*mine), int(ErrRecordLocked));
            t.restart();
            QCOMPARE(lockedWriteError(*mine), int(ErrRecordLocked));
            QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
        }
        other->handle().rollback();
        // With the holder rolled back the same connection writes again, so its failed attempts
        // left no transaction open.
        QCOMPARE(mine->execute("UPDATE T1 SET NOME = 'Primeiro' WHERE CODIGO = 'A1'"), 1);
    }

    // The bound the programs use: 30 s for SQLite's whole file (as long as
    // a long read elsewhere may take), 3 s for a server's locked row.
    void defaultBusyBound() {
        auto mine = tdb->open();
        auto other = tdb->open();
        holdRow(*other);
        const qint64 bound = Database::busyBoundMs(mine->engine());
        QCOMPARE(bound, mine->engine() == Engine::SQLite ? 30000 : 3000);
        QElapsedTimer t;
        t.start();
        // This waits the full bound for real, about 30 seconds on SQLite.
        QCOMPARE(lockedWriteError(*mine), int(ErrRecordLocked));
        const qint64 waited = t.elapsed();
        QVERIFY2(waited >= bound - 50, qPrintable(QString::number(waited)));
        QVERIFY2(waited < bound + 5000, qPrintable(QString::number(waited)));
        other->handle().rollback();
    }

    // Transactions nest as one: whatever level fails, nothing is kept and
    // the outermost level raises.
    void nestedTransactions_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("inner fails, outer catches and writes") << "caught";
        QTest::newRow("inner fails uncaught") << "uncaught";
        QTest::newRow("inner commits, outer fails") << "outer";
    }
    void nestedTransactions() {
        QFETCH(QString, shape);
        // Counted instead of assumed, so each shape is compared with the rows it started from.
        const int before = db->scalar("SELECT COUNT(*) FROM T1")->toInt();
        bool outerRaised = false;
        try {
            db->transaction([&] {
                db->executeInTransaction("INSERT INTO T1 VALUES ('N1', 'Um', 1)");
                // For "caught" and "uncaught" the duplicate A1 fails at this level after N1 and N2
                // went in; for "outer" this level ends normally and the duplicate comes later.
                auto inner = [&] {
                    db->transaction([&] {
                        db->executeInTransaction("INSERT INTO T1 VALUES ('N2', 'Dois', 2)");
                        if (shape != "outer") db->executeInTransaction("INSERT INTO T1 VALUES ('A1', 'Dup', 1)");
                    });
                };
                if (shape == "caught") {
                    try {
                        inner();
                    } catch (const KpxError&) {
                    }
                    // Whether this write is refused or accepted is left open. What counts is that
                    // the outer action, though it returns normally, still raises and keeps none of
                    // N1, N2 and N3.
                    try {
                        db->executeInTransaction("INSERT INTO T1 VALUES ('N3', 'Tres', 3)");
                    } catch (const KpxError&) {
                    }
                } else {
                    inner();
                }
                // The inner level has already ended without error here, yet its N2 must go
                // together with N1.
                if (shape == "outer") db->executeInTransaction("INSERT INTO T1 VALUES ('A1', 'Dup', 1)");
            });
        } catch (const KpxError&) {
            outerRaised = true;
        }
        QVERIFY(outerRaised);
        QVERIFY(!db->inTransaction());
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T1")->toInt(), before);
        // The connection goes on as usual.
        QCOMPARE(db->execute("UPDATE T1 SET NOME = 'Primeiro' WHERE CODIGO = 'A1'"), 1);
    }

    void statementOfATransactionOutsideOne() {
        // Refused outright, not run as a write of its own, as the count of 0 shows.
        QVERIFY_THROWS_EXCEPTION(KpxError, db->executeInTransaction("INSERT INTO T1 VALUES ('N4', 'Quatro', 4)"));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T1 WHERE CODIGO = 'N4'")->toInt(), 0);
    }

    void likeIsCaseSensitive() {
        // SQLite's LIKE ignores the case of ASCII letters by default, so the connection has to
        // switch that off to match PostgreSQL.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T1 WHERE NOME LIKE 'prim%'")->toInt(), 0);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T1 WHERE NOME LIKE 'Prim%'")->toInt(), 1);
    }

    void serverDateFallsBackToStationClock() {
        // Without the parameter row, the station's clock answers.
        tdb->makeSession();
        // Five seconds of slack on each side absorb rounding and the time of the call.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
        const QDateTime d = GetServerDate();
        QVERIFY(d >= before && d <= QDateTime::currentDateTime().addSecs(5));
        // With it, the server's clock.
        Session.db().execute("CREATE TABLE GRLATABS (ATABS_TABELA CHAR(4), ATABS_CODIGO_ALFA CHAR(15))");
        Session.db().execute("INSERT INTO GRLATABS VALUES ('PDRA', 'PARAM-SIS')");
        const QDateTime s = GetServerDate();
        QVERIFY(qAbs(s.secsTo(QDateTime::currentDateTime())) < 60);
        // Releases the session's database here, since cleanupTestCase resets only the two members.
        Session.AppDatabase.reset();
    }

    void unreachableDatabase() {
        try {
            // Port 1 of the local machine normally has no listener, so the attempt is refused
            // without any network or server.
            Database::open("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Database=x;Uid=x;Pwd=x");
            QFAIL("opened");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrConnectFailed));
        }
    }
};

// The class is declared in a .cpp, so its generated meta-object code has to be included after it.
QTEST_MAIN(TstDbAccess)
#include "tst_db_access.moc"
