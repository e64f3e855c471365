/*
 * Totals invoices by state, customer, representative, route or a combination of them, optionally
 * per month, and sets freight and freight expenses beside revenue, taxes and commission. listKeys
 * empties the stored rows and names and tests whether the filters find anything; fillResult then
 * reads the main statement while grouped freight and expense statements run in the background, and
 * joins them in memory by FreightRowKey. It leaves the sums in totals_, which fillTotals needs,
 * and the unformatted keys in rows_, through which drillDown gets from a grid row back to its
 * invoices. Printing takes its rows and figures from the text of the filled grids and runs no
 * query of its own.
 */
#include "freight_expenses.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <vector>

#include "background_read.h"
#include "customer_range.h"
#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "invoice_drilldown.h"
#include "lookups.h"
#include "maskedit.h"
#include "sales_ranges.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
// Several statements below also spell this view name inside their text, so a change here alone
// would leave them naming the old one.
const QString kView = QStringLiteral("VIEWFTDEMOSTRAFAT");
// Columns 0 to 2 hold the keys, 3 the month, 4 to 9 the figures, 10 the expense type, 11 the month
// as stored and 12 to 17 the figures again as plain values.
constexpr int kCols = 18;
// Indexed by grouping number, so the order must stay that of FreightGroupingKeys; the options and
// the printed title both depend on it.
const char* const kCaptions[] = {"UF",          "Cliente",          "Representante",      "Rota",
                                 "UF/Cliente",  "UF/Representante", "UF/Rota",            "Rota/UF",
                                 "Rota/Cliente", "Rota/Representante", "UF/Rota/Cliente", "Rota/UF/Cliente"};
// In the order of grid columns 4 to 9, which the figures array in fillResult and the totals row
// follow too.
const char* const kFigureHeadings[] = {"Receita Bruta", "Impostos", "Comissões", "Frete", "Desp. Frete", "Receita Liq."};

// A customer is selected as one value, kind and code joined, so a result row carries a single key
// such as "C00012"; nameKey and FreightRowKey cut it apart again after the first character.
QString columnOf(FreightDim d, const QString& v) {
    switch (d) {
    case FreightDim::State: return v + QStringLiteral(".UF");
    case FreightDim::Customer: return v + QStringLiteral(".TIPOCLI") + SqlConcat() + v + QStringLiteral(".CLIENTE");
    case FreightDim::Representative: return v + QStringLiteral(".REPRESENTANTE");
    default: return v + QStringLiteral(".ROTA");
    }
}
QString headingOf(FreightDim d) {
    switch (d) {
    case FreightDim::State: return QStringLiteral("UF");
    case FreightDim::Customer: return QStringLiteral("Cliente");
    case FreightDim::Representative: return QStringLiteral("Representante");
    default: return QStringLiteral("Rota");
    }
}
// Whether a key cell of a grouping carries its description.
bool described(int grouping, int keyIndex) {
    // Only one key of a grouping is described, normally the last. Grouping 7 (route, then state)
    // describes its first, because a state has no name to look up; grouping 0 is the state alone
    // and has none. In grouping 11 the customer gets its name and the route stays a bare code.
    const int n = int(FreightGroupingKeys(grouping).size());
    if (grouping == 0) return false;
    if (grouping == 7) return keyIndex == 0;
    return keyIndex == n - 1;
}
QString plain(Currency v) { return FormatPlainWhole(v); }
} // namespace

FreightExpensesScreen::FreightExpensesScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatUcv"),
                        .title = u8("Despesas de frete por UF/Cliente/Representante/Rota"),
                        .menuName = QStringLiteral("mnuConFatUcv"),
                        .headingRows = 1,
                        .headerLines = 11,
                        .fixedCols = 0,
                        .totalsHeadingRows = 1,
                        .totalsFixedCols = 0},
                  parent) {
    // The month boxes take their choices from the same view the main statement reads.
    DateRangeSpec months = MonthRangeSpec(u8("Período"), QString(), MonthPickSql(kView));
    addDateRange(months);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    customers_ = addPartnerRange(AnalysisCustomerRangeSpec(QStringLiteral("C")));
    reps_ = &addCodeRange(
        {.stem = u8("CódigoRep"),
         .caption = QStringLiteral("Represent."),
         .initialDefault = QStringLiteral("00000"),
         .finalDefault = QStringLiteral("99999"),
         .width = 5,
         .initialHint = u8("Informe o Código do Representante inicial. F2 - Consulta Representantes"),
         .finalHint = u8("Informe o Código do Representante Final. F2 - Consulta Representantes"),
         .rangeMessage = u8("O Código do representante inicial deverá ser menor ou igual a final. Verifique e corrija"),
         .focusFinalOnError = true,
         .guardWhileRunning = true,
         .zeroFill = true,
         .search = F2Search::Partners});
    reps_->initial->setObjectName(u8("txtCódigoRepIni"));
    reps_->final->setObjectName(u8("txtCódigoRepFin"));
    routes_ = &addCodeRange(CheckedRouteRangeSpec());
    QStringList captions, hints;
    for (const char* c : kCaptions) {
        captions << u8(c);
        hints << u8("Faturamento resumido por ") + u8(c) + QLatin1Char('.');
    }
    // The options are added in the order of kCaptions, so an option's position is the number of
    // its grouping.
    summary_ = &addOptions(
        {.name = QStringLiteral("optResumo"), .frame = QStringLiteral("Resumo"), .captions = captions, .hints = hints});
    // With expense rows shown the heading sort is off, so that wording leaves out the invitation
    // to sort by a column. The call with false further down sets the text for the starting state,
    // before the box has changed.
    auto gridHint = [this](bool expenses) {
        setGridHint(expenses ? u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. Selecione os "
                                  "campos para detalhamento das NF-e e NF-e com Frete. F2-Copia seleção")
                             : u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a "
                                  "coluna para ordenação. Selecione os campos para detalhamento das NF-e e NF-e com "
                                  "Frete. F2-Copia seleção"));
    };
    detailF_ = addCheckBox(
        {.name = QStringLiteral("chkDetalheF"), .caption = QStringLiteral("Desp. Frete"), .onChange = gridHint});
    detailP_ = addCheckBox({.name = QStringLiteral("chkDetalheP"), .caption = u8("Período")});
    gridHint(false);
    finishLayout();
    // Keys as case-sensitive text; the month and the figures by their
    // plain values eight columns to the right. Never with expense rows
    // under the result rows.
    sort_ = new HeadingSort(grid(), this);
    // The three key columns sort by their own text, offset 0.
    sort_->addRule({0, 2, 0, HeadingSort::Text});
    // Columns 3 to 9 sort by the cell eight to the right: the month "03/2024" in column 3 by
    // "202403" in column 11, and gross revenue in column 4 by the plain value in column 12. Moving
    // either block of columns means changing this offset.
    sort_->addRule({3, 9, 8, HeadingSort::Number});
    // An expense row has no keys and no month of its own and belongs to the result row above it;
    // sorting would separate the two.
    sort_->setEnabledWhen([this] { return !expenseRows(); });
}

bool FreightExpensesScreen::expenseRows() const { return detailF_->isChecked(); }
bool FreightExpensesScreen::perMonth() const { return detailP_->isChecked(); }
int FreightExpensesScreen::keyCount() const { return int(FreightGroupingKeys(grouping()).size()); }

// "Limpar" opens the customer kinds to "T".
void FreightExpensesScreen::clearMore() { customers_.kinds->final->setText(QStringLiteral("T")); }

// The code boxes before the route go back to the first month while a
// query runs, as does the last route box, without a word.
bool FreightExpensesScreen::eventFilter(QObject* o, QEvent* e) {
    // routes_ is the last of these ranges the constructor sets, so testing it also covers
    // customers_ and reps_ for key events that come while the screen is being built.
    if (routes_ && e->type() == QEvent::KeyPress && !cmdConsultar()->isEnabled() &&
        (o == customers_.codes->final || o == reps_->final || o == routes_->final)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            dates_->initial->setFocus();
            // The key is consumed here, so the base class does not handle it and move the focus
            // again.
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
FreightFilters FreightExpensesScreen::filters() const {
    // The months are copied as text, but the ranges are pointers to the screen's own controls. A
    // statement is therefore built from the boxes as they stand at that moment, and the result
    // must not outlive the screen.
    FreightFilters f;
    f.companies = companies_;
    f.monthFrom = dates_->startMonth();
    f.monthTo = dates_->endMonth();
    f.states = states_;
    f.customerKinds = customers_.kinds;
    f.customerCodes = customers_.codes;
    f.reps = reps_;
    f.routes = routes_;
    return f;
}

QString FreightExpensesScreen::conditions() const {
    // The period's rows with every range: a row of no grouping.
    FreightRow all;
    // No grouping has the number -1, so FreightGroupingKeys gives no dimension to fix and each one
    // keeps its range; the empty month leaves the whole period in force.
    all.grouping = -1;
    return FreightRowConditions(kView, all, filters());
}

// Gives one row per company with invoices in the selection; listKeys looks only at the first.
QString FreightExpensesScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWFTDEMOSTRAFAT.EMPRESA AS EMPRESA  FROM VIEWFTDEMOSTRAFAT, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTDEMOSTRAFAT.EMPRESA " + " ORDER BY VIEWFTDEMOSTRAFAT.EMPRESA ";
}

// Columns come out as the keys, the month when per month, then revenue, taxes and commission.
// fillResult reads them by position, so a column added or moved here must be matched there.
QString FreightExpensesScreen::mainSql() const {
    static const char* const aliases[] = {"xParam", "xParam1", "xParam2"};
    const std::vector<FreightDim>& dims = FreightGroupingKeys(grouping());
    QString select = QStringLiteral(" SELECT "), group = QStringLiteral(" GROUP BY ");
    for (size_t i = 0; i < dims.size(); ++i) {
        select += QLatin1Char(' ') + columnOf(dims[i], kView) + " as " + aliases[i] + ", ";
        group += (i ? QStringLiteral(", ") : QString()) + columnOf(dims[i], kView);
    }
    int leading = int(dims.size());
    if (perMonth()) {
        select += " VIEWFTDEMOSTRAFAT.ANOMES as xPeriodo, ";
        // The comma in this text relies on a key standing before it, which each grouping from 0 to
        // 11 provides.
        group += "         ,VIEWFTDEMOSTRAFAT.ANOMES ";
        ++leading;
    }
    QString order = QStringLiteral(" ORDER BY 1");
    // Orders by column position over the keys and the month: UF/Rota/Cliente per month gives
    // "ORDER BY 1,2,3,4".
    for (int i = 2; i <= leading; ++i) order += QLatin1Char(',') + QString::number(i);
    return select + " SUM(VIEWFTDEMOSTRAFAT.VALORV) AS RECEITAB, " +
           " SUM(VIEWFTDEMOSTRAFAT.IPI + VIEWFTDEMOSTRAFAT.ICMS + VIEWFTDEMOSTRAFAT.ISS + VIEWFTDEMOSTRAFAT.PIS + "
           "VIEWFTDEMOSTRAFAT.COFINS + VIEWFTDEMOSTRAFAT.DIFAL + VIEWFTDEMOSTRAFAT.SUBTRIB + VIEWFTDEMOSTRAFAT.SUBTRIP + "
           "VIEWFTDEMOSTRAFAT.SUBTRIC) AS IMPOSTOS, " +
           " SUM(VIEWFTDEMOSTRAFAT.COMISSAO) AS COMISSAO " + " FROM VIEWFTDEMOSTRAFAT, PERMISSAOV " + conditions() + group +
           order + QLatin1Char(' ');
}

QString FreightExpensesScreen::freightSql(const FreightRow& row) const {
    return QStringLiteral(" SELECT SUM(VALOR_FRETE) AS VFRETE ") + " FROM VIEWFTDESPFRETE, PERMISSAOV " +
           FreightRowConditions(QStringLiteral("VIEWFTDESPFRETE"), row, filters()) + " ORDER BY 1";
}

QString FreightExpensesScreen::expenseSql(const FreightRow& row, bool perType) const {
    const QString where = FreightRowConditions(QStringLiteral("VIEWFTDESPFRETEDET"), row, filters());
    if (!perType)
        return QStringLiteral(" SELECT SUM(VALOR_DESPESA) AS VFRETE ") + " FROM VIEWFTDESPFRETEDET, PERMISSAOV " + where +
               " ORDER BY 1";
    return QStringLiteral(" SELECT TIPO_DESPESA AS DESCDESP, SUM(VALOR_DESPESA) AS VFRETE ") +
           " FROM VIEWFTDESPFRETEDET, PERMISSAOV " + where + " GROUP BY TIPO_DESPESA " + " ORDER BY 1";
}

// The sum follows directly after the key columns, where SumsOf expects it.
QString FreightExpensesScreen::groupedFreightSql() const {
    return FreightGroupedSql(QStringLiteral("VIEWFTDESPFRETE"), grouping(), perMonth(),
                             QStringLiteral(" SUM(VALOR_FRETE) AS VFRETE "), filters());
}

// Per type, the type is passed as the extra grouping column. This puts it right after the keys and
// orders the groups by key and then type, so a row's types arrive together, as ExpenseTypes::read
// prefers.
QString FreightExpensesScreen::groupedExpenseSql(bool perType) const {
    const QString view = QStringLiteral("VIEWFTDESPFRETEDET");
    if (!perType)
        return FreightGroupedSql(view, grouping(), perMonth(), QStringLiteral(" SUM(VALOR_DESPESA) AS VFRETE "), filters());
    return FreightGroupedSql(view, grouping(), perMonth(), QStringLiteral(" TIPO_DESPESA AS DESCDESP, SUM(VALOR_DESPESA) AS VFRETE "),
                             filters(), QStringLiteral("TIPO_DESPESA"));
}

// Both forms return the same column names. With `freight`, TOT_NOTA carries the freight value and
// NRO_ITENS the NUMCTE column, which is why drillDown passes other headings for that case.
// DISTINCT folds the repeats that arise when several view rows match one header with equal values.
QString FreightExpensesScreen::invoiceSql(const FreightRow& row, bool freight) const {
    QString sql = QStringLiteral("SELECT DISTINCT ") + "VNDANFCD.ANFCD_EMPRESA      AS EMPRESA, " +
                  "VNDANFCD.ANFCD_UNIDADE      AS UNIDADE, " + "VNDANFCD.ANFCD_NUM_NOTA     AS NUM_NOTA, " +
                  "VNDANFCD.ANFCD_TIPO_EMPR    AS TIPOEMPRESA, " + "VNDANFCD.ANFCD_CLIENTE      AS CODIGOEMPRESA, " +
                  "VNDANFCD.ANFCD_TIPO_REPRE   AS TIPOREPRE, " + "VNDANFCD.ANFCD_REPRE        AS CODIGOREPRE, " +
                  "VIEWFTDEMOSTRAFAT.MERCADO   AS MERCADO, " + "VNDANFCD.ANFCD_DATA_EMISSAO AS EMISSAO, " +
                  "VNDANFCD.ANFCD_TOT_DUPL     AS TOT_DUPL, ";
    if (freight)
        sql += QStringLiteral("VIEWFTDESPFRETE.VALOR_FRETE AS TOT_NOTA, ") + "VIEWFTDESPFRETE.NUMCTE      AS NRO_ITENS " +
               " FROM VNDANFCD, VIEWFTDEMOSTRAFAT, VIEWFTDESPFRETE, PERMISSAOV ";
    else
        sql += QStringLiteral("VNDANFCD.ANFCD_TOT_NOTA     AS TOT_NOTA, ") + "VNDANFCD.ANFCD_NRO_LINHAS   AS NRO_ITENS " +
               " FROM VNDANFCD, VIEWFTDEMOSTRAFAT, PERMISSAOV ";
    // The invoice header by company and number, as the invoicing views
    // carry no unit.
    sql += FreightRowConditions(kView, row, filters()) + "  AND  VNDANFCD.ANFCD_EMPRESA    = VIEWFTDEMOSTRAFAT.EMPRESA " +
           "  AND  VNDANFCD.ANFCD_TIPO_NOTA  = 'S' " + "  AND  VNDANFCD.ANFCD_NUM_NOTA   = VIEWFTDEMOSTRAFAT.NUMNOTA ";
    // The row's conditions are set on the main view alone; these ten equalities carry them over to
    // the freight view and keep a freight value from pairing with another invoice's rows.
    if (freight)
        for (const char* c : {"EMPRESA", "UF", "MERCADO", "ROTA", "TIPOCLI", "CLIENTE", "TIPOREP", "REPRESENTANTE", "ANOMES",
                              "NUMNOTA"})
            sql += QStringLiteral("  AND  VIEWFTDEMOSTRAFAT.") + c + " = VIEWFTDESPFRETE." + c + QLatin1Char(' ');
    return sql + " ORDER BY 1,2,3 ";
}

// ---------------------------------------------------------------------------
int FreightExpensesScreen::listKeys() {
    // Names and rows of the previous query must go first: rows_ is found by cell text, and an old
    // entry could answer for a new row.
    names_.clear();
    rows_.clear();
    // Expense rows need a second heading line, which fillResult appends as grid row 1; printBody
    // starts one row later for the same reason.
    setHeadingRows(expenseRows() ? 2 : 1);
    Recordset rs = Session.db().openRecordset(existenceSql());
    const bool any = !rs.eof() && !rs.isNull(QStringLiteral("EMPRESA"));
    rs.close();
    // The result is a yes or no, not the number of rows.
    return any ? 1 : 0;
}

namespace {
// The kind of name of a key cell and the code it is looked up by: a
// customer key is the partner's kind and code.
std::pair<RowNames::Named, QString> nameKey(FreightDim d, const QString& key) {
    // States never get here, as wantName and keyCell turn them away first, so what is neither
    // customer nor representative is a route. "C00012" gives the kind "C" and the code "00012".
    if (d == FreightDim::Customer) return {{RowNames::Kind::Partner, NameMode::Full, key.left(1)}, key.mid(1, 5)};
    if (d == FreightDim::Representative) return {{RowNames::Kind::Representative, NameMode::Full}, key};
    return {{RowNames::Kind::Route}, key};
}
} // namespace

// Collects the names before any cell is written, so that readWanted can fetch them together. The
// test for skipping a key must stay the same as in keyCell, or a cell would ask for a name nobody
// collected.
void FreightExpensesScreen::wantName(FreightDim d, const QString& key, bool withName) {
    if (!withName || d == FreightDim::State) return;
    const auto [named, code] = nameKey(d, key);
    names_.want(named, code);
}

// A key, "-" and its description when it has one.
QString FreightExpensesScreen::keyCell(FreightDim d, const QString& key, bool withName) {
    if (!withName || d == FreightDim::State) return key;
    const auto [named, code] = nameKey(d, key);
    const QString name = TrimTrailingBlanks(names_.name(named, code));
    // A key whose name is blank stands alone, without the dash; route 012 named Sul becomes
    // "012-Sul".
    return name.trimmed().isEmpty() ? key : key + QLatin1Char('-') + name;
}

namespace {
// A result row's key cells and hidden month, which no heading sort parts.
QString rowKey(const QString& a, const QString& b, const QString& c, const QString& month) {
    // The tab keeps neighbouring cells apart, so that "A" with "BC" and "AB" with "C" give
    // different keys.
    return a + QLatin1Char('\t') + b + QLatin1Char('\t') + c + QLatin1Char('\t') + month;
}
} // namespace

// Works from the cells and not the row number, so a row is still found after a heading sort has
// moved it. The text must match what fillResult stored, descriptions and column 11 included.
QString FreightExpensesScreen::keyOf(int r) const {
    const FlexGrid* g = grid();
    return rowKey(g->textMatrix(r, 0), g->textMatrix(r, 1), g->textMatrix(r, 2), g->textMatrix(r, 11));
}

bool FreightExpensesScreen::rowKeys(int gridRow, FreightRow* row) const {
    // Expense rows and the second heading row leave column 7 empty and stop here. Heading row 0
    // has text in it, but its cells were never entered in rows_, so the lookup below refuses it.
    if (gridRow < 0 || gridRow >= grid()->rows() || grid()->textMatrix(gridRow, 7).trimmed().isEmpty()) return false;
    auto it = rows_.constFind(keyOf(gridRow));
    if (it == rows_.constEnd()) return false;
    *row = *it;
    return true;
}

namespace {
// Every row's sum of a grouped statement, by FreightRowKey.
QHash<QString, Currency> SumsOf(Recordset& rs, int keys) {
    // The figure is read from the column after the keys. For UF/Cliente per month these are state,
    // kind, code and month, so the sum is column 4. Groups whose keys differ only in trailing
    // blanks share one key and are added up, and groups with a null key are left out.
    QHash<QString, Currency> out;
    QString key;
    for (; !rs.eof(); rs.moveNext())
        if (FreightGroupKey(rs, keys, &key)) out[key] += rs.money(keys);
    return out;
}
} // namespace

namespace {
// Every row's expenses per type: one list of (type, value), a row's
// stretch of it found by the row's key.
struct ExpenseTypes {
    QStringList names;
    // The first member is the type's position in `names`, so each type's text is stored once
    // however many rows use it.
    std::vector<std::pair<int, Currency>> items;
    QHash<QString, std::pair<size_t, size_t>> spans;  // first item, count

    // Expects the key columns first, then the type at column `keys` and its sum at `keys + 1`.
    void read(Recordset& rs, int keys) {
        QHash<QString, int> ids;
        QString key, last;
        for (; !rs.eof(); rs.moveNext()) {
            if (!FreightGroupKey(rs, keys, &key)) continue;
            const QString type = TrimTrailingBlanks(rs.text(keys));
            auto id = ids.constFind(type);
            if (id == ids.constEnd()) {
                // The number is taken before the name is appended, so it equals the position the
                // name is about to get.
                id = ids.insert(type, int(names.size()));
                names << type;
            }
            std::pair<size_t, size_t>& span = spans[key];
            if (key != last) {
                // A key's types come together; should one come apart, its
                // earlier ones move to the end, before it.
                const size_t first = items.size();
                // For a key not met before the count is 0 and nothing is copied. If a key holds
                // items 0 and 1, another key takes 2 and the first one returns, items 0 and 1 are
                // copied to 3 and 4, its start becomes 3 and the new item lands at 5. The old
                // entries stay in the list but no stretch points to them.
                for (size_t i = 0; i < span.second; ++i) items.push_back(items[span.first + i]);
                span.first = first;
                last = key;
            }
            items.emplace_back(*id, rs.money(keys + 1));
            ++span.second;
        }
    }
};

// A row of the main statement.
struct MainRow {
    FreightRow row;
    Currency revenue, taxes, commission;
};
} // namespace

// Works in three steps: read the statements, look up the names in one go, then write the rows. The
// grid is written only after the reads have ended, because each row needs its freight and expenses
// for the net figure.
void FreightExpensesScreen::fillResult() {
    FlexGrid* g = grid();
    const int grp = grouping();
    const std::vector<FreightDim>& dims = FreightGroupingKeys(grp);
    const int n = int(dims.size());
    const bool expenses = expenseRows(), monthly = perMonth();
    resetGrid(g, kCols);
    // The sums are built up row by row below, so a second query would add to the first without
    // this.
    for (auto& t : totals_) t = Currency();
    for (int i = 0; i < n; ++i) WriteCell(g, this, 0, i, Align::Left, headingOf(dims[size_t(i)]));
    if (monthly) WriteCell(g, this, 0, 3, Align::Left, u8("Período"));
    for (int c = 4; c < 10; ++c) WriteCell(g, this, 0, c, Align::RightTop, u8(kFigureHeadings[c - 4]));
    if (expenses) {
        const int r = g->appendRow(nullptr, 0);
        WriteCell(g, this, r, 8, Align::RightTop, QStringLiteral("Valor"));
        WriteCell(g, this, r, 10, Align::Left, QStringLiteral("Despesa de Frete"));
    }
    FillWidths widths(g, font());
    auto put = [&](int r, int c, const QString& text, int alignment) {
        widths.grow(c, text);
        g->writeCell(r, c, text, alignment);
    };
    // Every row's freight, expenses and expense rows, each read once, on
    // connections of their own while the main statement is read; a row
    // without them has 0 and no expense rows.
    const int keys = FreightGroupKeyCount(grp, monthly);
    // The background reads fill these by reference. They are declared ahead of the reads so that
    // they are destroyed after them, even when the main statement throws, and they must not be
    // touched before the waits below.
    QHash<QString, Currency> freights, expenseSums;
    ExpenseTypes types;
    BackgroundRead freightRead(Session.db(), groupedFreightSql(), [&](Recordset& r) { freights = SumsOf(r, keys); });
    BackgroundRead expenseRead(Session.db(), groupedExpenseSql(false), [&](Recordset& r) { expenseSums = SumsOf(r, keys); });
    // Left empty unless expense rows are shown, which spares the third statement.
    std::optional<BackgroundRead> typesRead;
    if (expenses) typesRead.emplace(Session.db(), groupedExpenseSql(true), [&](Recordset& r) { types.read(r, keys); });
    // Rows are held here and not written as they are read, since neither the names nor the
    // background sums are ready yet.
    std::vector<MainRow> rows;
    {
        Recordset rs = Session.db().openRecordset(mainSql(), ReadPlan::WholeResult);
        // In this statement a customer is one column, unlike in the grouped ones, so the count is
        // `n` and not `keys`. UF/Cliente per month has keys at 0 and 1, the month at 2 and figures
        // at 3, 4 and 5.
        const int figuresFrom = monthly ? n + 1 : n;
        for (; !rs.eof(); rs.moveNext()) {
            MainRow m;
            m.row.grouping = grp;
            for (int i = 0; i < n; ++i) m.row.keys[i] = rs.text(i);
            if (monthly) m.row.month = rs.text(n).trimmed();
            m.revenue = rs.money(figuresFrom);
            m.taxes = rs.money(figuresFrom + 1);
            m.commission = rs.money(figuresFrom + 2);
            rows.push_back(std::move(m));
        }
        rs.close();
    }
    // From here on the sums may be read; the loops below rely on these waits.
    freightRead.wait();
    expenseRead.wait();
    if (typesRead) typesRead->wait();
    for (const MainRow& m : rows)
        for (int i = 0; i < n; ++i) wantName(dims[size_t(i)], m.row.keys[i], described(grp, i));
    names_.readWanted();
    QString cells[3];
    for (const MainRow& m : rows) {
        const FreightRow& row = m.row;
        // Splits a joined customer key into kind and code, as the grouped statements return them;
        // without that no customer row would find its freight.
        const QString key = FreightRowKey(row);
        const Currency freight = freights.value(key), expense = expenseSums.value(key);
        // Freight is deducted but the freight expense is only shown: revenue 1000, taxes 180,
        // commission 20 and freight 50 give 750, whatever the expense.
        const Currency net = m.revenue - (m.taxes + m.commission + freight);
        const int r = g->appendRow(nullptr, 0);
        for (int i = 0; i < n; ++i) {
            cells[i] = keyCell(dims[size_t(i)], row.keys[i], described(grp, i));
            put(r, i, cells[i], Align::Left);
        }
        // '202403' is shown as "03/2024".
        if (monthly) put(r, 3, row.month.mid(4, 2) + QLatin1Char('/') + row.month.left(4), Align::Centre);
        const Currency figures[6] = {m.revenue, m.taxes, m.commission, freight, expense, net};
        for (int k = 0; k < 6; ++k) {
            put(r, 4 + k, FormatWhole(figures[k]), Align::Right);
            g->setTextMatrix(r, 12 + k, plain(figures[k]));
        }
        // Column 11 and the key in rows_ must hold the same text, so the fixed value used without
        // months goes into both.
        const QString month = monthly ? row.month : QStringLiteral("0000");
        g->setTextMatrix(r, 11, month);
        rows_.insert(rowKey(cells[0], n > 1 ? cells[1] : QString(), n > 2 ? cells[2] : QString(), month), row);
        // Five figures are summed; the net, the sixth, is worked out from them in fillTotals.
        for (int k = 0; k < 5; ++k) totals_[k] += figures[k];
        if (!expenses) continue;
        // One row per expense type under the row, by type.
        auto span = types.spans.constFind(key);
        if (span == types.spans.constEnd()) continue;
        // Only columns 8 and 10 are written. The empty column 7 is what tells an expense row from
        // a result row in rowKeys and printBody, so nothing may be put there.
        for (size_t i = span->first; i < span->first + span->second; ++i) {
            const int e = g->appendRow(nullptr, 0);
            put(e, 8, FormatWhole(types.items[i].second), Align::Right);
            put(e, 10, types.names[types.items[i].first], Align::Left);
        }
    }
}

void FreightExpensesScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    resetGrid(t, kCols);
    // Starts from the result grid's widths; the loops at the end hand any wider column back, so
    // that both grids finish with equal columns.
    for (int c = 0; c < kCols; ++c) t->setColWidth(c, g->colWidth(c));
    for (int c = 4; c < 10; ++c) WriteCell(t, this, 0, c, Align::RightTop, u8(kFigureHeadings[c - 4]));
    const int r = t->appendRow(nullptr, 0);
    WriteCell(t, this, r, 0, Align::Left, QStringLiteral("Total Geral"));
    // The same formula as for a single row, so the total agrees with the sum of the net column.
    const Currency net = totals_[0] - (totals_[1] + totals_[2] + totals_[3]);
    for (int k = 0; k < 6; ++k) WriteCell(t, this, r, 4 + k, Align::Right, FormatWhole(k < 5 ? totals_[k] : net));
    // The figures as wide as the widest; the result columns under them.
    int widest = 0;
    for (int c = 4; c < 10; ++c) widest = std::max(widest, t->colWidth(c));
    for (int c = 4; c < 10; ++c) t->setColWidth(c, widest);
    for (int c = 0; c < kCols; ++c)
        if (g->colWidth(c) < t->colWidth(c)) g->setColWidth(c, t->colWidth(c));
}

// The description column takes the grid's free width; it never gives back
// room its texts need (the grid scrolls sideways instead).
void FreightExpensesScreen::showResult() {
    FlexGrid* g = grid();
    const int grp = grouping();
    // The last key column: groupings 0 to 3 have one key, 4 to 9 two, 10 and 11 three.
    const int d = grp <= 3 ? 0 : grp <= 9 ? 1 : 2;
    int s = 0;
    for (int c = 0; c <= 10; ++c) s += g->colWidth(c);
    const int room = g->widthTwips() - 400;
    // With room for 9600, columns adding up to 8000 and this one at 2000, the others take 6000 and
    // this one grows to 3600. When the columns already fill the room, nothing changes.
    if (s < room) g->setColWidth(d, room - (s - g->colWidth(d)));
    // The totals column has to follow, or its figures would no longer stand under those of the
    // grid.
    if (totals()) totals()->setColWidth(d, g->colWidth(d));
}

void FreightExpensesScreen::drillDown(int gridRow) {
    FreightRow row;
    // Headings and expense rows have no invoices of their own, so choosing one does nothing.
    if (!rowKeys(gridRow, &row)) return;
    const int col = grid()->colSel();
    // The freight and freight expense columns open the list with freight values; any other column
    // opens the plain invoice list.
    const bool freight = col == 7 || col == 8;
    QString title = grid()->textMatrix(gridRow, 0);
    for (int i = 1; i < keyCount(); ++i) title += QLatin1Char('/') + grid()->textMatrix(gridRow, i);
    // The statement uses the stored keys, not the cell texts, which may carry a description after
    // the code.
    const Lookup lookup{title, invoiceSql(row, freight)};
    if (freight) ShowInvoiceDrillDown(this, lookup, QStringLiteral("Frete"), QStringLiteral("Valor Frete"));
    else ShowInvoiceDrillDown(this, lookup, QString());
}

// ---------------------------------------------------------------------------
QString FreightExpensesScreen::printTitle() const {
    auto month = [](const MaskEdit* box) {
        const QString digits = box->value();
        // "032024" is printed as 3/2024; the conversion to a number drops the leading zero.
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    QString detail;
    if (perMonth() && expenseRows()) detail = u8(" DETALHADO POR PERÍODO E DESPESA DE FRETE");
    else if (perMonth()) detail = u8(" DETALHADO POR PERÍODO");
    else if (expenseRows()) detail = u8(" DETALHADO POR DESPESA DE FRETE");
    // The clamp keeps the index inside the twelve captions should no grouping be chosen.
    return QStringLiteral("DESPESAS DE FRETE- RESUMO POR: ") + u8(kCaptions[std::clamp(grouping(), 0, 11)]).toUpper() +
           " DE " + month(dates_->initial) + u8(" ATÉ ") + month(dates_->final) + detail;
}

void FreightExpensesScreen::printFilters(Report& r) {
    auto from = [](const CodeRange* c) { return c->cleaned(c->initial); };
    auto to = [](const CodeRange* c) { return c->cleaned(c->final); };
    r.lineAt({{1, u8("EMPRESA DE: ") + from(companies_) + u8(" ATÉ ") + to(companies_)},
              {26, u8("UF DE: ") + from(states_) + u8(" ATÉ ") + to(states_)},
              {46, u8("CLIENTE DE: ") + from(customers_.kinds) + "-" + from(customers_.codes) + u8(" ATÉ ") +
                       to(customers_.kinds) + "-" + to(customers_.codes)},
              {81, u8("REPRESENTANTE DE: ") + from(reps_) + u8(" ATÉ ") + to(reps_)},
              {118, u8("ROTA DE: ") + from(routes_) + u8(" ATÉ ") + to(routes_)}});
}

void FreightExpensesScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    QStringList keys;
    for (int i = 0; i < keyCount(); ++i) keys << g->textMatrix(0, i).trimmed().toUpper();
    // The keys take 64 characters, so the month starts at position 65 and the first figure at 73.
    // Each heading ends where its 13-character figure ends in printBody: 85, 99, 113, 127, 141 and
    // 155.
    r.line(PadRight(keys.join(QLatin1Char('\\')), 64) +
           (perMonth() ? u8("PERÍODO RECEITA BRUTA      IMPOSTOS      COMISSÃO         FRETE   DESP. FRETE  RECEITA LIQ.")
                       : u8("        RECEITA BRUTA      IMPOSTOS      COMISSÃO         FRETE   DESP. FRETE  RECEITA LIQ.")));
    // The type heading starts at 73 and "VALOR" ends at 141, over the expense lines that printBody
    // writes.
    if (expenseRows())
        r.line(QString(72, QLatin1Char(' ')) + QStringLiteral("DESPESA DE FRETE") + QString(48, QLatin1Char(' ')) +
               QStringLiteral("VALOR") + QString(14, QLatin1Char(' ')));
}

void FreightExpensesScreen::printBody(Report& r) {
    r.fixedHeaderLines = expenseRows() ? 10 : 11;
    FlexGrid* g = grid();
    auto figures = [](FlexGrid* x, int row) {
        QList<std::pair<int, QString>> items;
        // Six fields of 13 characters, 14 apart, from position 73 to 155; result rows and totals
        // share them so that they line up.
        for (int k = 0; k < 6; ++k) items.append({73 + 14 * k, AlignRight(x->textMatrix(row, 4 + k), 13)});
        return items;
    };
    // Skips the heading rows, two when expense rows are shown.
    for (int row = expenseRows() ? 2 : 1; row < g->rows(); ++row) {
        r.breakIfNeeded(1);
        if (!g->textMatrix(row, 7).trimmed().isEmpty()) {
            QStringList keys;
            for (int i = 0; i < keyCount(); ++i) keys << g->textMatrix(row, i).trimmed().toUpper();
            QList<std::pair<int, QString>> items{{1, PadRight(keys.join(QLatin1Char('\\')), 64)}};
            if (perMonth()) items.append({65, g->textMatrix(row, 3)});
            r.lineAt(items + figures(g, row));
        } else {
            // Position 129 is that of the fifth figure (73 + 14 * 4), so an expense's value stands
            // under the freight expense of its row.
            r.lineAt({{73, g->textMatrix(row, 10)}, {129, AlignRight(g->textMatrix(row, 8), 13)}});
        }
    }
    r.breakIfNeeded(1);
    r.line();
    r.setBold(true);
    FlexGrid* t = totals();
    // Row 0 of the totals grid holds headings, which the page already has.
    for (int row = 1; row < t->rows(); ++row) {
        r.breakIfNeeded(1, 1, true);
        r.lineAt(QList<std::pair<int, QString>>{{1, QStringLiteral("TOTAL GERAL")}} + figures(t, row));
    }
    // Bold stays on until it is switched off, so it is reset for whatever is printed next.
    r.setBold(false);
}

} // namespace kpx
