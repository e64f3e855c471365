// Invoicing by note type and representative: the figures of every summary
// against direct sums on the demo data, "Grupo" and "Empresa", a group of
// eleven companies, the range checks, the pick list of representatives,
// the printout of both total options, the export and the menu entry.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "pick_list.h"
#include "demo_data.h"
#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "note_type_invoicing.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;
using test::clickOption;
using test::shownWhole;
using test::typeDate;

namespace {
const QString kUser = QStringLiteral("ADMIN");
// Name stem of the two total options; clickOption takes the index with it, 0 for "Grupo" and 1 for
// "Empresa".
const QString kTotal = u8("optOpçãoEmp");

// Shows a fresh screen with the period typed in and nothing queried yet: a test sets its options
// first and then clicks cmdConsultar itself. The default period has to stay the same as the dates
// in kWhere, or the direct sums would cover other invoices than the grid.
std::unique_ptr<NoteTypeInvoicingScreen> open(const QString& from = "01012025", const QString& to = "31122026") {
    auto s = test::showScreen<NoteTypeInvoicingScreen>(1000);
    typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), from);
    typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), to);
    return s;
}

// The first line at or after `from` that `re` finds a match in (-1: none).
int findLine(const QStringList& lines, const QRegularExpression& re, int from = 0) {
    // A caller that adds 1 to the result, to go on below the line found, gets 0 when there is no
    // match and can test for that.
    for (int i = from; i < lines.size(); ++i)
        if (re.match(lines[i]).hasMatch()) return i;
    return -1;
}

// The demo's session, back after a test's own small database.
struct KeepSession {
    // Holding the shared pointer keeps the demo database alive while Session points to another
    // one. Locals are destroyed in reverse order, so an object declared before the TempDatabase
    // puts the demo back after that fixture has gone.
    std::shared_ptr<Database> db = Session.AppDatabase;
    QString connect = Session.ConnectString;
    ~KeepSession() {
        Session.AppDatabase = db;
        Session.ConnectString = connect;
    }
};

// Seven columns do not depend on the number of companies: code and name in front, three totals and
// two averages at the end. With n companies, company k (from 0) has columns 2+3k to 4+3k, the
// totals 3n+2 to 3n+4 and the averages 3n+5 and 3n+6. Three companies make 16 columns, and (16 -
// 7) / 3 gives 3 back.
int companiesOf(FlexGrid* g) { return (g->cols() - 7) / 3; }

// The direct sums of the view over the screen's default filters and period.
const QString kWhere = QStringLiteral(" FROM VIEWFTTIPONFREPR, PERMISSAOV WHERE EMISSAO >= '20250101' AND EMISSAO <= "
                                      "'20261231' AND EMPRESA = CODIGOEMP AND MATRICULA = 'ADMIN' ");
// `cond` is appended to a finished WHERE clause, so it must begin with " AND " or be empty; empty
// gives the sum over the whole period. The join with PERMISSAOV in kWhere limits the sum to the
// companies the user may see.
qint64 sumOf(const QString& figure, const QString& cond) {
    return test::wholeUnits(Session.db(), "SELECT SUM(" + figure + ")" + kWhere + cond);
}
} // namespace

// The tests share one demo database and the global Session. A test that needs other data either
// works on a small database of its own under KeepSession or deletes the rows it added, because the
// later tests compare the screen with whatever the demo then holds.
class TstDbNoteTypeInvoicing : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        // Three companies: the column numbers and the printed layout expected further down are
        // worked out for this count.
        tdb->openDemo(3);
        tdb->makeSession();
        // The session holds the user padded to 15 characters, "ADMIN" and ten blanks. The pick
        // list test looks for exactly this padded text in the SQL.
        Session.UserMatricula = kUser.leftJustified(15);
        Session.CompanyName = QStringLiteral("EMPRESA DEMO");
    }

    // Qt Test calls this before each test function and each data row, so a check on the message
    // log sees no message of an earlier run.
    void init() { MsgBox::clearLog(); }

    // The demo's invoices carry several note types of the lookup, each
    // with its description.
    void demoNoteTypes() {
        Database& db = Session.db();
        // With a single type, its subtotal and "Total Geral" would be the same figures, and a
        // mix-up of the two would go unnoticed.
        QVERIFY(db.scalar("SELECT COUNT(DISTINCT TIPONOTA) FROM VIEWFTTIPONFREPR")->toInt() >= 2);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM VIEWFTTIPONFREPR WHERE TIPONOTA NOT IN (SELECT TipoNota FROM VIEWTipoNota)")
                     ->toInt(),
                 0);
        // The view sums the invoice headers.
        QCOMPARE(db.scalar("SELECT SUM(NOTASFISCAIS) FROM VIEWFTTIPONFREPR")->toLongLong(),
                 db.scalar("SELECT COUNT(*) FROM VNDANFCD")->toLongLong());
        // The values are compared in whole units, the counts above exactly: sums of fractions can
        // differ in their last digits with the order of adding.
        QCOMPARE(test::wholeUnits(db, "SELECT SUM(VALORNOTA) FROM VIEWFTTIPONFREPR"),
                 test::wholeUnits(db, "SELECT SUM(ANFCD_TOT_NOTA) FROM VNDANFCD"));
    }

    // Each summary with each total option: headings, each company's three
    // figures and a row's averages against direct sums, subtotals summing
    // the rows above them, "Total Geral" the detail rows only, and the
    // company columns hidden with "Grupo".
    void figuresMatchDirectSums_data() {
        // Three summaries by two total options give six rows. `summary` is also the index passed
        // to optResumo, so the order of `headings` has to follow that of the options.
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("total");  // 0 "Grupo", 1 "Empresa"
        QTest::addColumn<QString>("heading");
        const char* headings[] = {"Tipo de Nota", "Representante", "Tipo de Nota/Representante"};
        for (int summary = 0; summary < 3; ++summary)
            for (int total = 0; total < 2; ++total)
                QTest::addRow("%s, %s", headings[summary], total ? "empresa" : "grupo")
                    << summary << total << u8(headings[summary]);
    }
    // One pass down the grid does both kinds of check. Shown figures are added up per column, in
    // `members` for the current note type and in `grand` for the whole grid, and compared with the
    // subtotal and total rows; the figures themselves are compared with SQL sums over the view.
    void figuresMatchDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, total);
        auto s = open();
        clickOption(s.get(), "optResumo", summary);
        clickOption(s.get(), kTotal, total);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(g->isVisible() && t->isVisible());
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());
        const int n = companiesOf(g);
        QCOMPARE(n, 3);
        QCOMPARE(g->cols(), 3 * n + 7);
        QCOMPARE(g->textMatrix(0, 0), u8("Código"));
        QTEST(g->textMatrix(0, 1), "heading");
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("KPX METALURGICA"));
        QCOMPARE(g->textMatrix(0, 3 * n + 2), QStringLiteral("Total"));
        const QStringList row1{"Nro. Notas", "Valor Fat.", "Valor Nota", "Nro. Notas", "Valor Fat.", "Valor Nota"};
        // Columns 5 to 10 are the second and third company, so the same three headings must come
        // twice.
        for (int i = 0; i < 6; ++i) QCOMPARE(g->textMatrix(1, 5 + i), row1[i]);
        QCOMPARE(g->textMatrix(1, 3 * n + 5), u8("Valor Médio Fat."));
        QCOMPARE(t->textMatrix(1, 3 * n + 6), u8("Valor Médio Nota"));
        // The totals grid has the same columns as the main grid but no heading over the names; its
        // row 2 holds the totals.
        QCOMPARE(t->textMatrix(0, 1), QString());
        QCOMPARE(t->textMatrix(2, 1), QStringLiteral("Total Geral"));

        // In the summary by type and representative the rows carry the representative's code, as
        // in summary 1. The type is added to the condition further down.
        const QString keyColumn = summary == 0 ? "TIPONOTA" : "REPRESENTANTE";
        const char* figures[] = {"NOTASFISCAIS", "VALORDUPL", "VALORNOTA"};
        // The shown figures are whole units: counts of invoices add up
        // exactly, values within half a unit per row added.
        auto addsUp = [n](int c, qint64 shown, qint64 sum, int rows) {
            // For three companies the counts are in columns 2, 5, 8 and 11, where 11 is the total;
            // the other columns are values. The difference is doubled instead of halving `rows`,
            // which keeps to integers: four rows added may be off by 2, not by 3.
            const bool count = c == 3 * n + 2 || (c < 3 * n + 2 && (c - 2) % 3 == 0);
            return count ? shown == sum : qAbs(shown - sum) * 2 <= rows;
        };
        // Column c is kept at index c - 2. The 3n+3 places cover the companies and the three
        // totals, 12 for three companies; the averages are left out because they do not add up.
        std::vector<qint64> members(size_t(3 * n + 3), 0), grand(size_t(3 * n + 3), 0);
        int detail = 0, subtotals = 0, memberRows = 0;
        // Rows 0 and 1 are headings.
        for (int r = 2; r < g->rows(); ++r) {
            // Bold type in the first column is what tells a subtotal from a detail row, here and
            // in the later tests.
            if (g->cellFontBoldAt(r, 0)) {
                // A note type's subtotal: its code and name, the sums of its
                // representatives' rows, and of the view for the type.
                ++subtotals;
                QVERIFY(g->cellFontBoldAt(r, 5));
                QCOMPARE(g->textMatrix(r, 1), GetInvoiceTypeName(g->textMatrix(r, 0)));
                for (int c = 2; c < 3 * n + 5; ++c)
                    QVERIFY2(addsUp(c, shownWhole(g->textMatrix(r, c)), members[size_t(c - 2)], memberRows),
                             qPrintable(QString("row %1 column %2").arg(r).arg(c)));
                const QString type = " AND TIPONOTA = '" + SqlEscape(g->textMatrix(r, 0)) + "' ";
                // No tolerance here: the subtotal must equal the rounded sum of the view. A
                // subtotal made by adding cells already rounded could drift away from it and fail.
                for (int f = 0; f < 3; ++f) QCOMPARE(shownWhole(g->textMatrix(r, 3 * n + 2 + f)), sumOf(figures[f], type));
                // The next type starts from zero. `grand` has not been touched for this row, so a
                // subtotal is never counted a second time in "Total Geral".
                std::fill(members.begin(), members.end(), 0);
                memberRows = 0;
                continue;
            }
            ++memberRows;
            // Runs for all detail rows, also those past the sample below, since the subtotals and
            // the grand total need them all.
            for (int c = 2; c < 3 * n + 5; ++c) {
                members[size_t(c - 2)] += shownWhole(g->textMatrix(r, c));
                grand[size_t(c - 2)] += shownWhole(g->textMatrix(r, c));
            }
            // The increment takes place even when the row is skipped, so `detail` ends as the
            // number of all detail rows, which the check of "Total Geral" uses as its tolerance.
            // The first six rows go on to the SQL checks.
            if (detail++ >= 6) continue;  // a sample of rows is enough
            QString cond = " AND " + keyColumn + " = '" + SqlEscape(g->textMatrix(r, 0)) + "' ";
            if (summary == 2) {
                // A representative's row does not show its note type. The subtotal stands below
                // the rows it sums, so the next bold row down gives the type.
                int z = r;
                while (!g->cellFontBoldAt(z, 0)) ++z;
                cond += " AND TIPONOTA = '" + SqlEscape(g->textMatrix(z, 0)) + "' ";
            }
            // The company columns follow the company codes: k = 1 is company '02' in columns 5 to
            // 7. The single "0" put in front holds for codes up to 09.
            for (int k = 0; k < n; ++k)
                for (int f = 0; f < 3; ++f)
                    QCOMPARE(shownWhole(g->textMatrix(r, 2 + 3 * k + f)),
                             sumOf(figures[f], cond + " AND EMPRESA = '0" + QString::number(k + 1) + "' "));
            for (int f = 0; f < 3; ++f) QCOMPARE(shownWhole(g->textMatrix(r, 3 * n + 2 + f)), sumOf(figures[f], cond));
            // The averages: value over the number of invoices.
            QCOMPARE(shownWhole(g->textMatrix(r, 3 * n + 5)),
                     test::wholeUnits(Session.db(), "SELECT SUM(VALORDUPL) / SUM(NOTASFISCAIS)" + kWhere + cond));
            // The average is the quotient of the two sums, rounded once at the end; dividing the
            // rounded figures shown in the grid could give another unit.
            QCOMPARE(shownWhole(g->textMatrix(r, 3 * n + 6)),
                     test::wholeUnits(Session.db(), "SELECT SUM(VALORNOTA) / SUM(NOTASFISCAIS)" + kWhere + cond));
        }
        // With a single detail row the sums would prove nothing about adding up.
        QVERIFY(detail > 1);
        QCOMPARE(subtotals > 0, summary == 2);
        if (summary == 2) QVERIFY(g->cellFontBoldAt(g->rows() - 1, 0));  // the last type's subtotal closes the grid
        // "Total Geral" sums the detail rows only, and the view.
        for (int c = 2; c < 3 * n + 5; ++c)
            QVERIFY2(addsUp(c, shownWhole(t->textMatrix(2, c)), grand[size_t(c - 2)], detail), qPrintable(QString::number(c)));
        // An empty condition leaves the period and the user's companies, which is what the total
        // must cover.
        for (int f = 0; f < 3; ++f) QCOMPARE(shownWhole(t->textMatrix(2, 3 * n + 2 + f)), sumOf(figures[f], QString()));

        if (summary == 0) {
            // Shipments ("R") leave the first company only: 0 in the others'.
            int r = 2;
            while (r < g->rows() && g->textMatrix(r, 0) != "R") ++r;
            // Without this the checks below would read past the last row if the demo had no such
            // type.
            QVERIFY(r < g->rows());
            QCOMPARE(g->textMatrix(r, 1), u8("Nota Fiscal de Remessa"));
            QVERIFY(shownWhole(g->textMatrix(r, 2)) > 0);
            // Columns 5 to 10 are the other two companies; a combination without invoices must
            // read "0" and not stay blank.
            for (int c = 5; c < 11; ++c) QCOMPARE(g->textMatrix(r, c), QStringLiteral("0"));
        }
        // "Grupo" hides the companies' columns of both grids, "Empresa" shows them.
        for (FlexGrid* grid : {g, t}) {
            // Hidden means a width of 0. The cells are filled all the same: the company figures
            // above are checked with both options, and the printout test reads the number of
            // companies from the column count.
            for (int c = 2; c < 3 * n + 2; ++c) QCOMPARE(grid->colWidth(c) == 0, total == 0);
            for (int c = 3 * n + 2; c < 3 * n + 7; ++c) QVERIFY(grid->colWidth(c) > 0);
        }
    }

    // A company without a short name is headed by its number; a row without
    // invoices shows "0" as its averages.
    void headingsAndZeroAverages() {
        KeepSession keep;  // after the fixture, which releases the session
        test::TempDatabase small;
        small.createSchema();
        small.makeSession();
        Database& db = Session.db();
        // With one permission the grid has a single company: its figures are in columns 2 to 4,
        // the totals in 5 to 7 and the averages in 8 and 9.
        db::InsertRow(db, "PERMISSAOV", {{"CODIGOEMP", "03"}, {"MATRICULA", kUser}});
        db::InsertRow(db, "VIEWTipoNota", {{"TipoNota", "BON"}, {"DESCTipoNota", u8("Bonificação")}});
        // Values with a count of 0: the averages would divide by zero, so this row shows that case
        // is caught.
        db::InsertRow(db, "VIEWFTTIPONFREPR", {{"EMPRESA", "03"}, {"EMISSAO", "20250105"}, {"TIPONOTA", "BON"},
                                               {"REPRESENTANTE", "00101"}, {"NOTASFISCAIS", 0}, {"VALORDUPL", 10.0},
                                               {"VALORNOTA", 12.0}});
        {
            auto s = open("01012025", "31012025");
            clickOption(s.get(), "optResumo", 0);
            s->cmdConsultar()->click();
            FlexGrid* g = s->grid();
            // The number is shown without its leading zero, "03" as 3.
            QCOMPARE(g->textMatrix(0, 2), QStringLiteral("Empresa 3"));
            QCOMPARE(g->textMatrix(2, 0), QStringLiteral("BON"));
            QCOMPARE(g->textMatrix(2, 1), u8("Bonificação"));
            QCOMPARE(g->textMatrix(2, 4), QStringLiteral("12"));
            QCOMPARE(g->textMatrix(2, 7), QStringLiteral("12"));
            QCOMPARE(g->textMatrix(2, 8), QStringLiteral("0"));
            QCOMPARE(g->textMatrix(2, 9), QStringLiteral("0"));
            // The averages of the totals grid divide by the sum of the counts, which is 0 here
            // too.
            QCOMPARE(s->totals()->textMatrix(2, 9), QStringLiteral("0"));
        }
    }

    // Eleven companies: ten column groups, the user told, and the eleventh
    // in no cell and no total.
    void elevenCompanies() {
        KeepSession keep;  // after the fixture, which releases the session
        test::TempDatabase small;
        small.createSchema();
        small.makeSession();
        Database& db = Session.db();
        // Each company gets 2 invoices, 100 invoiced and 120 as note value, all for one
        // representative, so the grid has a single detail row whose totals tell how many companies
        // went into it.
        for (int c = 1; c <= 11; ++c) {
            const QString code = QString::number(c).rightJustified(2, '0');
            db::InsertRow(db, "PERMISSAOV", {{"CODIGOEMP", code}, {"MATRICULA", kUser}});
            db::InsertRow(db, "VIEWFTTIPONFREPR", {{"EMPRESA", code}, {"EMISSAO", "20250105"}, {"TIPONOTA", "V"},
                                                   {"REPRESENTANTE", "00101"}, {"NOTASFISCAIS", 2}, {"VALORDUPL", 100.0},
                                                   {"VALORNOTA", 120.0}});
        }
        {
            auto s = open("01012025", "31012025");
            clickOption(s.get(), "optResumo", 1);
            clickOption(s.get(), kTotal, 1);
            // Drops whatever opening the screen may have logged, so that the comparison below sees
            // the messages of the query alone.
            MsgBox::clearLog();
            s->cmdConsultar()->click();
            FlexGrid* g = s->grid();
            FlexGrid* t = s->totals();
            QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
            QCOMPARE(g->cols(), 3 * 10 + 7);
            QCOMPARE(g->rows(), 3);
            // Column 29 is 2 + 3 * 9, the first one of the tenth company.
            QCOMPARE(g->textMatrix(0, 29), QStringLiteral("Empresa 10"));
            // Ten companies give 20 invoices, 1.000 and 1.200. With the eleventh counted in they
            // would be 22, 1.100 and 1.320. The average of 50 is the same either way, so it is the
            // sums that show the company is left out.
            QCOMPARE(g->textMatrix(2, 32), QStringLiteral("20"));
            QCOMPARE(g->textMatrix(2, 33), QString::fromUtf8("1.000"));
            QCOMPARE(g->textMatrix(2, 34), QString::fromUtf8("1.200"));
            QCOMPARE(g->textMatrix(2, 35), QStringLiteral("50"));
            QCOMPARE(t->textMatrix(2, 32), QStringLiteral("20"));
            QCOMPARE(t->textMatrix(2, 34), QString::fromUtf8("1.200"));
            // Going over the capacity is a notice and not a refusal: the result stands and can be
            // printed.
            QVERIFY(s->cmdImprimir()->isEnabled());
        }
    }

    // The range checks: their messages, the boxes normalised, the focus.
    void checks_data() {
        // `stem` is the middle of the box names, between "txt" and "Inicial" or "Final". An empty
        // `message` marks a range that must pass.
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownInitial");
        QTest::addColumn<QString>("shownFinal");
        QTest::addColumn<QString>("focus");
        // The final code is padded to three characters while the refused initial one stays as
        // typed.
        QTest::newRow("tipo de nota") << "TipoNota" << "B" << "A" << u8("Código do Tipo de Nota inicial deverá ser menor que o final")
                                      << "B" << "A  " << "txtTipoNotaInicial";
        // Representative codes are filled with zeros to five digits, and the new text stays in the
        // boxes although the range is refused. Here the focus goes to the final box, in the other
        // two refusals to the initial one.
        QTest::newRow("representante")
            << u8("CódigoEmpresa") << "500" << "40"
            << u8("O Código do Representante inicial deverá ser menor ou igual a final. Verifique e corrija") << "00500"
            << "00040" << u8("txtCódigoEmpresaFinal");
        // The range 5 to 10 is expected to be refused: as text "5" comes after "10". A comparison
        // by number would let it pass and fail this row.
        QTest::newRow("empresa") << "Empresa" << "5" << "10" << u8("Empresa inicial deve ser menor ou igual a final.") << "5"
                                 << "10" << "txtEmpresaInicial";
        // Equal limits are a valid range of one type, and both boxes come back padded.
        QTest::newRow("tipos iguais") << "TipoNota" << "V" << "V" << QString() << "V  " << "V  " << QString();
    }
    void checks() {
        QFETCH(QString, stem);
        QFETCH(QString, initial);
        QFETCH(QString, final);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = open();
        // Without an active window QApplication::focusWidget() may stay null, and the check of the
        // focus below could not succeed.
        QApplication::setActiveWindow(s.get());
        auto* from = s->findChild<QLineEdit*>("txt" + stem + "Inicial");
        auto* to = s->findChild<QLineEdit*>("txt" + stem + "Final");
        QVERIFY(from && to);
        from->setText(initial);
        to->setText(final);
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        // Checked before the outcome is told apart, since the boxes must show the expected text in
        // both cases.
        QTEST(from->text(), "shownInitial");
        QTEST(to->text(), "shownFinal");
        if (message.isEmpty()) {
            QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
            QVERIFY(s->cmdImprimir()->isEnabled());
            return;
        }
        QCOMPARE(MsgBox::texts(), QStringList{message});
        // The focus may arrive only when events are processed, so the check is repeated until it
        // holds or times out. No focus at all counts as an empty name.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // The screen is new in each data row, so a refused range must leave it as it opened:
        // nothing to print and no grid.
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->grid()->isVisible());
    }

    // The representative pick list keeps to the user's companies.
    void representativePickList() {
        Database& db = Session.db();
        // A representative invoiced by the third company only.
        db::InsertRow(db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "99990"}, {"AEMPR_NOME_ABREV", "SO TERCEIRA"}});
        db::InsertRow(db, "VIEWFTTIPONFREPR", {{"EMPRESA", "03"}, {"EMISSAO", "20250105"}, {"TIPONOTA", "V"},
                                               {"REPRESENTANTE", "99990"}, {"NOTASFISCAIS", 1}, {"VALORDUPL", 1.0},
                                               {"VALORNOTA", 1.0}});
        // A second user with company 01 alone. The screen still runs as ADMIN; this user comes in
        // by way of the SQL changed below.
        db::InsertRow(db, "PERMISSAOV", {{"CODIGOEMP", "01"}, {"MATRICULA", "ONLY01"}});
        auto s = open();
        QApplication::setActiveWindow(s.get());
        auto* box = s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"));
        box->setFocus();
        // F2 opens the list without holding up the test, which then finds it among the top-level
        // widgets, keeps its SQL and closes it.
        QTest::keyClick(box, Qt::Key_F2);
        QString sql;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<PickList*>(w); list && list->isVisible()) {
                sql = list->lookup().sql;
                list->close();
            }
        QCOMPARE(Session.LookupTitle, u8("Selecione um código de Representante"));
        auto listed = [&](const QString& sql) {
            QStringList codes;
            for (Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext()) codes << rs.text("CODIGO").trimmed();
            return codes;
        };
        // The replacement below relies on this exact padded text. If it were not in the SQL, both
        // lists would be the same and the last comparison would fail.
        QVERIFY(test::sqlHolds(sql, "PERMISSAOV.MATRICULA = 'ADMIN          '"));
        const QStringList all = listed(sql);
        const QStringList only01 = listed(QString(sql).replace("'ADMIN          '", "'ONLY01'"));
        // The rows go before the two lists are judged: a failing QVERIFY leaves the function at
        // once, and the added rows would then change the sums of later tests.
        db.execute("DELETE FROM PERMISSAOV WHERE MATRICULA = 'ONLY01'");
        db.execute("DELETE FROM VIEWFTTIPONFREPR WHERE REPRESENTANTE = '99990'");
        db.execute("DELETE FROM SUPAEMPR WHERE AEMPR_CODIGO = '99990'");
        QVERIFY(all.contains("99990"));
        QVERIFY(!only01.isEmpty());
        QVERIFY(!only01.contains("99990"));
        // The added representative must be the one difference between the two lists, so the filter
        // by company drops nobody else.
        QCOMPARE(only01.size(), all.size() - 1);
    }

    // The printout of "Grupo" and of "Empresa" with three companies.
    void printTranscript_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("summary");
        QTest::addColumn<QString>("title");
        QTest::newRow("grupo") << 0 << 2
                               << "FATURAMENTO POR TIPO DE NOTA/REPRESENTANTE - NO GRUPO - RESUMO POR : TIPO DE "
                                  "NOTA/REPRESENTANTE";
        QTest::newRow("empresa") << 1 << 1
                                 << "FATURAMENTO POR TIPO DE NOTA/REPRESENTANTE - POR EMPRESA - RESUMO POR : REPRESENTANTE";
    }
    // The lines of all pages are joined into one list, and the expected ones are found by their
    // distance from two anchors: the "PERÍODO:" line for the headings and the line of the first
    // grid row for the body.
    void printTranscript() {
        QFETCH(int, total);
        QFETCH(int, summary);
        QFETCH(QString, title);
        auto s = open("01012025", "31122026");
        clickOption(s.get(), "optResumo", summary);
        clickOption(s.get(), kTotal, total);
        s->cmdConsultar()->click();
        QVERIFY(s->cmdImprimir()->isEnabled());
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("tiponota.pdf"));
        QVERIFY(QFileInfo(dir.filePath("tiponota.pdf")).size() > 0);
        // The cast drops a fraction of a line, so this is the number of whole lines that fit on
        // the page.
        const int linesPerPage = int(p.ScaleHeight() / p.TextHeight("H"));
        QStringList all;
        for (int page = 1; page <= p.pageCount(); ++page) {
            const QStringList text = p.pageText(page);
            QVERIFY(text.size() <= linesPerPage + 1);  // nothing past the page foot
            all += text;
        }
        // The full width is 155: 71 columns for the key and then either the 84 of the totals or
        // two company blocks of 42.
        for (const QString& l : all) QVERIFY2(l.size() <= 155, qPrintable(l));
        const int header = findLine(all, QRegularExpression(u8("^PERÍODO: ")));
        QVERIFY(header > 0);
        QVERIFY2(all[header - 2].startsWith(title), qPrintable(all[header - 2]));
        const QString filters = all[header];
        QVERIFY2(filters.startsWith(u8("PERÍODO: 1/01/2025 ATÉ 31/12/2026 ")), qPrintable(filters));
        // The filters start at fixed columns, 42, 71 and 99, and show the limits of an untouched
        // screen. The initial note type is blank there, hence the gap before "ATÉ".
        QVERIFY2(filters.mid(42).startsWith(u8("TIPO DE NOTA DE:     ATÉ ZZZ ")), qPrintable(filters));
        QVERIFY2(filters.mid(71).startsWith(u8("EMPRESA: 00 ATÉ 99 ")), qPrintable(filters));
        QCOMPARE(filters.mid(99), u8("REPRESENTANTE: 00000 ATÉ 99999"));
        const QString fixed =
            u8(" TOTAL     NOTAS       VALOR FAT.       VALOR NOTA VALOR MÉDIO FAT. VALOR MÉDIO NOTA");
        // The 84 columns are 8 for the word TOTAL, 8 for the count and four times 17 for the two
        // values and the two averages. `totals` below is built with the same widths.
        QCOMPARE(fixed.size(), 84);
        const int n = companiesOf(g);
        const QString code = g->textMatrix(2, 0).trimmed();
        const int first = findLine(all, QRegularExpression("^" + code + " +- "));
        QVERIFY(first > header);
        // The key is the code in 5 columns, a dash and the name, filled to 71 so that the figures
        // line up under their headings.
        const QString key = PadRight(PadRight(code, 5) + " - " + g->textMatrix(2, 1).trimmed(), 71);
        QString totals = QString(8, ' ') + AlignRight(g->textMatrix(2, 3 * n + 2), 8);
        for (int c = 3 * n + 3; c < 3 * n + 7; ++c) totals += AlignRight(g->textMatrix(2, c), 17);
        // The three figures of company k, 8 + 17 + 17 = 42 columns wide.
        auto block = [&](int k) {
            return AlignRight(g->textMatrix(2, 2 + 3 * k), 8) + AlignRight(g->textMatrix(2, 3 + 3 * k), 17) +
                   AlignRight(g->textMatrix(2, 4 + 3 * k), 17);
        };
        auto rtrim = [](QString t) {
            while (t.endsWith(' ')) t.chop(1);
            return t;
        };
        const QString blanks(71, ' ');
        if (total == 0) {
            QCOMPARE(all[header + 2], PadRight(u8("TIPO DE NOTA/REPRESENTANTE"), 71) + fixed);
            QCOMPARE(all[first], key + totals);
        } else {
            // The names two to a line; each company's headings in its 42
            // columns; the totals' headings on their own line.
            QCOMPARE(all[header + 2], PadRight("REPRESENTANTE", 71) + " KPX METALURGICA" + QString(26, ' ') + " KPX PLASTICOS");
            QCOMPARE(all[header + 3], blanks + " KPX DISTRIBUIDORA");
            const QString sub = u8("O. NOTAS       VALOR FAT.       VALOR NOTA");
            QCOMPARE(all[header + 4], blanks + sub + sub);
            QCOMPARE(all[header + 5], blanks + sub);
            QCOMPARE(all[header + 6], blanks + fixed);
            // A row: the key and two companies, the third, then the totals.
            QCOMPARE(all[first], TrimTrailingBlanks(key + block(0) + block(1)));
            QCOMPARE(all[first + 1], TrimTrailingBlanks(blanks + block(2)));
            QCOMPARE(all[first + 2], TrimTrailingBlanks(blanks + totals));
        }
        // "TOTAL GERAL" in bold, after every body row.
        QString totalsLine;
        bool bold = false;
        // The page text holds no type style, so the bold flag is read from the transcript of what
        // was printed.
        for (const auto& pt : p.transcript())
            if (pt.text.startsWith("TOTAL GERAL")) {
                totalsLine = pt.text;
                bold = pt.bold;
            }
        QVERIFY(bold);
        QVERIFY(totalsLine.startsWith(PadRight("TOTAL GERAL", 71)));
        // Its averages end its last line: the same with "Grupo", the third with "Empresa".
        const int totalsAt = findLine(all, QRegularExpression("^TOTAL GERAL"));
        QVERIFY(totalsAt > first);
        // With "Empresa" and three companies the totals take three lines as any row does, two
        // blocks, one block and the totals, so the averages are two lines further down.
        QVERIFY(all[totalsAt + (total == 0 ? 0 : 2)].endsWith(AlignRight(t->textMatrix(2, 3 * n + 6), 17)));
        // Subtotal rows print bold.
        int subtotals = 0, boldSubtotals = 0;
        for (int r = 2; r < g->rows(); ++r)
            if (g->cellFontBoldAt(r, 0)) ++subtotals;
        // Bold entries with a dash are the keys of subtotal rows; those starting with "KPX" are
        // left out of the count. By representative alone the grid has no subtotals, so none may be
        // printed bold either.
        for (const auto& pt : p.transcript())
            if (pt.bold && pt.text.contains(" - ") && !pt.text.startsWith("KPX")) ++boldSubtotals;
        QCOMPARE(boldSubtotals, subtotals);
    }

    // With ten companies a row takes six lines: a row that no longer fits
    // under the page's last lines starts the next page whole.
    void rowsKeepTheirLinesOnOnePage() {
        KeepSession keep;  // after the fixture, which releases the session
        test::TempDatabase small;
        small.createSchema();
        small.makeSession();
        Database& db = Session.db();
        for (int c = 1; c <= 10; ++c) {
            const QString code = QString::number(c).rightJustified(2, '0');
            db::InsertRow(db, "PERMISSAOV", {{"CODIGOEMP", code}, {"MATRICULA", kUser}});
            QList<db::Row> rows;
            // Thirty representatives in ten companies give 30 rows of six lines: five lines with
            // two companies each and one with the totals. The 180 lines are enough to force
            // several page breaks.
            for (int rep = 1; rep <= 30; ++rep)
                rows << db::Row{{"EMPRESA", code}, {"EMISSAO", "20250105"}, {"TIPONOTA", "V"},
                                {"REPRESENTANTE", QString::number(rep).rightJustified(5, '0')}, {"NOTASFISCAIS", 1},
                                {"VALORDUPL", 100.0 * rep}, {"VALORNOTA", 110.0 * rep}};
            db::InsertRows(db, "VIEWFTTIPONFREPR", rows);
        }
        {
            auto s = open("01012025", "31012025");
            clickOption(s.get(), "optResumo", 1);
            clickOption(s.get(), kTotal, 1);
            s->cmdConsultar()->click();
            // Two heading rows and the thirty representatives.
            QCOMPARE(s->grid()->rows(), 32);
            QTemporaryDir dir;
            Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("tiponota.pdf"));
            QVERIFY(p.pageCount() > 2);
            const int linesPerPage = int(p.ScaleHeight() / p.TextHeight("H"));
            int keys = 0;
            for (int page = 1; page <= p.pageCount(); ++page) {
                const QStringList text = p.pageText(page);
                QVERIFY(text.size() <= linesPerPage + 1);
                // Below the headings' rule each row begins with its key
                // and ends with its totals' line, on the same page.
                int line = findLine(text, QRegularExpression(" TOTAL     NOTAS")) + 1;
                QVERIFY(line > 0);
                int inRow = 0;
                for (; line < text.size(); ++line) {
                    // The total line also starts in the first column and would be taken for one
                    // more key.
                    if (text[line].startsWith("TOTAL GERAL")) break;
                    if (text[line].trimmed().isEmpty()) continue;
                    // Just the first line of a row starts with text, the other five begin with the
                    // blanks under the key. A new key is allowed only when the row before has used
                    // up its six lines; this line then counts as the first of the new six.
                    if (!text[line].startsWith(' ')) {
                        QCOMPARE(inRow, 0);
                        ++keys;
                        inRow = 6;
                    }
                    --inRow;
                }
                // A remainder here means that the page ended in the middle of a row.
                QCOMPARE(inRow, 0);
            }
            // Counted over all pages, so no row was lost or printed twice at a page break.
            QCOMPARE(keys, 30);
        }
    }

    void exportAndMenu() {
        registerInvoicingScreens();
        // The menu code leads to a function that creates the screen; the caller owns the widget it
        // returns.
        std::unique_ptr<QWidget> w(FindScreen("12216")());
        QVERIFY(qobject_cast<NoteTypeInvoicingScreen*>(w.get()));
        QVERIFY(w->windowTitle().startsWith(u8("Faturamento por Tipo de Nota - ADMIN (EMPRESA DEMO) - ")));
        auto s = open();
        // There is nothing to export until a query has filled the grid.
        QVERIFY(!s->cmdGeraArq()->isEnabled());
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        const QList<QByteArray> lines = test::exportedFile(s->cmdGeraArq(), dir.filePath("TIPONOTA.TXT")).split('\n');
        // The file ends with a line break, so split gives one empty piece too many. The other
        // pieces match the grid row by row, the two heading rows included, which is why lines[1]
        // holds the second headings.
        QCOMPARE(lines.size() - 1, s->grid()->rows());
        QVERIFY(lines[1].contains("Nro. Notas"));
    }
};

// Supplies main() with an application object and runs the private slots in the order they are
// declared. The class is defined in a .cpp file, so its moc output has to be included here.
QTEST_MAIN(TstDbNoteTypeInvoicing)
#include "tst_db_note_type_invoicing.moc"
