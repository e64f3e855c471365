/*
 * Builds a cross table of quota quantity against ordered quantity, with a pair of columns for the
 * row's total and a pair for each representative. listKeys loads the representatives into pivot_,
 * which fixes the column slots; fillResult runs the main query bound to those slots and feeds its
 * records to walk_, whose callbacks write the rows; fillTotals shows the sums left in walk_. The
 * three therefore depend on running in that order. The date option chooses the view behind the
 * result and behind the representative and month lists, and printing reads the filled grids
 * instead of querying again.
 */
#include "rep_family_quota.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "family_kind.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "item_search.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_print.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

#include <QCheckBox>

namespace kpx {

namespace {
// Print widths in characters: the row's lead text, one figure and one representative's heading. A
// heading spans a quota and an order figure, so kHeading has to stay twice kCell.
const int kLead = 45, kCell = 11, kHeading = 22;
// The row's total pair comes first, then each representative's.
int repCol(int k, int m = 0) { return 4 + 2 * k + m; }
} // namespace

RepFamilyQuotaScreen::RepFamilyQuotaScreen(QWidget* parent)
    : QueryScreen(
          Setup{
              .formName = QStringLiteral("frmConVenRcv"),
              .title = u8("Acompanhamento Pedidos x Cotas de Vendas por Família de Vendas ou Produto x Representante"),
              .menuName = QStringLiteral("mnuConVenRcv")},
          parent) {
    // The pick lists follow the view of the date option; the final month's
    // list gives the periods' last months.
    DateRangeSpec months = MonthRangeSpec(u8("Mês"));
    // Given as a function and not as finished text: view() reads dateKind_, which is still null at
    // this point and which the user can change later.
    months.pickSql = [this] { return periodPickSql(false); };
    months.finalPickSql = [this] { return periodPickSql(true); };
    addDateRange(months);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    representatives_ = &addCodeRange(FinalCheckedRepresentativeRangeSpec([this] { return representativePickSql(); }));
    families_ = &addCodeRange(SalesFamilyRangeSpec());
    products_ = &addCodeRange(ProductRangeSpec());
    // "Limpar" keeps the product range: its defaults follow what is typed.
    dates_->final->installEventFilter(this);  // F2: the list of last months
    for (QLineEdit* box : {products_->initial, products_->final}) {
        // textChanged fires for typed text and for text set by the program, so the default follows
        // the box in both cases. The lambda tells by the captured box which of the two defaults to
        // store.
        connect(box, &QLineEdit::textChanged, this, [this, box](const QString& text) {
            (box == products_->initial ? products_->spec.initialDefault : products_->spec.finalDefault) = text;
        });
        box->installEventFilter(this);  // F2: the item search
    }
    // The caption order is the index that view() and printTitle() test: 0 is Cadastro, 1 is
    // Prevista, which is the default.
    dateKind_ = &addOptions({.name = QStringLiteral("OptDataPV"),
                             .frame = u8("Data Prev. Vendas"),
                             .captions = {QStringLiteral("Cadastro"), QStringLiteral("Prevista")},
                             .defaultIndex = 1,
                             .hints = {u8("PV por data de cadastro."), u8("PV por data prevista.")},
                             .focusAfter = QStringLiteral("txtEntregaInicial")});
    // The caption order is also the index of the caption arrays in writeHeadings and printTitle,
    // and it decides the branch in mainSql. A new or moved caption has to be carried through all
    // of them.
    summary_ =
        &addOptions({.name = QStringLiteral("optResumo"),
                     .frame = QStringLiteral("Resumo"),
                     .captions = {u8("Família de Vendas"), QStringLiteral("Produto"), u8("Família de Vendas/Produto")},
                     .defaultIndex = 2,
                     .hints = {u8("Resumo por Família x Representante."), u8("Resumo por Produto x Representante."),
                               u8("Resumo por Família/Produto x Representante.")}});
    setGridHint(u8("Consultando quantidade em Cotas de Vendas x Pedidos conforme parâmetros solicitados. F2-Copia seleção"));
    pivot_.setSlotKind(RepresentativeSlots(kMaxRepresentatives));
    finishLayout();
}

// The statements here use the same column names whichever view is chosen, so a column added to one
// of them has to exist in both views.
QString RepFamilyQuotaScreen::view() const {
    return dateKind() == 0 ? QStringLiteral("VIEWPVGREPFAMILIAITEMC") : QStringLiteral("VIEWPVGREPFAMILIAITEMP");
}

QString RepFamilyQuotaScreen::representativePickSql() const {
    const QString v = view();
    // DISTINCT is needed because the view repeats a representative over many records. The type 'R'
    // keeps a partner of another type with the same code from adding a second name, and ORDER BY 2
    // sorts by that name.
    return QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, AEMPR_RAZAO_SOCIAL AS NOME ") + " FROM " + v +
           ", SUPAEMPR, PERMISSAOV " +
           SqlConditions()
               .is(QStringLiteral("AEMPR_TIPO   = 'R'"))
               .is(QStringLiteral("AEMPR_CODIGO = REPRESENTANTE"))
               .permitted(v + ".EMPRESA") +
           " ORDER BY 2 ";
}

QString RepFamilyQuotaScreen::periodPickSql(bool final) const {
    // The two month lists come from different columns: a period's first day for the initial box,
    // its last day for the final box.
    const QString day = final ? QStringLiteral("DATAFIN") : QStringLiteral("DATAINI");
    return MonthPickSql(view(), day);
}

// Shared by the representative list and the main query, so that columns and rows come from the
// same records. The flag changes only the blanks after the column name, not the condition.
QString RepFamilyQuotaScreen::conditions(bool wideRepresentative) const {
    const QString v = view();
    const QString rep = wideRepresentative ? QStringLiteral(".REPRESENTANTE    ") : QStringLiteral(".REPRESENTANTE ");
    // A period counts when it lies wholly inside the months asked for: one from 1 March to 30
    // April is left out when the range is March alone. Day 31 serves as the end of any month,
    // since no real day lies after it.
    return SqlConditions()
        .value(v + ".DATAINI >=", dates_->startMonth() + "01")
        .value(v + ".DATAFIN <=", dates_->endMonth() + "31")
        .range(v + ".EMPRESA ", companies_)
        .range(v + rep, representatives_)
        .range(v + ".FAMILIA ", families_)
        .range(v + ".COD_ITEM ", products_)
        .permitted(v + ".EMPRESA");
}

QString RepFamilyQuotaScreen::representativeListSql() const {
    const QString v = view();
    // Grouping gives one record per representative. The order by code decides which ones get a
    // slot when there are more than the grid can hold.
    return QStringLiteral(" SELECT ") + v + ".REPRESENTANTE AS REPRESENTANTE FROM " + v + ", PERMISSAOV " + conditions(false) +
           " GROUP BY " + v + ".REPRESENTANTE " + " ORDER BY " + v + ".REPRESENTANTE ";
}

// The bound text goes in after the conditions and before GROUP BY, so it must continue a WHERE
// clause. Left empty, it gives the statement for all representatives in the range.
QString RepFamilyQuotaScreen::mainSql(const QString& bound) const {
    const QString v = view();
    const QString sums = QStringLiteral(" SUM(COTA)       AS QTDCOTA, ") + " SUM(QUANTIDADE) AS QTDPV " + " FROM " + v +
                         ", PERMISSAOV ";
    // The representative comes back under the name EMPRESA, and fillResult reads it by that name
    // to find the slot.
    const QString rep = " " + v + ".REPRESENTANTE AS EMPRESA, ";
    switch (std::clamp(summaryKind(), 0, 2)) {
    case SummaryFamily:
        // ORDER BY 2,1 sorts by the row's key first and the representative second, so the records
        // that make up one grid row arrive together.
        return QStringLiteral(" SELECT ") + rep + " " + v + ".FAMILIA       AS xParam, " + sums + conditions(false) + bound +
               " GROUP BY " + v + ".REPRESENTANTE, " + "          " + v + ".FAMILIA " + " ORDER BY 2,1 ";
    case SummaryProduct:
        return QStringLiteral(" SELECT ") + rep + " " + v + ".COD_ITEM      AS xParam, " + sums + conditions(true) + bound +
               " GROUP BY " + v + ".REPRESENTANTE, " + "          " + v + ".COD_ITEM " + " ORDER BY 2,1 ";
    default:
        // Here the family is xParam1 and the product xParam. The order 2,3,1 is family, product,
        // representative: a family's products, and a product's representatives, arrive in unbroken
        // runs, which the family rows depend on.
        return QStringLiteral(" SELECT ") + rep + " " + v + ".FAMILIA       AS xParam1, " + " " + v +
               ".COD_ITEM      AS xParam, " + sums + conditions(true) + bound + " GROUP BY " + v + ".REPRESENTANTE, " +
               "          " + v + ".FAMILIA, " + "          " + v + ".COD_ITEM " + " ORDER BY 2,3,1 ";
    }
}

// ---------------------------------------------------------------------------
int RepFamilyQuotaScreen::listKeys() {
    // Has to run before the grids are filled: the slots loaded here set the number of columns, the
    // length of figures() and the bound clause of the main query. No representative in the range
    // gives 0.
    pivot_.load(representativeListSql());
    return pivot_.count();
}

void RepFamilyQuotaScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure) {
    // The column is made ready for the measure text, which may differ from the text shown. The
    // test is isNull, so leaving the argument out means measuring the text itself.
    PrepareCell(g, this, row, col, alignment, measure.isNull() ? text : measure);
    g->setTextMatrix(row, col, text);
}

void RepFamilyQuotaScreen::writeHeadings(FlexGrid* g, bool result) {
    static const char* const captions[] = {"Família de Vendas", "Produto", "Família de Vendas/Produto"};
    // The totals grid leaves the code and caption headings blank, but it gets the same figure
    // columns so that it lines up with the result grid.
    if (result) {
        put(g, 0, 0, QStringLiteral("Código"), Align::Left);
        put(g, 0, 1, u8(captions[std::clamp(summaryKind(), 0, 2)]), Align::Left);
    }
    // The caption goes into both cells of the pair, which mergeHeadings later joins into one. It
    // is measured as the shorter "Total" because the joined cell has the width of two columns.
    for (int m = 0; m < 2; ++m) put(g, 0, 2 + m, QStringLiteral("Total Geral"), Align::RightTop, QStringLiteral("Total"));
    // Representative k owns columns 4 + 2k and 5 + 2k: the first has 4 and 5, the third 8 and 9.
    // His name is written in both.
    for (int k = 0; k < pivot_.count(); ++k)
        for (int m = 0; m < 2; ++m) put(g, 0, repCol(k, m), pivot_.heading(k), Align::RightTop);
    // The second heading row, naming the figure in each column. Data rows must be appended after
    // it.
    const int r = appendRow(g);
    // The totals grid reads "Qtd. PV" without the point.
    const QString ordered = result ? QStringLiteral("Qtd. PV.") : QStringLiteral("Qtd. PV");
    put(g, r, 2, QStringLiteral("Qtd. Cota"), Align::RightTop);
    put(g, r, 3, ordered, Align::RightTop);
    for (int k = 0; k < pivot_.count(); ++k) {
        put(g, r, repCol(k), QStringLiteral("Qtd. Cota"), Align::RightTop);
        put(g, r, repCol(k, 1), ordered, Align::RightTop);
    }
}

QStringList RepFamilyQuotaScreen::figures(const std::vector<RepQuotaCell>& cells, const RepQuotaCell& total) const {
    // The list follows the grid's columns, so entry i belongs to column 2 + i. Three
    // representatives give 8 entries: the total pair and three pairs. The cells must hold at least
    // as many entries as the pivot has slots.
    QStringList out{FormatWhole(total.quota), FormatWhole(total.orders)};
    for (int k = 0; k < pivot_.count(); ++k) out << FormatWhole(cells[size_t(k)].quota) << FormatWhole(cells[size_t(k)].orders);
    return out;
}

void RepFamilyQuotaScreen::fillResult() {
    const int n = pivot_.count();
    // Two columns for code and name, two for the total and two per representative: 3
    // representatives make 10 columns.
    resetGrid(grid(), 2 * n + 4);
    writeHeadings(grid(), true);
    walk_.start(summaryKind(), n);
    // The rows' names are written once every row is in, each kind read as one set.
    RowNames::Later later;
    // Writes a finished row with its code and figures and queues its name. The key is a family
    // code in the family summary and an item code in the other two, hence the two kinds of name.
    walk_.writeRow = [this, &later] {
        const int r = WriteFamilyRow(grid(), this, walk_.key(), QString(), figures(walk_.row, walk_.rowTotal), false);
        WriteFamilyNameLater(later, grid(), this, r, summaryKind() == SummaryFamily ? RowNames::Kind::SalesFamily : RowNames::Kind::Item,
                             walk_.key(), false);
    };
    // The family's row takes its key and sums from the walk's group, not from the row last
    // written; the final true sets it apart from product rows.
    walk_.writeGroup = [this, &later] {
        const int r = WriteFamilyRow(grid(), this, walk_.group(), QString(), figures(walk_.groupCells, walk_.groupTotal), true);
        WriteFamilyNameLater(later, grid(), this, r, RowNames::Kind::SalesFamily, walk_.group(), true);
    };
    // Binding the query to the loaded representatives keeps those without a column out of the row
    // totals too, so a row's total agrees with the pairs shown beside it.
    Recordset rs = Session.db().openRecordset(mainSql(pivot_.boundClause(view() + QStringLiteral(".REPRESENTANTE"))));
    for (; !rs.eof(); rs.moveNext()) {
        // The walk sees the record's keys before its figures are added, so that a change of row or
        // family can be dealt with before the new figures go in.
        walk_.nextRecord(rs);
        RepQuotaCell c;
        c.quota = rs.money(QStringLiteral("QTDCOTA"));
        c.orders = rs.money(QStringLiteral("QTDPV"));
        walk_.add(pivot_.slotOf(rs.text(QStringLiteral("EMPRESA"))), c);
    }
    rs.close();
    // No further record follows to show that the last row has ended, so the walk is told. The
    // names come after that, when the rows they belong to are in the grid.
    walk_.finish();
    WriteLaterNames(later, grid());
    // The callbacks hold a reference to the local list of names, while walk_ is a member and lives
    // on. They must be cleared before this function returns.
    walk_.writeRow = nullptr;
    walk_.writeGroup = nullptr;
}

void RepFamilyQuotaScreen::fillTotals() {
    walk_.writeRow = nullptr;
    walk_.writeGroup = nullptr;
    FlexGrid* t = totals();
    resetGrid(t, 2 * pivot_.count() + 4);
    // The widths are copied before the headings and figures are written, as writing may widen a
    // column further; the loop at the end evens that out.
    copyWidthsToTotals();
    writeHeadings(t, false);
    const int r = appendRow(t);
    put(t, r, 1, QStringLiteral("Total Geral"), Align::Left);
    // The sums gathered while fillResult ran, so this is right only after a fill with the same
    // slots. The first value, the total quota, goes to column 2.
    const QStringList values = figures(walk_.companies, walk_.grand);
    for (int i = 0; i < values.size(); ++i) put(t, r, 2 + i, values[i], Align::Right);
    // Each column takes the wider of its two widths in both grids: 900 against 1100 gives 1100 in
    // both, and the total stands under its column.
    for (int c = 0; c < t->cols(); ++c) {
        const int w = std::max(grid()->colWidth(c), t->colWidth(c));
        grid()->setColWidth(c, w);
        t->setColWidth(c, w);
    }
    // More representatives than column pairs: the first 61 are shown, say so.
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

// Each representative's name stands once over its pair.
void RepFamilyQuotaScreen::mergeHeadings(FlexGrid* g) const {
    g->setMergeCells(4);
    g->setMergeRow(0, true);
    // Merging starts at column 2, so the code and name columns are left as they are.
    for (int c = 2; c < g->cols(); ++c) g->setMergeCol(c, true);
}

void RepFamilyQuotaScreen::showResult() {
    // The first two rows are headings, so up to two rows means there is no data and nothing to
    // merge.
    if (grid()->rows() <= 2) return;
    mergeHeadings(grid());
    mergeHeadings(totals());
}

// F2 on a product box: the item search over the company range, items with
// orders and with sales quota ticked; the choice comes back into that box.
bool RepFamilyQuotaScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 &&
        (o == products_->initial || o == products_->final)) {
        // The test above lets through just the two product boxes, so the cast to QLineEdit holds.
        auto* box = static_cast<QLineEdit*>(o);
        ItemSearch* search = ShowItemSearch(QStringLiteral("Selecione um Produto"), box, companies_->initial->text(),
                                            companies_->final->text(), QString());
        search->chkPedido[0]->setChecked(true);
        search->chkCotaVendas[0]->setChecked(true);
        // True ends the event here, so the box itself does not receive the key.
        return true;
    }
    // Everything else goes on to the base class, including F2 on the final month, whose filter was
    // also installed in the constructor.
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
QString RepFamilyQuotaScreen::printTitle() const {
    static const char* const kinds[] = {"FAMÍLIA DE VENDAS X REPRESENTANTE ", "PRODUTO X REPRESENTANTE ",
                                        "FAMÍLIA DE VENDAS/PRODUTO X REPRESENTANTE "};
    return u8("ACOMPANHAMENTO PEDIDOS X COTAS DE VENDAS POR ") + u8(kinds[std::clamp(summaryKind(), 0, 2)]) +
           (dateKind_->checked() == 0 ? QStringLiteral("PV POR DATA DE CADASTRO ") : QStringLiteral("PV POR DATA PREVISTA "));
}

void RepFamilyQuotaScreen::printFilters(Report& r) {
    // Each month's digits as a number in "##/####": March 2025 prints 3/2025.
    auto month = [](const MaskEdit* box) {
        // "032025" splits into "03" and "2025", and toInt drops the leading zero. An empty value
        // prints as "0/".
        const QString digits = box->value();
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    r.lineAt({{1, u8("PERÍODO DE: ") + month(dates_->initial) + u8(" ATÉ ") + month(dates_->final)},
              {38, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {65, u8("REPRESENTANTE DE: ") + representatives_->fromText() + u8(" ATÉ ") + representatives_->toText()},
              {104, u8("FAMÍLIA DE VENDAS DE: ") + families_->fromText() + u8(" ATÉ ") + families_->toText()}});
    // A second line, with the product range at column 38 under the company range.
    r.lineAt({{38, u8("PRODUTO DE: ") + products_->fromText() + u8(" ATÉ ") + products_->toText()}});
}

void RepFamilyQuotaScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    QStringList names;
    // Steps by two because both cells of a pair hold the same name. The first name is the total's
    // caption.
    for (int c = 2; c + 1 < g->cols(); c += 2) names << AlignRight(g->textMatrix(0, c).trimmed(), kHeading);
    const QStringList lines = WrapBlocks(PadRight(g->textMatrix(0, 1).trimmed().toUpper(), kLead), names, kLead);
    for (const QString& l : lines) r.line(l);
    // Five pairs of 22 characters after a lead of 45 make 155 characters. The captions are spaced
    // to kCell, so a change of that width has to be made in this text too.
    r.line(QString(kLead, QLatin1Char(' ')) +
           QStringLiteral("  QTD. COTA    QTD. PV  QTD. COTA    QTD. PV  QTD. COTA    QTD. PV  QTD. COTA    QTD. PV  QTD. COTA    QTD. PV"));
    // The names may wrap over several lines, so the header count grows with them: three lines of
    // names count as 12.
    r.countHeaderLinesAs(9 + int(lines.size()));
}

QStringList RepFamilyQuotaScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    // The lead fills kLead characters. A family has 10 for the code, 3 for the dash and 20 for the
    // name; a product has 16 for the code, which leaves 26 for its name. The totals row has no
    // code and prints its caption from column 1.
    QString lead;
    if (totalsRow) lead = PadRight(g->textMatrix(row, 1).trimmed().toUpper(), kLead);
    else if (summaryKind() == SummaryFamily)
        lead = PadRight(PadRight(g->textMatrix(row, 0).trimmed(), 10) + QStringLiteral(" - ") + PadRight(g->textMatrix(row, 1).trimmed(), 20), kLead);
    else
        lead = PadRight(PadRight(g->textMatrix(row, 0).trimmed(), 16) + QStringLiteral(" - ") + g->textMatrix(row, 1).trimmed(), kLead);
    QStringList cells;
    for (int c = 2; c < g->cols(); ++c) cells << AlignRight(g->textMatrix(row, c).trimmed(), kCell);
    return WrapBlocks(lead, cells, kLead);
}

void RepFamilyQuotaScreen::printBody(Report& r) {
    PivotRowsSpec spec;
    // The summary with family rows asks for no blank line before the totals; the two plain ones
    // do.
    spec.blankBeforeTotals = summaryKind() != SummaryFamilyProduct;
    spec.skip = PivotRowHeadBlank;
    PrintPivotRows(
        r, grid(), totals(), [this](FlexGrid* g, int row, bool totalsRow) { return printLines(g, row, totalsRow); }, spec);
}

} // namespace kpx
