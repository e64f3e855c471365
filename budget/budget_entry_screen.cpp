/*
 * Runs the entry window for sales budgets: the constructor builds the boxes and gives them their
 * checks and look-ups, and each check normalises its box, reads the database, fills dependent
 * boxes and passes the focus on. Values without a box live in hdr_ (header terms, commission, days
 * to delivery) and ln_ (limits and state of the current line and delivery). While validating() is
 * true the checks do not load stored values over typed ones. Checks build on earlier ones,
 * customer before price and item before quantity, so their order matters. saveData gathers boxes
 * and hdr_ for the write, after which the grid is reloaded and kept_ holds the button states until
 * the user moves on.
 */
#include "budget_entry_screen.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "currencies.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "budget_observation_screen.h"
#include "budget_postpone_screen.h"
#include "heading_sort.h"
#include "hourglass.h"
#include "item_search.h"
#include "lookups.h"
#include "maskedit.h"
#include "mod_esp_orv.h"
#include "msgbox.h"
#include "partner_search.h"
#include "pick_list.h"
#include "query_filters.h"
#include "rescale.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace M = ModEspOrv;

namespace {

// A number as the station types it ("1.234,5") with at most `decimals`
// decimals, by the one rule of the number boxes; false for anything else.
bool typedNumber(const QString& text, Currency* out, int decimals) {
    // Every result other than Ok, OutOfRange included, comes back as false. checkQuantidade calls
    // ReadTypedNumber itself because it gives a number that is too large its own message.
    return ReadTypedNumber(text, decimals, out) == TypedNumber::Ok;
}

// The decimals the delivery columns keep.
constexpr int kQuantityDecimals = 3;
// Each of these limits is used when a box is checked and again when saveData reads it, so a text
// that passed the check is read under the same rule at the write.
constexpr int kPercentDecimals = 2;
constexpr int kUnitValueDecimals = 2;

// Gives a number for an edit box, without trailing zeros and with a decimal comma: "12.5000"
// becomes "12.5" and then "12,5", while "100.0000" loses its zeros, then the bare point, and ends
// as "100". The comma is put in last because the trimming looks for a point.
QString plainNumber(Currency c) {
    QString s = c.toPlain(4);
    // The zeros are trimmed only when there is a decimal point; without this test a whole "100"
    // would shrink to "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace

// The layout has to exist before prepareScreen and loadSalesParameters, since both write into the
// boxes. A KpxError from either goes to Trap and does not leave the constructor, so the window
// object is still completed.
BudgetEntryScreen::BudgetEntryScreen(QWidget* parent)
    : EntryScreen(Setup{.formName = QStringLiteral("frmMovOrvPedido"),
                        .title = u8("Orçamento de Vendas"),
                        .menuName = QStringLiteral("mnuMovOrvPedido")},
                  parent) {
    // "Excluir" here deletes the whole budget, beside the line and delivery deletes.
    cmdExcluir->setText(u8("&Excluir Orçamento"));
    buildLayout();
    // Needed before prepareScreen, which adds this number of days to today's date to propose the
    // first delivery date; checkCodigoEmpresa later replaces it with the customer's own figure.
    hdr_.prazoEntrega = 0;
    try {
        // Most of the work in here catches its own errors. If the currency or the server date
        // cannot be read, the exception comes out and the sales parameters are not loaded either.
        prepareScreen();
        loadSalesParameters();
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
}

// Handles the same boxes three times: creates them, places them in rows, then registers each with
// its hint, check and F2 action. A new box needs all three, plus an entry in keepDesignWidths and,
// if the write depends on its check, one in setValidationOrder.
void BudgetEntryScreen::buildLayout() {
    txtPedido = makeLineEdit("txtPedido", 10);
    txtPedido->setProperty("tabIndex", 0);
    txtTipoEmpresaInicial = makeComboBox("txtTipoEmpresaInicial");
    txtTipoEmpresaInicial->addItems({"C", "F", "T", "R"});
    txtTipoEmpresaInicial->setCurrentText(QString());
    txtCodigoEmpresaInicial = makeLineEdit("txtCódigoEmpresaInicial", 5, QStringLiteral("00000"));
    txtEmissao = makeDateBox("txtEmissão");
    txtCodigoRepresentante = makeLineEdit("txtCódigoRepresentante", 5);
    txtCodigoTransportadora = makeLineEdit("txtCódigoTransportadora", 5);
    txtTipoVenda = makeComboBox("txtTipoVenda");
    txtCondEntrega = makeComboBox("txtCondEntrega");
    txtCondPag = makeComboBox("txtCondPag");
    // The lists are still empty here, and setCurrentText shows a text that is not in the list only
    // on an editable combo box. prepareScreen later fills the lists and puts back whatever text it
    // found.
    for (QComboBox* c : {txtTipoVenda, txtCondEntrega, txtCondPag}) c->setCurrentText(QStringLiteral("SemInfo"));
    txtLinha = makeLineEdit("txtLinha", 2);
    txtCodigoItem = makeLineEdit("txtCódigoItem", 16);
    txtRevisao = makeLineEdit("txtRevisão", 2);
    txtEntrega = makeLabel("txtEntrega");
    txtDataOrc = makeDateBox("txtDataOrc");
    txtQuantidade = makeLineEdit("txtQuantidade", 14, QStringLiteral("0"));
    txtPercDesc = makeLineEdit("txtPercDesc", 6, QStringLiteral("0"));
    txtMoeda = makeLineEdit("txtMoeda", 5);
    txtValorUnit = makeLineEdit("txtValorUnit", 14, QStringLiteral("0"));
    txtEndEntrega = makeLineEdit("txtEndEntrega", 2);
    txtEndCobranca = makeLineEdit("txtEndCobranca", 2);
    lblNomeCliente = makeLabel("lblNomeCliente");
    lblNomeRepre = makeLabel("lblNomeRepre");
    lblNomeTransp = makeLabel("lblNomeTransp");
    lblDescTipoVenda = makeLabel("lblDescTipoVenda");
    lblDescCondEntrega = makeLabel("lblDescCondEntrega");
    lblDescCondPag = makeLabel("lblDescCondPag");
    lblCadastro = makeLabel("lblCadastro");
    lblDescricao = makeLabel("lblDescrição");
    lblDescProcedencia = makeLabel("lblDescProcedencia");
    lblDescUnidMedida = makeLabel("lblDescUnidMedida");
    lblDescEndEntrega = makeLabel("lblDescEndEntrega");
    lblDescEndCobranca = makeLabel("lblDescEndCobrança");
    buildGridPanel(this);

    addFieldRow(u8("Orçamento"), {txtPedido, lblCadastro});
    addFieldRow(u8("Empresa (Tipo/Código)"), {txtTipoEmpresaInicial, txtCodigoEmpresaInicial, lblNomeCliente});
    addFieldRow(u8("Data Emissão"), {txtEmissao});
    addFieldRow(u8("Representante"), {txtCodigoRepresentante, lblNomeRepre});
    addFieldRow(u8("Transportadora"), {txtCodigoTransportadora, lblNomeTransp});
    addFieldRow(u8("Tipo de Venda"), {txtTipoVenda, lblDescTipoVenda});
    addFieldRow(u8("Condição de Entrega"), {txtCondEntrega, lblDescCondEntrega});
    addFieldRow(u8("Condição de Pagamento"), {txtCondPag, lblDescCondPag});
    addFieldRow(u8("Linha"), {txtLinha, new QLabel(u8("Entr."), this), txtEntrega});
    addFieldRow(u8("Código do Item"), {txtCodigoItem, new QLabel(u8("Revisão"), this), txtRevisao, lblDescricao});
    addFieldRow(u8("Procedência"), {lblDescProcedencia, new QLabel(u8("Unid. Medida"), this), lblDescUnidMedida});
    addFieldRow(u8("Data Prevista"), {txtDataOrc});
    addFieldRow(u8("Quantidade"), {txtQuantidade, new QLabel(u8("Desconto (%)"), this), txtPercDesc});
    addFieldRow(u8("Moeda"), {txtMoeda, new QLabel(u8("Valor Unitario"), this), txtValorUnit});
    addFieldRow(u8("End. Entrega"), {txtEndEntrega, lblDescEndEntrega});
    addFieldRow(u8("End. Cobrança"), {txtEndCobranca, lblDescEndCobranca});
    addGridPanel(formLayout());
    keepDesignWidths();

    // The Enter chain.
    addField(txtPedido,
             {.hint = u8(
                  "Informe o número do Orçamento ou <Enter> para incluir um novo Orçamento. F2 - Consulta Orçamentos."),
              .check = [this] { checkPedido(); },
              .startsRecord = true,
              .f2 = [this] { pick(txtPedido, u8("Selecione um Orçamento"), budget::OpenBudgetsPickSql()); }});
    {
        // The type is left out of the validation run and of setValidationOrder. It is still
        // covered there, because checkCodigoEmpresa looks the partner up by type and code
        // together, so a type that does not go with the code ends as an unregistered company.
        FieldSpec s;
        s.hint = u8("Informe o Tipo C-Cliente, F-Fornecedor, T-Transportadora, R-Representante ou O-Outros que representa a Empresa");
        s.check = [this] { checkTipoEmpresa(); };
        s.validated = false;
        s.f2 = [] {};
        addField(txtTipoEmpresaInicial, s);
    }
    addField(txtCodigoEmpresaInicial, {.hint = u8("Informe o Código que representa a Empresa. F2- Consulta Empresa."),
                                       .check = [this] { checkCodigoEmpresa(); },
                                       .f2 = [this] { ShowPartnerSearch(txtCodigoEmpresaInicial); }});
    addField(txtEmissao,
             {.hint = u8("Informe a data de emissão. F2 - Consulta Calendário."), .check = [this] { checkEmissao(); }});
    addField(txtCodigoRepresentante,
             {.hint = u8("Informe o Código do Representante. F2- Consulta Empresa."),
              .check = [this] { checkPartner(txtCodigoRepresentante, lblNomeRepre, QStringLiteral("R")); },
              .f2 = [this] { ShowPartnerSearch(txtCodigoRepresentante); }});
    addField(txtCodigoTransportadora,
             {.hint = u8("Informe o Código do Transportadora. F2- Consulta Empresa."),
              .check = [this] { checkPartner(txtCodigoTransportadora, lblNomeTransp, QStringLiteral("T")); },
              .f2 = [this] { ShowPartnerSearch(txtCodigoTransportadora); }});
    addField(txtTipoVenda,
             {.hint = u8("Selecione o tipo de venda. F2 - Consulta Tipos de Venda"),
              .check = [this] { checkCodeCombo(txtTipoVenda); },
              .f2 =
                  [this] {
                      pick(txtTipoVenda, u8("Selecione um Tipo de Venda"),
                           " SELECT ATPVE_CODIGO AS Codigo, ATPVE_DESCRICAO AS Nome FROM GRLATPVE ORDER BY 2");
                  }});
    addField(txtCondEntrega,
             {.hint = u8("Selecione a Condição de Entrega. F2 - Consulta Condições de Entrega"),
              .check = [this] { checkCodeCombo(txtCondEntrega); },
              .f2 =
                  [this] {
                      pick(txtCondEntrega, u8("Selecione uma Condição de Entrega"),
                           " SELECT COND_ENTR_VENDA AS Codigo, DESC_COND_ENTREGA AS Nome FROM GRLACETR ORDER BY 2");
                  }});
    addField(
        txtCondPag,
        {.hint = u8("Selecione a Condição de Pagamento. F2 - Consulta Condições de Pagamento"),
         .check = [this] { checkCodeCombo(txtCondPag); },
         .f2 =
             [this] {
                 // Payment terms belong to a company and unit, unlike sale types and delivery
                 // terms, so both keys are part of the filter here, in prepareScreen and in
                 // checkCodeCombo.
                 pick(
                     txtCondPag, u8("Selecione uma Condição de Pagamento"),
                     " SELECT ACPAG_PRAZO_PAG AS Codigo, ACPAG_DESCRICAO AS Nome FROM GRLACPAG WHERE ACPAG_EMPRESA = " +
                         q(Session.CompanyCode) + " AND ACPAG_UNIDADE = " + q(Session.UnitCode) + " ORDER BY 2");
             }});
    {
        FieldSpec s;
        s.hint = u8("Informe o número da linha.");
        s.check = [this] { checkLinha(); };
        s.startsRecord = true;
        s.f2 = [] {};
        // On entering the line box the line on the screen may be about to change, so the actions
        // on a line or delivery are switched off. checkLinha turns the line deletion and the
        // observation on again once the line is found, and checkDataOrc does the same for the
        // delivery deletion.
        s.gotFocus = [this] {
            cmdExcluirItem->setEnabled(false);
            cmdExcluirEnt->setEnabled(false);
            cmdObsLinha->setEnabled(false);
        };
        addField(txtLinha, s);
    }
    {
        FieldSpec s;
        s.hint = u8("Informe um código de item. F2 - Consulta Código de item");
        s.check = [this] { checkItem(); };
        s.startsRecord = true;
        s.f2 = [this] {
            ItemSearch* search = ShowItemSearch(u8("Selecione um Código de Item"), txtCodigoItem, QString(), QString(),
                                                Session.UnitCode);
            search->chkOrcamento[0]->setChecked(true);
        };
        s.gotFocus = [this] { cmdExcluirEnt->setEnabled(false); };
        addField(txtCodigoItem, s);
    }
    {
        // The revision has no check of its own and is not in the chain.
        FieldSpec s;
        s.hint = QString();
        s.validated = false;
        s.inChain = false;
        s.f2 = [this] {
            // The operator and the function name come from the dialect helpers, so the text suits
            // the connected server. The stored yyyymmdd date is cut into day, month and year:
            // "20240315" is listed as 15/03/2024.
            const QString cat = SqlConcat(), sub = SqlSubstr();
            pick(txtRevisao, u8("Selecione uma revisão para o item"),
                 " SELECT AIREV_REV_ITEM AS Codigo, " + sub + "(AIREV_DATA_REVISAO, 7, 2) " + cat + " '/' " + cat + " " +
                     sub + "(AIREV_DATA_REVISAO, 5, 2) " + cat + " '/' " + cat + " " + sub +
                     "(AIREV_DATA_REVISAO, 1, 4) AS Nome FROM ENGAIREV WHERE AIREV_COD_ITEM = " +
                     q(PadRight(txtCodigoItem->text(), 16)) + " ORDER BY 1");
        };
        addField(txtRevisao, s);
    }
    {
        FieldSpec s;
        s.hint = u8("Informe a data prevista. F2 - Consulta Calendário.");
        s.check = [this] { checkDataOrc(); };
        s.startsRecord = true;
        s.gotFocus = [this] { cmdExcluirEnt->setEnabled(false); };
        addField(txtDataOrc, s);
    }
    addField(txtQuantidade,
             {.hint = u8("Informe a quantidade orçada."), .check = [this] { checkQuantidade(); }, .f2 = [] {}});
    addField(txtPercDesc,
             {.hint = u8("Informe o percentual de desconto"), .check = [this] { checkPercDesc(); }, .f2 = [] {}});
    {
        FieldSpec s;
        s.hint = u8("Informe o código da moeda para a entrega, F2 - Consulta Moedas.");
        s.check = [this] { checkMoeda(); };
        s.f2 = [this] {
            pick(txtMoeda, u8("Selecione uma Moeda"),
                 " SELECT AMOED_CODIGO AS Codigo, AMOED_DESCRICAO AS Nome FROM GRLAMOED ORDER BY AMOED_CODIGO");
        };
        // Only a blank box receives the default, so a currency set by the price table or by a
        // loaded delivery survives the focus passing through.
        s.gotFocus = [this] {
            if (txtMoeda->text().trimmed().isEmpty()) txtMoeda->setText(GetDefaultCurrency());
        };
        addField(txtMoeda, s);
    }
    addField(txtValorUnit,
             {.hint = u8("Informe o valor unitário."), .check = [this] { checkValorUnit(); }, .f2 = [] {}});
    // Lists the partner's extra addresses together with its main one, which is given the made-up
    // code '00', the same code checkEndereco uses for it. COALESCE is needed because joining a
    // NULL part would make the whole text NULL under standard SQL. The two F2 handlers hold a copy
    // of this lambda, since they outlive buildLayout.
    auto addressList = [this](QLineEdit* box) {
        const QString cat = SqlConcat();
        pick(box, u8("Selecione um código de endereço"),
             " SELECT AENDR_NUM_ENDER AS Codigo, COALESCE(RTRIM(AENDR_RUA_AV), '') " + cat + " '/' " + cat +
                 " COALESCE(RTRIM(AENDR_BAIRRO_DIST), '') " + cat + " '/' " + cat +
                 " COALESCE(RTRIM(AENDR_CIDADE), '') AS Nome FROM SUPAENDR WHERE AENDR_TIPO_EMPR = " + q(kind()) +
                 " AND AENDR_CODIGO = " + q(code()) +
                 " UNION ALL SELECT '00' AS Codigo, COALESCE(RTRIM(AEMPR_RUA_AV), '') " + cat + " '/' " + cat +
                 " COALESCE(RTRIM(AEMPR_BAIRRO_DIST), '') " + cat + " '/' " + cat +
                 " COALESCE(RTRIM(AEMPR_CIDADE), '') AS Nome FROM SUPAEMPR WHERE AEMPR_TIPO = " + q(kind()) +
                 " AND AEMPR_CODIGO = " + q(code()) + " ORDER BY 1");
    };
    addField(txtEndEntrega,
             {.hint = u8("Informe o Código do endereço da Empresa para a entrega. F2- Consulta Endereços da Empresa."),
              .check = [this] { checkEndereco(txtEndEntrega); },
              .f2 = [this, addressList] { addressList(txtEndEntrega); }});
    addField(txtEndCobranca,
             {.hint = u8("Informe o Código do endereço da Empresa para a cobrança. F2- Consulta Endereços da Empresa."),
              .check = [this] { checkEndereco(txtEndCobranca); },
              .f2 = [this, addressList] { addressList(txtEndCobranca); }});

    // Later checks use what earlier ones leave behind: checkDataOrc searches by the line number
    // that checkLinha has zero-filled, and checkQuantidade compares with the lot and multiple that
    // checkItem has loaded. Moving a box in this list can therefore make a check work with values
    // of the previous record.
    setValidationOrder({txtPedido, txtCodigoEmpresaInicial, txtEmissao, txtCodigoRepresentante, txtCodigoTransportadora,
                        txtTipoVenda, txtCondEntrega, txtCondPag, txtLinha, txtCodigoItem, txtDataOrc, txtQuantidade,
                        txtPercDesc, txtMoeda, txtValorUnit, txtEndEntrega, txtEndCobranca});

    // These buttons are created after the gotFocus handlers that switch them off. That works
    // because the handlers capture this and read the members when they run; no box may receive the
    // focus before these lines are done.
    cmdExcluirItem = addWriteButton(QStringLiteral("cmdExcluirItem"), QStringLiteral("E&xcluir Linha"),
                                    u8("Excluir linha do Orçamento."));
    cmdExcluirEnt = addWriteButton(QStringLiteral("cmdExcluirEnt"), QStringLiteral("Ex&cluir Entrega"),
                                   u8("Excluir entrega do Orçamento."));
    cmdObsLinha = addWriteButton(QStringLiteral("cmdObsLinha"), u8("&Observação"), QString());
    cmdProrrogar = addWriteButton(QStringLiteral("cmdProrrogar"), QStringLiteral("P&rorrogar Entregas"), QString());
    setButtonHint(cmdIncluir, u8("Incluir registro de orçamento para o item"));
    setButtonHint(cmdAlterar, u8("Alterar o registro de orçamento para o item"));
    setButtonHint(cmdExcluir, u8("Excluir o Orçamento."));
    setGrid(grdconsulta, u8("Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia seleção"));
    sort_ = budget::InstallDeliveriesSort(grdconsulta, this);
    connect(grdconsulta, &FlexGrid::doubleClicked, this, [this] { gridDoubleClick(grdconsulta->mouseRow()); });
    connect(cmdIncluir, &QPushButton::clicked, this, [this] { save(budget::SaveMode::Incluir); });
    connect(cmdAlterar, &QPushButton::clicked, this, [this] { save(budget::SaveMode::Alterar); });
    connect(cmdExcluir, &QPushButton::clicked, this, [this] { remove(Deletion::Budget); });
    connect(cmdExcluirItem, &QPushButton::clicked, this, [this] { remove(Deletion::Line); });
    connect(cmdExcluirEnt, &QPushButton::clicked, this, [this] { remove(Deletion::Delivery); });
    connect(cmdObsLinha, &QPushButton::clicked, this, &BudgetEntryScreen::openObservation);
    connect(cmdProrrogar, &QPushButton::clicked, this, &BudgetEntryScreen::openPostponement);
    finishLayout();
}

// The boxes keep their width whatever the labels beside them show: a long
// customer's or item's name takes the free width at the right (cut there
// when the window is narrow) and never squeezes the boxes.
void BudgetEntryScreen::keepDesignWidths() {
    // The character counts repeat the sizes given to makeLineEdit in buildLayout, with 10 for the
    // dates as dd/mm/yyyy, so a change of size has to be made in both places.
    const std::pair<QLineEdit*, int> boxes[] = {
        {txtPedido, 10},      {txtCodigoEmpresaInicial, 5}, {txtEmissao, 10},     {txtCodigoRepresentante, 5},
        {txtCodigoTransportadora, 5}, {txtLinha, 2},        {txtCodigoItem, 16},  {txtRevisao, 2},
        {txtDataOrc, 10},     {txtQuantidade, 14},          {txtPercDesc, 6},     {txtMoeda, 5},
        {txtValorUnit, 14},   {txtEndEntrega, 2},           {txtEndCobranca, 2}};
    for (const auto& [box, chars] : boxes) SizeToChars(box, chars);
    for (QLabel* l : {lblNomeCliente, lblNomeRepre, lblNomeTransp, lblDescTipoVenda, lblDescCondEntrega, lblDescCondPag,
                      lblCadastro, lblDescricao, lblDescProcedencia, lblDescUnidMedida, lblDescEndEntrega,
                      lblDescEndCobranca}) {
        // With the Ignored policy the layout no longer takes the text's length into account, so a
        // long name cannot push the boxes aside. The minimum of twelve average characters stops
        // the label from collapsing to nothing.
        l->setSizePolicy(QSizePolicy::Ignored, l->sizePolicy().verticalPolicy());
        l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 12);
    }
    // A row's last label runs to the right edge.
    QGridLayout* g = fieldsLayout();
    for (QLabel* l : {lblNomeCliente, lblNomeRepre, lblNomeTransp, lblDescTipoVenda, lblDescCondEntrega, lblDescCondPag,
                      lblCadastro, lblDescricao, lblDescUnidMedida, lblDescEndEntrega, lblDescEndCobranca}) {
        // A grid layout cannot change the span of an item already placed, so the label is taken
        // out and added again at the same cell, with -1 as the column span to reach the right
        // edge. The position must be read first, because after removeWidget the label has no
        // index. lblDescProcedencia is missing from this list since another caption and label
        // stand to its right.
        int row = 0, col = 0, rows = 0, cols = 0;
        g->getItemPosition(g->indexOf(l), &row, &col, &rows, &cols);
        g->removeWidget(l);
        g->addWidget(l, row, col, 1, -1);
    }
    // Gives the spare width to the last column, which the widened labels reach into, so the boxes
    // do not grow with the window.
    g->setColumnStretch(g->columnCount() - 1, 1);
}

// kind() and code() read the boxes at the moment of the call. Any look-up by customer therefore
// follows what is on the screen, and loadHeader has to set both boxes before the names or the grid
// are refreshed.
QString BudgetEntryScreen::kind() const { return txtTipoEmpresaInicial->currentText(); }
QString BudgetEntryScreen::code() const { return txtCodigoEmpresaInicial->text(); }

void BudgetEntryScreen::pick(QWidget* box, const QString& title, const QString& sql) {
    ShowPickList({title, sql}, box);
}

// ---------------------------------------------------------------------------
// Opening and clearing
void BudgetEntryScreen::prepareScreen() {
    // Runs at opening and again from clearFields, so it must be repeatable: the lists are rebuilt
    // from scratch, and the two control rows are inserted only when absent or, for the flags,
    // updated when they differ.
    Database& db = Session.db();
    // Each step on its own: a locked row is reported and the next step runs.
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const KpxError& e) {
            Trap(e, TrapKind::Screen);
        }
    };
    // The currency and the dates are read outside step, so a failure here leaves the method at
    // once and the lists and control rows below are not touched.
    const QString moeda = GetDefaultCurrency();
    txtMoeda->setText(moeda);
    nameTotalsCurrency(moeda);
    const QDate today = GetServerDate().date();
    txtEmissao->setValue(today.toString(QStringLiteral("ddMMyyyy")));
    // The proposed delivery date is today on the server plus the customer's days to delivery: with
    // 10 days on 25/03/2024 the box shows 04/04/2024. No working-day test is made here;
    // checkDataOrc makes it when the date is confirmed.
    txtDataOrc->setValue(today.addDays(hdr_.prazoEntrega).toString(QStringLiteral("ddMMyyyy")));

    // Clearing a combo box and adding the first item both change the text shown, so the text is
    // remembered before and restored after. Without this a reload would replace the user's choice
    // with the first code of the list.
    auto fill = [&](QComboBox* c, const QString& sql) {
        const QString text = c->currentText();
        c->clear();
        for (Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext()) c->addItem(rs.text(0));
        c->setCurrentText(text);
    };
    step([&] { fill(txtTipoVenda, " SELECT ATPVE_CODIGO FROM GRLATPVE ORDER BY 1"); });
    step([&] { fill(txtCondEntrega, " SELECT COND_ENTR_VENDA FROM GRLACETR ORDER BY 1"); });
    step([&] {
        fill(txtCondPag, " SELECT ACPAG_PRAZO_PAG FROM GRLACPAG WHERE ACPAG_EMPRESA = " + q(Session.CompanyCode) +
                             " AND ACPAG_UNIDADE = " + q(Session.UnitCode) + " ORDER BY ACPAG_PRAZO_PAG");
    });

    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    const QString apl = q(budget::kOpenApplication);
    // A row another station inserted first counts as present.
    auto insert = [&db](const QString& sql) {
        try {
            db.execute(sql);
        } catch (const KpxError& e) {
            if (e.number != ErrDuplicateKey) throw;
        }
    };
    // The application row is created once and left as it is afterwards, whatever its contents. The
    // return leaves this step alone, so the permission flags below are still looked at.
    step([&] {
        if (db.openRecordset(" SELECT AAPLC_CODIGO FROM GRLAAPLC WHERE AAPLC_CODIGO = " + apl + " ORDER BY AAPLC_CODIGO").first())
            return;
        insert(" INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_DESTINO, AAPLC_DATA_CAD, AAPLC_DATA_INI, "
               " AAPLC_DATA_ATU, AAPLC_DATA_ENC, AAPLC_MATR_ENC, AAPLC_STATUS, AAPLC_ENCERRADA, AAPLC_ORIGEM, "
               " AAPLC_TIPO_EMPR, AAPLC_COD_EMPR, AAPLC_END_ENTR, AAPLC_END_COBR, AAPLC_ABREVIADA) VALUES (" +
               apl + ", " + q(PadRight(QStringLiteral("ORCAMENTO DE VENDAS"), 55)) + ", '  ', " + q(day) + ", " + q(day) +
               ", " + q(day) + ", '00000000', " + q(QString(15, QLatin1Char(' '))) + ", 'A', 'N', 'I', " +
               q(Session.CompanyType) + ", " + q(Session.CompanyPartnerCode) + ", '00', '00', " +
               q(PadRight(QStringLiteral("ORCAMENTO DE VENDAS"), 20)) + ")");
    });
    static const char* flags[] = {"TRN", "OC", "OP", "MSV", "RC", "TS", "SM", "PED", "NFF", "CST", "ENT", "SAI", "CPG",
                                  "CRB", "CTB", "ORC", "ATV"};
    step([&] {
        const QString key = " WHERE AAPDT_EMPRESA = " + q(Session.CompanyCode) + " AND AAPDT_UNIDADE = " +
                            q(Session.UnitCode) + " AND AAPDT_APLICACAO = " + apl;
        // The three lists grow in step, one entry per flag, with 'S' for ORC and 'N' for the rest.
        // The INSERT pairs cols with wanted purely by position, so both must keep the same order;
        // sets holds the same pairs as "AAPDT_PERMITE_TRN = 'N'" for the UPDATE.
        QStringList cols, wanted, sets;
        for (const char* f : flags) {
            const QString col = QStringLiteral("AAPDT_PERMITE_") + QLatin1String(f);
            const QString v = qstrcmp(f, "ORC") == 0 ? QStringLiteral("S") : QStringLiteral("N");
            cols << col;
            wanted << v;
            sets << col + " = '" + v + "'";
        }
        Recordset rs = db.openRecordset(" SELECT AAPDT_APLICACAO, " + cols.join(", ") + " FROM GRLAAPDT" + key +
                                        " ORDER BY AAPDT_APLICACAO");
        if (rs.first()) {
            // Budgets only: written when a flag differs, so a normal opening writes nothing.
            bool differs = false;
            // Compares each stored flag, trimmed, with the wanted one. A single difference, a
            // blank flag included, makes the UPDATE rewrite the whole set.
            for (int i = 0; i < cols.size(); ++i)
                if (rs.text(cols.at(i)).trimmed() != wanted.at(i)) differs = true;
            rs.close();
            if (differs) db.execute(" UPDATE GRLAAPDT SET " + sets.join(", ") + key);
            return;
        }
        rs.close();
        insert(" INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_TIPO, AAPDT_TOPICO, "
               " AAPDT_CENTRO, AAPDT_LIMITE_CONS, " + cols.join(", ") + ") VALUES (" + q(Session.CompanyCode) + ", " +
               q(Session.UnitCode) + ", " + apl + ", ' ', '   ', " + q(QString(15, QLatin1Char(' '))) + ", ' ', '" +
               wanted.join("', '") + "')");
    });
}

// Loads the company's sales defaults. The three hdr_ values are replaced on every call, while the
// carrier and address boxes are filled only when blank, so typed codes stay. Returns false when
// the company and unit have no row or an error occurred; a missing row shows no message.
bool BudgetEntryScreen::loadSalesParameters() {
    bool found = false;
    try {
        Recordset rs = Session.db().openRecordset(
            " SELECT COND_MONT_PEDIDO, VIA_TRANSPORTE, TIPO_MERCADO, TRANSPORTADORA, END_ENTR_PEDIDO, END_COBR_PEDIDO "
            " FROM GRLAPPED WHERE EMPRESA = " + q(Session.CompanyCode) + " AND UNIDADE = " + q(Session.UnitCode));
        if (rs.first()) {
            hdr_.condMont = rs.text("COND_MONT_PEDIDO");
            hdr_.condTrns = rs.text("VIA_TRANSPORTE");
            hdr_.tipo = rs.text("TIPO_MERCADO");
            if (txtCodigoTransportadora->text().trimmed().isEmpty())
                txtCodigoTransportadora->setText(rs.text("TRANSPORTADORA"));
            if (txtEndEntrega->text().trimmed().isEmpty()) txtEndEntrega->setText(rs.text("END_ENTR_PEDIDO"));
            if (txtEndCobranca->text().trimmed().isEmpty()) txtEndCobranca->setText(rs.text("END_COBR_PEDIDO"));
            found = true;
        }
        lblNomeTransp->setText(M::GetPartnerDescription(QStringLiteral("T"), txtCodigoTransportadora->text(), QString()));
    } catch (const KpxError& e) {
        if (e.number != ErrNoCurrentRecord) {
            ShowError(e, QStringLiteral("Erro obtendo parametros de vendas para a Empresa/Unidade: ") + Session.CompanyCode +
                             QStringLiteral("/") + Session.UnitCode);
            // A failure other than "no current record" closes the main window after the message,
            // not just this screen.
            UnloadMainWindow();
        }
    }
    return found;
}

// The six labels in the one form the field checks show: the partners' legal
// names and the full descriptions (a budget loaded, browsed or saved reads
// alike; the label runs to the window's right edge and has their room).
void BudgetEntryScreen::refreshDescriptions() {
    // Works from the boxes as they stand, so whoever loads or clears the header has to do that
    // first. Nothing is validated here.
    const QString full;
    lblNomeCliente->setText(M::GetPartnerDescription(kind(), code(), full));
    lblNomeRepre->setText(M::GetPartnerDescription(QStringLiteral("R"), txtCodigoRepresentante->text(), full));
    lblNomeTransp->setText(M::GetPartnerDescription(QStringLiteral("T"), txtCodigoTransportadora->text(), full));
    lblDescTipoVenda->setText(M::GetTypeOfSaleDescription(txtTipoVenda->currentText(), full));
    lblDescCondEntrega->setText(M::GetDeliveryTermsDescription(txtCondEntrega->currentText(), full));
    lblDescCondPag->setText(M::GetPaymentTermsDescription(Session.CompanyCode, Session.UnitCode, txtCondPag->currentText(), full));
}

void BudgetEntryScreen::loadBudgetGrid() {
    budget::LoadBudgetGrid(gridView(this), txtPedido->text(), kind(), code());
}

// The order matters. The carrier is cleared before loadSalesParameters, which fills blank boxes
// only, so the company's default carrier comes back. The address boxes are blanked after that call
// and get their defaults again when checkPedido next loads the parameters. prepareScreen then sets
// currency and dates anew, and the grid comes last because it is read with the number and customer
// now cleared.
void BudgetEntryScreen::clearFields() {
    for (QLineEdit* e : {txtPedido, txtCodigoEmpresaInicial, txtCodigoRepresentante, txtCodigoTransportadora}) e->clear();
    txtTipoEmpresaInicial->setCurrentText(QString());
    for (QLabel* l : {lblNomeCliente, lblCadastro, lblTotal, lblTotalDesc, lblTotalPedido}) l->clear();
    underValidation([this] {
        for (QComboBox* c : {txtTipoVenda, txtCondEntrega, txtCondPag}) c->setCurrentText(QString());
    });
    loadSalesParameters();
    refreshDescriptions();
    for (QLineEdit* e : {txtLinha, txtCodigoItem, txtRevisao, txtQuantidade, txtPercDesc, txtValorUnit, txtEndEntrega,
                         txtEndCobranca})
        e->clear();
    for (QLabel* l : {txtEntrega, lblDescricao, lblDescProcedencia, lblDescUnidMedida, lblDescEndEntrega, lblDescEndCobranca})
        l->clear();
    prepareScreen();
    loadBudgetGrid();
}

// ---------------------------------------------------------------------------
// Header
QString BudgetEntryScreen::headerColumns() const {
    // One column list serves both checkPedido and readAdjacent, and loadHeader reads the row by
    // column name, so a column removed here fails in both. Those loadHeader does not use itself
    // are still part of the row it hands to RegisteredCaption.
    return QStringLiteral(
        " APECD_PEDIDO, APECD_TIPO_CLI, APECD_CLIENTE, APECD_REPRE, APECD_TRANSP, APECD_COND_PGTO, APECD_COND_ENTR, "
        " APECD_DESTINO, APECD_DATA_EMISSAO, APECD_MATR_EMISSAO, APECD_DATA_CADAST, APECD_TABELA_PRECO, APECD_COND_MONT, "
        " APECD_COND_TRNS, APECD_REDESPACHO, APECD_DESCONTO, APECD_TIPO, APECD_MERCADO ");
}

// Spreads a stored header over the boxes and hdr_. Names, descriptions and the grid are left to
// the caller, and the commission and days to delivery are not touched, because they come from the
// customer, item or delivery.
void BudgetEntryScreen::loadHeader(const Recordset& rs) {
    txtPedido->setText(rs.text("APECD_PEDIDO"));
    txtTipoEmpresaInicial->setCurrentText(rs.text("APECD_TIPO_CLI"));
    txtCodigoEmpresaInicial->setText(rs.text("APECD_CLIENTE"));
    txtCodigoRepresentante->setText(rs.text("APECD_REPRE"));
    txtCodigoTransportadora->setText(rs.text("APECD_TRANSP"));
    txtCondPag->setCurrentText(rs.text("APECD_COND_PGTO"));
    txtCondEntrega->setCurrentText(rs.text("APECD_COND_ENTR"));
    txtTipoVenda->setCurrentText(rs.text("APECD_DESTINO"));
    txtEmissao->setValue(DdMmYyyy(rs.text("APECD_DATA_EMISSAO")));
    lblCadastro->setText(budget::RegisteredCaption(rs));
    hdr_.tabelaPreco = rs.text("APECD_TABELA_PRECO");
    hdr_.condMont = rs.text("APECD_COND_MONT");
    hdr_.condTrns = rs.text("APECD_COND_TRNS");
    hdr_.redespacho = rs.text("APECD_REDESPACHO");
    hdr_.descontoCab = rs.money("APECD_DESCONTO");
    hdr_.tipo = rs.text("APECD_TIPO");
    hdr_.mercado = rs.text("APECD_MERCADO");
}

// Decides between a new and an existing budget. A blank number means a new one; otherwise the
// number is zero-filled to ten digits ("123" becomes "0000000123") and must exist. On Enter the
// stored header replaces the boxes and the next free line is proposed; in a validation run the
// header is only confirmed to exist, so edited terms survive until they are written.
void BudgetEntryScreen::checkPedido() {
    hdr_.novo = false;
    // Done before loadHeader, so that for an existing budget the stored header values replace
    // these defaults and not the other way round.
    if (!validating()) loadSalesParameters();
    QString text = txtPedido->text();
    StripQuotes(text);
    if (text.trimmed().isEmpty()) {
        refreshDescriptions();
        loadBudgetGrid();
        // This flag lets checkCodigoEmpresa copy the customer's usual terms into the header. It is
        // cleared on entry and set in this branch alone, so an existing budget keeps the terms it
        // was stored with.
        hdr_.novo = true;
        if (!validating()) txtTipoEmpresaInicial->setFocus();
        return;
    }
    txtPedido->setText(ZeroFill(text.trimmed(), 10));
    Database& db = Session.db();
    const QString key = " WHERE APECD_EMPRESA = " + q(Session.CompanyCode) + " AND APECD_UNIDADE = " +
                        q(Session.UnitCode) + " AND APECD_PEDIDO = " + q(txtPedido->text());
    try {
        Recordset rs = db.openRecordset(" SELECT " + headerColumns() + " FROM VNDYPECD" + key);
        if (!rs.first()) {
            cmdExcluir->setEnabled(false);
            cmdProrrogar->setEnabled(false);
            fail(txtPedido, u8("Orçamento não cadastrado. Corrija e tente novamente."));
            return;
        }
        if (!validating()) loadHeader(rs);
        rs.close();
        cmdExcluir->setEnabled(true);
        cmdProrrogar->setEnabled(true);
        refreshDescriptions();
        loadBudgetGrid();
        if (validating()) return;
        // Line numbers are two-digit text with leading zeros, so the greatest text is also the
        // greatest number. A budget without lines gives NULL and starts at "01"; otherwise "07"
        // leads to "08".
        const auto max = db.scalar(" SELECT MAX(APEIT_LINHA) FROM VNDYPEIT WHERE APEIT_EMPRESA = " + q(Session.CompanyCode) +
                                   " AND APEIT_UNIDADE = " + q(Session.UnitCode) + " AND APEIT_PEDIDO = " +
                                   q(txtPedido->text()));
        if (!max || max->isNull() || max->toString().trimmed().isEmpty()) {
            txtLinha->setText(QStringLiteral("01"));
        } else {
            const int nextLine = max->toString().trimmed().toInt() + 1;
            if (nextLine > 99) warn(u8("O número de linhas excede o permitido, verifique e corrija"));
            else txtLinha->setText(ZeroFill(QString::number(nextLine), 2));
        }
        txtLinha->setFocus();
    } catch (const KpxError& e) {
        // A locked header is reported and the number box marked as wrong. "No current record" is
        // passed over silently and any other error goes on to the caller.
        if (e.number == ErrRecordLocked) {
            MsgBox::show(kMsgRecordLocked, MsgButtons::Ok, MsgIcon::Exclamation);
            setError(txtPedido);
        } else if (e.number != ErrNoCurrentRecord) {
            throw;
        }
    }
}

void BudgetEntryScreen::checkTipoEmpresa() {
    const QString t = txtTipoEmpresaInicial->currentText();
    if (t.trimmed().isEmpty()) {
        warn(u8("Tipo da Empresa inválido, não pode estar em branco"));
        txtTipoEmpresaInicial->setFocus();
        return;
    }
    // The length test is needed besides contains, which looks for a substring: "FT" occurs inside
    // "CFTRO" and would otherwise be taken as a valid type.
    if (t.size() != 1 || !QStringLiteral("CFTRO").contains(t)) {
        warn(u8("Tipo da Empresa inválido, deve ser C-Cliente, F-Fornecedor, T-Transportadora, R-Representante ou O-Outros "));
        txtTipoEmpresaInicial->setFocus();
        return;
    }
    if (!validating()) txtCodigoEmpresaInicial->setFocus();
}

// Checks the customer in stages: the partner must exist, must have commercial parameters for this
// company and unit, must have a credit situation that allows orders and must have a market. An
// inactive partner brings a warning and does not stop the entry. For a new budget the customer's
// terms are copied into the header on the way.
void BudgetEntryScreen::checkCodigoEmpresa() {
    lblNomeCliente->clear();
    Currency n;
    if (!typedNumber(txtCodigoEmpresaInicial->text(), &n, 0)) {
        fail(txtCodigoEmpresaInicial, u8("Código inválido, deve ser numérico e entre 1 e 99999, inclusive."));
        return;
    }
    QString k = txtTipoEmpresaInicial->currentText();
    StripQuotes(k);
    // Forces the type to exactly one character before it is used as a key: "CF" becomes "C", and a
    // blank type becomes one space, which then has to match a stored partner like any other.
    k = (k + QStringLiteral(" ")).left(1);
    txtTipoEmpresaInicial->setCurrentText(k);
    QString c = txtCodigoEmpresaInicial->text();
    StripQuotes(c);
    txtCodigoEmpresaInicial->setText(ZeroFill(c, 5));
    Database& db = Session.db();
    Recordset rs = db.openRecordset(" SELECT AEMPR_RAZAO_SOCIAL, AEMPR_STATUS, AEMPR_REPR FROM SUPAEMPR WHERE AEMPR_TIPO = " +
                                    q(kind()) + " AND AEMPR_CODIGO = " + q(code()));
    if (!rs.first()) {
        fail(txtCodigoEmpresaInicial, u8("Empresa não cadastrada. Verifique e corrija"));
        return;
    }
    lblNomeCliente->setText(rs.text("AEMPR_RAZAO_SOCIAL"));
    // The customer's usual representative is taken over only into a blank box. This has to happen
    // before the representative's name is looked up further down.
    if (txtCodigoRepresentante->text().trimmed().isEmpty()) txtCodigoRepresentante->setText(rs.text("AEMPR_REPR"));
    const QString status = rs.text("AEMPR_STATUS");
    rs.close();
    if (M::IsPartnerInactive(status)) warn(u8("Atenção, Empresa Inativa."));
    lblDescEndEntrega->setText(budget::PartnerAddressLine(kind(), code(), txtEndEntrega->text()));
    lblDescEndCobranca->setText(budget::PartnerAddressLine(kind(), code(), txtEndCobranca->text()));
    lblNomeRepre->setText(M::GetPartnerDescription(QStringLiteral("R"), txtCodigoRepresentante->text(), QString()));

    Recordset fd = db.openRecordset(
        " SELECT AEMFD_PERC_COMI, AEMFD_DESC_COMERCI, AEMFD_COND_PGTO, AEMFD_COND_FRETE, AEMFD_PRAZO_ENTR, "
        " AEMFD_TABELA_PRECO, AEMFD_COD_TRANSP, AEMFD_REDESPACHO, AEMFD_SITUACAO, AEMFD_DESTINO FROM VNDAEMFD "
        " WHERE AEMFD_EMPRESA = " + q(Session.CompanyCode) + " AND AEMFD_UNIDADE = " + q(Session.UnitCode) +
        " AND AEMFD_TIPO = " + q(kind()) + " AND AEMFD_CODIGO = " + q(code()));
    if (!fd.first()) {
        fail(txtCodigoEmpresaInicial, u8("Empresa não possui parâmetros para montagem do pedido. Verifique e corrija"));
        return;
    }
    // Read for existing budgets and in validation runs too, because the date proposals of this
    // screen depend on it. A NULL counts as zero days.
    hdr_.prazoEntrega = fd.isNull("AEMFD_PRAZO_ENTR") ? 0 : int(fd.integer("AEMFD_PRAZO_ENTR"));
    // Limited to a new budget and to a real entry, since otherwise the customer's defaults would
    // overwrite terms that were stored or typed. While the budget is still unsaved, confirming the
    // customer code again copies them again.
    if (!validating() && hdr_.novo) {
        hdr_.comissao = fd.money("AEMFD_PERC_COMI");
        hdr_.descontoCab = fd.money("AEMFD_DESC_COMERCI");
        hdr_.tabelaPreco = fd.text("AEMFD_TABELA_PRECO");
        hdr_.redespacho = fd.text("AEMFD_REDESPACHO");
        txtCodigoTransportadora->setText(fd.text("AEMFD_COD_TRANSP"));
        txtTipoVenda->setCurrentText(fd.text("AEMFD_DESTINO"));
        txtCondEntrega->setCurrentText(fd.text("AEMFD_COND_FRETE"));
        txtCondPag->setCurrentText(fd.text("AEMFD_COND_PGTO"));
    }
    const QString situacao = fd.text("AEMFD_SITUACAO");
    fd.close();
    // There is no return here: the delivery date and the market are still worked out although the
    // box is now in error. The errorOf test at the end is what keeps the focus from moving on.
    if (!M::CreditAllowsOrders(situacao))
        fail(txtCodigoEmpresaInicial, u8("Atenção, situação de crédito não permite inclusão de pedidos de venda."));
    if (!validating())
        txtDataOrc->setValue(GetServerDate().date().addDays(hdr_.prazoEntrega).toString(QStringLiteral("ddMMyyyy")));
    Recordset df = db.openRecordset(" SELECT AEMDF_MERCADO FROM VNDAEMDF WHERE AEMDF_TIPO = " + q(kind()) +
                                    " AND AEMDF_CODIGO = " + q(code()));
    if (!df.first()) {
        fail(txtCodigoEmpresaInicial,
             u8("Empresa não possui parâmetro de Mercado para montagem do pedido. Verifique e corrija"));
        return;
    }
    if (!validating() && hdr_.novo) hdr_.mercado = df.text("AEMDF_MERCADO");
    if (!errorOf(txtCodigoEmpresaInicial) && !validating()) txtEmissao->setFocus();
}

void BudgetEntryScreen::checkEmissao() {
    const QDate d = TypedDate(txtEmissao->value());
    if (!d.isValid()) {
        fail(txtEmissao, u8("Data inválida. Corrija e tente novamente."));
        return;
    }
    txtEmissao->setValue(d.toString(QStringLiteral("ddMMyyyy")));
    // Compared with the server's date, so a workstation clock that runs ahead does not let a
    // future issue date through.
    if (d > GetServerDate().date()) {
        fail(txtEmissao, u8("Data deverá ser menor ou igual a hoje. Corrija e tente novamente."));
        return;
    }
    const QString ymd = d.toString(QStringLiteral("yyyyMMdd"));
    // A date is accepted only when GetWorkingDay gives the same date back. checkDataOrc applies
    // this test to new deliveries.
    if (M::GetWorkingDay(QStringLiteral("A"), ymd) != ymd) {
        fail(txtEmissao, u8("Data improdutiva. Corrija e tente novamente."));
        return;
    }
    next(txtEmissao);
}

// Shared by the representative and the carrier. The type letter selects both the partner searched
// for and the wording of the messages. The code is zero-filled to five digits before the search,
// so "42" is looked up as "00042".
void BudgetEntryScreen::checkPartner(QLineEdit* box, QLabel* name, const QString& k) {
    const bool rep = k == QLatin1String("R");
    name->clear();
    Currency n;
    if (!typedNumber(box->text(), &n, 0)) {
        fail(box, u8("Código inválido, deve ser numérico e entre 1 e 99999, inclusive."));
        return;
    }
    QString c = box->text();
    StripQuotes(c);
    box->setText(ZeroFill(c, 5));
    Recordset rs = Session.db().openRecordset(" SELECT AEMPR_RAZAO_SOCIAL, AEMPR_STATUS FROM SUPAEMPR WHERE AEMPR_TIPO = " +
                                              q(k) + " AND AEMPR_CODIGO = " + q(box->text()));
    if (!rs.first()) {
        fail(box, rep ? u8("Representante não cadastrado. Verifique e corrija")
                      : u8("Transportadora não cadastrada. Verifique e corrija"));
        return;
    }
    name->setText(rs.text("AEMPR_RAZAO_SOCIAL"));
    const QString status = rs.text("AEMPR_STATUS");
    rs.close();
    // An inactive partner is reported but accepted, as for the customer; only a missing one blocks
    // the box.
    if (M::IsPartnerInactive(status)) warn(rep ? u8("Atenção, Representante inativo.") : u8("Atenção, Transportadora inativa."));
    next(box);
}

void BudgetEntryScreen::checkCodeCombo(QComboBox* box) {
    // One check serves three combo boxes, and the box passed in selects the label, the messages
    // and the look-up. Everything that is not the sale type or the delivery terms is treated as
    // payment terms, so a fourth box would need its own branch.
    QLabel* label = box == txtTipoVenda ? lblDescTipoVenda : box == txtCondEntrega ? lblDescCondEntrega : lblDescCondPag;
    label->clear();
    if (box->currentText().trimmed().isEmpty()) {
        fail(box, box == txtTipoVenda     ? u8("Tipo de Venda deverá ser informado")
                  : box == txtCondEntrega ? u8("Condição de Entrega deverá ser informada")
                                          : u8("Condição de Pagamento deverá ser informada"));
        return;
    }
    QString t = box->currentText();
    StripQuotes(t);
    // These codes are two characters wide. "A" is padded to "A " and "ABC" cut to "AB", so the
    // look-up and the write both get a code of the full width.
    box->setCurrentText((t + QStringLiteral("  ")).left(2));
    const QString c = box->currentText();
    if (box == txtTipoVenda) {
        if (M::TypeOfSaleMissing(c)) return fail(box, u8("Tipo de Venda inválido, verifique e corrija"));
        label->setText(M::GetTypeOfSaleDescription(c, QString()));
    } else if (box == txtCondEntrega) {
        if (M::DeliveryTermsMissing(c)) return fail(box, u8("Condição de Entrega inválida, verifique e corrija"));
        label->setText(M::GetDeliveryTermsDescription(c, QString()));
    } else {
        if (M::PaymentTermsMissing(Session.CompanyCode, Session.UnitCode, c))
            return fail(box, u8("Condição de Pagamento inválida, verifique e corrija"));
        label->setText(M::GetPaymentTermsDescription(Session.CompanyCode, Session.UnitCode, c, QString()));
    }
    if (!validating()) {
        if (box == txtCondPag) txtLinha->setFocus();
        else next(box);
    }
}

// ---------------------------------------------------------------------------
// Lines and deliveries
void BudgetEntryScreen::checkLinha() {
    // Forgets the application of the previous line, so nothing of it remains when the number typed
    // is wrong or belongs to a new line.
    ln_.aplicacao.clear();
    QString t = txtLinha->text();
    StripQuotes(t);
    Currency n;
    if (t.trimmed().isEmpty()) return fail(txtLinha, u8("Número de linha inválido, não pode estar em branco."));
    // A line is "01" to "99": a whole number; the box shows it as stored.
    if (!typedNumber(t, &n, 0) || n > Currency::fromInt(99))
        return fail(txtLinha, u8("Número de linha inválido, tem que ser númerico."));
    if (n < Currency::fromInt(1)) return fail(txtLinha, u8("Número de linha inválido, tem que ser maior que zero."));
    // Decimals were refused above, so dividing the raw value by the scale gives the whole line
    // number exactly: "7" is shown and searched for as "07".
    txtLinha->setText(ZeroFill(QString::number(n.raw() / Currency::kScale), 2));
    Recordset rs = Session.db().openRecordset(
        " SELECT APEIT_COD_ITEM, APEIT_REV_ITEM, APEIT_APLICACAO FROM VNDYPEIT WHERE APEIT_EMPRESA = " +
        q(Session.CompanyCode) + " AND APEIT_UNIDADE = " + q(Session.UnitCode) + " AND APEIT_PEDIDO = " +
        q(txtPedido->text()) + " AND APEIT_LINHA = " + q(txtLinha->text()));
    if (!rs.first()) {
        cmdExcluirItem->setEnabled(false);
        cmdObsLinha->setEnabled(false);
    } else {
        ln_.aplicacao = rs.text("APEIT_APLICACAO");
        // On Enter the stored item and revision of the line replace those on the screen. In a
        // validation run they must not, or a changed item would be put back just before the write.
        if (!validating()) {
            txtCodigoItem->setText(rs.text("APEIT_COD_ITEM"));
            txtRevisao->setText(rs.text("APEIT_REV_ITEM"));
        }
        // Lines of any other application are refused. The return comes before the deletion and
        // observation buttons are enabled, so this check does not open those actions for such a
        // line.
        if (ln_.aplicacao.trimmed() != QLatin1String("ORCAMENTO"))
            return fail(txtLinha, u8("Aplicação inválida, verifique e corrija"));
        cmdExcluirItem->setEnabled(true);
        cmdObsLinha->setEnabled(true);
    }
    next(txtLinha);
}

void BudgetEntryScreen::checkItem() {
    lblDescricao->clear();
    lblDescProcedencia->clear();
    lblDescUnidMedida->clear();
    // Cleared before any look-up, so that a failed check does not leave the lot and multiple of
    // the previous item for checkQuantidade to apply.
    ln_.multiplo = Currency();
    ln_.lote = Currency();
    QString t = txtCodigoItem->text();
    if (t.trimmed().isEmpty()) return fail(txtCodigoItem, u8("Código de item inválido, não pode estar em branco."));
    StripQuotes(t);
    // Item codes are searched for padded to 16 characters, and the padded text is also put back in
    // the box so the later steps work with the same key.
    txtCodigoItem->setText(PadRight(t, 16));
    const QString item = q(txtCodigoItem->text());
    Database& db = Session.db();
    // The item must have a row in all three joined tables for this company and unit. It is dropped
    // when its origin is of type 'X' or its document status is inactive, and that status must also
    // permit orders. One query makes all these tests, so a single message covers every reason.
    Recordset rs = db.openRecordset(
        " SELECT AITCD_COD_ITEM AS COD_ITEM, AITCD_DESCRICAO AS DESCRICAO, AITCD_UNID_MEDIDA AS UNID_MEDIDA, "
        " AITDT_PROCEDENCIA AS PROCEDENCIA, AITDT_RV_LIB AS RV_LIB, APEST_PED_MULTIPLO AS PED_MULTIPLO, "
        " APEST_LT_ECONOMICO AS LT_ECONOMICO FROM ADMAPEST, ENGAITDT, ENGAITCD "
        " WHERE ENGAITCD.AITCD_COD_ITEM = " + item +
        " AND NOT EXISTS (SELECT 1 FROM GRLAPROC WHERE APROC_CODIGO = ENGAITDT.AITDT_PROCEDENCIA AND APROC_TIPO = 'X') "
        " AND NOT EXISTS (SELECT 1 FROM GRLASTDC WHERE ASTDC_CODIGO = ENGAITCD.AITCD_STS_DOCUM AND ASTDC_INATIVO = 'S') "
        " AND EXISTS (SELECT 1 FROM GRLASTDC WHERE ASTDC_CODIGO = ENGAITCD.AITCD_STS_DOCUM AND ASTDC_PERMITE_PED = 'S') "
        " AND ENGAITDT.AITDT_EMPRESA = " + q(Session.CompanyCode) + " AND ENGAITDT.AITDT_UNIDADE = " +
        q(Session.UnitCode) + " AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
        " AND ADMAPEST.APEST_EMPRESA = ENGAITDT.AITDT_EMPRESA AND ADMAPEST.APEST_UNIDADE = ENGAITDT.AITDT_UNIDADE "
        " AND ADMAPEST.APEST_COD_ITEM = ENGAITDT.AITDT_COD_ITEM ORDER BY 1");
    if (!rs.first())
        return fail(txtCodigoItem, u8("Código de item não cadastrado, inativo ou fantasma, verifique e corrija"));
    lblDescricao->setText(rs.text("DESCRICAO"));
    lblDescProcedencia->setText(rs.text("PROCEDENCIA"));
    lblDescUnidMedida->setText(rs.text("UNID_MEDIDA"));
    ln_.multiplo = rs.money("PED_MULTIPLO");
    ln_.lote = rs.money("LT_ECONOMICO");
    // The released revision fills only a blank box; a revision typed, picked or loaded with the
    // line is kept.
    if (txtRevisao->text().trimmed().isEmpty()) txtRevisao->setText(rs.text("RV_LIB"));
    rs.close();
    // An item without a cost row is refused. The descriptions and limits are already loaded by
    // then, so the user can see which item the message is about.
    if (!db.openRecordset(" SELECT ADCIT_COD_ITEM FROM CSTADCIT WHERE ADCIT_EMPRESA = " + q(Session.CompanyCode) +
                          " AND ADCIT_UNIDADE = " + q(Session.UnitCode) + " AND ADCIT_COD_ITEM = " + item)
             .first())
        return fail(txtCodigoItem, u8("Código de item não possui dados de custos, verifique e corrija"));
    if (!validating()) {
        // Starts the line with the header's discount. For a new delivery readItemPrice may replace
        // it with the item's own.
        txtPercDesc->setText(plainNumber(hdr_.descontoCab));
        txtDataOrc->setFocus();
    }
}

QString BudgetEntryScreen::deliveryColumns() const {
    // The delivery number has to stay the first column, because the query in checkDataOrc ends its
    // ordering with "1 DESC", which sorts by column position.
    return QStringLiteral(
        " APEPC_PARCELA, APEPC_DATA_PREV, APEPC_QTD_PEDIDA, APEPC_PERC_DESCONT, APEPC_MOEDA, APEPC_VALOR_ENC, "
        " APEPC_PERC_COMI, APEPC_STATUS, APEPC_QTD_ENTREGUE, APEPC_LOC_ENTREGA, APEPC_LOC_COBRANCA ");
}

// Replaces the delivery boxes with the stored row. The quantity is shown with three decimals and
// the discount and price with two, matching the limits their checks apply.
void BudgetEntryScreen::loadDeliveryRow(const Recordset& rs) {
    txtEntrega->setText(rs.text("APEPC_PARCELA"));
    txtDataOrc->setValue(DdMmYyyy(rs.text("APEPC_DATA_PREV")));
    txtQuantidade->setText(FormatNumber(rs.money("APEPC_QTD_PEDIDA"), QStringLiteral("##,###,##0.000")));
    txtPercDesc->setText(FormatNumber(rs.money("APEPC_PERC_DESCONT"), QStringLiteral("##,###,##0.00")));
    txtMoeda->setText(rs.text("APEPC_MOEDA"));
    txtValorUnit->setText(FormatNumber(rs.money("APEPC_VALOR_ENC"), QStringLiteral("##,###,##0.00")));
    // The commission has no box of its own and saveData takes it from hdr_, so it must be brought
    // along here for an altered delivery to be written with the commission it already had.
    hdr_.comissao = rs.money("APEPC_PERC_COMI");
    ln_.status = rs.text("APEPC_STATUS");
    ln_.qtdEntregue = rs.money("APEPC_QTD_ENTREGUE");
    txtEndEntrega->setText(rs.text("APEPC_LOC_ENTREGA"));
    txtEndCobranca->setText(rs.text("APEPC_LOC_COBRANCA"));
}

// Finds the delivery by its date, not by its number. A date already used by the line loads that
// delivery for alteration or deletion; an unused date becomes a new delivery with the next number.
// The number shown in txtEntrega is therefore a result of this check, and saveData and remove rely
// on it.
void BudgetEntryScreen::checkDataOrc() {
    const QDate d = TypedDate(txtDataOrc->value());
    if (!d.isValid()) return fail(txtDataOrc, u8("Data inválida. Corrija e tente novamente."));
    txtDataOrc->setValue(d.toString(QStringLiteral("ddMMyyyy")));
    const QString ymd = d.toString(QStringLiteral("yyyyMMdd"));
    Database& db = Session.db();
    const QString lineKey = " WHERE APEPC_EMPRESA = " + q(Session.CompanyCode) + " AND APEPC_UNIDADE = " +
                            q(Session.UnitCode) + " AND APEPC_PEDIDO = " + q(txtPedido->text()) +
                            " AND APEPC_LINHA = " + q(txtLinha->text());
    bool isNew = false;
    if (!db.openRecordset(" SELECT APEPC_PARCELA FROM VNDYPEPC" + lineKey).first()) {
        txtEntrega->setText(QStringLiteral("001"));
        isNew = true;
    } else {
        // Two deliveries of a line can share a date after a postponement:
        // the one on the screen stays the one shown.
        Recordset rs = db.openRecordset(" SELECT " + deliveryColumns() + " FROM VNDYPEPC" + lineKey +
                                        " AND APEPC_DATA_PREV = " + q(ymd) +
                                        " ORDER BY CASE WHEN APEPC_PARCELA = " + q(txtEntrega->text()) +
                                        " THEN 0 ELSE 1 END, 1 DESC");
        if (!rs.first()) {
            rs.close();
            // The query above found deliveries for this line, so a NULL here means they were
            // deleted in between, and numbering starts again at "001". Normally the highest number
            // is raised by one: "004" leads to "005".
            const auto max = db.scalar(" SELECT MAX(APEPC_PARCELA) FROM VNDYPEPC" + lineKey);
            if (!max || max->isNull()) {
                txtEntrega->setText(QStringLiteral("001"));
            } else {
                const int nextDelivery = max->toString().trimmed().toInt() + 1;
                if (nextDelivery > 999)
                    return fail(txtDataOrc, u8("O número de entregas excede o permitido, verifique e corrija"));
                txtEntrega->setText(ZeroFill(QString::number(nextDelivery), 3));
            }
            isNew = true;
        } else {
            // Loading is skipped in a validation run, where it would replace the quantity,
            // discount and price just typed with the stored ones.
            if (!validating()) loadDeliveryRow(rs);
            rs.close();
            lblDescEndEntrega->setText(budget::PartnerAddressLine(kind(), code(), txtEndEntrega->text()));
            lblDescEndCobranca->setText(budget::PartnerAddressLine(kind(), code(), txtEndCobranca->text()));
            // A delivery can be changed only while its status is open and nothing has been
            // delivered. Its date already exists, so "Incluir" goes off and "Alterar" comes on.
            // The two messages that follow tell an open delivery with a delivered quantity from
            // one whose status is no longer open.
            if (ln_.status == budget::kOpenStatus && ln_.qtdEntregue.isZero()) {
                cmdIncluir->setEnabled(false);
                for (QPushButton* b : {cmdAlterar, cmdProrrogar, cmdExcluir, cmdExcluirItem, cmdExcluirEnt, cmdObsLinha})
                    b->setEnabled(true);
                if (!validating()) txtQuantidade->setFocus();
                return;
            }
            if (ln_.status == budget::kOpenStatus)
                return fail(txtDataOrc, u8("Entrega efetuada não permite nenhuma operação, verifique e corrija"));
            return fail(txtDataOrc, u8("O status da entrega não permite nenhuma operação, verifique e corrija"));
        }
    }
    if (isNew) {
        ln_.status.clear();
        ln_.qtdEntregue = Currency();
        // Only new deliveries must fall on a working day. An existing one has returned above, so a
        // delivery stored on another day can still be altered or deleted.
        if (M::GetWorkingDay(QStringLiteral("A"), ymd) != ymd)
            return fail(txtDataOrc, u8("Data improdutiva. Corrija e tente novamente."));
        // Set before the validating() test on purpose: after a refused write, save calls recheck
        // on the date to get these buttons back without the price look-up below.
        cmdIncluir->setEnabled(true);
        cmdAlterar->setEnabled(false);
        cmdExcluirEnt->setEnabled(false);
        if (validating()) return;
        readItemPrice();
        txtQuantidade->setFocus();
    }
}

// Proposes currency and unit price for a new delivery from the customer's price table on the
// delivery date, and sometimes the item's commission and discount. Returns true when the table has
// a price. It overwrites the boxes, so it must not run once the user has typed a price.
bool BudgetEntryScreen::readItemPrice() {
    try {
        Database& db = Session.db();
        const QString item = q(PadRight(txtCodigoItem->text(), 16));
        Recordset vi = db.openRecordset(" SELECT AVITM_PERC_DESC, AVITM_PERC_COMI FROM VNDAVITM WHERE AVITM_EMPRESA = " +
                                        q(Session.CompanyCode) + " AND AVITM_UNIDADE = " + q(Session.UnitCode) +
                                        " AND AVITM_COD_ITEM = " + item);
        // The item's commission and discount are taken together, and only while no commission is
        // known. A customer with a commission of 5 thus keeps both that figure and the discount
        // already in the box.
        if (vi.first() && hdr_.comissao.isZero()) {
            hdr_.comissao = vi.money("AVITM_PERC_COMI");
            txtPercDesc->setText(plainNumber(vi.money("AVITM_PERC_DESC")));
        }
        vi.close();
        // Dates are stored as yyyymmdd text, where alphabetical order is also date order, so the
        // validity period can be compared as text. Both its first and its last day count as valid.
        const QString day = q(YyyyMmDd(txtDataOrc->value()));
        Recordset ti = db.openRecordset(
            " SELECT ATITM_MOEDA, ATITM_VALOR FROM VNDATITM WHERE ATITM_EMPRESA = " + q(Session.CompanyCode) +
            " AND ATITM_UNIDADE = " + q(Session.UnitCode) + " AND ATITM_COD_ITEM = " + item +
            " AND ATITM_TABELA_PRECO = " + q(hdr_.tabelaPreco) + " AND ATITM_DATA_INICIAL <= " + day +
            " AND ATITM_DATA_FIN >= " + day);
        if (ti.first()) {
            txtMoeda->setText(ti.text("ATITM_MOEDA"));
            txtValorUnit->setText(plainNumber(ti.money("ATITM_VALOR")));
            return true;
        }
        // Without a table price the box gets "0", which checkValorUnit refuses, so the user has to
        // type a price before the delivery can pass its checks.
        txtMoeda->setText(GetDefaultCurrency());
        txtValorUnit->setText(QStringLiteral("0"));
    } catch (const KpxError& e) {
        if (e.number != ErrNoCurrentRecord) ShowError(e, QStringLiteral("Erro obtendo preço do item"));
    }
    return false;
}

// Depends on ln_.lote and ln_.multiplo as loaded by checkItem, so it judges by the item checked
// last. A zero in either switches that rule off.
void BudgetEntryScreen::checkQuantidade() {
    Currency qtd;
    const TypedNumber read = ReadTypedNumber(txtQuantidade->text(), kQuantityDecimals, &qtd);
    // A quantity that the reader rejects as too large and one that can be read but lies above the
    // ceiling get the same message. The range test comes first, so such a number is not reported
    // as merely invalid.
    if (read == TypedNumber::OutOfRange || (read == TypedNumber::Ok && qtd > Currency::fromRaw(999999999990)))
        return fail(txtQuantidade, QStringLiteral("Quantidade excede a permitida. Verifique e corrija"));
    if (read != TypedNumber::Ok || qtd <= Currency())
        return fail(txtQuantidade, QStringLiteral("Quantidade inválida. Verifique e corrija"));
    // Neither of these two failures returns, so both rules are tested before the errorOf test ends
    // the check. With a lot of 50 and a multiple of 12, a quantity of 30 breaks both (30 is under
    // 50, and 30 leaves 6 over 12), while 60 passes both.
    if (ln_.lote > Currency() && qtd < ln_.lote)
        fail(txtQuantidade, u8("Quantidade inferior a lote econômico: ") +
                                FormatNumber(ln_.lote, QStringLiteral("##,###,##0.000")) + QStringLiteral(". Verifique e corrija"));
    if (ln_.multiplo > Currency() && (qtd < ln_.multiplo || !DecimalRemainder(qtd, ln_.multiplo).isZero()))
        fail(txtQuantidade, u8("Quantidade deverá ser múltipla a ") +
                                FormatNumber(ln_.multiplo, QStringLiteral("##,###,##0.000")) +
                                QStringLiteral(". Verifique e corrija"));
    if (errorOf(txtQuantidade)) return;
    txtQuantidade->setText(FormatNumber(qtd, QStringLiteral("##,###,##0.000")));
    next(txtQuantidade);
}

// Compares the typed discount with the limits of two tables for the item and the customer's price
// table. Exceeding either one is enough for a refusal.
bool BudgetEntryScreen::exceedsDiscountLimit() {
    try {
        Currency perc;
        typedNumber(txtPercDesc->text(), &perc, kPercentDecimals);
        for (const char* table : {"VNDADMQT", "VNDADMTB"}) {
            Recordset rs = Session.db().openRecordset(
                " SELECT DSCNT_MAX_PERM FROM " + QLatin1String(table) + " WHERE EMPRESA = " + q(Session.CompanyCode) +
                " AND UNIDADE = " + q(Session.UnitCode) + " AND CODIGO_ITEM = " + q(PadRight(txtCodigoItem->text(), 16)) +
                " AND TABELA_PRECO = " + q(hdr_.tabelaPreco));
            // A missing row and a stored zero both mean that this table sets no limit. With a
            // maximum of 10, a discount of 10 is allowed and 10,01 is not.
            const Currency max = rs.first() ? rs.money("DSCNT_MAX_PERM") : Currency();
            if (!max.isZero() && perc > max) return true;
        }
        return false;
    } catch (const KpxError& e) {
        ShowError(e, QStringLiteral("Erro verificando valor/percentual de desconto"));
        // When the limit cannot be read the discount counts as too high, so an error on the
        // database does not let an unchecked discount through.
        return true;
    }
}

void BudgetEntryScreen::checkPercDesc() {
    Currency perc;
    // Accepts 0 up to but not including 100; with two decimals the highest discount is 99,99. The
    // parse comes first in the condition, because perc means nothing when it fails.
    if (!typedNumber(txtPercDesc->text(), &perc, kPercentDecimals) || perc >= Currency::fromInt(100) || perc < Currency())
        return fail(txtPercDesc, QStringLiteral("Percentual de desconto inválido. Verifique e corrija"));
    // The box shows what is stored ("-0" is 0).
    txtPercDesc->setText(plainNumber(perc));
    if (exceedsDiscountLimit()) return fail(txtPercDesc, QStringLiteral("Percentual de desconto excede o permitido. Verifique e corrija"));
    next(txtPercDesc);
}

void BudgetEntryScreen::checkMoeda() {
    if (txtMoeda->text().trimmed().isEmpty()) return fail(txtMoeda, u8("Moeda inválida, não pode estar em branco"));
    QString t = txtMoeda->text();
    StripQuotes(t);
    // Currency codes are five characters wide, so "BRL" is padded with two spaces before the
    // look-up, and the padded text is what saveData reads from the box.
    txtMoeda->setText(PadRight(t, 5));
    if (!CurrencyExists(txtMoeda->text())) return fail(txtMoeda, u8("Moeda não cadastrada. Verifique e corrija"));
    next(txtMoeda);
}

void BudgetEntryScreen::checkValorUnit() {
    Currency v;
    // The column keeps two decimals: a value with more, or that would be
    // stored as 0, is refused rather than rounded.
    if (typedNumber(txtValorUnit->text(), &v, kUnitValueDecimals) && v > Currency() &&
        v <= Currency::fromRaw(99999999999900)) {
        next(txtValorUnit);
        return;
    }
    fail(txtValorUnit, u8("Valor inválido. Verifique e corrija"));
}

// Serves both address boxes; the box passed in selects the label and where the focus goes. It
// searches with the current customer, so an address accepted for one customer has to be checked
// again when the customer changes.
void BudgetEntryScreen::checkEndereco(QLineEdit* box) {
    QLabel* label = box == txtEndEntrega ? lblDescEndEntrega : lblDescEndCobranca;
    label->clear();
    Currency n;
    if (!typedNumber(box->text(), &n, 0))
        return fail(box, u8("Código inválido, deve ser numérico e entre 0 e 99, inclusive."));
    Recordset rs;
    // Numbers from 1 up are extra addresses in SUPAENDR. Zero means the partner's main address,
    // shown as "00" and read from the partner's own row.
    if (n >= Currency::fromInt(1)) {
        QString t = box->text();
        StripQuotes(t);
        box->setText(ZeroFill(t, 2));
        rs = Session.db().openRecordset(
            " SELECT AENDR_RUA_AV AS Rua, AENDR_NRO AS Numero, AENDR_COMPL AS Complemento, AENDR_BAIRRO_DIST AS Bairro, "
            " AENDR_CIDADE AS Cidade, AENDR_ESTADO AS UF FROM SUPAENDR WHERE AENDR_TIPO_EMPR = " + q(kind()) +
            " AND AENDR_CODIGO = " + q(code()) + " AND AENDR_NUM_ENDER = " + q(box->text()));
        if (!rs.first())
            return fail(box, u8("Código de endereço não cadastrado para a Empresa. Verifique e corrija"));
    } else {
        box->setText(QStringLiteral("00"));
        rs = Session.db().openRecordset(
            " SELECT AEMPR_RUA_AV AS Rua, AEMPR_NRO AS Numero, AEMPR_COMPL AS Complemento, AEMPR_BAIRRO_DIST AS Bairro, "
            " AEMPR_CIDADE AS Cidade, AEMPR_ESTADO AS UF FROM SUPAEMPR WHERE AEMPR_TIPO = " + q(kind()) +
            " AND AEMPR_CODIGO = " + q(code()));
        if (!rs.first()) return fail(box, u8("Empresa não cadastrada. Verifique e corrija"));
    }
    // Both queries give their columns the same aliases, so this one call builds the text whichever
    // table the address came from.
    label->setText(budget::AddressLine(rs.text("Rua"), rs.field("Numero"), rs.text("Complemento"), rs.text("Bairro"),
                                       rs.text("Cidade"), rs.text("UF")));
    rs.close();
    // The billing address ends the chain, so there is no further box and the focus goes on through
    // focusAfterLast.
    if (box == txtEndEntrega) next(box);
    else focusAfterLast();
}

// ---------------------------------------------------------------------------
// Browsing and the grid
QString BudgetEntryScreen::normaliseKey(const QString& key) const { return budget::BudgetNumberKey(key); }

// Loads the neighbouring open budget in the direction asked. When there is none it returns false
// before touching a box, so the current budget stays on the screen. It fills the header only;
// afterBrowse completes the rest.
bool BudgetEntryScreen::readAdjacent(const QString& key, bool forward) {
    Recordset rs = budget::ReadAdjacentOpenBudget(key, forward, headerColumns());
    if (!rs.first()) return false;
    loadHeader(rs);
    return true;
}

// Needs the header boxes already loaded, because the names and the grid are read from them. Ends
// on the line box, where work on the budget found can go on.
void BudgetEntryScreen::afterBrowse() {
    refreshDescriptions();
    loadBudgetGrid();
    txtLinha->setFocus();
}

void BudgetEntryScreen::gridClick(int row, int col) { sort_->clickAt(row, col); }

// Brings a grid row back into the boxes and then acts as if Enter had been pressed on the date,
// which loads the stored delivery. The code relies on the grid's first columns being line,
// delivery, item, revision and date, in that order.
void BudgetEntryScreen::gridDoubleClick(int row) {
    // Ignores the heading rows and positions outside the grid; the next test ignores a row that
    // has no line number.
    if (row < grdconsulta->fixedRows() || row >= grdconsulta->rows()) return;
    if (grdconsulta->textMatrix(row, 0).isEmpty()) return;
    txtCodigoItem->setText(grdconsulta->textMatrix(row, 2));
    // Rechecked before the revision is set, because checkItem puts the released revision into a
    // blank box; the row's own revision then takes its place.
    recheck(txtCodigoItem);
    txtLinha->setText(grdconsulta->textMatrix(row, 0));
    // Has to be set before the date is confirmed: when two deliveries share the date, checkDataOrc
    // picks the one whose number is shown here.
    txtEntrega->setText(grdconsulta->textMatrix(row, 1));
    txtRevisao->setText(grdconsulta->textMatrix(row, 3));
    // The grid shows the date with slashes and the date box is set without them: "15/03/2024" goes
    // in as "15032024".
    txtDataOrc->setValue(grdconsulta->textMatrix(row, 4).remove(QLatin1Char('/')));
    if (txtDataOrc->isEnabled()) enterOn(txtDataOrc);
}

// ---------------------------------------------------------------------------
// Writes
budget::BudgetSave BudgetEntryScreen::saveData() const {
    // Copies the boxes and hdr_ into the record for the write. It expects checks that have already
    // run: the codes are taken in the padded and zero-filled form the checks left, and the time
    // and user name are left for save to add.
    budget::BudgetSave s;
    s.key = {Session.CompanyCode, Session.UnitCode, txtPedido->text().trimmed(), Session.UserMatricula};
    s.tabelaPreco = hdr_.tabelaPreco;
    s.tipoCli = kind();
    s.cliente = code();
    s.transp = txtCodigoTransportadora->text();
    s.redespacho = hdr_.redespacho;
    s.condPgto = txtCondPag->currentText();
    s.condMont = hdr_.condMont;
    s.condEntr = txtCondEntrega->currentText();
    s.condTrns = hdr_.condTrns;
    s.destino = txtTipoVenda->currentText();
    s.dataEmissao = YyyyMmDd(txtEmissao->value());
    s.mercado = hdr_.mercado;
    s.tipo = hdr_.tipo;
    s.repre = txtCodigoRepresentante->text();
    s.descontoCab = hdr_.descontoCab;
    s.linha = txtLinha->text();
    s.item = PadRight(txtCodigoItem->text(), 16);
    s.revisao = txtRevisao->text();
    s.entrega = txtEntrega->text();
    s.dataPrev = YyyyMmDd(txtDataOrc->value());
    s.locEntrega = txtEndEntrega->text();
    s.locCobranca = txtEndCobranca->text();
    s.moeda = txtMoeda->text();
    // The results of these three reads are not looked at, because the box checks have already
    // accepted the texts with the same decimal limits.
    typedNumber(txtQuantidade->text(), &s.quantidade, kQuantityDecimals);
    typedNumber(txtValorUnit->text(), &s.valorUnit, kUnitValueDecimals);
    typedNumber(txtPercDesc->text(), &s.percDesc, kPercentDecimals);
    s.percComi = hdr_.comissao;
    return s;
}

// Gives runWrite two actions, the write itself and the tidying up after it. Both hold the local
// variables by reference, so they must have finished before this method returns. kept_ is emptied
// first so that the button states of an earlier action are not restored during this one.
void BudgetEntryScreen::save(budget::SaveMode mode) {
    kept_.clear();
    bool saved = false;
    runWrite(
        true,
        [&] {
            budget::BudgetSave s = saveData();
            if (mode == budget::SaveMode::Incluir) {
                // Only an inclusion carries the moment and the user's name. The moment is the
                // server's, so stations with different clocks record comparable times.
                s.at = GetServerDate();
                s.userName = GetUserInfo(Session.UserMatricula);
            }
            try {
                // One transaction: on any failure nothing is written and the
                // screen keeps its number (blank for a new budget).
                const QString number = budget::SaveBudget(s, mode, Session.db());
                // An empty number counts as not saved, which later keeps the typed values on the
                // screen. After a successful write the budget is no longer new, so checking the
                // customer again does not copy the customer's default terms over it.
                if (!number.isEmpty()) {
                    txtPedido->setText(number);
                    hdr_.novo = false;
                    saved = true;
                }
            } catch (const budget::BudgetRefused& r) {
                MsgBox::show(r.message, MsgButtons::Ok, MsgIcon::Exclamation);
            }
        },
        [&] {
            // A saved delivery is shown as stored. A refused save leaves
            // every box as typed: the date's check runs without its
            // look-ups (the table price would replace the typed value) and
            // only sets the buttons again for the next attempt.
            loadBudgetGrid();
            if (saved) enterOn(txtDataOrc);
            else recheck(txtDataOrc);
            // The delivery just saved stays ready for "&Alterar" and the deletions.
            focusKeepingButtons(txtCodigoItem);
        });
}

// Moving the focus runs the gotFocus handler of the box, and that switches buttons off: entering
// the item box, for example, disables the delivery deletion. The states are therefore recorded
// before setFocus and put back after it. kept_ stays filled on purpose, so that eventFilter can
// repeat this when the focus returns.
void BudgetEntryScreen::focusKeepingButtons(QWidget* w) {
    kept_.clear();
    for (QPushButton* b : {cmdIncluir, cmdAlterar, cmdProrrogar, cmdExcluir, cmdExcluirItem, cmdExcluirEnt, cmdObsLinha})
        kept_.emplace_back(b, b->isEnabled());
    w->setFocus();
    restoreKeptButtons();
}

void BudgetEntryScreen::restoreKeptButtons() {
    for (auto& [b, on] : kept_)
        if (b) b->setEnabled(on);
}

// After a save or a refused write the buttons stand as the action left
// them until the user moves on. The focus may come back later and more
// than once (the window activated again after a message, the sub-window
// giving the focus back to the box it had): such a return is no entry into
// a box and does not take the buttons away. A key, a click or a Tab of the
// user ends the keeping.
bool BudgetEntryScreen::eventFilter(QObject* o, QEvent* e) {
    // With nothing kept, the filter adds no behaviour and the base class decides alone.
    if (kept_.empty()) return EntryScreen::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        kept_.clear();
        break;
    case QEvent::FocusIn: {
        // Mouse, Tab and shortcut reasons mean the user went to a box. A plain setFocus call or
        // the window becoming active has another reason and falls through to the restoring below.
        // When a check moves the focus after Enter, the key press has already emptied kept_.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why == Qt::MouseFocusReason || why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
            why == Qt::ShortcutFocusReason) {
            kept_.clear();
            break;
        }
        // The base class must handle the event first, since entering a box may switch buttons off
        // through its gotFocus handler; restoring before it would be undone. Its answer is passed
        // on unchanged.
        const bool done = EntryScreen::eventFilter(o, e);
        restoreKeptButtons();
        return done;
    }
    default:
        break;
    }
    return EntryScreen::eventFilter(o, e);
}

// Runs the deletion of a budget, a line or a delivery with the same error handling. It does not go
// through runWrite as save does, so it switches the navigation buttons and the hourglass itself.
// Deleting the whole budget clears the screen, while the other two keep the header and reload the
// grid.
void BudgetEntryScreen::remove(Deletion what) {
    kept_.clear();
    DisableNavButtons(this, NavSet::WithSteps);
    const budget::BudgetKey key{Session.CompanyCode, Session.UnitCode, txtPedido->text(), Session.UserMatricula};
    // The box may hold "1" if the line was typed but not confirmed, while lines are stored as
    // "01", so the key is zero-filled here.
    const QString line = ZeroFill(txtLinha->text().trimmed(), 2);
    Hourglass busy;
    try {
        Database& db = Session.db();
        switch (what) {
        case Deletion::Budget:
            budget::DeleteBudget(key, budget::kOpenStatus, db);
            // Reached only when the deletion did not throw. After a refusal this is skipped, and
            // focusKeepingButtons below then records the buttons as still enabled.
            disableWriteButtons();
            clearFields();
            break;
        case Deletion::Line:
            budget::DeleteLine(key, line, budget::kOpenStatus, db);
            disableWriteButtons();
            loadBudgetGrid();
            break;
        case Deletion::Delivery:
            budget::DeleteDelivery(key, line, txtEntrega->text(), budget::kOpenStatus, db);
            disableWriteButtons();
            loadBudgetGrid();
            break;
        }
    } catch (const budget::BudgetRefused& r) {
        MsgBox::show(r.message, MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const KpxError& e) {
        if (e.number == ErrRecordLocked)
            MsgBox::show(kMsgRecordLocked + QStringLiteral("."), MsgButtons::Ok, MsgIcon::Exclamation);
        else if (e.number == ErrDeleteFailed || e.number == ErrOdbcCallFailed)
            MsgBox::show(u8("Informações não podem ser excluídas, há registros associados a elas."), MsgButtons::Ok,
                         MsgIcon::Exclamation);
        else if (e.number != ErrNoCurrentRecord)
            Trap(e, TrapKind::Screen);
    }
    // Success and handled errors both arrive here, because the catch blocks do not return. The
    // navigation buttons disabled at the start are enabled again on either path.
    busy.off();
    EnableNavButtons(this, NavSet::WithSteps);
    // A refused deletion leaves the buttons as they were.
    focusKeepingButtons(txtPedido);
}

// Opens the observation of the current line. The budget, line and item are handed over before
// loadObservation is called, with the line zero-filled and the item padded as they are stored,
// since the boxes may hold a shorter typed form.
void BudgetEntryScreen::openObservation() {
    auto* o = new BudgetObservationScreen;
    o->showCallerBudget(txtPedido->text(), kind(), code(), lblNomeCliente->text());
    o->txtLinha->setText(ZeroFill(txtLinha->text().trimmed(), 2));
    o->txtCodigoItem->setText(PadRight(txtCodigoItem->text(), 16));
    o->txtRevisao->setText(txtRevisao->text());
    o->lblDescricao->setText(lblDescricao->text());
    openSubScreen(o);
    o->loadObservation();
}

// Opens the postponement for the budget as a whole, so unlike openObservation it hands over no
// line or item. The open status is set before loadGrid is called.
void BudgetEntryScreen::openPostponement() {
    auto* p = new BudgetPostponeScreen;
    p->showCallerBudget(txtPedido->text(), kind(), code(), lblNomeCliente->text());
    p->xStatusPed->setText(budget::kOpenStatus);
    openSubScreen(p);
    p->loadGrid();
}

} // namespace kpx
