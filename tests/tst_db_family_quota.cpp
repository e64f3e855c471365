// Orders against quotas by family or product in one month, and a year of
// orders month by month, driven as a user drives them: on the demo data
// against direct sums, and on small fixtures of their own.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "annual_family_orders.h"
#include "dialect.h"
#include "errors.h"
#include "family_quota.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "print_aids.h"
#include "printer.h"
#include "register_screens.h"
#include "report.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }

template <class S> std::unique_ptr<S> open(const QString& period) { return test::showScreenOn<S>(period); }
using test::rowTexts;
using test::setRange;
// The first bold row at or after r (the family of an item row).
int familyRowOf(FlexGrid* g, int r) { return test::boldRowFrom(g, r); }
// The code in column 0, escaped for an SQL literal; callers still add the surrounding quotes. Bold
// rows hold a family there, the other rows the key of the chosen summary.
QString key(FlexGrid* g, int r) { return SqlEscape(g->textMatrix(r, 0)); }

// The period is fixed to the whole of January 2025, so these rows show up only when a screen is
// queried for 01/2025.
db::Row quotaRow(const QString& company, const QString& family, const QString& item, double orders, double quota) {
    return {{"EMPRESA", company}, {"DATAINI", "20250101"}, {"DATAFIN", "20250131"}, {"FAMILIA", family},
            {"COD_ITEM", item},   {"QUANTIDADE", orders},  {"COTA", quota}};
}
// Receipts carry a month key instead of a date range; 202501 is the same January as in quotaRow,
// which is how the two sets meet on one screen row.
db::Row receiptRow(const QString& company, const QString& family, const QString& item, double qty) {
    return {{"EMPRESA", company}, {"COD_ITEM", item}, {"FAMILIA", family}, {"ANOMES", "202501"}, {"QUANTIDADE", qty}};
}
// `month` is yyyymm. The first letter of `kind` is the family kind (V or M), the second the date
// kind (C or P), as kindCode() gives them. The company is fixed to 01.
db::Row yearRow(const QString& month, const QString& kind, const QString& family, const QString& item, double qty,
                double value) {
    return {{"EMPRESA", "01"}, {"ANOMES", month}, {"TIPODATAFAM", kind}, {"FAMILIA", family},
            {"COD_ITEM", item}, {"QUANTIDADE", qty}, {"VALORB", value}};
}
} // namespace

// Tests that compare with direct sums read the demo database held in `tdb`. Tests that need exact
// numbers, or that change tables, build a fixture() and hold it themselves, so the demo stays as
// it was for the tests that follow.
class TstDbFamilyQuota : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture database of its own, installed as the session's: `items`
    // extra items of family F3 for the paging.
    std::unique_ptr<test::TempDatabase> fixture(int items = 0) {
        return test::fixtureDatabase(kUser, {"00", "01"}, [&](Database& db) {
            test::insertSalesFamilies(db, {"F1", "F2", "F3"});
            test::insertItems(db, {"I1", "I2", "I3"});
            // 150 / 200; 1 / 3 with receipts 2; a quota of 0 (company 00).
            QList<db::Row> quotas{quotaRow("01", "F1", "I1", 150, 200), quotaRow("01", "F1", "I2", 1, 3),
                                  quotaRow("00", "F2", "I3", 5, 0),
                                  // A quota period only partly in January: left out.
                                  {{"EMPRESA", "01"}, {"DATAINI", "20241215"}, {"DATAFIN", "20250114"}, {"FAMILIA", "F1"},
                                   {"COD_ITEM", "I1"}, {"QUANTIDADE", 999}, {"COTA", 999}}};
            // The numbers are padded to three digits (P000, P001, ...) so that text order is also
            // number order. With 60 extra items the product summary has 63 rows, enough to run
            // past one page.
            for (int i = 0; i < items; ++i) quotas << quotaRow("01", "F3", QString("P%1").arg(i, 3, 10, QChar('0')), 10, 10);
            db::InsertRows(db, "VIEWPVGFAMILIAITEM", quotas);
            // I1 gets no receipt on purpose: its row must still appear, with 0 received.
            db::InsertRows(db, "VIEWFTRECEBIMENTOV", {receiptRow("01", "F1", "I2", 2), receiptRow("00", "F2", "I3", 4)});
            // A year of orders in the server's current year and the year before.
            const int year = GetServerDate().date().year();
            // Both years hold the same rows, so any difference between them on the annual screen
            // comes from its handling of the current year and not from the data.
            for (int y : {year - 1, year}) {
                const QString yy = QString::number(y);
                // For kind VP, I1 has 120 + 60 = 180 and I2 has 12, so F1 has 192. The values of
                // I1 add up to 1500.4, which tests the rounding. The 99 of kind VC must stay out
                // until that date kind is chosen.
                db::InsertRows(db, "VIEWPVGTFAMILIAITEM",
                               {yearRow(yy + "01", "VP", "F1", "I1", 120, 1000.4), yearRow(yy + "12", "VP", "F1", "I1", 60, 500),
                                yearRow(yy + "03", "VP", "F1", "I2", 12, 7), yearRow(yy + "03", "VC", "F1", "I2", 99, 99)});
            }
        }, ".");
    }

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }
    // Qt Test calls this before each test function and before each data row, so no case starts
    // from the session another one left behind.
    void init() { test::freshSession(*tdb); }

    // The demo's views are sums over the order lines, with quotas above
    // and below the orders, one of 0, and the four kinds of the year view.
    void demoViewsAgree() {
        // The order lines behind the family views also hold rows of TIPO 'C', which must be left
        // out for the sums to agree; the COMCITEM views are compared without such a condition.
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWPVGFAMILIAITEM"), WholeOf("SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPFAMILIAITEM WHERE TIPO <> 'C'"));
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWPVGCOMCITEM"), WholeOf("SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPCOMCITEM"));
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWPVCOMCITEM"), WholeOf("SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPCOMCITEM"));
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWPVFAMILIAITEM"), WholeOf("SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPFAMILIAITEM WHERE TIPO <> 'C'"));
        for (const char* v : {"VIEWPVGFAMILIAITEM", "VIEWPVGCOMCITEM"}) {
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE COTA > QUANTIDADE").arg(v)) > 0);
            // COTA > 0 keeps the zero quota out of this count; it has its own check below and
            // would otherwise satisfy this one by itself.
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE COTA < QUANTIDADE AND COTA > 0").arg(v)) > 0);
            QCOMPARE(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE COTA = 0 AND QUANTIDADE > 0").arg(v)), 1);
        }
        // Each pair of kind and year needs at least one row, or a comparison on the annual screen
        // could pass with nothing to compare.
        for (const char* k : {"VC", "VP", "MC", "MP"})
            for (const char* y : {"2025", "2026"})
                QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM VIEWPVGTFAMILIAITEM WHERE TIPODATAFAM = '%1' AND ANOMES LIKE '%2%'")
                                    .arg(k, y)) > 0);
        // Kind C is dated by DATACAD and kind P by DATAPREV. One sum of values and one of
        // quantities check both date columns and both measures against the same order rows.
        QCOMPARE(WholeOf("SELECT SUM(VALORB) FROM VIEWPVGTFAMILIAITEM WHERE TIPODATAFAM = 'VC'"),
                 WholeOf("SELECT SUM(VALORPEDBRT) FROM VIEWPVREPRECLI WHERE STATUS = 'T' AND DATACAD >= '20250101' "
                         "AND DATACAD <= '20261231'"));
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWPVGTFAMILIAITEM WHERE TIPODATAFAM = 'MP'"),
                 WholeOf("SELECT SUM(QTDPEDIDA) FROM VIEWPVREPRECLI WHERE STATUS = 'T' AND DATAPREV >= '20250101' "
                         "AND DATAPREV <= '20261231'"));
    }

    // Summary x family kind on a past month of the demo: each row and the
    // "Total Geral" against direct sums; the totals are the key rows' sums.
    void familyQuotaMatchesDirectSums_data() {
        // The numbers are option indexes: summary 0 is by family, 1 by product, 2 by product with
        // a family row after each group; kind 0 is the sales family, 1 the material family.
        test::optionCases({{"summary", "resumo", 3}, {"kind", "familia", 2}});
    }
    void familyQuotaMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, kind);
        auto s = open<FamilyQuotaScreen>("062026");
        // There is no result yet, so these clicks only set the options; the query runs once, on
        // the button below.
        test::clickOption(s.get(), "OptTipoFamilia", kind);
        test::clickOption(s.get(), "optResumo", summary);
        QCOMPARE(s->findChild<QLabel*>("lblFamilia")->text(), kind ? u8("Família de Materiais") : u8("Família de Vendas"));
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 4);
        const QString v = s->view();
        // June has no day 31, but as yyyymmdd text the bound still takes in 20260630. Both ends
        // are tested, so a quota period that only partly falls in the month is left out, as on the
        // screen.
        const QString where = " FROM " + v + " WHERE DATAINI >= '20260601' AND DATAFIN <= '20260631' ";
        const QString rec = QString(" FROM %1 WHERE ANOMES = '202606' ").arg(kind ? "VIEWFTRECEBIMENTOM" : "VIEWFTRECEBIMENTOV");
        qint64 quota = 0, orders = 0, received = 0;
        // Rows 0 and 1 are headings in both grids; data starts at row 2.
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            QString cond = summary == 0 || bold ? " AND FAMILIA = '" + key(g, r) + "'" : " AND COD_ITEM = '" + key(g, r) + "'";
            // The same product can appear under more than one family, so its row needs the family
            // too. That code stands on the first bold row below it, since a family row closes its
            // group.
            if (summary == 2 && !bold) cond += " AND FAMILIA = '" + key(g, familyRowOf(g, r)) + "'";
            QCOMPARE(Whole(g->textMatrix(r, 2)), WholeOf("SELECT SUM(COTA)" + where + cond));
            QCOMPARE(Whole(g->textMatrix(r, 3)), WholeOf("SELECT SUM(QUANTIDADE)" + where + cond));
            if (!bold) {
                // Receipts are matched by product alone, even in the family and product summary,
                // where quota and orders are also limited to the family. A product listed under
                // two families therefore shows its full receipts on both rows.
                const QString rc = summary == 0 ? " AND FAMILIA = '" + key(g, r) + "'" : " AND COD_ITEM = '" + key(g, r) + "'";
                QCOMPARE(Whole(g->textMatrix(r, 4)), WholeOf("SELECT SUM(QUANTIDADE)" + rec + rc));
                // Family rows repeat the sums of the rows above them, so only the other rows are
                // added up; counting both would double the total.
                quota += Whole(g->textMatrix(r, 2));
                orders += Whole(g->textMatrix(r, 3));
                received += Whole(g->textMatrix(r, 4));
            }
            // Column 7 repeats the quota as plain digits. toLongLong() gives 0 for text with a
            // thousands separator, so a formatted number here would fail the check.
            QCOMPARE(g->textMatrix(r, 7).toLongLong(), Whole(g->textMatrix(r, 2)));
            QCOMPARE(g->colWidth(9), 0);
        }
        QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
        QCOMPARE(Whole(t->textMatrix(2, 2)), quota);  // the key rows alone, never the family rows again
        QCOMPARE(Whole(t->textMatrix(2, 3)), orders);
        QCOMPARE(Whole(t->textMatrix(2, 4)), received);
        // The total is also compared with the view without any key condition, which catches a
        // product or family missing from the grid; the sum of the visible rows alone would not.
        QCOMPARE(Whole(t->textMatrix(2, 2)), WholeOf("SELECT SUM(COTA)" + where));
    }

    // The percentages: 150 / 200 is 75 %, 1 / 3 is 33 %, 2 / 3 is 67 %, a
    // quota of 0 gives 0 %; company "00" is information like any other.
    void familyQuotaFixture() {
        // Locals are destroyed in reverse order: first the screen, then the fixture database, then
        // the guard. Keep this order of declarations, so that no screen outlives the database it
        // reads.
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        // A month typed with a two-digit year is completed by the box: 0125 becomes 012025.
        auto s = open<FamilyQuotaScreen>("0125");
        QCOMPARE(s->findChild<MaskEdit*>("txtEntregaInicial")->value(), QString("012025"));
        // The single 0 is padded to "0 ", and a blank sorts before a digit, so the range from "0 "
        // to "01" takes in both 00 and 01.
        setRange(s.get(), "Empresa", "0", "01");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(s->findChild<QLineEdit*>("txtEmpresaInicial")->text(), QString("0 "));
        QStringList codes;
        // The star marks a bold row, so one list checks the order of the rows and which of them
        // are family rows.
        for (int r = 2; r < g->rows(); ++r) codes << g->textMatrix(r, 0) + (g->cellFontBoldAt(r, 0) ? "*" : "");
        QCOMPARE(codes, QStringList({"I1", "I2", "F1*", "I3", "F2*"}));
        QCOMPARE(rowTexts(g, 2, 1, 6), QStringList({"ITEM I1", "200", "150", "0", "75 %", "0 %"}));
        QCOMPARE(rowTexts(g, 3, 2, 6), QStringList({"3", "1", "2", "33 %", "67 %"}));
        // Percentages of a family come from its sums, not from the average of its rows: 151 / 203
        // is 74 % and 2 / 203 is 1 %. The row with 999 is absent because its period starts in
        // December.
        QCOMPARE(rowTexts(g, 4, 1, 6), QStringList({"FAMILIA F1", "203", "151", "2", "74 %", "1 %"}));
        QCOMPARE(rowTexts(g, 5, 2, 6), QStringList({"0", "5", "4", "0 %", "0 %"}));
        // The orders and receipts of company 00 count although its quota is 0: 156 / 203 is 77 %
        // and 6 / 203 is 3 %.
        QCOMPARE(rowTexts(s->totals(), 2, 1, 6), QStringList({"Total Geral", "203", "156", "6", "77 %", "3 %"}));
        // A total quota of 0: 0 % in the totals; only company 00.
        setRange(s.get(), "Empresa", "00", "00");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(rowTexts(s->totals(), 2, 2, 6), QStringList({"0", "5", "4", "0 %", "0 %"}));
        // The family summary reads the receipts by family.
        test::clickOption(s.get(), "optResumo", 0);
        // Changing the summary while a result is shown queries again, so no click on the button is
        // needed before reading the grid.
        QCOMPARE(rowTexts(g, 2, 0, 4), QStringList({"F2", "FAMILIA F2", "0", "5", "4"}));
        s.reset();
    }

    // The checks of the month box and of the ranges; a receipt that cannot
    // be read stops the query at the error box instead of showing 0.
    void familyQuotaChecks() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<FamilyQuotaScreen>(QString());
        auto* month = s->findChild<MaskEdit*>("txtEntregaInicial");
        const QList<std::pair<QString, QString>> cases{{"132025", u8("Mês inválido, formato incorreto.")},
                                                       {"002025", u8("Mês inválido, formato incorreto.")},
                                                       {"", u8("Período inválido, informe mês e ano")}};
        // value(0) gives an empty string when no box was shown, so a missing message fails the
        // comparison instead of stopping the run with an index error.
        for (const auto& [typed, message] : cases) {
            MsgBox::clearLog();
            month->clearValue();
            test::typeDate(month, typed);
            QCOMPARE(MsgBox::texts().value(0), message);
        }
        test::typeDate(month, "012025");
        setRange(s.get(), "Familia", "F2", "F1");
        // Both ranges are now reversed. Only the first message is read, which fixes the order of
        // the checks: family before company. The family range is then put right to reach the
        // company message.
        setRange(s.get(), "Empresa", "99", "00");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"));
        setRange(s.get(), "Familia", "", "ZZZZZZZZZZ");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija"));
        // No quota in the month.
        setRange(s.get(), "Empresa", "00", "99");
        // All quotas of the fixture end in January, so a valid February gives the message for an
        // empty result, and printing stays disabled.
        test::typeDate(month, "022025");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
        QVERIFY(!s->cmdImprimir()->isEnabled());
        // The receipts' view gone: the error box, no row with a 0 receipt.
        test::typeDate(month, "012025");
        // In the fixture this name is a plain table, so it can be dropped. The quotas of January
        // are still there, so the query gets as far as the receipts before it fails.
        Session.db().execute("DROP TABLE VIEWFTRECEBIMENTOV");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QVERIFY(!MsgBox::texts().isEmpty());
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(!s->cmdImprimir()->isEnabled());
        // The pick lists run on the engine: the months keep to the user's companies.
        {
            // The block closes the recordset before the screen and the database go away.
            Recordset rs = Session.db().openRecordset(s->monthPickSql());
            QVERIFY(rs.eof());  // the fixture has no order days
        }
        s.reset();
    }

    // Heading clicks: "Família" sorts ascending first by the number, then
    // descending on any column; "Família/Produto" never sorts.
    void familyQuotaSort() {
        auto s = open<FamilyQuotaScreen>("062026");
        FlexGrid* g = s->grid();
        s->cmdConsultar()->click();
        const QString first = g->textMatrix(2, 0);
        // The summary still is family and product. Sorting would tear the products away from the
        // family row that closes their group, so the click must change nothing.
        test::clickCell(g, 0, 3);
        QCOMPARE(g->textMatrix(2, 0), first);
        test::clickOption(s.get(), "optResumo", 1);
        auto column = [g](int c) {
            QList<qint64> v;
            for (int r = 2; r < g->rows(); ++r) v << Whole(g->textMatrix(r, c));
            return v;
        };
        // The option click above ran the query again, so this is the first click on sortable data
        // and must give ascending order.
        test::clickCell(g, 0, 3);
        QList<qint64> v = column(3);
        QVERIFY(std::is_sorted(v.begin(), v.end()));
        // A column of equal numbers would count as sorted in either direction and prove nothing.
        QVERIFY(v.first() != v.last());
        // The direction does not start over with a new column: this is the first click on column 2
        // but the second in all, so it sorts descending. It also shows that the second heading row
        // takes clicks.
        test::clickCell(g, 1, 2);
        v = column(2);
        // Reverse iterators turn the ascending test into a descending one.
        QVERIFY(std::is_sorted(v.rbegin(), v.rend()));
    }

    // Without a result the family kind sends the focus to the first family
    // box and "Resumo" to "Consultar"; with a result both query again.
    void familyQuotaOptions() {
        auto s = open<FamilyQuotaScreen>("062026");
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks need this. They use QTRY_COMPARE because the focus may move only once
        // events are processed.
        QApplication::setActiveWindow(s.get());
        QSignalSpy spy(s.get(), &QueryScreen::queried);
        test::clickOption(s.get(), "OptTipoFamilia", 1);
        QTRY_COMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtFamiliaInicial"));
        test::clickOption(s.get(), "optResumo", 0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->cmdConsultar()));
        QCOMPARE(spy.count(), 0);
        s->cmdConsultar()->click();
        test::clickOption(s.get(), "OptTipoFamilia", 0);
        test::clickOption(s.get(), "optResumo", 1);
        // One query from the button and one from each of the two option clicks after it; the two
        // clicks before the first result added none.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(s->grid()->textMatrix(0, 1), QString("Produto"));
        s->cmdLimpar()->click();
        QCOMPARE(s->summaryKind(), 2);
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(s->findChild<MaskEdit*>("txtEntregaInicial")->value().trimmed().isEmpty());
    }

    // A page of 60 lines: the header counts 10, then 47 rows; the 48th
    // starts page 2. The page header and headings as printed.
    void familyQuotaSixtyLines() {
        const test::SessionGuard sessionGuard;
        auto f = fixture(60);
        auto s = open<FamilyQuotaScreen>("012025");
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        QVERIFY(s->grid()->rows() > 50);
        QTemporaryDir dir;
        PrintDialog::setScripted(true, dir.filePath("familia.pdf"));
        Printer& p = SystemPrinter();
        p.clearTranscript();
        p.OutputFile = dir.filePath("familia.pdf");
        {
            // The frame is built and the body printed by hand, not through the print button,
            // because linesPerPage must be set between the two steps.
            Report r = s->reportFrame(p);
            r.linesPerPage = 60;
            s->printBody(r);
            EndPrint();
        }
        int firstPageRows = 0;
        // A data line has its code in the first 16 columns, followed by " - "; that separator
        // tells it from headings and totals.
        for (const auto& pt : p.transcript())
            if (pt.page == 1 && pt.text.mid(16, 3) == " - ") ++firstPageRows;
        QCOMPARE(firstPageRows, 47);
        QVERIFY(p.pageCount() >= 2);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.1.6- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("ACOMPANHAMENTO PEDIDOS X COTAS DE VENDAS  POR FAMILIA DE VENDAS   - RESUMO POR : PRODUTO")));
        QVERIFY(text.contains(u8("PERÍODO (MÊS/ANO): 1/2025")));
        QVERIFY(text.contains(u8("FAMÍLIA DE: ") + QString(10, ' ') + u8(" ATÉ ZZZZZZZZZZ")));
        // The page is 155 columns wide: 80 for the name and five number columns of 15, each
        // heading right-aligned in its own.
        QVERIFY(text.contains(QString("PRODUTO").leftJustified(80) + u8("       PREVISÃO        PEDIDOS   RECEBIMENTOS       OBJETIVO      COBERTURA")));
        // The second heading line uses the same columns: the last word ends at 80 + 15 + 15 + 37 +
        // 8 = 155, under COBERTURA.
        QVERIFY(text.contains(QString(80, ' ') + u8("   COTAS VENDAS     NO PERÍODO") + QString(37, ' ') + u8("PREVISÃO")));
        // Stays false when no total line is printed, so the check covers both its presence and its
        // bold type.
        bool totals = false;
        for (const auto& pt : p.transcript())
            if (pt.text.startsWith("TOTAL GERAL")) totals = pt.bold;
        QVERIFY(totals);
        s.reset();
    }

    // The whole print of "Família/Produto" on the demo: family rows bold.
    void familyQuotaPrint() {
        auto s = open<FamilyQuotaScreen>("062026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("familia.pdf"));
        int bold = 0;
        for (const auto& pt : p.transcript())
            if (pt.bold && pt.text.mid(16, 3) == " - ") ++bold;
        QVERIFY(bold >= 2);
        for (const QString& l : p.pageText(1)) QVERIFY2(l.size() <= 155, qPrintable(l));
    }

    // The annual screen on a past year of the demo: summary x family kind x
    // detail against direct sums; "Total Geral" equals the key rows alone.
    void annualMatchesDirectSums_data() {
        test::optionCases({{"summary", "resumo", 3}, {"kind", "familia", 2}, {"detail", "detalhe", 2}});
    }
    void annualMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, kind);
        QFETCH(int, detail);
        auto s = open<AnnualFamilyOrdersScreen>("2025");
        // The monthly choice comes last and matters here: the loop below reads all twelve month
        // columns.
        const QStringList shown =
            test::queryWith(s.get(), {{"OptTipoFamilia", kind}, {"optQuantidade", detail}, {"optResumo", summary}, {u8("optOpçãoEmp"), 1}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 4);
        QCOMPARE(g->textMatrix(1, 2), detail ? QString("Valor") : QString("Qtde."));
        // Each key's months in one statement.
        const QString measure = detail ? "VALORB" : "QUANTIDADE";
        // Must build the same text as the lookup in the loop below; for the family and product
        // summary that is, for example, F1/I2.
        const QString keyCol = summary == 0 ? "FAMILIA" : summary == 1 ? "COD_ITEM" : "FAMILIA || '/' || COD_ITEM";
        QMap<QString, qint64> direct;
        Recordset rs = Session.db().openRecordset(
            "SELECT " + keyCol + ", ANOMES, SUM(" + measure + ") FROM VIEWPVGTFAMILIAITEM WHERE ANOMES LIKE '2025%' AND TIPODATAFAM = '" +
            s->kindCode() + "' GROUP BY " + keyCol + ", ANOMES");
        for (; !rs.eof(); rs.moveNext()) {
            // The map key is the code and the two-digit month, such as F1/I2|03 for 202503. Blanks
            // are removed because padded codes would leave some before the slash; the grid side is
            // not stripped, so this relies on codes without blanks inside.
            const QString k = rs.text(0).simplified().remove(' ') + "|" + rs.text(1).trimmed().mid(4, 2);
            direct[k] = qRound64(rs.number(2));
        }
        rs.close();
        QCOMPARE(s->kindCode(), QString(kind ? "M" : "V") + "P");
        std::vector<qint64> monthTotals(12, 0);
        qint64 grand = 0;
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            qint64 total = 0;
            for (int m = 1; m <= 12; ++m) {
                // Month m stands in column 1 + m: January in 2, December in 13. The total follows
                // in 14 and the average in 15.
                const qint64 shown = Whole(g->textMatrix(r, 1 + m));
                total += shown;
                if (bold) continue;
                QString k = g->textMatrix(r, 0);
                if (summary == 2) k = g->textMatrix(familyRowOf(g, r), 0) + "/" + k;
                // A month without orders has no entry in the map; value() then gives 0, and the
                // grid must show 0 as well.
                QCOMPARE(shown, direct.value(k + "|" + QString::number(m).rightJustified(2, '0')));
                monthTotals[size_t(m - 1)] += shown;
            }
            // The row total must equal the sum of the months as shown, already rounded, so that a
            // row adds up for the reader. This holds for family rows too.
            QCOMPARE(Whole(g->textMatrix(r, 14)), total);
            QCOMPARE(Whole(g->textMatrix(r, 15)), qRound64(double(total) / s->annual().divisor()));
            if (!bold) grand += total;
        }
        QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
        for (int m = 1; m <= 12; ++m) QCOMPARE(Whole(t->textMatrix(2, 1 + m)), monthTotals[size_t(m - 1)]);
        QCOMPARE(Whole(t->textMatrix(2, 14)), grand);
    }

    // The year check; "Ano" against "Mensal" in the server's current year
    // and a past one, with "Média" from the server's date the screen read.
    void annualFixture() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<AnnualFamilyOrdersScreen>(QString());
        auto* year = s->findChild<MaskEdit*>("txtEntregaInicial");
        for (const QString& typed : {QString(), QString("abc")}) {
            MsgBox::clearLog();
            year->clearValue();
            test::typeDate(year, typed);
            QCOMPARE(MsgBox::texts().value(0), u8("Ano inválido, formato incorreto."));
        }
        // Two-digit years are completed to either century: 05 becomes 2005 and 95 becomes 1995.
        const QList<std::pair<QString, QString>> accepted{{"05", "2005"}, {"95", "1995"}, {"2004", "2004"}};
        for (const auto& [typed, shown] : accepted) {
            MsgBox::clearLog();
            year->clearValue();
            test::typeDate(year, typed);
            QVERIFY(MsgBox::texts().isEmpty());
            QCOMPARE(year->value(), shown);
        }
        MsgBox::clearLog();
        // The box still holds 2004, the last year accepted in the loop, for which the fixture has
        // no orders.
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));

        const int current = GetServerDate().date().year();
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        for (int y : {current - 1, current}) {
            year->clearValue();
            test::typeDate(year, QString::number(y));
            test::clickOption(s.get(), u8("optOpçãoEmp"), 0);
            MsgBox::clearLog();
            s->cmdConsultar()->click();
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            const AnnualGrid& a = s->annual();
            QCOMPARE(a.currentYear(), y == current);
            // The average of the current year divides by the months begun so far, that of a past
            // year by 12: 180 gives 60 in March but 15 for a past year. The month comes from the
            // date the screen read, so a change of month during the test does no harm.
            const int divisor = y == current ? a.today().month() : 12;
            QCOMPARE(a.divisor(), divisor);
            QStringList codes;
            for (int r = 2; r < g->rows(); ++r) codes << g->textMatrix(r, 0) + (g->cellFontBoldAt(r, 0) ? "*" : "");
            QCOMPARE(codes, QStringList({"I1", "I2", "F1*"}));
            QCOMPARE(g->textMatrix(2, 2), QString("120"));
            QCOMPARE(g->textMatrix(2, 13), QString("60"));  // December counts, whatever the month
            QCOMPARE(g->textMatrix(2, 14), QString("180"));
            QCOMPARE(Whole(g->textMatrix(2, 15)), qRound64(180.0 / divisor));
            QCOMPARE(rowTexts(g, 4, 0, 1), QStringList({"F1", "FAM F1"}));
            QCOMPARE(g->textMatrix(4, 14), QString("192"));
            QCOMPARE(t->textMatrix(2, 14), QString("192"));
            QCOMPARE(Whole(t->textMatrix(2, 15)), qRound64(192.0 / divisor));
            // "Ano": code, name, total and average only.
            for (int c = 0; c < 16; ++c) {
                QCOMPARE(g->colWidth(c) > 0, c < 2 || c > 13);
                // Column 0 of the totals grid is exempt: the left side is true for it whatever its
                // width.
                QCOMPARE(t->colWidth(c) > 0 || c == 0, c < 2 || c > 13);
            }
            // "Mensal" re-queries: the months after the server's month are hidden in its year.
            test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
            QCOMPARE(s->annual().today(), a.today());
            for (int m = 1; m <= 12; ++m) {
                const bool hidden = y == current && m > a.today().month();
                QCOMPARE(g->colWidth(1 + m) == 0, hidden);
                QCOMPARE(t->colWidth(1 + m) == 0, hidden);
            }
            // Hiding a month does not take it out of the sum: the 60 of December stay in the total
            // of the current year even while that column is hidden.
            QCOMPARE(g->textMatrix(2, 14), QString("180"));
        }
        // "Valor": the values rounded, row 1 names them.
        test::clickOption(s.get(), "optQuantidade", 1);
        QCOMPARE(g->textMatrix(1, 14), QString("Valor"));
        QCOMPARE(t->textMatrix(1, 2), QString("Valor"));
        // 1000.4 + 500 is 1500.4, shown without decimals and with a point for the thousands.
        QCOMPARE(g->textMatrix(2, 14), QString("1.500"));
        // "Cadastro" counts the other kind; "Limpar" keeps it.
        test::clickOption(s.get(), "OptDataPV", 0);
        QCOMPARE(s->kindCode(), QString("VC"));
        // Only I2 has rows of kind VC, so it moves up to the first data row; this also shows that
        // the click queried again.
        QCOMPARE(g->textMatrix(2, 0), QString("I2"));
        s->cmdLimpar()->click();
        // The date kind stays at the 0 chosen above, while the measure and the choice between year
        // and months, both at 1, go back to 0.
        QCOMPARE(s->dateKind(), 0);
        QCOMPARE(s->measureKind(), 0);
        QCOMPARE(s->totalChoice(), 0);
        QVERIFY(year->value().trimmed().isEmpty());
        // The year list follows the kind and keeps to the user's companies.
        {
            Recordset rs = Session.db().openRecordset(s->yearPickSql());
            // Both years have VC rows, so finding the current one first shows that the list runs
            // from the newest year down.
            QCOMPARE(rs.text(0).trimmed(), QString::number(current));
        }
        s.reset();
    }

    // "Mensal" on paper for a past year: two lines a row, the headings'
    // two name lines and one unit line; "Ano": one line a row.
    void annualPrint() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<AnnualFamilyOrdersScreen>(QString::number(GetServerDate().date().year() - 1));
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("anual.pdf"));
        QStringList page = p.pageText(1);
        // Trailing blanks are cut so that endsWith and the $ of the patterns meet the last printed
        // word.
        for (QString& l : page)
            while (l.endsWith(' ')) l.chop(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.1.13- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("PREVISÃO DE VENDAS ANUAL (QTDE.) POR FAMÍLIA DE VENDAS - RESUMO: FAMÍLIA/PRODUTO POR DATA PREVISTA")));
        QVERIFY(text.contains(u8("ANO : ") + QString::number(GetServerDate().date().year() - 1)));
        // The fourteen number columns are split in two: January to July on this line, August to
        // December with total and average on the next.
        const int heading = page.indexOf(QRegularExpression(u8("^FAMÍLIA/PRODUTO +JANEIRO +FEVEREIRO .* JULHO$")));
        QVERIFY2(heading >= 0, qPrintable(text));
        QVERIFY(page[heading + 1].endsWith(u8("TOTAL  MÉDIA MENSAL")));
        // 57 columns for the name and seven of 14 make up the 155 of the page. One unit line is
        // enough, since both name lines share these columns.
        QCOMPARE(page[heading + 2], QString(57, ' ') + QString("         QTDE.").repeated(7));
        const int row = page.indexOf(QRegularExpression("^I1 +- ITEM I1 +120 .*"));
        QVERIFY2(row >= 0, qPrintable(text));
        QCOMPARE(page[row].size(), 155);
        // The second line of a row leaves the name columns blank and holds the 60 of December,
        // then the total of 180 and the average of 180 / 12 = 15.
        QVERIFY2(page[row + 1].startsWith(QString(57, ' ')) && page[row + 1].contains(" 60 "), qPrintable(page[row + 1]));
        QVERIFY(page[row + 1].endsWith("180            15"));
        const int totals = page.indexOf(QRegularExpression("^TOTAL GERAL +120 .*"));
        QVERIFY2(totals >= 0, qPrintable(text));
        // "Ano": one line a row, total and average at 128 and 142.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 0);
        Printer& p2 = test::printToPdf(s->cmdImprimir(), dir.filePath("ano.pdf"));
        const QStringList year = p2.pageText(1);
        const int line = year.indexOf(QRegularExpression("^I1 +- ITEM I1 +180 +15$"));
        QVERIFY2(line >= 0, qPrintable(year.join('\n')));
        QCOMPARE(year[line].size(), 155);
        // The next product follows at once, which proves that the yearly form prints no second
        // line.
        QVERIFY(year[line + 1].startsWith("I2 "));
        s.reset();
    }

    void registered() {
        registerSalesOrderScreens();
        // The ids are the digits of the numbers in the page headings: 116 for 1.1.6 and 1113 for
        // 1.1.13.
        QVERIFY(test::opensAs<FamilyQuotaScreen>("116"));
        QVERIFY(test::opensAs<AnnualFamilyOrdersScreen>("1113"));
    }
};

// The moc include after it is needed because a class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TstDbFamilyQuota)
#include "tst_db_family_quota.moc"
