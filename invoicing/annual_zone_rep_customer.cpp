/*
 * Builds a one-year table of order or invoice values by month, for zones, for representatives
 * within zones or for customers within both. The information chosen picks the database view, and
 * conditions() gives the existence check and the main statement the same filter. fillResult reads
 * the sorted records through walk_, which calls back to write the detail rows and subtotals; the
 * names are filled in after the last row. walk_ keeps the grand totals for fillTotals, which
 * therefore has to run after fillResult. The printed table is taken from the finished grid, not
 * from the database.
 */
#include "annual_zone_rep_customer.h"

#include <QLabel>
#include <QRadioButton>
#include <QTableView>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "lookups.h"
#include "maskedit.h"
#include "pivot_print.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// First index: 0 for orders, 1 for invoicing. Second index: the summary level, in the order of the
// optResumo captions.
const char* const kSummaryHints[2][3] = {
    {"PV por Zona de Atuação", "PV por Zona de Atuação/Representante", "PV por Zona de Atuação/Representante/Cliente"},
    {"Faturamento por Zona de Atuação", "Faturamento por Zona de Atuação/Representante",
     "Faturamento por Zona de Atuação/Representante/Cliente"}};

// The printed row: code in 5, " - ", name in 20 and a blank (29); a totals
// row its name in capitals.
QString rowText(FlexGrid* g, int row, bool totalsRow) {
    // A totals row drops the code of column 0 but is padded to the same 29, so its amounts start
    // where those of the other rows do.
    if (totalsRow) return PadRight(g->textMatrix(row, 1).trimmed().toUpper(), 29);
    return PadRight(g->textMatrix(row, 0).trimmed(), 5) + QStringLiteral(" - ") +
           PadRight(g->textMatrix(row, 1).trimmed(), 20) + QLatin1Char(' ');
}
// "Ano": the row text, 105 blanks and the year's total in 21; "Mensal": the
// row text and the twelve months and the total, six in 21 to a line.
RepCrossTab printLayout(int totalChoice) {
    // Both layouts end at the same position: 134 + 21 = 155 for the year alone, and 29 + 6 * 21 =
    // 155 for a line of six months.
    RepCrossTab t;
    t.cellWidth = 21;
    t.labelWidth = totalChoice == AnnualGrid::Year ? 134 : 29;
    t.firstCol = totalChoice == AnnualGrid::Year ? AnnualGrid::kTotal : AnnualGrid::kFirstMonth;
    t.label = rowText;
    return t;
}
} // namespace

AnnualZoneRepCustomerScreen::AnnualZoneRepCustomerScreen(QWidget* parent)
    : AnnualScreen(Setup{.formName = QStringLiteral("frmConFatRcz"),
                         .title = u8("PV/Faturamento Anual por Zona de Atuação/Representante/Cliente"),
                         .menuName = QStringLiteral("mnuConFatRcz"),
                         .exportMinRows = 3},
                   parent) {
    annual_.setHideLaterMonths(false);
    annual_.setAverage(false);
    annual_.setTotalHeading(QStringLiteral("Total Geral"));
    info_ = &addOptions({.name = QStringLiteral("optTipo"),
                         .frame = u8("Informação"),
                         .captions = {QStringLiteral("Pedidos Cadastrados"), QStringLiteral("Faturamento")},
                         .defaultIndex = Invoicing,
                         .focusAfter = QStringLiteral("txtEntregaInicial"),
                         .onChoice = [this](int i) { followInfo(i); }});
    // The year and representative lists follow the information chosen.
    YearBoxSpec year = yearSpec();
    // The box takes its list from yearPickSql, which reads info_; that is why the information
    // options are added before it.
    year.pickTitle = u8("Selecione um Período a Consultar");
    year_ = &addYearBox(year);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    zones_ = &addCodeRange(ZoneRangeSpec());
    if (zones_->label) zones_->label->setObjectName(QStringLiteral("lblCentroTrabalho"));
    // The statement is built when the list is asked for, so it uses the view of the information
    // chosen at that moment.
    reps_ = &addCodeRange(RepresentativeRangeSpec([this] { return representativePickSql(); }));
    if (reps_->label) reps_->label->setObjectName(u8("lblCódigoEmpresaInicial"));

    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    summary.captions = {QStringLiteral("Zona"), QStringLiteral("Zona/Representante"),
                        QStringLiteral("Zona/Representante/Cliente")};
    summary.defaultIndex = SummaryCustomer;
    // Row 1 is the invoicing text, matching the default of info_; followInfo replaces these hints
    // when the choice changes.
    summary.hints = {u8(kSummaryHints[1][0]), u8(kSummaryHints[1][1]), u8(kSummaryHints[1][2])};
    summary_ = &addOptions(summary);
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    setGridHint(u8("Consultando a PV/Faturamento conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
    // Sets the hints once all the controls exist; a call made earlier, while the constructor is
    // still adding them, returns at the guard in followInfo.
    followInfo(info_->index());
}

// The hints follow the information chosen.
void AnnualZoneRepCustomerScreen::followInfo(int info) {
    // The choice callback is registered before the other controls are created, so their pointers
    // may still be null here.
    if (!summary_ || !year_ || !reps_ || !info_) return;
    for (size_t i = 0; i < summary_->buttons.size() && i < 3; ++i)
        summary_->buttons[i]->setProperty("kpxHint", u8(kSummaryHints[info == Orders ? 0 : 1][i]));
}

QString AnnualZoneRepCustomerScreen::view() const {
    // The two views differ in their period column too: DATACAD holds a full day, ANOMES a year and
    // month. Code that picks a view must pick the matching column with it.
    return infoKind() == Orders ? QStringLiteral("VIEWPVREPFAMILIAITEM") : QStringLiteral("VIEWFTREPFAMITEM");
}

namespace {
QString kindOf(int info) { return info == AnnualZoneRepCustomerScreen::Orders ? QStringLiteral("A") : QStringLiteral("F"); }
// The view's rows of the screen's kind, of the companies the user may see,
// after the conditions `c` holds.
QString kindAndPermission(SqlConditions c, const QString& view, int info) {
    // The condition on the user's companies goes with PERMISSAOV, which the statements built on
    // this helper name in their FROM list.
    return c.value(view + ".TIPO =", kindOf(info))
        .permitted(view + ".EMPRESA");
}
} // namespace

// The years and the representatives of the view, of the companies the
// user may see.
QString AnnualZoneRepCustomerScreen::yearPickSql() const {
    // Both period columns begin with the four digits of the year, so one substring serves both:
    // 20240315 and 202403 each give 2024. The newest year comes first, and the blank NOME fills
    // the name column of the list.
    const QString v = view();
    const QString period = infoKind() == Orders ? QStringLiteral("DATACAD") : QStringLiteral("ANOMES");
    return QStringLiteral(" SELECT DISTINCT ") + SqlSubstr() + "(" + period + ",1,4) AS CODIGO, ' ' AS NOME " + " FROM " + v +
           ", PERMISSAOV" + kindAndPermission(SqlConditions(), v, infoKind()) + " ORDER BY 1 DESC";
}

// Names come from SUPAEMPR, restricted to type 'R' because the join is on the code alone. The
// year, company and zone chosen on the screen don't narrow this list.
QString AnnualZoneRepCustomerScreen::representativePickSql() const {
    const QString v = view();
    return QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME ") + " FROM " + v +
           ", SUPAEMPR, PERMISSAOV" +
           kindAndPermission(SqlConditions().is(QStringLiteral("AEMPR_TIPO = 'R'")).is(QStringLiteral("REPRESENTANTE = AEMPR_CODIGO")),
                             v, infoKind()) +
           " ORDER BY 2 ";
}

QString AnnualZoneRepCustomerScreen::conditions() const {
    const QString v = view();
    const QString y = year_->year();
    const bool orders = infoKind() == Orders;
    const QString period = orders ? QStringLiteral("DATACAD") : QStringLiteral("ANOMES");
    // The year becomes an inclusive range of digit strings as long as the column's own values:
    // 2024 gives 20240101 to 20241231 for orders and 202401 to 202412 for invoicing.
    return kindAndPermission(SqlConditions()
                                 .value(v + "." + period + " >=", y + (orders ? "0101" : "01"))
                                 .value(v + "." + period + " <=", y + (orders ? "1231" : "12"))
                                 .range(v + ".EMPRESA ", companies_)
                                 .range(v + ".ZONA ", zones_)
                                 .range(v + ".REPRESENTANTE ", reps_),
                             v, infoKind());
}

QString AnnualZoneRepCustomerScreen::existenceSql() const {
    // Shares conditions() with mainSql, so the existence check and the run look at the same rows.
    return AnnualGrid::companiesSql(view(), QStringLiteral(", PERMISSAOV "), conditions());
}

QString AnnualZoneRepCustomerScreen::mainSql() const {
    const QString v = view();
    const bool orders = infoKind() == Orders;
    // The level indexes the tables below, so an index outside 0 to 2 is brought back into range
    // first.
    const int summary = std::clamp(summaryKind(), 0, 2);
    // Order days are cut to their month, so 20240315 and 20240320 both fall in the group 202403.
    const QString period = orders ? SqlSubstr() + "(" + v + ".DATACAD,1,6)" : v + ".ANOMES";
    // Keys outermost first: xParam2 (zone), xParam1, xParam (the row's own).
    static const char* const names[3][3] = {{"xParam"}, {"xParam1", "xParam"}, {"xParam2", "xParam1", "xParam"}};
    static const char* const columns[3] = {"ZONA", "REPRESENTANTE", "CLIENTE"};
    QString select = QStringLiteral(" SELECT ") + period + " AS PERIODO, ";
    QString group = QStringLiteral(" GROUP BY ") + period;
    // The innermost key is named xParam whatever the level. With level 1 the zone becomes xParam1
    // and the representative xParam; the unset entries of the names table lie beyond the loop's
    // end.
    for (int k = 0; k <= summary; ++k) {
        select += v + "." + columns[k] + " AS " + names[summary][k] + ", ";
        group += QStringLiteral(", ") + v + "." + columns[k];
    }
    select += orders ? QStringLiteral("SUM(VIEWPVREPFAMILIAITEM.VALORLIQUIDO) AS QUANTIDADE ")
                     : QStringLiteral("SUM(VIEWFTREPFAMITEM.VALOR) AS QUANTIDADE ");
    // The numbers are select positions: 1 is the period and 2 onwards the keys, outermost first.
    // Level 1 therefore sorts by zone, representative and month, which keeps the records of one
    // row together for the walk.
    static const char* const order[3] = {" ORDER BY 2,1 ", " ORDER BY 2,3,1 ", " ORDER BY 2,3,4,1 "};
    return select + " FROM " + v + ", PERMISSAOV " + conditions() + group + QLatin1Char(' ') + order[summary];
}

QString AnnualZoneRepCustomerScreen::unit() const {
    return infoKind() == Orders ? QStringLiteral("Valor PV") : QStringLiteral("Valor Fat.");
}

void AnnualZoneRepCustomerScreen::fillResult() {
    annual_.start(year_->year(), GetServerDate().date());
    const int summary = std::clamp(summaryKind(), 0, 2);
    static const char* const headings[3] = {"Zona de Atuação", "Zona/Representante", "Zona/Representante/Cliente"};
    annual_.writeHeadings(grid(), this, u8(headings[summary]), unit());
    FlexGrid* g = grid();
    // Each level's name: zone, representative (short name), customer (short
    // name), written once every row is in, each kind read as one set.
    RowNames::Later later;
    // Takes the row number now and writes the name later, so rows must not be inserted or removed
    // before WriteLaterNames. Level 0 looks up a zone, 1 a representative and 2 a customer.
    auto nameLater = [this, g, &later](int level, const QString& code, int r, bool bold) {
        const RowNames::Kind kind = level == 0   ? RowNames::Kind::Zone
                                    : level == 1 ? RowNames::Kind::Representative
                                                 : RowNames::Kind::Partner;
        later.add(kind, code.trimmed(), NameMode::Short,
                  level == 2 ? PartnerKindCode(PartnerKind::Customer) : QString(),
                  [this, g, r, bold](const QString& name) { annual_.writeName(g, this, r, name, bold); });
    };
    // Twelve month cells, and one subtotal level for each key outside the row's own: none for
    // zones, one for zone/representative, two with customers.
    walk_.resetLevels(12, summary);
    walk_.writeRow = [this, nameLater, summary] {
        // The row is written with an empty name, and its own key is looked up at the summary's
        // level.
        const int r = annual_.writeRow(grid(), this, walk_.key(), QString(), walk_.row, walk_.rowTotal);
        nameLater(summary, walk_.key(), r, false);
    };
    walk_.writeLevel = [this, g, nameLater, summary](int level) {
        // The closing true marks the subtotal as bold; nameLater gets the same flag so that the
        // name matches its row.
        const int r = annual_.writeRow(g, this, walk_.group(level), QString(), walk_.levelCells(level),
                                       walk_.levelTotal(level), true);
        nameLater(level, walk_.group(level), r, true);
        // The zone under its representatives' subtotals: underlined too.
        if (summary == SummaryCustomer && level == 0)
            for (int c = 0; c < g->cols(); ++c) {
                // The underline applies to the grid's current cell, so each column has to be made
                // current in turn.
                g->setRow(r);
                g->setCol(c);
                g->setCellFontUnderline(true);
            }
    };
    Recordset rs = mainRead();
    AnnualGrid::read(
        rs, walk_,
        [this, summary](const Recordset& r) {
            // The calls take the row's own key first and the outer keys after it; nextKeys lists
            // those outermost first, the zone before the representative.
            if (summary == SummaryZone) walk_.next(r.text(QStringLiteral("xParam")));
            else if (summary == SummaryRep) walk_.next(r.text(QStringLiteral("xParam")), r.text(QStringLiteral("xParam1")));
            else walk_.nextKeys(r.text(QStringLiteral("xParam")),
                                {r.text(QStringLiteral("xParam2")), r.text(QStringLiteral("xParam1"))});
        },
        QStringLiteral("PERIODO"));
    // The callbacks hold a reference to the local `later`, while walk_ outlives this method; they
    // are dropped before that reference goes stale.
    walk_.writeRow = nullptr;
    walk_.writeLevel = nullptr;
    WriteLaterNames(later, g);
}

void AnnualZoneRepCustomerScreen::fillTotals() {
    // Uses the sums that the last fillResult left in walk_; no statement is run for them.
    annual_.writeTotals(totals(), grid(), this, unit(), walk_.companies, walk_.grand);
    // Set after writeTotals, so the unit is what finally stands in this cell.
    totals()->setTextMatrix(1, 1, unit());
}

void AnnualZoneRepCustomerScreen::showResult() {
    if (noMovement()) return;
    // Changing the total choice alters the columns shown; the values are already in the grid.
    annual_.showColumns(grid(), totals(), totalChoice(), AnnualGrid::kFirstMonth);
}

// ---------------------------------------------------------------------------
QString AnnualZoneRepCustomerScreen::printTitle() const {
    static const char* const summary[3] = {"ZONA DE ATUAÇÃO", "ZONA DE ATUAÇÃO/REPRESENTANTE",
                                           "ZONA DE ATUAÇÃO/REPRESENTANTE/CLIENTE"};
    // The clamp keeps the title's level the same as the one mainSql and fillResult use.
    return (infoKind() == Invoicing ? QStringLiteral("FATURAMENTO ANUAL POR ") : QStringLiteral("PEDIDOS DE VENDA ANUAL POR ")) +
           u8(summary[std::clamp(summaryKind(), 0, 2)]);
}

void AnnualZoneRepCustomerScreen::printFilters(Report& r) {
    r.lineAt({{1, QStringLiteral("ANO: ") + year_->box->value().trimmed()},
              {15, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {41, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()},
              {75, u8("REPRESENTATE DE: ") + reps_->fromText() + u8(" ATÉ ") + reps_->toText()}});
}

void AnnualZoneRepCustomerScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    auto heading = [g](int row, int col) { return g->textMatrix(row, col).trimmed(); };
    const int last = g->cols() - 1;
    // With the year alone, the last column is the only amount printed; 134 and 21 must agree with
    // the widths in printLayout.
    if (totalChoice() == AnnualGrid::Year) {
        r.line(PadRight(heading(0, 1).toUpper(), 134) + AlignRight(heading(0, last).toUpper(), 21));
        r.line(QString(134, QLatin1Char(' ')) + AlignRight(heading(1, last).toUpper(), 21));
        return;
    }
    // The month names as they stand; under the first line's six, the unit
    // in capitals ("VALOR  PV." with orders).
    PrintRepCrossTabHeadings(r, printLayout(AnnualGrid::Monthly), g, heading(0, 1).toUpper(), 0, -1, QString(),
                             infoKind() == Invoicing ? QStringLiteral("VALOR FAT.") : QStringLiteral("VALOR  PV."));
}

void AnnualZoneRepCustomerScreen::printBody(Report& r) {
    // Rows 0 and 1 of the grid are headings, so printing starts at row 2. The last argument is
    // false just for the customer summary.
    PrintRepCrossTabRows(r, printLayout(totalChoice()), grid(), 2, totals(), 2, summaryKind() != SummaryCustomer);
}

} // namespace kpx
