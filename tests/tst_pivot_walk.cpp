// The pivot walk's levels of subtotals: what it writes, in which order,
// and the figures each written row holds.
#include <QtTest>

#include "pivot_walk.h"

using namespace kpx;

namespace {
// A statement row: the keys outermost first, then the row key, its slot
// and figure.
struct In {
    QString zone, rep, customer;
    int slot;
    qint64 value;
};
} // namespace

class TstPivotWalk : public QObject {
    Q_OBJECT
private slots:
    // Zone, representative and customer rows (three keys) with 0 to 2
    // levels of subtotals; each written line is its kind, key, row total
    // and slot-0 figure. Subtotals come after the rows they sum, lowest
    // level first; a representative in two zones gets one subtotal per
    // zone; keys differing by trailing blanks are one; the grand total is
    // the rows' sum only.
    void levels_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("customer rows, zone and representative subtotals")
            << 2
            << QStringList{"row C1 7 5",  "row C2 3 3",   "L1 R1 10 8", "row C3 4 0",  "L1 R2 4 0",  "L0 Z1 14 8",
                           "row C1 6 6",  "L1 R1 6 6",    "L0 Z2 6 6"};
        QTest::newRow("representative rows, zone subtotals")
            << 1 << QStringList{"row R1 10 8", "row R2 4 0", "L0 Z1 14 8", "row R1 6 6", "L0 Z2 6 6"};
        QTest::newRow("zone rows only") << 0 << QStringList{"row Z1 14 8", "row Z2 6 6"};
    }
    void levels() {
        QFETCH(int, levels);
        QFETCH(QStringList, written);
        const QList<In> rows{{"Z1", "R1", "C1", 0, 5}, {"Z1 ", "R1", "C1  ", 1, 2}, {"Z1", "R1", "C2", 0, 3},
                             {"Z1", "R2", "C3", 1, 4}, {"Z2", "R1", "C1", 0, 6}, {"Z2", "R1", "C1", -1, 99}};
        BasicPivotWalk<qint64> w;
        w.resetLevels(2, levels);
        QCOMPARE(w.levels(), levels);
        QStringList out;
        qint64 rowSum = 0;
        w.writeRow = [&] {
            out << QString("row %1 %2 %3").arg(w.key().trimmed()).arg(w.rowTotal).arg(w.row[0]);
            rowSum += w.rowTotal;
        };
        w.writeLevel = [&](int level) {
            out << QString("L%1 %2 %3 %4").arg(level).arg(w.group(level).trimmed()).arg(w.levelTotal(level)).arg(w.levelCells(level)[0]);
        };
        for (const In& r : rows) {
            if (levels == 2) w.nextKeys(r.customer, {r.zone, r.rep});
            else if (levels == 1) w.nextKeys(r.rep, {r.zone});
            else w.nextKeys(r.zone, {});
            w.add(r.slot, r.value);
        }
        w.finish();
        QCOMPARE(out, written);
        QCOMPARE(w.grand, qint64(20));
        QCOMPARE(rowSum, w.grand);
        QCOMPARE(w.companies[0] + w.companies[1], w.grand);
    }

    // The one-level form the screens use: writeGroup after each group's
    // rows, the group key telling rows apart when there is no level.
    void oneLevel() {
        for (bool twoLevel : {true, false}) {
            BasicPivotWalk<qint64> w;
            w.reset(1, twoLevel);
            QStringList out;
            w.writeRow = [&] { out << QString("row %1/%2 %3").arg(w.key(), w.group()).arg(w.rowTotal); };
            w.writeGroup = [&] { out << QString("group %1 %2 %3").arg(w.group()).arg(w.groupTotal).arg(w.groupCells[0]); };
            w.next("A", "G1");
            w.add(0, 1);
            w.next("A", "G2");
            w.add(0, 2);
            w.next("B", "G2");
            w.add(0, 3);
            w.finish();
            if (twoLevel)
                QCOMPARE(out, (QStringList{"row A/G1 1", "group G1 1 1", "row A/G2 2", "row B/G2 3", "group G2 5 5"}));
            else
                QCOMPARE(out, (QStringList{"row A/G1 1", "row A/G2 2", "row B/G2 3"}));
            QCOMPARE(w.grand, qint64(6));
        }
    }

    // No statement row: nothing is written.
    void empty() {
        BasicPivotWalk<qint64> w;
        w.resetLevels(3, 3);
        int calls = 0;
        w.writeRow = [&] { ++calls; };
        w.writeLevel = [&](int) { ++calls; };
        w.finish();
        QCOMPARE(calls, 0);
        QCOMPARE(w.grand, qint64(0));
    }
};

QTEST_APPLESS_MAIN(TstPivotWalk)
#include "tst_pivot_walk.moc"
