/*
 * Supplies what its base class KeyVariationScreen needs for a variation by sales family: the view,
 * the filter boxes, the conditions, the row mode, the names and the printed texts. The constructor
 * adds the boxes and finishes the layout; the overrides read those boxes each time they are
 * called. The summary option steers most of them, as rowMode(), keyName() and printTitle() change
 * with it, while price() chooses between the price and the quantity title.
 */
#include "family_price_variation.h"

#include "row_names.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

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
#include "text.h"

namespace kpx {

namespace {
const QString kView = QStringLiteral("VIEWFTVARPRECO");
} // namespace

// Both summaries are keyed by FAMILIA; the product one differs by its row mode, not by its key
// columns. Their order is that of the Summary enum, 0 for family and 1 for product.
FamilyPriceVariationScreen::FamilyPriceVariationScreen(QWidget* parent)
    : KeyVariationScreen(QStringLiteral("frmConFatVrp"), QStringLiteral("mnuConFatVrp"), kView,
                         {{.columns = {QStringLiteral("FAMILIA")},
                           .heading = u8("Família"),
                           .units = u8(" Famílias"),
                           .printHeading = u8("FAMÍLIA"),
                           .title = u8(" - RESUMO POR FAMÍLIA")},
                          {.columns = {QStringLiteral("FAMILIA")},
                           .heading = u8("Família"),
                           .units = u8(" Famílias"),
                           .printHeading = u8("FAMÍLIA"),
                           .title = QStringLiteral(" - RESUMO POR PRODUTO")}},
                         12, parent) {
    addYearAndCompanies(false);
    CodeRangeSpec families = SalesFamilyRangeSpec();
    // The statement is built when the callback runs, not here, so it follows the state of picks_
    // at that moment.
    families.pickSql = [this] { return picks_.familyPickSql(); };
    families_ = &addCodeRange(families);
    // This screen spells "Código" with a capital.
    CodeRangeSpec products = productRangeSpec();
    products.initialHint = u8("Informe o Código do Produto inicial. F2 - Consulta Produtos. F3 - Consulta Itens detalhados.");
    products.finalHint = u8("Informe o Código do Produto final. F2 - Consulta Produtos. F3 - Consulta Itens detalhados.");
    // picks_ and products_ point to the same range, so the item search and conditions() work on
    // the same two boxes.
    products_ = picks_.products = &addCodeRange(products);
    detail_ = &addOptions(detailOptionSpec());
    // The captions stand in Summary order, because the chosen index is compared with Family (0)
    // and Product (1).
    summary_ = &addOptions({.name = QStringLiteral("optResumo"),
                            .frame = QStringLiteral("Resumo"),
                            .captions = {u8("Família"), QStringLiteral("Produto")},
                            .defaultIndex = 1,
                            .hints = {u8("Consulta resumida por Família."), u8("Consulta resumida por Produto.")}});
    finishVariationLayout();
}


// The item search sees an event first; one it takes stops here and does not reach QueryScreen.
bool FamilyPriceVariationScreen::eventFilter(QObject* o, QEvent* e) {
    return picks_.itemSearchKey(o, e) || QueryScreen::eventFilter(o, e);
}

QString FamilyPriceVariationScreen::conditions() const {
    const QString v = kView + QLatin1Char('.');
    return SqlConditions()
        .range(v + "EMPRESA  ", companyRange_)
        .value(v + "ANO       =", year_->year())
        .range(v + "FAMILIA  ", families_)
        .range(v + "COD_ITEM ", products_)
        .permitted(v + "EMPRESA");
}

KeyVariationScreen::KeyName FamilyPriceVariationScreen::keyName(int summary, const QString& key, VariationRows) const {
    // By family the family's full name, with its products the short one.
    return {{RowNames::Kind::SalesFamily, summary == Product ? NameMode::Short : NameMode::Full}, key};
}

VariationRows FamilyPriceVariationScreen::rowMode() const {
    return products() ? VariationRows::PerProduct : VariationRows::PerKey;
}

// ---------------------------------------------------------------------------
QString FamilyPriceVariationScreen::printTitle() const {
    // Two independent choices give four titles: price with product prints "VARIAÇÃO NO PREÇO DE
    // VENDA - RESUMO POR PRODUTO".
    return (price() ? u8("VARIAÇÃO NO PREÇO DE VENDA") : u8("VARIAÇÃO NA QUANTIDADE DE VENDA")) +
           (summaryKind() == Product ? QStringLiteral(" - RESUMO POR PRODUTO") : u8(" - RESUMO POR FAMÍLIA"));
}

void FamilyPriceVariationScreen::printFilters(Report& r) {
    r.lineAt({{1, QStringLiteral("ANO : ") + year_->box->value().trimmed()},
              {16, u8("EMPRESA DE: ") + companyRange_->initial->text() + u8(" ATÉ ") + companyRange_->final->text()},
              {42, u8("FAMÍLIA DE: ") + families_->initial->text() + u8(" ATÉ ") + families_->final->text()},
              {94, u8("PRODUTO DE: ") + products_->initial->text() + u8(" ATÉ ") + products_->final->text()}});
}

} // namespace kpx
