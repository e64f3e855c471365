/*
 * Runs a cross-tab of orders with a pair of columns per company and three total columns, and lets
 * the user drill into and print it. The filter options and ranges become one set of conditions,
 * used first to list the companies and then to read the figures. The company list fixes the column
 * layout in pivot_, the rows pass through walk_, which adds them up and calls back to write grid
 * rows, and the totals grid is written from the sums left in walk_. So listKeys must precede
 * fillResult, and fillResult must precede fillTotals. Printing reads the finished grids.
 */
#include "company_pivot_screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "database.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_run.h"
#include "order_drilldown.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Serves both as the view's column and as the alias the two statements return. CompanySlots reads
// the list under the same name, and a range declared with this column is treated as the company
// range.
const QString kCompany = QStringLiteral("EMPRESA");
} // namespace

RowNames::Named RepresentativeShortNames() { return {RowNames::Kind::Representative, NameMode::Short}; }

// Leaves groupColumn empty, which makes this a one-level summary: no bold group rows, and
// statement rows sorted by key and company.
PairPivotMode RepresentativeSummary() {
    return {.option = QStringLiteral("Representante"),
            .hint = u8("PV resumida por Representante."),
            .heading = QStringLiteral("Representante"),
            .keyColumn = QStringLiteral("REPRESENTANTE"),
            .keyName = RepresentativeShortNames(),
            .printSummary = u8(" - RESUMO POR: REPRESENTANTE")};
}
RowNames::Named NamesOf(RowNames::Kind kind) { return {kind}; }

CompanyPairPivotScreen::CompanyPairPivotScreen(const PairPivotSetup& setup, QWidget* parent)
    : QueryScreen(setup.screen, parent), pivotSetup_(setup) {
    addOrderDateRange();
    if (!setup.dateHintsFollowKind) {  // the registration texts whatever the choice
        dates_->spec.initialHint = [] { return u8("Informe a data de cadastro do pedido inicial. F2 - Consulta calendário."); };
        dates_->spec.finalHint = [] { return u8("Informe a data de cadastro do pedido final. F2 - Consulta calendário."); };
    }
    // ranges_ is filled in the order of setup.ranges, and later code pairs the two by index to
    // find a range's column and its print caption. Adding or skipping an entry in one of them
    // alone would filter the wrong column.
    for (const PairPivotRange& r : setup.ranges) {
        CodeRange& range = addCodeRange(r.spec);
        ranges_.push_back(&range);
        if (r.column == kCompany) companyRange_ = &range;
    }
    dateKind_ = &addOrderDateOptions();
    dateKind_->frame->setTitle(setup.dateFrame);
    dateKind_->spec.defaultIndex = setup.dateDefault;
    dateKind_->set(setup.dateDefault);
    // Without this group detail_ stays null and detailKind() answers 1, so the screen works in
    // values and mainSql leaves out the quantity sum.
    if (setup.detail)
        detail_ = &addOptions({.name = QStringLiteral("optDetalhe"),
                               .frame = QStringLiteral("Detalhe"),
                               .captions = {QStringLiteral("Quantidade"), QStringLiteral("Valor")},
                               .defaultIndex = 1,
                               .hints = {u8("PV em quantidade."), u8("PV em Valor.")},
                               .onChoice = [this](int) { updateMeasureHints(); }});
    valueKind_ = &addOrderMeasureOptions();
    valueKind_->frame->setTitle(setup.measureFrame);
    updateMeasureHints();
    value_ = &addOrderValueOptions(1);
    companies_ = &addOptions({.name = u8("optOpçãoEmp"),
                              .frame = QStringLiteral("Total"),
                              .captions = {QStringLiteral("Grupo"), QStringLiteral("Empresa")}});
    // The captions follow the order of setup.modes, so the chosen index is also the index mode()
    // uses. A new summary needs just an entry in that vector.
    OptionSpec summary{
        .name = QStringLiteral("optResumo"), .frame = QStringLiteral("Resumo"), .defaultIndex = setup.modeDefault};
    for (const PairPivotMode& m : setup.modes) {
        summary.captions << m.option;
        summary.hints << m.hint;
    }
    summary_ = &addOptions(summary);
    addStatusBoxes();
    setGridHint(setup.gridHint);
    finishLayout();
}

const PairPivotMode& CompanyPairPivotScreen::mode() const {
    // The clamp maps an index below zero to the first summary and one past the end to the last. It
    // needs at least one declared mode, since an empty vector would give it an upper limit of -1.
    return pivotSetup_.modes[size_t(std::clamp(summaryKind(), 0, int(pivotSetup_.modes.size()) - 1))];
}

// The measure's hints speak of values or of quantities by "Detalhe".
void CompanyPairPivotScreen::updateMeasureHints() {
    // The "Detalhe" group, whose choice callback leads here, is built before valueKind_, so the
    // pointer can still be null. The constructor calls this again once the measure group exists.
    if (!valueKind_) return;
    // A hint list shorter than the buttons is allowed: value() gives an empty string for a missing
    // index.
    const QStringList& hints = detailKind() == 1 ? pivotSetup_.valueHints : pivotSetup_.quantityHints;
    for (size_t i = 0; i < valueKind_->buttons.size(); ++i) valueKind_->buttons[i]->setProperty("kpxHint", hints.value(int(i)));
}

// ---------------------------------------------------------------------------
QString CompanyPairPivotScreen::dateColumn() const {
    return column(dateKind() == 1 ? QStringLiteral("DATAPREV") : QStringLiteral("DATACAD"));
}

// Both the company list and the main statement take their filter from here, so the columns found
// by the first match the companies returned by the second. A filter added to one statement alone
// would break that. PERMISSAOV stands in both FROM lists for the permission condition.
QString CompanyPairPivotScreen::conditions() const {
    SqlConditions where;
    where.value(dateColumn() + " >=", dates_->start()).value(dateColumn() + " <=", dates_->end());
    for (size_t i = 0; i < ranges_.size(); ++i)
        where.range(column(pivotSetup_.ranges[qsizetype(i)].column) + " ", ranges_[i]);
    return where.value(column(QStringLiteral("STATUS")) + " =", status_->code())
        .permitted(column(kCompany));
}

QString CompanyPairPivotScreen::companyListSql() const {
    // The grouping gives one row per company and the ordering is required by CompanyPivot::load,
    // which takes the last code shown as an upper bound when there are too many.
    return QStringLiteral("SELECT ") + column(kCompany) + " AS EMPRESA FROM " + pivotSetup_.view + ", PERMISSAOV " +
           conditions() + " GROUP BY " + column(kCompany) + " ORDER BY " + column(kCompany);
}

QString CompanyPairPivotScreen::mainSql(const QString& companyBound) const {
    static const char* qty[] = {"QTDPEDIDA", "QTDENTREGUE", "SALDOQTD"};
    static const char* val[][2] = {{"VALORPEDLIQ", "VALORPEDBRT"}, {"VALORENTLIQ", "VALORENTBRT"}, {"VALORSALLIQ", "VALORSALBRT"}};
    // The measure picks the row in both tables and net or gross picks the column of the second.
    // Measure 2 with gross, for example, sums SALDOQTD and VALORSALBRT. The clamp keeps an index
    // outside 0 to 2 from reading past the arrays.
    const int vk = std::clamp(valueKind(), 0, 2);
    const PairPivotMode& m = mode();
    const bool twoLevel = !m.groupColumn.isEmpty();
    QString keys = column(m.keyColumn) + " AS xParam";
    QString groupBy = column(m.keyColumn);
    if (twoLevel) {
        // The group code must stay the third selected column, because the two-level ORDER BY
        // refers to columns by position.
        keys += ", " + column(m.groupColumn) + " AS xParam1";
        groupBy += ", " + column(m.groupColumn);
    }
    // Positions 1, 2 and 3 are company, key and group. "3,2,1" therefore sorts by group, key and
    // company, and "2,1" by key and company, which brings the companies of one grid row together
    // for the walk. Inserting a column before these would change the sort without an error.
    return QStringLiteral("SELECT ") + column(kCompany) + " AS EMPRESA, " + keys + ", COUNT(DISTINCT " +
           column(QStringLiteral("PEDIDO")) + ") AS NUMPEDIDOS" +
           (pivotSetup_.detail ? ", SUM(" + column(QLatin1String(qty[vk])) + ") AS SALDOQUANT" : QString()) + ", SUM(" +
           column(QLatin1String(val[vk][net() ? 0 : 1])) + ") AS VALORSALDO  FROM " + pivotSetup_.view + ", PERMISSAOV " +
           conditions() + companyBound + " GROUP BY " + column(kCompany) + ", " + groupBy + " ORDER BY " +
           (twoLevel ? QStringLiteral("3,2,1") : QStringLiteral("2,1"));
}

// ---------------------------------------------------------------------------
int CompanyPairPivotScreen::listKeys() {
    // Sets the column layout for the whole run; the grid sizes, the headings and the bound of the
    // main statement are taken from pivot_ afterwards.
    pivot_.load(companyListSql());
    return pivot_.count();
}

// Writes a cell, its column widened to `measure` (the text itself when null).
void CompanyPairPivotScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, bool bold,
                                 const QString& measure) {
    WriteCell(g, this, row, col, alignment, text, bold, measure);
}

void CompanyPairPivotScreen::writeHeadings(FlexGrid* g, bool result) {
    const int n = pivot_.count();
    if (result) {
        put(g, 0, 0, QStringLiteral("Código"), 1, false, {});
        put(g, 0, 1, mode().heading, 1, false, {});
    }
    for (int k = 0; k < n; ++k) {
        // The second column of a pair is sized for this text although pairHeading is what gets
        // written. Code "03" gives " Empresa 3", as toInt drops the leading zero.
        const QString number = QStringLiteral(" Empresa ") + QString::number(pivot_.code(k).trimmed().toInt());
        put(g, 0, pivot_.companyCol(k), pivot_.heading(k), 1, false, {});
        put(g, 0, pivot_.companyCol(k, 1), pivotSetup_.pairHeading, 1, false, number);
    }
    put(g, 0, pivot_.totalCol(), QStringLiteral("Total"), 1, false, {});
    // Row 1 is sized for the value headings whatever the detail.
    const bool quantities = detailKind() == 0;
    const QString measure = quantities ? QStringLiteral("Qtd. Itens") : QStringLiteral("Valor Cart.");
    const QString average = !quantities ? u8("Valor Médio Ped.")
                            : result    ? pivotSetup_.quantityAverageHeading
                                        : u8("Qtd. Média Ped.");
    const int r = appendRow(g);
    for (int k = 0; k < n; ++k) {
        put(g, r, pivot_.companyCol(k, 0), QStringLiteral("Nro. Pedidos"), 6, false, {});
        put(g, r, pivot_.companyCol(k, 1), measure, 6, false, QStringLiteral("Valor Cart."));
    }
    put(g, r, pivot_.totalCol(0), QStringLiteral("Nro. Pedidos"), 6, false, {});
    put(g, r, pivot_.totalCol(1), measure, 6, false, QStringLiteral("Valor Cart."));
    put(g, r, pivot_.totalCol(2), average, 6, false, u8("Valor Médio Ped."));
}

// A row's figures; a bold (group) row is sized with room for the bold face.
void CompanyPairPivotScreen::writeFigures(FlexGrid* g, int row, const std::vector<PivotCell>& cells,
                                          const PivotCell& total, bool bold) {
    auto figure = [&](int col, const QString& text) {
        // Bold text is measured with two more digits: 125 is sized as 12599. An empty measure
        // makes the cell's own text the measure.
        put(g, row, col, text, 7, bold, bold ? text + QStringLiteral("99") : QString());
    };
    // `cells` must hold an entry for each company slot; walk_ is reset with the same count before
    // its vectors are passed here.
    for (int k = 0; k < pivot_.count(); ++k) {
        figure(pivot_.companyCol(k, 0), FormatWhole(cells[size_t(k)].orders));
        figure(pivot_.companyCol(k, 1), FormatWhole(cells[size_t(k)].value));
    }
    figure(pivot_.totalCol(0), FormatWhole(total.orders));
    figure(pivot_.totalCol(1), FormatWhole(total.value));
    // Worked out from the row's sums, not by averaging the companies: 100 in 1 order and 800 in 3
    // orders are passed on as 900 over 4 orders.
    figure(pivot_.totalCol(2), FormatWhole(PerOrder(total.value, total.orders)));
}

void CompanyPairPivotScreen::fillResult() {
    const int n = pivot_.count();
    const PairPivotMode& m = mode();
    const bool twoLevel = !m.groupColumn.isEmpty();
    // Clears the previous run's sums and sets the number of companies, so it must come before the
    // first row is walked and after pivot_ is loaded.
    walk_.reset(n, twoLevel);
    resetGrid(grid(), pivot_.cols());
    writeHeadings(grid(), true);

    // Whichever measure is chosen lands in PivotCell::value, so the adding and writing code is the
    // same for both. SALDOQUANT is asked for only when detailKind() is 0, which needs the detail
    // group that also puts that column in the statement.
    const QString measure = detailKind() == 1 ? QStringLiteral("VALORSALDO") : QStringLiteral("SALDOQUANT");
    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    const QString room(10, QLatin1Char(' '));
    auto name = [&](const std::optional<RowNames::Named>& named, int r, const QString& code, bool bold) {
        if (!named) {
            put(grid(), r, 1, QString(), 1, bold, bold ? room : QString());
            return;
        }
        // The write runs after this lambda has returned, so it captures the row, the weight and
        // the padding by value. The row number must still point to the same row then: rows may be
        // appended meanwhile, not inserted above.
        later.add(*named, code, RowNames::Later::Write([this, r, bold, room](const QString& name) {
            put(grid(), r, 1, name, 1, bold, bold ? name + room : QString());
        }));
    };
    // Both callbacks capture this function's locals by reference yet are stored in the member
    // walk_. They may run only while fillResult is active, and the next run replaces them.
    walk_.writeRow = [&] {
        const QString code = walk_.key().trimmed();
        const int r = appendRow(grid());
        put(grid(), r, 0, code, 1, false, {});
        name(m.keyName, r, code, false);
        writeFigures(grid(), r, walk_.row, walk_.rowTotal, false);
    };
    walk_.writeGroup = [&] {
        const QString code = walk_.group().trimmed();
        // The bold weight is more than looks: drillDownSql recognises a group row by the bold face
        // of column 0.
        const int r = appendRow(grid(), true);
        put(grid(), r, 0, code, 1, true, code + room);
        name(m.groupName, r, code, true);
        writeFigures(grid(), r, walk_.groupCells, walk_.groupTotal, true);
    };
    FillThenWriteNames(later, grid(), [&] {
        // With more companies than slots the bound drops the ones without a column, so the row
        // totals and the grand total cover just the companies shown. Otherwise the clause is
        // empty.
        Recordset rs = Session.db().openRecordset(mainSql(pivot_.boundClause(column(kCompany))));
        WalkRecordset(walk_, rs, [&] {
            // The keys go to the walk before the figures, so that a change of key is known before
            // the new amount is added. A one-level summary passes an empty group.
            walk_.next(rs.text(QStringLiteral("xParam")), twoLevel ? rs.text(QStringLiteral("xParam1")) : QString());
            PivotCell c;
            c.orders = rs.integer(QStringLiteral("NUMPEDIDOS"));
            c.value = rs.money(measure);
            // slotOf compares codes exactly, so the company text goes in untrimmed, just as the
            // list statement delivered it.
            walk_.add(pivot_.slotOf(rs.text(kCompany)), c);
        });
    });
}

void CompanyPairPivotScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, pivot_.cols());
    // Copied before the headings and figures are put, so the totals start from the result grid's
    // widths, and long totals can still widen their columns.
    copyWidthsToTotals();
    writeHeadings(t, false);
    const int r = appendRow(t);
    put(t, r, 1, QStringLiteral("Total Geral"), 1, false, {});
    // Uses the sums the walk gathered while the result was filled; no further statement is run, so
    // the totals agree with the rows.
    writeFigures(t, r, walk_.companies, walk_.grand, false);
    // More companies than column groups: the first ten are shown, say so.
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

void CompanyPairPivotScreen::showResult() {
    if (!groupOnly()) return;
    // The columns are hidden, not removed, so companyCol and totalCol stay valid in group mode.
    // Both grids are treated alike to keep the totals under their columns.
    pivot_.hideCompanyColumns(grid());
    pivot_.hideCompanyColumns(totals());
}

// ---------------------------------------------------------------------------
// A row is drilled on its own code and the screen's other ranges; a group
// row of a two-level summary on the group's code.
QString CompanyPairPivotScreen::drillDownSql(int row) const {
    const PairPivotMode& m = mode();
    // In a one-level summary groupColumn is empty and the font is not consulted. In a two-level
    // one a bold row is searched by group code, the others by key code.
    const bool groupRow = !m.groupColumn.isEmpty() && grid()->cellFontBoldAt(row, 0);
    const QString keyColumn = groupRow ? m.groupColumn : m.keyColumn;
    SqlConditions c(SqlConditions::Bare);
    c.value(dateColumn() + " >=", dates_->start())
        .value(dateColumn() + " <=", dates_->end())
        .value(column(keyColumn) + " =", grid()->textMatrix(row, 0));
    size_t company = 0;
    for (size_t i = 0; i < ranges_.size(); ++i) {
        const QString& name = pivotSetup_.ranges[qsizetype(i)].column;
        // The company range is held back and added after the loop. The range on the row's own
        // column is dropped, because the equality above already narrows that column to one code.
        if (name == kCompany) company = i;
        else if (name != keyColumn) c.range(column(name) + " ", ranges_[i]);
    }
    c.range(column(pivotSetup_.ranges[qsizetype(company)].column) + " ", ranges_[company])
        .value(column(QStringLiteral("STATUS")) + " =", status_->code());
    return OrderListSql(pivotSetup_.view, c);
}

void CompanyPairPivotScreen::drillDown(int row) { drillOrders(row, drillDownSql(row)); }

// ---------------------------------------------------------------------------
PairLayout CompanyPairPivotScreen::printLayout() const {
    // Headings and body both build their layout here from the current options, so the printed
    // columns line up as long as the options stay unchanged between the two.
    PairLayout layout;
    layout.group = groupOnly();
    layout.values = detailKind() == 1;
    layout.codeWidth = pivotSetup_.codeWidth;
    return layout;
}

// The parts are joined without separators, so each suffix, printSummary included, must bring its
// own leading blank or dash. A forecast run by company may end in " POR DATA PREVISTA - POR
// EMPRESA - RESUMO POR: REPRESENTANTE" before the status suffix.
QString CompanyPairPivotScreen::printTitle() const {
    return pivotSetup_.printTitle +
           (dateKind() == 1 ? QStringLiteral(" POR DATA PREVISTA") : QStringLiteral(" POR DATA DE CADASTRO")) +
           (groupOnly() ? QStringLiteral(" - NO GRUPO") : QStringLiteral(" - POR EMPRESA")) + mode().printSummary +
           status_->titleSuffix();
}

void CompanyPairPivotScreen::printFilters(Report& r) {
    static const char* values[] = {"OPÇÕES: VALOR TOTAL", "OPÇÕES: VALOR FATURADO", "OPÇÕES: SALDO"};
    static const char* quantities[] = {"OPÇÕES: QTD. TOTAL", "OPÇÕES: QTD. FATURADA", "OPÇÕES: SALDO"};
    const int measure = std::clamp(valueKind_->checked(), 0, 2);
    const QString options = u8(detailKind() == 1 ? values[measure] : quantities[measure]);
    const QString netText = net() ? u8("- LÍQUIDO") : u8("- BRUTO");
    // The period is put in first, so the list is never empty and items.back() below is valid even
    // without ranges.
    QList<std::pair<int, QString>> items{
        {1, u8("PERÍODO: ") + dates_->startShown() + u8(" ATÉ ") + dates_->endShown()}};
    for (size_t i = 0; i < ranges_.size(); ++i) {
        const PairPivotRange& spec = pivotSetup_.ranges[qsizetype(i)];
        items.append({spec.printColumn, spec.printCaption + ranges_[i]->fromText() + u8(" ATÉ ") + ranges_[i]->toText()});
    }
    // Column 0 joins the options to the last filter item, as in "... ATÉ 5   OPÇÕES: SALDO -
    // BRUTO", with the net or gross text whatever the detail. With a column of their own, the net
    // or gross text is added only for values, as the quantity sums do not depend on it.
    if (pivotSetup_.optionsColumn == 0) {
        items.back().second += QStringLiteral("   ") + options + QStringLiteral(" ") + netText;
    } else {
        items.append({pivotSetup_.optionsColumn, options});
        if (detailKind() == 1) items.append({pivotSetup_.netColumn, netText});
    }
    r.lineAt(items);
}

void CompanyPairPivotScreen::printHeadings(Report& r) { PrintPairHeadings(r, printLayout(), grid()); }

void CompanyPairPivotScreen::printBody(Report& r) {
    // The lines are taken from the two grids, so both must be filled before printing. The lambda
    // holds its own copy of the layout.
    const PairLayout layout = printLayout();
    // A two-level summary ends with a group row and its empty line: no
    // further empty line before the totals.
    PrintPivotRows(
        r, grid(), totals(), [layout](FlexGrid* g, int row, bool totalsRow) { return PairLines(layout, g, row, totalsRow); },
        mode().groupColumn.isEmpty());
}

} // namespace kpx
