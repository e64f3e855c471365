// The zone-by-representative cross-tabs of the invoicing menu (orders,
// shipments and invoicing; sales quota), driven as a user drives them: on
// the demo data against direct sums, on small fixtures of their own (a
// quota period straddling the months, 120 representatives) and on paper.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "sums.h"
#include "testsupport.h"
#include "zone_rep_quota_tab.h"
#include "zone_rep_sales.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
QString q(const QString& code) { return SqlQuote(code); }
QString code5(int n) { return QString::number(n).rightJustified(5, '0'); }

template <class Screen>
std::unique_ptr<Screen> open(const QString& from, const QString& to) {
    return test::showMonthPair<Screen>(from, to, 1100);
}
// The zone of a body row: the bold row that closes its zone.
QString zoneOf(FlexGrid* g, int r) { return g->textMatrix(test::boldRowFrom(g, r), 0); }
// The sum of a column over the detail rows (of one zone when given).
qint64 detailSum(FlexGrid* g, int col, const QString& zone = QString()) {
    qint64 sum = 0;
    for (int r = 2; r < g->rows(); ++r) {
        if (g->cellFontBoldAt(r, 0)) continue;
        if (!zone.isNull() && zoneOf(g, r) != zone) continue;
        sum += Whole(g->textMatrix(r, col));
    }
    return sum;
}
db::Row invoiceLine(const QString& month, const QString& zone, const QString& rep, const QString& family,
                    const QString& item, double qty, double value) {
    return {{"EMPRESA", "01"}, {"ANOMES", month},  {"TIPO", "F"},     {"ZONA", zone},         {"TIPOREP", "R"},
            {"REPRESENTANTE", rep}, {"DESCREP", "REP"}, {"TIPOCLI", "C"}, {"CLIENTE", "00001"}, {"FAMILIA", family},
            {"COD_ITEM", item}, {"QUANTIDADE", qty}, {"VALOR", value}};
}
db::Row quotaLine(const QString& from, const QString& to, const QString& zone, const QString& rep, const QString& item,
                  const QString& sales, const QString& material, double quota, double value) {
    return {{"EMPRESA", "01"},   {"ZONA", zone},           {"REPRESENTANTE", rep},    {"DATAINI", from},
            {"DATAFIN", to},     {"COD_ITEM", item},       {"FAMILIAVEN", sales},     {"FAMILIAMAT", material},
            {"COTA", quota},     {"PRECO", 1.0},           {"VALORESTIMADO", value}};
}
// Company 01 for the user, zones Z1 and Z2, sales families F1 and F2,
// material families M1 and M2, items I1 to I3, representatives 1 to n.
std::unique_ptr<test::TempDatabase> fixture(int reps) {
    return test::fixtureDatabase(kUser, [&](Database& db) {
        test::insertZones(db, {"Z1", "Z2"});
        test::insertSalesFamilies(db, {"F1", "F2"});
        for (const char* f : {"M1", "M2"})
            db::InsertRow(db, "VIEWDETALHEFMAT", {{"FAMILIA", f}, {"DESCFAMILIA", QString("MATERIAL ") + f}, {"DESCABREVFAM", QString("MAT ") + f}});
        test::insertItems(db, {"I1", "I2", "I3"});
        QList<db::Row> partners;
        for (int r = 1; r <= reps; ++r)
            partners << db::Row{{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", code5(r)}, {"AEMPR_NOME_ABREV", "REP " + QString::number(r)},
                                {"AEMPR_RAZAO_SOCIAL", "REPRESENTANTE " + QString::number(r)}, {"AEMPR_STATUS", "01"}};
        db::InsertRows(db, "SUPAEMPR", partners);
    }, ".");
}
} // namespace

class TstDbRepCrossTab : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }
    void init() { test::freshSession(*tdb); }

    // Orders or invoicing, quantity or value, every summary, on half a
    // year of the demo: a data row's cells, total, mean and quota against
    // direct sums (the quota against SumRepQuota); each zone row and the
    // totals against the detail rows only.
    void salesMatchDirectSums_data() {
        test::optionCases({{"source", "tipo", 2}, {"detail", "detalhe", 2}, {"summary", "resumo", 3}});
    }
    void salesMatchDirectSums() {
        QFETCH(int, source);
        QFETCH(int, detail);
        QFETCH(int, summary);
        auto s = open<ZoneRepSalesScreen>("012026", "062026");
        test::clickOption(s.get(), "optTipo", source);
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optQuantidade", detail);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        const int n = s->pivot().count();
        QVERIFY(n >= 2);
        QCOMPARE(g->cols(), n + 5);
        QCOMPARE(t->cols(), n + 5);
        static const char* const units[2][2] = {{"Qtde. PV.", "Valor PV."}, {"Qtde. Exp.", "Valor Fat."}};
        QCOMPARE(g->textMatrix(1, 2), QString(units[source][detail]));
        QCOMPARE(g->textMatrix(1, n + 3), QString(units[source][detail]));
        QCOMPARE(g->textMatrix(0, n + 3), u8("Média/Repr."));
        QCOMPARE(g->textMatrix(0, n + 4), QString("Cota de Vendas"));
        QCOMPARE(g->textMatrix(1, n + 4), QString("Qtde."));
        for (int k = 0; k < n; ++k) QVERIFY(g->colWidth(3 + k) >= g->fontMetrics().horizontalAdvance(QString(20, 'X')) / 2);
        const QString where = source == 0 ? " FROM VIEWPVREPFAMILIAITEM WHERE DATACAD >= '20260101' AND DATACAD <= '20260631' AND TIPO = 'A' "
                                          : " FROM VIEWFTREPFAMITEM WHERE ANOMES >= '202601' AND ANOMES <= '202606' AND TIPO = 'F' ";
        const QString measure = source == 0 ? (detail ? "VALORBRUTO" : "QTDENCOMENDA") : (detail ? "VALOR" : "QUANTIDADE");
        const QString keyColumn = summary == 1 ? "COD_ITEM" : "FAMILIA";
        // The first data row.
        const int r = 2;
        QVERIFY(!g->cellFontBoldAt(r, 0));
        const QString zone = summary == 0 ? g->textMatrix(r, 0) : zoneOf(g, r);
        const QString cond = " AND ZONA = " + q(zone) + (summary == 0 ? QString() : " AND " + keyColumn + " = " + q(g->textMatrix(r, 0)));
        QCOMPARE(Whole(g->textMatrix(r, 2)), WholeOf("SELECT SUM(" + measure + ")" + where + cond));
        for (int k = 0; k < n; ++k)
            QCOMPARE(Whole(g->textMatrix(r, 3 + k)),
                     WholeOf("SELECT SUM(" + measure + ")" + where + cond + " AND REPRESENTANTE = " + q(s->pivot().code(k))));
        const auto total = Session.db().scalar("SELECT SUM(" + measure + ")" + where + cond);
        QCOMPARE(g->textMatrix(r, n + 3), FormatWhole(Currency::fromVariant(*total) / qint64(n)));
        const double quota = SumRepQuota(summary, "SEM EMPRESA", "00", "99", zone, summary == 0 ? QString() : g->textMatrix(r, 0),
                                         QString(10, ' '), "ZZZZZZZZZZ", "20260101", "20260631");
        QCOMPARE(g->textMatrix(r, n + 4), FormatWhole(Currency::fromDouble(quota)));
        // Zone rows and the totals sum the detail rows only (quantities and
        // quotas are whole: exactly the rows shown).
        int zoneRows = 0;
        for (int row = 2; row < g->rows(); ++row) {
            if (!g->cellFontBoldAt(row, 0)) continue;
            ++zoneRows;
            const QString z = g->textMatrix(row, 0);
            const QString zc = " AND ZONA = " + q(z);
            QCOMPARE(Whole(g->textMatrix(row, 2)), WholeOf("SELECT SUM(" + measure + ")" + where + zc));
            for (int k = 0; k < n; ++k)
                QCOMPARE(Whole(g->textMatrix(row, 3 + k)),
                         WholeOf("SELECT SUM(" + measure + ")" + where + zc + " AND REPRESENTANTE = " + q(s->pivot().code(k))));
            QCOMPARE(Whole(g->textMatrix(row, n + 4)), detailSum(g, n + 4, z));
            if (detail == 0)
                for (int c = 2; c < n + 3; ++c) QCOMPARE(Whole(g->textMatrix(row, c)), detailSum(g, c, z));
        }
        QCOMPARE(zoneRows > 0, summary != 0);
        QCOMPARE(t->textMatrix(2, 1), QString("Total Geral"));
        QCOMPARE(Whole(t->textMatrix(2, 2)), WholeOf("SELECT SUM(" + measure + ")" + where));
        for (int k = 0; k < n; ++k)
            QCOMPARE(Whole(t->textMatrix(2, 3 + k)),
                     WholeOf("SELECT SUM(" + measure + ")" + where + " AND REPRESENTANTE = " + q(s->pivot().code(k))));
        QCOMPARE(Whole(t->textMatrix(2, n + 4)), detailSum(g, n + 4));
        if (detail == 0)
            for (int c = 2; c < n + 3; ++c) QCOMPARE(Whole(t->textMatrix(2, c)), detailSum(g, c));
    }

    // The quota cross-tab: sales or material families, quantity or
    // estimated value, each family row and the totals against direct sums.
    void quotaMatchesDirectSums_data() {
        test::optionCases({{"kind", "familia", 2}, {"detail", "detalhe", 2}});
    }
    void quotaMatchesDirectSums() {
        QFETCH(int, kind);
        QFETCH(int, detail);
        auto s = open<ZoneRepQuotaTabScreen>("012026", "062026");
        test::clickOption(s.get(), "OptTipo", kind);
        test::clickOption(s.get(), "optQuantidade", detail);
        QCOMPARE(s->findChild<QLabel*>("lblFamilia")->text(), kind ? u8("Família de Materiais") : u8("Família de Vendas"));
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        const int n = s->pivot().count();
        QVERIFY(n >= 2);
        QCOMPARE(g->cols(), n + 3);
        QCOMPARE(g->textMatrix(1, 2), QString(detail ? "Valor Est." : "Quantidade"));
        QCOMPARE(g->textMatrix(0, 1), u8("Zona/Família"));
        const QString measure = detail ? "VALORESTIMADO" : "COTA";
        const QString family = kind ? "FAMILIAMAT" : "FAMILIAVEN";
        const QString where = " FROM VIEWCOTAREPITEMVE WHERE DATAINI >= '20260101' AND DATAFIN <= '20260631' ";
        int rows = 0;
        for (int r = 2; r < g->rows(); ++r) {
            if (g->cellFontBoldAt(r, 0)) continue;
            const QString cond = " AND ZONA = " + q(zoneOf(g, r)) + " AND " + family + " = " + q(g->textMatrix(r, 0));
            QCOMPARE(Whole(g->textMatrix(r, 2)), WholeOf("SELECT SUM(" + measure + ")" + where + cond));
            const int k = rows++ % n;
            QCOMPARE(Whole(g->textMatrix(r, 3 + k)),
                     WholeOf("SELECT SUM(" + measure + ")" + where + cond + " AND REPRESENTANTE = " + q(s->pivot().code(k))));
        }
        QVERIFY(rows > 0);
        QCOMPARE(Whole(s->totals()->textMatrix(2, 2)), WholeOf("SELECT SUM(" + measure + ")" + where));
        // Whole quantities add up as shown; estimated values are rounded
        // row by row on screen, so only their direct sum is exact.
        if (detail == 0) QCOMPARE(Whole(s->totals()->textMatrix(2, 2)), detailSum(g, 2));
    }

    // A quota period that began before the first month (or ends after the
    // last) is left out; material families are named from their own list.
    void quotaPeriodsInsideTheMonths() {
        auto f = fixture(2);
        db::InsertRows(Session.db(), "VIEWCOTAREPITEMVE",
                       {quotaLine("20250101", "20250131", "Z1", "00001", "I1", "F1", "M1", 10, 100),
                        quotaLine("20250201", "20250228", "Z1", "00002", "I2", "F1", "M2", 5, 50),
                        quotaLine("20241215", "20250114", "Z1", "00001", "I1", "F1", "M1", 1000, 1000),
                        quotaLine("20250215", "20250314", "Z2", "00002", "I3", "F2", "M2", 2000, 2000),
                        quotaLine("20250101", "20250228", "Z2", "00001", "I3", "F2", "M1", 7, 70)});
        auto s = open<ZoneRepQuotaTabScreen>("012025", "022025");
        test::clickOption(s.get(), "OptTipo", 1);
        test::clickOption(s.get(), "optQuantidade", 0);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QStringList shown;
        for (int r = 2; r < g->rows(); ++r)
            shown << QStringList{g->textMatrix(r, 0).trimmed(), g->textMatrix(r, 1), g->textMatrix(r, 2), g->textMatrix(r, 3),
                                 g->textMatrix(r, 4)}.join('|');
        QCOMPARE(shown, (QStringList{"M1|MAT M1|10|10|0", "M2|MAT M2|5|0|5", "Z1|ZONA Z1|15|10|5", "M1|MAT M1|7|7|0",
                                     "Z2|ZONA Z2|7|7|0"}));
        QCOMPARE(s->totals()->textMatrix(2, 2), QString("22"));
        QCOMPARE(s->findChild<QRadioButton*>("optResumo_2")->text(), u8("Zona/Família de Materiais"));
        tdb->makeSession();
    }

    // 120 representatives: 119 columns, the user told, the 120th in no
    // cell and no total, the statements kept to the columns shown.
    void capacity_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("faturamento") << 0;
        QTest::newRow("cota") << 1;
    }
    void capacity() {
        QFETCH(int, screen);
        auto f = fixture(120);
        QList<db::Row> lines;
        for (int r = 1; r <= 120; ++r) {
            if (screen == 0) lines << invoiceLine("202501", "Z1", code5(r), "F1", "I1", r, r);
            else lines << quotaLine("20250101", "20250131", "Z1", code5(r), "I1", "F1", "M1", r, r);
        }
        db::InsertRows(Session.db(), screen == 0 ? "VIEWFTREPFAMITEM" : "VIEWCOTAREPITEMVE", lines);
        std::unique_ptr<ZoneRepCrossTabScreen> s;
        if (screen == 0) s = open<ZoneRepSalesScreen>("012025", "012025");
        else s = open<ZoneRepQuotaTabScreen>("012025", "012025");
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 119 + 3 + (screen == 0 ? 2 : 0));
        QCOMPARE(g->textMatrix(1, 121), QString("00119"));
        QCOMPARE(g->textMatrix(2, 121), QString("119"));
        // 1 + ... + 119 = 7140.
        QCOMPARE(g->textMatrix(2, 2), QString("7.140"));
        QCOMPARE(s->totals()->textMatrix(2, 2), QString("7.140"));
        if (screen == 0) QCOMPARE(g->textMatrix(2, 122), QString("60"));  // 7140 / 119
        for (const QString& sql : s->lastStatements())
            if (sql.contains("AS xParam")) QVERIFY2(test::sqlHolds(sql, "REPRESENTANTE <= '00119'"), qPrintable(sql));
        tdb->makeSession();
    }

    // Transcripts of 12 representatives at "Zona/Produto": every row on
    // three lines (5 figures each: total, 12 representatives, mean and
    // quota; or total and 12 with the quota), continued after 50 blanks;
    // the names on three heading lines and five unit labels; the totals.
    // With many rows, a page break never splits a row.
    void printTwelveRepresentatives_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QString>("unit");
        QTest::newRow("faturamento") << 0 << QList<int>{155, 155, 155} << "VALOR FAT.";
        QTest::newRow("cota") << 1 << QList<int>{155, 155, 113} << "VALOR EST.";
    }
    void printTwelveRepresentatives() {
        QFETCH(int, screen);
        QFETCH(QList<int>, lengths);
        QFETCH(QString, unit);
        auto f = fixture(12);
        QList<db::Row> lines;
        // Zone Z1 with 40 items a page cannot hold at three lines a row.
        for (int i = 1; i <= 40; ++i)
            for (int r = 1; r <= 12; ++r) {
                const QString item = "I" + QString::number(i).rightJustified(2, '0');
                if (screen == 0) lines << invoiceLine("202501", "Z1", code5(r), "F1", item, r, r * 1000);
                else lines << quotaLine("20250101", "20250131", "Z1", code5(r), item, "F1", "M1", r, r * 1000);
            }
        db::InsertRows(Session.db(), screen == 0 ? "VIEWFTREPFAMITEM" : "VIEWCOTAREPITEMVE", lines);
        std::unique_ptr<ZoneRepCrossTabScreen> s;
        if (screen == 0) s = open<ZoneRepSalesScreen>("012025", "012025");
        else s = open<ZoneRepQuotaTabScreen>("012025", "012025");
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cruzada.pdf"));
        QVERIFY(p.pageCount() >= 2);
        const auto& tr = p.transcript();
        // Each item row: its lines in one block on one page.
        int rowsSeen = 0;
        for (size_t i = 0; i < tr.size(); ++i) {
            if (!QRegularExpression("^I\\d\\d +- ").match(tr[i].text).hasMatch()) continue;
            ++rowsSeen;
            QList<int> len{int(tr[i].text.size())};
            for (size_t j = i + 1; j < tr.size() && j < i + 3; ++j) {
                QVERIFY2(tr[j].text.startsWith(QString(50, ' ')), qPrintable(tr[j].text));
                QCOMPARE(tr[j].page, tr[i].page);
                len << int(tr[j].text.size());
            }
            QCOMPARE(len, lengths);
        }
        QCOMPARE(rowsSeen, 40);
        const QStringList text = p.pageText(1);
        const int at = text.indexOf(QRegularExpression("^ZONA/PRODUTO +Total Geral +REP 1 .*"));
        QVERIFY2(at >= 0, qPrintable(text.join('\n')));
        QVERIFY(text[at + 1].startsWith(QString(50, ' ') + AlignRight("REP 5", 21)));
        QVERIFY(text[at + 2].startsWith(QString(50, ' ') + AlignRight("REP 10", 21)));
        QCOMPARE(text[at + 3], QString(50, ' ') + QString(AlignRight(unit, 21)).repeated(5));
        const QString title = screen == 0 ? u8("FATURAMENTO POR ZONA DE ATUAÇÃO/PRODUTO X REPRESENTANTE ")
                                          : u8("COTA DE VENDAS (VALOR EST.) POR ZONA DE ATUAÇÃO/PRODUTO X REPRESENTANTE ");
        QVERIFY2(!text.filter(title).isEmpty(), qPrintable(text.join('\n')));
        QVERIFY(!text.filter(u8("PERÍODO DE: 1/2025 ATÉ 1/2025")).isEmpty());
        QStringList all;
        for (const auto& pt : tr) all << pt.text;
        QCOMPARE(all.filter(QRegularExpression("^TOTAL GERAL +")).size(), 1);
        QVERIFY(all.filter(QRegularExpression("^Z1 +- ZONA Z1")).size() == 1);
        const double lineHeight = p.TextHeight("H");
        for (const auto& pt : tr) QVERIFY2(pt.y + lineHeight <= p.ScaleHeight() + 1, qPrintable(pt.text));
        tdb->makeSession();
    }

    // The menu opens both screens; "Limpar" chooses the orders although the
    // screen opens on the invoicing; without a result "Informação" sends
    // the focus to the first month; the grid goes to a text file.
    void menuClearAndExport() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<ZoneRepSalesScreen>("12212"));
        QVERIFY(test::opensAs<ZoneRepQuotaTabScreen>("12214"));
        auto s = open<ZoneRepSalesScreen>("012026", "032026");
        QCOMPARE(s->source(), int(ZoneRepSalesScreen::Invoicing));
        s->cmdLimpar()->click();
        QCOMPARE(s->source(), int(ZoneRepSalesScreen::Orders));
        s->findChild<QLineEdit*>("txtEmpresaFinal")->setFocus();
        test::clickOption(s.get(), "optTipo", 1);
        QCOMPARE(s->focusWidget(), s->findChild<MaskEdit*>("txtEntregaInicial"));
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "012026");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "032026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        const QByteArray text = test::exportedFile(s->cmdGeraArq(), dir.filePath("CRUZADA.TXT"));
        QVERIFY(text.contains("Valor Fat."));
        QVERIFY(text.contains("Cota de Vendas"));
    }
};

QTEST_MAIN(TstDbRepCrossTab)
#include "tst_db_rep_crosstab.moc"
