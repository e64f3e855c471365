// The yearly price and quantity variation by state, market or customer, on
// the demo data: the three ways of making rows (one company with products,
// several with products, no products) under the three summaries against
// direct sums; quantities; the red variation and the minimum of 0; the count
// label of one key; the heading sort; the printout with and without
// products; the filters as the statement takes them.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "item_search.h"
#include "maskedit.h"
#include "msgbox.h"
#include "partner_search.h"
#include "pick_list.h"
#include "printer.h"
#include "region_price_variation.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "variation_test_support.h"
#include "text.h"

using namespace kpx;
using namespace kpx::test;

class TstDbRegionPriceVariation : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QString fixtureState, fixtureMarket;

    std::unique_ptr<RegionPriceVariationScreen> open(const QString& year, const QString& companyFrom = "00",
                                                     const QString& companyTo = "99") {
        return openVariation<RegionPriceVariationScreen>(year, companyFrom, companyTo, false);
    }
    void run(RegionPriceVariationScreen* s, int summary, bool price, bool products) { runVariation(s, summary, price, products); }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        test::useDecimalComma();
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(5);
        // A year of the fixture's own for the rows the demo never makes:
        // a price that fell, a minimum of 0, every figure negative.
        Recordset rs = db->openRecordset(
            "SELECT P.AEMPR_ESTADO, M.AEMDF_MERCADO FROM SUPAEMPR P, VNDAEMDF M WHERE P.AEMPR_TIPO = 'C' "
            "AND P.AEMPR_CODIGO = '00001' AND M.AEMDF_TIPO = 'C' AND M.AEMDF_CODIGO = '00001'");
        QVERIFY(!rs.eof());
        fixtureState = rs.text(0).trimmed();
        fixtureMarket = rs.text(1).trimmed();
        rs.close();
        auto row = [this](const char* company, const char* item, double mn, double md, double mx) {
            return db::Row{{"ANO", "2031"},      {"EMPRESA", company}, {"UF", fixtureState}, {"MERCADO", fixtureMarket},
                           {"TIPOCLI", "C"},     {"CLIENTE", "00001"}, {"COD_ITEM", item},   {"QTDMENOR", mn},
                           {"QTDMEDIA", md},     {"QTDMAIOR", mx},     {"VALMENORP", mn},    {"VALMEDIAP", md},
                           {"VALMAIORP", mx}};
        };
        db::InsertRows(*db, "VIEWFTVARPRECOC",
                       {row("01", "FIXA", 10, 9, 7), row("01", "FIXB", 0, 5, 9), row("01", "FIXC", -5, -3, -2),
                        row("02", "FIXC", -6, -4, -1)});
        tdb->startSession(QStringLiteral("VENDAS"));
    }
    void init() { test::freshSession(*tdb); }

    // The demo's rows: per year, company, state, market, customer and item;
    // customer and item pairs in two companies; a few rows of "0000".
    void demoRows() {
        auto count = [](const QString& sql) { return Session.db().scalar(sql)->toInt(); };
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTVARPRECOC WHERE ANO = '0000'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM (SELECT ANO, TIPOCLI, CLIENTE, COD_ITEM FROM VIEWFTVARPRECOC WHERE ANO = '2025' " +
                      QString(kUserCompanies) + " GROUP BY ANO, TIPOCLI, CLIENTE, COD_ITEM HAVING COUNT(*) > 1) T") > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWFTVARPRECOC WHERE ANO <> '2031' AND (QTDMENOR > QTDMEDIA OR "
                       "QTDMEDIA > QTDMAIOR OR VALMENORP > VALMEDIAP OR VALMEDIAP > VALMAIORP)"),
                 0);
    }

    // Every row against the direct sums: per key (and product, and company)
    // the smallest minimum, the plain average of the means, the largest
    // maximum; the count label; the names of the keys.
    void matchesDirectSql_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("price");
        const char* summaries[] = {"UF", "Mercado", "Cliente"};
        const char* modes[] = {"one company", "two companies", "no products"};
        for (int s = 0; s < 3; ++s)
            for (int m = 0; m < 3; ++m)
                QTest::newRow(qPrintable(QString("%1, %2, price").arg(summaries[s], modes[m]))) << s << m << true;
        for (int m = 0; m < 3; ++m)
            QTest::newRow(qPrintable(QString("Cliente, %1, quantity").arg(modes[m]))) << 2 << m << false;
    }
    void matchesDirectSql() {
        QFETCH(int, summary);
        QFETCH(int, mode);
        QFETCH(bool, price);
        auto s = open("2025", "00", mode == PerRecord ? "01" : "99");
        run(s.get(), summary, price, mode != PerKey);
        QCOMPARE(s->companies(), mode == PerRecord ? 1 : 2);
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), QString(summary == 0 ? "UF" : summary == 1 ? "Mercado" : "Cliente"));
        QCOMPARE(g->textMatrix(0, 2), mode == PerKey ? QString() : QString("Produto"));
        QCOMPARE(g->textMatrix(1, 4), price ? u8("Mínimo") : u8("Mínima"));
        QCOMPARE(g->textMatrix(1, 7), price ? QString("(Valor)") : QString("(Qtd)"));

        const QString key = summary == 0 ? "UF" : summary == 1 ? "MERCADO" : "TIPOCLI || '-' || CLIENTE";
        const QString keyCols = summary == 0 ? "UF" : summary == 1 ? "MERCADO" : "TIPOCLI, CLIENTE";
        const QString sum = price ? "SUM(VALMENORP) AS MN, SUM(VALMEDIAP) AS MD, SUM(VALMAIORP) AS MX"
                                  : "ROUND(SUM(QTDMENOR),0) AS MN, ROUND(SUM(QTDMEDIA),0) AS MD, ROUND(SUM(QTDMAIOR),0) AS MX";
        const QString records = "SELECT " + key + " AS K, COD_ITEM AS I, EMPRESA AS E, " + sum +
                                " FROM VIEWFTVARPRECOC WHERE ANO = '2025' " +
                                (mode == PerRecord ? QString(" AND EMPRESA = '01' ") : QString(kUserCompanies)) +
                                " GROUP BY " + keyCols + ", COD_ITEM, EMPRESA";
        const QMap<QString, DirectVariation> direct = directVariation(records, VariationMode(mode));
        QVERIFY(direct.size() > 3);
        checkVariationRows(g, direct, price ? "##,###,##0.00" : "##,###,##0");
        // The totals: over every record read.
        FlexGrid* t = s->totals();
        checkVariationTotals(t, records, price);
        const char* units[] = {" UF", " Mercados", " Clientes"};
        const int countCol = mode == PerKey ? 1 : 3;
        QCOMPARE(t->textMatrix(1, countCol),
                 QString::number(direct.size()) + (mode == PerKey ? QString(units[summary]) : QString(" Itens")));
        QCOMPARE(t->textMatrix(0, countCol), price ? u8("Preço") : QString("Quantidade"));
        checkVariationColumns(g, t, countCol);

        // Names: a state or market by its lookup; a customer by its short
        // name on a row of one company's record, else its corporate name.
        const int r = 2;
        const QString k = TrimTrailingBlanks(g->textMatrix(r, 0));
        QString nameSql;
        if (summary == 0) nameSql = "SELECT DESCUF FROM VIEWUF WHERE UF = '" + k + "'";
        else if (summary == 1) nameSql = "SELECT DESCMERCADO FROM VIEWMERCADO WHERE MERCADO = '" + k + "'";
        else
            nameSql = QString("SELECT ") + (mode == PerRecord ? "AEMPR_NOME_ABREV" : "AEMPR_RAZAO_SOCIAL") +
                      " FROM SUPAEMPR WHERE AEMPR_TIPO = '" + k.left(1) + "' AND AEMPR_CODIGO = '" + k.mid(2) + "'";
        QCOMPARE(g->textMatrix(r, 1).trimmed(), Session.db().scalar(nameSql)->toString().trimmed());
        QVERIFY(!g->textMatrix(r, 1).trimmed().isEmpty());
        checkVariationShown(s.get(), r, VariationMode(mode));
    }

    // A price that fell shows its variation in red; a minimum of 0 shows 0
    // in "(%)" and sorts as 100; a product whose every figure is negative
    // keeps its largest maximum (not 0) over two companies.
    void redAndZeroMinimum_data() {
        QTest::addColumn<QString>("companyTo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("hiddenPercent");
        QTest::addColumn<bool>("red");
        QTest::newRow("fell, one company") << "01" << "FIXA" << QStringList{"10,00", "9,00", "7,00", "-3,00", "-30,00"} << "-30,00" << true;
        QTest::newRow("fell, two companies") << "99" << "FIXA" << QStringList{"10,00", "9,00", "7,00", "-3,00", "-30,00"} << "-30,00" << true;
        QTest::newRow("minimum of 0") << "01" << "FIXB" << QStringList{"0,00", "5,00", "9,00", "9,00", "0,00"} << "100,00" << false;
        QTest::newRow("all negative, two companies")
            << "99" << "FIXC" << QStringList{"-6,00", "-3,50", "-1,00", "5,00", "-83,33"} << "-83,33" << false;
    }
    void redAndZeroMinimum() {
        QFETCH(QString, companyTo);
        QFETCH(QString, item);
        QFETCH(QStringList, shown);
        QFETCH(QString, hiddenPercent);
        QFETCH(bool, red);
        auto s = open("2031", "00", companyTo);
        run(s.get(), 2, true, true);
        FlexGrid* g = s->grid();
        const int r = rowOf(g, "C-00001", item);
        QVERIFY(r >= 2);
        QCOMPARE(figures(g, r), shown);
        QCOMPARE(g->textMatrix(r, 13), hiddenPercent);
        QCOMPARE(g->cellForeColorAt(r, 7) == 255, red);
        QVERIFY(g->cellForeColorAt(r, 8) != 255);
    }

    // The count keeps its plural for a single key.
    void countOfOneKey_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("products");
        QTest::addColumn<QString>("label");
        QTest::newRow("UF") << 0 << false << "1 UF";
        QTest::newRow("Mercado") << 1 << false << "1 Mercados";
        QTest::newRow("Cliente") << 2 << false << "1 Clientes";
        QTest::newRow("Produtos") << 2 << true << "3 Itens";
    }
    void countOfOneKey() {
        QFETCH(int, summary);
        QFETCH(bool, products);
        QFETCH(QString, label);
        auto s = open("2031", "01", "01");
        run(s.get(), summary, true, products);
        QCOMPARE(s->grid()->rows(), products ? 5 : 3);
        QCOMPARE(s->totals()->textMatrix(1, products ? 3 : 1), label);
        QCOMPARE(s->totals()->cellForeColorAt(1, 7) == 255, false);
    }

    // Clicks on either heading row sort; one direction flag for every
    // column; figures by their hidden numbers; a data row does not sort.
    void headingSort_data() {
        QTest::addColumn<QList<int>>("clicks");  // row * 100 + column
        QTest::addColumn<int>("sortedCol");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("first click ascending") << QList<int>{6} << 11 << true;
        QTest::newRow("another column, descending") << QList<int>{6, 108} << 13 << false;
        QTest::newRow("third click ascending again") << QList<int>{6, 108, 104} << 9 << true;
        QTest::newRow("text column") << QList<int>{1} << 1 << true;
        QTest::newRow("a data row does nothing") << QList<int>{305} << -1 << true;
    }
    void headingSort() {
        QFETCH(QList<int>, clicks);
        QFETCH(int, sortedCol);
        QFETCH(bool, ascending);
        auto s = open("2025");
        run(s.get(), 2, true, true);
        checkHeadingSort(s->grid(), clicks, sortedCol, ascending);
    }

    // With products: two lines a row, over several pages, the bold totals
    // line at column 26 after an empty line.
    void printWithProducts() {
        auto s = open("2025");
        run(s.get(), 2, true, true);
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("var.pdf"));
        QVERIFY(p.pageCount() > 1);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.13- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("VARIAÇÃO NO PREÇO DE VENDA - RESUMO POR CLIENTE - DETALHADO POR PRODUTO DE EMPRESA: 00 ATÉ 99")));
        QVERIFY2(text.contains(u8("ANO: 2025   UF DE:    ATÉ ZZ   MERCADO DE:            ATÉ ZZZZZZZZZZ   "
                                  "EMPRESA DE: C-00000 ATÉ T-99999   PRODUTO DE:                  ATÉ ZZZZZZZZZZZZZZZZ")),
                 qPrintable(text));
        const QString heading = u8("CLIENTE    PRODUTO                                                                   PREÇO       MÍNIMO        MÉDIO       MÁXIMO VARIAÇÃO(VAL) VARIAÇÃO(%)");
        QCOMPARE(heading.size(), 155);
        QVERIFY2(page.contains(heading), qPrintable(text));
        const QString mismatch = printedWithProductsMismatch(p, s.get(), heading, 11, 28);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Without products: one line a row, key at 1 and its name at 12.
    void printWithoutProducts() {
        auto s = open("2025");
        run(s.get(), 0, false, false);
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("var.pdf"));
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY(text.contains(u8("VARIAÇÃO NA QUANTIDADE DE VENDA - RESUMO POR UF DE EMPRESA: 00 ATÉ 99")));
        const QString heading = u8("UF                                                                              QUANTIDADE       MÍNIMA        MÉDIA       MÁXIMA VARIAÇÃO(QTD) VARIAÇÃO(%)");
        QCOMPARE(heading.size(), 155);
        QVERIFY2(page.contains(heading), qPrintable(text));
        FlexGrid* g = s->grid();
        const int first = page.indexOf(heading) + 1;
        for (int r = 2; r < g->rows(); ++r) {
            const QString line = page[first + r - 2];
            QCOMPARE(line.left(11), g->textMatrix(r, 0).leftJustified(11));
            QVERIFY(line.mid(11).startsWith(g->textMatrix(r, 1)));
            QVERIFY(line.endsWith(g->textMatrix(r, 8).rightJustified(12)));
        }
        const QString count = s->totals()->textMatrix(1, 1);
        QVERIFY(count.endsWith(" UF"));
        QCOMPARE(page[first + g->rows() - 2], QString());
        QVERIFY(page[first + g->rows() - 1].startsWith(QString(25, ' ') + count));
    }

    // The filters as the statement takes them: a customer code zero-filled,
    // the kind as typed; no row for the filters: the warning, no grids.
    void filtersAndNoData() {
        auto s = open("2031");
        run(s.get(), 2, true, true);
        QVERIFY(s->grid()->isVisible());
        auto* kind = s->findChild<QLineEdit*>("txtTipoEmpresaInicial");
        auto* kindTo = s->findChild<QLineEdit*>("txtTipoEmpresaFinal");
        auto* code = s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"));
        kind->setText("c");
        kindTo->setText("t");
        code->setText("42");
        s->cmdConsultar()->click();
        QCOMPARE(code->text(), QString("00042"));
        QCOMPARE(kind->text(), QString("c"));
        QVERIFY(test::sqlHolds(s->mainSql(), "VIEWFTVARPRECOC.TIPOCLI" + SqlConcat() + "VIEWFTVARPRECOC.CLIENTE >= 'c00042'"));
        // Lower-case kinds sort after every upper-case one.
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(!s->totals()->isVisible());
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->cmdGeraArq()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtEntregaInicial"));
        // The year list: newest first, never "0000".
        QStringList years;
        for (Recordset rs = Session.db().openRecordset(s->yearPickSql()); !rs.eof(); rs.moveNext()) years << rs.text(0).trimmed();
        QCOMPARE(years.first(), QString("2031"));
        QVERIFY(!years.contains("0000"));
        QVERIFY(years.contains("2025"));
    }

    // F2 in a customer code box: the partner search with no kind ticked;
    // F3 in a product box: the item search of invoiced items.
    void searches() {
        auto s = open("2025");
        auto* code = s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal"));
        code->setFocus();
        QTest::keyClick(code, Qt::Key_F2);
        auto* partners = s->findChild<PartnerSearch*>();
        QVERIFY(partners);
        QCOMPARE(partners->callerBox(), code);
        for (int i = 1; i <= 5; ++i) QVERIFY(!partners->CheckTipo[i]->isChecked());
        partners->close();
        auto* item = s->findChild<QLineEdit*>("txtProdutoInicial");
        item->setFocus();
        QTest::keyClick(item, Qt::Key_F3);
        auto* items = s->findChild<ItemSearch*>();
        QVERIFY(items);
        QVERIFY(items->chkNF[0]->isChecked());
        items->close();
    }

    void registered() {
        registerInvoicingScreens();
        std::unique_ptr<QWidget> a(FindScreen("12313")());
        QVERIFY(qobject_cast<RegionPriceVariationScreen*>(a.get()));
        QVERIFY(a->windowTitle().startsWith(u8("Variação no preço/quantidade de venda anual - VENDAS (EMPRESA DEMO) - ")));
    }
};

QTEST_MAIN(TstDbRegionPriceVariation)
#include "tst_db_region_price_variation.moc"
