// Shipments against the sales quotas, for one month and for the semester
// after it, driven as a user drives them: on the demo data against direct
// sums, and on small fixtures of their own.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "report.h"
#include "schema.h"
#include "screen_registry.h"
#include "semester_shipment_quota.h"
#include "session.h"
#include "shipment_quota.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("VENDAS");
// The companies of the sales user.
const QString kMine = QStringLiteral(" AND EMPRESA IN ('01', '02') ");
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }

template <class S> std::unique_ptr<S> open(const QString& period) { return test::showScreenOn<S>(period, 1200); }
using test::rowTexts;
using test::setRange;
// The first bold row at or after r (the family of an item row).
int familyRowOf(FlexGrid* g, int r) { return test::boldRowFrom(g, r); }
QString key(FlexGrid* g, int r) { return SqlEscape(g->textMatrix(r, 0)); }
// The condition of a row's key: its family (summary "Família", family rows)
// or its item (and, in "Família/Produto", the item's family).
QString keyCondition(FlexGrid* g, int r, int summary) {
    const bool bold = g->cellFontBoldAt(r, 0);
    if (summary == 0 || bold) return " AND FAMILIA = '" + key(g, r) + "' ";
    QString c = " AND COD_ITEM = '" + key(g, r) + "' ";
    if (summary == 2) c += " AND FAMILIA = '" + key(g, familyRowOf(g, r)) + "' ";
    return c;
}
QString monthPeriods(const QString& view, const QString& m) {
    return " FROM " + view + " WHERE ANOMESINI >= '" + m + "01' AND ANOMESFIM <= '" + m + "31' " + kMine;
}

db::Row pairRow(const QString& company, const QString& family, const QString& item, const QString& from,
                const QString& to, double shipped, double quota) {
    return {{"EMPRESA", company}, {"FAMILIA", family},  {"COD_ITEM", item},
            {"ANOMESINI", from},  {"ANOMESFIM", to},    {"QUANTIDADE", shipped}, {"COTA", quota}};
}
db::Row stockRow(const QString& company, const QString& item, const QString& kind, double qty) {
    return {{"EMPRESA", company}, {"COD_ITEM", item}, {"TIPO", kind}, {"QUANTIDADE", qty}};
}
// The lines of a print transcript, page by page, as printed (not trimmed).
struct Printed {
    QString text;
    int page;
    bool bold;
};
std::vector<Printed> printed(Printer& p) {
    std::vector<Printed> out;
    for (const auto& t : p.transcript()) out.push_back({t.text, t.page, t.bold});
    return out;
}
} // namespace

class TstDbShipmentQuota : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture of its own, installed as the session's: families F1 (items
    // I1, I2) and F2 (I3) in November 2005, the six months after it for I1,
    // stock in company 01 and in company 03, which the user may not see.
    std::unique_ptr<test::TempDatabase> fixture() {
        return test::fixtureDatabase(kUser, [&](Database& db) {
            test::insertSalesFamilies(db, {"F1", "F2"});
            QList<db::Row> defs, names;
            for (const auto& [item, family] : {std::pair{"I1", "F1"}, std::pair{"I2", "F1"}, std::pair{"I3", "F2"}}) {
                defs << db::Row{{"ADFIT_COD_ITEM", item}, {"ADFIT_FAM_VENDA", family}};
                names << db::Row{{"COD_ITEM", item}, {"DESCITEM", QString("ITEM ") + item}};
            }
            QList<db::Row> pairs{pairRow("01", "F1", "I1", "20051101", "20051130", 1234, 1000),
                                 pairRow("01", "F1", "I2", "20051101", "20051130", 47, 0),
                                 pairRow("01", "F2", "I3", "20051101", "20051130", 5, 10),
                                 // Across a month end: no month counts it.
                                 pairRow("01", "F1", "I1", "20051115", "20051214", 999, 999),
                                 // A company the user may not see.
                                 pairRow("03", "F1", "I1", "20051101", "20051130", 500, 500)};
            for (int i = 1; i <= 7; ++i) {
                const QDate first = QDate(2005, 11, 1).addMonths(i);
                pairs << pairRow("01", "F1", "I1", first.toString("yyyyMMdd"),
                                 first.addMonths(1).addDays(-1).toString("yyyyMMdd"), 0, 100 * i);
            }
            db::InsertRows(db, "VIEWFTGFAMILIAITEM", pairs);
            db::InsertRows(db, "VNDADFIT", defs);
            db::InsertRows(db, "VIEWDETALHEITEM", names);
            db::InsertRows(db, "VIEWFTESTOQUE", {stockRow("01", "I1", "EST", 10), stockRow("01", "I2", "EST", 5),
                                                  stockRow("01", "I3", "EST", 7), stockRow("03", "I1", "EST", 100),
                                                  stockRow("01", "I1", "BLQ", 50)});
        }, ".");
    }


private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }
    void init() { test::freshSession(*tdb); }

    // The demo's quota periods: the month's shipments of the invoice lines,
    // quotas above and below them, the semester after the reference month,
    // periods across a month end; the items' sales families; orders,
    // receipts and stock for the quota items.
    void demoViews() {
        const QString whole = " WHERE SUBSTR(ANOMESINI,7,2) = '01' AND SUBSTR(ANOMESINI,1,6) = SUBSTR(ANOMESFIM,1,6) ";
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTGFAMILIAITEM" + whole),
                 WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTFAMILIAITEM"));
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTGCOMCITEM" + whole),
                 WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTCOMCITEM"));
        for (const char* v : {"VIEWFTGFAMILIAITEM", "VIEWFTGCOMCITEM"}) {
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE COTA > QUANTIDADE AND QUANTIDADE > 0").arg(v)) > 0);
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE COTA < QUANTIDADE").arg(v)) > 0);
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE ANOMESINI = '20270601' AND QUANTIDADE = 0").arg(v)) > 0);
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE SUBSTR(ANOMESINI,1,6) <> SUBSTR(ANOMESFIM,1,6)").arg(v)) > 0);
        }
        QCOMPARE(WholeOf("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM P, VNDADFIT D WHERE D.ADFIT_COD_ITEM = P.COD_ITEM "
                         "AND D.ADFIT_FAM_VENDA <> P.FAMILIA"),
                 0);
        const QString items = " WHERE COD_ITEM IN (SELECT COD_ITEM FROM VIEWFTGFAMILIAITEM WHERE ANOMESINI = '20261201')";
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM" + items + " AND DATACAD >= '20261201'") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTRECEBIMENTOV" + items + " AND ANOMES = '202612'") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTESTOQUE" + items + " AND QUANTIDADE > 0") > 0);
    }

    // The month screen for the reference month and the month before it, as
    // the sales user: summary x family kind; "Cadastro" then "Prevista",
    // which changes only "Pedidos". Each row against direct sums; "Total
    // Geral" is the key rows' sum.
    void monthMatchesDirectSums_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("month");
        for (const char* m : {"202612", "202611"})
            for (int s = 0; s < 3; ++s)
                for (int k = 0; k < 2; ++k)
                    QTest::newRow(qPrintable(QString("%1 resumo %2 familia %3").arg(m).arg(s).arg(k))) << s << k << QString(m);
    }
    void monthMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, kind);
        QFETCH(QString, month);
        auto s = open<ShipmentQuotaScreen>(month.mid(4, 2) + month.left(4));
        const QStringList shown = test::queryWith(s.get(), {{"OptTipoFamilia", kind}, {"optResumo", summary}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 4);
        const QString view = kind ? "VIEWFTGCOMCITEM" : "VIEWFTGFAMILIAITEM";
        const QString orders = QString(" FROM %1 WHERE TIPO = 'A' ").arg(kind ? "VIEWPVREPCOMCITEM" : "VIEWPVREPFAMILIAITEM") + kMine;
        const QString receipts =
            QString(" FROM %1 WHERE ANOMES = '%2' ").arg(kind ? "VIEWFTRECEBIMENTOM" : "VIEWFTRECEBIMENTOV", month) + kMine;
        const QString inMonth = " >= '" + month + "01' AND %1 <= '" + month + "31' ";
        QList<QStringList> cadastro;
        std::array<qint64, 4> sums{};
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            const QString cond = keyCondition(g, r, summary);
            const qint64 quota = WholeOf("SELECT SUM(COTA)" + monthPeriods(view, month) + cond);
            const qint64 shipped = WholeOf("SELECT SUM(QUANTIDADE)" + monthPeriods(view, month) + cond);
            QCOMPARE(Whole(g->textMatrix(r, 2)), quota);
            QCOMPARE(Whole(g->textMatrix(r, 4)), shipped);
            if (quota == 0) QCOMPARE(rowTexts(g, r, 6, 7), QStringList({"0 %", "0 %"}));
            QVERIFY(g->textMatrix(r, 6).endsWith(" %") && g->textMatrix(r, 7).endsWith(" %"));
            if (!bold) {
                const QString rc = summary == 0 ? " AND FAMILIA = '" + key(g, r) + "' " : " AND COD_ITEM = '" + key(g, r) + "' ";
                QCOMPARE(Whole(g->textMatrix(r, 3)), WholeOf("SELECT SUM(QTDENCOMENDA)" + orders + rc + " AND DATACAD" +
                                                              QString(inMonth).arg("DATACAD")));
                QCOMPARE(Whole(g->textMatrix(r, 5)), WholeOf("SELECT SUM(QUANTIDADE)" + receipts + rc));
                for (int c = 0; c < 4; ++c) sums[size_t(c)] += Whole(g->textMatrix(r, 2 + c));
            }
            cadastro << rowTexts(g, r, 0, 9);
        }
        QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
        for (int c = 0; c < 4; ++c) QCOMPARE(Whole(t->textMatrix(2, 2 + c)), sums[size_t(c)]);
        QCOMPARE(Whole(t->textMatrix(2, 2)), WholeOf("SELECT SUM(COTA)" + monthPeriods(view, month)));

        // "Prevista" queries again at once: only "Pedidos" changes.
        test::clickOption(s.get(), "OptDataPV", 1);
        QCOMPARE(g->rows() - 2, cadastro.size());
        for (int r = 2; r < g->rows(); ++r) {
            QStringList now = rowTexts(g, r, 0, 9), before = cadastro[r - 2];
            now.removeAt(3);
            before.removeAt(3);
            QCOMPARE(now, before);
            if (!g->cellFontBoldAt(r, 0)) {
                const QString rc = summary == 0 ? " AND FAMILIA = '" + key(g, r) + "' " : " AND COD_ITEM = '" + key(g, r) + "' ";
                QCOMPARE(Whole(g->textMatrix(r, 3)), WholeOf("SELECT SUM(QTDENCOMENDA)" + orders + rc + " AND DATAPRV" +
                                                              QString(inMonth).arg("DATAPRV")));
            }
        }
    }

    // The semester screen for the reference month as the sales user, by
    // summary; "Prevista" changes only "em Aberto". Every figure of every
    // row against direct sums; the six months after it in the headings.
    void semesterMatchesDirectSums_data() {
        test::optionCases({{"summary", "resumo", 3}});
    }
    void semesterMatchesDirectSums() {
        QFETCH(int, summary);
        auto s = open<SemesterShipmentQuotaScreen>("122026");
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 4);
        QCOMPARE(rowTexts(g, 1, 2, 12),
                 QStringList({"Dezembro/2026", "Dezembro/2026", "Dezembro/2026", u8("Disponível"), "em Aberto",
                              "Janeiro/2027", "Fevereiro/2027", u8("Março/2027"), "Abril/2027", "Maio/2027", "Junho/2027"}));
        QCOMPARE(g->colWidth(13), 0);
        const QString view = "VIEWFTGFAMILIAITEM";
        std::array<qint64, 11> sums{};
        QList<QStringList> cadastro;
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            const QString cond = keyCondition(g, r, summary);
            QCOMPARE(Whole(g->textMatrix(r, 2)), WholeOf("SELECT SUM(COTA)" + monthPeriods(view, "202612") + cond));
            QCOMPARE(Whole(g->textMatrix(r, 3)), WholeOf("SELECT SUM(QUANTIDADE)" + monthPeriods(view, "202612") + cond));
            cadastro << rowTexts(g, r, 0, 12);
            if (bold) continue;
            const QString rc = summary == 0 ? " AND FAMILIA = '" + key(g, r) + "' " : " AND COD_ITEM = '" + key(g, r) + "' ";
            QCOMPARE(Whole(g->textMatrix(r, 4)),
                     WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTRECEBIMENTOV WHERE ANOMES = '202612' " + kMine + rc));
            const QString items = summary == 0 ? "(SELECT ADFIT_COD_ITEM FROM VNDADFIT WHERE ADFIT_FAM_VENDA = '" + key(g, r) + "')"
                                               : "('" + key(g, r) + "')";
            QCOMPARE(Whole(g->textMatrix(r, 5)),
                     WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTESTOQUE WHERE TIPO = 'EST' " + kMine + " AND COD_ITEM IN " + items));
            QCOMPARE(Whole(g->textMatrix(r, 6)),
                     WholeOf("SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPFAMILIAITEM WHERE TIPO = 'A' AND QTDSALDO > 0 "
                             "AND DATACAD <= '20261231' " + kMine + rc));
            for (int i = 1; i <= 6; ++i) {
                const QString m = QDate(2026, 12, 1).addMonths(i).toString("yyyyMM");
                QCOMPARE(Whole(g->textMatrix(r, 6 + i)), WholeOf("SELECT SUM(COTA)" + monthPeriods(view, m) + rc));
            }
            for (int c = 0; c < 11; ++c) sums[size_t(c)] += Whole(g->textMatrix(r, 2 + c));
        }
        QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
        for (int c = 0; c < 11; ++c) QCOMPARE(Whole(t->textMatrix(2, 2 + c)), sums[size_t(c)]);

        test::clickOption(s.get(), "OptDataPV", 1);
        QCOMPARE(g->rows() - 2, cadastro.size());
        for (int r = 2; r < g->rows(); ++r) {
            QStringList now = rowTexts(g, r, 0, 12), before = cadastro[r - 2];
            now.removeAt(6);
            before.removeAt(6);
            QCOMPARE(now, before);
            if (g->cellFontBoldAt(r, 0)) continue;
            const QString rc = summary == 0 ? " AND FAMILIA = '" + key(g, r) + "' " : " AND COD_ITEM = '" + key(g, r) + "' ";
            QCOMPARE(Whole(g->textMatrix(r, 6)),
                     WholeOf("SELECT SUM(QTDENCOMENDA) FROM VIEWPVREPFAMILIAITEM WHERE TIPO = 'A' AND QTDSALDO > 0 "
                             "AND DATAPRV <= '20261231' " + kMine + rc));
        }
    }

    // Two families: each family row shows the stock of its own items (in
    // the user's companies, available stock only), the total each once.
    // November 2005 heads the six quotas from Dezembro/2005 to Maio/2006.
    void semesterFixture() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<SemesterShipmentQuotaScreen>("112005");
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->rows(), 4);
        QCOMPARE(rowTexts(g, 0, 0, 6), QStringList({u8("Código"), u8("Família"), "Cota Vendas", u8("Expedição"),
                                                     "Recebimentos", "Estoque", "Pedidos"}));
        QCOMPARE(rowTexts(g, 1, 7, 12), QStringList({"Dezembro/2005", "Janeiro/2006", "Fevereiro/2006", u8("Março/2006"),
                                                      "Abril/2006", "Maio/2006"}));
        QCOMPARE(rowTexts(g, 2, 0, 12), QStringList({"F1", "FAM F1", "1.000", "1.281", "0", "15", "0", "100", "200", "300",
                                                     "400", "500", "600"}));
        QCOMPARE(rowTexts(g, 3, 0, 6), QStringList({"F2", "FAM F2", "10", "5", "0", "7", "0"}));
        QCOMPARE(rowTexts(s->totals(), 2, 1, 7), QStringList({"Total Geral", "1.010", "1.286", "0", "22", "0", "100"}));
        // By product: each item's own stock.
        test::clickOption(s.get(), "optResumo", 1);
        QCOMPARE(rowTexts(g, 2, 0, 5), QStringList({"I1", "ITEM I1", "1.000", "1.234", "0", "10"}));
        QCOMPARE(rowTexts(g, 3, 0, 5), QStringList({"I2", "ITEM I2", "0", "47", "0", "5"}));
        s.reset();
    }

    // The month's figures: 1.234 shipped of 1.000 is 123 %, a quota of 0
    // shows 0 %, 47 shipped give a mean of 2; the period across the month
    // end and the hidden company stay out.
    void monthFixture() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<ShipmentQuotaScreen>("1105");
        QCOMPARE(s->findChild<MaskEdit*>("txtEntregaInicial")->value(), QString("112005"));
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(rowTexts(g, 0, 0, 9), QStringList({u8("Código"), u8("Família/Produto"), u8("Previsão"), "Pedidos",
                                                     u8("Expedição"), "Recebimentos", "Objetivo", "Cobertura", u8("Média"),
                                                     u8("Média")}));
        QStringList codes;
        for (int r = 2; r < g->rows(); ++r) codes << g->textMatrix(r, 0) + (g->cellFontBoldAt(r, 0) ? "*" : "");
        QCOMPARE(codes, QStringList({"I1", "I2", "F1*", "I3", "F2*"}));
        QCOMPARE(rowTexts(g, 2, 1, 9), QStringList({"ITEM I1", "1.000", "0", "1.234", "0", "123 %", "0 %", "62", "0"}));
        QCOMPARE(rowTexts(g, 3, 2, 9), QStringList({"0", "0", "47", "0", "0 %", "0 %", "2", "0"}));
        QCOMPARE(rowTexts(g, 4, 1, 6), QStringList({"FAM F1", "1.000", "0", "1.281", "0", "128 %"}));
        QCOMPARE(rowTexts(s->totals(), 2, 1, 6), QStringList({"Total Geral", "1.010", "0", "1.286", "0", "127 %"}));
        // No quota period of the month in the family range.
        setRange(s.get(), "Familia", "F3", "F9");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!g->isVisible());
        // The company range in order, the focus on the final company.
        setRange(s.get(), "Familia", "", "ZZZZZZZZZZ");
        setRange(s.get(), "Empresa", "10", "05");
        MsgBox::clearLog();
        QApplication::setActiveWindow(s.get());
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija"));
        QTRY_COMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtEmpresaFinal"));
        // A figure that cannot be read stops at the error box, never shown as 0.
        setRange(s.get(), "Empresa", "00", "99");
        Session.db().execute("DROP TABLE VIEWFTRECEBIMENTOV");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QVERIFY(!MsgBox::texts().isEmpty());
        QVERIFY(!s->cmdImprimir()->isEnabled());
        s.reset();
    }

    // The month box of both screens: blank, 00 and 13 refused; a two-digit
    // year gets its century.
    void monthBox_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("value");
        for (int sc = 0; sc < 2; ++sc) {
            const QString n = sc ? "semestre " : "mes ";
            QTest::newRow(qPrintable(n + "blank")) << sc << QString() << u8("Período inválido, informe mês e ano") << QString();
            QTest::newRow(qPrintable(n + "00")) << sc << "00" << u8("Mês inválido, formato incorreto.") << QString();
            QTest::newRow(qPrintable(n + "13")) << sc << "13" << u8("Mês inválido, formato incorreto.") << QString();
            QTest::newRow(qPrintable(n + "0795")) << sc << "0795" << QString() << "071995";
            QTest::newRow(qPrintable(n + "0705")) << sc << "0705" << QString() << "072005";
        }
    }
    void monthBox() {
        QFETCH(int, screen);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, value);
        std::unique_ptr<QueryScreen> s;
        if (screen) s = open<SemesterShipmentQuotaScreen>(QString());
        else s = open<ShipmentQuotaScreen>(QString());
        QApplication::setActiveWindow(s.get());
        auto* box = s->findChild<MaskEdit*>("txtEntregaInicial");
        test::typeDate(box, typed);
        QCOMPARE(MsgBox::texts().value(0), message);
        if (!value.isEmpty()) {
            QCOMPARE(box->value(), value);
            QTRY_COMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtFamiliaInicial"));
        }
    }

    // F2 in the month box lists the months with invoicing of the user's
    // companies, newest first; a choice lands as MM/YYYY, Esc leaves the box.
    void monthPickList() {
        const QString newest = Session.db()
                                   .scalar("SELECT MAX(ANOMES) FROM VIEWFTFAMILIAITEM WHERE EMPRESA IN ('01', '02')")
                                   ->toString()
                                   .trimmed();
        auto s = open<ShipmentQuotaScreen>(QString());
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        auto* box = s->findChild<MaskEdit*>("txtEntregaInicial");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F2);
        PickList* p = s->findChild<PickList*>();
        QVERIFY(p);
        QTRY_VERIFY(p->loaded());
        QCOMPARE(p->windowTitle(), u8("Selecione um período a consultar"));
        QCOMPARE(p->grdconsulta->textMatrix(1, 0), newest.left(4) + "/" + newest.mid(4, 2));
        const QString second = p->grdconsulta->textMatrix(2, 0);
        test::clickCell(p->grdconsulta, 2, 0, true);
        QTRY_COMPARE(box->value(), second.mid(5, 2) + second.left(4));
        QTRY_COMPARE(s->focusWidget()->objectName(), QStringLiteral("txtFamiliaInicial"));
        // Esc: the box as it was.
        QApplication::setActiveWindow(s.get());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F2);
        QPointer<PickList> again = s->findChild<PickList*>();
        QVERIFY(again);
        QTRY_VERIFY(again->loaded());
        QTest::keyClick(again, Qt::Key_Escape);
        QTRY_VERIFY(again.isNull());
        QCOMPARE(box->value(), second.mid(5, 2) + second.left(4));
    }

    // The month's printout: heading lines of 155 characters, a family's
    // bold row between empty lines, a new page when L + 4 reaches the page,
    // and "Total Geral" bold on a page of its own when it falls at the foot.
    void monthPrint() {
        auto s = open<ShipmentQuotaScreen>("112026");
        s->cmdConsultar()->click();
        QVERIFY(s->grid()->rows() > 6);
        QTemporaryDir dir;
        auto body = [&](Report& r) { s->printBody(r); };
        Printer& p = test::printReport(s.get(), 60, dir.filePath("mes.pdf"), body);
        const auto lines = printed(p);
        const QString heading1 = u8("FAMÍLIA/PRODUTO").leftJustified(72) +
                                 u8("      PREVISÃO       PEDIDOS     EXPEDIÇÃO  RECEBIMENTOS      OBJETIVO    COBERTURA");
        const QString heading2 = QString(74, ' ') + u8("COTAS VENDAS     DE VENDAS    NO PERÍODO") + QString(33, ' ') + u8("PREVISÃO");
        const QString heading3 = QString(102, ' ') + u8("MÉDIA NO MÊS  MÉDIA NO MÊS") + QString(27, ' ');
        int at = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == heading1 && lines[i].page == 1) at = int(i);
        QVERIFY(at >= 0);
        QCOMPARE(lines[size_t(at + 1)].text, heading2);
        QCOMPARE(lines[size_t(at + 2)].text, heading3);
        for (const QString& h : {heading1, heading2, heading3}) QCOMPARE(h.size(), 155);
        QVERIFY(lines[size_t(at - 1)].text.contains(u8("PERÍODO (MÊS/ANO): 11/2026")));
        QCOMPARE(lines[size_t(at - 1)].text.mid(101), QString("DATA PREV. DE VENDAS - CADASTRO"));
        QVERIFY(lines[size_t(at - 2)].text.startsWith(
            u8("ACOMPANHAMENTO EXPEDIÇÃO X COTAS DE VENDAS POR FAMILIA DE VENDAS    - RESUMO POR : FAMÍLIA/PRODUTO")));
        // A bold family row between empty lines; its figures' second line.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].bold && lines[i].text.mid(16, 3) == " - ")
                QVERIFY(lines[i + 1].bold && lines[i + 1].text.startsWith(QString(100, ' ')));
        QCOMPARE(boldBetweenEmptyLines(p), 0);
        checkPaging(s.get(), body, 11, dir.filePath("mes2.pdf"), [&] { test::clickOption(s.get(), "optResumo", 1); });
    }

    // The semester's printout: lines A and B of 155 characters, the same paging.
    void semesterPrint() {
        auto s = open<SemesterShipmentQuotaScreen>("112026");
        s->cmdConsultar()->click();
        QVERIFY(s->grid()->rows() > 6);
        QTemporaryDir dir;
        auto body = [&](Report& r) { s->printBody(r); };
        Printer& p = test::printReport(s.get(), 60, dir.filePath("semestre.pdf"), body);
        const auto lines = printed(p);
        int at = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.startsWith(u8("FAMÍLIA/PRODUTO")) && lines[i].page == 1) at = int(i);
        QVERIFY(at >= 0);
        QCOMPARE(lines[size_t(at)].text, u8("FAMÍLIA/PRODUTO").leftJustified(85) + "   COTA VENDAS" + u8("     EXPEDIÇÃO") +
                                             "  RECEBIMENTOS       ESTOQUE       PEDIDOS");
        QCOMPARE(lines[size_t(at + 1)].text, QString(85, ' ') + " NOVEMBRO/2026 NOVEMBRO/2026 NOVEMBRO/2026" +
                                                 u8("    DISPONÍVEL     EM ABERTO"));
        QCOMPARE(lines[size_t(at + 2)].text, QString(71, ' ') + QString("   COTA VENDAS").repeated(6));
        QCOMPARE(lines[size_t(at + 3)].text, QString(71, ' ') + " DEZEMBRO/2026  JANEIRO/2027FEVEREIRO/2027" +
                                                 u8("    MARÇO/2027    ABRIL/2027     MAIO/2027"));
        for (int i = 0; i < 4; ++i) QCOMPARE(lines[size_t(at + i)].text.size(), 155);
        QVERIFY(lines[size_t(at - 2)].text.startsWith(
            u8("ACOMPANHAMENTO EXPEDIÇÃO X COTAS DE VENDAS NO SEMESTRE POR FAMILIA DE VENDAS - RESUMO POR : FAMÍLIA/PRODUTO")));
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].text.mid(16, 3) == " - ") {
                QCOMPARE(lines[i].text.size(), 155);
                QCOMPARE(lines[i + 1].text.size(), 155);
                QVERIFY(lines[i + 1].text.startsWith(QString(71, ' ')));
            }
        QCOMPARE(boldBetweenEmptyLines(p), 0);
        checkPaging(s.get(), body, 12, dir.filePath("semestre2.pdf"), [&] { test::clickOption(s.get(), "optResumo", 1); });
        // The export: both heading rows and every row.
        const QList<QByteArray> rows = test::exportedFile(s->cmdGeraArq(), dir.filePath("SEMESTRE.TXT")).split('\n');
        QCOMPARE(rows.size() - 1, s->grid()->rows());
        QVERIFY(rows[1].contains("Dezembro/2026"));
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<ShipmentQuotaScreen>("1212"));
        QVERIFY(test::opensAs<SemesterShipmentQuotaScreen>("1213"));
    }

private:
    // The bold family rows that are not printed between empty lines (the
    // line above and the line below their second line); -1 without any.
    static int boldBetweenEmptyLines(Printer& p) {
        int bold = 0, wrong = 0;
        for (const auto& t : p.transcript()) {
            if (!t.bold || t.text.mid(16, 3) != " - ") continue;
            ++bold;
            const QStringList page = p.pageText(t.page);
            QString text = t.text;
            while (text.endsWith(' ')) text.chop(1);
            const int i = int(page.indexOf(text));
            // (An empty line at the page's foot is past its last text.)
            if (i < 1 || !page[i - 1].isEmpty() || (i + 2 < page.size() && !page[i + 2].isEmpty())) ++wrong;
        }
        return bold ? wrong : -1;
    }

    // "Produto" (rows of two lines, no bold row): on a page of `header` + 10
    // lines the rows start at L = header, + 2, + 4, and the fourth starts a
    // new page, since L + 4 reaches the page. Some page length puts "Total
    // Geral" at the top of a page of its own, still bold.
    void checkPaging(QueryScreen* s, const std::function<void(Report&)>& body, int header, const QString& pdf,
                     const std::function<void()>& byProduct) {
        byProduct();
        QVERIFY(s->grid()->rows() - 2 > 3);
        {
            const auto lines = printed(test::printReport(s, header + 10, pdf, body));
            int first = 0;
            for (const auto& l : lines)
                if (l.page == 1 && l.text.mid(16, 3) == " - ") ++first;
            QCOMPARE(first, 3);
        }
        bool found = false;
        for (int length = 20; length < 90 && !found; ++length) {
            const auto lines = printed(test::printReport(s, length, pdf, body));
            int lastRowPage = 0;
            for (const auto& l : lines)
                if (l.text.mid(16, 3) == " - ") lastRowPage = l.page;
            for (const auto& l : lines)
                if (l.text.startsWith("Total Geral") && l.page > lastRowPage) {
                    QVERIFY(l.bold);
                    found = true;
                }
        }
        QVERIFY(found);
    }
};

QTEST_MAIN(TstDbShipmentQuota)
#include "tst_db_shipment_quota.moc"
