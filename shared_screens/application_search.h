#pragma once
// Application search ("frmGridAplicação", "Selecione uma Aplicação"): the
// applications of the suite that the logged-in company and unit may use on
// sales orders and/or invoices, filtered by code, short description,
// status, description and cost centre patterns (the user writes "%" and
// "_") and by open/closed; a heading click sorts; a double-click on a row
// writes its code into the calling box, sends that box Enter and closes.
// Esc or "&Cancelar" close without a choice.
//
// Entry point for a screen with an application box (F2 in the box):
//   ShowApplicationSearch(txtAplicacao);   // null: the focused field
// Company and unit are Session.CompanyCode and Session.UnitCode. The search
// is window-modal and returns at once; it deletes itself when closed.
#include <QList>

#include "search_dialog.h"

class QCheckBox;
class QLineEdit;

namespace kpx {

class ApplicationSearch : public SearchDialog {
    Q_OBJECT
public:
    explicit ApplicationSearch(QWidget* callerBox);

    QCheckBox* CheckTipo[3] = {};     // 1 "Pedidos de Venda", 2 "Notas Fiscais"
    QLineEdit* txtCodigo = nullptr;   // "txtCódigo"
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtStatus = nullptr;
    QLineEdit* txtRazao = nullptr;    // "txtRazão"
    QLineEdit* txtCentroCustos = nullptr;
    QCheckBox* chkSituacao[2] = {};   // 0 "Abertas", 1 "Encerradas"

    // The statement "Processar" runs (empty when no kind is ticked).
    QString searchSql() const;
    // "Processar".
    void search();

private:
    void sortOnHeading();
    void pick();
};

ApplicationSearch* ShowApplicationSearch(QWidget* callerBox = nullptr);

} // namespace kpx
