/*
 * Keeps the log of contacts made with a customer about a budget, one HistOrcamento row for each
 * company, unit, budget, day and hour. The user fills budget, day and hour in turn; the hour check
 * looks that row up, loads it if it exists, and enables either inclusion or change and deletion.
 * The grid lists the events of the typed budget, is read again after a write, and copies an event
 * back into the boxes on a double click. Inclusion and change first run the field checks, while
 * deletion goes straight to the row named by the key boxes.
 */
#include "budget_followup_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "budget_grid.h"
#include "budget_writes.h"
#include "currencies.h"
#include "dialect.h"
#include "documents.h"
#include "errors.h"
#include "file_dialog.h"
#include "flexgrid.h"
#include "focus.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "hourglass.h"
#include "lookups.h"
#include "maskedit.h"
#include "mod_esp_orv.h"
#include "msgbox.h"
#include "pick_list.h"
#include "query_filters.h"
#include "rescale.h"
#include "session.h"
#include "user_folders.h"
#include "text.h"
#include "waiting.h"

namespace kpx {

namespace {

// The decimals the history's value keeps.
constexpr int kValueDecimals = 2;
// The value box shows the station's decimal mark, so that it reads back as typed.
QString shownValue(const QVariant& v) { return SqlNum2Signed(v).replace(QLatin1Char('.'), QLatin1Char(',')); }

const QString kMsgAnexoGrid = u8("Anexo do histórico se encontra em local inválido, verifique e corrija.");
const QString kMsgAnexoFill = u8("Anexo do acompanhamento se encontra em local inválido, verifique e corrija.");

} // namespace

// Builds the form, then picks up the folder where this user last chose an attachment and draws the
// empty grid. The layout must come first, because loadGrid reads txtPedido and fills grdconsulta.
BudgetFollowupScreen::BudgetFollowupScreen(QWidget* parent)
    : EntryScreen(Setup{.formName = QStringLiteral("frmMovOrvAco"),
                        .title = u8("Histórico de Acompanhamento do Orçamento"),
                        .menuName = QStringLiteral("mnuMovOrvAco"),
                        .helpTopic = QStringLiteral("B2")},
                  parent) {
    Hourglass busy;
    buildLayout();
    // The remembered folder is used only if it is not blank, is absolute and still exists;
    // otherwise initialFolder_ keeps the value it had. The test for a colon in second place
    // accepts "C:\docs" also on a platform where QDir does not count a drive letter as absolute.
    const QString folder = TrimTrailingBlanks(GetUserFolder(Session.UserMatricula, kFolderBudgetAttachments));
    // A remembered folder is an absolute one ("C:..." on the suite's stations).
    if (!folder.trimmed().isEmpty() && (QDir::isAbsolutePath(folder) || folder.mid(1, 1) == QLatin1String(":")) &&
        PathExists(folder))
        initialFolder_ = folder;
    // The budget box is still empty here, so loadGrid runs no query and leaves the headings over
    // one blank row. An error is shown to the user and does not stop the window from opening.
    try {
        loadGrid();
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Dialog);
    }
}

// Creates the boxes, places them, and then registers each with its hint, its check and its F2
// action. The widgets have to exist before addField and the sort rules, which take the pointers.
// The lengths given to the text boxes (2, 15, 55 and 250) are the widths the write statements pad
// the same values to, so a change to one needs a change to the other.
void BudgetFollowupScreen::buildLayout() {
    txtPedido = makeLineEdit("txtPedido", 10);
    txtPedido->setProperty("tabIndex", 0);
    // The budget's state and totals take two lines on a narrow window. The
    // label wraps as the hint line does, keeping room for its two lines
    // whatever it holds: the window opens with that room, so loading a
    // budget makes nothing scroll, and a long text never widens it.
    lblPedido = NewHintLabel(this);
    lblPedido->setObjectName(QStringLiteral("lblPedido"));
    txtDataIni = makeDateBox("txtDataIni");
    txtInicio = new MaskEdit(QStringLiteral("##:##"), this);
    txtInicio->setObjectName(QStringLiteral("txtInicio"));
    txtStatus = makeLineEdit("txtStatus", 2);
    lblNomeStatus = makeLabel("lblNomeStatus");
    txtValor = makeLineEdit("txtValor", 20, QStringLiteral("0"));
    txtResponsavel = makeLineEdit("txtResponsavel", 15);
    txtContato = makeLineEdit("txtContato", 55);
    txtAssunto = makeLineEdit("txtAssunto", 55);
    txtHistorico = makeLineEdit("txtHistorico", 250);
    // Longer than a stored path may be: the save tells the user.
    txtArqLog = makeLineEdit("txtArqLog", 260);
    chkConcluido = new QCheckBox(u8("Concluído"), this);
    chkConcluido->setObjectName(u8("chkConcluido"));
    lblParamIni = makeLabel("lblParamIni", u8("Orçamento"));
    lblDataIni = makeLabel("lblDataIni", QStringLiteral("Registro"));
    lblHoraIni = makeLabel("lblHoraIni", QStringLiteral("Hora"));
    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    grdconsulta->setCols(kCols);
    grdconsulta->setRows(2);
    grdconsulta->setFixedRows(1);

    QGridLayout* g = fieldsLayout();
    g->addWidget(lblParamIni, 0, 0);
    g->addWidget(txtPedido, 0, 1);
    // The budget's state and totals on a line of their own, as wide as the
    // window: a long text takes two lines at most and no box moves.
    g->addWidget(lblPedido, 1, 1, 1, -1);
    g->addWidget(lblDataIni, 2, 0);
    g->addWidget(txtDataIni, 2, 1);
    g->addWidget(lblHoraIni, 2, 2);
    g->addWidget(txtInicio, 2, 3);
    g->addWidget(makeLabel("lblStatus", QStringLiteral("Status")), 3, 0);
    g->addWidget(txtStatus, 3, 1);
    g->addWidget(lblNomeStatus, 3, 2, 1, 2);
    g->addWidget(makeLabel("lblValorTotal", QStringLiteral("Valor")), 4, 0);
    g->addWidget(txtValor, 4, 1);
    g->addWidget(makeLabel("lblResponsavel", u8("Responsável")), 4, 2);
    g->addWidget(txtResponsavel, 4, 3);
    g->addWidget(makeLabel("lblContato", QStringLiteral("Contato")), 5, 0);
    g->addWidget(txtContato, 5, 1, 1, 3);
    g->addWidget(makeLabel("lblAssunto", QStringLiteral("Assunto")), 6, 0);
    g->addWidget(txtAssunto, 6, 1, 1, 3);
    g->addWidget(makeLabel("lblHistorico", u8("Histórico")), 7, 0);
    g->addWidget(txtHistorico, 7, 1, 1, 3);
    g->addWidget(makeLabel("lblAplicação", QStringLiteral("Nome do Arquivo Anexo")), 8, 0);
    g->addWidget(txtArqLog, 8, 1, 1, 3);
    g->addWidget(chkConcluido, 8, 4);
    formLayout()->addWidget(grdconsulta, 1);

    // Shared by the F2 actions: the list opens for the given box, with the query naming its
    // columns Codigo and Nome.
    auto pick = [](QWidget* box, const QString& title, const QString& sql) { ShowPickList({title, sql}, box); };
    addField(
        txtPedido,
        {.hint =
             u8("Informe o número do Orçamento. F2 - Consulta Orçamentos. F3 - Consulta Orçamento com acompanhamento"),
         .check = [this] { checkPedido(); },
         .startsRecord = true,
         .f2 = [this, pick] { pick(txtPedido, u8("Selecione um Orçamento"), budget::OpenBudgetsPickSql()); },
         .gotFocus = [this] { keyLabel(lblParamIni, false); }});
    // F2 on the date box: the pattern's calendar.
    addField(txtDataIni, {.hint = u8("Informe a data de referência, F2 - Consulta Calendário."),
                          .check = [this] { checkDataIni(); },
                          .startsRecord = true,
                          .gotFocus = [this] { keyLabel(lblDataIni, false); }});
    // The check of this box is where the row is looked up, so it needs the budget and the date
    // already accepted. The empty F2 action means the key does nothing of its own here.
    addField(txtInicio, {.hint = u8("Informe a hora do contato."),
                         .check = [this] { checkInicio(); },
                         .startsRecord = true,
                         .f2 = [] {},
                         .gotFocus = [this] { keyLabel(lblHoraIni, false); }});
    // The list offers every row of StatusHOrc, in line with checkStatus, which accepts any code
    // the table has.
    addField(txtStatus, {.hint = u8("Informe o status do acompanhamento. F2 - Consulta Status."),
                         .check = [this] { checkStatus(); },
                         .f2 =
                             [this, pick] {
                                 pick(txtStatus, u8("Selecione um Status"),
                                      QStringLiteral("SELECT Codigo, DESCRICAO as Nome FROM StatusHOrc ORDER BY 1 "));
                             }});
    addField(txtValor, {.hint = u8("Informe o valor do registro."), .check = [this] { checkValor(); }, .f2 = [] {}});
    // The list shows only active users, ordered by name; checkResponsavel likewise refuses a user
    // who is not active.
    addField(txtResponsavel, {.hint = u8("Informe a matrícula do Responsável. F2 - Consulta Matrículas"),
                              .check = [this] { checkResponsavel(); },
                              .f2 =
                                  [this, pick] {
                                      pick(txtResponsavel, u8("Selecione uma Matricula"),
                                           QStringLiteral("SELECT AMATR_MATRICULA AS Codigo, AMATR_NOME AS Nome FROM "
                                                          "GRLAMATR WHERE AMATR_STS_ATIVA = 'S' ORDER BY 2 "));
                                  }});
    // Contact, subject and text are free and may stay blank: their checks only move the focus on,
    // and they stay out of the validation order. validateEntry cleans them before a write.
    addField(txtContato, {.hint = u8("Informe o nome do contato no cliente."),
                          .check = [this] { txtAssunto->setFocus(); },
                          .validated = false,
                          .f2 = [] {}});
    addField(txtAssunto, {.hint = u8("Informe o assunto tratado."),
                          .check = [this] { txtHistorico->setFocus(); },
                          .validated = false,
                          .f2 = [] {}});
    addField(txtHistorico, {.hint = u8("Informe detalhadamente o assunto tratado."), .validated = false, .f2 = [] {}});
    // Enter on this box opens the file dialog and then moves on even when the user cancels it.
    // Ctrl+K, handled in eventFilter, moves on without opening the dialog.
    addField(txtArqLog, {.hint = u8("Clique duas vezes para selecionar o Documento a anexar."),
                         .check =
                             [this] {
                                 chooseDocument();
                                 focusAfterLast();
                             },
                         .validated = false,
                         .f2 = [] {}});
    // Budget and date go before the hour, because checkInicio searches for the row with all three.
    // The boxes left out are the free texts and the attachment, which validateEntry treats
    // separately.
    setValidationOrder({txtPedido, txtDataIni, txtInicio, txtStatus, txtValor, txtResponsavel});

    setButtonHint(cmdIncluir, u8("Incluir um novo Histórico de Acompanhamento de Orçamento"));
    setButtonHint(cmdAlterar, u8("Alterar o Histórico de Acompanhamento de Orçamento"));
    setButtonHint(cmdExcluir, u8("Excluir o Histórico de Acompanhamento de Orçamento"));
    connect(cmdIncluir, &QPushButton::clicked, this, &BudgetFollowupScreen::add);
    connect(cmdAlterar, &QPushButton::clicked, this, &BudgetFollowupScreen::change);
    connect(cmdExcluir, &QPushButton::clicked, this, &BudgetFollowupScreen::remove);
    setGrid(grdconsulta, u8("Selecione o registro para alteração, selecione a coluna para ordenação, selecione o anexo para visualização."));
    // Date and hour by their hidden keys, value by its plain amount and the
    // change date by its key, as numbers, ascending first; the rest as text,
    // descending first.
    sort_ = new HeadingSort(grdconsulta, this);
    for (auto [first, last] : {std::pair{2, 3}, std::pair{5, 10}, std::pair{12, 12}})
        sort_->addRule({first, last, 0, HeadingSort::Text, true});
    // The third number is the distance from the clicked column to the column that holds its sort
    // key. Columns 0 and 1 thus sort by 13 and 14, column 4 by 4 + 11 = 15 and column 11 by 11 + 5
    // = 16, while the text columns use 0 and sort by themselves. Inserting a column in the grid
    // means working these distances out again.
    sort_->addRule({0, 1, 13, HeadingSort::Number, false});
    sort_->addRule({4, 4, 11, HeadingSort::Number, false});
    sort_->addRule({11, 11, 5, HeadingSort::Number, false});
    connect(grdconsulta, &FlexGrid::doubleClicked, this,
            [this] { gridDoubleClick(grdconsulta->mouseRow(), grdconsulta->mouseCol()); });
    finishLayout();
}

// Red marks a key box whose value has been accepted, the normal button text colour one still to be
// entered. The checks turn the label red and the focus handlers turn it back, so the three labels
// show how much of the key is settled.
void BudgetFollowupScreen::keyLabel(QLabel* l, bool red) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText));
    l->setPalette(p);
}

// ---------------------------------------------------------------------------
bool BudgetFollowupScreen::eventFilter(QObject* o, QEvent* e) {
    // The object may not be a widget, in which case w is null and none of the comparisons below
    // match. Events not handled here go on to the base class.
    auto* w = qobject_cast<QWidget*>(o);
    if (w && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F3) {
            // Swallowed wherever it is pressed; a list only on the budget box.
            if (w == txtPedido) {
                try {
                    pickWithHistory();
                } catch (const KpxError& err) {
                    Trap(err, TrapKind::Screen);
                }
            }
            return true;
        }
        // Leaves the attachment as it is and goes on to the next control, which Enter cannot do
        // because it opens the dialog.
        if (w == txtArqLog && k->key() == Qt::Key_K && (k->modifiers() & Qt::ControlModifier)) {
            focusAfterLast();
            return true;
        }
    }
    if (w == txtArqLog && e->type() == QEvent::MouseButtonDblClick) {
        chooseDocument();
        return true;
    }
    // Apostrophes are dropped as soon as the user leaves one of the free text boxes. The text is
    // set again only if it holds one, so an ordinary loss of focus does not touch the box. The
    // event still goes on to the base class, unlike the handled keys.
    if (e->type() == QEvent::FocusOut && (w == txtContato || w == txtAssunto || w == txtHistorico)) {
        auto* box = static_cast<QLineEdit*>(w);
        QString t = box->text();
        if (t.contains(QLatin1Char('\''))) box->setText(StripQuotes(t));
    }
    if (e->type() == QEvent::FocusOut && w == txtValor) {
        // Only a number the box takes is rewritten; any other text stays as
        // typed and its check tells the user.
        Currency c;
        if (ReadTypedNumber(txtValor->text(), kValueDecimals, &c) == TypedNumber::Ok)
            txtValor->setText(shownValue(c.toPlain(2)));
    }
    return EntryScreen::eventFilter(o, e);
}

// Offers one line for each budget of the session's company and unit that has events, with the day
// of its last event as the description. PostgreSQL and SQLite get the day formatted by the query;
// for other kinds the bare MAX is used.
void BudgetFollowupScreen::pickWithHistory() {
    // The latest day of each budget shown the same way on every engine.
    QString latest = QStringLiteral("MAX(REGISTRO)");
    if (Session.DatabaseKind == Kind::PostgreSQL) latest = QStringLiteral("TO_CHAR(MAX(REGISTRO), 'DD/MM/YYYY')");
    else if (Session.DatabaseKind == Kind::SQLite) latest = QStringLiteral("strftime('%d/%m/%Y', MAX(REGISTRO))");
    ShowPickList({u8("Selecione um Orçamento com acompanhamento"),
                  " SELECT PEDIDO AS Codigo, " + latest +
                      " AS Nome FROM HistOrcamento WHERE CODIGOEMP = " + q(Session.CompanyCode) +
                      " AND CODIGOUNIDADE = " + q(Session.UnitCode) + " GROUP BY PEDIDO ORDER BY 1"},
                 txtPedido);
}

// ---------------------------------------------------------------------------
// The budget
void BudgetFollowupScreen::checkPedido() {
    // Checks the typed number, shows the budget's state and totals in lblPedido and reloads the
    // grid. The label is cleared first, so a refused number never stays beside the figures of the
    // budget shown before.
    const QString moeda = GetDefaultCurrency();
    lblPedido->clear();
    QString text = txtPedido->text();
    StripQuotes(text);
    if (text.trimmed().isEmpty()) return fail(txtPedido, u8("Orçamento inválido. Não pode ser brancos"));
    // The number is brought to ten digits before any query, for example "123" to "0000000123",
    // since all the statements compare PEDIDO with the text of this box.
    txtPedido->setText(ZeroFill(text.trimmed(), 10));
    Database& db = Session.db();
    // The condition is shared by three tables whose columns differ only in their prefix. Each
    // query writes its own company column, and arg() puts the prefix in both places: "APEIT" gives
    // APEIT_UNIDADE and APEIT_PEDIDO.
    const QString key = q(Session.CompanyCode) + " AND %1_UNIDADE = " + q(Session.UnitCode) + " AND %1_PEDIDO = " +
                        q(txtPedido->text());
    try {
        Recordset rs = db.openRecordset(" SELECT APECD_MATR_EMISSAO, APECD_DATA_CADAST FROM VNDYPECD WHERE APECD_EMPRESA = " +
                                        key.arg(QStringLiteral("APECD")));
        if (!rs.first()) return fail(txtPedido, u8("Orçamento não cadastrado. Corrija e tente novamente."));
        const QString cad = rs.text("APECD_DATA_CADAST");
        const QString cadastro = "Cadastro: " + TrimTrailingBlanks(rs.text("APECD_MATR_EMISSAO")) + " em " +
                                 DayFromDigits(cad);
        rs.close();
        // One line with another application is enough for the warning. It does not end the check:
        // the budget is still loaded and its history can still be written.
        if (db.openRecordset(" SELECT APEIT_LINHA FROM VNDYPEIT WHERE APEIT_EMPRESA = " + key.arg(QStringLiteral("APEIT")) +
                             " AND APEIT_APLICACAO <> " + q(budget::kOpenApplication))
                .first())
            warn(u8("Orçamento Encerrado."));
        QString estado;
        // The state shown is the one most deliveries have. With three deliveries "L" and one "C"
        // the budget reads as released; when two states are equally frequent, the lower letter
        // wins. A status outside the four letters shows as new, and a budget without deliveries
        // gets no state text at all.
        Recordset st = db.openRecordset(" SELECT APEPC_STATUS AS STATUS, COUNT(*) AS NUM FROM VNDYPEPC WHERE APEPC_EMPRESA = " +
                                        key.arg(QStringLiteral("APEPC")) + " GROUP BY APEPC_STATUS ORDER BY 2 DESC, 1");
        if (st.first()) {
            const QString s = st.text("STATUS").trimmed();
            estado = s == "C"   ? u8("Orçamento Cancelado.")
                     : s == "E" ? u8("Orçamento Encerrado.")
                     : s == "L" ? u8("Orçamento Liberado.")
                     : s == "S" ? u8("Orçamento Suspenso.")
                                : u8("Orçamento Novo.");
        }
        st.close();
        // The totals over the deliveries, with the joins of the deliveries grid.
        Currency gross, discount;
        // Only compared with zero, to choose the wording of the label, so it does not need the
        // exactness of the money sums.
        double delivered = 0;
        QStringList missing;
        Recordset t = db.openRecordset(
            " SELECT VNDYPEPC.APEPC_QTD_PEDIDA AS QTD, VNDYPEPC.APEPC_QTD_ENTREGUE AS ENTREGUE, "
            " VNDYPEPC.APEPC_PERC_DESCONT AS PERCDESC, VNDYPEPC.APEPC_MOEDA AS MOEDA, VNDYPEPC.APEPC_VALOR_ENC AS VALORUNIT, "
            " VNDYPEPC.APEPC_DATA_PREV AS DATAPREV FROM VNDYPECD "
            " INNER JOIN VNDYPEIT ON VNDYPEIT.APEIT_EMPRESA = VNDYPECD.APECD_EMPRESA "
            "   AND VNDYPEIT.APEIT_UNIDADE = VNDYPECD.APECD_UNIDADE AND VNDYPEIT.APEIT_PEDIDO = VNDYPECD.APECD_PEDIDO "
            " INNER JOIN VNDYPEPC ON VNDYPEPC.APEPC_EMPRESA = VNDYPEIT.APEIT_EMPRESA "
            "   AND VNDYPEPC.APEPC_UNIDADE = VNDYPEIT.APEIT_UNIDADE AND VNDYPEPC.APEPC_PEDIDO = VNDYPEIT.APEIT_PEDIDO "
            "   AND VNDYPEPC.APEPC_LINHA = VNDYPEIT.APEIT_LINHA "
            " LEFT JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = VNDYPEIT.APEIT_COD_ITEM "
            " WHERE VNDYPECD.APECD_EMPRESA = " + key.arg(QStringLiteral("VNDYPECD.APECD")));
        // Each row is one delivery. Its unit price is first brought to the default currency, as
        // the sums below add deliveries that may be in different currencies.
        for (; !t.eof(); t.moveNext()) {
            Currency unit = t.money("VALORUNIT");
            const QString cur = t.text("MOEDA");
            if (cur.trimmed() != moeda.trimmed()) {
                bool converted = false;
                // The conversion goes by the delivery's planned date, so two deliveries in the
                // same currency may use different rates.
                unit = Currency::fromDouble(ConvertCurrency(moeda, cur, unit.toDouble(), t.text("DATAPREV"), &converted));
                // The user is told once for each currency without a rate, not once for each
                // delivery. The message names the date of the first delivery that lacked it.
                if (!converted && !missing.contains(cur.trimmed())) {
                    missing << cur.trimmed();
                    warn(MissingRateMessage(cur.trimmed(), t.text("DATAPREV")));
                }
            }
            const Currency amount = budget::MultiplyMoney(t.money("QTD"), unit);
            gross += amount;
            const Currency perc = t.money("PERCDESC");
            // The percentage applies to the delivery's whole amount. Ten units at 5.00 with 10
            // percent give an amount of 50.00 and a discount of 50 x 10 / 100 = 5.00, so the label
            // ends with a total of 45.00.
            if (!perc.isZero()) discount += budget::MultiplyMoney(amount, perc) / 100;
            delivered += ToNumber(t.field("ENTREGUE"));
        }
        t.close();
        const QString c = moeda.trimmed();
        const QString pattern = QStringLiteral("##,###,##0.00");
        lblPedido->setText(estado + cadastro +
                           (delivered > 0 ? u8(". Orçamento possui entregas em faturamento. Total: ") : QStringLiteral(" Total: ")) +
                           c + " " + FormatNumber(gross, pattern) + " Total Desconto: " + c + " " +
                           FormatNumber(discount, pattern) + u8(" Total Orçamento: ") + c + " " +
                           FormatNumber(gross - discount, pattern));
        keyLabel(lblParamIni, true);
        // Has to come after the number was filled to ten digits, because the grid query takes it
        // from the box.
        loadGrid();
        // While the checks run for a save the focus stays where it is; only when the user leaves
        // the box does it go on to the date. The other checks follow the same rule.
        if (!validating()) txtDataIni->setFocus();
    } catch (const KpxError& e) {
        // A locked record is reported and marks the box as wrong. A missing current record ends
        // the check quietly, and any other error goes on to the caller.
        if (e.number == ErrRecordLocked) {
            MsgBox::show(kMsgRecordLocked, MsgButtons::Ok, MsgIcon::Exclamation);
            setError(txtPedido);
        } else if (e.number != ErrNoCurrentRecord) {
            throw;
        }
    }
}

// Accepts a valid day up to today. On a refused day the grid is loaded again for the current
// budget before the error is shown.
void BudgetFollowupScreen::checkDataIni() {
    QString v = txtDataIni->value().trimmed();
    const QDate d = TypedDate(v);
    if (!d.isValid()) {
        loadGrid();
        return fail(txtDataIni, u8("Data inválida. Corrija e tente novamente."));
    }
    // Writes the day back in the one form that the key condition, the insert and the row lookup
    // read from this box.
    txtDataIni->setValue(d.toString(QStringLiteral("ddMMyyyy")));
    // Today is the server's day, so a station with a wrong clock cannot let a future event
    // through. An event of today is accepted.
    if (d > GetServerDate().date()) {
        loadGrid();
        return fail(txtDataIni, u8("Data futura. Corrija e tente novamente."));
    }
    keyLabel(lblDataIni, true);
    next(txtDataIni);
}

// Checks the hour, which completes the key, and then looks for the row. The result decides the
// buttons: a row found may be changed or deleted, a key not found may only be included.
void BudgetFollowupScreen::checkInicio() {
    QString h = txtInicio->value().trimmed();
    // A short entry is filled with zeros up to four digits, so "930" becomes "0930". The hour is
    // kept without its colon, as the HORA column and the key condition use it.
    if (h.size() < 4) {
        StripQuotes(h);
        h = ZeroFill(h.trimmed(), 4);
        txtInicio->setValue(h);
    }
    bool ok = h.size() == 4;
    for (QChar c : h)
        if (!c.isDigit()) ok = false;
    // Hours 00 to 23 and minutes 00 to 59.
    if (!ok || h.left(2).toInt() > 23 || h.mid(2, 2).toInt() > 59)
        return fail(txtInicio, u8("Hora inválida. Corrija e tente novamente."));
    // The stored row fills the boxes only when the user enters the hour. While the checks run for
    // a save it is looked up but not loaded, as loading it would overwrite what the user has just
    // typed and is about to write.
    const bool found = loadTypedRow(!validating());
    cmdIncluir->setEnabled(!found);
    cmdAlterar->setEnabled(found);
    cmdExcluir->setEnabled(found);
    keyLabel(lblHoraIni, true);
    if (!validating()) txtStatus->setFocus();
}

// The full key of one event, read from the boxes at the moment of the call. Lookup, change and
// deletion all use it, so they act on the row the boxes name now, even if another one was loaded
// before. Date and hour must already be in their checked form.
QString BudgetFollowupScreen::keyWhere() const {
    return " WHERE CODIGOEMP = " + q(Session.CompanyCode) + " AND CODIGOUNIDADE = " + q(Session.UnitCode) +
           " AND PEDIDO = " + q(txtPedido->text()) + " AND REGISTRO = " + SqlDate(txtDataIni->value()) +
           " AND HORA = " + q(txtInicio->value());
}

// Tells whether the typed key has a row and, with `fill`, loads it into the boxes. The caller sets
// the buttons from the answer.
bool BudgetFollowupScreen::loadTypedRow(bool fill) {
    // Without a valid date there is no row to look for.
    if (!TypedDate(txtDataIni->value()).isValid()) return false;
    Recordset rs = Session.db().openRecordset(" SELECT * FROM HistOrcamento" + keyWhere());
    if (!rs.first()) return false;
    if (fill) fillFromRow(rs);
    return true;
}

void BudgetFollowupScreen::checkStatus() {
    QString s = txtStatus->text();
    if (s.trimmed().isEmpty()) return fail(txtStatus, u8("Código de status inválido, não pode ser brancos."));
    StripQuotes(s);
    // The code is padded to the two characters it is stored with, so that "A" is searched for, and
    // later written, as "A" and a blank.
    s = PadRight(s, 2);
    txtStatus->setText(s);
    // Any status of the table, active or not.
    Recordset rs = Session.db().openRecordset(" SELECT DESCRICAO FROM StatusHOrc WHERE CODIGO = " + q(s));
    if (!rs.first()) return fail(txtStatus, u8("Status não cadastrado, verifique e corrija."));
    lblNomeStatus->setText(rs.text("DESCRICAO"));
    if (!validating()) txtValor->setFocus();
}

// Accepts an amount of either sign within the limit and leaves the text as typed, apart from text
// without any digit, which becomes 0. The write statements read the box again, so what passes here
// is what they convert.
void BudgetFollowupScreen::checkValor() {
    const QString t = txtValor->text().trimmed();
    Currency c;
    const TypedNumber read = ReadTypedNumber(t, kValueDecimals, &c);
    if (read == TypedNumber::NotNumber && !HasDigit(t)) {
        // Text without a number is 0.
        txtValor->setText(QStringLiteral("0"));
        // Resets the amount as well as the box, so that the limit below is tested on zero and not
        // on whatever the failed reading left.
        c = Currency();
    } else if (read != TypedNumber::Ok) {
        // A number the box cannot read ("1e3", "1.2.3"), beyond any amount
        // or with more decimals than the column keeps is never stored as 0
        // or rounded.
        return fail(txtValor, QStringLiteral("Valor inválido, excede o permitido"));
    }
    const Currency limit = Currency::fromRaw(99999999999900);
    if (c > limit || c < -limit) return fail(txtValor, QStringLiteral("Valor inválido, excede o permitido"));
    if (!validating()) txtResponsavel->setFocus();
}

// Requires an active user. The code is padded to 15 characters before the lookup and put back in
// the box, so the value checked is the value written.
void BudgetFollowupScreen::checkResponsavel() {
    QString m = txtResponsavel->text();
    if (m.trimmed().isEmpty()) return fail(txtResponsavel, u8("Matrícula inválida. Verifique e corrija"));
    StripQuotes(m);
    m = PadRight(m, 15);
    txtResponsavel->setText(m);
    if (!ModEspOrv::IsUserActive(m))
        return fail(txtResponsavel, u8("Matrícula não cadastrada ou inativada. Verifique e corrija"));
    if (!validating()) txtContato->setFocus();
}

// ---------------------------------------------------------------------------
// Rows into the boxes
void BudgetFollowupScreen::setAttachment(const QString& path) {
    // Shows the path and makes its folder the starting point of the next file dialog. Both kinds
    // of slash count: in "C:\docs\a.pdf" the last one is at position 7, which leaves "C:\docs". A
    // blank path, a name without a folder or a folder that does not exist leaves initialFolder_ as
    // it was. Nothing is saved for the user here; validateEntry does that.
    txtArqLog->setText(path);
    if (path.trimmed().isEmpty()) return;
    const int cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (cut > 0 && PathExists(path.left(cut))) initialFolder_ = path.left(cut);
}

// Copies a whole HistOrcamento row into the boxes, for the typed key and for browsing alike. The
// row must come with every column of the table, as both callers select them all.
void BudgetFollowupScreen::fillFromRow(const Recordset& rs) {
    txtPedido->setText(rs.text("PEDIDO"));
    // The column is read as a date and written in the form of the date box, so the way the
    // database returns it does not matter here.
    txtDataIni->setValue(DateOfColumn(rs.field("REGISTRO")).toString(QStringLiteral("ddMMyyyy")));
    txtInicio->setValue(rs.text("HORA"));
    txtStatus->setText(rs.text("STATUS"));
    txtContato->setText(TrimTrailingBlanks(rs.text("CONTATO")));
    txtAssunto->setText(TrimTrailingBlanks(rs.text("ASSUNTO")));
    txtHistorico->setText(TrimTrailingBlanks(rs.text("HISTORICO")));
    txtValor->setText(shownValue(rs.field("VALOR")));
    txtResponsavel->setText(rs.text("RESPONSAVEL"));
    chkConcluido->setChecked(rs.text("CONCLUIDO") == QLatin1String("S"));
    setAttachment(StoredDocumentPath(rs.text("DOCUMENTO")));
    // The row holds only the budget number and the status code; the budget line and the status
    // name come from their checks. These run last because they read the boxes filled above.
    recheck(txtPedido);
    recheck(txtStatus);
}

// Loads the event from the cells of its row, hidden ones included, without asking the database.
// What the boxes get is therefore the event as it was when the grid was last loaded.
void BudgetFollowupScreen::gridDoubleClick(int row, int col) {
    FlexGrid* g = grdconsulta;
    // The heading row is left out: a click there belongs to the sorting.
    if (row < g->fixedRows() || row >= g->rows()) return;
    // A blank first cell means the filler row of an empty grid. The form then goes to inclusion,
    // with only that button enabled and the key labels back to normal.
    if (g->textMatrix(row, 0).isEmpty()) {
        txtInicio->setFocus();
        for (QLabel* l : {lblParamIni, lblDataIni, lblHoraIni}) keyLabel(l, false);
        cmdIncluir->setEnabled(true);
        cmdAlterar->setEnabled(false);
        cmdExcluir->setEnabled(false);
        return;
    }
    const QString anexo = g->textMatrix(row, kColAnexo);
    // On the attachment column the double click opens the document and puts its path in the box,
    // and the rest of the event is not loaded. A cell without a path clears the box.
    if (col == kColAnexo) {
        if (anexo.trimmed().isEmpty()) {
            txtArqLog->clear();
        } else {
            setAttachment(anexo);
            OpenDocument(anexo, kMsgAnexoGrid);
        }
        txtInicio->setFocus();
        return;
    }
    // The cells show day and hour with separators and the boxes hold bare digits: "14:30" goes
    // back as "1430".
    txtDataIni->setValue(g->textMatrix(row, 0).remove(QLatin1Char('/')));
    txtInicio->setValue(g->textMatrix(row, 1).remove(QLatin1Char(':')));
    txtStatus->setText(g->textMatrix(row, 2));
    lblNomeStatus->setText(g->textMatrix(row, 3));
    // The amount is taken from hidden column 15, which has no thousands separators, not from the
    // formatted column 4.
    txtValor->setText(FormatNumber(ToCurrency(g->textMatrix(row, 15)), QStringLiteral("#,##0.00")));
    txtContato->setText(g->textMatrix(row, 5));
    txtAssunto->setText(g->textMatrix(row, 6));
    txtHistorico->setText(g->textMatrix(row, 7));
    txtResponsavel->setText(g->textMatrix(row, 8));
    chkConcluido->setChecked(g->textMatrix(row, 9) == QLatin1String("S"));
    setAttachment(anexo);
    txtInicio->setFocus();
    // The three key parts come from a stored row, so they count as accepted and the row can be
    // changed or deleted at once.
    for (QLabel* l : {lblParamIni, lblDataIni, lblHoraIni}) keyLabel(l, true);
    cmdIncluir->setEnabled(false);
    cmdAlterar->setEnabled(true);
    cmdExcluir->setEnabled(true);
}

// ---------------------------------------------------------------------------
// The grid
void BudgetFollowupScreen::loadGrid() {
    // Rebuilds the grid from nothing for the number in txtPedido. Headings, alignments and the
    // cells of each row are parallel lists of kCols entries, so a new column has to be added to
    // all of them at the same position. Columns 13 to 16 have no heading and serve only as sort
    // keys and as the plain amount.
    static const char* const headings[kCols] = {"Registro", "Hora", "Status", "", "Valor", "Contato", "Assunto",
                                                "Histórico", "Responsável", "Concluído", "Última Alteração", "",
                                                "Anexo", "", "", "", ""};
    // Heading and cell alignment: left, centre or right; cells at the top.
    static const int headAlign[kCols] = {1, 4, 4, 1, 7, 1, 1, 1, 1, 4, 1, 4, 1, 1, 1, 1, 1};
    static const int cellAlign[kCols] = {0, 3, 3, 0, 6, 0, 0, 0, 0, 3, 0, 3, 0, 0, 0, 0, 0};
    FlexGrid* g = grdconsulta;
    Hourglass busy;
    // Hidden while it is filled, so the user does not see the rows come in; finish() shows it
    // again.
    g->hide();
    g->setRows(1);
    g->setCols(kCols);
    g->setFixedRows(1);
    g->setFixedCols(0);
    // All columns start at width zero. The key columns after the attachment never go through
    // PrepareCell, so they keep that width and stay out of sight.
    for (int c = 0; c < kCols; ++c) g->setColWidth(c, 0);
    for (int c = 0; c < kCols; ++c) {
        const QString h = u8(headings[c]);
        if (!h.isEmpty()) PrepareCell(g, this, 0, c, headAlign[c], h);
        g->setTextMatrix(0, c, h);
    }
    // Common ending for a full, an empty and a cut-short list. It adds a blank row if there is
    // none, because a grid with a fixed heading needs one row below it, and gridDoubleClick
    // recognises that row by its empty first cell.
    auto finish = [&] {
        if (g->rows() < 2) g->setRows(2);
        g->setFixedRows(1);
        g->setFixedCols(2);
        for (int r = 1; r < g->rows(); ++r) g->setRowHeight(r, 800);
        int widths = 0;
        for (int c = 0; c <= kColAnexo; ++c) widths += g->colWidth(c);
        // Room left over goes to the attachment column. With a grid of 12400 twips the room is
        // 12000; if the columns take 9000, the attachment gets 3000 more. Columns already wider
        // than the room are left alone.
        const int room = g->widthTwips() - 400;
        if (widths < room) g->setColWidth(kColAnexo, g->colWidth(kColAnexo) + room - widths);
        g->setRow(1);
        g->setCol(0);
        g->setEnabled(true);
        g->show();
    };
    const QString number = txtPedido->text();
    try {
        if (!number.trimmed().isEmpty()) {
            // The newest event comes first. The inner join brings the status name, so an event is
            // listed only if its status exists in StatusHOrc.
            Recordset rs = Session.db().openRecordset(
                " SELECT HistOrcamento.REGISTRO AS Registro, HistOrcamento.HORA AS Hora, HistOrcamento.STATUS AS Status, "
                " StatusHOrc.DESCRICAO AS DescStatus, HistOrcamento.VALOR AS Valor, HistOrcamento.CONTATO AS Contato, "
                " HistOrcamento.ASSUNTO AS Assunto, HistOrcamento.HISTORICO AS Historico, HistOrcamento.CONCLUIDO AS Concluido, "
                " HistOrcamento.RESPONSAVEL AS Responsavel, HistOrcamento.CODIGOMATRICULA AS Matricula, "
                " HistOrcamento.DATAATU AS DataAtu, HistOrcamento.DOCUMENTO AS Documento "
                " FROM HistOrcamento INNER JOIN StatusHOrc ON HistOrcamento.STATUS = StatusHOrc.CODIGO "
                " WHERE HistOrcamento.CODIGOEMP = " + q(Session.CompanyCode) + " AND HistOrcamento.CODIGOUNIDADE = " +
                q(Session.UnitCode) + " AND HistOrcamento.PEDIDO = " + q(number) +
                " ORDER BY HistOrcamento.REGISTRO DESC, HistOrcamento.HORA DESC");
            for (; !rs.eof(); rs.moveNext()) {
                const int r = g->rows();
                g->setRows(r + 1);
                const QDate reg = DateOfColumn(rs.field("Registro"));
                const QDate atu = DateOfColumn(rs.field("DataAtu"));
                const QString hora = rs.text("Hora");
                // A null amount is shown and sorted as zero.
                const Currency valor = ToCurrency(rs.field("Valor").isNull() ? QVariant(0) : rs.field("Valor"));
                // The order of these cells is the column numbering used by gridDoubleClick and the
                // sort rules. An event without a change date gets ten blanks to show and
                // "00000000" as its key, which as a number comes before every real date.
                const QString cells[kCols] = {
                    reg.toString(QStringLiteral("dd/MM/yyyy")),
                    hora.left(2) + ":" + hora.mid(2, 2),
                    rs.text("Status"),
                    TrimTrailingBlanks(rs.text("DescStatus")),
                    FormatNumber(valor, QStringLiteral("#,##0.00")),
                    TrimTrailingBlanks(rs.text("Contato")),
                    TrimTrailingBlanks(rs.text("Assunto")),
                    TrimTrailingBlanks(rs.text("Historico")),
                    TrimTrailingBlanks(rs.text("Responsavel")),
                    rs.text("Concluido"),
                    TrimTrailingBlanks(rs.text("Matricula")),
                    atu.isValid() ? atu.toString(QStringLiteral("dd/MM/yyyy")) : QString(10, QLatin1Char(' ')),
                    StoredDocumentPath(rs.text("Documento")),
                    reg.toString(QStringLiteral("yyyyMMdd")),
                    hora,
                    FormatNumber(valor, QStringLiteral("#########0.00")),
                    atu.isValid() ? atu.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000")};
                for (int c = 0; c < kCols; ++c) {
                    if (c <= kColAnexo) {
                        // Contact, subject and text are prepared with a fixed run of 60 or 120
                        // blanks in place of their content, so one long text does not decide the
                        // layout.
                        const QString sample = c == 5 || c == 6 ? QString(60, QLatin1Char(' '))
                                               : c == 7         ? QString(120, QLatin1Char(' '))
                                                                : cells[c];
                        PrepareCell(g, this, r, c, cellAlign[c], sample);
                    }
                    g->setTextMatrix(r, c, cells[c]);
                }
            }
        }
        finish();
    } catch (const KpxError& e) {
        // When the grid can take no more rows, the user is told and the rows loaded so far stay in
        // view.
        if (e.number == ErrGridCapacity) {
            MsgBox::show(kMsgCapacityList);
            finish();
        } else if (e.number == ErrNoCurrentRecord) {
            finish();
        } else {
            Trap(e, TrapKind::Dialog);
        }
    }
    Waiting::repaint();
}

// ---------------------------------------------------------------------------
// Writes
bool BudgetFollowupScreen::validateEntry() {
    // The free texts have no check of their own in the validation order, so they are cleaned here.
    // This also covers a box that still has the focus when the save starts.
    for (QLineEdit* e : {txtContato, txtAssunto, txtHistorico}) {
        QString t = e->text();
        StripQuotes(t);
        e->setText(t);
    }
    // The attachment is looked at even if a field was refused, so the user may get both messages.
    // Either of them stops the write.
    bool ok = validateFields();
    const QString path = txtArqLog->text();
    if (!path.trimmed().isEmpty()) {
        // DOCUMENTO is written with 80 characters. The box accepts up to 260, so a longer path
        // reaches this test and is refused, not cut short.
        if (path.trimmed().size() > 80) {
            MsgBox::show(QStringLiteral("Tamanho do caminho do anexo excede o permitido. Verifique e corrija"));
            ok = false;
        } else if (IsMissingPath(path)) {
            MsgBox::show(u8("Anexo inválido. Verifique e corrija"), MsgButtons::Ok, MsgIcon::Exclamation);
            ok = false;
        } else if (!chosenFile_.isEmpty()) {
            // Only a folder chosen in the dialog is remembered: a typed path
            // leaves the remembered folder as it was.
            SaveUserFolder(Session.UserMatricula, kFolderBudgetAttachments, QFileInfo(chosenFile_).absolutePath());
        }
    }
    return ok;
}

namespace {
// Gives the DOCUMENTO value at its full width of 80 characters: blanks for no attachment,
// otherwise the path in its stored form, which StoredDocumentPath turns back when a row is read.
QString documentValue(const QString& path) {
    if (path.trimmed().isEmpty()) return QString(80, QLatin1Char(' '));
    return PadRight(DocumentPathToStore(path), 80);
}
} // namespace

// Includes the event in the boxes. A refused entry gives the navigation buttons back and leaves
// the boxes as they are. The server's day is read before the write starts and becomes the change
// date.
void BudgetFollowupScreen::add() {
    DisableNavButtons(this, NavSet::WithSteps);
    if (!validateEntry()) {
        EnableNavButtons(this, NavSet::WithSteps);
        return;
    }
    // Carries the duplicate key out of the write. The error is caught inside the action, so
    // runWrite sees it end normally, and the message waits until runWrite has returned.
    bool taken = false;
    const QString today = SqlDate(GetServerDate().toString(QStringLiteral("ddMMyyyy")));
    // The second function reloads the grid. The values are padded to their column widths, while
    // CODIGOMATRICULA takes the session's user, who may differ from the responsible person typed
    // in the form.
    runWrite(
        false,
        [&] {
            const QString sql =
                " INSERT INTO HistOrcamento (CODIGOEMP, CODIGOUNIDADE, PEDIDO, REGISTRO, HORA, STATUS, RESPONSAVEL, CONTATO, "
                " ASSUNTO, VALOR, HISTORICO, DOCUMENTO, CONCLUIDO, DATAATU, CODIGOMATRICULA) VALUES (" +
                q(Session.CompanyCode) + ", " + q(Session.UnitCode) + ", " + q(txtPedido->text()) + ", " +
                SqlDate(txtDataIni->value()) + ", " + q(txtInicio->value()) + ", " + q(PadRight(txtStatus->text(), 2)) +
                ", " + q(PadRight(txtResponsavel->text(), 15)) + ", " + q(PadRight(txtContato->text(), 55)) + ", " +
                q(PadRight(txtAssunto->text(), 55)) + ", " + SqlNum2Signed(ToCurrency(txtValor->text()).toPlain(2)) + ", " +
                q(PadRight(txtHistorico->text(), 250)) + ", " + q(documentValue(txtArqLog->text())) + ", '" +
                (chkConcluido->isChecked() ? "S" : "N") + "', " + today + ", " + q(Session.UserMatricula) + ")";
            try {
                Session.db().execute(sql);
            } catch (const KpxError& e) {
                // Another station wrote this date and hour meanwhile: its row stays.
                if (e.number != ErrDuplicateKey) throw;
                taken = true;
            }
        },
        [this] { loadGrid(); });
    if (taken) {
        MsgBox::show(u8("Já existe um histórico de acompanhamento com esta data e hora. O registro gravado foi carregado."),
                     MsgButtons::Ok, MsgIcon::Exclamation);
        txtInicio->setFocus();
        // The stored row replaces what the user typed, and the buttons follow it: normally it is
        // now open for change. If it has been deleted in the meantime, the boxes keep the typed
        // event and it can be included again.
        const bool found = loadTypedRow(true);
        cmdIncluir->setEnabled(!found);
        cmdAlterar->setEnabled(found);
        cmdExcluir->setEnabled(found);
        return;
    }
    txtPedido->setFocus();
}

// Writes the boxes over the row with the typed key. Budget, date and hour are only in the
// condition, so an event cannot be moved to another day or hour this way; that takes a new event
// and the deletion of the old one. The change date and the user are replaced each time.
void BudgetFollowupScreen::change() {
    DisableNavButtons(this, NavSet::WithSteps);
    if (!validateEntry()) {
        EnableNavButtons(this, NavSet::WithSteps);
        return;
    }
    const QString today = SqlDate(GetServerDate().toString(QStringLiteral("ddMMyyyy")));
    runWrite(
        false,
        [&] {
            Session.db().execute(
                " UPDATE HistOrcamento SET HISTORICO = " + q(PadRight(txtHistorico->text(), 250)) +
                ", ASSUNTO = " + q(PadRight(txtAssunto->text(), 55)) + ", CONTATO = " + q(PadRight(txtContato->text(), 55)) +
                ", STATUS = " + q(PadRight(txtStatus->text(), 2)) + ", RESPONSAVEL = " + q(PadRight(txtResponsavel->text(), 15)) +
                ", VALOR = " + q(SqlNum2Signed(ToCurrency(txtValor->text()).toPlain(2))) +
                ", DOCUMENTO = " + q(documentValue(txtArqLog->text())) + ", CONCLUIDO = '" +
                (chkConcluido->isChecked() ? "S" : "N") + "', DATAATU = " + today +
                ", CODIGOMATRICULA = " + q(Session.UserMatricula) + keyWhere());
        },
        [this] { loadGrid(); });
    txtPedido->setFocus();
}

// Deletes the row named by the key boxes without running the field checks, since the other boxes
// do not matter to it.
void BudgetFollowupScreen::remove() {
    DisableNavButtons(this, NavSet::WithSteps);
    runWrite(
        false,
        [this] {
            // A locked row or one still in use is explained here and the action then ends
            // normally, so the screen goes on as after a deletion and the row is still in the
            // grid. Errors outside the cases listed go on to runWrite.
            try {
                Session.db().execute(" DELETE FROM HistOrcamento" + keyWhere());
            } catch (const KpxError& e) {
                if (e.number == ErrRecordLocked)
                    MsgBox::show(kMsgRecordLocked + QStringLiteral("."), MsgButtons::Ok, MsgIcon::Exclamation);
                else if (e.number == ErrDeleteFailed || e.number == ErrOdbcCallFailed)
                    MsgBox::show(u8("Histórico de Acompanhamento de Orçamento não pode ser excluído, há registros associados a ele."),
                                 MsgButtons::Ok, MsgIcon::Exclamation);
                else if (e.number != 3420)
                    throw;
            }
        },
        [this] { loadGrid(); });
    txtPedido->setFocus();
}

// Called by Enter and by a double click on the attachment box. Cancelling changes nothing. A
// choice is also kept in chosenFile_, from which validateEntry takes the folder to remember for
// this user.
void BudgetFollowupScreen::chooseDocument() {
    const std::optional<QString> file =
        FileDialog::open(this, QString(), initialFolder_, QStringLiteral("Todos os Arquivos (*.*)|*.*"), 1);
    if (!file) return;
    chosenFile_ = *file;
    txtArqLog->setText(*file);
    focusAfterLast();
}

// ---------------------------------------------------------------------------
void BudgetFollowupScreen::clearFields() {
    // Returns the form to its opening state. The grid is loaded last: it reads the budget box,
    // which is empty by then, so it ends with headings and one blank row.
    for (QLabel* l : {lblParamIni, lblDataIni, lblHoraIni}) keyLabel(l, false);
    for (QLineEdit* e : {txtPedido, txtStatus, txtResponsavel, txtContato, txtAssunto, txtHistorico, txtArqLog}) e->clear();
    txtDataIni->clearValue();
    txtInicio->clearValue();
    txtValor->setText(QStringLiteral("0"));
    lblPedido->clear();
    lblNomeStatus->clear();
    chkConcluido->setChecked(false);
    loadGrid();
}

QString BudgetFollowupScreen::normaliseKey(const QString& key) const { return budget::BudgetNumberKey(key); }

// Goes to the next or previous budget, not to the next event. Forward, it loads the first event of
// the next budget that has history; backward, the order is reversed in all three columns and the
// last event of the previous one is loaded. With events on budgets 10 and 12, going forward from
// 10 skips 11. The comparison is between texts, so it relies on the numbers being filled with
// zeros. False means there is no budget on that side.
bool BudgetFollowupScreen::readAdjacent(const QString& key, bool forward) {
    const char* dir = forward ? "" : " DESC";
    Recordset rs = Session.db().openRecordset(
        " SELECT * FROM HistOrcamento WHERE PEDIDO " + QString(forward ? ">" : "<") + " " + q(key) +
        " AND CODIGOEMP = " + q(Session.CompanyCode) + " AND CODIGOUNIDADE = " + q(Session.UnitCode) +
        " ORDER BY PEDIDO" + dir + ", REGISTRO" + dir + ", HORA" + dir);
    if (!rs.first()) return false;
    fillFromRow(rs);
    return true;
}

// Browsing only shows a row. To change or delete it, the user confirms the hour or double clicks
// the event in the grid, and either one enables the buttons.
void BudgetFollowupScreen::afterBrowse() {
    disableWriteButtons();
    txtPedido->setFocus();
}

} // namespace kpx
