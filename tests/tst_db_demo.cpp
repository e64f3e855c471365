#include <QCryptographicHash>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "password_cipher.h"
#include "schema.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// Every row of every table, in a fixed order, hashed.
QMap<QString, QByteArray> Checksums(Database& db) {
    QMap<QString, QByteArray> out;
    for (const db::Table& t : db::Definition()) {
        QStringList order;
        for (int i = 1; i <= t.columns.size(); ++i) order << QString::number(i);
        QCryptographicHash h(QCryptographicHash::Sha1);
        Recordset rs = db.openRecordset("SELECT * FROM " + t.name + " ORDER BY " + order.join(','));
        for (; !rs.eof(); rs.moveNext()) {
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant v = rs.field(i);
                // Numbers compare by value (engines differ in 1.5 / 1.50).
                const QString text = v.isNull() ? QStringLiteral("<null>")
                                     : t.columns[i].numeric() ? QString::number(qRound64(v.toDouble() * 10000))
                                                              : v.toString();
                h.addData(text.toUtf8());
                h.addData("|");
            }
            h.addData("\n");
        }
        out[t.name] = h.result().toHex();
    }
    return out;
}

qint64 Cents(Database& db, const QString& sql) {
    auto v = db.scalar(sql);
    return v && !v->isNull() ? qRound64(v->toDouble() * 100) : 0;
}

const QString kUser = PadRight("ADMIN", 15);
} // namespace

class TstDbDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    std::unique_ptr<Database> db;
    db::DemoOptions options;

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        db = tdb->open();
        options.seed = 7;
        QElapsedTimer t;
        t.start();
        const QMap<QString, qint64> rows = db::GenerateDemoData(*db, options);
        qInfo("scale 1 generated in %lld ms", t.elapsed());
        QVERIFY(rows.value("VIEWPVZONAREPRE") > 500);
        QVERIFY(t.elapsed() < 30000);
    }
    void cleanupTestCase() {
        db.reset();
        tdb.reset();
    }

    void everyTableIsFilled() {
        // Tables the programs write themselves start empty.
        const QSet<QString> empty{"VNDYPEIT", "GRLALOCK", "INFOCONEX", "PARAMVIMPINT", "HISTORCAMENTO", "GRLAEVML",
                                  "GRLAAPLC", "GRLAAPDT"};
        for (const db::Table& t : db::Definition()) {
            const int n = db->scalar("SELECT COUNT(*) FROM " + t.name)->toInt();
            QVERIFY2(empty.contains(t.name.toUpper()) ? n == 0 : n > 0, qPrintable(t.name));
        }
    }

    void sameSeedSameData() {
        const QMap<QString, QByteArray> first = Checksums(*db);
        test::TempDatabase other;
        auto db2 = other.open();
        db::GenerateDemoData(*db2, options);
        QCOMPARE(Checksums(*db2), first);
        db::DemoOptions changed = options;
        changed.seed = 8;
        db::GenerateDemoData(*db2, changed);  // drops and fills again
        QVERIFY(Checksums(*db2)["VIEWPVDETPEDIDO"] != first["VIEWPVDETPEDIDO"]);
    }

    void startUpQueries() {
        const QString kind = tdb->kind();
        for (const db::DemoUser& u : db::DemoUsers()) {
            const QString name = PadRight(u.matricula, 15);
            Recordset rs = db->openRecordset("SELECT AMATR_MATRICULA AS NOME, AMATR_SENHA AS SENHA, AMATR_RENOVA AS DATARENOVA, "
                                             "AMATR_PRIORIDADE AS PRIORIDADE FROM GRLAMATR WHERE AMATR_MATRICULA = '" + name +
                                             "'  AND  AMATR_STS_ATIVA = 'S' ");
            if (u.matricula == "INATIVO") {
                QVERIFY(rs.eof());
                continue;
            }
            QVERIFY2(!rs.eof(), qPrintable(u.matricula));
            QCOMPARE(rs.text("NOME"), name);
            QVERIFY(PasswordMatches(u.password, rs.text("SENHA"), kind));
            QVERIFY(!PasswordMatches(u.password + "X", rs.text("SENHA"), kind));
            const QDate renewal = QDate::fromString(rs.text("DATARENOVA"), "yyyyMMdd");
            QCOMPARE(QDate::currentDate() > renewal.addMonths(3), u.matricula == "EXPIRADO");
            Recordset co = db->openRecordset("SELECT PERMISSAOV.CODIGOEMP AS CODIGO,  VIEWEMPRESAS.NOME AS NOME, "
                                             "VIEWEMPRESAS.NOMEABREV AS NOMEABREV FROM PERMISSAOV, VIEWEMPRESAS "
                                             "WHERE PERMISSAOV.CODIGOEMP = '01'  AND  PERMISSAOV.MATRICULA = '" + name +
                                             "'  AND  PERMISSAOV.CODIGOEMP = VIEWEMPRESAS.EMPRESA ");
            QVERIFY(!co.eof());
            QCOMPARE(co.text("CODIGO"), QString("01"));
        }
        // Function permissions: the administrator is unrestricted, the sales
        // user may start the main program but not the utilities.
        auto grants = [&](const QString& user, const QString& function) {
            return db->scalar("SELECT Funcao FROM AUTORIZAMATRV WHERE CODIGOEMP = '01'  AND MATRICULA = '" +
                              PadRight(user, 15) + "' AND FUNCAO = '" + PadRight(function, 8) + "'").has_value();
        };
        QVERIFY(!db->scalar("SELECT MATRICULA FROM AUTORIZAMATRV WHERE CODIGOEMP = '01' AND MATRICULA = '" + kUser + "' "));
        QVERIFY(grants("VENDAS", "1") && grants("VENDAS", "111") && !grants("VENDAS", "9") && !grants("VENDAS", "131"));
        QVERIFY(!db->scalar("SELECT CODIGOEMP FROM PERMISSAOV WHERE CODIGOEMP = '03' AND MATRICULA = 'VENDAS'"));
        // Parameter rows: unit, currency, the server-date row.
        QCOMPARE(db->scalar("SELECT  " + SqlSubstr(kind) + "(GRLATABS.ATABS_DESC_ABREV, 9, 8) As UNIDADE  FROM GRLATABS "
                            " WHERE ATABS_TABELA = 'PDRA'   AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' ")->toString(),
                 QString("MATRIZ  "));
        QCOMPARE(db->scalar("SELECT * FROM GRLATABS WHERE ATABS_TABELA = 'PDRA' AND ATABS_CODIGO_ALFA = 'MOEDA          ' "
                            "ORDER BY ATABS_CODIGO_ALFA")
                     .has_value(), true);
        QCOMPARE(db->scalar("SELECT RESAJUSTADA FROM PARAMVAMBMR WHERE USUARIO = '" + kUser + "' AND MODULO = '" +
                            PadRight("KPXV", 15) + "' ")->toString(), QString("N"));
        // The reference month (the default current month of the screens) has orders and quotas.
        const QString month = options.reference.toString("yyyyMM");
        QVERIFY(db->scalar("SELECT COUNT(*) FROM VIEWPVCADASTRADOS WHERE " + SqlSubstr(kind) + "(DATACAD,1,6) = '" + month + "'")->toInt() > 0);
        QVERIFY(db->scalar("SELECT COUNT(*) FROM VIEWCOTAITEMVV WHERE DATAINI = '" + month + "01'")->toInt() > 0);
    }

    // A pivot's figure equals the sum of the orders its drill-down lists,
    // for each status choice and both date kinds.
    void pivotEqualsDrillDown_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("dateColumn");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("open, registered") << "A" << "PVA" << "DATACAD" << "20000101" << "29991231";
        QTest::newRow("concluded, registered") << "E" << "PVE" << "DATACAD" << "20000101" << "29991231";
        QTest::newRow("all, registered") << "T" << "PVT" << "DATACAD" << "20000101" << "29991231";
        QTest::newRow("all, planned in a half year") << "T" << "PVT" << "DATAPREV" << "20260101" << "20260630";
        QTest::newRow("open, planned in a quarter") << "A" << "PVA" << "DATAPREV" << "20261001" << "20261231";
    }
    void pivotEqualsDrillDown() {
        QFETCH(QString, status);
        QFETCH(QString, key);
        QFETCH(QString, dateColumn);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString keyClauses = key == "PVA"   ? "  AND  STATUS  <> 'C'    AND  STATUS  <> 'E'    AND  STATUS  <> 'S'  "
                                   : key == "PVE" ? "  AND  STATUS  = 'E'  "
                                                  : "  AND  STATUS  <> 'C'    AND  STATUS  <> 'S'  ";
        struct View {
            QString name, group;
        };
        const QList<View> views{{"VIEWPVZONAREPRE", "ZONA"}, {"VIEWPVMERCREPRE", "MERCADO"},
                                {"VIEWPVROTAREPRE", "UF"}, {"VIEWPVDESVREPRE", "DESTINO"}};
        for (const View& v : views) {
            const QString where = " WHERE " + v.name + "." + dateColumn + " >= '" + from + "' AND " + v.name + "." +
                                  dateColumn + " <= '" + to + "' AND " + v.name + ".STATUS = '" + status + "' ";
            Recordset rs = db->openRecordset("SELECT " + v.name + "." + v.group + " AS G, COUNT(DISTINCT " + v.name +
                                             ".PEDIDO) AS N, SUM(" + v.name + ".VALORPEDBRT) AS V, SUM(" + v.name +
                                             ".VALORPEDLIQ) AS L FROM " + v.name + ", PERMISSAOV" + where + " AND " + v.name +
                                             ".EMPRESA = PERMISSAOV.CODIGOEMP AND PERMISSAOV.MATRICULA = '" + kUser +
                                             "' GROUP BY " + v.name + "." + v.group + " ORDER BY 1");
            int groups = 0;
            for (; !rs.eof(); rs.moveNext(), ++groups) {
                const QString orders = "FROM VIEWPVDETPEDIDO, PERMISSAOV WHERE EMPRESA  = PERMISSAOV.CODIGOEMP  AND "
                                       "PERMISSAOV.MATRICULA     = '" + kUser + "' AND EXISTS (SELECT 1 FROM " + v.name +
                                       where + " AND " + v.name + "." + v.group + " = '" + SqlEscape(rs.text("G")) +
                                       "' AND VIEWPVDETPEDIDO.EMPRESA = " + v.name + ".EMPRESA AND VIEWPVDETPEDIDO.PEDIDO = " +
                                       v.name + ".PEDIDO) ";
                QCOMPARE(db->scalar("SELECT COUNT(*) " + orders)->toInt(), rs.field("N").toInt());
                // The drill-down's value of each listed order, summed.
                const QString values = " FROM VIEWPVDETPEDPAR WHERE EXISTS (SELECT 1 " + orders +
                                       " AND VIEWPVDETPEDIDO.EMPRESA = VIEWPVDETPEDPAR.EMPRESA AND VIEWPVDETPEDIDO.UNIDADE = "
                                       "VIEWPVDETPEDPAR.UNIDADE AND VIEWPVDETPEDIDO.PEDIDO = VIEWPVDETPEDPAR.PEDIDO) " + keyClauses;
                QCOMPARE(Cents(*db, "SELECT SUM(VALORBRUTOT)" + values), qRound64(rs.number("V") * 100));
                QCOMPARE(Cents(*db, "SELECT SUM(VALORLIQUIDOT)" + values), qRound64(rs.number("L") * 100));
            }
            QVERIFY2(groups > 1, qPrintable(v.name));
        }
    }

    // Every order view is a projection of the same orders.
    void viewsAgree() {
        const QStringList views{"VIEWPVZONAREPRE", "VIEWPVREPRECLI", "VIEWPVROTAREPRE", "VIEWPVMERCREPRE", "VIEWPVDESVREPRE"};
        const QStringList measures{"VALORPEDLIQ", "VALORPEDBRT", "VALORENTLIQ", "VALORENTBRT", "VALORSALLIQ", "VALORSALBRT"};
        for (const char* st : {"A", "E", "T"}) {
            for (const QString& m : measures) {
                const qint64 base = Cents(*db, "SELECT SUM(" + m + ") FROM VIEWPVZONAMERCCR WHERE STATUSPED = '" + st + "'");
                QVERIFY(base > 0 || QByteArray(st) != "T");
                for (const QString& v : views)
                    QCOMPARE(Cents(*db, "SELECT SUM(" + m + ") FROM " + v + " WHERE STATUS = '" + st + "'"), base);
            }
            const int orders = db->scalar(QString("SELECT COUNT(*) FROM VIEWPVZONAMERCCR WHERE STATUSPED = '%1'").arg(st))->toInt();
            QCOMPARE(db->scalar(QString("SELECT COUNT(DISTINCT EMPRESA || PEDIDO) FROM VIEWPVZONAREPRE WHERE STATUS = '%1'").arg(st))->toInt(),
                     orders);
        }
        // Open and concluded make up every order.
        QCOMPARE(Cents(*db, "SELECT SUM(VALORPEDBRT) FROM VIEWPVZONAREPRE WHERE STATUS IN ('A', 'E')"),
                 Cents(*db, "SELECT SUM(VALORPEDBRT) FROM VIEWPVZONAREPRE WHERE STATUS = 'T'"));
        // Invoices hold what was delivered.
        QCOMPARE(Cents(*db, "SELECT SUM(ANFCD_TOT_NOTA) FROM VNDANFCD"),
                 Cents(*db, "SELECT SUM(VALORENTBRT) FROM VIEWPVZONAMERCCR WHERE STATUSPED = 'T'"));
        // Ordered quantities by item agree with the per-item view.
        QCOMPARE(Cents(*db, "SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPCOMCITEM"),
                 Cents(*db, "SELECT SUM(QTDPEDIDA) FROM VIEWPVREPRECLI WHERE STATUS = 'T'"));
    }

    // The order-status dashboard: each situation equals its drill-down.
    void dashboardEqualsDrillDown() {
        struct Row {
            QString view, column, key, filter;
        };
        const QString month = options.reference.toString("yyyyMM");
        const QList<Row> rows{{"VIEWPVPEDIDOESTQ", "VALORSALBRT", "1", ""},
                              {"VIEWPVSITCRED", "VALORSALBRT", "2", ""},
                              {"VIEWPVESTQCRED", "VALORSALBRT", "3", ""},
                              {"VIEWPVEMATRASO", "VALORSALBRT", "4", ""},
                              {"VIEWPVFUTUROS", "VALORPEDBRT", "5", ""},
                              {"VIEWPVCADASTRADOS", "VALORPEDBRT", "6",
                               " AND " + SqlSubstr(tdb->kind()) + "(VIEWPVCADASTRADOS.DATACAD,1,6) = '" + month + "' "},
                              {"VIEWPVSUSPENSOS", "VALORPEDBRT", "7", ""}};
        for (const Row& r : rows) {
            const QString v = r.view;
            const QString perm = " AND " + v + ".EMPRESA = PERMISSAOV.CODIGOEMP AND PERMISSAOV.MATRICULA = '" + kUser + "' ";
            const qint64 shown = Cents(*db, "SELECT SUM(" + v + "." + r.column + ") FROM " + v + ", PERMISSAOV WHERE " + v +
                                                ".EMPRESA >= '00' AND " + v + ".EMPRESA <= '99' " + r.filter + perm);
            QVERIFY2(shown > 0, qPrintable(v));
            const QString clauses = r.key.toInt() <= 5 ? "  AND  STATUS  <> 'C'    AND  STATUS  <> 'E'  " : "  AND  STATUS  <> 'C'  ";
            const qint64 drilled = Cents(*db, "SELECT SUM(VALORBRUTO) FROM VIEWPVDETPEDPAR WHERE EXISTS (SELECT 1 FROM "
                                              "VIEWPVDETPEDIDO, PERMISSAOV WHERE EMPRESA = PERMISSAOV.CODIGOEMP AND "
                                              "PERMISSAOV.MATRICULA = '" + kUser + "' AND VIEWPVDETPEDIDO.EMPRESA = "
                                              "VIEWPVDETPEDPAR.EMPRESA AND VIEWPVDETPEDIDO.UNIDADE = VIEWPVDETPEDPAR.UNIDADE "
                                              "AND VIEWPVDETPEDIDO.PEDIDO = VIEWPVDETPEDPAR.PEDIDO AND EXISTS (SELECT 1 FROM " +
                                              v + " WHERE " + v + ".EMPRESA >= '00' AND " + v + ".EMPRESA <= '99' " + r.filter +
                                              " AND VIEWPVDETPEDIDO.EMPRESA = " + v + ".EMPRESA AND VIEWPVDETPEDIDO.UNIDADE = " +
                                              v + ".UNIDADE AND VIEWPVDETPEDIDO.PEDIDO = " + v + ".PEDIDO)) " + clauses);
            QCOMPARE(drilled, shown);
        }
    }
};

QTEST_MAIN(TstDbDemo)
#include "tst_db_demo.moc"
