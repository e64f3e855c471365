/*
 * Lets the session user write an e-mail and queues it as one database row. Focus on the To box
 * runs the sender lookup, which fills the hidden address and name and switches the send and
 * address book buttons on or off. Sending validates and pads the boxes, gathers them into one
 * message and executes the INSERT built by the e-mail store. Clearing disables those buttons, so a
 * fresh lookup has to follow each queued message. The looked_ flag keeps that lookup from
 * repeating when the window merely regains the focus.
 */
#include "compose_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "address_book.h"
#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "file_dialog.h"
#include "focus.h"
#include "hourglass.h"
#include "lookups.h"
#include "msgbox.h"
#include "session.h"
#include "text.h"
#include "waiting.h"

namespace kpx {

namespace {
const char* kListHint = "Informe um ou mais e-mails separados por ; (ponto e virgula) ";
const char* kAttachmentHint = "Selecione ou informe um arquivo a anexar no email";

EntryScreen::Setup composeSetup() {
    return {.formName = QStringLiteral("frmMovEMLEn"),
            .title = QStringLiteral("Envio de E-mails"),
            .menuName = QStringLiteral("mnuMovEmlEn"),
            .browse = false};
}
} // namespace

EmailComposeScreen::EmailComposeScreen(QWidget* parent) : EntryScreen(composeSetup(), parent) {
    // The caption shows the whole company name.
    setWindowTitle(QStringLiteral("Envio de E-mails - ") + TrimTrailingBlanks(Session.UserMatricula) +
                   QStringLiteral(" (") + TrimTrailingBlanks(Session.CompanyName) + QStringLiteral(") - ") +
                   GetServerDate().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));

    txtPara = makeLineEdit("txtPara", email::kListWidth);
    txtCC = makeLineEdit("txtCC", email::kListWidth);
    txtCCo = makeLineEdit("txtCCo", email::kListWidth);
    txtAssunto = makeLineEdit("txtAssunto", email::kSubjectWidth);
    txtMensagem = new QPlainTextEdit(this);
    txtMensagem->setObjectName(QStringLiteral("txtMensagem"));
    txtMensagem->setMinimumHeight(200);
    txtAnexo = makeLineEdit("txtAnexo", email::kAttachmentWidth);
    txtAnexo1 = makeLineEdit("txtAnexo1", email::kAttachmentWidth);
    chkComCopia = new QCheckBox(QStringLiteral("Com Copia"), this);
    chkComCopia->setObjectName(QStringLiteral("chkComCopia"));
    xUsuario = makeLineEdit("xUsuario", 80);
    xUsuario->hide();
    cmdPara = new QPushButton(QStringLiteral("&Para"), this);
    cmdPara->setObjectName(QStringLiteral("cmdPara"));
    cmdCC = new QPushButton(QStringLiteral("&Cc"), this);
    cmdCC->setObjectName(QStringLiteral("cmdCC"));
    cmdCCo = new QPushButton(QStringLiteral("Cc&o"), this);
    cmdCCo->setObjectName(QStringLiteral("cmdCCo"));
    // Qt lets an auto-default button in a dialog take the Enter key, which on this screen moves
    // through the fields. The three buttons share one slot, so the address book is not told which
    // of them opened it.
    for (QPushButton* b : {cmdPara, cmdCC, cmdCCo}) {
        b->setAutoDefault(false);
        setButtonHint(b, QString());
        connect(b, &QPushButton::clicked, this, &EmailComposeScreen::openAddressBook);
    }
    // The inherited cmdAlterar serves as the send button, so setSendButtons() switches it together
    // with the three address book buttons.
    cmdAlterar->setText(QStringLiteral("&Enviar"));
    setButtonHint(cmdAlterar, QStringLiteral("Envia o e-mail"));
    connect(cmdAlterar, &QPushButton::clicked, this, &EmailComposeScreen::send);

    QGridLayout* g = fieldsLayout();
    g->addWidget(cmdPara, 0, 0);
    g->addWidget(txtPara, 0, 1);
    g->addWidget(cmdCC, 1, 0);
    g->addWidget(txtCC, 1, 1);
    g->addWidget(cmdCCo, 2, 0);
    g->addWidget(txtCCo, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Assunto"), this), 3, 0);
    g->addWidget(txtAssunto, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Mensagem"), this), 4, 0);
    g->addWidget(txtMensagem, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Anexo"), this), 5, 0);
    g->addWidget(txtAnexo, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Anexo"), this), 6, 0);
    g->addWidget(txtAnexo1, 6, 1);
    g->addWidget(chkComCopia, 7, 1);

    // Enter: To -> Cc -> Bcc -> subject -> message; in the message it is
    // a line break at the end of the text.
    addField(txtPara, {.hint = u8(kListHint), .check = [this] { next(txtPara); }, .validated = false});
    addField(txtCC, {.hint = u8(kListHint), .check = [this] { next(txtCC); }, .validated = false});
    addField(txtCCo, {.hint = u8(kListHint), .check = [this] { next(txtCCo); }, .validated = false});
    addField(txtAssunto,
             {.hint = QStringLiteral("Informe o assunto"), .check = [this] { next(txtAssunto); }, .validated = false});
    addField(txtMensagem, {.hint = QStringLiteral("Corpo do e-mail"),
                           .check =
                               [this] {
                                   // setPlainText() puts the cursor back at the start, hence the
                                   // move to the end. With the text already at 2000 characters the
                                   // added line break makes 2001, and the textChanged handler
                                   // below cuts it off again.
                                   txtMensagem->setPlainText(txtMensagem->toPlainText() + QLatin1Char('\n'));
                                   txtMensagem->moveCursor(QTextCursor::End);
                               },
                           .validated = false});
    addField(txtAnexo, {.hint = u8(kAttachmentHint), .validated = false});
    addField(txtAnexo1, {.hint = u8(kAttachmentHint), .validated = false});
    // The message takes at most its column's width: typing stops there, a
    // longer paste is refused.
    txtMensagem->setProperty("kpxMaxLength", email::kBodyWidth);
    // Cutting the text fires textChanged again from inside this handler. The nested call finds the
    // length within the limit and returns, so it ends there: 2005 characters are cut to 2000, and
    // the second pass does nothing.
    connect(txtMensagem, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtMensagem->toPlainText();
        if (t.size() <= email::kBodyWidth) return;
        txtMensagem->setPlainText(t.left(email::kBodyWidth));
        txtMensagem->moveCursor(QTextCursor::End);
    });
    finishLayout();
    for (QPushButton* b : {cmdIncluir, cmdExcluir}) b->hide();
    // Without this, Tab would insert a tab character in the message instead of moving on to the
    // attachment box.
    txtMensagem->setTabChangesFocus(true);
    const QList<QWidget*> tabs{txtPara, txtCC, txtCCo, txtAssunto, txtMensagem, txtAnexo, txtAnexo1, chkComCopia,
                               cmdAlterar, cmdLimpar, cmdFim, cmdPara, cmdCC, cmdCCo};
    // Each call places one widget right after the one before it, so the pairs must be set from
    // first to last: 14 widgets, 13 calls. The address book buttons come last, leaving the typing
    // path free of them.
    for (qsizetype i = 1; i < tabs.size(); ++i) setTabOrder(tabs[i - 1], tabs[i]);
    // No help and no lists on this screen.
    setSendButtons(false);
}

QWidget* EmailComposeScreen::firstField() const { return txtPara; }

void EmailComposeScreen::setSendButtons(bool on) {
    for (QPushButton* b : {cmdAlterar, cmdPara, cmdCC, cmdCCo}) b->setEnabled(on);
}

// Sets the hidden address and the sender's name from the user's row, and enables the buttons only
// when the address is not blank. If the read throws, the buttons and the address keep their
// earlier state.
void EmailComposeScreen::lookUpSender() {
    // Set before any message box can open. When that box closes, the To box gets the focus back
    // with a window reason, and a flag still false would start the lookup and its warning over and
    // over.
    looked_ = true;
    try {
        const email::Sender s = email::ReadSender();
        if (!s.found) {
            setSendButtons(false);
            xUsuario->clear();
            MsgBox::exclamation(u8("Usuário não esta cadastrado no sistema."));
            return;
        }
        senderName_ = s.name;
        xUsuario->setText(s.address);
        if (!xUsuario->text().trimmed().isEmpty()) {
            setSendButtons(true);
        } else {
            setSendButtons(false);
            MsgBox::exclamation(u8("Usuário não possui e-mail cadastrado no sistema."));
        }
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
}

// The first box starts in the folder of kind "1", the second in that of kind "2". A configured
// folder that does not exist only brings a warning, and the dialog then opens with no folder
// given.
void EmailComposeScreen::chooseAttachment(QLineEdit* box) {
    QString folder = email::GetEmailFolder(box == txtAnexo ? QStringLiteral("1") : QStringLiteral("2"));
    if (!folder.isEmpty() && !PathExists(folder)) {
        MsgBox::exclamation(u8("Diretório de anexo inválido. Verifique e corrija"));
        folder.clear();
    }
    const auto chosen = FileDialog::open(this, QStringLiteral("Anexo"), folder,
                                         QStringLiteral("Todos os Arquivos (*.*)|*.*|Arquivos Texto") +
                                             QStringLiteral("(*.txt)|*.txt"),
                                         2);
    // The path is stored in the box between double quotes, which count towards the attachment
    // width. Cancelling the dialog, or a blank choice, leaves the box as it was.
    if (chosen && !chosen->trimmed().isEmpty()) box->setText(QLatin1Char('"') + chosen->trimmed() + QLatin1Char('"'));
}

void EmailComposeScreen::openAddressBook() {
    try {
        // Both building the address book and opening it are inside the try. A failure may come
        // after this screen was disabled for the sub-screen, so the handler enables it again
        // before reporting; otherwise the user would be left with a dead window.
        openSubScreen(new AddressBookScreen(this));
    } catch (const KpxError& e) {
        setEnabled(true);
        Trap(e, TrapKind::Screen);
    }
}

// Each box is overwritten, not appended to, so an address typed earlier survives only if the
// returned list contains it.
void EmailComposeScreen::takeLists(const QString& to, const QString& cc, const QString& bcc) {
    txtPara->setText(to);
    txtCC->setText(cc);
    txtCCo->setText(bcc);
}

// Rewrites every text box with its apostrophes stripped and its text padded or cut to the column
// width, then checks that there is a recipient in any of the three lists, a subject and a message.
// The first failure warns, moves the focus to the box at fault and returns false. Attachments are
// normalised but may stay blank.
bool EmailComposeScreen::validateFields() {
    auto normalise = [](QLineEdit* b, int width) {
        QString t = b->text();
        StripQuotes(t);
        b->setText(PadRight(t, width));
    };
    normalise(txtPara, email::kListWidth);
    normalise(txtCC, email::kListWidth);
    normalise(txtCCo, email::kListWidth);
    normalise(txtAssunto, email::kSubjectWidth);
    QString body = txtMensagem->toPlainText();
    StripQuotes(body);
    // The body gets its full column width here, because QueueInsertSql() writes it without fitting
    // it again.
    txtMensagem->setPlainText(PadRight(body, email::kBodyWidth));
    normalise(txtAnexo, email::kAttachmentWidth);
    normalise(txtAnexo1, email::kAttachmentWidth);

    // The boxes are already padded, so an empty one now holds only blanks; the test must trim. For
    // the same reason a failed box is cleared, which removes the padding before the user types.
    if (txtPara->text().trimmed().isEmpty() && txtCC->text().trimmed().isEmpty() && txtCCo->text().trimmed().isEmpty()) {
        MsgBox::exclamation(u8("E-mail para envio inválido, favor informar alguma das opções (Para,Cc,Copia Oculta)"));
        for (QLineEdit* b : {txtPara, txtCC, txtCCo}) b->clear();
        txtPara->setFocus();
        return false;
    }
    if (txtAssunto->text().trimmed().isEmpty()) {
        MsgBox::exclamation(u8("Assunto inválido."));
        txtAssunto->clear();
        txtAssunto->setFocus();
        return false;
    }
    if (txtMensagem->toPlainText().trimmed().isEmpty()) {
        MsgBox::exclamation(u8("Mensagem inválida"));
        txtMensagem->clear();
        txtMensagem->setFocus();
        return false;
    }
    return true;
}

// Runs in a fixed order: navigation off, validation, buttons off, INSERT, navigation on, then
// either a cleared screen or the message put back. If switching the navigation off fails, it
// returns before any box is changed.
void EmailComposeScreen::send() {
    try {
        DisableNavButtons(this);
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
        return;
    }
    if (!validateFields()) {
        EnableNavButtons(this);
        return;
    }
    // Disabled only after validation has passed, so a rejected message leaves the buttons usable,
    // while a second click cannot start another send during the INSERT.
    setSendButtons(false);
    // Kept because the copy option below changes the Cc box itself. Putting this text back after a
    // failure stops the next attempt from adding the user's address a second time.
    const QString typedCc = txtCC->text();
    bool queued = false;
    {
        Hourglass busy;
        Waiting::repaint();
        if (chkComCopia->isChecked()) {
            const QString cc = txtCC->text().trimmed();
            const QString me = xUsuario->text().trimmed();
            // With "a@x" in Cc and "me@x" as the sender the box becomes "a@x;me@x"; with an empty
            // Cc it becomes just "me@x", with no leading separator.
            txtCC->setText(cc.isEmpty() ? me : cc + QLatin1Char(';') + me);
        }
        // Built from what the last lookup left in the screen; the user's row is not read again.
        email::Sender sender;
        sender.found = true;
        sender.name = senderName_;
        sender.address = xUsuario->text();
        email::OutgoingMessage m;
        m.to = txtPara->text();
        m.cc = txtCC->text();
        m.bcc = txtCCo->text();
        m.subject = txtAssunto->text();
        m.body = txtMensagem->toPlainText();
        m.attachment1 = txtAnexo->text();
        m.attachment2 = txtAnexo1->text();
        try {
            // The server's clock, not the workstation's, dates the message. Reading it inside the
            // try means that its failure is also treated as a message not queued.
            Session.db().execute(email::QueueInsertSql(sender, m, GetServerDate()));
            queued = true;
        } catch (const KpxError& e) {
            // The hourglass is off while the error is reported and on again afterwards, as the
            // surrounding block is still running.
            busy.off();
            Trap(e, TrapKind::Screen);
            busy.on();
        }
    }
    EnableNavButtons(this);
    if (queued) {
        // The focus may be in "Para" already (it went there when "Enviar"
        // was disabled under it), and then setting it there again brings no
        // focus event: the sender lookup runs for the next message anyway.
        looked_ = false;
        limpar();
        // If clearing did move the focus into the To box, the event filter has already run the
        // lookup and set looked_, so it is not repeated here.
        if (!looked_ && txtPara->hasFocus()) lookUpSender();
        return;
    }
    // Nothing was queued: the message stays as typed, ready to be sent again.
    txtCC->setText(typedCc);
    setSendButtons(!xUsuario->text().trimmed().isEmpty());
}

// Leaves the copy check box, the hidden address and the sender's name untouched. The buttons stay
// off until a lookup finds an address again.
void EmailComposeScreen::clearFields() {
    Hourglass busy;
    setSendButtons(false);
    for (QLineEdit* b : {txtPara, txtCC, txtCCo, txtAssunto, txtAnexo, txtAnexo1}) b->clear();
    txtMensagem->clear();
}

bool EmailComposeScreen::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
    case QEvent::FocusIn: {
        // The base class handles the focus first, so its own work for the field is done before the
        // lookup can open a message box.
        const bool handled = EntryScreen::eventFilter(o, e);
        // The lookup runs when the user (or the screen) brings the focus to
        // To, and when the screen first shows; not when the window only gets
        // the focus back (from the lookup's own message box, for one).
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        const bool windowOnly = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (o == txtPara && (!windowOnly || !looked_)) lookUpSender();
        return handled;
    }
    case QEvent::FocusOut: {
        if (o == txtPara || o == txtCC || o == txtCCo || o == txtAssunto) {
            auto* b = static_cast<QLineEdit*>(o);
            QString t = b->text();
            // The text is set only when it holds an apostrophe, because setText() and
            // setPlainText() move the cursor and drop the undo history. The attachment boxes are
            // left to validateFields().
            if (t.contains(QLatin1Char('\''))) b->setText(StripQuotes(t));
        } else if (o == txtMensagem) {
            QString t = txtMensagem->toPlainText();
            if (t.contains(QLatin1Char('\''))) txtMensagem->setPlainText(StripQuotes(t));
        }
        return EntryScreen::eventFilter(o, e);
    }
    case QEvent::MouseButtonRelease:
        if (o == txtAnexo || o == txtAnexo1) {
            chooseAttachment(static_cast<QLineEdit*>(o));
            // Returning false lets the line edit still receive the release after the dialog has
            // closed.
            return false;
        }
        break;
    default:
        break;
    }
    return EntryScreen::eventFilter(o, e);
}

} // namespace kpx
