// Invoicing by representative and region (state, zone, municipality) with
// monthly means, driven as a user drives it: on the demo data against
// direct sums, on a small fixture of its own (two companies, two states,
// two zones, a company the user may not see, customers by family), on
// paper and into a file.
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "pick_list.h"
#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "rep_region_invoicing.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
// An amount as shown ("8.623,45"), in whole units.
qint64 Money(const QString& shown) { return qRound64(QString(shown).remove('.').replace(',', '.').toDouble()); }
QString code5(int n) { return QString::number(n).rightJustified(5, '0'); }
QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

std::unique_ptr<RepRegionInvoicingScreen> open(const QString& from, const QString& to, int level = 2) {
    auto s = test::showScreen<RepRegionInvoicingScreen>(1100);
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), from);
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), to);
    if (level != 2) test::clickOption(s.get(), "optResumo", level);
    return s;
}
QLineEdit* box(QWidget* s, const char* name) { return s->findChild<QLineEdit*>(u8(name)); }

struct Sale {
    const char* company;
    const char* month;
    int rep, customer;
    const char* uf;
    const char* zone;
    const char* town;
    int notes;
    double value;
};
db::Row regionRow(const Sale& s) {
    return {{"ANOMES", s.month}, {"EMPRESA", s.company}, {"TIPOREPRESENTANTE", "R"}, {"REPRESENTANTE", code5(s.rep)},
            {"TIPOCLI", "C"},    {"CLIENTE", code5(s.customer)}, {"UF", s.uf}, {"ZONAATUACAO", s.zone},
            {"MUNICIPIO", s.town}, {"NUMNOTAS", s.notes}, {"QUANTIDADE", 1}, {"VALOR", s.value}};
}
db::Row familyRow(const char* month, int rep, int customer, const char* zone, const char* family, double value) {
    return {{"EMPRESA", "01"}, {"ANOMES", month}, {"TIPO", "F"}, {"ZONA", zone}, {"TIPOREP", "R"},
            {"REPRESENTANTE", code5(rep)}, {"TIPOCLI", "C"}, {"CLIENTE", code5(customer)}, {"FAMILIA", family},
            {"COD_ITEM", "I1"}, {"QUANTIDADE", 1}, {"VALOR", value}, {"DESCREP", "REP"}};
}

// Companies 01 and 02 for the user (03 not), zones Z1 to Z3, four
// representatives with names.
std::unique_ptr<test::TempDatabase> fixture(const QList<Sale>& sales, const QList<db::Row>& families = {}) {
    return test::fixtureDatabase(kUser, {"01", "02"}, [&](Database& db) {
        test::insertZones(db, {"Z1", "Z2", "Z3"});
        QList<db::Row> reps, rows;
        for (int r = 1; r <= 4; ++r)
            reps << db::Row{{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", code5(r)}, {"AEMPR_NOME_ABREV", "REP " + QString::number(r)},
                            {"AEMPR_RAZAO_SOCIAL", "REPRESENTANTE " + QString::number(r)}, {"AEMPR_STATUS", "01"}};
        db::InsertRows(db, "SUPAEMPR", reps);
        for (const Sale& s : sales) rows << regionRow(s);
        db::InsertRows(db, "VIEWFTREGIAOREP", rows);
        if (!families.isEmpty()) db::InsertRows(db, "VIEWFTREPFAMITEM", families);
    }, ".");
}

// Representative 1: the example of 30 invoices worth 3.000,00 over three
// months, two companies invoicing him in February. Representative 2: two
// municipalities of zone Z1 and one of Z2 in SP, one of Z2 in RJ.
// Representative 3 invoices only for company 03, which the user may not see.
const QList<Sale> kSales = {
    {"01", "200501", 1, 10, "SP", "Z1", "CAMPINAS", 10, 1000}, {"01", "200502", 1, 10, "SP", "Z1", "CAMPINAS", 10, 1000},
    {"02", "200502", 1, 10, "SP", "Z1", "CAMPINAS", 10, 1000}, {"01", "200503", 2, 20, "SP", "Z1", "CAMPINAS", 1, 100},
    {"01", "200503", 2, 21, "SP", "Z1", "SOROCABA", 2, 200},   {"01", "200503", 2, 22, "SP", "Z2", "SANTOS", 3, 300},
    {"02", "200503", 2, 23, "RJ", "Z2", "NITEROI", 4, 400},    {"03", "200503", 3, 30, "SP", "Z1", "CAMPINAS", 50, 5000},
};

QStringList row(FlexGrid* g, int r) {
    QStringList out;
    for (int c = 0; c < g->cols(); ++c) out << g->textMatrix(r, c);
    return out;
}
QString Figures(const QStringList& four) {
    QString out;
    for (const QString& f : four) out += ' ' + AlignRight(f, 18);
    return out;
}
} // namespace

class TstDbRepRegionInvoicing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() { tdb = test::openDemoSession(5, kUser); }
    void init() { test::freshSession(*tdb); }

    // The demo: representatives with customers in two states and several
    // municipalities of a state, customers in several families, two
    // companies invoicing one representative in one month.
    void demoData() {
        QVERIFY(WholeOf("SELECT COUNT(*) FROM (SELECT REPRESENTANTE FROM VIEWFTREGIAOREP GROUP BY REPRESENTANTE "
                        "HAVING COUNT(DISTINCT UF) > 1) X") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM (SELECT REPRESENTANTE, UF FROM VIEWFTREGIAOREP GROUP BY REPRESENTANTE, UF "
                        "HAVING COUNT(DISTINCT MUNICIPIO) > 1) X") > 0);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM (SELECT ANOMES, REPRESENTANTE FROM VIEWFTREGIAOREP GROUP BY ANOMES, "
                        "REPRESENTANTE HAVING COUNT(DISTINCT EMPRESA) > 1) X") > 0);
    }

    // Each level over half a year of the demo: the first representative's
    // first line and its subtotal against direct sums; "Total Geral" the
    // sum of the detail lines and of the view.
    void levels_data() {
        QTest::addColumn<int>("level");
        QTest::newRow("UF") << 0;
        QTest::newRow("UF/Zona") << 1;
        QTest::newRow(u8("UF/Zona/Município").toUtf8()) << 2;
    }
    void levels() {
        QFETCH(int, level);
        auto s = open("012026", "062026", level);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 8);
        QCOMPARE(g->textMatrix(0, 0), QString("Representante"));
        QCOMPARE(g->textMatrix(1, 4), QString("Nro. NFF Emitidas"));
        QCOMPARE(g->textMatrix(0, 6), u8("Média Mensal"));
        QCOMPARE(g->colWidth(2) > 0, level >= 1);
        QCOMPARE(g->colWidth(3) > 0, level == 2);
        const QString perm = " FROM VIEWFTREGIAOREP, PERMISSAOV WHERE EMPRESA = CODIGOEMP AND MATRICULA = " +
                             SqlQuote(Session.UserMatricula) + " AND ANOMES BETWEEN '202601' AND '202606' ";
        // The first line.
        const QString rep = g->textMatrix(2, 0).left(5);
        QString where = perm + " AND REPRESENTANTE = " + SqlQuote(rep) + " AND UF = " + SqlQuote(g->textMatrix(2, 1));
        if (level >= 1) where += " AND ZONAATUACAO = " + SqlQuote(g->textMatrix(2, 2).section('-', 0, 0));
        if (level == 2) where += " AND MUNICIPIO = " + SqlQuote(g->textMatrix(2, 3));
        QVERIFY(!g->cellFontBoldAt(2, 0));
        QCOMPARE(g->textMatrix(2, 4), FormatWhole(WholeOf("SELECT SUM(NUMNOTAS)" + where)));
        QCOMPARE(Money(g->textMatrix(2, 5)), WholeOf("SELECT SUM(VALOR)" + where));
        // The representative's subtotal: the first bold row with only its text.
        int r = 3;
        while (!(g->cellFontBoldAt(r, 0) && g->textMatrix(r, 1).isEmpty())) ++r;
        QCOMPARE(g->textMatrix(r, 0), g->textMatrix(2, 0));
        const QString repWhere = perm + " AND REPRESENTANTE = " + SqlQuote(rep);
        QCOMPARE(g->textMatrix(r, 4), FormatWhole(WholeOf("SELECT SUM(NUMNOTAS)" + repWhere)));
        QCOMPARE(Money(g->textMatrix(r, 5)), WholeOf("SELECT SUM(VALOR)" + repWhere));
        // Six months: the means are a sixth.
        QCOMPARE(g->textMatrix(r, 6),
                 FormatNumber(Currency::fromInt(WholeOf("SELECT SUM(NUMNOTAS)" + repWhere)) / 6, "##,###,##0.0"));
        // "Total Geral": the detail lines, and the view.
        qint64 notes = 0;
        for (int i = 2; i < g->rows(); ++i)
            if (!g->cellFontBoldAt(i, 0)) notes += test::shownWhole(g->textMatrix(i, 4));
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(2, level == 0 ? 0 : 1), QString("Total Geral"));
        QCOMPARE(t->textMatrix(2, level == 0 ? 1 : 0), QString());
        QCOMPARE(test::shownWhole(t->textMatrix(2, 2)), notes);
        QCOMPARE(notes, WholeOf("SELECT SUM(NUMNOTAS)" + perm));
        QCOMPARE(Money(t->textMatrix(2, 3)), WholeOf("SELECT SUM(VALOR)" + perm));
        QVERIFY(g->cellFontBoldAt(g->rows() - 1, 0));
    }

    // The example: 30 invoices worth 3.000,00 from 01/2005 to 03/2005 give
    // 10,0 and 1.000,00 a month, two companies in one line; representative
    // 2's subtotals at level 2 after the lines they sum (RJ: zone, UF; SP:
    // zone, zone, UF; then the representative); the company the user may
    // not see stays out.
    void fixtureLines() {
        auto fx = fixture(kSales);
        auto s = open("012005", "032005");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(row(g, 2), QStringList({"00001-REP 1", "SP", "Z1-ZONA Z1", "CAMPINAS", "30", "3.000,00", "10,0", "1.000,00"}));
        QCOMPARE(row(g, 3), QStringList({"00001-REP 1", "SP", "Z1-ZONA Z1", "", "30", "3.000,00", "10,0", "1.000,00"}));
        QCOMPARE(row(g, 4), QStringList({"00001-REP 1", "SP", "", "", "30", "3.000,00", "10,0", "1.000,00"}));
        QCOMPARE(row(g, 5), QStringList({"00001-REP 1", "", "", "", "30", "3.000,00", "10,0", "1.000,00"}));
        const QList<QStringList> rep2 = {
            {"RJ", "Z2-ZONA Z2", "NITEROI", "4"},  {"RJ", "Z2-ZONA Z2", "", "4"},          {"RJ", "", "", "4"},
            {"SP", "Z1-ZONA Z1", "CAMPINAS", "1"}, {"SP", "Z1-ZONA Z1", "SOROCABA", "2"}, {"SP", "Z1-ZONA Z1", "", "3"},
            {"SP", "Z2-ZONA Z2", "SANTOS", "3"},   {"SP", "Z2-ZONA Z2", "", "3"},          {"SP", "", "", "6"},
            {"", "", "", "10"}};
        QCOMPARE(g->rows(), 6 + int(rep2.size()));
        for (int i = 0; i < int(rep2.size()); ++i) {
            const int r = 6 + i;
            QCOMPARE(g->textMatrix(r, 0), QString("00002-REP 2"));
            QCOMPARE(QStringList({g->textMatrix(r, 1), g->textMatrix(r, 2), g->textMatrix(r, 3), g->textMatrix(r, 4)}), rep2[i]);
            QCOMPARE(g->cellFontBoldAt(r, 0), rep2[i][2].isEmpty());
        }
        QVERIFY(!g->cellFontBoldAt(15, 3));
        QCOMPARE(g->textMatrix(15, 7), QString("333,33"));
        FlexGrid* t = s->totals();
        QCOMPARE(row(t, 2), QStringList({"", "Total Geral", "40", "4.000,00", "13,3", "1.333,33"}));
        QCOMPARE(t->colWidth(1), g->colWidth(1) + g->colWidth(2) + g->colWidth(3));
        QCOMPARE(t->colWidth(2), g->colWidth(4));
        // Level "UF": two states of representative 2, then his line; the
        // other key columns hidden; "Total Geral" in column 0.
        test::clickOption(s.get(), "optResumo", 0);
        QCOMPARE(g->rows(), 2 + 2 + 3);
        QCOMPARE(row(g, 4), QStringList({"00002-REP 2", "RJ", "", "", "4", "400,00", "1,3", "133,33"}));
        QCOMPARE(row(g, 5), QStringList({"00002-REP 2", "SP", "", "", "6", "600,00", "2,0", "200,00"}));
        QCOMPARE(row(g, 6), QStringList({"00002-REP 2", "", "", "", "10", "1.000,00", "3,3", "333,33"}));
        QVERIFY(g->cellFontBoldAt(6, 0) && !g->cellFontBoldAt(5, 0));
        QCOMPARE(g->colWidth(2), 0);
        QCOMPARE(g->colWidth(3), 0);
        QCOMPARE(row(t, 2), QStringList({"Total Geral", "", "40", "4.000,00", "13,3", "1.333,33"}));
        // The same month in both boxes: the means are the totals.
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "032005");
        s->cmdConsultar()->click();
        QCOMPARE(row(t, 2), QStringList({"Total Geral", "", "10", "1.000,00", "10,0", "1.000,00"}));
        tdb->makeSession();
    }

    // The family range keeps the customers with invoicing in a family of
    // it in the same month, company, representative and zone, and counts
    // their whole invoicing; it applies as soon as either bound moves.
    void familyRange_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("value");
        QTest::newRow("both defaults") << "" << "ZZZZZZZZZZ" << "12" << "1.200,00";
        QTest::newRow("only the final bound") << "" << "F001" << "5" << "500,00";
        QTest::newRow("only the initial bound") << "F002" << "ZZZZZZZZZZ" << "7" << "700,00";
        QTest::newRow("both bounds") << "F001" << "F001" << "5" << "500,00";
    }
    void familyRange() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, notes);
        QFETCH(QString, value);
        // Customer 10 bought F001, customer 11 F002 in zone Z1 and F001 in
        // another zone only.
        auto fx = fixture({{"01", "200501", 1, 10, "SP", "Z1", "CAMPINAS", 5, 500}, {"01", "200501", 1, 11, "SP", "Z1", "SANTOS", 7, 700}},
                          {familyRow("200501", 1, 10, "Z1", "F001", 50), familyRow("200501", 1, 11, "Z1", "F002", 70),
                           familyRow("200501", 1, 11, "Z2", "F001", 70)});
        auto s = open("012005", "012005");
        box(s.get(), "txtFamiliaInicial")->setText(from);
        box(s.get(), "txtFamiliaFinal")->setText(to);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(s->totals()->textMatrix(2, 2), notes);
        QCOMPARE(s->totals()->textMatrix(2, 3), value);
        QCOMPARE(s->familyCondition().isEmpty(), from.isEmpty() && to == "ZZZZZZZZZZ");
        tdb->makeSession();
    }

    // Stored forms, the Enter chain's two ends while "Consultar" is
    // disabled, the range messages, no information for the user's
    // companies, and the pick lists of the user's companies.
    void boxes() {
        auto fx = fixture(kSales);
        auto s = open("012005", "032005");
        box(s.get(), "txtEmpresaInicial")->setText("5");
        box(s.get(), "txtEmpresaFinal")->setText("5");
        box(s.get(), "txtCódigoEmpresaInicial")->setText("1'2");
        s->cmdConsultar()->click();
        QCOMPARE(box(s.get(), "txtEmpresaInicial")->text(), QString("5 "));
        QCOMPARE(box(s.get(), "txtCódigoEmpresaInicial")->text(), QString("001 2"));
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        QTRY_COMPARE(focusName(), QString("txtEntregaInicial"));
        MsgBox::clearLog();
        s->cmdLimpar()->click();
        box(s.get(), "txtCódigoEmpresaInicial")->setText("12");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "012005");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "032005");
        box(s.get(), "txtMunicipioInicial")->setText("Z");
        box(s.get(), "txtMunicipioFinal")->setText("A");
        s->cmdConsultar()->click();
        QCOMPARE(box(s.get(), "txtCódigoEmpresaInicial")->text(), QString("00012"));
        QCOMPARE(box(s.get(), "txtMunicipioInicial")->text(), QString("Z").leftJustified(30));
        QCOMPARE(MsgBox::texts(), QStringList{u8("O Código do Município inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QTRY_COMPARE(focusName(), QString("txtMunicipioFinal"));
        MsgBox::clearLog();
        // "Consultar" disabled: the last representative box goes back to
        // the first month without a word, the last family box with one.
        s->cmdConsultar()->setEnabled(false);
        QLineEdit* repFinal = box(s.get(), "txtCódigoEmpresaFinal");
        repFinal->setEnabled(true);
        repFinal->setFocus();
        QTest::keyClick(repFinal, Qt::Key_Return);
        QCOMPARE(focusName(), QString("txtEntregaInicial"));
        QVERIFY(MsgBox::texts().isEmpty());
        QLineEdit* famFinal = box(s.get(), "txtFamiliaFinal");
        famFinal->setFocus();
        QTest::keyClick(famFinal, Qt::Key_Return);
        QCOMPARE(MsgBox::texts(), QStringList{u8("Verifique o período informado")});
        QCOMPARE(focusName(), QString("txtEntregaInicial"));
        s->cmdConsultar()->setEnabled(true);
        // The representatives' and months' pick lists: the user's companies only.
        QApplication::setActiveWindow(s.get());
        auto listed = [&](const char* name) {
            QWidget* w = s->findChild<QWidget*>(u8(name));
            w->setFocus();
            QTest::keyClick(w, Qt::Key_F2);
            QString sql;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* list = qobject_cast<PickList*>(top); list && list->isVisible()) {
                    sql = list->lookup().sql;
                    list->close();
                }
            QStringList codes;
            for (Recordset rs = Session.db().openRecordset(sql); !rs.eof(); rs.moveNext())
                codes << rs.text("CODIGO").trimmed();
            return codes;
        };
        QCOMPARE(listed("txtCódigoEmpresaInicial"), QStringList({"00001", "00002"}));
        QCOMPARE(Session.LookupTitle, u8("Selecione um código de Representante"));
        QCOMPARE(listed("txtEntregaFinal"), QStringList({"2005/03", "2005/02", "2005/01"}));
        tdb->makeSession();
    }

    // Level "UF": the figures from column 59, the total line without a
    // label; level "UF/Zona/Município": the figures from column 74, the
    // subtotals bold between empty lines, the header's lines.
    void print_data() {
        QTest::addColumn<int>("level");
        QTest::newRow("UF") << 0;
        QTest::newRow(u8("UF/Zona/Município").toUtf8()) << 2;
    }
    void print() {
        QFETCH(int, level);
        auto fx = fixture(kSales);
        auto s = open("012005", "032005", level);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("regiao.pdf"));
        QStringList text;
        for (const auto& pt : p.transcript()) text << pt.text;
        const QString title = text.filter(u8("FATURAMENTO NO PERÍODO POR REPRESENTANTE/REGIÃO")).value(0);
        QCOMPARE(title.mid(49, 43).trimmed(), level == 0 ? u8("- RESUMO POR : UF") : u8("- RESUMO POR : UF/ZONA DE ATUAÇÃO/MUNICÍPIO"));
        const int filters = text.indexOf(QRegularExpression(u8("^PERÍODO DE: 1/2005 ATÉ 3/2005 .*")));
        QVERIFY2(filters >= 0, qPrintable(text.join('\n')));
        QCOMPARE(text[filters].mid(35, 21), u8("EMPRESA DE: 00 ATÉ 99"));
        QCOMPARE(text[filters].mid(60, 33), u8("REPRESENTANTE DE: 00000 ATÉ 99999"));
        QCOMPARE(text[filters + 1].mid(35, 14), u8("MUNICÍPIO DE: "));
        QCOMPARE(text[filters + 1].mid(116, 12), u8("FAMÍLIA DE: "));
        const int at = level == 0 ? 57 : 72;  // the blank before the figures
        const QString headings = level == 0 ? PadRight("REPRESENTANTE", 26) + " UF"
                                            : PadRight("REPRESENTANTE", 26) + " UF " + PadRight("ZONA", 20) + " " + u8("MUNICÍPIO");
        QVERIFY(text.contains(PadRight(headings, at) + Figures({"TOTAL", "TOTAL", u8("MÉDIA MENSAL"), u8("MÉDIA MENSAL")})));
        QVERIFY(text.contains(QString(at, ' ') + Figures({"NRO. NFF EMITIDAS", "VALOR", "NRO. NFF EMITIDAS", "VALOR"})));
        const QString rep1 = level == 0 ? "00001-REP 1                SP" : "00001-REP 1                SP Z1-ZONA Z1           CAMPINAS";
        QVERIFY2(text.contains(PadRight(rep1, at) + Figures({"30", "3.000,00", "10,0", "1.000,00"})), qPrintable(text.join('\n')));
        // The representative's subtotal: bold, between empty lines.
        const QString sub = PadRight("00002-REP 2", at) + Figures({"10", "1.000,00", "3,3", "333,33"});
        bool bold = false;
        for (const auto& pt : p.transcript())
            if (pt.text == sub.trimmed() || pt.text == sub) bold = pt.bold;
        QVERIFY(bold);
        const QStringList page = p.pageText(1);
        const int subAt = page.indexOf(QRegularExpression("^00002-REP 2 +10 .*"));
        QVERIFY2(subAt > 0, qPrintable(page.join('\n')));
        QCOMPARE(page[subAt - 1].trimmed(), QString());
        QCOMPARE(page[subAt + 1].trimmed(), QString());
        // The total line carries its label at every level ("UF" keeps it in
        // the totals grid's first column).
        const QString total = PadRight(QString("TOTAL GERAL"), at) +
                              Figures({"40", "4.000,00", "13,3", "1.333,33"});
        QVERIFY2(text.contains(total), qPrintable(text.join('\n')));
        for (const auto& pt : p.transcript())
            if (pt.text == total) QVERIFY(pt.bold);
        tdb->makeSession();
    }

    // The menu opens the screen; the grid goes to a text file.
    void exportAndMenu() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<RepRegionInvoicingScreen>("1222"));
        auto s = open("012026", "032026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        const QByteArray data = test::exportedFile(s->cmdGeraArq(), dir.filePath("REGIAO.TXT"));
        QVERIFY(data.contains("Representante"));
        QVERIFY(data.contains("Nro. NFF Emitidas"));
    }
};

QTEST_MAIN(TstDbRepRegionInvoicing)
#include "tst_db_rep_region_invoicing.moc"
