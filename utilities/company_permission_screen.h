#pragma once
// frmTabPerEmp, "Permissão de Acesso a Empresas": which companies of the
// group a user may log in to. Lists the user's grants in every company and
// grants, re-stamps or removes one.
#include "permission_screen.h"

namespace kpx {

class CompanyPermissionScreen : public PermissionScreen {
    Q_OBJECT
public:
    CompanyPermissionScreen();
    QLineEdit* txtCodigoEmpresa = nullptr;  // "txtCódigoEmpresa"
    QLabel* lblCodigoEmpresa = nullptr;     // "lblCódigoEmpresa"
    QLabel* lblDescricao = nullptr;         // "lblDescrição"

protected:
    bool userAllowed(const QString& user) override;
    QString gridSql(const QString& userText) const override;
    QStringList gridRow(const Recordset& rs, std::vector<bool>& underline) const override;
    void clearFields() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void companyCheck();
    void incluir();
    void alterar();
    void excluir();
    void gridDoubleClick();
    void afterWrite();
    bool found_ = false;
};

} // namespace kpx
