#pragma once
// What the tests of the yearly tables share: opening a screen on a year,
// running its query with a "Total" choice, printing its report at a given
// page length, and reading the printout (a line by its start, the weight a
// line was printed in, a bold row between empty lines).
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "query_screen.h"
#include "report.h"
#include "testsupport.h"

namespace kpx::test {

// The screen shown at a usable size, the year typed into its year box.
template <class Screen> std::unique_ptr<Screen> openAnnual(const QString& year) {
    auto s = std::make_unique<Screen>();
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->resize(1100, 700);
    s->show();
    if (!year.isEmpty()) typeDate(s->template findChild<MaskEdit*>("txtEntregaInicial"), year);
    return s;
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
