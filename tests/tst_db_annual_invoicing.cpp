// A year of shipments or invoicing month by month, by family and product
// and by customer or customer group, driven as a user drives them: on the
// demo data against direct sums, and on small fixtures of their own.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "annual_customer_invoicing.h"
#include "annual_product_invoicing.h"
#include "annual_test_support.h"
#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// The grids group thousands with a point: a shown "1.007" reads as 1007.
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
const QString kPastYear = QStringLiteral("2025");

template <class S> std::unique_ptr<S> open(const QString& year) { return test::openAnnual<S>(year); }
using test::directSums;
// The first bold row at or after r (the group of a detail row).
int boldRowOf(FlexGrid* g, int r) { return test::boldRowFrom(g, r); }
// ANOMES is year and month as "202503", so March has to be "03" for keys to match.
QString twoDigits(int m) { return QString::number(m).rightJustified(2, '0'); }

// Sums of a grid's rows against a direct statement's sums per key and month
// (keys of the form the test builds from each row); the month columns, the
// row totals and "Total Geral" against the detail rows only.
void checkAgainst(FlexGrid* g, FlexGrid* t, const QMap<QString, qint64>& direct,
                  const std::function<QString(int row)>& keyOf, int divisor) {
    QVERIFY(g->rows() > 3);
    std::vector<qint64> months(12, 0);
    qint64 grand = 0;
    int details = 0;
    for (int r = 2; r < g->rows(); ++r) {
        const bool bold = g->cellFontBoldAt(r, 0);
        QCOMPARE(g->cellFontBoldAt(r, 1), bold);
        // Added up from the shown months, each up to half a unit off. Twelve of them make 6, and
        // the total's own rounding cannot push a whole-number difference past that.
        qint64 total = 0;
        for (int m = 1; m <= 12; ++m) {
            const qint64 shown = Whole(g->textMatrix(r, 1 + m));
            total += shown;
            // Bold rows repeat the sums of their detail rows; counting them too would double the
            // months and the grand total.
            if (bold) continue;
            // A key with no direct sum yields 0, so a month without movement must show as nothing,
            // and an amount in the wrong month fails.
            QCOMPARE(shown, direct.value(keyOf(r) + "|" + twoDigits(m)));
            months[size_t(m - 1)] += shown;
        }
        // Rounded month by month, the total differs by less than a unit a month.
        QVERIFY(qAbs(Whole(g->textMatrix(r, 14)) - total) <= 6);
        // The average comes from the unrounded total, so one unit of difference is allowed: 5.6
        // shows as 6, and 6 / 12 rounds to 1 while 5.6 / 12 rounds to 0.
        QVERIFY(qAbs(Whole(g->textMatrix(r, 15)) - qRound64(double(Whole(g->textMatrix(r, 14))) / divisor)) <= 1);
        if (!bold) {
            grand += Whole(g->textMatrix(r, 14));
            ++details;
        }
    }
    // Without this, a grid of nothing but bold rows would pass with no figure compared.
    QVERIFY(details > 0);
    QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));
    // Each detail row adds at most half a unit of rounding and the total another half, which stays
    // within the number of detail rows.
    for (int m = 1; m <= 12; ++m) QVERIFY(qAbs(Whole(t->textMatrix(2, 1 + m)) - months[size_t(m - 1)]) <= details);
    QVERIFY(qAbs(Whole(t->textMatrix(2, 14)) - grand) <= details);
}

// One row of the sales views, with the columns that do not matter here fixed. VALOR has to stay
// last: the fixture drops the last column to make the quantity-only rows.
db::Row factRow(const QString& company, const QString& month, const QString& family, const QString& item,
                const QString& customer, double qty, double value) {
    return {{"EMPRESA", company}, {"ANOMES", month}, {"FAMILIA", family}, {"COD_ITEM", item}, {"TIPOCLI", "C"},
            {"CLIENTE", customer}, {"UF", "SP"}, {"TIPOREPRESENTANTE", "R"}, {"REPRESENTANTE", "00101"},
            {"ZONAATUACAO", "01"}, {"QUANTIDADE", qty}, {"VALOR", value}};
}
// The CNPJ has 15 digits with a leading zero, so its root is characters 2 to 9: "012345678000199"
// gives 12345678. `person` is "F" for a person and a blank for a company.
db::Row partnerRow(const QString& code, const QString& name, const QString& cgc, const QString& person) {
    return {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", code}, {"AEMPR_NOME_ABREV", name}, {"AEMPR_CGC", cgc},
            {"AEMPR_CGC_CPF", person}};
}
} // namespace

// The demo database is opened once for the whole run, and init renews the session on it before
// each test. Tests that need known figures put a fixture database in its place.
class TstDbAnnualInvoicing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture database of its own, installed as the session's: customers
    // 00001 and 00002 share a CNPJ root, 00003 is a person; invoicing in the
    // server's current year (January, the server's month and December) and
    // the year before; company 03 is not the user's. `items` more items of
    // customer 00001 make the printout take pages.
    std::unique_ptr<test::TempDatabase> fixture(int items = 0) {
        return test::fixtureDatabase("VENDAS", [&](Database& db) {
            test::insertSalesFamilies(db, {"F1", "F2"});
            db::InsertRows(db, "VIEWDETALHEITEM", {{{"COD_ITEM", "I1"}, {"DESCITEM", "ITEM I1"}},
                                                    {{"COD_ITEM", "I2"}, {"DESCITEM", "ITEM I2"}}});
            db::InsertRows(db, "SUPAEMPR", {partnerRow("00001", "BETA", "012345678000199", " "),
                                             partnerRow("00002", "ALFA", "012345678000288", " "),
                                             partnerRow("00003", "PESSOA", "", "F")});
            // Taken from the server's clock, like the screens' own current year, so data and
            // screens agree on what the current year is.
            const QDate today = GetServerDate().date();
            QList<db::Row> rows;
            for (int y : {today.year() - 1, today.year()}) {
                const QString yy = QString::number(y);
                // Per year, customer 00001 has 1,007.40 in company 01, 00002 has 500 and 00003 has
                // 50, together 1,557.40. The 999 of company 03 is large enough to show in any sum
                // that forgets the company filter. In January the first and third rows fall in the
                // same month but keep separate items.
                rows << factRow("01", yy + "01", "F1", "I1", "00001", 120, 1000.4)
                     << factRow("01", yy + "12", "F1", "I1", "00002", 60, 500)
                     << factRow("01", yy + twoDigits(today.month()), "F1", "I2", "00001", 12, 7)
                     << factRow("01", yy + "01", "F2", "I2", "00003", 5, 50)
                     << factRow("03", yy + "01", "F2", "I2", "00001", 999, 999);
            }
            // Items P000, P001 and so on, each 10 in March of the previous year only, so the
            // current year's figures do not depend on `items`. Seventy of them add 700, for a year
            // of 2,257.40.
            for (int i = 0; i < items; ++i) {
                const QString item = QString("P%1").arg(i, 3, 10, QChar('0'));
                db::InsertRow(db, "VIEWDETALHEITEM", {{"COD_ITEM", item}, {"DESCITEM", "PRODUTO " + item}});
                rows << factRow("01", QString::number(today.year() - 1) + "03", "F2", item, "00001", 10, 10);
            }
            db::InsertRows(db, "VIEWFTFAMILIAITEM", rows);
            // The rows are changed in place once the full view has been filled: this view carries
            // the quantity but no VALOR.
            for (db::Row& r : rows) r.removeLast();
            db::InsertRows(db, "VIEWFTFAMILIAITEMEX", rows);
        }, ".");
    }

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, QStringLiteral("VENDAS"));
    }
    void init() { test::freshSession(*tdb); }

    // The views are the delivered order lines: a company's month is the
    // value of its invoices; the shipped quantity twin and the material
    // view hold the same; some customers share a CNPJ root.
    void demoViewsAgree() {
        Recordset rs = Session.db().openRecordset(
            "SELECT F.EMPRESA, F.ANOMES, SUM(F.VALORV) FROM VIEWFTDEMOSTRAFAT F GROUP BY F.EMPRESA, F.ANOMES");
        int months = 0;
        for (; !rs.eof(); rs.moveNext(), ++months) {
            // Codes may come back padded from CHAR columns and are trimmed before going into the
            // literals.
            const QString where = " WHERE EMPRESA = '" + rs.text(0).trimmed() + "' AND ANOMES = '" + rs.text(1).trimmed() + "'";
            // Compared in whole cents, because sums read as double can differ in their last bits.
            const qint64 cents = qRound64(rs.number(2) * 100);
            QCOMPARE(qRound64(Session.db().scalar("SELECT SUM(VALOR) FROM VIEWFTFAMILIAITEM" + where)->toDouble() * 100), cents);
            QCOMPARE(qRound64(Session.db().scalar("SELECT SUM(VALOR) FROM VIEWFTCOMCITEM" + where)->toDouble() * 100), cents);
        }
        // More than a year of company months, which also shows that the loop ran at all.
        QVERIFY(months > 12);
        QCOMPARE(WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTFAMILIAITEMEX"), WholeOf("SELECT SUM(QUANTIDADE) FROM VIEWFTFAMILIAITEM"));
        // Grouping by customer group differs from grouping by customer only if some companies
        // share a root, so the demo data has to contain such a pair.
        QVERIFY(Session.db().scalar("SELECT COUNT(*) FROM (SELECT SUBSTR(AEMPR_CGC, 2, 8) AS R FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' "
                                    "AND AEMPR_CGC_CPF = ' ' GROUP BY SUBSTR(AEMPR_CGC, 2, 8) HAVING COUNT(*) > 1) G")
                    ->toInt() > 0);
    }

    void productMatchesDirectSums_data() {
        // Three summaries, two kinds of family and two details: twelve rows.
        test::optionRows({"summary", "kind", "detail"}, {3, 2, 2}, "resumo %1, familia %2, detalhe %3");
    }
    void productMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, kind);
        QFETCH(int, detail);
        auto s = open<AnnualProductInvoicingScreen>(kPastYear);
        // Option 1 of the last group is "Mensal", which brings up the month columns that
        // checkAgainst reads. The returned texts are the messages shown on the way; none is
        // expected.
        const QStringList shown =
            test::queryWith(s.get(), {{"OptTipoFamilia", kind}, {"optQuantidade", detail}, {"optResumo", summary}, {u8("optOpçãoEmp"), 1}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        // On this screen the kind of family picks the view and the detail only picks the column
        // summed.
        QCOMPARE(s->view(), QString(kind ? "VIEWFTCOMCITEM" : "VIEWFTFAMILIAITEM"));
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(1, 2), detail ? QString("Valor Fat.") : QString("Qtde. Exp."));
        QCOMPARE(s->findChild<QLabel*>("lblFamilia")->text(), kind ? u8("Família de Materiais") : u8("Família de Vendas"));
        // The combined summary needs family and product in the key, as in "F1/I1", since one
        // product may occur under several families.
        const QString keyCol = summary == 0 ? "FAMILIA" : summary == 1 ? "COD_ITEM" : "FAMILIA || '/' || COD_ITEM";
        // The user's companies are 01 and 02.
        const QMap<QString, qint64> direct = directSums("SELECT " + keyCol + ", ANOMES, SUM(" + (detail ? "VALOR" : "QUANTIDADE") +
                                                        ") FROM " + s->view() + " WHERE ANOMES LIKE '" + kPastYear +
                                                        "%' AND EMPRESA IN ('01', '02') GROUP BY " + keyCol + ", ANOMES");
        bool bold = false;
        for (int r = 2; r < g->rows(); ++r) bold = bold || g->cellFontBoldAt(r, 0);
        // Group lines exist only in the combined summary; the other two list plain rows.
        QCOMPARE(bold, summary == 2);
        // In the combined summary a detail row shows only its product; the family is on the bold
        // row that closes its group, so the key is built by looking down from the row.
        checkAgainst(g, s->totals(), direct,
                     [g, summary](int r) {
                         return summary == 2 ? g->textMatrix(boldRowOf(g, r), 0) + "/" + g->textMatrix(r, 0) : g->textMatrix(r, 0);
                     },
                     12);
    }

    void customerMatchesDirectSums_data() {
        test::optionRows({"grouping", "summary", "detail"}, {2, 3, 2}, "cliente %1, resumo %2, detalhe %3");
    }
    void customerMatchesDirectSums() {
        QFETCH(int, grouping);
        QFETCH(int, summary);
        QFETCH(int, detail);
        auto s = open<AnnualCustomerInvoicingScreen>(kPastYear);
        const QStringList shown =
            test::queryWith(s.get(), {{"optCliente", grouping}, {"optQuantidade", detail}, {"optResumo", summary}, {u8("optOpçãoEmp"), 1}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        // Here the detail picks the view: quantities come from the twin without values.
        QCOMPARE(s->view(), QString(detail ? "VIEWFTFAMILIAITEM" : "VIEWFTFAMILIAITEMEX"));
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), grouping ? QString("Grupo") : QString("Cliente"));
        QCOMPARE(g->textMatrix(1, 14), detail ? QString("Valor Fat.") : QString("Qtde. Exp."));
        QCOMPARE(s->findChild<QRadioButton*>("optResumo_1")->text(), grouping ? u8("Grupo/Família") : u8("Cliente/Família"));
        // The direct statement groups on the same eight digits the screen shows as the group's
        // code.
        const QString keyExpr = grouping ? "SUBSTR(P.AEMPR_CGC, 2, 8)" : "V.CLIENTE";
        const QString detailExpr = summary == 1 ? " || '/' || V.FAMILIA" : summary == 2 ? " || '/' || V.COD_ITEM" : "";
        // The join to the partners supplies the CNPJ and keeps customers only. In group mode
        // persons are excluded, having no company root to be grouped under.
        const QMap<QString, qint64> direct = directSums(
            "SELECT " + keyExpr + detailExpr + ", V.ANOMES, SUM(V." + (detail ? "VALOR" : "QUANTIDADE") + ") FROM " + s->view() +
            " V, SUPAEMPR P WHERE P.AEMPR_TIPO = 'C' AND P.AEMPR_CODIGO = V.CLIENTE AND V.ANOMES LIKE '" + kPastYear +
            "%' AND V.EMPRESA IN ('01', '02')" + (grouping ? " AND P.AEMPR_CGC_CPF = ' '" : "") + " GROUP BY " + keyExpr +
            detailExpr + ", V.ANOMES");
        bool bold = false;
        for (int r = 2; r < g->rows(); ++r) bold = bold || g->cellFontBoldAt(r, 0);
        // Any summary below customer level has a bold line per customer or group, and only those
        // need the second key column.
        QCOMPARE(bold, summary != 0);
        QCOMPARE(g->colWidth(1) == 0, summary == 0);
        checkAgainst(g, s->totals(), direct,
                     [g, summary](int r) {
                         // Cells show code and name, as in "00001-BETA", while the direct sums
                         // know the code only, so each part is cut at its first hyphen. Column 0
                         // is filled on every row here, so there is no need to look for the bold
                         // one.
                         const QString key = g->textMatrix(r, 0).section('-', 0, 0);
                         return summary == 0 ? key : key + "/" + g->textMatrix(r, 1).section('-', 0, 0);
                     },
                     12);
    }

    // The year check of both screens.
    void yearCases() {
        auto a = open<AnnualProductInvoicingScreen>(QString());
        auto b = open<AnnualCustomerInvoicingScreen>(QString());
        // The two screens are handled as plain widgets, since the year field has the same object
        // name in both.
        for (QWidget* s : {static_cast<QWidget*>(a.get()), static_cast<QWidget*>(b.get())}) {
            auto* year = s->findChild<MaskEdit*>("txtEntregaInicial");
            for (const QString& typed : {QString(), QString("abc")}) {
                MsgBox::clearLog();
                year->clearValue();
                test::typeDate(year, typed);
                // value(0) gives an empty string when no box came up, so a missing message fails
                // the comparison instead of reading past the list.
                QCOMPARE(MsgBox::texts().value(0), u8("Ano inválido, formato incorreto."));
            }
            // Two digits are completed to a full year, and both centuries have to come out: 05 is
            // 2005, 95 is 1995.
            for (const auto& [typed, shown] : QList<std::pair<QString, QString>>{{"05", "2005"}, {"95", "1995"}}) {
                MsgBox::clearLog();
                year->clearValue();
                test::typeDate(year, typed);
                QVERIFY(MsgBox::texts().isEmpty());
                QCOMPARE(year->value(), shown);
            }
        }
    }

    // The server's current year: "Média" divides by the server's month;
    // "Mensal" hides the later months on the product screen only. A past
    // year divides by 12.
    void currentYear() {
        // Declared first and so destroyed last, after the fixture database and the screens made
        // below it.
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        const int current = GetServerDate().date().year();
        auto p = open<AnnualProductInvoicingScreen>(QString::number(current));
        auto c = open<AnnualCustomerInvoicingScreen>(QString::number(current));
        test::clickOption(p.get(), u8("optOpçãoEmp"), 1);
        test::clickOption(c.get(), u8("optOpçãoEmp"), 1);
        // One row per customer, so row 2 of the customer grid is the whole of customer 00001.
        test::clickOption(c.get(), "optResumo", 0);
        p->cmdConsultar()->click();
        c->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The date the product screen works with decides which months count as later.
        const QDate today = p->annual().today();
        QCOMPARE(p->annual().divisor(), today.month());
        QCOMPARE(c->annual().divisor(), today.month());
        for (int m = 1; m <= 12; ++m) {
            // Hidden means width 0. With the server in March, columns 5 to 13, April to December,
            // are hidden in the grid and its totals alike.
            QCOMPARE(p->grid()->colWidth(1 + m) == 0, m > today.month());
            QCOMPARE(p->totals()->colWidth(1 + m) == 0, m > today.month());
            QVERIFY(c->grid()->colWidth(1 + m) > 0);
        }
        // Customer 00001: 1.000,40 in January and 7 in the server's month,
        // one month when the server is in January (999 of company 03 left out).
        FlexGrid* g = c->grid();
        QCOMPARE(g->textMatrix(2, 0), QString("00001-BETA"));
        QCOMPARE(Whole(g->textMatrix(2, 2)), today.month() == 1 ? 1007 : 1000);
        QCOMPARE(Whole(g->textMatrix(2, 1 + today.month())), today.month() == 1 ? 1007 : 7);
        QCOMPARE(Whole(g->textMatrix(2, 14)), 1007);
        // Worked out from the unrounded 1,007.40: in March it is 335.8, shown as 336.
        QCOMPARE(Whole(g->textMatrix(2, 15)), qRound64(1007.4 / today.month()));
        QCOMPARE(c->totals()->colWidth(0), 0);
        // With the grid's second key column hidden, the label "Total Geral" in column 1 of the
        // totals takes over the width of column 0, so the months of both grids line up.
        QCOMPARE(c->totals()->colWidth(1), g->colWidth(0));
        // A past year: / 12.
        auto* year = c->findChild<MaskEdit*>("txtEntregaInicial");
        year->clearValue();
        test::typeDate(year, QString::number(current - 1));
        // The same screen is queried again, so the divisor has to follow the year typed and not
        // stay at the server's month: 1,007.40 / 12 is 83.95, shown as 84.
        c->cmdConsultar()->click();
        QCOMPARE(c->annual().divisor(), 12);
        QCOMPARE(Whole(g->textMatrix(2, 15)), qRound64(1007.4 / 12));
        // The screens go before the fixture database they read from.
        p.reset();
        c.reset();
    }

    // Group mode: persons left out, the root and the first name of its
    // customers in column 0, a bold line per group.
    void customerGroups() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<AnnualCustomerInvoicingScreen>(QString::number(GetServerDate().date().year() - 1));
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Each row becomes "column 0|column 1|total", with a star when it is bold, so one
        // comparison covers order, texts, sums and marking.
        QStringList rows;
        for (int r = 2; r < g->rows(); ++r)
            rows << g->textMatrix(r, 0) + "|" + g->textMatrix(r, 1) + "|" + g->textMatrix(r, 14) + (g->cellFontBoldAt(r, 0) ? "*" : "");
        // Both invoices of 00001 are in family F1, so 1,000.40 and 7 merge into one line of 1.007,
        // and the group line repeats it.
        QCOMPARE(rows, QStringList({"00001-BETA|F1-FAM F1|1.007", "00001-BETA||1.007*", "00002-ALFA|F1-FAM F1|500",
                                    "00002-ALFA||500*", "00003-PESSOA|F2-FAM F2|50", "00003-PESSOA||50*"}));
        test::clickOption(s.get(), "optCliente", 1);
        // The option alone has already refilled the grid; the query button is not clicked again.
        QCOMPARE(g->textMatrix(0, 0), QString("Grupo"));
        rows.clear();
        for (int r = 2; r < g->rows(); ++r)
            rows << g->textMatrix(r, 0) + "|" + g->textMatrix(r, 1) + "|" + g->textMatrix(r, 14) + (g->cellFontBoldAt(r, 0) ? "*" : "");
        // 1,007.40 and 500 make 1,507.40 under the shared root. The name is ALFA, first in the
        // alphabet, although it belongs to the higher code 00002. The person's 50 is gone from the
        // rows and from the total below.
        QCOMPARE(rows, QStringList({"12345678-ALFA|F1-FAM F1|1.507", "12345678-ALFA||1.507*"}));
        QCOMPARE(s->totals()->textMatrix(2, 14), QString("1.507"));
        QCOMPARE(s->findChild<QRadioButton*>("optResumo_2")->text(), QString("Grupo/Produto"));
        // A customer range beyond the data: no information.
        s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->setText("7");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
        // The typed 7 is padded to five digits, the form in which customer codes are stored.
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00007"));
        s.reset();
    }

    // Both layouts of the product report: header, bold family lines between
    // empty lines, the "Mensal" wrap at column 58 and the page break.
    void productPrint() {
        const test::SessionGuard sessionGuard;
        // Seventy more items push the report past one page.
        auto f = fixture(70);
        // The previous year, because the extra items exist only there and the average divides by a
        // fixed 12.
        auto s = open<AnnualProductInvoicingScreen>(QString::number(GetServerDate().date().year() - 1));
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("ano.pdf"));
        QVERIFY(p.pageCount() >= 2);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.1- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("EXPEDIÇÃO SOBRE VENDAS POR FAMÍLIA DE   VENDAS    - RESUMO POR : FAMÍLIA/PRODUTO")));
        // Nothing was chosen for the detail, so these are quantities: 120 and 60 of I1 make 180,
        // and 180 / 12 is 15.
        const int line = page.indexOf(QRegularExpression("^I1 +- ITEM I1 +180 +15$"));
        QVERIFY2(line >= 0, qPrintable(text));
        QCOMPARE(page[line].size(), 155);
        // The family line adds the 12 of I2 to the 180 of I1: 192, and 16 a month.
        const int family = page.indexOf(QRegularExpression("^F1 +- FAM F1 +192 +16$"));
        QVERIFY(family > 0);
        QVERIFY(page[family - 1].trimmed().isEmpty() && page[family + 1].trimmed().isEmpty());
        bool bold = false;
        // Boldness is not visible in the page's text, so it is read from the printed pieces; the
        // family line is the one starting with its code.
        for (const auto& pt : p.transcript())
            if (pt.text.startsWith("F1 ")) bold = pt.bold;
        QVERIFY(bold);
        // Page 2 opens with the same header.
        QVERIFY(p.pageText(2).join('\n').contains(QRegularExpression(u8("PÁGINA : +2\\b"))));
        QVERIFY(p.pageText(p.pageCount()).join('\n').contains("TOTAL GERAL"));
        // "Mensal": two lines a row, the second from column 58.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        Printer& p2 = test::printToPdf(s->cmdImprimir(), dir.filePath("mensal.pdf"));
        const QStringList monthly = p2.pageText(1);
        const int row = monthly.indexOf(QRegularExpression("^I1 +- ITEM I1 +120 .*"));
        QVERIFY2(row >= 0, qPrintable(monthly.join('\n')));
        // 57 columns of texts and seven months of 14 columns each fill the line to 155.
        QCOMPARE(monthly[row].size(), 155);
        QVERIFY(monthly[row + 1].startsWith(QString(57, ' ')) && !monthly[row + 1].at(57).isSpace() == false);
        // Total and average close the second line, right-aligned in fields of 14: twelve blanks
        // come before the two digits of 15.
        QVERIFY(monthly[row + 1].trimmed().endsWith("180            15"));
        s.reset();
    }

    // Both layouts of the customer report, and its export.
    void customerPrintAndExport() {
        const test::SessionGuard sessionGuard;
        auto f = fixture(70);
        auto s = open<AnnualCustomerInvoicingScreen>(QString::number(GetServerDate().date().year() - 1));
        // One line per customer and product, which the seventy items of customer 00001 turn into
        // several pages.
        test::clickOption(s.get(), "optResumo", 2);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("ano.pdf"));
        QVERIFY(p.pageCount() >= 2);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.4- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("FATURAMENTO ANUAL POR CLIENTE/FAMÍLIA - RESUMO POR : CLIENTE/PRODUTO")));
        QVERIFY(text.contains(u8("CLIENTE DE: 00000 ATÉ 99999")));
        // The product starts at column 28, after a ten-character customer and 17 blanks. Unlike
        // the product report this one starts out with values: 1,000.40 shows as 1.000, and a
        // twelfth of it as 83.
        const int line = page.indexOf(QRegularExpression("^00001-BETA {17}I1-ITEM I1 +1.000 +83$"));
        QVERIFY2(line >= 0, qPrintable(text));
        QCOMPARE(page[line].size(), 155);
        QVERIFY(p.pageText(2).join('\n').contains(QRegularExpression(u8("PÁGINA : +2\\b"))));
        const QStringList last = p.pageText(p.pageCount());
        // 00003 is the last customer, so its group line is on the last page: 50 for the year, 50 /
        // 12 rounded to 4.
        const int sub = last.indexOf(QRegularExpression("^00003-PESSOA +50 +4$"));
        QVERIFY2(sub > 0, qPrintable(last.join('\n')));
        QVERIFY(last[sub - 1].trimmed().isEmpty() && last[sub + 1].trimmed().isEmpty());
        QVERIFY(last.join('\n').contains(QRegularExpression("TOTAL GERAL +2.257 +188")));
        // "Mensal": January to July, then from column 58 August to December, total, average.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        Printer& p2 = test::printToPdf(s->cmdImprimir(), dir.filePath("mensal.pdf"));
        const QStringList monthly = p2.pageText(1);
        // January's figure ends at column 71, the first of the fields of 14 after column 57: 27
        // columns up to the product, 10 for its text, 29 blanks and the five characters of 1.000.
        const int row = monthly.indexOf(QRegularExpression("^00001-BETA {17}I1-ITEM I1 {29}1.000 .*"));
        QVERIFY2(row >= 0, qPrintable(monthly.join('\n')));
        QCOMPARE(monthly[row].size(), 57 + 7 * 14);
        QVERIFY(monthly[row + 1].startsWith(QString(57, ' ')));
        // With no sales of I1 to this customer after January, the second line still carries the
        // year's total and average.
        QVERIFY(monthly[row + 1].endsWith("1.000            83"));
        // The export: both heading rows and every row.
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("ANUAL.TXT")).split('\n');
        // The file ends with a line break, so the split leaves one empty piece at the end. The
        // grid's row count already includes its two heading rows, which puts the first customer at
        // lines[2].
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        QVERIFY(lines[2].startsWith("00001-BETA"));
        s.reset();
    }

    // The existence check reads on a connection of its own while the main
    // statement runs on the screen's: the rows are the same, and no result
    // stays open on the screen's connection after a run, whether it showed
    // rows, found nothing or failed. A failed check is trapped as any read:
    // its box, the screen usable, the next run whole.
    void existenceCheckBesideTheMainRead() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = open<AnnualCustomerInvoicingScreen>(QString::number(GetServerDate().date().year() - 1));
        test::clickOption(s.get(), "optResumo", 0);
        // Static, so that the hook can reach them without capturing anything. The counter and the
        // switch are atomic because the check runs beside the main statement and may do so on
        // another thread.
        static QString existence;
        static const Database* screenDb = nullptr;
        static std::atomic<int> checkedElsewhere{0};
        static std::atomic<bool> failCheck{false};
        // Both are set before the hook is installed, so no statement is compared with
        // half-prepared values.
        existence = s->existenceSql();
        screenDb = &Session.db();
        checkedElsewhere = 0;
        Database::setStatementHook([](const Database& db, const QString& sql) {
            // Only the exact text of the existence check counts, so the main statement and any
            // other read pass untouched, also while failCheck is on.
            if (sql != existence) return;
            if (&db != screenDb) ++checkedElsewhere;
            if (failCheck) throw KpxError(3146, QStringLiteral("Falha de teste na verificação"), QStringLiteral("ODBC"));
        });
        // Takes the hook out even when a check returns early; otherwise it would stay in place for
        // the tests that follow.
        const auto unhook = qScopeGuard([] { Database::setStatementHook(nullptr); });
        auto rowsShown = [&] {
            QStringList rows;
            for (int r = 2; r < s->grid()->rows(); ++r) rows << s->grid()->textMatrix(r, 0) + "|" + s->grid()->textMatrix(r, 14);
            return rows;
        };
        const QStringList expected{"00001-BETA|1.007", "00002-ALFA|500", "00003-PESSOA|50"};

        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(rowsShown(), expected);
        // The check ran exactly once, and on a Database object other than the session's.
        QCOMPARE(checkedElsewhere.load(), 1);
        QVERIFY(!Session.db().readsOpen());

        // On for this one click only. The error is thrown where the check's statement runs, so it
        // has to travel from the second connection to the screen's own error box.
        failCheck = true;
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        failCheck = false;
        QVERIFY2(MsgBox::texts().join('|').contains(u8("Falha de teste na verificação")), qPrintable(MsgBox::texts().join('|')));
        QVERIFY(s->cmdConsultar()->isEnabled());
        QVERIFY(!Session.db().readsOpen());

        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The same rows as in the first run: the failure left nothing behind that shortens or
        // repeats them.
        QCOMPARE(rowsShown(), expected);

        // Customers beyond the data: nothing found, nothing left open.
        s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->setText("7");
        // Taken again after the customer range changed, so the hook compares with the statement
        // the screen builds now. From here only the message and the open reads are checked, not
        // the counter.
        existence = s->existenceSql();
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
        QVERIFY(!Session.db().readsOpen());
        s.reset();
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<AnnualProductInvoicingScreen>("1211"));
        QVERIFY(test::opensAs<AnnualCustomerInvoicingScreen>("1214"));
    }
};

QTEST_MAIN(TstDbAnnualInvoicing)
#include "tst_db_annual_invoicing.moc"
