// Reads in blocks of bound rows give what Qt's driver gives row by row,
// value by value; a server lost in the middle of a read is an error.
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <functional>

#include "background_read.h"
#include "database.h"
#include "dialect.h"
#include "testsupport.h"

using namespace kpx;

class TstDbBlockReads : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    std::unique_ptr<Database> db;
    static constexpr int kRows = 9000;  // several fetch blocks on either engine

    bool pg() const { return db->engine() == Engine::PostgreSQL; }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        db = tdb->open();
        const QString code = pg() ? "CHAR(8)" : "CHAR(8) COLLATE RTRIM";
        const QString amount = pg() ? "NUMERIC(17,2)" : "REAL";
        const QString rate = pg() ? "NUMERIC(19,4)" : "REAL";
        db->execute("CREATE TABLE BLK (ID INTEGER, CODIGO " + code + ", NOME VARCHAR(60), VALOR " + amount +
                    ", TAXA " + rate + ", OBS " + (pg() ? "TEXT" : "VARCHAR(4000)") + ", DIA DATE)");
        // Every seventh row has nulls, every eleventh empty texts; codes
        // are blank-padded; names carry accents; amounts reach the widest.
        db->execute(QString::fromUtf8(
            "INSERT INTO BLK WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) "
            "SELECT x, "
            " CASE WHEN x % 7 = 0 THEN NULL WHEN x % 11 = 0 THEN '' ELSE 'C' || (x % 997) END, "
            " CASE WHEN x % 7 = 0 THEN NULL WHEN x % 11 = 0 THEN '' ELSE 'Ação São João Ünïcode ç ' || x END, "
            " CASE WHEN x % 7 = 0 THEN NULL WHEN x % 13 = 0 THEN 999999999999999.99 "
            "      WHEN x % 17 = 0 THEN -999999999999999.99 ELSE x * 1.25 END, "
            " CASE WHEN x % 5 = 0 THEN NULL ELSE x * 0.0001 END, "
            " CASE WHEN x % 3 = 0 THEN 'obs ' || x ELSE NULL END, "
            " NULL FROM s")
                        .arg(kRows));
        // Texts longer than any bound buffer, and a day.
        const QString longText = QString::fromUtf8("ÁéÎõü ").repeated(700);
        db->execute("UPDATE BLK SET OBS = " + SqlQuote(longText) + " WHERE ID IN (2, 4001, 8999)");
        db->execute("UPDATE BLK SET DIA = " + (pg() ? QString("DATE '2024-02-29'") : QString("'2024-02-29'")) +
                    " WHERE ID % 4 = 0");
    }
    void cleanupTestCase() {
        db.reset();
        tdb.reset();
    }

    void blocksMatchRowByRow_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("expected");
        QTest::newRow("table") << "SELECT ID, CODIGO, NOME, VALOR, TAXA, OBS, DIA FROM BLK ORDER BY ID" << kRows;
        QTest::newRow("expressions")
            << "SELECT ID, CODIGO || '|' AS CP, VALOR * 2 AS DOBRO, COUNT(*) AS N, SUM(VALOR) AS S, "
               "MAX(NOME) AS M, '' AS VAZIO, NULL AS NADA FROM BLK GROUP BY ID, CODIGO, VALOR ORDER BY ID"
            << kRows;
        // A whole result of this many rows is described apart from its
        // rows on PostgreSQL: sums and averages of every kind among them.
        QTest::newRow("large whole result")
            << "SELECT B.ID * 10 + K.K AS ID, B.CODIGO || '|' AS CP, SUM(B.VALOR) AS S, AVG(B.TAXA) AS T, "
               "SUM(B.ID) AS SI, COUNT(*) AS N, MAX(B.NOME) AS M, MIN(B.DIA) AS D, MAX(B.OBS) AS O FROM BLK B, "
               "(SELECT 1 AS K UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5 "
               "UNION ALL SELECT 6 UNION ALL SELECT 7) K GROUP BY B.ID, K.K, B.CODIGO ORDER BY 1"
            << kRows * 7;
    }
    void blocksMatchRowByRow() {
        QFETCH(QString, sql);
        QFETCH(int, expected);
        Recordset a = db->openRecordset(sql, ReadPath::Rows);
        Recordset b = expected > kRows ? db->openRecordset(sql, ReadPlan::WholeResult)
                                       : db->openRecordset(sql, ReadPath::Blocks);
        const QString first = a.eof() ? QString() : a.text(0);
        QCOMPARE(b.fieldCount(), a.fieldCount());
        for (int c = 0; c < a.fieldCount(); ++c) QCOMPARE(b.fieldName(c), a.fieldName(c));
        int rows = 0;
        for (; !a.eof(); a.moveNext(), b.moveNext(), ++rows) {
            QVERIFY2(!b.eof(), qPrintable(QString("blocks ended at row %1").arg(rows)));
            for (int c = 0; c < a.fieldCount(); ++c) {
                const QVariant va = a.field(c), vb = b.field(c);
                const QString where = QString("row %1 column %2").arg(rows).arg(a.fieldName(c));
                QVERIFY2(va.isNull() == vb.isNull(), qPrintable(where));
                // SQLite types an expression column by its first value on one
                // path and not on the other: both then read as numbers.
                auto numeric = [](const QVariant& v) {
                    return v.metaType() == QMetaType::fromType<DbNumber>() || v.typeId() == QMetaType::Int ||
                           v.typeId() == QMetaType::LongLong;
                };
                QVERIFY2(va.metaType() == vb.metaType() || va.isNull() || (numeric(va) && numeric(vb)),
                         qPrintable(where + ": " + va.metaType().name() + " / " + vb.metaType().name()));
                QCOMPARE(ToNumber(vb), ToNumber(va));
                QCOMPARE(b.text(c), a.text(c));
                // The view a grid fill takes is the same text on both paths.
                QString scratchA, scratchB;
                QCOMPARE(b.textView(c, scratchB).toString(), a.text(c));
                QCOMPARE(a.textView(c, scratchA).toString(), a.text(c));
                QCOMPARE(b.money(c), a.money(c));
                QCOMPARE(vb.toString(), va.toString());
            }
            // By name, as the screens read.
            QCOMPARE(b.text(QStringLiteral("ID")), a.text(QStringLiteral("ID")));
        }
        QVERIFY(b.eof());
        QCOMPARE(rows, expected);
        // Back to the first row after a walk.
        QVERIFY(b.first());
        QCOMPARE(b.text(0), first);
    }

    void longTextsAreWhole() {
        Recordset rs = db->openRecordset("SELECT OBS FROM BLK WHERE ID IN (2, 4001, 8999) ORDER BY ID");
        int n = 0;
        for (; !rs.eof(); rs.moveNext(), ++n) QCOMPARE(rs.text(0), QString::fromUtf8("ÁéÎõü ").repeated(700));
        QCOMPARE(n, 3);
    }

    void errorsKeepTheirNumbers() {
        try {
            db->openRecordset("SELECT * FROM NO_SUCH_TABLE");
            QFAIL("no error");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrOdbcCallFailed));
        }
        Recordset rs = db->openRecordset("SELECT ID FROM BLK WHERE ID < 0");
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(KpxError, rs.moveFirst());
        QVERIFY_THROWS_EXCEPTION(KpxError, rs.field(0));
        Recordset one = db->openRecordset("SELECT ID FROM BLK WHERE ID = 1");
        try {
            one.field("NOSUCH");
            QFAIL("no error");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrItemNotFound));
        }
    }

    // Fields asked by name in any order and case, also with accents; where
    // two columns share a name the first is the one read, however the
    // fields were asked before.
    void fieldsByName() {
        Recordset rs = db->openRecordset(QString::fromUtf8(
            "SELECT ID AS Código, CODIGO AS dup, VALOR AS x, ID * 10 AS DUP FROM BLK WHERE ID IN (1, 2) ORDER BY ID"));
        for (int row = 1; row <= 2; rs.moveNext(), ++row) {
            QCOMPARE(rs.text(QStringLiteral("X")), rs.text(2));
            QCOMPARE(rs.field(QString::fromUtf8("CÓDIGO")).toInt(), row);
            QCOMPARE(rs.text(QStringLiteral("Dup")), rs.text(1));
            QCOMPARE(rs.field(QString::fromUtf8("código")).toInt(), row);
            QCOMPARE(rs.text(QStringLiteral("x")), rs.text(2));
            QCOMPARE(rs.text(QStringLiteral("DUP")), rs.text(1));
            QVERIFY_THROWS_EXCEPTION(KpxError, rs.field(QStringLiteral("DU")));
        }
        QVERIFY(rs.eof());
    }

    // A read planned for its whole result gives the same rows; on
    // PostgreSQL it is read without a cursor (which the server would never
    // run with parallel workers), for that read only, also when the
    // statement fails, and later reads go through cursors as before.
    void wholeResultPlanHoldsForItsReadOnly() {
        const QString sql = "SELECT ID, CODIGO, VALOR FROM BLK ORDER BY ID";
        Recordset a = db->openRecordset(sql);
        Recordset b = db->openRecordset(sql, ReadPlan::WholeResult);
        int rows = 0;
        for (; !a.eof(); a.moveNext(), b.moveNext(), ++rows) {
            QVERIFY(!b.eof());
            for (int c = 0; c < 3; ++c) QCOMPARE(b.text(c), a.text(c));
        }
        QVERIFY(b.eof());
        QCOMPARE(rows, kRows);
        if (!pg()) return;
        // The cursors running this very statement: its own, if it is one.
        const QString self = "SELECT COUNT(*) AS N FROM pg_cursors WHERE statement LIKE '%pg_cursors%'";
        auto cursors = [&](ReadPlan plan) { return db->openRecordset(self, plan).integer("N"); };
        QCOMPARE(cursors(ReadPlan::FirstRows), 1);
        QCOMPARE(cursors(ReadPlan::WholeResult), 0);
        QCOMPARE(cursors(ReadPlan::FirstRows), 1);
        QVERIFY_THROWS_EXCEPTION(KpxError, db->openRecordset("SELECT * FROM NO_SUCH_TABLE", ReadPlan::WholeResult));
        QCOMPARE(cursors(ReadPlan::FirstRows), 1);
        // Inside a transaction of the caller's as well.
        db->transaction([&] {
            QCOMPARE(cursors(ReadPlan::WholeResult), 0);
            QCOMPARE(cursors(ReadPlan::FirstRows), 1);
        });
        QCOMPARE(cursors(ReadPlan::FirstRows), 1);
        // A default plan holds for the reads without a plan of their own
        // while it lives, nested scopes giving back the plan before them.
        auto byDefault = [&] { return db->openRecordset(self).integer("N"); };
        {
            const DefaultReadPlan whole(*db, ReadPlan::WholeResult);
            QCOMPARE(byDefault(), 0);
            QCOMPARE(cursors(ReadPlan::FirstRows), 1);
            {
                const DefaultReadPlan first(*db, ReadPlan::FirstRows);
                QCOMPARE(byDefault(), 1);
            }
            QCOMPARE(byDefault(), 0);
            QCOMPARE(db->scalar(self)->toInt(), 0);
        }
        QCOMPARE(byDefault(), 1);
    }

    // A long read fetches its rows ahead on a thread of its own: the same
    // rows as Qt's driver gives, also when the connection runs other
    // reads between two of them (another long read among them, or a read
    // every few rows), when the read starts again after a walk or is left
    // part way; a failure part way comes after the rows before it, as an
    // error.
    void readsAhead() {
        const QString sql = "SELECT ID, CODIGO, NOME, VALOR, TAXA, OBS, DIA FROM BLK ORDER BY ID";
        auto line = [](const Recordset& rs) {
            QString l;
            for (int c = 0; c < 7; ++c) l += (rs.field(c).isNull() ? QString("<null>") : rs.text(c)) + '|';
            return l;
        };
        QStringList expected;
        {
            Recordset ref = db->openRecordset(sql, ReadPath::Rows);
            for (; !ref.eof(); ref.moveNext()) expected << line(ref);
        }
        QCOMPARE(expected.size(), kRows);
        struct Case {
            const char* name;
            std::function<void(int row)> between;  // before row `row` is read
            int restartAt = -1;                     // back to the first row there
            ReadPlan plan = ReadPlan::FirstRows;     // on a server: through a cursor, or the whole result at once
        };
        const std::vector<Case> cases = {
            {"alone", [](int) {}},
            {"other reads between",
             [&](int row) {
                 if (row == 1500) QCOMPARE(db->scalar("SELECT COUNT(*) FROM BLK")->toInt(), kRows);
                 if (row == 4500) {
                     Recordset inner = db->openRecordset(sql);
                     for (int i = 0; i < 2500; ++i, inner.moveNext()) QCOMPARE(line(inner), expected[i]);
                 }
                 if (row == 6000)
                     QCOMPARE(db->openRecordset("SELECT NOME FROM BLK WHERE ID = 8000").text(0),
                              QString::fromUtf8("Ação São João Ünïcode ç 8000"));
             }},
            {"a read every seventh row",
             [&](int row) {
                 if (row % 7 == 0) QCOMPARE(db->scalar("SELECT ID FROM BLK WHERE ID = 4")->toInt(), 4);
             }},
            {"first row again", [](int) {}, 2500},
            {"whole result", [](int) {}, -1, ReadPlan::WholeResult},
            {"whole result, reads between",
             [&](int row) {
                 if (row % 997 == 0) QCOMPARE(db->scalar("SELECT ID FROM BLK WHERE ID = 4")->toInt(), 4);
             },
             3000, ReadPlan::WholeResult},
        };
        for (const Case& c : cases) {
            Recordset rs = db->openRecordset(sql, c.plan);
            QStringList got;
            bool restarted = false;
            for (int row = 0; !rs.eof(); rs.moveNext(), ++row) {
                c.between(row);
                if (QTest::currentTestFailed()) return;
                if (row == c.restartAt && !restarted) {
                    QVERIFY(rs.first());
                    restarted = true;
                    got.clear();
                    row = 0;
                }
                got << line(rs);
            }
            for (int i = 0; i < std::min(got.size(), expected.size()); ++i)
                QVERIFY2(got[i] == expected[i], qPrintable(QString("%1, row %2: %3 / %4").arg(c.name).arg(i).arg(got[i], expected[i])));
            QVERIFY2(got.size() == expected.size(), qPrintable(QString("%1: %2 rows").arg(c.name).arg(got.size())));
        }
        // Left part way, while the thread is fetching: the connection is free.
        for (const int leftAt : {1001, 1500, 5000}) {
            {
                Recordset rs = db->openRecordset(sql);
                for (int i = 0; i < leftAt; ++i) rs.moveNext();
            }
            QCOMPARE(db->scalar("SELECT COUNT(*) FROM BLK")->toInt(), kRows);
        }
        // A failure at the 5000th row: SQLite stops there, PostgreSQL in the block that holds it.
        const QString failing = pg() ? "SELECT ID, 1 / (ID - 5000) AS F FROM BLK ORDER BY ID"
                                     : "SELECT ID, CASE WHEN ID = 5000 THEN abs(-9223372036854775807 - 1) ELSE ID END AS F "
                                       "FROM BLK";
        int read = 0;
        bool failed = false;
        try {
            Recordset rs = db->openRecordset(failing);
            for (; !rs.eof(); rs.moveNext()) ++read;
        } catch (const KpxError& e) {
            failed = true;
            QCOMPARE(e.number, int(ErrOdbcCallFailed));
        }
        QVERIFY2(failed, qPrintable(QString("read %1 rows and ended without an error").arg(read)));
        if (!pg()) QCOMPARE(read, 4999);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM BLK")->toInt(), kRows);
    }

    // A statement read on a connection of its own in a thread of its own:
    // the same rows; its failure raised when its rows are wanted, with the
    // number a read of its own would have; inside a transaction it sees
    // the transaction's rows.
    void backgroundReads() {
        const QString sql = "SELECT ID, CODIGO, NOME, VALOR, TAXA, OBS FROM BLK ORDER BY ID";
        auto rowsOf = [](Recordset& rs) {
            QStringList out;
            for (; !rs.eof(); rs.moveNext()) {
                QString line;
                for (int c = 0; c < 6; ++c) line += (rs.field(c).isNull() ? QString("<null>") : rs.text(c)) + '|';
                out << line;
            }
            return out;
        };
        Recordset direct = db->openRecordset(sql);
        const QStringList expected = rowsOf(direct);
        QStringList a, b;
        {
            BackgroundRead first(*db, sql, [&](Recordset& rs) { a = rowsOf(rs); });
            BackgroundRead second(*db, sql, [&](Recordset& rs) { b = rowsOf(rs); }, ReadPlan::FirstRows);
            first.wait();
            second.wait();
        }
        QCOMPARE(a.size(), kRows);
        QCOMPARE(a, expected);
        QCOMPARE(b, expected);
        if (pg()) {
            qint64 pid = 0;
            BackgroundRead r(*db, "SELECT pg_backend_pid()", [&](Recordset& rs) { pid = rs.text(0).toLongLong(); });
            r.wait();
            QVERIFY(pid != db->scalar("SELECT pg_backend_pid()")->toLongLong());
        }
        BackgroundRead failing(*db, "SELECT * FROM NO_SUCH_TABLE", [](Recordset&) {});
        try {
            failing.wait();
            QFAIL("no error");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrOdbcCallFailed));
        }
        qint64 seen = -1;
        db->transaction([&] {
            db->executeInTransaction("INSERT INTO BLK (ID) VALUES (-5)");
            BackgroundRead r(*db, "SELECT COUNT(*) FROM BLK WHERE ID = -5", [&](Recordset& rs) { seen = rs.text(0).toLongLong(); });
            r.wait();
        });
        db->execute("DELETE FROM BLK WHERE ID = -5");
        QCOMPARE(seen, 1);
        // Connections opened before a transaction begins, given their
        // statements inside it: they still see its rows.
        seen = -1;
        qint64 seenByPart = -1;
        {
            BackgroundRead early(*db);
            ParallelRead earlyParts(*db, 3);
            db->transaction([&] {
                db->executeInTransaction("INSERT INTO BLK (ID) VALUES (-6)");
                early.read({"SELECT COUNT(*) FROM BLK WHERE ID = -6"}, [&](int, Recordset& rs) { seen = rs.text(0).toLongLong(); });
                earlyParts.read({"SELECT COUNT(*) FROM BLK WHERE ID = -6"},
                                [&](int, Recordset& rs) { seenByPart = rs.text(0).toLongLong(); });
                early.wait();
                earlyParts.wait();
            });
        }
        db->execute("DELETE FROM BLK WHERE ID = -6");
        QCOMPARE(seen, 1);
        QCOMPARE(seenByPart, 1);
        // Connections opened and never given a statement close quietly.
        { ParallelRead unused(*db, 2); }
    }

    // Statements read on several connections at once: each statement's
    // rows whole, in its own order, whatever the number of connections;
    // one failing statement raises its failure once all are done.
    void readsInParallel() {
        QStringList sqls;
        for (int from = 1; from <= kRows; from += 1000)
            sqls << QString("SELECT ID, CODIGO, NOME FROM BLK WHERE ID >= %1 AND ID < %2 ORDER BY ID").arg(from).arg(from + 1000);
        Recordset direct = db->openRecordset("SELECT ID, CODIGO, NOME FROM BLK ORDER BY ID");
        QStringList expected;
        for (; !direct.eof(); direct.moveNext()) expected << direct.text(0) + '|' + direct.text(1) + '|' + direct.text(2);
        for (const int connections : {1, 3, 4, 20}) {
            // Connections opened with the statements, and opened first
            // with the statements given later.
            for (const bool openedFirst : {false, true}) {
                std::vector<QStringList> parts(size_t(sqls.size()));
                auto consume = [&](int i, Recordset& rs) {
                    for (; !rs.eof(); rs.moveNext()) parts[size_t(i)] << rs.text(0) + '|' + rs.text(1) + '|' + rs.text(2);
                };
                if (openedFirst) {
                    ParallelRead read(*db, connections);
                    read.read(sqls, consume);
                    read.wait();
                } else {
                    ReadInParallel(*db, sqls, consume, connections);
                }
                QStringList all;
                for (const QStringList& p : parts) all << p;
                QCOMPARE(all, expected);
            }
        }
        QStringList withFailure = sqls;
        withFailure[4] = "SELECT * FROM NO_SUCH_TABLE";
        std::atomic<int> read{0};
        try {
            ReadInParallel(*db, withFailure, [&](int, Recordset& rs) {
                for (; !rs.eof(); rs.moveNext()) ++read;
            });
            QFAIL("no error");
        } catch (const KpxError& e) {
            QCOMPARE(e.number, int(ErrOdbcCallFailed));
        }
    }

    // Reading a result asks the server nothing more than the statement:
    // psqlODBC would describe its columns by reading their tables from the
    // catalogue (pg_attrdef among them), once per table and connection.
    // With that catalogue held by another transaction, a read of a table
    // new to the connection still gives every row, of every kind.
    void noCatalogueQueryForAStatement() {
        if (!pg()) QSKIP("the catalogue query is psqlODBC's");
        auto reader = tdb->open();
        QCOMPARE(reader->scalar("SELECT 1")->toInt(), 1);
        auto holder = tdb->open();
        QVERIFY(holder->handle().transaction());
        QVERIFY(QSqlQuery(holder->handle()).exec("LOCK TABLE pg_catalog.pg_attrdef IN ACCESS EXCLUSIVE MODE"));
        QStringList got;
        try {
            Recordset rs = reader->openRecordset("SELECT ID, CODIGO, NOME, VALOR, TAXA, OBS, DIA FROM BLK ORDER BY ID");
            for (; !rs.eof(); rs.moveNext())
                got << rs.text(0) + '|' + rs.text(1) + '|' + rs.text(3) + '|' + rs.field(6).toString();
        } catch (const KpxError& e) {
            holder->handle().rollback();
            QFAIL(qPrintable(e.description));
        }
        holder->handle().rollback();
        QCOMPARE(got.size(), kRows);
        QCOMPARE(got[3], QString("4|C4      |5.00|2024-02-29"));
    }

    // The server ends the reading connection after the first rows arrive:
    // the read fails; it never ends as if the rows so far were all.
    void serverLostMidReadIsAnError() {
        if (!pg()) QSKIP("a server that can be stopped is PostgreSQL's");
        auto reader = tdb->open();
        const qint64 pid = reader->scalar("SELECT pg_backend_pid()")->toLongLong();
        Recordset rs = reader->openRecordset("SELECT x FROM generate_series(1, 2000000) AS g(x)");
        QVERIFY(!rs.eof());
        auto other = tdb->open();
        QVERIFY(other->scalar(QString("SELECT pg_terminate_backend(%1)").arg(pid))->toBool());
        long read = 0;
        bool failed = false;
        try {
            for (; !rs.eof(); rs.moveNext()) ++read;
        } catch (const KpxError& e) {
            failed = true;
            QCOMPARE(e.number, int(ErrOdbcCallFailed));
        }
        QVERIFY2(failed, qPrintable(QString("read %1 rows and ended without an error").arg(read)));
        QVERIFY(read < 2000000);
    }
};

QTEST_MAIN(TstDbBlockReads)
#include "tst_db_block_reads.moc"
