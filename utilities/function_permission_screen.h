#pragma once
// frmTabPer, "Cadastro de Autorizações": the functions a user may use in
// the session company. A user without any row may use every function, so
// the screen warns that such users are not to be registered here. Opens the
// copy of a user's functions to other users and the grant of a module.
#include <QPushButton>

#include "permission_screen.h"

namespace kpx {

class FunctionPermissionScreen : public PermissionScreen {
    Q_OBJECT
public:
    FunctionPermissionScreen();
    QLineEdit* txtFuncao = nullptr;     // "txtFunção"
    QLabel* lblFuncao = nullptr;        // "lblFunção"
    QLineEdit* txtDescricao = nullptr;  // "txtDescrição"
    QPushButton* cmdAutoMod = nullptr;
    QPushButton* cmdCopia = nullptr;
    QPushButton* cmdExcluirT = nullptr;

protected:
    bool userAllowed(const QString& user) override;
    void userAccepted() override;
    QString gridSql(const QString& userText) const override;
    QStringList gridRow(const Recordset& rs, std::vector<bool>& underline) const override;
    void gridLoaded(int rows) override;
    void clearFields() override;
    void reloadGrid() override { loadGrid(); }

private:
    void functionCheck();
    void incluir();
    void alterar();
    void excluir();
    void excluirTodas();
    void remove(const QString& where);
    void gridDoubleClick();
    void afterWrite();
    void setListButtons(bool on);
    bool found_ = false;
};

} // namespace kpx
