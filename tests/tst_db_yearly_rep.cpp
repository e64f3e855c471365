// A year of shipments, invoicing or orders month by month by
// representative (alone, by family or by product) and by zone,
// representative and customer, driven as a user drives them, on a demo
// whose reference month is the server's month, against direct sums.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "annual_rep_invoicing.h"
#include "annual_test_support.h"
#include "annual_zone_rep_customer.h"
#include "demo_data.h"
#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
// Gives the month as it ends the keys of the direct sums: 3 becomes "03" and 12 stays "12".
QString twoDigits(int m) { return QString::number(m).rightJustified(2, '0'); }
// Starts with AND and uses the alias V, so it can only be appended to an existing WHERE clause on
// a view named V.
const QString kUserCompanies =
    QStringLiteral(" AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS')");

template <class S> std::unique_ptr<S> open(const QString& year) { return test::openAnnual<S>(year); }
using test::directSums;

// The grid's rows against the direct sums: each detail row's months; each
// bold row (a subtotal of `levels` nested levels, `levelOf` telling which)
// the sum of the detail rows under it; the totals grid's months and
// "Total Geral" the sum of the detail rows only. `totalCol` is the year's
// total; `average` the column of "Média" (or -1).
void checkRows(FlexGrid* g, FlexGrid* t, const QMap<QString, qint64>& direct, const std::function<QString(int)>& keyOf,
               const std::function<int(int)>& levelOf, int levels, int totalCol, int average, int divisor) {
    // Two heading rows and at least two rows of data are required, or the loop below could pass
    // having compared next to nothing.
    QVERIFY(g->rows() > 3);
    // One running sum per subtotal level, each with twelve months and the year's total in slot 12.
    // With levels at 0 there is none, and a bold row then fails the range check on its level.
    std::vector<std::vector<qint64>> pending(size_t(levels), std::vector<qint64>(13, 0));
    std::vector<qint64> grand(13, 0);
    int details = 0, subtotals = 0;
    for (int r = 2; r < g->rows(); ++r) {
        std::vector<qint64> shown(13, 0);
        // January is in column 2 and goes to slot 0, December in column 13 and goes to slot 11.
        for (int m = 1; m <= 12; ++m) shown[size_t(m - 1)] = Whole(g->textMatrix(r, 1 + m));
        shown[12] = Whole(g->textMatrix(r, totalCol));
        if (average >= 0)
            QVERIFY(qAbs(Whole(g->textMatrix(r, average)) - qRound64(double(shown[12]) / divisor)) <= 1);
        if (!g->cellFontBoldAt(r, 0)) {
            ++details;
            // Adds up the months as shown. Each is rounded by at most 0.5, so twelve of them drift
            // by at most 12 x 0.5 = 6 from the year's total.
            qint64 sum = 0;
            for (int m = 1; m <= 12; ++m) {
                // A month absent from the direct sums reads as 0, so a blank month passes only if
                // the grid shows nothing for it. The match is exact, since each side is a single
                // sum.
                QCOMPARE(shown[size_t(m - 1)], direct.value(keyOf(r) + "|" + twoDigits(m)));
                sum += shown[size_t(m - 1)];
            }
            // Rounded month by month, the total differs by less than a unit a month.
            QVERIFY(qAbs(shown[12] - sum) <= 6);
            // A detail row goes into every level at once, so an outer subtotal is compared with
            // the detail rows themselves and not with the inner subtotals, which would count them
            // twice.
            for (auto& p : pending)
                for (int k = 0; k < 13; ++k) p[size_t(k)] += shown[size_t(k)];
            for (int k = 0; k < 13; ++k) grand[size_t(k)] += shown[size_t(k)];
            continue;
        }
        ++subtotals;
        const int level = levelOf(r);
        QVERIFY(level >= 0 && level < levels);
        // The tolerance is the number of detail rows read so far, because each of them may add its
        // own rounding to the sum.
        for (int k = 0; k < 13; ++k) QVERIFY2(qAbs(shown[size_t(k)] - pending[size_t(level)][size_t(k)]) <= details,
                                              qPrintable(QString("row %1 column %2").arg(r).arg(k)));
        // Only the level just closed starts again. If two representatives of a zone sum to 10 and
        // 20, level 1 is cleared after each, while level 0 holds 30 until the zone's own row.
        for (int k = 0; k < 13; ++k) pending[size_t(level)][size_t(k)] = 0;
    }
    QVERIFY(details > 0);
    // Grouped summaries must show at least one subtotal, and the ungrouped one must show none.
    QCOMPARE(subtotals > 0, levels > 0);
    QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
    // On these screens the totals grid has the same columns as the main grid, so month and total
    // are read at the same positions.
    for (int m = 1; m <= 12; ++m) QVERIFY(qAbs(Whole(t->textMatrix(2, 1 + m)) - grand[size_t(m - 1)]) <= details);
    QVERIFY(qAbs(Whole(t->textMatrix(2, totalCol)) - grand[12]) <= details);
}

// A page never begins with the continuation of a row: every continuation
// line (the margin of blanks, then figures) follows a line of figures.
void checkRowsWhole(Printer& p, int margin) {
    // Matches a line that is blank for at least the whole margin and then holds some text with a
    // digit. Headings without digits do not count as continuations.
    const QRegularExpression continuation("^ {" + QString::number(margin) + "} *\\S.*\\d");
    const QRegularExpression figures("\\d");
    for (int page = 1; page <= p.pageCount(); ++page) {
        const QStringList lines = p.pageText(page);
        for (int i = 0; i < lines.size(); ++i) {
            if (!continuation.match(lines[i]).hasMatch() || !lines[i].startsWith(QString(margin, ' '))) continue;
            // A continuation at index 0 would have lost its first line to the page before. Asking
            // for a digit in the line above also catches one that comes right after a heading made
            // of words only.
            QVERIFY2(i > 0 && !lines[i - 1].trimmed().isEmpty() && figures.match(lines[i - 1]).hasMatch(),
                     qPrintable(QString("page %1 line %2\n").arg(page).arg(i) + lines.join('\n')));
        }
    }
}
} // namespace

// Two screens are tested on one demo database, opened once: the representative's year and the year
// by zone, representative and customer. Each test opens its own screens, and checkRows serves
// both, with lambdas that tell it how to read a row's key and a subtotal's level.
class TstDbYearlyRep : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QDate today;
    QString thisYear, lastYear;

private slots:
    void initTestCase() { test::openYearDemo(tdb, today, thisYear, lastYear, 45); }
    void init() { test::freshSession(*tdb); }

    // Two calendar years; every representative of the past year with
    // several families, nearly all with several customers.
    void demoCovers() {
        // The other tests compare the screens with whatever the data hold, so poor data would let
        // them pass without proving much. This test makes sure that the groups are worth summing.
        for (const QString& y : {thisYear, lastYear})
            QVERIFY(Session.db().scalar("SELECT COUNT(*) FROM VIEWFTREPFAMITEM WHERE ANOMES LIKE '" + y + "%'")->toInt() > 0);
        Recordset rs = Session.db().openRecordset(
            "SELECT REPRESENTANTE, COUNT(DISTINCT FAMILIA), COUNT(DISTINCT CLIENTE) FROM VIEWFTREPFAMITEM WHERE ANOMES LIKE '" +
            lastYear + "%' GROUP BY REPRESENTANTE");
        int reps = 0, severalCustomers = 0;
        // The representatives are counted as the records advance, so reps is the number of groups
        // when the loop ends.
        for (; !rs.eof(); rs.moveNext(), ++reps) {
            QVERIFY2(rs.number(1) >= 2, qPrintable(rs.text(0)));
            if (rs.number(2) >= 2) ++severalCustomers;
        }
        QVERIFY(reps > 1);
        // At least three quarters, written in whole numbers: of 8 representatives, 6 must have
        // several customers, as 6 x 4 = 24 and 8 x 3 = 24.
        QVERIFY(severalCustomers * 4 >= reps * 3);
    }

    void repMatchesDirectSums_data() {
        // The options are crossed, 3 x 2 x 2 = 12 rows, so each summary is tried with both
        // measures and both layouts.
        test::optionRows({"summary", "measure", "total"}, {3, 2, 2}, "resumo %1, detalhe %2, total %3");
    }
    void repMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, measure);
        QFETCH(int, total);
        auto s = open<AnnualRepInvoicingScreen>(lastYear);
        const QStringList shown =
            test::queryWith(s.get(), {{"optQuantidade", measure}, {"optResumo", summary}, {u8("optOpçãoEmp"), total}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        // The view is checked by name first, because the direct sums below read from s->view(); a
        // wrong view would otherwise be wrong on both sides and still agree.
        QCOMPARE(s->view(), QString(measure ? "VIEWFTFAMILIAITEM" : "VIEWFTFAMILIAITEMEX"));
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), QString("Representante"));
        QCOMPARE(g->textMatrix(0, 2), QString("Janeiro"));
        QCOMPARE(g->textMatrix(0, 15), u8("Média"));
        QCOMPARE(g->textMatrix(1, 14), measure ? QString("Valor Fat.") : QString("Qtde. Exp."));
        QCOMPARE(g->textMatrix(1, 15), QString("Mensal"));
        for (int m = 1; m <= 12; ++m) {
            QCOMPARE(g->colWidth(1 + m) == 0, total == 0);
            QCOMPARE(s->totals()->colWidth(1 + m) == 0, total == 0);
        }
        // Two key columns, and in "Ano" the twelve hidden months as well, 2 + 12 = 14, so the
        // total in column 14 is the first that is not fixed.
        QCOMPARE(g->fixedCols(), total == 0 ? 14 : 2);
        QCOMPARE(g->colWidth(1) == 0, summary == 0);
        // The same expression goes into the SELECT and the GROUP BY. It is empty for the summary
        // by representative alone, which leaves the plain code as the key.
        const QString detailExpr = summary == 1 ? " || '/' || V.FAMILIA" : summary == 2 ? " || '/' || V.COD_ITEM" : "";
        const auto direct = directSums("SELECT V.REPRESENTANTE" + detailExpr + ", V.ANOMES, SUM(V." +
                                       (measure ? "VALOR" : "QUANTIDADE") + ") FROM " + s->view() +
                                       " V WHERE V.ANOMES LIKE '" + lastYear + "%' AND V.TIPOREPRESENTANTE = 'R'" +
                                       kUserCompanies + " GROUP BY V.REPRESENTANTE" + detailExpr + ", V.ANOMES");
        checkRows(
            g, s->totals(), direct,
            [g, summary](int r) {
                // The cells hold a code, a hyphen and a name; only the code goes into the key, to
                // match the form representative, slash, family or item that the SQL builds.
                const QString rep = g->textMatrix(r, 0).section('-', 0, 0);
                return summary == 0 ? rep : rep + "/" + g->textMatrix(r, 1).section('-', 0, 0);
            },
            [](int) { return 0; }, summary == 0 ? 0 : 1, 14, 15, 12);
        // A bold row: the representative's code and name, an empty column 1.
        if (summary > 0) {
            // The first bold row closes the first representative, so the row above it is one of
            // that representative's details and must have the same text in column 0.
            int r = 2;
            while (!g->cellFontBoldAt(r, 0)) ++r;
            QCOMPARE(g->textMatrix(r, 0), g->textMatrix(r - 1, 0));
            QVERIFY(g->textMatrix(r, 1).isEmpty());
        }
    }

    void zoneMatchesDirectSums_data() {
        test::optionRows({"info", "summary", "total"}, {2, 3, 2}, "informacao %1, resumo %2, total %3");
    }
    void zoneMatchesDirectSums() {
        QFETCH(int, info);
        QFETCH(int, summary);
        QFETCH(int, total);
        auto s = open<AnnualZoneRepCustomerScreen>(lastYear);
        const QStringList shown =
            test::queryWith(s.get(), {{"optTipo", info}, {"optResumo", summary}, {u8("optOpçãoEmp"), total}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        // This screen has no mean: two key columns, twelve months and the total make 15, and
        // checkRows is told so with -1.
        QCOMPARE(g->cols(), 15);
        QCOMPARE(t->cols(), 15);
        QCOMPARE(g->textMatrix(0, 0), u8("Código"));
        QCOMPARE(g->textMatrix(0, 1),
                 QStringList({u8("Zona de Atuação"), "Zona/Representante", "Zona/Representante/Cliente"})[summary]);
        QCOMPARE(g->textMatrix(0, 14), QString("Total Geral"));
        const QString unit = info ? "Valor Fat." : "Valor PV";
        QCOMPARE(g->textMatrix(1, 2), unit);
        QCOMPARE(t->textMatrix(1, 1), unit);
        for (int m = 1; m <= 12; ++m) QCOMPARE(g->colWidth(1 + m) == 0, total == 0);
        QVERIFY(g->colWidth(14) > 0);
        // The first choice reads orders and the second invoicing. They differ in the column
        // summed, the TIPO value and the source of the month, and all three must change together.
        const bool orders = info == 0;
        // Orders have a full date, of which the first six characters are the year and month, as in
        // "202503"; invoicing has that value ready in ANOMES.
        const QString period = orders ? "SUBSTR(V.DATACAD,1,6)" : "V.ANOMES";
        // Indexed by summary. The order of the codes must be the one the key lambda below puts
        // together, from the zone inwards.
        static const char* const keys[3] = {"V.ZONA", "V.ZONA || '/' || V.REPRESENTANTE",
                                            "V.ZONA || '/' || V.REPRESENTANTE || '/' || V.CLIENTE"};
        const auto direct = directSums(QString("SELECT ") + keys[summary] + ", " + period + ", SUM(V." +
                                       (orders ? "VALORLIQUIDO" : "VALOR") + ") FROM " + s->view() + " V WHERE " + period +
                                       " LIKE '" + lastYear + "%' AND V.TIPO = '" + (orders ? "A" : "F") + "'" +
                                       kUserCompanies + " GROUP BY " + keys[summary] + ", " + period);
        // Each row's keys: the codes of the bold rows after it.
        auto subtotalAfter = [g](int r, bool underlined) {
            // A detail row shows only its own code. Its group comes from the first later bold row
            // of the wanted kind, since subtotals stand after their rows.
            for (; r < g->rows(); ++r) {
                if (!g->cellFontBoldAt(r, 0)) continue;
                // The underline is read from the current cell, unlike the bold test, which takes a
                // row and column. Without moving the current cell first, the answer would be for
                // some other row.
                g->setRow(r);
                g->setCol(0);
                if (g->cellFontUnderline() == underlined) return g->textMatrix(r, 0);
            }
            // With no subtotal found the key has an empty part, matches no direct sum, and the
            // row's comparison fails unless its months are 0.
            return QString();
        };
        checkRows(
            g, t, direct,
            [&](int r) {
                const QString own = g->textMatrix(r, 0);
                if (summary == 0) return own;
                // With two key levels the zone's subtotal is bold without underline. With three,
                // the underline marks the zone and its absence the representative, so the argument
                // differs between this line and the next.
                if (summary == 1) return subtotalAfter(r, false) + "/" + own;
                return subtotalAfter(r, true) + "/" + subtotalAfter(r, false) + "/" + own;
            },
            [&](int r) {
                g->setRow(r);
                g->setCol(0);
                // Level 1 is the representative inside a zone and exists only in the third
                // summary; any other subtotal belongs to the zone, level 0.
                return summary == 2 && !g->cellFontUnderline() ? 1 : 0;
            },
            summary, 14, -1, 12);
    }

    // "Média": the server's month in its current year, 12 the year before.
    void meanDivisor() {
        for (const QString& year : {thisYear, lastYear}) {
            // Follows the server's date, so the expected divisor for the current year changes with
            // the month in which the test runs.
            const int divisor = year == thisYear ? today.month() : 12;
            auto s = open<AnnualRepInvoicingScreen>(year);
            test::clickOption(s.get(), "optResumo", 0);
            s->cmdConsultar()->click();
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            QCOMPARE(s->annual().divisor(), divisor);
            FlexGrid* g = s->grid();
            for (int r = 2; r < g->rows(); ++r)
                QVERIFY(qAbs(Whole(g->textMatrix(r, 15)) - qRound64(double(Whole(g->textMatrix(r, 14))) / divisor)) <= 1);
            // The mean of the grand total must come from the total itself, not from adding up the
            // means of the rows, so it is checked apart.
            const qint64 grand = Whole(s->totals()->textMatrix(2, 14));
            QVERIFY(qAbs(Whole(s->totals()->textMatrix(2, 15)) - qRound64(double(grand) / divisor)) <= 1);
        }
        // The rule itself: 1000 in October gives 100, and 83 for the year before.
        AnnualGrid a;
        // The date is passed in, so the rule can be tested with a fixed October, whatever the
        // server's month is.
        a.start("2026", QDate(2026, 10, 15));
        QCOMPARE(FormatWhole(a.average(Currency::fromDouble(1000))), QString("100"));
        a.start("2025", QDate(2026, 10, 15));
        QCOMPARE(FormatWhole(a.average(Currency::fromDouble(1000))), QString("83"));
    }

    // The year box of both screens; the range messages and their focus.
    void yearAndRanges() {
        auto a = open<AnnualRepInvoicingScreen>(QString());
        auto b = open<AnnualZoneRepCustomerScreen>(QString());
        // The casts bring two different screen types to one common pointer type, which the list in
        // the loop needs.
        for (QWidget* s : {static_cast<QWidget*>(a.get()), static_cast<QWidget*>(b.get())}) {
            auto* year = s->findChild<MaskEdit*>("txtEntregaInicial");
            MsgBox::clearLog();
            year->clearValue();
            test::typeDate(year, QString());
            // value(0) gives an empty text if no message was logged, so a missing message fails
            // the comparison instead of reading past the end of the list.
            QCOMPARE(MsgBox::texts().value(0), u8("Ano inválido, formato incorreto."));
            // Two typed digits are completed to a full year, and the century depends on them: "05"
            // goes to the 2000s and "95" to the 1900s.
            for (const auto& [typed, shown] : QList<std::pair<QString, QString>>{{"05", "2005"}, {"95", "1995"}}) {
                MsgBox::clearLog();
                year->clearValue();
                test::typeDate(year, typed);
                QVERIFY(MsgBox::texts().isEmpty());
                QCOMPARE(year->value(), shown);
            }
        }
        // One reversed range per case. Names and messages are plain UTF-8 literals, so each goes
        // through u8() before use.
        struct Case {
            QueryScreen* screen;
            const char* from;
            const char* to;
            const char* message;
            const char* focus;
        };
        // The screens differ in where they send the user: the first puts the focus on the final
        // box, the second on the initial one.
        const QList<Case> cases{
            {a.get(), "txtZonaAtuaçãoInicial", "txtZonaAtuaçãoFinal",
             "O Código da Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija", "txtZonaAtuaçãoFinal"},
            {a.get(), "txtCódigoEmpresaInicial", "txtCódigoEmpresaFinal",
             "O Código do Representante inicial deverá ser menor ou igual a final. Verifique e corrija",
             "txtCódigoEmpresaFinal"},
            {a.get(), "txtFamiliaInicial", "txtFamiliaFinal",
             "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija", "txtFamiliaFinal"},
            {b.get(), "txtZonaAtuaçãoInicial", "txtZonaAtuaçãoFinal", "Zona de Atuação inicial deverá ser menor que o final",
             "txtZonaAtuaçãoInicial"},
            {b.get(), "txtCódigoEmpresaInicial", "txtCódigoEmpresaFinal",
             "Representante inicial deve ser menor ou igual a final.", "txtCódigoEmpresaInicial"},
        };
        for (const Case& c : cases) {
            // The loop above left "1995" in the year box, so the year with data is typed again
            // before each range is tried.
            test::typeDate(c.screen->findChild<MaskEdit*>("txtEntregaInicial"), lastYear);
            auto* from = c.screen->findChild<QLineEdit*>(u8(c.from));
            auto* to = c.screen->findChild<QLineEdit*>(u8(c.to));
            // The old bounds are put back after each case, or the reversed range would still be
            // there and its message would come first in the next one.
            const QString savedFrom = from->text(), savedTo = to->text();
            from->setText("Z");
            to->setText("A");
            MsgBox::clearLog();
            c.screen->cmdConsultar()->click();
            QCOMPARE(MsgBox::texts().value(0), u8(c.message));
            // With no focused widget this compares an empty name and fails, rather than following
            // a null pointer.
            QCOMPARE(c.screen->focusWidget() ? c.screen->focusWidget()->objectName() : QString(), u8(c.focus));
            from->setText(savedFrom);
            to->setText(savedTo);
        }
        // A range beyond the data: no information, the grids stay hidden.
        b->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->setText("99998");
        MsgBox::clearLog();
        b->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
        // An empty result leaves the typed bound in its box, and printing is not offered.
        QCOMPARE(b->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("99998"));
        QVERIFY(!b->cmdImprimir()->isEnabled());
    }

    // Both layouts of the representative report: header, a subtotal between
    // empty lines, the "Mensal" rows on two lines never split by a page.
    void repPrint() {
        auto s = open<AnnualRepInvoicingScreen>(lastYear);
        test::clickOption(s.get(), "optResumo", 1);
        // The query runs once, and the loop then only switches the layout, as the months stay in
        // the cells while hidden.
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        for (int total : {0, 1}) {
            test::clickOption(s.get(), u8("optOpçãoEmp"), total);
            Printer& p = test::printReport(s.get(), 40, dir.filePath(QString("rep%1.pdf").arg(total)),
                                           [&](Report& r) { s->printBody(r); });
            // A second page is needed for the check of its page number further down.
            QVERIFY(p.pageCount() >= 2);
            const QStringList page = p.pageText(1);
            const QString text = page.join('\n');
            QVERIFY2(text.contains(u8("KPXV -1.2.2.13- EMPRESA DEMO")), qPrintable(text));
            QVERIFY(text.contains(u8("FATURAMENTO ANUAL POR REPRESENTANTE/FAMÍLIA - RESUMO POR : REPRESENTANTE/FAMÍLIA")));
            QVERIFY(text.contains(u8("REPRESENTANTE DE: 00000 ATÉ 99999")));
            QVERIFY(text.contains("ANO:" + lastYear));
            // The first detail line: the representative in 26, the family, the figures at the end.
            FlexGrid* g = s->grid();
            // The text part is 26 + 1 + 30 = 57 characters in "Mensal", leaving 98 of the 155 for
            // seven figures of 14. In "Ano" it is padded to 127, leaving 28 for the total and the
            // mean.
            const QString first = PadRight(PadRight(g->textMatrix(2, 0), 26) + " " + PadRight(g->textMatrix(2, 1), total ? 30 : 72),
                                           total ? 57 : 127);
            // The search wants the whole line to match, hence the trailing ".*". The text is
            // escaped because names may hold characters with a meaning in a pattern.
            const int line = page.indexOf(QRegularExpression("^" + QRegularExpression::escape(first) + ".*"));
            QVERIFY2(line >= 0, qPrintable(text));
            QCOMPARE(page[line].size(), 155);
            if (total) {
                QVERIFY(page[line + 1].startsWith(QString(57, ' ')));
                QVERIFY(page[line + 1].endsWith(AlignRight(g->textMatrix(2, 14), 14) + AlignRight(g->textMatrix(2, 15), 14)));
                checkRowsWhole(p, 57);
            }
            // A subtotal between empty lines, in bold.
            int sub = 2;
            while (!g->cellFontBoldAt(sub, 0)) ++sub;
            const QString subLine = PadRight(g->textMatrix(sub, 0), 26);
            bool found = false;
            // The first subtotal may stand beyond page 1, so the pages are searched until it turns
            // up.
            for (int n = 1; n <= p.pageCount() && !found; ++n) {
                const QStringList lines = p.pageText(n);
                for (int i = 1; i + 1 < lines.size(); ++i)
                    if (lines[i].startsWith(subLine + " " + QString(total ? 30 : 72, ' ')) && lines[i].contains(QRegularExpression("\\d"))) {
                        QVERIFY(lines[i - 1].trimmed().isEmpty());
                        // In "Mensal" the subtotal takes two lines itself, so the empty line after
                        // it is one further down.
                        QVERIFY(lines[i + (total ? 2 : 1)].trimmed().isEmpty());
                        found = true;
                        break;
                    }
            }
            // If no line matched, the checks inside the loop would never have run; this keeps the
            // test from passing in that case.
            QVERIFY(found);
            // The word boundary keeps page 2 from being mistaken for a number such as 20.
            QVERIFY(p.pageText(2).join('\n').contains(QRegularExpression(u8("PÁGINA : +2\\b"))));
            QVERIFY(p.pageText(p.pageCount()).join('\n').contains("TOTAL GERAL"));
        }
    }

    // Both layouts of the zone report; its export.
    void zonePrintAndExport() {
        auto s = open<AnnualZoneRepCustomerScreen>(lastYear);
        test::clickOption(s.get(), "optTipo", 0);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QTemporaryDir dir;
        for (int total : {0, 1}) {
            test::clickOption(s.get(), u8("optOpçãoEmp"), total);
            Printer& p = test::printReport(s.get(), 40, dir.filePath(QString("zona%1.pdf").arg(total)),
                                           [&](Report& r) { s->printBody(r); });
            QVERIFY(p.pageCount() >= 2);
            const QStringList page = p.pageText(1);
            const QString text = page.join('\n');
            QVERIFY2(text.contains(u8("KPXV -1.2.2.15- EMPRESA DEMO")), qPrintable(text));
            QVERIFY(text.contains(u8("PEDIDOS DE VENDA ANUAL POR ZONA DE ATUAÇÃO/REPRESENTANTE/CLIENTE")));
            QVERIFY(text.contains(u8("REPRESENTATE DE: 00000 ATÉ 99999")));
            QVERIFY(text.contains("ANO: " + lastYear));
            // Code in 5, " - ", name in 20 and a blank make 29 characters, the margin used for the
            // continuation lines of "Mensal".
            const QString label = PadRight(g->textMatrix(2, 0), 5) + " - " + PadRight(g->textMatrix(2, 1), 20) + " ";
            const int line = page.indexOf(QRegularExpression("^" + QRegularExpression::escape(label) + ".*"));
            QVERIFY2(line >= 0, qPrintable(text));
            QCOMPARE(page[line].size(), 155);
            if (total == 0) {
                QVERIFY(text.contains(QRegularExpression("\\n {134} +VALOR PV\\n")));
                // 134 characters and one figure of 21 make the 155 of the line.
                QCOMPARE(page[line], PadRight(label, 134) + AlignRight(g->textMatrix(2, 14), 21));
            } else {
                // Six headings of 21 after the margin of 29 also make 155, so a year's row needs
                // three lines: January to June, July to December, and the total alone.
                QVERIFY2(text.contains(QString(29, ' ') + QString(AlignRight("VALOR  PV.", 21)).repeated(6)), qPrintable(text));
                QCOMPARE(page[line + 1], QString(29, ' ') + AlignRight(g->textMatrix(2, 8), 21) + AlignRight(g->textMatrix(2, 9), 21) +
                                             AlignRight(g->textMatrix(2, 10), 21) + AlignRight(g->textMatrix(2, 11), 21) +
                                             AlignRight(g->textMatrix(2, 12), 21) + AlignRight(g->textMatrix(2, 13), 21));
                QCOMPARE(page[line + 2], QString(29, ' ') + AlignRight(g->textMatrix(2, 14), 21));
                checkRowsWhole(p, 29);
            }
            // The first representative subtotal, bold, between empty lines.
            int sub = 2;
            while (!g->cellFontBoldAt(sub, 0)) ++sub;
            const QString subLabel = PadRight(g->textMatrix(sub, 0), 5) + " - " + PadRight(g->textMatrix(sub, 1), 20) + " ";
            // Only page 1 is searched, so the first subtotal has to fall there. An index above 0
            // is required because the line before it is read next.
            const int at = page.indexOf(QRegularExpression("^" + QRegularExpression::escape(subLabel) + ".*"));
            QVERIFY2(at > 0, qPrintable(text));
            QVERIFY(page[at - 1].trimmed().isEmpty());
            // A row takes three lines in "Mensal" and one in "Ano", which sets how far below its
            // first line the empty one is.
            QVERIFY(page[at + (total ? 3 : 1)].trimmed().isEmpty());
            bool bold = false;
            // The weight is not part of the page's text, so it is looked up in the printer's
            // transcript; if several pieces match, the last one decides.
            for (const auto& pt : p.transcript())
                if (pt.text.startsWith(subLabel)) bold = pt.bold;
            QVERIFY(bold);
            QVERIFY(p.pageText(p.pageCount()).join('\n').contains("TOTAL GERAL"));
        }
        // The export: both heading rows and every row.
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("ANUAL.TXT")).split('\n');
        // The file ends with a line break, so the split leaves one empty piece at the end, which
        // is taken off. The two heading rows are part of rows(), which makes index 2 the first row
        // of data.
        QCOMPARE(lines.size() - 1, g->rows());
        QVERIFY(lines[2].startsWith(g->textMatrix(2, 0).toUtf8()));
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<AnnualRepInvoicingScreen>("12213"));
        QVERIFY(test::opensAs<AnnualZoneRepCustomerScreen>("12215"));
    }
};

// Supplies main() for this test program; the moc output for the class above is included after it.
QTEST_MAIN(TstDbYearlyRep)
#include "tst_db_yearly_rep.moc"
