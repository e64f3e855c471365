/*
 * Sets the budgeted unit cost of each invoiced item beside its mean invoiced unit value and shows
 * the difference. checkBudgetType turns the chosen entry into budgetType_, which the statements
 * need before they are built. mainSql groups the invoice lines, and fillResult walks them in
 * sorted order, finds for each the latest budget not after the issue day, and writes family,
 * detail and blank rows. printBody has no record of the row kinds: it tells them apart by which
 * grid cells are blank, so the two methods must change together.
 */
#include "budget_cost_comparison.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QHash>
#include <algorithm>
#include <vector>
#include <cmath>
#include <optional>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "item_search.h"
#include "maskedit.h"
#include "msgbox.h"
#include "partner_search.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
const QString kLines = QStringLiteral("VIEWFTFAMITEMCLI");
// Parallel to the entries added to type_ in the constructor: the index of an entry picks its code,
// so both lists must keep the same order and length.
const char* const kTypeCodes[] = {"M", "P", "U", "E", "C"};
// Headings and values go in columns 0 to 10; fillResult writes nothing in the rest.
const int kCols = 16;
// 'YYYYMMDD' as DD/MM/YYYY.
} // namespace

BudgetCostComparisonScreen::BudgetCostComparisonScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatCxF"),
                        .title = u8("Compara Custos Orçados x Valor Faturado"),
                        .menuName = QStringLiteral("mnuConFatCxF"),
                        .totalsGrid = false,
                        .headingRows = 1,
                        .noMovement = {.col = 0},
                        .headerLines = 11,
                        .fixedCols = 0,
                        .clearKeepsFocus = true},
                  parent) {
    // The budget type: an editable list of the five types, none chosen.
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(u8("Tipo de Orçamento"), this);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("txtTipoOrcInicial"));
    type_->setEditable(true);
    // A typed text must not become a sixth entry, since the list's positions stand for the entries
    // of kTypeCodes.
    type_->setInsertPolicy(QComboBox::NoInsert);
    type_->addItems({u8("Custo Médio"), u8("Custo Padrão"), u8("Último Custo"), u8("Última Entrada"), u8("Valor Cotação")});
    // Starting without a choice makes the user pick a type, as checkBudgetType refuses an empty
    // one.
    type_->setCurrentIndex(-1);
    type_->installEventFilter(this);
    type_->setProperty("kpxHint", u8("Selecione o tipo de orçamento a consultar."));
    type_->setProperty("kpxColour", true);
    row->addWidget(label);
    row->addWidget(type_);
    row->addStretch();
    // Inserted at position 0, which puts the type above the other rows of the form.
    formLayout()->insertLayout(0, row);
    // Qt sends activated for a choice made by the user and not for setCurrentIndex, so clearMore
    // can reset the box without starting a query.
    connect(type_, &QComboBox::activated, this, [this] { checkBudgetType(false); });

    DateRangeSpec dates;
    dates.caption = u8("Emissão NF");
    dates.initialName = QStringLiteral("txtInicial");
    dates.finalName = QStringLiteral("txtFinal");
    dates.initialHint = [] { return u8("Informe a data de emissão da Nota Fiscal inicial, F2 - Consulta calendário."); };
    dates.finalHint = [] { return u8("Informe a data de emissão da Nota Fiscal final, F2 - Consulta calendário."); };
    // An end left blank adds no condition to mainSql, and printFilters words the period
    // accordingly.
    dates.mayBeBlank = true;
    dates.invalidMessage = dates.finalInvalidMessage = u8("Data inválida, formato incorreto.");
    dates.orderMessage = u8("Data Final deve ser maior ou igual a data inicial");
    issue_ = &addDateRange(dates);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    PartnerRangeSpec partners;
    partners.kindInitial = QStringLiteral("C");
    partners.kindFinal = QStringLiteral("T");
    partners.kindInitialHint = u8("Informe o tipo de Empresa inicial");
    partners.codeInitialHint =
        u8("Informe o Código de Empresa inicial. F2 - Consulta Empresas em Notas Fiscais. F3 - Consulta Empresas");
    partners.codeFinalHint =
        u8("Informe o código da Empresa final. F2 - Consulta Empresas em Notas Fiscais. F3 - Consulta Empresas");
    partners.kindMessage = u8("Tipo da Empresa inicial deve ser menor ou igual a final.");
    partners.codeMessage = u8("Código da Empresa inicial deve ser menor ou igual a final.");
    partners.kindsFirst = true;
    partners.guardWhileRunning = true;
    // F2 on the codes lists the partners invoiced; F3 opens the search.
    partners.search = F2Search::PickList;
    partners.codePickTitle = u8("Selecione uma Empresa em Notas Fiscais");
    // Built on demand, so the list follows the company range typed at that moment.
    partners.codePickSql = [this] { return partnerPickSql(); };
    partners_ = addPartnerRange(partners);
    // The final kind shows no hint, keeps its colour and takes the focus
    // while a query runs.
    partners_.kinds->final->setProperty("kpxColour", false);
    partners_.kinds->final->setProperty("kpxGuard", false);
    families_ = &addCodeRange(
        {.stem = QStringLiteral("Familia"),
         .caption = u8("Família de Vendas"),
         .finalDefault = QStringLiteral("ZZZZZZZZZZ"),
         .width = 10,
         .initialHint = u8("Informe o Código da Família inicial. F2 - Consulta Famílias de Venda com orçamento."),
         .finalHint = u8("Informe o Código da Família final. F2 - Consulta Famílias de Venda com orçamento."),
         .rangeMessage = u8("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"),
         .focusFinalOnError = true,
         .pickTitle = u8("Selecione uma Família de Vendas"),
         .pickSql = [this] { return familyPickSql(); }});
    // This range has no pick statement of its own; F2 on its boxes is taken in eventFilter, which
    // opens the item search.
    items_ =
        &addCodeRange({.stem = QStringLiteral("Produto"),
                       .caption = u8("Código do Item"),
                       .finalDefault = QStringLiteral("ZZZZZZZZZZZZZZZZ"),
                       .width = 16,
                       .initialHint = u8("Informe o Código de Item inicial. F2 - Consulta Itens."),
                       .finalHint = u8("Informe o Código de Item final. F2 - Consulta Itens."),
                       .rangeMessage = u8("Código do Item inicial deverá ser menor que o final. Verifique e corrija"),
                       .pickTitle = u8("Selecione um Código de Item")});
    detail_ = addCheckBox({.name = QStringLiteral("chkDetalhe"),
                           .caption = QStringLiteral("Detalhado por Empresa"),
                           .onChange = [this](bool) {
                               // Moves on to the query button after a toggle, but not during
                               // validation, with a result on display or while the button is
                               // disabled.
                               if (!validating() && !hasResult() && cmdConsultar()->isEnabled())
                                   cmdConsultar()->setFocus();
                           }});
    detail_->installEventFilter(this);
    setGridHint(u8("Consultando custos orçados conforme parâmetros solicitados. F2-Copia seleção "));
    finishLayout();
    // Qt calls the filter installed last first, so installing after finishLayout lets this screen
    // see F2 and F3 before filters put on the boxes earlier.
    for (QLineEdit* box : {items_->initial, items_->final, partners_.codes->initial, partners_.codes->final})
        box->installEventFilter(this);
}

bool BudgetCostComparisonScreen::detailed() const { return detail_->isChecked(); }

void BudgetCostComparisonScreen::showEvent(QShowEvent* e) {
    QueryScreen::showEvent(e);
    // The type takes the focus on the first showing; when the window is shown again the focus is
    // left alone.
    if (!opened_) {
        opened_ = true;
        type_->setFocus();
    }
}

// The pick lists read the company range as the boxes hold it, of the
// companies the user may see.
QString BudgetCostComparisonScreen::companyConditions() const {
    return SqlConditions()
               .value(QStringLiteral("VIEWFTFAMITEMCLI.EMPRESA >="), companies_->initial->text())
               .value(QStringLiteral("VIEWFTFAMITEMCLI.EMPRESA <="), companies_->final->text()) +
           userCompanies();
}

QString BudgetCostComparisonScreen::userCompanies() const {
    // Begins with AND, not WHERE, so it can only be appended to a statement that already has a
    // condition.
    return SqlConditions(SqlConditions::And)
        .permitted(QStringLiteral("VIEWFTFAMITEMCLI.EMPRESA"));
}

QString BudgetCostComparisonScreen::familyPickSql() const {
    // The company conditions rely on PERMISSAOV being in this FROM list. DISTINCT reduces the many
    // invoice lines of a family to one entry.
    return QStringLiteral(" SELECT DISTINCT FAMILIA AS CODIGO, DESCFAMILIA AS NOME ") + " FROM VIEWFTFAMITEMCLI, PERMISSAOV " +
           companyConditions() + " ORDER BY 1 ";
}

QString BudgetCostComparisonScreen::partnerPickSql() const {
    // EXISTS asks whether a partner has any invoice line, so a partner with hundreds of them is
    // still listed once. Type and code are matched together, as a code alone doesn't identify the
    // partner.
    return QStringLiteral(" SELECT AEMPR_CODIGO AS CODIGO, AEMPR_RAZAO_SOCIAL AS NOME ") + " FROM SUPAEMPR " +
           " WHERE EXISTS ( SELECT 1 FROM VIEWFTFAMITEMCLI, PERMISSAOV " + companyConditions() +
           "  AND  SUPAEMPR.AEMPR_TIPO      = VIEWFTFAMITEMCLI.TIPOEMPRESA " +
           "  AND  SUPAEMPR.AEMPR_CODIGO    = VIEWFTFAMITEMCLI.CODIGOEMPRESA ) " + " ORDER BY 1 ";
}

// The chosen entry gives the code; a typed text that chose none is refused.
bool BudgetCostComparisonScreen::checkBudgetType(bool validating) {
    // Cleared before the test, so a refused type can't leave the previous code behind for the
    // statements.
    budgetTypeInvalid_ = false;
    budgetType_.clear();
    const int at = type_->currentIndex();
    // In an editable box the index can stay on the old entry while other text is typed: choose
    // "Custo Padrão", shorten it to "Custo", and the index may still be 1. Comparing the texts
    // catches that, and the bound of 5 keeps the index inside kTypeCodes.
    const bool chosen = at >= 0 && at < 5 && type_->currentText() == type_->itemText(at);
    if (!type_->currentText().trimmed().isEmpty() && chosen) {
        budgetType_ = QString::fromLatin1(kTypeCodes[at]);
        // The parameter hides the method of the same name, hence the qualified call. Returning
        // here keeps a check made during validation from starting a query or moving on to the
        // dates.
        if (validating || QueryScreen::validating()) return true;
        // With a result on display, a new type runs the query again at once; otherwise the focus
        // goes to the first date.
        if (hasResult()) consultar();
        else issue_->initial->setFocus();
        return true;
    }
    // A refusal shows the message and returns the focus to the type box in validation too;
    // budgetType_ stays empty.
    MsgBox::exclamation(u8("Tipo de orçamento inválido, verifique e corrija"));
    setFocus();
    type_->setFocus();
    budgetTypeInvalid_ = true;
    return false;
}

// The check runs as in validation mode: it neither moves the focus nor queries.
bool BudgetCostComparisonScreen::checkOwnFields() { return checkBudgetType(true); }

bool BudgetCostComparisonScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Returning true consumes the key, so Enter is handled once, here, and doesn't reach the
        // box as well.
        if (o == type_ && enter) {
            checkBudgetType(false);
            return true;
        }
        if (o == detail_ && enter) {
            // Enter acts as a click, so the box toggles and its onChange runs as it does with the
            // mouse.
            detail_->click();
            return true;
        }
        if (key == Qt::Key_F2 && (o == items_->initial || o == items_->final)) {
            // The search receives the box that had the focus and the company range as typed. The
            // returned pointer and its first check box are both tested before use.
            if (ItemSearch* s = ShowItemSearch(u8("Selecione um Código de Item"), static_cast<QWidget*>(o),
                                               companies_->initial->text(), companies_->final->text(), QString()))
                if (s->chkNF[0]) s->chkNF[0]->setChecked(true);
            return true;
        }
        if (key == Qt::Key_F3 && (o == partners_.codes->initial || o == partners_.codes->final)) {
            ShowPartnerSearch(static_cast<QWidget*>(o));
            return true;
        }
    }
    // Keys not handled above, and the other events, keep the base screen's treatment.
    return QueryScreen::eventFilter(o, e);
}

QString BudgetCostComparisonScreen::mainSql() const {
    // Without detail, EMPRESA is a constant blank and is left out of the grouping, so the
    // companies merge into one record. The column is there in both cases, which lets fillResult
    // read and compare it without a special path. The value is a mean weighted by quantity: 3
    // units for 30 and 1 unit for 20 give 50 / 4 = 12.50, not the 15 that averaging the two prices
    // would give.
    const bool detail = detailed();
    QString sql = QStringLiteral(" SELECT VIEWFTFAMITEMCLI.FAMILIA   AS FAMILIA,") +
                  "        VIEWFTFAMITEMCLI.DESCFAMILIA  AS DESCFAMILIA, " +
                  (detail ? QStringLiteral("     VIEWFTFAMITEMCLI.EMPRESA   AS EMPRESA,")
                          : QStringLiteral("     '  '                       AS EMPRESA,")) +
                  "        VIEWFTFAMITEMCLI.COD_ITEM     AS CODITEM, " + "        VIEWFTFAMITEMCLI.REVISAO      AS REVITEM, " +
                  "        VIEWFTFAMITEMCLI.DESCITEM     AS DESCITEM, " + "        VIEWFTFAMITEMCLI.EMISSAO      AS EMISSAONF, " +
                  "        VIEWFTFAMITEMCLI.MOEDA        AS MOEDA, " +
                  // A zero quantity sum leaves the mean value empty.
                  "        SUM(VIEWFTFAMITEMCLI.VALOR)/NULLIF(SUM(VIEWFTFAMITEMCLI.QUANTIDADE),0) AS TOTAL_NF " +
                  " FROM VIEWFTFAMITEMCLI, PERMISSAOV ";
    SqlConditions where;
    where.range(QStringLiteral("VIEWFTFAMITEMCLI.EMPRESA "), companies_);
    // A blank end is skipped, which leaves the period open on that side.
    if (!issue_->initialBlank()) where.value(QStringLiteral("VIEWFTFAMITEMCLI.EMISSAO >="), issue_->start());
    if (!issue_->finalBlank()) where.value(QStringLiteral("VIEWFTFAMITEMCLI.EMISSAO <="), issue_->end());
    // Type and code are compared as one string, so the type decides first. From C with code 100 to
    // T with code 200, a partner of type F and code 999 is inside: the code limits count just
    // within the two end types. The boxes are passed in the same order as the columns are joined.
    sql += where.range("VIEWFTFAMITEMCLI.TIPOEMPRESA" + SqlConcat() + "VIEWFTFAMITEMCLI.CODIGOEMPRESA ",
                       {partners_.kinds, partners_.codes})
               .range(QStringLiteral("VIEWFTFAMITEMCLI.FAMILIA "), families_)
               .range(QStringLiteral("VIEWFTFAMITEMCLI.COD_ITEM "), items_);
    // Keeps invoice lines whose item and revision have a budget of the chosen type dated on or
    // before the issue day. The sort further down puts family, item and revision first, then
    // company, day and currency; fillResult depends on it to recognise where a line, an item or a
    // family ends.
    sql += "  AND  EXISTS (SELECT  * FROM ORCAORCA " +
           SqlConditions()
               .value(QStringLiteral("ORCAORCA.AORCA_TIPO     ="), budgetType_)
               .is(QStringLiteral("ORCAORCA.AORCA_COD_ITEM = VIEWFTFAMITEMCLI.COD_ITEM"))
               .is(QStringLiteral("ORCAORCA.AORCA_REV_ITEM = VIEWFTFAMITEMCLI.REVISAO"))
               .is(QStringLiteral("ORCAORCA.AORCA_DATA   <= VIEWFTFAMITEMCLI.EMISSAO")) +
           ") " + userCompanies() + " GROUP BY VIEWFTFAMITEMCLI.FAMILIA, VIEWFTFAMITEMCLI.DESCFAMILIA, " +
           (detail ? QStringLiteral("       VIEWFTFAMITEMCLI.EMPRESA, ") : QString()) +
           "       VIEWFTFAMITEMCLI.COD_ITEM, VIEWFTFAMITEMCLI.REVISAO, VIEWFTFAMITEMCLI.DESCITEM, " +
           "       VIEWFTFAMITEMCLI.EMISSAO, VIEWFTFAMITEMCLI.MOEDA " +
           " ORDER BY VIEWFTFAMITEMCLI.FAMILIA, VIEWFTFAMITEMCLI.COD_ITEM, VIEWFTFAMITEMCLI.REVISAO, " +
           (detail ? QStringLiteral("VIEWFTFAMITEMCLI.EMPRESA, ") : QString()) +
           "VIEWFTFAMITEMCLI.EMISSAO, VIEWFTFAMITEMCLI.MOEDA ";
    return sql;
}

QString BudgetCostComparisonScreen::budgetSql(const QString& item, const QString& revision, const QString& issueDay) const {
    // The subselect finds the latest budget day not after issueDay for the same type, item and
    // revision, and the outer statement adds up that day's rows. Two rows of 50 for 10 and 30 for
    // 10 give 5 + 3 = 8. Grouping by that single day yields at most one record; its total is null
    // when no row of the day has a usable quantity.
    return QStringLiteral(" SELECT ORCAORCA.AORCA_DATA  AS DATA_OP,") +
           // A budget row of quantity 0 adds nothing to the unit cost.
           "        SUM(ORCAORCA.AORCA_VALOR_UNI_01/NULLIF(ORCAORCA.AORCA_QTD_ORCADA,0)) AS TOTAL_01 " + " FROM ORCAORCA " +
           SqlConditions()
               .value(QStringLiteral("ORCAORCA.AORCA_TIPO     ="), budgetType_)
               .value(QStringLiteral("ORCAORCA.AORCA_COD_ITEM ="), item)
               .value(QStringLiteral("ORCAORCA.AORCA_REV_ITEM ="), revision) +
           "  AND  ORCAORCA.AORCA_DATA = (SELECT  MAX(ORNOVA.AORCA_DATA) FROM ORCAORCA ORNOVA " +
           SqlConditions()
               .is(QStringLiteral("ORNOVA.AORCA_TIPO      = ORCAORCA.AORCA_TIPO"))
               .is(QStringLiteral("ORNOVA.AORCA_COD_ITEM = ORCAORCA.AORCA_COD_ITEM"))
               .value(QStringLiteral("ORNOVA.AORCA_DATA    <="), issueDay)
               .is(QStringLiteral("ORNOVA.AORCA_REV_ITEM = ORCAORCA.AORCA_REV_ITEM")) +
           ") " + " GROUP BY ORCAORCA.AORCA_DATA " + " ORDER BY 1 DESC ";
}

QString BudgetCostComparisonScreen::budgetsSql() const {
    // Uses the same cost expression as budgetSql, so a record gets the same cost by either route.
    // There is no limit on the day, because one reading serves all issue days, and no order,
    // because readBudgets sorts each list itself. Undated budgets are left out, as they can't be
    // placed before or after an issue day.
    return QStringLiteral(" SELECT ORCAORCA.AORCA_COD_ITEM AS CODITEM, ORCAORCA.AORCA_REV_ITEM AS REVITEM, ") +
           "        ORCAORCA.AORCA_DATA  AS DATA_OP, " +
           "        SUM(ORCAORCA.AORCA_VALOR_UNI_01/NULLIF(ORCAORCA.AORCA_QTD_ORCADA,0)) AS TOTAL_01 " +
           " FROM ORCAORCA " +
           SqlConditions()
               .value(QStringLiteral("ORCAORCA.AORCA_TIPO     ="), budgetType_)
               .range(QStringLiteral("ORCAORCA.AORCA_COD_ITEM "), items_)
               .is(QStringLiteral("ORCAORCA.AORCA_DATA IS NOT NULL")) +
           " GROUP BY ORCAORCA.AORCA_COD_ITEM, ORCAORCA.AORCA_REV_ITEM, ORCAORCA.AORCA_DATA ";
}

void BudgetCostComparisonScreen::fillResult() {
    FlexGrid* g = grid();
    const bool detail = detailed();
    // Counts the budget statements of this run; budgetOf uses it to decide when to change from
    // single readings to the full set.
    budgetQueries_ = 0;
    resetGrid(g, kCols);
    const QStringList headings{u8("Família"), detail ? QStringLiteral("Emp") : QString(), QStringLiteral("Produto"),
                               QStringLiteral("Rv"), QStringLiteral("Data Orc."), u8("Emissão NF"), QStringLiteral("Moeda"),
                               u8("Custo Orçado"), QStringLiteral("Valor Fat."), u8("Diferença"), u8("Descrição")};
    for (int c = 0; c < headings.size(); ++c) {
        // The company column has neither heading nor values unless the listing is detailed.
        if (c == 1 && !detail) continue;
        cell(g, 0, c, headings[c], c == 5 ? 4 : (c >= 7 && c <= 9) ? 6 : 1);
    }
    // A line waiting to be written. It is held until the next record shows whether the key
    // changes. `invoiced` is optional so that a missing mean value stays apart from a value of
    // zero.
    struct Held {
        QString family, company, item, revision, description, issue, currency;
        QString budgetDay;
        Currency cost;
        std::optional<Currency> invoiced;
    };
    auto writeFamily = [&](const QString& family, const QString& name) {
        // The code in column 0 is what marks a family row for printBody; the name shares column 10
        // with the item descriptions.
        const int r = appendRow(g);
        WriteCell(g, this, r, 0, Align::Left, TrimTrailingBlanks(family), true, TrimTrailingBlanks(family) + QString(5, ' '));
        WriteCell(g, this, r, 10, Align::Left, TrimTrailingBlanks(name), true, TrimTrailingBlanks(name) + QString(5, ' '));
    };
    auto writeDetail = [&](const Held& h) {
        const int r = appendRow(g);
        const QString five(5, QLatin1Char(' '));
        // A single blank, which printBody trims away, so that the row isn't taken for a family
        // row.
        g->setTextMatrix(r, 0, QStringLiteral(" "));
        if (detail)
            WriteCell(g, this, r, 1, Align::Left, TrimTrailingBlanks(h.company), true, TrimTrailingBlanks(h.company) + five);
        WriteCell(g, this, r, 2, Align::Left, TrimTrailingBlanks(h.item), true, TrimTrailingBlanks(h.item) + five);
        WriteCell(g, this, r, 3, Align::Left, TrimTrailingBlanks(h.revision), true, TrimTrailingBlanks(h.revision) + five);
        WriteCell(g, this, r, 4, Align::Centre, DayFromDigits(h.budgetDay), false, QStringLiteral("99/99/9999"));
        WriteCell(g, this, r, 5, Align::Centre, DayFromDigits(h.issue), false, QStringLiteral("99/99/9999"));
        cell(g, r, 6, TrimTrailingBlanks(h.currency), Align::Left);
        cell(g, r, 7, FormatMoney(h.cost), Align::Right);
        cell(g, r, 8, h.invoiced ? FormatMoney(*h.invoiced) : QString(), Align::Right);
        // Budgeted cost minus invoiced value: 8.00 against 12.50 shows -4.50, so a negative figure
        // means the item was invoiced above its cost. Without a mean value both this cell and the
        // one before it stay empty.
        cell(g, r, 9, h.invoiced ? FormatMoney(h.cost - *h.invoiced) : QString(), Align::Right);
        WriteCell(g, this, r, 10, Align::Left, TrimTrailingBlanks(h.description), true);
    };
    // The budget of a record: its own statement for the first records,
    // then every budget of the items at once (a listing of every invoice
    // day of every item would run one statement per row).
    struct Budget {
        QString day;
        std::optional<Currency> cost;
    };
    QHash<QString, std::vector<Budget>> budgets;  // by item and revision, by day
    bool budgetsRead = false;
    auto budgetKey = [](const QString& item, const QString& revision) {
        // Trailing blanks are cut on both sides because invoice and budget columns may be padded
        // differently. The tab keeps the parts apart: "AB" with "1" and "A" with "B1" give
        // different keys.
        return TrimTrailingBlanks(item) + QLatin1Char('\t') + TrimTrailingBlanks(revision);
    };
    auto readBudgets = [&] {
        Recordset b = Session.db().openRecordset(budgetsSql());
        ++budgetQueries_;
        const QString item = QStringLiteral("CODITEM"), revision = QStringLiteral("REVITEM"),
                      day = QStringLiteral("DATA_OP"), total = QStringLiteral("TOTAL_01");
        for (; !b.eof(); b.moveNext()) {
            Budget one{TrimTrailingBlanks(b.text(day)), std::nullopt};
            // A day whose total is null is still kept, without a cost. Dropping it would let an
            // older budget take its place, which budgetSql doesn't do.
            if (!b.isNull(total)) one.cost = ToCurrency(b.field(total));
            budgets[budgetKey(b.text(item), b.text(revision))].push_back(std::move(one));
        }
        b.close();
        // The days are YYYYMMDD strings, so text order is date order; the binary search in
        // budgetOf needs each list sorted.
        for (auto& days : budgets)
            std::sort(days.begin(), days.end(), [](const Budget& x, const Budget& y) { return x.day < y.day; });
        budgetsRead = true;
    };
    // The latest budget of the type on or before the issue day.
    auto budgetOf = [&](Held& now) {
        // With a limit of 3, the first three records run their own statements and the fourth loads
        // the whole set, which counts as one more. From then on budgetsRead is true and no further
        // budget statement runs.
        if (!budgetsRead && budgetQueries_ >= budgetQueriesBeforeSet_) readBudgets();
        if (budgetsRead) {
            const auto it = budgets.constFind(budgetKey(now.item, now.revision));
            if (it == budgets.constEnd()) return;
            // Finds the first budget after the issue day; the one before it is the answer. With
            // budgets on 20240110 and 20240301, an issue on 20240215 takes the first, and an issue
            // on 20240301 itself takes the second.
            const auto after = std::upper_bound(it->cbegin(), it->cend(), now.issue,
                                                [](const QString& d, const Budget& x) { return d < x.day; });
            // Every budget is later than the issue day, so there is no earlier entry to step back
            // to; day and cost stay as they were.
            if (after == it->cbegin()) return;
            now.budgetDay = std::prev(after)->day.trimmed();
            if (std::prev(after)->cost) now.cost = *std::prev(after)->cost;
            return;
        }
        // The route for the first records: the database does the search for the latest day, and a
        // null total leaves the cost untouched just as in the set.
        Recordset b = Session.db().openRecordset(budgetSql(now.item, now.revision, now.issue));
        ++budgetQueries_;
        if (!b.eof()) {
            now.budgetDay = b.text(QStringLiteral("DATA_OP")).trimmed();
            if (!b.isNull(QStringLiteral("TOTAL_01"))) now.cost = ToCurrency(b.field(QStringLiteral("TOTAL_01")));
        }
        b.close();
    };
    Recordset rs = Session.db().openRecordset(mainSql());
    // Leaving here matters for the last writeDetail, which would otherwise write a line from an
    // empty Held.
    if (rs.eof()) {
        rs.close();
        return;
    }
    Held held;
    bool open = false;
    QString family;
    for (; !rs.eof(); rs.moveNext()) {
        Held now;
        now.family = rs.text(QStringLiteral("FAMILIA"));
        now.company = rs.text(QStringLiteral("EMPRESA"));
        now.item = rs.text(QStringLiteral("CODITEM"));
        now.revision = rs.text(QStringLiteral("REVITEM"));
        now.description = rs.text(QStringLiteral("DESCITEM"));
        now.issue = rs.text(QStringLiteral("EMISSAONF")).trimmed();
        now.currency = rs.text(QStringLiteral("MOEDA"));
        // `open` is false until a first record is held, so that record never counts as a repeat.
        // The descriptions aren't part of the key, although mainSql groups by them.
        const bool sameKey = open && now.family == held.family && now.company == held.company && now.item == held.item &&
                             now.revision == held.revision && now.issue == held.issue && now.currency == held.currency;
        // A changed key completes the held line. A blank row follows when the family, item or
        // revision changes, but not for another company, day or currency of the same item.
        if (open && !sameKey) {
            writeDetail(held);
            if (now.family != held.family || now.item != held.item || now.revision != held.revision) appendRow(g);
        }
        // Comes after the held line and its blank row, so the new family's heading stands below
        // the previous family's last line.
        if (!open || now.family != family) {
            family = now.family;
            writeFamily(family, rs.text(QStringLiteral("DESCFAMILIA")));
        }
        // Records with the same key become one line: the first description is kept, and the budget
        // and mean value are those of the last record.
        if (sameKey) now.description = held.description;
        budgetOf(now);
        if (!rs.isNull(QStringLiteral("TOTAL_NF"))) now.invoiced = ToCurrency(rs.field(QStringLiteral("TOTAL_NF")));
        held = now;
        open = true;
    }
    rs.close();
    // The loop writes a line when the next one begins, so the last one is still waiting here.
    writeDetail(held);
}

void BudgetCostComparisonScreen::showResult() {
    FlexGrid* g = grid();
    // The three amounts share the widest of their widths.
    const int widest = std::max({g->colWidth(7), g->colWidth(8), g->colWidth(9)});
    for (int c = 7; c <= 9; ++c) g->setColWidth(c, widest);
    // The description fills what the grid leaves, less 400 twips; it keeps
    // the room its texts need when the grid is narrower.
    FillGridWidth(g, 10, 11);
}

void BudgetCostComparisonScreen::clearMore() {
    // Entry 0 is the one whose code is "M". The code is set by hand because changing the index in
    // code doesn't send activated; the two must stay in step with kTypeCodes. After a clear a type
    // is chosen, unlike when the screen opens.
    type_->setCurrentIndex(0);
    budgetType_ = QStringLiteral("M");
    budgetTypeInvalid_ = false;
    type_->setFocus();
}

// ---------------------------------------------------------------------------
QString BudgetCostComparisonScreen::printTitle() const {
    return u8("COMPARA CUSTOS ORÇADOS X VALOR FATURADO POR FAMÍLIA DE VENDAS");
}

void BudgetCostComparisonScreen::printFilters(Report& r) {
    // The ranges are printed as they stand in the boxes, each at a fixed position on the line.
    r.lineAt({{1, u8("FAMÍLIA DE : ") + families_->initial->text() + u8(" ATÉ ") + families_->final->text()},
              {46, u8("PRODUTO DE: ") + items_->initial->text() + u8(" ATÉ ") + items_->final->text()},
              {98, u8("EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()},
              {122, u8("CLIENTE DE: ") + partners_.kinds->initial->text() + " " + partners_.codes->initial->text() +
                        u8(" ATÉ ") + partners_.kinds->final->text() + " " + partners_.codes->final->text()}});
    QString dates;
    // Four cases, matching the conditions mainSql adds: both ends, a start alone, an end alone, or
    // no limit.
    const bool from = !issue_->initialBlank(), to = !issue_->finalBlank();
    if (from && to) dates = u8("EMISSÃO NF DE: ") + issue_->startShown() + u8(" ATÉ ") + issue_->endShown();
    else if (from) dates = u8("EMISSÃO NF A PARTIR DE: ") + issue_->startShown();
    else if (to) dates = u8("EMISSÃO NF ATÉ: ") + issue_->endShown();
    else dates = QStringLiteral("TODOS OS REGISTRO");
    r.lineAt({{1, dates}, {46, u8("TIPO DE ORÇAMENTO: ") + type_->currentText()}});
}

void BudgetCostComparisonScreen::printHeadings(Report& r) {
    r.line(PadRight(u8("FAMÍLIA DE VENDAS"), 134));
    // The two texts are equally long, so the headings stay over their columns: PRODUTO starts at
    // 5, the budget day at 25 and the issue day at 39, the positions printBody uses.
    r.line(detailed() ? u8(" EM PRODUTO             DATA          EMISSÃO NF                              MOEDA            CUSTO ORÇADO          VALOR FATURADO               DIFERENÇA")
                      : u8("    PRODUTO             DATA          EMISSÃO NF                              MOEDA            CUSTO ORÇADO          VALOR FATURADO               DIFERENÇA"));
}

void BudgetCostComparisonScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    auto blank = [g](int row, int col) { return g->textMatrix(row, col).trimmed().isEmpty(); };
    // Row 0 holds the headings.
    for (int row = 1; row < g->rows(); ++row) {
        // Detail rows are written with a blank column 0, so the other columns have to be tested
        // too before a row counts as a separator.
        const bool separator = blank(row, 0) && blank(row, 1) && blank(row, 4) && blank(row, 5);
        const bool familyRow = !blank(row, 0);
        // A detail row prints two lines and the others one; asking for the full number keeps both
        // lines of a detail on the same page.
        r.breakIfNeeded(4, separator || familyRow ? 1 : 2);
        if (separator) {
            r.line();
        } else if (familyRow) {
            // A family code of up to 10 characters ends at position 10, which leaves a blank
            // before the name at 12.
            r.lineAt({{1, g->textMatrix(row, 0)}, {12, g->textMatrix(row, 10)}});
        } else {
            // An item code of 16 fills positions 5 to 20, clear of the revision at 22. The
            // description goes on this line because the second one is taken up by dates, currency
            // and amounts.
            r.lineAt({{2, g->textMatrix(row, 1)}, {5, g->textMatrix(row, 2)}, {22, g->textMatrix(row, 3)},
                      {25, g->textMatrix(row, 10)}});
            // The amounts are right-aligned in 23 positions, so they end at 107, 131 and 155.
            r.lineAt({{25, g->textMatrix(row, 4)},
                      {39, g->textMatrix(row, 5)},
                      {79, g->textMatrix(row, 6)},
                      {85, AlignRight(g->textMatrix(row, 7).trimmed(), 23)},
                      {109, AlignRight(g->textMatrix(row, 8).trimmed(), 23)},
                      {133, AlignRight(g->textMatrix(row, 9).trimmed(), 23)}});
        }
    }
}

} // namespace kpx
