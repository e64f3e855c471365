// Freight expenses by state, customer, representative and route, driven
// as a user drives the screen: the twelve groupings on the demo data
// against direct sums, the rows per month and per expense type, the sort,
// the invoices behind a row in both layouts, the customer kinds and the
// printout.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "freight_expenses.h"
#include "invoice_drilldown.h"
#include "lookups.h"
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
const QString kUser = QStringLiteral("ADMIN");
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
qint64 Shown(const QString& shown) { return test::shownWhole(shown); }
QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

std::unique_ptr<FreightExpensesScreen> open(const QString& from, const QString& to, int grouping = 0) {
    auto s = test::showScreen<FreightExpensesScreen>();
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), from);
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), to);
    if (grouping != 0) test::clickOption(s.get(), "optResumo", grouping);
    return s;
}
QCheckBox* check(QWidget* s, const char* name) { return s->findChild<QCheckBox*>(name); }
InvoiceDrillDown* opened(QWidget* screen) {
    const auto all = screen->findChildren<InvoiceDrillDown*>();
    return all.isEmpty() ? nullptr : all.last();
}
void closeAll(QWidget* screen) {
    for (InvoiceDrillDown* d : screen->findChildren<InvoiceDrillDown*>()) delete d;
}

// The condition of a row's keys over a view, written out by hand: each
// grouping's dimensions fixed, the others in the screen's ranges (the
// representatives kept to 00000-00900 to show that they count).
QString where(const QString& view, const FreightRow& row) {
    static const QList<QStringList> dims = {{"UF"},          {"C"},         {"R"},          {"ROTA"},
                                            {"UF", "C"},     {"UF", "R"},   {"UF", "ROTA"}, {"ROTA", "UF"},
                                            {"ROTA", "C"},   {"ROTA", "R"}, {"UF", "ROTA", "C"}, {"ROTA", "UF", "C"}};
    const QStringList& d = dims[row.grouping];
    QString w = " WHERE ANOMES BETWEEN '202601' AND '202606' AND EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = " +
                SqlQuote(Session.UserMatricula) + ")";
    auto key = [&](const QString& dim) { return d.indexOf(dim) >= 0 ? SqlQuote(row.keys[d.indexOf(dim)]) : QString(); };
    if (!key("UF").isEmpty()) w += " AND UF = " + key("UF");
    if (!key("ROTA").isEmpty()) w += " AND ROTA = " + key("ROTA");
    if (!key("C").isEmpty()) w += " AND TIPOCLI" + SqlConcat() + "CLIENTE = " + key("C");
    else w += " AND TIPOCLI = 'C'";
    if (!key("R").isEmpty()) w += " AND REPRESENTANTE = " + key("R");
    else w += " AND REPRESENTANTE <= '00900'";
    Q_UNUSED(view);
    return w;
}
} // namespace

class TstDbFreightExpenses : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() { tdb = test::openDemoSession(5, kUser); }
    void init() { test::freshSession(*tdb); }

    // The demo splits each freight record into two to four expense types;
    // some invoices have no freight.
    void demoData() {
        QCOMPARE(WholeOf("SELECT SUM(VALOR_DESPESA) FROM VIEWFTDESPFRETEDET"), WholeOf("SELECT SUM(VALOR_FRETE) FROM VIEWFTDESPFRETE"));
        QVERIFY(WholeOf("SELECT COUNT(DISTINCT TIPO_DESPESA) FROM VIEWFTDESPFRETEDET") >= 4);
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWFTDESPFRETE") < WholeOf("SELECT COUNT(*) FROM VIEWFTDEMOSTRAFAT"));
    }

    // Each grouping over half a year of the demo, with the representative
    // range narrowed: the first and the last row's figures, freight and
    // expenses against direct sums; the net revenue; "Total Geral" the sum
    // of the rows.
    void groupings_data() {
        QTest::addColumn<int>("grouping");
        for (int g = 0; g < 12; ++g) QTest::newRow(qPrintable(QString::number(g))) << g;
    }
    void groupings() {
        QFETCH(int, grouping);
        auto s = open("012026", "062026", grouping);
        s->findChild<QLineEdit*>(u8("txtCódigoRepFin"))->setText("900");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 18);
        QVERIFY(g->rows() > 2);
        qint64 revenue = 0, freight = 0;
        for (int r = 1; r < g->rows(); ++r) {
            revenue += Shown(g->textMatrix(r, 4));
            freight += Shown(g->textMatrix(r, 7));
        }
        for (int r : {1, g->rows() - 1}) {
            FreightRow row;
            QVERIFY(s->rowKeys(r, &row));
            QCOMPARE(Shown(g->textMatrix(r, 4)), WholeOf("SELECT SUM(VALORV) FROM VIEWFTDEMOSTRAFAT" + where("", row)));
            QCOMPARE(Shown(g->textMatrix(r, 6)), WholeOf("SELECT SUM(COMISSAO) FROM VIEWFTDEMOSTRAFAT" + where("", row)));
            QCOMPARE(Shown(g->textMatrix(r, 7)), WholeOf("SELECT SUM(VALOR_FRETE) FROM VIEWFTDESPFRETE" + where("", row)));
            QCOMPARE(Shown(g->textMatrix(r, 8)), WholeOf("SELECT SUM(VALOR_DESPESA) FROM VIEWFTDESPFRETEDET" + where("", row)));
            // Revenue less taxes, commissions and freight; the expenses stay.
            const Currency net = Currency::fromRaw(g->textMatrix(r, 12).toLongLong() * Currency::kScale) -
                                 Currency::fromRaw((g->textMatrix(r, 13).toLongLong() + g->textMatrix(r, 14).toLongLong() +
                                                    g->textMatrix(r, 15).toLongLong()) * Currency::kScale);
            QVERIFY(qAbs(Shown(g->textMatrix(r, 9)) - Shown(FormatWhole(net))) <= 2);
            QCOMPARE(g->textMatrix(r, 11), QString("0000"));
        }
        // A customer key is kind and code with the company name; a state never has a name.
        if (grouping == 1) QVERIFY(QRegularExpression("^C\\d{5}-.+").match(g->textMatrix(1, 0)).hasMatch());
        if (grouping == 0) QCOMPARE(g->textMatrix(1, 0).size(), 2);
        if (grouping == 8) QCOMPARE(g->textMatrix(1, 0).contains('-'), false);
        FlexGrid* t = s->totals();
        QCOMPARE(t->textMatrix(1, 0), QString("Total Geral"));
        QVERIFY(qAbs(Shown(t->textMatrix(1, 4)) - revenue) <= g->rows());
        QVERIFY(qAbs(Shown(t->textMatrix(1, 7)) - freight) <= g->rows());
    }

    // "Período": a row per key and month, ordered by month; the rows'
    // freight sums only their month.
    void perMonth() {
        auto s = open("012026", "032026");
        check(s.get(), "chkDetalheP")->click();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 3), u8("Período"));
        QCOMPARE(g->textMatrix(1, 3).mid(2), QString("/2026"));
        QCOMPARE(g->textMatrix(1, 11), "2026" + g->textMatrix(1, 3).left(2));
        // A state with two months: in month order, each its own month's freight.
        int r = 2;
        while (r < g->rows() && g->textMatrix(r, 0) != g->textMatrix(r - 1, 0)) ++r;
        QVERIFY(r < g->rows());
        QVERIFY(g->textMatrix(r - 1, 11) < g->textMatrix(r, 11));
        FreightRow row;
        QVERIFY(s->rowKeys(r, &row));
        QCOMPARE(row.month, g->textMatrix(r, 11));
        QCOMPARE(Shown(g->textMatrix(r, 7)),
                 WholeOf("SELECT SUM(VALOR_FRETE) FROM VIEWFTDESPFRETE WHERE ANOMES = " + SqlQuote(row.month) +
                         " AND TIPOCLI = 'C' AND UF = " + SqlQuote(row.keys[0]) +
                         " AND EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = " + SqlQuote(Session.UserMatricula) + ")"));
    }

    // "Desp. Frete": a second heading row, the expense rows under each row
    // by type adding up to its "Desp. Frete", totals counted once, no sort.
    void expenseRows() {
        auto s = open("012026", "032026", 3);
        check(s.get(), "chkDetalheF")->click();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QCOMPARE(g->fixedRows(), 2);
        QCOMPARE(g->textMatrix(1, 8), QString("Valor"));
        QCOMPARE(g->textMatrix(1, 10), QString("Despesa de Frete"));
        qint64 rowsExpense = 0;
        int results = 0;
        for (int r = 2; r < g->rows();) {
            QVERIFY(!g->textMatrix(r, 7).isEmpty());
            ++results;
            const qint64 expense = Shown(g->textMatrix(r, 8));
            rowsExpense += expense;
            qint64 parts = 0;
            QString last;
            int e = r + 1;
            for (; e < g->rows() && g->textMatrix(e, 7).isEmpty(); ++e) {
                QVERIFY(g->textMatrix(e, 10) > last);
                last = g->textMatrix(e, 10);
                parts += Shown(g->textMatrix(e, 8));
                QCOMPARE(g->textMatrix(e, 0), QString());
            }
            QVERIFY(qAbs(parts - expense) <= e - r);
            r = e;
        }
        QVERIFY(results > 1);
        QVERIFY(qAbs(Shown(s->totals()->textMatrix(1, 8)) - rowsExpense) <= results);
        // A heading click sorts nothing while the expense rows stand.
        const QString first = g->textMatrix(2, 0);
        test::clickCell(g, 0, 0);
        test::clickCell(g, 0, 0);
        QCOMPARE(g->textMatrix(2, 0), first);
        // Without them the keys sort as text, the figures by their values.
        check(s.get(), "chkDetalheF")->click();
        QCOMPARE(g->fixedRows(), 1);
        test::clickCell(g, 0, 4);
        for (int r = 2; r < g->rows(); ++r) QVERIFY(g->textMatrix(r - 1, 12).toLongLong() <= g->textMatrix(r, 12).toLongLong());
    }

    // The invoices behind a row: the bills add up to "Receita Bruta"; from
    // "Frete" the freight layout adds up to the freight.
    void drillDown() {
        auto s = open("012026", "032026", 4);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        test::clickCell(g, 1, 4, true);
        InvoiceDrillDown* d = opened(s.get());
        QVERIFY(d);
        QCOMPARE(d->layout(), InvoiceDrillDown::Layout::Normal);
        QCOMPARE(Session.LookupTitle, g->textMatrix(1, 0) + "/" + g->textMatrix(1, 1));
        QTRY_VERIFY(d->invoices() > 0);
        QCOMPARE(Shown(FormatWhole(d->billsTotal())), Shown(g->textMatrix(1, 4)));
        closeAll(s.get());
        int r = 1;
        while (g->textMatrix(r, 7) == "0") ++r;
        test::clickCell(g, r, 7, true);
        d = opened(s.get());
        QVERIFY(d);
        QCOMPARE(d->layout(), InvoiceDrillDown::Layout::Freight);
        QCOMPARE(d->Label4->text(), QString("Valor Frete"));
        QTRY_VERIFY(d->invoices() > 0);
        QCOMPARE(Shown(FormatWhole(d->invoiceTotal())), Shown(g->textMatrix(r, 7)));
        closeAll(s.get());
    }

    // The customer kinds: "C" to "C" at load, "C" to "T" after "Limpar";
    // the range messages; Enter in the last route box goes back to the
    // first month while "Consultar" is disabled.
    void boxes() {
        auto s = open("012026", "032026");
        QLineEdit* kindFrom = s->findChild<QLineEdit*>("txtTipoEmpresaInicial");
        QLineEdit* kindTo = s->findChild<QLineEdit*>("txtTipoEmpresaFinal");
        QCOMPARE(kindFrom->text() + kindTo->text(), QString("CC"));
        s->cmdLimpar()->click();
        QCOMPARE(kindFrom->text() + kindTo->text(), QString("CT"));
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "012026");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "032026");
        s->findChild<QLineEdit*>(u8("txtCódigoRepIni"))->setText("20");
        s->findChild<QLineEdit*>(u8("txtCódigoRepFin"))->setText("10");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("O Código do representante inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QTRY_COMPARE(focusName(), u8("txtCódigoRepFin"));
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoRepIni"))->text(), QString("00020"));
        MsgBox::clearLog();
        s->cmdConsultar()->setEnabled(false);
        QLineEdit* route = s->findChild<QLineEdit*>("txtRotaFinal");
        route->setFocus();
        QTest::keyClick(route, Qt::Key_Return);
        QCOMPARE(focusName(), QString("txtEntregaInicial"));
        QVERIFY(MsgBox::texts().isEmpty());
        s->cmdConsultar()->setEnabled(true);
    }

    // The printout with "Desp. Frete": the second heading line, the body
    // from grid row 2 (expense rows with type and value only), bold
    // "TOTAL GERAL".
    void print() {
        auto s = open("012026", "012026", 3);
        check(s.get(), "chkDetalheF")->click();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("frete.pdf"));
        QStringList text;
        for (const auto& pt : p.transcript()) text << pt.text;
        QVERIFY2(text.filter(u8("DESPESAS DE FRETE- RESUMO POR: ROTA DE 1/2026 ATÉ 1/2026 DETALHADO POR DESPESA DE FRETE")).size() == 1,
                 qPrintable(text.join('\n')));
        const QString heading = PadRight("ROTA", 64) +
                                u8("        RECEITA BRUTA      IMPOSTOS      COMISSÃO         FRETE   DESP. FRETE  RECEITA LIQ.");
        const int h = text.indexOf(heading);
        QVERIFY2(h >= 0, qPrintable(text.join('\n')));
        QCOMPARE(text[h + 1].mid(72, 16), QString("DESPESA DE FRETE"));
        QCOMPARE(text[h + 1].mid(136, 5), QString("VALOR"));
        QVERIFY(text[h + 2].startsWith(PadRight(g->textMatrix(2, 0).toUpper(), 64)));
        QCOMPARE(text[h + 2].mid(72, 13), AlignRight(g->textMatrix(2, 4), 13));
        QCOMPARE(text[h + 3], QString(72, ' ') + g->textMatrix(3, 10) + QString(56 - g->textMatrix(3, 10).size(), ' ') +
                                  AlignRight(g->textMatrix(3, 8), 13));
        bool bold = false;
        for (const auto& pt : p.transcript())
            if (pt.text.startsWith("TOTAL GERAL")) bold = pt.bold;
        QVERIFY(bold);
    }

    // Key cells name their keys as the look-up of one code does, also past
    // the first look-ups, when the rest come from one list of names.
    void names_data() {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("col");
        QTest::newRow("Cliente") << 1 << 0;
        QTest::newRow("Representante") << 2 << 0;
        QTest::newRow("Rota") << 3 << 0;
        QTest::newRow("UF/Rota/Cliente") << 10 << 2;
    }
    void names() {
        QFETCH(int, grouping);
        QFETCH(int, col);
        // The demo's whole span.
        const QString first = Session.db().scalar("SELECT MIN(ANOMES) FROM VIEWFTDEMOSTRAFAT")->toString().trimmed();
        const QString last = Session.db().scalar("SELECT MAX(ANOMES) FROM VIEWFTDEMOSTRAFAT")->toString().trimmed();
        auto s = open(first.mid(4) + first.left(4), last.mid(4) + last.left(4), grouping);
        s->findChild<QLineEdit*>("txtTipoEmpresaFinal")->setText("T");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QSet<QString> keys;
        int named = 0;
        for (int r = 1; r < g->rows(); ++r) {
            FreightRow row;
            QVERIFY(s->rowKeys(r, &row));
            const QString key = row.keys[col];
            keys.insert(key);
            QString name;
            if (grouping == 2) name = GetRepresentativeName(key, NameMode::Full);
            else if (grouping == 3) name = GetRouteName(key);
            else name = GetPartnerName(key.left(1), key.mid(1, 5), NameMode::Full);
            if (!name.isEmpty()) ++named;
            QCOMPARE(g->textMatrix(r, col), name.isEmpty() ? key : key + "-" + name);
        }
        QVERIFY(named > 0);
        if (grouping == 1 || grouping == 10)
            QVERIFY2(keys.size() > NameCache::kLookupsBeforeList, "too few keys to read the list");
    }

    // The list of names that cannot be read leaves each name to its own
    // look-up, with the same names.
    void namesWithoutTheList() {
        NameCache cache;
        QHash<QString, QString> direct;
        Recordset rs = Session.db().openRecordset("SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' ORDER BY 1");
        for (; !rs.eof(); rs.moveNext()) direct.insert(rs.text(0), GetPartnerName(PartnerKind::Customer, rs.text(0), NameMode::Full));
        rs.close();
        QVERIFY(direct.size() > NameCache::kLookupsBeforeList);
        int lookups = 0;
        for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
            const QString code = it.key();
            QCOMPARE(cache.name(
                         "C", code, [&] { ++lookups; return GetPartnerName(PartnerKind::Customer, code, NameMode::Full); },
                         [] { return QStringLiteral("SELECT NOSUCHCOLUMN FROM SUPAEMPR"); }),
                     *it);
        }
        QCOMPARE(lookups, int(direct.size()));
        QVERIFY(MsgBox::texts().isEmpty());
    }

    // A freight expense sum that cannot be read stops at the error box,
    // never shown as 0.
    void failedSum() {
        test::TempDatabase t;
        t.createSchema();
        {
            auto db = t.open();
            db::InsertRow(*db, "PERMISSAOV", {{"CODIGOEMP", "01"}, {"MATRICULA", kUser}});
            db::InsertRow(*db, "VIEWFTDEMOSTRAFAT",
                          {{"EMPRESA", "01"}, {"ANOMES", "202601"}, {"NUMNOTA", "1"}, {"UF", "SP"}, {"MERCADO", "M1"},
                           {"ROTA", "R1"}, {"ZONAATUACAO", "Z1"}, {"TIPOCLI", "C"}, {"CLIENTE", "00001"}, {"TIPOREP", "R"},
                           {"REPRESENTANTE", "00001"}, {"VALORV", 100}});
            db->execute("DROP TABLE VIEWFTDESPFRETEDET");
        }
        t.makeSession();
        auto s = open("012026", "012026");
        s->cmdConsultar()->click();
        QVERIFY(!MsgBox::texts().isEmpty());
        QVERIFY(!s->cmdImprimir()->isEnabled());
        s.reset();
        tdb->makeSession();
    }

    void menu() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<FreightExpensesScreen>("12316"));
    }
};

QTEST_MAIN(TstDbFreightExpenses)
#include "tst_db_freight_expenses.moc"
