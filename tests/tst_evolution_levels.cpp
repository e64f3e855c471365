// The control breaks of the evolution screens: detail rows per deepest
// key, a subtotal per outer level (deepest first), a separator after each
// outermost subtotal, totals of the written rows; each row and subtotal
// with its own evolution.
#include <QtTest>

#include "evolution.h"
#include "number_formats.h"

using namespace kpx;

namespace {
Currency C(double v) { return Currency::fromDouble(v); }
struct Row {
    QStringList keys;
    double consulted;
};
} // namespace

class TstEvolutionLevels : public QObject {
    Q_OBJECT

    // The events of a walk as text: "row R1/M1/C1 1000>1500 50,00 %",
    // "sub0 R1 ...", "sep".
    QStringList walk(int levels, const QList<Row>& rows, const QHash<QString, double>& compared,
                     bool dropNegative = false, bool needsRows = false, EvolutionSums* total = nullptr) {
        QStringList out;
        auto text = [](const EvolutionSums& s) {
            return FormatWhole(s.consulted) + ">" + FormatWhole(s.compared) + " " +
                   EvolutionText(Evolution(s.consulted, s.compared, EvolutionRule::HundredWhenNoBase));
        };
        EvolutionLevels w;
        w.reset(levels);
        w.subtotalNeedsRows = needsRows;
        w.compared = [&](const QStringList& keys) { return C(compared.value(keys.join('/'))); };
        if (dropNegative)
            w.passes = [](const QStringList&, const EvolutionSums& s) { return s.compared >= s.consulted; };
        w.writeRow = [&](const QStringList& keys, const QStringList& fields, const EvolutionSums& s) {
            out << "row " + keys.join('/') + (fields.isEmpty() ? QString() : " [" + fields.join(',') + "]") + " " + text(s);
        };
        w.writeSubtotal = [&](int level, const QStringList& keys, const EvolutionSums& s) {
            out << QString("sub%1 ").arg(level) + keys.join('/') + " " + text(s);
        };
        w.writeSeparator = [&] { out << "sep"; };
        for (const Row& r : rows) {
            w.next(r.keys, {r.keys.last().toLower()});
            w.add(C(r.consulted));
        }
        w.finish();
        if (total) *total = w.total();
        return out;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Three levels (route, market, customer): a customer's rows add up
    // (one per month half), subtotals of their own sums: 1.000 to 1.500
    // and 1.000 to 500 give 2.000 to 2.000 with 0,00 %.
    void threeLevels() {
        EvolutionSums total;
        const QStringList events =
            walk(3,
                 {{{"R1", "M1", "C1"}, 1000}, {{"R1", "M1", "C1"}, 0}, {{"R1", "M1", "C2"}, 1000},
                  {{"R1", "M2", "C3"}, 200}, {{"R2", "M1", "C4"}, 0}},
                 {{"R1/M1/C1", 1500}, {"R1/M1/C2", 500}, {"R1/M2/C3", 100}, {"R2/M1/C4", 250}}, false, false, &total);
        QCOMPARE(events, QStringList({"row R1/M1/C1 [c1] 1.000>1.500 50,00 %", "row R1/M1/C2 [c2] 1.000>500 -50,00 %",
                                      "sub1 R1/M1 2.000>2.000 0,00 %", "row R1/M2/C3 [c3] 200>100 -50,00 %",
                                      "sub1 R1/M2 200>100 -50,00 %", "sub0 R1 2.200>2.100 -4,55 %", "sep",
                                      "row R2/M1/C4 [c4] 0>250 100,00 %", "sub1 R2/M1 0>250 100,00 %",
                                      "sub0 R2 0>250 100,00 %", "sep"}));
        QCOMPARE(total.consulted, C(2200));
        QCOMPARE(total.compared, C(2350));
    }

    // Two levels: the outer level's subtotal and separator; one level:
    // plain rows; codes compare without their trailing blanks.
    void fewerLevels() {
        QCOMPARE(walk(2, {{{"R1", "M1"}, 10}, {{"R1 ", "M2"}, 20}, {{"R2", "M1"}, 30}},
                      {{"R1/M1", 10}, {"R1 /M2", 40}, {"R2/M1", 0}}),
                 QStringList({"row R1/M1 [m1] 10>10 0,00 %", "row R1 /M2 [m2] 20>40 100,00 %", "sub0 R1  30>50 66,67 %", "sep",
                              "row R2/M1 [m1] 30>0 -100,00 %", "sub0 R2 30>0 -100,00 %", "sep"}));
        QCOMPARE(walk(1, {{{"Z1"}, 5}, {{"Z1"}, 5}, {{"Z2"}, 0}}, {{"Z1", 20}}),
                 QStringList({"row Z1 [z1] 10>20 100,00 %", "row Z2 [z2] 0>0 100,00 %"}));
        QCOMPARE(walk(3, {}, {}), QStringList());
    }

    // A group left out counts nowhere; a level without a written group
    // writes no subtotal (and no separator) when subtotals need rows.
    void droppedGroups() {
        const QList<Row> rows{{{"R1", "M1", "C1"}, 100}, {{"R1", "M2", "C2"}, 100}, {{"R2", "M1", "C3"}, 100}};
        const QHash<QString, double> compared{{"R1/M1/C1", 50}, {"R1/M2/C2", 150}, {"R2/M1/C3", 10}};
        EvolutionSums total;
        QCOMPARE(walk(3, rows, compared, true, true, &total),
                 QStringList({"row R1/M2/C2 [c2] 100>150 50,00 %", "sub1 R1/M2 100>150 50,00 %", "sub0 R1 100>150 50,00 %",
                              "sep"}));
        QCOMPARE(total.compared, C(150));
        QCOMPARE(walk(3, rows, compared, true, false).filter("sub").size(), 5);
    }
};

QTEST_MAIN(TstEvolutionLevels)
#include "tst_evolution_levels.moc"
