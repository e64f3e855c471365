// Orders against quotas by representative and the situation by zone and
// representative, driven as a user drives them: on the demo data against
// direct sums, and on small fixtures of their own.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "print_aids.h"
#include "printer.h"
#include "quota_by_rep.h"
#include "register_screens.h"
#include "report.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "zone_rep_situation.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
// Comparisons in this file are made in whole units: this reads the text a grid cell shows, and
// WholeOf below reduces a database sum to the same scale, so the two can be compared as integers.
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }

// The dates go in as typed text, and their form depends on the screen: QuotaByRepScreen takes a
// month and year ("012025" or "0125"), ZoneRepSituationScreen a full day ("01012025" or "010125").
// The caller owns the screen it gets back.
template <class S> std::unique_ptr<S> open(const QString& from, const QString& to) {
    return test::showMonthPair<S>(from, to, 1100);
}
using test::rowTexts;
using test::setRange;
// The data rows of a grid, as (code, bold) pairs.
int findRow(FlexGrid* g, const QString& code, bool bold = false) {
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, 0) == code && g->cellFontBoldAt(r, 0) == bold) return r;
    return -1;
}
// Builds one row for the two month views. The ini and fim arguments bound the period as
// 'YYYYMMDD', and both ends matter, since the screen counts a row only when its whole period lies
// inside the range asked for.
db::Row monthRow(const QString& company, const QString& zone, const QString& rep, const QString& ini, const QString& fim,
                 double orders, double cancelled, double quota) {
    return {{"EMPRESA", company}, {"ZONA", zone}, {"REPRESENTANTE", rep}, {"DESCREP", "REP " + rep},
            {"ANOMESINI", ini},   {"ANOMESFIM", fim}, {"VALOR", orders}, {"VALORCAN", cancelled}, {"VALORCOTA", quota}};
}
// Zone subtotals in a transcript: bold rows printed between empty lines
// (the texts before and after them stand two lines away). Returns how many.
int boldSubtotals(const Printer& p) {
    const auto& tr = p.transcript();
    const double lh = p.TextHeight("H");
    int n = 0;
    // A subtotal takes two texts, i and i + 1, and the check also reads its neighbours i - 1 and i
    // + 2; the bounds keep all four inside the transcript. Writing i + 2 < size rather than
    // subtracting avoids unsigned wrap-around on a very short transcript.
    for (size_t i = 1; i + 2 < tr.size(); ++i) {
        // A five-character code field followed by " - " marks the first line of a row. Plain rows
        // share that form, so the bold flag is what tells a subtotal from them.
        if (!tr[i].bold || tr[i].text.mid(5, 3) != " - ") continue;
        // Distances mean nothing across a page break, so a subtotal next to one is passed over: it
        // is neither counted nor treated as an error.
        if (tr[i - 1].page != tr[i].page || tr[i + 2].page != tr[i].page) continue;
        // The subtotal's second line has to be bold too, and what follows has to be plain again,
        // unless the grand total comes straight after the last zone.
        if (!tr[i + 1].bold || (tr[i + 2].bold && !tr[i + 2].text.startsWith("TOTAL GERAL"))) return -1;
        // With an empty line between them, two texts stand two line heights apart. Asking for 1.9
        // instead of 2 leaves room for rounding in the positions.
        if (tr[i].y - tr[i - 1].y < 1.9 * lh || tr[i + 2].y - tr[i + 1].y < 1.9 * lh) return -1;
        ++n;
    }
    return n;
}
} // namespace

// Two kinds of data serve these tests. On the demo database, figures are compared with SQL sums
// worked out at run time, so the tests hold whatever amounts it contains. On the small database
// built by fixture(), the expected texts are written out by hand, which pins rounding, capped
// shares and zero quotas that a sum alone would not show.
class TstDbQuotaZoneRep : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture database of its own, installed as the session's.
    std::unique_ptr<test::TempDatabase> fixture() {
        auto t = std::make_unique<test::TempDatabase>();
        t->createSchema();
        auto db = t->open();
        // The user gets both companies, because quotaByRepFixture later asks for company "00"
        // alone and expects its row to be shown.
        for (const char* c : {"00", "01"}) db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", c}, {"MATRICULA", kUser}});
        test::insertZones(*db, {"Z1", "Z2"});
        // The code is four zeros and one digit, which gives the five characters the screens use
        // only while r stays at 9 or below.
        for (int r = 1; r <= 9; ++r)
            db::InsertRow(*db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", QString("0000%1").arg(r)},
                                            {"AEMPR_NOME_ABREV", QString("REPRES %1").arg(r)}});
        QList<db::Row> months;
        // Both month views get identical rows, so the date option cannot change a figure of the
        // quota screen here, and the expected texts hold for either choice.
        for (const char* v : {"VIEWPVGREPRESENTANTE", "VIEWPVGREPRESENTAPRV"}) {
            months = {monthRow("01", "Z1", "00001", "20250101", "20250131", 800, 50, 1000),
                      monthRow("01", "Z1", "00002", "20250101", "20250131", 1250, 0, 1000),
                      monthRow("01", "Z1", "00003", "20250101", "20250131", 500, 0, 0),
                      monthRow("01", "Z1", "00004", "20250101", "20250131", 100, 0, 300),
                      monthRow("01", "Z2", "00005", "20250101", "20250131", 100, 0, 700),
                      monthRow("01", "Z1", "00006", "20250101", "20250131", 10, 0, 100),
                      monthRow("01", "Z2", "00006", "20250101", "20250131", 20, 0, 100),
                      // A period only partly in January: left out entirely.
                      monthRow("01", "Z1", "00001", "20241215", "20250114", 999, 0, 999),
                      // Far more orders than quota: the excess does not fit its printed field.
                      monthRow("01", "Z2", "00009", "20250101", "20250131", 100000000, 0, 1),
                      monthRow("00", "Z1", "00007", "20250101", "20250131", 40, 0, 50)};
            db::InsertRows(*db, v, months);
        }
        // The situation: statuses and types outside the sums, a quota cut by the range.
        auto order = [](const QString& zone, const QString& rep, const QString& status, double v) {
            return db::Row{{"EMPRESA", "01"}, {"ZONA", zone}, {"REPRESENTANTE", rep}, {"DATACAD", "20250110"},
                           {"DATAPRV", "20250220"}, {"STATUS", status}, {"VALORPEDLIQ", v}, {"DESCREPRESENTANTE", "REP " + rep}};
        };
        // Status "X" (77) must not reach any figure. Representative 00008 has nothing but a status
        // "S" order, which must still give a row, though one filled with zeros.
        db::InsertRows(*db, "VIEWPVZONAREPRETOT", {order("Z1", "00001", "A", 1000), order("Z1", "00001", "C", 200),
                                                  order("Z1", "00001", "X", 77), order("Z1", "00006", "A", 300),
                                                  order("Z2", "00006", "A", 400), order("Z2", "00008", "S", 55)});
        auto invoice = [](const QString& zone, const QString& rep, const QString& type, double v) {
            return db::Row{{"EMPRESA", "01"}, {"ZONAATUACAO", zone}, {"REPRESENTANTE", rep}, {"EMISSAO", "20250115"},
                           {"TIPO", type}, {"VALOR", v}};
        };
        // Type "F" feeds the invoicing column and "S" the column of others; the 33 of type "D"
        // must appear in neither.
        db::InsertRows(*db, "VIEWNFREGIAOREP", {invoice("Z1", "00001", "F", 600), invoice("Z1", "00001", "S", 40),
                                               invoice("Z1", "00001", "D", 33), invoice("Z2", "00006", "F", 100)});
        auto quota = [](const QString& zone, const QString& rep, const QString& ini, const QString& fin, double v) {
            return db::Row{{"EMPRESA", "01"}, {"ZONA", zone}, {"TIPOREP", "R"}, {"REPRESENTANTE", rep},
                           {"DATAINI", ini}, {"DATAFIN", fin}, {"VALORCOTA", v}};
        };
        // The 888 belongs to a period that starts in December, so a January range must show 1.500
        // for 00001 and not 2.388.
        db::InsertRows(*db, "VIEWCOTAITEMVV", {quota("Z1", "00001", "20250101", "20250131", 1500),
                                              quota("Z1", "00001", "20241215", "20250114", 888),
                                              quota("Z2", "00006", "20250101", "20250131", 500)});
        t->makeSession();
        return t;
    }

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }
    // Qt Test calls this before each test function, and again for each row of a data-driven one,
    // so no case starts from the session state the previous one left.
    void init() { test::freshSession(*tdb); }

    // The demo's views are sums over the orders, invoices and quotas, and
    // hold every case the screens tell apart.
    void demoViewsAgree() {
        // The same order total is coded 'A' in one view and 'T' in the other, so the filters
        // differ on purpose.
        QCOMPARE(WholeOf("SELECT SUM(VALORPEDLIQ) FROM VIEWPVZONAREPRETOT WHERE STATUS = 'A'"),
                 WholeOf("SELECT SUM(VALORPEDLIQ) FROM VIEWPVZONAREPRE WHERE STATUS = 'T'"));
        QCOMPARE(WholeOf("SELECT SUM(VALORPEDLIQ) FROM VIEWPVZONAREPRETOT WHERE STATUS = 'C'"),
                 WholeOf("SELECT SUM(VALORLIQUIDOT) FROM VIEWPVDETPEDPAR WHERE STATUS = 'C'"));
        QVERIFY(WholeOf("SELECT SUM(VALORPEDLIQ) FROM VIEWPVZONAREPRETOT WHERE STATUS = 'C'") > 0);
        // No type filter here: the view's types taken together have to add up to the invoice
        // table's total.
        QCOMPARE(WholeOf("SELECT SUM(VALOR) FROM VIEWNFREGIAOREP"), WholeOf("SELECT SUM(ANFCD_TOT_DUPL) FROM VNDANFCD"));
        for (const char* t : {"F", "S"})
            QVERIFY(WholeOf(QString("SELECT SUM(VALOR) FROM VIEWNFREGIAOREP WHERE TIPO = '%1'").arg(t)) > 0);
        // The two views assign orders to months by different dates, but without a period filter
        // their totals have to be equal, so both are held to the same sums.
        for (const char* v : {"VIEWPVGREPRESENTANTE", "VIEWPVGREPRESENTAPRV"}) {
            QCOMPARE(WholeOf(QString("SELECT SUM(VALORCOTA) FROM %1").arg(v)), WholeOf("SELECT SUM(VALORCOTA) FROM VIEWCOTAITEMVV"));
            QCOMPARE(WholeOf(QString("SELECT SUM(VALOR) FROM %1").arg(v)),
                     WholeOf("SELECT SUM(VALORPEDLIQ) FROM VIEWPVZONAREPRETOT WHERE STATUS = 'A'"));
            QCOMPARE(WholeOf(QString("SELECT SUM(VALORCAN) FROM %1").arg(v)),
                     WholeOf("SELECT SUM(VALORPEDLIQ) FROM VIEWPVZONAREPRETOT WHERE STATUS = 'C'"));
            // Above and below the quota, and quota months without orders.
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE VALOR > VALORCOTA AND VALORCOTA > 0").arg(v)) > 0);
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE VALOR < VALORCOTA").arg(v)) > 0);
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE VALOR = 0 AND VALORCOTA > 0").arg(v)) > 0);
        }
    }

    // Each summary and date option on the demo: every key row and the
    // "Total Geral" against direct sums over the views.
    void quotaByRepMatchesDirectSums_data() {
        // Crosses the three summaries with the two date options, giving six runs. The first name
        // of each entry is the column that QFETCH reads in the test.
        test::optionCases({{"summary", "resumo", 3}, {"dateKind", "data", 2}});
    }
    void quotaByRepMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, dateKind);
        auto s = open<QuotaByRepScreen>("012025", "122026");
        // The options are set before the query runs, and the messages shown on the way come back
        // as a list. An empty list means the query raised no complaint; otherwise the texts become
        // the failure message.
        const QStringList shown = test::queryWith(s.get(), {{"optResumo", summary}, {"OptDataPV", dateKind}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 3);
        // The view depends on the date option, so its name is read from the screen only after the
        // option has been clicked. The two conditions admit only periods lying wholly inside the
        // range.
        const QString where = " FROM " + s->view() + " WHERE ANOMESINI >= '20250101' AND ANOMESFIM <= '20261231' ";
        const QString key = summary == 0 ? "ZONA" : "REPRESENTANTE";
        qint64 quota = 0, orders = 0, cancelled = 0;
        for (int r = 1; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            const QString k = SqlEscape(g->textMatrix(r, 0));
            // A bold row is a zone subtotal whatever the summary, so its code is matched against
            // ZONA. A plain row's code is a zone or a representative, depending on the summary.
            QString cond = bold ? " AND ZONA = '" + k + "'" : " AND " + key + " = '" + k + "'";
            if (summary == 2 && !bold) {
                // In the two-level summary a representative can appear under several zones, so the
                // row's own zone is needed too. It is not written on the row; the next bold row
                // below carries it. The walk relies on every plain row having a subtotal somewhere
                // after it.
                int z = r;
                while (!g->cellFontBoldAt(z, 0)) ++z;
                cond += " AND ZONA = '" + SqlEscape(g->textMatrix(z, 0)) + "'";
            }
            // The columns read here are 2 for the quota, 3 for the orders and 6 for the cancelled
            // orders.
            QCOMPARE(Whole(g->textMatrix(r, 2)), WholeOf("SELECT SUM(VALORCOTA)" + where + cond));
            QCOMPARE(Whole(g->textMatrix(r, 3)), WholeOf("SELECT SUM(VALOR)" + where + cond));
            QCOMPARE(Whole(g->textMatrix(r, 6)), WholeOf("SELECT SUM(VALORCAN)" + where + cond));
            // The hidden copies hold the same figures.
            QCOMPARE(g->textMatrix(r, 10).toLongLong(), Whole(g->textMatrix(r, 2)));
            QCOMPARE(g->colWidth(10), 0);
            // Subtotals are left out of the running sums, since they repeat the lines above them
            // and would count those amounts twice.
            if (!bold) {
                quota += Whole(g->textMatrix(r, 2));
                orders += Whole(g->textMatrix(r, 3));
                cancelled += Whole(g->textMatrix(r, 6));
            }
        }
        QCOMPARE(t->textMatrix(1, 1), QStringLiteral("Total Geral"));
        QCOMPARE(Whole(t->textMatrix(1, 2)), WholeOf("SELECT SUM(VALORCOTA)" + where));
        QCOMPARE(Whole(t->textMatrix(1, 3)), WholeOf("SELECT SUM(VALOR)" + where));
        QCOMPARE(Whole(t->textMatrix(1, 6)), WholeOf("SELECT SUM(VALORCAN)" + where));
        // Each row is rounded by up to half a unit, so the sum of the shown rows can drift from
        // the rounded total. A tolerance of one unit per grid row covers that drift.
        QVERIFY(qAbs(Whole(t->textMatrix(1, 2)) - quota) <= g->rows());  // rows rounded one by one
        QVERIFY(qAbs(Whole(t->textMatrix(1, 3)) - orders) <= g->rows());
        // The share of the total quota has no meaning on the total row itself, so the cell holds a
        // single blank rather than "100 %".
        QCOMPARE(t->textMatrix(1, 7), QStringLiteral(" "));
    }

    void situationMatchesDirectSums_data() {
        test::optionCases({{"summary", "resumo", 3}, {"dateKind", "data", 2}});
    }
    void situationMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, dateKind);
        auto s = open<ZoneRepSituationScreen>("01012025", "31122026");
        // Read before any option is clicked, so this pins the choice the screen opens with.
        QCOMPARE(s->dateKind(), 1);
        const QStringList shown = test::queryWith(s.get(), {{"optResumo", summary}, {"OptDataPV", dateKind}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->rows() > 3);
        // The date option selects the column for orders only; invoices go by EMISSAO and quotas by
        // their period in every run.
        const QString day = dateKind == 0 ? "DATACAD" : "DATAPRV";
        const QString orders = " FROM VIEWPVZONAREPRETOT WHERE " + day + " >= '20250101' AND " + day + " <= '20261231' ";
        const QString invoices = " FROM VIEWNFREGIAOREP WHERE EMISSAO >= '20250101' AND EMISSAO <= '20261231' ";
        const QString quotas = " FROM VIEWCOTAITEMVV WHERE DATAINI >= '20250101' AND DATAFIN <= '20261231' ";
        // Each source gets its own condition, because the invoice view calls the zone ZONAATUACAO
        // where the other two call it ZONA. Only the summed columns are checked here; the
        // differences and percentages between them are pinned in situationFixture.
        auto check = [&](FlexGrid* grid, int r, const QString& oc, const QString& ic, const QString& qc) {
            QCOMPARE(Whole(grid->textMatrix(r, 2)), WholeOf("SELECT SUM(VALORCOTA)" + quotas + qc));
            QCOMPARE(Whole(grid->textMatrix(r, 3)), WholeOf("SELECT SUM(VALORPEDLIQ)" + orders + oc + " AND STATUS = 'A'"));
            QCOMPARE(Whole(grid->textMatrix(r, 4)), WholeOf("SELECT SUM(VALOR)" + invoices + ic + " AND TIPO = 'F'"));
            QCOMPARE(Whole(grid->textMatrix(r, 9)), WholeOf("SELECT SUM(VALOR)" + invoices + ic + " AND TIPO = 'S'"));
            QCOMPARE(Whole(grid->textMatrix(r, 10)), WholeOf("SELECT SUM(VALORPEDLIQ)" + orders + oc + " AND STATUS = 'C'"));
        };
        for (int r = 1; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            const QString k = SqlEscape(g->textMatrix(r, 0));
            QString oc, ic, qc;
            if (bold || summary == 0) {
                oc = qc = " AND ZONA = '" + k + "'";
                ic = " AND ZONAATUACAO = '" + k + "'";
            } else {
                oc = ic = qc = " AND REPRESENTANTE = '" + k + "'";
                if (summary == 2) {
                    // As in the quota test, the zone of a representative's row comes from the
                    // first bold row below it.
                    int z = r;
                    while (!g->cellFontBoldAt(z, 0)) ++z;
                    const QString zone = SqlEscape(g->textMatrix(z, 0));
                    oc += " AND ZONA = '" + zone + "'";
                    qc += " AND ZONA = '" + zone + "'";
                    ic += " AND ZONAATUACAO = '" + zone + "'";
                }
            }
            check(g, r, oc, ic, qc);
            // This grid has one more visible column than the quota grid, so its hidden copies
            // start at 11 instead of 10.
            QCOMPARE(g->textMatrix(r, 11).toLongLong(), Whole(g->textMatrix(r, 2)));
            QCOMPARE(g->colWidth(19), 0);
        }
        QCOMPARE(t->textMatrix(1, 1), QStringLiteral("Total Geral"));
        // Empty conditions leave only the date range and the status or type, which is exactly what
        // the grand total has to cover.
        check(t, 1, "", "", "");
    }

    // The cases of the small fixture, by representative and by zone/representative.
    void quotaByRepFixture() {
        // Locals are destroyed in reverse order, so the guard, declared first, outlives both the
        // fixture database and the screen that uses it.
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        // One month is typed with a two-digit year and the other with four; the figures below come
        // out right only if both are read as January 2025.
        auto s = open<QuotaByRepScreen>("0125", "012025");
        test::clickOption(s.get(), "optResumo", 1);
        setRange(s.get(), u8("CódigoEmpresa"), "1", "3");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        // The range was typed as "1", and the box has to show it padded to the five characters of
        // the stored codes.
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00001"));
        QCOMPARE(g->rows(), 4);
        // 1.000 / 800 (the period cut by the range left out), 1.000 / 1.250, and no quota.
        QCOMPARE(rowTexts(g, 1, 0, 9), QStringList({"00001", "REPRES 1", "1.000", "800", "-200", "80 %", "50", "50 %", "0", "0 %"}));
        // 1.250 ordered against a quota of 1.000 is 125 %, but the share stops at 100 % and the
        // surplus goes to the last two columns: 250 over, which is 25 % of the quota.
        QCOMPARE(rowTexts(g, 2, 0, 9), QStringList({"00002", "REPRES 2", "1.000", "1.250", "250", "100 %", "0", "50 %", "250", "25 %"}));
        // Without a quota nothing can be divided by it: both percentages show 0 %, the share of
        // the total quota is blank, and the 500 ordered is not counted as excess. The hidden copy
        // of the blank cell, column 15, still holds "0" so that it can be sorted as a number.
        QCOMPARE(rowTexts(g, 3, 2, 9), QStringList({"0", "500", "500", "0 %", "0", " ", "0", "0 %"}));
        QCOMPARE(g->textMatrix(3, 15), QString("0"));
        // The total's excess is its own difference, 2.550 - 2.000 = 550, and not the sum of the
        // rows' excess, which is 250. As a share, 550 / 2.000 = 27,5 % is shown as 28 %.
        QCOMPARE(rowTexts(s->totals(), 1, 1, 9),
                 QStringList({"Total Geral", "2.000", "2.550", "550", "100 %", "50", " ", "550", "28 %"}));
        // Shares of 30 % and 70 % of the total quota.
        setRange(s.get(), u8("CódigoEmpresa"), "4", "5");
        s->cmdConsultar()->click();
        // The base is the quota of the rows shown and not of the whole company: 300 and 700 out of
        // 1.000.
        QCOMPARE(g->textMatrix(1, 7), QString("30 %"));
        QCOMPARE(g->textMatrix(2, 7), QString("70 %"));
        QCOMPARE(g->textMatrix(2, 15), QString("70"));
        // A representative in two zones: one row, or a row under each zone
        // with bold zone subtotals; the totals add the representative rows.
        setRange(s.get(), u8("CódigoEmpresa"), "6", "6");
        s->cmdConsultar()->click();
        QCOMPARE(g->rows(), 2);
        // By representative, the quotas of 100 in Z1 and 100 in Z2 merge into one row of 200.
        QCOMPARE(g->textMatrix(1, 2), QString("200"));
        test::clickOption(s.get(), "optResumo", 2);  // re-queries: a result is shown
        QCOMPARE(g->rows(), 5);
        QCOMPARE(rowTexts(g, 1, 0, 3), QStringList({"00006", "REPRES 6", "100", "10"}));
        QVERIFY(!g->cellFontBoldAt(1, 0));
        QCOMPARE(rowTexts(g, 2, 0, 3), QStringList({"Z1", "ZONA Z1", "100", "10"}));
        QVERIFY(g->cellFontBoldAt(2, 0) && g->cellFontBoldAt(2, 9));
        QCOMPARE(rowTexts(g, 3, 0, 1), QStringList({"00006", "REPRES 6"}));
        QCOMPARE(rowTexts(g, 4, 0, 3), QStringList({"Z2", "ZONA Z2", "100", "20"}));
        QCOMPARE(g->textMatrix(4, 7), QString("50 %"));
        // Adding the subtotals as well would give 400 and 60 here.
        QCOMPARE(rowTexts(s->totals(), 1, 2, 3), QStringList({"200", "30"}));
        // Company "00" is information like any other.
        setRange(s.get(), "Empresa", "00", "00");
        setRange(s.get(), u8("CódigoEmpresa"), "00000", "99999");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(g->textMatrix(1, 0), QString("00007"));
        s.reset();
    }

    void situationFixture() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<ZoneRepSituationScreen>("010125", "31012025");
        FlexGrid* g = s->grid();
        test::clickOption(s.get(), "OptDataPV", 0);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // Z1: 00001 and 00006, then the bold subtotal; Z2: 00006, 00008, subtotal.
        QStringList codes;
        // The star marks a bold row, so one comparison covers both the order of the rows and which
        // of them are subtotals.
        for (int r = 1; r < g->rows(); ++r) codes << g->textMatrix(r, 0) + (g->cellFontBoldAt(r, 0) ? "*" : "");
        QCOMPARE(codes, QStringList({"00001", "00006", "Z1*", "00006", "00008", "Z2*"}));
        // Quota, orders, invoicing, PV - F, F / PV, quota - F, F / quota, others, cancelled.
        QCOMPARE(rowTexts(g, 1, 2, 10), QStringList({"1.500", "1.000", "600", "400", "60 %", "900", "40 %", "40", "200"}));
        QCOMPARE(rowTexts(g, 4, 2, 10), QStringList({"500", "400", "100", "300", "25 %", "400", "20 %", "0", "0"}));
        // Only a status outside the sums: a row of zeros.
        QCOMPARE(rowTexts(g, 5, 2, 10), QStringList({"0", "0", "0", "0", "0 %", "0", "0 %", "0", "0"}));
        // The total percentages are worked out from the totals and not averaged from the rows: 700
        // / 1.700 gives 41 % and 700 / 2.000 gives 35 %.
        QCOMPARE(rowTexts(s->totals(), 1, 1, 10),
                 QStringList({"Total Geral", "2.000", "1.700", "700", "1.000", "41 %", "1.300", "35 %", "40", "200"}));
        // "Prevista" moves only the orders (all planned in February).
        test::clickOption(s.get(), "OptDataPV", 1);
        // A result is already on screen, so the option click alone has to refresh the totals;
        // "Consultar" is not pressed again.
        QCOMPARE(rowTexts(s->totals(), 1, 2, 4), QStringList({"2.000", "0", "700"}));
        s.reset();
    }

    // Heading clicks: ascending first, by value, one direction for every
    // column kept across queries, none in "Zona/Representante".
    void headingSort() {
        auto s = open<QuotaByRepScreen>("012025", "122026");
        FlexGrid* g = s->grid();
        s->cmdConsultar()->click();
        const QString first = g->textMatrix(1, 0);
        // Besides leaving the rows alone, this click must not use up the first direction: the next
        // heading click, in the representative summary, is still expected to sort ascending.
        test::clickCell(g, 0, 3);
        QCOMPARE(g->textMatrix(1, 0), first);  // "Zona/Representante": never sorted
        test::clickOption(s.get(), "optResumo", 1);
        auto column = [g](int c) {
            QList<qint64> v;
            // The cells are compared as numbers because as text "1.000" would sort before "800".
            for (int r = 1; r < g->rows(); ++r) v << Whole(g->textMatrix(r, c));
            return v;
        };
        test::clickCell(g, 0, 3);
        QList<qint64> v = column(3);
        QVERIFY(g->rows() > 5);
        QVERIFY(std::is_sorted(v.begin(), v.end()));
        // A column of equal values would pass as sorted in both directions, so the ends have to
        // differ for the check to prove anything.
        QVERIFY(v.first() != v.last());
        test::clickCell(g, 0, 2);  // the next click, on any column, descends
        v = column(2);
        // Ascending order read from the back is descending order from the front; the sort of the
        // codes further down uses the same device.
        QVERIFY(std::is_sorted(v.rbegin(), v.rend()));
        s->cmdConsultar()->click();
        test::clickCell(g, 0, 2);  // the direction outlives the query
        v = column(2);
        QVERIFY(std::is_sorted(v.begin(), v.end()));
        test::clickCell(g, 0, 0);
        QStringList codes;
        for (int r = 1; r < g->rows(); ++r) codes << g->textMatrix(r, 0);
        QStringList sorted = codes;
        std::sort(sorted.rbegin(), sorted.rend());
        QCOMPARE(codes, sorted);
    }

    // An option re-runs the query while a result is shown; otherwise it
    // only moves the focus to "Consultar".
    void optionsRequery() {
        auto s = open<ZoneRepSituationScreen>("01012025", "31122026");
        // Focus is only reported inside the active window, so the check on "Consultar" below needs
        // the screen activated first.
        QApplication::setActiveWindow(s.get());
        // The signal is counted once per query, which lets the test tell an option that ran the
        // query again from one that only moved the focus.
        QSignalSpy spy(s.get(), &QueryScreen::queried);
        test::clickOption(s.get(), "optResumo", 1);
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->cmdConsultar()));
        s->cmdConsultar()->click();
        QCOMPARE(spy.count(), 1);
        test::clickOption(s.get(), "OptDataPV", 0);
        QCOMPARE(spy.count(), 2);
        s->cmdLimpar()->click();
        // Clearing also puts both options back to the values the screen opens with, and disables
        // printing because no result is left.
        QCOMPARE(s->dateKind(), 1);
        QCOMPARE(s->summaryKind(), 2);
        QVERIFY(!s->cmdImprimir()->isEnabled());
        test::clickOption(s.get(), "optResumo", 0);
        // The count is still 2, so neither the clearing nor the option clicked after it ran a
        // query.
        QCOMPARE(spy.count(), 2);
    }

    // Ranges are checked representative, company, zone; the pick lists run
    // on the engine and keep to the user's companies.
    void checksAndPickLists() {
        auto s = open<QuotaByRepScreen>("012025", "122026");
        // All three ranges are set wrong at once, so the first message shows which check comes
        // first. Each range is then corrected in turn to bring up the next one.
        setRange(s.get(), "Empresa", "99", "00");
        setRange(s.get(), u8("CódigoEmpresa"), "9", "1");
        setRange(s.get(), u8("ZonaAtuação"), "ZZ", "A");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0),
                 u8("O Código do Representante inicial deverá ser menor ou igual a final. Verifique e corrija"));
        setRange(s.get(), u8("CódigoEmpresa"), "1", "9");
        // The log is emptied before each press so that value(0) is the message of that press. On
        // an empty list value(0) gives an empty string, so a missing message fails the comparison
        // instead of stopping the program.
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija"));
        setRange(s.get(), "Empresa", "00", "99");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("A Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija"));
        MsgBox::clearLog();
        // This check does not wait for "Consultar": typing a final month earlier than the initial
        // 01/2025 brings up the message at once.
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "112024");
        QCOMPARE(MsgBox::texts().value(0), u8("Período final deve ser maior ao período inicial."));
        for (bool initial : {true, false}) {
            // The statement is run and not just compared as text, so a syntax error or a wrong
            // column name shows up here. The codes it lists have to look like "2025/01".
            Recordset rs = Session.db().openRecordset(s->periodPickSql(initial));
            QVERIFY(!rs.eof());
            QVERIFY(QRegularExpression("^\\d{4}/\\d{2}$").match(rs.text(QStringLiteral("CODIGO"))).hasMatch());
        }
        Recordset reps = Session.db().openRecordset(s->repPickSql());
        QVERIFY(!reps.eof());
        // This screen is never shown; its representative list must be available from the state the
        // constructor leaves.
        ZoneRepSituationScreen other;
        Recordset reps2 = Session.db().openRecordset(other.repPickSql());
        QVERIFY(!reps2.eof());
        registerSalesOrderScreens();
        QVERIFY(test::opensAs<QuotaByRepScreen>("117"));
        QVERIFY(test::opensAs<ZoneRepSituationScreen>("1228"));
    }

    // F2 lists what the date option in force names when the list opens:
    // each month box its own months, the representatives theirs.
    void pickListsFollowTheDateOption() {
        auto s = open<QuotaByRepScreen>("012025", "122026");
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        // Opens the list of one box with F2, copies what it would look up and closes it again. The
        // "no list" and "still open" results take the place of a real lookup, so a failure shows
        // up in the caller's comparisons.
        auto listed = [&](const QString& boxName) {
            auto* box = s->findChild<QLineEdit*>(boxName);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F2);
            QPointer<PickList> p = s->findChild<PickList*>();
            if (!p) return Lookup{QStringLiteral("no list"), QString()};
            const Lookup l = p->lookup();
            QTest::keyClick(p, Qt::Key_Escape);
            // The pointer becomes null once the list object is deleted. Waiting for that keeps the
            // next findChild from picking up the list that is just closing.
            if (!QTest::qWaitFor([&] { return p.isNull(); })) return Lookup{QStringLiteral("still open"), QString()};
            return l;
        };
        QStringList seen;
        for (int dateKind : {0, 1}) {
            test::clickOption(s.get(), "OptDataPV", dateKind);
            for (bool initial : {true, false}) {
                const Lookup l = listed(initial ? "txtEntregaInicial" : "txtEntregaFinal");
                QCOMPARE(l.title, u8("Selecione um período a consultar"));
                QCOMPARE(l.sql, s->periodPickSql(initial));
                QVERIFY(l.sql.contains(s->view()));
                seen << l.sql;
            }
            const Lookup reps = listed(u8("txtCódigoEmpresaInicial"));
            QCOMPARE(reps.sql, s->repPickSql());
            QVERIFY(reps.sql.contains(s->view()));
            seen << reps.sql;
        }
        seen.removeDuplicates();
        // Two date options times three boxes (initial month, final month, representative) give six
        // statements, and none may equal another; a list that ignored the option or its box would
        // lower the count.
        QCOMPARE(seen.size(), 6);
    }

    // The printout: the page header, each row on two lines, a bold zone
    // subtotal between empty lines, the totals in bold; then the export.
    void quotaByRepPrintAndExport() {
        auto s = open<QuotaByRepScreen>("012025", "122026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cotas.pdf"));
        QVERIFY(p.pageCount() >= 1);
        const QString page1 = p.pageText(1).join('\n');
        QVERIFY2(page1.contains(u8("KPXV -1.1.7- EMPRESA DEMO")), qPrintable(page1));
        QVERIFY(page1.contains(u8("ACOMPANHAMENTO DE PEDIDOS DE VENDA X COTAS DE VENDAS POR REPRESENTANTE - RESUMO POR : "
                                  "ZONA DE ATUAÇÃO/REPRESENTANTE")));
        // The month is printed without its leading zero, although it was typed as "01".
        QVERIFY(page1.contains(u8("PERÍODO (MÊS/ANO) DE: 1/2025 ATÉ 12/2026")));
        QVERIFY(page1.contains(u8("ZONA DE ATUAÇÃO/REPRESENTANTE")));
        QVERIFY(boldSubtotals(p) >= 2);
        bool totals = false;
        for (const auto& pt : p.transcript())
            if (pt.text.startsWith("TOTAL GERAL")) totals = pt.bold;
        QVERIFY(totals);
        // The export leaves the sort copies out.
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("COTAS.TXT")).split('\n');
        // The file ends with a line break, so the split yields one empty piece too many. The
        // heading row counts as a line on both sides.
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        QCOMPARE(lines[0].count(';'), 10);  // ten visible columns, each closed by the delimiter
    }

    // 30 lines a page: a header of 10, then 8 rows of two lines (the
    // counter at 26); the ninth starts page 2. A figure too wide for its
    // field prints as "*".
    void thirtyLinesPerPage() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<QuotaByRepScreen>("012025", "012025");
        // One row per representative and no zone subtotals, which would take extra lines and also
        // match the " - " pattern used for counting below.
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        QVERIFY(s->grid()->rows() >= 8);
        QTemporaryDir dir;
        PrintDialog::setScripted(true, dir.filePath("paginas.pdf"));
        Printer& p = SystemPrinter();
        p.clearTranscript();
        p.OutputFile = dir.filePath("paginas.pdf");
        {
            // The body is printed through a Report made here, and not by way of the print button,
            // so that the test can set its own header and page length. The header text has no " -
            // " at position 5 and so is not counted as a row.
            Report r(p, [](Report& rep) {
                for (int i = 0; i < 9; ++i) rep.line("CABECALHO");
            });
            r.fixedHeaderLines = 10;
            r.linesPerPage = 30;
            // Enough rows for two pages.
            FlexGrid* g = s->grid();
            // The grid is filled up to 11 data rows by repeating the first one. Page 1 takes 10 +
            // 8 x 2 = 26 lines, which leaves at least three rows for page 2.
            while (g->rows() < 12) {
                g->addItem(QString());
                for (int c = 0; c < 10; ++c) g->setTextMatrix(g->rows() - 1, c, g->textMatrix(1, c));
            }
            s->printBody(r);
            EndPrint();
        }
        int firstPageRows = 0;
        bool stars = false;
        for (const auto& pt : p.transcript()) {
            // Only the first of a row's two lines has the code followed by " - ", so each row is
            // counted once.
            if (pt.page == 1 && pt.text.mid(5, 3) == " - ") ++firstPageRows;
            // The stars come from representative 00009, with 100.000.000 ordered against a quota
            // of 1. Eleven in a row stand for a figure that did not fit.
            if (pt.text.contains(QString(11, '*'))) stars = true;
        }
        QCOMPARE(firstPageRows, 8);
        QVERIFY(p.pageCount() >= 2);
        QVERIFY(stars);
        s.reset();
    }

    void situationPrint() {
        // Starting on 1 March shows the printed date form: the day loses its leading zero and the
        // month keeps it, hence "1/03/2025" below.
        auto s = open<ZoneRepSituationScreen>("01032025", "31122026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("situacao.pdf"));
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.2.8- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("SITUAÇÃO POR ZONA DE ATUAÇÃO/REPRESENTANTE NO PERÍODO")));
        QVERIFY(text.contains(u8("PERÍODO DE: 1/03/2025 ATÉ 31/12/2026")));
        QVERIFY(text.contains(u8("VALOR PED.CANCEL.")));
        QVERIFY(boldSubtotals(p) >= 2);
        // A row's figures end at the columns of their headings.
        for (const QString& l : page) QVERIFY2(l.size() <= 155, qPrintable(l));
    }
};

QTEST_MAIN(TstDbQuotaZoneRep)
#include "tst_db_quota_zone_rep.moc"
