// The ABC ranking of representatives, driven as a user drives it: the six
// periods on a demo whose reference month is the server's month, against
// direct sums; the shares, sort, chart and printout on a small fixture.
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "abc_representative.h"
#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "lookups.h"
#include "msgbox.h"
#include "printer.h"
#include "ranking_chart.h"
#include "register_invoicing_screens.h"
#include "report.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// The direct sums in periods() spell this user out in their SQL, so both must change together.
const QString kUser = QStringLiteral("VENDAS");

std::unique_ptr<AbcRepresentativeScreen> open() { return test::showScreen<AbcRepresentativeScreen>(1100, 700); }
} // namespace

// The tests work on two kinds of data: the class-wide demo, reopened as a fresh session by init()
// before each test and data row, and small fixtures that a test opens for itself when it needs
// exact figures.
class TstDbAbcRepresentative : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QDate month;  // the first day of the server's month

    // A fixture of its own: two representatives invoicing 300 and 100 in
    // the server's month, and one without a partner row.
    std::unique_ptr<test::TempDatabase> fixture(const QList<std::pair<QString, double>>& values) {
        // Only codes 00001 and 00002 get a partner row. A value under another code, such as 00009,
        // therefore stands for a representative without a name.
        return test::fixtureDatabase(kUser, [&](Database& db) {
            for (int r = 1; r <= 2; ++r)
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", QString("0000%1").arg(r)},
                                               {"AEMPR_NOME_ABREV", QString("REPRES %1").arg(r)}});
            QList<db::Row> rows;
            // Each value is booked in company 01 and the server's month, so the fixture has
            // figures only for periods that include the current month.
            for (const auto& [rep, value] : values)
                rows << db::Row{{"EMPRESA", "01"}, {"ANOMES", month.toString("yyyyMM")}, {"REPRESENTANTE", rep}, {"VALOR", value}};
            db::InsertRows(db, "VIEWFTFAMILIAITEM", rows);
        }, ".");
    }

private slots:
    void initTestCase() {
        tdb = test::openServerDayDemo(5, kUser, &month, true);
        // Set back to the first day so that adding months never runs into a shorter month and the
        // dates compare cleanly as whole months.
        month = QDate(month.year(), month.month(), 1);
        Database* db = &Session.db();
        // The previous month's invoicing again in the current one, so that
        // every period holds some.
        const QString cols = "EMPRESA, ANOMES, FAMILIA, COD_ITEM, TIPOCLI, CLIENTE, UF, TIPOREPRESENTANTE, REPRESENTANTE, "
                             "ZONAATUACAO, QUANTIDADE, VALOR";
        // Emptying the month first keeps the copy from adding to rows already there; afterwards
        // the current month holds exactly the previous month's rows.
        db->execute("DELETE FROM VIEWFTFAMILIAITEM WHERE ANOMES = '" + month.toString("yyyyMM") + "'");
        // ANOMES is replaced only in the SELECT list: in March 2026 the rows of 202602 are
        // inserted again as 202603.
        db->execute("INSERT INTO VIEWFTFAMILIAITEM (" + cols + ") SELECT " +
                    QString(cols).replace("ANOMES", "'" + month.toString("yyyyMM") + "'") +
                    " FROM VIEWFTFAMILIAITEM WHERE ANOMES = '" + month.addMonths(-1).toString("yyyyMM") + "'");
    }
    void init() { test::freshSession(*tdb); }

    // The six periods from the server's date: first month, last month and
    // the divisor of the means; every row against a direct sum.
    void periods_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("months");
        // The rows can use the month because initTestCase() runs before any data function. The
        // current year divides by the months so far: 3 in March, 1 in January.
        QTest::newRow("Ano Atual") << 0 << QDate(month.year(), 1, 1) << month << month.month();
        QTest::newRow(u8("Mês Atual").toUtf8().constData()) << 1 << month << month << 1;
        // The rolling periods stop at the previous month: from March 2026, twelve months are
        // 202503 to 202602.
        QTest::newRow("Ult. 12 meses") << 2 << month.addMonths(-12) << month.addMonths(-1) << 12;
        QTest::newRow("Ult. 6 meses") << 3 << month.addMonths(-6) << month.addMonths(-1) << 6;
        QTest::newRow("Ult. 3 meses") << 4 << month.addMonths(-3) << month.addMonths(-1) << 3;
        QTest::newRow(u8("Mês Anterior").toUtf8().constData()) << 5 << month.addMonths(-1) << month.addMonths(-1) << 1;
    }
    void periods() {
        QFETCH(int, option);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, months);
        auto s = open();
        test::clickOption(s.get(), u8("optOpçãoEmp"), option);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(s->period().firstMonth(), first.toString("yyyyMM"));
        QCOMPARE(s->period().lastMonth(), last.toString("yyyyMM"));
        QCOMPARE(s->period().months, months);
        // The month bounds come from the expected dates and not from the screen, so a wrong period
        // on the screen also shows up in the sums.
        const QString where = " WHERE ANOMES >= '" + first.toString("yyyyMM") + "' AND ANOMES <= '" + last.toString("yyyyMM") +
                              "' AND EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS')";
        QMap<QString, Currency> direct;
        Currency total;
        Recordset rs = Session.db().openRecordset("SELECT REPRESENTANTE, SUM(VALOR) FROM VIEWFTFAMILIAITEM" + where +
                                                  " GROUP BY REPRESENTANTE");
        for (; !rs.eof(); rs.moveNext()) {
            // Amounts are kept by trimmed code while the total is built from the same rows, so
            // shares and total rest on one query.
            direct[rs.text(0).trimmed()] = rs.money(1);
            total += rs.money(1);
        }
        rs.close();
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), QStringLiteral("Representante"));
        QCOMPARE(g->rows() - 1, direct.size());
        QVERIFY(direct.size() > 1);
        double previous = 1e9;
        for (int r = 1; r < g->rows(); ++r) {
            const QString label = g->textMatrix(r, 0);
            const QString code = label.section('-', 0, 0);
            // The label is the code, a hyphen and the short name. Rebuilding it from its own code
            // checks the name lookup, while the amounts below check that the code is right.
            QCOMPARE(label, code + "-" + GetRepresentativeName(code, NameMode::Short));
            const Currency v = direct.value(code);
            QCOMPARE(g->textMatrix(r, 1), FormatNumber(v, "##,###,##0"));
            // The divisor is the number of months in the period, not the number with invoicing.
            QCOMPARE(g->textMatrix(r, 2), FormatNumber(v / int64_t(months), "##,###,##0"));
            QCOMPARE(g->textMatrix(r, 3), FormatNumber(100.0 * (v / total), "##,###,##0.00") + " %");
            const double share = ToNumber(g->textMatrix(r, 6));
            // Equal shares may follow one another, so only a rise counts as an error. The
            // comparison uses column 6, which is not cut to the two decimals shown.
            QVERIFY(share <= previous);
            previous = share;
        }
        QCOMPARE(s->totals()->textMatrix(0, 0), QStringLiteral("Representante"));
        QCOMPARE(s->totals()->textMatrix(1, 1), FormatNumber(total, "##,###,##0"));
        QCOMPARE(s->totals()->textMatrix(1, 2), FormatNumber(total / int64_t(months), "##,###,##0"));
        QVERIFY(s->cmdGrafPos()->isEnabled());
    }

    // 300 and 100: 75,00 % and 25,00 %, the 300 first; a representative
    // without a partner row shows its code and "-"; the first click on
    // "Participação" sorts ascending; the chart by share.
    void sharesSortAndChart() {
        // Declared first so that it is destroyed last, after the screen and the fixture databases.
        const test::SessionGuard sessionGuard;
        // The smaller amount goes in first and has the lower code, so the expected order can come
        // only from the ranking.
        auto f = fixture({{"00001", 100}, {"00002", 300}});
        auto s = open();
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(test::columnTexts(g, 0), QStringList({"00002-REPRES 2", "00001-REPRES 1"}));
        // 300 of 400 is 75 % and 100 of 400 is 25 %.
        QCOMPARE(test::columnTexts(g, 3), QStringList({"75,00 %", "25,00 %"}));
        QCOMPARE(test::columnTexts(g, 1), QStringList({"300", "100"}));
        QCOMPARE(s->totals()->textMatrix(1, 0), QStringLiteral("Total Geral"));
        QCOMPARE(s->totals()->textMatrix(1, 1), QStringLiteral("400"));
        QCOMPARE(s->totals()->textMatrix(1, 3), QString());
        // The flag decides the direction of the next heading click, so it is read before the
        // click: false sorts ascending and puts 25,00 % first.
        const bool toggle = s->headingSort()->toggle();
        test::clickCell(g, 0, 3);
        QCOMPARE(test::columnTexts(g, 3), toggle ? QStringList({"75,00 %", "25,00 %"}) : QStringList({"25,00 %", "75,00 %"}));
        // The grid may now have the smaller share on top; the first chart slot must still be the
        // 75 % representative.
        RankingChart* c = s->showChart();
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), u8("ABC Faturamento por Representante"));
        QCOMPARE(c->title(), u8("% de Participação"));
        QCOMPARE(c->chartSlots()[0].label, QString("00002-REPRES 2"));
        QCOMPARE(c->chartSlots()[0].value, 75.0);
        QCOMPARE(c->chartSlots()[1].value, 25.0);
        delete c;
        // The screen is closed before another fixture is opened for the session.
        s.reset();
        // One representative, with no partner row: no chart.
        auto f2 = fixture({{"00009", 50}});
        s = open();
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QCOMPARE(test::columnTexts(s->grid(), 0), QStringList({"00009-"}));
        QCOMPARE(test::columnTexts(s->grid(), 3), QStringList({"100,00 %"}));
        // A single row is too little for a chart: the result is null and a message tells the user.
        QVERIFY(!s->showChart());
        QCOMPARE(MsgBox::texts(), QStringList{"Dados insuficientes para gerar um grafico"});
        // The second fixture was created after the screen variable and would be destroyed before
        // it, so the screen is closed here while its database still exists.
        s.reset();
    }

    // Companies outside the data, and a range out of order.
    void refusals() {
        auto s = open();
        // Keyboard focus is reported only for an active window, and the check below needs it.
        QApplication::setActiveWindow(s.get());
        s->findChild<QLineEdit*>("txtEmpresaInicial")->setText("90");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        // The focus may move only once events are processed, so the comparison is retried. After
        // the message it belongs on the first period option.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), u8("optOpçãoEmp_0"));
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(!s->cmdGrafPos()->isEnabled());
        // The next comparison expects exactly one message, so the earlier one must go.
        MsgBox::clearLog();
        s->findChild<QLineEdit*>("txtEmpresaInicial")->setText("9");
        // 9 to 00 is out of order whether compared as numbers or as text.
        s->findChild<QLineEdit*>("txtEmpresaFinal")->setText("00");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Empresa inicial deve ser menor ou igual a final.")});
        // "Limpar": "Ano Atual", the defaults, no query.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 3);
        // Option 3 was chosen just before, so finding option 0 afterwards proves that the button
        // reset it.
        s->cmdLimpar()->click();
        QCOMPARE(s->periodOption(), 0);
        QCOMPARE(s->findChild<QLineEdit*>("txtEmpresaInicial")->text(), QString("00"));
    }

    // The printout: the header with the period's months without their
    // leading zero, two lines a representative, the total; in "Mês Atual"
    // the period has no closing parenthesis.
    void print() {
        const test::SessionGuard sessionGuard;
        auto f = fixture({{"00001", 100}, {"00002", 300}});
        auto s = open();
        // No period is chosen, so the default current year applies, which includes the month the
        // fixture invoices in.
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("abc.pdf"));
        QCOMPARE(p.pageCount(), 1);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.2.3- EMPRESA DEMO")), qPrintable(text));
        // The title fills 40 characters, so the period at column 41 follows it directly. In March
        // 2026 it reads "- DE 1/2026 ATÉ 3/2026".
        const QString year = Compose({{1, u8("ABC FATURAMENTO POR REPRESENTANTE EM R$ ")},
                                      {41, u8("- DE 1/") + month.toString("yyyy") + u8(" ATÉ ") + month.toString("M/yyyy")},
                                      {72, u8("- EMPRESA DE: 00 ATÉ 99")},
                                      {133, "DATA :"}});
        QVERIFY2(text.contains(year), qPrintable(text));
        // 13 letters and 96 spaces bring the first figure heading to offset 109, just left of the
        // 15-wide amount field that starts at 110.
        QVERIFY(text.contains(QRegularExpression(u8("^REPRESENTANTE {96}TOTAL NO PERÍODO MÉDIA NO PERÍODO PARTICIPAÇÃO$"),
                                                 QRegularExpression::MultilineOption)));
        // The whole line has to match the expression, hence the ".*" at its end.
        const int first = page.indexOf(QRegularExpression("^00002-REPRES 2 .*"));
        QVERIFY(first > 0);
        QCOMPARE(page[first].size(), 155);
        QCOMPARE(page[first].mid(110, 15).trimmed(), QString("300"));
        // The share is the last field of the 155-character line, so its 12 characters are taken
        // from the right.
        QCOMPARE(page[first].right(12).trimmed(), QString("75,00 %"));
        QVERIFY(page[first + 1].trimmed().isEmpty());
        QVERIFY(page[first + 2].startsWith("00001-REPRES 1"));
        // Two lines a representative: the first row at +0, the second at +2 and the total at +4.
        QVERIFY(page[first + 4].startsWith("TOTAL GERAL" + QString(19, ' ')));
        QCOMPARE(page[first + 4].mid(110, 15).trimmed(), QString("400"));
        // Printing follows the change of period without a click on "Consultar", so the print
        // button has to pick up the new option itself.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        Printer& p2 = test::printToPdf(s->cmdImprimir(), dir.filePath("mes.pdf"));
        const QString current = p2.pageText(1).join('\n');
        QVERIFY2(current.contains(u8("R$ - NO MÊS ATUAL (") + month.toString("M/yyyy") + "  "), qPrintable(current));
        // The chart must still be on offer after printing.
        QVERIFY(s->cmdGrafPos()->isEnabled());
        s.reset();
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<AbcRepresentativeScreen>("1223"));
    }
};

// Supplies main(), which creates the application object the widgets need and runs the private
// slots. The .moc include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TstDbAbcRepresentative)
#include "tst_db_abc_representative.moc"
