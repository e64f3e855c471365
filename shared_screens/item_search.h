#pragma once
// Item search ("frmBuscaItem", "Consulta para Selecionar Código de Item"):
// the items of a company range (and optionally one unit) filtered by
// commodity code, item code, description, origin and status (a text with
// "%" or "_" is a pattern, any other an exact value) and by five with/without
// pairs (budget lines, sales-order lines, invoice lines, sales quota, sales
// family). A double-click on a row writes the item code (16 characters, as
// stored) into the calling screen's code box chosen by the name of the box
// where F2 was pressed, sends Enter and closes; Esc or "&Cancelar" close
// without writing.
//
// Entry point (F2 in txtProdutoInicial, txtProdutoFinal, txtCódigoItem...):
//   ItemSearch* s = ShowItemSearch(u8("Selecione um Produto"), txtProdutoInicial,
//                                  txtEmpresaInicial->text(), txtEmpresaFinal->text(), QString());
//   s->chkNF[0]->setChecked(true);   // "Com Nota Fiscal", before any query
// Both companies blank: the login company only. The window is window-modal
// and returns at once; it deletes itself when closed. Where the code goes:
// from a box whose name holds "Inicial" to txtProdutoInicial (names with
// "Produto") or txtCodigoItemInicial; "Final" to txtProdutoFinal or
// txtCodigoItemFinal; otherwise txtProduto or txtCódigoItem; nothing is
// written unless the calling screen's name begins with "frmMov" or "frmCon".
#include "search_dialog.h"

class QCheckBox;
class QLineEdit;

namespace kpx {

class ItemSearch : public SearchDialog {
    Q_OBJECT
public:
    explicit ItemSearch(QWidget* callerBox);

    // Hand-over (hidden): company range and unit.
    QLineEdit* xEmpresaInicial = nullptr;
    QLineEdit* xEmpresaFinal = nullptr;
    QLineEdit* xUnidade = nullptr;
    // Pairs: index 0 "with", 1 "without".
    QCheckBox* chkOrcamento[2] = {};
    QCheckBox* chkPedido[2] = {};
    QCheckBox* chkNF[2] = {};
    QCheckBox* chkCotaVendas[2] = {};
    QCheckBox* chkFamVendas[2] = {};
    QLineEdit* txtCommodity = nullptr;
    QLineEdit* txtCodigoItem = nullptr;
    QLineEdit* txtDescricao = nullptr;
    QLineEdit* txtProcedencia = nullptr;
    QLineEdit* txtStatus = nullptr;

    QString searchSql() const;
    void search();  // "Processar"
    // True once a query has listed at least one row to its end.
    bool listed() const { return listed_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void recheck();
    void sortOnHeading();
    void pick();
    bool listed_ = false;
};

// `title`: the caller's name for the search, the about box's caption until
// another is handed to a list or viewer (empty: the caption stays).
ItemSearch* ShowItemSearch(const QString& title, QWidget* callerBox, const QString& firstCompany,
                           const QString& lastCompany, const QString& unit = QString());

} // namespace kpx
