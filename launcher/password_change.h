#pragma once
// The password change: the current password, a new one that obeys the
// rules, stored enciphered with the date of the change.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kpx::launcher {

class LoginWindow;

class PasswordChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordChangeDialog(LoginWindow* login);

    // Enter in the two boxes; `validation` checks without moving the focus.
    void currentPasswordEnter(bool validation = false);
    void newPasswordEnter(bool validation = false);
    bool validateFields();
    void confirm();            // "Confirma"
    void finish();             // "Fim"
    void toggleShowNew();      // show or hide the new password

    bool currentInvalid() const { return currentInvalid_; }
    bool newInvalid() const { return newInvalid_; }
    bool saved() const { return saved_; }

    QLineEdit* txtSenhaAnterior;
    QLineEdit* txtSenhaAtual;
    QPushButton* cmdVerSN;
    QLabel* lblComentario;
    QPushButton* cmdConfirma;
    QPushButton* cmdFim;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void newRefused(const QString& message, bool plain);
    // Back to the log-in window; the new password goes into its password box
    // only when `handOver` (never after a save that failed).
    void backToLogin(bool handOver);
    QPointer<LoginWindow> login_;
    bool currentInvalid_ = false;
    bool newInvalid_ = false;
    bool saved_ = false;
    bool closing_ = false;
};

} // namespace kpx::launcher
