// The yearly price and quantity variation by zone of action, market or
// representative: the three ways of making rows (one company with
// products, several with products, no products) under the three summaries
// against direct sums over the view; the worked examples, a minimum of 0, a
// price that fell, a minimum above 99.999.999,99 and figures below zero on
// a fixture year; the heading sort; the printout with and without
// products; the export; the filters, lists and searches; the products'
// descriptions read as one set.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "item_search.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "rep_price_variation.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "variation_test_support.h"
#include "text.h"

using namespace kpx;
using namespace kpx::test;

namespace {
// The statements that read product descriptions.
int itemNameStatements = 0, repNameStatements = 0;
void countItemNames(const Database&, const QString& sql) {
    if (sql.contains(QLatin1String("VIEWDETALHEITEM"))) ++itemNameStatements;
    if (sql.contains(QLatin1String("FROM SUPAEMPR"))) ++repNameStatements;
}
// A printed line: each text at its column (counted from 1).
QString lineOf(const QList<std::pair<int, QString>>& items) {
    QString line;
    for (const auto& [col, text] : items) line = line.leftJustified(col - 1) + text;
    return line;
}
} // namespace

class TstDbRepPriceVariation : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QString fixtureRep, fixtureZone, fixtureMarket;

    std::unique_ptr<RepPriceVariationScreen> open(const QString& year, const QString& companyFrom = "00",
                                                  const QString& companyTo = "99") {
        // Keys and focus as on a screen the user works in.
        return openVariation<RepPriceVariationScreen>(year, companyFrom, companyTo, true);
    }
    void run(RepPriceVariationScreen* s, int summary, bool price, bool products) { runVariation(s, summary, price, products); }
    QLineEdit* box(QWidget* s, const char* name) { return s->findChild<QLineEdit*>(u8(name)); }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        test::useDecimalComma();
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(5);
        // A year of the fixture's own for one representative: the worked
        // examples, a minimum of 0, a price that fell, a minimum above
        // 99.999.999,99 and figures below zero.
        Recordset rs = db->openRecordset(
            "SELECT ADREP_CODIGO, ADREP_ZONA_ATUA FROM SUPADREP WHERE ADREP_TIPO = 'R' ORDER BY ADREP_CODIGO");
        QVERIFY(!rs.eof());
        fixtureRep = rs.text(0).trimmed();
        fixtureZone = rs.text(1).trimmed();
        rs.close();
        fixtureMarket = db->scalar("SELECT MIN(MERCADO) FROM VIEWMERCADO")->toString().trimmed();
        struct F { const char* company; const char* item; double qmn, qmd, qmx, pmn, pmd, pmx; };
        const F rows[] = {
            {"01", "FIXA", 10, 12, 15, 2.5, 2.75, 3},
            {"01", "FIXB", 0, 5, 9, 0, 5, 9},
            {"01", "FIXC", 10, 9, 7, 10, 9, 7},
            {"02", "FIXC", 8, 7, 6, 8, 7, 6},
            {"02", "FIXD", 150000000, 160000000, 200000000, 150000000, 160000000, 200000000},
            {"01", "FIXE", -6, -4, -1, -6, -4, -1},
            {"02", "FIXE", -5, -3, -2, -5, -3, -2},
        };
        QList<db::Row> list;
        for (const F& f : rows)
            list << db::Row{{"ANO", "2031"},          {"EMPRESA", f.company},      {"ZONA", fixtureZone},
                            {"MERCADO", fixtureMarket}, {"TIPOREP", "R"},          {"REPRESENTANTE", fixtureRep},
                            {"COD_ITEM", f.item},      {"QTDMENOR", f.qmn},       {"QTDMEDIA", f.qmd},
                            {"QTDMAIOR", f.qmx},       {"VALMENORP", f.pmn},      {"VALMEDIAP", f.pmd},
                            {"VALMAIORP", f.pmx}};
        db::InsertRows(*db, "VIEWFTVARPRECOR", list);
        tdb->startSession(QStringLiteral("VENDAS"));
    }
    void init() { test::freshSession(*tdb); }

    // The demo's rows: per year, company, market, zone, representative and
    // item; representative and item pairs in two companies; a few rows of
    // "0000"; minimum, mean and maximum in order.
    void demoRows() {
        auto count = [](const QString& sql) { return Session.db().scalar(sql)->toInt(); };
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTVARPRECOR WHERE ANO = '0000'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM (SELECT ANO, REPRESENTANTE, COD_ITEM FROM VIEWFTVARPRECOR WHERE ANO = '2025' " +
                      QString(kUserCompanies) + " GROUP BY ANO, REPRESENTANTE, COD_ITEM HAVING COUNT(DISTINCT EMPRESA) > 1) T") > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWFTVARPRECOR WHERE ANO <> '2031' AND (QTDMENOR > QTDMEDIA OR "
                       "QTDMEDIA > QTDMAIOR OR VALMENORP > VALMEDIAP OR VALMEDIAP > VALMAIORP OR TIPOREP <> 'R')"),
                 0);
        QVERIFY(count("SELECT COUNT(DISTINCT ZONA) FROM VIEWFTVARPRECOR") > 1);
        QVERIFY(count("SELECT COUNT(DISTINCT MERCADO) FROM VIEWFTVARPRECOR") > 1);
    }

    // Every row against the direct sums: per key (and product, and company)
    // the smallest minimum, the plain average of the means, the largest
    // maximum; the totals and their count label; the names of the keys.
    void matchesDirectSql_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("price");
        const char* summaries[] = {"Zona", "Mercado", "Representante"};
        const char* modes[] = {"one company", "two companies", "no products"};
        for (int s = 0; s < 3; ++s)
            for (int m = 0; m < 3; ++m)
                for (bool price : {true, false})
                    QTest::newRow(qPrintable(QString("%1, %2, %3").arg(summaries[s], modes[m], price ? "price" : "quantity")))
                        << s << m << price;
    }
    void matchesDirectSql() {
        QFETCH(int, summary);
        QFETCH(int, mode);
        QFETCH(bool, price);
        auto s = open("2025", "00", mode == PerRecord ? "01" : "99");
        run(s.get(), summary, price, mode != PerKey);
        QCOMPARE(s->companies(), mode == PerRecord ? 1 : 2);
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), summary == 0 ? u8("Zona de Atuação") : summary == 1 ? QString("Mercado") : QString("Representante"));
        QCOMPARE(g->textMatrix(0, 1), u8("Descrição"));
        QCOMPARE(g->textMatrix(0, 2), mode == PerKey ? QString() : QString("Produto"));
        QCOMPARE(g->textMatrix(0, 4), price ? u8("Preço") : QString("Quantidade"));
        QCOMPARE(g->textMatrix(1, 4), price ? u8("Mínimo") : u8("Mínima"));
        QCOMPARE(g->textMatrix(1, 7), price ? QString("(Valor)") : QString("(Qtd)"));

        const QString key = summary == 0 ? "ZONA" : summary == 1 ? "MERCADO" : "TIPOREP || '-' || REPRESENTANTE";
        const QString keyCols = summary == 0 ? "ZONA" : summary == 1 ? "MERCADO" : "TIPOREP, REPRESENTANTE";
        const QString sum = price ? "SUM(VALMENORP) AS MN, SUM(VALMEDIAP) AS MD, SUM(VALMAIORP) AS MX"
                                  : "ROUND(SUM(QTDMENOR),0) AS MN, ROUND(SUM(QTDMEDIA),0) AS MD, ROUND(SUM(QTDMAIOR),0) AS MX";
        const QString records = "SELECT " + key + " AS K, COD_ITEM AS I, EMPRESA AS E, " + sum +
                                " FROM VIEWFTVARPRECOR WHERE ANO = '2025' AND TIPOREP = 'R' " +
                                (mode == PerRecord ? QString(" AND EMPRESA = '01' ") : QString(kUserCompanies)) +
                                " GROUP BY " + keyCols + ", COD_ITEM, EMPRESA";
        const QMap<QString, DirectVariation> direct = directVariation(records, VariationMode(mode));
        QVERIFY(direct.size() > 1);
        checkVariationRows(g, direct, price ? "##,###,##0.00" : "##,###,##0");
        for (int r = 2; r < g->rows(); ++r) {
            const DirectVariation f = direct.value(TrimTrailingBlanks(g->textMatrix(r, 0)) + "|" + TrimTrailingBlanks(g->textMatrix(r, 2)));
            QVERIFY(nearFigure(g->textMatrix(r, 12), f.mx - f.mn));
        }
        // The totals: over every record read.
        FlexGrid* t = s->totals();
        checkVariationTotals(t, records, price);
        const char* units[] = {" Zonas de Atuação", " Mercados", " Representantes"};
        const int countCol = mode == PerKey ? 1 : 3;
        QCOMPARE(t->textMatrix(1, countCol),
                 QString::number(direct.size()) + (mode == PerKey ? u8(units[summary]) : QString(" Itens")));
        QCOMPARE(t->textMatrix(0, countCol), price ? u8("Preço") : QString("Quantidade"));
        QCOMPARE(t->textMatrix(0, 4 - 0), price ? u8("Mínimo") : u8("Mínima"));
        checkVariationColumns(g, t, countCol);
        if (mode == PerKey) QCOMPARE(g->colWidth(2) + g->colWidth(3), 0);

        // Names: a zone or market by its lookup; a representative by its
        // short name on a row of one company's record, else its legal name.
        const int r = 2;
        const QString k = TrimTrailingBlanks(g->textMatrix(r, 0));
        QString nameSql;
        if (summary == 0) nameSql = "SELECT DESCZONAATUACAO FROM VIEWZONAATUACAO WHERE ZONAATUACAO = '" + k + "'";
        else if (summary == 1) nameSql = "SELECT DESCMERCADO FROM VIEWMERCADO WHERE MERCADO = '" + k + "'";
        else
            nameSql = QString("SELECT ") + (mode == PerRecord ? "AEMPR_NOME_ABREV" : "AEMPR_RAZAO_SOCIAL") +
                      " FROM SUPAEMPR WHERE AEMPR_TIPO = 'R' AND AEMPR_CODIGO = '" + k.mid(2) + "'";
        if (summary == 2) QVERIFY2(QRegularExpression("^R-\\d{5}$").match(k).hasMatch(), qPrintable(k));
        QCOMPARE(g->textMatrix(r, 1).trimmed(), Session.db().scalar(nameSql)->toString().trimmed());
        QVERIFY(!g->textMatrix(r, 1).trimmed().isEmpty());
        checkVariationShown(s.get(), r, VariationMode(mode));
    }

    // The worked examples; a minimum of 0 shows 0 in "(%)" and sorts as 100;
    // a price that fell shows its variation in red (the next cell not); a
    // minimum above 99.999.999,99 and a maximum below zero show as read.
    void fixtureFigures_data() {
        QTest::addColumn<QString>("companyTo");
        QTest::addColumn<bool>("price");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("hiddenPercent");
        QTest::addColumn<bool>("red");
        QTest::newRow("10 to 15") << "01" << false << "FIXA" << QStringList{"10", "12", "15", "5", "50"} << "50,00" << false;
        QTest::newRow("2,50 to 3,00") << "01" << true << "FIXA" << QStringList{"2,50", "2,75", "3,00", "0,50", "20,00"} << "20,00"
                                      << false;
        QTest::newRow("minimum of 0") << "01" << true << "FIXB" << QStringList{"0,00", "5,00", "9,00", "9,00", "0,00"} << "100,00"
                                      << false;
        QTest::newRow("fell, one company") << "01" << true << "FIXC" << QStringList{"10,00", "9,00", "7,00", "-3,00", "-30,00"}
                                           << "-30,00" << true;
        QTest::newRow("fell, two companies") << "99" << true << "FIXC" << QStringList{"8,00", "8,00", "7,00", "-1,00", "-12,50"}
                                             << "-12,50" << true;
        QTest::newRow("minimum above 99.999.999,99")
            << "99" << true << "FIXD"
            << QStringList{"150.000.000,00", "160.000.000,00", "200.000.000,00", "50.000.000,00", "33,33"} << "33,33" << false;
        QTest::newRow("below zero, two companies")
            << "99" << false << "FIXE" << QStringList{"-6", "-4", "-1", "5", "-83"} << "-83,33" << false;
    }
    void fixtureFigures() {
        QFETCH(QString, companyTo);
        QFETCH(bool, price);
        QFETCH(QString, item);
        QFETCH(QStringList, shown);
        QFETCH(QString, hiddenPercent);
        QFETCH(bool, red);
        auto s = open("2031", "00", companyTo);
        run(s.get(), 2, price, true);
        FlexGrid* g = s->grid();
        const int r = rowOf(g, "R-" + fixtureRep, item);
        QVERIFY(r >= 2);
        QCOMPARE(figures(g, r), shown);
        QCOMPARE(g->textMatrix(r, 13), hiddenPercent);
        QCOMPARE(g->cellForeColorAt(r, 7) == 255, red);
        QVERIFY(g->cellForeColorAt(r, 8) != 255);
    }

    // Without products one row for the representative over its records,
    // its count label; the totals of the year's figures.
    void oneKeyAndTotals_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("products");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::newRow("Zona") << 0 << false << u8("1 Zonas de Atuação") << "zone";
        QTest::newRow("Mercado") << 1 << false << "1 Mercados" << "market";
        QTest::newRow("Representante") << 2 << false << "1 Representantes" << "rep";
        QTest::newRow("Produtos") << 2 << true << "5 Itens" << "rep";
    }
    void oneKeyAndTotals() {
        QFETCH(int, summary);
        QFETCH(bool, products);
        QFETCH(QString, label);
        QFETCH(QString, key);
        auto s = open("2031");
        run(s.get(), summary, true, products);
        FlexGrid* g = s->grid();
        QCOMPARE(g->rows(), products ? 7 : 3);
        const QString expected = key == "zone" ? fixtureZone : key == "market" ? fixtureMarket : "R-" + fixtureRep;
        QCOMPARE(TrimTrailingBlanks(g->textMatrix(2, 0)), expected);
        QCOMPARE(s->totals()->textMatrix(1, products ? 3 : 1), label);
        // Over all seven records: -6 to 200.000.000, the mean of the means.
        const QStringList total = figures(s->totals(), 1);
        QCOMPARE(total[0], QString("-6,00"));
        QCOMPARE(total[1], FormatNumber((2.75 + 5 + 9 + 7 + 160000000 - 4 - 3) / 7, "##,###,##0.00"));
        QCOMPARE(total[2], QString("200.000.000,00"));
        if (!products) QCOMPARE(figures(g, 2), total);
    }

    // The grid out of room before the first row: the capacity message, and
    // the totals over nothing read show no figure.
    void capacityBeforeTheFirstRow() {
        auto s = open("2031", "01", "01");
        s->grid()->setMaxRows(2);
        test::clickOption(s.get(), "optResumo", 2);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros")});
        QCOMPARE(s->grid()->rows(), 2);
        QCOMPARE(s->totals()->textMatrix(1, 3), QString("0 Itens"));
        QCOMPARE(figures(s->totals(), 1), QStringList(5, QString()));
    }

    // The representatives' and products' descriptions are read with one
    // statement each for the whole result, and each is the one its
    // one-code look-up gives; when the grid runs out of room part way, the
    // rows written keep theirs.
    void productNamesAsOneSet_data() {
        QTest::addColumn<int>("maxRows");  // 0: room for every row
        QTest::newRow("whole result") << 0;
        QTest::newRow("out of room part way") << 12;
    }
    void productNamesAsOneSet() {
        QFETCH(int, maxRows);
        auto s = open("2025", "00", "99");
        FlexGrid* g = s->grid();
        if (maxRows) g->setMaxRows(maxRows);
        itemNameStatements = repNameStatements = 0;
        Database::setStatementHook(&countItemNames);
        test::clickOption(s.get(), "optResumo", 2);
        s->cmdConsultar()->click();
        Database::setStatementHook(nullptr);
        QCOMPARE(itemNameStatements, 1);
        QCOMPARE(repNameStatements, 1);
        if (maxRows) {
            QCOMPARE(MsgBox::texts(), QStringList{u8("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros")});
            QCOMPARE(g->rows(), maxRows);
        } else {
            QVERIFY(MsgBox::texts().isEmpty());
            QVERIFY(g->rows() > 12);
        }
        int named = 0;
        for (int r = 2; r < g->rows(); ++r) {
            QCOMPARE(g->textMatrix(r, 3), GetItemName(g->textMatrix(r, 2)));
            // Rows of several companies give the representative's legal name.
            QCOMPARE(g->textMatrix(r, 1), GetRepresentativeName(g->textMatrix(r, 0).mid(2, 5), NameMode::Full));
            named += g->textMatrix(r, 3).isEmpty() || g->textMatrix(r, 1).isEmpty() ? 0 : 1;
        }
        QCOMPARE(named, g->rows() - 2);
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
        QTest::newRow("minimum twice, then a text") << QList<int>{104, 4, 101} << 1 << true;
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

    // With products: two lines a row (key and name; then product at 17 and
    // its name at 34 with the figures), over several pages, the bold totals
    // line at column 26 after an empty line.
    void printWithProducts() {
        auto s = open("2025");
        run(s.get(), 2, true, true);
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("var.pdf"));
        QVERIFY(p.pageCount() > 1);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.2.17- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("VARIAÇÃO NO PREÇO DE VENDA - RESUMO POR REPRESENTANTE - DETALHADO POR PRODUTO")));
        const QString filters4 = lineOf({{1, "ANO: 2025"}, {15, u8("EMPRESA DE: 00 ATÉ 99")},
                                         {41, u8("ZONA DE ATUAÇÃO DE:    ATÉ ZZ")},
                                         {81, u8("MERCADO DE: ") + QString(10, ' ') + u8(" ATÉ ZZZZZZZZZZ")}});
        const QString filters5 = lineOf({{41, u8("REPRESENTANTE   DE: 00000 ATÉ 99999")},
                                         {81, u8("PRODUTO DE: ") + QString(16, ' ') + u8(" ATÉ ZZZZZZZZZZZZZZZZ")}});
        QCOMPARE(page.indexOf(filters5), page.indexOf(filters4) + 1);
        QVERIFY2(page.indexOf(filters4) > 0, qPrintable(text));
        const QString heading = lineOf({{1, "REPRESENTANTE"}, {17, "PRODUTO"}, {86, u8("PREÇO")}, {98, u8("MÍNIMO")},
                                        {112, u8("MÉDIO")}, {124, u8("MÁXIMO")}, {131, u8("VARIAÇÃO(VAL)")},
                                        {145, u8("VARIAÇÃO(%)")}});
        QCOMPARE(page.indexOf(heading), page.indexOf(filters5) + 2);
        QCOMPARE(heading.size(), 155);
        QVERIFY2(page.contains(heading), qPrintable(text));
        const QString mismatch = printedWithProductsMismatch(p, s.get(), heading, 16, 33);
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
        QVERIFY(text.contains(u8("VARIAÇÃO NA QUANTIDADE DE VENDA - RESUMO POR ZONA DE ATUAÇÃO ")));
        QVERIFY(!text.contains(u8("DETALHADO POR PRODUTO")));
        const QString heading = lineOf({{1, u8("ZONA DE ATUAÇÃO")}, {81, "QUANTIDADE"}, {98, u8("MÍNIMA")}, {112, u8("MÉDIA")},
                                        {124, u8("MÁXIMA")}, {131, u8("VARIAÇÃO(QTD)")}, {145, u8("VARIAÇÃO(%)")}});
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
        QVERIFY(count.endsWith(u8(" Zonas de Atuação")));
        QCOMPARE(page[first + g->rows() - 2], QString());
        QVERIFY(page[first + g->rows() - 1].startsWith(QString(25, ' ') + count));
    }

    // The filters as the statement takes them; the range checks in their
    // order with their focus; no row for the filters: the warning, no grids.
    void filtersAndNoData() {
        auto s = open("2031");
        run(s.get(), 2, true, true);
        QVERIFY(s->grid()->isVisible());
        QLineEdit* rep = box(s.get(), "txtCódigoEmpresaInicial");
        QLineEdit* market = box(s.get(), "txtMercadoInicial");
        rep->setText("12");
        box(s.get(), "txtCódigoEmpresaFinal")->setText("12");
        market->setText("A'B");
        s->cmdConsultar()->click();
        QCOMPARE(rep->text(), QString("00012"));
        QCOMPARE(market->text(), QString("A B       "));
        QVERIFY(test::sqlHolds(s->mainSql(), "VIEWFTVARPRECOR.REPRESENTANTE >= '00012'"));
        QVERIFY(test::sqlHolds(s->mainSql(), "VIEWFTVARPRECOR.REPRESENTANTE <= '00012'"));
        QVERIFY(test::sqlHolds(s->mainSql(), "VIEWFTVARPRECOR.MERCADO >= 'A B       '"));
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(!s->totals()->isVisible());
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->cmdGeraArq()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtEntregaInicial"));
    }

    void rangeMessages_data() {
        QTest::addColumn<QStringList>("reversed");  // box stems whose bounds swap
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("company first") << QStringList{"Empresa", u8("ZonaAtuação")}
                                       << u8("Empresa inicial deve ser menor ou igual a final.") << "txtEmpresaInicial";
        QTest::newRow("zone") << QStringList{u8("ZonaAtuação"), "Mercado"}
                              << u8("O Código da Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija")
                              << u8("txtZonaAtuaçãoFinal");
        QTest::newRow("market") << QStringList{"Mercado"}
                                << u8("O Mercado inicial deverá ser menor ou igual a final. Verifique e corrija") << "txtMercadoFinal";
        QTest::newRow("representative") << QStringList{u8("CódigoEmpresa"), "Produto"}
                                        << u8("O Código de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija")
                                        << u8("txtCódigoEmpresaFinal");
        QTest::newRow("product") << QStringList{"Produto"} << u8("Produto inicial deve ser menor ou igual a final.")
                                 << "txtProdutoInicial";
    }
    void rangeMessages() {
        QFETCH(QStringList, reversed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = open("2031");
        for (const QString& stem : reversed) {
            QLineEdit* a = s->findChild<QLineEdit*>("txt" + stem + "Inicial");
            QLineEdit* b = s->findChild<QLineEdit*>("txt" + stem + "Final");
            b->setText(stem == "Empresa" ? "00" : stem == u8("CódigoEmpresa") ? "00000" : "A");
            a->setText(stem == "Empresa" ? "99" : stem == u8("CódigoEmpresa") ? "99999" : "Z");
        }
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>(focus));
        QVERIFY(!s->grid()->isVisible());
    }

    // The year check: blank, "1" and "202" refused; two digits get their
    // century.
    void yearCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("year");  // empty: refused
        QTest::newRow("blank") << "" << "";
        QTest::newRow("1") << "1" << "";
        QTest::newRow("202") << "202" << "";
        QTest::newRow("2023") << "2023" << "2023";
        QTest::newRow("23") << "23" << "2023";
        QTest::newRow("95") << "95" << "1995";
    }
    void yearCheck() {
        QFETCH(QString, typed);
        QFETCH(QString, year);
        auto s = open(typed);
        auto* y = s->findChild<MaskEdit*>("txtEntregaInicial");
        if (year.isEmpty()) {
            QCOMPARE(MsgBox::texts(), QStringList{u8("Ano inválido, formato incorreto.")});
            QCOMPARE(QApplication::focusWidget(), y);
        } else {
            QVERIFY(MsgBox::texts().isEmpty());
            QCOMPARE(y->value().trimmed(), year);
            QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtEmpresaInicial"));
        }
    }

    // The last market and the last product move on only while a query may
    // start; otherwise the year is asked for again.
    void enterWhileQueryRuns_data() {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("next");
        QTest::newRow("market") << "txtMercadoFinal" << u8("txtCódigoEmpresaInicial");
        QTest::newRow("product") << "txtProdutoFinal" << "cmdConsultar";
    }
    void enterWhileQueryRuns() {
        QFETCH(QString, boxName);
        QFETCH(QString, next);
        auto s = open("2031");
        QLineEdit* b = s->findChild<QLineEdit*>(boxName);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>(next));
        b->setFocus();
        s->cmdConsultar()->setEnabled(false);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(MsgBox::texts(), QStringList{"Verifique o período informado"});
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtEntregaInicial"));
    }

    // A change of option with a result on display runs the query again;
    // after "Limpar" it only moves to "Consultar".
    void optionsRequery() {
        auto s = open("2031");
        run(s.get(), 2, true, true);
        QSignalSpy runs(s.get(), &QueryScreen::queried);
        test::clickOption(s.get(), "optQuantidade", 0);
        QCOMPARE(runs.count(), 1);
        QCOMPARE(s->grid()->textMatrix(1, 4), u8("Mínima"));
        s->findChild<QCheckBox*>("chkProdutos")->click();
        QCOMPARE(runs.count(), 2);
        QCOMPARE(s->grid()->rows(), 3);
        test::clickOption(s.get(), "optResumo", 0);
        QCOMPARE(runs.count(), 3);
        QCOMPARE(s->grid()->textMatrix(0, 0), u8("Zona de Atuação"));
        s->cmdLimpar()->click();
        QCOMPARE(s->summaryKind(), 2);
        QVERIFY(s->price());
        QVERIFY(s->products());
        QCOMPARE(box(s.get(), "txtCódigoEmpresaFinal")->text(), QString("99999"));
        QCOMPARE(box(s.get(), "txtProdutoFinal")->text(), QString("ZZZZZZZZZZZZZZZZ"));
        test::clickOption(s.get(), "optResumo", 1);
        QCOMPARE(runs.count(), 3);
        QCOMPARE(QApplication::focusWidget(), s->cmdConsultar());
    }

    // The lists read the view of the user's companies: the companies, the
    // representatives by short name, and the years and products of the
    // typed companies (an apostrophe searched as typed), never "0000".
    void lists() {
        auto s = open("2025", "00", "99");
        auto codes = [](const QString& sql) {
            QStringList out;
            for (Recordset rs = Session.db().openRecordset(sql); !rs.eof(); rs.moveNext()) out << rs.text(0).trimmed();
            return out;
        };
        QCOMPARE(codes(s->companyPickSql()), (QStringList{"01", "02"}));
        const QStringList years = codes(s->yearPickSql());
        QCOMPARE(years.first(), QString("2031"));
        QVERIFY(!years.contains("0000"));
        QVERIFY(years.contains("2025"));
        const QStringList reps = codes(s->representativePickSql());
        QVERIFY(reps.contains(fixtureRep));
        QCOMPARE(reps.size(), codes("SELECT DISTINCT REPRESENTANTE FROM VIEWFTVARPRECOR WHERE EMPRESA IN ('01','02')").size());
        QCOMPARE(codes(s->productPickSql()),
                 codes("SELECT DISTINCT V.COD_ITEM FROM VIEWFTVARPRECOR V, VIEWDETALHEITEM D WHERE V.COD_ITEM = D.COD_ITEM "
                       "AND V.EMPRESA IN ('01', '02') AND V.ANO <> '0000' ORDER BY 1"));
        box(s.get(), "txtEmpresaFinal")->setText("0'");
        QVERIFY(test::sqlHolds(s->productPickSql(), "<= '0'''"));
        QCOMPARE(codes(s->productPickSql()), QStringList());
        QCOMPARE(codes(s->yearPickSql()), QStringList());
        // F2 on a representative box: its list.
        QLineEdit* rep = box(s.get(), "txtCódigoEmpresaFinal");
        rep->setFocus();
        QTest::keyClick(rep, Qt::Key_F2);
        QCOMPARE(Session.LookupTitle, u8("Selecione um código de Representante"));
        if (auto* list = s->findChild<PickList*>()) {
            QCOMPARE(list->lookup().sql, s->representativePickSql());
            list->close();
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<PickList*>(w)) w->close();
    }

    // F3 in a product box: the item search of invoiced items over the
    // companies as typed.
    void itemSearch() {
        auto s = open("2025", "01", "02");
        auto* item = s->findChild<QLineEdit*>("txtProdutoFinal");
        item->setFocus();
        QTest::keyClick(item, Qt::Key_F3);
        ItemSearch* items = s->findChild<ItemSearch*>();
        if (!items)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* i = qobject_cast<ItemSearch*>(w)) items = i;
        QVERIFY(items);
        QVERIFY(items->chkNF[0]->isChecked());
        QCOMPARE(items->xEmpresaInicial->text(), QString("01"));
        QCOMPARE(items->xEmpresaFinal->text(), QString("02"));
        items->close();
    }

    // "Gera Arq." writes the visible columns of the grid; refused without
    // a body row.
    void exportFile() {
        auto s = open("2031");
        run(s.get(), 1, true, false);
        QTemporaryDir dir;
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("VARIACAO.TXT")).split('\n');
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        QVERIFY(lines[0].startsWith("Mercado;"));
        QVERIFY2(lines[2].contains(";200.000.000,00;"), lines[2].constData());
        // Columns 0, 1 and 4 to 8, each closed by the delimiter.
        QVERIFY2(lines[2].count(';') == 7, lines[2].constData());
        // Only the headings: refused.
        s->grid()->setRows(2);
        MsgBox::clearLog();
        s->cmdGeraArq()->click();
        QCOMPARE(MsgBox::texts(), QStringList{"Dados insuficientes para gerar arquivo"});
    }

    void registered() {
        registerInvoicingScreens();
        std::unique_ptr<QWidget> a(FindScreen("12217")());
        QVERIFY(qobject_cast<RepPriceVariationScreen*>(a.get()));
        QCOMPARE(a->objectName(), QString("frmConFatVrr"));
        QVERIFY(a->windowTitle().startsWith(u8("Variação no preço/quantidade de venda anual - VENDAS (EMPRESA DEMO) - ")));
    }
};

QTEST_MAIN(TstDbRepPriceVariation)
#include "tst_db_rep_price_variation.moc"
