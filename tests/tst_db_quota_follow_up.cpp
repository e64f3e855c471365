// The sales-quota follow-up by zone and representative, driven as a user
// drives it on the demo data: every figure against direct sums over the
// views, the subtotals after the lines they sum, the ranges as they narrow
// the quota only, the printout and the export.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "quota_follow_up.h"
#include "register_invoicing_screens.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }

using test::setRange;

std::unique_ptr<QuotaFollowUpScreen> open(const QString& mmyyyy) {
    auto s = test::showScreen<QuotaFollowUpScreen>(1100);
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), mmyyyy);
    return s;
}

// The share as the screen shows it.
qint64 share(qint64 value, qint64 quota) {
    if (quota <= 0) return 0;
    if (value >= quota) return 100;
    return (value * 200 + quota) / (quota * 2);
}
} // namespace

class TstDbQuotaFollowUp : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QString month_;    // 'YYYYMM' of the demo month under test
    QString company_;  // its company

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(7, kUser);
        // The month and company with the most quota lines that have returns.
        Recordset rs = Session.db().openRecordset(
            "SELECT SUBSTR(Q.DATAINI,1,6), Q.EMPRESA, COUNT(*) FROM VIEWREPCOTAITEMV Q, VIEWFTDEVCLIENTE D "
            "WHERE D.ANOMES = SUBSTR(Q.DATAINI,1,6) AND D.EMPRESA = Q.EMPRESA AND D.ZONA = Q.ZONA "
            "AND D.REPRESENTANTE = Q.REPRESENTANTE AND D.COD_ITEM = Q.COD_ITEM "
            "GROUP BY SUBSTR(Q.DATAINI,1,6), Q.EMPRESA ORDER BY 3 DESC, 1, 2");
        QVERIFY(!rs.eof());
        month_ = rs.text(0).trimmed();
        company_ = rs.text(1).trimmed();
    }
    void init() { test::freshSession(*tdb); }

    // The demo's views give every figure of a line something to show.
    void demoHoldsEveryFigure() {
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTDEVCLIENTE") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTDEVCLIENTE D WHERE EXISTS (SELECT 1 FROM VIEWFTREPFAMITEM F "
                        "WHERE F.TIPO = 'F' AND F.EMPRESA = D.EMPRESA AND F.ANOMES = D.ANOMES AND F.ZONA = D.ZONA "
                        "AND F.REPRESENTANTE = D.REPRESENTANTE AND F.COD_ITEM = D.COD_ITEM)") ==
                WholeOf("SELECT COUNT(*) FROM VIEWFTDEVCLIENTE"));
        // A few returns in every month with invoicing.
        QCOMPARE(WholeOf("SELECT COUNT(DISTINCT ANOMES) FROM VIEWFTDEVCLIENTE"),
                 WholeOf("SELECT COUNT(DISTINCT ANOMES) FROM VIEWFTREPFAMITEM WHERE TIPO = 'F'"));
    }

    // Summary x detail x date basis: every figure and both shares of the
    // lines against direct sums; the subtotals after the lines they sum;
    // "Total Geral" the sum of the detail lines.
    void figuresMatchDirectSums_data() {
        test::optionCases({{"summary", "resumo", 3}, {"detail", "detalhe", 2}, {"dateKind", "data", 2}});
    }
    void figuresMatchDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, detail);
        QFETCH(int, dateKind);
        auto s = open(month_.mid(4, 2) + month_.left(4));
        setRange(s.get(), "Empresa", company_, company_);
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "OptDetalhe", detail);
        test::clickOption(s.get(), "OptDataPV", dateKind);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 3);
        QCOMPARE(g->textMatrix(0, 3), QString("Pedidos"));
        QCOMPARE(g->textMatrix(0, 8), QString("Faturamento"));
        QCOMPARE(g->textMatrix(0, 0), QString());
        QCOMPARE(g->textMatrix(1, 1), detail ? QString("Produto") : u8("Família de Vendas"));

        const QString m = month_;
        const QString co = " AND EMPRESA = '" + company_ + "'";
        const QString day = dateKind ? "DATAPRV" : "DATACAD";
        const QString detailCol = detail ? "COD_ITEM" : "FAMILIA";
        int checked = 0;
        qint64 sums[8] = {};
        int lastDetail = -1;
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            if (bold) {
                // A subtotal always follows a line it sums.
                QVERIFY(lastDetail >= 0);
                continue;
            }
            lastDetail = r;
            const int figureCols[] = {2, 3, 4, 6, 7, 8};
            for (int i = 0; i < 6; ++i) sums[i] += Whole(g->textMatrix(r, figureCols[i]));
            const QString code = g->textMatrix(r, 0);
            const QString item = g->textMatrix(r, 1).section(" - ", 0, 0);
            // The line's zone in the two-level summary: that of the zone
            // subtotal after it.
            QString zone = summary == 0 ? code : QString();
            if (summary == 2)
                for (int z = r + 1; z < g->rows() && zone.isEmpty(); ++z)
                    if (g->cellFontBoldAt(z, 0) && g->textMatrix(z, 0).size() <= 2) zone = g->textMatrix(z, 0);
            QString key;
            if (summary != 1) key += " AND ZONA = '" + SqlEscape(zone) + "'";
            if (summary != 0) key += " AND REPRESENTANTE = '" + SqlEscape(code) + "'";
            // Check a line with returns and the first line of all.
            const bool returned = Whole(g->textMatrix(r, 7)) > 0;
            if (checked > 0 && !(returned && checked == 1)) continue;
            const qint64 quota = WholeOf("SELECT SUM(COTA) FROM VIEWREPCOTAITEMV WHERE DATAINI >= '" + m +
                                         "01' AND DATAFIN <= '" + m + "31'" + co + key + " AND " +
                                         (detail ? "COD_ITEM" : "FAMILIAVEN") + " = '" + SqlEscape(item) + "'");
            const QString orders = "SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPFAMILIAITEM WHERE " + day + " >= '" + m +
                                   "01' AND " + day + " <= '" + m + "31'" + co + key + " AND " + detailCol + " = '" +
                                   SqlEscape(item) + "' AND TIPO = ";
            const QString invoicing = "SELECT SUM(QUANTIDADE) FROM VIEWFTREPFAMITEM WHERE ANOMES = '" + m + "'" + co + key +
                                      (summary ? " AND TIPOREP = 'R'" : "") + " AND " + detailCol + " = '" +
                                      SqlEscape(item) + "' AND TIPO = ";
            const qint64 entered = WholeOf(orders + "'A'"), ordersCancelled = WholeOf(orders + "'C'");
            const qint64 invoiced = WholeOf(invoicing + "'F'"), invoicingCancelled = WholeOf(invoicing + "'C'");
            const qint64 returns = WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTDEVCLIENTE WHERE ANOMES = '" + m + "'" + co +
                                           key + " AND " + detailCol + " = '" + SqlEscape(item) + "'");
            QCOMPARE(Whole(g->textMatrix(r, 2)), quota);
            QCOMPARE(Whole(g->textMatrix(r, 3)), entered + ordersCancelled);
            QCOMPARE(Whole(g->textMatrix(r, 4)), ordersCancelled);
            QCOMPARE(g->textMatrix(r, 5), FormatWhole(share(entered, quota)) + " %");
            QCOMPARE(Whole(g->textMatrix(r, 6)), invoiced + returns + invoicingCancelled);
            QCOMPARE(Whole(g->textMatrix(r, 7)), returns);
            QCOMPARE(Whole(g->textMatrix(r, 8)), invoicingCancelled);
            QCOMPARE(g->textMatrix(r, 9), FormatWhole(share(invoiced, quota)) + " %");
            ++checked;
        }
        QVERIFY(checked >= 1);
        // The last row is a subtotal; the grand total sums the detail lines.
        QVERIFY(g->cellFontBoldAt(g->rows() - 1, 0));
        QCOMPARE(t->rows(), 3);
        QCOMPARE(t->textMatrix(2, 1), QString("Total Geral"));
        const int figureCols[] = {2, 3, 4, 6, 7, 8};
        for (int i = 0; i < 6; ++i) QCOMPARE(Whole(t->textMatrix(2, figureCols[i])), sums[i]);
    }

    // A representative who holds quotas in two zones gets a subtotal in
    // each, followed by the zone's own where the zone ends.
    void representativeInTwoZones() {
        Recordset rs = Session.db().openRecordset(
            "SELECT REPRESENTANTE, ZONA, COD_ITEM, FAMILIAVEN FROM VIEWREPCOTAITEMV WHERE EMPRESA = '" + company_ +
            "' AND DATAINI >= '" + month_ + "01' AND DATAFIN <= '" + month_ + "31' ORDER BY 1, 2, 3");
        QVERIFY(!rs.eof());
        const QString rep = rs.text(0).trimmed(), zone = rs.text(1).trimmed();
        const QString other = Session.db().scalar("SELECT MIN(ZONAATUACAO) FROM VIEWZONAATUACAO WHERE ZONAATUACAO <> '" +
                                                  SqlEscape(zone) + "'")->toString().trimmed();
        // The same representative's quota of an item in another zone.
        const QString extra = "'" + company_ + "', '" + other + "', '" + rep + "', '" + rs.text(2).trimmed() + "', '" +
                              rs.text(3).trimmed() + "', '" + month_ + "01', '" + month_ + "28'";
        rs.close();
        Session.db().execute("INSERT INTO VIEWREPCOTAITEMV (EMPRESA, ZONA, REPRESENTANTE, COD_ITEM, FAMILIAVEN, DATAINI, "
                             "DATAFIN, COTA) VALUES (" + extra + ", 5)");
        auto s = open(month_.mid(4, 2) + month_.left(4));
        setRange(s.get(), "Empresa", company_, company_);
        s->cmdConsultar()->click();
        Session.db().execute("DELETE FROM VIEWREPCOTAITEMV WHERE EMPRESA = '" + company_ + "' AND ZONA = '" + other +
                             "' AND REPRESENTANTE = '" + rep + "' AND DATAFIN = '" + month_ + "28'");
        FlexGrid* g = s->grid();
        QStringList zones;
        for (int r = 2; r < g->rows(); ++r) {
            if (!g->cellFontBoldAt(r, 0) || g->textMatrix(r, 0) != rep) continue;
            // The zone of this subtotal: the next zone subtotal.
            for (int z = r + 1; z < g->rows(); ++z)
                if (g->cellFontBoldAt(z, 0) && g->textMatrix(z, 0).size() <= 2) {
                    zones << g->textMatrix(z, 0);
                    break;
                }
            QVERIFY(!g->cellFontBoldAt(r - 1, 0));
        }
        zones.sort();
        QCOMPARE(zones, (QStringList{qMin(zone, other), qMax(zone, other)}));
    }

    // "Objetivo": the cases as the screen writes them.
    void objective_data() {
        QTest::addColumn<qint64>("quota");
        QTest::addColumn<qint64>("entered");
        QTest::addColumn<qint64>("cancelled");
        QTest::addColumn<QString>("ordered");
        QTest::addColumn<QString>("shown");
        QTest::newRow("quota 0") << qint64(0) << qint64(5) << qint64(0) << "5" << "0 %";
        QTest::newRow("quota below 0") << qint64(-3) << qint64(5) << qint64(0) << "5" << "0 %";
        QTest::newRow("10 vs 12") << qint64(10) << qint64(12) << qint64(0) << "12" << "100 %";
        QTest::newRow("equal") << qint64(10) << qint64(10) << qint64(0) << "10" << "100 %";
        QTest::newRow("7 of 8, 5 cancelled") << qint64(8) << qint64(7) << qint64(5) << "12" << "88 %";
    }
    void objective() {
        QFETCH(qint64, quota);
        QFETCH(qint64, entered);
        QFETCH(qint64, cancelled);
        QFETCH(QString, ordered);
        QFETCH(QString, shown);
        FollowUpFigures f;
        f.quota = Currency::fromInt(quota);
        f.entered = f.invoiced = Currency::fromInt(entered);
        f.ordersCancelled = Currency::fromInt(cancelled);
        const QStringList texts = QuotaFollowUpScreen::Figures(f);
        QCOMPARE(texts[1], ordered);
        QCOMPARE(texts[3], shown);
        QCOMPARE(texts[7], shown);
    }

    // A representative range at "Zona" narrows the quota of a zone's lines
    // and leaves their orders, invoicing and returns as they are.
    void representativeRangeNarrowsQuotaOnly() {
        auto s = open(month_.mid(4, 2) + month_.left(4));
        setRange(s.get(), "Empresa", company_, company_);
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QHash<QString, QStringList> whole;
        for (int r = 2; r < g->rows(); ++r) {
            if (g->cellFontBoldAt(r, 0)) continue;
            QStringList cells;
            for (int c = 2; c < 10; ++c) cells << g->textMatrix(r, c);
            whole.insert(g->textMatrix(r, 0) + "|" + g->textMatrix(r, 1), cells);
        }
        // One representative of the month.
        const QString rep = Session.db()
                                .scalar("SELECT MIN(REPRESENTANTE) FROM VIEWREPCOTAITEMV WHERE DATAINI >= '" + month_ +
                                        "01' AND DATAFIN <= '" + month_ + "31' AND EMPRESA = '" + company_ + "'")
                                ->toString()
                                .trimmed();
        setRange(s.get(), u8("CódigoEmpresa"), rep, rep);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        int lines = 0;
        for (int r = 2; r < g->rows(); ++r) {
            if (g->cellFontBoldAt(r, 0)) continue;
            const QStringList before = whole.value(g->textMatrix(r, 0) + "|" + g->textMatrix(r, 1));
            QVERIFY(!before.isEmpty());
            ++lines;
            // The quota: the representative's only; the rest: the zone's whole.
            QCOMPARE(Whole(g->textMatrix(r, 2)),
                     WholeOf("SELECT SUM(COTA) FROM VIEWREPCOTAITEMV WHERE DATAINI >= '" + month_ + "01' AND DATAFIN <= '" +
                             month_ + "31' AND EMPRESA = '" + company_ + "' AND REPRESENTANTE = '" + rep +
                             "' AND ZONA = '" + SqlEscape(g->textMatrix(r, 0)) + "' AND FAMILIAVEN = '" +
                             SqlEscape(g->textMatrix(r, 1).section(" - ", 0, 0)) + "'"));
            QVERIFY(Whole(g->textMatrix(r, 2)) <= Whole(before[0]));
            for (int c : {3, 4, 6, 7, 8}) QCOMPARE(g->textMatrix(r, c), before[c - 2]);
        }
        QVERIFY(lines > 0);
        QVERIFY(lines < whole.size());
    }

    // The printout: a page after each subtotal, the grand total alone on
    // the last page; the export's first line empty.
    void printAndExport() {
        QTemporaryDir dir;
        auto s = open(month_.mid(4, 2) + month_.left(4));
        setRange(s.get(), "Empresa", company_, company_);
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        int subtotals = 0;
        for (int r = 2; r < g->rows(); ++r) subtotals += g->cellFontBoldAt(r, 0) ? 1 : 0;
        QVERIFY(subtotals >= 2);
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cotas.pdf"));
        const auto& tr = p.transcript();
        int lastPage = 0;
        for (const auto& t : tr) lastPage = std::max(lastPage, t.page);
        QCOMPARE(lastPage, subtotals + 1);
        // Every page but the last ends with a subtotal's two bold lines.
        for (int page = 1; page < lastPage; ++page) {
            const QStringList text = p.pageText(page);
            QVERIFY(text.join('\n').contains(u8("- RESUMO POR : ZONA DE ATUAÇÃO ")));
        }
        for (size_t i = 0; i + 1 < tr.size(); ++i)
            if (tr[i].page != tr[i + 1].page && tr[i].page < lastPage) {
                QVERIFY(tr[i].bold);
                QVERIFY(tr[i - 1].bold);
            }
        // The last page: the header, then only "TOTAL GERAL".
        QStringList body;
        for (const auto& t : tr)
            if (t.page == lastPage && t.bold) body << t.text;
        QCOMPARE(body.size(), 2);
        QVERIFY(body[0].startsWith("TOTAL GERAL "));
        QCOMPARE(body[0].mid(81, 14), AlignRight(s->totals()->textMatrix(2, 2).trimmed(), 14));
        // Headings as printed.
        const QStringList first = p.pageText(1);
        QVERIFY(first.join('\n').contains(u8("REPRESENTATE DE: 00000 ATÉ 99999")));
        QVERIFY(first.join('\n').contains("ZONA  FAMÍLIA DE VENDAS"));

        // The export: an empty line in place of the first heading row.
        const QList<QByteArray> rows = test::exportedFile(s->cmdGeraArq(), dir.filePath("COTAS.TXT")).split('\n');
        QCOMPARE(rows.size() - 1, g->rows());
        QCOMPARE(rows[0], QByteArray("\r"));
        QVERIFY(rows[1].startsWith("Zona;"));
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<QuotaFollowUpScreen>("1229"));
    }
};

QTEST_MAIN(TstDbQuotaFollowUp)
#include "tst_db_quota_follow_up.moc"
