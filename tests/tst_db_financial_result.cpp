// The statement of the financial result of sales, overall and per
// application, driven as a user drives it: on the demo data against sums
// read straight from the views, on a small fixture of its own for the
// missing-value and partner rules, with the invoices behind a month and
// the printed statement.
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "financial_result.h"
#include "financial_result_by_application.h"
#include "flexgrid.h"
#include "invoice_drilldown.h"
#include "maskedit.h"
#include "msgbox.h"
#include "number_formats.h"
#include "printer.h"
#include "schema.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
using Values = std::array<Currency, 15>;

Currency sumOf(const QString& sql) {
    Recordset rs = Session.db().openRecordset(sql);
    return rs.eof() || rs.field(0).isNull() ? Currency() : rs.money(0);
}

// The fifteen rows of one month computed from the views' sums; `where`
// holds the month and the filters.
Values direct(const QString& sales, const QString& commission, const QString& cost, const QString& where) {
    Values v{};
    const char* const columns[] = {"VALORV", "ICMS", "IPI", "DIFAL", "COFINS", "PIS", "ISS", "SUBTRIB + SUBTRIP + SUBTRIC", "DAS"};
    for (int i = 0; i < 9; ++i) v[size_t(i)] = sumOf("SELECT SUM(" + QString(columns[i]) + ") FROM " + sales + where);
    v[9] = sumOf("SELECT SUM(IPI + ICMS + ISS + PIS + COFINS + DIFAL + SUBTRIB + SUBTRIP + SUBTRIC + DAS) FROM " + sales + where);
    v[10] = sumOf("SELECT SUM(COMISSAO) FROM " + commission + where);
    v[11] = v[9] + v[10];
    v[12] = v[0] - v[9] - v[10];
    v[13] = -sumOf("SELECT SUM(VALORCUSTO) FROM " + cost + where);
    v[14] = v[12] - v[13];
    return v;
}

// A block of the grid (its first statement row `first`) against the direct
// values of each month; "Total" and "Média" against their sums.
void checkBlock(FlexGrid* g, int first, const std::vector<Values>& months) {
    const int n = int(months.size());
    for (int i = 0; i < 15; ++i) {
        const int r = first + i;
        Currency total;
        for (int m = 0; m < n; ++m) {
            QCOMPARE(g->textMatrix(r, m + 1), FormatMoney(months[size_t(m)][size_t(i)]));
            total += months[size_t(m)][size_t(i)];
        }
        QCOMPARE(g->textMatrix(r, n + 1), FormatMoney(total));
        QCOMPARE(g->textMatrix(r, n + 2), FormatMoney(total / n));
    }
}

QString month(const QString& yyyymm) { return " WHERE ANOMES = '" + yyyymm + "'"; }

template <class S> std::unique_ptr<S> open(const QString& first, const QString& last) {
    auto s = test::showScreen<S>();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(s.get())); }();
    test::typeDate(s->template findChild<MaskEdit*>("txtEntregaInicial"), first);
    if (!last.isEmpty()) test::typeDate(s->template findChild<MaskEdit*>("txtEntregaFinal"), last);
    return s;
}

// The invoice list a screen opened (null: none).
InvoiceDrillDown* opened(QWidget* screen) {
    const auto all = screen->findChildren<InvoiceDrillDown*>();
    return all.isEmpty() ? nullptr : all.last();
}
void closeAll(QWidget* screen) {
    for (InvoiceDrillDown* d : screen->findChildren<InvoiceDrillDown*>()) delete d;
}

db::Row sale(const QString& company, const QString& month, const QString& kind, const QString& customer, double value) {
    return {{"EMPRESA", company}, {"ANOMES", month}, {"NUMNOTA", "000000001"}, {"UF", "SP"}, {"MERCADO", "M1"},
            {"ROTA", "R1"}, {"ZONAATUACAO", "01"}, {"TIPOCLI", kind}, {"CLIENTE", customer}, {"TIPOREP", "R"},
            {"REPRESENTANTE", "00001"}, {"VALORV", value}, {"IPI", value / 10}, {"ICMS", value / 5}, {"ISS", 0},
            {"PIS", 1}, {"COFINS", 2}, {"DIFAL", 3}, {"SUBTRIB", 4}, {"SUBTRIP", 5}, {"SUBTRIC", 6}, {"DAS", 7},
            {"COMISSAO", 0}};
}
// A row of the per-application view: a value, IPI and ICMS (null where
// given so), the other taxes 1 each.
db::Row applied(const QString& company, const QString& month, const QVariant& app, const QVariant& value,
                const QVariant& ipi, const QVariant& icms) {
    return {{"EMPRESA", company}, {"ANOMES", month}, {"APLICACAO", app}, {"NUMNOTA", "000000001"}, {"VALORV", value},
            {"IPI", ipi}, {"ICMS", icms}, {"ISS", 1}, {"PIS", 1}, {"COFINS", 1}, {"DIFAL", 1}, {"SUBTRIB", 1},
            {"SUBTRIP", 1}, {"SUBTRIC", 1}, {"DAS", 1}};
}
db::Row perApplicationSum(const QString& company, const QString& month, const QVariant& app, const QString& column,
                          double value) {
    return {{"ANOMES", month}, {"EMPRESA", company}, {"APLICACAO", app}, {column, value}};
}

// The blocks of a run per application against the statements of one
// application and month, block by block and month by month, and the
// grouped reading against them value by value. Returns the blocks' first
// statement rows.
QList<int> checkPerApplication(FinancialResultByApplicationScreen& s) {
    QList<int> firsts;
    FlexGrid* g = s.grid();
    const auto grouped = FinancialStatement::readGrouped(
        Session.db(), s.months(), [&](FinancialStatement::Query q) { return s.groupedSql(q); });
    int first = 2;
    for (const QString& app : s.applications()) {
        std::vector<Values> per;
        for (const QString& m : s.months())
            per.push_back(FinancialStatement::readMonth(
                Session.db(), [&](FinancialStatement::Query q) { return s.monthSql(q, m, app); }));
        [&] {
            QCOMPARE(g->textMatrix(first - 1, 0), app);
            QVERIFY(g->cellFontBoldAt(first - 1, 0));
            checkBlock(g, first, per);
            const auto it = grouped.constFind(FinancialStatement::groupKey(app));
            for (int m = 0; m < int(per.size()); ++m) {
                // A month without rows reads as all 0.
                Values v{};
                if (it != grouped.constEnd())
                    for (const auto& [at, sums] : *it)
                        if (at == m) v = sums;
                QVERIFY2(v == per[size_t(m)], qPrintable(app + " " + s.months()[m]));
            }
        }();
        if (QTest::currentTestFailed()) return firsts;
        firsts << first;
        first += 17;
    }
    [&] { QCOMPARE(g->rows(), 17 * int(s.applications().size())); }();
    return firsts;
}

db::Row regional(const QString& month, const QString& column, double value) {
    return {{"ANOMES", month}, {"EMPRESA", "01"}, {"UF", "SP"}, {"MERCADO", "M1"}, {"ZONAATUACAO", "01"},
            {"TIPOCLI", "C"}, {"CLIENTE", "00001"}, {column, value}};
}
} // namespace

class TstDbFinancialResult : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QTemporaryDir dir;
    // The user's companies are 01 and 02.
    const QString mine = " AND EMPRESA IN ('01', '02')";

    std::vector<Values> overall(const QStringList& months) {
        std::vector<Values> v;
        for (const QString& m : months)
            v.push_back(direct("VIEWFTDEMOSTRAFAT", "VIEWFTCOMISSAO", "VIEWFTCUSTOSFAT", month(m) + mine));
        return v;
    }
    std::vector<Values> perApplication(const QStringList& months, const QString& app) {
        std::vector<Values> v;
        for (const QString& m : months)
            v.push_back(direct("VIEWFTDEMOSTRAFATAPL", "VIEWFTCOMISSAOAPL", "VIEWFTCUSTOSFATAPL",
                               month(m) + mine + " AND APLICACAO = '" + app + "'"));
        return v;
    }

    // The fixture of missingValuesAndPartners().
    void fixtureCases(test::TempDatabase& t) const {
        t.createSchema();
        {
            auto db = t.open();
            db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", "01"}, {"MATRICULA", "VENDAS"}});
            db::InsertRows(*db, "VIEWFTDEMOSTRAFAT",
                           {sale("01", "202401", "C", "00001", 1000), sale("01", "202401", "F", "00002", 200),
                            sale("01", "202401", "R", "00003", 100), sale("01", "202401", "T", "99999", 50),
                            sale("01", "202401", "U", "00001", 7), sale("01", "202401", "A", "00001", 3),
                            sale("02", "202401", "C", "00001", 999)});
            db::InsertRows(*db, "VIEWFTCOMISSAO", {regional("202401", "COMISSAO", 30), regional("202402", "COMISSAO", 12)});
            db::InsertRows(*db, "VIEWFTCUSTOSFAT", {regional("202401", "VALORCUSTO", -600)});
        }
        t.makeSession();
        auto s = open<FinancialResultScreen>("012024", "022024");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QCOMPARE(g->rows(), 16);
        // January: kinds C to T (1.350), taxes 10 of each row of the four.
        const QStringList january{"1.350,00", "270,00", "135,00", "12,00", "8,00", "4,00", "0,00", "60,00", "28,00",
                                  "517,00",   "30,00",  "547,00", "803,00", "600,00", "203,00"};
        const QStringList february{"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
                                   "0,00", "12,00", "12,00", "-12,00", "0,00", "-12,00"};
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(g->textMatrix(i + 1, 1), january[i]);
            QCOMPARE(g->textMatrix(i + 1, 2), february[i]);
        }
        QCOMPARE(g->textMatrix(11, 4), QString("21,00"));  // (30 + 12) / 2
        // Only kind F.
        s->findChild<QLineEdit*>("txtTipoEmpresaInicial")->setText("F");
        s->findChild<QLineEdit*>("txtTipoEmpresaFinal")->setText("F");
        s->cmdConsultar()->click();
        QCOMPARE(g->textMatrix(1, 1), QString("200,00"));
        // Kind C code 00500 up to kind C code 00100.
        s->findChild<QLineEdit*>("txtTipoEmpresaInicial")->setText("C");
        s->findChild<QLineEdit*>("txtTipoEmpresaFinal")->setText("C");
        s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->setText("500");
        s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal"))->setText("100");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("O Código de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00500"));
        QCOMPARE(QApplication::focusWidget(), s->findChild<QLineEdit*>(u8("txtCódigoEmpresaFinal")));
    }

private slots:
    void initTestCase() {
        test::scriptDialogs(dir.filePath("out.pdf"));
        tdb = std::make_unique<test::TempDatabase>();
        tdb->makeSession();
        db::DemoOptions o;
        o.seed = 7;
        o.reference = QDate(2024, 3, 15);
        db::GenerateDemoData(Session.db(), o);
        Session.UserMatricula = QStringLiteral("VENDAS").leftJustified(15);
        Session.CompanyName = QStringLiteral("EMPRESA DEMO");
        FlexGrid::setNumberDecimalPoint(',');
    }
    void init() { MsgBox::clearLog(); }

    // Every row of a range over a year end against the views' sums; the
    // company the user may not see adds nothing.
    void yearEnd() {
        auto s = open<FinancialResultScreen>("112023", QString());
        auto* last = s->findChild<MaskEdit*>("txtEntregaFinal");
        QCOMPARE(last->value(), QString("122023"));  // Enter wrote the following month
        test::typeDate(last, "022024");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->rows(), 16);
        QCOMPARE(g->cols(), 7);
        const QStringList headings{"", u8("Novembro/2023"), u8("Dezembro/2023"), u8("Janeiro/2024"), u8("Fevereiro/2024"),
                                   "Total", u8("Média")};
        for (int c = 0; c < 7; ++c) QCOMPARE(g->textMatrix(0, c), headings[c]);
        QCOMPARE(g->textMatrix(1, 0), QString(" VALOR DAS VENDAS "));
        QCOMPARE(g->textMatrix(8, 0), u8(" SUBST. TRIBUTÁRIA "));
        QCOMPARE(g->textMatrix(15, 0), u8(" MARGEM DE CONTRIBUIÇÃO "));
        QCOMPARE(g->cellAlignmentAt(1, 0), 1);
        QCOMPARE(g->cellAlignmentAt(1, 1), 7);
        checkBlock(g, 1, overall(s->months()));
        // Every row shows figures, and company 03 had some of its own.
        for (int r = 1; r <= 15; ++r) QVERIFY2(g->textMatrix(r, 5) != "0,00", qPrintable(g->textMatrix(r, 0)));
        QVERIFY(sumOf("SELECT SUM(VALORV) FROM VIEWFTDEMOSTRAFAT WHERE EMPRESA = '03' AND ANOMES BETWEEN '202311' AND '202402'") >
                Currency());
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
    }

    // A month with commission and no sales; the partner range compares kind
    // and code together; a company not granted adds nothing.
    void missingValuesAndPartners() {
        {
            test::TempDatabase t;
            fixtureCases(t);
        }
        tdb->makeSession();
    }
    // The value table holds 120 months: a longer range is refused before
    // any query, on both screens.
    void capacity() {
        auto check = [](QWidget* s, QPushButton* consultar) {
            MsgBox::clearLog();
            test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "012000");
            test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "012010");
            consultar->click();
            QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
            QCOMPARE(QApplication::focusWidget(), s->findChild<MaskEdit*>("txtEntregaFinal"));
            MsgBox::clearLog();
            test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "122009");
            consultar->click();
            QVERIFY(!MsgBox::texts().contains(kMsgCapacityQuery));
        };
        auto s = open<FinancialResultScreen>("012000", QString());
        check(s.get(), s->cmdConsultar());
        QCOMPARE(s->grid()->cols(), 123);
        auto a = open<FinancialResultByApplicationScreen>("012000", QString());
        check(a.get(), a->cmdConsultar());
    }

    // A click on a month heading lists the invoices the month's sales
    // summed; other clicks open nothing.
    void invoicesOfAMonth() {
        auto s = open<FinancialResultScreen>("112023", "022024");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 5}, {0, 6}, {1, 0}, {1, 1}, {3, 2}, {0, 0}}) {
            test::clickCell(g, r, c);
            QVERIFY2(!opened(s.get()), qPrintable(QString("%1,%2").arg(r).arg(c)));
        }
        test::clickCell(g, 0, 2);
        InvoiceDrillDown* d = opened(s.get());
        QVERIFY(d);
        QCOMPARE(d->layout(), InvoiceDrillDown::Layout::Normal);
        QCOMPARE(Session.LookupTitle, u8("Dezembro/2023"));
        // The view's value of an invoice is its value in trade bills.
        QTRY_COMPARE(d->billsTotal(), ToCurrency(g->textMatrix(1, 2)));
        QCOMPARE(int(d->invoices()),
                 Session.db().scalar("SELECT COUNT(*) FROM VIEWFTDEMOSTRAFAT WHERE ANOMES = '202312'" + mine)->toInt());
        closeAll(s.get());
    }

    // One block, two blocks with their separator, the sums of each block.
    void blocksPerApplication() {
        Recordset rs = Session.db().openRecordset("SELECT DISTINCT APLICACAO FROM VIEWFTDEMOSTRAFATAPL WHERE ANOMES BETWEEN "
                                                  "'202311' AND '202402'" + mine + " ORDER BY 1");
        QStringList apps;
        for (; !rs.eof(); rs.moveNext()) apps << rs.text(0).trimmed();
        rs.close();
        QVERIFY(apps.size() >= 2);
        auto s = open<FinancialResultByApplicationScreen>("112023", "022024");
        auto* from = s->findChild<QLineEdit*>(u8("txtAplicaçãoInicial"));
        auto* to = s->findChild<QLineEdit*>(u8("txtAplicaçãoFinal"));
        from->setText(apps[0]);
        to->setText(apps[0]);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QCOMPARE(g->rows(), 17);
        QCOMPARE(to->text(), apps[0].leftJustified(15));
        QCOMPARE(g->textMatrix(1, 0).trimmed(), apps[0]);
        QVERIFY(g->cellFontBoldAt(1, 0));
        QVERIFY(!g->cellFontBoldAt(2, 0));
        checkBlock(g, 2, perApplication(s->months(), apps[0]));
        to->setText(apps[1]);
        s->cmdConsultar()->click();
        QCOMPARE(g->rows(), 34);
        QVERIFY(g->cellFontBoldAt(17, 0));
        QVERIFY(g->textMatrix(17, 0).isEmpty() && g->textMatrix(17, 1).isEmpty());
        QCOMPARE(g->textMatrix(18, 0).trimmed(), apps[1]);
        checkBlock(g, 2, perApplication(s->months(), apps[0]));
        checkBlock(g, 19, perApplication(s->months(), apps[1]));
        // Nothing in the range.
        MsgBox::clearLog();
        from->setText("ZZZZZZZZZZZZZZZ");
        to->setText("ZZZZZZZZZZZZZZZ");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->grid()->isVisible());
    }

    // A double-click on a month cell of a block lists that application's
    // invoices; the value booked to it adds up to the block's sales.
    void invoicesOfABlock() {
        auto s = open<FinancialResultByApplicationScreen>("112023", "022024");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() >= 34);
        // The second block: its first month with sales.
        int col = 1;
        while (col <= 4 && g->textMatrix(19, col) == "0,00") ++col;
        QVERIFY(col <= 4);
        for (auto [r, c] : std::vector<std::pair<int, int>>{{0, col}, {20, 0}, {20, 5}, {20, 6}}) {
            test::clickCell(g, r, c, true);
            QVERIFY2(!opened(s.get()), qPrintable(QString("%1,%2").arg(r).arg(c)));
        }
        test::clickCell(g, 25, col, true);
        InvoiceDrillDown* d = opened(s.get());
        QVERIFY(d);
        QCOMPARE(d->layout(), InvoiceDrillDown::Layout::Application);
        QCOMPARE(Session.LookupTitle, g->textMatrix(18, 0).trimmed() + "-" + g->textMatrix(0, col));
        FlexGrid* list = d->grdconsulta;
        QTRY_VERIFY(list->rows() > 1);
        Currency booked;
        for (int r = 1; r < list->rows(); ++r) booked += ToCurrency(list->textMatrix(r, 9));
        QCOMPARE(booked, ToCurrency(g->textMatrix(19, col)));
        closeAll(s.get());
    }

    // One statement per view reads every application and month: block by
    // block, month by month, the figures of the statements of one
    // application and month.
    void groupedAsPerApplication() {
        auto s = open<FinancialResultByApplicationScreen>("072023", "022024");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QVERIFY(s->applications().size() >= 5);
        QCOMPARE(checkPerApplication(*s).size(), s->applications().size());
    }

    // The same on a fixture of edge cases: a month without rows, null sums,
    // codes stored with and without their blanks, a blank code and null
    // codes, an apostrophe, a company not granted, commission and cost
    // without sales and of an application without sales.
    void groupedEdgeCases() {
        {
            test::TempDatabase t;
            t.createSchema();
            {
                auto db = t.open();
                db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", "01"}, {"MATRICULA", "VENDAS"}});
                db::InsertRows(*db, "VIEWFTDEMOSTRAFATAPL",
                               {applied("01", "202401", "AP1", 100, 10, 20), applied("01", "202401", "AP1", 50, 5, 5),
                                applied("02", "202401", "AP1", 999, 9, 9), applied("01", "202312", "AP1", 777, 7, 7),
                                applied("01", "202401", "AP2", QVariant(), 7, 7), applied("01", "202402", "AP2", 80, 8, QVariant()),
                                applied("01", "202401", "AP3", 10, 1, 1), applied("01", "202402", "O'BRA", 30, 3, 3),
                                applied("01", "202401", "", 11, 1, 1), applied("01", "202401", QVariant(), 1000, 100, 100)});
                // A code as another source stores it, without its blanks.
                db->execute("INSERT INTO VIEWFTDEMOSTRAFATAPL (EMPRESA, ANOMES, APLICACAO, NUMNOTA, VALORV, IPI) "
                            "VALUES ('01', '202401', 'AP3', '000000002', 20, 2)");
                db::InsertRows(*db, "VIEWFTCOMISSAOAPL",
                               {perApplicationSum("01", "202402", "AP1", "COMISSAO", 5),
                                perApplicationSum("01", "202401", "AP9", "COMISSAO", 9),
                                perApplicationSum("01", "202401", QVariant(), "COMISSAO", 500),
                                perApplicationSum("02", "202401", "AP1", "COMISSAO", 99)});
                db::InsertRows(*db, "VIEWFTCUSTOSFATAPL",
                               {perApplicationSum("01", "202401", "AP1", "VALORCUSTO", -60),
                                perApplicationSum("01", "202402", "AP2", "VALORCUSTO", -40),
                                perApplicationSum("01", "202401", "", "VALORCUSTO", -4)});
            }
            t.makeSession();
            auto s = open<FinancialResultByApplicationScreen>("012024", "022024");
            s->cmdConsultar()->click();
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            QStringList apps;
            for (const QString& a : s->applications()) apps << a.trimmed();
            QCOMPARE(apps, (QStringList{"", "AP1", "AP2", "AP3", "O'BRA"}));
            const QList<int> firsts = checkPerApplication(*s);
            QCOMPARE(firsts.size(), 5);
            FlexGrid* g = s->grid();
            // Row i of a block, month 1 or 2.
            auto at = [&](int block, int row, int month) { return g->textMatrix(firsts[block] + row - 1, month); };
            // The blank code: its own rows only, none of the null codes'.
            QCOMPARE(at(0, 1, 1), QString("11,00"));
            QCOMPARE(at(0, 11, 1), QString("0,00"));
            QCOMPARE(at(0, 14, 1), QString("4,00"));
            // AP1: two rows of January, commission in a month without sales.
            QCOMPARE(at(1, 1, 1), QString("150,00"));
            QCOMPARE(at(1, 2, 1), QString("25,00"));   // ICMS
            QCOMPARE(at(1, 14, 1), QString("60,00"));
            QCOMPARE(at(1, 1, 2), QString("0,00"));
            QCOMPARE(at(1, 11, 2), QString("5,00"));
            QCOMPARE(at(1, 15, 2), QString("-5,00"));
            // AP2: no sales value, no taxes; a null ICMS counts 0.
            for (int row = 1; row <= 10; ++row) QCOMPARE(at(2, row, 1), QString("0,00"));
            QCOMPARE(at(2, 1, 2), QString("80,00"));
            QCOMPARE(at(2, 2, 2), QString("0,00"));
            QCOMPARE(at(2, 3, 2), QString("8,00"));
            // AP3 stored both ways, one block; O'BRA in February only.
            QCOMPARE(at(3, 1, 1), QString("30,00"));
            QCOMPARE(at(3, 3, 1), QString("3,00"));
            QCOMPARE(at(4, 1, 1), QString("0,00"));
            QCOMPARE(at(4, 1, 2), QString("30,00"));
            // Sums that cannot be read go to the error box: the blocks laid
            // out meanwhile never stand with months at 0.
            Session.db().execute("DROP TABLE VIEWFTCUSTOSFATAPL");
            MsgBox::clearLog();
            s->cmdConsultar()->click();
            QVERIFY2(MsgBox::texts().size() == 1 && MsgBox::texts().first().startsWith("Error #"),
                     qPrintable(MsgBox::texts().join('|')));
            QCOMPARE(g->rows(), 1);
            QVERIFY(!s->cmdImprimir()->isEnabled());
            QVERIFY(s->cmdConsultar()->isEnabled());
        }
        tdb->makeSession();
    }

    // The statement's amounts: FormatMoney writes what FormatNumber writes
    // with "##,###,##0.00" (rounding to cents, signs, thousands).
    void moneyText() {
        QList<qint64> raws{0, 1, 49, 50, 51, -1, -49, -50, -51, 99, 100, 149, 150, -150, 9999, 10000, 994999, 995000,
                           -994999, -995000, 9999994999LL, 9999995000LL, 123456789012345LL, -123456789012345LL};
        for (int k = 0; k < 62; ++k) raws << (qint64(1) << k) << -(qint64(1) << k) << (qint64(1) << k) - 1;
        for (qint64 i = 0; i < 20000; ++i) raws << (i * i * 7919 + i * 31) * (i % 2 ? -1 : 1);
        for (qint64 r : raws)
            QCOMPARE(FormatMoney(Currency::fromRaw(r)), FormatNumber(Currency::fromRaw(r), "##,###,##0.00"));
    }

    // 5 months: one line of 155 characters a row; 12 months: two lines a
    // row and two heading lines (a header of 8 lines).
    void printedStatement() {
        auto s = open<FinancialResultScreen>("102023", "022024");
        s->cmdConsultar()->click();
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cinco.pdf"));
        QStringList page = p.pageText(1);
        QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.4- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("DEMONSTRATIVO DO RESULTADO FINANCEIRO DE VENDAS DE: 10/2023 ATÉ 2/2024")));
        QVERIFY(text.contains(u8("EMPRESA DE: 00 ATÉ 99     UF DE:    ATÉ ZZ")));
        int top = page.indexOf(QRegularExpression("KPXV.*"));
        QVERIFY2(top >= 0, qPrintable(text));
        QCOMPARE(page[top + 5], QString(29, ' ') + QString("OUTUBRO/2023").rightJustified(18) +
                                    QString("NOVEMBRO/2023").rightJustified(18) + QString("DEZEMBRO/2023").rightJustified(18) +
                                    QString("JANEIRO/2024").rightJustified(18) + QString("FEVEREIRO/2024").rightJustified(18) +
                                    QString("TOTAL").rightJustified(18) + u8("MÉDIA").rightJustified(18));
        QVERIFY(page[top + 6].startsWith(" VALOR DAS VENDAS "));
        QVERIFY(page.size() >= top + 6 + 29);
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(page[top + 6 + 2 * i].size(), 155);
            if (i < 14) QVERIFY(page[top + 7 + 2 * i].trimmed().isEmpty());
        }
        QVERIFY(page[top + 6 + 22].startsWith(" TOTAL DE DESPESAS DE VENDAS " + s->grid()->textMatrix(12, 1).rightJustified(18)));

        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "032023");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "022024");
        s->cmdConsultar()->click();
        Printer& p2 = test::printToPdf(s->cmdImprimir(), dir.filePath("doze.pdf"));
        page = p2.pageText(1);
        top = page.indexOf(QRegularExpression("KPXV.*"));
        QVERIFY(page[top + 5].contains(u8("MARÇO/2023")) && page[top + 5].size() == 155);
        QVERIFY(page[top + 6].startsWith(QString(29, ' ') + QString("OUTUBRO/2023").rightJustified(18)));
        QVERIFY(page[top + 6].endsWith(u8("MÉDIA")));
        QVERIFY(page[top + 7].startsWith(" VALOR DAS VENDAS "));
        QCOMPARE(page[top + 7].size(), 155);
        QCOMPARE(page[top + 8].size(), 155);
        QVERIFY(page[top + 8].startsWith(QString(29, ' ')));
        QVERIFY(page[top + 8].endsWith(s->grid()->textMatrix(1, 14)));
        QVERIFY(page[top + 9].trimmed().isEmpty());
    }

    // Per application: the application rows print, the separators do not.
    void printedBlocks() {
        auto s = open<FinancialResultByApplicationScreen>("102023", "022024");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() >= 34);
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("aplicacao.pdf"));
        QString text;
        for (int i = 1; i <= p.pageCount(); ++i) text += p.pageText(i).join('\n') + '\n';
        QVERIFY(text.contains(u8("KPXV -1.2.3.11- EMPRESA DEMO")));
        QVERIFY(text.contains(u8("PERÍODO DE: 10/2023 ATÉ 2/2024     EMPRESA DE: 00 ATÉ 99     APLICAÇÃO DE: ")));
        const QString end = u8(" MARGEM DE CONTRIBUIÇÃO ");
        const QString second = g->textMatrix(18, 0).trimmed();
        QVERIFY2(text.contains(QRegularExpression(QRegularExpression::escape(end) + ".*\n *\n" +
                                                  QRegularExpression::escape(second) + " *\n")),
                 qPrintable(text));
    }
};

QTEST_MAIN(TstDbFinancialResult)
#include "tst_db_financial_result.moc"
