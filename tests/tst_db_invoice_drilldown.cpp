// The invoice drill-down on the demo data, opened as its callers open it:
// the customers-without-purchases list (normal layout), the freight
// expenses (freight layout) and the statement by application (application
// layout). Columns and totals are checked against sums read straight from
// the tables, the headings sort, and the printed list is read back; both
// drill-downs fit smaller screens.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "invoice_drilldown.h"
#include "order_drilldown.h"
#include "rescale.h"
#include "msgbox.h"
#include "printer.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// Leading seven columns of the invoice queries in this class; a test appends column 8 (market or
// application value), then EMISSAO as 9, TOT_DUPL, TOT_NOTA and NRO_ITENS. The trailing comma and
// blank are needed for that, and an added column would shift the ninth place that normalLayout
// sorts by.
const char* const kInvoiceColumns =
    "SELECT VNDANFCD.ANFCD_EMPRESA      AS EMPRESA, VNDANFCD.ANFCD_UNIDADE      AS UNIDADE, "
    "VNDANFCD.ANFCD_NUM_NOTA     AS NUM_NOTA, VNDANFCD.ANFCD_TIPO_EMPR    AS TIPOEMPRESA, "
    "VNDANFCD.ANFCD_CLIENTE      AS CODIGOEMPRESA, VNDANFCD.ANFCD_TIPO_REPRE   AS TIPOREPRE, "
    "VNDANFCD.ANFCD_REPRE        AS CODIGOREPRE, ";
} // namespace

// One demo database serves the whole class, while init makes a new caller window for the test
// about to run. A test picks its subject with a query, opens the window through open, and compares
// the cells of grdconsulta and the window's totals with sums taken directly by SQL. The layout
// follows from the key given to open, and the window finds its values by the column aliases of the
// query.
class TstInvoiceDrillDown : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Holds the PDF of the scripted print dialog; the directory is deleted together with the test
    // object.
    QTemporaryDir dir;
    // Owner handed to the drill-downs; valid between init and cleanup.
    QWidget* caller = nullptr;

    // Trimmed because the value goes on into WHERE clauses and into expected cell texts, where
    // trailing blanks of a stored code would count as a difference.
    QString scalarText(const QString& sql) { return Session.db().scalar(sql)->toString().trimmed(); }
    // First column of the first row, or zero when the query gives no row.
    Currency sum(const QString& sql) {
        Recordset rs = Session.db().openRecordset(sql);
        return rs.eof() ? Currency() : rs.money(0);
    }
    // The title carries an apostrophe on purpose of the checks on window title and printout. The
    // key picks the layout (empty, "Frete" or "APLICACAO") and the caption labels the second
    // total. The result is a QPointer so that a test can see the window being destroyed: it turns
    // null by itself.
    QPointer<InvoiceDrillDown> open(const QString& key, const QString& sql, const QString& caption = QString()) {
        QPointer<InvoiceDrillDown> d = ShowInvoiceDrillDown(caller, {"Titulo O'Neil", sql}, key, caption);
        // QVERIFY leaves its function with a plain return, which does not compile in a function
        // that returns a value; the lambda takes that return. A failure is still recorded, but
        // open goes on and returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(d)); }();
        return d;
    }
    // Adds up what the cells show, so a wrongly written cell is found as well as a wrong total.
    // Row 0 is the heading and is left out.
    static Currency columnSum(FlexGrid* g, int c) {
        Currency s;
        for (int r = 1; r < g->rows(); ++r) s += ToCurrency(g->textMatrix(r, c));
        return s;
    }

private slots:
    // The session has to exist before the demo data is generated, because the generator writes
    // through Session.db().
    void initTestCase() {
        test::scriptDialogs(dir.filePath("out.pdf"));
        tdb = std::make_unique<test::TempDatabase>();
        tdb->makeSession();
        db::GenerateDemoData(Session.db(), db::DemoOptions());
        // Padded with ten blanks to 15 characters; the queries compare with plain 'ADMIN', and the
        // window title is expected to show the name without the blanks.
        Session.UserMatricula = "ADMIN          ";
        // Longer than the title has room for: normalLayout expects the first 15 characters, "Kpx
        // Indústria M".
        Session.CompanyName = "Kpx Indústria Metalúrgica S.A.";
        Session.CompanyCode = "01";
        FlexGrid::setNumberDecimalPoint(',');
    }
    // The message log is emptied so that a test counts its own messages;
    // anErrorLeavesTheWindowOpen relies on finding exactly one.
    void init() {
        MsgBox::clearLog();
        caller = new QWidget;
        caller->setObjectName("frmConFatAbcN");
        caller->show();
        QVERIFY(QTest::qWaitForWindowExposed(caller));
    }
    // Runs after a failed test too, so an early return from a QVERIFY does not leave the caller
    // behind.
    void cleanup() { delete caller; }

    // A customer's invoices, newest first.
    void normalLayout() {
        // The customer with the largest number of invoices, which gives the order checks something
        // to compare; the second sort key settles a tie by the lower code, so the choice is
        // repeatable.
        const QString customer = scalarText("SELECT ANFCD_CLIENTE FROM VNDANFCD GROUP BY ANFCD_CLIENTE ORDER BY COUNT(*) DESC, 1");
        // ORDER BY 9 is EMISSAO, the ninth column once the seven shared ones and MERCADO are
        // counted; company, unit and number order the invoices of the same day.
        const QString sql = QString(kInvoiceColumns) +
                            "VNDAEMDF.AEMDF_MERCADO      AS MERCADO, VNDANFCD.ANFCD_DATA_EMISSAO AS EMISSAO, "
                            "VNDANFCD.ANFCD_TOT_DUPL     AS TOT_DUPL, VNDANFCD.ANFCD_TOT_NOTA     AS TOT_NOTA, "
                            "VNDANFCD.ANFCD_NRO_LINHAS   AS NRO_ITENS  FROM VNDANFCD, SUPAEMPR, VNDAEMDF, PERMISSAOV "
                            " WHERE VNDANFCD.ANFCD_EMPRESA  >= '01'   AND  VNDANFCD.ANFCD_EMPRESA  <= '03' "
                            "  AND  VNDANFCD.ANFCD_TIPO_EMPR = SUPAEMPR.AEMPR_TIPO   AND  VNDANFCD.ANFCD_CLIENTE   = SUPAEMPR.AEMPR_CODIGO "
                            "  AND  SUPAEMPR.AEMPR_TIPO      = VNDAEMDF.AEMDF_TIPO   AND  SUPAEMPR.AEMPR_CODIGO    = VNDAEMDF.AEMDF_CODIGO "
                            "  AND  SUPAEMPR.AEMPR_TIPO = 'C'   AND  VNDANFCD.ANFCD_CLIENTE = '" + SqlEscape(customer) + "' "
                            "  AND  VNDANFCD.ANFCD_EMPRESA  = PERMISSAOV.CODIGOEMP   AND  PERMISSAOV.MATRICULA       = 'ADMIN' "
                            "  AND  VNDANFCD.ANFCD_TIPO_NOTA  = 'S'   AND  VNDANFCD.ANFCD_FLAG_NOTA <> 'C' "
                            "  AND  VNDANFCD.ANFCD_FLAG_NOTA <> ' '  ORDER BY 9 desc, 1,2,3 ";
        auto d = open("", sql);
        FlexGrid* g = d->grdconsulta;
        // The direct sums filter by customer alone, without the company, note type, flag and
        // permission conditions of the query above. Both sides agree as long as the demo data
        // gives this customer no invoice that those conditions reject.
        const QString where = " FROM VNDANFCD WHERE ANFCD_CLIENTE = '" + customer + "'";
        const int n = Session.db().scalar("SELECT COUNT(*)" + where)->toInt();
        QVERIFY(n >= 3);
        QCOMPARE(g->rows(), n + 1);
        // Columns 14 to 18 hold the values behind the shown ones: 14 the day as yyyymmdd, 15 the
        // bills, 16 the invoice value, 17 the line count, 18 the application value. The sums and
        // order checks below read these.
        QCOMPARE(g->cols(), 19);
        QCOMPARE(g->textMatrix(0, 9), QString("Mercado"));
        QCOMPARE(g->textMatrix(0, 13), QString::fromUtf8("Nº linhas"));
        QCOMPARE(d->Label4->text(), QString("Valor Total"));
        QCOMPARE(d->txtTotalApont->text(), QString::number(n));
        QCOMPARE(d->invoiceTotal(), sum("SELECT SUM(ANFCD_TOT_NOTA)" + where));
        QCOMPARE(d->billsTotal(), sum("SELECT SUM(ANFCD_TOT_DUPL)" + where));
        QCOMPARE(d->lblTotalNota->text(), FormatNumber(d->invoiceTotal(), "###,###,##0.00"));
        QCOMPARE(columnSum(g, 16), d->invoiceTotal());
        QCOMPARE(columnSum(g, 15), d->billsTotal());
        QCOMPARE(columnSum(g, 17), sum("SELECT SUM(ANFCD_NRO_LINHAS)" + where));
        // Newest first, the day shown and kept; the market with its name.
        QVERIFY(g->textMatrix(1, 14) >= g->textMatrix(n, 14));
        // For example, 20240315 has to be shown as 15/03/2024: characters 6-7, then 4-5, then the
        // first four.
        const QString d14 = g->textMatrix(1, 14);
        QCOMPARE(g->textMatrix(1, 10), d14.mid(6, 2) + "/" + d14.mid(4, 2) + "/" + d14.left(4));
        const QString market = scalarText("SELECT AEMDF_MERCADO FROM VNDAEMDF WHERE AEMDF_CODIGO = '" + customer + "'");
        QCOMPARE(g->textMatrix(1, 9), market + "-" + scalarText("SELECT DESCMERCADO FROM VIEWMERCADO WHERE MERCADO = '" + market + "'"));
        // This query has no application value, so the column that holds it in the application
        // layout is a single blank here.
        QCOMPARE(g->textMatrix(1, 18), QString(" "));
        QVERIFY(d->windowTitle().startsWith("Titulo O'Neil - ADMIN (Kpx Indústria M) - "));
        // Headings: the issue day sorts on the stored day, ascending first.
        test::clickCell(g, 0, 10);
        // Text comparison is enough, since yyyymmdd sorts as text in the order of the days.
        for (int r = 2; r < g->rows(); ++r) QVERIFY(g->textMatrix(r - 1, 14) <= g->textMatrix(r, 14));
        test::clickCell(g, 0, 12);  // the shared flag: descending
        // The clicked column 12 is checked through column 16, and as numbers: as text, 9 would
        // rank above 10.
        for (int r = 2; r < g->rows(); ++r)
            QVERIFY(ToCurrency(g->textMatrix(r - 1, 16)) >= ToCurrency(g->textMatrix(r, 16)));

        // The printed list: header, two lines per invoice, the totals.
        PrintDialog::queueAnswer(true, Printer::Landscape);
        // The dialog's answer is queued beforehand, because the click does not return until the
        // printing it starts has been handled.
        QTest::mouseClick(d->cmdImprimir, Qt::LeftButton);
        Printer& p = SystemPrinter();
        QVERIFY(MsgBox::texts().isEmpty());
        const QStringList page = p.pageText(1);
        QVERIFY(page.join("\n").contains("NOTAS FISCAIS Titulo O'Neil"));
        QVERIFY(page.join("\n").contains(QString::fromUtf8("EM UNIDADE  NOTA FISCAL CLIENTE")));
        QVERIFY(page.join("\n").contains(QString::fromUtf8("REPRESENTANTE                  MERCADO")));
        // Pages count from 1, and the totals close the list, so they are looked up on the last
        // page, which for a short list is also the first.
        const QStringList last = p.pageText(p.pageCount());
        // value(0) gives an empty string when no line matches, so a missing total fails the next
        // check with a message and not with an index out of range.
        const QString total = last.filter("TOTAL:").value(0);
        // The count is set right in nine characters: 12 invoices print as seven blanks and "12".
        QVERIFY2(total.contains("TOTAL: " + QString::number(n).rightJustified(9) + " NOTAS FISCAIS"), qPrintable(total));
        QVERIFY(total.contains(d->lblTotalNota->text()));
        QVERIFY(total.contains(d->lblTotalDupl->text()));
        QVERIFY(page.join("\n").contains(g->textMatrix(1, 2)));
        QVERIFY(d->cmdImprimir->isEnabled());
        // Escape must destroy the window and not merely hide it. The destruction may come from the
        // event loop, hence the repeated check of the QPointer.
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!d);
    }

    // Both drill-downs on smaller screens: sized and placed to fit, totals
    // and buttons inside, the market column taking the rest of the list.
    void drillDownsFitTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("adjust");
        QTest::newRow("1280x800 rescaled") << QSize(1280, 800) << "S";
        QTest::newRow("800x600 rescaled") << QSize(800, 600) << "S";
        QTest::newRow("800x600 as designed") << QSize(800, 600) << "N";
        QTest::newRow("1024x420 as designed") << QSize(1024, 420) << "N";
    }
    void drillDownsFitTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QString, adjust);
        SetScreenSizeForTests(screen);
        // The session outlives this test, so its setting is kept for the end. Screen size and
        // setting are both in place before a window opens, as fits measures the window as it was
        // opened.
        const QString keep = Session.AdjustResolution;
        Session.AdjustResolution = adjust;
        // Takes the common base class, so that orders and invoices are held to the same rules. A
        // failing check in here leaves the lambda and not the test.
        auto fits = [&](DrillDownWindow* d) {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            const QRect f = d->frameGeometry();
            // Height left over by the frame, title bar included. A frame of 1000x640 on 1280x800
            // leaves 160: the window belongs at top 80 and left 5 (160 / 32), unless less than
            // that is free beside it. A frame as high as the screen belongs at 0,0.
            const int room = std::max(0, screen.height() - f.height());
            QCOMPARE(f.topLeft(), QPoint(std::min(room / 32, screen.width() - f.width()), room / 2));
            // QRect's right and bottom are the last pixel inside, so a window 800 wide at 0 ends
            // at 799 and still passes on a screen of 800.
            QVERIFY2(f.left() >= 0 && f.top() >= 0 && f.right() < screen.width() && f.bottom() < screen.height(),
                     qPrintable(QString("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())));
            // The casts give the list one element type. Positions are mapped to the window,
            // because a control's own position is relative to its parent.
            for (QWidget* w : {static_cast<QWidget*>(d->cmdFim), static_cast<QWidget*>(d->cmdImprimir),
                               static_cast<QWidget*>(d->txtTotalApont), static_cast<QWidget*>(d->secondTotal)})
                QVERIFY(d->rect().contains(QRect(w->mapTo(d, QPoint(0, 0)), w->size())));
            FlexGrid* g = d->grdconsulta;
            // The text is checked too, since an empty list also has a row under the heading, as
            // noInvoice shows.
            QVERIFY(g->rows() > 1 && !g->textMatrix(1, 0).isEmpty());
            int total = 0;
            for (int c = 0; c < g->cols(); ++c) total += g->colWidth(c);
            // The columns together must fill the grid to within 400 twips, about 27 pixels at 96
            // dpi; wider than the grid is accepted.
            QVERIFY(total >= g->widthTwips() - 400);
        };
        const QString orders =
            "SELECT EMPRESA, UNIDADE, PEDIDO, TIPOEMPRESA, CODIGOEMPRESA, TIPOREPRE, CODIGOREPRE, MERCADO, "
            "DESTINO, EMISSAO, CADASTRO, QTD_ITENS AS NRO_ITENS FROM VIEWPVDETPEDIDO "
            "WHERE PEDIDO IN (SELECT MIN(PEDIDO) FROM VIEWPVDETPEDIDO) ORDER BY 1,2,3 ";
        QPointer<OrderDrillDown> o = ShowOrderDrillDown(caller, {"Pedidos", orders}, "PVT");
        fits(o);
        QTest::keyClick(o, Qt::Key_Escape);
        QTRY_VERIFY(!o);
        // MERCADO is a constant here, which spares the joins: this test is about sizes and needs
        // just a filled row.
        auto d = open("", QString(kInvoiceColumns) +
                              "'01' AS MERCADO, ANFCD_DATA_EMISSAO AS EMISSAO, ANFCD_TOT_DUPL AS TOT_DUPL, "
                              "ANFCD_TOT_NOTA AS TOT_NOTA, ANFCD_NRO_LINHAS AS NRO_ITENS FROM VNDANFCD "
                              "WHERE ANFCD_NUM_NOTA IN (SELECT MIN(ANFCD_NUM_NOTA) FROM VNDANFCD) ORDER BY 1,2,3 ");
        fits(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!d);
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join("|")));
        // Later tests share the session and the screen size, so both are put back.
        Session.AdjustResolution = keep;
        SetScreenSizeForTests(QSize());
    }

    // The freight of one month and state.
    void freightLayout() {
        // The month and state with the largest number of freight rows, ties settled by month and
        // state, so that there are rows to sort.
        Recordset pick = Session.db().openRecordset(
            "SELECT ANOMES, UF FROM VIEWFTDESPFRETE WHERE EMPRESA = '01' GROUP BY ANOMES, UF ORDER BY COUNT(*) DESC, 1, 2");
        const QString month = pick.text("ANOMES").trimmed(), uf = pick.text("UF").trimmed();
        // mid(7) cuts off "SELECT " so that DISTINCT can be put in; the join may give the same row
        // more than once. The freight travels under the alias TOT_NOTA and the CTE number under
        // NRO_ITENS, so the window's ordinary total and columns carry them.
        const QString sql = QString("SELECT DISTINCT ") + QString(kInvoiceColumns).mid(7) +
                            "VIEWFTDEMOSTRAFAT.MERCADO   AS MERCADO, VNDANFCD.ANFCD_DATA_EMISSAO AS EMISSAO, "
                            "VNDANFCD.ANFCD_TOT_DUPL     AS TOT_DUPL, VIEWFTDESPFRETE.VALOR_FRETE AS TOT_NOTA, "
                            "VIEWFTDESPFRETE.NUMCTE      AS NRO_ITENS  FROM VNDANFCD, VIEWFTDEMOSTRAFAT, VIEWFTDESPFRETE, PERMISSAOV "
                            " WHERE VIEWFTDEMOSTRAFAT.EMPRESA >= '01'   AND  VIEWFTDEMOSTRAFAT.EMPRESA <= '01' "
                            " AND VIEWFTDEMOSTRAFAT.ANOMES   = '" + month + "'   AND  VIEWFTDEMOSTRAFAT.UF    = '" + uf + "' "
                            "  AND  VNDANFCD.ANFCD_EMPRESA    = VIEWFTDEMOSTRAFAT.EMPRESA   AND  VNDANFCD.ANFCD_TIPO_NOTA  = 'S' "
                            "  AND  VNDANFCD.ANFCD_NUM_NOTA   = VIEWFTDEMOSTRAFAT.NUMNOTA "
                            "  AND  VIEWFTDEMOSTRAFAT.EMPRESA = VIEWFTDESPFRETE.EMPRESA   AND  VIEWFTDEMOSTRAFAT.UF  = VIEWFTDESPFRETE.UF "
                            "  AND  VIEWFTDEMOSTRAFAT.MERCADO  = VIEWFTDESPFRETE.MERCADO   AND  VIEWFTDEMOSTRAFAT.ROTA  = VIEWFTDESPFRETE.ROTA "
                            "  AND  VIEWFTDEMOSTRAFAT.TIPOCLI  = VIEWFTDESPFRETE.TIPOCLI   AND  VIEWFTDEMOSTRAFAT.CLIENTE  = VIEWFTDESPFRETE.CLIENTE "
                            "  AND  VIEWFTDEMOSTRAFAT.TIPOREP  = VIEWFTDESPFRETE.TIPOREP "
                            "  AND  VIEWFTDEMOSTRAFAT.REPRESENTANTE  = VIEWFTDESPFRETE.REPRESENTANTE "
                            "  AND  VIEWFTDEMOSTRAFAT.ANOMES  = VIEWFTDESPFRETE.ANOMES   AND  VIEWFTDEMOSTRAFAT.NUMNOTA  = VIEWFTDESPFRETE.NUMNOTA "
                            "  AND  VIEWFTDEMOSTRAFAT.EMPRESA = PERMISSAOV.CODIGOEMP   AND  PERMISSAOV.MATRICULA      = 'ADMIN'  ORDER BY 1,2,3 ";
        auto d = open("Frete", sql, "Valor Frete");
        FlexGrid* g = d->grdconsulta;
        const QString where = " FROM VIEWFTDESPFRETE WHERE EMPRESA = '01' AND ANOMES = '" + month + "' AND UF = '" + uf + "'";
        const int n = Session.db().scalar("SELECT COUNT(*)" + where)->toInt();
        QVERIFY(n >= 2);
        QCOMPARE(int(d->invoices()), n);
        QCOMPARE(g->textMatrix(0, 12), QString("Vlr. Frete"));
        QCOMPARE(g->textMatrix(0, 13), QString::fromUtf8("Nº CTE"));
        QCOMPARE(d->Label4->text(), QString("Valor Frete"));
        // invoiceTotal is the freight here, because the query delivers VALOR_FRETE as TOT_NOTA.
        QCOMPARE(d->invoiceTotal(), sum("SELECT SUM(VALOR_FRETE)" + where));
        // A sum of document numbers means nothing in itself; it serves as a checksum that the rows
        // carry the right ones.
        QCOMPARE(columnSum(g, 17), sum("SELECT SUM(NUMCTE)" + where));
        // The market heading sorts as text on code and name.
        test::clickCell(g, 0, 9);
        for (int r = 2; r < g->rows(); ++r) QVERIFY(g->textMatrix(r - 1, 9) <= g->textMatrix(r, 9));
        PrintDialog::queueAnswer(true, Printer::Landscape);
        QTest::mouseClick(d->cmdImprimir, Qt::LeftButton);
        // The four blanks and the first letter of the next heading check the position as well as
        // the wording.
        QVERIFY(SystemPrinter().pageText(1).join("\n").contains("VALOR FRETE    N"));
        d->close();
    }

    // The invoices of one application in one month, with the value booked to it.
    void applicationLayout() {
        // One invoice can have several rows in this view, so distinct numbers are counted to find
        // the pair with the largest list.
        Recordset pick = Session.db().openRecordset(
            "SELECT ANOMES, APLICACAO FROM VIEWFTDEMOSTRAFATAPL GROUP BY ANOMES, APLICACAO ORDER BY COUNT(DISTINCT NUMNOTA) DESC, 1, 2");
        const QString month = pick.text("ANOMES").trimmed(), app = pick.text("APLICACAO").trimmed();
        // The plain columns of the query, repeated because of the SUM beside them; a column added
        // to kInvoiceColumns has to be added here as well.
        const QString group = "VNDANFCD.ANFCD_EMPRESA, VNDANFCD.ANFCD_UNIDADE, VNDANFCD.ANFCD_NUM_NOTA, "
                              "VNDANFCD.ANFCD_TIPO_EMPR, VNDANFCD.ANFCD_CLIENTE, VNDANFCD.ANFCD_TIPO_REPRE, "
                              "VNDANFCD.ANFCD_REPRE, VNDANFCD.ANFCD_DATA_EMISSAO, VNDANFCD.ANFCD_TOT_DUPL, "
                              "VNDANFCD.ANFCD_TOT_NOTA, VNDANFCD.ANFCD_NRO_LINHAS ";
        // TOT_APL takes the eighth place, where the other layouts have MERCADO; the value of an
        // invoice is summed over its rows for this application.
        const QString sql = QString(kInvoiceColumns) +
                            " SUM(VIEWFTDEMOSTRAFATAPL.VALORV) AS TOT_APL, VNDANFCD.ANFCD_DATA_EMISSAO AS EMISSAO, "
                            "VNDANFCD.ANFCD_TOT_DUPL     AS TOT_DUPL, VNDANFCD.ANFCD_TOT_NOTA     AS TOT_NOTA, "
                            "VNDANFCD.ANFCD_NRO_LINHAS   AS NRO_ITENS  FROM VNDANFCD, VIEWFTDEMOSTRAFATAPL, PERMISSAOV "
                            " WHERE VIEWFTDEMOSTRAFATAPL.ANOMES     = '" + month + "'   AND  VIEWFTDEMOSTRAFATAPL.EMPRESA   >= '01' "
                            "  AND  VIEWFTDEMOSTRAFATAPL.EMPRESA   <= '03'   AND  VIEWFTDEMOSTRAFATAPL.APLICACAO  = '" + app + "' "
                            "  AND  VIEWFTDEMOSTRAFATAPL.EMPRESA  = PERMISSAOV.CODIGOEMP   AND  PERMISSAOV.MATRICULA       = 'ADMIN' "
                            "  AND  VNDANFCD.ANFCD_EMPRESA    = VIEWFTDEMOSTRAFATAPL.EMPRESA   AND  VNDANFCD.ANFCD_TIPO_NOTA  = 'S' "
                            "  AND  VNDANFCD.ANFCD_NUM_NOTA   = VIEWFTDEMOSTRAFATAPL.NUMNOTA  GROUP BY " + group + " ORDER BY 1,2,3 ";
        auto d = open("APLICACAO", sql);
        FlexGrid* g = d->grdconsulta;
        const QString where = " FROM VIEWFTDEMOSTRAFATAPL WHERE ANOMES = '" + month + "' AND APLICACAO = '" + app + "'";
        // Company and number are joined before counting, because two companies may use the same
        // invoice number.
        QCOMPARE(int(d->invoices()), Session.db().scalar("SELECT COUNT(DISTINCT EMPRESA || NUMNOTA)" + where)->toInt());
        QCOMPARE(g->textMatrix(0, 9), QString::fromUtf8("Vlr. Aplicação"));
        QCOMPARE(columnSum(g, 18), sum("SELECT SUM(VALORV)" + where));
        // Column 9 is the shown value and column 18 the one behind it; both must read as the same
        // amount.
        QCOMPARE(ToCurrency(g->textMatrix(1, 9)), ToCurrency(g->textMatrix(1, 18)));
        QCOMPARE(g->cellAlignmentAt(1, 9), 7);
        // The application value sorts by number.
        test::clickCell(g, 0, 9);
        for (int r = 2; r < g->rows(); ++r) QVERIFY(ToCurrency(g->textMatrix(r - 1, 18)) <= ToCurrency(g->textMatrix(r, 18)));
        PrintDialog::queueAnswer(true, Printer::Landscape);
        QTest::mouseClick(d->cmdImprimir, Qt::LeftButton);
        const QStringList page = SystemPrinter().pageText(1);
        QVERIFY(page.join("\n").contains(QString::fromUtf8("VALOR APLICAÇÃO  EMISSÃO")));
        QVERIFY(page.join("\n").contains(g->textMatrix(1, 9)));
        d->close();
    }

    // A valid query without rows: the grid keeps one blank row under the heading, hence 2 rows,
    // the totals read zero, and there is nothing to print.
    void noInvoice() {
        auto d = open("", QString(kInvoiceColumns) + " '' AS MERCADO, ANFCD_DATA_EMISSAO AS EMISSAO, ANFCD_TOT_DUPL AS TOT_DUPL, "
                                                   "ANFCD_TOT_NOTA AS TOT_NOTA, ANFCD_NRO_LINHAS AS NRO_ITENS FROM VNDANFCD WHERE 1 = 0");
        QCOMPARE(d->grdconsulta->rows(), 2);
        QCOMPARE(d->txtTotalApont->text(), QString("0"));
        QCOMPARE(d->lblTotalNota->text(), QString("0,00"));
        QVERIFY(!d->cmdImprimir->isEnabled());
        d->close();
    }

    // The failing query must end in a single message, with a window that is still there and can be
    // closed by its own button.
    void anErrorLeavesTheWindowOpen() {
        auto d = open("", "SELECT * FROM NO_SUCH_VIEW");
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(d && d->isVisible());
        QTest::mouseClick(d->cmdFim, Qt::LeftButton);
        QTRY_VERIFY(!d);
    }
};

// The class is declared in this source and uses Q_OBJECT, so its moc output has to be included
// below.
QTEST_MAIN(TstInvoiceDrillDown)
#include "tst_db_invoice_drilldown.moc"
