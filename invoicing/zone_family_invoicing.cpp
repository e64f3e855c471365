/*
 * Cross-tabulates VIEWFTREPFAMITEM with sales families as columns and zones, representatives or
 * customers as rows, showing either the summed value or the summed quantity. listKeys loads the
 * families into pivot_, whose count and order fix the column positions used afterwards. fillResult
 * walks the sorted rows with walk_, which calls back to write rows and subtotals, while later_
 * gathers the codes whose names are written at the end. fillTotals reads the sums left in walk_,
 * so the order is listKeys, fillResult, fillTotals. Printing reads the finished grids.
 */
#include "zone_family_invoicing.h"

#include <QRadioButton>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_run.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The statements below spell the view's name out themselves, so a change here has to be made there
// as well.
const QString kView = QStringLiteral("VIEWFTREPFAMITEM");
} // namespace

ZoneFamilyInvoicingScreen::ZoneFamilyInvoicingScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatZrc"),
                        .title = u8("Expedição/Faturamento por Zona de Atuação/Representante x Família de Vendas"),
                        .menuName = QStringLiteral("mnuConFatZrc")},
                  parent) {
    DateRangeSpec months = MonthRangeSpec(u8("Mês Inicial"), u8("Mês Final"), MonthPickSql(kView));
    addDateRange(months);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    zones_ = &addCodeRange(ZoneRangeSpec());
    // The representatives that invoiced for the user's companies, by name.
    reps_ = &addCodeRange(InvoicedRepresentativeRangeSpec());
    families_ = &addCodeRange(SalesFamilyRangeSpec(u8("Família inicial deverá ser menor ou igual a final. Verifique e corrija")));
    summary_ = &addOptions({.name = QStringLiteral("optResumo"),
                            .frame = QStringLiteral("Resumo"),
                            .captions = {QStringLiteral("Zona"), QStringLiteral("Zona/Representante"),
                                         QStringLiteral("Zona/Representante/Cliente")},
                            .defaultIndex = 2,
                            .hints = {QString(), QString(), QString()}});
    // The summaries' hints name what the detail shows.
    auto summaryHints = [this](int detail) {
        // Covers a call made before the summary group exists; the function reads the member when
        // it runs, not when it is created.
        if (!summary_) return;
        const QString kind = detail == 0 ? u8("Expedição") : u8("Faturamento");
        static const char* const levels[] = {" por Zona de Atuação", " por Zona de Atuação/Representante",
                                             " por Zona de Atuação/Representante/Cliente"};
        // Bounded by the buttons and by the three texts, so a group with fewer or more buttons
        // does not run past either list.
        for (size_t i = 0; i < summary_->buttons.size() && i < 3; ++i)
            summary_->buttons[i]->setProperty("kpxHint", kind + u8(levels[i]));
    };
    detail_ = &addOptions({.name = QStringLiteral("optQuantidade"),
                           .frame = QStringLiteral("Detalhe"),
                           .captions = {QStringLiteral("Quantidade"), QStringLiteral("Valor")},
                           .defaultIndex = 1,
                           .hints = {u8("Consulte a Expedição."), u8("Consulte o Faturamento.")},
                           .onChoice = summaryHints});
    total_ = &addOptions({.name = u8("optOpçãoEmp"),
                          .frame = QStringLiteral("Total"),
                          .captions = {QStringLiteral("Geral"), u8("Família")}});
    // Matches the detail's default index 1, so the hints, created empty above, have their text
    // before the user makes a choice.
    summaryHints(1);
    setGridHint(u8("Consultando a expedição/faturamento conforme parâmetros solicitados. F2-Copia seleção"));
    // The function is called on the spot, so pivot_ receives the family settings with the fallback
    // already replaced.
    pivot_.setSlotKind([] {
        PivotSlots s = FamilySlots(kMaxFamilies);
        // A family without a name heads its column with an empty name.
        s.fallback = [](const QString&) { return QString(); };
        return s;
    }());
    finishLayout();
}

// Shared by the family list and the main statement, so that columns and rows come from the same
// selection. Both months are included in the period. The TIPO condition is fixed and no box
// changes it. The text follows a FROM list directly, so it has to bring its own WHERE, and the
// permission condition has to link PERMISSAOV, or the sums would be multiplied.
QString ZoneFamilyInvoicingScreen::conditions() const {
    const QString v = QStringLiteral("VIEWFTREPFAMITEM.");
    return SqlConditions()
        .value(v + "ANOMES  >=", dates_->startMonth())
        .value(v + "ANOMES  <=", dates_->endMonth())
        .is(v + "TIPO = 'F'")
        .range(v + "EMPRESA ", companies_)
        .range(v + "ZONA    ", zones_)
        .range(v + "REPRESENTANTE ", reps_)
        .range(v + "FAMILIA ", families_)
        .permitted(v + "EMPRESA");
}

// Grouping gives each family once, and the sort by code sets the order in which pivot_ receives
// the families.
QString ZoneFamilyInvoicingScreen::familyListSql() const {
    return QStringLiteral(" SELECT VIEWFTREPFAMITEM.FAMILIA AS FAMILIA FROM VIEWFTREPFAMITEM, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTREPFAMITEM.FAMILIA " + " ORDER BY VIEWFTREPFAMITEM.FAMILIA ";
}

// The aliases are a contract with fillResult, whatever their names suggest: EMPRESA carries the
// family, QUANTIDADE the chosen amount, be it value or quantity, and xParam the key of the row
// itself. The text in bound goes between the conditions and GROUP BY, so it must be empty or
// continue the WHERE clause.
QString ZoneFamilyInvoicingScreen::mainSql(const QString& bound) const {
    const QString amount = detailKind() == 1 ? QStringLiteral(" SUM(VALOR) AS QUANTIDADE ") : QStringLiteral(" SUM(QUANTIDADE) AS QUANTIDADE ");
    switch (summaryKind()) {
    case SummaryZone:
        // Sorted by zone, then family, so all cells of one zone arrive one after another.
        return QStringLiteral(" SELECT ") + " VIEWFTREPFAMITEM.FAMILIA         AS EMPRESA, " +
               " VIEWFTREPFAMITEM.ZONA            AS xParam, " + amount + " FROM VIEWFTREPFAMITEM, PERMISSAOV " +
               conditions() + bound + " GROUP BY VIEWFTREPFAMITEM.FAMILIA, " + "          VIEWFTREPFAMITEM.ZONA " +
               " ORDER BY 2,1 ";
    case SummaryRepresentative:
        // Here the zone becomes the outer key xParam1. The sort is zone, representative, family,
        // so a zone's subtotal can be written as soon as the zone changes.
        return QStringLiteral(" SELECT ") + " VIEWFTREPFAMITEM.FAMILIA       AS EMPRESA, " +
               " VIEWFTREPFAMITEM.ZONA          AS xParam1, " + " VIEWFTREPFAMITEM.REPRESENTANTE AS xParam, " + amount +
               " FROM VIEWFTREPFAMITEM, PERMISSAOV  " + conditions() + bound + " GROUP BY VIEWFTREPFAMITEM.FAMILIA, " +
               "          VIEWFTREPFAMITEM.ZONA, " + "          VIEWFTREPFAMITEM.REPRESENTANTE " + " ORDER BY 2,3,1 ";
    default:
        // Also taken for any unexpected summary value. The zone is xParam2 and the representative
        // xParam1; the family again sorts last, after the customer.
        return QStringLiteral(" SELECT ") + " VIEWFTREPFAMITEM.FAMILIA       AS EMPRESA, " +
               " VIEWFTREPFAMITEM.ZONA          AS xParam2, " + " VIEWFTREPFAMITEM.REPRESENTANTE AS xParam1, " +
               " VIEWFTREPFAMITEM.CLIENTE       AS xParam, " + amount + " FROM VIEWFTREPFAMITEM, PERMISSAOV " +
               conditions() + bound + " GROUP BY VIEWFTREPFAMITEM.FAMILIA, " + "          VIEWFTREPFAMITEM.ZONA, " +
               "          VIEWFTREPFAMITEM.REPRESENTANTE," + "          VIEWFTREPFAMITEM.CLIENTE " + " ORDER BY 2,3,4,1 ";
    }
}

// ---------------------------------------------------------------------------
int ZoneFamilyInvoicingScreen::listKeys() {
    // Has to run before the grids are filled, because their column count and the position of the
    // total derive from this count.
    pivot_.load(familyListSql());
    return pivot_.count();
}

// Tests the detail in the same way as mainSql, so the label agrees with the column that was
// summed.
QString ZoneFamilyInvoicingScreen::measureLabel() const {
    return detailKind() == 1 ? QStringLiteral("Valor Fat.") : QStringLiteral("Qtde. Exp.");
}

void ZoneFamilyInvoicingScreen::put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure) {
    // A null measure means that the text itself is measured. The test is for null and not for
    // empty, so an empty but non-null measure is used as given.
    PrepareCell(g, this, row, col, alignment, measure.isNull() ? text : measure);
    g->setTextMatrix(row, col, text);
}

void ZoneFamilyInvoicingScreen::writeHeadings(FlexGrid* g, bool result) {
    static const char* const captions[] = {"Zona de Atuação", "Zona/Representante", "Zona/Representante/Cliente"};
    const int n = pivot_.count();
    // The totals grid leaves these two headings blank; its remaining columns match those of the
    // result.
    if (result) {
        put(g, 0, 0, QStringLiteral("Código"), Align::Left);
        put(g, 0, 1, u8(captions[std::clamp(summaryKind(), 0, 2)]), Align::Left);
    }
    // Families start at column 2 and the total follows the last of them: with four families they
    // take columns 2 to 5 and the total column 6, seven columns in all.
    for (int k = 0; k < n; ++k) put(g, 0, 2 + k, pivot_.heading(k), Align::RightTop);
    put(g, 0, n + 2, QStringLiteral("Total Geral"), Align::RightTop);
    // This second heading row shows the measure and the family codes. Printing counts on it: the
    // headings read row 1 and the body starts at row 2.
    const int r = appendRow(g);
    put(g, r, 1, measureLabel(), Align::RightTop);
    for (int k = 0; k < n; ++k) {
        const QString code = pivot_.code(k).trimmed();
        // The code is measured padded to ten characters, so a short one such as "12" still asks
        // for a readable column width. A longer code is measured in full.
        put(g, r, 2 + k, code, Align::RightTop, code.leftJustified(10, QLatin1Char(' ')));
    }
    put(g, r, n + 2, measureLabel(), Align::RightTop);
}

// The name of a row's code: 0 a zone, 1 a representative, 2 a customer.
RowNames::Named ZoneFamilyInvoicingScreen::namedOf(int kind) {
    // fillResult passes the summary itself as the kind of its plain rows, so these numbers have to
    // stay equal to the summary's 0 to 2.
    switch (kind) {
    case 0: return {RowNames::Kind::Zone};
    case 1: return {RowNames::Kind::Representative, NameMode::Short};
    default: return {RowNames::Kind::Partner, NameMode::Short, PartnerKindCode(PartnerKind::Customer)};
    }
}

// Writes plain and subtotal rows alike. The cells must hold at least as many amounts as pivot_ has
// families, in slot order.
void ZoneFamilyInvoicingScreen::writeRow(const QString& code, int kind, const std::vector<FamilyAmount>& cells,
                                         const FamilyAmount& total, bool bold, bool underline) {
    FlexGrid* g = grid();
    const int n = pivot_.count();
    const int r = appendRow(g, bold);
    // Subtotal rows are measured with room for the bold face.
    put(g, r, 0, code, Align::Left, bold ? BoldRowMeasure(code) : code);
    // The name once every row is in, each kind's codes read as one set.
    later_.add(namedOf(kind), TrimTrailingBlanks(code),
               RowNames::Later::Write([this, g, r, bold](const QString& name) {
                   // Runs after writeRow has returned, hence the captures by value. The row is
                   // remembered by its index, so no row may be inserted or removed above it before
                   // the names are written.
                   put(g, r, 1, name, Align::Left, bold ? BoldRowMeasure(name) : name);
               }));
    // The extra pass with k equal to n writes the row total, and the conditional keeps it from
    // reading past the end of the cells.
    for (int k = 0; k <= n; ++k) {
        const QString text = FormatWhole(k < n ? cells[size_t(k)].amount : total.amount);
        // The two added digits widen the measured text for the bold face: "850" is measured as
        // "85099" but shown as "850".
        put(g, r, 2 + k, text, Align::Right, bold ? text + QStringLiteral("99") : text);
    }
    if (underline)
        for (int c = 0; c < g->cols(); ++c) {
            // The underline applies to the current cell, so the grid's row and column have to be
            // moved to each cell first.
            g->setRow(r);
            g->setCol(c);
            g->setCellFontUnderline(true);
        }
}

void ZoneFamilyInvoicingScreen::fillResult() {
    FlexGrid* g = grid();
    const int n = pivot_.count();
    // The three extra columns are the code, the name and the total.
    resetGrid(g, n + 3);
    writeHeadings(g, true);
    const int summary = summaryKind();
    // The summary's number is also its number of outer levels: none for zones, one (the zone) for
    // representatives, two (zone and representative) for customers. The callbacks set below refer
    // to locals of this method, so they must not be called once it has returned; fillTotals just
    // reads sums.
    walk_.resetLevels(n, summary);
    // The rows: a zone, representative or customer by the summary.
    walk_.writeRow = [&] { writeRow(walk_.key(), summary, walk_.row, walk_.rowTotal, false, false); };
    // The subtotals: level 0 the zone, level 1 the representative (under
    // the customers); the zone under the customers is also underlined.
    walk_.writeLevel = [&](int level) {
        const QString code = walk_.group(level);
        const bool zone = level == 0;
        writeRow(code, zone ? 0 : 1, walk_.levelCells(level), walk_.levelTotal(level), true,
                 zone && summary == SummaryCustomer);
    };
    // Depends on the families already loaded into pivot_, so listKeys must have run with the same
    // filters.
    const QString sql = mainSql(pivot_.boundClause(kView + QStringLiteral(".FAMILIA")));
    Recordset rs = Session.db().openRecordset(sql);
    auto step = [&] {
        // The row's own key goes first, then the outer keys from the outside in. That order gives
        // the zone level 0 and the representative level 1, as writeLevel expects. The keys are set
        // before the amount is added, so that the amount counts for the right row.
        switch (summary) {
        case SummaryZone: walk_.nextKeys(rs.text(QStringLiteral("xParam")), {}); break;
        case SummaryRepresentative:
            walk_.nextKeys(rs.text(QStringLiteral("xParam")), {rs.text(QStringLiteral("xParam1"))});
            break;
        default:
            walk_.nextKeys(rs.text(QStringLiteral("xParam")),
                           {rs.text(QStringLiteral("xParam2")), rs.text(QStringLiteral("xParam1"))});
            break;
        }
        FamilyAmount a;
        // A sum is null when all its values are null; the amount then keeps its initial value.
        if (!rs.isNull(QStringLiteral("QUANTIDADE"))) a.amount = rs.money(QStringLiteral("QUANTIDADE"));
        // The family code, read under the alias EMPRESA, is turned into its column slot.
        walk_.add(pivot_.slotOf(rs.text(QStringLiteral("EMPRESA"))), a);
    };
    // The walk has to finish before the names are written, since it is writeRow that collects the
    // codes to look up.
    FillThenWriteNames(later_, g, [&] { WalkRecordset(walk_, rs, step); });
}

void ZoneFamilyInvoicingScreen::fillTotals() {
    FlexGrid* t = totals();
    const int n = pivot_.count();
    resetGrid(t, n + 3);
    // Both grids have n + 3 columns, so the widths carry over one to one.
    copyWidthsToTotals();
    writeHeadings(t, false);
    const int r = appendRow(t);
    put(t, r, 1, QStringLiteral("Total Geral"), Align::Left);
    // In this screen walk_.companies holds the sums by family slot; the last pass writes the grand
    // total.
    for (int k = 0; k <= n; ++k)
        put(t, r, 2 + k, FormatWhole(k < n ? walk_.companies[size_t(k)].amount : walk_.grand.amount), Align::Right);
    // More families than columns: the first 119 are shown, say so.
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

void ZoneFamilyInvoicingScreen::showResult() {
    if (familyColumns()) return;
    // Hides the family columns by width and leaves the last one, the total: with seven columns, 2
    // to 5 disappear and 6 stays. The cells keep their contents and positions, so printing can
    // still find the total in the last column.
    for (FlexGrid* g : {grid(), totals()})
        if (g)
            for (int c = 2; c < g->cols() - 1; ++c) g->setColWidth(c, 0);
}

// ---------------------------------------------------------------------------
QString ZoneFamilyInvoicingScreen::printTitle() const {
    static const char* const family[] = {"ZONA DE ATUAÇÃO X FAMÍLIA", "ZONA DE ATUAÇÃO/REPRESENTANTE X FAMÍLIA",
                                         "ZONA DE ATUAÇÃO/REPRESENTANTE/CLIENTE X FAMÍLIA"};
    static const char* const general[] = {"ZONA DE ATUAÇÃO", "ZONA DE ATUAÇÃO/REPRESENTANTE",
                                          "ZONA DE ATUAÇÃO/REPRESENTANTE/CLIENTE"};
    const int s = std::clamp(summaryKind(), 0, 2);
    // The extra blanks bring "EXPEDIÇÃO   POR " to the 16 characters of "FATURAMENTO POR ", so the
    // rest of the title starts at the same place.
    return (detailKind() == 1 ? QStringLiteral("FATURAMENTO POR ") : u8("EXPEDIÇÃO   POR ")) +
           u8(familyColumns() ? family[s] : general[s]);
}

void ZoneFamilyInvoicingScreen::printFilters(Report& r) {
    // Each month's digits as a number in "##/####": May 2024 prints 5/2024.
    auto month = [](const MaskEdit* box) {
        // The box yields bare digits, month first: "052024" splits into "05", which the conversion
        // to a number turns into 5, and "2024". An empty box prints as "0/".
        const QString digits = box->value();
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    r.line(u8("PERÍODO DE: ") + month(dates_->initial) + u8(" ATÉ ") + month(dates_->final) + u8(" EMPRESA DE: ") +
           companies_->fromText() + u8(" ATÉ ") + companies_->toText() + u8(" ZONA DE ATUAÇÃO DE: ") + zones_->fromText() +
           u8(" ATÉ ") + zones_->toText() + u8(" REPRESENTATE DE: ") + reps_->fromText() + u8(" ATÉ ") + reps_->toText() +
           u8(" FAMÍLIA DE: ") + families_->fromText() + u8(" ATÉ ") + families_->toText());
}

// "Família": the row label of 29 characters and every family and the total,
// each in 21, six to a line; "Geral": the label, 105 blanks and the total.
RepCrossTab ZoneFamilyInvoicingScreen::printLayout() const {
    RepCrossTab t;
    const bool family = familyColumns();
    // Without family columns printing starts at the last column, so the total is the one amount
    // printed. The lower limit of 2 keeps a narrow grid from printing its code or name as an
    // amount.
    t.firstCol = family ? 2 : std::max(2, grid()->cols() - 1);
    // Without families the label takes all but one cell of the line, which puts the total at the
    // right edge: 29 + 105 = 134, and 21 more make 155.
    t.labelWidth = family ? 29 : Report::kWidth - t.cellWidth;
    t.label = [](FlexGrid* g, int row, bool totalsRow) {
        // A totals row has no code, so just its caption is printed, in capitals.
        if (totalsRow) return PadRight(g->textMatrix(row, 1).trimmed().toUpper(), 29);
        // The code in 5, the separator in 3 and the name in 20 make 28; the outer padding adds the
        // one blank before the first amount.
        return PadRight(PadRight(g->textMatrix(row, 0).trimmed(), 5) + QStringLiteral(" - ") +
                            PadRight(g->textMatrix(row, 1).trimmed(), 20),
                        29);
    };
    return t;
}

void ZoneFamilyInvoicingScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    const int last = g->cols() - 1;
    const QString caption = g->textMatrix(0, 1).trimmed().toUpper();
    // The widths 134 and 21 have to agree with printLayout, or the headings would no longer stand
    // above the total.
    if (!familyColumns()) {
        r.line(PadRight(caption, 134) + AlignRight(g->textMatrix(0, last).trimmed().toUpper(), 21));
        r.line(QString(134, QLatin1Char(' ')) + AlignRight(g->textMatrix(1, last).trimmed().toUpper(), 21));
        return;
    }
    PrintRepCrossTabHeadings(r, printLayout(), g, caption, 0, -1, QString(), measureLabel().toUpper());
}

void ZoneFamilyInvoicingScreen::printBody(Report& r) {
    // Both grids carry two heading rows, so their data starts at row 2.
    PrintRepCrossTabRows(r, printLayout(), grid(), 2, totals(), 2, summaryKind() != SummaryCustomer);
}

} // namespace kpx
