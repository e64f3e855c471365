#pragma once
// frmTabPerCop, "Copiar Autorizações": copies the functions that the user
// shown by the function-permission screen holds in the session company to
// the active users of a range, adding the ones they lack or replacing
// theirs. The whole copy is one transaction: a failure leaves every user as
// before (a user left without rows would have full access).
#include <QCheckBox>
#include <QLineEdit>

#include "entry_screen.h"

namespace kpx {

class PermissionCopyScreen : public EntryScreen {
    Q_OBJECT
public:
    PermissionCopyScreen(const QString& origin, const QString& originName);
    QLineEdit* txtCodigo = nullptr;  // "txtCódigo": the origin
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtMatriculaInicial = nullptr;
    QLineEdit* txtMatriculaFinal = nullptr;
    QCheckBox* chkSubstituir = nullptr;

protected:
    void clearFields() override;
    QWidget* firstField() const override { return txtMatriculaInicial; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool checkRange();
    void copy();
};

} // namespace kpx
