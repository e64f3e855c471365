// The zone-of-action pivot and the order-status dashboard, driven as a user
// drives them, on the demo data and on small fixtures of their own.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "order_drilldown.h"
#include "printer.h"
#include "register_screens.h"
#include "screen_registry.h"
#include "schema.h"
#include "session.h"
#include "status_dashboard.h"
#include "testsupport.h"
#include "zone_pivot.h"
#include "company_pivot.h"

using namespace kpx;

namespace {
// The fixtures grant their companies to this matricula, and openDemoSession() signs in with it.
// figuresMatchDirectSums() spells the same name out as 'ADMIN' in its SQL, so a change here has to
// be made there too.
const QString kUser = QStringLiteral("ADMIN");

qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
// Takes the database as an argument, so the caller decides which one a direct sum reads.
qint64 WholeOf(Database& db, const QString& sql) { return test::wholeUnits(db, sql); }

// The row is scrolled to the top and the grid synced again before its cell is measured. cellRect()
// answers in the grid's coordinates while the click goes to the table's viewport, hence the
// mapping. Callers look for the window this opens among the screen's children.
OrderDrillDown* doubleClickRow(FlexGrid* g, int row) {
    g->sync();
    g->setTopRow(row);
    g->sync();
    QTableView* v = g->view();
    const QRect rect = g->cellRect(row, 0);
    const QPoint at = v->viewport()->mapFrom(g, rect.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    return nullptr;
}
} // namespace

// Most tests open a screen on the demo session, set options and boxes by object name, click
// cmdConsultar and compare the grid texts with SQL run directly on the same data. The tests that
// need exact figures build a small database, switch the session to it and work out the expected
// cells from the rows they insert. The database in tdb lives as long as the test object, while the
// message log is emptied before each test function.
class TstDbZonePivot : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // Opens the screen over the two years 2025 and 2026 without querying. Callers set their
    // options first and then click cmdConsultar themselves. The two-digit year in the first date
    // is read as 2025.
    std::unique_ptr<ZonePivotScreen> openPivot() {
        return test::showMonthPair<ZonePivotScreen>("010125", "31122026", 1000);
    }

    // January 2025 by zone queried on a screen at its own size, on a
    // cleared message log.
    std::unique_ptr<ZonePivotScreen> queryJanuaryByZone() {
        // The unique_ptr owns the screen, so deletion on close is switched off below. Otherwise
        // closing the window would free it and the pointer would free it a second time.
        auto s = std::make_unique<ZonePivotScreen>();
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "01012025");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "31012025");
        test::clickOption(s.get(), "optResumo", 0);
        // Emptied after the dates and the option are set, so that what the caller finds in the log
        // comes from the query itself.
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        return s;
    }

private slots:
    // Runs once before all tests of the class. figuresMatchDirectSums() counts on this data having
    // three companies, coded 01 to 03.
    void initTestCase() {
        tdb = test::openDemoSession(3, kUser);
    }

    // QtTest calls this before every test function and every data row, so a test may compare the
    // whole message list. It does not set up the session again, which is why tests that switch it
    // hold a SessionGuard.
    void init() { MsgBox::clearLog(); }

    // The zone and company boxes are padded (or cut) to 2 characters.
    void codeBoxesTakeTwoCharacters() {
        auto s = openPivot();
        auto* zone = s->findChild<QLineEdit*>(QString::fromUtf8("txtZonaAtuaçãoInicial"));
        auto* company = s->findChild<QLineEdit*>("txtEmpresaInicial");
        zone->setText("A");
        company->setText("0");
        // (A box that takes the focus shows its text without trailing blanks.)
        s->cmdConsultar()->setFocus();
        // The padding is checked after this click, with the focus already off the boxes: "A" has
        // become "A " and "0" has become "0 ".
        s->cmdConsultar()->click();
        QCOMPARE(zone->text(), QString("A "));
        QCOMPARE(company->text(), QString("0 "));
        // The cut needs no query: the third character is gone as soon as the text is set.
        zone->setText("ABC");
        QCOMPARE(zone->text(), QString("AB"));
    }

    // Every row and the totals against direct sums over the same rows.
    void figuresMatchDirectSums_data() {
        // Three of the nine combinations, chosen so that each summary and each measure occurs
        // once. keyColumn is the view's column behind the codes in the first grid column.
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("measure");
        QTest::addColumn<QString>("keyColumn");
        QTest::newRow("zona, total") << 0 << 0 << "ZONA";
        QTest::newRow("representante, saldo") << 1 << 2 << "REPRESENTANTE";
        QTest::newRow("zona/representante, faturado") << 2 << 1 << "REPRESENTANTE";
    }
    // The grid is read by column arithmetic: two label columns, three columns per company, then
    // the total columns. Every detail cell is then recomputed with its own SQL statement from the
    // row's code and the company's position.
    void figuresMatchDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, measure);
        QFETCH(QString, keyColumn);
        auto s = openPivot();
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optQuantidade", measure);
        test::clickOption(s.get(), QString::fromUtf8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 3);
        // Nine columns do not belong to a company, so 18 columns give n = 3. Company k has its
        // orders in column 3k + 2 and its value in 3k + 4, while the total orders are in 3n + 3
        // and the total value in 3n + 5. For n = 3 the second company's value is in column 7 and
        // the total value in 14.
        const int n = (g->cols() - 9) / 3;
        QCOMPARE(n, 3);
        QCOMPARE(g->textMatrix(1, 2), QStringLiteral("Nro. Pedidos"));
        QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
        // Indexed by the optQuantidade option, so the order has to follow the option's: 0 total, 1
        // "faturado", 2 "saldo".
        static const char* valueCol[] = {"VALORPEDBRT", "VALORENTBRT", "VALORSALBRT"};
        // The join with PERMISSAOV keeps the sums to the companies the user may see, and needs one
        // row per company and user, since a second one would double every sum. The dates are
        // yyyymmdd texts, which compare in date order.
        const QString where = " FROM VIEWPVZONAREPRE, PERMISSAOV WHERE DATACAD >= '20250101' AND DATACAD <= '20261231' "
                              "AND STATUS = 'T' AND EMPRESA = CODIGOEMP AND MATRICULA = 'ADMIN' ";
        Database& db = Session.db();
        QCOMPARE(Whole(t->textMatrix(2, 3 * n + 5)), WholeOf(db, QString("SELECT SUM(") + valueCol[measure] + ")" + where));
        // The total adds up distinct orders per company, zone and key instead of counting distinct
        // numbers overall. Order 0000000001 in companies 01 and 02 counts as two.
        const qint64 orders =
            db.scalar("SELECT SUM(N) FROM (SELECT COUNT(DISTINCT PEDIDO) AS N" + where + " GROUP BY EMPRESA, ZONA, " +
                      keyColumn + ") X")->toLongLong();
        QCOMPARE(Whole(t->textMatrix(2, 3 * n + 3)), orders);
        // Counts the detail rows compared, so that a grid holding nothing but bold rows cannot
        // pass.
        int checked = 0;
        for (int r = 2; r < g->rows(); ++r) {
            // Bold rows are zone subtotals whose first column holds a zone, not a value of
            // keyColumn. They get their own check at the end.
            if (g->cellFontBoldAt(r, 0)) continue;
            const QString key = SqlEscape(g->textMatrix(r, 0));
            QString cond = " AND " + keyColumn + " = '" + key + "' ";
            if (summary == 2) {  // the zone of the representative's rows is the next bold row
                // A representative may appear under several zones, so the code alone would sum too
                // much. The search has no row limit: it relies on each zone's representatives
                // being closed by a bold row.
                int z = r;
                while (!g->cellFontBoldAt(z, 0)) ++z;
                cond += " AND ZONA = '" + g->textMatrix(z, 0) + "' ";
            }
            for (int k = 0; k < n; ++k) {
                // The column groups are in company order, so k = 2 stands for company '03'. The
                // leading zero fits one-digit codes, which the check for n = 3 above ensures.
                const QString company = " AND EMPRESA = '0" + QString::number(k + 1) + "' ";
                QCOMPARE(Whole(g->textMatrix(r, 3 * k + 4)),
                         WholeOf(db, QString("SELECT SUM(") + valueCol[measure] + ")" + where + cond + company));
                // DISTINCT because the view may hold several rows for one order, and the cell
                // counts orders.
                QCOMPARE(Whole(g->textMatrix(r, 3 * k + 2)),
                         db.scalar("SELECT COUNT(DISTINCT PEDIDO)" + where + cond + company)->toLongLong());
            }
            ++checked;
        }
        QVERIFY(checked > 0);
        // Zone rows of "Zona/Representante" sum their representatives.
        if (summary == 2) {
            // Works in one pass because a zone's bold row comes after its representatives: the sum
            // grows over the detail rows, is compared at the bold row and starts again from 0.
            // Order counts are used since they add up exactly, whereas amounts rounded to whole
            // units may not.
            qint64 sum = 0;
            for (int r = 2; r < g->rows(); ++r) {
                if (!g->cellFontBoldAt(r, 0)) {
                    sum += Whole(g->textMatrix(r, 3 * n + 3));
                    continue;
                }
                QCOMPARE(Whole(g->textMatrix(r, 3 * n + 3)), sum);
                sum = 0;
            }
        }
    }

    // Leaves optResumo alone, so the expected title also proves that the screen starts with the
    // "Zona/Representante" summary.
    void printTranscript() {
        auto s = openPivot();
        test::clickOption(s.get(), QString::fromUtf8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY(s->cmdImprimir()->isEnabled());
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("zona.pdf"));
        QVERIFY(QFileInfo(dir.filePath("zona.pdf")).size() > 0);
        QVERIFY(p.pageCount() >= 2);
        // The two heading rows are not counted.
        const int rows = s->grid()->rows() - 2;
        int bodyLines = 0;
        // Title, period and column headings are looked for on every page, so a heading printed on
        // the first page alone would fail.
        for (int page = 1; page <= p.pageCount(); ++page) {
            const QStringList text = p.pageText(page);
            QVERIFY2(text.join('\n').contains(QString::fromUtf8("KPXV -1.1.1- EMPRESA DEMO")), qPrintable(text.join('\n')));
            QVERIFY(text.join('\n').contains(QString::fromUtf8("PÁGINA :")));
            QVERIFY(text.join('\n').contains(
                QString::fromUtf8("PREVISÃO DE VENDA POR ZONA DE ATUAÇÃO POR DATA DE CADASTRO - POR EMPRESA - RESUMO POR: "
                                  "ZONA/REPRESENTANTE - EM ABERTO E CONCLUÍDO")));
            QVERIFY(text.join('\n').contains(QString::fromUtf8("PERÍODO DE: 01/01/2025 ATÉ 31/12/2026")));
            QVERIFY(text.join('\n').contains("NRO. PEDIDOS"));
            // Nothing past the page foot.
            QVERIFY(text.size() <= int(p.ScaleHeight() / p.TextHeight("H")) + 1);
            for (const QString& l : text) {
                // The full width of a line: a label of 29 characters and nine values of 14, 29 + 9
                // * 14 = 155.
                QVERIFY2(l.size() <= 155, qPrintable(l));
                // Counts lines that join a code and a name with " - ". The report title contains "
                // - " as well, so the count can exceed the rows and is compared below as a
                // minimum.
                if (l.contains(" - ") && !l.contains("KPXV")) ++bodyLines;
            }
        }
        QVERIFY(bodyLines >= rows);  // every row printed (each takes two lines with three companies)
        const QStringList last = p.pageText(p.pageCount());
        // Ends up with the weight of the last line that starts with TOTAL GERAL, and stays false
        // when there is none.
        bool totals = false;
        for (const auto& pt : p.transcript())
            if (pt.text.startsWith("TOTAL GERAL")) totals = pt.bold;
        QVERIFY(totals);
        QVERIFY(last.join('\n').contains("TOTAL GERAL"));
        // A row holds its values at fixed columns: 29 label, then 14 each.
        QVERIFY(s->cmdFim()->isEnabled());
    }

    // Goes through the export window that cmdGeraArq opens, giving it a path in a temporary folder
    // that is removed when the test ends.
    void exportFile() {
        auto s = openPivot();
        s->cmdConsultar()->click();
        s->cmdGeraArq()->click();
        ExportGrid* e = ExportGrid::current();
        QVERIFY(e);
        QCOMPARE(e->sourceScreen(), static_cast<QWidget*>(s.get()));
        QTemporaryDir dir;
        e->txtArqLog->setText(dir.filePath("ZONA.TXT"));
        e->exportFile();
        QFile f(dir.filePath("ZONA.TXT"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every line ends in a newline, so the split yields one empty piece after the last: a grid
        // of 20 rows gives 21 pieces, hence the 1 taken off in the comparison.
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Both heading rows and every result row, hidden company columns left out.
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        QVERIFY(lines[0].startsWith("C"));
        QVERIFY(lines[1].contains("Clientes Atv."));
        e->close();
    }

    // Summarised by zone, so one row stands for one zone and the drill-down can be compared both
    // with the row's total columns and with a direct sum for that zone.
    void drillDownAddsUpToTheCell() {
        auto s = openPivot();
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        const int n = (g->cols() - 9) / 3;
        // Row 2 is the first result row, below the two heading rows.
        doubleClickRow(g, 2);
        OrderDrillDown* d = s->findChild<OrderDrillDown*>();
        QVERIFY(d);
        // Waits for the orders to arrive, because the comparisons after it read them at once.
        QTRY_VERIFY(d->orders() > 0);
        QCOMPARE(d->orders(), Whole(g->textMatrix(2, 3 * n + 3)));
        const QString zone = SqlEscape(g->textMatrix(2, 0));
        // raw() holds 10000 units to one of currency. Adding half of that before the division
        // rounds to the nearest whole: 12345678 stands for 1234.5678 and gives 1235, the same
        // whole units that WholeOf() returns.
        QCOMPARE((d->grossTotal().raw() + 5000) / 10000,
                 WholeOf(Session.db(), "SELECT SUM(VALORPEDBRT) FROM VIEWPVZONAREPRE WHERE DATACAD >= '20250101' AND "
                                       "DATACAD <= '20261231' AND STATUS = 'T' AND ZONA = '" + zone + "'"));
        QCOMPARE(d->txtTotalApont->text(), FormatNumber(double(d->orders()), "###,###,##0"));
        d->close();
    }

    // Three queries that must end in a message, in one screen: a reversed zone range, a range
    // without data, and no order status chosen.
    void capacityAndValidation() {
        auto s = openPivot();
        auto* zi = s->findChild<QLineEdit*>(QString::fromUtf8("txtZonaAtuaçãoInicial"));
        auto* zf = s->findChild<QLineEdit*>(QString::fromUtf8("txtZonaAtuaçãoFinal"));
        zi->setText("20");
        zf->setText("10");
        s->cmdConsultar()->click();
        // value(0) gives an empty text when no message was shown, so the comparison fails with a
        // readable report where an index into the empty list would abort.
        QCOMPARE(MsgBox::texts().value(0), QString::fromUtf8("Zona de Atuação inicial deverá ser menor que o final"));
        QVERIFY(!s->cmdImprimir()->isEnabled());
        MsgBox::clearLog();
        // A valid range that no demo zone falls into. The query runs and finds nothing, after
        // which the query button must work again while the export stays disabled.
        zi->setText("ZY");
        zf->setText("ZZ");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), QString::fromUtf8("Não existe informação para os parâmetros informados."));
        QVERIFY(s->cmdConsultar()->isEnabled());
        QVERIFY(!s->cmdGeraArq()->isEnabled());
        MsgBox::clearLog();
        // The empty range ZY to ZZ still stands. Since the first message is the one about the
        // options, they are checked before the lack of data is reported.
        s->findChild<QCheckBox*>("chkAbertoHist")->setChecked(false);
        s->findChild<QCheckBox*>("chkConcluidoHist")->setChecked(false);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), QString::fromUtf8("Pelo menos uma das opções deverá ser selecionada."));
    }

    void enterChainAndMenu() {
        // The screens have to be registered first, because the lookups by menu code below depend
        // on it.
        registerSalesOrderScreens();
        QVERIFY(test::opensAs<ZonePivotScreen>("111"));
        QVERIFY(HasScreen("115"));
        auto s = openPivot();
        // Focus and key presses need an active window. Until there is one,
        // QApplication::focusWidget() may be null and the checks below would read through it.
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        auto* zi = s->findChild<QLineEdit*>(QString::fromUtf8("txtZonaAtuaçãoInicial"));
        zi->setFocus();
        QTest::keyClick(zi, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8("txtZonaAtuaçãoFinal"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtEmpresaInicial"));
        // This Return and the next go to whichever widget has the focus at that moment, so the box
        // in between is not named. What is checked is that the chain ends on the query button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->cmdConsultar()));
        // A final date before the initial one is refused in the final box.
        auto* fin = s->findChild<MaskEdit*>("txtEntregaFinal");
        MsgBox::clearLog();
        // 31/12/2024 lies one day before the initial date of 01/01/2025.
        test::typeDate(fin, "311224");
        QCOMPARE(MsgBox::texts().value(0), QString::fromUtf8("Data final deve ser maior ou igual a data inicial"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fin));
        // Equal to the initial date, which is the earliest final date accepted. The six digits
        // typed come back with a four-digit year.
        test::typeDate(fin, "010125");
        QCOMPARE(fin->value(), QStringLiteral("01012025"));
    }

    // An option click re-runs the query only while a result is on screen.
    void requeryRule() {
        auto s = openPivot();
        // Created after the screen is open, so it counts the queries of this test alone.
        QSignalSpy spy(s.get(), &QueryScreen::queried);
        test::clickOption(s.get(), "optResumo", 1);
        QCOMPARE(spy.count(), 0);
        s->cmdConsultar()->click();
        QCOMPARE(spy.count(), 1);
        test::clickOption(s.get(), "optResumo", 0);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(s->grid()->textMatrix(0, 1), QString::fromUtf8("Zona de Atuação"));
        // Clearing puts the summary back from 0 to 2, which changes the option just as a click
        // would. The count staying at 2 shows that this does not run the query again.
        s->cmdLimpar()->click();
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QCOMPARE(s->summaryKind(), 2);
        QCOMPARE(spy.count(), 2);
    }

    // One read of the main statement serves the company list: the column
    // groups are those of the list statement, and every row's key comes
    // from the main statement's rows of those companies.
    void companyListFromTheMainRows_data() {
        QTest::addColumn<int>("summary");
        QTest::newRow("zona") << 0;
        QTest::newRow("representante") << 1;
        QTest::newRow("zona/representante") << 2;
    }
    // Builds the expected companies and keys from the two views directly, then compares them with
    // the grid's headings and first column.
    void companyListFromTheMainRows() {
        QFETCH(int, summary);
        auto s = openPivot();
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), QString::fromUtf8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The rule: a company, zone or representative has a row when it has
        // orders registered in January (open and concluded, the view's "T"
        // rows) or a representative's quota within January, in a company
        // the user may see.
        const QString seen = " AND EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = " +
                             SqlQuote(Session.UserMatricula) + ")";
        // Lists the distinct values of one column over orders and quotas together. UNION drops
        // duplicates, so a key found in both views comes back once.
        auto january = [&](const QString& key) {
            return "SELECT " + key + " FROM VIEWPVZONAREPRE WHERE DATACAD >= '20250101' AND DATACAD <= '20250131' "
                   "AND STATUS = 'T'" + seen + " UNION SELECT " + key + " FROM VIEWCOTAITEMVV WHERE TIPOREP = 'R' "
                   "AND DATAINI >= '20250101' AND DATAFIN <= '20250131'" + seen;
        };
        CompanyPivot list(3, 7);
        list.load("SELECT EMPRESA FROM (" + january("EMPRESA") + ") C ORDER BY 1");
        FlexGrid* g = s->grid();
        // With a single company the comparison of the column groups would show nothing about their
        // order.
        QVERIFY(list.count() > 1);
        QCOMPARE(g->cols(), list.cols());
        for (int k = 0; k < list.count(); ++k) QCOMPARE(g->textMatrix(0, list.companyCol(k)), list.heading(k));
        QSet<QString> keys;
        // Keys are trimmed on both sides, as codes may carry trailing blanks. Comparing sets makes
        // a missing row and a surplus row fail alike, while a representative listed under two
        // zones counts once.
        for (Recordset rs = Session.db().openRecordset(january(summary == 0 ? "ZONA" : "REPRESENTANTE")); !rs.eof(); rs.moveNext())
            keys.insert(rs.text(0).trimmed());
        QSet<QString> shown;
        for (int r = 2; r < g->rows(); ++r)
            if (!g->cellFontBoldAt(r, 0)) shown.insert(g->textMatrix(r, 0).trimmed());
        QCOMPARE(shown, keys);
    }

    // A company past the ten column groups adds no rows of its own.
    void companyPastTheColumnsAddsNoRows() {
        test::TempDatabase small;
        small.createSchema();
        auto db = small.open();
        for (int c = 1; c <= 11; ++c) {
            const QString code = QString::number(c).rightJustified(2, '0');
            db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", code}, {"MATRICULA", kUser}});
            // All eleven companies use the same order number, and company 11 alone is in zone Z9.
            // A row for Z9 could therefore come from nowhere but the company without columns.
            db::InsertRow(*db, "VIEWPVZONAREPRE", {{"EMPRESA", code}, {"PEDIDO", "0000000001"}, {"ZONA", c == 11 ? "Z9" : "Z1"},
                                                   {"REPRESENTANTE", "R1"}, {"DATACAD", "20250105"}, {"DATAPREV", "20250110"},
                                                   {"STATUS", "T"}, {"VALORPEDBRT", 100.0}, {"QTDPEDIDA", 1}});
        }
        // Declared after the small database and before the session is switched to it, so it is
        // destroyed while that database still exists.
        const test::SessionGuard sessionGuard;
        small.makeSession();
        auto s = queryJanuaryByZone();
        QVERIFY(MsgBox::texts().contains(kMsgCapacityQuery));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 3 * 10 + 9);
        // Two heading rows and the one for Z1. A row for Z9 would make four.
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->textMatrix(2, 0), QStringLiteral("Z1"));
        // With ten groups the total orders are in column 3 * 10 + 3. The shared order number
        // counts once per company, which gives 10.
        QCOMPARE(s->totals()->textMatrix(2, 30 + 3), QStringLiteral("10"));
        s.reset();
    }

    // A small group of its own: eleven companies, and a zone where one
    // representative has orders and another only a quota.
    void elevenCompaniesAndDuplicateKeys() {
        test::TempDatabase small;
        small.createSchema();
        auto db = small.open();
        const QString user = kUser;
        for (int c = 1; c <= 11; ++c) {
            const QString code = QString::number(c).rightJustified(2, '0');
            db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", code}, {"MATRICULA", user}});
            // One order of 100 per company, so each company shown adds exactly 1 order and 100 to
            // the totals.
            db::InsertRow(*db, "VIEWPVZONAREPRE", {{"EMPRESA", code}, {"PEDIDO", "0000000001"}, {"ZONA", "Z1"},
                                                   {"REPRESENTANTE", "R1"}, {"DATACAD", "20250105"}, {"DATAPREV", "20250110"},
                                                   {"STATUS", "T"}, {"VALORPEDBRT", 100.0}, {"QTDPEDIDA", 1}});
        }
        // Company 01: R2 has a quota in Z1 and no order; R1 a quota too.
        db::InsertRow(*db, "VIEWCOTAITEMVV", {{"EMPRESA", "01"}, {"ZONA", "Z1"}, {"TIPOREP", "R"}, {"REPRESENTANTE", "R2"},
                                              {"DATAINI", "20250101"}, {"DATAFIN", "20250131"}, {"VALORCOTA", 500.0}});
        // Gives the representative with an order a quota as well. Matching orders to quotas by
        // zone alone would pair R1's order with both quota rows and count it twice.
        db::InsertRow(*db, "VIEWCOTAITEMVV", {{"EMPRESA", "01"}, {"ZONA", "Z1"}, {"TIPOREP", "R"}, {"REPRESENTANTE", "R1"},
                                              {"DATAINI", "20250101"}, {"DATAFIN", "20250131"}, {"VALORCOTA", 300.0}});
        const test::SessionGuard sessionGuard;
        small.makeSession();
        auto s = queryJanuaryByZone();
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        // Ten column groups, and the user is told that more exist.
        QCOMPARE(g->cols(), 3 * 10 + 9);
        QVERIFY(MsgBox::texts().contains(kMsgCapacityQuery));
        QCOMPARE(g->rows(), 3);
        // Company 01's row: the order of R1 kept, the zone's quota once.
        QCOMPARE(g->textMatrix(2, 2), QStringLiteral("1"));
        // 500 of R2 and 300 of R1, although R2 has no order.
        QCOMPARE(g->textMatrix(2, 3), QStringLiteral("800"));
        QCOMPARE(g->textMatrix(2, 4), QStringLiteral("100"));
        // The totals hold the ten companies shown, never the eleventh.
        QCOMPARE(t->textMatrix(2, 30 + 3), QStringLiteral("10"));
        QCOMPARE(t->textMatrix(2, 30 + 4), QStringLiteral("800"));
        // Ten orders of 100. The eleventh company would make it 1.100.
        QCOMPARE(t->textMatrix(2, 30 + 5), QString::fromUtf8("1.000"));
        // Value over quota: 1000 / 800 = 125 %. With the eleventh company's order it would be
        // 137.5 %.
        QCOMPARE(t->textMatrix(2, 30 + 6), QStringLiteral("125 %"));
        s.reset();
    }

    // Fills two of the seven situations and leaves the others empty, so that counts, sums and
    // averages are checked for ordinary, very large and missing data.
    void dashboard() {
        test::TempDatabase small;
        small.createSchema();
        auto db = small.open();
        for (const char* c : {"01", "02"}) db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", c}, {"MATRICULA", kUser}});
        // Ten orders worth 1.005,00 in all; two companies share order numbers.
        for (int i = 0; i < 10; ++i)
            db::InsertRow(*db, "VIEWPVPEDIDOESTQ", {{"EMPRESA", i < 5 ? "01" : "02"}, {"UNIDADE", "U1"},
                                                    {"PEDIDO", QString::number(i % 5).rightJustified(10, '0')},
                                                    {"VALORSALBRT", i == 0 ? 105.0 : 100.0}});
        // Beyond 2.147.483.647 in one situation.
        for (int i = 0; i < 3; ++i)
            db::InsertRow(*db, "VIEWPVSUSPENSOS", {{"EMPRESA", "01"}, {"UNIDADE", "U1"},
                                                   {"PEDIDO", QString::number(i).rightJustified(10, '0')},
                                                   {"VALORPEDBRT", 1000000000.0}});
        const test::SessionGuard sessionGuard;
        small.makeSession();
        auto s = std::make_unique<StatusDashboardScreen>();
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        // One heading row and seven situations, which keep their rows even without orders.
        QCOMPARE(g->rows(), 8);
        QCOMPARE(g->textMatrix(0, 0), QStringLiteral("Grupo de Empresas"));
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("PENDENTES POR ESTOQUE"));
        // Numbers 0 to 4 occur in both companies. Ten shows that orders are told apart by company
        // and number, since the numbers alone would give 5.
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("10"));
        QCOMPARE(g->textMatrix(1, 2), QString::fromUtf8("1.005,00"));
        // The average per order: 1005 / 10 = 100.5.
        QCOMPARE(g->textMatrix(1, 3), QString::fromUtf8("100,50"));
        // Three orders of 1,000,000,000 each, a sum that a signed 32-bit integer cannot hold.
        QCOMPARE(g->textMatrix(7, 2), QString::fromUtf8("3.000.000.000,00"));
        QCOMPARE(g->textMatrix(7, 3), QString::fromUtf8("1.000.000.000,00"));
        QCOMPARE(g->textMatrix(2, 1), QStringLiteral("0"));
        // With no orders there is nothing to divide by, and the average shows as zero.
        QCOMPARE(g->textMatrix(2, 3), QStringLiteral("0,00"));
        // A lone 5 becomes "5 ", which sorts after "10": refused.
        s->findChild<QLineEdit*>("txtEmpresaInicial")->setText("5");
        s->findChild<QLineEdit*>("txtEmpresaFinal")->setText("10");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), QString::fromUtf8("Empresa inicial deve ser menor ou igual a final."));
        // Print: one page, the seven rows.
        s->findChild<QLineEdit*>("txtEmpresaInicial")->setText("00");
        s->findChild<QLineEdit*>("txtEmpresaFinal")->setText("99");
        Printer& p = SystemPrinter();
        // The printer object is shared by the whole program, so pages printed by earlier tests
        // would otherwise still be in its transcript.
        p.clearTranscript();
        // The answer has to be waiting before the click, as the print dialog asks for it while the
        // click is being handled.
        PrintDialog::queueAnswer(true, Printer::Landscape);
        s->cmdImprimir()->click();
        const QString page = p.pageText(1).join('\n');
        QVERIFY2(page.contains(QString::fromUtf8("SITUAÇÃO GERAL DE PEDIDOS")), qPrintable(page));
        QVERIFY(page.contains("GRUPO DE EMPRESAS"));
        QVERIFY(page.contains("PEDIDOS SUSPENSOS"));
        s.reset();
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstDbZonePivot)
#include "tst_db_zone_pivot.moc"
