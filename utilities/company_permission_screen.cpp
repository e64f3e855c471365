/*
 * Grants, renews and withdraws a user's access to a company, each permission being one PERMISSAOV
 * row identified by user and company together. Enter in the company box runs companyCheck(), which
 * confirms the company, looks for the pair and sets found_ and the buttons from it. The writes
 * hand their SQL to grant(), runWrite() and revoke(), and each finishes in afterWrite(). The grid
 * lists the companies of one user, and a double-click on a row feeds its company back through the
 * same check.
 */
#include "company_permission_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "heading_sort.h"
#include "session.h"
#include "text.h"

namespace kpx {

CompanyPermissionScreen::CompanyPermissionScreen()
    : PermissionScreen(setupOf(QStringLiteral("frmTabPerEmp"), u8("Permissão de Acesso a Empresas"),
                               QStringLiteral("mnuTabPerEmp"), QStringLiteral("912"))) {
    const QString company = SqlQuote(Session.CompanyCode);
    // The first list offers the active users; the second is limited to those with a permission row
    // for the session's company. EXISTS lists each user once, which a plain join would not ensure.
    addUserField(u8("Selecione uma Matrícula"),
                 QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, AMATR_NOME AS NOME FROM GRLAMATR "
                                "WHERE AMATR_STS_ATIVA = 'S' ORDER BY AMATR_MATRICULA"),
                 u8("Selecione uma Matrícula com permissão para a Empresa atual"),
                 QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, AMATR_NOME AS NOME FROM GRLAMATR WHERE EXISTS "
                                "(SELECT 1 FROM PERMISSAOV P WHERE P.MATRICULA = GRLAMATR.AMATR_MATRICULA AND P.CODIGOEMP = ") +
                     company + QStringLiteral(") ORDER BY AMATR_MATRICULA"));
    const CodeBox companyBox =
        addCodeBox(2, "lblCódigoEmpresa", QStringLiteral("Empresa"), "txtCódigoEmpresa", 3, "lblDescrição");
    lblCodigoEmpresa = companyBox.caption;
    txtCodigoEmpresa = companyBox.box;
    lblDescricao = companyBox.name;
    addField(txtCodigoEmpresa,
             {.hint = u8("Informe o código da Empresa. F2 - Consulta Empresas. F3 - Consulta Empresas com permissão "
                         "previamente cadastrada"),
              .check = [this] { companyCheck(); },
              .startsRecord = true,
              .f2 =
                  [this] {
                      pickList(txtCodigoEmpresa, QStringLiteral("Selecione uma Empresa "),
                               QStringLiteral("SELECT EMPRESA AS CODIGO, NOMEABREV AS NOME FROM VIEWEMPRESAS ORDER BY EMPRESA"));
                  }});
    // Offers companies that have a permission row for some user, not necessarily the one typed.
    // EXISTS keeps a company with many users to a single line.
    setF3(txtCodigoEmpresa, [this] {
        pickList(txtCodigoEmpresa, u8("Selecione uma Empresa com permissão previamente cadastrada"),
                 QStringLiteral("SELECT EMPRESA AS CODIGO, NOMEABREV AS NOME FROM VIEWEMPRESAS WHERE EXISTS "
                                "(SELECT 1 FROM PERMISSAOV P WHERE P.CODIGOEMP = VIEWEMPRESAS.EMPRESA) ORDER BY EMPRESA"));
    });
    // Five headings but four visible columns: the fifth, unnamed, carries the date in sortable
    // form. Column 3 is sized for a date of the pattern 99/99/9999.
    GridSpec g;
    g.headings = {QStringLiteral("Empresa"), u8("Descrição"), QStringLiteral("Matr. Atual."), QStringLiteral("^Data"),
                  QString()};
    g.visible = 4;
    g.widened = 1;
    g.sizedColumn = 3;
    g.sizedFor = QStringLiteral("99/99/9999");
    addGrid(g);
    // Every first click sorts descending, the date by its hidden YYYYMMDD copy.
    sort()->addRule({0, 2, 0, HeadingSort::Text, true});
    // Column 3 sorts by the column one to its right. As text, 15/12/2023 would rank above
    // 02/01/2024; as the numbers 20231215 and 20240102 they fall in date order.
    sort()->addRule({3, 3, 1, HeadingSort::Number, true});
    connect(grdconsulta, &FlexGrid::doubleClicked, this, &CompanyPermissionScreen::gridDoubleClick);
    setButtonHint(cmdIncluir, u8("Incluir um novo registro na tabela Permissões"));
    setButtonHint(cmdAlterar, u8("Alterar um registro da tabela de Permissões"));
    connect(cmdIncluir, &QPushButton::clicked, this, &CompanyPermissionScreen::incluir);
    connect(cmdAlterar, &QPushButton::clicked, this, &CompanyPermissionScreen::alterar);
    connect(cmdExcluir, &QPushButton::clicked, this, &CompanyPermissionScreen::excluir);
    finishLayout();
}

// Accepts a user who exists and is marked active; an unknown and an inactive user both give false,
// with no distinction between them.
bool CompanyPermissionScreen::userAllowed(const QString& user) {
    return Session.db()
        .openRecordset(QStringLiteral("SELECT AMATR_MATRICULA FROM GRLAMATR WHERE AMATR_MATRICULA = ") + SqlQuote(user) +
                       QStringLiteral(" AND AMATR_STS_ATIVA = 'S'"))
        .first();
}

// Joins each permission to its company for the name, so a permission whose company is not in
// VIEWEMPRESAS does not appear. gridRow() reads the first three columns by position and the date
// by its alias, so neither can change alone.
QString CompanyPermissionScreen::gridSql(const QString& userText) const {
    return QStringLiteral("SELECT P.CODIGOEMP AS Empresa, V.NOMEABREV AS Nome, P.MATRATUAL AS Matricula, P.DATAATUAL AS DataAtual "
                          "FROM PERMISSAOV P, VIEWEMPRESAS V WHERE V.EMPRESA = P.CODIGOEMP AND P.MATRICULA = ") +
           SqlQuote(userText) + QStringLiteral(" ORDER BY P.CODIGOEMP");
}

// Produces five cells, the last being the hidden sort key. Without a valid date the visible cell
// is ten blanks and the key "00000000", which as a number sorts below any real date.
QStringList CompanyPermissionScreen::gridRow(const Recordset& rs, std::vector<bool>&) const {
    const QDate d = DateOfColumn(rs.field(QStringLiteral("DataAtual")));
    return {rs.text(0), TrimTrailingBlanks(rs.text(1)), rs.text(2),
            d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(10, QLatin1Char(' ')),
            d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000")};
}

// Enter in the company box, replayed by the writes' checks.
void CompanyPermissionScreen::companyCheck() {
    // Both are cleared before any test, so a failed check leaves neither the earlier answer nor
    // the name of the previous company on the screen.
    found_ = false;
    lblDescricao->clear();
    if (txtCodigoEmpresa->text().trimmed().isEmpty())
        return fail(txtCodigoEmpresa, u8("Código de Empresa inválido. Corrija e tente novamente."));
    // The code is brought to its key form and put back in the box, because the INSERT, UPDATE and
    // DELETE below take it from there.
    const QString code = codeKey(txtCodigoEmpresa->text(), 2);
    txtCodigoEmpresa->setText(code);
    Recordset company = Session.db().openRecordset(QStringLiteral("SELECT NOMEABREV FROM VIEWEMPRESAS WHERE EMPRESA = ") +
                                                   SqlQuote(code));
    // An unknown company stops here, before the permission is looked up, so the buttons and the
    // red label are not touched.
    if (!company.first()) return fail(txtCodigoEmpresa, u8("Empresa não cadastrada, verifique e corrija"));
    lblDescricao->setText(company.text(0));
    Recordset grant = Session.db().openRecordset(QStringLiteral("SELECT CODIGOEMP FROM PERMISSAOV WHERE CODIGOEMP = ") +
                                                 SqlQuote(code) + QStringLiteral(" AND MATRICULA = ") +
                                                 SqlQuote(txtMatricula->text()));
    // True when this user already holds this company. The button states then allow either a new
    // permission or a change to the existing one, never both.
    found_ = grant.first();
    // Skipped during the replay before a write, which leaves the code in the box as set above.
    if (found_ && !validating()) txtCodigoEmpresa->setText(grant.text(0));
    cmdIncluir->setEnabled(!found_);
    cmdAlterar->setEnabled(found_);
    cmdExcluir->setEnabled(found_);
    setRed(lblCodigoEmpresa, true);
    focusAfterLast();
}

// found_ is passed as a function and not as a value, so grant() can read it after the check has
// been replayed; a copy taken at this point could be out of date. The row also records today's
// date and the current operator, padded to 15.
void CompanyPermissionScreen::incluir() {
    grant(
        txtCodigoEmpresa, [this] { return found_; }, {},
        [this] {
            Session.db().execute(QStringLiteral("INSERT INTO PERMISSAOV (CodigoEmp, Matricula, DataAtual, MatrAtual) VALUES (") +
                                 SqlQuote(txtCodigoEmpresa->text()) + QStringLiteral(", ") + SqlQuote(txtMatricula->text()) +
                                 QStringLiteral(", ") + todayLiteral() + QStringLiteral(", ") +
                                 SqlQuote(PadRight(Session.UserMatricula, 15)) + QStringLiteral(")"));
        },
        [this] { afterWrite(); });
}

// The user and company identify the row and stay as they are; what changes is the date and the
// operator who last confirmed the permission.
void CompanyPermissionScreen::alterar() {
    runWrite(true, [this] {
        Session.db().execute(QStringLiteral("UPDATE PERMISSAOV SET DataAtual = ") + todayLiteral() + QStringLiteral(", MatrAtual = ") +
                             SqlQuote(PadRight(Session.UserMatricula, 15)) + QStringLiteral(" WHERE CODIGOEMP = ") +
                             SqlQuote(txtCodigoEmpresa->text()) + QStringLiteral(" AND MATRICULA = ") +
                             SqlQuote(txtMatricula->text()));
    }, [this] { afterWrite(); });
}

// Both conditions are needed: with the company alone, the delete would withdraw it from all its
// users, and with the user alone it would withdraw all that user's companies.
void CompanyPermissionScreen::excluir() {
    revoke(
        [this] {
            Session.db().execute(QStringLiteral("DELETE FROM PERMISSAOV WHERE CODIGOEMP = ") + SqlQuote(txtCodigoEmpresa->text()) +
                                 QStringLiteral(" AND MATRICULA = ") + SqlQuote(txtMatricula->text()));
        },
        u8("Permissão não pode ser excluída, há registros associados a ela"), [this] { afterWrite(); });
}

// Shows the changed list and returns to the company box, ready for another company of the same
// user.
void CompanyPermissionScreen::afterWrite() {
    loadGrid();
    txtCodigoEmpresa->setFocus();
}

void CompanyPermissionScreen::gridDoubleClick() {
    const int r = grdconsulta->mouseRow();
    // Headings, positions outside the rows and rows with an empty company cell are ignored.
    if (r < grdconsulta->fixedRows() || r >= grdconsulta->rows()) return;
    if (grdconsulta->textMatrix(r, 0).isEmpty()) return;
    // The cells are a first fill; Enter on the box then runs companyCheck(), which clears the
    // name, reads it again and sets the buttons.
    txtCodigoEmpresa->setText(grdconsulta->textMatrix(r, 0));
    lblDescricao->setText(grdconsulta->textMatrix(r, 1));
    enterOn(txtCodigoEmpresa);
}

// The delete button's hint stays until another control writes the line.
bool CompanyPermissionScreen::eventFilter(QObject* o, QEvent* e) {
    // Writes the hint when the button gains the focus and passes the event on, so the base class
    // handles it as usual.
    if (o == cmdExcluir && e->type() == QEvent::FocusIn)
        lblComentario->setText(u8("Excluir um registro da tabela de Permissões"));
    return PermissionScreen::eventFilter(o, e);
}

// The boxes are emptied before loadGrid(), so that a reload based on the user box does not bring
// back the companies of the previous user.
void CompanyPermissionScreen::clearFields() {
    setRed(lblMatricula, false);
    setRed(lblCodigoEmpresa, false);
    txtMatricula->clear();
    txtCodigoEmpresa->clear();
    lblDescricao->clear();
    loadGrid();
}

} // namespace kpx
