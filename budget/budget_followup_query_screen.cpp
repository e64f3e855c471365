/*
 * Lists the follow-up events of customers' budgets in a grid, prints them and opens their attached
 * documents. The constructor lays the filters on the QueryScreen pattern, the check methods refuse
 * unusable choices, and fillResult turns the filters into SQL. Budgets and customer names are read
 * in the background and the events on the main connection; the two ordered lists are then merged
 * into rows. The kind of each row is kept in kinds_, counted from firstDataRow_, and printBody
 * lays out the pages by it. openStatus_ must be set before the statements are built, because their
 * situation conditions read it.
 */
#include "budget_followup_query_screen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "background_read.h"
#include "budget_query_common.h"
#include "database.h"
#include "dialect.h"
#include "documents.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "help.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "print_aids.h"
#include "printer.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
const QString kHistory = u8("HISTÓRICO");
// Written to column 0 of an attachment row; openAttachment recognises such a row by comparing the
// cell with this same constant.
const QString kAttachment = QStringLiteral("ANEXO");
const QString kPickStatusSql = QStringLiteral("SELECT  Codigo, DESCRICAO as Nome FROM StatusHOrc ORDER BY CODIGO ");

// A date column as DD/MM/YYYY.
QString shownDate(const QVariant& column) {
    // Text is rearranged without building a date: '2024-03-09' gives '09/03/2024', and whatever
    // follows the tenth character is dropped. Text of another shape falls through to the general
    // conversion below.
    if (column.typeId() == QMetaType::QString) {
        // 'YYYY-MM-DD' (SQLite): the characters in their places.
        const QString t = column.toString();
        if (t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-'))
            return t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
    }
    const QDate d = DateOfColumn(column);
    // A null or unreadable date leaves the cell empty.
    if (!d.isValid()) return QString();
    int year, month, day;
    d.getDate(&year, &month, &day);
    // The array below has room for exactly four year digits, so a year outside 1000 to 9999 is
    // left to Qt's own formatting.
    if (year < 1000 || year > 9999) return d.toString(QStringLiteral("dd/MM/yyyy"));
    // Written digit by digit: a history row has two dates, and a long
    // follow-up lists hundreds of thousands of rows.
    const char16_t shown[10] = {char16_t(u'0' + day / 10),   char16_t(u'0' + day % 10),   u'/',
                                char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'/',
                                char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                                char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
    // QChar and char16_t have the same size and layout, which the cast relies on. The length is
    // passed because the array has no terminating zero, and QString copies the characters before
    // the array goes away.
    return QString(reinterpret_cast<const QChar*>(shown), 10);
}

// Writes the cells of one fill: each written cell widens its column to
// " measure " in the screen's font (columns only grow); the widths go to
// the grid at the end, also when the fill stops half-way.
class CellWriter {
public:
    // The grid pointer is borrowed and must outlive the writer, as the widths reach the grid only
    // when the writer is finished with.
    CellWriter(FlexGrid* g, const QFont& font) : g_(g), widths_(g, font) {}
    // One cell written at once (the heading rows).
    void put(int row, int col, const QString& text, int alignment, const QString& measure, bool bold = false) {
        widths_.grow(col, measure);
        g_->writeCell(row, col, text, alignment, bold);
    }
    void put(int row, int col, const QString& text, int alignment = 1, bool bold = false) {
        put(row, col, text, alignment, text, bold);
    }
    // The cells of the next row, appended together by row(): only a cell
    // that is not left-aligned, or is bold, gets a format of its own.
    void cell(int col, QString text, int alignment, QAnyStringView measure, bool bold = false) {
        widths_.grow(col, measure);
        // pending_ holds only a view, so the text is first moved into owned_, which keeps it alive
        // until row() has appended it. Setting the same column twice before row() replaces the
        // text.
        owned_[col] = std::move(text);
        pending_[col] = owned_[col];
        format(col, alignment, bold);
    }
    void cell(int col, const QString& text, int alignment = 1, bool bold = false) { cell(col, text, alignment, text, bold); }
    // A read's text where the driver left it: valid until the read moves,
    // which is after row().
    void view(int col, QAnyStringView text, int alignment = 1) { view(col, text, alignment, text); }
    // Nothing is copied here: the caller must keep both the read's position and the scratch string
    // behind the view unchanged until row() has been called.
    void view(int col, QAnyStringView text, int alignment, QAnyStringView measure) {
        widths_.grow(col, measure);
        pending_[col] = text;
        format(col, alignment, false);
    }
    // Appends the pending cells as one grid row and returns its index. Columns not given since the
    // last call are appended as empty cells.
    int row() {
        const int r = g_->appendRow(pending_, BudgetFollowupQueryScreen::kCols);
        // Both arrays are emptied after the append, or a column the next row leaves out would
        // repeat this row's text or view storage that has since changed.
        for (int c = 0; c < BudgetFollowupQueryScreen::kCols; ++c) {
            pending_[c] = QAnyStringView();
            owned_[c].clear();
        }
        // Formats wait until now because they need the row index, which is known only after the
        // append.
        for (const Format& f : formats_) {
            if (f.alignment != 1) g_->setCellAlignmentAt(r, f.col, f.alignment);
            if (f.bold) g_->setCellFontBoldAt(r, f.col, true);
        }
        formats_.clear();
        return r;
    }

private:
    FlexGrid* g_;
    FillWidths widths_;
    struct Format {
        int col, alignment;
        bool bold;
    };
    // Alignment 1 without bold is what a cell has by default here, so it leaves no entry; long
    // fills then make few formatting calls.
    void format(int col, int alignment, bool bold) {
        if (alignment != 1 || bold) formats_.push_back({col, alignment, bold});
    }
    QAnyStringView pending_[BudgetFollowupQueryScreen::kCols];
    QString owned_[BudgetFollowupQueryScreen::kCols];
    std::vector<Format> formats_;
};
} // namespace

// ---------------------------------------------------------------------------
BudgetFollowupQueryScreen::BudgetFollowupQueryScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConOrvAco"),
                        .title = u8("Acompanhamento de Orçamentos no Cliente"),
                        .menuName = QStringLiteral("mnuConOrvAco"),
                        .totalsGrid = false,
                        .headingRows = 5,
                        .noMovement = {.col = 3},
                        .headerLines = 13,
                        .fixedCols = 3,
                        .clearKeepsFocus = true},
                  parent) {
    // This screen's help topic is "D" and the function's third digit; the
    // document of the function code serves where that one is not installed.
    SetHelpTopics(this, {QStringLiteral("D6"), QStringLiteral("136")});
    PartnerRangeSpec customers;
    customers.kindFinal = QStringLiteral("T");
    customers.kindInitialHint = u8("Informe o tipo de Empresa Inicial");
    customers.kindFinalHint = u8("Informe o tipo de Empresa Final");
    customers.codeInitialHint = u8("Informe o Código de Empresa inicial. F2 - Consulta Clientes");
    customers.codeFinalHint = u8("Informe o Código do Cliente Final. F2 - Consulta Clientes");
    customers.kindMessage = u8("Tipo de empresa inicial deve ser menor ou igual a final.");
    customers.codeMessage = u8("Código de empresa inicial deve ser menor ou igual a final.");
    customers.search = F2Search::Partners;  // the search opens with no kind ticked
    customers_ = addPartnerRange(customers);

    DateRangeSpec days;
    days.caption = u8("Histórico");
    days.initialName = QStringLiteral("txtInicialHist");
    days.finalName = QStringLiteral("txtFinalHist");
    // An end left blank puts no bound on that side: historySql tests each end separately.
    days.mayBeBlank = true;
    days.initialHint = [] { return u8("Informe a data inicial do registro do histórico. F2 - Consulta o Calendário."); };
    days.finalHint = [] { return u8("Informe a data final do registro do histórico. F2 - Consulta o Calendário."); };
    days.invalidMessage = u8("Data Inválida. Verifique e corrija.");
    days.finalInvalidMessage = u8("Data final inválida. Verifique e corrija.");
    days.orderMessage = u8("Data final menor que Data inicial. Verifique e corrija.");
    days_ = &addDateRange(days);

    CodeRangeSpec statuses;
    statuses.stem = QStringLiteral("StatusHist");
    statuses.caption = QStringLiteral("Status");
    // The end of the range starts at ZZ, and checkSelection compares the two codes as text, not as
    // numbers.
    statuses.finalDefault = QStringLiteral("ZZ");
    statuses.width = 2;
    statuses.initialHint = u8("Informe o Código do Status Inicial. F2 - Consulta Status de Histórico de Ocorrência");
    statuses.finalHint = u8("Informe o Código do Status Final. F2 - Consulta Status de Histórico de Ocorrência");
    statuses.rangeMessage = u8("Status do histórico de acompanhamento inicial deve ser menor ou igual a final.");
    statuses.pickTitle = QStringLiteral("Selecione um Status");
    statuses.pickSql = kPickStatusSql;
    statuses_ = &addCodeRange(statuses);
    // The status range is compared with the event filters, after the dates.
    setRangeCheckOrder({customers_.kinds, customers_.codes});

    option_ = &addOptions({.name = QStringLiteral("OptTipo"),
                           .frame = u8("Opção"),
                           .captions = {QStringLiteral("Analitico"), u8("Sintético")},
                           .hints = {u8("Escolha um tipo de Opção"), u8("Escolha um tipo de Opção")}});

    // The three search boxes differ in name, caption, length and hint alone. The literals go
    // through u8() here, so callers pass them plain.
    auto text = [this](const char* name, const char* caption, int length, const char* hint) {
        TextBoxSpec spec;
        spec.name = u8(name);
        spec.caption = u8(caption);
        spec.maxLength = length;
        spec.hint = u8(hint);
        return addTextBox(spec);
    };
    contact_ = text("txtContato", "Contato", 55, "Informe o Contato, informar % para determinar a seleção.");
    subject_ = text("txtAssunto", "Assunto", 55, "Informe o Assunto, informar % para determinar a seleção.");
    text_ = text("txtHistorico", "Histórico", 250, "Informe o Histórico, informar % para determinar a seleção.");

    // The situation of the budget and the event filters, in frames of
    // their own.
    auto* row = new QHBoxLayout;
    auto* frame = new QGroupBox(u8("Situação do Orçamento"), this);
    frame->setObjectName(QStringLiteral("fraTipoRec"));
    const char* situations[] = {"Em Aberto", "Cancelado", "Firme", "Todos"};
    for (int i = 0; i < 4; ++i) {
        situation_[i] = addBox(frame, QStringLiteral("chkTipoRec_%1").arg(i), u8(situations[i]),
                               u8("Classifique o estado do orçamento a consultar se necessario"));
        // clicked is emitted for the user's clicks and for click(), but not for setChecked(). The
        // defaults set here and in clearMore therefore change the boxes without starting a query.
        connect(situation_[i], &QCheckBox::clicked, this, [this] { situationClicked(); });
    }
    situation_[3]->setChecked(true);
    row->addWidget(frame);
    frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraAtivoHist"));
    // The empty hint also turns off the focus colour, as addBox derives that property from the
    // hint.
    active_ = addBox(frame, QStringLiteral("chkAtivoHist"), QStringLiteral("Ativo"), {});
    inactive_ = addBox(frame, QStringLiteral("chkInativoHist"), QStringLiteral("Inativo"), {});
    active_->setChecked(true);
    row->addWidget(frame);
    frame = new QGroupBox(u8("Históricos"), this);
    frame->setObjectName(QStringLiteral("fraHistoricos"));
    open_ = addBox(frame, QStringLiteral("chkAbertoHist"), QStringLiteral("Em Aberto"), {});
    done_ = addBox(frame, QStringLiteral("chkConcluidoHist"), u8("Concluído"), {});
    open_->setChecked(true);
    row->addWidget(frame);
    row->addStretch();
    for (QCheckBox* c : {active_, inactive_, open_, done_})
        connect(c, &QCheckBox::clicked, this, [this] { historyBoxClicked(); });
    formLayout()->addLayout(row);

    setGridHint(u8("Consultando conforme parâmetros solicitados, selecione o anexo para visualização. F2-Copia seleção"));
    finishLayout();
    cmdConsultar()->setProperty("kpxHint", u8("Iniciar a consulta conforme parâmetros informados"));
    connect(grid(), &FlexGrid::clicked, this, &BudgetFollowupQueryScreen::openAttachment);

    // The tab order of the filters.
    std::vector<QWidget*> order{customers_.kinds->initial, customers_.codes->initial, customers_.kinds->final,
                                customers_.codes->final};
    for (QCheckBox* c : situation_) order.push_back(c);
    order.insert(order.end(), {days_->initial, days_->final, statuses_->initial, statuses_->final, active_, inactive_,
                               open_, done_});
    for (QRadioButton* b : option_->buttons) order.push_back(b);
    order.insert(order.end(), {contact_, subject_, text_, cmdConsultar()});
    // setTabOrder links two widgets at a time, so the whole chain is made by joining each widget
    // to the one before it in the list.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

BudgetFollowupQueryScreen::~BudgetFollowupQueryScreen() = default;

// Creates a check box inside the frame and hooks it to this screen's eventFilter, which is how
// Enter on a situation box is seen. The frame owns the box through Qt's parent relation.
QCheckBox* BudgetFollowupQueryScreen::addBox(QGroupBox* frame, const QString& name, const QString& caption,
                                            const QString& hint) {
    // The first box added to a frame creates its layout; later boxes find it and are stacked
    // below.
    if (!frame->layout()) new QVBoxLayout(frame);
    auto* c = new QCheckBox(caption, frame);
    c->setObjectName(name);
    frame->layout()->addWidget(c);
    // The pattern's focus handling: the hint, and the focus colour when the
    // box has a hint.
    c->setProperty("kpxHint", hint);
    c->setProperty("kpxColour", !hint.isEmpty());
    c->installEventFilter(this);
    return c;
}

// Index 0 is "Analitico", the detailed form: it adds contact and text rows to the grid and two
// heading lines to the print.
bool BudgetFollowupQueryScreen::analytic() const { return option_->index() == 0; }

// Translates a grid row into its entry in kinds_. With five heading rows, grid row 7 is entry 2.
// Heading rows and a row added outside fillResult, such as the one for no movement, have no entry
// and come back as NoData.
BudgetFollowupQueryScreen::RowKind BudgetFollowupQueryScreen::rowKind(int row) const {
    const int i = row - firstDataRow_;
    return i >= 0 && i < int(kinds_.size()) ? kinds_[size_t(i)] : RowKind::NoData;
}

// ---------------------------------------------------------------------------
bool BudgetFollowupQueryScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            for (QCheckBox* c : situation_)
                if (w == c) {
                    // click() toggles the box and emits clicked, so situationClicked decides where
                    // the focus goes. Returning true keeps the base class from handling the same
                    // Enter again.
                    c->click();
                    return true;
                }
            // Enter on the final status repeats a query whose result is on show, while Enter on
            // the history text further down just moves to the query button.
            if (w == statuses_->final) {
                endOfChain(true);
                return true;
            }
            if (w == text_) {
                endOfChain(false);
                return true;
            }
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// Ends the Enter chain in one of three ways: run the query again if a result is shown and the
// caller asks for it, else focus the query button, else the exit button when the query button is
// disabled. Nothing happens while a field is being validated.
void BudgetFollowupQueryScreen::endOfChain(bool queryWhenShown) {
    if (validating()) return;
    if (queryWhenShown && hasResult()) consultar();
    else if (cmdConsultar()->isEnabled()) cmdConsultar()->setFocus();
    else cmdFim()->setFocus();
}

void BudgetFollowupQueryScreen::situationClicked() {
    bool any = false;
    for (QCheckBox* c : situation_) any = any || c->isChecked();
    if (!any) {
        MsgBox::exclamation(u8("Selecione pelo menos um tipo de orçamento."));
        setFocus();
        situation_[3]->setFocus();
        return;
    }
    if (validating()) return;
    endOfChain(true);
}

// A change in the event filters refreshes a result already on show. Without one the click changes
// the box and nothing more, so the user can go on setting filters.
void BudgetFollowupQueryScreen::historyBoxClicked() {
    if (!validating() && hasResult()) consultar();
}

void BudgetFollowupQueryScreen::clearMore() {
    for (int i = 0; i < 4; ++i) situation_[i]->setChecked(i == 3);
    active_->setChecked(true);
    inactive_->setChecked(false);
    open_->setChecked(true);
    done_->setChecked(false);
    customers_.codes->initial->setFocus();
}

// Tidies the search texts and refuses a choice with no situation or with neither open nor
// concluded events. A refusal shows the message, puts the focus on the box concerned and returns
// false.
bool BudgetFollowupQueryScreen::checkOwnChoices() {
    // The boxes the pattern does not normalise: apostrophes become blanks.
    for (QLineEdit* box : {contact_, subject_, text_}) {
        QString t = box->text();
        // The box is rewritten, not just the value used, so the user sees the text that is
        // searched. It is set only when an apostrophe is present, which avoids needless change
        // signals.
        if (t.contains(QLatin1Char('\''))) box->setText(StripQuotes(t));
    }
    auto refuse = [this](const QString& message, QWidget* focus) {
        MsgBox::exclamation(message);
        setFocus();
        focus->setFocus();
        return false;
    };
    bool any = false;
    for (QCheckBox* c : situation_) any = any || c->isChecked();
    if (!any) return refuse(u8("Selecione pelo menos um tipo de orçamento."), situation_[3]);
    if (!open_->isChecked() && !done_->isChecked())
        return refuse(u8("Pelo menos uma das opções deverá ser selecionada."), open_);
    return true;
}

// Checks what the statements depend on: the order of the status range, at least one of active and
// inactive, a chosen form, and search texts that can become a LIKE pattern. The first failure ends
// the check.
bool BudgetFollowupQueryScreen::checkSelection() {
    auto refuse = [this](const QString& message, QWidget* focus) {
        MsgBox::exclamation(message);
        setFocus();
        focus->setFocus();
        return false;
    };
    // This is a text comparison by character code, so "9" is greater than "10".
    if (statuses_->initial->text() > statuses_->final->text())
        return refuse(statuses_->spec.rangeMessage, statuses_->initial);
    if (!active_->isChecked() && !inactive_->isChecked())
        return refuse(u8("Pelo menos uma das opções deverá ser selecionada."), active_);
    if (option_->checked() < 0) return refuse(u8("Nenhuma opção de consulta foi escolhida"), option_->buttons[0]);
    // A pattern no driver can take is refused before any query.
    for (QLineEdit* box : {contact_, subject_, text_}) {
        // CheckSearchText reports a refusal by throwing; it is caught here so that the message
        // appears with the focus on the box at fault instead of ending the query with an error.
        try {
            CheckSearchText(box->text());
        } catch (const KpxError& e) {
            return refuse(e.description, box);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
void BudgetFollowupQueryScreen::addSituationConditions(SqlConditions& where) const {
    if (situation_[3]->isChecked()) return;
    // The lines and the deliveries of the budget the outer statement reads.
    auto ofBudget = [](const QString& column) {
        // Ties a subquery to the outer budget by company, unit and number. The argument is the
        // alias with its column prefix, so "C.APEPC" gives C.APEPC_EMPRESA and so on. The outer
        // statement must have VNDYPECD in its FROM list.
        return SqlConditions()
            .is(column + "_EMPRESA = VNDYPECD.APECD_EMPRESA")
            .is(column + "_UNIDADE = VNDYPECD.APECD_UNIDADE")
            .is(column + "_PEDIDO = VNDYPECD.APECD_PEDIDO");
    };
    const QString openLine = budget::BudgetLineExists(QStringLiteral("A"), true);
    const QString otherLine = budget::BudgetLineExists(QStringLiteral("B"), false);
    // Holds when no delivery of the budget has a delivered quantity or a status other than
    // openStatus_. A budget without deliveries satisfies it too.
    const QString untouched =
        "NOT EXISTS (SELECT C.APEPC_PEDIDO FROM VNDYPEPC C" +
        QString(ofBudget("C.APEPC").is("(C.APEPC_QTD_ENTREGUE <> 0 OR C.APEPC_STATUS <> " + SqlQuote(openStatus_) + ")")) +
        ")";
    const QString cancelled =
        "EXISTS (SELECT D.APEPC_PEDIDO FROM VNDYPEPC D" + QString(ofBudget("D.APEPC").is("D.APEPC_STATUS = 'C'")) + ")";
    const bool open0 = situation_[0]->isChecked(), cancel = situation_[1]->isChecked(), firm = situation_[2]->isChecked();
    // Open and firm together add no condition, with or without cancelled.
    if (open0 && firm) return;
    // "Only open lines": a line on the open application and none on another.
    auto linesOpen = [&] { where.is(openLine).is("NOT " + otherLine); };
    // Open with cancelled needs just the lines test: whether deliveries are untouched or cancelled
    // no longer matters. Open alone adds the untouched test, and cancelled alone asks for a
    // cancelled delivery instead.
    if (open0 && cancel) {
        linesOpen();
    } else if (open0) {
        linesOpen();
        where.is(untouched);
    } else if (cancel && firm) {
        where.is("(" + cancelled + " OR " + otherLine + ")");
    } else if (cancel) {
        // Cancelled alone takes budgets whose lines are on the open application and that have at
        // least one delivery with status C. Combined with firm, the branch above accepts either a
        // cancelled delivery or a line on another application.
        linesOpen();
        where.is(cancelled);
    } else if (firm) {
        where.is("NOT " + openLine);
    }
}

// Adds the conditions that choose the budgets, shared by mainSql and historySql so that both speak
// of the same set. The calling statement must list VNDYPECD and SUPAEMPR in its FROM clause, as
// the conditions name both.
void BudgetFollowupQueryScreen::addBudgetConditions(SqlConditions& where, bool withHistory) const {
    where.value(QStringLiteral("VNDYPECD.APECD_EMPRESA ="), Session.CompanyCode)
        .value(QStringLiteral("VNDYPECD.APECD_UNIDADE ="), Session.UnitCode)
        // Kind and code are bounded each by itself.
        .range(QStringLiteral("VNDYPECD.APECD_TIPO_CLI "), customers_.kinds)
        .range(QStringLiteral("VNDYPECD.APECD_CLIENTE "), customers_.codes)
        // The representative exists as a partner of kind R.
        .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'R'"))
        .is(QStringLiteral("VNDYPECD.APECD_REPRE = SUPAEMPR.AEMPR_CODIGO"));
    // Asks that the budget has some event at all, without the date, status or text filters. A
    // budget whose events are all filtered out is therefore still listed, with no events under it.
    // historySql passes false because it joins the events itself.
    if (withHistory)
        where.is("EXISTS (SELECT H.PEDIDO FROM HistOrcamento H" +
                 QString(SqlConditions()
                             .is(QStringLiteral("H.CODIGOEMP = VNDYPECD.APECD_EMPRESA"))
                             .is(QStringLiteral("H.CODIGOUNIDADE = VNDYPECD.APECD_UNIDADE"))
                             .is(QStringLiteral("H.PEDIDO = VNDYPECD.APECD_PEDIDO"))) +
                 ")");
    addSituationConditions(where);
}

// Builds the statement for the budget rows. fillResult reads its columns by position (0 to 3, 6
// and 7), so a column added in the middle would shift them. The order by kind, code and number is
// the one the merge with the history needs.
QString BudgetFollowupQueryScreen::mainSql() const {
    SqlConditions where;
    addBudgetConditions(where, true);
    return QStringLiteral("SELECT VNDYPECD.APECD_TIPO_CLI as TIPOEMPRESA, VNDYPECD.APECD_CLIENTE as CODIGOEMPRESA, "
                          "VNDYPECD.APECD_PEDIDO as PEDIDO, VNDYPECD.APECD_DATA_EMISSAO as DATA_EMISSAO, "
                          "VNDYPECD.APECD_COND_PGTO as COND_PGTO, VNDYPECD.APECD_COND_ENTR as COND_ENTR, "
                          "VNDYPECD.APECD_REPRE as REPRESENTANTE, SUPAEMPR.AEMPR_RAZAO_SOCIAL as NOME_REPRESENTANTE "
                          "FROM VNDYPECD, SUPAEMPR") +
           QString(where) + " ORDER BY 1, 2, 3";
}

// Reads the names by the same kind and code ranges as the budgets. It is separate from mainSql,
// where SUPAEMPR already stands for the representative, so a customer without a partner record
// does not drop its budget.
QString BudgetFollowupQueryScreen::customerNamesSql() const {
    return QStringLiteral("SELECT SUPAEMPR.AEMPR_TIPO, SUPAEMPR.AEMPR_CODIGO, SUPAEMPR.AEMPR_RAZAO_SOCIAL FROM SUPAEMPR") +
           QString(SqlConditions()
                       .range(QStringLiteral("SUPAEMPR.AEMPR_TIPO "), customers_.kinds)
                       .range(QStringLiteral("SUPAEMPR.AEMPR_CODIGO "), customers_.codes));
}

// Gives the SQL that puts a colon into the stored hour, so '0830' becomes '08:30'. The two
// branches differ in the substring function and the joining operator. For a kind not listed the
// result is empty; historySql then leaves the column out and fillResult inserts the colon itself.
QString BudgetFollowupQueryScreen::HourExpression(const QString& kind) {
    if (kind == Kind::SqlServer || kind == Kind::SybaseSrv)
        return QStringLiteral("SUBSTRING(HistOrcamento.HORA,1,2)+':'+SUBSTRING(HistOrcamento.HORA,3,2)");
    if (kind == Kind::SybaseAny || kind == Kind::Oracle || kind == Kind::SQLite || kind == Kind::PostgreSQL)
        return QStringLiteral("SUBSTR(HistOrcamento.HORA,1,2)||':'||SUBSTR(HistOrcamento.HORA,3,2)");
    return QString();
}

// Builds the statement for the events. The status and responsible tables are inner joins, so an
// event without a match in either is not returned. Kind, code and number must stay the first three
// columns, since fillResult matches events to budgets by those positions.
QString BudgetFollowupQueryScreen::historySql() const {
    const QString kind = Session.DatabaseKind;
    const QString hour = HourExpression(kind);
    QString sql = QStringLiteral("SELECT VNDYPECD.APECD_TIPO_CLI as TIPOEMPRESA, VNDYPECD.APECD_CLIENTE as CODIGOEMPRESA, "
                                 "VNDYPECD.APECD_PEDIDO as PEDIDO, '1' as Sequencia, 'HISTORICO' as TipoSequencia, "
                                 "HistOrcamento.REGISTRO as REGISTRO, HistOrcamento.HORA as HORA1, ") +
                  (hour.isEmpty() ? QString() : hour + " as Hora, ") +
                  "HistOrcamento.CONTATO as CONTATO, HistOrcamento.ASSUNTO as ASSUNTO, HistOrcamento.HISTORICO as HISTORICO, "
                  "HistOrcamento.DOCUMENTO as DOCUMENTO, StatusHOrc.DESCRICAO as STATUS, StatusHOrc.ATIVO as ATIVO, "
                  "HistOrcamento.RESPONSAVEL as RESPONSAVEL, GRLAMATR.AMATR_NOME as DESCRESPONSAVEL, "
                  "HistOrcamento.CODIGOMATRICULA as CODIGOMATRICULA, HistOrcamento.CONCLUIDO as CONCLUIDO, "
                  "HistOrcamento.DATAATU as DATAATU "
                  "FROM HistOrcamento, StatusHOrc, GRLAMATR, VNDYPECD, SUPAEMPR";
    SqlConditions where;
    where.value(QStringLiteral("HistOrcamento.CODIGOEMP ="), Session.CompanyCode)
        .value(QStringLiteral("HistOrcamento.CODIGOUNIDADE ="), Session.UnitCode)
        .range(QStringLiteral("HistOrcamento.STATUS "), statuses_)
        .is(QStringLiteral("HistOrcamento.STATUS = StatusHOrc.CODIGO"))
        // An event whose responsible is no user is not listed.
        .is(QStringLiteral("GRLAMATR.AMATR_MATRICULA = HistOrcamento.RESPONSAVEL"));
    // Both boxes checked means no filter, so a condition is added only when exactly one is. Both
    // unchecked would look the same here, which is why checkSelection refuses it.
    if (active_->isChecked() != inactive_->isChecked())
        where.value(QStringLiteral("StatusHOrc.ATIVO ="), active_->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    // The same scheme for concluded events: open alone asks for N, concluded alone for S, and both
    // checked add nothing.
    if (open_->isChecked() != done_->isChecked())
        where.value(QStringLiteral("HistOrcamento.CONCLUIDO ="), open_->isChecked() ? QStringLiteral("N") : QStringLiteral("S"));
    // REGISTRO is a date: these kinds compare it with the days themselves
    // (a day's date-time literal at midnight would leave that day out).
    const bool dateLiterals = kind == Kind::SQLite || kind == Kind::PostgreSQL;
    if (!days_->initialBlank())
        where.is("HistOrcamento.REGISTRO >= " +
                 (dateLiterals ? SqlDate(days_->initial->value(), kind) : SqlDateTime(days_->initial->value() + "000000", kind)));
    // The date-time form ends at 23:59:59, so events later on the final day still fall within the
    // range.
    if (!days_->finalBlank())
        where.is("HistOrcamento.REGISTRO <= " +
                 (dateLiterals ? SqlDate(days_->final->value(), kind) : SqlDateTime(days_->final->value() + "235959", kind)));
    const std::pair<const char*, QLineEdit*> patterns[] = {
        {"CONTATO", contact_}, {"ASSUNTO", subject_}, {"HISTORICO", text_}};
    // A box that is empty or holds blanks adds no condition, as a pattern made from it would still
    // test the column.
    for (const auto& [column, box] : patterns)
        if (!box->text().trimmed().isEmpty())
            where.is(QStringLiteral("HistOrcamento.") + column + " LIKE " + SqlLikePattern(box->text(), kind));
    // The events of the budgets the main statement lists, in its order.
    where.is(QStringLiteral("VNDYPECD.APECD_EMPRESA = HistOrcamento.CODIGOEMP"))
        .is(QStringLiteral("VNDYPECD.APECD_UNIDADE = HistOrcamento.CODIGOUNIDADE"))
        .is(QStringLiteral("VNDYPECD.APECD_PEDIDO = HistOrcamento.PEDIDO"));
    addBudgetConditions(where, false);
    // Orders by kind, code and number as mainSql does, then by REGISTRO and HORA1, columns 6 and
    // 7. The optional Hora column comes after them, so these numbers hold whether it is present or
    // not.
    return sql + QString(where) + " ORDER BY 1, 2, 3, 6, 7";
}

int BudgetFollowupQueryScreen::TextRowHeight(QAnyStringView text) {
    // Counted in place: the text of every event of the fill passes here.
    QString scratch;
    text = CharUnits(text, scratch);
    const int length = int(TrailingBlanksOff(text).size());
    const int trimmed = int(TrimmedUnits(text).size());
    // One grid line holds 55 characters, and a remainder takes one more. A text of 120 characters
    // gives 120 / 55 = 2 plus 1, so three lines; one of exactly 110 gives two.
    int n = length / 55 + (trimmed % 55 != 0 ? 1 : 0);
    // An empty or blank text still gets one line, as a height of zero would hide its row.
    if (trimmed == 0 || n == 0) n = 1;
    return n * FlexGrid::kDefaultRowHeight;
}

// ---------------------------------------------------------------------------
void BudgetFollowupQueryScreen::fillResult() {
    // Must come before the statements are built: the untouched-deliveries condition compares
    // against this value.
    openStatus_ = QStringLiteral("S");
    const bool full = analytic();
    // The detailed form has two more heading rows, for contact and text. firstDataRow_ takes the
    // same number so that rowKind counts from the first row below the headings.
    const int heads = full ? 5 : 3;
    setHeadingRows(heads);
    firstDataRow_ = heads;
    // Emptied together with the grid: entry i of kinds_ has to describe grid row firstDataRow_ +
    // i, and leftovers of an earlier query would shift every kind.
    kinds_.clear();
    FlexGrid* g = grid();
    resetGrid(g, kCols);
    for (int c = 0; c < kCols; ++c) g->setColAlignment(c, Align::Left);
    CellWriter w(g, font());
    w.put(0, 0, QStringLiteral("Cliente"));
    g->setRows(1);
    struct Head {
        int row, col;
        const char* text;
        int align;
    };
    // Each entry is grid row, column, caption and alignment. Rows 3 and 4 belong to the detailed
    // form; the loop below stops before them in the other one.
    static const Head heads1[] = {{1, 0, "Orçamento", 1}, {1, 1, "Emissão", 4},      {1, 3, "Representante", 1},
                                  {1, 5, "Responsavél", 1}, {1, 6, "Concluída", 4}, {1, 7, "Cadastro", 1},
                                  {1, 9, "Status", 1},    {1, 10, "Ativo", 4},       {2, 1, "Reg./Resp.", 4},
                                  {2, 2, "Hora", 4},      {2, 3, "Assunto", 1},      {3, 3, "Contato", 1},
                                  {4, 3, "Histórico", 1}};
    for (int r = 1; r < heads; ++r) {
        g->addItem();
        for (const Head& h : heads1)
            if (h.row == r) w.put(r, h.col, u8(h.text), h.align);
    }

    // A row of the cells given since the last one.
    auto add = [&](RowKind kind) {
        const int r = w.row();
        // Recording the kind right beside the append keeps kinds_ in step with the grid. A data
        // row written without it would make rowKind wrong for the rows that follow.
        kinds_.push_back(kind);
        return r;
    };
    // Date columns are measured by a fixed pattern instead of by each date, so their width does
    // not depend on the digits that turn up.
    const QString dateMeasure = QStringLiteral("99/99/9999");
    const QString hourMeasure = full ? QStringLiteral("99:99") : QStringLiteral("##:##");
    const int flagAlign = full ? 4 : 1;
    const QString flag = QStringLiteral("S");
    const QString anexo = QStringLiteral(" Anexo ");
    const QString kind = Session.DatabaseKind;
    // Tells whether the database formats the hour. It must follow the same test as historySql,
    // because it decides which column is looked up and whether the colon is added here.
    const bool hourColumn = !HourExpression(kind).isEmpty();

    Database& db = Session.db();
    // The budgets and the legal names of the customers of the range (a
    // customer that is no partner has an empty name) are read on a
    // connection of their own while the engine sorts the history, the long
    // statement, on this one; the history is then the only read on the
    // connection, and its rows are fetched ahead while the grid is written.
    struct Budget {
        QString type, code, budget, day, representative;
    };
    std::vector<Budget> budgets;
    QHash<QString, QString> names;
    // The callback gets the index of the statement in the list: 0 for the budgets, 1 for the
    // names. It fills two locals by reference, so they are declared before this object and not
    // touched here until wait() returns.
    BackgroundRead side(db, QStringList{mainSql(), customerNamesSql()}, [&](int i, Recordset& r) {
        if (i == 0) {
            for (; !r.eof(); r.moveNext())
                budgets.push_back({r.text(0), r.text(1), r.text(2), budget::ShownDay(r.text(3)),
                                   r.text(6) + QLatin1Char('-') + TrimTrailingBlanks(r.text(7))});
            return;
        }
        // The key is kind and code with trailing blanks removed, joined by a bar. The lookup below
        // trims in the same way, so padded columns in one table still match unpadded ones in the
        // other.
        for (; !r.eof(); r.moveNext())
            names.insert(TrimTrailingBlanks(r.text(0)) + QLatin1Char('|') + TrimTrailingBlanks(r.text(1)),
                         r.text(2).trimmed());
    });
    Recordset his = db.openRecordset(historySql());
    // After this line the budgets and names are complete and belong to this function alone.
    side.wait();
    if (budgets.empty()) return;  // the pattern adds "Sem movimento"
    // The history's columns by their aliases, found once for all its rows.
    struct {
        // Finding the columns by alias once spares a name search per row, and keeps the reads
        // right although the optional Hora column shifts the positions after it.
        int hour, registered, subject, responsible, responsibleName, done, user, updated, status, active, contact,
            text, document;
    } const at{his.column(hourColumn ? QStringLiteral("Hora") : QStringLiteral("HORA1")),
               his.column(QStringLiteral("REGISTRO")),
               his.column(QStringLiteral("ASSUNTO")),
               his.column(QStringLiteral("RESPONSAVEL")),
               his.column(QStringLiteral("DESCRESPONSAVEL")),
               his.column(QStringLiteral("CONCLUIDO")),
               his.column(QStringLiteral("CODIGOMATRICULA")),
               his.column(QStringLiteral("DATAATU")),
               his.column(QStringLiteral("STATUS")),
               his.column(QStringLiteral("ATIVO")),
               his.column(QStringLiteral("CONTATO")),
               his.column(QStringLiteral("HISTORICO")),
               his.column(QStringLiteral("DOCUMENTO"))};
    QString customer;
    // One string for each view that may be pending at once. Two pending cells sharing a string
    // could both end up with the later text, so the numbers are reused only after add() has
    // written the row.
    QString scratch[7];
    // A merge of two lists in the same order: each budget takes the events at the front of the
    // history that carry its key, and the history only moves forward. An event matching no budget
    // would hold up all those behind it, so both statements must keep the same budget conditions
    // and the same order.
    for (const Budget& b : budgets) {
        const QString &type = b.type, &code = b.code, &budget = b.budget;
        // A new kind or code starts a customer row. The null test makes the first budget start one
        // even if its kind and code are empty.
        if (customer.isNull() || type + QLatin1Char('|') + code != customer) {
            customer = type + QLatin1Char('|') + code;
            const QString key = type + QLatin1Char('-') + code;
            // A customer missing from the names yields an empty string, and the row is written
            // with the code alone.
            const QString name = names.value(TrimTrailingBlanks(type) + QLatin1Char('|') + TrimTrailingBlanks(code));
            // The five extra blanks are measured but not shown; they leave room for the bold text.
            w.cell(0, key, Align::Left, key + QStringLiteral("     "), true);
            w.cell(3, name, Align::Left, name + QStringLiteral("     "), true);
            add(RowKind::Customer);
        }
        w.cell(0, budget);
        w.cell(1, b.day, Align::Centre, dateMeasure);
        w.cell(3, b.representative);
        add(RowKind::Budget);
        // The budget's events: the statement lists them in the same order.
        for (; !his.eof() && QAnyStringView::equal(his.textView(2, scratch[0]), budget) &&
               QAnyStringView::equal(his.textView(1, scratch[0]), code) &&
               QAnyStringView::equal(his.textView(0, scratch[0]), type);
             his.moveNext()) {
            QString hour = his.text(at.hour);
            // Without a formatted column the stored digits are split here: "0830" gives "08" and
            // "30", shown as "08:30".
            if (!hourColumn) hour = hour.left(2) + QLatin1Char(':') + hour.mid(2, 2);
            w.cell(0, kHistory);
            w.cell(1, shownDate(his.field(at.registered)), flagAlign, dateMeasure);
            w.cell(2, hour, flagAlign, hourMeasure);
            w.view(3, his.textView(at.subject, scratch[0]));
            w.view(4, his.textView(at.responsible, scratch[1]));
            w.view(5, TrailingBlanksOff(his.textView(at.responsibleName, scratch[2])));
            w.view(6, his.textView(at.done, scratch[3]), 4, flag);
            w.view(7, his.textView(at.user, scratch[4]));
            w.cell(8, shownDate(his.field(at.updated)), Align::Centre, dateMeasure);
            w.view(9, his.textView(at.status, scratch[5]));
            w.view(10, his.textView(at.active, scratch[6]), flagAlign, flag);
            // The row is written before the next cells are set, which frees the scratch strings
            // for the contact and text rows of the same event.
            add(RowKind::History);
            if (full) {
                w.view(3, his.textView(at.contact, scratch[0]));
                add(RowKind::Contact);
                const QAnyStringView text = CharUnits(his.textView(at.text, scratch[1]), scratch[2]);
                // The width is measured on the first 55 characters, the same line length
                // TextRowHeight counts with, so a long text makes the row taller instead of the
                // column wider.
                w.view(3, text, 0, TrailingBlanksOff(LeftUnits(text, 55)));
                const int r = add(RowKind::Text);
                g->setRowHeight(r, TextRowHeight(text));
            }
            const QAnyStringView stored = his.textView(at.document, scratch[0]);
            // Skipping still reaches moveNext() in the loop's step, so an event without a document
            // cannot stop the merge.
            if (TrailingBlanksOff(stored).isEmpty()) continue;
            const QString document = StoredDocumentPath(stored.toString());
            if (!document.trimmed().isEmpty()) {
                w.cell(0, kAttachment, Align::Left, anexo);
                w.cell(3, document);
                add(RowKind::Attachment);
            }
        }
    }
}

// Rewrites the no-movement row the pattern has put last in the grid, adding alignment and width.
// With a real result there is nothing to do.
void BudgetFollowupQueryScreen::showResult() {
    if (!noMovement()) return;
    // "Sem movimento" stands at the bottom left of its cell.
    FlexGrid* g = grid();
    CellWriter(g, font()).put(g->rows() - 1, 3, QStringLiteral("Sem movimento"), Align::LeftBottom, QStringLiteral("Sem movimento "));
}

// ---------------------------------------------------------------------------
void BudgetFollowupQueryScreen::openAttachment() {
    FlexGrid* g = grid();
    const int row = g->mouseRow(), col = g->mouseCol();
    // A click on the headings or outside the cells is ignored, which also keeps the cell reads
    // below within the grid.
    if (row < g->fixedRows() || row >= g->rows() || col < 0 || col >= g->cols()) return;
    g->setCol(col);
    const QString path = g->textMatrix(row, 3);
    // The path opens from column 3 of an attachment row only. Other rows use that column for
    // subject, contact or text, so the mark in column 0 must match as well.
    if (col != 3 || path.trimmed().isEmpty() || g->textMatrix(row, 0).trimmed() != kAttachment) return;
    // Only an existing document that is no program is handed to the
    // desktop; anything else is the failure of the start.
    const QFileInfo file(path);
    if (!IsOpenableDocument(path)) {
        // Tells the two refusals apart: a file that exists but may not be opened gives error 70,
        // while a missing path or a folder is reported as not found.
        const bool program = file.exists() && file.isFile();
        ShowError(program ? 70 : int(ErrFileNotFound),
                  (program ? QStringLiteral("Permission denied: ") : QStringLiteral("File not found: ")) + path,
                  QCoreApplication::applicationName(), u8("Erro na Instalação do Aplicativo"));
        return;
    }
    OpenDocument(path, QString());
}

// ---------------------------------------------------------------------------
QString BudgetFollowupQueryScreen::printTitle() const {
    return analytic() ? u8(" ACOMPANHAMENTO DO ORÇAMENTO DO CLIENTE - ANALÍTICO")
                      : u8(" ACOMPANHAMENTO DO ORÇAMENTO DO CLIENTE - SINTÉTICO");
}

// Prints the customer of the current page. printBody sets customer_ before it starts the page, so
// the line names the customer whose rows follow.
void BudgetFollowupQueryScreen::printFilters(Report& r) { r.line(PadRight(QStringLiteral("CLIENTE: ") + customer_, Report::kWidth)); }

// The column numbers here go with those in printBody's lineAt calls: moving a field in one means
// moving it in the other.
void BudgetFollowupQueryScreen::printHeadings(Report& r) {
    auto heading = [&r](const QList<std::pair<int, QString>>& words) { r.line(PadRight(Compose(words), Report::kWidth)); };
    heading({{1, u8("ORÇAMENTO")}, {12, u8("EMISSÃO")}, {29, QStringLiteral("REPRESENTANTE")}});
    heading({{12, QStringLiteral("REG./RESP.")},
             {23, QStringLiteral("HORA")},
             {29, QStringLiteral("ASSUNTO")},
             {85, QStringLiteral("REGISTRADO POR")},
             {111, u8("CONCLUÍDO")},
             {121, QStringLiteral("STATUS")},
             {151, QStringLiteral("ATIVO")}});
    heading({{29, u8("RESPONSAVÉL")}});
    // The short form ends here, two lines earlier. That is the difference between the 13 and 11
    // header lines set in printBody, so a heading added here changes that count too.
    if (!analytic()) return;
    heading({{29, QStringLiteral("CONTATO")}});
    heading({{29, u8("HISTÓRICO")}});
}

// Cuts a text into print lines of at most 100 characters: 250 characters give pieces of 100, 100
// and 50. The cut is by count and may fall inside a word.
QStringList BudgetFollowupQueryScreen::PrintPieces(QString text) {
    // Line breaks and tabs become blanks first, so that each piece prints as one line and the
    // columns hold.
    ControlCharsToBlanks(text);
    text = TrimTrailingBlanks(text);
    QStringList pieces;
    for (qsizetype at = 0; at < text.size(); at += 100) pieces << text.mid(at, 100);
    // An empty text still gives one empty piece, so its row takes a line on the page as it does in
    // the grid.
    if (pieces.isEmpty()) pieces << QString();
    return pieces;
}

// Prints from the grid, not from the database, so the report shows the rows of the last fill. The
// kind of each row selects its layout, and page breaks are asked for before a row is printed, not
// after.
void BudgetFollowupQueryScreen::printBody(Report& r) {
    const FlexGrid* g = grid();
    const bool full = analytic();
    // The header counts its rules as lines.
    r.fixedHeaderLines = full ? 13 : 11;
    const int margin = full ? 3 : 2;
    // Tells closeEvent that a print is under way, so that closing the screen in the meantime ends
    // the document with a notice.
    printing_ = true;
    customer_.clear();
    auto t = [g](int row, int col) { return g->textMatrix(row, col); };
    auto trimmed = [g](int row, int col) { return g->textMatrix(row, col).trimmed(); };
    for (int row = firstDataRow_; row < g->rows(); ++row) {
        const RowKind kind = rowKind(row);
        if (kind == RowKind::Customer) {
            // Every customer starts a page that names it.
            customer_ = t(row, 0) + QLatin1Char(' ') + TrimTrailingBlanks(t(row, 3));
            r.newPage();
            continue;
        }
        // Contact and text rows belong to the detailed form. The no-movement row is also printed
        // there alone, through the default case, which takes its text from column 3.
        if ((kind == RowKind::Contact || kind == RowKind::Text || kind == RowKind::NoData) && !full) continue;
        // A history row prints two lines, so room for both is asked for at once; otherwise the
        // responsible could land on the next page, apart from its event.
        r.breakIfNeeded(margin, kind == RowKind::History ? 2 : 1);
        switch (kind) {
        case RowKind::Budget:
            r.lineAt({{1, t(row, 0)}, {12, t(row, 1)}, {29, t(row, 3)}});
            break;
        case RowKind::History:
            r.lineAt({{1, t(row, 0)},
                      {12, t(row, 1)},
                      {23, t(row, 2)},
                      {29, t(row, 3)},
                      {85, trimmed(row, 7)},
                      {101, trimmed(row, 8)},
                      {115, trimmed(row, 6)},
                      {121, trimmed(row, 9)},
                      {153, trimmed(row, 10)}});
            // The second line of the event carries the code and name of the responsible, under the
            // subject.
            r.lineAt({{29, trimmed(row, 4)}, {35, trimmed(row, 5)}});
            break;
        case RowKind::Attachment:
            r.lineAt({{1, t(row, 0)}, {29, t(row, 3)}});
            break;
        default: {
            // A contact or a text in pieces of 100 characters; before every
            // piece after the first the page must still hold it.
            const QStringList pieces = PrintPieces(t(row, 3));
            for (int i = 0; i < pieces.size(); ++i) {
                if (i > 0) r.breakIfNeeded(2);
                r.lineAt({{29, pieces[i]}});
            }
            break;
        }
        }
    }
    printing_ = false;
}

// When the screen is closed during a print, a notice is printed at the left edge and the document
// is ended before the base class handles the close. printing_ is cleared so that a second close
// event does not end the document again.
void BudgetFollowupQueryScreen::closeEvent(QCloseEvent* e) {
    if (printing_) {
        Printer& p = SystemPrinter();
        p.CurrentX = 0;
        p.Print(u8("RELATÓRIO FOI INTERROMPIDO PELO USUÁRIO ANTES DO TÉRMINO NORMAL"));
        EndPrint();
        printing_ = false;
    }
    QueryScreen::closeEvent(e);
}

} // namespace kpx
