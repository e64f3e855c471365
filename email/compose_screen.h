#pragma once
// "Envio de E-mails" (frmMovEMLEn): the user writes a message with its
// recipients, copies, blind copies and up to two attachments; "&Enviar"
// queues it as one row of GRLAEVML for the suite's outside sender, which
// sends it later. The address book (address_book.h) fills the three
// recipient boxes.
//
// The four buttons "&Enviar", "&Para", "&Cc" and "Cc&o" change together:
// disabled on opening, after "&Limpar" and during a send; enabled by the
// sender lookup, which runs each time the To box takes the focus, when
// the user has an address. A send that the database refuses leaves the
// message on the screen.
#include <QString>

#include "email_store.h"
#include "entry_screen.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kpx {

class EmailComposeScreen : public EntryScreen {
    Q_OBJECT
public:
    explicit EmailComposeScreen(QWidget* parent = nullptr);

    QLineEdit* txtPara = nullptr;
    QLineEdit* txtCC = nullptr;
    QLineEdit* txtCCo = nullptr;
    QLineEdit* txtAssunto = nullptr;
    QPlainTextEdit* txtMensagem = nullptr;
    QLineEdit* txtAnexo = nullptr;
    QLineEdit* txtAnexo1 = nullptr;
    QCheckBox* chkComCopia = nullptr;
    QLineEdit* xUsuario = nullptr;  // hidden: the sender's address
    QPushButton* cmdPara = nullptr;
    QPushButton* cmdCC = nullptr;
    QPushButton* cmdCCo = nullptr;

    // "&Enviar".
    void send();
    // The sender lookup (what the To box's focus runs).
    void lookUpSender();
    // A click on an attachment box: the file dialog on its folder.
    void chooseAttachment(QLineEdit* box);
    // "&Para", "&Cc", "Cc&o": the address book, this screen disabled meanwhile.
    void openAddressBook();
    // What the address book hands back when it closes.
    void takeLists(const QString& to, const QString& cc, const QString& bcc);
    // The four buttons together.
    void setSendButtons(bool on);
    // The hidden sender's name (40).
    const QString& senderName() const { return senderName_; }

protected:
    void clearFields() override;
    QWidget* firstField() const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool validateFields();
    QString senderName_;
    bool looked_ = false;
};

} // namespace kpx
