/*
 * Sets up the yearly variation query grouped by zone of action, market or representative, on the
 * same base as the customer variant but over another view. The constructor describes the three
 * keys and builds the range boxes; conditions() and printFilters() read those boxes when a query
 * or a print runs. Representatives are restricted to kind 'R' throughout, so their range and their
 * names work with the bare code. The event filter holds the user back at two boxes while the query
 * button is disabled.
 */
#include "rep_price_variation.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "dialect.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
const QString kView = QStringLiteral("VIEWFTVARPRECOR");
} // namespace

// The three descriptions stand in the order of the Summary values, and so do the captions and
// hints given to the options below. Moving one entry alone would pair a caption with the wrong
// key.
RepPriceVariationScreen::RepPriceVariationScreen(QWidget* parent)
    : KeyVariationScreen(QStringLiteral("frmConFatVrr"), QStringLiteral("mnuConFatVrr"), kView,
                         {{.columns = {QStringLiteral("ZONA")},
                           .heading = u8("Zona de Atuação"),
                           .units = u8(" Zonas de Atuação"),
                           .printHeading = u8("ZONA DE ATUAÇÃO"),
                           .title = u8(" - RESUMO POR ZONA DE ATUAÇÃO")},
                          marketSummary(),
                          {.columns = {QStringLiteral("TIPOREP"), QStringLiteral("REPRESENTANTE")},
                           .heading = QStringLiteral("Representante"),
                           .units = QStringLiteral(" Representantes"),
                           .printHeading = QStringLiteral("REPRESENTANTE"),
                           .title = QStringLiteral(" - RESUMO POR REPRESENTANTE")}},
                         17, parent) {
    addYearAndCompanies();
    CodeRangeSpec zones = CheckedZoneRangeSpec();
    // Replaces just the hint of the final box; the rest of the zone specification stays as the
    // shared function made it.
    zones.finalHint = u8("Informe o Código da Zona de Atuação final. F2 - Consulta Zonas de Atuação.");
    zones_ = &addCodeRange(zones);
    markets_ = &addCodeRange(marketRangeSpec());
    reps_ = &addCodeRange(CheckedRepresentativeRangeSpec(
        picks_.representativePickSql(),
        u8("O Código de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija")));
    addProductsAndOptions(
        {.name = QStringLiteral("optResumo"),
         .frame = QStringLiteral("Resumo"),
         .captions = {u8("Zona de Atuação"), QStringLiteral("Mercado"), QStringLiteral("Representante")},
         .defaultIndex = Representative,
         .hints = {u8("Consulta resumida por Zona de Atuação."), u8("Consulta resumida por Mercado."),
                   u8("Consulta resumida por Representante.")}});
    // eventFilter() can stop Enter in this box only if the box reports its events to the screen.
    markets_->final->installEventFilter(this);
}

QString RepPriceVariationScreen::representativePickSql() const { return picks_.representativePickSql(); }

bool RepPriceVariationScreen::eventFilter(QObject* o, QEvent* e) {
    // This call receives events of whatever type, not just key presses, and comes first so that a
    // search key is dealt with before the Enter check.
    if (picks_.itemSearchKey(o, e)) return true;
    // The last market and the last product move on only while a query may
    // start; otherwise the year is asked for again.
    if (e->type() == QEvent::KeyPress && (o == markets_->final || o == products_->final) &&
        !cmdConsultar()->isEnabled()) {
        // Both Enter keys count, the main one and the one on the number pad. Other keys, Tab among
        // them, pass on to the base filter even while the query button is disabled.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MsgBox::show(u8("Verifique o período informado"));
            year_->box->setFocus();
            // The key press is used up here; passed on, it could move the focus away from the year
            // box again.
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
QString RepPriceVariationScreen::conditions() const {
    // TIPOREP is fixed to 'R', which lets the representative range compare the code alone. Without
    // that condition a row of another kind with a code inside the range would be counted too.
    const QString v = kView + QLatin1Char('.');
    return SqlConditions()
        .range(v + "EMPRESA       ", companyRange_)
        .value(v + "ANO            =", year_->year())
        .range(v + "ZONA          ", zones_)
        .range(v + "MERCADO       ", markets_)
        .is(v + "TIPOREP        = 'R'")
        .range(v + "REPRESENTANTE ", reps_)
        .range(v + "COD_ITEM      ", products_)
        .permitted(v + "EMPRESA");
}

// A representative's short name on a row of its own record, its legal
// name on a row that may combine companies.
KeyVariationScreen::KeyName RepPriceVariationScreen::keyName(int summary, const QString& key, VariationRows mode) const {
    using N = RowNames::Kind;
    // The representative's key still carries its kind in front: "R-00045" gives the code "00045".
    // The kind is left empty in the name request, unlike for a customer, where it varies from row
    // to row.
    switch (summary) {
    case Zone: return {{N::Zone}, key};
    case Market: return {{N::Market}, key};
    default: return {{N::Representative, mode == VariationRows::PerRecord ? NameMode::Short : NameMode::Full, {}}, key.mid(2, 5)};
    }
}

// ---------------------------------------------------------------------------
void RepPriceVariationScreen::printFilters(Report& r) {
    auto range = [](const char* label, const CodeRange* c) {
        return u8(label) + c->initial->text() + u8(" ATÉ ") + c->final->text();
    };
    r.lineAt({{1, QStringLiteral("ANO: ") + year_->box->value().trimmed()},
              {15, range("EMPRESA DE: ", companyRange_)},
              {41, range("ZONA DE ATUAÇÃO DE: ", zones_)},
              {81, range("MERCADO DE: ", markets_)}});
    // The second line starts at columns 41 and 81 to stand under the zone and market ranges. The
    // blanks inside "REPRESENTANTE   DE: " bring it to 20 characters, the length of "ZONA DE
    // ATUAÇÃO DE: ", so the values align as well.
    r.lineAt({{41, range("REPRESENTANTE   DE: ", reps_)}, {81, range("PRODUTO DE: ", products_)}});
}

} // namespace kpx
