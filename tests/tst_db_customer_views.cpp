// The demo's customer invoicing views: each agrees with the invoicing it
// is taken from and offers the cases the screens tell apart.
#include <QtTest>

#include "testsupport.h"

using namespace kpx;

namespace {
qint64 count(Database& db, const QString& sql) {
    auto v = db.scalar(sql);
    return v && !v->isNull() ? v->toLongLong() : -1;
}
} // namespace

class TstDbCustomerViews : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    std::unique_ptr<Database> db;

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        db = tdb->openDemo(7);
    }
    void cleanupTestCase() {
        db.reset();
        tdb.reset();
    }

    // Each company, month and customer holds what the invoicing by
    // representative holds, under the customer's own status.
    void customerMonthsMatchTheInvoicing() {
        QVERIFY(count(*db, "SELECT COUNT(*) FROM VIEWFTCLIENTE") > 100);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM (SELECT EMPRESA, ANOMES, CLIENTE, SUM(VALOR) V FROM VIEWFTCLIENTE "
                            "GROUP BY EMPRESA, ANOMES, CLIENTE) A, (SELECT EMPRESA, ANOMES, CLIENTE, SUM(VALOR) V "
                            "FROM VIEWFTREPRESENTANTE GROUP BY EMPRESA, ANOMES, CLIENTE) B WHERE A.EMPRESA = B.EMPRESA "
                            "AND A.ANOMES = B.ANOMES AND A.CLIENTE = B.CLIENTE AND ABS(A.V - B.V) > 0.005"),
                 0);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM (SELECT DISTINCT EMPRESA, ANOMES, CLIENTE FROM VIEWFTCLIENTE) X"),
                 count(*db, "SELECT COUNT(*) FROM (SELECT DISTINCT EMPRESA, ANOMES, CLIENTE FROM VIEWFTREPRESENTANTE) X"));
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM VIEWFTCLIENTE F, SUPAEMPR C WHERE C.AEMPR_TIPO = F.TIPOCLI "
                            "AND C.AEMPR_CODIGO = F.CLIENTE AND C.AEMPR_STATUS <> F.STATUS"),
                 0);
        QVERIFY(count(*db, "SELECT COUNT(DISTINCT STATUS) FROM VIEWFTCLIENTE") > 1);
    }

    // The purchases of a month add up to the customers' invoices of the
    // month, in the customer's state.
    void purchasesAreTheInvoices() {
        QVERIFY(count(*db, "SELECT COUNT(*) FROM VIEWFTCOMPRAEFET") > 100);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM (SELECT EMPRESA, SUBSTR(EMISSAO,1,6) M, CLIENTE, SUM(VALORV) V "
                            "FROM VIEWFTCOMPRAEFET GROUP BY EMPRESA, SUBSTR(EMISSAO,1,6), CLIENTE) A, "
                            "(SELECT EMPRESA, ANOMES, CLIENTE, SUM(VALORV) V FROM VIEWFTDEMOSTRAFAT "
                            "GROUP BY EMPRESA, ANOMES, CLIENTE) B WHERE A.EMPRESA = B.EMPRESA AND A.M = B.ANOMES "
                            "AND A.CLIENTE = B.CLIENTE AND ABS(A.V - B.V) > 0.005"),
                 0);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM VIEWFTCOMPRAEFET P, SUPAEMPR C WHERE C.AEMPR_TIPO = P.TIPOCLI "
                            "AND C.AEMPR_CODIGO = P.CLIENTE AND C.AEMPR_ESTADO <> P.UF"),
                 0);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM VIEWFTCOMPRAEFET P WHERE NOT EXISTS (SELECT 1 FROM SUPAEMPR R "
                            "WHERE R.AEMPR_TIPO = P.TIPOREPRESENTANTE AND R.AEMPR_CODIGO = P.REPRESENTANTE)"),
                 0);
    }

    // Promoted sales are a part of the customer's month, by a promoter of
    // one zone; some customers are promoted in consecutive months, others
    // in single months; a zone's promoted customers live in several states.
    void promotions() {
        QVERIFY(count(*db, "SELECT COUNT(*) FROM VIEWFTCLIENTEPROMOTOR") > 20);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM VIEWFTCLIENTEPROMOTOR P WHERE P.VALOR <= 0 OR P.VALOR > "
                            "(SELECT SUM(F.VALOR) FROM VIEWFTCLIENTE F WHERE F.EMPRESA = P.EMPRESA "
                            "AND F.ANOMES = P.ANOMES AND F.TIPOCLI = P.TIPOCLI AND F.CLIENTE = P.CLIENTE) + 0.005"),
                 0);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM (SELECT PROMOTOR FROM VIEWFTCLIENTEPROMOTOR GROUP BY PROMOTOR "
                            "HAVING COUNT(DISTINCT ZONA) > 1) X"),
                 0);
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM VIEWFTCLIENTEPROMOTOR P WHERE NOT EXISTS (SELECT 1 FROM SUPADREP D "
                            "WHERE D.ADREP_TIPO = 'R' AND D.ADREP_CODIGO = P.PROMOTOR AND D.ADREP_ZONA_ATUA = P.ZONA)"),
                 0);
        QVERIFY(count(*db, "SELECT COUNT(DISTINCT ZONA) FROM VIEWFTCLIENTEPROMOTOR") > 1);
        QVERIFY(count(*db, "SELECT COUNT(*) FROM (SELECT P.ZONA FROM VIEWFTCLIENTEPROMOTOR P, SUPAEMPR C "
                           "WHERE C.AEMPR_TIPO = P.TIPOCLI AND C.AEMPR_CODIGO = P.CLIENTE GROUP BY P.ZONA "
                           "HAVING COUNT(DISTINCT C.AEMPR_ESTADO) > 1) X") > 0);
        // Months as numbers, to find neighbours.
        const QString months = "SELECT EMPRESA, CLIENTE, CAST(SUBSTR(ANOMES,1,4) AS INTEGER) * 12 + "
                               "CAST(SUBSTR(ANOMES,5,2) AS INTEGER) M FROM VIEWFTCLIENTEPROMOTOR";
        QVERIFY(count(*db, "SELECT COUNT(*) FROM (" + months + ") A, (" + months +
                               ") B WHERE A.EMPRESA = B.EMPRESA AND A.CLIENTE = B.CLIENTE AND B.M = A.M + 1") > 0);
        QVERIFY(count(*db, "SELECT COUNT(*) FROM (" + months + ") A WHERE NOT EXISTS (SELECT 1 FROM (" + months +
                               ") B WHERE A.EMPRESA = B.EMPRESA AND A.CLIENTE = B.CLIENTE AND (B.M = A.M + 1 "
                               "OR B.M = A.M - 1))") > 0);
    }

    // Some invoiced customers have no sales data; some portfolio
    // customers were never invoiced.
    void customersWithoutSalesDataOrInvoicing() {
        QVERIFY(count(*db, "SELECT COUNT(DISTINCT CLIENTE) FROM VIEWFTCLIENTE F WHERE NOT EXISTS (SELECT 1 FROM "
                           "VNDAEMDF M WHERE M.AEMDF_TIPO = F.TIPOCLI AND M.AEMDF_CODIGO = F.CLIENTE)") > 0);
        QVERIFY(count(*db, "SELECT COUNT(*) FROM SUPAEMPR C WHERE C.AEMPR_TIPO = 'C' AND NOT EXISTS (SELECT 1 FROM "
                           "VIEWFTCLIENTE F WHERE F.TIPOCLI = C.AEMPR_TIPO AND F.CLIENTE = C.AEMPR_CODIGO)") > 0);
    }
};

QTEST_MAIN(TstDbCustomerViews)
#include "tst_db_customer_views.moc"
