// The partner search on the demo data: each criterion against a direct
// count, typed patterns that hold quotes and wildcards, the kind and status
// boxes, sorting, and the hand-back into the calling screens.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "customer_listing.h"
#include "demo_data.h"
#include "flexgrid.h"
#include "lookups.h"
#include "msgbox.h"
#include "partner_search.h"
#include "schema.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
// Counts the Return keys a box receives.
class EnterCounter : public QObject {
public:
    int count = 0;
    // Returning false lets the event go on to the box, so counting the key does not change what
    // the box does with it. Only Key_Return counts; the keypad's Key_Enter is a different key code
    // and is not counted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) ++count;
        return false;
    }
};

// Joins kind and code, columns 0 and 1, into one key: "O" and "90001" give "O90001". Row 0 is the
// heading. The blank row that stands for an empty result has no code and is skipped, so a search
// without hits gives an empty list and size() is the number of partners found.
QStringList codes(FlexGrid* g) {
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        if (!g->textMatrix(r, 1).isEmpty()) out << g->textMatrix(r, 0) + g->textMatrix(r, 1);
    return out;
}
} // namespace

class TstDbPartnerSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Made anew by init() and deleted by cleanup() for each test and each data row. It is the
    // parent of the boxes made by box(), so they go with it.
    QWidget* screen = nullptr;

    // Opens the search from a calling box that is given the focus first. The QPointer turns null
    // once the dialog is deleted, which is how the tests wait for it to close. With no kinds
    // given, filter().kinds is empty and the search covers all five.
    QPointer<PartnerSearch> open(QWidget* box, const QList<PartnerKind>& kinds = {}) {
        box->setFocus();
        QPointer<PartnerSearch> s = ShowPartnerSearch(box, kinds);
        return s;
    }
    // The object name matters here, because the hand-back finds the boxes to write by name. The
    // names hold accented letters, hence fromUtf8. The box belongs to the widget passed in and
    // needs no delete.
    static QLineEdit* box(QWidget* on, const char* name) {
        auto* b = new QLineEdit(on);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    }
    // Direct count of partners whose column matches a pattern (quotes doubled here).
    static int direct(const QString& condition) {
        // The condition goes into the statement as it stands, so a caller with free text must pass
        // it through quoted() first. Conditions written out in the tests carry their own quotes.
        return Session.db().scalar("SELECT COUNT(*) FROM SUPAEMPR WHERE " + condition)->toInt();
    }
    // Makes an SQL literal: O'BRIEN becomes 'O''BRIEN'. The parameter is taken by value because
    // replace() changes the string in place.
    static QString quoted(QString t) { return "'" + t.replace("'", "''") + "'"; }

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        auto db = tdb->openDemo(5);
        // Partners whose names hold quotes, wildcards and statement separators.
        db::InsertRows(*db, "SUPAEMPR",
                       {{{"AEMPR_TIPO", "O"}, {"AEMPR_CODIGO", "90001"}, {"AEMPR_NOME_ABREV", "O'BRIEN"},
                         {"AEMPR_RAZAO_SOCIAL", "O'Brien & Cia"}, {"AEMPR_STATUS", "01"}},
                        {{"AEMPR_TIPO", "O"}, {"AEMPR_CODIGO", "90002"}, {"AEMPR_NOME_ABREV", "100% ALGODAO"},
                         {"AEMPR_RAZAO_SOCIAL", "Cem por cento"}, {"AEMPR_STATUS", "01"}},
                        {{"AEMPR_TIPO", "O"}, {"AEMPR_CODIGO", "90003"}, {"AEMPR_NOME_ABREV", "A_B LTDA"},
                         {"AEMPR_RAZAO_SOCIAL", "A e B"}, {"AEMPR_STATUS", "02"}},
                        {{"AEMPR_TIPO", "O"}, {"AEMPR_CODIGO", "90004"}, {"AEMPR_NOME_ABREV", "AXB LTDA"},
                         {"AEMPR_RAZAO_SOCIAL", "X; DROP TABLE SUPAEMPR; --"}, {"AEMPR_STATUS", "01"}},
                        {{"AEMPR_TIPO", "O"}, {"AEMPR_CODIGO", "90005"}, {"AEMPR_NOME_ABREV", "BARRA"},
                         {"AEMPR_RAZAO_SOCIAL", "PASTA\\ABC\\"}, {"AEMPR_CGC", "0BS\\1"}, {"AEMPR_STATUS", "01"}}});
        // The session must stand before the first data function runs, since
        // searchByCriterion_data() and direct() both read through Session.db().
        tdb->makeSession();
        Session.UserMatricula = QStringLiteral("ADMIN").leftJustified(15);
    }
    // Runs before each data row as well as each plain test. The message log is emptied so that a
    // check for "no messages" sees only those of the running test. The screen's object name is one
    // of the inputs of the hand-back; handBackIntoScreen() sets another.
    void init() {
        MsgBox::clearLog();
        screen = new QWidget;
        screen->setObjectName("frmConFatRef");
        screen->resize(400, 200);
        screen->show();
    }
    void cleanup() {
        // Removes a search that a test left open, or that stayed open because a check failed and
        // returned early. This comes before the screen is deleted: a dialog deleted first takes
        // itself off its parent's list of children, so it is not deleted twice.
        for (auto* d : QApplication::topLevelWidgets())
            if (qobject_cast<PartnerSearch*>(d)) delete d;
        delete screen;
    }

    // Each criterion on the demo data finds what a direct count finds.
    void searchByCriterion_data() {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("condition");
        // The expected rows are derived from the data, so the test does not depend on particular
        // demo numbers. The lowest customer CNPJ above '0' supplies the pattern for the "cnpj" row
        // below.
        const QString cnpj = Session.db().scalar("SELECT MIN(AEMPR_CGC) FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' AND AEMPR_CGC > '0'")->toString();
        const QString cpf = Session.db().scalar("SELECT MIN(AEMPR_CPF) FROM SUPAEMPR WHERE AEMPR_CPF > '0'")->toString();
        // The exact CPF search needs a full number of eleven digits. If this fails, the function
        // returns before adding a row.
        QVERIFY(cpf.trimmed().size() == 11);
        QTest::newRow("code") << QString::fromUtf8("txtCódigo") << "0001%" << "AEMPR_CODIGO LIKE '0001%'";
        QTest::newRow("short name") << "txtNome" << "%REPRES.%" << "AEMPR_NOME_ABREV LIKE '%REPRES.%'";
        QTest::newRow("legal name") << QString::fromUtf8("txtRazão") << "%Ltda%" << "AEMPR_RAZAO_SOCIAL LIKE '%Ltda%'";
        // The stored AEMPR_CGC has one more character in front than what is typed. With
        // 012345678000195 stored, mid(1, 8) gives 12345678: the box gets 12345678% and the direct
        // count looks for 012345678%. Typing the leading zero is not expected of the user.
        QTest::newRow("cnpj") << "txtCGC" << cnpj.mid(1, 8) + "%" << "AEMPR_CGC LIKE '0" + cnpj.mid(1, 8) + "%'";
        QTest::newRow("cpf exact") << "txtCPF" << cpf << "AEMPR_CPF = '" + cpf + "'";
    }
    void searchByCriterion() {
        QFETCH(QString, boxName);
        QFETCH(QString, pattern);
        QFETCH(QString, condition);
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        auto s = open(caller);
        QVERIFY(s);
        // The dialog's boxes are found by object name, accents included, so renaming one in the
        // dialog makes this lookup return null and the next check fail.
        auto* b = s->findChild<QLineEdit*>(boxName);
        QVERIFY(b);
        b->setText(pattern);
        s->cmdConsultar->click();
        const int expected = direct(condition);
        // Without this a search that finds nothing would agree with a direct count of 0 and the
        // row would pass without testing anything.
        QVERIFY(expected > 0);
        QCOMPARE(codes(s->grdconsulta).size(), expected);
        QCOMPARE(s->grdconsulta->fixedCols(), 3);
        // An untouched dialog searched, and now shows, all five kinds.
        for (int i = 1; i <= 5; ++i) QVERIFY(s->CheckTipo[i]->isChecked());
        QVERIFY(MsgBox::texts().isEmpty());
    }

    // Typed quotes and separators are searched for, never executed; % and _
    // stay the wildcards the hints speak of.
    void hostilePatterns_data() {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("mustFind");
        QTest::addColumn<QString>("column");
        QTest::newRow("apostrophe") << "txtNome" << "O'BRIEN" << QStringList{"O90001"} << "AEMPR_NOME_ABREV";
        QTest::newRow("apostrophe inside") << QString::fromUtf8("txtRazão") << "%'%" << QStringList{"O90001"} << "AEMPR_RAZAO_SOCIAL";
        // The pattern has no wildcard, so LIKE asks for a legal name equal to this whole text, and
        // there is none. Were the quotes not doubled, the text would end the literal early and its
        // OR '1'='1' would hold for each partner.
        QTest::newRow("quote trick") << QString::fromUtf8("txtRazão") << "x' OR '1'='1" << QStringList{} << "AEMPR_RAZAO_SOCIAL";
        QTest::newRow("percent") << "txtNome" << "100%" << QStringList{"O90002"} << "AEMPR_NOME_ABREV";
        // The underscore stands for exactly one character, so A_B% finds both "A_B LTDA" and "AXB
        // LTDA".
        QTest::newRow("underscore") << "txtNome" << "A_B%" << QStringList{"O90003", "O90004"} << "AEMPR_NOME_ABREV";
        QTest::newRow("semicolon") << QString::fromUtf8("txtRazão") << "%; DROP TABLE SUPAEMPR; --" << QStringList{"O90004"}
                                   << "AEMPR_RAZAO_SOCIAL";
    }
    void hostilePatterns() {
        QFETCH(QString, boxName);
        QFETCH(QString, pattern);
        QFETCH(QStringList, mustFind);
        QFETCH(QString, column);
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        auto s = open(caller);
        s->findChild<QLineEdit*>(boxName)->setText(pattern);
        s->cmdConsultar->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        const QStringList found = codes(s->grdconsulta);
        for (const QString& c : mustFind) QVERIFY2(found.contains(c), qPrintable(found.join(',')));
        // mustFind lists only the rows that have to be there; demo partners may match the pattern
        // too. The count against the same LIKE, quoted by the test itself, catches both surplus
        // and missing rows.
        QCOMPARE(found.size(), direct(column + " LIKE " + quoted(pattern)));
        if (mustFind.isEmpty()) {
            QCOMPARE(found.size(), 0);
            // The heading plus one blank row: an empty result does not shrink the grid to its
            // heading.
            QCOMPARE(s->grdconsulta->rows(), 2);  // one empty row
        }
        QVERIFY(direct("AEMPR_CODIGO = '90004'") == 1);  // the table is still there
    }

    // A backslash is an ordinary character on every engine, also at the
    // end of a pattern.
    void backslashPatterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("trailing") << "%\\" << QStringList{"O90005"};
        QTest::newRow("inside") << "PASTA\\A%" << QStringList{"O90005"};
        QTest::newRow("before a wildcard") << "%\\_BC%" << QStringList{"O90005"};
    }
    void backslashPatterns() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        auto s = open(caller);
        s->txtRazao->setText(pattern);
        s->cmdConsultar->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(codes(s->grdconsulta), expected);
    }
    void backslashInNameLookup() {
        QCOMPARE(GetPartnerName(PartnerKind::Other, "BS\\", NameMode::CnpjRoot), QString("BARRA"));
        QCOMPARE(GetPartnerName(PartnerKind::Other, "BS\\1", NameMode::CnpjRoot), QString("BARRA"));
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
    }
    // Text no driver takes is refused with a message before any query.
    void unsearchableText_data() {
        QTest::addColumn<QString>("pattern");
        // The NUL is added as a QChar because a C string literal would end at it and the rest of
        // the pattern would be lost.
        QTest::newRow("nul") << (QString("AB") + QChar(0) + "C%");
        // The four escaped bytes are the UTF-8 form of a single character. QString holds it as a
        // surrogate pair, so it takes up two QChars.
        QTest::newRow("outside the BMP") << QString::fromUtf8("A\xF0\x9F\x98\x80%");
    }
    void unsearchableText() {
        QFETCH(QString, pattern);
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        auto s = open(caller);
        s->txtNome->setText(pattern);
        // A box may drop a character as the text is set. The dialog is searched only if the
        // pattern arrived whole; the checks after this block call the functions directly, so both
        // rows are tested in any case.
        if (s->txtNome->text() == pattern) {  // the box takes it (it drops a NUL)
            s->cmdConsultar->click();
            // Refused with the message, or cleaned by the box on the way:
            // never a raw driver error.
            const QString shown = MsgBox::texts().join('|');
            QVERIFY2(shown.isEmpty() || shown.contains(QString::fromUtf8("não pode ser pesquisado")), qPrintable(shown));
            QVERIFY(s);  // the dialog stays open
        }
        // Emptied so that the last check of this test can only be met by a message from
        // GetPartnerName(), not by one the dialog showed.
        MsgBox::clearLog();
        // The two functions refuse in different ways. PartnerSearchSql() throws and leaves the
        // message to its caller, while GetPartnerName() shows the message itself and returns an
        // empty name.
        QVERIFY_THROWS_EXCEPTION(KpxError, PartnerSearchSql(PartnerFilter{.shortName = pattern}));
        QVERIFY(GetPartnerName(PartnerKind::Other, pattern, NameMode::CnpjRoot).isEmpty());
        QVERIFY(MsgBox::texts().join('|').contains(QString::fromUtf8("não pode ser pesquisado")));
    }

    void eachKindTicksItsBox() {
        // The box ticked for a kind is the one whose search lists that kind.
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        for (PartnerKind k : {PartnerKind::Supplier, PartnerKind::Customer, PartnerKind::Carrier,
                              PartnerKind::Representative, PartnerKind::Other}) {
            auto s = open(caller, {k});
            // Compares through PartnerKindCode(), so the test holds no second list of kind
            // letters. A box wired to the wrong kind would give another letter here.
            QCOMPARE(s->filter().kinds, PartnerKindCode(k));
            s->close();
        }
        auto s = open(caller);
        // No kinds means an empty string, not a list of all five letters. The filter is read
        // before a search here; after one, searchByCriterion() finds all five boxes ticked.
        QCOMPARE(s->filter().kinds, QString());
        s->close();
    }

    void kindsStatusAndShortFilters() {
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        auto s = open(caller, {PartnerKind::Customer});
        // CheckTipo is indexed from 1, as the loop in searchByCriterion() also shows: 1 to 5, with
        // 2 for customers and 5, used further down, for the other partners.
        QVERIFY(s->CheckTipo[2]->isChecked());
        QVERIFY(!s->CheckTipo[1]->isChecked());
        // A one-letter filter is no filter.
        s->txtNome->setText("Z");
        s->cmdConsultar->click();
        QCOMPARE(codes(s->grdconsulta).size(), direct("AEMPR_TIPO = 'C'"));
        for (const QString& c : codes(s->grdconsulta)) QVERIFY(c.startsWith('C'));
        // Inactive partners only (customers and others).
        s->CheckTipo[5]->setChecked(true);
        // With box 0 cleared, box 1 is left and limits the search to inactive partners.
        s->chkStatus[0]->setChecked(false);
        s->cmdConsultar->click();
        // Whether a partner is inactive is decided by the ASTEM_INATIVO flag of its status in
        // GRLASTEM, not by the status code itself. The check on column 4 below expects 02 because
        // that is the one inactive status these rows carry.
        const int inactive = direct("AEMPR_TIPO IN ('C', 'O') AND EXISTS (SELECT * FROM GRLASTEM WHERE ASTEM_CODIGO = AEMPR_STATUS "
                                    "AND ASTEM_INATIVO = 'S')");
        QVERIFY(inactive > 0);
        QCOMPARE(codes(s->grdconsulta).size(), inactive);
        QVERIFY(codes(s->grdconsulta).contains("O90003"));
        for (int r = 1; r < s->grdconsulta->rows(); ++r) QCOMPARE(s->grdconsulta->textMatrix(r, 4), QString("02"));
        // Neither box: every status.
        s->chkStatus[1]->setChecked(false);
        s->cmdConsultar->click();
        QCOMPARE(codes(s->grdconsulta).size(), direct("AEMPR_TIPO IN ('C', 'O')"));
    }

    void codeBoxPadsOnLeaving() {
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        auto s = open(caller);
        // Focus and the key events that follow need an active window; without the wait, the focus
        // checks below could run too early.
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->txtCodigo->setFocus();
        QTest::keyClicks(s->txtCodigo, "1%");
        QTest::keyClick(s->txtCodigo, Qt::Key_Return);  // Enter chain: to the short name
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->txtNome));
        // The percent sign counts towards the width of five: "1%" is filled to "0001%", four
        // digits and the wildcard. The filling happens as the focus leaves the box, here through
        // Return.
        QCOMPARE(s->txtCodigo->text(), QString("0001%"));
        s->txtCodigo->setFocus();
        s->txtCodigo->clear();
        s->txtNome->setFocus();
        QCOMPARE(s->txtCodigo->text(), QString("00000"));  // no condition
        s->cmdConsultar->click();
        // An empty code box is filled to 00000 on leaving. The search takes that as "no code",
        // empties the box and lists all partners, so 00000 is not searched for as a code.
        QCOMPARE(s->txtCodigo->text(), QString());
        QCOMPARE(codes(s->grdconsulta).size(), direct("1 = 1"));
    }

    void sortsOnHeadings() {
        auto* caller = box(screen, "txtCódigoEmpresaInicial");
        auto s = open(caller, {PartnerKind::Customer});
        s->cmdConsultar->click();
        FlexGrid* g = s->grdconsulta;
        // At least three data rows, so that the order checks below have neighbours to compare.
        // With a single row the loops would not run at all.
        QVERIFY(g->rows() > 3);
        // Scrolls the grid so that the heading of column 9 is in view and can be clicked.
        g->setLeftCol(8);
        test::clickCell(g, 0, 9, false);  // CNPJ: numeric on the hidden key, ascending
        // The comparison is made as numbers and not as text. It needs 64 bits, because a CNPJ has
        // fourteen digits and an int holds about ten.
        for (int r = 2; r < g->rows(); ++r) QVERIFY(g->textMatrix(r - 1, 11).toLongLong() <= g->textMatrix(r, 11).toLongLong());
        test::clickCell(g, 0, 9, false);  // then descending
        for (int r = 2; r < g->rows(); ++r) QVERIFY(g->textMatrix(r - 1, 11).toLongLong() >= g->textMatrix(r, 11).toLongLong());
        // A person shows the CPF, a company the CNPJ, as formatted.
        bool person = false;
        for (int r = 1; r < g->rows(); ++r)
            if (!g->textMatrix(r, 10).isEmpty()) {
                person = true;
                QVERIFY(g->textMatrix(r, 10).contains('-'));
                QVERIFY(g->textMatrix(r, 9).isEmpty());
            }
        // The loop checks only rows with a CPF. This makes sure there was at least one, or its
        // checks would have passed untested.
        QVERIFY(person);
    }

    // The return mapping by calling screen and active box.
    void handBackMapping_data() {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("written");
        // The last column lists the boxes written as name=value, joined with semicolons in the
        // order PartnerHandBack() returns them. A carrier or representative box gets the code
        // alone; the customer boxes below bring their kind box with them.
        QTest::newRow("mov carrier") << "frmMovOrvPedido" << "txtCódigoTransportadora" << "txtCódigoTransportadora=00201";
        QTest::newRow("mov representative") << "frmMovOrvPedido" << "txtCódigoRepresentante" << "txtCódigoRepresentante=00201";
        QTest::newRow("mov customer") << "frmMovOrvPedido" << "txtCódigoEmpresaInicial"
                                      << "txtCódigoEmpresaInicial=00201;txtTipoEmpresaInicial=T";
        QTest::newRow("mov second customer") << "frmMovX" << "txtCódigoEmpresaSInicial"
                                             << "txtCódigoEmpresaSInicial=00201;txtTipoEmpresaSInicial=T";
        // On this screen the box called a code box takes the formatted CNPJ and no kind. The next
        // two rows show that the active box decides: txtCPF gets the CPF, txtCódigoEmpresa the
        // usual code and kind.
        QTest::newRow("cpr cnpj") << "frmConFatCpr" << "txtCódigoEmpresaInicial" << "txtCódigoEmpresaInicial=12.345.678/0001-95";
        QTest::newRow("cpr cpf") << "frmConFatCpr" << "txtCPF" << "txtCPF=123456789-01";
        QTest::newRow("cpr partner") << "frmConFatCpr" << "txtCódigoEmpresa" << "txtCódigoEmpresa=00201;txtTipoEmpresa=T";
        QTest::newRow("listing rep") << "frmConVenRCl" << "txtCódigoRepIni" << "txtCódigoRepIni=00201";
        QTest::newRow("listing customer") << "frmConVenRCl" << "txtCódigoEmpresaFinal"
                                          << "txtCódigoEmpresaFinal=00201;txtTipoEmpresaFinal=T";
        // Calling from the kind box still writes the pair, code first.
        QTest::newRow("kind box") << "frmConOrvAco" << "txtTipoEmpresaInicial"
                                  << "txtCódigoEmpresaInicial=00201;txtTipoEmpresaInicial=T";
        QTest::newRow("representative range") << "frmRelOrvPre" << "txtRepresentanteFinal" << "txtRepresentanteFinal=00201";
        QTest::newRow("ucv rep") << "frmConFatUcv" << "txtCódigoRepFin" << "txtCódigoRepFin=00201";
        // With a screen and box that have no rule of their own, the result goes to
        // txtCódigoEmpresa and txtTipoEmpresa, whichever box was active.
        QTest::newRow("other") << "frmConFatCxF" << "txtQualquer" << "txtCódigoEmpresa=00201;txtTipoEmpresa=T";
    }
    void handBackMapping() {
        QFETCH(QString, screenName);
        QFETCH(QString, active);
        QFETCH(QString, written);
        QStringList got;
        // PartnerHandBack() only works out names and values and touches no widget, so the mapping
        // is tested without opening a screen. The four values passed are kind, code, CNPJ and CPF,
        // each different, so a mix-up shows in the text.
        for (const auto& [name, value] :
             PartnerHandBack(screenName, active, {QStringLiteral("T"), QStringLiteral("00201"), "12.345.678/0001-95", "123456789-01"}))
            got << name + "=" + value;
        QCOMPARE(got.join(';'), written);
    }

    // A double-click writes the boxes of a screen and hands it an Enter.
    void handBackIntoScreen() {
        screen->setObjectName("frmConFatCpr");
        auto* cpf = box(screen, "txtCPF");
        auto* cnpj = box(screen, "txtCódigoEmpresaInicial");
        cnpj->setText("keep");
        // A child added to a window that is already shown stays hidden until it is shown itself,
        // and a hidden box does not take the focus.
        cpf->show();
        EnterCounter enter;
        cpf->installEventFilter(&enter);
        auto s = open(cpf, {PartnerKind::Customer});
        s->txtCPF->setText("%");  // one character: no condition
        s->txtRazao->setText("%");
        s->cmdConsultar->click();
        FlexGrid* g = s->grdconsulta;
        int row = -1;
        // Looks for the first partner with a CPF, because a company has column 10 empty and would
        // hand back nothing to compare. row stays -1 if there is none, and the next check stops
        // the test.
        for (int r = 1; r < g->rows() && row < 0; ++r)
            if (!g->textMatrix(r, 10).isEmpty()) row = r;
        QVERIFY(row > 0);
        // Copied before the double-click, since the grid goes away with the dialog.
        const QString shown = g->textMatrix(row, 10);
        test::clickCell(g, row, 1, true);
        QTRY_VERIFY(!s);
        QCOMPARE(cpf->text(), shown);
        QCOMPARE(cnpj->text(), QString("keep"));
        // Polled, as the Enter may still be in the event queue when the dialog is already gone.
        // The count must be exactly 1, so a second Enter sent to the box would show.
        QTRY_COMPARE(enter.count, 1);
    }

    // Esc and "&Cancelar" leave every box as it was and send no Enter.
    void cancelLeavesBoxes() {
        auto* code = box(screen, "txtCódigoEmpresaInicial");
        code->setText("00042");
        EnterCounter enter;
        code->installEventFilter(&enter);
        auto s = open(code);
        s->cmdConsultar->click();
        QTest::keyClick(s, Qt::Key_Escape);
        QTRY_VERIFY(!s);
        s = open(code);
        s->cmdFim->click();
        QTRY_VERIFY(!s);
        // Lets queued events arrive first. An Enter still waiting in the queue would otherwise be
        // missed and the count of 0 would prove nothing.
        test::settleEvents();
        QCOMPARE(code->text(), QString("00042"));
        QCOMPARE(enter.count, 0);
        // A double-click on the empty row of a search without result does nothing.
        s = open(code);
        s->txtNome->setText("NINGUEM%");
        s->cmdConsultar->click();
        QCOMPARE(s->grdconsulta->rows(), 2);
        test::clickCell(s->grdconsulta, 1, 1, true);
        test::settleEvents();
        QVERIFY(s);
        QCOMPARE(code->text(), QString("00042"));
    }

    // F2 on the listing's customer box: kind and code come back, and the
    // Enter moves the listing on to the final customer box.
    void fromTheListing() {
        CustomerListingScreen listing;
        // The listing lives on the stack, so closing it must not delete it.
        listing.setAttribute(Qt::WA_DeleteOnClose, false);
        listing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&listing));
        auto* initial = listing.findChild<QLineEdit*>(QString::fromUtf8("txtCódigoEmpresaInicial"));
        auto* kind = listing.findChild<QLineEdit*>("txtTipoEmpresaInicial");
        initial->setFocus();
        // A kind other than the one found later, so the change to "O" can be seen. That O90001 is
        // found at all also shows that this box does not limit the search.
        kind->setText("F");
        QTest::keyClick(initial, Qt::Key_F2);
        // The dialog is a child of the listing, which is why findChild() reaches it.
        QPointer<PartnerSearch> s = listing.findChild<PartnerSearch*>();
        QVERIFY(s);
        s->txtNome->setText("O'BRIEN");
        s->cmdConsultar->click();
        QCOMPARE(codes(s->grdconsulta), QStringList{"O90001"});
        test::clickCell(s->grdconsulta, 1, 0, true);
        QTRY_VERIFY(!s);
        QCOMPARE(initial->text(), QString("90001"));
        QCOMPARE(kind->text(), QString("O"));
        QTRY_COMPARE(listing.focusWidget(),
                     static_cast<QWidget*>(listing.findChild<QLineEdit*>(QString::fromUtf8("txtCódigoEmpresaFinal"))));
        // The representative box gets only the code.
        auto* rep = listing.findChild<QLineEdit*>(QString::fromUtf8("txtCódigoRepFin"));
        rep->setFocus();
        QTest::keyClick(rep, Qt::Key_F2);
        s = listing.findChild<PartnerSearch*>();
        QVERIFY(s);
        s->CheckTipo[4]->setChecked(true);
        s->cmdConsultar->click();
        const QString first = s->grdconsulta->textMatrix(1, 1);
        test::clickCell(s->grdconsulta, 1, 0, true);
        QTRY_VERIFY(!s);
        QCOMPARE(rep->text(), first);
        // Still "O" from the first search: the representative's hand-back wrote its code and left
        // the customer's kind alone.
        QCOMPARE(kind->text(), QString("O"));
    }
};

QTEST_MAIN(TstDbPartnerSearch)
#include "tst_db_partner_search.moc"
