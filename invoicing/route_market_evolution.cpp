/*
 * Builds a query screen that sums invoiced values for two months by delivery route and market, in
 * either order, with the customer or representative as a possible third key. The index of the
 * summary options, read afresh through mode(), decides the keys, the column layout, the SQL and
 * the printed lines, so these must stay in step. A run first asks existenceSql() whether there is
 * anything to show; fillResult() then feeds the rows of mainSql() to walk_, which calls back to
 * write rows, subtotals and separators. fillTotals() takes the grand total that this walk leaves
 * in walk_, so it has to run afterwards. Printing reads the filled grids, not the main statement,
 * and tells an inner subtotal by its bold column 1.
 */
#include "route_market_evolution.h"

#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "evolution_print.h"
#include "existence_check.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Indexed by mode(), so the order must be that of the summary options. The words start at print
// positions 1, 12 and 23, where printBody() puts the two keys and the label.
const char* const kPrintHeadings[] = {"ROTA       MERCADO",
                                      "MERCADO    ROTA",
                                      "ROTA       MERCADO    CLIENTE",
                                      "MERCADO    ROTA       CLIENTE",
                                      "ROTA       MERCADO    REPRESENTANTE",
                                      "MERCADO    ROTA       REPRESENTANTE"};
// Trailing blanks removed (a code's leading blanks kept).
} // namespace

// The fixed column count given here suits the default summary with three keys; fillResult() sets
// it again for the summary chosen.
RouteMarketEvolutionScreen::RouteMarketEvolutionScreen(QWidget* parent)
    : EvolutionScreen(Setup{.formName = QStringLiteral("frmConFatEvt"),
                            .title = u8("Evolução do Faturamento por Rota de Entrega/Mercado"),
                            .menuName = QStringLiteral("mnuConFatEvt"),
                            .headingRows = 1,
                            .fixedCols = 3,
                            .totalsFixedCols = 3},
                      parent) {
    // The two dates are not the ends of a span: the initial one holds the consulted month and the
    // final one the month it is compared with.
    DateRangeSpec months = ComparedMonthsSpec(MonthPickSql(QStringLiteral("VIEWFTCLIENTE")));
    months.finalPickTitle = ComparedMonthPickTitle();
    addDateRange(months);

    // The ranges are kept as pointers because filter() and printFilters() read their boxes at the
    // time of the run or printout.
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.rangeMessage = u8("Empresa inicial deverá ser menor que a final");
    companies_ = &addCodeRange(companies);
    routes_ = &addCodeRange(RouteRangeSpec());
    markets_ = &addCodeRange(MarketRangeSpec());
    states_ = &addCodeRange(StateRangeSpec());

    // The position of an option is its meaning: even positions put the route first, 0 and 1 have
    // two keys, 2 and 3 add the customer, 4 and 5 the representative. A new or moved option
    // changes mode() and the tests built on it.
    summary_ = &addOptions(
        {.name = QStringLiteral("optResumo"),
         .frame = QStringLiteral("Resumo"),
         .captions = {QStringLiteral("Rota/Mercado"), QStringLiteral("Mercado/Rota"),
                      QStringLiteral("Rota/Mercado/Cliente"), QStringLiteral("Mercado/Rota/Cliente"),
                      QStringLiteral("Rota/Mercado/Representante"), QStringLiteral("Mercado/Rota/Representante")},
         .defaultIndex = 2,
         .hints = {u8("Faturamento resumido por Rota/Mercado."), u8("Faturamento resumido por Mercado/Rota."),
                   u8("Faturamento resumido por Rota/Mercado/Cliente."),
                   u8("Faturamento resumido por Mercado/Rota/Cliente."),
                   u8("Faturamento resumido por Rota/Mercado/Representante."),
                   u8("Faturamento resumido por Mercado/Rota/Representante.")}});
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();

    // The totals grid follows the result grid sideways.
    connect(grid(), &FlexGrid::scrolled, this, [this] {
        // The totals grid may be absent or have fewer columns than the result, so a left column
        // beyond its end is not passed on.
        const int left = grid()->leftCol();
        if (totals() && left < totals()->cols()) totals()->setLeftCol(left);
    });
}

// The clamp keeps the index inside the six entries of kPrintHeadings; a negative index counts as
// 0.
int RouteMarketEvolutionScreen::mode() const { return std::clamp(summary_->index(), 0, 5); }

// Keys, description and three figures: 2+1+3 = 6 with two keys, 3+1+3 = 7 with a representative,
// and 3+1+4+3 = 11 with a customer, whose state, city, district and representative take four more.
int RouteMarketEvolutionScreen::columnCount() const { return mode() < 2 ? 6 : byCustomer() ? 11 : 7; }

// Always three less than columnCount(): 6-3, 11-8 and 7-4 each leave the three figure columns at
// the end.
int RouteMarketEvolutionScreen::firstValueCol() const { return mode() < 2 ? 3 : byCustomer() ? 8 : 4; }

// The conditions also join the customer to its SUPAEMPR and VNDAEMDF rows by kind and code, so a
// statement using them must name both tables in its FROM. A customer without a row in either one
// drops out of the sums.
QString RouteMarketEvolutionScreen::filter(const QString& month, bool routeAndMarketRanges) const {
    SqlConditions where;
    where.value(QStringLiteral("VIEWFTCLIENTE.ANOMES  ="), month)
        .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI  = 'C'"))
        .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI  = SUPAEMPR.AEMPR_TIPO"))
        .is(QStringLiteral("VIEWFTCLIENTE.CLIENTE  = SUPAEMPR.AEMPR_CODIGO"))
        .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI  = VNDAEMDF.AEMDF_TIPO"))
        .is(QStringLiteral("VIEWFTCLIENTE.CLIENTE  = VNDAEMDF.AEMDF_CODIGO"))
        .range(QStringLiteral("VIEWFTCLIENTE.EMPRESA "), companies_)
        .range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO       "), states_);
    // Left out for comparedGroupedSql(), which reads the groups of the compared month whatever
    // their route and market; company and state still limit it.
    if (routeAndMarketRanges)
        where.range(QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA "), routes_)
            .range(QStringLiteral("VNDAEMDF.AEMDF_MERCADO      "), markets_);
    return where.permitted(QStringLiteral("VIEWFTCLIENTE.EMPRESA"));
}

// One half for each month, so a run goes ahead when either has rows. A company invoiced in both
// comes twice, which does no harm to a test for existence.
QString RouteMarketEvolutionScreen::existenceSql() const {
    const QString select =
        QStringLiteral(" SELECT VIEWFTCLIENTE.EMPRESA AS EMPRESA FROM VIEWFTCLIENTE, SUPAEMPR, VNDAEMDF, PERMISSAOV ");
    const QString group = QStringLiteral(" GROUP BY VIEWFTCLIENTE.EMPRESA ");
    return select + filter(consulted()) + group + " UNION ALL" + select + filter(compared()) + group + " ORDER BY 1 ";
}

// A group invoiced in both months gives two rows, say 500 from the first half and 0 from the
// second. Sorting by the key positions brings them together, and the walk in fillResult() adds
// them up to 500.
QString RouteMarketEvolutionScreen::mainSql() const {
    const QString route1 = QStringLiteral(" VNDAEMDF.AEMDF_ROTA_ENTREGA as xParam, ");
    const QString route2 = QStringLiteral(" VNDAEMDF.AEMDF_ROTA_ENTREGA as xParam1, ");
    const QString market1 = QStringLiteral(" VNDAEMDF.AEMDF_MERCADO      as xParam, ");
    const QString market2 = QStringLiteral(" VNDAEMDF.AEMDF_MERCADO      as xParam1, ");
    // The item list ends in a comma because the amount follows it in both halves: the sum in the
    // first, the constant 0 in the second.
    QString items = routeFirst() ? route1 + market2 : market1 + route2;
    QString group = routeFirst() ? QStringLiteral(" GROUP BY VNDAEMDF.AEMDF_ROTA_ENTREGA, ") + "          VNDAEMDF.AEMDF_MERCADO"
                                 : QStringLiteral(" GROUP BY VNDAEMDF.AEMDF_MERCADO, ") + "          VNDAEMDF.AEMDF_ROTA_ENTREGA";
    QString value = QStringLiteral(" SUM(VIEWFTCLIENTE.VALOR) AS QUANTIDADE ");
    QString from = QStringLiteral(" FROM VIEWFTCLIENTE, SUPAEMPR, VNDAEMDF, PERMISSAOV  ");
    // Ordering is by position because the rows come from a union. The positions are those of
    // xParam, xParam1 and xParam2, the order in which the walk needs its keys.
    QString order = QStringLiteral(" ORDER BY 1,2,3 ");
    if (mode() < 2) {
        group += QLatin1Char(' ');
        from = QStringLiteral(" FROM VIEWFTCLIENTE, SUPAEMPR, VNDAEMDF, PERMISSAOV ");
        order = QStringLiteral(" ORDER BY 1, 2 ");
    } else if (byCustomer()) {
        // These four columns are details of the customer, not keys: fillResult() passes them to
        // the walk as fields. As they are selected without a sum, the grouping below must name
        // them too.
        items += QStringLiteral(" VIEWFTCLIENTE.CLIENTE       as xParam2, ") + " SUPAEMPR.AEMPR_ESTADO       as xUF, " +
                 " SUPAEMPR.AEMPR_CIDADE       as xMunicipio, " + " SUPAEMPR.AEMPR_BAIRRO_DIST  as xBairro, " +
                 " SUPAEMPR.AEMPR_REPR         as xRepresentante, ";
        group += QStringLiteral(", ") + "          VIEWFTCLIENTE.CLIENTE, " + "          SUPAEMPR.AEMPR_ESTADO, " +
                 "          SUPAEMPR.AEMPR_CIDADE," + "          SUPAEMPR.AEMPR_BAIRRO_DIST, " +
                 "          SUPAEMPR.AEMPR_REPR ";
    } else {
        items += QStringLiteral(" SUPAEMPR.AEMPR_REPR         as xParam2, ");
        value = QStringLiteral(" SUM(VIEWFTCLIENTE.VALOR)    AS QUANTIDADE ");
        group += QStringLiteral(", ") + "          SUPAEMPR.AEMPR_REPR ";
    }
    // The second part lists, with 0, every group invoiced in the compared
    // month, so that a group invoiced only then is listed too.
    return QStringLiteral(" SELECT ") + items + value + from + filter(consulted()) + group + " UNION ALL SELECT " + items +
           " 0 AS QUANTIDADE " + from + filter(compared()) + group + order;
}

// The keys must have the same number and order as those fillResult() builds from xParam, xParam1
// and xParam2, since the compared values are looked up by that list.
QString RouteMarketEvolutionScreen::comparedGroupedSql() const {
    const QString route = QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA"), market = QStringLiteral("VNDAEMDF.AEMDF_MERCADO");
    QStringList keys = routeFirst() ? QStringList{route, market} : QStringList{market, route};
    if (byCustomer()) keys << QStringLiteral("VIEWFTCLIENTE.CLIENTE");
    else if (mode() >= 4) keys << QStringLiteral("SUPAEMPR.AEMPR_REPR");
    // The key columns of the select list and the grouping come from one call, so they cannot drift
    // apart.
    const GroupedKeys k = GroupedKeyColumns(keys);
    // The route and market ranges do not bound the compared month: the
    // group's own keys do.
    return QStringLiteral(" SELECT ") + k.select + " SUM(VIEWFTCLIENTE.VALOR) AS QUANTIDADE " +
           " FROM VIEWFTCLIENTE, SUPAEMPR, VNDAEMDF, PERMISSAOV " +
           filter(compared(), false) +
           k.group;
}

// The result is a yes or no, not a count of companies: 1 lets a single fill cover the whole run.
int RouteMarketEvolutionScreen::listKeys() {
    return CompanyRowsFound(existenceSql()) ? 1 : 0;
}

// Worked out from the mode on each call, so the headings, rows, subtotals and grand total agree on
// where the figures start.
EvolutionColumns RouteMarketEvolutionScreen::columns() const {
    EvolutionColumns c;
    c.first = firstValueCol();
    c.plainOffset = 0;
    c.rule = EvolutionRule::HundredWhenNoBase;
    return c;
}

// The kind of name of a key: a route, a market, a customer or a representative.
RowNames::Named RouteMarketEvolutionScreen::named(const QString& kind) {
    // A kind other than R, M or C falls through to the representative, which is how "P" is
    // answered without a test of its own.
    if (kind == QLatin1String("R")) return {RowNames::Kind::Route};
    if (kind == QLatin1String("M")) return {RowNames::Kind::Market};
    if (kind == QLatin1String("C")) return {RowNames::Kind::Partner, NameMode::Short, PartnerKindCode(PartnerKind::Customer)};
    return {RowNames::Kind::Representative, NameMode::Short};
}

void RouteMarketEvolutionScreen::fillResult() {
    FlexGrid* g = grid();
    const int cols = columnCount();
    // The description follows the keys: column 2 after two of them, column 3 after three.
    const int desc = mode() < 2 ? 2 : 3;
    resetGrid(g, cols);
    const QString l1 = routeFirst() ? QStringLiteral("Rota") : QStringLiteral("Mercado");
    const QString l2 = routeFirst() ? QStringLiteral("Mercado") : QStringLiteral("Rota");
    cell(g, 0, 0, l1);
    cell(g, 0, 1, l2);
    if (mode() >= 2) cell(g, 0, 2, byCustomer() ? QStringLiteral("Cliente") : QStringLiteral("Representante"));
    cell(g, 0, desc, u8("Descrição"));
    if (byCustomer()) {
        cell(g, 0, 4, QStringLiteral("UF"));
        cell(g, 0, 5, u8("Município"));
        cell(g, 0, 6, QStringLiteral("Bairro"));
        cell(g, 0, 7, QStringLiteral("Repres."));
    }
    columns().writeHeadings(this, g, dates_->initial->value(), dates_->final->value());

    // The kinds follow the order of the keys, so that a code of the first or second column is
    // looked up as a route or a market correctly in both orders.
    const QString kind1 = routeFirst() ? QStringLiteral("R") : QStringLiteral("M");
    const QString kind2 = routeFirst() ? QStringLiteral("M") : QStringLiteral("R");
    const int deepest = levels();
    // A subtotal's text cells: bold (and measured wider) unless empty.
    auto text = [&](int r, int c, const QString& t, bool bold) { WriteRowLabel(g, this, r, c, t, bold); };
    // The descriptions are written once every row is in, each kind's codes
    // read as one set.
    RowNames::Later later;
    // The row and the weight are captured by value because the name is written after the loop has
    // moved on. The rest is captured by reference, so the names have to be written before
    // fillResult() returns.
    auto nameLater = [&](int r, const QString& kind, const QString& code, bool bold) {
        later.add(named(kind), TrimTrailingBlanks(code),
                  RowNames::Later::Write([&, r, bold](const QString& name) {
                      if (bold) text(r, desc, name, true);
                      else cell(g, r, desc, name);
                  }));
    };
    // The callbacks assigned below refer to locals of this call, so each run sets them again, and
    // they must not be called once it has returned.
    walk_.reset(deepest);
    walk_.subtotalNeedsRows = false;
    walk_.passes = nullptr;
    // The compared values of every group with one statement rather than one per row.
    ComparedValues compared;
    // The second argument is the number of key columns, 2 or 3, and must match the keys of the
    // statement.
    compared.read(comparedGroupedSql(), deepest);
    walk_.compared = [&compared](const QStringList& keys) { return compared.value(keys); };
    walk_.writeRow = [&](const QStringList& keys, const QStringList& fields, const EvolutionSums& s) {
        const int r = appendRow(g);
        cell(g, r, 0, keys.value(0));
        cell(g, r, 1, keys.value(1));
        // The description belongs to the innermost key: the second of two, otherwise the customer
        // or representative in column 2.
        if (deepest == 2) {
            nameLater(r, kind2, keys.value(1), false);
        } else {
            cell(g, r, 2, keys.value(2));
            nameLater(r, byCustomer() ? QStringLiteral("C") : QStringLiteral("P"), keys.value(2), false);
        }
        // The fields arrive as state, city, district and representative and fill columns 4 to 7 in
        // that order.
        if (byCustomer())
            for (int i = 0; i < 4; ++i) cell(g, r, 4 + i, TrimTrailingSpace(fields.value(i)));
        columns().writeFigures(this, g, r, s);
    };
    // Level 1 closes a pair of first and second key and describes the second; the other level
    // closes the first key and describes that.
    walk_.writeSubtotal = [&](int level, const QStringList& keys, const EvolutionSums& s) {
        const int r = appendRow(g);
        text(r, 0, keys.value(0), true);
        if (level == 1) {
            // Every cell of the inner subtotal is bold: its bold column 1
            // tells it in the printout.
            for (int c = 1; c < cols; ++c) g->setCellFontBoldAt(r, c, true);
            // The loop has set the font of column 1 already, because text() leaves an empty label
            // plain and printBody() must recognise this row even when its second key is blank.
            text(r, 1, keys.value(1), true);
            nameLater(r, kind2, keys.value(1), true);
        } else {
            nameLater(r, kind1, keys.value(0), true);
            // Fills the gap between description and figures, columns 4 to 7 by customer and none
            // in the other summaries. Column 1 stays plain on purpose, or the printout would take
            // this row for an inner subtotal.
            for (int c = desc + 1; c < firstValueCol(); ++c) g->setCellFontBoldAt(r, c, true);
        }
        columns().writeFigures(this, g, r, s, true);
    };
    walk_.writeSeparator = [&] { appendRow(g); };

    Recordset rs = Session.db().openRecordset(mainSql());
    FillThenWriteNames(later, g, [&] {
        for (; !rs.eof(); rs.moveNext()) {
            // Outermost key first, as the statement sorts them; a change of key is what makes the
            // walk close a group.
            QStringList keys{rs.text(QStringLiteral("xParam")), rs.text(QStringLiteral("xParam1"))};
            if (deepest == 3) keys << rs.text(QStringLiteral("xParam2"));
            QStringList fields;
            if (byCustomer())
                fields = {rs.text(QStringLiteral("xUF")), rs.text(QStringLiteral("xMunicipio")),
                          rs.text(QStringLiteral("xBairro")), rs.text(QStringLiteral("xRepresentante"))};
            // next() comes before add(), so that the amount goes to the group of this row and not
            // to the one before. A null amount still opens its group.
            walk_.next(keys, fields);
            if (!rs.isNull(QStringLiteral("QUANTIDADE"))) walk_.add(rs.money(QStringLiteral("QUANTIDADE")));
        }
        rs.close();
        // Ends the walk while still inside the fill step, so that names asked for by the last rows
        // and subtotals are queued before the names are written.
        walk_.finish();
    });
    setFixedCols(mode() < 2 ? 2 : 3);
}

void RouteMarketEvolutionScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    const int cols = columnCount();
    resetGrid(t, cols);
    // The widths of the result are the starting point; headings and the total may widen them, and
    // the loop at the end evens out both grids.
    for (int c = 0; c < cols; ++c) t->setColWidth(c, g->colWidth(c));
    columns().writeHeadings(this, t, dates_->initial->value(), dates_->final->value(), u8("Evolução"));
    const int r = t->appendRow(nullptr, 0);
    // The label stands in the description column, 2 or 3 by the number of keys.
    cell(t, r, mode() < 2 ? 2 : 3, QStringLiteral("Total Geral"));
    columns().writeFigures(this, t, r, walk_.total());
    // The two grids widen each other column by column.
    for (int c = 0; c < cols; ++c) {
        if (t->colWidth(c) < g->colWidth(c)) t->setColWidth(c, g->colWidth(c));
        else g->setColWidth(c, t->colWidth(c));
    }
}

// ---------------------------------------------------------------------------
QString RouteMarketEvolutionScreen::printTitle() const {
    // The first text has 51 characters, so position 53 leaves one blank before the name of the
    // summary.
    return Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR ROTA DE ENTREGA/MERCADO")}, {53, summaryTitle()}});
}

void RouteMarketEvolutionScreen::printFilters(Report& r) {
    // The boxes as the checks left them: filled with blanks to their width.
    auto range = [](const char* label, const CodeRange* c) {
        return u8(label) + PadRight(c->initial->text(), c->spec.width) + u8(" ATÉ ") + PadRight(c->final->text(), c->spec.width);
    };
    // Both lines use positions 1, 37 and 83, which sets the filters in three columns.
    r.lineAt({{1, u8("PERÍODO DE CONSULTA: ") + ShownMonth(dates_->initial->value())},
              {37, range("EMPRESA DE: ", companies_)},
              {83, range("ROTA DE ENTREGA DE: ", routes_)}});
    r.lineAt({{1, u8("PERÍODO A COMPARAR : ") + ShownMonth(dates_->final->value())},
              {37, range("MERCADO DE: ", markets_)},
              {83, range("UF DE: ", states_)}});
}

void RouteMarketEvolutionScreen::printHeadings(Report& r) {
    r.lineAt({{1, u8(kPrintHeadings[mode()])},
              {119, printedMonths()}});
    // This line stands over the second line that printBody() prints for each row when the summary
    // is by customer.
    if (byCustomer())
        r.line(PadRight(u8("                            UF MUNICÍPIO                      BAIRRO                        "
                           "VENDEDOR"),
                        155));
}

void RouteMarketEvolutionScreen::printBody(Report& r) {
    // The header counts its two rules as lines.
    r.fixedHeaderLines = byCustomer() ? 11 : 10;
    const FlexGrid* g = grid();
    const int v = firstValueCol();
    const int lines = byCustomer() ? 2 : 1;
    // Pads and then cuts, so the result has exactly n characters: with n = 5, "AB" gains three
    // blanks and "ABCDEFG" becomes "ABCDE".
    auto cut = [](const QString& s, int n) { return PadRight(s.trimmed(), n).left(n); };
    // The sellers of the customers' rows, read as one set.
    const RowNames::Named sellerNamed = named(QStringLiteral("P"));
    RowNames sellers;
    if (byCustomer()) {
        // The test on column 6, the district, is the same one used below when the seller is
        // printed, so each name printed there has been asked for here. Subtotals and separators
        // have it blank.
        for (int i = 1; i < g->rows(); ++i)
            if (!g->textMatrix(i, 6).trimmed().isEmpty()) sellers.want(sellerNamed, g->textMatrix(i, 7));
        sellers.readWanted();
    }
    for (int i = 1; i < g->rows(); ++i) {
        auto at = [g, i](int c) { return g->textMatrix(i, c); };
        // Only an inner subtotal has its column 1 bold.
        const bool bold = g->cellFontBoldAt(i, 1);
        // An inner subtotal has an empty line before and after it, hence two more: 4 lines by
        // customer, 3 otherwise.
        r.breakIfNeeded(5, lines + (bold ? 2 : 0));
        if (bold) {
            r.setBold(true);
            r.line();
        }
        QString label = at(2);
        // With three keys the label joins code and name, such as "00012-LOJA". Subtotals have no
        // third key, so they print the description alone.
        if (mode() >= 2) label = at(2).trimmed().isEmpty() ? at(3) : at(2).trimmed() + QLatin1Char('-') + at(3).trimmed();
        r.lineAt(QList<std::pair<int, QString>>{{1, at(0)}, {12, at(1)}, {23, label}} + EvolutionPrintedFigures(g, i, v));
        if (byCustomer()) {
            // Printed for each row of a customer summary, subtotals and separators too, which
            // keeps the count of two lines per row true.
            QList<std::pair<int, QString>> second{{29, at(4)}, {32, cut(at(5), 30)}, {63, cut(at(6), 30)}};
            if (!at(6).trimmed().isEmpty())
                second.append({94, cut(at(7), 5) + QStringLiteral(" - ") + sellers.name(sellerNamed, at(7))});
            else second.append({94, QStringLiteral(" ")});
            r.lineAt(second);
        }
        if (bold) {
            r.setBold(false);
            r.line();
        }
    }
    PrintEvolutionTotal(r, totals(), v, mode() < 2);
}

} // namespace kpx
