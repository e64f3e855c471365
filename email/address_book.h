#pragma once
// "Catalogo de Endereços" (frmMovEMLCx): the users that have an e-mail
// address, from which the user builds the three recipient lists of the
// message being written. Opened only by the composing screen, which stays
// disabled while it is open; on closing ("&Voltar" or the window's close)
// it hands its three lists back, replacing the composing screen's To, Cc
// and Bcc, even when they are empty.
#include "entry_screen.h"

class QPlainTextEdit;
class QPushButton;

namespace kpx {

class EmailComposeScreen;
class FlexGrid;
class HeadingSort;

class AddressBookScreen : public EntryScreen {
    Q_OBJECT
public:
    explicit AddressBookScreen(EmailComposeScreen* composer, QWidget* parent = nullptr);

    FlexGrid* grdconsulta = nullptr;
    QPlainTextEdit* txtPara = nullptr;
    QPlainTextEdit* txtCC = nullptr;
    QPlainTextEdit* txtCCo = nullptr;
    QPushButton* cmdPara = nullptr;
    QPushButton* cmdCC = nullptr;
    QPushButton* cmdCCo = nullptr;

    // Adds the selected row's address to a list ("&Para >", "&Cc >", "Cc&o >").
    void pick(QPlainTextEdit* list);
    HeadingSort* sorter() const { return sort_; }

protected:
    // The book only fills the message's lists: it writes no rows.
    bool hasEditButtons() const override { return false; }
    void clearFields() override;
    QWidget* firstField() const override;
    void closeEvent(QCloseEvent* e) override;

private:
    void loadGrid();
    void setPickButtons(bool on);
    EmailComposeScreen* composer_ = nullptr;
    HeadingSort* sort_ = nullptr;
};

} // namespace kpx
