/*
 * Lists stock with its available, blocked and pending quantities, valued by a chosen price table,
 * or else the stock that has no valid price in that table. checkOwnFields runs the screen's own
 * checks and brings the table code to its stored width, which the statements then read straight
 * from the box. countSql and mainSql share fromAndFilter, so both see the same rows; the three
 * pairs of boxes are applied afterwards, in rowCells, which also works out the balance and the
 * values. Prices are judged by one day, priceDate_, fixed when the screen is built. Column numbers
 * tie together the column list, the print positions, rowCells and sortRules.
 */
#include "valued_stock.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "item_search.h"
#include "msgbox.h"
#include "pick_list.h"
#include "session.h"
#include "sql_conditions.h"
#include "stock_listing.h"
#include "text.h"

namespace kpx {

namespace {
StockListingScreen::ListingSpec listingSpec() {
    StockListingScreen::ListingSpec s = StockListingSpec(QStringLiteral("frmConFatEtV"), QStringLiteral("Estoque Valorizado"),
                                                         QStringLiteral("mnuConFatEtV"), 10);
    // These follow the four leading columns and so become 4 to 19. The seven without a heading, 13
    // to 19, hold the plain copies of the figures that the sort compares.
    s.columns.insert(
        s.columns.end(),
        {{.heading = QStringLiteral("U/M")},
         {.heading = u8("Qtd. Disponível"), .headingAlignment = Align::RightTop, .alignment = Align::Right},
         {.heading = QStringLiteral("Qtd. Bloqueada"), .headingAlignment = Align::RightTop, .alignment = Align::Right},
         {.heading = QStringLiteral("Qtd. Pend. em Vendas"),
          .headingAlignment = Align::RightTop,
          .alignment = Align::Right},
         {.heading = u8("Saldo Disponível"), .headingAlignment = Align::RightTop, .alignment = Align::Right},
         {.heading = QStringLiteral("Moeda")},
         {.heading = u8("Preço Unit."), .headingAlignment = Align::RightTop, .alignment = Align::Right},
         {.heading = QStringLiteral("Valor Vendas"), .headingAlignment = Align::RightTop, .alignment = Align::Right},
         {.heading = QStringLiteral("Valor Total"), .headingAlignment = Align::RightTop, .alignment = Align::Right},
         {},
         {},
         {},
         {},
         {},
         {},
         {}});
    // A product takes two printed lines, and so do the headings. The two positions are those with
    // and without the company column; they differ just for the family and the product, which move
    // four places left to fill the gap.
    s.headingLines = {{{1, 0, QStringLiteral("EMP")},
                       {5, 1, u8("FAMÍLIA")},
                       {16, 12, QStringLiteral("PRODUTO")},
                       {75, 75, QStringLiteral("U/M")},
                       {84, 84, u8("QTD. DISPONÍVEL")},
                       {104, 104, QStringLiteral("QTD. BLOQUEADA")},
                       {123, 123, QStringLiteral("QTD. EM VENDAS")},
                       {140, 140, u8("SALDO DISPONÍVEL")}},
                      {{94, 94, QStringLiteral("MOEDA")},
                       {107, 107, u8("PREÇO UNIT.")},
                       {125, 125, QStringLiteral("VALOR VENDAS")},
                       {145, 145, QStringLiteral("VALOR TOTAL")}}};
    // The third number is the cell and the fourth, where given, the width. The description (cell
    // 3) opens the second line under the product code, and the currency and the three money
    // figures follow it.
    s.rowLines = {{{1, 0, 0}, {5, 1, 1}, {16, 12, 2}, {75, 75, 4}, {81, 81, 5, 18}, {100, 100, 6, 18},
                   {119, 119, 7, 18}, {138, 138, 8, 18}},
                  {{16, 12, 3}, {94, 94, 9}, {100, 100, 10, 18}, {119, 119, 11, 18}, {138, 138, 12, 18}}};
    // Items with orders and invoices.
    s.itemSearch = [](ItemSearch& search) {
        if (search.chkPedido[0]) search.chkPedido[0]->setChecked(true);
        if (search.chkNF[0]) search.chkNF[0]->setChecked(true);
    };
    return s;
}

// The first two formats are for reading, the two Key ones for sorting: same decimals, but no
// thousands separators to disturb a numeric comparison.
const QString kQty = QStringLiteral("##,###,##0.000");
const QString kMoney = QStringLiteral("##,###,##0.00");
const QString kQtyKey = QStringLiteral("#######0.000");
const QString kMoneyKey = QStringLiteral("#######0.00");
} // namespace

ValuedStockScreen::ValuedStockScreen(QWidget* parent) : StockListingScreen(listingSpec(), parent) {
    // Written as year, month and day, so that comparing the texts compares the dates. Both the
    // pick list and the listing use this value, which keeps them on the same day.
    priceDate_ = GetServerDate().toString(QStringLiteral("yyyyMMdd"));
    addCompanies();
    TextBoxSpec table;
    table.name = QStringLiteral("txtTabPreco");
    table.caption = u8("Tab. Preços");
    table.maxLength = 5;
    table.hint = u8("Informe o código da tabela de preços. F2 - Consulta tabelas de preço com vigência para hoje");
    // Checked by its own Enter and by "Consultar" (before the families).
    table_ = addTextBox(table);
    addFamilies();
    addProducts();
    status_ = &addStatusOptions({u8("Com Preço"), u8("Sem Preço")});
    // Each row holds the stem of the names and the captions of its two boxes; the stem gets _0 for
    // "Com" and _1 for "Sem". The rows must stay in the order of the boxes array below, or a
    // caption would end up on another pair's filter.
    const char* const pairs[3][3] = {{"chkEstq", "Com Estq. Disponível", "Sem Estq. Disponível"},
                                     {"chkVendas", "Com Vendas", "Sem Vendas"},
                                     {"chkSaldo", "Com Saldo Disponível", "Sem Saldo Disponível"}};
    QCheckBox** boxes[3] = {stock_, sales_, balance_};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 2; ++i)
            boxes[p][i] = addListingBox(QString::fromLatin1(pairs[p][0]) + QLatin1Char('_') + QString::number(i),
                                        u8(pairs[p][1 + i]), i == 0);
    addDetailBox();
    finishListing();
    // Qt calls the filter installed last before the others, so doing this after finishListing lets
    // eventFilter see Enter and F2 in the box first.
    table_->installEventFilter(this);
}

bool ValuedStockScreen::withPrice() const { return status_->index() == 0; }

// Returning true ends the handling of the key, so neither the box nor another filter acts on it
// again. Other keys and other objects go on to the base class.
bool ValuedStockScreen::eventFilter(QObject* o, QEvent* e) {
    if (o == table_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Qt reports the main key as Return and the one on the keypad as Enter, so both are
        // tested. The result of the check can be ignored here: on a refusal it has already shown
        // the message and put the focus back.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            checkPriceTable(false);
            return true;
        }
        if (key == Qt::Key_F2) {
            ShowPickList({u8("Selecione uma Tabela de Preços"), tablePickSql()}, table_);
            return true;
        }
    }
    return StockListingScreen::eventFilter(o, e);
}

// Whether the typed price table (padded to 5) exists for a company of the
// range (of the user's companies): a table none of them holds would list
// every item as unpriced.
QString ValuedStockScreen::tableCheckSql() const {
    // Companies that share the table bring several rows; that is enough for checkPriceTable, which
    // just looks for a first one.
    return QStringLiteral("SELECT DESC_TAB_PRECO FROM GRLATAPR, VIEWEMPRESAS, PERMISSAOV ") +
           SqlConditions()
               .value(QStringLiteral("GRLATAPR.TABELA_PRECO ="), table_->text())
               .is(QStringLiteral("GRLATAPR.EMPRESA = VIEWEMPRESAS.EMPRESA")) +
           userCompanies();
}

// The companies of the range the user may see, after a first condition.
QString ValuedStockScreen::userCompanies() const {
    return SqlConditions(SqlConditions::And)
        .range(QStringLiteral("VIEWEMPRESAS.EMPRESA "), companies())
        .permitted(QStringLiteral("VIEWEMPRESAS.EMPRESA"));
}

// The item prices of the table valid on the day the screen opened, after a
// first condition.
QString ValuedStockScreen::validOnDay() const {
    // Both limits are inclusive: a price valid from 20240101 to 20240131 still counts on 20240131.
    return SqlConditions(SqlConditions::And)
        .value(QStringLiteral("VNDATITM.ATITM_DATA_INICIAL <="), priceDate_)
        .value(QStringLiteral("VNDATITM.ATITM_DATA_FIN     >="), priceDate_);
}

// The tables of the user's companies in the range with an item price
// valid on the day the screen opened.
QString ValuedStockScreen::tablePickSql() const {
    // DISTINCT is needed because several companies or units can hold the same table. The EXISTS
    // compares company, unit and table together, so a table is offered through a company and unit
    // that has a valid price in it, not through another's.
    return QStringLiteral(" SELECT DISTINCT TABELA_PRECO AS CODIGO, DESC_TAB_PRECO AS NOME FROM GRLATAPR, VIEWEMPRESAS, PERMISSAOV ") +
           SqlConditions().is(QStringLiteral("GRLATAPR.EMPRESA = VIEWEMPRESAS.EMPRESA")) + userCompanies() +
           "  AND  EXISTS( SELECT * FROM VNDATITM " +
           SqlConditions()
               .is(QStringLiteral("VNDATITM.ATITM_EMPRESA      = GRLATAPR.EMPRESA"))
               .is(QStringLiteral("VNDATITM.ATITM_UNIDADE      = GRLATAPR.UNIDADE"))
               .is(QStringLiteral("VNDATITM.ATITM_TABELA_PRECO = GRLATAPR.TABELA_PRECO")) +
           validOnDay() + ") " + " ORDER BY 1 ";
}

// With validating false, as from Enter in the box, success moves the focus on to the families;
// with true it stays. A refusal shows its message and returns the focus to the table box in either
// case.
bool ValuedStockScreen::checkPriceTable(bool validating) {
    auto fail = [this](const QString& message) {
        MsgBox::exclamation(message);
        setFocus();
        table_->setFocus();
        return false;
    };
    if (table_->text().trimmed().isEmpty()) return fail(u8("Tabela de preços inválida, não pode ser brancos"));
    // The cleaned code is written back because tableCheckSql and, later, fromAndFilter and
    // printTitle read the box, so this must come before the lookup. Apostrophes become blanks and
    // the text is filled or cut to 5 places: "A1" becomes A1 and three blanks, "A'1" becomes A, a
    // blank, 1 and two blanks.
    QString code = table_->text();
    code.replace(QLatin1Char('\''), QLatin1Char(' '));
    table_->setText(code.leftJustified(5, QLatin1Char(' '), true));
    // Starts as false, so that an error on opening the statement ends in a refusal whichever way
    // Trap answers.
    bool found = false;
    try {
        Recordset rs = Session.db().openRecordset(tableCheckSql());
        found = !rs.eof();
        rs.close();
    } catch (const KpxError& e) {
        if (!Trap(e, TrapKind::Screen)) return false;
    }
    if (!found) return fail(u8("Tabela de preços não cadastrada para as empresas informadas. Verifique e corrija"));
    // The parameter hides the base class method of the same name, hence the qualified call: the
    // focus moves just when neither of them reports a validation.
    if (!validating && !QueryScreen::validating()) families()->initial->setFocus();
    return true;
}

// Before the other checks: a pair with neither box ticked gets its "Com"
// box, the company range, then the price table.
bool ValuedStockScreen::checkOwnFields() {
    // After this loop a pair has one or both boxes ticked, so "neither" does not reach rowCells
    // from a run that passed here.
    for (QCheckBox** pair : {stock_, sales_, balance_})
        if (!pair[0]->isChecked() && !pair[1]->isChecked()) pair[0]->setChecked(true);
    // Tested before the price table because tableCheckSql searches within this company range; a
    // reversed range would find nothing and blame the table instead.
    if (companies()->initial->text() > companies()->final->text()) {
        MsgBox::exclamation(companies()->spec.rangeMessage);
        setFocus();
        companies()->initial->setFocus();
        return false;
    }
    return checkPriceTable(true);
}

// The valid prices of the table enter grouped by company, unit, item and
// currency (the highest of each), so that two valid prices of one currency
// never count a stock row twice.
QString ValuedStockScreen::fromAndFilter() const {
    QString sql;
    // The grouped prices keep the name VNDATITM, so the joins below and the columns of mainSql
    // need not know they read a subquery. Valid prices of 10.00 and 12.00 in one currency come out
    // as 12.00, once; an item priced in two currencies keeps two rows and its stock is joined to
    // both.
    if (withPrice())
        sql = QStringLiteral(" FROM VIEWFTESTQVEND, ") +
              "(SELECT ATITM_EMPRESA, ATITM_UNIDADE, ATITM_COD_ITEM, ATITM_MOEDA, MAX(ATITM_VALOR) AS ATITM_VALOR " +
              " FROM VNDATITM " + SqlConditions().value(QStringLiteral("ATITM_TABELA_PRECO ="), table_->text()) +
              validOnDay() + " GROUP BY ATITM_EMPRESA, ATITM_UNIDADE, ATITM_COD_ITEM, ATITM_MOEDA) VNDATITM, " +
              "ENGAITCD, VNDADFIT, PERMISSAOV ";
    else
        sql = QStringLiteral(" FROM VIEWFTESTQVEND, ENGAITCD, VNDADFIT, PERMISSAOV ");
    sql += SqlConditions()
               .range(QStringLiteral("VIEWFTESTQVEND.EMPRESA  "), companies())
               .range(QStringLiteral("VIEWFTESTQVEND.COD_ITEM "), products());
    // With a price, the inner join itself drops stock that has none. Without, NOT EXISTS keeps
    // exactly the stock whose company, unit and item have no price in the table on that day; a
    // price that has run out does not count as one.
    if (withPrice())
        sql += SqlConditions(SqlConditions::And)
                   .is(QStringLiteral("VNDATITM.ATITM_EMPRESA      = VIEWFTESTQVEND.EMPRESA"))
                   .is(QStringLiteral("VNDATITM.ATITM_UNIDADE      = VIEWFTESTQVEND.UNIDADE"))
                   .is(QStringLiteral("VNDATITM.ATITM_COD_ITEM     = VIEWFTESTQVEND.COD_ITEM"));
    else
        sql += QStringLiteral("  AND  NOT EXISTS( SELECT * FROM VNDATITM ") +
               SqlConditions()
                   .is(QStringLiteral("VNDATITM.ATITM_EMPRESA      = VIEWFTESTQVEND.EMPRESA"))
                   .is(QStringLiteral("VNDATITM.ATITM_UNIDADE      = VIEWFTESTQVEND.UNIDADE"))
                   .value(QStringLiteral("VNDATITM.ATITM_TABELA_PRECO ="), table_->text())
                   .is(QStringLiteral("VNDATITM.ATITM_COD_ITEM     = VIEWFTESTQVEND.COD_ITEM")) +
               validOnDay() + ") ";
    // Common to both choices, and joined with AND because the WHERE was opened above. An item
    // without a row in ENGAITCD or VNDADFIT is left out.
    sql += SqlConditions(SqlConditions::And)
               .is(QStringLiteral("ENGAITCD.AITCD_COD_ITEM   = VIEWFTESTQVEND.COD_ITEM"))
               .is(QStringLiteral("VNDADFIT.ADFIT_COD_ITEM   = ENGAITCD.AITCD_COD_ITEM"))
               .range(QStringLiteral("VNDADFIT.ADFIT_FAM_VENDA "), families())
               .permitted(QStringLiteral("VIEWFTESTQVEND.EMPRESA"));
    return sql;
}

// Counts joined rows and not grid rows. The pairs of boxes are applied later, in rowCells, so a
// count above 0 does not promise a row in the grid.
QString ValuedStockScreen::countSql() const {
    return QStringLiteral(" SELECT COUNT(VIEWFTESTQVEND.EMPRESA) AS EMPRESA ") + fromAndFilter() + " ORDER BY 1 ";
}

QString ValuedStockScreen::mainSql() const {
    const bool detail = detailed(), price = withPrice();
    return (detail ? QStringLiteral(" SELECT VIEWFTESTQVEND.EMPRESA   AS EMPRESA,") + "        VNDADFIT.ADFIT_FAM_VENDA AS FAMILIA,"
                   : QStringLiteral(" SELECT VNDADFIT.ADFIT_FAM_VENDA AS FAMILIA,")) +
           "        VIEWFTESTQVEND.COD_ITEM     AS PRODUTO," + "        ENGAITCD.AITCD_DESCRICAO    AS DESCRICAO," +
           "        ENGAITCD.AITCD_UNID_MEDIDA  AS UNIDMEDIDA, " +
           (price ? QStringLiteral("        VNDATITM.ATITM_MOEDA        AS MOEDA, ") + "        MAX(VNDATITM.ATITM_VALOR)   AS PRECO,"
                  : QStringLiteral("        '     '        AS MOEDA, ") + "        0   AS PRECO,") +
           "        SUM(VIEWFTESTQVEND.DISPONIVEL) AS QTDEMESTOQUE, " +
           "        SUM(VIEWFTESTQVEND.BLOQUEADO)  AS QTDEMESTOQUEB, " + "        SUM(VIEWFTESTQVEND.VENDASPV)   AS QTDEMPV, " +
           "        SUM(VIEWFTESTQVEND.VENDASNF)   AS QTDEMNF " + fromAndFilter() +
           (detail ? QStringLiteral(" GROUP BY VIEWFTESTQVEND.EMPRESA, VNDADFIT.ADFIT_FAM_VENDA, ")
                   : QStringLiteral(" GROUP BY VNDADFIT.ADFIT_FAM_VENDA, ")) +
           "          VIEWFTESTQVEND.COD_ITEM, " + "          ENGAITCD.AITCD_DESCRICAO, " +
           (price ? QStringLiteral("          ENGAITCD.AITCD_UNID_MEDIDA, ") + "          VNDATITM.ATITM_MOEDA "
                  : QStringLiteral("          ENGAITCD.AITCD_UNID_MEDIDA ")) +
           (detail ? QStringLiteral(" ORDER BY VIEWFTESTQVEND.EMPRESA, VIEWFTESTQVEND.COD_ITEM ")
                   : QStringLiteral(" ORDER BY VIEWFTESTQVEND.COD_ITEM "));
}

bool ValuedStockScreen::rowCells(const Recordset& rs, QStringList& cells) {
    // With 10 available, 3 in QTDEMPV and 2 in QTDEMNF, pending is 5 and balance 5; at a price of
    // 4.00, sales is 20.00 and total 40.00. The blocked quantity is shown but enters none of these
    // figures, and the balance turns negative when more is pending than available.
    const Currency stock = rs.money(QStringLiteral("QTDEMESTOQUE"));
    const Currency blocked = rs.money(QStringLiteral("QTDEMESTOQUEB"));
    const Currency pending = rs.money(QStringLiteral("QTDEMPV")) + rs.money(QStringLiteral("QTDEMNF"));
    const Currency balance = stock - pending;
    // A pair filters only with one of its boxes ticked; a balance of 0
    // counts as "Com Saldo".
    auto keeps = [](QCheckBox* const* pair, bool with) {
        const bool a = pair[0]->isChecked(), b = pair[1]->isChecked();
        if (a == b) return true;
        return a ? with : !with;
    };
    // The tests come before the first cell is written, so a rejected record leaves cells
    // untouched. All three pairs must agree: 0 in stock with 2 pending fails "Com Estq.
    // Disponível" and, with its balance of -2, "Com Saldo Disponível".
    if (!keeps(stock_, stock > Currency()) || !keeps(sales_, pending > Currency()) ||
        !keeps(balance_, balance >= Currency()))
        return false;
    const Currency unit = rs.money(QStringLiteral("PRECO"));
    const Currency sales = Times(unit, balance), total = Times(unit, stock);
    // Twenty cells in the order of the columns, 0 to 19. From 13 on, the seven figures are
    // repeated in the order in which they are shown, which the fixed distances in sortRules depend
    // on.
    cells << (detailed() ? rs.text(QStringLiteral("EMPRESA")) : QString()) << rs.text(QStringLiteral("FAMILIA"))
          << rs.text(QStringLiteral("PRODUTO")) << rs.text(QStringLiteral("DESCRICAO")) << rs.text(QStringLiteral("UNIDMEDIDA"))
          << FormatNumber(stock, kQty) << FormatNumber(blocked, kQty) << FormatNumber(pending, kQty)
          << FormatNumber(balance, kQty) << rs.text(QStringLiteral("MOEDA")) << FormatNumber(unit, kMoney)
          << FormatNumber(sales, kMoney) << FormatNumber(total, kMoney) << FormatNumber(stock, kQtyKey)
          << FormatNumber(blocked, kQtyKey) << FormatNumber(pending, kQtyKey) << FormatNumber(balance, kQtyKey)
          << FormatNumber(unit, kMoneyKey) << FormatNumber(sales, kMoneyKey) << FormatNumber(total, kMoneyKey);
    return true;
}

// The third number is the distance from the heading to the column compared: 8 leads from
// quantities 5 to 8 to their copies in 13 to 16, and 7 from amounts 10 to 12 to those in 17 to 19.
// It is one less for the amounts because the currency, column 9, has no copy. The flag is not
// needed, as the rules are the same with or without the company.
void ValuedStockScreen::sortRules(HeadingSort& sort, bool) {
    sort.addRule({0, 4, 0, HeadingSort::Text});
    sort.addRule({5, 8, 8, HeadingSort::Number});
    sort.addRule({9, 9, 0, HeadingSort::Text});
    sort.addRule({10, 12, 7, HeadingSort::Number});
}

// The description takes what the thirteen columns leave of the grid's
// width, less 400 twips, and keeps the room its texts need when the grid
// is narrower.
void ValuedStockScreen::showResult() { FillGridWidth(grid(), 3, 13); }

QString ValuedStockScreen::printTitle() const {
    // A pair with both boxes ticked filters nothing and so adds nothing to the title; with one
    // ticked, the title names that side.
    auto pair = [](QCheckBox* const* boxes, const QString& with, const QString& without) {
        if (boxes[0]->isChecked() == boxes[1]->isChecked()) return QString();
        return boxes[0]->isChecked() ? with : without;
    };
    return u8("ESTOQUE VALORIZADO POR TABELA DE PREÇO: ") + table_->text() +
           (status_->checked() == 0 ? u8(" -COM PREÇO INFORMADO") : u8(" -SEM PREÇO INFORMADO")) +
           pair(stock_, QStringLiteral(" -COM ESTOQUE"), QStringLiteral(" -SEM ESTOQUE")) +
           pair(sales_, QStringLiteral(" -COM VENDAS"), QStringLiteral(" -SEM VENDAS")) +
           pair(balance_, u8(" -COM SALDO DISPONÍVEL"), u8(" -SEM SALDO DISPONÍVEL")) +
           (detailed() ? QStringLiteral(" -POR EMPRESA") : QString());
}

} // namespace kpx
