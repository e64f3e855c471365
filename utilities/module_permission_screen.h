#pragma once
// frmTabPerMod, "Autorizações por Módulo": gives the user shown by the
// function-permission screen every catalogued function of one module in
// the session company, replacing what he held in that module, and the
// program's start code ("1" or "9") unless he holds it. The whole grant is
// one transaction: a failure leaves the user's rows as before.
#include <QLineEdit>
#include <QRadioButton>
#include <vector>

#include "entry_screen.h"

namespace kpx {

class ModulePermissionScreen : public EntryScreen {
    Q_OBJECT
public:
    ModulePermissionScreen(const QString& user, const QString& userName);
    QLineEdit* txtCodigo = nullptr;  // "txtCódigo"
    QLineEdit* txtNome = nullptr;
    // OptCopia members 1, 2, 3, 4 and 9 ("OptCopia_1"...).
    std::vector<QRadioButton*> OptCopia;

    struct Module {
        int member;
        const char* caption;
        const char* code;  // the function codes' prefix
    };
    static const std::vector<Module>& modules();

protected:
    void clearFields() override;
    QWidget* firstField() const override { return OptCopia.front(); }
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void grant();
    // Grants one code unless the user holds it (inside the grant's transaction).
    void incluiAutorizacao(const QString& code, const QString& user, const QString& date);
    bool shown_ = false;
};

} // namespace kpx
