// The budget follow-up query (1.3.6) driven as a user drives it: the
// default query on the demo budgets against direct statements; on a small
// fixture of its own, the budget situations, the event filters, the rows of
// both layouts, the attachments, the filter checks and the printed report.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "budget_followup_query_screen.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "help.h"
#include "maskedit.h"
#include "msgbox.h"
#include "print_aids.h"
#include "printer.h"
#include "register_budget_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
// The session is opened under this user in initTestCase, and several fixture events name the same
// code as responsible. The window title, the responsible columns and the printed lines are
// therefore compared with ADMIN.
const QString kUser = QStringLiteral("ADMIN");

// Finds a line edit by object name, through u8 because some names carry accents, such as
// txtCódigoEmpresaInicial. findChild gives null when no child of that type and name exists, so a
// mistyped name breaks the caller at its first use.
QLineEdit* box(QWidget* s, const char* name) { return s->findChild<QLineEdit*>(u8(name)); }

// Builds a text of exactly n characters by running through 26 letters from first: chars(28) is A
// to Z followed by AB. Exact lengths matter for the row height and print wrapping tests, and the
// repeating alphabet makes a piece cut at the wrong place visible.
QString chars(int n, char first = 'A') {
    QString t;
    for (int i = 0; i < n; ++i) t += QChar(first + i % 26);
    return t;
}

// The grid as its rows' first cells (customer, budget, "HISTÓRICO", ...),
// the contact and text rows as "" and the hours of the events after "@".
QStringList Outline(FlexGrid* g) {
    // Walks only the rows below the fixed header, so index i of the result is grid row fixedRows +
    // i. The layouts test relies on this to get from an expected entry back to its row.
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        const QString c0 = g->textMatrix(r, 0);
        // An event row has the same first cell for every event, so its hour is added to tell
        // events apart: the event stored as 0900 becomes "@09:00". Other rows keep their first
        // cell as it is, which includes "ANEXO".
        out << (c0 == u8("HISTÓRICO") ? "@" + g->textMatrix(r, 2) : c0);
    }
    return out;
}

// The budgets listed.
QStringList Budgets(FlexGrid* g) {
    // Budget rows are recognised by the leading zeros of their number, which customer rows such as
    // C-80001 lack. Only the last digit is kept, so 0000000003 becomes "3"; that identifies a
    // budget of the fixture, where the numbers differ in that digit alone.
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        if (g->textMatrix(r, 0).startsWith("000000")) out << g->textMatrix(r, 0).right(1);
    return out;
}

// The hours of the events listed under a budget.
QStringList EventsOf(FlexGrid* g, const QString& budget) {
    QStringList out;
    // The flag is true while the walk is below the wanted budget. Each budget or customer row sets
    // it anew, while contact, text and attachment rows leave it alone, so an event that follows
    // another event's attachment still counts for its budget.
    bool in = false;
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        const QString c0 = g->textMatrix(r, 0);
        if (c0.startsWith("000000") || c0.startsWith("C-")) in = c0 == budget;
        else if (in && c0 == u8("HISTÓRICO")) out << g->textMatrix(r, 2);
    }
    return out;
}
} // namespace

// Runs the screen against one temporary database that initTestCase fills once and all tests share.
// Most tests read the fixture of company 09, whose budgets and events are chosen so that each
// filter lets through a different set; one test switches to company 01 and its demo data. A test
// opens its own screen, sets boxes, clicks the query button and reads the grid, the message log or
// the printer's transcript. New fixture rows change the expected lists of many tests at once.
class TstDbBudgetFollowupQuery : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Holds the attachment files and the PDFs printed by the tests. QTemporaryDir removes the
    // folder when the test object goes, so the paths stored in the events are good only for this
    // run.
    QTemporaryDir files;
    // Three attachment cases: an ordinary file, a path at which no file is ever created, and an
    // executable script. The events carry these paths, and the attachments test expects only the
    // first to open.
    QString docFile, missingFile, exeFile;

    void company(const QString& code) { test::useCompany(code); }

    std::unique_ptr<BudgetFollowupQueryScreen> openScreen() {
        return test::showActiveScreen<BudgetFollowupQueryScreen>(1200, 760);
    }

    // Sets the four situation boxes from a string of digits: "02" ticks boxes 0 and 2 and clears 1
    // and 3. setChecked does not emit clicked, so this prepares the boxes without acting as a
    // user's click. It stands outside the private slots, so Qt Test does not take it for a test;
    // the slot of the same name without parameters is the test.
    void situations(BudgetFollowupQueryScreen* s, const QString& ticks) {
        for (int i = 0; i < 4; ++i) s->chkTipoRec(i)->setChecked(ticks.contains(QChar('0' + i)));
    }

private slots:
    // Qt Test calls this once before the first test. The files come first because the event rows
    // store their paths, and the session is started last, when the fixture is complete.
    void initTestCase() {
        test::scriptDialogs(files.filePath("followup.pdf"));
        docFile = files.filePath("proposta.pdf");
        missingFile = files.filePath("sumiu.pdf");
        exeFile = files.filePath("programa.sh");
        // Only two of the three files are written; missingFile stays a mere path. Each QFile
        // closes at the end of its pass, so the content is on disk before the permissions are
        // changed below.
        for (const QString& f : {docFile, exeFile}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // Gives the script its owner execute bit, so that it is a program by its permissions as
        // well as by its name.
        QFile(exeFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        tdb = std::make_unique<test::TempDatabase>();
        // Company 09 is added beside the demo's own data, so the fixture's numbers can be chosen
        // freely and the demo's company 01 stays available for defaultsMatchDirectStatements.
        auto db = tdb->openDemo(5);
        // Fixture of company 09: four budgets in the four situations, one
        // whose representative is no partner, one without history.
        db::InsertRow(*db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "80001"}, {"AEMPR_RAZAO_SOCIAL", "Cliente Um"}});
        db::InsertRow(*db, "SUPAEMPR", {{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "80002"}, {"AEMPR_RAZAO_SOCIAL", "Cliente Dois"}});
        db::InsertRow(*db, "SUPAEMPR", {{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", "00901"}, {"AEMPR_RAZAO_SOCIAL", "Representante Nove"}});
        // The fields that make one fixture budget differ from another. application goes to its
        // item line, delivered to its first delivery, and status "C" adds a second, cancelled
        // delivery; the rest of each row is constant.
        struct Budget {
            const char *number, *customer, *rep, *application, *status;
            double delivered;
        };
        // Budgets 1 to 4 are the ones a query can list. Budget 5 is left out because 00999 has no
        // SUPAEMPR row, and budget 6 because it gets no event below; no expected list in this file
        // contains either.
        const Budget budgets[] = {{"0000000001", "80001", "00901", "ORCAMENTO", "S", 0},
                                  {"0000000002", "80001", "00901", "ORCAMENTO", "C", 0},  // a cancelled delivery
                                  {"0000000003", "80002", "00901", "AP-9", "S", 0},       // a confirmed line
                                  {"0000000004", "80002", "00901", "ORCAMENTO", "S", 1},  // partly delivered
                                  {"0000000005", "80002", "00999", "ORCAMENTO", "S", 0},  // no such representative
                                  {"0000000006", "80002", "00901", "ORCAMENTO", "S", 0}}; // no history
        // Each budget gets one header, one item line and one delivery of quantity 4. Budget 4 has
        // 1 of the 4 delivered, which makes it partly delivered, while the others have 0.
        for (const Budget& b : budgets) {
            db::InsertRow(*db, "VNDYPECD", {{"APECD_EMPRESA", "09"}, {"APECD_UNIDADE", "MATRIZ"}, {"APECD_PEDIDO", b.number},
                                            {"APECD_TIPO_CLI", "C"}, {"APECD_CLIENTE", b.customer},
                                            {"APECD_DATA_EMISSAO", "20240105"}, {"APECD_TIPO_REPRE", "R"},
                                            {"APECD_REPRE", b.rep}});
            db::InsertRow(*db, "VNDYPEIT", {{"APEIT_EMPRESA", "09"}, {"APEIT_UNIDADE", "MATRIZ"}, {"APEIT_PEDIDO", b.number},
                                            {"APEIT_LINHA", "01"}, {"APEIT_COD_ITEM", "ITEM"},
                                            {"APEIT_APLICACAO", b.application}});
            db::InsertRow(*db, "VNDYPEPC", {{"APEPC_EMPRESA", "09"}, {"APEPC_UNIDADE", "MATRIZ"}, {"APEPC_PEDIDO", b.number},
                                            {"APEPC_LINHA", "01"}, {"APEPC_PARCELA", "001"}, {"APEPC_QTD_PEDIDA", 4},
                                            {"APEPC_QTD_ENTREGUE", b.delivered}, {"APEPC_STATUS", "S"}});
            // Budget 2 ends up with two deliveries, one with status S and one with status C. The
            // situations test expects it under "Cancelado" and not under "Em Aberto", so one
            // cancelled delivery is enough to move it.
            if (QString(b.status) == "C")
                db::InsertRow(*db, "VNDYPEPC", {{"APEPC_EMPRESA", "09"}, {"APEPC_UNIDADE", "MATRIZ"}, {"APEPC_PEDIDO", b.number},
                                                {"APEPC_LINHA", "01"}, {"APEPC_PARCELA", "002"}, {"APEPC_QTD_PEDIDA", 4},
                                                {"APEPC_QTD_ENTREGUE", 0}, {"APEPC_STATUS", "C"}});
        }
        // Events. Statuses of the demo: 01-06 active, 07 inactive.
        auto event = [&](const char* budget, int day, const char* hour, const char* status, const char* responsible,
                         const QString& contact, const QString& subject, const QString& text, const QString& document,
                         const char* done) {
            // The update date is the event's day moved to February, so it differs from the event
            // date and a mix-up of the two columns shows. February 2024 has no day 31, hence the
            // limit of 28: day 10 gives 10/02/2024 and day 31 gives 28/02/2024. The updating user
            // is VENDAS throughout, distinct from the usual responsible ADMIN.
            db::InsertRow(*db, "HistOrcamento",
                          {{"CODIGOEMP", "09"}, {"CODIGOUNIDADE", "MATRIZ"}, {"PEDIDO", budget}, {"REGISTRO", QDate(2024, 1, day)},
                           {"HORA", hour}, {"STATUS", status}, {"RESPONSAVEL", responsible}, {"CONTATO", contact},
                           {"ASSUNTO", subject}, {"HISTORICO", text}, {"DOCUMENTO", document}, {"CONCLUIDO", done},
                           {"DATAATU", QDate(2024, 2, qMin(day, 28))}, {"CODIGOMATRICULA", "VENDAS"}});
        };
        // Budget 1 has five events, and under the defaults three fall out for one reason each:
        // 14:00 has the inactive status 07, 10:00 is concluded, and 08:00 names a responsible that
        // is no user. That leaves 09:00 and 17:00.
        event("0000000001", 10, "0900", "01", "ADMIN", "Ana Souza", "Visita ao cliente", chars(100), docFile, "N");
        event("0000000001", 10, "1400", "07", "VENDAS", "Bruno", "Arquivado", "inativo", "", "N");
        event("0000000001", 12, "1000", "02", "ADMIN", "Carla", "Negociação", "concluido", "", "S");
        event("0000000001", 15, "0800", "03", "NINGUEM", "Davi", "Sem usuario", "sem usuario", "", "N");
        // 111 characters is one more than the longest text that still fits a row of height 480.
        // The contact is written with a space where a user would type an apostrophe, which the
        // contact filter test needs.
        event("0000000001", 31, "1700", "04", "ADMIN", "Joao D Arc", "Fechamento", chars(111), "", "N");
        // The blank text follows the 111 character text of the event before it in the grid, so a
        // row height carried over from that row would be noticed.
        event("0000000002", 11, "0930", "01", "ADMIN", "Eva", "Contato", "", missingFile, "N");
        event("0000000002", 11, "1030", "02", "VENDAS", "Eva", "Proposta longa", chars(250, 'a'), "", "N");
        // 110 characters is the other side of the row height limit.
        event("0000000003", 11, "1100", "01", "ADMIN", "Fabio", "Firmado", chars(110), exeFile, "N");
        // The only event of budget 4 is concluded. Under the defaults the budget is listed with no
        // event below it, which shows that having history and having a visible event are separate
        // conditions.
        event("0000000004", 11, "1200", "01", "ADMIN", "Gil", "Entregue", "concluido", "", "S");
        event("0000000005", 11, "1300", "01", "ADMIN", "Hugo", "Sem representante", "x", "", "N");
        tdb->startSession(kUser);
    }

    // Runs before each test function and before each row of a data-driven one. Clearing the log
    // lets a test compare the messages as a whole, and setting the company again undoes the switch
    // to 01 made by defaultsMatchDirectStatements.
    void init() {
        MsgBox::clearLog();
        company("09");
    }

    // The registry must be filled before it is asked for the key 136. FindScreen yields a factory,
    // so the second pair of parentheses creates the screen, and the unique_ptr deletes it at the
    // end.
    void registered() {
        registerBudgetScreens();
        QVERIFY(HasScreen("136"));
        std::unique_ptr<QWidget> w(FindScreen("136")());
        QCOMPARE(w->objectName(), QString("frmConOrvAco"));
        QVERIFY(w->windowTitle().startsWith(u8("Acompanhamento de Orçamentos no Cliente - ADMIN (EMPRESA DEMO) - ")));
    }

    // The demo's budgets of a company with the defaults, against direct
    // statements: customers, budgets (with a representative that is a
    // partner of kind R) and their events (active statuses, not concluded,
    // responsible users that exist).
    void defaultsMatchDirectStatements() {
        // The test changes rows of company 01 in the shared database. The tests on company 09 are
        // not touched by that, but another test on company 01 would see the changes.
        company("01");
        Database& db = Session.db();
        const QString where = "APECD_EMPRESA = '01' AND APECD_UNIDADE = 'MATRIZ'";
        // A budget whose representative is no partner, an event whose
        // responsible is no user.
        const QString lost = db.scalar("SELECT MIN(APECD_PEDIDO) FROM VNDYPECD WHERE " + where +
                                       " AND EXISTS (SELECT * FROM HistOrcamento WHERE CODIGOEMP = '01' AND "
                                       "CODIGOUNIDADE = 'MATRIZ' AND PEDIDO = APECD_PEDIDO)")->toString();
        // No partner of kind R may have the code 99998. The expected statement looks the
        // representative up in SUPAEMPR, so this budget drops out of the expected list too.
        db.execute("UPDATE VNDYPECD SET APECD_REPRE = '99998' WHERE " + where + " AND APECD_PEDIDO = " + SqlQuote(lost));
        // The highest number is taken here and the lowest with history above, so the two stand for
        // different budgets as long as the company has more than one.
        const QString kept = db.scalar("SELECT MAX(APECD_PEDIDO) FROM VNDYPECD WHERE " + where)->toString();
        // This event passes the status and open filters and fails only on its responsible. It
        // still counts as history, so the budget has to be listed while the event stays hidden;
        // the hour 23:59 is used to recognise it at the end.
        db::InsertRow(db, "HistOrcamento", {{"CODIGOEMP", "01"}, {"CODIGOUNIDADE", "MATRIZ"}, {"PEDIDO", kept},
                                            {"REGISTRO", QDate(2026, 12, 1)}, {"HORA", "2359"}, {"STATUS", "01"},
                                            {"RESPONSAVEL", "NINGUEM"}, {"CONCLUIDO", "N"}});

        // The screen is opened after the changes, so the query sees both of them.
        auto s = openScreen();
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QVERIFY(s->cmdImprimir()->isEnabled() && s->cmdGeraArq()->isEnabled());

        QStringList expected;
        // Returns one row per budget with the number of its events that the defaults let through.
        // Joining the status and user tables drops an event whose status or responsible has no
        // match. The kinds from C to T are the range the expected list is built for, and the order
        // by kind, customer and budget is the order the grid has to follow.
        Recordset rs = db.openRecordset(
            "SELECT APECD_TIPO_CLI, APECD_CLIENTE, APECD_PEDIDO, "
            "(SELECT COUNT(*) FROM HistOrcamento H, StatusHOrc S, GRLAMATR U WHERE H.CODIGOEMP = APECD_EMPRESA "
            "AND H.CODIGOUNIDADE = APECD_UNIDADE AND H.PEDIDO = APECD_PEDIDO AND S.CODIGO = H.STATUS AND S.ATIVO = 'S' "
            "AND H.CONCLUIDO = 'N' AND U.AMATR_MATRICULA = H.RESPONSAVEL) "
            "FROM VNDYPECD WHERE " + where + " AND APECD_TIPO_CLI BETWEEN 'C' AND 'T' "
            "AND EXISTS (SELECT * FROM HistOrcamento H WHERE H.CODIGOEMP = APECD_EMPRESA AND H.CODIGOUNIDADE = APECD_UNIDADE "
            "AND H.PEDIDO = APECD_PEDIDO) "
            "AND EXISTS (SELECT * FROM SUPAEMPR WHERE AEMPR_TIPO = 'R' AND AEMPR_CODIGO = APECD_REPRE) ORDER BY 1, 2, 3");
        QString customer;
        int events = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const QString c = rs.text(0).trimmed() + "-" + rs.text(1).trimmed();
            // Budgets of one customer come in sequence, so a customer entry is added only when the
            // customer changes. Three budgets of one customer give one customer entry and three
            // budget entries.
            if (c != customer) expected << c;
            customer = c;
            expected << rs.text(2);
            const int n = int(rs.number(3));
            events += n;
            // The direct statement knows how many events a budget has but not their hours, so each
            // event is a bare "@" on both sides of the comparison.
            for (int i = 0; i < n; ++i) expected << "@";
        }
        // Guards against a hollow pass: with an empty result or hardly any events, the two lists
        // could agree without testing much.
        QVERIFY(expected.size() > 100);
        QVERIFY(events > 50);
        QStringList shown;
        // Starts at row 5 because the analytic layout, in which the screen opens, has five fixed
        // rows.
        for (int r = 5; r < g->rows(); ++r) {
            const QString c0 = g->textMatrix(r, 0);
            if (c0 == u8("HISTÓRICO")) {
                shown << "@";
                // Only active statuses, open events.
                QCOMPARE(g->textMatrix(r, 10), QString("S"));
                QCOMPARE(g->textMatrix(r, 6), QString("N"));
            } else if (!c0.isEmpty() && c0 != "ANEXO") {
                // Contact and text rows have an empty first cell and attachment rows say "ANEXO".
                // The direct statement does not count them, so they are left out and only
                // customers and budgets arrive here.
                shown << c0;
            }
        }
        QCOMPARE(shown, expected);
        // The list comparison already covers these two; they name the budget concerned when the
        // test data stop being what the test assumes.
        QVERIFY(!shown.contains(lost));
        QVERIFY(shown.contains(kept));
        QVERIFY(!EventsOf(g, kept).contains("23:59"));
    }

    void situations_data() {
        QTest::addColumn<QString>("ticks");  // 0 "Em Aberto", 1 "Cancelado", 2 "Firme", 3 "Todos"
        QTest::addColumn<QStringList>("budgets");
        QTest::newRow("Todos") << "3" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("Todos and the others") << "0123" << QStringList{"1", "2", "3", "4"};
        // The partly delivered budget 4 does not count as open by itself, so only budget 1 is
        // listed.
        QTest::newRow("Em Aberto") << "0" << QStringList{"1"};
        QTest::newRow("Cancelado") << "1" << QStringList{"2"};
        // The pair is more than the sum of its parts: budget 4 appears here although neither "Em
        // Aberto" nor "Cancelado" lists it alone.
        QTest::newRow("Em Aberto, Cancelado") << "01" << QStringList{"1", "2", "4"};
        // This pair is the plain union of its parts, 2 and 3, without budget 4.
        QTest::newRow("Cancelado, Firme") << "12" << QStringList{"2", "3"};
        QTest::newRow("Firme") << "2" << QStringList{"3"};
        QTest::newRow("Em Aberto, Firme") << "02" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("Em Aberto, Cancelado, Firme") << "012" << QStringList{"1", "2", "3", "4"};
    }
    void situations() {
        QFETCH(QString, ticks);
        QFETCH(QStringList, budgets);
        auto s = openScreen();
        // The overload with parameters sets the boxes; clicking the query button afterwards is
        // what runs the query.
        situations(s.get(), ticks);
        s->cmdConsultar()->click();
        QVERIFY(MsgBox::texts().isEmpty());
        QCOMPARE(Budgets(s->grid()), budgets);
    }

    void eventFilters_data() {
        // The list is read in pairs. The first of a pair is either a box name followed by its
        // value, or "tick" or "untick" followed by the name of a check box.
        QTest::addColumn<QStringList>("set");  // box, value; or "tick"/"untick", box
        QTest::addColumn<QStringList>("events");  // hours of budget 1's events
        QTest::newRow("defaults") << QStringList{} << QStringList{"09:00", "17:00"};
        // Both limits are inclusive: the events lie exactly on 10 and 31 January and both stay.
        QTest::newRow("first and last day") << QStringList{"txtInicialHist", "10012024", "txtFinalHist", "31012024"}
                                            << QStringList{"09:00", "17:00"};
        // One day in from either end removes both. The events on 12 and 15 January lie inside the
        // range but fall to the concluded filter and the unknown responsible.
        QTest::newRow("days between") << QStringList{"txtInicialHist", "11012024", "txtFinalHist", "30012024"}
                                      << QStringList{};
        // The year may be typed with two digits: 310124 is read as 31 January 2024, which leaves
        // only the event of that day.
        QTest::newRow("six digits") << QStringList{"txtInicialHist", "310124"} << QStringList{"17:00"};
        // Only the lower limit is set and the upper keeps its default, so status 04 passes and 01
        // does not.
        QTest::newRow("status range") << QStringList{"txtStatusHistInicial", "04"} << QStringList{"17:00"};
        QTest::newRow("status to 01") << QStringList{"txtStatusHistFinal", "01"} << QStringList{"09:00"};
        // Ticking the inactive box without unticking the active one would list both kinds, as the
        // next row shows; the two boxes add up.
        QTest::newRow("inactive") << QStringList{"untick", "chkAtivoHist", "tick", "chkInativoHist"} << QStringList{"14:00"};
        QTest::newRow("active and inactive") << QStringList{"tick", "chkInativoHist"}
                                             << QStringList{"09:00", "14:00", "17:00"};
        QTest::newRow("concluded") << QStringList{"untick", "chkAbertoHist", "tick", "chkConcluidoHist"}
                                   << QStringList{"10:00"};
        QTest::newRow("open and concluded") << QStringList{"tick", "chkConcluidoHist"}
                                            << QStringList{"09:00", "10:00", "17:00"};
        // The pattern uses % as in SQL. With it at the front only, the contact has to end in
        // Souza.
        QTest::newRow("contact") << QStringList{"txtContato", "%Souza"} << QStringList{"09:00"};
        // The apostrophe is replaced by a space before the search, so the pattern becomes %D Arc%
        // and finds "Joao D Arc".
        QTest::newRow("contact with an apostrophe") << QStringList{"txtContato", "%D'Arc%"} << QStringList{"17:00"};
        QTest::newRow("subject") << QStringList{"txtAssunto", "Visita%"} << QStringList{"09:00"};
        // No event text has the same letter three times in a row, so every event is filtered out
        // while the budgets stay listed.
        QTest::newRow("text") << QStringList{"txtHistorico", "%zzz%"} << QStringList{};
    }
    void eventFilters() {
        QFETCH(QStringList, set);
        QFETCH(QStringList, events);
        auto s = openScreen();
        // Takes two entries per pass. MaskEdit is looked for before the line edit because a date
        // goes in as bare digits through setValue and not as text.
        for (int i = 0; i + 1 < set.size(); i += 2) {
            if (set[i] == "tick" || set[i] == "untick") {
                s->findChild<QCheckBox*>(set[i + 1])->setChecked(set[i] == "tick");
            } else if (auto* m = s->findChild<MaskEdit*>(set[i])) {
                m->setValue(set[i + 1]);
            } else {
                box(s.get(), set[i].toUtf8().constData())->setText(set[i + 1]);
            }
        }
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // A budget with history stays listed when no event passes.
        QCOMPARE(Budgets(s->grid()), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(EventsOf(s->grid(), "0000000001"), events);
        // value(1) gives an empty string when the list is empty, as in the defaults row, so these
        // two checks need no test of the size. They show that the corrected entry is written back
        // into its box after the query.
        if (set.value(1) == "%D'Arc%") QCOMPARE(box(s.get(), "txtContato")->text(), QString("%D Arc%"));
        if (set.value(1) == "310124") QCOMPARE(s->findChild<MaskEdit*>("txtInicialHist")->value(), QString("31012024"));
    }

    // A click on an event filter while a result is shown queries again.
    void filterClicksQueryAgain() {
        auto s = openScreen();
        // This click ticks the box and the one below unticks it again, so the first query runs
        // with the defaults and the later tick makes a visible difference.
        s->chkConcluidoHist()->click();  // no result yet: nothing runs
        QVERIFY(!s->grid()->isVisible());
        s->chkConcluidoHist()->click();
        s->cmdConsultar()->click();
        // The spy is created after the first query, so it counts only the runs that the clicks
        // cause.
        QSignalSpy runs(s.get(), &QueryScreen::queried);
        s->chkConcluidoHist()->click();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(EventsOf(s->grid(), "0000000001"), (QStringList{"09:00", "10:00", "17:00"}));
        // The layout option queries again too: the second run brings the three fixed rows of the
        // synthetic layout in place of five.
        test::clickOption(s.get(), "OptTipo", 1);
        QCOMPARE(runs.size(), 2);
        QCOMPARE(s->grid()->fixedRows(), 3);
    }

    void layouts_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<QStringList>("rows");
        // Below an event come its contact and its text, both with an empty first cell, and "ANEXO"
        // only if it has a document. Budget 4 ends the list with nothing below it because its
        // single event is concluded.
        QTest::newRow("Analitico") << 0 << 5
                                   << QStringList{"C-80001", "0000000001", "@09:00", "", "", "ANEXO", "@17:00", "", "",
                                                  "0000000002", "@09:30", "", "", "ANEXO", "@10:30", "", "",
                                                  "C-80002", "0000000003", "@11:00", "", "", "ANEXO", "0000000004"};
        // The synthetic layout drops the contact and text rows but keeps the attachments.
        QTest::newRow("Sintético") << 1 << 3
                                   << QStringList{"C-80001", "0000000001", "@09:00", "ANEXO", "@17:00", "0000000002",
                                                  "@09:30", "ANEXO", "@10:30", "C-80002", "0000000003", "@11:00",
                                                  "ANEXO", "0000000004"};
    }
    void layouts() {
        QFETCH(int, option);
        QFETCH(int, fixedRows);
        QFETCH(QStringList, rows);
        auto s = openScreen();
        test::clickOption(s.get(), "OptTipo", option);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // The outline is compared first, since the row numbers worked out below depend on this
        // order of rows.
        QCOMPARE(Outline(g), rows);
        QCOMPARE(g->fixedRows(), fixedRows);
        QCOMPARE(g->fixedCols(), 3);
        QCOMPARE(g->cols(), 11);
        QCOMPARE(g->textMatrix(0, 0), QString("Cliente"));
        QCOMPARE(g->textMatrix(1, 5), u8("Responsavél"));
        QCOMPARE(g->textMatrix(2, 1), QString("Reg./Resp."));
        const int f = fixedRows;
        // Customer, budget and event rows.
        QCOMPARE(g->textMatrix(f, 3), QString("Cliente Um"));
        QVERIFY(g->cellFontBoldAt(f, 0) && g->cellFontBoldAt(f, 3));
        QCOMPARE(g->textMatrix(f + 1, 1), QString("05/01/2024"));
        QCOMPARE(g->textMatrix(f + 1, 3), QString("00901-Representante Nove"));
        // The customer is at f and its first budget at f + 1, so the first event is at f + 2: row
        // 7 in the analytic layout and row 5 in the synthetic one.
        const int e = f + 2;
        QCOMPARE(g->textMatrix(e, 1), QString("10/01/2024"));
        QCOMPARE(g->textMatrix(e, 3).trimmed(), QString("Visita ao cliente"));
        QCOMPARE(g->textMatrix(e, 4).trimmed(), QString("ADMIN"));
        QCOMPARE(g->textMatrix(e, 5), u8("Administrador do Sistema"));
        QCOMPARE(g->textMatrix(e, 6), QString("N"));
        QCOMPARE(g->textMatrix(e, 7).trimmed(), QString("VENDAS"));
        QCOMPARE(g->textMatrix(e, 8), QString("10/02/2024"));
        QCOMPARE(g->textMatrix(e, 9).trimmed(), u8("Incluído"));
        QCOMPARE(g->textMatrix(e, 10), QString("S"));
        // The alignment of the date in column 1 depends on the layout, while that of column 8 is
        // the same in both.
        QCOMPARE(g->cellAlignmentAt(e, 1), option == 0 ? 4 : 1);
        QCOMPARE(g->cellAlignmentAt(e, 8), 4);
        // Turns the index in the outline into a grid row by adding the fixed rows. The first
        // "ANEXO" is entry 5 of the analytic list, so row 10, and entry 3 of the synthetic list,
        // so row 6.
        const int anexo = rows.indexOf("ANEXO") + f;
        QCOMPARE(g->textMatrix(anexo, 3), docFile);
        // Contact and text rows exist in the analytic layout only; in the other one e + 1 is
        // already the attachment.
        if (option == 0) {
            QCOMPARE(g->textMatrix(e + 1, 3).trimmed(), QString("Ana Souza"));
            QCOMPARE(g->textMatrix(e + 2, 3), chars(100));
            QCOMPARE(g->cellAlignmentAt(e + 2, 3), 0);
        }
    }

    // The heights are multiples of 240, the height of an empty text. The expected figures fit 55
    // characters to a line: 110 gives two lines and 480, 111 gives three and 720, and 250 gives
    // five and 1200.
    void textRowHeights() {
        QCOMPARE(BudgetFollowupQueryScreen::TextRowHeight(chars(100)), 480);
        QCOMPARE(BudgetFollowupQueryScreen::TextRowHeight(chars(110)), 480);
        QCOMPARE(BudgetFollowupQueryScreen::TextRowHeight(chars(111)), 720);
        QCOMPARE(BudgetFollowupQueryScreen::TextRowHeight(""), 240);
        // A text of spaces alone is as high as an empty one.
        QCOMPARE(BudgetFollowupQueryScreen::TextRowHeight("   "), 240);
        // The grid: 100, 111, then a blank text right after the longer one, 250, 110.
        auto s = openScreen();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Goes by rowKind because contact and text rows both have an empty first cell and cannot
        // be told apart by it.
        QList<int> heights;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (s->rowKind(r) == BudgetFollowupQueryScreen::RowKind::Text) heights << g->rowHeight(r);
        QCOMPARE(heights, (QList<int>{480, 720, 240, 1200, 480}));
    }

    void noMovement() {
        auto s = openScreen();
        // The fixture's customers end at 80002, so a range starting at 90000 finds none.
        box(s.get(), "txtCódigoEmpresaInicial")->setText("90000");
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // Five fixed rows and one row for the notice. With no result there is nothing to print or
        // export, so both buttons stay disabled.
        QCOMPARE(g->rows(), 6);
        QCOMPARE(g->textMatrix(5, 3), QString("Sem movimento"));
        QCOMPARE(g->cellAlignmentAt(5, 3), 2);
        QVERIFY(!s->cmdImprimir()->isEnabled() && !s->cmdGeraArq()->isEnabled());
    }

    void attachments() {
        QStringList opened;
        // Puts a recorder in place of the real opener, so no program starts and the test can count
        // which paths were passed on.
        SetUrlOpener([&](const QString& p) {
            opened << p;
            return true;
        });
        auto s = openScreen();
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QList<int> anexos;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->textMatrix(r, 0) == "ANEXO") anexos << r;
        // One each for docFile, missingFile and exeFile, in the order of their budgets; the
        // indexes used below depend on that order.
        QCOMPARE(anexos.size(), 3);
        test::clickCell(g, anexos[0], 3);
        QCOMPARE(opened, QStringList{docFile});
        QVERIFY(MsgBox::texts().isEmpty());
        // Column 3 of another row, or another column of the row: nothing.
        test::clickCell(g, anexos[0] - 1, 3);
        test::clickCell(g, anexos[0], 4);
        QCOMPARE(opened.size(), 1);
        QVERIFY(MsgBox::texts().isEmpty());
        // A missing file and a program are refused.
        for (int i : {1, 2}) {
            // The log is cleared on each pass, so exactly one message must come from each click.
            MsgBox::clearLog();
            test::clickCell(g, anexos[i], 3);
            QCOMPARE(MsgBox::texts().size(), 1);
            QVERIFY(MsgBox::texts().first().contains(u8("Erro na Instalação do Aplicativo")));
            QVERIFY(MsgBox::texts().first().contains(g->textMatrix(anexos[i], 3)));
        }
        // Still one path: for the two refused files the opener was not even called.
        QCOMPARE(opened.size(), 1);
        QVERIFY(s->isVisible());
        // The recorder refers to the local list, so it has to be removed before that list goes out
        // of scope.
        SetUrlOpener(nullptr);
    }

    void checks_data() {
        QTest::addColumn<QStringList>("set");  // box, value; or "untick", box
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("kinds") << QStringList{"txtTipoEmpresaInicial", "F", "txtTipoEmpresaFinal", "C"}
                               << u8("Tipo de empresa inicial deve ser menor ou igual a final.") << "txtTipoEmpresaInicial";
        // The final code is typed as 400 and has to be filled up to 00400 before the comparison.
        // Compared as typed text, "00500" would come before "400" and no message would appear.
        QTest::newRow("codes") << QStringList{"txtTipoEmpresaFinal", "C", "txtCódigoEmpresaInicial", "00500",
                                              "txtCódigoEmpresaFinal", "400"}
                               << u8("Código de empresa inicial deve ser menor ou igual a final.")
                               << u8("txtCódigoEmpresaInicial");
        QTest::newRow("situation") << QStringList{"untick", "chkTipoRec_3"}
                                   << u8("Selecione pelo menos um tipo de orçamento.") << "chkTipoRec_3";
        // The concluded box starts unticked, so without the open box no event could pass. The
        // active and inactive pair below works the same way.
        QTest::newRow("open or concluded") << QStringList{"untick", "chkAbertoHist"}
                                           << u8("Pelo menos uma das opções deverá ser selecionada.") << "chkAbertoHist";
        // Day 31 does not exist in February; the message differs from the one for an invalid final
        // date.
        QTest::newRow("initial date") << QStringList{"txtInicialHist", "31022024"} << u8("Data Inválida. Verifique e corrija.")
                                      << "txtInicialHist";
        QTest::newRow("final date") << QStringList{"txtFinalHist", "32012024"} << u8("Data final inválida. Verifique e corrija.")
                                    << "txtFinalHist";
        QTest::newRow("date order") << QStringList{"txtInicialHist", "02012024", "txtFinalHist", "01012024"}
                                    << u8("Data final menor que Data inicial. Verifique e corrija.") << "txtFinalHist";
        QTest::newRow("statuses") << QStringList{"txtStatusHistInicial", "05", "txtStatusHistFinal", "04"}
                                  << u8("Status do histórico de acompanhamento inicial deve ser menor ou igual a final.")
                                  << "txtStatusHistInicial";
        QTest::newRow("active or inactive") << QStringList{"untick", "chkAtivoHist"}
                                            << u8("Pelo menos uma das opções deverá ser selecionada.") << "chkAtivoHist";
        // The first failing check speaks: the kinds before a bad date.
        QTest::newRow("kinds before a date") << QStringList{"txtTipoEmpresaInicial", "F", "txtTipoEmpresaFinal", "C",
                                                            "txtInicialHist", "31022024"}
                                             << u8("Tipo de empresa inicial deve ser menor ou igual a final.")
                                             << "txtTipoEmpresaInicial";
        QTest::newRow("situation before a date") << QStringList{"untick", "chkTipoRec_3", "txtFinalHist", "32012024"}
                                                 << u8("Selecione pelo menos um tipo de orçamento.") << "chkTipoRec_3";
    }
    void checks() {
        QFETCH(QStringList, set);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = openScreen();
        for (int i = 0; i + 1 < set.size(); i += 2) {
            // setChecked emits no clicked signal, so the message has to come from the query
            // button. The message given at once on a real click is tested in enterChecksAndChain.
            if (set[i] == "untick") s->findChild<QCheckBox*>(set[i + 1])->setChecked(false);
            else if (auto* m = s->findChild<MaskEdit*>(set[i])) m->setValue(set[i + 1]);
            else box(s.get(), set[i].toUtf8().constData())->setText(set[i + 1]);
        }
        s->cmdConsultar()->click();
        // The whole log is compared, so a second failing check that also spoke would fail the
        // test.
        QCOMPARE(MsgBox::texts(), QStringList{message});
        // The focus has to be on the box to be corrected. The application reports a focus widget
        // only while a window of it is active, which is why the screen is opened as the active
        // one.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(!s->grid()->isVisible());
        // contains looks for a whole entry, so this applies to the codes row alone.
        if (set.contains("400")) QCOMPARE(box(s.get(), "txtCódigoEmpresaFinal")->text(), QString("00400"));
    }

    void enterChecksAndChain() {
        auto s = openScreen();
        auto* from = s->findChild<MaskEdit*>("txtInicialHist");
        auto* to = s->findChild<MaskEdit*>("txtFinalHist");
        // An empty initial date is allowed: no message, and the focus goes on to the final date.
        test::typeDate(from, "");
        QVERIFY(MsgBox::texts().isEmpty());
        QVERIFY(to->hasFocus());
        test::typeDate(from, "020124");
        QCOMPARE(from->value(), QString("02012024"));
        // 1 January lies before the initial date of 2 January just entered, so the message appears
        // and the focus stays for a correction. Only the valid date after it moves on to the
        // status boxes.
        test::typeDate(to, "01012024");
        QCOMPARE(MsgBox::texts(), QStringList{u8("Data final menor que Data inicial. Verifique e corrija.")});
        QVERIFY(to->hasFocus());
        MsgBox::clearLog();
        test::typeDate(to, "03012024");
        QVERIFY(box(s.get(), "txtStatusHistInicial")->hasFocus());
        QTest::keyClick(box(s.get(), "txtStatusHistInicial"), Qt::Key_Return);
        QTest::keyClick(box(s.get(), "txtStatusHistFinal"), Qt::Key_Return);
        QVERIFY(s->cmdConsultar()->hasFocus());
        // With a result shown, Enter on the final status queries again.
        s->cmdConsultar()->click();
        // Created after the first query, so Enter on the final status accounts for exactly one
        // run.
        QSignalSpy runs(s.get(), &QueryScreen::queried);
        box(s.get(), "txtStatusHistFinal")->setFocus();
        QTest::keyClick(box(s.get(), "txtStatusHistFinal"), Qt::Key_Return);
        QCOMPARE(runs.size(), 1);
        // Unticking every situation box says so at once.
        MsgBox::clearLog();
        s->chkTipoRec(3)->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Selecione pelo menos um tipo de orçamento.")});
        QVERIFY(s->chkTipoRec(3)->hasFocus());
        // Enter on a situation box acts as a click.
        QTest::keyClick(s->chkTipoRec(3), Qt::Key_Return);
        QVERIFY(s->chkTipoRec(3)->isChecked());
        // The count went from 1 to 2 over both steps, so unticking with its message and ticking
        // again ran one query together.
        QCOMPARE(runs.size(), 2);
    }

    void limparRestoresTheDefaults() {
        auto s = openScreen();
        // Moves situation, event, date, status, contact, kind and layout settings away from their
        // defaults, since a setting left alone could not show that the button resets it.
        situations(s.get(), "01");
        s->chkInativoHist()->setChecked(true);
        s->chkConcluidoHist()->setChecked(true);
        s->findChild<MaskEdit*>("txtInicialHist")->setValue("01012024");
        box(s.get(), "txtStatusHistFinal")->setText("03");
        box(s.get(), "txtContato")->setText("%x%");
        box(s.get(), "txtTipoEmpresaFinal")->setText("F");
        test::clickOption(s.get(), "OptTipo", 1);
        // A result is shown first, so that hiding the grid and disabling the print button are real
        // changes.
        s->cmdConsultar()->click();
        s->cmdLimpar()->click();
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(!s->cmdImprimir()->isEnabled());
        for (int i = 0; i < 4; ++i) QCOMPARE(s->chkTipoRec(i)->isChecked(), i == 3);
        QVERIFY(s->chkAtivoHist()->isChecked() && !s->chkInativoHist()->isChecked());
        QVERIFY(s->chkAbertoHist()->isChecked() && !s->chkConcluidoHist()->isChecked());
        QCOMPARE(s->findChild<MaskEdit*>("txtInicialHist")->value(), QString());
        // The upper limits go back to ZZ and T and the lower status limit to empty, so the ranges
        // are open again and not blank at both ends.
        QCOMPARE(box(s.get(), "txtStatusHistFinal")->text(), QString("ZZ"));
        QCOMPARE(box(s.get(), "txtStatusHistInicial")->text(), QString());
        QCOMPARE(box(s.get(), "txtContato")->text(), QString());
        QCOMPARE(box(s.get(), "txtTipoEmpresaFinal")->text(), QString("T"));
        QVERIFY(s->analytic());
        QVERIFY(box(s.get(), "txtCódigoEmpresaInicial")->hasFocus());
    }

    void helpTopicD6() {
        QTemporaryDir help;
        // An empty file is enough, as only the path passed to the opener is looked at. It is
        // placed in a folder of its own so that the test does not depend on installed help.
        QFile f(help.filePath("D6.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        SetHelpFolder(help.path());
        QStringList opened;
        SetUrlOpener([&](const QString& p) {
            opened << p;
            return true;
        });
        auto s = openScreen();
        QTest::keyClick(box(s.get(), "txtContato"), Qt::Key_F1);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().endsWith("D6.txt"));
        // Both settings refer to things that end with this test, the local list and the temporary
        // folder, so both are put back.
        SetUrlOpener(nullptr);
        SetHelpFolder(QString());
    }

    // ---- the printed report ----

    // Two customers on two pages, each named in its header; page numbers go on.
    void printTwoCustomers() {
        auto s = openScreen();
        s->cmdConsultar()->click();
        Printer& p = test::printToPdf(s->cmdImprimir(), files.filePath("two.pdf"));
        QCOMPARE(p.pageCount(), 2);
        // A page is a list of lines counted from 0. value() gives an empty string past the end, so
        // a page that is too short fails a comparison instead of breaking the test.
        const QStringList one = p.pageText(1), two = p.pageText(2);
        QVERIFY2(one.value(1).startsWith("KPXV -1.3.6- EMPRESA DEMO"), qPrintable(one.join('\n')));
        QCOMPARE(one.value(1).mid(138, 8), u8("PÁGINA :"));
        // The number is right-aligned in five columns from column 150, and it goes on to 2 for the
        // second customer instead of starting again.
        QCOMPARE(one.value(1).mid(150, 5), QString("    1"));
        QCOMPARE(two.value(1).mid(150, 5), QString("    2"));
        QVERIFY(one.value(2).startsWith(u8(" ACOMPANHAMENTO DO ORÇAMENTO DO CLIENTE - ANALÍTICO")));
        QCOMPARE(one.value(4).trimmed(), QString("CLIENTE: C-80001 Cliente Um"));
        QCOMPARE(two.value(4).trimmed(), QString("CLIENTE: C-80002 Cliente Dois"));
        QVERIFY(one.value(6).startsWith(u8("ORÇAMENTO  EMISSÃO")));
        QCOMPARE(one.value(10).trimmed(), u8("HISTÓRICO"));
        // The budget, its first event on two lines, contact, text, attachment.
        QCOMPARE(one.value(11), QString("0000000001 05/01/2024       00901-Representante Nove"));
        QVERIFY(one.value(12).startsWith(u8("HISTÓRICO  10/01/2024 09:00 Visita ao cliente")));
        // The columns are fixed positions in the line. Moving one field in the print layout shifts
        // the expected texts of this group together.
        QCOMPARE(one.value(12).mid(84, 6), QString("VENDAS"));
        QCOMPARE(one.value(12).mid(100, 10), QString("10/02/2024"));
        QCOMPARE(one.value(12).mid(114, 1), QString("N"));
        QCOMPARE(one.value(12).mid(120, 8), u8("Incluído"));
        QCOMPARE(one.value(12).mid(152, 1), QString("S"));
        // Lines that continue an event start at column 28, the one below the event's subject.
        // "ANEXO" has 5 characters, so 23 blanks bring its path to the same column.
        QCOMPARE(one.value(13), QString(28, ' ') + "ADMIN Administrador do Sistema");
        QCOMPARE(one.value(14), QString(28, ' ') + "Ana Souza");
        QCOMPARE(one.value(15), QString(28, ' ') + chars(100));
        QCOMPARE(one.value(16), "ANEXO" + QString(23, ' ') + docFile);
        // A text of 250 characters on three lines: 100, 100 and 50.
        const int at = one.indexOf(QString(28, ' ') + chars(250, 'a').left(100));
        QVERIFY(at > 0);
        QCOMPARE(one.value(at + 1), QString(28, ' ') + chars(250, 'a').mid(100, 100));
        QCOMPARE(one.value(at + 2), QString(28, ' ') + chars(250, 'a').mid(200));
        // After printing the focus rests on cmdFim, and the result can be printed again.
        QVERIFY(s->cmdFim()->hasFocus());
        QVERIFY(s->cmdImprimir()->isEnabled());
    }

    // A budget's events over a page foot: the next page names the same customer.
    void eventsAcrossAPageBreak() {
        auto s = openScreen();
        s->cmdConsultar()->click();
        Printer& p = SystemPrinter();
        p.OutputFile = files.filePath("break.pdf");
        p.clearTranscript();
        Report r = s->reportFrame(p);
        // 13 header lines, the budget, the first event (2), contact, text,
        // attachment: 19; the next event needs the counter + 3 below 22.
        r.linesPerPage = 22;
        s->printBody(r);
        EndPrint();
        QCOMPARE(p.pageText(1).value(4).trimmed(), QString("CLIENTE: C-80001 Cliente Um"));
        // After the attachment the counter is 19, and 19 + 3 is not below 22, so the event of 31
        // January starts page two.
        QVERIFY(p.pageText(1).value(16).startsWith("ANEXO"));
        const QStringList two = p.pageText(2);
        QCOMPARE(two.value(4).trimmed(), QString("CLIENTE: C-80001 Cliente Um"));
        // The event stands at index 11, where the first page has the budget: the customer is named
        // again in the header, but the budget row is not repeated.
        QVERIFY(two.value(11).startsWith(u8("HISTÓRICO  31/01/2024 17:00 Fechamento")));
        // Nothing passes a page foot.
        for (int page = 1; page <= p.pageCount(); ++page) QVERIFY(p.pageText(page).size() <= r.linesPerPage);
    }

    // "Sintético": a header of 11 counted lines, an event and its attachment.
    void printSynthetic() {
        auto s = openScreen();
        test::clickOption(s.get(), "OptTipo", 1);
        s->cmdConsultar()->click();
        Printer& p = SystemPrinter();
        p.OutputFile = files.filePath("synthetic.pdf");
        p.clearTranscript();
        Report r = s->reportFrame(p);
        // 11 header lines leave the budget room on the first page (the next
        // row, needing the counter + 2 below 14, goes over).
        r.linesPerPage = 14;
        s->printBody(r);
        EndPrint();
        const QStringList one = p.pageText(1);
        QVERIFY(one.value(2).startsWith(u8(" ACOMPANHAMENTO DO ORÇAMENTO DO CLIENTE - SINTÉTICO")));
        QVERIFY(one.value(6).startsWith(u8("ORÇAMENTO")));
        QVERIFY(one.value(7).contains("REG./RESP."));
        QCOMPARE(one.value(8).trimmed(), u8("RESPONSAVÉL"));
        QVERIFY(one.value(9).startsWith("0000000001"));
        // Nine header lines at index 0 to 8 and the budget make ten lines, although the header
        // counts as 11 for the page break.
        QCOMPARE(one.size(), 10);
        // The event on two lines; its attachment needs the counter + 2 below 14.
        const QStringList two = p.pageText(2);
        QVERIFY(two.value(9).startsWith(u8("HISTÓRICO  10/01/2024 09:00")));
        QCOMPARE(two.value(10).trimmed(), QString("ADMIN Administrador do Sistema"));
        QCOMPARE(two.size(), 11);
        QVERIFY(p.pageText(3).value(9).startsWith("ANEXO"));
        // The synthetic print has no contact line, so the contact of the first event appears on no
        // page.
        for (int page = 1; page <= p.pageCount(); ++page) QVERIFY(!p.pageText(page).join('\n').contains("Ana Souza"));
    }

    void portraitAnsweredNoPrintsNothing() {
        auto s = openScreen();
        s->cmdConsultar()->click();
        Printer& p = SystemPrinter();
        p.clearTranscript();
        // Both answers are queued before the click, because the dialogs come up while the click is
        // handled. The print dialog is accepted with portrait, and the question that follows is
        // answered no.
        PrintDialog::queueAnswer(true, Printer::Portrait);
        MsgBox::queueAnswer(MsgResult::No);
        s->cmdImprimir()->click();
        QVERIFY(p.transcript().empty());
        // Giving up the print must leave the screen usable, so each button is checked and not only
        // the one clicked.
        for (QPushButton* b : {s->cmdImprimir(), s->cmdConsultar(), s->cmdLimpar(), s->cmdFim(), s->cmdGeraArq()})
            QVERIFY(b->isEnabled());
        PrintDialog::queueAnswer(true, Printer::Landscape);
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included here because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TstDbBudgetFollowupQuery)
#include "tst_db_budget_followup_query.moc"
