/*
 * Lists order value, average items per order and average value per order by customer and
 * representative within each state, zone or market, with a subtotal per group and a grand total.
 * listKeys checks that something fits the filters; fillResult then reads the main query in one
 * pass, writing rows and subtotals, and leaves the sums in grand_ for fillTotals. It also keeps
 * each grid row's codes in keys_, from which the drill-down builds its order list, so grid and
 * keys_ must grow together. Printing takes its figures from the texts of the finished grids.
 */
#include "state_zone_market.h"

#include <optional>

#include "database.h"
#include "dialect.h"
#include "existence_check.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "order_drilldown.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Codes compare as the server compares them: trailing blanks do not count.
QString code(const QString& s) { return TrimTrailingBlanks(s); }

// The first index is the measure (total, invoiced, balance), the second is 0 for net and 1 for
// gross. kValueHeadings is read with the same pair of indexes, so the two tables must keep the
// same layout.
const char* const kValueColumns[3][2] = {
    {"VALORPEDLIQ", "VALORPEDBRT"}, {"VALORENTLIQ", "VALORENTBRT"}, {"VALORSALLIQ", "VALORSALBRT"}};
const char* const kValueHeadings[3][2] = {
    {"Valor Total Líquido", "Valor Total Bruto"}, {"Valor Fat. Líquido", "Valor Fat. Bruto"}, {"Saldo Líquido", "Saldo Bruto"}};
// Both arrays follow the order of the summary option: 0 state, 1 zone, 2 market. The arrays in
// mainSql and in the printout use the same order.
const char* const kGroupHeadings[3] = {"UF", "Zona", "Mercado"};
const char* const kGroupColumns[3] = {"UF", "ZONA", "MERCADO"};

// A month box's value ("MMYYYY") as the report shows it: 5/2024.
QString shownMonth(const QString& mmyyyy) {
    // Going through a number drops the leading zero: "052024" becomes 52024, whose last four
    // digits are the year and the rest the month. An empty value becomes 0 and is shown as "0",
    // without a slash.
    const QString n = QString::number(mmyyyy.toLongLong());
    return n.size() > 4 ? n.left(n.size() - 4) + QLatin1Char('/') + n.right(4) : n;
}
} // namespace

StateZoneMarketScreen::StateZoneMarketScreen(QWidget* parent)
    : QueryScreen({.formName = QStringLiteral("frmConVenUzm"),
                   .title = u8("PV no período por UF/Zona/Mercado"),
                   .menuName = QStringLiteral("mnuConVenUzm"),
                   .headingRows = 1,
                   .headerLines = 10},
                  parent) {
    DateRangeSpec months = MonthRangeSpec(u8("Mês Inicial"), u8("Mês Final"),
                                          monthPickSql(), u8("Selecione um mês a consultar"));
    addDateRange(months);

    companies_ = &addCodeRange(CompanyRangeSpec(2));
    // The join compares the type as well as the code, so a partner of another type with the same
    // code cannot add a second name to the list.
    reps_ = &addCodeRange(RepresentativeRangeSpec(
        // Only the representatives of the user's companies.
        u8(" SELECT DISTINCT REPRESENTANTE AS CODIGO, AEMPR_RAZAO_SOCIAL AS NOME ") +
        " FROM VIEWPVZONAMERCCR, SUPAEMPR, PERMISSAOV " +
        SqlConditions().is(QStringLiteral("TIPOREPRESENTANTE = AEMPR_TIPO")).is(QStringLiteral("REPRESENTANTE = AEMPR_CODIGO")) +
        userCompanies() + " ORDER BY 2 "));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    // The default end "ZZ" sorts after any other code of two capital letters, so an untouched
    // range leaves none of those out.
    zones_ = &addCodeRange(
        {.stem = u8("ZonaAtuação"),
         .caption = QStringLiteral("Zona"),
         .finalDefault = QStringLiteral("ZZ"),
         .width = 2,
         .initialHint = u8("Informe o Código da Zona de Atuação inicial. F2 - Consulta Zonas de Atuação."),
         .finalHint = u8("Informe o código da Zona de Atuação Final. F2 - Consulta Zonas de Atuação."),
         .rangeMessage =
             u8("O Código da Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija"),
         .focusFinalOnError = true,
         .pickTitle = u8("Selecione uma Zona de Atuação"),
         .pickSql = u8("SELECT DISTINCT ZONA AS CODIGO, DESCZONA AS NOME FROM VIEWZONA ORDER BY ZONA ")});
    markets_ = &addCodeRange(CheckedMarketRangeSpec(u8("O Código do Mercado inicial deverá ser menor ou igual a final. Verifique e corrija")));

    summary_ = &addOptions(
        {.name = QStringLiteral("optResumo"),
         .frame = QStringLiteral("Resumo"),
         .captions = {QStringLiteral("UF"), QStringLiteral("Zona"), QStringLiteral("Mercado")},
         .hints = {u8("PV resumido por UF."), u8("PV resumido por Zona."), u8("PV resumido por Mercado.")}});
    valueKind_ = &addOrderMeasureOptions();
    value_ = &addOrderValueOptions();
    addStatusBoxes();
    setGridHint(u8("Consultando a previsão de vendas conforme parâmetros solicitados. Selecione a linha para consultar os "
                   "pedidos detalhados. F2-Copia seleção"));
    finishLayout();
}

QString StateZoneMarketScreen::monthPickSql() {
    // Only the months of the user's companies.
    return MonthPickSql(QStringLiteral("VIEWPVZONAMERCCR"), QStringLiteral("DATACAD"));
}

// The companies the user may see, for the pick lists.
QString StateZoneMarketScreen::userCompanies(SqlConditions::Start start) {
    return SqlConditions(start)
        .permitted(QStringLiteral("VIEWPVZONAMERCCR.EMPRESA"));
}

// ---------------------------------------------------------------------------
// The filters of the existence and main queries, from the months to the
// company permission.
QString StateZoneMarketScreen::filterPieces(bool compactUfZone) const {
    // The flag changes only the blanks after two column names. The conditions stay the same, so
    // the existence check and the main query agree on which records count.
    const QString uf = compactUfZone ? QStringLiteral("UF") : QStringLiteral("UF     ");
    const QString zona = compactUfZone ? QStringLiteral("ZONA") : QStringLiteral("ZONA   ");
    const QString v = QStringLiteral("VIEWPVZONAMERCCR.");
    // Day 31 closes whatever month is chosen: in February it lies past the last real day, so the
    // length of the month need not be known.
    return SqlConditions()
        .value(v + "DATACAD  >=", dates_->startMonth() + "01")
        .value(v + "DATACAD  <=", dates_->endMonth() + "31")
        .range(v + "EMPRESA ", companies_)
        .range(v + "REPRESENTANTE ", reps_)
        .range(v + uf + " ", states_)
        .range(v + zona + " ", zones_)
        .range(v + "MERCADO ", markets_)
        .value(v + "STATUSPED =", status_->code())
        .permitted(v + "EMPRESA");
}

QString StateZoneMarketScreen::existenceSql() const {
    // Grouping by company keeps the answer to one record per company, however many orders fit the
    // filters.
    return QStringLiteral(" SELECT VIEWPVZONAMERCCR.EMPRESA AS EMPRESA  FROM VIEWPVZONAMERCCR, PERMISSAOV ") +
           filterPieces(false) + " GROUP BY VIEWPVZONAMERCCR.EMPRESA " + " ORDER BY VIEWPVZONAMERCCR.EMPRESA ";
}

QString StateZoneMarketScreen::valueColumn() const {
    // The clamp keeps the index inside the table: -1 would be read as 0 and 3 as 2. valueHeading
    // does the same, so heading and column stay a pair.
    return QLatin1String(kValueColumns[std::clamp(valueKind(), 0, 2)][net() ? 0 : 1]);
}

QString StateZoneMarketScreen::valueHeading() const {
    return u8(kValueHeadings[std::clamp(valueKind(), 0, 2)][net() ? 0 : 1]);
}

QString StateZoneMarketScreen::mainSql() const {
    static const char* const param[3] = {" VIEWPVZONAMERCCR.UF               as xParam, ",
                                         " VIEWPVZONAMERCCR.ZONA             as xParam, ",
                                         " VIEWPVZONAMERCCR.MERCADO          as xParam, "};
    static const char* const group[3] = {" GROUP BY VIEWPVZONAMERCCR.UF, ", " GROUP BY VIEWPVZONAMERCCR.ZONA       , ",
                                         " GROUP BY VIEWPVZONAMERCCR.MERCADO, "};
    const int k = std::clamp(summaryKind(), 0, 2);
    // One record per group key, customer and representative. It brings counts and sums but no
    // averages, because the averages of a subtotal have to be worked out from sums. ORDER BY 1,3,2
    // puts the group key first, which the subtotals depend on, then the representative and then
    // the customer, although the grid shows the customer before the representative.
    return QStringLiteral(" SELECT ") + param[k] + " VIEWPVZONAMERCCR.CLIENTE          as xCliente, " +
           " VIEWPVZONAMERCCR.REPRESENTANTE    as xRepresentante, " + " COUNT(VIEWPVZONAMERCCR.PEDIDO)    AS xPedidos, " +
           " SUM(VIEWPVZONAMERCCR.ITENS)       AS xItens, " + " SUM(VIEWPVZONAMERCCR." + valueColumn() + ") AS xValor " +
           " FROM VIEWPVZONAMERCCR, PERMISSAOV " + filterPieces(true) + group[k] + "          VIEWPVZONAMERCCR.CLIENTE, " +
           "          VIEWPVZONAMERCCR.REPRESENTANTE " + " ORDER BY 1,3,2 ";
}

int StateZoneMarketScreen::listKeys() {
    // This screen has no columns that depend on the data, so the result just says whether there is
    // anything to show.
    return CompanyRowsFound(existenceSql()) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// A zone or a market is named "code-name" once the rows are in; a state
// has no name.
std::optional<RowNames::Named> StateZoneMarketScreen::groupNamed() const {
    // No value means that the code alone is the cell's text, so fillResult can write it at once
    // instead of queuing a name.
    switch (summaryKind()) {
    case 1: return RowNames::Named{RowNames::Kind::Zone};
    case 2: return RowNames::Named{RowNames::Kind::Market};
    default: return std::nullopt;
    }
}

void StateZoneMarketScreen::writeFigures(FlexGrid* g, int row, const Sums& s, bool bold, bool prepareWide) {
    // The texts stand in the order of columns 3 to 5. Without orders the item average is 0 instead
    // of a division by zero. The average is divided as a real number and shown without decimals: 7
    // items in 2 orders are 3.5 before formatting.
    const QString texts[3] = {
        FormatMoney(s.value),
        FormatNumber(s.orders == 0 ? 0.0 : double(s.items) / double(s.orders), QStringLiteral("##,###,##0")),
        FormatMoney(PerOrder(s.value, s.orders))};
    for (int i = 0; i < 3; ++i) {
        // A bold text is wider: the column is made ready for it.
        if (prepareWide) PrepareCell(g, this, row, 3 + i, Align::Right, texts[i] + QStringLiteral("99"));
        cell(g, row, 3 + i, texts[i], Align::Right, bold);
    }
}

void StateZoneMarketScreen::fillResult() {
    FlexGrid* g = grid();
    // The empty first entry stands for heading row 0, so keys_[r] describes grid row r. Each row
    // appended below needs its own push_back, or the drill-down would open another row's orders.
    keys_.assign(1, {});
    // The screen can be run again, so the grand total starts from zero on each fill.
    grand_ = {};
    resetGrid(g, 6);
    const int kind = std::clamp(summaryKind(), 0, 2);
    cell(g, 0, 0, u8(kGroupHeadings[kind]));
    cell(g, 0, 1, QStringLiteral("Cliente"));
    cell(g, 0, 2, QStringLiteral("Representante"));
    const QString headings[3] = {valueHeading(), u8("Média Itens por Pedido"), u8("Valor Médio por Pedido")};
    // Every value heading is as wide as the widest it can take.
    PrepareCell(g, this, 0, 3, Align::RightTop, u8("Valor Total Líquido"));
    for (int i = 0; i < 3; ++i) cell(g, 0, 3 + i, headings[i], Align::RightTop);

    // Groups, customers and representatives are named once every row is
    // in, each kind read as one set.
    RowNames::Later later;
    const std::optional<RowNames::Named> groupName = groupNamed();
    Recordset rs = Session.db().openRecordset(mainSql());
    QString groupKey;
    // A group's cell: "code-name" as the group's first row spelled its key.
    auto writeGroup = [&](int r, bool bold) {
        // A state's cell is complete already and is written now. The lambda reads groupKey by
        // reference, so it must be called while that still holds the key of the row's group.
        if (!groupName) {
            if (bold) PrepareCell(g, this, r, 0, Align::Left, BoldRowMeasure(code(groupKey)));
            cell(g, r, 0, code(groupKey), Align::Left, bold);
            return;
        }
        // The queued write runs after the loop, when groupKey holds a later group's key. It
        // therefore carries its own copy of the code, the row and the bold flag.
        const QString k = code(groupKey);
        later.add(*groupName, groupKey, RowNames::Later::Write([this, g, r, bold, k](const QString& name) {
                      const QString text = k + QLatin1Char('-') + name;
                      if (bold) PrepareCell(g, this, r, 0, Align::Left, BoldRowMeasure(text));
                      cell(g, r, 0, text, Align::Left, bold);
                  }));
    };

    // Tells whether a group has rows still waiting for their subtotal. Without it the first record
    // would be compared with an empty key, and a result without records would get a subtotal of
    // nothing.
    bool open = false;
    Sums group;
    auto closeGroup = [&] {
        const int r = appendRow(g, true);
        // The customer and representative stay empty and the last field marks a subtotal;
        // drillDownSql chooses its conditions by that mark.
        keys_.push_back({groupKey, QString(), QString(), true});
        writeGroup(r, true);
        // These two cells are left blank on purpose: drillDown knows a subtotal by them when it
        // makes the title.
        cell(g, r, 1, QString(), Align::Left, true);
        cell(g, r, 2, QString(), Align::Left, true);
        writeFigures(g, r, group, true, true);
        // Cleared once the subtotal is written, so the next group starts from zero.
        group = {};
    };
    FillThenWriteNames(later, g, [&] {
        for (; !rs.eof(); rs.moveNext()) {
            const QString k = rs.text(QStringLiteral("xParam"));
            // One group, and one subtotal, per key however the server spells it.
            if (open && code(k) != code(groupKey)) {
                // Must come before groupKey takes the new key, since the subtotal is still written
                // under the old one.
                closeGroup();
                open = false;
            }
            // The first spelling is kept for the whole group: "SP" followed by "SP  " is equal
            // once trimmed, so the second neither closes the group nor replaces the key.
            if (!open) groupKey = k;
            open = true;
            const QString customer = rs.text(QStringLiteral("xCliente"));
            const QString rep = rs.text(QStringLiteral("xRepresentante"));
            Sums s;
            s.orders = rs.integer(QStringLiteral("xPedidos"));
            s.items = rs.integer(QStringLiteral("xItens"));
            s.value = rs.money(QStringLiteral("xValor"));
            const int r = appendRow(g);
            // Keeps the codes apart from the cell texts, which will read "code-name" and could not
            // be used in a condition as they stand.
            keys_.push_back({groupKey, customer, rep, false});
            writeGroup(r, false);
            // Makes the writer for one named column. Row and column are captured by value because
            // the text is written after the loop has moved on.
            auto coded = [this, g, r](int col) {
                return RowNames::Later::WriteCoded([this, g, r, col](const QString& c, const QString& name) {
                    cell(g, r, col, c + QLatin1Char('-') + name);
                });
            };
            later.add({RowNames::Kind::Partner, NameMode::Short, PartnerKindCode(PartnerKind::Customer)}, code(customer), coded(1));
            later.add({RowNames::Kind::Representative, NameMode::Short}, code(rep), coded(2));
            writeFigures(g, r, s, false, false);
            // Summed once the row stands: the totals never hold a row the grid lacks.
            group += s;
            grand_ += s;
        }
        rs.close();
        // No later key closes the last group, so it is closed here. With no records nothing is
        // open and no subtotal appears.
        if (open) closeGroup();
    });
}

void StateZoneMarketScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, 6);
    copyWidthsToTotals();
    // Made ready for the longest value heading, as in the result grid, whichever measure is
    // chosen.
    PrepareCell(t, this, 0, 3, Align::RightTop, u8("Valor Total Líquido"));
    cell(t, 0, 3, valueHeading(), Align::RightTop);
    cell(t, 0, 4, u8("Média Itens por Pedido"), Align::RightTop);
    cell(t, 0, 5, u8("Valor Médio por Pedido"), Align::RightTop);
    const int r = appendRow(t);
    cell(t, r, 1, QStringLiteral("Total Geral"));
    // The averages are worked out from the grand sums, not from the subtotals. A group with 1
    // order worth 100 and one with 3 orders worth 600 give 700 / 4 = 175, while the mean of their
    // averages would be 150.
    writeFigures(t, r, grand_, false, false);
    // Comes last, because writing the total may have widened a column.
    matchColumnWidths();
}

// Both grids keep the same columns: each takes the wider of the two widths.
void StateZoneMarketScreen::matchColumnWidths() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    for (int c = 0; c < t->cols() && c < g->cols(); ++c) {
        const int w = std::max(g->colWidth(c), t->colWidth(c));
        g->setColWidth(c, w);
        t->setColWidth(c, w);
    }
}

// ---------------------------------------------------------------------------
QString StateZoneMarketScreen::drillDownSql(int row) const {
    // Row 0 is the heading, and a row whose group code is blank has no group to ask for. Both give
    // an empty statement, which drillDown takes as nothing to open.
    if (row < 1 || row >= int(keys_.size()) || code(keys_[size_t(row)].group).isEmpty()) return QString();
    const RowKey& key = keys_[size_t(row)];
    const int kind = std::clamp(summaryKind(), 0, 2);
    SqlConditions c(SqlConditions::Bare);
    c.value(QStringLiteral("VIEWPVZONAMERCCR.DATACAD >="), dates_->startMonth() + "01")
        .value(QStringLiteral("VIEWPVZONAMERCCR.DATACAD <="), dates_->endMonth() + "31")
        .value("VIEWPVZONAMERCCR." + QLatin1String(kGroupColumns[kind]) + " =", code(key.group));
    // A subtotal spans its group's customers, so it is held to the range of representatives. A
    // detail row is pinned to its own customer and representative.
    if (key.subtotal)
        c.range(QStringLiteral("VIEWPVZONAMERCCR.REPRESENTANTE "), reps_);
    else
        c.value(QStringLiteral("VIEWPVZONAMERCCR.CLIENTE ="), code(key.customer))
            .value(QStringLiteral("VIEWPVZONAMERCCR.REPRESENTANTE ="), code(key.rep));
    // The grouped column already has its equality above, so the ranges go to the other two: by
    // zone, the zone equals the key while state and market keep their ranges.
    if (kind != 0) c.range(QStringLiteral("VIEWPVZONAMERCCR.UF      "), states_);
    if (kind != 1) c.range(QStringLiteral("VIEWPVZONAMERCCR.ZONA    "), zones_);
    if (kind != 2) c.range(QStringLiteral("VIEWPVZONAMERCCR.MERCADO "), markets_);
    c.range(QStringLiteral("VIEWPVZONAMERCCR.EMPRESA "), companies_)
        .value(QStringLiteral("VIEWPVZONAMERCCR.STATUSPED ="), status_->code());
    return OrderListSql(QStringLiteral("VIEWPVZONAMERCCR"), c);
}

void StateZoneMarketScreen::drillDown(int row) {
    const QString sql = drillDownSql(row);
    if (sql.isEmpty()) return;
    FlexGrid* g = grid();
    g->setRow(row);
    g->setCol(0);
    const bool subtotal = g->textMatrix(row, 1).trimmed().isEmpty() && g->textMatrix(row, 2).trimmed().isEmpty();
    // A subtotal is titled by its group alone. A detail row joins group, customer and
    // representative with backslashes.
    const QString title = subtotal ? g->textMatrix(row, 0)
                                   : g->textMatrix(row, 0) + QLatin1Char('\\') + g->textMatrix(row, 1) + QLatin1Char('\\') +
                                         g->textMatrix(row, 2);
    ShowOrderDrillDown(this, {title, sql}, status_->drillKey());
}

// ---------------------------------------------------------------------------
QString StateZoneMarketScreen::printTitle() const {
    static const char* const summary[3] = {"PREVISÃO DE VENDA NO PERÍODO POR UF",
                                           "PREVISÃO DE VENDA NO PERÍODO POR ZONA DE ATUAÇÃO",
                                           "PREVISÃO DE VENDA NO PERÍODO POR MERCADO"};
    static const char* const options[3] = {" OPÇÕES: VALOR TOTAL", " OPÇÕES: VALOR FATURADO", " OPÇÕES: SALDO"};
    // The title is put together from the summary, the measure, net or gross, and the status. By
    // state, with the balance and gross chosen, it reads "PREVISÃO DE VENDA NO PERÍODO POR UF
    // OPÇÕES: SALDO - BRUTO" before the status suffix.
    return u8(summary[std::clamp(summaryKind(), 0, 2)]) + u8(options[std::clamp(valueKind_->checked(), 0, 2)]) +
           (net() ? u8(" - LÍQUIDO") : QStringLiteral(" - BRUTO")) + status_->titleSuffix();
}

void StateZoneMarketScreen::printFilters(Report& r) {
    const QString until = u8(" ATÉ ");
    r.lineAt({{1, u8("PERÍODO DE: ") + shownMonth(dates_->initial->value()) + until + shownMonth(dates_->final->value())},
              {36, QStringLiteral("EMPRESA DE: ") + companies_->fromText() + until + companies_->toText()},
              {61, QStringLiteral("REPRESENTANTE DE: ") + reps_->fromText() + until + reps_->toText()},
              {98, QStringLiteral("UF DE: ") + states_->fromText() + until + states_->toText()},
              {117, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + until + zones_->toText()}});
    // The market range stands on a second line at column 36, under the company range.
    r.lineAt({{36, QStringLiteral("MERCADO DE: ") + markets_->fromText() + until + markets_->toText()}});
}

void StateZoneMarketScreen::printHeadings(Report& r) {
    static const char* const caption[3] = {"UF", "ZONA DE ATUAÇÃO", "MERCADO"};
    // The captions from column 33 on are one text, so the blanks inside it place them over the
    // columns of printBody. VALOR TOTAL stays the same for each measure; the title says which one
    // was chosen.
    r.lineAt({{1, u8(caption[std::clamp(summaryKind(), 0, 2)])},
              {33, u8("CLIENTE                    REPRESENTANTE                           VALOR TOTAL MÉDIA DE ITENS POR "
                      "PED. VALOR MÉDIO POR PED.")}});
}

void StateZoneMarketScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    auto text = [](FlexGrid* f, int row, int col) { return f->textMatrix(row, col).trimmed(); };
    // Texts keep a blank before the next column; figures too wide for
    // their field show "*" (AlignRight), never a number cut on the left.
    auto figures = [&](FlexGrid* f, int row) -> QList<std::pair<int, QString>> {
        // Right-aligned fields: the value takes columns 95 to 110, the item average 121 to 134 and
        // the value per order 140 to 155. The grand total uses the same fields, so it lines up
        // with the rows.
        return {{95, AlignRight(text(f, row, 3), 16)}, {121, AlignRight(text(f, row, 4), 14)},
                {140, AlignRight(text(f, row, 5), 16)}};
    };
    for (int row = 1; row < g->rows(); ++row) {
        if (text(g, row, 0).isEmpty() && text(g, row, 5).isEmpty()) continue;
        // Printing knows a subtotal by its bold first cell, which closeGroup writes; bold on other
        // rows would make them print as subtotals.
        const bool subtotal = g->cellFontBoldAt(row, 0);
        // A subtotal prints a blank line, its figures and another blank line, hence 3 lines
        // against 1 for a detail row.
        r.breakIfNeeded(3, subtotal ? 3 : 1);
        if (subtotal) {
            r.setBold(true);
            r.line();
        }
        // Each text field ends one column short of the next: 31 characters from column 1 end at 31
        // with the next at 33, 26 from 33 end at 58 with the next at 60, and 34 from 60 end at 93
        // before the figures at 95.
        r.lineAt(QList<std::pair<int, QString>>{{1, PadRight(text(g, row, 0), 31)},
                                                {33, PadRight(text(g, row, 1), 26)},
                                                {60, PadRight(text(g, row, 2), 34)}} +
                 figures(g, row));
        if (subtotal) {
            // Bold is switched off again so that the next group's detail rows print plain.
            r.setBold(false);
            r.line();
        }
    }
    r.breakIfNeeded(1);
    r.line();
    r.setBold(true);
    FlexGrid* t = totals();
    for (int row = 1; row < t->rows(); ++row) {
        // A totals row without a value per order is not printed. The caption is given here, not
        // read from the grid.
        if (text(t, row, 5).isEmpty()) continue;
        r.breakIfNeeded(1, 1, true);
        r.lineAt(QList<std::pair<int, QString>>{{1, QStringLiteral("TOTAL GERAL")}} + figures(t, row));
    }
    // Leaves the report in plain type for whatever is printed next.
    r.setBold(false);
}

} // namespace kpx
