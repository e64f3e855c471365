/*
 * Compares the quota of one month with what was ordered, shipped and received in it, for sales or
 * material families. The filter fields become a QuotaPairing in query(); fillResult walks its keys
 * and adds orders and receipts to the quota and shipped quantity already there. figures() then
 * derives percentages and means from these four quantities, for the rows and for the grand total
 * alike. pairing_ carries the totals from fillResult to fillTotals, so that order must be kept.
 * Printing takes the figures from the grids and sets the two means on a second line.
 */
#include "shipment_quota.h"

#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "maskedit.h"
#include "pivot_print.h"
#include "session.h"
#include "sums.h"
#include "text.h"

namespace kpx {

namespace {
// The figures of a key: quota and shipped (from the pairing), then orders and receipts.
enum { Orders = 2, Receipts = 3 };
// Code and name, then the eight texts of figures(): 2 + 8 = 10.
const int kCols = 10;
// Print widths in characters. The last figure column is one narrower than kField, so a full line
// is 72 + 5 * 14 + 13 = 155 wide.
const int kLabel = 72, kField = 14;
// The mean of a month's quantity: a fixed divisor, whatever the month's length.
const int kMeanDivisor = 20;
} // namespace

// addQuotaFilters comes first and the order-date choice after it; finishLayout closes the list, so
// a new filter has to be added above it.
ShipmentQuotaScreen::ShipmentQuotaScreen(QWidget* parent)
    : QuotaFamilyScreen(Setup{.formName = QStringLiteral("frmConFatFac"),
                              .title = u8("Acompanhamento Expedição x Cotas de Vendas"),
                              .menuName = QStringLiteral("mnuConFatFac"),
                              .headerLines = 11,
                              .exportMinRows = 3},
                        parent) {
    addQuotaFilters(u8("Expedição"));
    // No hint and no focus colour on the order-date choice.
    orderDate_ = &addOptions(QuotaOrderDateSpec());
    setGridHint(u8("Consultando a informação conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// The months that hold invoicing in the family kind's view, of the
// companies the user may see.
QString ShipmentQuotaScreen::monthPickSql() const {
    // The view follows the family kind, so the months offered are those of the same kind of family
    // that query() reads.
    return MonthPickSql(kind_.pick(QStringLiteral("VIEWFTFAMILIAITEM"), QStringLiteral("VIEWFTCOMCITEM")));
}

// Read from the fields at each call. ordersSql and receiptsSql call it again for their key, so
// their month, companies and level are those on screen at that moment.
QuotaPairing ShipmentQuotaScreen::query() const {
    return QuotaPairing::Of(kind_.material(), month(), *companies_, *families_, summaryKind());
}

// The quantity ordered in the month (registered, or due, in it) and the
// quantity received in it: by family at the family summary, by item otherwise.
QString ShipmentQuotaScreen::ordersSql(const QString& key) const {
    const QuotaPairing q = query();
    // Choice 1 selects by the due day ("DE"), any other index by the registration day ("DC").
    // Month and company range come from the same pairing, so orders and quota cover the same
    // selection.
    return SumOrderedQtySql(kind_.receiptKind(), orderDateKind() == 1 ? QStringLiteral("DE") : QStringLiteral("DC"),
                            q.level(), QStringLiteral("SEM EMPRESA"), key, q.month, q.companyFrom, q.companyTo);
}

QString ShipmentQuotaScreen::receiptsSql(const QString& key) const {
    const QuotaPairing q = query();
    return SumReceivedQtySql(kind_.receiptKind(), q.level(), QStringLiteral("SEM EMPRESA"), key, q.month,
                             q.companyFrom, q.companyTo);
}

// The result is a found or not found sign, 1 or 0, and not the number of rows to come.
int ShipmentQuotaScreen::listKeys() {
    pairing_ = query();
    return pairing_.exists() ? 1 : 0;
}

// Turns the four stored quantities into eight texts in column order, which is not the slot order:
// orders are stored after the shipped quantity but shown before it. For the grand total the
// percentages are worked out from the total quantities, not added up from the rows.
QStringList ShipmentQuotaScreen::figures(const QuotaFigures& f) const {
    const Currency quota = f.v[QuotaOfMonth], shipped = f.v[ShippedOfMonth];
    const Currency ordered = f.v[Orders], received = f.v[Receipts];
    const Currency zero;
    // Without a quota above zero the share is shown as 0 %, which also avoids a division by zero.
    // A quota of 200 with 150 shipped gives 75 %.
    auto percent = [&](Currency part) {
        return FormatWhole(quota > zero ? Percent(part, quota) : zero) + QStringLiteral(" %");
    };
    // Both means divide by the fixed 20: 400 shipped in the month gives 20.
    return {FormatWhole(quota),     FormatWhole(ordered),   FormatWhole(shipped),
            FormatWhole(received),  percent(shipped),       percent(received),
            FormatWhole(shipped / kMeanDivisor), FormatWhole(received / kMeanDivisor)};
}

void ShipmentQuotaScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, kCols);
    const QStringList row0{QStringLiteral("Código"), FamilySummaryCaption(summaryKind()), u8("Previsão"),
                           QStringLiteral("Pedidos"), u8("Expedição"), QStringLiteral("Recebimentos"),
                           QStringLiteral("Objetivo"), QStringLiteral("Cobertura"), u8("Média"), u8("Média")};
    const QStringList row1{QString(), QString(), QStringLiteral("Cotas Vendas"), QStringLiteral("de Vendas"),
                           u8("no Período"), QString(), QString(), u8("Previsão"), u8("Expedição"),
                           QStringLiteral("Recebimentos")};
    for (int c = 0; c < row0.size(); ++c) cell(g, 0, c, row0[c], c < 2 ? Align::Left : Align::RightTop);
    appendRow(g);
    // Empty entries keep the two lists aligned by column; here they are skipped, so columns 0, 1,
    // 5 and 6 get no second heading.
    for (int c = 0; c < row1.size(); ++c)
        if (!row1[c].isEmpty()) cell(g, 1, c, row1[c], Align::RightTop);

    // Replaces the pairing of listKeys; the walk works on this object, and fillTotals later asks
    // it for the grand total.
    pairing_ = query();
    pairing_.walkRows(
        kind_,
        [this](const QString& key, QuotaFigures& f) {
            // One orders sum and one receipts sum are read for each key. Quota and shipped
            // quantity are not set here, as the pairing supplies them.
            f.v[Orders] = QuotaPairing::Sum(ordersSql(key));
            f.v[Receipts] = QuotaPairing::Sum(receiptsSql(key));
        },
        g, this, [this](const QuotaFigures& f) { return figures(f); });
}

void ShipmentQuotaScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, kCols);
    copyWidthsToTotals();
    // The same headings as in fillResult without the first two columns, hence the offset 2 + i
    // below. They are written out twice, so a changed heading has to be changed in both methods.
    const QStringList row0{u8("Previsão"), QStringLiteral("Pedidos"), u8("Expedição"), QStringLiteral("Recebimentos"),
                           QStringLiteral("Objetivo"), QStringLiteral("Cobertura"), u8("Média"), u8("Média")};
    const QStringList row1{QStringLiteral("Cotas Vendas"), QStringLiteral("de Vendas"), u8("no Período"), QString(),
                           QString(), u8("Previsão"), u8("Expedição"), QStringLiteral("Recebimentos")};
    for (int i = 0; i < row0.size(); ++i) {
        PrepareCell(t, this, 0, 2 + i, Align::RightTop, QStringLiteral(" "));
        t->setTextMatrix(0, 2 + i, row0[i]);
    }
    appendRow(t);
    copyWidthsToTotals();
    for (int i = 0; i < row1.size(); ++i) {
        PrepareCell(t, this, 1, 2 + i, Align::RightTop, QStringLiteral(" "));
        t->setTextMatrix(1, 2 + i, row1[i]);
    }
    const int r = appendRow(t);
    t->setTextMatrix(r, 1, QStringLiteral("Total Geral"));
    // The total passes through figures() as the rows do, so its eight values fall under the same
    // headings, from column 2 on.
    const QStringList values = figures(pairing_.grand());
    for (int i = 0; i < values.size(); ++i) cell(t, r, 2 + i, values[i], Align::Right);
}

// ---------------------------------------------------------------------------
QString ShipmentQuotaScreen::printTitle() const {
    static const char* const summary[] = {"- RESUMO POR : FAMÍLIA", "- RESUMO POR : PRODUTO",
                                          "- RESUMO POR : FAMÍLIA/PRODUTO"};
    // The title is 42 characters long, so the family text at column 43 brings its own leading
    // space. Its longer form has 25 characters and ends at column 67, which leaves one blank
    // before the summary at 69.
    return Compose({{1, u8("ACOMPANHAMENTO EXPEDIÇÃO X COTAS DE VENDAS")},
                    {43, kind_.pick(QStringLiteral(" POR FAMILIA DE VENDAS"), QStringLiteral(" POR FAMILIA DE MATERIAIS"))},
                    {69, u8(summary[std::clamp(summaryKind(), 0, 2)])}});
}

void ShipmentQuotaScreen::printFilters(Report& r) {
    r.lineAt(QuotaPairingFilterLine(month_->box->value(), families_->fromText(), families_->toText(),
                                    companies_->fromText(), companies_->toText(), orderDateKind() == 1));
}

// Three lines of 155 characters each, spaced like printLines. The headings are fixed texts here
// except for the caption of column 1, so a change to the grid headings does not reach the printout
// by itself.
void ShipmentQuotaScreen::printHeadings(Report& r) {
    const QString blank(kLabel, QLatin1Char(' '));
    r.line(PadRight(grid()->textMatrix(0, 1).trimmed(), kLabel).toUpper() +
           AlignRight(u8("PREVISÃO"), kField) + AlignRight(QStringLiteral("PEDIDOS"), kField) +
           AlignRight(u8("EXPEDIÇÃO"), kField) + AlignRight(QStringLiteral("RECEBIMENTOS"), kField) +
           AlignRight(QStringLiteral("OBJETIVO"), kField) + AlignRight(QStringLiteral("COBERTURA"), kField - 1));
    r.line(blank + AlignRight(QStringLiteral("COTAS VENDAS"), kField) + AlignRight(QStringLiteral("DE VENDAS"), kField) +
           AlignRight(u8("NO PERÍODO"), kField) + QString(2 * kField, QLatin1Char(' ')) +
           AlignRight(u8("PREVISÃO"), kField - 1));
    // Names the second line of each row: the two fields end at 114 and 128, below shipped and
    // received.
    r.line(blank + QString(2 * kField, QLatin1Char(' ')) + AlignRight(u8("MÉDIA NO MÊS"), kField) +
           AlignRight(u8("MÉDIA NO MÊS"), kField) + QString(2 * kField - 1, QLatin1Char(' ')));
}

QStringList ShipmentQuotaScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    auto at = [&](int c, int width) { return AlignRight(g->textMatrix(row, c).trimmed(), width); };
    const QString label = totalsRow ? PadRight(g->textMatrix(row, 1), kLabel)
                                    : PadRight(PadRight(g->textMatrix(row, 0), 16) + QStringLiteral(" - ") +
                                                   g->textMatrix(row, 1).trimmed(),
                                               kLabel);
    QString first = label;
    for (int c = 2; c <= 6; ++c) first += at(c, kField);
    first += at(7, kField - 1);
    // The indent of 100 is kLabel + 2 * kField, 72 + 28, which puts the mean shipped below the
    // shipped quantity and the mean received below the receipts. It is a plain number, so it has
    // to be changed together with those widths.
    const QString second = QString(100, QLatin1Char(' ')) + at(8, kField) + at(9, kField);
    return {first, second};
}

// PrintPivotRows calls back for the lines of a row with the grid it is printing; totalsRow tells
// printLines to leave out the code.
void ShipmentQuotaScreen::printBody(Report& r) {
    PrintPivotRows(
        r, grid(), totals(), [this](FlexGrid* g, int row, bool totalsRow) { return printLines(g, row, totalsRow); },
        QuotaPairingPrintSpec(summaryKind() == SummaryFamilyProduct));
}

} // namespace kpx
