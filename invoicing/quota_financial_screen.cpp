/*
 * Sets sales quotas against the last budgeted unit cost and shows estimated revenue, cost and
 * margin by company, by family, or by company, family and product. The existence check and the
 * main statement share conditions(), so they look at the same rows. fillResult reads the currency
 * and clears the running sums, fillRows writes the rows and adds to them, and fillTotals shows
 * them, so the calls must keep that order. Hidden columns behind the shown ones hold plain copies
 * of the figures for the heading sort, and their numbers recur in sortRules and fillRows.
 */
#include "quota_financial_screen.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "currencies.h"
#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "item_search.h"
#include "lookups.h"
#include "maskedit.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "row_names.h"
#include "text.h"

namespace kpx {

namespace {
// The quota view and the cost view are joined by company and item wherever they are read, so a
// quota without a cost row does not appear in the month list or in the result.
const QString kQuota = QStringLiteral("VIEWCOTAREPITEMVE");
const QString kCost = QStringLiteral("VIEWORULTCUSTOORC");
// Format of the hidden sort copies: two decimals and no digit grouping, so that they can be
// compared as numbers.
const QString kKey = QStringLiteral("#######0.00");
// 'YYYYMMDD' as DD/MM/YYYY.
} // namespace

QuotaFinancialScreen::QuotaFinancialScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatCPM"),
                        .title = QStringLiteral("Analise Financeira de Cota de Vendas"),
                        .menuName = QStringLiteral("mnuConFatCPM"),
                        .headingRows = 1,
                        .headerLines = 9,
                        .fixedCols = 3},
                  parent) {
    MonthBoxSpec m;
    m.name = QStringLiteral("txtEntregaInicial");
    m.caption = u8("Mês");
    m.hint = u8("Informe o período inicial (mês/ano). F2 - Consulta período");
    m.pickTitle = u8("Selecione um Período a Consultar");
    // The statement is built once, here, and not at each F2, so Session must already know the
    // database kind and the user when the screen is created.
    m.pickSql = monthPickSql();
    month_ = &addMonthBox(m);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    // The range gets the address of kind_ before kind_ is bound to its option buttons further
    // down, so it depends on kind_ living as long as the screen's range does.
    families_ = &addCodeRange(FamilyKind::following(&kind_));
    products_ = &addCodeRange(ProductRangeSpec());
    OptionSpec kind = FamilyKind::optionSpec(QStringLiteral("txtEntregaInicial"));
    kind.name = QStringLiteral("OptTipo");
    kind.hints.clear();
    kind.onChoice = [this](int) { relabel(); };
    kind_.bind(addOptions(kind), *families_);
    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    summary.captions = {QStringLiteral("Empresa"), u8("Família de Vendas"), u8("Empresa/Família de Vendas/Produto")};
    // The default is the detailed layout. The captions must keep the order of the summary values,
    // as the choice decides which statement and which columns are used.
    summary.defaultIndex = Product;
    summary.hints = {QStringLiteral("Cota de Vendas por Empresa."), u8("Cota de Vendas por Família."),
                     u8("Cota de Vendas por Empresa/Família/Produto.")};
    summary_ = &addOptions(summary);
    relabel();
    setGridHint(u8("Consultando a cota de vendas conforme parâmetros solicitados, selecione a coluna para ordenação. "
                   "F2-Copia seleção"));
    finishLayout();
    for (QLineEdit* box : {products_->initial, products_->final}) box->installEventFilter(this);
    // sort_ must exist before sortRules is called, here and again in each fillResult.
    sort_ = new HeadingSort(grid(), this);
    sortRules();
}

// The summary options name the family kind chosen.
void QuotaFinancialScreen::relabel() {
    // The family options are created before summary_, and their choice handler calls this method.
    // A choice reported that early finds no buttons to rename; the constructor calls relabel again
    // once they exist.
    if (!summary_) return;
    // Button 0, the summary by company, does not mention a family and keeps its caption.
    summary_->buttons[1]->setText(kind_.caption());
    summary_->buttons[2]->setText(kind_.material() ? u8("Empresa/Família de Materiais/Produto")
                                                   : u8("Empresa/Família de Vendas/Produto"));
}

// The heading sort of the layout on screen: codes and texts as text, the
// figures through their hidden plain copies.
void QuotaFinancialScreen::sortRules() {
    // This runs again for each result, so the rules of the previous layout are dropped first;
    // otherwise they would pile up and point at columns with another meaning.
    sort_->clearRules();
    if (summaryKind() == Product) {
        sort_->addRule({0, 4, 0, HeadingSort::Text});
        sort_->addRule({6, 6, 0, HeadingSort::Text});
        // The third number is the distance to the hidden copy. The quota in column 5 is compared
        // through column 13, and columns 7 to 12 through 14 to 19; the distances differ because
        // the currency in column 6 has no copy. The date in column 9 is compared through the
        // digits in 16, so 31/01/2024 counts as 20240131 and sorts by time.
        sort_->addRule({5, 5, 8, HeadingSort::Number});
        sort_->addRule({7, 12, 7, HeadingSort::Number});
    } else {
        sort_->addRule({0, 2, 0, HeadingSort::Text});
        // Revenue, cost and margin in columns 3 to 5 are compared through columns 6 to 8.
        sort_->addRule({3, 5, 3, HeadingSort::Number});
    }
}

QString QuotaFinancialScreen::familyColumn() const {
    // The select list, the grouping and the family range all take the column from here, so the
    // rows and their filter follow the same kind of family.
    return kQuota + (kind_.material() ? QStringLiteral(".FAMILIAMAT") : QStringLiteral(".FAMILIAVEN"));
}

// The quota months that have a last budgeted cost, of the user's companies.
QString QuotaFinancialScreen::monthPickSql() const {
    const QString kind = Session.DatabaseKind;
    // SQL Server and Sybase join text with + and cut it with SUBSTRING; other kinds get || and
    // SUBSTR. A start date of 20240301 is listed as 2024/03.
    const QString code = kind == Kind::SqlServer || kind == Kind::SybaseSrv
                             ? QStringLiteral(" SELECT DISTINCT SUBSTRING(DATAINI,1,4)+'/'+SUBSTRING(DATAINI,5,2) AS CODIGO, ' ' AS NOME ")
                             : QStringLiteral(" SELECT DISTINCT SUBSTR(DATAINI,1,4)||'/'||SUBSTR(DATAINI,5,2) AS CODIGO, ' ' AS NOME ");
    return code + " FROM " + kQuota + ", " + kCost + ", PERMISSAOV" +
           SqlConditions()
               .is(kQuota + ".EMPRESA  = " + kCost + ".EMPRESA")
               .is(kQuota + ".COD_ITEM = " + kCost + ".COD_ITEM")
               .permitted(kQuota + ".EMPRESA") +
           " ORDER BY 1 DESC";
}

// The shared WHERE text. A statement using it must list the quota view, the cost view and
// PERMISSAOV in its FROM, as the conditions refer to them.
QString QuotaFinancialScreen::conditions() const {
    const QString m = month_->month();
    const QString q = kQuota;
    // The dates are compared as digits, so day 31 works as the upper end of shorter months too:
    // for February 2024 the limits are 20240201 and 20240231, and each day of the month lies
    // between them.
    return SqlConditions()
        .value(q + ".DATAINI >=", m + "01")
        .value(q + ".DATAINI <=", m + "31")
        .range(q + ".EMPRESA ", companies_)
        .range(q + ".COD_ITEM ", products_)
        .range(familyColumn() + " ", families_)
        .is(q + ".EMPRESA  = " + kCost + ".EMPRESA")
        .is(q + ".COD_ITEM = " + kCost + ".COD_ITEM")
        .permitted(q + ".EMPRESA");
}

// Lists each company with matching quotas once. It uses the tables and conditions of mainSql, so a
// company found here also has rows there.
QString QuotaFinancialScreen::existsSql() const {
    return QStringLiteral(" SELECT ") + kQuota + ".EMPRESA AS EMPRESA FROM " + kQuota + ", " + kCost + ", PERMISSAOV " +
           conditions() + " GROUP BY " + kQuota + ".EMPRESA " + " ORDER BY " + kQuota + ".EMPRESA ";
}

// Both forms name revenue, cost and margin alike, so fillRows can read them without asking for the
// layout. The ordering goes by column position, which ties it to the keys being selected first.
QString QuotaFinancialScreen::mainSql() const {
    const QString q = kQuota + ".", c = kCost + ".";
    const QString from = QStringLiteral(" FROM ") + kQuota + ", " + kCost + ", PERMISSAOV " + conditions();
    // Cost date and unit cost are grouped, so they can be shown next to the sums; an item with two
    // different cost dates or unit costs gives two rows. Quotas of 10 and 5 at a unit cost of 2
    // give a cost of 30, and with a revenue of 40 a margin of 10.
    if (summaryKind() == Product)
        return QStringLiteral(" SELECT ") + q + "EMPRESA AS xParam, " + familyColumn() + " AS xParam1, " + q +
               "COD_ITEM AS xParam2, " + "SUM(" + q + "COTA) AS COTA, " + "MAX(" + q + "PRECO) AS PRECO, " + "SUM(" + q +
               "VALORESTIMADO) AS RECEITAEST, " + c + "DATA AS DATAULTORC, " + c + "CUSTO_ORC_UNIT AS ULTCUSTOORC, " +
               "SUM(" + q + "COTA) * " + c + "CUSTO_ORC_UNIT AS CUSTOEST, " + "SUM(" + q + "VALORESTIMADO) - (SUM(" + q +
               "COTA) * " + c + "CUSTO_ORC_UNIT) AS MARGEM " + from + " GROUP BY " + q + "EMPRESA, " + familyColumn() +
               ", " + q + "COD_ITEM, " + c + "DATA, " + c + "CUSTO_ORC_UNIT " + " ORDER BY 1,2,3 ";
    // A company or family mixes items with different unit costs, so the product is formed inside
    // the SUM: 10 at cost 2 and 5 at cost 4 give 40. Summing the quotas first would leave no
    // single cost to multiply by.
    const QString key = summaryKind() == Company ? q + "EMPRESA" : familyColumn();
    return QStringLiteral(" SELECT ") + key + " AS xParam, " + "SUM(" + q + "VALORESTIMADO) AS RECEITAEST, " + "SUM(" + q +
           "COTA * " + c + "CUSTO_ORC_UNIT) AS CUSTOEST, " + "SUM(" + q + "VALORESTIMADO - (" + q + "COTA * " + c +
           "CUSTO_ORC_UNIT)) AS MARGEM " + from + " GROUP BY " + key + " ORDER BY 1 ";
}

// Leaves its result in rowDescription_ and rowUnit_, to be used before the next call. It runs one
// query for each product row.
void QuotaFinancialScreen::readItem(const QString& company, const QString& item) {
    // Cleared first, so an item that is not found shows blanks instead of the texts of the row
    // before it.
    rowDescription_.clear();
    rowUnit_.clear();
    try {
        Recordset rs = Session.db().openRecordset(
            QStringLiteral(" SELECT DESCITEM as NOME, ") + " UNID_MEDIDA as UNID_MEDIDA " + " FROM VIEWDETALHEITEMEMP " +
            SqlConditions().value(QStringLiteral("EMPRESA  ="), company).value(QStringLiteral("COD_ITEM ="), item));
        if (!rs.eof()) {
            rowDescription_ = rs.text(QStringLiteral("NOME")).trimmed();
            rowUnit_ = rs.text(QStringLiteral("UNID_MEDIDA")).trimmed();
        }
        rs.close();
    } catch (const KpxError&) {
        // A failing lookup leaves the row without description and unit.
        rowDescription_.clear();
        rowUnit_.clear();
    }
}

// F2 in a product box: the item search over the typed companies, items
// with a sales quota.
bool QuotaFinancialScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 &&
        (o == products_->initial || o == products_->final)) {
        // The cast is valid because the condition has just established that the object is one of
        // the two product boxes.
        auto* box = static_cast<QLineEdit*>(o);
        if (ItemSearch* s = ShowItemSearch(u8("Selecione um Produto"), box, companies_->initial->text(),
                                           companies_->final->text(), QString()))
            if (s->chkCotaVendas[0]) s->chkCotaVendas[0]->setChecked(true);
        // The key counts as handled even when no search window was returned, so F2 in these boxes
        // does not reach the base class.
        return true;
    }
    return QueryScreen::eventFilter(o, e);
}

int QuotaFinancialScreen::listKeys() {
    int n = 0;
    Recordset rs = Session.db().openRecordset(existsSql());
    // Only the first record matters: the result is 1 when there is something to show and 0 when
    // there is not, and a null company counts as nothing.
    if (!rs.eof() && !rs.isNull(QStringLiteral("EMPRESA"))) n = 1;
    rs.close();
    return n;
}

// Prepares the layout for the chosen summary and leaves the rows to fillRows. The currency is kept
// in a member because the totals and the print headings use it later.
void QuotaFinancialScreen::fillResult() {
    currency_ = GetDefaultCurrency();
    const QString cur = currency_.trimmed();
    // fillRows only adds to these sums, so without the reset a second run would include the
    // figures of the first.
    revenue_ = cost_ = margin_ = Currency();
    const bool product = summaryKind() == Product;
    // The code columns stay fixed: company, family and product in the detailed layout, the single
    // key in the others. The sort rules are replaced at the same point, since the column numbers
    // change with the layout.
    setFixedCols(product ? 3 : 1);
    sortRules();
    FlexGrid* g = grid();
    // The detailed layout has 13 shown columns and 7 hidden copies, the others 6 and 3. Only the
    // shown ones get a heading.
    resetGrid(g, product ? 20 : 9);
    const QString costHeading = QStringLiteral("Custo Est.(") + cur + ")";
    if (product) {
        const QStringList h{QStringLiteral("Emp"), u8("Família"), QStringLiteral("Produto"), u8("Descrição"),
                            QStringLiteral("U/M"), QStringLiteral("Cota Vendas"), QStringLiteral("Moeda"),
                            QStringLiteral("Valor Tabela"), QStringLiteral("Receita Est."), u8("Ult. Orçamento"),
                            QStringLiteral("Custo Unit.(") + cur + ")", costHeading, QStringLiteral("Margem Bruta")};
        for (int c = 0; c < h.size(); ++c) {
            int align = 1;
            if (c == 4 || c == 9) align = 4;
            else if (c == 5 || c >= 7) align = 6;
            cell(g, 0, c, h[c], align);
        }
    } else {
        const QStringList h{summaryKind() == Company ? QStringLiteral("Empresa") : u8("Família"), u8("Descrição"),
                            QStringLiteral("Moeda"), QStringLiteral("Receita Est."), costHeading,
                            QStringLiteral("Margem Bruta")};
        for (int c = 0; c < h.size(); ++c) cell(g, 0, c, h[c], c == 2 ? 4 : c >= 3 ? 6 : 1);
    }
    // The companies' and families' names are written once the rows are in,
    // read as one set; a product row's data comes from readItem.
    RowNames::Later later;
    // Used by the company and family layouts alone; product rows take their description from
    // readItem.
    const RowNames::Named named = summaryKind() == Company
                                      ? RowNames::Named{RowNames::Kind::Company}
                                      : kind_.familyNamed(NameMode::Full);
    FillThenWriteNames(later, g, [&] { fillRows(g, product, cur, later, named); });
}

// Writes one grid row for each record of mainSql and adds its figures to the running sums. In the
// short layouts the names are only requested here and are written after the loop.
void QuotaFinancialScreen::fillRows(FlexGrid* g, bool product, const QString& cur, RowNames::Later& later,
                                    const RowNames::Named& named) {
    Recordset rs = Session.db().openRecordset(mainSql());
    for (; !rs.eof(); rs.moveNext()) {
        const QString key = rs.text(QStringLiteral("xParam"));
        const Currency revenue = ToCurrency(rs.field(QStringLiteral("RECEITAEST")));
        const Currency cost = ToCurrency(rs.field(QStringLiteral("CUSTOEST")));
        const Currency margin = ToCurrency(rs.field(QStringLiteral("MARGEM")));
        const int r = appendRow(g);
        if (product) {
            const QString item = rs.text(QStringLiteral("xParam2"));
            // Company and item are passed on as read, untrimmed; trimming is done only for the
            // cells. The call must come before columns 3 and 4 are written, as it supplies their
            // texts.
            readItem(key, item);
            const Currency quota = ToCurrency(rs.field(QStringLiteral("COTA")));
            const Currency price = ToCurrency(rs.field(QStringLiteral("PRECO")));
            const Currency unit = ToCurrency(rs.field(QStringLiteral("ULTCUSTOORC")));
            const QString day = rs.text(QStringLiteral("DATAULTORC")).trimmed();
            cell(g, r, 0, key.trimmed(), Align::Left);
            cell(g, r, 1, rs.text(QStringLiteral("xParam1")).trimmed(), Align::Left);
            cell(g, r, 2, item.trimmed(), Align::Left);
            cell(g, r, 3, rowDescription_, Align::Left);
            cell(g, r, 4, rowUnit_, Align::Centre);
            cell(g, r, 5, FormatMoney(quota), Align::Right);
            cell(g, r, 6, cur, Align::Right);
            cell(g, r, 7, FormatMoney(price), Align::Right);
            cell(g, r, 8, FormatMoney(revenue), Align::Right);
            cell(g, r, 9, DayFromDigits(day), Align::Centre);
            // The unit cost keeps four decimals, here and in its hidden copy, unlike the amounts
            // with two, so small unit costs do not vanish in rounding.
            cell(g, r, 10, FormatNumber(unit, QStringLiteral("##,###,##0.0000")), Align::Right);
            cell(g, r, 11, FormatMoney(cost), Align::Right);
            cell(g, r, 12, FormatMoney(margin), Align::Right);
            g->setTextMatrix(r, 13, FormatNumber(quota, kKey));
            g->setTextMatrix(r, 14, FormatNumber(price, kKey));
            g->setTextMatrix(r, 15, FormatNumber(revenue, kKey));
            // The date copy keeps the digits as read, year first, because the shown form with the
            // day first would not sort by time.
            g->setTextMatrix(r, 16, day);
            g->setTextMatrix(r, 17, FormatNumber(unit, QStringLiteral("#######0.0000")));
            g->setTextMatrix(r, 18, FormatNumber(cost, kKey));
            g->setTextMatrix(r, 19, FormatNumber(margin, kKey));
        } else {
            cell(g, r, 0, key.trimmed(), Align::Left);
            // The callback keeps the row number, so rows may not be moved or inserted until the
            // names have been written. The loop only appends.
            later.add(named, key,
                      RowNames::Later::Write([this, g, r](const QString& name) { cell(g, r, 1, name, Align::Left); }));
            cell(g, r, 2, cur, Align::Right);
            cell(g, r, 3, FormatMoney(revenue), Align::Right);
            cell(g, r, 4, FormatMoney(cost), Align::Right);
            cell(g, r, 5, FormatMoney(margin), Align::Right);
            g->setTextMatrix(r, 6, FormatNumber(revenue, kKey));
            g->setTextMatrix(r, 7, FormatNumber(cost, kKey));
            g->setTextMatrix(r, 8, FormatNumber(margin, kKey));
        }
        // The sums are built from the values and not from the formatted texts, and in each layout
        // alike, so fillTotals need not read the grid.
        revenue_ += revenue;
        cost_ += cost;
        margin_ += margin;
    }
    rs.close();
}

// Relies on the sums and the currency left by the last fillResult. The totals grid has as many
// columns as the result has shown ones, 13 or 6, so the copied widths put each total under its
// column.
void QuotaFinancialScreen::fillTotals() {
    const bool product = summaryKind() == Product;
    FlexGrid* t = totals();
    resetGrid(t, product ? 13 : 6);
    copyWidthsToTotals();
    // Columns of revenue, cost and margin. In the detailed layout the date and the unit cost lie
    // between revenue and cost, so the three are not adjacent there.
    const int c0 = product ? 8 : 3, c1 = product ? 11 : 4, c2 = product ? 12 : 5;
    const QString cur = currency_.trimmed();
    cell(t, 0, c0, QStringLiteral("Receita Est."), Align::RightTop);
    cell(t, 0, c1, QStringLiteral("Custo Est.(") + cur + ")", Align::RightTop);
    cell(t, 0, c2, QStringLiteral("Margem Bruta"), Align::RightTop);
    const int r = appendRow(t);
    cell(t, r, c0, FormatMoney(revenue_), Align::Right);
    cell(t, r, c1, FormatMoney(cost_), Align::Right);
    cell(t, r, c2, FormatMoney(margin_), Align::Right);
}

// ---------------------------------------------------------------------------
QString QuotaFinancialScreen::printTitle() const {
    QString by;
    switch (summaryKind()) {
    case Company: by = QStringLiteral("EMPRESA"); break;
    case Family: by = kind_.material() ? u8("FAMÍLIA DE MATERIAIS") : u8("FAMÍLIA DE VENDAS"); break;
    default:
        by = kind_.material() ? u8("EMPRESA/FAMÍLIA DE MATERIAIS/PRODUTO") : u8("EMPRESA/FAMÍLIA DE VENDAS/PRODUTO");
    }
    return QStringLiteral("ANALISE FINANCEIRA DE COTA DE VENDAS POR ") + by;
}

void QuotaFinancialScreen::printFilters(Report& r) {
    r.lineAt({{1, u8("PERÍODO: ") + month_->shown()},
              {20, u8("EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()},
              {44, (kind_.material() ? u8("FAMÍLIA DE MATERIAIS DE: ") : u8("FAMÍLIA DE VENDAS DE: ")) +
                       families_->initial->text() + u8(" ATÉ ") + families_->final->text()},
              {97, u8("PRODUTO DE: ") + products_->initial->text() + u8(" ATÉ ") + products_->final->text()}});
}

void QuotaFinancialScreen::printHeadings(Report& r) {
    // The currency is the one fillResult read, so the heading matches the figures on screen even
    // if the default has changed since.
    const QString c = TrimTrailingBlanks(currency_);
    // A heading field holds the last n characters of n blanks and its text.
    auto last = [](const QString& text, int n) { return (QString(n, QLatin1Char(' ')) + text).right(n); };
    switch (summaryKind()) {
    case Company:
        // The widths add up to the right edges of the printed figures: 93 + 5 + 7 + 12 is 117,
        // where the revenue field that starts at 101 with width 17 ends. Cost then ends at 136 and
        // margin at 155.
        r.line(PadRight(QStringLiteral("EMPRESA"), 93) + QStringLiteral("MOEDA") + QString(7, QLatin1Char(' ')) +
               QStringLiteral("RECEITA EST.") + last(QStringLiteral(" CUSTO EST.(") + c, 18) + ")" +
               QStringLiteral("       MARGEM BRUTA"));
        break;
    case Family:
        r.line(PadRight(kind_.material() ? u8("FAMÍLIA DE MATERIAIS") : u8("FAMÍLIA DE VENDAS"), 105) +
               QStringLiteral("RECEITA EST.") + last(QStringLiteral(" CUSTO EST.(") + c + ")", 18) +
               QStringLiteral("       MARGEM BRUTA"));
        break;
    default:
        // With the currency R$, the unit cost heading has 15 characters and gets two blanks in
        // front to fill its 17. A longer currency uses up those blanks first, and after that the
        // heading loses characters at its start.
        r.line(u8("EM FAMÍLIA    PRODUTO          U/M     COTA DE VENDAS MOEDA    VLR. TABELA      RECEITA EST. ULT. ORÇ.") +
               last(QStringLiteral("CUSTO UNIT.(") + c + ")", 17) + last(QStringLiteral(" CUSTO EST.(") + c + ")", 18) +
               QStringLiteral("      MARGEM BRUTA"));
    }
}

// Prints the texts of the grid, so the paper keeps the order of a heading sort. Amounts are
// trimmed and right-aligned again, because the grid texts do not have the print widths.
void QuotaFinancialScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    const bool product = summaryKind() == Product;
    auto field = [](const QString& text, int width) { return AlignRight(text.trimmed(), width); };
    for (int row = 1; row < g->rows(); ++row) {
        // A row without a code in its first column is not printed.
        if (g->textMatrix(row, 0).trimmed().isEmpty()) continue;
        // A product takes two lines and is kept together on one page; the other layouts need one
        // line.
        r.breakIfNeeded(2, product ? 2 : 1);
        if (product) {
            r.lineAt({{1, g->textMatrix(row, 0)},
                      {4, g->textMatrix(row, 1)},
                      {15, g->textMatrix(row, 2)},
                      {32, g->textMatrix(row, 4)},
                      {37, field(g->textMatrix(row, 5), 17)},
                      {55, g->textMatrix(row, 6)},
                      {61, field(g->textMatrix(row, 7), 14)},
                      {76, field(g->textMatrix(row, 8), 17)},
                      {94, g->textMatrix(row, 9)},
                      {106, field(g->textMatrix(row, 10), 14)},
                      {121, field(g->textMatrix(row, 11), 17)},
                      {139, field(g->textMatrix(row, 12), 17)}});
            // The description gets its own line, under the product code at 15, since the twelve
            // fields above leave no room for it.
            r.lineAt({{15, g->textMatrix(row, 3)}});
        } else {
            r.lineAt({{1, PadRight(g->textMatrix(row, 0) + " " + g->textMatrix(row, 1), 92)},
                      {94, g->textMatrix(row, 2)},
                      {101, field(g->textMatrix(row, 3), 17)},
                      {120, field(g->textMatrix(row, 4), 17)},
                      {139, field(g->textMatrix(row, 5), 17)}});
        }
    }
    FlexGrid* t = totals();
    // Without a totals grid, or when the run found no movement, the printout ends after the rows.
    if (!t || noMovement()) return;
    const int c0 = product ? 8 : 3, c1 = product ? 11 : 4, c2 = product ? 12 : 5;
    // These are the positions at which the rows above print revenue, cost and margin, so a change
    // there has to be repeated here. The margin stands at 139 in both layouts.
    const int p0 = product ? 76 : 101, p1 = product ? 121 : 120, p2 = 139;
    r.setBold(true);
    for (int row = 1; row < t->rows(); ++row) {
        // The blank line and the total line are kept together, so a page does not begin with the
        // total alone.
        r.breakIfNeeded(2, 2, true);
        r.line();
        r.lineAt({{15, QStringLiteral("TOTAL GERAL")},
                  {p0, field(t->textMatrix(row, c0), 17)},
                  {p1, field(t->textMatrix(row, c1), 17)},
                  {p2, field(t->textMatrix(row, c2), 17)}});
    }
    // Bold is switched off again so that it does not carry over to what is printed next.
    r.setBold(false);
}

} // namespace kpx
