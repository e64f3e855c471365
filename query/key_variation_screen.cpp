/*
 * Runs the screens that show the yearly variation in sales price or quantity, by one of the key
 * summaries handed to the constructor. The add methods create the boxes and options and keep the
 * pointers that the later steps read. listKeys counts the companies, and rowMode uses that count
 * to decide how records become rows. fillResult then writes the grid through variation_, and
 * fillTotals takes the number of rows from the same object, so the three must run in that order.
 */
#include "key_variation_screen.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "kpxerror.h"
#include "lookups.h"
#include "maskedit.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "text.h"

namespace kpx {

KeyVariationScreen::KeyVariationScreen(const QString& formName, const QString& menuName, const QString& view,
                                       std::vector<KeySummary> summaries, int printProductCol, QWidget* parent)
    : QueryScreen(
          [&] {
              // This lambda runs before summaries_ and the other members are built, so it may use
              // only the constructor's parameters.
              Setup s;
              s.formName = formName;
              s.title = u8("Variação no preço/quantidade de venda anual");
              s.menuName = menuName;
              s.headingRows = 2;
              s.exportMinRows = 3;
              s.noMovement.col = 0;
              s.fixedCols = 0;
              s.headerLines = 9;
              return s;
          }(),
          parent),
      summaries_(std::move(summaries)),
      printProductCol_(printProductCol) {
    // The view is kept in picks_ alone; companiesSql and mainSql read it from there too.
    picks_.view = view;
}

void KeyVariationScreen::addYearAndCompanies(bool guardCompanies) {
    YearBoxSpec y;
    y.name = QStringLiteral("txtEntregaInicial");
    y.caption = QStringLiteral("Ano");
    y.hint = u8("Informe o ano a consultar. F2 - Consulta anos.");
    y.pickTitle = u8("Selecione um ano a consultar");
    // The statement is built when the callback runs, by which time picks_ also holds the company
    // and product ranges set after this line.
    y.pickSql = [this] { return picks_.yearPickSql(); };
    year_ = &addYearBox(y);
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = u8("Selecione um código de Empresa");
    companies.pickSql = [this] { return picks_.companyPickSql(); };
    companies.guardWhileRunning = guardCompanies;
    companyRange_ = picks_.companies = &addCodeRange(companies);
}

CodeRangeSpec KeyVariationScreen::productRangeSpec() const {
    // The final default is as long as the box, sixteen Z for a width of 16. The callback keeps
    // `this`, so the spec must not be used after the screen is gone.
    return {
        .stem = QStringLiteral("Produto"),
        .caption = QStringLiteral("Produto"),
        .finalDefault = QStringLiteral("ZZZZZZZZZZZZZZZZ"),
        .width = 16,
        .initialHint =
            u8("Informe o código do Produto inicial. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
        .finalHint = u8("Informe o código do Produto final. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
        .rangeMessage = u8("Produto inicial deve ser menor ou igual a final."),
        .pickTitle = u8("Selecione um Produto"),
        .pickSql = [this] { return picks_.productPickSql(); }};
}

CodeRangeSpec KeyVariationScreen::marketRangeSpec() {
    CodeRangeSpec markets =
        CheckedMarketRangeSpec(u8("O Mercado inicial deverá ser menor ou igual a final. Verifique e corrija"));
    markets.initialHint = u8("Informe o código do Mercado inicial. F2 - Consulta Mercados.");
    return markets;
}

KeyVariationScreen::KeySummary KeyVariationScreen::marketSummary() {
    // A single column makes the code itself the key. The units and the title begin with a blank
    // because they are appended directly to the count and to the printed title.
    return {.columns = {QStringLiteral("MERCADO")},
            .heading = QStringLiteral("Mercado"),
            .units = QStringLiteral(" Mercados"),
            .printHeading = QStringLiteral("MERCADO"),
            .title = QStringLiteral(" - RESUMO POR MERCADO")};
}

OptionSpec KeyVariationScreen::detailOptionSpec() {
    return {.name = QStringLiteral("optQuantidade"),
            .frame = QStringLiteral("Detalhe"),
            .captions = {QStringLiteral("Quantidade"), u8("Preço")},
            .defaultIndex = 1,
            .hints = {u8("Consulte quantidade de venda."), u8("Consulte preços de venda.")}};
}

void KeyVariationScreen::addProductsAndOptions(const OptionSpec& summary) {
    products_ = picks_.products = &addCodeRange(productRangeSpec());
    summary_ = &addOptions(summary);
    detail_ = &addOptions(detailOptionSpec());
    productsBox_ = addCheckBox(
        {.name = QStringLiteral("chkProdutos"), .caption = QStringLiteral("Produtos"), .checkedByDefault = true});
    // Needs products_ to be set already, since it installs the event filter on both product boxes.
    finishVariationLayout();
}

void KeyVariationScreen::finishVariationLayout() {
    setGridHint(u8("Consultando conforme parâmetros solicitados. Selecione a coluna para ordenação. F2-Copia seleção"));
    finishLayout();
    // Key presses in these boxes now reach this screen's eventFilter before the boxes handle them.
    for (QLineEdit* box : {products_->initial, products_->final}) box->installEventFilter(this);
    sort_ = new HeadingSort(grid(), this);
    VariationGrid::addSortRules(*sort_);
}

// A screen that never adds the check box gets false, and so one row per key.
bool KeyVariationScreen::products() const { return productsBox_ && productsBox_->isChecked(); }

VariationRows KeyVariationScreen::rowMode() const {
    // Without products the number of companies plays no part. With products, exactly one company
    // gives PerRecord, while 0, 2 or more give PerProduct. The count comes from listKeys, which
    // must have run for the current conditions.
    return !products()             ? VariationRows::PerKey
           : companies_count_ == 1 ? VariationRows::PerRecord
                                   : VariationRows::PerProduct;
}

const KeyVariationScreen::KeySummary& KeyVariationScreen::keySummary(int summary) const {
    // With two summaries, index -1 gives the first and 5 the second. The list must hold at least
    // one summary, as the upper bound would otherwise be -1.
    return summaries_[size_t(std::clamp(summary, 0, int(summaries_.size()) - 1))];
}

// ---------------------------------------------------------------------------
QString KeyVariationScreen::companiesSql() const { return VariationCompaniesSql(picks_.view, conditions()); }

QString KeyVariationScreen::mainSql() const {
    return VariationKeySql(picks_.view, keySummary(summaryKind()).columns, price(), conditions());
}

int KeyVariationScreen::listKeys() {
    // If the count below fails with an exception, 0 remains rather than the figure of the previous
    // query.
    companies_count_ = 0;
    companies_count_ = CountRows(companiesSql());
    return companies_count_;
}

void KeyVariationScreen::fillResult() {
    // A new object for each result drops the state of the last one and takes up the current choice
    // of price or quantity.
    variation_ = VariationGrid(price());
    const int summary = summaryKind();
    const bool withProducts = products();
    // Four headings are passed even without products, the last two empty, to match the four texts
    // that `keys` returns.
    variation_.writeHeadings(grid(), this,
                             {keySummary(summary).heading, u8("Descrição"), withProducts ? QStringLiteral("Produto") : QString(),
                              withProducts ? u8("Descrição") : QString()});
    const VariationRows mode = rowMode();
    Recordset rs = Session.db().openRecordset(mainSql());
    // A key of two columns is the kind letter, "-" and the code.
    auto next = ReadVariations(rs, [kindAndCode = keySummary(summary).columns.size() > 1](Recordset& r, VariationRecord& rec) {
        rec.key = r.text(QStringLiteral("xParam"));
        // With "V" in xParam and "12" in xParam1 the key reads "V-12".
        if (kindAndCode) rec.key += QLatin1Char('-') + r.text(QStringLiteral("xParam1"));
        rec.item = r.text(QStringLiteral("COD_ITEM"));
    });
    // The keys' and products' descriptions are written once the rows are
    // in, each kind of the result named by one statement.
    FlexGrid* g = grid();
    VariationNames names(g, this);
    auto keys = [&](const VariationRecord& r) -> QStringList {
        const int row = g->rows();  // the row about to be written with these keys
        const KeyName k = keyName(summary, r.key, mode);
        // The name is looked up by k.code rather than by the key shown, as a joined key such as
        // "V-12" is not a bare code.
        names.add(row, 1, k.named, k.code);
        if (!withProducts) return {r.key, QString(), QString(), QString()};
        // Columns 1 and 3 are the ones returned empty below; the queued names fill them.
        names.add(row, 3, {RowNames::Kind::Item}, r.item);
        return {r.key, QString(), r.item, QString()};
    };
    // fill draws its records from rs through `next`, so the recordset has to stay open until this
    // call is done.
    FillThenWriteNames(names.later, g, [&] { variation_.fill(g, this, mode, next, keys); });
    rs.close();
}

void KeyVariationScreen::fillTotals() {
    const bool withProducts = products();
    // Twelve rows read "12 Itens" with products, or "12 Mercados" in the market summary without
    // them.
    const QString count = FormatNumber(double(variation_.rowsWritten()), QStringLiteral("##,###,##0")) +
                          (withProducts ? QStringLiteral(" Itens") : keySummary(summaryKind()).units);
    // 3 and 1 are the last description columns: key and name take 0 and 1, product and name 2 and
    // 3.
    variation_.writeTotals(totals(), grid(), this, withProducts ? 3 : 1, count);
    VariationGrid::fitWidths(grid(), totals(), withProducts ? 3 : 1);
}

// The totals grid has a single heading row: it shows with the result.
void KeyVariationScreen::showResult() {
    if (!noMovement()) VariationGrid::showTotals(totals());
}

// ---------------------------------------------------------------------------
QString KeyVariationScreen::printTitle() const {
    // For prices by market with products ticked, this gives "VARIAÇÃO NO PREÇO DE VENDA - RESUMO
    // POR MERCADO - DETALHADO POR PRODUTO".
    return (price() ? u8("VARIAÇÃO NO PREÇO DE VENDA") : u8("VARIAÇÃO NA QUANTIDADE DE VENDA")) +
           keySummary(summaryKind()).title + (products() ? QStringLiteral(" - DETALHADO POR PRODUTO") : QString());
}

void KeyVariationScreen::printHeadings(Report& r) {
    // A temporary object is enough here, because the headings need the choice of price or quantity
    // and none of the rows written.
    VariationGrid(price()).printHeadings(r, keySummary(summaryKind()).printHeading, products(), printProductCol_);
}

void KeyVariationScreen::printBody(Report& r) {
    const bool withProducts = products();
    // Works from the two grids and not from the records, so both must be filled before printing.
    VariationGrid::printBody(r, grid(), totals(), withProducts, withProducts ? 3 : 1, printProductCol_);
}

} // namespace kpx
