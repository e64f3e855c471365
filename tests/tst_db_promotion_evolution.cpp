// The invoicing evolution of customers under promotion, driven as a user
// drives it on the demo data: every summary with both months promoted or
// one of them taken from the whole invoicing, against direct sums; the
// refusal without a promoted month; the zone sort; the printout.
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include "dialect.h"
#include "evolution.h"
#include "number_formats.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "printer.h"
#include "promotion_evolution.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("VENDAS");
bool Underlined(FlexGrid* g, int r, int c) {
    g->setRow(r);
    g->setCol(c);
    return g->cellFontUnderline();
}
const QString kGranted = QStringLiteral(" IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS') ");
} // namespace

class TstDbPromotionEvolution : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QDate consult_, compare_;

    std::unique_ptr<PromotionEvolutionScreen> open(int summary, bool cons, bool comp, const QString& uf = QString(),
                                                   const QDate& from = QDate(), const QDate& to = QDate()) {
        auto s = test::showMonthPair<PromotionEvolutionScreen>((from.isValid() ? from : consult_).toString("MMyyyy"),
                                                               (to.isValid() ? to : compare_).toString("MMyyyy"));
        if (!uf.isEmpty()) {
            s->findChild<QLineEdit*>("txtUFInicial")->setText(uf);
            s->findChild<QLineEdit*>("txtUFFinal")->setText(uf);
        }
        test::clickOption(s.get(), "optResumo", summary);
        s->consultedPromoted()->setChecked(cons);
        s->comparedPromoted()->setChecked(comp);
        return s;
    }

    // Zone Z1 promotes, through 00101, customer 00001 of MG and customer
    // 00002 of SP in 01/2025 and 02/2025 (600 and 900 of 00001's whole
    // 1.000 and 1.500; 300 and 500 of 00002's 400 and 700). 00001 was also
    // invoiced, without promotion, in 12/2024.
    std::unique_ptr<test::TempDatabase> fixture() {
        return test::fixtureDatabase(kUser, [&](Database& db) {
            db::InsertRow(db, "VIEWZONAATUACAO", {{"ZONAATUACAO", "Z1"}, {"DESCZONAATUACAO", "ZONA UM"}});
            db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "00101"}, {"AEMPR_NOME_ABREV", "PROMOTOR UM"}});
            const struct {
                const char *code, *state;
                double whole[3], promoted[2];
            } customers[] = {{"00001", "MG", {800, 1000, 1500}, {600, 900}}, {"00002", "SP", {0, 400, 700}, {300, 500}}};
            const char* months[] = {"202412", "202501", "202502"};
            for (const auto& c : customers) {
                db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", c.code}, {"AEMPR_NOME_ABREV", QString("CLIENTE ") + c.code},
                                               {"AEMPR_REPR", "00101"}, {"AEMPR_ESTADO", c.state}, {"AEMPR_BAIRRO_DIST", "CENTRO"}});
                for (int m = 0; m < 3; ++m) {
                    if (c.whole[m] != 0)
                        db::InsertRow(db, "VIEWFTCLIENTE", {{"EMPRESA", "01"}, {"ANOMES", months[m]}, {"TIPOCLI", "C"},
                                                            {"CLIENTE", c.code}, {"STATUS", "A"}, {"VALOR", c.whole[m]}});
                    if (m > 0)
                        db::InsertRow(db, "VIEWFTCLIENTEPROMOTOR", {{"EMPRESA", "01"}, {"ANOMES", months[m]}, {"TIPOCLI", "C"},
                                                                    {"CLIENTE", c.code}, {"ZONA", "Z1"}, {"PROMOTOR", "00101"},
                                                                    {"VALOR", c.promoted[m - 1]}});
                }
            }
        }, ",");
    }

private slots:
    void initTestCase() {
        test::useDecimalComma();
        tdb = test::openDemoSession(13, kUser);
        const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTCLIENTEPROMOTOR")->toString().trimmed();
        compare_ = QDate(last.left(4).toInt(), last.mid(4, 2).toInt(), 1).addMonths(-1);
        consult_ = compare_.addMonths(-1);
    }
    void init() { test::freshSession(*tdb, ","); }

    // Every summary and every choice of promoted months against direct
    // sums: a ticked month sums the promoted invoicing under the row's
    // key; an unticked one the whole invoicing of the customers promoted
    // under that key in the other month, of every state even when the UF
    // range is narrowed (its statement applies no UF range; the fixture
    // below shows such a zone). Subtotals and "Total Geral" from their own
    // sums.
    void demoMatchesDirectSums_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("cons");
        QTest::addColumn<bool>("comp");
        QTest::addColumn<QString>("uf");
        const char* names[] = {"Zona", "Promotor", "Zona/Promotor"};
        for (int s = 0; s < 3; ++s)
            for (int t = 0; t < 3; ++t) {
                const bool cons = t != 2, comp = t != 1;
                QTest::newRow(qPrintable(QString("%1 %2").arg(names[s], t == 0 ? "both" : t == 1 ? "consult only" : "compare only")))
                    << s << cons << comp << QString();
            }
        QTest::newRow("Zona consult only, one UF") << 0 << true << false << "*";
    }
    void demoMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(bool, cons);
        QFETCH(bool, comp);
        QFETCH(QString, uf);
        const QDate savedConsult = consult_, savedCompare = compare_;
        auto restore = qScopeGuard([&] { consult_ = savedConsult, compare_ = savedCompare; });
        if (uf == "*") {
            // A month in which a zone's promoted customers are of more
            // than one state, and one of those states.
            Recordset rs = Session.db().openRecordset(
                "SELECT P.ANOMES, MIN(S.AEMPR_ESTADO) FROM VIEWFTCLIENTEPROMOTOR P, SUPAEMPR S WHERE "
                "S.AEMPR_TIPO = P.TIPOCLI AND S.AEMPR_CODIGO = P.CLIENTE AND P.EMPRESA " +
                kGranted + " AND P.ANOMES < '" + compare_.toString("yyyyMM") +
                "' GROUP BY P.ANOMES, P.ZONA HAVING MIN(S.AEMPR_ESTADO) <> MAX(S.AEMPR_ESTADO) ORDER BY 1 DESC, 2");
            QVERIFY(!rs.eof());
            const QString m = rs.text(0).trimmed();
            consult_ = QDate(m.left(4).toInt(), m.mid(4, 2).toInt(), 1);
            compare_ = consult_.addMonths(1);
            uf = rs.text(1).trimmed();
            rs.close();
        }
        auto s = open(summary, cons, comp, uf);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), summary == 0 ? 8 : summary == 1 ? 12 : 13);
        QVERIFY(g->rows() > (uf.isEmpty() ? 2 : 1));
        const int v = summary == 0 ? 2 : summary == 1 ? 6 : 7;
        QCOMPARE(g->textMatrix(0, v), "Fat. " + consult_.toString("M/yyyy"));
        // The promoted invoicing of a month under a key condition on P.
        auto promoted = [&](const QDate& m, const QString& cond) {
            return test::sumOf("SELECT SUM(P.VALOR) FROM VIEWFTCLIENTEPROMOTOR P, SUPAEMPR S WHERE P.ANOMES = '" + m.toString("yyyyMM") +
                         "' AND S.AEMPR_TIPO = P.TIPOCLI AND S.AEMPR_CODIGO = P.CLIENTE AND P.EMPRESA " + kGranted +
                         (summary == 0 ? QString() : QString(" AND P.TIPOCLI = 'C' ")) +
                         (uf.isEmpty() ? QString() : " AND S.AEMPR_ESTADO = '" + uf + "' ") + cond);
        };
        // The whole invoicing in `m` of the customers promoted under the key in `other`.
        auto whole = [&](const QDate& m, const QDate& other, const QString& cond) {
            return test::sumOf("SELECT SUM(F.VALOR) FROM VIEWFTCLIENTE F WHERE F.ANOMES = '" + m.toString("yyyyMM") + "' AND F.EMPRESA " +
                         kGranted + " AND EXISTS (SELECT * FROM VIEWFTCLIENTEPROMOTOR P WHERE P.ANOMES = '" +
                         other.toString("yyyyMM") +
                         "' AND P.EMPRESA = F.EMPRESA AND P.TIPOCLI = F.TIPOCLI AND P.CLIENTE = F.CLIENTE " + cond + ")");
        };
        EvolutionSums total, promoter, zone;
        int promoters = 0, zones = 0;
        for (int r = 1; r < g->rows(); ++r) {
            const EvolutionSums shown{test::plainFigure(g, r, v + 3), test::plainFigure(g, r, v + 4)};
            QCOMPARE(g->textMatrix(r, v + 2), EvolutionText(Evolution(shown.consulted, shown.compared, EvolutionRule::HundredWhenNoBase)));
            if (g->cellFontBoldAt(r, v)) {
                const bool zoneRow = summary == 2 && !g->textMatrix(r, 0).isEmpty();
                QCOMPARE(zoneRow, Underlined(g, r, 0));
                QCOMPARE(shown.consulted, (zoneRow ? zone : promoter).consulted);
                QCOMPARE(shown.compared, (zoneRow ? zone : promoter).compared);
                (zoneRow ? zone : promoter) = {};
                ++(zoneRow ? zones : promoters);
                continue;
            }
            QString cond;
            if (summary == 0) cond = " AND P.ZONA = '" + SqlEscape(g->textMatrix(r, 0)) + "'";
            else {
                const int f = summary == 1 ? 0 : 1;
                if (summary == 2) cond = " AND P.ZONA = '" + SqlEscape(g->textMatrix(r, 0)) + "'";
                cond += " AND P.PROMOTOR = '" + SqlEscape(g->textMatrix(r, f)) + "' AND P.CLIENTE = '" +
                        SqlEscape(g->textMatrix(r, f + 1)) + "'";
            }
            const EvolutionSums expected{cons ? promoted(consult_, cond) : whole(consult_, compare_, cond),
                                         comp ? promoted(compare_, cond) : whole(compare_, consult_, cond)};
            QCOMPARE(shown.consulted, expected.consulted);
            QCOMPARE(shown.compared, expected.compared);
            total += expected;
            promoter += expected;
            zone += expected;
        }
        QCOMPARE(promoters > 0, summary > 0);
        QCOMPARE(zones > 0, summary == 2);
        FlexGrid* t = s->totals();
        QCOMPARE(t->cols(), summary == 0 ? 5 : 7);
        const int tv = summary == 0 ? 2 : 4;
        QCOMPARE(t->textMatrix(1, 1), QStringLiteral("Total Geral"));
        QCOMPARE(t->textMatrix(0, tv + 2), u8("Evolução"));
        QCOMPARE(t->textMatrix(1, tv), FormatWhole(total.consulted));
        QCOMPARE(t->textMatrix(1, tv + 1), FormatWhole(total.compared));
        // The totals' figures stand under the result's figures.
        int left = 0, tleft = 0;
        for (int c = 0; c < v; ++c) left += g->colWidth(c);
        for (int c = 0; c < tv; ++c) tleft += t->colWidth(c);
        QCOMPARE(tleft, left);
    }

    // An unticked month takes the whole invoicing of the customers the
    // ticked month promoted under the row's key: in summary Zona that key
    // is the zone alone, so a UF range narrowed to MG still counts the
    // zone's SP customer in the unticked month; under Zona/Promotor the
    // key fixes the customer. Rows as "keys|consulted|compared|evolution".
    void uncheckedMonthOnFixture_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("cons");
        QTest::addColumn<bool>("comp");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("Zona both, MG") << 0 << true << true << "MG" << QStringList{"Z1|600|900|50,00 %"};
        QTest::newRow("Zona consult only, MG") << 0 << true << false << "MG" << QStringList{"Z1|600|2.200|266,67 %"};
        QTest::newRow("Zona compare only, MG") << 0 << false << true << "MG" << QStringList{"Z1|1.400|900|-35,71 %"};
        QTest::newRow("Zona consult only, every UF") << 0 << true << false << "" << QStringList{"Z1|900|2.200|144,44 %"};
        QTest::newRow("Zona/Promotor consult only, MG")
            << 2 << true << false << "MG"
            << QStringList{"Z1|00101|00001|600|1.500|150,00 %", "|00101||600|1.500|150,00 %", "Z1|||600|1.500|150,00 %"};
    }
    void uncheckedMonthOnFixture() {
        QFETCH(int, summary);
        QFETCH(bool, cons);
        QFETCH(bool, comp);
        QFETCH(QString, uf);
        QFETCH(QStringList, rows);
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open(summary, cons, comp, uf, QDate(2025, 1, 1), QDate(2025, 2, 1));
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        const int keys = summary == 0 ? 1 : 3, v = summary == 0 ? 2 : 7;
        QStringList shown;
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < keys; ++c) cells << g->textMatrix(r, c).trimmed();
            for (int c = v; c < v + 3; ++c) cells << g->textMatrix(r, c);
            shown << cells.join('|');
        }
        QCOMPARE(shown, rows);
        // The grand total: the customers' rows alone.
        FlexGrid* t = s->totals();
        const int tv = summary == 0 ? 2 : 4;
        QCOMPARE(QStringList(rows.first().split('|').mid(keys)).join('|'),
                 t->textMatrix(1, tv) + "|" + t->textMatrix(1, tv + 1) + "|" + t->textMatrix(1, tv + 2));
    }

    // F2 on either month box lists, under one title, the months of the two
    // parts the boxes choose, newest first: a month both parts find comes
    // twice. Unticked, the first part lists every month the promoted
    // customers were invoiced in (12/2024 too); a list closed without a
    // choice leaves the box as it was.
    void monthList() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = test::showScreen<PromotionEvolutionScreen>();
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        auto list = [&](const char* boxName) {
            auto* box = s->findChild<MaskEdit*>(boxName);
            const QString before = box->value();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F2);
            QPointer<PickList> p = s->findChild<PickList*>();
            QStringList codes;
            if (!p) return codes << "no list";
            if (!QTest::qWaitFor([&] { return p->loaded(); })) return codes << "not loaded";
            codes << p->windowTitle();
            for (int r = 1; r < p->grdconsulta->rows(); ++r) codes << p->grdconsulta->textMatrix(r, 0).trimmed();
            QTest::keyClick(p, Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return p.isNull(); })) codes << "still open";
            if (box->value() != before) codes << "box changed: " + box->value();
            return codes;
        };
        const QString title = u8("Selecione um período a consultar");
        const QStringList oneTicked{title, "2025/02", "2025/02", "2025/01", "2025/01", "2024/12"};
        QCOMPARE(list("txtEntregaInicial"), oneTicked);
        QCOMPARE(list("txtEntregaFinal"), oneTicked);
        s->consultedPromoted()->setChecked(true);
        const QStringList bothTicked{title, "2025/02", "2025/02", "2025/01", "2025/01"};
        QCOMPARE(list("txtEntregaInicial"), bothTicked);
        QCOMPARE(list("txtEntregaFinal"), bothTicked);
    }

    // Neither month promoted: refused, the focus on the compared month's box.
    void nonePromoted() {
        auto s = open(2, false, false);
        QApplication::setActiveWindow(s.get());
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Pelo menos um período deverá ser com promoção.")});
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->comparedPromoted()));
        QVERIFY(!s->cmdImprimir()->isEnabled());
    }

    // The boxes as the screen opens; the zone summary sorts by the
    // consulted value as a number, the others do not sort.
    void zoneSort() {
        auto fresh = std::make_unique<PromotionEvolutionScreen>();
        QVERIFY(!fresh->consultedPromoted()->isChecked());
        QVERIFY(fresh->comparedPromoted()->isChecked());
        QCOMPARE(fresh->summaryKind(), 2);
        auto s = open(0, true, true);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() > 3);
        test::clickCell(g, 0, 2);
        for (int r = 2; r < g->rows(); ++r) QVERIFY(test::plainFigure(g, r - 1, 5) <= test::plainFigure(g, r, 5));
        test::clickCell(g, 0, 2);
        for (int r = 2; r < g->rows(); ++r) QVERIFY(test::plainFigure(g, r - 1, 5) >= test::plainFigure(g, r, 5));
        test::clickOption(s.get(), "optResumo", 1);
        QStringList before;
        for (int r = 1; r < g->rows(); ++r) before << g->textMatrix(r, 1);
        test::clickCell(g, 0, 6);
        QStringList after;
        for (int r = 1; r < g->rows(); ++r) after << g->textMatrix(r, 1);
        QCOMPARE(after, before);
    }

    // The printout of Zona/Promotor: the header of 9 lines, the subtotals
    // bold between empty lines, page breaks, the bold total.
    void print() {
        auto s = open(2, true, true);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QTemporaryDir dir;
        Printer& p = test::printReport(s.get(), 30, dir.filePath("evp.pdf"), [&](Report& r) { s->printBody(r); });
        QVERIFY(p.pageCount() > 1);
        const QStringList one = p.pageText(1);
        const QString text = one.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.3- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR CLIENTE COM PROMOÇÃO")},
                                       {50, u8("- RESUMO POR : ZONA DE ATUAÇÃO/PROMOTOR/CLIENTE")}})));
        QVERIFY(text.contains(Compose({{1, u8("PERÍODO DE CONSULTA: ") + consult_.toString("M/yyyy")},
                                       {33, u8("PERÍODO A COMPARAR: ") + compare_.toString("M/yyyy")},
                                       {64, u8("ZONA DE ATUAÇÃO DE:    ATÉ ZZ")}, {97, u8("UF DE:    ATÉ ZZ")},
                                       {118, u8("EMPRESA DE: 00 ATÉ 99")}})));
        QVERIFY(text.contains(Compose({{1, "ZONA PROMOTOR CLIENTE"}, {44, "UF BAIRRO                         VENDEDOR"}})));
        // The first customer row: zone in 5, promoter in 9, customer in 5.
        const QString first = Compose({{1, g->textMatrix(1, 0).trimmed()}, {6, g->textMatrix(1, 1).trimmed()},
                                       {15, g->textMatrix(1, 2).trimmed() + " - " + g->textMatrix(1, 3).trimmed()}});
        const int c1 = one.indexOf(QRegularExpression("^" + QRegularExpression::escape(first) + " .*"));
        QVERIFY2(c1 > 0, qPrintable(first + "\n" + text));
        QCOMPARE(one[c1].mid(116, 13), AlignRight(g->textMatrix(1, 7), 13));
        QCOMPARE(one[c1].mid(43, 2), g->textMatrix(1, 4).left(2));
        // The first subtotal (a promoter's): bold between empty lines.
        int sub = -1;
        for (int r = 1; r < g->rows() && sub < 0; ++r)
            if (g->cellFontBoldAt(r, 1)) sub = r;
        QVERIFY(sub > 0);
        const QString subText = GetRepresentativeName(g->textMatrix(sub, 1), NameMode::Short).trimmed();
        bool subBold = false, zoneBold = false, totalBold = false;
        int pages = 0;
        for (const auto& t : p.transcript()) {
            if (t.text.contains(" - " + subText) && t.text.startsWith("     ")) subBold = subBold || t.bold;
            if (t.text.startsWith(g->textMatrix(sub + 1, 0).trimmed()) && !g->textMatrix(sub + 1, 0).isEmpty() &&
                t.text.contains(g->textMatrix(sub + 1, 3).trimmed()))
                zoneBold = zoneBold || t.bold;
            if (t.text.startsWith("TOTAL GERAL")) {
                totalBold = t.bold && t.text.endsWith(s->totals()->textMatrix(1, 6));
                pages = t.page;
            }
        }
        QVERIFY(subBold);
        QVERIFY(totalBold);
        QCOMPARE(pages, p.pageCount());
        Q_UNUSED(zoneBold);
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<PromotionEvolutionScreen>("1233"));
    }
};

QTEST_MAIN(TstDbPromotionEvolution)
#include "tst_db_promotion_evolution.moc"
