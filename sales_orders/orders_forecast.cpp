/*
 * Sets the open and delivered quantities of orders against the sales quota, by family, by product
 * or by product within family, with a pair of columns per company and four for the group. listKeys
 * loads the companies that become columns, and fillResult depends on them. It first reads the
 * order quantities into a hash, then walks the quota statement and joins each record with its
 * entry. The walk also builds the sums that fillTotals shows, and printing reads the finished
 * grids. The family kind chosen on screen switches both statements to another pair of views.
 */
#include "orders_forecast.h"

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "msgbox.h"
#include "pivot_print.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The lead is the 16 characters of the code, 3 for " - " and 40 for the name, as printLines builds
// it. A block is two cells, open and delivered, of 12 each.
const int kLead = 59, kCell = 12, kBlock = 24;
// Codes are blank-padded: trailing blanks do not count.
QString codeKey(const QString& s) { return TrimTrailingBlanks(s); }
// Joins record and quantity: readQuantities stores under this key and fillResult looks up by it,
// so both must pass the same parts. In the one-level summaries the family is empty, and company
// "01 " with key "A " gives "01", tab, "A", tab.
QString quantityKey(const QString& company, const QString& key, const QString& family) {
    return codeKey(company) + QLatin1Char('\t') + codeKey(key) + QLatin1Char('\t') + codeKey(family);
}
} // namespace

OrdersForecastScreen::OrdersForecastScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConVenFai"),
                        .title = u8("Pedidos por Produtos x Previsão"),
                        .menuName = QStringLiteral("mnuConVenFai")},
                  parent) {
    addOrderDateRange();
    // No order-date option here: always the registration day.
    dates_->spec.initialHint = [] { return u8("Informe a data de cadastro do pedido inicial. F2 - Consulta calendário."); };
    dates_->spec.finalHint = [] { return u8("Informe a data de cadastro do pedido final. F2 - Consulta calendário."); };
    // The range takes the address of kind_ before kind_ is bound. Binding has to wait until the
    // options exist too, because it receives both.
    families_ = &addCodeRange(FamilyKind::following(&kind_));
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companyRange_ = &addCodeRange(companies);
    kind_.bind(addOptions(FamilyKind::optionSpec()), *families_);
    // Family, product, both: the titles in printTitle follow the same order.
    summary_ = &addOptions(FamilySummaryOptionSpec(
        {u8("PV resumida por Família."), u8("PV resumida por Produto."), u8("PV resumida por Família/Produto.")}));
    companies_ = &addOptions({.name = u8("optOpçãoEmp"),
                              .frame = QStringLiteral("Total"),
                              .captions = {QStringLiteral("Grupo"), QStringLiteral("Empresa")}});
    setGridHint(u8("Consultando a previsão de vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// The view with the quota, whose rows cover a period from DATAINI to DATAFIN.
QString OrdersForecastScreen::view() const {
    return kind_.pick(QStringLiteral("VIEWPVGFAMILIAITEM"), QStringLiteral("VIEWPVGCOMCITEM"));
}

// The view of the orders themselves, by registration day and with the TIPO that tells open from
// delivered. It must pair with view() for the same family kind, or quantities and quotas would not
// match.
QString OrdersForecastScreen::orderView() const {
    return kind_.pick(QStringLiteral("VIEWPVFAMILIAITEM"), QStringLiteral("VIEWPVCOMCITEM"));
}

// Shared by the company list and the main statement, so the columns and the rows come from the
// same selection. A row counts only if its whole period lies within the dates: from 10 March to 20
// April, a row for 1 to 31 March is left out because it begins too early.
QString OrdersForecastScreen::conditions() const {
    const QString v = view();
    return SqlConditions()
        .value(v + ".DATAINI >=", dates_->start())
        .value(v + ".DATAFIN <=", dates_->end())
        .range(v + ".FAMILIA ", families_)
        .range(v + ".EMPRESA ", companyRange_)
        .permitted(v + ".EMPRESA");
}

// Grouping gives each company once, in code order, which is the order in which the pivot receives
// them.
QString OrdersForecastScreen::companyListSql() const {
    const QString v = view();
    return QStringLiteral(" SELECT ") + v + ".EMPRESA AS EMPRESA FROM " + v + ", PERMISSAOV " + conditions() +
           " GROUP BY " + v + ".EMPRESA " + " ORDER BY " + v + ".EMPRESA ";
}

// Used in both the select list and the GROUP BY of quantitiesSql, so the two cannot differ.
QString OrdersForecastScreen::keyColumns() const {
    switch (std::clamp(summaryKind(), 0, 2)) {
    case SummaryFamily: return QStringLiteral("FAMILIA");
    case SummaryProduct: return QStringLiteral("COD_ITEM");
    default: return QStringLiteral("COD_ITEM, FAMILIA");
    }
}

// The aliases xParamEmp, xParam and xParam1 are what fillResult reads, whatever the summary.
// companyBound is appended straight after the conditions, so it must be empty or a fragment that
// continues them. The company sorts last, which brings the companies of one key together for the
// walk to build a single row.
QString OrdersForecastScreen::mainSql(const QString& companyBound) const {
    const QString v = view();
    const QString sums = QStringLiteral(" SUM(") + v + ".QUANTIDADE) AS QUANTIDADE, " + " SUM(" + v + ".COTA)       AS COTA " +
                         " FROM " + v + ", PERMISSAOV ";
    switch (std::clamp(summaryKind(), 0, 2)) {
    case SummaryFamily:
        return QStringLiteral(" SELECT ") + v + ".EMPRESA  as xParamEmp, " + " " + v + ".FAMILIA         as xParam, " + sums +
               conditions() + companyBound + " GROUP BY " + v + ".EMPRESA," + "          " + v + ".FAMILIA" + " ORDER BY 2,1 ";
    case SummaryProduct:
        return QStringLiteral(" SELECT ") + v + ".EMPRESA  as xParamEmp, " + " " + v + ".COD_ITEM        as xParam, " + sums +
               conditions() + companyBound + " GROUP BY " + v + ".EMPRESA, " + "          " + v + ".COD_ITEM " +
               " ORDER BY 2,1 ";
    // Sorted by family, product, company, so that the products of a family follow one another and
    // the family can be closed with its own row.
    default:
        return QStringLiteral(" SELECT ") + v + ".EMPRESA  as xParamEmp, " + " " + v + ".COD_ITEM        as xParam," + " " + v +
               ".FAMILIA         as xParam1," + sums + conditions() + companyBound + " GROUP BY " + v + ".EMPRESA, " +
               "          " + v + ".COD_ITEM, " + "          " + v + ".FAMILIA " + " ORDER BY 3,2,1 ";
    }
}

// Every company and group at once: the quantities are only ever read for
// the companies and groups the main statement gives, so the wider set of
// rows changes no figure.
QString OrdersForecastScreen::quantitiesSql(const QString& companyBound) const {
    const QString keys = keyColumns();
    // The columns stand without a view name because just one view is read; companyBound must then
    // be built on plain EMPRESA. TIPO is part of the grouping, so one key can give two rows, one
    // open and one delivered.
    return QStringLiteral(" SELECT EMPRESA, ") + keys + ", TIPO, SUM(QUANTIDADE) AS QUANTIDADE FROM " + orderView() +
           SqlConditions()
               .value(QStringLiteral("DATACAD >="), dates_->start())
               .value(QStringLiteral("DATACAD <="), dates_->end())
               .range(QStringLiteral("EMPRESA "), companyRange_)
               .is(QStringLiteral("TIPO IN ('A', 'E')")) +
           companyBound + " GROUP BY EMPRESA, " + keys + ", TIPO ";
}

// ---------------------------------------------------------------------------
int OrdersForecastScreen::listKeys() {
    // Must run before fillResult, which takes the number of columns and the company bound from
    // pivot_.
    pivot_.load(companyListSql());
    return pivot_.count();
}

void OrdersForecastScreen::readQuantities() {
    // Emptied first, so that no quantity of an earlier run is added to this one.
    quantities_.clear();
    const bool twoLevel = summaryKind() == SummaryFamilyProduct;
    // In the two-level summary the product is the key and the family comes as the third part;
    // FAMILIA is not asked for in the product summary, where the statement does not select it.
    const QString keyColumn = summaryKind() == SummaryFamily ? QStringLiteral("FAMILIA") : QStringLiteral("COD_ITEM");
    Recordset rs = Session.db().openRecordset(quantitiesSql(pivot_.boundClause(QStringLiteral("EMPRESA"))));
    for (; !rs.eof(); rs.moveNext()) {
        // The [] operator creates an empty cell at the first row of a key, and the second row
        // finds it again. A row of type A with 30 and one of type E with 50 end as open 30 and
        // delivered 50 in one cell.
        ForecastCell& c = quantities_[quantityKey(rs.text(QStringLiteral("EMPRESA")), rs.text(keyColumn),
                                                  twoLevel ? rs.text(QStringLiteral("FAMILIA")) : QString())];
        const Currency q = rs.money(QStringLiteral("QUANTIDADE"));
        // The statement admits types A and E alone, so whatever is not A is delivered. Padding is
        // cut before the comparison.
        if (codeKey(rs.text(QStringLiteral("TIPO"))) == QLatin1String("A")) c.open += q;
        else c.delivered += q;
    }
    rs.close();
}

// Measures the given measure, or the text itself when that is null, and writes the text.
void OrdersForecastScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure) {
    PrepareCell(g, this, row, col, alignment, measure.isNull() ? text : measure);
    g->setTextMatrix(row, col, text);
}

// Serves both grids. The totals leave the first two headings blank, and everything from the first
// company column on is the same, which keeps the two grids aligned.
void OrdersForecastScreen::writeHeadings(FlexGrid* g, bool result) {
    const int n = pivot_.count();
    if (result) {
        put(g, 0, 0, QStringLiteral("Código"), Align::Left);
        put(g, 0, 1, FamilySummaryCaption(summaryKind()), Align::Left, u8("Família/Produto"));
    }
    for (int k = 0; k < n; ++k) {
        put(g, 0, pivot_.companyCol(k), pivot_.heading(k), Align::Left);
        put(g, 0, pivot_.companyCol(k, 1), QStringLiteral("(em qtd.)"), Align::Left,
            QStringLiteral(" Empresa ") + QString::number(pivot_.code(k).trimmed().toInt()));
    }
    put(g, 0, pivot_.totalCol(), QStringLiteral("Grupo"), Align::Left);
    const int r = appendRow(g);
    for (int k = 0; k < n; ++k) {
        put(g, r, pivot_.companyCol(k, 0), QStringLiteral("Aberto"), Align::RightTop);
        put(g, r, pivot_.companyCol(k, 1), QStringLiteral("Entregue"), Align::RightTop);
    }
    // Same order as the last four values of figures(); the two lists must change together.
    const QStringList group{QStringLiteral("Aberto"), QStringLiteral("Entregue"), QStringLiteral("Cota Venda"),
                            QStringLiteral("Atend.")};
    for (int i = 0; i < group.size(); ++i) put(g, r, pivot_.totalCol(i), group[i], Align::RightTop);
}

// Per company open and delivered; the group's open, delivered, quota and
// attendance (delivered x 100 / quota; 0 without a quota; never capped).
QStringList OrdersForecastScreen::figures(const std::vector<ForecastCell>& cells, const ForecastCell& total) const {
    // Gives the values in grid order from column 2 on, so callers can write them one after
    // another. Three companies give 3 x 2 + 4 = 10 values, for columns 2 to 11. cells must hold at
    // least as many entries as the pivot has companies.
    QStringList out;
    for (int k = 0; k < pivot_.count(); ++k) out << FormatWhole(cells[size_t(k)].open) << FormatWhole(cells[size_t(k)].delivered);
    // Delivered 150 against a quota of 120 shows 125 as attendance.
    out << FormatWhole(total.open) << FormatWhole(total.delivered) << FormatWhole(total.quota)
        << FormatWhole(Percent(total.delivered, total.quota));
    return out;
}

// Fills the grid in one pass over the main statement, with the walk calling back whenever a row or
// a family is complete.
void OrdersForecastScreen::fillResult() {
    const int n = pivot_.count();
    const bool twoLevel = summaryKind() == SummaryFamilyProduct;
    resetGrid(grid(), pivot_.cols());
    writeHeadings(grid(), true);
    const QString bound = pivot_.boundClause(view() + QStringLiteral(".EMPRESA"));
    // The quantities must be in the hash before the main statement is walked, since each of its
    // records looks its own up.
    readQuantities();

    walk_.start(summaryKind(), n);
    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    // The row goes in with an empty name, and its row number is noted in later so the name can be
    // filled in at the end.
    walk_.writeRow = [this, &later] {
        const int r = WriteFamilyRow(grid(), this, walk_.key(), QString(), figures(walk_.row, walk_.rowTotal), false);
        WriteFamilyNameLater(later, grid(), this, r, walk_.rowNamed(kind_, NameMode::Short), walk_.key(), false);
    };
    // The same for the family row, from the sums the walk keeps for the group; the final true
    // tells it from an ordinary row.
    walk_.writeGroup = [this, &later] {
        const int r =
            WriteFamilyRow(grid(), this, walk_.group(), QString(), figures(walk_.groupCells, walk_.groupTotal), true);
        WriteFamilyNameLater(later, grid(), this, r, walk_.groupNamed(kind_, NameMode::Short), walk_.group(), true);
    };
    FillThenWriteNames(later, grid(), [&] {
        Recordset rs = Session.db().openRecordset(mainSql(bound));
        for (; !rs.eof(); rs.moveNext()) {
            // The walk must see the record before its figures are added, so that a change of key
            // is noticed before add() puts anything into the new row.
            walk_.nextRecord(rs);
            const QString company = rs.text(QStringLiteral("xParamEmp"));
            // value() returns an empty cell for an unknown key and adds nothing to the hash. A
            // quota without orders thus shows 0 open and 0 delivered. Orders without a record in
            // the main statement do not appear, as this loop is what makes the rows.
            ForecastCell c = quantities_.value(quantityKey(company, rs.text(QStringLiteral("xParam")),
                                                           twoLevel ? rs.text(QStringLiteral("xParam1")) : QString()));
            c.quota = rs.money(QStringLiteral("COTA"));
            walk_.add(pivot_.slotOf(company), c);
        }
        rs.close();
        // No further record announces the end of the last row, so the walk is told here, while
        // both callbacks are still set.
        walk_.finish();
    });
    // The callbacks refer to the local later, which ends with this method; left in place they
    // would point to a dead object.
    walk_.writeRow = nullptr;
    walk_.writeGroup = nullptr;
}

// Takes the company sums and the grand total from the walk of the last fillResult; nothing is read
// from the database again.
void OrdersForecastScreen::fillTotals() {
    walk_.writeRow = nullptr;
    walk_.writeGroup = nullptr;
    FlexGrid* t = totals();
    resetGrid(t, pivot_.cols());
    copyWidthsToTotals();
    writeHeadings(t, false);
    const int r = appendRow(t);
    put(t, r, 1, QStringLiteral("Total Geral"), Align::Left);
    const QStringList values = figures(walk_.companies, walk_.grand);
    // Column 0 stays empty and column 1 holds the label, so the figures start at 2, as in the
    // result grid.
    for (int i = 0; i < values.size(); ++i) put(t, r, 2 + i, values[i], Align::Right);
    // More companies than column pairs: the first ten are shown, say so.
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

// The company columns are hidden, not removed. Column numbers stay the same, and printing can
// still count from the last column.
void OrdersForecastScreen::showResult() {
    if (!groupOnly()) return;
    pivot_.hideCompanyColumns(grid());
    pivot_.hideCompanyColumns(totals());
}

// ---------------------------------------------------------------------------
QString OrdersForecastScreen::printTitle() const {
    // Indexed by summary kind; the clamp keeps an unset or out-of-range choice inside the three
    // entries.
    static const char* const summary[] = {"- RESUMO POR : FAMÍLIA", "- RESUMO POR : PRODUTO", "- RESUMO POR : FAMÍLIA/PRODUTO"};
    return Compose({{1, u8("PREVISÃO DE VENDA POR FAMÍLIA DE")},
                    {37, kind_.pick(QStringLiteral(" VENDAS"), QStringLiteral(" MATERIAIS"))},
                    {44, groupOnly() ? QStringLiteral("- NO GRUPO") : QStringLiteral("- POR EMPRESA")},
                    {58, u8(summary[std::clamp(summaryKind(), 0, 2)])}});
}

void OrdersForecastScreen::printFilters(Report& r) {
    r.lineAt({{1, u8("PERÍODO DE: ") + dates_->startShown() + u8(" ATÉ ") + dates_->endShown()},
              {43, u8("FAMÍLIA DE: ") + families_->fromText() + u8(" ATÉ ") + families_->toText()},
              {85, u8("EMPRESA: ") + companyRange_->fromText() + u8(" ATÉ ") + companyRange_->toText()}});
}

void OrdersForecastScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    const QString lead = PadRight(g->textMatrix(0, 1).trimmed().toUpper(), kLead);
    if (groupOnly()) {
        // ABERTO ends 60 characters after the lead: the 48 blanks printLines leaves, plus one cell
        // of 12. The other three headings end 12 apart in the same way.
        r.line(lead + QStringLiteral("                                        TOTAL         ABERTO    ENTREGUE  COTA VENDA      ATEND."));
        return;
    }
    const int cols = g->cols();
    QStringList names, headings;
    // Steps through the pairs from column 2. After the companies come two more blocks, open with
    // delivered and quota with attendance, so three companies give five.
    for (int c = 2; c < cols; c += 2) {
        names << PadRight(QStringLiteral("      ") + g->textMatrix(0, c).trimmed(), kBlock);
        headings << AlignRight(g->textMatrix(1, c).trimmed().toUpper(), kCell) +
                        AlignRight(g->textMatrix(1, c + 1).trimmed().toUpper(), kCell);
    }
    for (const QString& l : WrapBlocks(lead, names, kLead)) r.line(l);
    // Four blocks fit on a line. Rows that wrap repeat the open and delivered pairs beneath the
    // first four, so these headings serve the later lines too.
    r.line(QString(kLead, QLatin1Char(' ')) + headings.mid(0, 4).join(QString()));
    // More than four pairs: the quota and attendance headings again, where
    // a row's last line holds them.
    if (headings.size() > 4) {
        const int companies = pivot_.count();
        // Counted from 0, the quota block is number companies + 1, and the remainder by 4 is its
        // place on its line. With three companies, block 4 stands right after the lead; with six,
        // block 7 stands after three others, at 59 + 72 = 131 blanks.
        r.line(QString(kLead + kBlock * ((companies + 1) % 4), QLatin1Char(' ')) + headings.last());
    }
}

// Both forms of the lead are meant to be kLead wide, the totals with the label alone, so that the
// figures of rows and totals line up.
QStringList OrdersForecastScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    const QString lead = totalsRow ? PadRight(g->textMatrix(row, 1).trimmed().toUpper(), kLead)
                                   : PadRight(g->textMatrix(row, 0).trimmed(), 16) + QStringLiteral(" - ") +
                                         PadRight(g->textMatrix(row, 1).trimmed(), 40);
    const int cols = g->cols();
    if (groupOnly()) {
        QString line = lead + QString(48, QLatin1Char(' '));
        // The last four columns are the group's, however many companies are hidden before them.
        for (int c = cols - 4; c < cols; ++c) line += AlignRight(g->textMatrix(row, c).trimmed(), kCell);
        return {line};
    }
    QStringList blocks;
    for (int c = 2; c + 1 < cols; c += 2)
        blocks << AlignRight(g->textMatrix(row, c).trimmed(), kCell) + AlignRight(g->textMatrix(row, c + 1).trimmed(), kCell);
    return WrapBlocks(lead, blocks, kLead);
}

void OrdersForecastScreen::printBody(Report& r) {
    PivotRowsSpec spec;
    // The blank line before the totals is asked for in the one-level summaries and not in the
    // family and product one.
    spec.blankBeforeTotals = summaryKind() != SummaryFamilyProduct;
    PrintPivotRows(
        r, grid(), totals(), [this](FlexGrid* g, int row, bool totalsRow) { return printLines(g, row, totalsRow); }, spec);
}

} // namespace kpx
