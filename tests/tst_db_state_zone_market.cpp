// Orders by state, zone or market, driven as a user drives it: on the demo
// data against direct sums, and on small fixtures of its own for the
// printout's page breaks, the grid's capacity and keys spelled two ways.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "lookups.h"
#include "errors.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "order_drilldown.h"
#include "pick_list.h"
#include "printer.h"
#include "register_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "state_zone_market.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// Drives the orders query screen through its own widgets and compares what the grids, drill-down,
// messages and printout show with figures computed separately. The tests share one demo database,
// opened once, and a global session that names the current database and user. Two tests swap in a
// small database of their own and one changes the user; each puts the shared state back at its
// end, because later tests read it. A typical test opens the screen with a month range, sets
// options, presses the query button and then reads the cells.
const QString kUser = QStringLiteral("ADMIN");

// Finds a filter box by its object name. The result is null when no line edit bears that name, and
// callers dereference it directly, so a renamed widget stops the test there.
QLineEdit* box(QWidget* s, const QString& name) { return s->findChild<QLineEdit*>(name); }

// Gives an empty string when nothing has the focus, so callers can poll it while the focus is
// still moving and get a failed comparison instead of a null dereference.
QString focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// The default months cover 2025 and 2026 in full, which is why the direct sums below use 20250101
// to 20261231 as their bounds. A test that needs other months passes them as MMYYYY or MMYY.
std::unique_ptr<StateZoneMarketScreen> openScreen(const QString& from = "012025", const QString& to = "122026") {
    return test::showMonthPair<StateZoneMarketScreen>(from, to, 1100);
}

// One order of the small fixtures.
db::Row order(const QString& uf, const QString& customer, const QString& rep, int n, double value, int items = 2) {
    return {{"EMPRESA", "01"}, {"DATACAD", "20250110"}, {"UF", uf}, {"ZONA", "01"}, {"MERCADO", "INTERNO"},
            {"CLIENTE", customer}, {"REPRESENTANTE", rep}, {"TIPOREPRESENTANTE", "R"},
            {"PEDIDO", QString::number(n).rightJustified(10, '0')}, {"ITENS", items}, {"STATUSPED", "T"},
            {"VALORPEDLIQ", value}, {"VALORPEDBRT", value}};
}
} // namespace

// The demo database lives as long as the test object, so a test that installs a fixture can return
// to it without loading it again. Fixture tests hold their database in a local variable, which
// must outlive the screen that queries it.
class TstDbStateZoneMarket : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

    // A fixture database of its own, installed as the session's.
    std::unique_ptr<test::TempDatabase> small(const QList<db::Row>& orders) {
        return test::fixtureDatabase(kUser, [&](Database& db) {
            db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "00101"}, {"AEMPR_NOME_ABREV", "SILVA REPRES."}});
            db::InsertRows(db, "VIEWPVZONAMERCCR", orders);
        }, ".");
    }
    // Makes the demo database the session's again. Call it after the screen is gone and before the
    // fixture goes out of scope, so that the session does not keep pointing at a destroyed
    // database.
    void backToDemo() { tdb->makeSession(); }

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }

    // Qt Test runs this before each test function and each data row. The message checks count from
    // an empty log, so a message left by an earlier row would break them.
    void init() { MsgBox::clearLog(); }

    // The month boxes stand under "Mês Inicial" and "Mês Final".
    void monthCaptions() {
        auto s = openScreen();
        QStringList captions;
        for (QLabel* l : s->findChildren<QLabel*>()) captions << l->text();
        QVERIFY(captions.contains(QString::fromUtf8("Mês Inicial")));
        QVERIFY(captions.contains(QString::fromUtf8("Mês Final")));
    }

    // Every subtotal and the grand total against a direct sum of the view;
    // the options choose the grouping, the value column and the status.
    void figuresMatchDirectSums_data() {
        // The numbers are option indexes: summary 0, 1, 2 groups by UF, Zona or Mercado, and kind
        // 0, 1, 2 shows total, invoiced or balance. The value column follows from kind and gross:
        // PED, ENT or SAL, then LIQ or BRT, so kind 1 with gross reads VALORENTBRT.
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("gross");
        QTest::addColumn<QString>("status");  // A, E or T
        QTest::addColumn<QString>("groupColumn");
        QTest::addColumn<QString>("valueColumn");
        QTest::addColumn<QString>("heading0");
        QTest::addColumn<QString>("heading3");
        QTest::newRow("UF, total, líquido, both") << 0 << 0 << false << "T" << "UF" << "VALORPEDLIQ" << "UF"
                                                   << u8("Valor Total Líquido");
        QTest::newRow("Zona, faturado, bruto, concluded") << 1 << 1 << true << "E" << "ZONA" << "VALORENTBRT" << "Zona"
                                                           << "Valor Fat. Bruto";
        QTest::newRow("Mercado, saldo, líquido, open") << 2 << 2 << false << "A" << "MERCADO" << "VALORSALLIQ" << "Mercado"
                                                        << u8("Saldo Líquido");
        QTest::newRow("UF, saldo, bruto, both") << 0 << 2 << true << "T" << "UF" << "VALORSALBRT" << "UF" << "Saldo Bruto";
    }
    void figuresMatchDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, kind);
        QFETCH(bool, gross);
        QFETCH(QString, status);
        QFETCH(QString, groupColumn);
        QFETCH(QString, valueColumn);
        QFETCH(QString, heading0);
        QFETCH(QString, heading3);
        auto s = openScreen();
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optQuantidade", kind);
        test::clickOption(s.get(), "optValor", gross ? 1 : 0);
        // Each box is cleared only for the opposite status: "E" leaves just concluded checked, "A"
        // just open, and "T" both. With both checked the expected sum reads the rows stored under
        // status T; it does not add A and E together.
        s->findChild<QCheckBox*>("chkAbertoHist")->setChecked(status != "E");
        s->findChild<QCheckBox*>("chkConcluidoHist")->setChecked(status != "A");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->isVisible() && t->isVisible());
        QCOMPARE(g->textMatrix(0, 0), heading0);
        QCOMPARE(g->textMatrix(0, 3), heading3);
        QCOMPARE(t->textMatrix(0, 3), heading3);
        QCOMPARE(t->textMatrix(1, 1), QStringLiteral("Total Geral"));
        QCOMPARE(g->fixedRows(), 1);
        QCOMPARE(t->fixedRows(), 1);

        // The join with PERMISSAOV limits the sum to companies the user may see, as the screen
        // must. Without it the direct sum could include companies that the grid leaves out.
        const QString where = " FROM VIEWPVZONAMERCCR, PERMISSAOV WHERE DATACAD >= '20250101' AND DATACAD <= '20261231' "
                              "AND STATUSPED = '" + status + "' AND EMPRESA = CODIGOEMP AND MATRICULA = 'ADMIN' ";
        // The groups must arrive in the grid's own order, because the loop below walks the
        // recordset and the grid side by side with a single row counter.
        Recordset rs = Session.db().openRecordset("SELECT " + groupColumn + " AS G, SUM(" + valueColumn +
                                                  ") AS V, COUNT(PEDIDO) AS N, SUM(ITENS) AS I" + where + " GROUP BY " +
                                                  groupColumn + " ORDER BY 1");
        Currency grand;
        // The counter starts below the heading and is never reset between groups. It ends at the
        // grid's row count only if every group had the expected rows and nothing follows the last
        // subtotal.
        int row = 1, groups = 0;
        for (; !rs.eof(); rs.moveNext(), ++groups) {
            const QString code = rs.text("G").trimmed();
            const Currency v = rs.money("V");
            const qint64 n = rs.integer("N"), items = rs.integer("I");
            grand += v;
            // The group's rows, ordered by representative and customer, then its bold subtotal.
            Currency sum;
            QString previous;
            // Bold type is what tells a subtotal from a detail row, so the loop stops at the first
            // bold row. If subtotals lost their bold face, it would run on into the next group and
            // the code comparison would fail.
            for (; !g->cellFontBoldAt(row, 0); ++row) {
                // The cell may hold a code followed by a dash and a name; only the part before the
                // first dash is compared with the key.
                QCOMPARE(g->textMatrix(row, 0).section('-', 0, 0), code);
                // Customers and representatives named as their one-code look-ups name them.
                const QString customer = g->textMatrix(row, 1).left(5), rep = g->textMatrix(row, 2).left(5);
                QCOMPARE(g->textMatrix(row, 1), customer + '-' + GetPartnerName(PartnerKind::Customer, customer, NameMode::Short));
                QCOMPARE(g->textMatrix(row, 2), rep + '-' + GetRepresentativeName(rep, NameMode::Short));
                const QString order = g->textMatrix(row, 2).left(5) + g->textMatrix(row, 1).left(5);
                // The five-character codes are joined as representative then customer, so one text
                // comparison checks both levels of the order. Being strict, it also rejects the
                // same pair appearing twice within a group.
                QVERIFY(order > previous);
                previous = order;
                Currency c;
                QString plain = g->textMatrix(row, 3);
                // Turns the displayed format into one the parser takes: "1.234,56" loses its
                // thousands point to become "1234,56", then the comma becomes a point, giving
                // "1234.56". The two steps cannot be swapped, or the decimal point would be
                // removed as well.
                plain.remove('.').replace(',', '.');
                QVERIFY(Currency::parse(plain, &c));
                sum += c;
            }
            QCOMPARE(g->textMatrix(row, 0).section('-', 0, 0), code);
            QCOMPARE(g->textMatrix(row, 1), QString());
            QCOMPARE(g->textMatrix(row, 3), FormatMoney(v));
            // The detail cells must add up to the database's sum as well as the subtotal cell, so
            // a row that is missing or counted twice is caught even when the subtotal itself is
            // right.
            QCOMPARE(FormatMoney(sum), FormatMoney(v));
            // Items per order for the whole group, not the mean of the rows' averages. Three
            // orders with 7 items in all give 7 / 3; the casts keep that from being cut to 2 by
            // integer division.
            QCOMPARE(g->textMatrix(row, 4), FormatNumber(double(items) / double(n), "##,###,##0"));
            QCOMPARE(g->textMatrix(row, 5), FormatMoney(PerOrder(v, n)));
            ++row;
        }
        // A single group would leave the change from one group to the next untested.
        QVERIFY(groups > 1);
        QCOMPARE(row, g->rows());
        QCOMPARE(t->textMatrix(1, 3), FormatMoney(grand));
        // Both grids keep the same columns.
        for (int c = 0; c < 6; ++c) QCOMPARE(t->colWidth(c), g->colWidth(c));
    }

    // The orders behind a row add up to its cell.
    void drillDownAddsUpToTheCell_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<bool>("subtotal");
        QTest::addColumn<bool>("gross");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("key");
        QTest::newRow("UF detail, both") << 0 << false << true << "T" << "PVT";
        QTest::newRow("Zona subtotal, concluded") << 1 << true << false << "E" << "PVE";
        QTest::newRow("Mercado subtotal, open") << 2 << true << true << "A" << "PVA";
    }
    void drillDownAddsUpToTheCell() {
        QFETCH(int, summary);
        QFETCH(bool, subtotal);
        QFETCH(bool, gross);
        QFETCH(QString, status);
        QFETCH(QString, key);
        auto s = openScreen();
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optValor", gross ? 1 : 0);
        s->findChild<QCheckBox*>("chkAbertoHist")->setChecked(status != "E");
        s->findChild<QCheckBox*>("chkConcluidoHist")->setChecked(status != "A");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Starts below the heading and stops at the first row of the wanted kind: bold for a
        // subtotal, plain for a detail. The search has no upper bound, so the query must have
        // returned at least one such row.
        int row = 1;
        while (g->cellFontBoldAt(row, 0) != subtotal) ++row;
        test::clickCell(g, row, 0, true);
        QCOMPARE(g->rowSel(), row);
        OrderDrillDown* d = s->findChild<OrderDrillDown*>();
        QVERIFY(d);
        // The order count is polled because the drill-down may still be loading when it is found.
        // The totals are read only after it has orders.
        QTRY_VERIFY(d->orders() > 0);
        // The key ends in the status letter that the check boxes selected: T for both, E for
        // concluded, A for open.
        QCOMPARE(d->PChaveP->text(), key);
        const Currency sum = gross ? d->grossTotal() : d->netTotal();
        QCOMPARE(FormatMoney(sum), g->textMatrix(row, 3));
        QCOMPARE(FormatMoney(PerOrder(sum, d->orders())), g->textMatrix(row, 5));
        // A subtotal is titled by its group alone. A detail row joins group, customer and
        // representative with backslashes, in the order of the grid's columns.
        const QString title = subtotal ? g->textMatrix(row, 0)
                                       : g->textMatrix(row, 0) + '\\' + g->textMatrix(row, 1) + '\\' + g->textMatrix(row, 2);
        QCOMPARE(d->lblComentario->text(), title);
        QCOMPARE(Session.LookupTitle, title);
        d->close();
        // The heading row opens nothing.
        QVERIFY(s->drillDownSql(0).isEmpty());
    }

    // The checks, in the order they run, with their message and the box
    // that takes the focus.
    void validation_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("months empty") << "" << "" << "" << "" << "" << "Período inválido, informe mês e ano"
                                      << "txtEntregaInicial";
        QTest::newRow("month 13") << "132024" << "122026" << "" << "" << "" << "Mês inválido, formato incorreto."
                                  << "txtEntregaInicial";
        QTest::newRow("final before initial") << "052025" << "042025" << "" << "" << ""
                                              << "Período final deve ser maior ao período inicial." << "txtEntregaFinal";
        QTest::newRow("companies") << "012025" << "122026" << "Empresa" << "03" << "02"
                                   << "Empresa inicial deve ser menor ou igual a final." << "txtEmpresaInicial";
        // As plain text "20" sorts before "3" and the range would pass. The message is expected
        // because the codes count as 00020 and 00003.
        QTest::newRow("representatives") << "012025" << "122026" << "CódigoEmpresa" << "20" << "3"
                                         << "Representante inicial deve ser menor ou igual a final."
                                         << "txtCódigoEmpresaInicial";
        // From here on the range checks send the focus to the final box, whereas the company and
        // representative checks send it to the initial one.
        QTest::newRow("states") << "012025" << "122026" << "UF" << "SP" << "RJ"
                                << "O Código da UF inicial deverá ser menor ou igual a final. Verifique e corrija"
                                << "txtUFFinal";
        QTest::newRow("zones") << "012025" << "122026" << "ZonaAtuação" << "09" << "01"
                               << "O Código da Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija"
                               << "txtZonaAtuaçãoFinal";
        QTest::newRow("markets") << "012025" << "122026" << "Mercado" << "REVENDA" << "INTERNO"
                                 << "O Código do Mercado inicial deverá ser menor ou igual a final. Verifique e corrija"
                                 << "txtMercadoFinal";
        QTest::newRow("no status") << "012025" << "122026" << "status" << "" << ""
                                   << "Pelo menos uma das opções deverá ser selecionada." << "chkAbertoHist";
        // Every filter is valid here, so the query does run and comes back empty. The screen must
        // then look just as it does after a failed check: grid hidden, printing disabled, query
        // button usable again.
        QTest::newRow("nothing in the period") << "011999" << "121999" << "" << "" << ""
                                               << "Não existe informação para os parâmetros informados."
                                               << "txtEntregaInicial";
    }
    void validation() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, boxName);
        QFETCH(QString, initial);
        QFETCH(QString, final);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = std::make_unique<StateZoneMarketScreen>();
        // The unique pointer owns the screen. If Qt also deleted it on close, it would be
        // destroyed twice.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        QApplication::setActiveWindow(s.get());
        // Qt reports a focus widget only for the active window, so the focus checks below depend
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        s->findChild<MaskEdit*>("txtEntregaInicial")->setValue(from);
        s->findChild<MaskEdit*>("txtEntregaFinal")->setValue(to);
        // "status" is not a box name but a marker for clearing both check boxes. Any other
        // non-empty name is the middle part of a pair: "UF" gives txtUFInicial and txtUFFinal.
        if (boxName == "status") {
            s->findChild<QCheckBox*>("chkAbertoHist")->setChecked(false);
            s->findChild<QCheckBox*>("chkConcluidoHist")->setChecked(false);
        } else if (!boxName.isEmpty()) {
            box(s.get(), "txt" + boxName + "Inicial")->setText(initial);
            box(s.get(), "txt" + boxName + "Final")->setText(final);
        }
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts().value(0), message);
        // Exactly one message shows that the first failed check ends the run and no later check
        // adds its own.
        QCOMPARE(MsgBox::texts().size(), 1);
        QTRY_COMPARE(focused(), focus);
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(s->cmdConsultar()->isEnabled());
    }

    // Boxes made ready before the query, and two-digit years.
    void normalisedFilters() {
        auto s = openScreen("0525", "1226");
        QCOMPARE(s->findChild<MaskEdit*>("txtEntregaInicial")->value(), QStringLiteral("052025"));
        QCOMPARE(s->findChild<MaskEdit*>("txtEntregaFinal")->value(), QStringLiteral("122026"));
        box(s.get(), "txtEmpresaInicial")->setText("0");
        box(s.get(), "txtCódigoEmpresaInicial")->setText("12");
        box(s.get(), "txtMercadoInicial")->setText("A'B");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // Each kind of box is completed in its own way: the company is padded with blanks on the
        // right to two places, the representative with zeros on the left to five, and the market
        // with blanks to ten, its apostrophe replaced by a blank.
        QCOMPARE(box(s.get(), "txtEmpresaInicial")->text(), QStringLiteral("0 "));
        QCOMPARE(box(s.get(), "txtCódigoEmpresaInicial")->text(), QStringLiteral("00012"));
        QCOMPARE(box(s.get(), "txtMercadoInicial")->text(), QStringLiteral("A B       "));
        QVERIFY(test::sqlHolds(s->mainSql(), "VIEWPVZONAMERCCR.DATACAD >= '20250501'"));
        QVERIFY(test::sqlHolds(s->mainSql(), "VIEWPVZONAMERCCR.DATACAD <= '20261231'"));
        QVERIFY(test::sqlHolds(s->mainSql(), "VIEWPVZONAMERCCR.REPRESENTANTE >= '00012'"));
        // With a result on screen "Bruto" runs the query again.
        QSignalSpy spy(s.get(), &QueryScreen::queried);
        test::clickOption(s.get(), "optValor", 1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s->grid()->textMatrix(0, 3), QStringLiteral("Valor Total Bruto"));
        // "Limpar" puts every default back and runs nothing.
        s->cmdLimpar()->click();
        // The spy was created after the first query, so the one run it has counted is the change
        // to "Bruto". Clearing must not add a second, although it switches the value option back
        // to net.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QCOMPARE(box(s.get(), "txtCódigoEmpresaInicial")->text(), QStringLiteral("00000"));
        QCOMPARE(box(s.get(), "txtMercadoFinal")->text(), QStringLiteral("ZZZZZZZZZZ"));
        QCOMPARE(s->findChild<MaskEdit*>("txtEntregaInicial")->value(), QString());
        QVERIFY(s->net());
        test::clickOption(s.get(), "optResumo", 2);
        // With no result on screen, changing the grouping only sets the option; it does not start
        // a query.
        QCOMPARE(spy.count(), 1);
    }

    // F2 in a month box lists the registration months, latest first, and
    // brings the chosen one back as month and year.
    void monthPickList() {
        // The screens have to be registered before one can be opened by its number, "118".
        registerSalesOrderScreens();
        QVERIFY(test::opensAs<StateZoneMarketScreen>("118"));
        auto s = std::make_unique<StateZoneMarketScreen>();
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        auto* first = s->findChild<MaskEdit*>("txtEntregaInicial");
        first->setFocus();
        QTest::keyClick(first, Qt::Key_F2);
        PickList* p = s->findChild<PickList*>();
        QVERIFY(p);
        QTRY_VERIFY(p->loaded());
        FlexGrid* g = p->grdconsulta;
        QCOMPARE(p->windowTitle(), QString::fromUtf8("Selecione um mês a consultar"));
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("2026/12"));
        // One heading row plus 24 months, January 2025 to December 2026. With the latest first,
        // row 1 is 2026/12 and row 2 is 2026/11, which comes back to the box as 112026.
        QCOMPARE(g->rows(), 25);
        test::clickCell(g, 2, 0, true);
        QTRY_COMPARE(first->value(), QStringLiteral("112026"));
        QTRY_COMPARE(s->focusWidget()->objectName(), QStringLiteral("txtEntregaFinal"));
        QApplication::setActiveWindow(s.get());
        // The Enter chain over the filter boxes.
        auto* fin = s->findChild<MaskEdit*>("txtEntregaFinal");
        test::typeDate(fin, "122026");
        for (const char* next : {"txtEmpresaFinal", "txtCódigoEmpresaInicial", "txtCódigoEmpresaFinal", "txtUFInicial",
                                 "txtUFFinal", "txtZonaAtuaçãoInicial", "txtZonaAtuaçãoFinal", "txtMercadoInicial",
                                 "txtMercadoFinal", "cmdConsultar"}) {
            // The key goes to whichever widget has the focus, so each step relies on the previous
            // one having arrived. The check after it waits for the move before the next key is
            // sent.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(focused(), QString::fromUtf8(next));
        }
    }

    // A user sees, lists and sums only the companies he is permitted.
    void salesUserSeesOwnCompanies() {
        // The user code is padded to 15 places here and when ADMIN is put back below. The screen
        // is opened after the change, so it works for this user from the start.
        Session.UserMatricula = QStringLiteral("VENDAS").leftJustified(15);
        auto s = openScreen();
        auto listOf = [&](QWidget* from) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_F2);
            // The guarded pointer turns null when the list is destroyed, which lets the wait after
            // Escape notice that it has closed. A list that stays open adds an extra entry, so the
            // caller's comparison fails instead of passing unnoticed.
            QPointer<PickList> p = s->findChild<PickList*>();
            QStringList codes;
            if (!p) return codes;
            if (!QTest::qWaitFor([&] { return p->loaded(); })) return codes;
            for (int r = 1; r < p->grdconsulta->rows(); ++r) codes << p->grdconsulta->textMatrix(r, 0).trimmed();
            QTest::keyClick(p, Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return p.isNull(); })) codes << "still open";
            return codes;
        };
        QCOMPARE(listOf(box(s.get(), "txtEmpresaInicial")), QStringList({"01", "02"}));
        QStringList reps = listOf(box(s.get(), QString::fromUtf8("txtCódigoEmpresaInicial")));
        QStringList expected;
        Recordset rs = Session.db().openRecordset(
            "SELECT DISTINCT REPRESENTANTE FROM VIEWPVZONAMERCCR WHERE EMPRESA IN ('01', '02') ORDER BY 1");
        for (; !rs.eof(); rs.moveNext()) expected << rs.text(0).trimmed();
        // Only the set of representatives matters here, not the order in which the pick list shows
        // them, so they are sorted before the comparison with the ordered query.
        reps.sort();
        QCOMPARE(reps, expected);
        // A pick list closed without a choice leaves the box as it was.
        QCOMPARE(box(s.get(), QString::fromUtf8("txtCódigoEmpresaInicial"))->text(), QStringLiteral("00000"));
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        const auto sum = Session.db().scalar(
            "SELECT SUM(VALORPEDLIQ) FROM VIEWPVZONAMERCCR WHERE EMPRESA IN ('01', '02') AND STATUSPED = 'T' "
            "AND DATACAD >= '20250101' AND DATACAD <= '20261231'");
        QVERIFY(sum);
        QCOMPARE(s->totals()->textMatrix(1, 3), FormatMoney(Currency::fromVariant(*sum)));
        // The screen is destroyed while its own user is still set; only then does the session
        // return to ADMIN for the tests that follow.
        s.reset();
        Session.UserMatricula = kUser.leftJustified(15);
    }

    // One group fills the first page to three lines above its foot: its
    // subtotal starts the second page under a new header. A figure too wide
    // for its printed field is filled with "*".
    void printTranscript() {
        Printer& p = SystemPrinter();
        QTemporaryDir dir;
        PrintDialog::setScripted(true, dir.filePath("uf.pdf"));
        p.Orientation = Printer::Landscape;
        p.FontName = "Courier New";
        p.FontSize = 8;
        p.FontBold = false;
        // Lines per page are measured after the orientation and font are set, and the number of
        // detail rows is derived from the result. The page break therefore falls at the same place
        // whatever the page height turns out to be.
        const int perPage = int(p.ScaleHeight() / p.TextHeight("H"));
        QVERIFY(perPage > 20);
        const int details = perPage - 13;  // the last one ends three lines above the foot
        QList<db::Row> rows;
        for (int i = 0; i < details; ++i)
            rows << order("MG", QString::number(i + 1).rightJustified(5, '0'), "00101", i + 1, 100.0);
        rows << order("SP", "00001", "00101", 9000, 12345678901.23, 3);
        auto fixture = small(rows);
        auto s = openScreen("012025", "122026");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The heading, MG's details and subtotal, then SP's single detail and subtotal. The grand
        // total is not counted, since it stands in the other grid.
        QCOMPARE(s->grid()->rows(), 1 + details + 1 + 1 + 1);
        // The transcript is emptied just before printing so that page counts and texts belong to
        // this run alone. The dialog's answer must be queued before the click, because the print
        // asks for it.
        p.clearTranscript();
        PrintDialog::queueAnswer(true, Printer::Landscape);
        const QString before = QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm");
        s->cmdImprimir()->click();
        QCOMPARE(p.pageCount(), 2);
        const QStringList one = p.pageText(1), two = p.pageText(2);
        // The print may cross a minute: the header holds the time it started.
        QString stamp = QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm");
        if (stamp != before && one.join('\n').contains(before)) stamp = before;
        // Builds a printed line from pairs of column and text. Columns count from 1, so a field
        // placed at 95 is read back below with mid(94, 16).
        auto at = [](QList<std::pair<int, QString>> items) { return Compose(items); };
        QStringList header{
            at({{1, "KPXV -1.1.8- EMPRESA DEMO"}, {139, u8("PÁGINA :")}, {151, "    1"}}),
            at({{1, u8("PREVISÃO DE VENDA NO PERÍODO POR UF OPÇÕES: VALOR TOTAL - LÍQUIDO - EM ABERTO E CONCLUÍDO")},
                {133, "DATA :"},
                {140, stamp}}),
            QString(),
            at({{1, u8("PERÍODO DE: 1/2025 ATÉ 12/2026")}, {36, u8("EMPRESA DE: 00 ATÉ 99")},
                {61, u8("REPRESENTANTE DE: 00000 ATÉ 99999")}, {98, u8("UF DE:    ATÉ ZZ")},
                {117, u8("ZONA DE ATUAÇÃO DE:    ATÉ ZZ")}}),
            at({{36, "MERCADO DE: " + QString(10, ' ') + u8(" ATÉ ZZZZZZZZZZ")}}),
            QString(),
            u8("UF                              CLIENTE                    REPRESENTANTE                           VALOR TOTAL "
               "MÉDIA DE ITENS POR PED. VALOR MÉDIO POR PED.")};
        // The page text starts at the first rule's line; header lines follow it.
        auto trimmed = [](QStringList l) {
            for (QString& s : l) {
                while (s.endsWith(' ')) s.chop(1);
            }
            while (!l.isEmpty() && l.first().isEmpty()) l.removeFirst();
            return l;
        };
        const QStringList first = trimmed(one), second = trimmed(two);
        QStringList expected;
        // Trailing blanks are removed here just as they are from the page text, so that only
        // visible content and its position are compared.
        for (const QString& h : header) expected << QString(h).remove(QRegularExpression(" +$"));
        QCOMPARE(first.mid(0, 7), expected);
        // A detail line: group, customer, representative, figures right-aligned.
        QCOMPARE(first.value(7), at({{1, "MG"}, {33, "00001-"}, {60, "00101-SILVA REPRES."}, {95, "          100,00"},
                                     {121, "             2"}, {140, "          100,00"}}));
        // Seven header lines and the details, nothing more: the MG subtotal must not have been
        // squeezed in at the foot of the first page.
        QCOMPARE(first.size(), 7 + details);
        QVERIFY(first.size() <= perPage);
        // The second page repeats the header in full; only the page number differs.
        expected[0] = at({{1, "KPXV -1.1.8- EMPRESA DEMO"}, {139, u8("PÁGINA :")}, {151, "    2"}});
        QCOMPARE(second.mid(0, 7), expected);
        const QString mgTotal = FormatMoney(Currency::fromInt(100 * details));
        QCOMPARE(second.value(7), QString());
        QCOMPARE(second.value(8), at({{1, "MG"}, {95, AlignRight(mgTotal, 16)}, {121, "             2"},
                                      {140, "          100,00"}}));
        QCOMPARE(second.value(9), QString());
        // SP: 12.345.678.901,23 needs 17 places in a field of 16.
        const QString stars(16, '*');
        QCOMPARE(second.value(10).mid(94, 16), stars);
        // SP has a single order, so its average equals its value and overflows the same way. The
        // grand total overflows too, but its average is divided by at least nine orders and fits
        // its 16 places.
        QCOMPARE(second.value(10).mid(139, 16), stars);
        QCOMPARE(second.value(12).mid(94, 16), stars);
        // Each MG order has 2 items and the SP order has 3, so the overall average is (2 x details
        // + 3) / (details + 1). With 50 details that is 103 / 51.
        const QString items = FormatNumber(double(2 * details + 3) / (details + 1), "##,###,##0");
        Currency grand;
        QVERIFY(Currency::parse("12345678901.23", &grand));
        grand += Currency::fromInt(100 * details);
        QCOMPARE(second.value(15), at({{1, "TOTAL GERAL"}, {95, stars}, {121, AlignRight(items, 14)},
                                       {140, AlignRight(FormatMoney(PerOrder(grand, details + 1)), 16)}}));
        // Subtotals and the grand total print bold.
        for (const auto& t : p.transcript()) {
            // On the second page the only line starting with "MG " is the subtotal, while on the
            // first page such lines are all details. The page number therefore decides whether
            // bold is expected.
            if (t.text.startsWith("TOTAL GERAL") || (t.text.startsWith("MG ") && t.page == 2)) QVERIFY(t.bold);
            if (t.page == 1 && t.text.startsWith("MG ")) QVERIFY(!t.bold);
        }
        QVERIFY(s->cmdFim()->isEnabled());
        // The screen goes first, then the session leaves the fixture. The fixture itself is
        // destroyed only when the function returns, after nothing refers to it.
        s.reset();
        backToDemo();
    }

    // Past the grid's capacity the rows that fit stay, the user is told,
    // and the totals hold exactly the rows shown. A key the server returns
    // spelled two ways ("SP" and "SP ") is one group with one subtotal.
    void capacityAndKeysSpelledTwoWays() {
        // The values double from order to order, so each subset has its own sum and a wrong total
        // shows which rows were counted. MG makes 30, SP makes 280, and together they make 310.
        QList<db::Row> rows{order("MG", "00001", "00101", 1, 10.0), order("MG", "00002", "00101", 2, 20.0),
                            order("SP", "00001", "00101", 3, 40.0), order("SP", "00002", "00101", 4, 80.0),
                            order("SP", "00003", "00101", 5, 160.0)};
        auto fixture = small(rows);
        // A blank-padded spelling of the key in the middle of the group.
        Session.db().execute("UPDATE VIEWPVZONAMERCCR SET UF = 'SP ' WHERE PEDIDO = '0000000004'");
        auto s = openScreen("012025", "012025");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QCOMPARE(g->rows(), 1 + 2 + 1 + 3 + 1);
        int bold = 0;
        for (int r = 1; r < g->rows(); ++r) bold += g->cellFontBoldAt(r, 0) ? 1 : 0;
        // If "SP" and "SP " were taken as different keys, the padded row in the middle would split
        // the group and there would be more than two subtotals.
        QCOMPARE(bold, 2);
        QCOMPARE(g->textMatrix(7, 0), QStringLiteral("SP"));
        QCOMPARE(g->textMatrix(7, 3), QStringLiteral("280,00"));
        QCOMPARE(s->totals()->textMatrix(1, 3), QStringLiteral("310,00"));

        // Room for the heading and five rows: SP's third customer and its subtotal do not fit.
        g->setMaxRows(6);
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
        QCOMPARE(g->rows(), 6);
        QVERIFY(g->isVisible());
        QCOMPARE(g->textMatrix(5, 1).left(5), QStringLiteral("00002"));
        // The rows kept are MG's two details and subtotal and SP's first two details: 10 + 20 + 40
        // + 80 = 150. Over four orders that averages 37,50; counting the dropped fifth order would
        // give 310 again.
        QCOMPARE(s->totals()->textMatrix(1, 3), QStringLiteral("150,00"));
        QCOMPARE(s->totals()->textMatrix(1, 5), QStringLiteral("37,50"));
        // A result cut off at the capacity is still a result: it stays visible and can be printed.
        QVERIFY(s->cmdImprimir()->isEnabled());
        s.reset();
        backToDemo();
    }
};

// Supplies a main function with a QApplication, which the widgets need. The generated moc source
// is included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TstDbStateZoneMarket)
#include "tst_db_state_zone_market.moc"
