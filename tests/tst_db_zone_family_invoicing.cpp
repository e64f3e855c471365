// Invoicing and shipments by zone, representative and customer per sales
// family, and month by month per zone and representative, driven as a user
// drives them: on the demo data against direct sums, on small fixtures of
// their own (120 families, a month that is no month, a month without
// invoicing) and on paper.
#include <QLineEdit>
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
#include "register_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "zone_family_invoicing.h"
#include "zone_period_invoicing.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
QString q(const QString& code) { return SqlQuote(code.trimmed()); }

template <class Screen>
std::unique_ptr<Screen> open(const QString& from, const QString& to) {
    return test::showMonthPair<Screen>(from, to, 1100);
}
bool underlined(FlexGrid* g, int r, int c) {
    g->setRow(r);
    g->setCol(c);
    return g->cellFontUnderline();
}
QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
QString code5(int n) { return QString::number(n).rightJustified(5, '0'); }
QString family(int n) { return QStringLiteral("F%1").arg(n, 3, 10, QChar('0')); }

// Company 01 for the user, zones Z1 and Z2, representatives and families
// with names, and the given invoicing rows of both views.
std::unique_ptr<test::TempDatabase> fixture(const QList<db::Row>& byFamily, const QList<db::Row>& byRegion, int families = 9) {
    return test::fixtureDatabase(kUser, [&](Database& db) {
        test::insertZones(db, {"Z1", "Z2"});
        QList<db::Row> fams, reps;
        for (int f = 1; f <= families; ++f)
            fams << db::Row{{"FAMILIA", family(f)}, {"DESCFAMILIA", "FAMILIA " + family(f)}, {"DESCABREVFAM", "FAM " + family(f)}};
        for (int r = 1; r <= 3; ++r)
            reps << db::Row{{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", code5(r)}, {"AEMPR_NOME_ABREV", "REP " + QString::number(r)},
                            {"AEMPR_RAZAO_SOCIAL", "REPRESENTANTE " + QString::number(r)}, {"AEMPR_STATUS", "01"}};
        db::InsertRows(db, "VIEWDETALHEFVENDAS", fams);
        db::InsertRows(db, "SUPAEMPR", reps);
        if (!byFamily.isEmpty()) db::InsertRows(db, "VIEWFTREPFAMITEM", byFamily);
        if (!byRegion.isEmpty()) db::InsertRows(db, "VIEWFTREGIAOREP", byRegion);
    }, ".");
}
db::Row famLine(const QString& month, const QString& zone, int rep, int customer, const QString& fam, double qty, double value) {
    return {{"EMPRESA", "01"}, {"ANOMES", month},       {"TIPO", "F"},          {"ZONA", zone},
            {"TIPOREP", "R"},  {"REPRESENTANTE", code5(rep)}, {"TIPOCLI", "C"}, {"CLIENTE", code5(customer)},
            {"FAMILIA", fam},  {"COD_ITEM", "I1"},      {"QUANTIDADE", qty},    {"VALOR", value}};
}
db::Row regionLine(const QString& month, const QString& zone, int rep, double qty, double value) {
    return {{"ANOMES", month}, {"EMPRESA", "01"}, {"TIPOREPRESENTANTE", "R"}, {"REPRESENTANTE", code5(rep)},
            {"TIPOCLI", "C"},  {"CLIENTE", code5(rep)}, {"UF", "SP"}, {"ZONAATUACAO", zone}, {"MUNICIPIO", "CAMPINAS"},
            {"NUMNOTAS", 1},   {"QUANTIDADE", qty}, {"VALOR", value}};
}
QStringList body(const Printer& p) { return test::transcriptTexts(p); }
} // namespace

class TstDbZoneFamilyInvoicing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() { tdb = test::openDemoSession(5, kUser); }
    void init() { test::freshSession(*tdb); }

    // The demo's regional view: the invoiced lines per customer with the
    // customer's place; customers over several municipalities of a state
    // and over several families; a few value-only rows.
    void demoViews() {
        QCOMPARE(WholeOf("SELECT SUM(VALOR) FROM VIEWFTREGIAOREP WHERE QUANTIDADE <> 0"),
                 WholeOf("SELECT SUM(VALOR) FROM VIEWFTFAMILIAITEM"));
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTREGIAOREP WHERE QUANTIDADE = 0") > 0);
        QVERIFY(WholeOf("SELECT COUNT(DISTINCT MUNICIPIO) FROM VIEWFTREGIAOREP WHERE UF = 'SP'") > 1);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM (SELECT CLIENTE FROM VIEWFTREPFAMITEM GROUP BY CLIENTE "
                        "HAVING COUNT(DISTINCT FAMILIA) > 1) X") > 0);
    }

    // Every summary with either detail over half a year of the demo, with
    // every family shown: the first row's family cells and total against
    // direct sums, the order of the subtotals, "Total Geral" against the
    // detail rows.
    void familyCrossTab_data() {
        test::optionCases({{"summary", "resumo", 3}, {"detail", "detalhe", 2}});
    }
    void familyCrossTab() {
        QFETCH(int, summary);
        QFETCH(int, detail);
        auto s = open<ZoneFamilyInvoicingScreen>("012026", "062026");
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optQuantidade", detail);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        const int n = s->pivot().count();
        QVERIFY(n >= 2);
        QCOMPARE(g->cols(), n + 3);
        QCOMPARE(g->textMatrix(1, 1), detail == 1 ? QString("Valor Fat.") : QString("Qtde. Exp."));
        QCOMPARE(g->textMatrix(0, n + 2), QString("Total Geral"));
        QVERIFY(g->colWidth(2) > 0);
        // The first row's keys: its own code and those of the subtotals after it.
        const QString code = g->textMatrix(2, 0);
        QString rep, zone;
        int r = 3;
        if (summary >= 1) {
            while (!g->cellFontBoldAt(r, 0)) ++r;
            if (summary == 2) {
                rep = g->textMatrix(r, 0);
                QVERIFY(!underlined(g, r, 0));
                while (!underlined(g, r, 0)) {
                    ++r;
                    QVERIFY(r < g->rows());
                }
                QVERIFY(g->cellFontBoldAt(r, 0));
            }
            zone = g->textMatrix(r, 0);
        }
        QString where = QStringLiteral(" WHERE TIPO = 'F' AND ANOMES BETWEEN '202601' AND '202606' ");
        if (summary == 0) where += " AND ZONA = " + q(code);
        if (summary == 1) where += " AND REPRESENTANTE = " + q(code) + " AND ZONA = " + q(zone);
        if (summary == 2) where += " AND CLIENTE = " + q(code) + " AND REPRESENTANTE = " + q(rep) + " AND ZONA = " + q(zone);
        const QString measure = detail == 1 ? "VALOR" : "QUANTIDADE";
        for (int k = 0; k < n; ++k)
            QCOMPARE(Whole(g->textMatrix(2, 2 + k)),
                     WholeOf("SELECT SUM(" + measure + ") FROM VIEWFTREPFAMITEM" + where + " AND FAMILIA = " + q(s->pivot().code(k))));
        QCOMPARE(Whole(g->textMatrix(2, n + 2)), WholeOf("SELECT SUM(" + measure + ") FROM VIEWFTREPFAMITEM" + where));
        // "Total Geral": the sum of the detail rows, and of the view.
        qint64 rows = 0;
        for (int i = 2; i < g->rows(); ++i)
            if (!g->cellFontBoldAt(i, 0)) rows += Whole(g->textMatrix(i, n + 2));
        const qint64 grand = Whole(t->textMatrix(2, n + 2));
        QVERIFY(qAbs(rows - grand) <= g->rows());
        QCOMPARE(grand, WholeOf("SELECT SUM(" + measure + ") FROM VIEWFTREPFAMITEM WHERE TIPO = 'F' AND ANOMES BETWEEN '202601' AND '202606'"));
        QCOMPARE(t->textMatrix(2, 1), QString("Total Geral"));
        // The last row closes the last zone.
        QVERIFY(summary == 0 || g->cellFontBoldAt(g->rows() - 1, 0));
        QCOMPARE(underlined(g, g->rows() - 1, 0), summary == 2);
        // "Geral" hides the family columns of both grids.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 0);
        QCOMPARE(g->colWidth(2), 0);
        QCOMPARE(t->colWidth(2), 0);
        QVERIFY(g->colWidth(n + 2) > 0);
    }

    // The range messages: families to the final box, zones to the initial one.
    void familyChecks() {
        auto s = open<ZoneFamilyInvoicingScreen>("012026", "032026");
        s->findChild<QLineEdit*>("txtFamiliaInicial")->setText("B");
        s->findChild<QLineEdit*>("txtFamiliaFinal")->setText("A");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Família inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QTRY_COMPARE(focusName(), QString("txtFamiliaFinal"));
        MsgBox::clearLog();
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoInicial"))->setText("B");
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoFinal"))->setText("A");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Zona de Atuação inicial deverá ser menor que o final")});
        QTRY_COMPARE(focusName(), QString(u8("txtZonaAtuaçãoInicial")));
        MsgBox::clearLog();
        s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->setText("12");
        s->cmdLimpar()->click();
        QCOMPARE(s->findChild<QLineEdit*>("txtFamiliaFinal")->text(), QString("ZZZZZZZZZZ"));
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00000"));
    }

    // 120 families: the first 119 get columns, the statement is kept to
    // them and the user is told; nothing of the 120th reaches a total.
    void moreFamiliesThanColumns() {
        QList<db::Row> lines;
        for (int f = 1; f <= 120; ++f) lines << famLine("202501", "Z1", 1, 1, family(f), f, f);
        auto fx = fixture(lines, {}, 120);
        auto s = open<ZoneFamilyInvoicingScreen>("012025", "012025");
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 122);
        QCOMPARE(g->textMatrix(1, 120), QString("F119"));
        // 1 + ... + 119 = 7140.
        QCOMPARE(g->textMatrix(2, 121), QString("7.140"));
        QCOMPARE(s->totals()->textMatrix(2, 121), QString("7.140"));
        QVERIFY(s->mainSql(s->pivot().boundClause("VIEWFTREPFAMITEM.FAMILIA")).contains("FAMILIA <= 'F119"));
        tdb->makeSession();
    }

    // Printouts with 9 families: "Família" prints two lines a row (six
    // amounts, then 29 blanks, three amounts and the total), "Geral" one
    // line of 155 with the total at its end; the header's three lines.
    void familyPrint_data() {
        QTest::addColumn<int>("families");
        QTest::newRow("Familia") << 1;
        QTest::newRow("Geral") << 0;
    }
    void familyPrint() {
        QFETCH(int, families);
        QList<db::Row> lines;
        for (int f = 1; f <= 9; ++f) {
            lines << famLine("202501", "Z1", 1, 1, family(f), f, 1000 * f);
            lines << famLine("202501", "Z2", 2, 2, family(f), f, 100 * f);
        }
        auto fx = fixture(lines, {});
        auto s = open<ZoneFamilyInvoicingScreen>("012025", "012025");
        test::clickOption(s.get(), "optResumo", 1);
        test::clickOption(s.get(), u8("optOpçãoEmp"), families);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("familia.pdf"));
        const QStringList text = body(p);
        QVERIFY2(text.filter(families ? u8("FATURAMENTO POR ZONA DE ATUAÇÃO/REPRESENTANTE X FAMÍLIA")
                                      : u8("FATURAMENTO POR ZONA DE ATUAÇÃO/REPRESENTANTE"))
                         .size() == 1,
                 qPrintable(text.join('\n')));
        QVERIFY(text.filter(u8("PERÍODO DE: 1/2025 ATÉ 1/2025 EMPRESA DE: 00 ATÉ 99 ZONA DE ATUAÇÃO DE:")).size() == 1);
        const int row = text.indexOf(QRegularExpression("^00001 - REP 1 .*"));
        QVERIFY2(row >= 0, qPrintable(text.join('\n')));
        if (families) {
            QCOMPARE(text[row].size(), 155);
            QCOMPARE(text[row], PadRight("00001 - REP 1", 29) + AlignRight("1.000", 21) + AlignRight("2.000", 21) +
                                    AlignRight("3.000", 21) + AlignRight("4.000", 21) + AlignRight("5.000", 21) +
                                    AlignRight("6.000", 21));
            QCOMPARE(text[row + 1], QString(29, ' ') + AlignRight("7.000", 21) + AlignRight("8.000", 21) +
                                        AlignRight("9.000", 21) + AlignRight("45.000", 21));
            const int heading = text.indexOf(QRegularExpression("^ZONA/REPRESENTANTE +FAM F001.*"));
            QVERIFY(heading >= 0);
            QVERIFY(text[heading + 1].startsWith(QString(29, ' ') + AlignRight("FAM F007", 21)));
            QCOMPARE(text[heading + 2], QString(29, ' ') + AlignRight("VALOR FAT.", 21).repeated(6));
        } else {
            QCOMPARE(text[row], PadRight("00001 - REP 1", 29) + QString(105, ' ') + AlignRight("45.000", 21));
            QVERIFY(text.contains(PadRight(u8("ZONA/REPRESENTANTE"), 134) + AlignRight("TOTAL GERAL", 21)));
        }
        // The zone subtotal in bold between empty lines; the totals bold.
        bool zoneBold = false, totalBold = false;
        for (const auto& pt : p.transcript()) {
            if (pt.text.startsWith("Z1    - ZONA Z1")) zoneBold = pt.bold;
            if (pt.text.startsWith("TOTAL GERAL")) totalBold = pt.bold;
        }
        QVERIFY(zoneBold);
        QVERIFY(totalBold);
        // Empty lines show on the page only.
        const QStringList page = p.pageText(1);
        const int zone = page.indexOf(QRegularExpression("^Z1    - ZONA Z1.*"));
        QVERIFY2(zone > 0, qPrintable(page.join('\n')));
        QCOMPARE(page[zone - 1].trimmed(), QString());
        QCOMPARE(page[zone + (families ? 2 : 1)].trimmed(), QString());
        tdb->makeSession();
    }

    // A row of several lines never starts where its lines would pass the
    // page foot.
    void familyRowsKeptWhole() {
        QList<db::Row> lines;
        for (int f = 1; f <= 20; ++f)
            for (int c = 1; c <= 12; ++c) lines << famLine("202501", "Z1", 1, c, family(f), f, f);
        auto fx = fixture(lines, {}, 20);
        auto s = open<ZoneFamilyInvoicingScreen>("012025", "012025");
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printReport(s.get(), 30, dir.filePath("paginas.pdf"), [&](Report& r) { s->printBody(r); });
        QVERIFY(p.pageCount() >= 2);
        // Every customer row (four lines) starts and ends on one page.
        const QRegularExpression rowStart("^000\\d\\d - ");
        int first = -1;
        for (const auto& pt : p.transcript()) {
            if (rowStart.match(pt.text).hasMatch()) first = pt.page;
            else if (!pt.text.startsWith(QString(29, ' ')) || pt.text.contains("FAM") || pt.text.contains("VALOR")) first = -1;
            else if (first >= 0) QCOMPARE(pt.page, first);
        }
        tdb->makeSession();
    }

    // ---------------------------------------------------------------- by month
    // One month (5 columns) and twelve; a representative's three rows
    // against direct sums; a month without invoicing shows 0; value-only
    // rows stay out; the zone's bold rows close it.
    void periodGrid_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("cols");
        QTest::newRow("um mês") << "032025" << "032025" << 5;
        QTest::newRow("doze meses") << "012025" << "122025" << 16;
    }
    void periodGrid() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, cols);
        auto fx = fixture({}, {regionLine("202501", "Z1", 1, 10, 1000), regionLine("202503", "Z1", 1, 4, 500),
                               regionLine("202503", "Z1", 1, 0, 77), regionLine("202503", "Z1", 2, 5, 250),
                               regionLine("202503", "Z2", 3, 2, 90)});
        auto s = open<ZonePeriodInvoicingScreen>(from, to);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), cols);
        const int march = from == "032025" ? 3 : 5;
        QCOMPARE(g->textMatrix(0, march), QString::fromUtf8("Março/2025"));
        QCOMPARE(g->textMatrix(0, cols - 1), QString("Total"));
        // Representative 00001: three rows.
        QCOMPARE(g->textMatrix(1, 0), QString("00001"));
        QCOMPARE(g->textMatrix(1, 1), QString("REP 1"));
        QCOMPARE(g->textMatrix(1, 2), QString("Faturado"));
        QCOMPARE(g->textMatrix(2, 0), QString("     "));
        QCOMPARE(g->textMatrix(2, 2), QString("Expedido"));
        QCOMPARE(g->textMatrix(3, 2), QString::fromUtf8("Unitário"));
        QCOMPARE(Whole(g->textMatrix(1, march)),
                 WholeOf("SELECT SUM(VALOR) FROM VIEWFTREGIAOREP WHERE REPRESENTANTE = '00001' AND ANOMES = '202503' AND QUANTIDADE <> 0"));
        QCOMPARE(g->textMatrix(1, march), QString("500"));
        QCOMPARE(g->textMatrix(2, march), QString("4"));
        QCOMPARE(g->textMatrix(3, march), QString("125,00"));
        if (cols == 16) {
            QCOMPARE(g->textMatrix(1, 4), QString("0"));  // February: nothing
            QCOMPARE(g->textMatrix(3, 4), QString("0,00"));
            QCOMPARE(g->textMatrix(1, cols - 1), QString("1.500"));
            QCOMPARE(g->textMatrix(3, cols - 1), QString("107,14"));
        }
        // Representatives 1 and 2, then zone Z1's three bold rows.
        QCOMPARE(g->textMatrix(4, 0), QString("00002"));
        QCOMPARE(g->textMatrix(7, 0), QString("Z1"));
        QVERIFY(g->cellFontBoldAt(7, 0) && g->cellFontBoldAt(9, 3));
        QVERIFY(!g->cellFontBoldAt(6, 0));
        QCOMPARE(g->textMatrix(7, march), QString("750"));
        QCOMPARE(g->textMatrix(9, march), QString("83,33"));
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(1, 1), QString("Total Geral"));
        QCOMPARE(t->textMatrix(1, march), QString("840"));
        QCOMPARE(t->textMatrix(2, march), QString("11"));
        // By zone: one group per zone, no bold rows.
        test::clickOption(s.get(), "optResumo", 0);
        QCOMPARE(g->textMatrix(1, 0), QString("Z1"));
        QCOMPARE(g->textMatrix(4, 0), QString("Z2"));
        QCOMPARE(g->rows(), 7);
        QVERIFY(!g->cellFontBoldAt(1, 0));
        QCOMPARE(g->textMatrix(0, 1), u8("Zona de Atuação"));
        tdb->makeSession();
    }

    // At most 120 months; the zone message goes to the final zone box.
    void periodChecks() {
        auto s = open<ZonePeriodInvoicingScreen>("012017", "122026");
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "012027");
        QCOMPARE(MsgBox::texts(), QStringList{u8("O intervalo de meses deverá ser no máximo de 10 anos. Verifique e corrija")});
        QTRY_COMPARE(focusName(), QString("txtEntregaFinal"));
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("O intervalo de meses deverá ser no máximo de 10 anos. Verifique e corrija")});
        MsgBox::clearLog();
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "122026");
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoInicial"))->setText("Z1");
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoFinal"))->setText("A1");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(),
                 QStringList{u8("O Código da Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QTRY_COMPARE(focusName(), QString(u8("txtZonaAtuaçãoFinal")));
        MsgBox::clearLog();
        // 120 months of the demo: 124 columns.
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoInicial"))->setText("");
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoFinal"))->setText("ZZ");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(s->grid()->cols(), 124);
        QCOMPARE(Whole(s->totals()->textMatrix(1, 123)),
                 WholeOf("SELECT SUM(VALOR) FROM VIEWFTREGIAOREP WHERE QUANTIDADE <> 0 AND ANOMES BETWEEN '201701' AND '202612'"));
    }

    // A month text that is no month of the period has no column: it is
    // left out of every figure and the user is told.
    void monthWithoutColumn() {
        auto fx = fixture({}, {regionLine("202501", "Z1", 1, 10, 1000), regionLine("202513", "Z1", 1, 3, 300)});
        auto s = open<ZonePeriodInvoicingScreen>("012025", "022026");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
        QCOMPARE(s->unplacedRows(), 1);
        QCOMPARE(s->totals()->textMatrix(1, s->totals()->cols() - 1), QString("1.000"));
        QCOMPARE(s->grid()->textMatrix(1, s->grid()->cols() - 1), QString("1.000"));
        tdb->makeSession();
    }

    // Twelve months print three lines a row (6, 6 and 1 figures); the
    // second and third lines of a group only their kind at 34 to 47; the
    // zone's bold rows between empty lines; the totals bold.
    void periodPrint() {
        auto fx = fixture({}, {regionLine("202501", "Z1", 1, 10, 1000), regionLine("202503", "Z1", 2, 5, 250),
                               regionLine("202503", "Z2", 3, 2, 90)});
        auto s = open<ZonePeriodInvoicingScreen>("012025", "122025");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("periodo.pdf"));
        const QStringList text = body(p);
        QVERIFY2(text.filter(u8("EXPEDIÇÃO/FATURAMENTO POR ZONA DE ATUAÇÃO/REPRESENTANTE")).size() >= 1, qPrintable(text.join('\n')));
        const int row = text.indexOf(QRegularExpression("^00001 - REP 1 .*"));
        QVERIFY2(row >= 0, qPrintable(text.join('\n')));
        QCOMPARE(text[row], PadRight("00001 - REP 1", 33) + PadRight("Faturado", 14) + AlignRight("1.000", 18) +
                                QString(AlignRight("0", 18)).repeated(5));
        QCOMPARE(text[row + 1], QString(47, ' ') + QString(AlignRight("0", 18)).repeated(6));
        QCOMPARE(text[row + 2], QString(47, ' ') + AlignRight("1.000", 18));
        QCOMPARE(text[row + 3], QString(33, ' ') + PadRight("Expedido", 14) + AlignRight("10", 18) + QString(AlignRight("0", 18)).repeated(5));
        const QStringList page = p.pageText(1);
        const int zone = page.indexOf(QRegularExpression("^Z1    - ZONA Z1.*"));
        QVERIFY2(zone > 0, qPrintable(page.join('\n')));
        QCOMPARE(page[zone - 1].trimmed(), QString());
        QVERIFY(!page[zone + 8].trimmed().isEmpty());
        QCOMPARE(page[zone + 9].trimmed(), QString());
        QVERIFY(page[zone + 10].startsWith("00003 - REP 3"));
        QVERIFY(text.indexOf(QRegularExpression("^ZONA/REPRESENTANTE +Janeiro/2025.*")) >= 0);
        bool zoneBold = false, totalBold = false;
        for (const auto& pt : p.transcript()) {
            if (pt.text.startsWith("Z1    - ZONA Z1")) zoneBold = pt.bold;
            if (pt.text.startsWith("TOTAL GERAL")) totalBold = pt.bold;
        }
        QVERIFY(zoneBold);
        QVERIFY(totalBold);
        QVERIFY(text.indexOf(QRegularExpression("^TOTAL GERAL {22}Faturado +1\\.000.*")) >= 0);
        tdb->makeSession();
    }

    // The menu opens both screens; a grid goes to a text file.
    void exportAndMenu() {
        registerInvoicingScreens();
        for (const char* code : {"1224", "1225"}) {
            std::unique_ptr<QWidget> w(FindScreen(code)());
            QVERIFY(qobject_cast<QueryScreen*>(w.get()));
        }
        auto s = open<ZonePeriodInvoicingScreen>("012026", "032026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        QVERIFY(test::exportedFile(s->cmdGeraArq(), dir.filePath("PERIODO.TXT")).contains("Faturado"));
    }
};

QTEST_MAIN(TstDbZoneFamilyInvoicing)
#include "tst_db_zone_family_invoicing.moc"
