#pragma once
// What the tests of the yearly tables share: their demo database, opening
// a screen on a year, the direct sums the grids are held against, running
// its query with a "Total" choice, printing its report at a given page
// length, and reading the printout (a line by its start, the weight a line
// was printed in, a bold row between empty lines).
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "query_screen.h"
#include "report.h"
#include "session.h"
#include "testsupport.h"

namespace kpx::test {

// The screen shown at a usable size, the year typed into its year box.
template <class Screen> std::unique_ptr<Screen> openAnnual(const QString& year) { return showScreenOn<Screen>(year); }

// The yearly screens' demo: scripted dialogs, a new database whose demo
// data (of `seed`) end in the server's month, `more` writing rows of its own
// on the demo's connection, then the session started as "VENDAS"; `today`
// the server's date, `thisYear` and `lastYear` its year and the year before.
inline void openYearDemo(std::unique_ptr<TempDatabase>& tdb, QDate& today, QString& thisYear, QString& lastYear,
                         quint64 seed, const std::function<void(Database&)>& more = {}) {
    scriptDialogs();
    tdb = std::make_unique<TempDatabase>();
    auto db = tdb->open();
    tdb->makeSession();
    today = GetServerDate().date();
    thisYear = QString::number(today.year());
    lastYear = QString::number(today.year() - 1);
    db::DemoOptions o;
    o.seed = seed;
    o.reference = QDate(today.year(), today.month(), 1);
    db::GenerateDemoData(*db, o);
    if (more) more(*db);
    tdb->startSession(QStringLiteral("VENDAS"));
}

// Sums per key and month ('YYYYMM' in column 1) of a direct statement,
// keyed "key|MM" (the key without blanks).
inline QMap<QString, qint64> directSums(const QString& sql) {
    QMap<QString, qint64> out;
    Recordset rs = Session.db().openRecordset(sql);
    for (; !rs.eof(); rs.moveNext())
        out[rs.text(0).simplified().remove(' ') + "|" + rs.text(1).trimmed().mid(4, 2)] += qRound64(rs.number(2));
    rs.close();
    return out;
}

// Sums of a year per key prefix ("SP|01|Campinas"; "" the grand total) and
// month (index 0 to 11; 12 the year), as whole units: for each prefix of
// the key columns `keys`, by month and for the whole year, the statement
// `sql(head, group)` gives, where `head` is "SELECT <the prefix's columns,>
// <the month, or '13'>" and `group` its GROUP BY (or nothing).
using YearSums = QMap<QString, std::vector<qint64>>;
inline YearSums prefixSums(const QStringList& keys,
                           const std::function<QString(const QString& head, const QString& group)>& sql) {
    YearSums sums;
    for (int p = 0; p <= keys.size(); ++p) {
        const QStringList cols = keys.mid(0, p);
        for (const bool byMonth : {true, false}) {
            QStringList group = cols;
            if (byMonth) group << "SUBSTR(V.ANOMES,5,2)";
            Recordset rs = Session.db().openRecordset(
                sql("SELECT " + (cols.isEmpty() ? QString() : cols.join(", ") + ", ") +
                        (byMonth ? "SUBSTR(V.ANOMES,5,2)" : "'13'"),
                    group.isEmpty() ? QString() : " GROUP BY " + group.join(", ")));
            for (; !rs.eof(); rs.moveNext()) {
                QStringList key;
                for (int i = 0; i < p; ++i) key << rs.text(i).trimmed();
                auto& v = sums[key.join('|')];
                v.resize(13, 0);
                v[size_t(rs.text(p).toInt() - 1)] = qRound64(rs.number(p + 1));
            }
        }
    }
    return sums;
}

// Those sums of the invoicing by region (VIEWFTREGIAO) in `year`, of the
// companies of "VENDAS", `extra` narrowing them.
inline YearSums regionSums(const QString& year, const QStringList& keys, const QString& extra = QString()) {
    return prefixSums(keys, [&](const QString& head, const QString& group) {
        return head + ", SUM(V.VALOR) FROM VIEWFTREGIAO V WHERE V.ANOMES LIKE '" + year +
               "%' AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS')" + extra + group;
    });
}

// The rows such sums call for: keys of `depth` parts (rows), and of fewer
// but at least one (subtotals).
inline std::pair<int, int> keyCounts(const YearSums& sums, int depth) {
    int rows = 0, subtotals = 0;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const int d = it.key().isEmpty() ? 0 : int(it.key().count('|')) + 1;
        if (d == depth) ++rows;
        else if (d > 0) ++subtotals;
    }
    return {rows, subtotals};
}

// The totals grid's row 2 against the grand sums: the months (columns 2 to
// 13), the year (14) and its average (15) by `divisor`, each within a unit.
inline void checkGrandTotal(FlexGrid* t, const YearSums& sums, int divisor) {
    const std::vector<qint64> grand = sums[QString()];
    for (int m = 0; m < 12; ++m) QVERIFY(qAbs(shownWhole(t->textMatrix(2, 2 + m)) - grand[size_t(m)]) <= 1);
    QVERIFY(qAbs(shownWhole(t->textMatrix(2, 14)) - grand[12]) <= 1);
    QVERIFY(qAbs(shownWhole(t->textMatrix(2, 15)) - qRound64(double(shownWhole(t->textMatrix(2, 14))) / divisor)) <= 1);
}

// Chooses "Total" (0 "Ano", 1 "Mensal") and presses "Consultar"; the
// messages shown (none when the query went through).
inline QStringList queryAnnual(QueryScreen* s, int totalChoice) {
    MsgBox::clearLog();
    clickOption(s, QString::fromUtf8("optOpçãoEmp"), totalChoice);
    s->cmdConsultar()->click();
    return MsgBox::texts();
}

// The screen's report, `lines` lines to a page, printed to a PDF in `dir`.
template <class Screen> Printer& printAnnual(Screen* s, const QTemporaryDir& dir, int lines = 45) {
    return printReport(s, lines, dir.filePath(QStringLiteral("annual.pdf")), [s](Report& r) { s->printBody(r); });
}

// The first line of `page` that starts with `prefix` and goes on as `rest`
// (a pattern); -1 when none does.
inline int lineStarting(const QStringList& page, const QString& prefix, const QString& rest = QStringLiteral(".*")) {
    return int(page.indexOf(QRegularExpression("^" + QRegularExpression::escape(prefix) + rest + "$")));
}

// Whether the last text printed that starts with `prefix` (on page `page`,
// 0 any) was bold; false when none was printed.
inline bool printedBold(const Printer& p, const QString& prefix, int page = 0) {
    bool bold = false;
    for (const auto& pt : p.transcript())
        if ((page == 0 || pt.page == page) && pt.text.startsWith(prefix)) bold = pt.bold;
    return bold;
}

// A row of `height` lines printed at line `at` of `page` with an empty
// line before and after it.
inline bool betweenBlankLines(const QStringList& page, int at, int height) {
    return at > 0 && at + height < page.size() && page[at - 1].trimmed().isEmpty() &&
           page[at + height].trimmed().isEmpty();
}

// A table of every combination of three options: the columns `names`
// (ints), option i running from 0 to counts[i] - 1, the first outermost;
// each row named by `label` with the three values for %1, %2 and %3.
inline void optionRows(const std::array<const char*, 3>& names, const std::array<int, 3>& counts, const QString& label) {
    for (const char* n : names) QTest::addColumn<int>(n);
    for (int a = 0; a < counts[0]; ++a)
        for (int b = 0; b < counts[1]; ++b)
            for (int c = 0; c < counts[2]; ++c) QTest::newRow(qPrintable(label.arg(a).arg(b).arg(c))) << a << b << c;
}

// The rows of a table over the "Total" choice: "Ano" (0) and "Mensal" (1).
inline void totalChoiceRows() {
    QTest::addColumn<int>("choice");
    QTest::newRow("Ano") << 0;
    QTest::newRow("Mensal") << 1;
}

// The first bold row of `g` from its data rows on.
inline int firstBoldRow(FlexGrid* g) {
    int sub = 2;
    while (!g->cellFontBoldAt(sub, 0)) ++sub;
    return sub;
}

// A subtotal printed on page 1 (`page`, whose text is shown on failure) as
// a line starting with `key` and holding figures, bold, between empty lines
// (`height` lines: 1 with "Ano", 2 with "Mensal").
inline void checkPrintedSubtotal(const Printer& p, const QStringList& page, const QString& key, int height) {
    const int at = lineStarting(page, key, ".*\\d.*");
    QVERIFY2(at > 0, qPrintable(page.join('\n')));
    QVERIFY(betweenBlankLines(page, at, height));
    QVERIFY(printedBold(p, key, 1));
}

// The last page's "TOTAL GERAL" line, ending with `end`.
inline void checkPrintedTotal(const Printer& p, const QString& end) {
    const QStringList last = p.pageText(p.pageCount());
    const int total = lineStarting(last, QStringLiteral("TOTAL GERAL"), QStringLiteral(" +.*"));
    QVERIFY2(total > 0, qPrintable(last.join('\n')));
    QVERIFY(last[total].endsWith(end));
}

// The weight of "TOTAL GERAL" as printed at page lengths `from` to `to`:
// whether some length puts a page break between the empty line and the
// totals (the line above them is then the last heading line), whether some
// does not, and whether every printout gave them `boldAfterBreak` after
// such a break and bold otherwise. Stops once both kinds were seen.
struct TotalsWeights {
    bool broken = false, whole = false, asExpected = true;
};
template <class Screen>
TotalsWeights totalsWeights(Screen* s, bool boldAfterBreak, int from = 20, int to = 80) {
    TotalsWeights w;
    for (int lines = from; lines <= to && !(w.broken && w.whole); ++lines) {
        QTemporaryDir dir;
        const Printer& p = printAnnual(s, dir, lines);
        const QStringList last = p.pageText(p.pageCount());
        const int total = lineStarting(last, QStringLiteral("TOTAL GERAL"), QStringLiteral(" +.*"));
        if (total < 1) {
            w.asExpected = false;
            break;
        }
        const bool afterBreak = !last[total - 1].trimmed().isEmpty();
        if (printedBold(p, QStringLiteral("TOTAL GERAL")) != (afterBreak ? boldAfterBreak : true)) w.asExpected = false;
        (afterBreak ? w.broken : w.whole) = true;
    }
    return w;
}

} // namespace kpx::test
