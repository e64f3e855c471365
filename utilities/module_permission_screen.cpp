/*
 * Rewrites one user's rows in AUTORIZAMATRV for a module chosen by radio button. The module table
 * supplies both the buttons and the code prefixes, and grant pairs the two by index. After a
 * confirmation, grant deletes the user's rows with that prefix, inserts the functions of
 * KPXVMENUSEL that share it, and has incluiAutorizacao add the start code. The user comes from the
 * constructor and stays the same for the life of the screen.
 */
#include "module_permission_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "focus.h"
#include "msgbox.h"
#include "permission_screen.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
EntryScreen::Setup moduleSetup() {
    return {.formName = QStringLiteral("frmTabPerMod"),
            .title = u8("Autorizações por Módulo"),
            .menuName = QStringLiteral("mnuTabPer"),
            .browse = false};
}
} // namespace

// The order counts: the constructor fills OptCopia in this order and grant uses a button's index
// to find its module. Index and member are not the same thing, as member 9 sits at index 4. The
// vector is static, so the pointer that grant keeps into it stays valid.
const std::vector<ModulePermissionScreen::Module>& ModulePermissionScreen::modules() {
    static const std::vector<Module> m{{1, "Informações de Vendas (1.)", "1"},
                                       {2, "Pedidos de Venda (1.1)", "11"},
                                       {3, "Faturamento (1.2)", "12"},
                                       {4, "Orçamento de Vendas (1.3)", "13"},
                                       {9, "Utilitários (9.)", "9"}};
    return m;
}

ModulePermissionScreen::ModulePermissionScreen(const QString& user, const QString& userName) : EntryScreen(moduleSetup()) {
    setWindowTitle(u8("Autorizações por Módulo"));
    txtCodigo = makeLineEdit("txtCódigo", 15);
    txtNome = makeLineEdit("txtNome", 50);
    // Locked because grant reads the user to be written from txtCodigo.
    for (QLineEdit* b : {txtCodigo, txtNome}) {
        b->setReadOnly(true);
        b->setEnabled(false);
    }
    txtCodigo->setText(user);
    txtNome->setText(userName);
    QGridLayout* l = fieldsLayout();
    auto* lblCodigo = makeLabel("lblCódigo", u8("Matrícula"));
    l->addWidget(lblCodigo, 0, 0);
    l->addWidget(txtCodigo, 1, 0);
    l->addWidget(txtNome, 1, 1);
    auto* fraSinal = new QGroupBox(u8("Selecione o Módulo para criação de permissões"), this);
    fraSinal->setObjectName(QStringLiteral("fraSinal"));
    auto* ol = new QVBoxLayout(fraSinal);
    for (const Module& m : modules()) {
        auto* o = new QRadioButton(u8(m.caption), fraSinal);
        o->setObjectName(QStringLiteral("OptCopia_") + QString::number(m.member));
        ol->addWidget(o);
        OptCopia.push_back(o);
    }
    OptCopia.front()->setChecked(true);
    l->addWidget(fraSinal, 2, 0, 1, 2);
    auto* advice = new QGroupBox(this);
    auto* al = new QVBoxLayout(advice);
    for (const char* t : {"Antes de criar as permissões por Módulo verifique se a tabela de funções esta atualizada. ",
                          "A manutenção de funções automática é efetuada por módulo na opção ?/Sobre - Incluir/Atualizar Funções"}) {
        auto* label = new QLabel(u8(t), advice);
        label->setWordWrap(true);
        al->addWidget(label);
    }
    l->addWidget(advice, 3, 0, 1, 2);
    setButtonHint(cmdIncluir, u8("Criar permissões de acesso a funções do sistema por módulo."));
    connect(cmdIncluir, &QPushButton::clicked, this, &ModulePermissionScreen::grant);
    finishLayout();
    cmdAlterar->hide();
    cmdExcluir->hide();
    cmdIncluir->setEnabled(true);
}

// shown_ limits the focus change to the first time the screen is shown; a later show event leaves
// the focus where it is.
void ModulePermissionScreen::showEvent(QShowEvent* e) {
    EntryScreen::showEvent(e);
    if (!shown_) {
        shown_ = true;
        cmdIncluir->setFocus();
    }
}

bool ModulePermissionScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F2) return true;  // consumed, nothing to pick
        // Returning false here skips the handling in EntryScreen and lets the key go on to the
        // control itself.
        if (key == Qt::Key_F3) return false;
    }
    return EntryScreen::eventFilter(o, e);
}

void ModulePermissionScreen::grant() {
    DisableNavButtons(this);
    const Module* module = nullptr;
    // The buttons share one group box, where Qt keeps them exclusive, so no more than one can
    // match.
    for (size_t i = 0; i < OptCopia.size(); ++i)
        if (OptCopia[i]->isChecked()) module = &modules()[i];
    if (!module) {
        warn(u8("Pelo menos uma opção deverá ser selecionada."));
        EnableNavButtons(this);
        cmdFim->setFocus();
        return;
    }
    const QString text = u8("A criação de permissões por módulo substituira as ") + QStringLiteral("\n\r") +
                         u8(" previamente cadastradas para o módulo.") + QStringLiteral("\n\r") + u8("Deseja prosseguir? ");
    if (MsgBox::show(text, MsgButtons::YesNo, MsgIcon::Exclamation, u8("ATENÇÃO!!!")) != MsgResult::Yes) {
        EnableNavButtons(this);
        return;
    }
    runWrite(false, [this, module] {
        Database& db = Session.db();
        const QString date = PermissionScreen::todayLiteral();
        const QString code = QString::fromLatin1(module->code);
        // Padded to 15 like the user codes written further down, so that the delete, the insert
        // and the lookup of the start code all work on the same key.
        const QString user = SqlQuote(PadRight(txtCodigo->text(), 15));
        const QString company = SqlQuote(Session.CompanyCode);
        // The same condition limits the delete and the insert, so both cover the same range of
        // codes. For module "12" it compares the first 2 characters of Funcao with '12'; for
        // module "1" it compares only the first, so choosing that module also replaces the
        // functions of "11", "12" and "13".
        const QString prefix = SqlSubstr() + QStringLiteral("(Funcao, 1, ") + QString::number(code.size()) +
                               QStringLiteral(") = ") + SqlQuote(code);
        // Tells the catch below whether the error came from the start code or from one of the two
        // statements before it.
        bool granting = false;
        try {
            db.transaction([&] {
                // Going first, the delete also drops functions the user held in this module that
                // the catalogue does not list.
                db.executeInTransaction(QStringLiteral("DELETE FROM AUTORIZAMATRV WHERE CodigoEmp = ") + company +
                                        QStringLiteral(" AND Matricula = ") + user + QStringLiteral(" AND ") + prefix);
                // By position: the table's column order is part of its definition.
                db.executeInTransaction(QStringLiteral("INSERT INTO AUTORIZAMATRV SELECT ") + company + QStringLiteral(", ") + user +
                                        QStringLiteral(", KPXVMENUSEL.Funcao, ") + SqlQuote(u8("Função incluída opção Módulo. ")) +
                                        QStringLiteral(", ") + date + QStringLiteral(", ") +
                                        SqlQuote(PadRight(Session.UserMatricula, 15)) + QStringLiteral(" FROM KPXVMENUSEL WHERE ") +
                                        prefix);
                // The program's own code, which the launcher tests for its button.
                granting = true;
                // A two-character module belongs to program "1", so "13" gives "1", while "1" and
                // "9" stand for themselves. For "11", "12" and "13" the delete above does not
                // touch the row of code "1", which is why the user may hold it already.
                incluiAutorizacao(code.size() == 2 ? QStringLiteral("1") : code, user, date);
                granting = false;
            });
        } catch (const KpxError& e) {
            // A failure while granting the program's code shows the error
            // box and the program goes on; the grant is undone all the same.
            if (!granting || e.number == ErrRecordLocked) throw;
            // Reached only when the start code fails for a reason other than a locked record; a
            // locked record, like an error in the delete or the insert, is passed on to runWrite.
            Trap(e, TrapKind::Dialog);
        }
    }, [] {});
    // Leaves the button usable, so another module can be granted to the same user without
    // reopening the screen.
    cmdIncluir->setEnabled(true);
    cmdFim->setFocus();
}

// user and date must arrive as finished SQL literals, as grant builds them, because they go into
// the statements unchanged. code is plain text and is padded and quoted here.
void ModulePermissionScreen::incluiAutorizacao(const QString& code, const QString& user, const QString& date) {
    Database& db = Session.db();
    // Function codes are stored 8 wide: "1" becomes "1" followed by seven blanks.
    const QString function = SqlQuote(PadRight(code + QString(7, QLatin1Char(' ')), 8));
    const QString company = SqlQuote(Session.CompanyCode);
    // An existing row is left alone and keeps its own description, date and author.
    if (db.openRecordset(QStringLiteral("SELECT Funcao FROM AUTORIZAMATRV WHERE CodigoEmp = ") + company +
                         QStringLiteral(" AND Matricula = ") + user + QStringLiteral(" AND Funcao = ") + function)
            .first())
        return;
    db.executeInTransaction(QStringLiteral("INSERT INTO AUTORIZAMATRV (CodigoEmp, Matricula, Funcao, Descricao, DataAtual, MatrAtual) "
                                           "VALUES (") +
                            company + QStringLiteral(", ") + user + QStringLiteral(", ") + function + QStringLiteral(", ") +
                            SqlQuote(PadRight(u8("Permissão de acesso ao botão."), 30)) + QStringLiteral(", ") + date +
                            QStringLiteral(", ") + SqlQuote(PadRight(Session.UserMatricula, 15)) + QStringLiteral(")"));
}

// Resets only the choice of module; the user boxes keep their text, since nothing on this screen
// could fill them again.
void ModulePermissionScreen::clearFields() {
    OptCopia.front()->setChecked(true);
    cmdIncluir->setEnabled(true);
}

} // namespace kpx
