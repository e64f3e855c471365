// The quota's estimated revenue, cost and margin against the last budgeted
// cost, and the budgeted cost against the invoiced value, on small
// fixtures: levels, periods, budgets per invoice day, zero divisors, row
// kinds, date and range checks, heading sort, printouts, export, demo rows.
#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "budget_cost_comparison.h"
#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "maskedit.h"
#include "msgbox.h"
#include "number_formats.h"
#include "printer.h"
#include "quota_financial_screen.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// VALORESTIMADO is derived here as cota * price, for example 10 * 100 = 1000, so a fixture row
// cannot disagree with its own quota and price. Zone and representative are constant because no
// test here tells rows apart by them.
db::Row quota(const QString& company, const QString& from, const QString& to, const QString& item, const QString& fv,
              const QString& fm, double cota, double price) {
    return {{"EMPRESA", company}, {"ZONA", "Z1"},     {"REPRESENTANTE", "R0001"}, {"DATAINI", from},
            {"DATAFIN", to},      {"COD_ITEM", item}, {"FAMILIAVEN", fv},         {"FAMILIAMAT", fm},
            {"COTA", cota},       {"PRECO", price},   {"VALORESTIMADO", cota * price}};
}
// One last budgeted cost for a company and item. The estimated cost of a quota is its COTA times
// this unit value: 10 pieces at 80 give 800,00.
db::Row cost(const QString& company, const QString& item, const QString& day, double unit) {
    return {{"EMPRESA", company}, {"COD_ITEM", item}, {"DATA", day}, {"CUSTO_ORC_UNIT", unit}};
}
// The value covers the whole budgeted quantity, not one piece, so the expected unit cost is value
// / qty: 100 for 10 pieces gives 10,00. A quantity of 0 is a deliberate input, to exercise the
// division.
db::Row budget(const QString& type, const QString& item, const QString& rev, const QString& day, double value, double qty) {
    return {{"AORCA_TIPO", type}, {"AORCA_COD_ITEM", item}, {"AORCA_REV_ITEM", rev}, {"AORCA_DATA", day},
            {"AORCA_VALOR_UNI_01", value}, {"AORCA_QTD_ORCADA", qty}};
}
// The value is the total of the invoice line, so the invoiced unit value is value / qty: 150 for
// 10 pieces gives 15,00. Family and item descriptions are built from their codes, which lets the
// tests predict them.
db::Row line(const QString& company, const QString& kind, const QString& code, const QString& family, const QString& item,
             const QString& rev, const QString& day, double value, double qty) {
    return {{"EMPRESA", company},   {"TIPOEMPRESA", kind}, {"CODIGOEMPRESA", code},
            {"FAMILIA", family},    {"DESCFAMILIA", QString("FAMILIA ") + family},
            {"COD_ITEM", item},     {"REVISAO", rev},      {"DESCITEM", QString("ITEM ") + item},
            {"EMISSAO", day},       {"MOEDA", "REAL"},     {"VALOR", value},
            {"QUANTIDADE", qty}};
}
// The cells of a row, columns from..to.
QStringList cells(FlexGrid* g, int r, int from, int to) {
    // Trimming drops the padding of grid cells, so expected strings hold only the visible text. An
    // empty cell still yields an empty entry, which keeps positions aligned after a join.
    QStringList out;
    for (int c = from; c <= to; ++c) out << g->textMatrix(r, c).trimmed();
    return out;
}
} // namespace

// The expected texts are worked out by hand from the rows inserted in initTestCase, and several
// tests share the same rows. Changing one fixture row shifts totals, row counts and statement
// counts elsewhere, so recompute them together.
class TstDbBudgetCosts : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // Opens the quota screen on March 2026 without querying; callers follow with run(). Summary 0
    // is the company level, 1 the family level and 2 the product level, while material picks the
    // material family instead of the sales family.
    std::unique_ptr<QuotaFinancialScreen> openQuota(int summary, bool material = false) {
        auto s = test::showScreen<QuotaFinancialScreen>(1300);
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "032026");
        test::clickOption(s.get(), "OptTipo", material ? 1 : 0);
        test::clickOption(s.get(), "optResumo", summary);
        return s;
    }
    // Opens the cost screen without querying. A type of -1 leaves the budget type unchosen, for
    // the tests of its refusal; 0 is the mean cost, 1 the standard cost and 4 the quotation.
    std::unique_ptr<BudgetCostComparisonScreen> openCosts(int type = 1, bool detailed = false) {
        auto s = test::showScreen<BudgetCostComparisonScreen>(1300);
        if (type >= 0) {
            s->budgetTypeBox()->setCurrentIndex(type);
            // In Qt, setCurrentIndex does not emit activated, which is kept for choices made by
            // the user. It is emitted by hand so that the screen sees the type as chosen.
            emit s->budgetTypeBox()->activated(type);
        }
        if (detailed) s->findChild<QCheckBox*>("chkDetalhe")->click();
        return s;
    }
    // Queries and requires that no message has been logged, including one raised earlier while
    // dates were typed. A test that expects a message must click cmdConsultar itself. A failed
    // QVERIFY2 returns from this helper only, so the caller still runs on.
    void run(QueryScreen* s) {
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
    }
    // The detail rows as "item rev budgetDay issueDay cost invoiced difference"
    // and the other rows as "F <family>" or "-".
    static QStringList shape(FlexGrid* g, bool withCompany = false) {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            // The order of the tests matters: column 0 is filled on family rows, and a row with
            // both column 0 and the item column empty is a separator. What remains is a detail
            // row.
            if (!g->textMatrix(r, 0).trimmed().isEmpty()) out << "F " + g->textMatrix(r, 0).trimmed();
            else if (g->textMatrix(r, 2).trimmed().isEmpty()) out << "-";
            else out << (withCompany ? cells(g, r, 1, 9) : cells(g, r, 2, 9)).join(' ');
        }
        return out;
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        // The expected amounts are written with a decimal comma, as in 1.000,00. Session and grid
        // are both set to it, since the sort tests need the grid to order such texts as numbers.
        Session.DecimalPoint = ",";
        FlexGrid::setNumberDecimalPoint(',');
        tdb = std::make_unique<test::TempDatabase>();
        tdb->createSchema();
        auto db = tdb->open();
        // VENDAS is granted companies 01 and 02 only. Company 03 exists and has quota, cost and
        // invoice rows, so a query that dropped the permission check would show up as extra rows
        // and larger totals.
        db::InsertRows(*db, "PERMISSAOV", {{{"CODIGOEMP", "01"}, {"MATRICULA", "VENDAS"}},
                                           {{"CODIGOEMP", "02"}, {"MATRICULA", "VENDAS"}}});
        db::InsertRows(*db, "VIEWEMPRESAS", {{{"EMPRESA", "01"}, {"NOMEABREV", "EMPRESA UM"}},
                                             {{"EMPRESA", "02"}, {"NOMEABREV", "EMPRESA DOIS"}},
                                             {{"EMPRESA", "03"}, {"NOMEABREV", "EMPRESA TRES"}}});
        db::InsertRow(*db, "GRLATABS", {{"ATABS_TABELA", "PDRA"}, {"ATABS_CODIGO_ALFA", "MOEDA"}, {"ATABS_DESC_ABREV", "R$"}});
        for (const char* f : {"FV1", "FV2"})
            db::InsertRow(*db, "VIEWDETALHEFVENDAS", {{"FAMILIA", f}, {"DESCFAMILIA", QString("VENDAS ") + f},
                                                      {"DESCABREVFAM", f}});
        for (const char* f : {"FM1", "FM2"})
            db::InsertRow(*db, "VIEWDETALHEFMAT", {{"FAMILIA", f}, {"DESCFAMILIA", QString("MATERIAL ") + f},
                                                   {"DESCABREVFAM", f}});
        // March 2026: the example (1.000,00, 10 x 80,00); a negative margin;
        // a second company; a period starting in February; an item without
        // a budgeted cost; a company not granted; an item without its row
        // in the company's item view.
        db::InsertRows(*db, "VIEWCOTAREPITEMVE",
                       {quota("01", "20260301", "20260331", "I1", "FV1", "FM1", 10, 100),
                        quota("01", "20260301", "20260331", "I2", "FV1", "FM2", 5, 20),
                        quota("02", "20260305", "20260331", "I1", "FV1", "FM1", 3, 100),
                        quota("01", "20260215", "20260314", "I1", "FV1", "FM1", 7, 100),
                        quota("01", "20260301", "20260331", "I3", "FV2", "FM1", 4, 50),
                        quota("03", "20260301", "20260331", "I1", "FV1", "FM1", 1, 100),
                        quota("02", "20260301", "20260331", "I4", "FV2", "FM1", 2, 10)});
        // Item I3 of company 01 gets no cost on purpose, so its quota of 4 * 50 = 200 must be
        // missing from every level and total. Company 03 has a cost, so only the missing grant
        // keeps it out.
        db::InsertRows(*db, "VIEWORULTCUSTOORC",
                       {cost("01", "I1", "20260110", 80), cost("01", "I2", "20251201", 30), cost("02", "I1", "20260201", 70),
                        cost("02", "I4", "20260301", 4), cost("03", "I1", "20260110", 80)});
        // Company 02 has I1 but not I4 here. The product level must still list I4, with blank
        // description and unit, so an inner join to this view would lose its 20,00 of revenue.
        db::InsertRows(*db, "VIEWDETALHEITEMEMP",
                       {{{"EMPRESA", "01"}, {"COD_ITEM", "I1"}, {"DESCITEM", "ITEM UM"}, {"UNID_MEDIDA", "PC"}},
                        {{"EMPRESA", "01"}, {"COD_ITEM", "I2"}, {"DESCITEM", "ITEM DOIS"}, {"UNID_MEDIDA", "KG"}},
                        {{"EMPRESA", "02"}, {"COD_ITEM", "I1"}, {"DESCITEM", "ITEM UM DA 02"}, {"UNID_MEDIDA", "PC"}}});
        // Budgets: standard costs of A1 on three days (two rows on one day,
        // a row of quantity 0 on another), a mean cost, B1, C1 in revision
        // 02, and a quotation of D1 after all its invoices.
        db::InsertRows(*db, "ORCAORCA",
                       {budget("P", "A1", "01", "20260101", 100, 10), budget("P", "A1", "01", "20260201", 60, 3),
                        budget("P", "A1", "01", "20260201", 10, 2), budget("P", "A1", "01", "20260301", 50, 0),
                        budget("P", "A1", "01", "20260301", 30, 1), budget("M", "A1", "01", "20260115", 40, 4),
                        budget("P", "B1", "01", "20260101", 12, 1), budget("P", "C1", "02", "20260110", 7, 1),
                        budget("C", "D1", "01", "20260601", 5, 1)});
        // Five groups of item and day have a standard budget on or before them: A1 on three days,
        // B1 and C1. The A1 line of December and D1 have none. The line of kind V lies beyond the
        // kinds C to T that the printed header shows as the range.
        db::InsertRows(*db, "VIEWFTFAMITEMCLI",
                       {line("01", "C", "00001", "F1", "A1", "01", "20260120", 150, 10),
                        line("01", "C", "00002", "F1", "A1", "01", "20260215", 100, 4),
                        line("02", "C", "00001", "F1", "A1", "01", "20260215", 60, 2),
                        line("01", "C", "00003", "F1", "A1", "01", "20251220", 10, 1),
                        line("01", "C", "00001", "F1", "B1", "01", "20260305", 50, 0),
                        line("01", "C", "00001", "F1", "A1", "01", "20260310", 64, 2),
                        line("01", "C", "00001", "F2", "C1", "02", "20260120", 21, 3),
                        line("03", "C", "00001", "F1", "A1", "01", "20260120", 99, 1),
                        line("01", "V", "00001", "F1", "A1", "01", "20260120", 99, 1),
                        line("01", "C", "00001", "F1", "D1", "01", "20260120", 5, 1)});
        tdb->startSession(QStringLiteral("VENDAS"));
    }
    // Qt Test calls this before each test function and again before each data row, so one case
    // does not start from the session another one left.
    void init() { test::freshSession(*tdb); }

    // ------------------------------------------------------------ quota
    // The three levels: keys, revenue, cost, margin per row, and the totals
    // against the same sums read directly for the VENDAS user.
    void quotaLevels_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("material");
        QTest::addColumn<QStringList>("rows");
        // Company 01 is I1 plus I2: 1000 + 100 = 1100 revenue and 800 + 150 = 950 cost. Company 02
        // is I1 plus I4: 300 + 20 = 320 and 210 + 8 = 218.
        QTest::newRow("company") << 0 << false
                                 << QStringList{"01 EMPRESA UM R$ 1.100,00 950,00 150,00", "02 EMPRESA DOIS R$ 320,00 218,00 102,00"};
        // FV1 crosses both companies: 1000 + 100 + 300 = 1400 revenue against 800 + 150 + 210 =
        // 1160 cost. FV2 holds I4 alone, because I3 has no budgeted cost.
        QTest::newRow("sales family") << 1 << false
                                      << QStringList{"FV1 VENDAS FV1 R$ 1.400,00 1.160,00 240,00", "FV2 VENDAS FV2 R$ 20,00 8,00 12,00"};
        // The same four rows grouped the other way: I2 stands alone in FM2 and shows the negative
        // margin, while FM1 takes 1000 + 300 + 20 = 1320 against 800 + 210 + 8 = 1018.
        QTest::newRow("material family") << 1 << true
                                         << QStringList{"FM1 MATERIAL FM1 R$ 1.320,00 1.018,00 302,00",
                                                        "FM2 MATERIAL FM2 R$ 100,00 150,00 -50,00"};
    }
    void quotaLevels() {
        QFETCH(int, summary);
        QFETCH(bool, material);
        QFETCH(QStringList, rows);
        auto s = openQuota(summary, material);
        run(s.get());
        FlexGrid* g = s->grid();
        QStringList got;
        for (int r = 1; r < g->rows(); ++r) got << cells(g, r, 0, 5).join(' ');
        QCOMPARE(got, rows);
        QCOMPARE(g->textMatrix(0, 4), QStringLiteral("Custo Est.(R$)"));
        // Columns 6 to 8 stay in the grid at zero width: they are what the amount headings sort
        // by, as the sort map test checks.
        for (int c = 6; c <= 8; ++c) QCOMPARE(g->colWidth(c), 0);
        // The totals are checked by a second route that bypasses the screen's own query. The plain
        // join to the cost table drops items without a cost, and the join to PERMISSAOV drops
        // company 03, which are the same rules the grid must follow.
        auto db = tdb->open();
        const QString where =
            " FROM VIEWCOTAREPITEMVE Q, VIEWORULTCUSTOORC C, PERMISSAOV P WHERE Q.DATAINI >= '20260301' "
            "AND Q.DATAINI <= '20260331' AND C.EMPRESA = Q.EMPRESA AND C.COD_ITEM = Q.COD_ITEM "
            "AND P.CODIGOEMP = Q.EMPRESA AND P.MATRICULA = 'VENDAS'";
        auto direct = [&db, &where](const QString& sum) {
            return FormatMoney(Currency::fromVariant(*db->scalar("SELECT " + sum + where)));
        };
        QCOMPARE(s->totals()->textMatrix(1, 3), direct("SUM(Q.VALORESTIMADO)"));
        QCOMPARE(s->totals()->textMatrix(1, 4), direct("SUM(Q.COTA * C.CUSTO_ORC_UNIT)"));
        // The margin is given as a literal, 1420 - 1168 = 252, and is the same at the three levels
        // because grouping must not change the total.
        QCOMPARE(s->totals()->textMatrix(1, 5), QStringLiteral("252,00"));
    }

    // Company, family and product: the example row, four decimals, the
    // budget day, and a product the company's item view lacks.
    void quotaProducts() {
        auto s = openQuota(2);
        run(s.get());
        FlexGrid* g = s->grid();
        // Thirteen visible columns, 0 to 12, are followed by seven hidden sort columns, 13 to 19.
        // The three fixed ones are company, family and item, the key of a product row.
        QCOMPARE(g->cols(), 20);
        QCOMPARE(g->fixedCols(), 3);
        QCOMPARE(g->textMatrix(0, 10), QStringLiteral("Custo Unit.(R$)"));
        QStringList got;
        for (int r = 1; r < g->rows(); ++r) got << cells(g, r, 0, 12).join('|');
        QCOMPARE(got, (QStringList{"01|FV1|I1|ITEM UM|PC|10,00|R$|100,00|1.000,00|10/01/2026|80,0000|800,00|200,00",
                                   "01|FV1|I2|ITEM DOIS|KG|5,00|R$|20,00|100,00|01/12/2025|30,0000|150,00|-50,00",
                                   "02|FV1|I1|ITEM UM DA 02|PC|3,00|R$|100,00|300,00|01/02/2026|70,0000|210,00|90,00",
                                   "02|FV2|I4|||2,00|R$|10,00|20,00|01/03/2026|4,0000|8,00|12,00"}));
        // The hidden partner of the budget day holds it as year, month, day, because the shown
        // form 10/01/2026 would not sort by date as text.
        QCOMPARE(g->textMatrix(1, 16), QStringLiteral("20260110"));
        // The totals grid repeats only the visible columns. Budget day and unit cost stay blank
        // there, as neither has a meaningful sum.
        QCOMPARE(s->totals()->cols(), 13);
        QCOMPARE(cells(s->totals(), 1, 8, 12), (QStringList{"1.420,00", "", "", "1.168,00", "252,00"}));
    }

    void quotaMonthChecks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("value");
        // An empty value column marks a refused entry, and the test then also expects the query to
        // be refused. The accepted rows have no message and give the month as the box must hold it
        // afterwards.
        QTest::newRow("empty") << "" << u8("Período inválido, informe mês e ano") << "";
        QTest::newRow("month 13") << "132026" << u8("Mês inválido, formato incorreto.") << "";
        // The year is completed to four digits with a pivot: 26 becomes 2026, and the next case
        // turns 95 into 1995.
        QTest::newRow("two-digit year") << "0326" << "" << "032026";
        QTest::newRow("two-digit year 19xx") << "0395" << "" << "031995";
    }
    void quotaMonthChecks() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, value);
        // Built directly and not through openQuota, which would already type a valid month.
        auto s = std::make_unique<QuotaFinancialScreen>();
        // The unique_ptr owns the screen. With delete-on-close set, closing it would free the
        // widget and the pointer would then free it a second time.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        auto* box = s->findChild<MaskEdit*>("txtEntregaInicial");
        test::typeDate(box, typed);
        QCOMPARE(MsgBox::texts().join('|'), message);
        if (!value.isEmpty()) QCOMPARE(box->value(), value);
        // Clearing the log makes the next check depend on the message from Consultar alone, not on
        // the one already raised by typing.
        MsgBox::clearLog();
        if (value.isEmpty()) {
            s->cmdConsultar()->click();
            QVERIFY(!MsgBox::texts().isEmpty());
            QVERIFY(!s->grid()->isVisible());
        }
    }

    // The months that have a last budgeted cost, newest first; an empty
    // month says there is nothing.
    void quotaMonthsAndNothing() {
        auto s = openQuota(0);
        Recordset rs = Session.db().openRecordset(s->monthPickSql());
        QStringList months;
        for (; !rs.eof(); rs.moveNext()) months << rs.text(0).trimmed();
        // These are the months in which quota periods with a cost begin, not the months of the
        // cost days, which would also give January 2026 and December 2025. February comes from the
        // period starting on 15/02/2026.
        QCOMPARE(months, (QStringList{"2026/03", "2026/02"}));
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "042026");
        // Clicked directly because run() would fail on the expected message. No quota period in
        // the fixtures starts in April 2026.
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
    }

    // Heading sort: which hidden column each clicked heading sorts by.
    void quotaSortMap_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("sortedBy");
        // Text headings sort by their own column. Amounts, quantities and the budget day sort by a
        // hidden partner, and -1 means that a click on a hidden column must be refused.
        QTest::newRow("0: code") << 0 << 0 << 0;
        QTest::newRow("0: currency") << 0 << 2 << 2;
        QTest::newRow("0: revenue") << 0 << 3 << 6;
        QTest::newRow("0: margin") << 0 << 5 << 8;
        QTest::newRow("0: hidden") << 0 << 6 << -1;
        QTest::newRow("2: description") << 2 << 3 << 3;
        QTest::newRow("2: unit") << 2 << 4 << 4;
        // At product level the partners start at column 13, and the visible columns that need one
        // take them in order: quota 13, table value 14, budget day 16, up to margin 19.
        QTest::newRow("2: quota") << 2 << 5 << 13;
        QTest::newRow("2: currency") << 2 << 6 << 6;
        QTest::newRow("2: table value") << 2 << 7 << 14;
        QTest::newRow("2: budget day") << 2 << 9 << 16;
        QTest::newRow("2: margin") << 2 << 12 << 19;
        QTest::newRow("2: hidden") << 2 << 13 << -1;
    }
    void quotaSortMap() {
        QFETCH(int, summary);
        QFETCH(int, clicked);
        QFETCH(int, sortedBy);
        auto s = openQuota(summary);
        run(s.get());
        QSignalSpy spy(s->headingSort(), &HeadingSort::sorted);
        // clickAt returns whether the heading was sortable; the spy is read only in that case,
        // since a refused click need not emit anything.
        QCOMPARE(s->headingSort()->clickAt(0, clicked), sortedBy >= 0);
        if (sortedBy >= 0) QCOMPARE(spy.at(0).at(0).toInt(), sortedBy);
    }

    // The margin sorts ascending first, then descending, by its number.
    void quotaSortDirection() {
        auto s = openQuota(2);
        run(s.get());
        FlexGrid* g = s->grid();
        test::clickCell(g, 0, 12);
        QCOMPARE(g->textMatrix(1, 12), QStringLiteral("-50,00"));
        test::clickCell(g, 0, 12);
        // Numeric order matters here: the margins are -50, 12, 90 and 200, so descending starts
        // with 200,00. Sorted as text, 90,00 would come first.
        QCOMPARE(g->textMatrix(1, 12), QStringLiteral("200,00"));
    }

    // Two lines per product, the bold total after an empty line; export.
    void quotaPrintAndExport() {
        auto s = openQuota(2);
        run(s.get());
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cpm.pdf"));
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.7- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("ANALISE FINANCEIRA DE COTA DE VENDAS POR EMPRESA/FAMÍLIA DE VENDAS/PRODUTO")));
        QVERIFY(text.contains(u8("PERÍODO: 03/2026   EMPRESA DE: 00 ATÉ 99")));
        const QString heading =
            u8("EM FAMÍLIA    PRODUTO          U/M     COTA DE VENDAS MOEDA    VLR. TABELA      RECEITA EST. ULT. ORÇ.") +
            u8("  CUSTO UNIT.(R$)    CUSTO EST.(R$)      MARGEM BRUTA");
        // The line width is fixed, and the checks below cut the page at character positions taken
        // from this heading, so moving one column means adjusting those offsets as well.
        QCOMPARE(heading.size(), 155);
        QVERIFY2(page.contains(heading), qPrintable(text));
        const int first = page.indexOf(QRegularExpression("^01 FV1 +I1 .*"));
        QVERIFY2(first > 0, qPrintable(text));
        // Position 31 is where U/M starts in the heading.
        QCOMPARE(page[first].mid(31, 2), QStringLiteral("PC"));
        QVERIFY2(page[first].endsWith(u8("        1.000,00 10/01/2026         80,0000            800,00            200,00")),
                 qPrintable(page[first]));
        QCOMPARE(page[first + 1], QString(14, ' ') + "ITEM UM");
        const int total = page.indexOf(QRegularExpression("^ {14}TOTAL GERAL.*"));
        QVERIFY2(total > 0, qPrintable(text));
        QVERIFY(page[total - 1].trimmed().isEmpty());
        // These 17 characters end exactly under the end of RECEITA EST., as the amounts are
        // aligned to the right.
        QCOMPARE(page[total].mid(75, 17).trimmed(), QStringLiteral("1.420,00"));
        QVERIFY(page[total].endsWith("252,00"));
        bool bold = false;
        for (const auto& pt : p.transcript())
            if (pt.text.contains("TOTAL GERAL")) bold = pt.bold;
        QVERIFY(bold);
        const QByteArray data = test::exportedFile(s->cmdGeraArq(), dir.filePath("CPM.TXT"));
        // Splitting after a final line break leaves one empty piece, hence the minus 1. The
        // exported lines must equal the grid rows, heading row included.
        QCOMPARE(data.split('\n').size() - 1, s->grid()->rows());
        QVERIFY(data.contains("ITEM UM DA 02"));
    }

    // ------------------------------------------------------------ costs
    // Family, detail and separator rows; the latest budget on or before each
    // invoice day; two rows of one day add up; a quantity-0 budget row adds
    // nothing; an invoice before every budget is absent; a zero quantity
    // leaves the invoiced value and the difference blank.
    void costRows() {
        auto s = openCosts(1);
        run(s.get());
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 16);
        QCOMPARE(g->colWidth(1), 0);
        // The invoiced value is the summed value over the summed quantity: on 15/02 the two
        // companies give (100 + 60) / (4 + 2) = 26,67, not the mean of 25 and 30. The difference
        // is cost less invoiced, so 25,00 - 26,67 = -1,67.
        QCOMPARE(shape(g), (QStringList{"F F1",
                                        "A1 01 01/01/2026 20/01/2026 REAL 10,00 15,00 -5,00",
                                        "A1 01 01/02/2026 15/02/2026 REAL 25,00 26,67 -1,67",
                                        "A1 01 01/03/2026 10/03/2026 REAL 30,00 32,00 -2,00",
                                        "-",
                                        "B1 01 01/01/2026 05/03/2026 REAL 12,00  ",
                                        "-",
                                        "F F2",
                                        "C1 02 10/01/2026 20/01/2026 REAL 7,00 7,00 0,00"}));
        QCOMPARE(g->textMatrix(1, 10), QStringLiteral("FAMILIA F1"));
        QCOMPARE(g->textMatrix(2, 10), QStringLiteral("ITEM A1"));
        QVERIFY(g->cellFontBoldAt(2, 2));
        // One statement per detail row. The December line of A1 and the line of D1, which have no
        // earlier standard budget, must not cost a statement.
        QCOMPARE(s->budgetQueries(), 5);
        // Every budget read at once gives the same rows.
        const QStringList oneByOne = shape(g);
        // After the given number of single statements, one more reads all the budgets: 0 gives a
        // count of 1, and 2 gives 2 + 1 = 3. The limit must stay below the five rows, or the
        // switch would not be reached.
        for (int before : {0, 2}) {
            s->setBudgetQueriesBeforeSet(before);
            run(s.get());
            QCOMPARE(shape(g), oneByOne);
            QCOMPARE(s->budgetQueries(), before + 1);
        }
        s->setBudgetQueriesBeforeSet(50);
        QVERIFY(s->cmdImprimir()->isEnabled());
        // The amounts share one width; the description fills the grid less 400 twips.
        QCOMPARE(g->colWidth(7), g->colWidth(9));
        int sum = 0;
        for (int c = 0; c <= 10; ++c) sum += g->colWidth(c);
        QCOMPARE(sum, g->widthTwips() - 400);
    }

    void costDetailed() {
        auto s = openCosts(1, true);
        run(s.get());
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Emp"));
        QVERIFY(g->colWidth(1) > 0);
        const QStringList rows = shape(g, true);
        // With companies apart, the day 15/02 splits into 100 / 4 = 25,00 for 01 and 60 / 2 =
        // 30,00 for 02, both against the same budgeted 25,00, as budgets carry no company. Rows of
        // an item go by company first, then by day. The skipped first entry is the family row.
        QCOMPARE(rows.mid(1, 4), (QStringList{"01 A1 01 01/01/2026 20/01/2026 REAL 10,00 15,00 -5,00",
                                              "01 A1 01 01/02/2026 15/02/2026 REAL 25,00 25,00 0,00",
                                              "01 A1 01 01/03/2026 10/03/2026 REAL 30,00 32,00 -2,00",
                                              "02 A1 01 01/02/2026 15/02/2026 REAL 25,00 30,00 -5,00"}));
        // Unticking re-runs the query at once.
        s->findChild<QCheckBox*>("chkDetalhe")->click();
        QCOMPARE(s->grid()->colWidth(1), 0);
        QCOMPARE(shape(s->grid()).at(2), QStringLiteral("A1 01 01/02/2026 15/02/2026 REAL 25,00 26,67 -1,67"));
    }

    // The budget types and the one-sided date ranges.
    void costFilters_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("items");
        // Only A1 has a mean cost, dated 15/01/2026, and it serves all three later invoice days
        // because no newer one replaces it.
        QTest::newRow("mean cost") << 0 << "" << "" << QStringList{"A1 20/01/2026", "A1 15/02/2026", "A1 10/03/2026"};
        // The only quotation is for D1 on 01/06/2026, after its invoice of 20/01/2026, so nothing
        // qualifies. This screen says so in a grid row, not in a message, which is why run() still
        // passes.
        QTest::newRow("quotation: nothing") << 4 << "" << "" << QStringList{"Sem movimento"};
        // The range applies to the invoice day, not the budget day: B1 stays although its budget
        // is of January. Rows follow the item, so A1 of 10/03 precedes B1 of 05/03.
        QTest::newRow("from only") << 1 << "01032026" << "" << QStringList{"A1 10/03/2026", "B1 05/03/2026"};
        // Typed with a two-digit year, which the date box must also accept.
        QTest::newRow("until only") << 1 << "" << "310126" << QStringList{"A1 20/01/2026", "C1 20/01/2026"};
        QTest::newRow("both") << 1 << "01022026" << "28022026" << QStringList{"A1 15/02/2026"};
    }
    void costFilters() {
        QFETCH(int, type);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, items);
        auto s = openCosts(type);
        if (!from.isEmpty()) test::typeDate(s->findChild<MaskEdit*>("txtInicial"), from);
        if (!to.isEmpty()) test::typeDate(s->findChild<MaskEdit*>("txtFinal"), to);
        run(s.get());
        FlexGrid* g = s->grid();
        QStringList got;
        for (int r = 1; r < g->rows(); ++r) {
            if (g->textMatrix(r, 0) == "Sem movimento") got << "Sem movimento";
            else if (!g->textMatrix(r, 2).trimmed().isEmpty()) got << g->textMatrix(r, 2) + " " + g->textMatrix(r, 5);
        }
        QCOMPARE(got, items);
        QCOMPARE(s->cmdImprimir()->isEnabled(), items.first() != "Sem movimento");
    }

    // Checks of "Consultar": the budget type, the dates and the ranges.
    void costChecks_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("settings");  // box=value;box=value
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString bad = u8("Tipo de orçamento inválido, verifique e corrija");
        QTest::newRow("no type") << -1 << "" << "" << bad << "txtTipoOrcInicial";
        QTest::newRow("typed type") << -1 << "Custo" << "" << bad << "txtTipoOrcInicial";
        QTest::newRow("companies") << 1 << "" << "txtEmpresaInicial=05;txtEmpresaFinal=04"
                                   << u8("Empresa inicial deve ser menor ou igual a final.") << "txtEmpresaInicial";
        // Only the first kind is set; V comes after T, the last kind the printed header shows by
        // default.
        QTest::newRow("kinds") << 1 << "" << "txtTipoEmpresaInicial=V"
                               << u8("Tipo da Empresa inicial deve ser menor ou igual a final.") << "txtTipoEmpresaInicial";
        // The final kind is set to C to match the first one, so that the codes 5 and 1 are
        // compared within a single kind.
        QTest::newRow("kind and code") << 1 << "" << u8("txtTipoEmpresaFinal=C;txtCódigoEmpresaInicial=5;txtCódigoEmpresaFinal=1")
                                       << u8("Código da Empresa inicial deve ser menor ou igual a final.")
                                       << u8("txtCódigoEmpresaInicial");
        // Unlike the other range checks, this one puts the focus on the final box.
        QTest::newRow("families") << 1 << "" << "txtFamiliaInicial=B;txtFamiliaFinal=A"
                                  << u8("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija")
                                  << "txtFamiliaFinal";
        QTest::newRow("items") << 1 << "" << "txtProdutoInicial=B;txtProdutoFinal=A"
                               << u8("Código do Item inicial deverá ser menor que o final. Verifique e corrija")
                               << "txtProdutoInicial";
        // The message asks for a smaller first item, yet equal items are a valid range of one
        // product. Empty message and focus mark the case that must reach the grid.
        QTest::newRow("equal items pass") << 1 << "" << "txtProdutoInicial=A1;txtProdutoFinal=A1" << "" << "";
    }
    void costChecks() {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, settings);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = openCosts(type);
        if (!typed.isEmpty()) s->budgetTypeBox()->setEditText(typed);
        for (const QString& kv : settings.split(';', Qt::SkipEmptyParts))
            s->findChild<QLineEdit*>(kv.section('=', 0, 0))->setText(kv.section('=', 1));
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().join('|'), message);
        if (!focus.isEmpty()) {
            QVERIFY(!s->grid()->isVisible());
            QWidget* f = s->focusWidget();
            QVERIFY(f);
            // The focus may sit on an unnamed inner widget, such as the line edit of an editable
            // combo box, so the name is then taken from its parent.
            if (f->objectName().isEmpty() && f->parentWidget()) f = f->parentWidget();
            QCOMPARE(f->objectName(), focus);
        } else {
            QVERIFY(s->grid()->isVisible());
        }
    }

    void costDateChecks_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("impossible day") << "31022026" << "" << u8("Data inválida, formato incorreto.");
        QTest::newRow("end before start") << "01032026" << "01022026"
                                          << u8("Data Final deve ser maior ou igual a data inicial");
    }
    void costDateChecks() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        auto s = openCosts(1);
        test::typeDate(s->findChild<MaskEdit*>("txtInicial"), from);
        if (!to.isEmpty()) test::typeDate(s->findChild<MaskEdit*>("txtFinal"), to);
        // Consultar is not clicked: the date boxes must complain while being filled in, and only
        // once, since the whole log is compared.
        QCOMPARE(MsgBox::texts().join('|'), message);
    }

    // Enter on an empty budget type refuses; a choice before any query
    // moves on to the first date; "Limpar" chooses "Custo Médio".
    void costBudgetTypeBox() {
        auto s = openCosts(-1);
        QTest::keyClick(s->budgetTypeBox(), Qt::Key_Return);
        QCOMPARE(MsgBox::texts(), QStringList{u8("Tipo de orçamento inválido, verifique e corrija")});
        QVERIFY(s->budgetType().isEmpty());
        // The index is set without emitting activated, so it is the Enter key that must confirm
        // the choice and move the focus.
        s->budgetTypeBox()->setCurrentIndex(3);
        QTest::keyClick(s->budgetTypeBox(), Qt::Key_Return);
        QCOMPARE(s->budgetType(), QStringLiteral("E"));
        QCOMPARE(s->focusWidget()->objectName(), QStringLiteral("txtInicial"));
        s->cmdLimpar()->click();
        QCOMPARE(s->budgetTypeBox()->currentText(), u8("Custo Médio"));
        QCOMPARE(s->budgetType(), QStringLiteral("M"));
    }

    // The page header's four date lines and the rows on two lines.
    void costPrint_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("dateLine");
        QTest::newRow("both") << "01012026" << "31032026" << u8("EMISSÃO NF DE: 01/01/2026 ATÉ 31/03/2026");
        QTest::newRow("from") << "01012026" << "" << u8("EMISSÃO NF A PARTIR DE: 01/01/2026");
        QTest::newRow("until") << "" << "31032026" << u8("EMISSÃO NF ATÉ: 31/03/2026");
        QTest::newRow("none") << "" << "" << QStringLiteral("TODOS OS REGISTRO");
    }
    void costPrint() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, dateLine);
        // Printed in detailed mode, so the product line starts with the company number. All four
        // date ranges include 20/01/2026, which lets them share the row checks below.
        auto s = openCosts(1, true);
        if (!from.isEmpty()) test::typeDate(s->findChild<MaskEdit*>("txtInicial"), from);
        if (!to.isEmpty()) test::typeDate(s->findChild<MaskEdit*>("txtFinal"), to);
        run(s.get());
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cxf.pdf"));
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.12- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("COMPARA CUSTOS ORÇADOS X VALOR FATURADO POR FAMÍLIA DE VENDAS")));
        // The date line is escaped so that its characters are matched literally; the budget type
        // follows on the same printed line.
        const int dates = page.indexOf(QRegularExpression("^" + QRegularExpression::escape(dateLine) + " +TIPO DE .*"));
        QVERIFY2(dates > 0, qPrintable(text));
        QCOMPARE(page[dates].mid(45), u8("TIPO DE ORÇAMENTO: Custo Padrão"));
        QVERIFY(page[dates - 1].startsWith(u8("FAMÍLIA DE : ") + QString(10, ' ') + u8(" ATÉ ZZZZZZZZZZ")));
        QCOMPARE(page[dates - 1].mid(121), u8("CLIENTE DE: C 00000 ATÉ T 99999"));
        QVERIFY(page.contains(u8(" EM PRODUTO             DATA          EMISSÃO NF                              MOEDA            CUSTO ORÇADO          VALOR FATURADO               DIFERENÇA")));
        const int fam = page.indexOf(QRegularExpression("^F1 {9}FAMILIA F1$"));
        QVERIFY2(fam > 0, qPrintable(text));
        // A row takes two printed lines: company, item, revision and description first, then the
        // dates, currency and amounts. The offsets of the second line are tied to the total width
        // of 155 characters.
        QCOMPARE(page[fam + 1], " 01 A1" + QString(15, ' ') + "01 ITEM A1");
        QVERIFY(page[fam + 2].startsWith(QString(24, ' ') + "01/01/2026    20/01/2026"));
        QCOMPARE(page[fam + 2].mid(78, 4), QStringLiteral("REAL"));
        QVERIFY(page[fam + 2].endsWith(QString(18, ' ') + "10,00" + QString(19, ' ') + "15,00" + QString(19, ' ') + "-5,00"));
        QCOMPARE(page[fam + 2].size(), 155);
    }

    // The demo: budgets of each type, a day with two rows, one last cost
    // per company and item, quota items without one, the value estimated
    // from quota and price, one item missing in one company, invoice lines
    // dated before every budget of a type.
    void demoRows() {
        test::TempDatabase demo;
        auto db = demo.openDemo(3);
        auto count = [&db](const QString& sql) { return db->scalar(sql)->toLongLong(); };
        QCOMPARE(count("SELECT COUNT(DISTINCT AORCA_TIPO) FROM ORCAORCA"), 5);
        // Several budget rows for one type, item, revision and day must exist, otherwise the demo
        // would not exercise the adding up of unit costs.
        QVERIFY(count("SELECT COUNT(*) FROM (SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA FROM ORCAORCA "
                      "GROUP BY AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA HAVING COUNT(*) > 1) T") > 0);
        QVERIFY(count("SELECT COUNT(DISTINCT AORCA_REV_ITEM) FROM ORCAORCA") > 1);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWCOTAREPITEMVE Q WHERE NOT EXISTS (SELECT 1 FROM VIEWORULTCUSTOORC C "
                      "WHERE C.EMPRESA = Q.EMPRESA AND C.COD_ITEM = Q.COD_ITEM)") > 0);
        // Half a cent of tolerance allows for rounding in the stored value.
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWCOTAREPITEMVE WHERE ABS(VALORESTIMADO - COTA * PRECO) > 0.005"), 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWCOTAREPITEMVE") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWCOTAREPITEMVE Q WHERE NOT EXISTS (SELECT 1 FROM VIEWDETALHEITEMEMP I "
                      "WHERE I.EMPRESA = Q.EMPRESA AND I.COD_ITEM = Q.COD_ITEM)") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTFAMITEMCLI L WHERE NOT EXISTS (SELECT 1 FROM ORCAORCA O "
                      "WHERE O.AORCA_TIPO = 'C' AND O.AORCA_COD_ITEM = L.COD_ITEM AND O.AORCA_REV_ITEM = L.REVISAO "
                      "AND O.AORCA_DATA <= L.EMISSAO)") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTFAMITEMCLI WHERE REVISAO = '02'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTFAMITEMCLI WHERE QUANTIDADE = 0") > 0);
        // Every delivered order line must have its invoice line, so the two views of the demo
        // describe the same sales.
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWFTFAMITEMCLI WHERE QUANTIDADE > 0"),
                 count("SELECT COUNT(*) FROM VIEWPVREPRECLI WHERE STATUS = 'T' AND QTDENTREGUE > 0"));
    }

    // On the demo (several budgets of a day, revisions, invoices on a
    // budget's own day and before every budget), every budget read at once
    // gives the rows the one-by-one statements give, for every type.
    void costBudgetsReadAtOnceOnTheDemo() {
        test::TempDatabase demo;
        demo.openDemo(3);
        demo.startSession(QStringLiteral("ADMIN"));
        for (int type = 0; type < 5; ++type) {
            // One of the five types runs in detailed mode, so the comparison also covers rows
            // split by company.
            auto s = openCosts(type, type == 2);
            // A limit far above the number of rows keeps the screen on single statements, which
            // gives the reference. The count above 50 makes sure that the demo is large enough for
            // the comparison to mean something.
            s->setBudgetQueriesBeforeSet(1000000);
            run(s.get());
            const QStringList oneByOne = shape(s->grid(), type == 2);
            QVERIFY(s->budgetQueries() > 50);
            // Zero switches to the single statement for all budgets from the start, on the same
            // screen and data, so a difference in the rows can come only from how the budgets were
            // read.
            s->setBudgetQueriesBeforeSet(0);
            run(s.get());
            QCOMPARE(s->budgetQueries(), 1);
            QCOMPARE(shape(s->grid(), type == 2), oneByOne);
        }
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<QuotaFinancialScreen>("1217"));
        QVERIFY(test::opensAs<BudgetCostComparisonScreen>("12112"));
    }
};

QTEST_MAIN(TstDbBudgetCosts)
#include "tst_db_budget_costs.moc"
