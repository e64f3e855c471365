// SQLite's Bloom filter on joins ignores COLLATE RTRIM: with statistics
// that make the engine filter a join, a code stored blank-padded is not
// found when asked without its blanks. Shown with the switch that leaves
// the filter out turned off, and mended with it on (as every connection
// of the programs opens). The engine's fault; PostgreSQL has nothing of it.
// Beside it, the engine's other setting for the process: no shared count of
// its memory (reads on several connections at once queued for its lock).
#include <QtTest>
#include <sqlite3.h>

#include "sqlite_bloom_filter.h"
#include "testsupport.h"

using namespace kpx;

class TstDbSqliteBloomFilter : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // The rows of the big table a join with the small one finds: 'A1',
    // 'A1   ' and 'B2' (every one equal to a small code under RTRIM).
    int joined(bool leftOut) {
        SetSqliteBloomFilterLeftOut(leftOut);
        auto db = tdb->open();
        SetSqliteBloomFilterLeftOut(true);
        return db->scalar("SELECT COUNT(*) FROM BIG JOIN SMALL ON SMALL.CODE = BIG.CODE WHERE SMALL.NAME > 'a'")->toInt();
    }

private slots:
    void initTestCase() {
        if (test::engineKind() != "SQLITE") QSKIP("an SQLite engine's fault");
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->open();
        for (const char* sql : {
                 "CREATE TABLE BIG (ID INTEGER PRIMARY KEY, CODE CHAR(5) COLLATE RTRIM)",
                 "CREATE TABLE SMALL (CODE CHAR(5) COLLATE RTRIM PRIMARY KEY, NAME VARCHAR(10))",
                 "CREATE INDEX SMALL_CODE ON SMALL (CODE)",
                 "INSERT INTO SMALL VALUES ('A1   ', 'um')",
                 "INSERT INTO SMALL VALUES ('B2   ', 'dois')",
                 "INSERT INTO BIG (CODE) VALUES ('A1')",
                 "INSERT INTO BIG (CODE) VALUES ('A1   ')",
                 "INSERT INTO BIG (CODE) VALUES ('B2')",
                 "INSERT INTO BIG (CODE) VALUES ('C3')",
                 // Statistics of a large table searched in a small one:
                 // the engine then filters the search.
                 "ANALYZE",
                 "DELETE FROM sqlite_stat1",
                 "INSERT INTO sqlite_stat1 VALUES ('BIG', NULL, '100000')",
                 "INSERT INTO sqlite_stat1 VALUES ('SMALL', 'SMALL_CODE', '10 1')",
                 "INSERT INTO sqlite_stat1 VALUES ('SMALL', 'sqlite_autoindex_SMALL_1', '10 1')"})
            db->execute(sql);
        QVERIFY(LeaveOutSqliteBloomFilter());
    }
    void cleanupTestCase() { tdb.reset(); }

    void paddedCodesFoundWithAndWithoutTheirBlanks() {
        QCOMPARE(joined(true), 3);
        // The fault itself: only the code stored as it is asked is found.
        QCOMPARE(joined(false), 1);
    }

    // Set before the engine started (the first connection opened): after
    // reads the engine has counted nothing.
    void theEngineCountsNoMemory() {
        auto db = tdb->open();
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM BIG")->toInt(), 4);
        QCOMPARE(sqlite3_memory_used(), sqlite3_int64(0));
        QCOMPARE(sqlite3_memory_highwater(0), sqlite3_int64(0));
    }
};

QTEST_MAIN(TstDbSqliteBloomFilter)
#include "tst_db_sqlite_bloom_filter.moc"
