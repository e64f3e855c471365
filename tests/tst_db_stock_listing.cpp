// The products in stock without (or with) sales in a number of days and the
// stock valued by a price table, on small fixtures: the server's today
// minus N days, stock entries up to the last sale, the summed and detailed
// layouts, the days and price-table checks, the row filters of the pairs,
// prices in two currencies and two valid prices of one currency, heading
// sort, printouts, export, demo rows.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "item_search.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "stock_without_sales.h"
#include "testsupport.h"
#include "valued_stock.h"
#include "text.h"

using namespace kpx;

namespace {
QDate today() { return GetServerDate().date(); }
QString ago(int days) { return today().addDays(-days).toString(QStringLiteral("yyyyMMdd")); }
QString shownAgo(int days) { return today().addDays(-days).toString(QStringLiteral("dd/MM/yyyy")); }

db::Row item(const QString& code, const QString& unit) {
    return {{"AITCD_COD_ITEM", code}, {"AITCD_DESCRICAO", "ITEM " + code}, {"AITCD_UNID_MEDIDA", unit}};
}
db::Row stock(const QString& company, const QString& unit, const QString& code, double available, double blocked,
              double orders, double invoices) {
    return {{"EMPRESA", company}, {"UNIDADE", unit},        {"COD_ITEM", code},    {"DISPONIVEL", available},
            {"BLOQUEADO", blocked}, {"VENDASPV", orders}, {"VENDASNF", invoices}};
}
db::Row price(const QString& company, const QString& table, const QString& code, const QString& from, const QString& to,
              const QString& currency, double value) {
    return {{"ATITM_EMPRESA", company}, {"ATITM_UNIDADE", "MATRIZ"}, {"ATITM_COD_ITEM", code},
            {"ATITM_TABELA_PRECO", table}, {"ATITM_DATA_INICIAL", from}, {"ATITM_DATA_FIN", to},
            {"ATITM_MOEDA", currency}, {"ATITM_VALOR", value}};
}
QStringList cells(FlexGrid* g, int r, int from, int to) {
    QStringList out;
    for (int c = from; c <= to; ++c) out << g->textMatrix(r, c).trimmed();
    return out;
}
// The data rows as their cells from..to joined by blanks.
QStringList rows(FlexGrid* g, int from, int to) {
    QStringList out;
    for (int r = 1; r < g->rows(); ++r) out << cells(g, r, from, to).join(' ');
    return out;
}
void press(QWidget* w, Qt::Key key = Qt::Key_Return) { QTest::keyClick(w, key); }
} // namespace

class TstDbStockListing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    template <class S> std::unique_ptr<S> open() {
        auto s = test::showScreen<S>(1300);
        return s;
    }
    // 1.2.1.10 with a number of days typed and Enter pressed.
    std::unique_ptr<StockWithoutSalesScreen> openPuv(const QString& days, bool withSales = false, bool detailed = false) {
        auto s = open<StockWithoutSalesScreen>();
        test::typeDate(static_cast<MaskEdit*>(s->daysBox()), days);
        if (withSales) test::clickOption(s.get(), "OptStatusProd", 1);
        if (detailed) s->detailBox()->click();
        return s;
    }
    // 1.2.1.11 with a price table typed and Enter pressed.
    std::unique_ptr<ValuedStockScreen> openEtv(const QString& table, bool withPrice = true, bool detailed = false) {
        auto s = open<ValuedStockScreen>();
        s->priceTableBox()->setFocus();
        s->priceTableBox()->setText(table);
        press(s->priceTableBox());
        if (!withPrice) test::clickOption(s.get(), "OptStatusProd", 1);
        if (detailed) s->detailBox()->click();
        return s;
    }
    void run(QueryScreen* s) {
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
    }
    static void tick(QCheckBox* box, bool on) {
        if (box->isChecked() != on) box->click();
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        Session.DecimalPoint = ",";
        FlexGrid::setNumberDecimalPoint(',');
        tdb = std::make_unique<test::TempDatabase>();
        tdb->createSchema();
        tdb->makeSession();
        auto db = tdb->open();
        // The server's clock answers for today.
        db::InsertRow(*db, "GRLATABS", {{"ATABS_TABELA", "PDRA"}, {"ATABS_CODIGO_ALFA", "PARAM-SIS"}});
        for (const char* c : {"01", "02", "04"})
            db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", c}, {"MATRICULA", "VENDAS"}});
        for (const char* c : {"01", "02", "03", "04"})
            db::InsertRow(*db, "VIEWEMPRESAS", {{"EMPRESA", c}, {"NOMEABREV", QString("EMPRESA ") + c}});
        for (const char* f : {"F1", "F2"})
            db::InsertRow(*db, "VIEWDETALHEFVENDAS", {{"FAMILIA", f}, {"DESCFAMILIA", QString("FAMILIA ") + f}});
        QList<db::Row> items, families;
        for (const char* p : {"P1", "P2", "P3", "P4", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9"}) {
            items << item(p, QString(p).startsWith('P') ? "PC" : "KG");
            families << db::Row{{"ADFIT_COD_ITEM", p}, {"ADFIT_FAM_VENDA", QString(p) == "P3" || QString(p) == "E8" ? "F2" : "F1"}};
        }
        db::InsertRows(*db, "ENGAITCD", items);
        db::InsertRows(*db, "VNDADFIT", families);
        // Last sales: P1 exactly 30 days ago, P2 long ago, P3 recently, P4
        // long ago at 01 and yesterday at 02; company 03 is not granted.
        auto sale = [](const QString& company, const QString& product, int days) {
            return db::Row{{"EMPRESA", company}, {"PRODUTO", product}, {"DATAULTVENDA", ago(days)}};
        };
        db::InsertRows(*db, "VIEWFTPRODULTVENDA",
                       {sale("01", "P1", 30), sale("01", "P2", 100), sale("01", "P3", 5), sale("01", "P4", 200),
                        sale("02", "P4", 1), sale("03", "P1", 100)});
        auto entry = [](const QString& company, const QString& product, int days, double qty) {
            return db::Row{{"AESTQ_EMPRESA", company}, {"AESTQ_COD_ITEM", product}, {"AESTQ_DATA_ENTRADA", ago(days)},
                           {"AESTQ_QTD_ESTOQUE", qty}};
        };
        // P1's entry after its last sale is not counted.
        db::InsertRows(*db, "ADMAESTQ",
                       {entry("01", "P1", 40, 10), entry("01", "P1", 10, 99), entry("01", "P2", 150, 5),
                        entry("01", "P2", 120, 7), entry("01", "P3", 20, 4), entry("01", "P4", 300, 8),
                        entry("02", "P4", 50, 6), entry("03", "P1", 200, 50)});

        // Valued stock: E1 the example; E2 in two currencies; E3 with two
        // valid prices in reais; E4 without stock; E5 pending above the
        // stock; E6 a balance of 0; E7 only an expired price; E8 at 02; E9
        // no price; company 03 not granted; company 04 without any table.
        db::InsertRows(*db, "VIEWFTESTQVEND",
                       {stock("01", "MATRIZ", "E1", 10, 1, 4, 3), stock("01", "MATRIZ", "E2", 5, 0, 0, 0),
                        stock("01", "MATRIZ", "E3", 8, 0, 2, 0), stock("01", "MATRIZ", "E4", 0, 0, 0, 0),
                        stock("01", "MATRIZ", "E5", 2, 0, 5, 0), stock("01", "MATRIZ", "E6", 6, 0, 4, 2),
                        stock("01", "MATRIZ", "E7", 9, 0, 1, 0), stock("02", "MATRIZ", "E8", 3, 0, 0, 0),
                        stock("01", "MATRIZ", "E9", 1, 0, 1, 0), stock("03", "MATRIZ", "E1", 100, 0, 1, 0),
                        stock("04", "MATRIZ", "E1", 7, 0, 1, 0)});
        const QString from = ago(60), openEnded = QStringLiteral("20991231");
        db::InsertRows(*db, "VNDATITM",
                       {price("01", "001", "E1", from, openEnded, "REAL", 2.5), price("01", "001", "E2", from, openEnded, "REAL", 4),
                        price("01", "001", "E2", ago(59), openEnded, "DOLAR", 1), price("01", "001", "E3", from, openEnded, "REAL", 3),
                        price("01", "001", "E3", ago(30), openEnded, "REAL", 3.5), price("01", "001", "E4", from, openEnded, "REAL", 1),
                        price("01", "001", "E5", from, openEnded, "REAL", 1), price("01", "001", "E6", from, openEnded, "REAL", 1),
                        price("01", "001", "E7", ago(400), ago(61), "REAL", 9), price("02", "001", "E8", from, openEnded, "REAL", 2),
                        price("03", "001", "E1", from, openEnded, "REAL", 2.5), price("01", "002", "E1", ago(400), ago(61), "REAL", 1)});
        db::InsertRows(*db, "GRLATAPR",
                       {{{"EMPRESA", "01"}, {"UNIDADE", "MATRIZ"}, {"TABELA_PRECO", "001"}, {"DESC_TAB_PRECO", "TABELA UM"}},
                        {{"EMPRESA", "01"}, {"UNIDADE", "MATRIZ"}, {"TABELA_PRECO", "002"}, {"DESC_TAB_PRECO", "TABELA VELHA"}},
                        {{"EMPRESA", "02"}, {"UNIDADE", "MATRIZ"}, {"TABELA_PRECO", "001"}, {"DESC_TAB_PRECO", "TABELA UM"}},
                        {{"EMPRESA", "03"}, {"UNIDADE", "MATRIZ"}, {"TABELA_PRECO", "001"}, {"DESC_TAB_PRECO", "TABELA UM"}}});
        Session.UserMatricula = QStringLiteral("VENDAS").leftJustified(15);
        Session.CompanyName = QStringLiteral("EMPRESA DEMO");
    }
    void init() { test::freshSession(*tdb); }

    // ------------------------------------------------------------ dialect
    // The server's today minus N days, as 'YYYYMMDD', on the engine.
    void daysAgoOnTheServer() {
        for (int n : {0, 1, 30, 400}) {
            const auto v = Session.db().scalar("SELECT " + SqlDaysAgo(n, tdb->kind()) + " FROM GRLATABS");
            QVERIFY(v);
            QCOMPARE(v->toString().trimmed(), ago(n));
        }
        QCOMPARE(SqlDaysAgo(7), SqlDaysAgo(7, tdb->kind()));
    }

    // ------------------------------------------------------------ 1.2.1.10
    // Summed and detailed, without and with sales in 30 days: a product
    // sold exactly 30 days ago is in both; an entry after the last sale
    // is not counted; the summed row of P4 adds only the companies whose
    // own last sale qualifies, with that company's date.
    void withoutSales_data() {
        QTest::addColumn<bool>("withSales");
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sem vendas, summed")
            << false << false
            << QStringList{"F1 P1 ITEM P1 " + shownAgo(30) + " 10,00 PC", "F1 P2 ITEM P2 " + shownAgo(100) + " 12,00 PC",
                           "F1 P4 ITEM P4 " + shownAgo(200) + " 8,00 PC"};
        QTest::newRow("com vendas, summed")
            << true << false
            << QStringList{"F1 P1 ITEM P1 " + shownAgo(30) + " 10,00 PC", "F2 P3 ITEM P3 " + shownAgo(5) + " 4,00 PC",
                           "F1 P4 ITEM P4 " + shownAgo(1) + " 6,00 PC"};
        QTest::newRow("sem vendas, detailed")
            << false << true
            << QStringList{"01 F1 P1 ITEM P1 " + shownAgo(30) + " 10,00 PC", "01 F1 P2 ITEM P2 " + shownAgo(100) + " 12,00 PC",
                           "01 F1 P4 ITEM P4 " + shownAgo(200) + " 8,00 PC"};
        QTest::newRow("com vendas, detailed")
            << true << true
            << QStringList{"01 F1 P1 ITEM P1 " + shownAgo(30) + " 10,00 PC", "01 F2 P3 ITEM P3 " + shownAgo(5) + " 4,00 PC",
                           "02 F1 P4 ITEM P4 " + shownAgo(1) + " 6,00 PC"};
    }
    void withoutSales() {
        QFETCH(bool, withSales);
        QFETCH(bool, detailed);
        QFETCH(QStringList, expected);
        auto s = openPuv("30", withSales, detailed);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        run(s.get());
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 10);
        QStringList got = rows(g, detailed ? 0 : 1, 6);
        QCOMPARE(got, expected);
        QCOMPARE(g->colWidth(0) > 0, detailed);
        for (int c = 7; c <= 9; ++c) QCOMPARE(g->colWidth(c), 0);
        // The hidden keys: codes as held, the day, the whole quantity.
        QCOMPARE(g->textMatrix(1, 7), detailed ? QStringLiteral("01F1        P1              ") : QStringLiteral("F1        P1              "));
        QCOMPARE(g->textMatrix(1, 8), ago(30));
        QCOMPARE(g->textMatrix(1, 9), QStringLiteral("10"));
        QVERIFY(s->cmdImprimir()->isEnabled());
    }

    // The number of days enters the statement as the number read from the box.
    void daysEnterAsANumber() {
        auto s = openPuv("00030");
        QCOMPARE(s->days(), 30);
        const QString sql = s->countSql();
        QVERIFY2(test::sqlHolds(sql, "AND DATAULTVENDA <= " + SqlDaysAgo(30, tdb->kind()) + " "), qPrintable(sql));
        QVERIFY(!sql.contains("00030"));
    }

    // "0" and a blank box are refused on Enter and by "Consultar"; "Limpar"
    // writes "0", which the next query refuses.
    void daysRefused() {
        const QString message = u8("Número de dias inválido, verifique e corrija");
        for (const QString& days : {QStringLiteral("0"), QString()}) {
            MsgBox::clearLog();
            auto s = openPuv(days);
            QCOMPARE(MsgBox::texts(), QStringList{message});
            QCOMPARE(s->focusWidget(), static_cast<QWidget*>(s->daysBox()));
            MsgBox::clearLog();
            s->cmdConsultar()->click();
            QCOMPARE(MsgBox::texts(), QStringList{message});
            QVERIFY(!s->grid()->isVisible());
        }
        MsgBox::clearLog();
        auto s = openPuv("30");
        run(s.get());
        s->cmdLimpar()->click();
        QCOMPARE(static_cast<MaskEdit*>(s->daysBox())->value(), QStringLiteral("0"));
        QVERIFY(!s->cmdImprimir()->isEnabled());
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{message});
    }

    // Nothing found; a family range out of order; the option re-runs a shown
    // query; F2 on a product opens the item search of items without invoices.
    void withoutSalesScreen() {
        auto s = openPuv("5000");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        MsgBox::clearLog();
        s->families()->initial->setText("B");
        s->families()->final->setText("A");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(),
                 QStringList{u8("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QCOMPARE(s->focusWidget(), static_cast<QWidget*>(s->families()->final));
        s->families()->initial->clear();
        s->families()->final->setText("ZZZZZZZZZZ");
        MsgBox::clearLog();
        s->daysBox()->setFocus();
        static_cast<MaskEdit*>(s->daysBox())->setValue("30");
        run(s.get());
        QCOMPARE(s->grid()->rows(), 4);
        test::clickOption(s.get(), "OptStatusProd", 1);
        QCOMPARE(s->grid()->textMatrix(2, 2).trimmed(), QStringLiteral("P3"));
        // Sort: the quantity by its hidden key, then the unseen "Emp" of the
        // summed grid does nothing.
        test::clickCell(s->grid(), 0, 5);
        QCOMPARE(rows(s->grid(), 2, 2), (QStringList{"P3", "P4", "P1"}));
        QVERIFY(!s->headingSort()->clickAt(0, 0));
        QVERIFY(s->headingSort()->clickAt(0, 1));
        s->products()->final->setFocus();
        press(s->products()->final, Qt::Key_F2);
        ItemSearch* search = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<ItemSearch*>(w)) search = i;
        QVERIFY(search);
        QVERIFY(search->chkNF[1]->isChecked());
        QVERIFY(!search->chkNF[0]->isChecked());
        search->close();
    }

    // Detailed and summed printouts: the title with the days and the detail,
    // the filters, the headings and the rows at their columns.
    void withoutSalesPrint() {
        for (bool detailed : {true, false}) {
            auto s = openPuv("1500", true, detailed);
            run(s.get());
            QTemporaryDir dir;
            Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("puv.pdf"));
            const QStringList page = p.pageText(1);
            const QString text = page.join('\n');
            QVERIFY2(text.contains(u8("KPXV -1.2.1.10- EMPRESA DEMO")), qPrintable(text));
            QVERIFY2(text.contains(u8("PRODUTOS NO ESTOQUE COM VENDAS NOS ÚLTIMOS 1.500 DIAS") +
                                   (detailed ? u8(" - DETALHADO POR EMPRESA") : QString())),
                     qPrintable(text));
            QVERIFY(text.contains(u8("EMPRESA DE: 00 ATÉ 99")));
            QVERIFY(text.contains(u8("FAMÍLIA DE VENDAS DE: ") + QString(10, ' ') + u8(" ATÉ ZZZZZZZZZZ")));
            const QString heading =
                detailed ? Compose({{1, "EMP"}, {5, u8("FAMÍLIA")}, {16, "PRODUTO"}, {89, "ULT. VENDA"}, {101, "QTD. EM ESTOQUE"}, {117, "U/M"}})
                         : Compose({{1, u8("FAMÍLIA")}, {12, "PRODUTO"}, {85, "ULT. VENDA"}, {97, "QTD. EM ESTOQUE"}, {113, "U/M"}});
            QVERIFY2(page.contains(heading), qPrintable(text));
            const QString row =
                detailed ? Compose({{1, "01"}, {5, "F1"}, {16, "P2"}, {33, "ITEM P2"}, {89, shownAgo(100)}, {102, AlignRight("12,00", 14)}, {117, "PC"}})
                         : Compose({{1, "F1"}, {12, "P2"}, {29, "ITEM P2"}, {85, shownAgo(100)}, {98, AlignRight("12,00", 14)}, {113, "PC"}});
            QVERIFY2(page.contains(row), qPrintable(text));
        }
    }

    // ------------------------------------------------------------ 1.2.1.11
    // The example: 10 available, 4 and 3 pending, 2,50.
    void valuedExample() {
        auto s = openEtv("001");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(s->priceTableBox()->text(), QStringLiteral("001  "));
        QCOMPARE(s->focusWidget(), static_cast<QWidget*>(s->families()->initial));
        s->detailBox()->click();
        QCOMPARE(s->focusWidget(), static_cast<QWidget*>(s->cmdConsultar()));
        run(s.get());
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 20);
        QCOMPARE(cells(g, 1, 0, 12).join(' '),
                 QStringLiteral("01 F1 E1 ITEM E1 KG 10,000 1,000 7,000 3,000 REAL 2,50 7,50 25,00"));
        QCOMPARE(cells(g, 1, 13, 19).join(' '), QStringLiteral("10,000 1,000 7,000 3,000 2,50 7,50 25,00"));
        for (int c = 13; c < 20; ++c) QCOMPARE(g->colWidth(c), 0);
        // The description fills the grid's width less 400 twips.
        int sum = 0;
        for (int c = 0; c <= 12; ++c) sum += g->colWidth(c);
        QCOMPARE(sum, g->widthTwips() - 400);
    }

    // The three pairs: a pair filters only with one box ticked; a balance
    // of 0 counts as "Com Saldo", a stock or pending quantity of 0 as "Sem".
    void valuedPairs_data() {
        QTest::addColumn<QString>("boxes");  // estq, vendas, saldo: "C" com, "S" sem, "A" both
        QTest::addColumn<QStringList>("products");
        QTest::newRow("defaults") << "CCC" << QStringList{"E1", "E3", "E6"};
        QTest::newRow("all") << "AAA" << QStringList{"E1", "E2", "E2", "E3", "E4", "E5", "E6", "E8"};
        QTest::newRow("sem estoque") << "SAA" << QStringList{"E4"};
        QTest::newRow("com estoque") << "CAA" << QStringList{"E1", "E2", "E2", "E3", "E5", "E6", "E8"};
        QTest::newRow("sem vendas") << "ASA" << QStringList{"E2", "E2", "E4", "E8"};
        QTest::newRow("sem saldo") << "AAS" << QStringList{"E5"};
        QTest::newRow("com saldo") << "AAC" << QStringList{"E1", "E2", "E2", "E3", "E4", "E6", "E8"};
        QTest::newRow("none passes") << "SSS" << QStringList{};
    }
    void valuedPairs() {
        QFETCH(QString, boxes);
        QFETCH(QStringList, products);
        auto s = openEtv("001");
        QCheckBox* const* pairs[3] = {nullptr, nullptr, nullptr};
        QCheckBox* stockBoxes[2] = {s->stockBox(0), s->stockBox(1)};
        QCheckBox* salesBoxes[2] = {s->salesBox(0), s->salesBox(1)};
        QCheckBox* balanceBoxes[2] = {s->balanceBox(0), s->balanceBox(1)};
        pairs[0] = stockBoxes;
        pairs[1] = salesBoxes;
        pairs[2] = balanceBoxes;
        for (int p = 0; p < 3; ++p) {
            tick(pairs[p][0], boxes[p] != 'S');
            tick(pairs[p][1], boxes[p] != 'C');
        }
        run(s.get());
        if (products.isEmpty()) {
            QCOMPARE(s->grid()->rows(), 2);
            QCOMPARE(s->grid()->textMatrix(1, 0), QStringLiteral("Sem movimento"));
            QVERIFY(!s->cmdImprimir()->isEnabled());
            QVERIFY(!s->cmdGeraArq()->isEnabled());
            return;
        }
        QCOMPARE(rows(s->grid(), 2, 2), products);
        QVERIFY(s->cmdImprimir()->isEnabled());
    }

    // Two currencies give two rows; two valid prices of one currency count
    // the stock once at the higher price; the pair of 02 sums into the
    // summed row, company 03 is not granted.
    void valuedPrices() {
        auto s = openEtv("001");
        for (QCheckBox* b : {s->stockBox(1), s->salesBox(1), s->balanceBox(1)}) tick(b, true);
        run(s.get());
        FlexGrid* g = s->grid();
        QCOMPARE(g->colWidth(0), 0);
        QStringList got = rows(g, 2, 12);
        QVERIFY2(got.contains("E2 ITEM E2 KG 5,000 0,000 0,000 5,000 REAL 4,00 20,00 20,00"), qPrintable(got.join('|')));
        QVERIFY2(got.contains("E2 ITEM E2 KG 5,000 0,000 0,000 5,000 DOLAR 1,00 5,00 5,00"), qPrintable(got.join('|')));
        QVERIFY2(got.contains("E3 ITEM E3 KG 8,000 0,000 2,000 6,000 REAL 3,50 21,00 28,00"), qPrintable(got.join('|')));
        QVERIFY2(got.contains("E1 ITEM E1 KG 10,000 1,000 7,000 3,000 REAL 2,50 7,50 25,00"), qPrintable(got.join('|')));
        QVERIFY2(got.contains("E5 ITEM E5 KG 2,000 0,000 5,000 -3,000 REAL 1,00 -3,00 2,00"), qPrintable(got.join('|')));
        // Sorted by the balance's key, ascending first.
        test::clickCell(g, 0, 8);
        QCOMPARE(g->textMatrix(1, 2).trimmed(), QStringLiteral("E5"));
        QCOMPARE(g->textMatrix(1, 16), QStringLiteral("-3,000"));
    }

    // "Sem Preço": the items without a valid price of the table, blank
    // currency and 0,00; a table of the companies without any price valid
    // today lists every item under "Sem Preço" and none under "Com Preço".
    void valuedWithoutPrice() {
        auto s = openEtv("001", false);
        for (QCheckBox* b : {s->stockBox(1), s->salesBox(1), s->balanceBox(1)}) tick(b, true);
        run(s.get());
        // Company 04 prices nothing.
        QCOMPARE(rows(s->grid(), 2, 12), (QStringList{"E1 ITEM E1 KG 7,000 0,000 1,000 6,000  0,00 0,00 0,00",
                                                      "E7 ITEM E7 KG 9,000 0,000 1,000 8,000  0,00 0,00 0,00",
                                                      "E9 ITEM E9 KG 1,000 0,000 1,000 0,000  0,00 0,00 0,00"}));
        QCOMPARE(s->grid()->textMatrix(1, 9), QStringLiteral("     "));
        // A table the companies hold with no price valid today.
        auto u = openEtv("002", false);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        for (QCheckBox* b : {u->stockBox(1), u->salesBox(1), u->balanceBox(1)}) tick(b, true);
        run(u.get());
        QCOMPARE(u->grid()->rows(), 10);
        test::clickOption(u.get(), "OptStatusProd", 0);
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
    }

    // A blank table (on Enter and on "Consultar") and a company range
    // without any table are refused; the pick list offers the tables with
    // a price valid today; pairs left empty get their "Com" box back.
    void valuedChecks() {
        auto s = openEtv("");
        QCOMPARE(MsgBox::texts(), QStringList{u8("Tabela de preços inválida, não pode ser brancos")});
        QCOMPARE(s->focusWidget(), static_cast<QWidget*>(s->priceTableBox()));
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Tabela de preços inválida, não pode ser brancos")});
        MsgBox::clearLog();
        s->companies()->initial->setText("04");
        s->companies()->final->setText("04");
        s->priceTableBox()->setText("001");
        press(s->priceTableBox());
        QCOMPARE(MsgBox::texts(),
                 QStringList{u8("Tabela de preços não cadastrada para as empresas informadas. Verifique e corrija")});
        // Company 03 has a table but is not the user's.
        MsgBox::clearLog();
        s->companies()->initial->setText("03");
        s->companies()->final->setText("03");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(),
                 QStringList{u8("Tabela de preços não cadastrada para as empresas informadas. Verifique e corrija")});
        s->companies()->initial->setText("00");
        s->companies()->final->setText("99");
        // A table none of the companies holds, where others exist.
        MsgBox::clearLog();
        s->priceTableBox()->setText("999");
        press(s->priceTableBox());
        QCOMPARE(MsgBox::texts(),
                 QStringList{u8("Tabela de preços não cadastrada para as empresas informadas. Verifique e corrija")});
        QCOMPARE(s->priceTableBox()->text(), QStringLiteral("999  "));
        QCOMPARE(s->focusWidget(), static_cast<QWidget*>(s->priceTableBox()));
        MsgBox::clearLog();
        s->priceTableBox()->setText("001");
        press(s->priceTableBox());
        QVERIFY(MsgBox::texts().isEmpty());
        QStringList tables;
        for (Recordset rs = Session.db().openRecordset(s->tablePickSql()); !rs.eof(); rs.moveNext())
            tables << rs.text("CODIGO").trimmed();
        QCOMPARE(tables, QStringList{"001"});
        for (int i = 0; i < 2; ++i) tick(s->stockBox(i), false);
        MsgBox::clearLog();
        run(s.get());
        QVERIFY(s->stockBox(0)->isChecked());
        QVERIFY(!s->stockBox(1)->isChecked());
        s->products()->initial->setFocus();
        press(s->products()->initial, Qt::Key_F2);
        ItemSearch* search = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<ItemSearch*>(w)) search = i;
        QVERIFY(search);
        QVERIFY(search->chkPedido[0]->isChecked());
        QVERIFY(search->chkNF[0]->isChecked());
        search->close();
    }

    // The title's suffixes in one transcript, two lines a row, one export.
    void valuedPrintAndExport() {
        auto s = openEtv("001", true, true);
        tick(s->salesBox(1), true);
        tick(s->balanceBox(0), false);
        tick(s->balanceBox(1), true);
        run(s.get());
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("etv.pdf"));
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.11- EMPRESA DEMO")), qPrintable(text));
        QVERIFY2(text.contains(u8("ESTOQUE VALORIZADO POR TABELA DE PREÇO: 001   -COM PREÇO INFORMADO -COM ESTOQUE") +
                               u8(" -SEM SALDO DISPONÍVEL -POR EMPRESA")),
                 qPrintable(text));
        QVERIFY(page.contains(Compose({{1, "EMP"}, {5, u8("FAMÍLIA")}, {16, "PRODUTO"}, {75, "U/M"}, {84, u8("QTD. DISPONÍVEL")},
                                       {104, "QTD. BLOQUEADA"}, {123, "QTD. EM VENDAS"}, {140, u8("SALDO DISPONÍVEL")}})));
        QVERIFY(page.contains(Compose({{94, "MOEDA"}, {107, u8("PREÇO UNIT.")}, {125, "VALOR VENDAS"}, {145, "VALOR TOTAL"}})));
        const int row = page.indexOf(Compose({{1, "01"}, {5, "F1"}, {16, "E5"}, {75, "KG"}, {81, AlignRight("2,000", 18)},
                                              {100, AlignRight("0,000", 18)}, {119, AlignRight("5,000", 18)},
                                              {138, AlignRight("-3,000", 18)}}));
        QVERIFY2(row > 0, qPrintable(text));
        QCOMPARE(page[row + 1], Compose({{16, "ITEM E5"}, {94, "REAL"}, {100, AlignRight("1,00", 18)},
                                         {119, AlignRight("-3,00", 18)}, {138, AlignRight("2,00", 18)}}));
        const QByteArray data = test::exportedFile(s->cmdGeraArq(), dir.filePath("ETV.TXT"));
        QCOMPARE(data.split('\n').size() - 1, s->grid()->rows());
        QVERIFY(data.contains("ITEM E5"));
        // Summed, with every box of the pairs: no pair suffix, no company.
        auto t = openEtv("001");
        for (QCheckBox* b : {t->stockBox(1), t->salesBox(1), t->balanceBox(1)}) tick(b, true);
        run(t.get());
        QCOMPARE(t->findChild<QWidget*>("txtTabPreco") != nullptr, true);
        Printer& q = test::printToPdf(t->cmdImprimir(), dir.filePath("etv2.pdf"));
        const QStringList page2 = q.pageText(1);
        QVERIFY2(page2.join('\n').contains(u8("ESTOQUE VALORIZADO POR TABELA DE PREÇO: 001   -COM PREÇO INFORMADO ")),
                 qPrintable(page2.join('\n')));
        QVERIFY(!page2.join('\n').contains(" -COM ESTOQUE"));
        QVERIFY(page2.contains(Compose({{1, u8("FAMÍLIA")}, {12, "PRODUTO"}, {75, "U/M"}, {84, u8("QTD. DISPONÍVEL")},
                                        {104, "QTD. BLOQUEADA"}, {123, "QTD. EM VENDAS"}, {140, u8("SALDO DISPONÍVEL")}})));
    }

    // ------------------------------------------------------------ demo
    void demoRows() {
        test::TempDatabase demo;
        auto db = demo.openDemo(3);
        auto count = [&db](const QString& sql) { return db->scalar(sql)->toLongLong(); };
        // The last sale of each company's item is its last invoice day.
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWFTPRODULTVENDA V WHERE DATAULTVENDA <> (SELECT MAX(EMISSAO) FROM "
                       "VIEWFTFAMITEMCLI L WHERE L.EMPRESA = V.EMPRESA AND L.COD_ITEM = V.PRODUTO AND L.QUANTIDADE > 0)"),
                 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTPRODULTVENDA") > 0);
        // Items unsold for three months before the reference day.
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTPRODULTVENDA WHERE DATAULTVENDA < '20260901'") > 0);
        // Entries before and after the last sale.
        for (const char* op : {"<=", ">"})
            QVERIFY(count(QString("SELECT COUNT(*) FROM ADMAESTQ E, VIEWFTPRODULTVENDA V WHERE V.EMPRESA = E.AESTQ_EMPRESA "
                                  "AND V.PRODUTO = E.AESTQ_COD_ITEM AND E.AESTQ_DATA_ENTRADA %1 V.DATAULTVENDA").arg(op)) > 0);
        // The units' available stock adds up to the company's.
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWFTESTOQUE S WHERE S.TIPO = 'EST' AND S.QUANTIDADE <> (SELECT "
                       "SUM(DISPONIVEL) FROM VIEWFTESTQVEND V WHERE V.EMPRESA = S.EMPRESA AND V.COD_ITEM = S.COD_ITEM)"),
                 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTESTQVEND WHERE DISPONIVEL = 0") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTESTQVEND WHERE VENDASPV + VENDASNF > DISPONIVEL") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTESTQVEND WHERE VENDASPV > 0") > 0);
        // One price table row per table of the prices.
        QCOMPARE(count("SELECT COUNT(*) FROM (SELECT DISTINCT ATITM_EMPRESA, ATITM_UNIDADE, ATITM_TABELA_PRECO FROM VNDATITM) T"),
                 count("SELECT COUNT(*) FROM GRLATAPR"));
        QCOMPARE(count("SELECT COUNT(*) FROM GRLATAPR"), 12);
        QVERIFY(count("SELECT COUNT(*) FROM VNDATITM WHERE ATITM_DATA_FIN = '20991231'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VNDATITM WHERE ATITM_DATA_FIN < '20250101'") > 0);
        // Items without a price in the second table; one in two currencies;
        // one with two valid prices of one currency.
        QVERIFY(count("SELECT COUNT(*) FROM ENGAITCD I WHERE NOT EXISTS (SELECT 1 FROM VNDATITM P WHERE "
                      "P.ATITM_COD_ITEM = I.AITCD_COD_ITEM AND P.ATITM_TABELA_PRECO = '002')") > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM (SELECT ATITM_COD_ITEM FROM VNDATITM WHERE ATITM_EMPRESA = '01' AND "
                       "ATITM_UNIDADE = 'MATRIZ' AND ATITM_DATA_FIN = '20991231' GROUP BY ATITM_COD_ITEM "
                       "HAVING COUNT(DISTINCT ATITM_MOEDA) > 1) T"),
                 1);
        QCOMPARE(count("SELECT COUNT(*) FROM (SELECT ATITM_COD_ITEM FROM VNDATITM WHERE ATITM_EMPRESA = '01' AND "
                       "ATITM_UNIDADE = 'MATRIZ' AND ATITM_DATA_FIN = '20991231' AND ATITM_MOEDA = 'REAL' "
                       "GROUP BY ATITM_COD_ITEM HAVING COUNT(*) > 1) T"),
                 1);
        // The customers' and the budgets' table stays the first one, which
        // holds one price per item.
        QCOMPARE(count("SELECT COUNT(*) FROM VNDAEMFD WHERE AEMFD_TABELA_PRECO <> '001'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM VNDYPECD WHERE APECD_TABELA_PRECO <> '001'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM (SELECT ATITM_EMPRESA, ATITM_UNIDADE, ATITM_COD_ITEM FROM VNDATITM WHERE "
                       "ATITM_TABELA_PRECO = '001' GROUP BY ATITM_EMPRESA, ATITM_UNIDADE, ATITM_COD_ITEM "
                       "HAVING COUNT(*) > 1) T"),
                 0);
    }

    void registered() {
        registerInvoicingScreens();
        std::unique_ptr<QWidget> a(FindScreen("12110")());
        QVERIFY(qobject_cast<StockWithoutSalesScreen*>(a.get()));
        std::unique_ptr<QWidget> b(FindScreen("12111")());
        QVERIFY(qobject_cast<ValuedStockScreen*>(b.get()));
        QCOMPARE(a->windowTitle().left(33), QStringLiteral("Produtos em Estoque sem Vendas - "));
        QVERIFY(b->windowTitle().startsWith(QStringLiteral("Estoque Valorizado - ")));
    }
};

QTEST_MAIN(TstDbStockListing)
#include "tst_db_stock_listing.moc"
