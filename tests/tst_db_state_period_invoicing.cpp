// A year of shipments or invoicing per state, alone, by family or by family
// and product, and the invoicing of a range of months per sales family or
// product with its cost, driven as a user drives them: on the demo data
// against direct sums, and on small fixtures of their own.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "annual_state_invoicing.h"
#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "period_family_invoicing.h"
#include "print_aids.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
const QString kPastYear = QStringLiteral("2025");
int statements = 0;

template <class S> std::unique_ptr<S> open() {
    auto s = test::showScreen<S>(1100);
    return s;
}
std::unique_ptr<AnnualStateInvoicingScreen> openState(const QString& year) {
    auto s = open<AnnualStateInvoicingScreen>();
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), year);
    return s;
}
// The period screen with its two months typed (MMYYYY each).
std::unique_ptr<PeriodFamilyInvoicingScreen> openPeriod(const QString& from, const QString& to) {
    auto s = open<PeriodFamilyInvoicingScreen>();
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), from);
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), to);
    return s;
}
// A row's cells 0 to lastCol (and the figure of column `figure`), "*" when bold.
QString rowText(FlexGrid* g, int r, int lastCol, int figure = -1) {
    QStringList cells;
    for (int c = 0; c <= lastCol; ++c) cells << g->textMatrix(r, c);
    if (figure >= 0) cells << g->textMatrix(r, figure);
    return cells.join('|') + (g->cellFontBoldAt(r, 0) ? "*" : "");
}

db::Row factRow(const QString& company, const QString& month, const QString& family, const QString& item,
                const QString& customer, const QString& uf, double qty, double value) {
    return {{"EMPRESA", company}, {"ANOMES", month}, {"FAMILIA", family}, {"COD_ITEM", item}, {"TIPOCLI", "C"},
            {"CLIENTE", customer}, {"UF", uf}, {"TIPOREPRESENTANTE", "R"}, {"REPRESENTANTE", "00101"},
            {"ZONAATUACAO", "01"}, {"QUANTIDADE", qty}, {"VALOR", value}};
}
db::Row periodRow(const QString& company, const QString& month, const QString& family, const QString& item, double qty,
                  double value) {
    return {{"EMPRESA", company}, {"ANOMES", month},     {"REPRESENTANTE", "00101"}, {"FAMILIA", family},
            {"COD_ITEM", item},   {"QUANTIDADE", qty}, {"VALOR", value}};
}
db::Row costRow(const QString& company, const QString& month, const QString& family, const QString& item, double cost) {
    return {{"EMPRESA", company}, {"ANOMES", month},   {"REPRESENTANTE", "00101"},
            {"FAMILIA", family},  {"COD_ITEM", item}, {"VALORCUSTO", cost}};
}
} // namespace

class TstDbStatePeriodInvoicing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    std::shared_ptr<Database> demo;
    QString year;  // the fixtures' year: the one before the server's

    // A fixture of its own, installed as the session's: customers 00001
    // (SP), 00002 (RJ) and 00003 (MG); company 03 is not the user's.
    // Invoicing by sales family with its own states, by material family
    // (the view's state column says SP throughout: the customer's counts),
    // and per representative in March to May with the goods' cost; `items`
    // more products of family F2 in March make the printouts take pages.
    std::unique_ptr<test::TempDatabase> fixture(int items = 0) {
        return test::fixtureDatabase("VENDAS", [&](Database& db) {
            for (const char* f : {"F1", "F2"}) {
                db::InsertRow(db, "VIEWDETALHEFVENDAS", {{"FAMILIA", f}, {"DESCFAMILIA", QString("FAMILIA ") + f},
                                                          {"DESCABREVFAM", QString("FAM ") + f}});
                db::InsertRow(db, "VIEWDETALHEFMAT", {{"FAMILIA", f}, {"DESCFAMILIA", QString("MATERIAL ") + f},
                                                       {"DESCABREVFAM", QString("MAT ") + f}});
            }
            db::InsertRows(db, "VIEWDETALHEITEM", {{{"COD_ITEM", "I1"}, {"DESCITEM", "ITEM I1"}},
                                                    {{"COD_ITEM", "I2"}, {"DESCITEM", "ITEM I2"}},
                                                    {{"COD_ITEM", "I3"}, {"DESCITEM", "ITEM I3"}}});
            QList<db::Row> partners;
            for (const auto& [code, uf] : QList<std::pair<QString, QString>>{{"00001", "SP"}, {"00002", "RJ"}, {"00003", "MG"}})
                partners << db::Row{{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", code}, {"AEMPR_NOME_ABREV", "CLIENTE " + code},
                                    {"AEMPR_ESTADO", uf}};
            partners << db::Row{{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "00101"}, {"AEMPR_NOME_ABREV", "REPRES"}, {"AEMPR_ESTADO", "SP"}};
            db::InsertRows(db, "SUPAEMPR", partners);
            const QString y = year;
            db::InsertRows(db, "VIEWFTFAMILIAITEM",
                           {factRow("01", y + "01", "F1", "I1", "00001", "SP", 10, 100),
                            factRow("01", y + "03", "F1", "I1", "00001", "SP", 5, 50),
                            factRow("01", y + "02", "F1", "I2", "00001", "SP", 2, 20),
                            factRow("01", y + "01", "F2", "I2", "00001", "SP", 1, 10),
                            factRow("01", y + "01", "F1", "I1", "00002", "RJ", 3, 30),
                            factRow("03", y + "01", "F1", "I1", "00001", "SP", 999, 999)});
            db::InsertRows(db, "VIEWFTCOMCITEM",
                           {factRow("01", y + "01", "F1", "I1", "00001", "SP", 10, 100),
                            factRow("01", y + "01", "F1", "I1", "00002", "SP", 3, 30),
                            factRow("01", y + "01", "F1", "I1", "00003", "SP", 7, 70)});
            QList<db::Row> sales{periodRow("01", y + "03", "F1", "I1", 10, 100), periodRow("01", y + "05", "F1", "I1", 4, 50),
                                 periodRow("01", y + "04", "F1", "I2", 2, 30),   periodRow("01", y + "03", "F2", "I3", 1, 5),
                                 periodRow("03", y + "03", "F1", "I1", 999, 999)};
            QList<db::Row> costs{costRow("01", y + "03", "F1", "I1", -60), costRow("01", y + "05", "F1", "I1", -30),
                                 costRow("01", y + "04", "F1", "I2", 5),   costRow("01", y + "03", "F2", "I3", -3),
                                 costRow("03", y + "03", "F1", "I1", -500)};
            for (int i = 0; i < items; ++i) {
                const QString item = QString("P%1").arg(i, 3, 10, QChar('0'));
                db::InsertRow(db, "VIEWDETALHEITEM", {{"COD_ITEM", item}, {"DESCITEM", "PRODUTO " + item}});
                sales << periodRow("01", y + "03", "F2", item, 10, 10);
                costs << costRow("01", y + "03", "F2", item, -7);
            }
            db::InsertRows(db, "VIEWFTFAMILIAITEMC", sales);
            db::InsertRows(db, "VIEWFTCUSTOSFATFV", costs);
        }, ".");
    }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        demo = tdb->openDemo(5);
        tdb->startSession(QStringLiteral("VENDAS"));
        year = QString::number(GetServerDate().date().year() - 1);
    }
    void init() { test::freshSession(*tdb); }

    // The period views are the invoicing view's lines per representative:
    // their sums agree; the cost is booked negative, 55 % to 80 % of the
    // value, a few lines positive; the customers live in several states.
    void demoViews() {
        Database& db = Session.db();
        for (const char* col : {"QUANTIDADE", "VALOR"}) {
            const QString sum = QString("SELECT ROUND(SUM(%1), 2) FROM ").arg(col);
            QCOMPARE(db.scalar(sum + "VIEWFTFAMILIAITEMC")->toDouble(), db.scalar(sum + "VIEWFTFAMILIAITEM")->toDouble());
        }
        QVERIFY(db.scalar("SELECT COUNT(*) FROM VIEWFTFAMILIAITEMC")->toInt() > 100);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM VIEWFTCUSTOSFATFV")->toInt(),
                 db.scalar("SELECT COUNT(*) FROM VIEWFTFAMILIAITEMC")->toInt());
        const double value = db.scalar("SELECT SUM(VALOR) FROM VIEWFTFAMILIAITEMC")->toDouble();
        const double cost = -db.scalar("SELECT SUM(VALORCUSTO) FROM VIEWFTCUSTOSFATFV")->toDouble();
        QVERIFY2(cost > 0.5 * value && cost < 0.8 * value, qPrintable(QString("%1 / %2").arg(cost).arg(value)));
        const int positive = db.scalar("SELECT COUNT(*) FROM VIEWFTCUSTOSFATFV WHERE VALORCUSTO > 0")->toInt();
        QVERIFY(positive > 0 && positive * 20 < db.scalar("SELECT COUNT(*) FROM VIEWFTCUSTOSFATFV")->toInt());
        QVERIFY(db.scalar("SELECT COUNT(DISTINCT UF) FROM VIEWFTFAMILIAITEM")->toInt() > 3);
        QVERIFY(db.scalar("SELECT COUNT(DISTINCT P.AEMPR_ESTADO) FROM VIEWFTCOMCITEM V, SUPAEMPR P "
                          "WHERE P.AEMPR_TIPO = V.TIPOCLI AND P.AEMPR_CODIGO = V.CLIENTE")->toInt() > 3);
    }

    // Every summary and family kind against direct sums as the user VENDAS
    // (companies 01 and 02): each detail row, month by month; the bold rows
    // as the summary has them; "Total Geral" the detail rows' sum.
    void stateMatchesDirectSums_data() {
        test::optionCases({{"summary", "resumo", 3}, {"kind", "familia", 2}});
    }
    void stateMatchesDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, kind);
        auto s = openState(kPastYear);
        test::clickOption(s.get(), "OptTipoFamilia", kind);
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        statements = 0;
        Database::setStatementHook([](const Database&, const QString&) { ++statements; });
        s->cmdConsultar()->click();
        Database::setStatementHook(nullptr);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The families and products are named as sets, not one statement each.
        QVERIFY2(statements <= 8, qPrintable(QString::number(statements)));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QCOMPARE(g->cols(), 17);
        QCOMPARE(t->cols(), 16);
        QCOMPARE(g->textMatrix(0, 0), QString("UF"));
        QCOMPARE(g->textMatrix(0, 3), QString("Janeiro"));
        QCOMPARE(g->textMatrix(1, 15), QString("Valor Fat."));
        QCOMPARE(g->textMatrix(0, 16), u8("Média"));
        const QString state = kind ? "P.AEMPR_ESTADO" : "V.UF";
        QString key = state;
        if (summary >= 1) key += " || '/' || V.FAMILIA";
        if (summary == 2) key += " || '/' || V.COD_ITEM";
        const QString from = kind ? " FROM VIEWFTCOMCITEM V, SUPAEMPR P WHERE P.AEMPR_TIPO = V.TIPOCLI AND P.AEMPR_CODIGO = V.CLIENTE AND "
                                  : " FROM VIEWFTFAMILIAITEM V WHERE ";
        QMap<QString, qint64> direct;
        Recordset rs = Session.db().openRecordset("SELECT " + key + ", V.ANOMES, SUM(V.VALOR)" + from + "V.ANOMES LIKE '" +
                                                  kPastYear + "%' AND V.EMPRESA IN ('01', '02') GROUP BY " + key + ", V.ANOMES");
        for (; !rs.eof(); rs.moveNext())
            direct[rs.text(0).simplified().remove(' ') + "|" + rs.text(1).trimmed().mid(4, 2)] = qRound64(rs.number(2));
        rs.close();
        QSet<QString> states;
        qint64 grand = 0;
        int bold = 0;
        for (int r = 2; r < g->rows(); ++r) {
            if (g->cellFontBoldAt(r, 0)) {
                ++bold;
                continue;
            }
            QString k = g->textMatrix(r, 0);
            states << k;
            const QString family = g->textMatrix(r, 1).section('-', 0, 0);
            const QString item = g->textMatrix(r, 2).section('-', 0, 0);
            if (summary >= 1) {
                k += "/" + family;
                const QString name = kind ? GetMaterialFamilyName(family, NameMode::Short) : GetSalesFamilyName(family, NameMode::Short);
                QCOMPARE(g->textMatrix(r, 1), family + "-" + name);
            }
            if (summary == 2) {
                k += "/" + item;
                QCOMPARE(g->textMatrix(r, 2), item + "-" + GetItemName(item));
            }
            for (int m = 1; m <= 12; ++m)
                QCOMPARE(Whole(g->textMatrix(r, 2 + m)), direct.value(k + "|" + QString::number(m).rightJustified(2, '0')));
            grand += Whole(g->textMatrix(r, 15));
        }
        QVERIFY(states.size() > 3);
        QCOMPARE(bold > 0, summary > 0);
        QCOMPARE(t->textMatrix(2, 1), QString("Total Geral"));
        QVERIFY(qAbs(Whole(t->textMatrix(2, 14)) - grand) <= g->rows());
        // The columns a summary lacks are hidden.
        QCOMPARE(g->colWidth(1) == 0, summary == 0);
        QCOMPARE(g->colWidth(2) == 0, summary != 2);
    }

    // The subtotal order: a family's products, its bold line, the state's
    // bold line after its last family. Material families take the state of
    // the invoiced customer: one outside the UF range is left out although
    // its item is in range.
    void subtotalsAndCustomerState() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = openState(year);
        test::clickOption(s.get(), "optResumo", 2);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QStringList rows;
        for (int r = 2; r < g->rows(); ++r) rows << rowText(g, r, 2, 15);
        QCOMPARE(rows, QStringList({"RJ|F1-FAM F1|I1-ITEM I1|30", "RJ|F1-FAM F1||30*", "RJ|||30*",
                                    "SP|F1-FAM F1|I1-ITEM I1|150", "SP|F1-FAM F1|I2-ITEM I2|20", "SP|F1-FAM F1||170*",
                                    "SP|F2-FAM F2|I2-ITEM I2|10", "SP|F2-FAM F2||10*", "SP|||180*"}));
        // A subtotal is bold in its state, family and figures, not its product column.
        QVERIFY(g->cellFontBoldAt(3, 1) && !g->cellFontBoldAt(3, 2) && g->cellFontBoldAt(3, 16));
        QCOMPARE(s->totals()->textMatrix(2, 14), QString("210"));
        // "UF/Família": the state's line after its families.
        test::clickOption(s.get(), "optResumo", 1);
        rows.clear();
        for (int r = 2; r < g->rows(); ++r) rows << rowText(g, r, 1, 15);
        QCOMPARE(rows, QStringList({"RJ|F1-FAM F1|30", "RJ||30*", "SP|F1-FAM F1|170", "SP|F2-FAM F2|10", "SP||180*"}));
        // Material families, states RJ to SP: the customer in MG is left out.
        s->findChild<QLineEdit*>("txtUFInicial")->setText("RJ");
        s->findChild<QLineEdit*>("txtUFFinal")->setText("SP");
        test::clickOption(s.get(), "OptTipoFamilia", 1);
        QCOMPARE(s->findChild<QLabel*>("lblFamilia")->text(), u8("Família de Materiais"));
        rows.clear();
        for (int r = 2; r < g->rows(); ++r) rows << rowText(g, r, 1, 15);
        QCOMPARE(rows, QStringList({"RJ|F1-MAT F1|30", "RJ||30*", "SP|F1-MAT F1|100", "SP||100*"}));
        QCOMPARE(s->totals()->textMatrix(2, 14), QString("130"));
        // A range with only the MG customer: nothing.
        s->findChild<QLineEdit*>("txtUFInicial")->setText("MG");
        s->findChild<QLineEdit*>("txtUFFinal")->setText("MG");
        test::clickOption(s.get(), "OptTipoFamilia", 0);
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
        s.reset();
    }

    // The totals grid has one label column fewer: after a scroll the
    // result's column 5 stands over the totals' column 4, both February.
    void totalsFollowScroll() {
        auto s = openState(kPastYear);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QCOMPARE(g->fixedCols(), 3);
        QCOMPARE(t->fixedCols(), 2);
        for (int c = 2; c < 16; ++c) QCOMPARE(t->colWidth(c), g->colWidth(c + 1));
        QCOMPARE(t->colWidth(0) + t->colWidth(1), g->colWidth(0) + g->colWidth(1) + g->colWidth(2));
        g->setLeftCol(5);
        QCoreApplication::processEvents();
        QCOMPARE(g->leftCol(), 5);
        QCOMPARE(t->leftCol(), 4);
        QCOMPARE(t->textMatrix(0, 4), g->textMatrix(0, 5));
        // "Ano": only total and average, the rest fixed.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 0);
        QCOMPARE(g->fixedCols(), 15);
        QCOMPARE(t->fixedCols(), 14);
        for (int c = 3; c <= 14; ++c) QCOMPARE(g->colWidth(c), 0);
        QVERIFY(g->colWidth(15) > 0 && t->colWidth(14) == g->colWidth(15));
    }

    // The printout, "Ano", summary "UF/Família/Produto": every level.
    void statePrint() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = openState(year);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("uf.pdf"));
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.5- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("FATURAMENTO ANUAL POR REGIÃO/FAMÍLIA - RESUMO POR : UF/FAMÍLIA/PRODUTO")));
        QVERIFY(text.contains(u8("ANO:") + year + u8("  EMPRESA DE: 00 ATÉ 99")));
        QVERIFY(text.contains(u8("FAMÍLIA DE VENDAS DE: ")));
        QVERIFY(page.indexOf(QRegularExpression(u8("^UF FAMÍLIA {25}PRODUTO {94}TOTAL {9}MÉDIA$"))) > 0);
        const int item = page.indexOf(QRegularExpression("^SP F1-FAM F1 {23}I1-ITEM I1 {62} +150 +1[23]$"));
        QVERIFY2(item > 0, qPrintable(text));
        QCOMPARE(page[item].size(), 155);
        const int family = page.indexOf(QRegularExpression("^SP F1-FAM F1 +170 +14$"));
        const int state = page.indexOf(QRegularExpression("^SP +180 +15$"));
        QVERIFY(family > item && state > family);
        for (int line : {family, state}) QVERIFY(page[line - 1].trimmed().isEmpty() && page[line + 1].trimmed().isEmpty());
        // No extra empty line before the grand total.
        QVERIFY2(QRegularExpression("^TOTAL GERAL +210 +1[78]$").match(page.value(state + 2)).hasMatch(), qPrintable(text));
        QStringList boldLines;
        for (const auto& pt : p.transcript())
            if (pt.bold && !pt.text.trimmed().isEmpty()) boldLines << pt.text.simplified();
        QVERIFY2(boldLines.contains("SP F1-FAM F1 170 14") && boldLines.contains("SP 180 15"), qPrintable(boldLines.join('\n')));
        s.reset();
    }

    // One product's figures of each month of the period against direct
    // sums: quantity, value, unit value and cost with its sign reversed.
    void periodMatchesDirectSums() {
        auto s = openPeriod("03" + kPastYear, "05" + kPastYear);
        test::clickOption(s.get(), "optResumo", 1);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 4 * 3 + 6);
        QCOMPARE(g->textMatrix(0, 2), u8("Março/") + kPastYear);
        QCOMPARE(g->textMatrix(0, 5), u8("Março/") + kPastYear);
        QCOMPARE(g->textMatrix(1, 5), QString("Val. Custo"));
        QCOMPARE(g->textMatrix(0, 17), QString("Total"));
        QVERIFY(g->rows() > 4);
        const int r = 2 + (g->rows() - 2) / 2;
        const QString item = g->textMatrix(r, 0);
        const QString where = " WHERE COD_ITEM = '" + item + "' AND EMPRESA IN ('01', '02') AND ANOMES = '" + kPastYear;
        for (int j = 0; j < 3; ++j) {
            const QString month = QString::number(3 + j).rightJustified(2, '0') + "'";
            Recordset rs = Session.db().openRecordset("SELECT SUM(QUANTIDADE), SUM(VALOR) FROM VIEWFTFAMILIAITEMC" + where + month);
            const double qty = rs.number(0), value = rs.number(1);
            rs.close();
            const double cost = Session.db().scalar("SELECT SUM(VALORCUSTO) FROM VIEWFTCUSTOSFATFV" + where + month)->toDouble();
            const int c = 2 + 4 * j;
            QCOMPARE(Whole(g->textMatrix(r, c)), qRound64(qty));
            QCOMPARE(Whole(g->textMatrix(r, c + 1)), qRound64(value));
            QCOMPARE(Whole(g->textMatrix(r, c + 3)), -qRound64(cost));
            if (qRound64(qty) != 0)
                QVERIFY(qAbs(QString(g->textMatrix(r, c + 2)).remove('.').replace(',', '.').toDouble() -
                             double(qRound64(value)) / double(qRound64(qty))) < 0.006);
        }
    }

    // The fixture's figures: a month without sale shows 0 in its four
    // columns, a positive cost shows negative, the family line sums its
    // products; one month gives 10 columns; a competitor's company counts
    // nothing.
    void periodFixture() {
        const test::SessionGuard sessionGuard;
        auto f = fixture();
        auto s = openPeriod("03" + year, "05" + year);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QStringList rows;
        for (int r = 2; r < g->rows(); ++r) rows << rowText(g, r, g->cols() - 1);
        QCOMPARE(rows, QStringList({"I1|ITEM I1|10|100|10,00|60|0|0|0|0|4|50|12,50|30|14|150|10,71|90",
                                    "I2|ITEM I2|0|0|0|0|2|30|15,00|-5|0|0|0|0|2|30|15,00|-5",
                                    "F1|FAM F1|10|100|10,00|60|2|30|15,00|-5|4|50|12,50|30|16|180|11,25|85*",
                                    "I3|ITEM I3|1|5|5,00|3|0|0|0|0|0|0|0|0|1|5|5,00|3",
                                    "F2|FAM F2|1|5|5,00|3|0|0|0|0|0|0|0|0|1|5|5,00|3*"}));
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(2, 1), QString("Total Geral"));
        QCOMPARE(t->textMatrix(2, 14), QString("17"));
        QCOMPARE(t->textMatrix(2, 15), QString("185"));
        QCOMPARE(t->textMatrix(2, 17), QString("88"));
        // The four headings of a month are one merged cell.
        QCOMPARE(g->mergeCells(), 4);
        QVERIFY(g->mergeRow(0) && g->mergeCol(2));
        // "Ano": code, name and the four totals.
        test::clickOption(s.get(), u8("optOpçãoEmp"), 0);
        for (int c = 2; c < 14; ++c) QCOMPARE(g->colWidth(c), 0);
        for (int c = 14; c < 18; ++c) QVERIFY(g->colWidth(c) > 0 && t->colWidth(c) == g->colWidth(c));
        // One month: 10 columns.
        auto one = openPeriod("03" + year, "03" + year);
        test::clickOption(one.get(), "optResumo", 0);
        one->cmdConsultar()->click();
        QCOMPARE(one->grid()->cols(), 10);
        QCOMPARE(rowText(one->grid(), 2, 9), QString("F1|FAM F1|10|100|10,00|60|10|100|10,00|60"));
        one.reset();
        s.reset();
    }

    // The month pair: Enter on a valid first month fills the next month;
    // a period of more than 120 months is refused before any query.
    void periodMonths() {
        auto s = open<PeriodFamilyInvoicingScreen>();
        auto* from = s->findChild<MaskEdit*>("txtEntregaInicial");
        auto* to = s->findChild<MaskEdit*>("txtEntregaFinal");
        for (const auto& [typed, next] : QList<std::pair<QString, QString>>{{"032023", "042023"}, {"122023", "012024"}}) {
            test::typeDate(from, typed);
            QCOMPARE(to->value(), next);
            QCOMPARE(s->focusWidget(), static_cast<QWidget*>(to));
        }
        test::typeDate(from, "012010");
        test::typeDate(to, "012020");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(s->grid()->isHidden());
        // 120 months pass.
        test::typeDate(to, "122019");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QVERIFY(!MsgBox::texts().contains(kMsgCapacityQuery));
        // Lower-case "produto" in this screen's message.
        s->findChild<QLineEdit*>("txtProdutoInicial")->setText("B");
        s->findChild<QLineEdit*>("txtProdutoFinal")->setText("A");
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), u8("O Código do produto inicial deverá ser menor ou igual a final. Verifique e corrija"));
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00000"));
    }

    // "Mensal" over three months: each row on two lines (two month groups,
    // then the third and "Total" from column 44); a row that no longer
    // fits goes to the next page, and no line passes the page foot. Then
    // the export, whose first line is empty.
    void periodPrintAndExport() {
        const test::SessionGuard sessionGuard;
        auto f = fixture(30);
        auto s = openPeriod("03" + year, "05" + year);
        test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QTemporaryDir dir;
        Printer& whole = test::printToPdf(s->cmdImprimir(), dir.filePath("mensal.pdf"));
        const QStringList page = whole.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.1.8- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(text.contains(u8("FATURAMENTO SOBRE VENDAS POR FAMÍLIA DE VENDAS- RESUMO POR : FAMÍLIA/PRODUTO")));
        QVERIFY(text.contains(u8("PERÍODO DE: 3/") + year + u8(" ATÉ 5/") + year));
        QVERIFY(text.contains(u8("REPRESENTANTE DE: 00000 ATÉ 99999")));
        const int headings = page.indexOf(QRegularExpression(u8("^FAMÍLIA/PRODUTO +MARÇO/") + year + " +ABRIL/" + year + "$"));
        QVERIFY2(headings > 0, qPrintable(text));
        QVERIFY(page[headings + 1].startsWith(QString(43, ' ')) && page[headings + 1].endsWith("TOTAL"));
        QCOMPARE(page[headings + 2], QString(43, ' ') + u8("    QTDE. EXP.    VALOR FAT.    VAL. UNIT.    VAL. CUSTO").repeated(2));
        const int row = page.indexOf(QRegularExpression("^I1 {14} - ITEM I1 {17} +10 +100 +10,00 +60 +0 +0 +0 +0$"));
        QVERIFY2(row > 0, qPrintable(text));
        QCOMPARE(page[row].size(), 155);
        QCOMPARE(page[row + 1], QString(43, ' ') + "             4            50         12,50            30"
                                                   "            14           150         10,71            90");

        // A short page: rows move to the next page whole.
        Printer& p = SystemPrinter();
        p.OutputFile = dir.filePath("short.pdf");
        p.clearTranscript();
        {
            Report r = s->reportFrame(p);
            r.linesPerPage = 21;
            s->printBody(r);
            EndPrint();
        }
        QVERIFY(p.pageCount() > 2);
        const QRegularExpression second("^ {43} +\\d");
        for (int n = 1; n <= p.pageCount(); ++n) {
            const QStringList lines = p.pageText(n);
            QVERIFY2(lines.size() <= 21, qPrintable(lines.join('\n')));
            for (int i = 0; i < lines.size(); ++i)
                if (second.match(lines[i]).hasMatch()) QVERIFY2(i > 0 && QRegularExpression("^[A-Z]").match(lines[i - 1]).hasMatch(), qPrintable(lines.join('\n')));
        }

        // The export: the heading row 0 is not written.
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("FCC.TXT")).split('\n');
        QCOMPARE(lines[0].trimmed(), QByteArray());
        QVERIFY(lines[1].contains("Qtde. Exp."));
        QVERIFY(lines[2].startsWith("I1"));
        s.reset();
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<AnnualStateInvoicingScreen>("1215"));
        QVERIFY(test::opensAs<PeriodFamilyInvoicingScreen>("1218"));
    }
};

QTEST_MAIN(TstDbStatePeriodInvoicing)
#include "tst_db_state_period_invoicing.moc"
