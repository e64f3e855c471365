// The order list's values and first planned days read for many orders at
// once equal those read order by order, for every key of delivery lines.
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "currency.h"
#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "drilldown_print.h"
#include "errors.h"
#include "msgbox.h"
#include "lookups.h"
#include "order_drilldown.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

class TstDbOrderFigures : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(5);
        // Days that sort apart: a null day, a blank one, one before all.
        db->execute("UPDATE VIEWPVDETPEDPAR SET PREVISTA = NULL WHERE PEDIDO IN (SELECT MIN(PEDIDO) FROM VIEWPVDETPEDPAR)");
        db->execute("UPDATE VIEWPVDETPEDPAR SET PREVISTA = '        ' WHERE PEDIDO IN (SELECT MAX(PEDIDO) FROM VIEWPVDETPEDPAR)");
        db->execute("UPDATE VIEWPVDETPEDPAR SET VALORBRUTO = NULL WHERE STATUS = 'E' AND PEDIDO IN "
                    "(SELECT MIN(PEDIDO) FROM VIEWPVDETPEDPAR WHERE STATUS = 'E')");
        tdb->makeSession();
        Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    }
    void init() { MsgBox::clearLog(); }

    void groupedEqualsOrderByOrder_data() {
        QTest::addColumn<QString>("key");
        for (const char* k : {"PVA", "PVE", "PVT", "3", "7"}) QTest::newRow(k) << QString(k);
    }
    void groupedEqualsOrderByOrder() {
        QFETCH(QString, key);
        std::vector<OrderKey> orders;
        {
            Recordset rs = Session.db().openRecordset(
                "SELECT DISTINCT EMPRESA, UNIDADE, PEDIDO FROM VIEWPVDETPEDIDO ORDER BY 1, 2, 3");
            for (; !rs.eof(); rs.moveNext()) orders.push_back({rs.text(0), rs.text(1), rs.text(2)});
        }
        QVERIFY(orders.size() > 100);
        orders.push_back({"99", "NENHUMA", "0000000000"});  // an order without deliveries
        QHash<QString, OrderFigures> grouped;
        QVERIFY(ReadOrderFigures(orders, key, &grouped));
        int nullDays = 0, withValue = 0;
        for (const OrderKey& k : orders) {
            Currency gross, net;
            OrderDrillDown::orderValue(k.company, k.unit, k.order, key, &gross, &net);
            const QString first = GetOrderForecastDate(k.company, k.unit, k.order, key);
            const OrderFigures f = grouped.value(k.id());
            const QString where = k.company + "/" + k.unit + "/" + k.order;
            QVERIFY2(f.gross == gross, qPrintable(where + " " + f.gross.toPlain(2) + " " + gross.toPlain(2)));
            QVERIFY2(f.net == net, qPrintable(where));
            QVERIFY2(f.firstDay == first, qPrintable(where + " [" + f.firstDay + "] [" + first + "]"));
            nullDays += first.isEmpty();
            withValue += !gross.isZero();
        }
        QVERIFY(withValue > 0);
        QVERIFY(nullDays > 0);
        QVERIFY(MsgBox::texts().isEmpty());
    }

    // The customers' names and routes read for many partners at once equal
    // those of the partner-by-partner lookups: a null name, a route with
    // several rows (the least first), partners without a row.
    void partnerValuesEqualOneByOne() {
        Session.db().execute("UPDATE SUPAEMPR SET AEMPR_NOME_ABREV = NULL WHERE AEMPR_TIPO = 'C' AND AEMPR_CODIGO IN "
                             "(SELECT MIN(AEMPR_CODIGO) FROM SUPAEMPR WHERE AEMPR_TIPO = 'C')");
        Session.db().execute("INSERT INTO VIEWROTAENTREGAEMP (TIPOEMPRESA, CODIGOEMPRESA, ROTAENTREGA) SELECT TIPOEMPRESA, "
                             "CODIGOEMPRESA, 'A0' FROM VIEWROTAENTREGAEMP WHERE CODIGOEMPRESA IN (SELECT "
                             "MAX(CODIGOEMPRESA) FROM VIEWROTAENTREGAEMP WHERE TIPOEMPRESA = 'C') AND TIPOEMPRESA = 'C'");
        std::vector<std::pair<QString, QString>> partners;
        {
            Recordset rs = Session.db().openRecordset(
                "SELECT DISTINCT TIPOEMPRESA, CODIGOEMPRESA FROM VIEWPVDETPEDIDO ORDER BY 1, 2");
            for (; !rs.eof(); rs.moveNext()) partners.emplace_back(rs.text(0), rs.text(1));
        }
        {
            Recordset rs = Session.db().openRecordset("SELECT AEMPR_TIPO, AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = "
                                                      "'C' AND AEMPR_NOME_ABREV IS NULL");
            QVERIFY(!rs.eof());
            partners.emplace_back(rs.text(0), rs.text(1));
        }
        partners.emplace_back("C", Session.db()
                                       .scalar("SELECT MAX(CODIGOEMPRESA) FROM VIEWROTAENTREGAEMP WHERE TIPOEMPRESA = 'C'")
                                       ->toString());
        partners.emplace_back("C", "ZZZZZ");  // no such customer
        partners.emplace_back("X", "00001");
        QVERIFY(partners.size() > 10);
        QHash<QString, QString> names, routes;
        QVERIFY(ReadPartnerValues("SUPAEMPR", "AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_NOME_ABREV", partners, &names));
        QVERIFY(ReadPartnerValues("VIEWROTAENTREGAEMP", "TIPOEMPRESA", "CODIGOEMPRESA", "ROTAENTREGA", partners, &routes));
        int named = 0, routed = 0;
        for (const auto& [kind, code] : partners) {
            const QString id = PartnerId(kind, code);
            QCOMPARE(names.value(id), GetPartnerName(kind, code, NameMode::Short));
            QCOMPARE(routes.value(id), GetPartnerRoute(kind, code));
            named += !names.value(id).isEmpty();
            routed += !routes.value(id).isEmpty();
        }
        QVERIFY(named > 0);
        QVERIFY(routed > 0);
        QVERIFY(routes.values().contains("A0"));
        QVERIFY(MsgBox::texts().isEmpty());
        // A table the statement cannot read: the grouped form gives way.
        QVERIFY(!ReadPartnerValues("NO_SUCH_TABLE", "A", "B", "C", partners, &names));
        QVERIFY(names.isEmpty());
    }

    // Each row of the list carries its own order's values and first planned
    // day, and the totals add up the rows shown, also when the grid runs
    // out of room part way through the list, and when the list's statement
    // cannot serve inside another (the values are then read by the listed
    // orders' keys).
    void drillDownRowsCarryTheirOrders_data() {
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<QString>("end");
        QTest::newRow("whole list") << 0 << QString();
        QTest::newRow("grid full") << 25 << QString();
        QTest::newRow("statement closed by a semicolon") << 0 << QStringLiteral(";");
    }
    void drillDownRowsCarryTheirOrders() {
        QFETCH(int, maxRows);
        QFETCH(QString, end);
        const qint64 listed = Session.db().scalar("SELECT COUNT(*) FROM (" + OrderListSql("VIEWPVZONAREPRE", "VIEWPVZONAREPRE.STATUS = 'T'").remove(" ORDER BY 1,2,3 ") + ") L")->toLongLong();
        QVERIFY(listed > 50);
        OrderDrillDown d({QStringLiteral("Pedidos"), OrderListSql("VIEWPVZONAREPRE", "VIEWPVZONAREPRE.STATUS = 'T'") + end});
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        if (maxRows) d.grid()->setMaxRows(maxRows);
        d.PChaveP->setText(QStringLiteral("PVT"));
        d.show();
        QTRY_VERIFY(d.orders() > 0);
        FlexGrid* g = d.grid();
        qint64 rows = 0, withValue = 0;
        Currency gross, net;
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            if (g->textMatrix(r, 2).trimmed().isEmpty()) continue;
            ++rows;
            const QString company = g->textMatrix(r, 0), unit = g->textMatrix(r, 1), order = g->textMatrix(r, 2);
            Currency og, on;
            OrderDrillDown::orderValue(company, unit, order, "PVT", &og, &on);
            const QString first = GetOrderForecastDate(company, unit, order, "PVT");
            const QString where = company + "/" + unit + "/" + order;
            QVERIFY2(g->textMatrix(r, 15) == FormatNumber(og, "###,###,##0.00"), qPrintable(where));
            QVERIFY2(g->textMatrix(r, 16) == FormatNumber(on, "###,###,##0.00"), qPrintable(where));
            QCOMPARE(g->textMatrix(r, 21), og.toPlain(2));
            QCOMPARE(g->textMatrix(r, 22), on.toPlain(2));
            QCOMPARE(g->textMatrix(r, 20), first.isEmpty() ? QStringLiteral("00000000") : first);
            QCOMPARE(g->textMatrix(r, 14), first.isEmpty() ? QString(10, ' ') : DrillDownDay(first));
            gross += og;
            net += on;
            withValue += !og.isZero();
        }
        QCOMPARE(rows, d.orders());
        QVERIFY(withValue > 0);
        QCOMPARE(d.grossTotal(), gross);
        QCOMPARE(d.netTotal(), net);
        if (maxRows) {
            QVERIFY(d.orders() < listed);
            QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityList});
        } else {
            QCOMPARE(d.orders(), listed);
            QVERIFY(MsgBox::texts().isEmpty());
        }
    }

    // The values read over a list's own statement, begun before the list
    // is read, equal those read by the listed orders' keys, also when that
    // statement cannot serve inside another.
    void figuresOverTheListEqualByKeys_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("as handed over") << QString();
        QTest::newRow("closed by a semicolon") << QStringLiteral(";");
    }
    void figuresOverTheListEqualByKeys() {
        QFETCH(QString, end);
        const QString list = OrderListSql("VIEWPVZONAREPRE", "VIEWPVZONAREPRE.STATUS = 'T'") + end;
        OrderFiguresRead read(list, "PVA");
        std::vector<OrderKey> keys;
        {
            Recordset rs = Session.db().openRecordset(list);
            for (; !rs.eof(); rs.moveNext())
                keys.push_back({rs.text("EMPRESA"), rs.text("UNIDADE"), rs.text("PEDIDO")});
        }
        QVERIFY(keys.size() > 50);
        read.start(keys, "PVA");
        QHash<QString, OrderFigures> over, byKeys;
        QVERIFY(read.finish(&over));
        QVERIFY(ReadOrderFigures(keys, "PVA", &byKeys));
        QCOMPARE(over.size(), byKeys.size());
        for (auto it = byKeys.cbegin(); it != byKeys.cend(); ++it) {
            QVERIFY2(over.contains(it.key()), qPrintable(it.key()));
            const OrderFigures &a = over[it.key()], &b = it.value();
            QVERIFY2(a.gross == b.gross && a.net == b.net && a.firstDay == b.firstDay, qPrintable(it.key()));
        }
        QVERIFY(MsgBox::texts().isEmpty());
    }

    // A key the statements cannot use: the grouped form gives way, and the
    // order-by-order form shows its error as before.
    void badKeyFallsBack() {
        QHash<QString, OrderFigures> out;
        QVERIFY(!ReadOrderFigures({{"01", "MATRIZ", "1"}}, "X", &out));
        QVERIFY(out.isEmpty());
    }
};

QTEST_MAIN(TstDbOrderFigures)
#include "tst_db_order_figures.moc"
