#include "budget_cancel_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "budget_grid.h"
#include "budget_writes.h"
#include "currencies.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "lookups.h"
#include "mod_esp_orv.h"
#include "msgbox.h"
#include "pick_list.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {

const QString kOpen = QStringLiteral("S");

const char* kHeaderColumns =
    " APECD_PEDIDO, APECD_TIPO_CLI, APECD_CLIENTE, APECD_MATR_EMISSAO, APECD_DATA_CADAST ";

} // namespace

BudgetCancelScreen::BudgetCancelScreen(QWidget* parent)
    : EntryScreen(Setup{.formName = QStringLiteral("frmMovOrvPedCan"),
                        .title = u8("Cancela Orçamento de Vendas"),
                        .menuName = QStringLiteral("mnuMovOrvPedCan")},
                  parent) {
    txtPedido = makeLineEdit("txtPedido", 10);
    txtHistorico = makeLineEdit("txtHistorico", 250);
    lblNomeCliente = makeLabel("lblNomeCliente");
    lblCadastro = makeLabel("lblCadastro");
    buildGridPanel(this);

    QGridLayout* g = fieldsLayout();
    g->addWidget(makeLabel("lblOP", u8("Orçamento")), 0, 0);
    g->addWidget(txtPedido, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Empresa"), this), 1, 0);
    g->addWidget(lblNomeCliente, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Cadastro"), this), 2, 0);
    g->addWidget(lblCadastro, 2, 1, 1, 3);
    g->addWidget(makeLabel("lblHistorico", QStringLiteral("Motivo")), 3, 0);
    g->addWidget(txtHistorico, 3, 1, 1, 3);
    addGridPanel(formLayout());

    FieldSpec pedido;
    pedido.hint = u8("Informe o número do Orçamento. F2 - Consulta Orçamentos.");
    pedido.check = [this] { checkPedido(); };
    pedido.startsRecord = true;
    pedido.f2 = [this] { ShowPickList({u8("Selecione um Orçamento"), budget::OpenBudgetsPickSql()}, txtPedido); };
    addField(txtPedido, pedido);
    FieldSpec motivo;
    motivo.hint = QStringLiteral("Informe detalhadamente o motivo.");
    motivo.check = [this] { focusAfterLast(); };
    motivo.validated = false;
    motivo.f2 = [] {};
    addField(txtHistorico, motivo);
    setGrid(grdconsulta, u8("Selecione a coluna para ordenação. F2-Copia seleção"));
    sort_ = budget::InstallDeliveriesSort(grdconsulta, this);

    cmdAlterar->setText(QStringLiteral("&Cancela"));
    setButtonHint(cmdAlterar, u8("Alterar o status do orçamento"));
    connect(cmdAlterar, &QPushButton::clicked, this, &BudgetCancelScreen::alterar);
    finishLayout();
    cmdIncluir->hide();
    cmdExcluir->hide();
}

QString BudgetCancelScreen::normaliseKey(const QString& key) const {
    QString t = key;
    StripQuotes(t);
    return ZeroFill(t.trimmed(), 10);
}

void BudgetCancelScreen::fill(const Recordset& rs) {
    txtPedido->setText(rs.text(QStringLiteral("APECD_PEDIDO")));
    kind_ = rs.text(QStringLiteral("APECD_TIPO_CLI"));
    code_ = rs.text(QStringLiteral("APECD_CLIENTE"));
    lblCadastro->setText(budget::RegisteredCaption(rs));
}

void BudgetCancelScreen::loadGrid() {
    budget::LoadBudgetGrid(gridView(this), txtPedido->text(), kind_, code_);
}

void BudgetCancelScreen::checkPedido() {
    QString text = txtPedido->text();
    StripQuotes(text);
    if (text.trimmed().isEmpty()) return fail(txtPedido, u8("Orçamento não cadastrado. Corrija e tente novamente."));
    txtPedido->setText(ZeroFill(text.trimmed(), 10));
    Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT ") + QLatin1String(kHeaderColumns) +
                                              QStringLiteral(" FROM VNDYPECD WHERE APECD_EMPRESA = ") +
                                              SqlQuote(Session.CompanyCode) + QStringLiteral(" AND APECD_UNIDADE = ") +
                                              SqlQuote(Session.UnitCode) + QStringLiteral(" AND APECD_PEDIDO = ") +
                                              SqlQuote(txtPedido->text()));
    if (!rs.first()) {
        cmdAlterar->setEnabled(false);
        return fail(txtPedido, u8("Orçamento não cadastrado. Corrija e tente novamente."));
    }
    if (!validating()) fill(rs);
    rs.close();
    lblNomeCliente->setText(ModEspOrv::GetPartnerDescription(kind_, code_, QString()));
    loadGrid();
    const budget::BudgetState st = budget::CheckBudgetState(
        {Session.CompanyCode, Session.UnitCode, txtPedido->text(), Session.UserMatricula}, kOpen, true,
        budget::NotABudgetMessage(), Session.db());
    if (!st.refusal.isEmpty()) {
        if (st.openGroups == 0 && st.cancelledGroups == 0) cmdAlterar->setEnabled(false);
        return fail(txtPedido, st.refusal);
    }
    reactivate_ = st.cancelledGroups > 0;
    cmdAlterar->setText(reactivate_ ? QStringLiteral("Ativar") : QStringLiteral("Cancelar"));
    cmdAlterar->setEnabled(true);
    if (!validating()) txtHistorico->setFocus();
}

void BudgetCancelScreen::alterar() {
    // What the screen offered; a budget changed meanwhile is refused.
    const bool reactivate = reactivate_;
    runWrite(
        true,
        [&] {
            try {
                budget::CancelBudget({Session.CompanyCode, Session.UnitCode, txtPedido->text(), Session.UserMatricula},
                                     reactivate, txtHistorico->text(), kOpen, GetServerDate(),
                                     GetUserInfo(Session.UserMatricula), Session.db());
            } catch (const budget::BudgetRefused& r) {
                MsgBox::show(r.message, MsgButtons::Ok, MsgIcon::Exclamation);
            }
        },
        [this] {
            loadGrid();
            txtPedido->setFocus();
        });
}

void BudgetCancelScreen::clearFields() {
    cmdAlterar->setEnabled(false);
    reactivate_ = false;
    txtPedido->clear();
    kind_.clear();
    code_.clear();
    for (QLabel* l : {lblNomeCliente, lblCadastro, lblTotal, lblTotalDesc, lblTotalPedido}) l->clear();
    txtHistorico->clear();
    nameTotalsCurrency(GetDefaultCurrency());
    loadGrid();
}

bool BudgetCancelScreen::readAdjacent(const QString& key, bool forward) {
    Recordset rs = budget::ReadAdjacentOpenBudget(key, forward);
    if (!rs.first()) return false;
    fill(rs);
    return true;
}

void BudgetCancelScreen::afterBrowse() {
    lblNomeCliente->setText(ModEspOrv::GetPartnerDescription(kind_, code_, QString()));
    loadGrid();
    cmdAlterar->setEnabled(false);
    txtPedido->setFocus();
}

bool BudgetCancelScreen::eventFilter(QObject* o, QEvent* e) {
    if (o == txtHistorico && e->type() == QEvent::FocusOut) {
        QString t = txtHistorico->text();
        StripQuotes(t);
        if (t != txtHistorico->text()) txtHistorico->setText(t);
    }
    return EntryScreen::eventFilter(o, e);
}

} // namespace kpx
