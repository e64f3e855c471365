// The ABC ranking of invoicing by customer, customer group, market, state,
// region and zone, driven as a user drives it on a demo whose reference
// day is the server's day: the period presets, every grouping against
// direct sums, a state of two regions, the heading sort and the chart, the
// printout.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "abc_customer.h"
#include "abc_ranking.h"
#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "msgbox.h"
#include "printer.h"
#include "ranking_chart.h"
#include "register_invoicing_screens.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
std::unique_ptr<AbcCustomerScreen> open() { return test::showScreen<AbcCustomerScreen>(1100, 700); }
QString keyOf(const QString& label) { return label.section(" - ", 0, 0).trimmed(); }
const QString kMine = " AND EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS')";
} // namespace

class TstDbAbcCustomer : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QDate today;

    // key -> value of a statement of two columns, keys trimmed (and cut by `keyOf`).
    static QMap<QString, Currency> sums(const QString& sql, const std::function<QStringList(const QString&)>& keysOf = {}) {
        QMap<QString, Currency> m;
        Recordset rs = Session.db().openRecordset(sql);
        for (; !rs.eof(); rs.moveNext()) {
            const QString k = rs.text(0).trimmed();
            for (const QString& key : keysOf ? keysOf(k) : QStringList{k}) m[key] += rs.money(1);
        }
        return m;
    }

private slots:
    void initTestCase() {
        tdb = test::openServerDayDemo(11, QStringLiteral("VENDAS"), &today);
        Database* db = &Session.db();
        // On a month's first day nothing is invoiced yet in it: the month
        // before is invoiced again, so every preset holds invoicing.
        const QString current = today.toString("yyyyMM");
        if (db->scalar("SELECT COUNT(*) FROM VIEWFTDEMOSTRAFAT WHERE ANOMES = '" + current + "'")->toInt() == 0) {
            const QString cols = "EMPRESA, ANOMES, NUMNOTA, UF, MERCADO, ROTA, ZONAATUACAO, TIPOCLI, CLIENTE, TIPOREP, "
                                 "REPRESENTANTE, VALORV";
            db->execute("INSERT INTO VIEWFTDEMOSTRAFAT (" + cols + ") SELECT " + QString(cols).replace("ANOMES", "'" + current + "'") +
                        " FROM VIEWFTDEMOSTRAFAT WHERE ANOMES = '" + today.addMonths(-1).toString("yyyyMM") + "'");
        }
    }
    void init() { test::freshSession(*tdb); }

    // Every preset through the screen: its months from the server's date;
    // "Ult." periods end with the month before.
    void presets_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("firstBack");  // months before the current one
        QTest::addColumn<int>("lastBack");
        const int ytd = today.month();
        QTest::newRow("Ano Atual") << 0 << ytd << ytd - 1 << 0;
        QTest::newRow(u8("Mês Atual").toUtf8().constData()) << 1 << 1 << 0 << 0;
        QTest::newRow("Ult. 12 meses") << 2 << 12 << 12 << 1;
        QTest::newRow("Ult. 6 meses") << 3 << 6 << 6 << 1;
        QTest::newRow("Ult. 3 meses") << 4 << 3 << 3 << 1;
        QTest::newRow(u8("Mês Anterior").toUtf8().constData()) << 5 << 1 << 1 << 1;
    }
    void presets() {
        QFETCH(int, option);
        QFETCH(int, months);
        QFETCH(int, firstBack);
        QFETCH(int, lastBack);
        auto s = open();
        test::clickOption(s.get(), u8("optOpçãoEmp"), option);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        const QDate month(today.year(), today.month(), 1);
        QCOMPARE(s->period().months, months);
        QCOMPARE(s->period().first, month.addMonths(-firstBack));
        QCOMPARE(s->period().last, month.addMonths(-lastBack));
        // The mean divides by the months counted.
        QCOMPARE(s->totals()->textMatrix(1, 2), FormatNumber(s->ranking().total() / int64_t(months), "##,###,##0"));
        if (option == 2) QVERIFY(s->period().last < month);
    }

    // Every grouping against direct sums of the user's companies: values,
    // means, shares and the descending order; markets to zones total every
    // partner kind, the rows count customers only.
    void groupings_data() {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QString>("heading");
        QTest::newRow("Cliente") << 0 << "Cliente";
        QTest::newRow("Grupo de Clientes") << 1 << "Grupo de Clientes";
        QTest::newRow("Mercado") << 2 << "Mercado";
        QTest::newRow("UF") << 3 << "UF";
        QTest::newRow(u8("Região").toUtf8().constData()) << 4 << u8("Região");
        QTest::newRow("Zona") << 5 << u8("Zona de Atuação");
    }
    void groupings() {
        QFETCH(int, grouping);
        QFETCH(QString, heading);
        // A carrier's invoice: in the totals of markets to zones, in no row.
        const QString month = today.addMonths(-1).toString("yyyyMM");
        Session.db().execute("INSERT INTO VIEWFTDEMOSTRAFAT (EMPRESA, ANOMES, NUMNOTA, UF, MERCADO, ZONAATUACAO, TIPOCLI, "
                             "CLIENTE, VALORV) VALUES ('01', '" + month + "', '999999999', 'SP', 'INTERNO', '01', 'T', '00201', 1000)");
        auto s = open();
        test::clickOption(s.get(), "optResumo", grouping);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 2);
        s->cmdConsultar()->click();
        Session.db().execute("DELETE FROM VIEWFTDEMOSTRAFAT WHERE NUMNOTA = '999999999'");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        const AbcPeriod p = s->period();
        const QString where = " WHERE ANOMES >= '" + p.firstMonth() + "' AND ANOMES <= '" + p.lastMonth() + "'" + kMine;
        QMap<QString, Currency> direct;
        const char* const columns[] = {"CLIENTE", nullptr, "MERCADO", "UF", "UF", "ZONAATUACAO"};
        if (grouping == 1) {
            direct = sums("SELECT P.AEMPR_CGC, SUM(F.VALORV) FROM VIEWFTDEMOSTRAFAT F, SUPAEMPR P" + QString(where).replace("ANOMES", "F.ANOMES").replace("EMPRESA IN", "F.EMPRESA IN") +
                              " AND F.TIPOCLI = 'C' AND P.AEMPR_TIPO = 'C' AND P.AEMPR_CODIGO = F.CLIENTE AND P.AEMPR_CGC_CPF = ' ' GROUP BY P.AEMPR_CGC",
                          [](const QString& cgc) { return QStringList{cgc.mid(1, 8)}; });
        } else {
            QMap<QString, QStringList> regions;
            for (Recordset rs = Session.db().openRecordset("SELECT UF, REGIAO FROM VIEWUFREGIAO"); !rs.eof(); rs.moveNext())
                regions[rs.text(0).trimmed()] << rs.text(1).trimmed();
            direct = sums(QString("SELECT ") + columns[grouping] + ", SUM(VALORV) FROM VIEWFTDEMOSTRAFAT" + where +
                              " AND TIPOCLI = 'C' GROUP BY " + columns[grouping],
                          [&](const QString& k) { return grouping == 4 ? regions.value(k) : QStringList{k}; });
        }
        Currency total;
        if (grouping <= 1) {
            for (const Currency& v : direct) total += v;
        } else {
            const QString regionOnly = grouping == 4 ? " AND UF IN (SELECT UF FROM VIEWUFREGIAO)" : "";
            total = Currency::fromVariant(*Session.db().scalar("SELECT SUM(VALORV) FROM VIEWFTDEMOSTRAFAT" + where + regionOnly));
            total += Currency::fromInt(1000);  // the carrier's, deleted since
        }
        QVERIFY(direct.size() > 1);
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), heading);
        QCOMPARE(g->rows() - 1, direct.size());
        QCOMPARE(s->totals()->textMatrix(1, 1), FormatNumber(total, "##,###,##0"));
        double previous = 1e9;
        for (int r = 1; r < g->rows(); ++r) {
            const QString key = keyOf(g->textMatrix(r, 0));
            QVERIFY2(direct.contains(key), qPrintable(key));
            const Currency v = direct.value(key);
            QCOMPARE(g->textMatrix(r, 1), FormatNumber(v, "##,###,##0"));
            QCOMPARE(g->textMatrix(r, 2), FormatNumber(v / int64_t(12), "##,###,##0"));
            const double share = 100.0 * (v / total);
            QCOMPARE(g->textMatrix(r, 3), FormatNumber(share, "##,###,##0.00") + " %");
            const double key6 = ToNumber(g->textMatrix(r, 6));
            QVERIFY(qAbs(key6 - share) < 1e-6);
            QVERIFY(key6 <= previous);
            previous = key6;
        }
        // The row's name follows its key.
        const QString first = g->textMatrix(1, 0);
        QVERIFY2(first.contains(QRegularExpression("^\\S.* - \\S")), qPrintable(first));
    }

    // A state listed under two regions counts in both region rows and once
    // in the total, so the shares add up to more than 100 %.
    void stateOfTwoRegions() {
        Session.db().execute("INSERT INTO VIEWUFREGIAO (UF, REGIAO) VALUES ('SP', 'SUL')");
        auto s = open();
        test::clickOption(s.get(), "optResumo", 4);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 2);
        s->cmdConsultar()->click();
        Session.db().execute("DELETE FROM VIEWUFREGIAO WHERE UF = 'SP' AND REGIAO = 'SUL'");
        const AbcPeriod p = s->period();
        const QString where = " WHERE ANOMES >= '" + p.firstMonth() + "' AND ANOMES <= '" + p.lastMonth() + "'" + kMine;
        const QMap<QString, Currency> byState = sums("SELECT UF, SUM(VALORV) FROM VIEWFTDEMOSTRAFAT" + where + " GROUP BY UF");
        QVERIFY(byState.value("SP") > Currency());
        FlexGrid* g = s->grid();
        QMap<QString, QString> shown;
        double shares = 0;
        for (int r = 1; r < g->rows(); ++r) {
            shown[keyOf(g->textMatrix(r, 0))] = g->textMatrix(r, 1);
            shares += ToNumber(g->textMatrix(r, 6));
        }
        const Currency south = byState.value("PR") + byState.value("SC") + byState.value("RS");
        QCOMPARE(shown.value("SUL"), FormatNumber(south + byState.value("SP"), "##,###,##0"));
        Currency total;
        for (const Currency& v : byState) total += v;
        QCOMPARE(s->totals()->textMatrix(1, 1), FormatNumber(total, "##,###,##0"));
        QVERIFY(shares > 100.5);
        QCOMPARE(g->textMatrix(1, 0).section(" - ", 1), u8("Região Sudeste"));
    }

    // Heading clicks toggle one direction flag; the chart button ranks by
    // share again and charts the first ten rows and "OUTRAS".
    void headingSortAndChart() {
        auto s = open();
        test::clickOption(s.get(), "optResumo", 0);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 2);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() > 12);
        auto ordered = [g](int col, bool ascending) { return test::numbersOrdered(g, col, ascending); };
        test::clickCell(g, 0, 3);
        QVERIFY(ordered(6, true));
        test::clickCell(g, 0, 3);
        QVERIFY(ordered(6, false));
        test::clickCell(g, 0, 2);
        QVERIFY(ordered(5, true));
        test::clickCell(g, 0, 0);  // descending: the codes read as numbers
        for (int r = 2; r < g->rows(); ++r) QVERIFY(keyOf(g->textMatrix(r - 1, 0)).toInt() > keyOf(g->textMatrix(r, 0)).toInt());
        RankingChart* c = s->showChart();
        QVERIFY(c);
        QVERIFY(ordered(6, false));
        QCOMPARE(c->windowTitle(), u8("ABC Faturamento por Cliente"));
        const QString mismatch = test::rankingChartMismatch(c, g);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        delete c;
        // The group caption keeps its two blanks; one row is too few.
        test::clickOption(s.get(), "optResumo", 1);
        QCOMPARE(s->chartCaption(), u8("ABC Faturamento  por Grupo de Clientes"));
        s->findChild<QLineEdit*>("txtEmpresaInicial")->setText("01");
        s->findChild<QLineEdit*>("txtEmpresaFinal")->setText("01");
        s->findChild<QLineEdit*>("txtUFInicial")->setText("SP");
        s->findChild<QLineEdit*>("txtUFFinal")->setText("SP");
        test::clickOption(s.get(), "optResumo", 3);
        QCOMPARE(g->rows(), 2);
        MsgBox::clearLog();
        s->cmdGrafPos()->click();
        QCOMPARE(MsgBox::texts(), QStringList{"Dados insuficientes para gerar um grafico"});
    }

    // The printout: the header's filter line, rows in the grid's order, a
    // new page when the counter + 2 reaches the page: 25 rows fill a page of
    // 60 lines under a 9-line header, and the totals go to page 2.
    void printout() {
        auto s = open();
        test::clickOption(s.get(), "optResumo", 0);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("abc.pdf"));
        const QString text = p.pageText(1).join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.5- EMPRESA DEMO")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u8("^ABC FATURAMENTO POR CLIENTE EM R\\$ {99}DATA :"),
                                                  QRegularExpression::MultilineOption)),
                 qPrintable(text));
        const QString filters = Compose({{1, u8("NO MÊS ATUAL (") + today.toString("M/yyyy")},
                                         {37, u8("EMPRESA DE: 00 ATÉ 99")},
                                         {63, u8("UF DE: ") + QString(2, ' ') + u8(" ATÉ ZZ")},
                                         {84, u8("MERCADO DE: ") + QString(10, ' ') + u8(" ATÉ ZZZZZZZZZZ")},
                                         {126, u8("ZONA DE ATUAÇÃO DE: ") + QString(2, ' ') + u8(" ATÉ ZZ")}});
        QVERIFY2(text.contains(filters), qPrintable(text));
        QVERIFY(text.contains(QRegularExpression(u8("^CLIENTE {102}TOTAL NO PERÍODO MÉDIA NO PERÍODO PARTICIPAÇÃO$"),
                                                 QRegularExpression::MultilineOption)));
        QVERIFY(!text.contains(u8("NO MÊS ATUAL (") + today.toString("M/yyyy") + ")"));
        // 25 rows on a page of 60 lines.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 2);
        QVERIFY(g->rows() > 26);
        g->setRows(26);
        Printer& q = test::printReport(s.get(), 60, dir.filePath("p60.pdf"), [&](Report& r) { s->printBody(r); });
        QCOMPARE(q.pageCount(), 2);
        QStringList rows;
        for (const QString& l : q.pageText(1))
            if (l.endsWith(" %")) rows << l;
        QCOMPARE(rows.size(), 25);
        for (int r = 1; r <= 25; ++r) {
            QCOMPARE(rows[r - 1].left(g->textMatrix(r, 0).size()), g->textMatrix(r, 0));
            QCOMPARE(rows[r - 1].mid(110, 15).trimmed(), g->textMatrix(r, 1));
            QCOMPARE(rows[r - 1].mid(143, 12).trimmed(), g->textMatrix(r, 3));
        }
        const QStringList page2 = q.pageText(2);
        const int total = page2.indexOf(QRegularExpression("^TOTAL GERAL {19}.*"));
        QVERIFY2(total >= 0, qPrintable(page2.join('\n')));
        QCOMPARE(page2[total].mid(110, 15).trimmed(), s->totals()->textMatrix(1, 1));
        QVERIFY(page2.join('\n').contains(u8("KPXV -1.2.3.5-")));
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<AbcCustomerScreen>("1235"));
    }
};

QTEST_MAIN(TstDbAbcCustomer)
#include "tst_db_abc_customer.moc"
