// Invoicing against the sales quota by zone and representative, driven as
// a user drives it: on the demo data against direct sums, and on a small
// fixture with the cases of the percentage, the sort, the chart and the
// printout.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "pick_list.h"
#include "demo_data.h"
#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "ranking_chart.h"
#include "register_invoicing_screens.h"
#include "rep_quota_invoicing.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// Must stay the same user as the literal 'VENDAS' in the permission subquery of
// matchesDirectSums(): the direct sums cover the companies of that user, and the screen is opened
// in a session started with this constant.
const QString kUser = QStringLiteral("VENDAS");
// Turns a figure as a grid shows it back into a number, so "1.000" becomes 1000 and can be
// compared with a sum or with a hidden column.
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
// Keeps the cents that WholeOf() drops. Differences and percentages are worked out from these
// sums, because rounding the operands first could move the result by a unit. A query without rows
// gives a default Currency.
Currency SumOf(const QString& sql) {
    Recordset rs = Session.db().openRecordset(sql);
    const Currency v = rs.eof() ? Currency() : rs.money(0);
    rs.close();
    return v;
}

// Both months are typed as month then year without a separator, for instance "022025" for February
// 2025.
std::unique_ptr<RepQuotaInvoicingScreen> open(const QString& from, const QString& to) {
    return test::showMonthPair<RepQuotaInvoicingScreen>(from, to, 1100);
}
using test::setRange;
// Both ends are included: columns 0 to 9 give ten texts, the visible and the hidden figures of one
// row together.
QStringList rowTexts(FlexGrid* g, int r, int from, int to) {
    QStringList out;
    for (int c = from; c <= to; ++c) out << g->textMatrix(r, c);
    return out;
}
// Builds one quota period of company 01. The period's ends are whole dates written year, month,
// day, so they compare in the right order as plain text.
db::Row quotaRow(const QString& zone, const QString& rep, const QString& ini, const QString& fim, double invoiced,
                 double quota) {
    // The name stored here, "REP 00001", differs on purpose from the "REPRES 1" of SUPAEMPR:
    // fixtureCases() expects the latter in the grid, which shows that the screen does not take the
    // name from this view.
    return {{"EMPRESA", "01"}, {"ANOMESINI", ini}, {"ANOMESFIM", fim}, {"REPRESENTANTE", rep},
            {"DESCREP", "REP " + rep}, {"ZONA", zone}, {"VALOR", invoiced}, {"VALORCOTA", quota}};
}
} // namespace

// Two kinds of data serve these tests. The demo database in tdb is opened once and shared by the
// whole run, so whatever a test adds to it has to come out again; the tests that need exact
// figures call fixture() and work on a small database that lives only as long as the pointer they
// hold.
class TstDbRepQuotaInvoicing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture database of its own, installed as the session's: the
    // percentage's cases, one representative each, in January 2025.
    std::unique_ptr<test::TempDatabase> fixture() {
        // The rows cover a percentage above 100 (1500 of 1000), one that needs rounding (2 of 3),
        // a small one (250 of 5000), and a zero and a negative quota, for which the screen shows 0
        // %. Several tests expect exact totals, so a changed figure here changes expected values
        // in fixtureCases() and printAndExport().
        return test::fixtureDatabase(kUser, [&](Database& db) {
            test::insertZones(db, {"Z1", "Z2"});
            // Six representatives, 00001 to 00006, one for each period that lies wholly inside
            // January.
            for (int r = 1; r <= 6; ++r)
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", QString("0000%1").arg(r)},
                                                {"AEMPR_NOME_ABREV", QString("REPRES %1").arg(r)}});
            db::InsertRows(db, "VIEWFTGREPRESENTANTE",
                           {quotaRow("Z1", "00001", "20250101", "20250131", 1500, 1000),
                            quotaRow("Z1", "00002", "20250101", "20250131", 2, 3),
                            quotaRow("Z2", "00003", "20250101", "20250131", 250, 5000),
                            quotaRow("Z2", "00004", "20250101", "20250131", 500, 0),
                            quotaRow("Z2", "00005", "20250101", "20250131", 100, -50),
                            // Far more than its quota: a percentage too wide for its printed field.
                            quotaRow("Z2", "00006", "20250101", "20250131", 100000000, 1),
                            // Periods that straddle the month: never read.
                            quotaRow("Z1", "00001", "20241215", "20250114", 777, 777),
                            quotaRow("Z1", "00002", "20250115", "20250214", 777, 777)});
        }, ".");
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        // The expected texts write one thousand as "1.000", so the session and the grid both have
        // to take the comma as the decimal sign before the first screen opens.
        Session.DecimalPoint = ",";
        FlexGrid::setNumberDecimalPoint(',');
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(11);
        tdb->startSession(kUser);
    }
    // QtTest calls this before each test function, and before each data row of the data-driven
    // ones.
    void init() { test::freshSession(*tdb); }

    // The demo's view: the quotas of VIEWCOTAITEMVV and the invoicing by
    // representative and zone, month by month.
    void demoViewAgrees() {
        QCOMPARE(WholeOf("SELECT SUM(VALORCOTA) FROM VIEWFTGREPRESENTANTE"), WholeOf("SELECT SUM(VALORCOTA) FROM VIEWCOTAITEMVV"));
        QCOMPARE(WholeOf("SELECT SUM(VALOR) FROM VIEWFTGREPRESENTANTE"), WholeOf("SELECT SUM(VALOR) FROM VIEWFTFAMILIAITEM"));
        // The demo must hold rows above their quota as well as rows below it; otherwise
        // matchesDirectSums() would check differences of one sign only.
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTGREPRESENTANTE WHERE VALOR > VALORCOTA AND VALORCOTA > 0") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTGREPRESENTANTE WHERE VALOR < VALORCOTA") > 0);
    }

    // Each summary on the demo: quota, invoicing, difference and percentage
    // of every row against direct sums of the user's companies (a period
    // that straddles the first month left out); the zone subtotals and
    // "Total Geral" against the detail rows.
    void matchesDirectSums_data() {
        // The number is the index of the option in "optResumo": 0 groups by zone, 1 by
        // representative, 2 lists the representatives of each zone followed by the zone's
        // subtotal.
        QTest::addColumn<int>("summary");
        QTest::newRow("Zona") << 0;
        QTest::newRow("Representante") << 1;
        QTest::newRow("Zona/Representante") << 2;
    }
    void matchesDirectSums() {
        QFETCH(int, summary);
        // A quota period of the first detail key that begins in January.
        Recordset first = Session.db().openRecordset(
            "SELECT EMPRESA, ZONA, REPRESENTANTE FROM VIEWFTGREPRESENTANTE WHERE EMPRESA = '01' AND VALORCOTA > 0 "
            "ORDER BY ZONA, REPRESENTANTE");
        // Without a quota row in company 01 there would be no key to plant the straddling period
        // on.
        QVERIFY(!first.eof());
        const QString zone = first.text(1).trimmed(), rep = first.text(2).trimmed();
        first.close();
        // Uses a zone and representative that already exist, so that the row would spoil a visible
        // sum if it were read. It ends on 14 February, inside the months asked for, but begins on
        // 15 January, before 1 February, and must therefore be left out.
        db::InsertRow(Session.db(), "VIEWFTGREPRESENTANTE", {{"EMPRESA", "01"}, {"ANOMESINI", "20250115"}, {"ANOMESFIM", "20250214"},
                                                            {"REPRESENTANTE", rep}, {"ZONA", zone}, {"VALOR", 999999},
                                                            {"VALORCOTA", 888888}});
        auto s = open("022025", "122026");
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 3);
        // The expected selection: a period counts when it begins on or after the first day of the
        // first month and ends on or before the last day of the last one.
        const QString where = " FROM VIEWFTGREPRESENTANTE WHERE ANOMESINI >= '20250201' AND ANOMESFIM <= '20261231' "
                              "AND EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS') ";
        const QString key = summary == 0 ? "ZONA" : "REPRESENTANTE";
        // Compares one grid row with direct sums under the extra condition. Columns 2 to 5 are
        // quota, invoicing, difference and percentage. QCOMPARE returns on failure, so the lambda
        // has to return void.
        auto check = [&](FlexGrid* grid, int r, const QString& cond) {
            const qint64 q = WholeOf("SELECT SUM(VALORCOTA)" + where + cond);
            const double f = SumOf("SELECT SUM(VALOR)" + where + cond).toDouble();
            const double qd = SumOf("SELECT SUM(VALORCOTA)" + where + cond).toDouble();
            QCOMPARE(Whole(grid->textMatrix(r, 2)), q);
            QCOMPARE(Whole(grid->textMatrix(r, 3)), WholeOf("SELECT SUM(VALOR)" + where + cond));
            // The difference is rounded once, after the subtraction. With 10.4 invoiced and a
            // quota of 5.6 it is 4.8, shown as 5, while the rounded operands 10 and 6 would give
            // 4.
            QCOMPARE(Whole(grid->textMatrix(r, 4)), qint64(qRound64(f - qd)));
            // A zero or negative quota gives 0 % instead of a division: a quota of -50 with 100
            // invoiced shows "0 %", not "-200 %".
            QCOMPARE(grid->textMatrix(r, 5), FormatNumber(qd > 0 ? f * 100 / qd : 0.0, "##,###,##0") + " %");
            // The hidden copies hold the same figures.
            for (int c = 2; c <= 5; ++c) QCOMPARE(grid->textMatrix(r, c + 4).toLongLong(), Whole(grid->textMatrix(r, c)));
        };
        qint64 quota = 0, invoiced = 0;
        QMap<QString, qint64> zoneQuota;
        int details = 0;
        for (int r = 1; r < g->rows(); ++r) {
            // Bold type is what tells a zone subtotal from a detail row. The code in column 0 is
            // then a zone, otherwise the key of the chosen summary.
            const bool bold = g->cellFontBoldAt(r, 0);
            const QString k = SqlEscape(g->textMatrix(r, 0));
            QString cond = bold ? " AND ZONA = '" + k + "'" : " AND " + key + " = '" + k + "'";
            // A representative may work in several zones, so the code alone would add up too much.
            // The zone is found by walking down to the next bold row, which relies on each group
            // being closed by its subtotal.
            if (summary == 2 && !bold) {
                int z = r;
                while (!g->cellFontBoldAt(z, 0)) ++z;
                cond += " AND ZONA = '" + SqlEscape(g->textMatrix(z, 0)) + "'";
                // Gathers the shown quotas by zone; the subtotal comes after its details, so the
                // sum is complete when the loop reaches the bold row.
                zoneQuota[g->textMatrix(z, 0)] += Whole(g->textMatrix(r, 2));
            }
            check(g, r, cond);
            QCOMPARE(g->colWidth(6), 0);
            if (bold) {
                // A zone subtotal adds up its representatives (each rounded on its own).
                QVERIFY(qAbs(Whole(g->textMatrix(r, 2)) - zoneQuota.value(g->textMatrix(r, 0))) <= r);
                continue;
            }
            // Subtotals have skipped this part through the continue, so these sums hold each
            // detail row once.
            ++details;
            quota += Whole(g->textMatrix(r, 2));
            invoiced += Whole(g->textMatrix(r, 3));
        }
        // Works in both directions: the combined summary must show subtotals, and the other two
        // must not.
        QCOMPARE(summary == 2, !zoneQuota.isEmpty());
        QCOMPARE(t->textMatrix(1, 1), QStringLiteral("Total Geral"));
        // An empty condition compares the total with the whole selection.
        check(t, 1, "");
        // The total is the detail rows', never the subtotals' again.
        QVERIFY(qAbs(Whole(t->textMatrix(1, 2)) - quota) <= details);
        QVERIFY(qAbs(Whole(t->textMatrix(1, 3)) - invoiced) <= details);
        QCOMPARE(s->cmdGrafPos()->isEnabled(), summary != 2);
        // The data rows share the demo database, so the planted period is removed, found by its
        // quota of 888888.
        Session.db().execute("DELETE FROM VIEWFTGREPRESENTANTE WHERE VALORCOTA = 888888");
    }

    // The percentage's cases, the heading sort by the hidden figure and
    // back, the chart's slots and its refusal.
    void fixtureCases() {
        // Declared first so that it is destroyed last, after the screen and the fixture database.
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        // The first month is typed with a two-digit year, the second with four digits; both have
        // to mean January 2025 for the expected rows to appear.
        auto s = open("0125", "012025");
        test::clickOption(s.get(), "optResumo", 1);
        // Stops at 5 to leave out representative 00006, whose 100,000,000 would swamp the totals
        // checked below.
        setRange(s.get(), u8("CódigoEmpresa"), "1", "5");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The typed "1" has been filled up with zeros to the five digits of a stored code.
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00001"));
        FlexGrid* g = s->grid();
        // code, name, quota, invoiced, difference, percentage (hidden: the same as numbers)
        const QList<QStringList> expected{
            {"00001", "REPRES 1", "1.000", "1.500", "500", "150 %", "1000", "1500", "500", "150"},
            {"00002", "REPRES 2", "3", "2", "-1", "67 %", "3", "2", "-1", "67"},
            {"00003", "REPRES 3", "5.000", "250", "-4.750", "5 %", "5000", "250", "-4750", "5"},
            {"00004", "REPRES 4", "0", "500", "500", "0 %", "0", "500", "500", "0"},
            {"00005", "REPRES 5", "-50", "100", "150", "0 %", "-50", "100", "150", "0"}};
        // The heading row and five representatives. The two straddling periods of 777 would show
        // up as larger figures for 00001 and 00002.
        QCOMPARE(g->rows(), 6);
        for (int r = 1; r <= 5; ++r) QCOMPARE(rowTexts(g, r, 0, 9), expected[r - 1]);
        // The total percentage comes from the summed figures, 2352 * 100 / 5953 = 39.5, shown as
        // 40; it is not an average of the rows' percentages.
        QCOMPARE(rowTexts(s->totals(), 1, 1, 9),
                 QStringList({"Total Geral", "5.953", "2.352", "-3.601", "40 %", "5953", "2352", "-3601", "40"}));
        // "Valor Cota": by the hidden quota, ascending, then descending.
        auto codes = [g] {
            QStringList c;
            for (int r = 1; r < g->rows(); ++r) c << g->textMatrix(r, 0);
            return c;
        };
        // The quotas are -50, 0, 3, 1000 and 5000 in this order. Sorting the shown texts would put
        // "1.000" before "3", which is why the hidden number decides.
        test::clickCell(g, 0, 2);
        QCOMPARE(codes(), QStringList({"00005", "00004", "00002", "00001", "00003"}));
        test::clickCell(g, 0, 2);
        QCOMPARE(codes(), QStringList({"00003", "00001", "00002", "00004", "00005"}));
        // The chart: rows with a quota, by percentage; the quota still to invoice.
        RankingChart* c = s->showChart();
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), u8("Acompanhamento Faturamento x Cotas de Vendas por Representante"));
        // Three representatives have a quota above zero; the fourth slot is the quota still to
        // invoice.
        QCOMPARE(c->points(), 4);
        const auto& bars = c->chartSlots();
        QCOMPARE(bars[0].label, QString("REPRES 1"));
        // Representative 1 invoiced 1500 against a quota of 1000: the bar stops at the quota, and
        // its percentage at 100 instead of 150.
        QCOMPARE(bars[0].value, 1000.0);
        QCOMPARE(bars[0].percent, 100.0);
        QCOMPARE(bars[1].label, QString("REPRES 2"));
        QCOMPARE(bars[1].value, 2.0);
        QCOMPARE(bars[1].percent, 67.0);
        QCOMPARE(bars[2].label, QString("REPRES 3"));
        QCOMPARE(bars[2].value, 250.0);
        QCOMPARE(bars[3].label, QString("COTAS A EFETUAR"));
        // This is the total difference with its sign turned, 5953 - 2352 = 3601. It covers all
        // five rows, including the two without a bar, and the 500 that representative 1 invoiced
        // beyond the quota lowers it.
        QCOMPARE(bars[3].value, 3601.0);
        // Building the chart has sorted the grid itself, 150 % before 67 % before 5 %. The last
        // two rows share 0 %, so their order is not compared.
        QCOMPARE(codes().mid(0, 3), QStringList({"00001", "00002", "00003"}));  // left by percentage
        // The test deletes the chart, and bars refers to data inside it, so neither may be used
        // after this point.
        delete c;
        // One row with a quota: the refusal, and no chart.
        setRange(s.get(), u8("CódigoEmpresa"), "1", "1");
        s->cmdConsultar()->click();
        QCOMPARE(g->rows(), 2);
        // Empties the log so that the comparison below sees the refusal alone.
        MsgBox::clearLog();
        QVERIFY(!s->showChart());
        QCOMPARE(MsgBox::texts(), QStringList{u8("Dados insuficientes para gerar um grafico. No caso de varios registros "
                                                 "verifique o valor de Cotas de Vendas. ")});
        // "Zona/Representante": no chart and no heading sort.
        setRange(s.get(), u8("CódigoEmpresa"), "1", "5");
        // No click on Consultar follows, yet the rows expected below are already grouped by zone:
        // changing the selection has to refill the grid by itself.
        test::clickOption(s.get(), "optResumo", 2);
        QVERIFY(s->cmdImprimir()->isEnabled());
        QVERIFY(!s->cmdGrafPos()->isEnabled());
        QStringList before = codes();
        // Sorting by quota would tear the representatives from the subtotal that closes their
        // zone, so the click must leave the order as it was.
        test::clickCell(g, 0, 2);
        QCOMPARE(codes(), before);
        QCOMPARE(before, QStringList({"00001", "00002", "Z1", "00003", "00004", "00005", "Z2"}));
        // Rows 3 and 7 are the subtotals of Z1 and Z2; the first and the last visible column are
        // sampled.
        QVERIFY(g->cellFontBoldAt(3, 0) && g->cellFontBoldAt(7, 5));
        s.reset();
    }

    // The ranges are checked representative, company, zone, each sending
    // the focus to its final box; the months before them.
    void checks_data() {
        QTest::addColumn<QStringList>("inverted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each data row drops the range that was reported in the one before, so the next check in
        // the order has to answer: representative, then company, then zone.
        QTest::newRow("all three") << QStringList{"Empresa", u8("CódigoEmpresa"), u8("ZonaAtuação")}
                                   << u8("O Código do Representante inicial deverá ser menor ou igual a final. Verifique e corrija")
                                   << u8("txtCódigoEmpresaFinal");
        QTest::newRow("company and zone") << QStringList{"Empresa", u8("ZonaAtuação")}
                                          << u8("O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija")
                                          << "txtEmpresaFinal";
        QTest::newRow("zone") << QStringList{u8("ZonaAtuação")}
                              << u8("A Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija")
                              << u8("txtZonaAtuaçãoFinal");
    }
    void checks() {
        QFETCH(QStringList, inverted);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = open("012025", "122026");
        // QApplication::focusWidget() reports a widget of the active window only, so the screen
        // has to be active for the focus check.
        QApplication::setActiveWindow(s.get());
        // Lower and upper bound in the wrong order for each range, such as company 99 to 00.
        const QMap<QString, QStringList> bounds{{"Empresa", {"99", "00"}},
                                                {u8("CódigoEmpresa"), {"9", "1"}},
                                                {u8("ZonaAtuação"), {"ZZ", "A"}}};
        for (const QString& stem : inverted) setRange(s.get(), stem, bounds[stem][0], bounds[stem][1]);
        s->cmdConsultar()->click();
        // Exactly one message, even with three ranges inverted: the checks stop at the first that
        // fails.
        QCOMPARE(MsgBox::texts(), QStringList{message});
        // Polls, because the focus may reach the box only after further events have been handled.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // A refused query leaves nothing to print.
        QVERIFY(!s->cmdImprimir()->isEnabled());
        // The months come first.
        MsgBox::clearLog();
        // Month 13 is refused on entry, without a click on Consultar.
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "132024");
        QCOMPARE(MsgBox::texts().value(0), u8("Mês inválido, formato incorreto."));
    }

    // The printout: the page header, a bold zone line between empty lines,
    // the totals in bold; then the export.
    void printAndExport() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open("012025", "012025");
        // No option is chosen here, so the summary is the one the screen opens with; the printed
        // heading shows that it is the combined one.
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cotas.pdf"));
        QCOMPARE(p.pageCount(), 1);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.2.1- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("ACOMPANHAMENTO FATURAMENTO X COTAS DE VENDAS POR REPRESENTANTE - RESUMO POR : "
                                 "ZONA DE ATUAÇÃO/REPRESENTANTE")));
        // The ranges were left untouched, so the line prints their initial bounds: 00000 to 99999,
        // 00 to 99, and a blank zone up to ZZ.
        QVERIFY(text.contains(Compose({{1, u8("PERÍODO DE: 1/2025 ATÉ 1/2025")},
                                       {36, u8("REPRESENTATE DE: 00000 ATÉ 99999")},
                                       {77, u8("EMPRESA DE: 00 ATÉ 99")},
                                       {106, u8("ZONA DE ATUAÇÃO DE:    ATÉ ZZ")}})));
        // The gaps place the headings over the figures: 29 letters, 65 blanks and the 10 of VALOR
        // COTA end at column 104, and the others end at 123, 142 and 155 in the same way.
        QVERIFY(text.contains(QRegularExpression(u8("^ZONA DE ATUAÇÃO/REPRESENTANTE {65}VALOR COTA {8}FATURAMENTO {10}"
                                                    "DIFERENÇA {5}VARIAÇÃO$"),
                                                 QRegularExpression::MultilineOption)));
        // Detail and subtotal lines: "code - name", the figures ending at 104, 123, 142 and 155.
        const int r1 = page.indexOf(QRegularExpression("^00001 - REPRES 1 .*"));
        QVERIFY(r1 > 0);
        QCOMPARE(page[r1].size(), 155);
        // Positions count from 0, so 17 characters from 87 on fill columns 88 to 104.
        QCOMPARE(page[r1].mid(87, 17), QString("            1.000"));
        QCOMPARE(page[r1].right(11), QString("      150 %"));
        // The bold zone lines stand between empty lines.
        const auto& tr = p.transcript();
        const double lh = p.TextHeight("H");
        int zones = 0;
        // Starts at 1 and stops before the last entry, so that both neighbours exist and the
        // unsigned i - 1 cannot wrap around.
        for (size_t i = 1; i + 1 < tr.size(); ++i) {
            // The zone code is padded to the five characters of a representative's code, which
            // keeps the dashes in line.
            if (!tr[i].text.startsWith("Z1    - ") && !tr[i].text.startsWith("Z2    - ")) continue;
            QVERIFY(tr[i].bold);
            size_t before = i - 1, after = i + 1;
            while (before > 0 && tr[before].text.trimmed().isEmpty()) --before;
            while (after + 1 < tr.size() && tr[after].text.trimmed().isEmpty()) ++after;
            // An empty line between two texts puts them two line heights apart; 1.9 leaves room
            // for rounding in the positions.
            QVERIFY(tr[i].y - tr[before].y > 1.9 * lh);
            QVERIFY(tr[after].y - tr[i].y > 1.9 * lh);
            ++zones;
        }
        // Guards against a loop that matched nothing and so checked nothing.
        QCOMPARE(zones, 2);
        bool totals = false;
        for (const auto& pt : tr)
            if (pt.text.startsWith("TOTAL GERAL")) totals = pt.bold && pt.text.endsWith(" 1.679.583 %");
        QVERIFY(totals);
        // 10.000.000.000 % does not fit in its 11 columns: it prints as "*".
        const int wide = page.indexOf(QRegularExpression("^00006 - REPRES 6 .*"));
        QVERIFY(wide > 0);
        QCOMPARE(page[wide].right(11), QString(11, '*'));
        // Only the field that overflows is replaced; the invoicing in columns 107 to 123 of the
        // same line still prints.
        QCOMPARE(page[wide].mid(106, 17).trimmed(), QString("100.000.000"));
        // The export: the heading row and every row.
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("COTAS.TXT")).split('\n');
        // The text after the final line break is an empty last piece, hence the - 1. rows() counts
        // the heading too, so both sides are 9: the heading, six representatives and two zones.
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        s.reset();
    }

    // The pick lists of representatives and of quota periods keep to the
    // user's companies.
    void pickLists() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        // A representative and a month that occur only in company 02: neither 00008 nor 2023/03
        // may turn up in the lists below.
        db::InsertRow(Session.db(), "VIEWFTGREPRESENTANTE", {{"EMPRESA", "02"}, {"ANOMESINI", "20230301"}, {"ANOMESFIM", "20230331"},
                                                            {"REPRESENTANTE", "00008"}, {"DESCREP", "OUTRA EMPRESA"}, {"ZONA", "Z1"},
                                                            {"VALOR", 1}, {"VALORCOTA", 1}});
        auto s = open("012025", "012025");
        QApplication::setActiveWindow(s.get());
        // Opens the list of a box with F2, finds it among the visible top-level windows and runs
        // its query again to read the codes. The list is closed afterwards, so that the next call
        // cannot find it a second time. If no list opens, the result is empty and the comparison
        // fails.
        auto listed = [&](QWidget* box) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F2);
            QStringList codes;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* list = qobject_cast<PickList*>(w); list && list->isVisible()) {
                    Recordset rs = Session.db().openRecordset(list->lookup().sql);
                    for (; !rs.eof(); rs.moveNext()) codes << rs.text(QStringLiteral("CODIGO")).trimmed();
                    rs.close();
                    list->close();
                }
            return codes;
        };
        QCOMPARE(listed(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal"))),
                 QStringList({"00001", "00002", "00003", "00004", "00005", "00006"}));
        // Checked before the next list is opened, since that one sets the title anew.
        QCOMPARE(Session.LookupTitle, u8("Selecione um código de Representante"));
        // Newest month first and each month once. The periods that straddle a month count under
        // the month they begin in, so 15 December gives 2024/12 although the screen's query for
        // January leaves that period out.
        QCOMPARE(listed(s->findChild<MaskEdit*>("txtEntregaInicial")), QStringList({"2025/01", "2024/12"}));
        QCOMPARE(Session.LookupTitle, u8("Selecione um período a consultar"));
        s.reset();
    }

    // The screen must open through the code "1221" as this class, once the invoicing screens have
    // been registered.
    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<RepQuotaInvoicingScreen>("1221"));
    }
};

QTEST_MAIN(TstDbRepQuotaInvoicing)
#include "tst_db_rep_quota_invoicing.moc"
