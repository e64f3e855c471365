/*
 * Lists the orders counted as first sales between two registration days, grouped by
 * representative, with values, subtotals and a printout. A run starts in fillResult, which reads
 * the main statement into memory, fetches order values and names in sets and writes the grid. It
 * leaves the running counters in members, and fillTotals then turns them into the totals grid, so
 * it has to come second. The printing methods take their figures from the texts of the two grids
 * and not from the database. Column positions, and the word TOTAL in column 4, are therefore a
 * contract between filling and printing.
 */
#include "first_sale.h"

#include <QLineEdit>
#include <QMap>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "order_drilldown.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Blanks put in front of texts handed over for measuring; the cells themselves do not receive
// them.
const QString kFive = QStringLiteral("     ");

// The legal names of the listed customers, read a few hundred to a
// statement; false when a statement fails (the caller then looks each name
// up by itself, with that lookup's error box).
bool ReadPartnerNames(const QList<QPair<QString, QString>>& partners, QHash<QString, QString>* out) {
    // Codes are grouped by kind because each statement compares AEMPR_TIPO with a single value.
    // They are stored already trimmed and quoted, ready for the IN list.
    QMap<QString, QStringList> byKind;
    for (const auto& [kind, code] : partners) byKind[TrimTrailingBlanks(kind)] << SqlQuote(code.trimmed());
    try {
        constexpr int kChunk = 500;
        for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
            QStringList codes = it.value();
            // A customer with several orders appears several times in the input; it needs one
            // place in the list.
            codes.removeDuplicates();
            // With 1200 distinct codes of one kind this runs three statements, of 500, 500 and 200
            // codes; mid() stops at the end of the list.
            for (qsizetype from = 0; from < codes.size(); from += kChunk) {
                Recordset rs = Session.db().openRecordset(
                    QStringLiteral("SELECT AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL FROM SUPAEMPR WHERE AEMPR_TIPO = ") + SqlQuote(it.key()) +
                    " AND AEMPR_CODIGO IN (" + codes.mid(from, kChunk).join(QLatin1Char(',')) + ")");
                // The key is the kind, the character 0x1F and the code, without trailing blanks.
                // fillResult builds the same key for its lookup, so the two must change together.
                // The separator keeps kind "A" with code "BC" apart from kind "AB" with code "C".
                for (; !rs.eof(); rs.moveNext())
                    out->insert(it.key() + QLatin1Char('\x1f') + TrimTrailingBlanks(rs.text(0)), rs.text(1).trimmed());
            }
        }
        return true;
    } catch (const KpxError&) {
        // Names from chunks that did succeed are dropped too, so the caller gets either the whole
        // set or an empty one.
        out->clear();
        return false;
    }
}
} // namespace

// The controls are owned elsewhere; the members keep the addresses of what addCodeRange and
// addOptions return, and the statements, title and filters read the user's choices through them.
// finishLayout comes after the last control has been added.
FirstSaleScreen::FirstSaleScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConVenRpv"),
                        .title = QStringLiteral("Primeira Venda por Representante"),
                        .menuName = QStringLiteral("mnuConVenRpv"),
                        .headerLines = 10,
                        .exportMinRows = 3,
                        .fixedCols = 0,
                        .totalsHeadingRows = 1,
                        .totalsFixedCols = 0},
                  parent) {
    addOrderDateRange();
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    // representativePickSql reads no member, so it can be called here while the screen is still
    // being built.
    representatives_ = &addCodeRange(FinalCheckedRepresentativeRangeSpec(representativePickSql()));
    // The order of the captions matters: perCompany() tests for index 1 and printTitle for index
    // 0.
    scope_ = &addOptions({.name = u8("optOpçãoEmp"),
                          .frame = QStringLiteral("Primeira Venda"),
                          .captions = {QStringLiteral("no Grupo"), QStringLiteral("por Empresa")}});
    setGridHint(u8("Consultando conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// Every representative named on an order of the user's companies, by name.
QString FirstSaleScreen::representativePickSql() const {
    // DISTINCT folds a representative's many orders into one entry. The join needs both kind and
    // code, since the partner table is addressed by the two together.
    return QStringLiteral(" SELECT DISTINCT VIEWPVDETPEDIDO.CODIGOREPRE AS CODIGO, SUPAEMPR.AEMPR_RAZAO_SOCIAL AS NOME ") +
           " FROM VIEWPVDETPEDIDO, SUPAEMPR, PERMISSAOV " +
           SqlConditions()
               .is(QStringLiteral("VIEWPVDETPEDIDO.TIPOREPRE   = SUPAEMPR.AEMPR_TIPO"))
               .is(QStringLiteral("VIEWPVDETPEDIDO.CODIGOREPRE = SUPAEMPR.AEMPR_CODIGO"))
               .permitted(QStringLiteral("VIEWPVDETPEDIDO.EMPRESA")) +
           " ORDER BY 2 ";
}

// Builds the statement from the state of the controls at the moment of the call. VIEWPVPRIVENDA
// supplies the first-sale orders and VIEWPVDETPEDIDO the representative, joined by company, unit
// and order number. Both date bounds are inclusive.
QString FirstSaleScreen::mainSql() const {
    QString s = QStringLiteral(" SELECT VIEWPVDETPEDIDO.CODIGOREPRE        AS REPRESENTANTE,") +
                " VIEWPVPRIVENDA.EMPRESA       AS EMPRESA," + " VIEWPVPRIVENDA.UNIDADE       AS UNIDADE," +
                " VIEWPVPRIVENDA.TIPOEMPRESA   AS TIPOEMPRESA," + " VIEWPVPRIVENDA.CODIGOEMPRESA AS CODIGOEMPRESA," +
                " VIEWPVPRIVENDA.PEDIDO        AS PEDIDO," + " VIEWPVPRIVENDA.CADASTRO      AS CADASTRO " +
                " FROM VIEWPVDETPEDIDO, VIEWPVPRIVENDA, PERMISSAOV " +
                SqlConditions()
                    .is(QStringLiteral("VIEWPVDETPEDIDO.EMPRESA  = VIEWPVPRIVENDA.EMPRESA"))
                    .is(QStringLiteral("VIEWPVDETPEDIDO.UNIDADE  = VIEWPVPRIVENDA.UNIDADE"))
                    .is(QStringLiteral("VIEWPVDETPEDIDO.PEDIDO   = VIEWPVPRIVENDA.PEDIDO"))
                    .is(QStringLiteral("VIEWPVDETPEDIDO.TIPOREPRE    = 'R'"))
                    .range(QStringLiteral("VIEWPVDETPEDIDO.CODIGOREPRE "), representatives_)
                    .value(QStringLiteral("VIEWPVPRIVENDA.CADASTRO >="), dates_->start())
                    .value(QStringLiteral("VIEWPVPRIVENDA.CADASTRO <="), dates_->end())
                    .range(QStringLiteral("VIEWPVPRIVENDA.EMPRESA  "), companies_);
    // For the group scope an order stays only if its registration day is also a day
    // VIEWPVPRIVENDAG holds for that customer. The company is not compared: if that day is the
    // 5th, orders of the 5th in two companies both stay, while one of the 9th in a third company
    // goes.
    if (!perCompany())
        s += QStringLiteral("  AND  EXISTS (SELECT 1 FROM VIEWPVPRIVENDAG ") +
             " WHERE VIEWPVPRIVENDAG.TIPOEMPRESA   = VIEWPVPRIVENDA.TIPOEMPRESA " +
             "  AND  VIEWPVPRIVENDAG.CODIGOEMPRESA = VIEWPVPRIVENDA.CODIGOEMPRESA " +
             "  AND  VIEWPVPRIVENDAG.CADASTRO      = VIEWPVPRIVENDA.CADASTRO) ";
    // The conditions above have already opened the clause, hence the And form here. The order is
    // representative, registration day, customer code; fillResult relies on the first to find
    // where a representative ends.
    return s +
           SqlConditions(SqlConditions::And)
               .permitted(QStringLiteral("VIEWPVDETPEDIDO.EMPRESA")) +
           " ORDER BY 1, 7, 5 ";
}

// Measures one text and shows another. A null measure, the default, means the shown text is
// measured itself; an empty but non-null one is passed on as it is.
void FirstSaleScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure) {
    PrepareCell(g, this, row, col, alignment, measure.isNull() ? text : measure);
    g->setTextMatrix(row, col, text);
}

// Zero takes the singular, as one does: "0 Cliente", "1 Cliente", "2 Clientes".
QString FirstSaleScreen::customersText(qint64 n) const {
    return FormatWhole(n) + (n > 1 ? QStringLiteral(" Clientes") : QStringLiteral(" Cliente"));
}

// Works in three passes: read the orders, read their values and names in sets, then write the
// rows. This spares a value query and a name query per order unless a set read fails.
void FirstSaleScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, 10);
    put(g, 0, 0, QStringLiteral("Código"), Align::Left);
    put(g, 0, 5, QStringLiteral("Representante"), Align::Left);
    put(g, 0, 8, QStringLiteral("Valor"), Align::RightTop);
    put(g, 0, 9, QStringLiteral("Valor"), Align::RightTop);
    // Together with row 0 this makes two heading rows, which is why printBody starts at row 2.
    const int h = appendRow(g);
    put(g, h, 1, QStringLiteral("Emp"), Align::Left);
    put(g, h, 2, QStringLiteral("Unidade"), Align::Left);
    put(g, h, 5, QStringLiteral("Cliente"), Align::Left);
    put(g, h, 6, QStringLiteral("Pedido"), Align::Left);
    put(g, h, 7, QStringLiteral("Data Cad."), Align::Centre);
    put(g, h, 8, QStringLiteral("Bruto"), Align::RightTop);
    put(g, h, 9, QStringLiteral("Liquido"), Align::RightTop);
    // Reset before the early return below, so that a run without orders leaves zeros for
    // fillTotals and not the figures of the previous run.
    repCount_ = customers_ = 0;
    gross_ = net_ = Currency();

    struct Listed {
        QString rep, company, unit, kind, code, order, day;
    };
    // The rows are copied out so that the recordset ends with the block, before the value and name
    // statements are opened.
    std::vector<Listed> list;
    {
        Recordset rs = Session.db().openRecordset(mainSql());
        for (; !rs.eof(); rs.moveNext())
            list.push_back({rs.text(QStringLiteral("REPRESENTANTE")), rs.text(QStringLiteral("EMPRESA")), rs.text(QStringLiteral("UNIDADE")),
                            rs.text(QStringLiteral("TIPOEMPRESA")), rs.text(QStringLiteral("CODIGOEMPRESA")),
                            rs.text(QStringLiteral("PEDIDO")), rs.text(QStringLiteral("CADASTRO"))});
    }
    // Without orders the grid keeps just its two heading rows.
    if (list.empty()) return;
    // The orders' values and the customers' names, read together.
    std::vector<OrderKey> keys;
    QList<QPair<QString, QString>> partners;
    // Names are registered with want() for the whole list, read by readWanted() and only then
    // asked for with name(); the three steps must stay in this order.
    RowNames repNames;
    const RowNames::Named repKind{RowNames::Kind::Representative, NameMode::Full};
    for (const Listed& l : list) {
        keys.push_back({l.company, l.unit, l.order});
        partners.append({l.kind, l.code});
        repNames.want(repKind, l.rep);
    }
    repNames.readWanted();
    QHash<QString, OrderFigures> figures;
    // When either set read reports false, the loop below gets that part order by order instead, so
    // the rows come out in both cases.
    const bool grouped = ReadOrderFigures(keys, kOrderValueKey, &figures);
    QHash<QString, QString> names;
    const bool named = ReadPartnerNames(partners, &names);

    size_t i = 0;
    // The outer loop opens a representative and the inner one consumes its orders. For orders of
    // A, A, B it writes A, two orders, a total, then B, one order, a total. Only the inner loop
    // advances i, and it takes at least one order each time, so the outer loop ends.
    while (i < list.size()) {
        const QString rep = list[i].rep;
        const QString repName = repNames.name(repKind, rep);
        int r = appendRow(g, true);
        put(g, r, 0, rep, Align::Left, kFive + rep);
        put(g, r, 5, repName, Align::Left, kFive + repName);
        qint64 rows = 0;
        Currency gross, net;
        for (; i < list.size() && list[i].rep == rep; ++i) {
            const Listed& l = list[i];
            // A customer absent from a set that was read well gives an empty name; its row is
            // still written and counted.
            const QString name =
                named ? names.value(TrimTrailingBlanks(l.kind) + QLatin1Char('\x1f') + TrimTrailingBlanks(l.code))
                      : GetPartnerName(l.kind, l.code, NameMode::Full);
            Currency g1, n1;
            if (grouped) {
                // An order without an entry gets a default OrderFigures, so it keeps its row.
                const OrderFigures f = figures.value(OrderKey{l.company, l.unit, l.order}.id());
                g1 = f.gross;
                n1 = f.net;
            } else {
                OrderDrillDown::orderValue(l.company, l.unit, l.order, kOrderValueKey, &g1, &n1);
            }
            r = appendRow(g);
            // The cell keeps the code as read, padding included, while the width is measured on
            // the trimmed text. The same goes for the next three columns.
            put(g, r, 1, l.company, Align::Left, l.company.trimmed());
            put(g, r, 2, l.unit, Align::Left, l.unit.trimmed());
            put(g, r, 3, l.kind, Align::Left, l.kind.trimmed());
            put(g, r, 4, l.code, Align::Left, l.code.trimmed());
            put(g, r, 5, name, Align::Left);
            put(g, r, 6, l.order, Align::Left);
            const QString day = l.day.trimmed();
            put(g, r, 7, DayFromDigits(day), Align::Left,
                QStringLiteral("99/99/9999"));
            put(g, r, 8, FormatMoney(g1), Align::Right);
            put(g, r, 9, FormatMoney(n1), Align::Right);
            ++rows;
            gross += g1;
            net += n1;
        }
        r = appendRow(g);
        const QString count = customersText(rows);
        // This word in the customer code column marks the row as a subtotal; printLines and
        // printBody recognise it by that text alone.
        put(g, r, 4, QStringLiteral("TOTAL"), Align::Left, kFive + QStringLiteral("TOTAL"));
        // Measured with the plural even when the singular is shown.
        put(g, r, 5, count, Align::Left, kFive + FormatWhole(rows) + QStringLiteral(" Clientes"));
        put(g, r, 8, FormatMoney(gross), Align::Right, FormatMoney(gross) + QStringLiteral("999"));
        put(g, r, 9, FormatMoney(net), Align::Right, FormatMoney(net) + QStringLiteral("999"));
        for (int c : {4, 5, 8, 9}) g->setCellFontBoldAt(r, c, true);
        ++repCount_;
        // The grand figures are sums of the subtotals, so the totals grid agrees with the rows
        // above it.
        customers_ += rows;
        gross_ += gross;
        net_ += net;
    }
}

// Needs the filled grid for the widths and the counters of the same run for the figures.
void FirstSaleScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    // The name column fills what the others leave of the grid.
    qint64 widths = 0;
    for (int c = 0; c < g->cols(); ++c) widths += g->colWidth(c);
    const qint64 room = qint64(g->widthTwips()) - 400;
    // Column 5 takes the whole surplus. With room for 12000, columns adding up to 9000 and a name
    // column of 3000, the others use 6000 and the name column becomes 6000. When the columns
    // already fill the room, nothing changes.
    if (widths < room) g->setColWidth(5, int(room - (widths - g->colWidth(5))));
    resetGrid(t, g->cols());
    // Copied after the name column has grown, so the totals start from the final widths of the
    // grid.
    copyWidthsToTotals();
    put(t, 0, 0, QStringLiteral("Total"), Align::Left);
    put(t, 0, 8, QStringLiteral("Bruto"), Align::RightTop);
    put(t, 0, 9, QStringLiteral("Liquido"), Align::RightTop);
    const int r = appendRow(t);
    put(t, r, 0, FormatWhole(repCount_), Align::Right);
    put(t, r, 5, customersText(customers_), Align::Left, FormatWhole(customers_) + QStringLiteral(" Clientes"));
    put(t, r, 8, FormatMoney(gross_), Align::Right);
    put(t, r, 9, FormatMoney(net_), Align::Right);
    // Writing the totals can leave a column wider than the one above it. Both grids take the
    // larger width, which keeps the figures in line.
    for (int c = 0; c < t->cols(); ++c) {
        const int w = std::max(g->colWidth(c), t->colWidth(c));
        g->setColWidth(c, w);
        t->setColWidth(c, w);
    }
}

// ---------------------------------------------------------------------------
QString FirstSaleScreen::printTitle() const {
    return Compose({{1, QStringLiteral("PRIMEIRA VENDA POR REPRESENTANTE")},
                    {39, scope_->checked() == 0 ? QStringLiteral("- NO GRUPO") : QStringLiteral("- POR EMPRESA")}});
}

void FirstSaleScreen::printFilters(Report& r) {
    // Cuts the eight digits of the box into day, month and year: "05032024" prints as
    // "05/03/2024". Padding to eight keeps the text ten characters long when the box is empty or
    // part filled.
    auto shown = [](const MaskEdit* box) {
        const QString d = box->value().leftJustified(8);
        return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 4);
    };
    r.lineAt({{1, u8("PERÍODO DE: ") + shown(dates_->initial) + u8(" ATÉ ") + shown(dates_->final)},
              {44, u8("EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()},
              {71, u8("REPRESENTATE DE: ") + representatives_->initial->text() + u8(" ATÉ ") + representatives_->final->text()}});
}

void FirstSaleScreen::printHeadings(Report& r) {
    r.line(PadRight(QStringLiteral("REPRESENTANTE"), Report::kWidth));
    // Spaced by hand to match printLines: EMP starts at column 9, UNIDADE at 13 and CLIENTE at 22.
    // Moving a column there means moving it here.
    r.line(QStringLiteral("        EMP UNIDADE  CLIENTE                                                          PEDIDO     DATA CAD."
                          "                      VLR. BRUTO      VLR.LIQUIDO"));
}

// Column 4 decides the layout: empty for a representative, TOTAL for a subtotal, otherwise the
// customer code of an order.
QStringList FirstSaleScreen::printLines(int row) const {
    FlexGrid* g = grid();
    auto at = [g, row](int c) { return g->textMatrix(row, c); };
    const QString kind = at(4).trimmed();
    if (kind.isEmpty()) return {at(0) + QStringLiteral(" - ") + at(5)};
    if (kind == QLatin1String("TOTAL"))
        return {Compose({{9, at(4)}, {31, at(5)}, {123, AlignRight(at(8), 16)}, {140, AlignRight(at(9), 16)}})};
    // The customer stands at column 22; one that runs past column 86 sends
    // the order and the rest of the row to the next line, where the
    // printer's column positioning puts them.
    const QString customer = at(3) + at(4) + QStringLiteral(" - ") + at(5);
    const QList<std::pair<int, QString>> rest{
        {87, at(6)}, {98, at(7)}, {123, AlignRight(at(8), 16)}, {140, AlignRight(at(9), 16)}};
    const QString head = Compose({{9, at(1)}, {13, at(2)}, {22, customer}});
    // A customer text of 65 characters fills columns 22 to 86 and fits, as 22 + 65 is 87; one of
    // 66 gives 88 and splits the row.
    if (22 + customer.size() > 87) return {head, Compose(rest)};
    QList<std::pair<int, QString>> items{{9, at(1)}, {13, at(2)}, {22, customer}};
    items += rest;
    return {Compose(items)};
}

void FirstSaleScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    for (int row = 2; row < g->rows(); ++row) {
        // Every row prints, a missing name as an empty text: the subtotals
        // and totals count it.
        const QStringList lines = printLines(row);
        const bool subtotal = g->textMatrix(row, 4).trimmed() == QLatin1String("TOTAL");
        // The count includes the blank line that follows a subtotal.
        r.breakIfNeeded(1, int(lines.size()) + (subtotal ? 1 : 0));
        for (const QString& l : lines) r.line(l);
        if (subtotal) r.line();
    }
    r.breakIfNeeded(1);
    r.line();
    r.setBold(true);
    FlexGrid* t = totals();
    // Row 0 of the totals is their heading. A missing totals grid skips the loop.
    for (int row = 1; t && row < t->rows(); ++row) {
        const QString count = t->textMatrix(row, 0).trimmed();
        if (count.isEmpty()) continue;
        // The two lines of the total never split.
        r.breakIfNeeded(2, 2, true);
        r.line(QStringLiteral("TOTAL GERAL:"));
        double n = 0;
        // The grid holds the count as formatted text, so it is turned back into a number to choose
        // between singular and plural.
        ParseLocalNumber(count, &n);
        r.lineAt({{1, AlignRight(t->textMatrix(row, 0), 7)},
                  {9, n > 1 ? QStringLiteral("Representantes") : QStringLiteral("Representante")},
                  {31, t->textMatrix(row, 5)},
                  {123, AlignRight(t->textMatrix(row, 8), 16)},
                  {140, AlignRight(t->textMatrix(row, 9), 16)}});
    }
    r.setBold(false);
}

} // namespace kpx
