// Orders by product against the forecast per company, driven as a user
// drives it: on the demo data against direct sums, on small fixtures of
// its own (eleven companies, attendance above 100 and without a quota),
// and on paper.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialect.h"
#include "export_grid.h"
#include "file_dialog.h"
#include "register_screens.h"
#include "screen_registry.h"
#include "errors.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "item_search.h"
#include "orders_forecast.h"
#include "rep_family_quota.h"
#include "printer.h"
#include "report.h"
#include "schema.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }

// Both months' ends are given in full as ddmmyyyy, unlike openRep below, which takes mmyyyy. The
// caller owns the screen; its figures come from whatever database Session points to, so a fixture
// has to be built before this is called.
std::unique_ptr<OrdersForecastScreen> open(const QString& from, const QString& to) {
    return test::showMonthPair<OrdersForecastScreen>(from, to, 1100);
}
using test::setRange;
// An item row holds no family code of its own. Callers that need it read column 0 of the bold row
// found from here and use that as FAMILIA.
int familyRowOf(FlexGrid* g, int r) { return test::boldRowFrom(g, r); }
// The result is escaped but not quoted, so callers put it between quotes themselves. SqlQuote,
// used further down, is placed in the statement without quotes around it.
QString key(FlexGrid* g, int r) { return SqlEscape(g->textMatrix(r, 0)); }
// Company 1 becomes "01" and company 11 stays "11". The equal width matters because company codes
// are compared as text, where "2" would otherwise come after "11".
QString code2(int c) { return QString::number(c).rightJustified(2, '0'); }

// A group of `companies` companies, each with a quota of `quota` and
// `open` / `delivered` units of item I1 (family F1) in January 2025.
std::unique_ptr<test::TempDatabase> fixture(int companies, double quota, double open, double delivered) {
    auto t = std::make_unique<test::TempDatabase>();
    t->createSchema();
    auto db = t->open();
    db::InsertRow(*db, "VIEWDETALHEFVENDAS", {{"FAMILIA", "F1"}, {"DESCFAMILIA", "FAMILIA F1"}, {"DESCABREVFAM", "FAM F1"}});
    db::InsertRow(*db, "VIEWDETALHEITEM", {{"COD_ITEM", "I1"}, {"DESCITEM", "ITEM I1"}});
    for (int c = 1; c <= companies; ++c) {
        const QString code = code2(c);
        db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", code}, {"MATRICULA", kUser}});
        // The quota row decides whether a company's orders show at all: the demo cases below
        // expect 0 for a company without one. QUANTIDADE here is the open and delivered units
        // together, 80 for a fixture of 30 and 50.
        db::InsertRow(*db, "VIEWPVGFAMILIAITEM", {{"EMPRESA", code}, {"DATAINI", "20250101"}, {"DATAFIN", "20250131"},
                                                  {"FAMILIA", "F1"}, {"COD_ITEM", "I1"}, {"QUANTIDADE", open + delivered},
                                                  {"COTA", quota}});
        // The third kind, 'C', carries a quantity that no caller passes for the other two. Were it
        // added to a cell it would stand out: with 7 open and 50 delivered, all three kinds would
        // come to 834.
        for (const auto& [tipo, qty] : {std::pair{"A", open}, std::pair{"E", delivered}, std::pair{"C", 777.0}})
            db::InsertRow(*db, "VIEWPVFAMILIAITEM", {{"EMPRESA", code}, {"DATACAD", "20250110"}, {"TIPO", tipo},
                                                     {"FAMILIA", "F1"}, {"COD_ITEM", "I1"}, {"QUANTIDADE", qty}});
    }
    // The session moves to this database once its rows are in place. The caller must hold on to
    // the returned object while its screen is in use, and call tdb->makeSession() at the end to go
    // back to the demo data.
    t->makeSession();
    return t;
}
// `reps` representatives of company 01, each with a quota of 10 x r and
// r units ordered of items I1 and I2 (family F1) in January 2025.
std::unique_ptr<test::TempDatabase> repFixture(int reps) {
    return test::fixtureDatabase(kUser, [&](Database& db) {
        db::InsertRow(db, "VIEWDETALHEFVENDAS", {{"FAMILIA", "F1"}, {"DESCFAMILIA", "FAMILIA F1"}, {"DESCABREVFAM", "FAM F1"}});
        // The rows are gathered first and handed over in one call; 62 representatives with two
        // items each make 124 of them. Representative 3 gets a quota of 30 and a quantity of 3 for
        // each item, 60 and 6 over the family.
        QList<db::Row> rows;
        for (int r = 1; r <= reps; ++r)
            for (const char* item : {"I1", "I2"})
                rows << db::Row{{"EMPRESA", "01"}, {"REPRESENTANTE", QString::number(r).rightJustified(5, '0')}, {"FAMILIA", "F1"},
                                {"COD_ITEM", item}, {"DATAINI", "20250101"}, {"DATAFIN", "20250131"}, {"COTA", 10.0 * r},
                                {"QUANTIDADE", double(r)}};
        // This function fills just the view by forecast date, the one the screen reads as it
        // opens. A case on this fixture that chose date option 0 would read
        // VIEWPVGREPFAMILIAITEMC, which gets no rows here.
        db::InsertRows(db, "VIEWPVGREPFAMILIAITEMP", rows);
    }, ".");
}
// This screen asks for months, so the texts are mmyyyy: "012025" is January 2025.
std::unique_ptr<RepFamilyQuotaScreen> openRep(const QString& from, const QString& to) {
    return test::showMonthPair<RepFamilyQuotaScreen>(from, to, 1100);
}
} // namespace

// The cases share the demo database in tdb, while the screens read the global Session. A case that
// builds a fixture swaps Session for its own run and ends with tdb->makeSession(). It declares the
// fixture before the screen, so the screen is destroyed first and the database outlives it.
class TstDbOrdersForecast : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }
    // Qt Test calls this before each data row as well as before each plain case, so every
    // combination of options below starts from this call.
    void init() { test::freshSession(*tdb); }

    // The representative views are the order lines of each item's family,
    // by registration or forecast month, with quotas near them.
    void demoRepresentativeViews() {
        // The two views differ in the day that places an order line in a month: registration for
        // the one ending in C, forecast for the one ending in P. The day's column name goes into
        // the month check below.
        for (const auto& [view, day] : {std::pair{"VIEWPVGREPFAMILIAITEMC", "DATACAD"}, std::pair{"VIEWPVGREPFAMILIAITEMP", "DATAPREV"}}) {
            // Lines whose item has no family are left out on both sides. The subquery with IN
            // counts an order line once even when its item is listed more than once, which a join
            // would not.
            QCOMPARE(WholeOf(QString("SELECT SUM(QUANTIDADE) FROM %1").arg(view)),
                     WholeOf("SELECT SUM(C.QTDPEDIDA) FROM VIEWPVREPRECLI C WHERE C.STATUS = 'T' AND C.COD_ITEM IN "
                             "(SELECT COD_ITEM FROM VIEWPVREPFAMILIAITEM)"));
            // The view keeps a month as its first day, whereas an order line has a full day.
            // Cutting the day to six characters puts 20260617 into the month that starts on
            // 20260601.
            QCOMPARE(WholeOf(QString("SELECT SUM(QUANTIDADE) FROM %1 WHERE DATAINI = '20260601'").arg(view)),
                     WholeOf(QString("SELECT SUM(C.QTDPEDIDA) FROM VIEWPVREPRECLI C WHERE C.STATUS = 'T' AND C.COD_ITEM IN "
                                     "(SELECT COD_ITEM FROM VIEWPVREPFAMILIAITEM) AND SUBSTR(C.%1,1,6) = '202606'").arg(day)));
            // The demo needs quotas on both sides of the ordered quantity, so that the screens
            // built on these views have rows both below and above their quota.
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE COTA > QUANTIDADE").arg(view)) > 0);
            QVERIFY(WholeOf(QString("SELECT COUNT(*) FROM %1 WHERE COTA < QUANTIDADE").arg(view)) > 0);
        }
    }

    // Summary x "Total" x family kind on a month of the demo: every cell
    // against direct sums; a family row is the sum of its items; the
    // totals are the key rows' sums; "Grupo" hides the company pairs.
    void matchesDirectSums_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("kind");
        // This makes six cases, not twelve: the family kind is tied to the summary, 1 with summary
        // 1 and 0 with the other two.
        for (int s = 0; s < 3; ++s)
            for (int t = 0; t < 2; ++t)
                QTest::newRow(qPrintable(QString("resumo %1, total %2").arg(s).arg(t))) << s << t << (s == 1 ? 1 : 0);
    }
    void matchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, total);
        QFETCH(int, kind);
        // The period and the options are set before the query runs. The view names are asked for
        // after it, so that the direct sums read the same views as the grid.
        auto s = open("01062026", "30062026");
        test::clickOption(s.get(), "OptTipoFamilia", kind);
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), u8("optOpçãoEmp"), total);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        const int n = s->pivot().count();
        QVERIFY(n >= 2);
        // Columns 0 and 1 hold the code and the description, then come n pairs of open and
        // delivered, then four for the group: open, delivered, quota and attendance. With five
        // companies that is 16 columns, the pairs in 2 to 11 and the group in 12 to 15.
        QCOMPARE(g->cols(), 2 * n + 6);
        QVERIFY(g->rows() > 4);
        QCOMPARE(g->textMatrix(1, 2 * n + 4), QString("Cota Venda"));
        // Hidden pairs have width 0 but keep their text, so the cell checks below run the same way
        // for both settings of the total option.
        QCOMPARE(g->colWidth(2) == 0, total == 0);
        QCOMPARE(t->colWidth(3) == 0, total == 0);
        const QString v = s->view(), o = s->orderView();
        // A quota counts when its whole period lies inside the one asked for. Days are yyyymmdd
        // text, so comparing them as text gives date order. The trailing blank lets conditions be
        // appended.
        const QString quotaWhere = " FROM " + v + " WHERE DATAINI >= '20260601' AND DATAFIN <= '20260630' ";
        // From here on the name open means these sums per company and hides the helper function
        // called above.
        std::vector<qint64> open(size_t(n), 0), delivered(size_t(n), 0);
        qint64 quota = 0;
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            // Column 0 is a family code in summary 0 and on bold rows, and an item code elsewhere.
            // In summary 2 an item row also needs its family, since the same item may stand under
            // several: item I1 below F1 is looked up with both COD_ITEM = 'I1' and FAMILIA = 'F1'.
            QString cond = summary == 0 || bold ? " AND FAMILIA = '" + key(g, r) + "'" : " AND COD_ITEM = '" + key(g, r) + "'";
            if (summary == 2 && !bold) cond += " AND FAMILIA = '" + key(g, familyRowOf(g, r)) + "'";
            qint64 rowOpen = 0, rowDelivered = 0;
            for (int k = 0; k < n; ++k) {
                const qint64 a = Whole(g->textMatrix(r, 2 + 2 * k));
                const qint64 e = Whole(g->textMatrix(r, 3 + 2 * k));
                if (r < 30 || bold) {  // the cells against the views (a sample of the rows; every family row)
                    const QString company = " AND EMPRESA = '" + s->pivot().code(k) + "'";
                    // A company without a quota row for the product or family shows 0 in both
                    // cells, even if it has orders in the period. The order sums therefore apply
                    // only when this count is above zero.
                    const bool quoted = WholeOf("SELECT COUNT(*)" + quotaWhere + cond + company) > 0;
                    const QString orders = " FROM " + o + " WHERE DATACAD >= '20260601' AND DATACAD <= '20260630' " + cond + company;
                    QCOMPARE(a, quoted ? WholeOf("SELECT SUM(QUANTIDADE)" + orders + " AND TIPO = 'A'") : 0);
                    QCOMPARE(e, quoted ? WholeOf("SELECT SUM(QUANTIDADE)" + orders + " AND TIPO = 'E'") : 0);
                }
                rowOpen += a;
                rowDelivered += e;
                // Bold rows repeat the sum of the items below them, so adding them too would count
                // each unit twice: items of 60 and 40 under a family of 100 would come to 200.
                if (!bold) {
                    open[size_t(k)] += a;
                    delivered[size_t(k)] += e;
                }
            }
            // No company condition here: the quota column is for the group as a whole, while the
            // open and delivered columns are checked against the sum of the cells shown.
            const qint64 q = WholeOf("SELECT SUM(COTA)" + quotaWhere + cond);
            QCOMPARE(Whole(g->textMatrix(r, 2 * n + 2)), rowOpen);
            QCOMPARE(Whole(g->textMatrix(r, 2 * n + 3)), rowDelivered);
            QCOMPARE(Whole(g->textMatrix(r, 2 * n + 4)), q);
            // Attendance is delivered over quota in whole per cent, with 0 in place of a division
            // by zero. Multiplying by 100.0 first keeps the division in floating point: 1 of 3
            // gives 33, where whole-number division could lose the fraction before rounding.
            QCOMPARE(Whole(g->textMatrix(r, 2 * n + 5)), q == 0 ? 0 : qRound64(rowDelivered * 100.0 / q));
            if (!bold) quota += q;
        }
        QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
        for (int k = 0; k < n; ++k) {
            QCOMPARE(Whole(t->textMatrix(2, 2 + 2 * k)), open[size_t(k)]);
            QCOMPARE(Whole(t->textMatrix(2, 3 + 2 * k)), delivered[size_t(k)]);
        }
        QCOMPARE(Whole(t->textMatrix(2, 2 * n + 4)), quota);
        // The loop can only check rows that are in the grid. Comparing its quota with the view's
        // sum without a product condition also shows that no product with a quota is missing from
        // it.
        QCOMPARE(quota, WholeOf("SELECT SUM(COTA)" + quotaWhere));
    }

    // The one grouped statement gives the figures the rule gives: per
    // company, product and family, the quantities of the period's orders
    // by kind ('A' open, 'E' delivered).
    void groupedQuantitiesAgree() {
        auto s = open("01062026", "30062026");
        test::clickOption(s.get(), "optResumo", 2);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        const int n = s->pivot().count();
        // A sample is enough here: rows 2 to 7, or fewer if the grid is shorter. Rows 0 and 1 are
        // headings, and bold family rows are passed over because the statement below asks for a
        // single item.
        for (int r = 2; r < std::min(g->rows(), 8); ++r) {
            if (g->cellFontBoldAt(r, 0)) continue;
            for (int k = 0; k < n; ++k) {
                qint64 a = 0, e = 0;
                Recordset rs = Session.db().openRecordset(
                    "SELECT TIPO, SUM(QUANTIDADE) FROM " + s->orderView() +
                    " WHERE DATACAD >= '20260601' AND DATACAD <= '20260630' AND COD_ITEM = " + SqlQuote(g->textMatrix(r, 0)) +
                    " AND FAMILIA = " + SqlQuote(g->textMatrix(familyRowOf(g, r), 0)) +
                    " AND EMPRESA = " + SqlQuote(s->pivot().code(k)) + " GROUP BY TIPO");
                for (; !rs.eof(); rs.moveNext())
                    (rs.text(0).trimmed() == "A" ? a : e) += qRound64(rs.number(1));
                rs.close();
                // The quota view is named outright because this case leaves the family kind as the
                // screen opens it.
                const bool quoted = WholeOf("SELECT COUNT(*) FROM VIEWPVGFAMILIAITEM WHERE DATAINI >= '20260601' AND DATAFIN <= "
                                            "'20260630' AND COD_ITEM = '" + key(g, r) + "' AND EMPRESA = '" + s->pivot().code(k) + "'") > 0;
                QCOMPARE(Whole(g->textMatrix(r, 2 + 2 * k)), quoted ? a : 0);
                QCOMPARE(Whole(g->textMatrix(r, 3 + 2 * k)), quoted ? e : 0);
            }
        }
    }

    // Eleven companies: ten pairs, the user told, the eleventh in no cell
    // and no total.
    void elevenCompanies() {
        auto f = fixture(11, 100, 30, 50);
        auto s = open("01012025", "31012025");
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY(MsgBox::texts().contains(kMsgCapacityQuery));
        FlexGrid* g = s->grid();
        // Ten pairs give 2 x 10 + 6 = 26 columns. The tenth pair starts at column 2 + 2 x 9 = 20,
        // and the group's columns at 22.
        QCOMPARE(g->cols(), 26);
        QCOMPARE(g->textMatrix(0, 2), QString("Empresa 1"));
        QCOMPARE(g->textMatrix(0, 20), QString("Empresa 10"));
        // Ten companies of 30 open, 50 delivered and a quota of 100 make 300, 500 and 1.000, the
        // point parting the thousands. If the eleventh slipped into the totals, they would read
        // 330, 550 and 1.100.
        QCOMPARE(g->textMatrix(2, 22), QString("300"));
        QCOMPARE(g->textMatrix(2, 23), QString("500"));
        QCOMPARE(g->textMatrix(2, 24), QString("1.000"));
        QCOMPARE(s->totals()->textMatrix(2, 23), QString("500"));
        QCOMPARE(s->totals()->textMatrix(2, 24), QString("1.000"));
        tdb->makeSession();
    }

    // Delivered above the quota: above 100 %, not capped; a quota of 0 gives 0.
    void attendance_data() {
        QTest::addColumn<double>("quota");
        QTest::addColumn<QString>("shown");
        // 50 delivered against a quota of 40 is 125 per cent. In the other case the quota row
        // exists with a value of 0, so the quantities still show and just the percentage falls to
        // 0.
        QTest::newRow("acima de 100") << 40.0 << "125";
        QTest::newRow("cota zero") << 0.0 << "0";
    }
    void attendance() {
        QFETCH(double, quota);
        QFETCH(QString, shown);
        auto f = fixture(1, quota, 7, 50);
        auto s = open("01012025", "31012025");
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(2, 1), QString("ITEM I1"));
        QCOMPARE(g->textMatrix(2, 4), QString("7"));   // the 'C' kind is never counted
        QCOMPARE(g->textMatrix(2, 5), QString("50"));
        // With one company, column 7 is 2 x 1 + 5, the attendance.
        QCOMPARE(g->textMatrix(2, 7), shown);
        QCOMPARE(s->totals()->textMatrix(2, 7), shown);
        tdb->makeSession();
    }

    // The checks: companies out of order; no quota in the period.
    void checks() {
        auto f = fixture(2, 10, 1, 1);
        auto s = open("01012025", "31012025");
        // Qt reports a focus widget only for the active window, so without this the focus check
        // below would have nothing to compare.
        QApplication::setActiveWindow(s.get());
        setRange(s.get(), "Empresa", "05", "03");
        s->cmdConsultar()->click();
        // value(0) gives an empty text when no message was shown, so the comparison fails with a
        // readable result and does not run past the end of the list.
        QCOMPARE(MsgBox::texts().value(0), u8("Empresa inicial deve ser menor ou igual a final."));
        QCOMPARE(QApplication::focusWidget(), s->findChild<QWidget*>("txtEmpresaInicial"));
        // Widening the companies lets the query get past the first check, and the fixture has no
        // quota in February, so the second message is the one that appears. Clearing the log makes
        // it entry 0 again.
        setRange(s.get(), "Empresa", "00", "99");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "01022025");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "28022025");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
        QVERIFY(!s->cmdImprimir()->isEnabled());
        tdb->makeSession();
    }

    // Transcripts of "Empresa" with 1, 2, 3 and 7 companies: a row's lines
    // and their lengths, the second heading line at 60-83; "Grupo": 155.
    void printLayouts_data() {
        QTest::addColumn<int>("companies");
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<bool>("second");
        // A line is 59 characters of item followed by at most four blocks of 24. A company takes
        // one block and the group two: one company gives 59 + 3 x 24 = 131, two fill the line at
        // 155, three leave one block over, 59 + 24 = 83. Seven make nine blocks, on three lines.
        QTest::newRow("1") << 1 << QList<int>{131} << false;
        QTest::newRow("2") << 2 << QList<int>{155} << false;
        QTest::newRow("3") << 3 << QList<int>{155, 83} << true;
        QTest::newRow("7") << 7 << QList<int>{155, 155, 83} << true;
    }
    void printLayouts() {
        QFETCH(int, companies);
        QFETCH(QList<int>, lengths);
        QFETCH(bool, second);
        auto f = fixture(companies, 100, 30, 50);
        auto s = open("01012025", "31012025");
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("previsao.pdf"));
        QList<int> row;
        bool afterRow = false, secondHeading = false;
        for (const auto& pt : p.transcript()) {
            // The item's row begins at its code and goes on while lines start with 59 blanks; any
            // other line ends it. Heading lines can start with the same blanks, but they come
            // before the item and so are not collected.
            if (pt.text.startsWith("I1")) afterRow = true;
            else if (afterRow && !pt.text.startsWith(QString(59, ' '))) afterRow = false;
            if (afterRow) row << int(pt.text.size());
            if (pt.text.startsWith(QString(59, ' ') + "  COTA VENDA      ATEND.") && pt.text.size() == 83) secondHeading = true;
        }
        QCOMPARE(row, lengths);
        QCOMPARE(secondHeading, second);
        const QString text = p.pageText(1).join('\n');
        QVERIFY2(text.contains(u8("PREVISÃO DE VENDA POR FAMÍLIA DE     VENDAS- POR EMPRESA - RESUMO POR : FAMÍLIA/PRODUTO")),
                 qPrintable(text));
        QVERIFY(text.contains(u8("PERÍODO DE: 01/01/2025 ATÉ 31/01/2025")));
        // The option is changed without a new query, so the print must follow the option as it
        // stands now, from the figures already in the grid.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 0);
        Printer& q = test::printToPdf(s->cmdImprimir(), dir.filePath("grupo.pdf"));
        bool seen = false;
        for (const auto& pt : q.transcript())
            if (pt.text.startsWith("I1")) {
                QCOMPARE(pt.text.size(), 155);
                // The group's four fields are 12 wide and close the line. Seven companies print
                // 210, 350, 700 and 50; the percentage stays at 50 for any number of companies, as
                // both its parts grow alike.
                const QString group = AlignRight(QString::number(30 * companies), 12) + AlignRight(QString::number(50 * companies), 12) +
                                      AlignRight(QString::number(100 * companies), 12) + AlignRight("50", 12);
                QVERIFY2(pt.text.endsWith(group), qPrintable(pt.text));
                seen = true;
            }
        // Without this the case would pass when no line of the item was printed at all.
        QVERIFY(seen);
        tdb->makeSession();
    }

    // A quantity wider than its 12-character field prints as "*".
    void wideFigure() {
        // 1e12 has 13 digits even before the points are added, one more than the field holds.
        // Printing it cut off would look like a smaller, valid number.
        auto f = fixture(1, 100, 30, 1e12);
        auto s = open("01012025", "31012025");
        s->cmdConsultar()->click();
        const QStringList lines = s->printLines(s->grid(), 2, false);
        QVERIFY2(lines.value(0).contains(QString(12, '*')), qPrintable(lines.value(0)));
        tdb->makeSession();
    }

    // ------------------------------------------------ per representative
    // Summary x date option on a month of the demo: each row's total is the
    // view's sum and the sum of its representatives' cells; a family row is
    // the sum of its items; the totals are the key rows' sums.
    void repMatchesDirectSums_data() {
        test::optionCases({{"summary", "resumo", 3}, {"date", "data", 2}});
    }
    void repMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, date);
        auto s = openRep("062026", "062026");
        test::clickOption(s.get(), "OptDataPV", date);
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        // The demo may hold more representatives than the grid has room for. Either outcome is
        // accepted, as long as the message appears exactly when the pairs were cut off.
        const bool truncated = s->pivot().truncated();
        QCOMPARE(MsgBox::texts().contains(kMsgCapacityQuery), truncated);
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        const int n = s->pivot().count();
        // The order differs from the company screen: quota and orders of all representatives come
        // first, in columns 2 and 3, and the pairs follow from column 4, quota before orders.
        QCOMPARE(g->cols(), 2 * n + 4);
        QVERIFY(g->rows() > 4);
        QCOMPARE(s->view(), QString(date ? "VIEWPVGREPFAMILIAITEMP" : "VIEWPVGREPFAMILIAITEMC"));
        QCOMPARE(g->textMatrix(1, 3), QString("Qtd. PV."));
        QCOMPARE(t->textMatrix(1, 3), QString("Qtd. PV"));
        // The bound on the last representative shown keeps the sums right when the pairs were cut
        // off, as the rest are in no total. Day 31 in June does no harm: the value is only
        // compared as text, and 20260630 sorts below it.
        const QString where = " FROM " + s->view() + " WHERE DATAINI >= '20260601' AND DATAFIN <= '20260631' AND REPRESENTANTE <= '" +
                              s->pivot().lastCode() + "'";
        qint64 quota = 0, orders = 0;
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            QString cond = summary == 0 || bold ? " AND FAMILIA = '" + key(g, r) + "'" : " AND COD_ITEM = '" + key(g, r) + "'";
            if (summary == 2 && !bold) cond += " AND FAMILIA = '" + key(g, familyRowOf(g, r)) + "'";
            QCOMPARE(Whole(g->textMatrix(r, 2)), WholeOf("SELECT SUM(COTA)" + where + cond));
            QCOMPARE(Whole(g->textMatrix(r, 3)), WholeOf("SELECT SUM(QUANTIDADE)" + where + cond));
            qint64 q = 0, o = 0;
            for (int k = 0; k < n; ++k) {
                q += Whole(g->textMatrix(r, 4 + 2 * k));
                o += Whole(g->textMatrix(r, 5 + 2 * k));
            }
            // The row's totals are compared twice, with the view above and with the visible pairs
            // here, so a representative missing from the columns but present in the total would be
            // noticed.
            QCOMPARE(q, Whole(g->textMatrix(r, 2)));
            QCOMPARE(o, Whole(g->textMatrix(r, 3)));
            if (!bold) {
                quota += q;
                orders += o;
            }
        }
        QCOMPARE(Whole(t->textMatrix(2, 2)), quota);
        QCOMPARE(Whole(t->textMatrix(2, 3)), orders);
        QCOMPARE(quota, WholeOf("SELECT SUM(COTA)" + where));
        const QString first = " AND REPRESENTANTE = '" + s->pivot().code(0) + "'";
        QCOMPARE(Whole(t->textMatrix(2, 5)), WholeOf("SELECT SUM(QUANTIDADE)" + where + first));
    }

    // 62 representatives: 61 pairs, the user told, the 62nd in no cell and
    // no total.
    void sixtyTwoRepresentatives() {
        auto f = repFixture(62);
        auto s = openRep("012025", "012025");
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        QVERIFY(MsgBox::texts().contains(kMsgCapacityQuery));
        FlexGrid* g = s->grid();
        // 61 pairs and four leading columns make 2 x 61 + 4 = 126. The 61st pair starts at 4 + 2 x
        // 60 = 124.
        QCOMPARE(g->cols(), 126);
        QCOMPARE(g->textMatrix(0, 124), QString("00061"));
        // 1 + ... + 61 = 1891 units per item, 18910 of quota.
        QCOMPARE(g->textMatrix(2, 3), QString("1.891"));
        QCOMPARE(g->textMatrix(2, 2), QString("18.910"));
        // Both items count here: 2 x 1.891 = 3.782 units, and 2 x 61 = 122 for the last
        // representative shown. With the 62nd included the total would be 3.906.
        QCOMPARE(s->totals()->textMatrix(2, 3), QString("3.782"));
        QCOMPARE(s->totals()->textMatrix(2, 125), QString("122"));
        tdb->makeSession();
    }

    // "Limpar" keeps the products; an empty result clears the totals; the
    // item search hands its choice back into either product box.
    void repClearAndItemSearch() {
        auto s = openRep("062026", "062026");
        s->cmdConsultar()->click();
        QVERIFY(s->totals()->rows() > 2);
        setRange(s.get(), "Produto", "A", "B");
        s->cmdLimpar()->click();
        QCOMPARE(s->findChild<QLineEdit*>("txtProdutoInicial")->text(), QString("A"));
        QCOMPARE(s->findChild<QLineEdit*>("txtProdutoFinal")->text(), QString("B"));
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal"))->text(), QString("99999"));
        QApplication::setActiveWindow(s.get());
        for (const char* name : {"txtProdutoInicial", "txtProdutoFinal"}) {
            QLineEdit* box = s->findChild<QLineEdit*>(name);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F2);
            // The pointer must become null by itself, because the search window is destroyed once
            // a row is chosen. It is looked for among the screen's children first and then among
            // the top-level windows, as it may be either.
            QPointer<ItemSearch> search = s->findChild<ItemSearch*>();
            if (!search)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* i = qobject_cast<ItemSearch*>(w)) search = i;
            QVERIFY(search);
            QVERIFY(search->chkPedido[0]->isChecked());
            QVERIFY(search->chkCotaVendas[0]->isChecked());
            QTest::mouseClick(search->cmdConsultar, Qt::LeftButton);
            FlexGrid* g = search->grdconsulta;
            QVERIFY(g->rows() > 2);
            // The code is read before the click, since the grid goes away with its window.
            const QString code = g->textMatrix(2, 0);
            test::clickCell(g, 2, 2, true);
            QTRY_VERIFY(!search);
            QCOMPARE(box->text().trimmed(), code.trimmed());
        }
    }

    // Transcripts: 4 representatives take one line a row, 5 two (the
    // second after 45 blanks with the fifth pair), 20 five; the header
    // counts 9 plus its heading lines.
    void repPrintLayouts_data() {
        QTest::addColumn<int>("reps");
        QTest::addColumn<QList<int>>("lengths");
        // A line is 45 characters followed by at most five blocks of 22, the first for the row's
        // totals and one for each representative. Four representatives fill it at 155, the fifth
        // goes alone to a second line of 45 + 22 = 67, and 20 make 21 blocks on five lines.
        QTest::newRow("4") << 4 << QList<int>{155};
        QTest::newRow("5") << 5 << QList<int>{155, 67};
        QTest::newRow("20") << 20 << QList<int>{155, 155, 155, 155, 67};
    }
    void repPrintLayouts() {
        QFETCH(int, reps);
        QFETCH(QList<int>, lengths);
        auto f = repFixture(reps);
        auto s = openRep("012025", "012025");
        // Summary 1 lists items without family rows. The line of I2 does not start with 45 blanks,
        // so it ends the collected row of I1.
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("rep.pdf"));
        QList<int> row;
        bool inRow = false;
        for (const auto& pt : p.transcript()) {
            if (pt.text.startsWith("I1")) inRow = true;
            else if (inRow && !pt.text.startsWith(QString(45, ' '))) inRow = false;
            if (inRow) row << int(pt.text.size());
        }
        QCOMPARE(row, lengths);
        const QString text = p.pageText(1).join('\n');
        QVERIFY2(text.contains(u8("ACOMPANHAMENTO PEDIDOS X COTAS DE VENDAS POR PRODUTO X REPRESENTANTE PV POR DATA PREVISTA")),
                 qPrintable(text));
        QVERIFY(text.contains(u8("PERÍODO DE: 1/2025 ATÉ 1/2025")));
        QVERIFY(text.contains(QString(45, ' ') + "  QTD. COTA    QTD. PV  QTD. COTA"));
        tdb->makeSession();
    }

    // A page break keeps a wrapped row whole: 20 representatives, rows of
    // five lines, pages of 30 lines; no row is split over two pages.
    void repPageBreakKeepsRowsWhole() {
        auto f = repFixture(20);
        auto s = openRep("012025", "012025");
        test::clickOption(s.get(), "optResumo", 2);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printReport(s.get(), 24, dir.filePath("quebra.pdf"), [&](Report& r) { s->printBody(r); });
        // With a single page there would be no break and the loop below would prove nothing.
        QVERIFY(p.pageCount() >= 2);
        int page = 0;
        bool inRow = false;
        for (const auto& pt : p.transcript()) {
            // The first line of a row starts with its code, and its page is remembered there.
            // Following lines that start with 45 blanks belong to the row and must be on that
            // page; headings start with the same blanks and are told apart by QTD.
            const bool lead = pt.text.startsWith("I") || pt.text.startsWith("F1");
            if (lead) {
                inRow = true;
                page = pt.page;
            } else if (inRow && pt.text.startsWith(QString(45, ' ')) && !pt.text.trimmed().startsWith("QTD")) {
                QCOMPARE(pt.page, page);
            } else {
                inRow = false;
            }
        }
        tdb->makeSession();
    }

    // The menu opens the screen; its grid goes to a text file.
    void exportAndMenu() {
        registerSalesOrderScreens();
        QVERIFY(test::opensAs<OrdersForecastScreen>("114"));
        auto s = open("01062026", "30062026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        // The file ends with a line break, so splitting it leaves one empty piece at the end,
        // hence the minus one. Heading rows are written too, which puts "Cota Venda" on the second
        // line.
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("PREVISAO.TXT")).split('\n');
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        QVERIFY(lines[1].contains("Cota Venda"));
    }

    // An export window left open goes with its screen; another screen's
    // "Gera Arq." then opens one of its own, whose button writes the file
    // at the first click, though the click moves the focus onto it.
    void exportWindowGoesWithItsScreen() {
        FileDialog::setScripted(true);
        MsgBox::clearLog();
        auto first = open("01062026", "30062026");
        first->cmdConsultar()->click();
        first->cmdGeraArq()->click();
        // A guarded pointer is needed because the window is expected to disappear with the screen.
        // Its deletion may wait for the event loop, so the check after the reset retries for a
        // while.
        QPointer<ExportGrid> stale = ExportGrid::current();
        QVERIFY(stale);
        first.reset();
        QTRY_VERIFY(!stale);
        auto second = open("01052026", "31052026");
        second->cmdConsultar()->click();
        second->cmdGeraArq()->click();
        QPointer<ExportGrid> e = ExportGrid::current();
        QVERIFY(e);
        QCOMPARE(e->sourceScreen(), second.get());
        e->show();
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        QTemporaryDir dir;
        // The answer has to be waiting before the double click on the file box asks for a file
        // name.
        FileDialog::queueAnswer(dir.filePath("MAIO.TXT"));
        QTest::mouseDClick(e->txtArqLog, Qt::LeftButton);
        QVERIFY(e->cmdIncluir->isEnabled());
        // The focus is put back on the box so that the press below really has to move it.
        e->txtArqLog->setFocus();
        // The press takes the focus and changes the hint: the button stays
        // where the mouse is, so the release completes the click.
        const QRect before = e->cmdIncluir->geometry();
        // Press and release are sent apart, with the events handled in between, so that any change
        // of layout caused by the focus takes effect before the release. A release outside the
        // button's new place would not count as a click.
        QTest::mousePress(e->cmdIncluir, Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(e->cmdIncluir->geometry(), before);
        QTest::mouseRelease(e->cmdIncluir, Qt::LeftButton);
        QVERIFY(QFile::exists(dir.filePath("MAIO.TXT")));
        QVERIFY(MsgBox::texts().isEmpty());
        e->close();
        // The scripted setting belongs to the FileDialog class, not to this screen, so it would
        // otherwise carry over into the cases that follow.
        FileDialog::setScripted(false);
    }
};

QTEST_MAIN(TstDbOrdersForecast)
#include "tst_db_orders_forecast.moc"
