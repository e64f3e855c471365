/*
 * Runs a one-month query by family or product and lays the result out as a grid, a totals grid and
 * a printout of two lines per row. query() turns the filter fields into a QuotaPairing: listKeys
 * asks it whether anything exists, and fillResult walks its keys, adding nine sums to each from
 * rowSql. The pairing of that walk stays in pairing_. fillTotals takes the grand total from it and
 * the headings from the filled grid, so fillResult has to run first. printHeadings and printLines
 * take their text from the grids.
 */
#include "semester_shipment_quota.h"

#include <QDate>
#include <QLabel>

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
// The figures of a key after its quota and shipments.
enum { Received = 2, Stock = 3, OpenOrders = 4, NextQuotas = 5 };
// Number of quota months after the queried one. They fill slots 5 to 10 of the figures, from
// NextQuotas on, so the single figures must stay below slot 5.
const int kFollowing = 6;
// Columns 0 to 12 and an empty last column of width 0.
const int kCols = 14;
// The five figures of the month itself plus the following quotas: 5 + 6 = 11. Figure i stands in
// grid column 2 + i, so the last one is in column 12.
const int kFigures = 11;
// Print widths in characters. The first line of a row takes 85 + 5 * 14 = 155 and the second 71 +
// 6 * 14 = 155, so their right edges meet; a change to one width has to keep both sums equal.
const int kLabel = 85, kField = 14, kIndent = 71;
} // namespace

// Filters and option groups are added before finishLayout, and the pointers kept here are what
// query() and the print methods read later. The grid has two heading rows, so a row count of 3
// means at least one data row.
SemesterShipmentQuotaScreen::SemesterShipmentQuotaScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatFam"),
                        // The running caption has no "no Semestre".
                        .title = u8("Acompanhamento Expedição x Cotas de Vendas"),
                        .menuName = QStringLiteral("mnuConFatFam"),
                        .headerLines = 12,
                        .exportMinRows = 3},
                  parent) {
    MonthBoxSpec month = QuotaMonthSpec();
    month.pickSql = monthPickSql();
    month_ = &addMonthBox(month);
    CodeRangeSpec families = FamilyKind::rangeSpec();
    families.pickTitle = kind_.pickTitle();
    families.pickSql = kind_.pickSql();
    families_ = &addCodeRange(families);
    if (families_->label) families_->label->setObjectName(QStringLiteral("lblFamilia"));
    CodeRangeSpec companies = QuotaCompanySpec();
    companies.pickTitle = u8("Selecione uma Empresa");
    companies_ = &addCodeRange(companies);

    summary_ = &addOptions(FamilySummaryOptionSpec(QuotaSummaryHints(u8("Expedição"))));
    // No hint and no focus colour on the order-date choice.
    orderDate_ = &addOptions(QuotaOrderDateSpec());
    setGridHint(u8("Consultando a informação conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// The months that hold invoicing, of the companies the user may see.
QString SemesterShipmentQuotaScreen::monthPickSql() const { return MonthPickSql(QStringLiteral("VIEWFTFAMILIAITEM")); }

// Counts from day 1, which every month has, so addMonths never has to shorten the day; the year
// rolls over by itself: '200511' with n = 3 gives '200602'.
QString SemesterShipmentQuotaScreen::monthAfter(int n) const {
    const QString m = month();
    return QDate(m.left(4).toInt(), m.mid(4, 2).toInt(), 1).addMonths(n).toString(QStringLiteral("yyyyMM"));
}

QString SemesterShipmentQuotaScreen::monthHeading(const QString& yyyymm) {
    return GetMonthName(yyyymm.mid(4, 2).toInt()) + QLatin1Char('/') + yyyymm.left(4);
}

// Built afresh from the fields at each call, so it follows the screen and not the last run. The
// fixed false stands where the shipment screen passes kind_.material(): this screen handles sales
// families alone.
QuotaPairing SemesterShipmentQuotaScreen::query() const {
    return QuotaPairing::Of(false, month(), *companies_, *families_, summaryKind());
}

// The order of the list is a contract with fillResult, which reads it by position: 0 to 5 the
// following quotas, 6 receipts, 7 stock, 8 open orders. A statement added in between shifts the
// ones after it.
QStringList SemesterShipmentQuotaScreen::rowSql(const QString& key) const {
    const QuotaPairing q = query();
    const QString all = QStringLiteral("SEM EMPRESA");
    QStringList out;
    for (int i = 1; i <= kFollowing; ++i) out << q.monthQuotaSql(key, monthAfter(i));
    out << SumReceivedQtySql(QStringLiteral("VN"), q.level(), all, key, q.month, q.companyFrom, q.companyTo);
    // A family's stock is that of its own items, never every item's.
    out << (q.level() == 1 ? q.familyStockSql(key) : SumStockSql(0, all, key, q.companyFrom, q.companyTo));
    out << SumOrderedQtySql(QStringLiteral("VN"), orderDateKind() == 1 ? QStringLiteral("DES") : QStringLiteral("DCS"),
                            q.level(), all, key, q.month, q.companyFrom, q.companyTo);
    return out;
}

// Gives 1 or 0 as a sign that something was found, not a number of keys; the keys are walked in
// fillResult.
int SemesterShipmentQuotaScreen::listKeys() {
    pairing_ = query();
    return pairing_.exists() ? 1 : 0;
}

// The texts come in slot order, which is also the column order from column 2 on. Rows and grand
// total both pass through here, so they cannot differ in order or format.
QStringList SemesterShipmentQuotaScreen::figures(const QuotaFigures& f) const {
    QStringList out{FormatWhole(f.v[QuotaOfMonth]), FormatWhole(f.v[ShippedOfMonth]), FormatWhole(f.v[Received]),
                    FormatWhole(f.v[Stock]), FormatWhole(f.v[OpenOrders])};
    for (int i = 0; i < kFollowing; ++i) out << FormatWhole(f.v[size_t(NextQuotas + i)]);
    return out;
}

void SemesterShipmentQuotaScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, kCols);
    const QString m = monthHeading(month());
    cell(g, 0, 0, QStringLiteral("Código"), Align::Left);
    cell(g, 0, 1, FamilySummaryCaption(summaryKind()), Align::Left);
    const QStringList row0{QStringLiteral("Cota Vendas"), u8("Expedição"), QStringLiteral("Recebimentos"),
                           QStringLiteral("Estoque"), QStringLiteral("Pedidos")};
    QStringList row1{m, m, m, u8("Disponível"), QStringLiteral("em Aberto")};
    for (int i = 1; i <= kFollowing; ++i) row1 << monthHeading(monthAfter(i));
    // The first five columns have their own upper heading; from i = 5 on each one reads "Cota
    // Vendas", and the month in row 1 tells them apart.
    for (int i = 0; i < kFigures; ++i) {
        const QString text = i < row0.size() ? row0[i] : QStringLiteral("Cota Vendas");
        // "Estoque" stands over "Disponível": the column is measured on the wider one.
        WriteCell(g, this, 0, 2 + i, Align::RightTop, text, false, i == Stock ? u8("Disponível") : QString());
    }
    appendRow(g);
    for (int i = 0; i < kFigures; ++i) cell(g, 1, 2 + i, row1[i], Align::RightTop);

    // Taken again from the fields, then kept: fillTotals reads the grand total of this same object
    // after the walk.
    pairing_ = query();
    pairing_.walkRows(
        kind_,
        [this](const QString& key, QuotaFigures& f) {
            // Nine statements are built for one key and each is summed on its own, so the cost of
            // a run grows with the number of keys.
            const QStringList sql = rowSql(key);
            for (int i = 0; i < kFollowing; ++i) f.v[size_t(NextQuotas + i)] = QuotaPairing::Sum(sql[i]);
            f.v[Received] = QuotaPairing::Sum(sql[kFollowing]);
            f.v[Stock] = QuotaPairing::Sum(sql[kFollowing + 1]);
            f.v[OpenOrders] = QuotaPairing::Sum(sql[kFollowing + 2]);
        },
        g, this, [this](const QuotaFigures& f) { return figures(f); });
}

void SemesterShipmentQuotaScreen::fillTotals() {
    FlexGrid* t = totals();
    FlexGrid* g = grid();
    resetGrid(t, kCols);
    copyWidthsToTotals();
    // Headings are copied from the result grid instead of being written out again, so the month
    // names above the totals match those above the rows.
    for (int c = 2; c < 2 + kFigures; ++c) {
        PrepareCell(t, this, 0, c, Align::RightTop, QStringLiteral(" "));
        t->setTextMatrix(0, c, g->textMatrix(0, c));
    }
    appendRow(t);
    copyWidthsToTotals();
    for (int c = 2; c < 2 + kFigures; ++c) {
        PrepareCell(t, this, 1, c, Align::RightTop, QStringLiteral(" "));
        t->setTextMatrix(1, c, g->textMatrix(1, c));
    }
    const int r = appendRow(t);
    t->setTextMatrix(r, 1, QStringLiteral("Total Geral"));
    const QStringList values = figures(pairing_.grand());
    for (int i = 0; i < values.size(); ++i) cell(t, r, 2 + i, values[i], Align::Right);
}

// ---------------------------------------------------------------------------
QString SemesterShipmentQuotaScreen::printTitle() const {
    static const char* const summary[] = {"- RESUMO POR : FAMÍLIA", "- RESUMO POR : PRODUTO",
                                          "- RESUMO POR : FAMÍLIA/PRODUTO"};
    // The first piece is 76 characters long from column 1, so the summary text at column 78 leaves
    // one blank between them. The clamp keeps an index outside 0 to 2 from reading beyond the
    // array.
    return Compose({{1, u8("ACOMPANHAMENTO EXPEDIÇÃO X COTAS DE VENDAS NO SEMESTRE POR FAMILIA DE VENDAS")},
                    {78, u8(summary[std::clamp(summaryKind(), 0, 2)])}});
}

void SemesterShipmentQuotaScreen::printFilters(Report& r) {
    r.lineAt(QuotaPairingFilterLine(month_->box->value(), families_->fromText(), families_->toText(),
                                    companies_->fromText(), companies_->toText(), orderDateKind() == 1));
}

// Four lines, because the eleven figures do not fit on one: both heading rows of columns 2 to 6,
// then both of columns 7 to 12. The widths are those of printLines, so a change there belongs here
// too.
void SemesterShipmentQuotaScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    auto fields = [&](int row, int from, int to) {
        QString s;
        for (int c = from; c <= to; ++c) s += AlignRight(g->textMatrix(row, c).trimmed(), kField);
        return s;
    };
    r.line((PadRight(g->textMatrix(0, 1).trimmed(), kLabel) + fields(0, 2, 6)).toUpper());
    r.line((QString(kLabel, QLatin1Char(' ')) + fields(1, 2, 6)).toUpper());
    r.line((QString(kIndent, QLatin1Char(' ')) + fields(0, 7, 12)).toUpper());
    r.line((QString(kIndent, QLatin1Char(' ')) + fields(1, 7, 12)).toUpper());
}

QStringList SemesterShipmentQuotaScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    auto fields = [&](int from, int to) {
        QString s;
        for (int c = from; c <= to; ++c) s += AlignRight(g->textMatrix(row, c).trimmed(), kField);
        return s;
    };
    // A data row shows the code padded to 16, " - " and the name, which leaves 85 - 19 = 66
    // characters for the name. The total row has no code and prints column 1 alone.
    const QString label = totalsRow ? PadRight(g->textMatrix(row, 1), kLabel)
                                    : PadRight(PadRight(g->textMatrix(row, 0), 16) + QStringLiteral(" - ") +
                                                   g->textMatrix(row, 1).trimmed(),
                                               kLabel);
    return {label + fields(2, 6), QString(kIndent, QLatin1Char(' ')) + fields(7, 12)};
}

// The paging is left to PrintPivotRows, which gets the two lines of a row through the callback;
// the print spec depends on whether products are grouped within families.
void SemesterShipmentQuotaScreen::printBody(Report& r) {
    PrintPivotRows(
        r, grid(), totals(), [this](FlexGrid* g, int row, bool totalsRow) { return printLines(g, row, totalsRow); },
        QuotaPairingPrintSpec(summaryKind() == SummaryFamilyProduct));
}

} // namespace kpx
