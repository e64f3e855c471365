/*
 * Sets up a yearly variation query that can be grouped by state, market or customer, leaving the
 * reading, the grid and most of the print to the base classes. The constructor hands over three
 * key descriptions and then builds the input boxes. What the user enters there is read back in two
 * places: conditions() turns it into the restriction on the view, and printTitle() and
 * printFilters() repeat it on paper. keyName() goes the other way, from a key that was read to the
 * name lookup for its row. The order state, market, customer is shared by the descriptions, the
 * option captions and the Summary values, and must stay the same in all three.
 */
#include "region_price_variation.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "customer_range.h"
#include "dialect.h"
#include "lookups.h"
#include "maskedit.h"
#include "partner_search.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The base gets this name in the constructor and conditions() prefixes its columns with it, so
// both speak of the same view.
const QString kView = QStringLiteral("VIEWFTVARPRECOC");
} // namespace

// A state is identified by one column, a customer by two, TIPOCLI and CLIENTE, since the code is
// read together with its kind. keyName() later takes such a two-part key apart again.
RegionPriceVariationScreen::RegionPriceVariationScreen(QWidget* parent)
    : KeyVariationScreen(QStringLiteral("frmConFatVrq"), QStringLiteral("mnuConFatVrq"), kView,
                         {{.columns = {QStringLiteral("UF")},
                           .heading = QStringLiteral("UF"),
                           .units = QStringLiteral(" UF"),
                           .printHeading = QStringLiteral("UF"),
                           .title = QStringLiteral(" - RESUMO POR UF")},
                          marketSummary(),
                          {.columns = {QStringLiteral("TIPOCLI"), QStringLiteral("CLIENTE")},
                           .heading = QStringLiteral("Cliente"),
                           .units = QStringLiteral(" Clientes"),
                           .printHeading = QStringLiteral("CLIENTE"),
                           .title = QStringLiteral(" - RESUMO POR CLIENTE")}},
                         12, parent) {
    addYearAndCompanies();
    // The specification is a local copy whose hint is changed before addCodeRange() gets it; a
    // change made to it afterwards would come too late for that call.
    CodeRangeSpec states =
        CheckedStateRangeSpec(u8("A UF inicial deverá ser menor ou igual a final. Verifique e corrija"));
    states.initialHint = u8("Informe o código da UF inicial. F2 - Consulta UF.");
    states_ = &addCodeRange(states);
    markets_ = &addCodeRange(marketRangeSpec());
    PartnerRangeSpec partners = AnalysisCustomerRangeSpec(QStringLiteral("T"));
    partners.codeInitialHint = u8("Informe o código do Cliente inicial. F2 - Consulta Clientes");
    partners.search = F2Search::PickList;  // F2 on a code box: the search with no kind ticked (below)
    customers_ = addPartnerRange(partners);
    addProductsAndOptions(
        {.name = QStringLiteral("optResumo"),
         .frame = QStringLiteral("Resumo"),
         .captions = {QStringLiteral("UF"), QStringLiteral("Mercado"), QStringLiteral("Cliente")},
         .defaultIndex = Customer,
         .hints = {u8("Consulta resumida por UF."), u8("Consulta resumida por Mercado."), QString()}});
}

// Returning false on the focus event lets the box take the focus as usual but skips the base
// filter. The size is tested before buttons[2] is read, and summary_ before that, because events
// can arrive while the options are not yet built.
bool RegionPriceVariationScreen::eventFilter(QObject* o, QEvent* e) {
    // "Cliente" shows no hint of its own.
    if (e->type() == QEvent::FocusIn && summary_ && summary_->buttons.size() > 2 && o == summary_->buttons[2]) return false;
    // The event type is tested before the cast, since a QKeyEvent may be assumed for key events
    // alone.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (picks_.itemSearchKey(o, e)) return true;
        // F2 in a customer code box: the partner search, no kind ticked;
        // it writes kind and code of the same side back.
        if (key == Qt::Key_F2 && (o == customers_.codes->initial || o == customers_.codes->final)) {
            // Returning true ends the key press here, so neither the base filter nor the box
            // handles F2 a second time.
            ShowPartnerSearch(static_cast<QWidget*>(o));
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
QString RegionPriceVariationScreen::conditions() const {
    // Kind and code are joined in SQL and compared as one text, so the range runs by kind first
    // and by code within it. Two separate ranges would instead cut the same code interval out of
    // each kind.
    const QString v = kView + QLatin1Char('.');
    return SqlConditions()
        .range(v + "EMPRESA  ", companyRange_)
        .value(v + "ANO      =", year_->year())
        .range(v + "UF      ", states_)
        .range(v + "MERCADO ", markets_)
        .range(v + "TIPOCLI" + SqlConcat() + v + "CLIENTE ", {customers_.kinds, customers_.codes})
        .range(v + "COD_ITEM ", products_)
        .permitted(v + "EMPRESA");
}

// A customer's short name on a row of its own record, its corporate name
// on a row that may combine companies.
KeyVariationScreen::KeyName RegionPriceVariationScreen::keyName(int summary, const QString& key, VariationRows mode) const {
    using N = RowNames::Kind;
    // A customer key holds the kind in its first character, one separator and five characters of
    // code: "C-00123" gives kind "C" and code "00123". The default branch serves Customer and
    // would also take an unexpected summary number.
    switch (summary) {
    case State: return {{N::State}, key};
    case Market: return {{N::Market}, key};
    default:
        return {{N::Partner, mode == VariationRows::PerRecord ? NameMode::Short : NameMode::Full, key.left(1)}, key.mid(2, 5)};
    }
}

// ---------------------------------------------------------------------------
QString RegionPriceVariationScreen::printTitle() const {
    // The company range stands in the title because the filter line below has no room set aside
    // for it.
    return KeyVariationScreen::printTitle() + QStringLiteral(" DE EMPRESA: ") + companyRange_->initial->text() + u8(" ATÉ ") +
           companyRange_->final->text() + QStringLiteral(" ");
}

void RegionPriceVariationScreen::printFilters(Report& r) {
    const CodeRange* k = customers_.kinds;
    const CodeRange* c = customers_.codes;
    // Each text has to end before the next start column. With two-letter states, "UF DE: SP ATÉ
    // SP" takes 16 characters from column 13 to 28, clear of the market range at 32.
    r.lineAt({{1, QStringLiteral("ANO: ") + year_->box->value().trimmed()},
              {13, QStringLiteral("UF DE: ") + states_->initial->text() + u8(" ATÉ ") + states_->final->text()},
              {32, QStringLiteral("MERCADO DE: ") + markets_->initial->text() + u8(" ATÉ ") + markets_->final->text()},
              {72, QStringLiteral("EMPRESA DE: ") + k->initial->text() + "-" + c->initial->text() + u8(" ATÉ ") +
                       k->final->text() + "-" + c->final->text()},
              {106, QStringLiteral("PRODUTO DE: ") + products_->initial->text() + u8(" ATÉ ") + products_->final->text()}});
}

} // namespace kpx
