/*
 * Compares the sales quotas of one month with the orders entered, the goods invoiced and the goods
 * returned, by zone, by representative or by both, with a sales family or product on each detail
 * line. One grouped statement yields the quota lines in group order. For each line three more
 * statements fetch the other figures, and a pivot walk turns the lines into detail rows and bold
 * subtotals. The walk also adds up grand_, which the totals grid shows afterwards, so the result
 * must be filled before the totals. The printout reads its texts and the bold mark back from the
 * two grids, not from the database.
 */
#include "quota_follow_up.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "existence_check.h"
#include "family_kind.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "pivot_walk.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
const int kCols = 10;
// Width of a printed figure. The figure columns start 15 apart (82, 97, 112, 127, 142), so 14
// characters leave one blank between neighbours.
const int kField = 14;
// This table and the next two are indexed by summaryKind(), so their order must stay that of the
// captions of the summary option group.
const char* const kSummaries[] = {"- RESUMO POR : ZONA DE ATUAÇÃO ", "- RESUMO POR: REPRESENTANTE ",
                                  "- RESUMO POR : ZONA DE ATUAÇÃO/REPRESENTANTE "};
const char* const kGroupHeadings[] = {"Zona", "Repres.", "Zona/Repres."};
const char* const kPrintGroups[] = {"ZONA", "REPR.", "ZO/RE"};
// Columns 2 to 9 of the two heading rows.
const char* const kRow0[] = {"", "Pedidos", "Pedidos", "", "Faturamento", "Faturamento", "Faturamento", ""};
// Entry i belongs to grid column 2 + i in both heading tables, and Figures() returns its eight
// texts in the same order. A column that is moved must move in all three, and in printLines() too.
const char* const kRow1[] = {"Cota Venda", "Cadastrados", "Cancelados", "Objetivo",
                             "Expedição",  "Devolução",   "Cancelados", "Objetivo"};
} // namespace

QuotaFollowUpScreen::QuotaFollowUpScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatCrf"),
                        .title = u8("Acompanhamento de Cotas de Vendas por Zona/Representante/Família de Vendas"),
                        .menuName = QStringLiteral("mnuConFatCrf"),
                        .noMovement = {.col = 0},
                        .headerLines = 11,
                        .exportMinRows = 3},
                  parent) {
    MonthBoxSpec m;
    m.name = QStringLiteral("txtEntregaInicial");
    m.caption = u8("Mês/Ano");
    m.hint = u8("Informe o período (mês/ano). F2 - Consulta período");
    m.pickTitle = u8("Selecione um período a consultar");
    // The quota periods of the user's companies, by their first day.
    m.pickSql = MonthPickSql(QStringLiteral("VIEWREPCOTAITEMV"), QStringLiteral("DATAINI"));
    month_ = &addMonthBox(m);

    // The ranges built here narrow the quota statement through conditions(). The statements for
    // orders, invoicing and returns take the company range and leave the others out.
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.rangeMessage = u8("O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija");
    companies.focusFinalOnError = true;
    companies_ = &addCodeRange(companies);
    zones_ = &addCodeRange(CheckedZoneRangeSpec(u8("A Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija")));
    // The representatives with quotas in the user's companies, by name.
    reps_ = &addCodeRange(FinalCheckedRepresentativeRangeSpec(
        QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME ") +
        " FROM VIEWREPCOTAITEMV, SUPAEMPR, PERMISSAOV " +
        SqlConditions()
            .is(QStringLiteral("AEMPR_TIPO = 'R'"))
            .is(QStringLiteral("REPRESENTANTE = AEMPR_CODIGO"))
            .permitted(QStringLiteral("VIEWREPCOTAITEMV.EMPRESA")) +
        " ORDER BY 2 "));
    CodeRangeSpec families = FamilyKind::rangeSpec();
    families.pickTitle = u8("Selecione uma Família de Vendas");
    // Replaces the list that the family range specification brings along; the range reads its
    // choices through the CODIGO and NOME aliases, like the list of representatives above.
    families.pickSql = QStringLiteral(" SELECT DISTINCT FAMILIA AS CODIGO, DESCFAMILIA AS NOME ") +
                       " FROM VIEWDETALHEFVENDAS " + " ORDER BY 1 ";
    families_ = &addCodeRange(families);
    if (families_->label) families_->label->setObjectName(QStringLiteral("lblFamilia"));

    // The position of a caption is the summary kind: zone, representative, then both. The third is
    // preselected, so a first query without changes gives the two-level result.
    summary_ = &addOptions(
        {.name = QStringLiteral("optResumo"),
         .frame = QStringLiteral("Resumo"),
         .captions = {QStringLiteral("Zona"), QStringLiteral("Representante"), QStringLiteral("Zona/Representante")},
         .defaultIndex = 2,
         .hints = {u8("Cotas de Vendas x PV x Faturamento resumido por Zona de Atuação."),
                   u8("Cotas de Vendas x PV x Faturamento resumido por Representante."),
                   u8("Cotas de Vendas x PV x Faturamento resumido por Zona de Atuação/Representante.")}});
    // No hint and no focus colour on the order-day and detail choices.
    OptionSpec orders;
    orders.name = QStringLiteral("OptDataPV");
    orders.frame = QStringLiteral("Data Prev. Vendas");
    orders.captions = {QStringLiteral("Cadastro"), QStringLiteral("Prevista")};
    orderDate_ = &addOptions(orders);
    OptionSpec detail;
    detail.name = QStringLiteral("OptDetalhe");
    detail.frame = QStringLiteral("Detalhe");
    detail.captions = {u8("Família de Vendas"), QStringLiteral("Produto")};
    detail_ = &addOptions(detail);
    setGridHint(u8("Consultando informação conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// ---------------------------------------------------------------------------
// Statements

QString QuotaFollowUpScreen::conditions() const {
    // The month's text is extended by a day, so 202402 gives the bounds 20240201 and 20240231. The
    // last day is 31 whatever the length of the month. A quota must both start and end inside
    // these bounds: a period that runs on into the next month is left out.
    const QString month = month_->month();
    return SqlConditions()
        .value(QStringLiteral("VIEWREPCOTAITEMV.DATAINI >="), month + "01")
        .value(QStringLiteral("VIEWREPCOTAITEMV.DATAFIN <="), month + "31")
        .range(QStringLiteral("VIEWREPCOTAITEMV.EMPRESA "), companies_)
        .range(QStringLiteral("VIEWREPCOTAITEMV.REPRESENTANTE "), reps_)
        .range(QStringLiteral("VIEWREPCOTAITEMV.ZONA          "), zones_)
        .range(QStringLiteral("VIEWREPCOTAITEMV.FAMILIAVEN    "), families_)
        .permitted(QStringLiteral("VIEWREPCOTAITEMV.EMPRESA"));
}

// Shares conditions() with the main statement, so the check for rows and the result look at the
// same quotas. A filter added to one of them alone would let the check pass and the grid stay
// empty, or the reverse.
QString QuotaFollowUpScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWREPCOTAITEMV.EMPRESA AS EMPRESA FROM VIEWREPCOTAITEMV, PERMISSAOV ") +
           conditions() + " GROUP BY VIEWREPCOTAITEMV.EMPRESA " + " ORDER BY VIEWREPCOTAITEMV.EMPRESA ";
}

QString QuotaFollowUpScreen::mainSql() const {
    const bool product = productDetail();
    // The quota view names the sales family FAMILIAVEN, while the views of the other figures name
    // it FAMILIA; see keyConditions().
    const QString detailCol = product ? QStringLiteral("COD_ITEM") : QStringLiteral("FAMILIAVEN");
    QString select, keys;
    // The aliases are a contract with fillResult(): xParam is the group, xDetalhe the family or
    // product, COTA the summed quota, and xParam1, present in the two-level summary alone, the
    // zone. Each ORDER BY starts with the outermost group, because the walk closes a group when
    // its key changes; unsorted rows would split one group into several subtotals.
    switch (summaryKind()) {
    case Zone:
        select = QStringLiteral(" SELECT VIEWREPCOTAITEMV.ZONA   as xParam, ") +
                 (product ? " VIEWREPCOTAITEMV.COD_ITEM   as xDetalhe, " : " VIEWREPCOTAITEMV.FAMILIAVEN as xDetalhe, ") +
                 "    SUM(VIEWREPCOTAITEMV.COTA)  AS COTA ";
        keys = QStringLiteral("VIEWREPCOTAITEMV.ZONA, VIEWREPCOTAITEMV.") + detailCol;
        return select + " FROM VIEWREPCOTAITEMV, PERMISSAOV " + conditions() + " GROUP BY " + keys + " " +
               " ORDER BY " + keys + " ";
    case Representative:
        select = QStringLiteral(" SELECT VIEWREPCOTAITEMV.REPRESENTANTE as xParam, ") +
                 (product ? " VIEWREPCOTAITEMV.COD_ITEM as xDetalhe, " : " VIEWREPCOTAITEMV.FAMILIAVEN as xDetalhe, ") +
                 "    SUM(VIEWREPCOTAITEMV.COTA) AS COTA ";
        keys = QStringLiteral("VIEWREPCOTAITEMV.REPRESENTANTE, VIEWREPCOTAITEMV.") + detailCol;
        return select + " FROM VIEWREPCOTAITEMV, PERMISSAOV " + conditions() + " GROUP BY " + keys + " " +
               " ORDER BY " + keys + " ";
    default:
        // Here xParam is the representative although the zone is the outer level. The sort
        // therefore puts ZONA first, in a different order from the select list.
        select = QStringLiteral(" SELECT VIEWREPCOTAITEMV.REPRESENTANTE as xParam, ") +
                 "        VIEWREPCOTAITEMV.ZONA          as xParam1, " +
                 (product ? " VIEWREPCOTAITEMV.COD_ITEM as xDetalhe, " : " VIEWREPCOTAITEMV.FAMILIAVEN as xDetalhe, ") +
                 "    SUM(VIEWREPCOTAITEMV.COTA) AS COTA ";
        return select + " FROM VIEWREPCOTAITEMV, PERMISSAOV " + conditions() +
               " GROUP BY VIEWREPCOTAITEMV.REPRESENTANTE, VIEWREPCOTAITEMV.ZONA, VIEWREPCOTAITEMV." + detailCol + " " +
               " ORDER BY VIEWREPCOTAITEMV.ZONA, VIEWREPCOTAITEMV.REPRESENTANTE, VIEWREPCOTAITEMV." + detailCol + " ";
    }
}

// The key and detail of one quota line. The representative range (zone
// summary) and the zone range (representative summary) narrow the quota
// lines only: a line's orders, invoicing and returns are its key's whole.
QString QuotaFollowUpScreen::keyConditions(const QString& view, const QString& group, const QString& zone,
                                           const QString& detail, bool repKind) const {
    // The text is appended to conditions that are already open, so it starts in And mode instead
    // of opening a new WHERE.
    const QString v = view + QLatin1Char('.');
    SqlConditions c(SqlConditions::And);
    // Shared by the two summaries that have a representative. The extra test on TIPOREP is asked
    // for by the invoicing statement alone; the calls for orders and returns pass false.
    auto rep = [&] {
        if (repKind) c.is(v + "TIPOREP = 'R'");
        c.value(v + "REPRESENTANTE =", group);
    };
    // In the zone summary the group is the zone and the zone argument is empty and unused. In the
    // two-level summary the group is the representative and the zone comes separately.
    switch (summaryKind()) {
    case Zone: c.value(v + "ZONA =", group); break;
    case Representative: rep(); break;
    default: c.value(v + "ZONA =", zone); rep(); break;
    }
    return c.value(v + (productDetail() ? "COD_ITEM =" : "FAMILIA ="), detail);
}

QString QuotaFollowUpScreen::ordersSql(const QString& group, const QString& zone, const QString& detail) const {
    const QString month = month_->month();
    // The option picks which date of the order must fall in the month: the entry date DATACAD or
    // the forecast date DATAPRV. The same order can thus count in different months under the two
    // choices.
    const QString day = forecastDay() ? QStringLiteral("DATAPRV") : QStringLiteral("DATACAD");
    return QStringLiteral(" SELECT VIEWPVREPFAMILIAITEM.TIPO              AS TIPO, ") +
           "        SUM(VIEWPVREPFAMILIAITEM.QTDENCOMENDA) AS QTD " + " FROM VIEWPVREPFAMILIAITEM, PERMISSAOV " +
           SqlConditions()
               .value("VIEWPVREPFAMILIAITEM." + day + " >=", month + "01")
               .value("VIEWPVREPFAMILIAITEM." + day + " <=", month + "31")
               .range(QStringLiteral("VIEWPVREPFAMILIAITEM.EMPRESA "), companies_) +
           keyConditions(QStringLiteral("VIEWPVREPFAMILIAITEM"), group, zone, detail, false) +
           SqlConditions(SqlConditions::And)
               .permitted(QStringLiteral("VIEWPVREPFAMILIAITEM.EMPRESA")) +
           " GROUP BY VIEWPVREPFAMILIAITEM.TIPO ";
}

// Gives one row per TIPO, which lineFigures() sorts into invoiced and cancelled. The month is
// compared as a whole here, without day bounds.
QString QuotaFollowUpScreen::invoicingSql(const QString& group, const QString& zone, const QString& detail) const {
    return QStringLiteral(" SELECT VIEWFTREPFAMITEM.TIPO            AS TIPO, ") +
           "        SUM(VIEWFTREPFAMITEM.QUANTIDADE) AS QTD " + " FROM VIEWFTREPFAMITEM, PERMISSAOV " +
           SqlConditions()
               .value(QStringLiteral("VIEWFTREPFAMITEM.ANOMES  ="), month_->month())
               .range(QStringLiteral("VIEWFTREPFAMITEM.EMPRESA "), companies_) +
           keyConditions(QStringLiteral("VIEWFTREPFAMITEM"), group, zone, detail, true) +
           SqlConditions(SqlConditions::And)
               .permitted(QStringLiteral("VIEWFTREPFAMITEM.EMPRESA")) +
           " GROUP BY VIEWFTREPFAMITEM.TIPO ";
}

// A sum without GROUP BY gives one row even when nothing matches, and its QTD is then null. The
// caller has to test for null as well as for the end of the rows.
QString QuotaFollowUpScreen::returnsSql(const QString& group, const QString& zone, const QString& detail) const {
    return QStringLiteral(" SELECT SUM(VIEWFTDEVCLIENTE.QUANTIDADE) AS QTD ") + " FROM VIEWFTDEVCLIENTE, PERMISSAOV " +
           SqlConditions()
               .value(QStringLiteral("VIEWFTDEVCLIENTE.ANOMES  ="), month_->month())
               .range(QStringLiteral("VIEWFTDEVCLIENTE.EMPRESA "), companies_) +
           keyConditions(QStringLiteral("VIEWFTDEVCLIENTE"), group, zone, detail, false) +
           SqlConditions(SqlConditions::And)
               .permitted(QStringLiteral("VIEWFTDEVCLIENTE.EMPRESA")) +
           " ORDER BY 1 ";
}

// Runs three statements for one quota line, so a result of 200 lines costs 600 of them on top of
// the main one. A figure for which no row is found keeps its initial value.
FollowUpFigures QuotaFollowUpScreen::lineFigures(const Currency& quota, const QString& group, const QString& zone,
                                                 const QString& detail) const {
    FollowUpFigures f;
    f.quota = quota;
    Database& db = Session.db();
    // Rows of other kinds are no figure of the line.
    auto byKind = [&](const QString& sql, Currency& kindA, const char* a, Currency& kindC) {
        Recordset rs = db.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull(QStringLiteral("QTD"))) continue;
            // The code is trimmed before the comparison, so a blank-padded TIPO still matches.
            const QString kind = rs.text(QStringLiteral("TIPO")).trimmed();
            // The value is assigned, not added. That is enough because the statements group by
            // TIPO and so bring one row for each kind.
            if (kind == QLatin1String(a)) kindA = rs.money(QStringLiteral("QTD"));
            else if (kind == QLatin1String("C")) kindC = rs.money(QStringLiteral("QTD"));
        }
    };
    // C means cancelled in both views, but the live rows are marked A for orders and F for
    // invoicing, hence the letter passed in.
    byKind(ordersSql(group, zone, detail), f.entered, "A", f.ordersCancelled);
    byKind(invoicingSql(group, zone, detail), f.invoiced, "F", f.invoicingCancelled);
    Recordset rs = db.openRecordset(returnsSql(group, zone, detail));
    if (!rs.eof() && !rs.isNull(QStringLiteral("QTD"))) f.returned = rs.money(QStringLiteral("QTD"));
    return f;
}

// The answer is one or none, not a count of companies: a single run of the main statement covers
// all the companies in the range.
int QuotaFollowUpScreen::listKeys() { return CompanyRowsFound(existenceSql()) ? 1 : 0; }

// ---------------------------------------------------------------------------
// Grids

QString QuotaFollowUpScreen::Objective(const Currency& value, const Currency& quota) {
    // A quota of zero or less gives 0 %, which also keeps it from being a divisor, and a value at
    // or above the quota stops at 100 %. With a quota of 200, a value of 50 shows 25 % and a value
    // of 250 shows 100 %.
    Currency share;
    if (!(quota > Currency())) share = Currency();
    else if (value >= quota) share = Currency::fromInt(100);
    else share = Percent(value, quota);
    return FormatWhole(share) + QStringLiteral(" %");
}

QStringList QuotaFollowUpScreen::Figures(const FollowUpFigures& f) {
    // The first column of each block is a gross figure that includes the cancelled part, and for
    // invoicing the returned part too, while the objective is measured on the live part alone.
    // With a quota of 100, 60 live and 20 cancelled orders show as 80, 20 and 60 %.
    return {FormatWhole(f.quota),
            FormatWhole(f.entered + f.ordersCancelled),
            FormatWhole(f.ordersCancelled),
            Objective(f.entered, f.quota),
            FormatWhole(f.invoiced + f.returned + f.invoicingCancelled),
            FormatWhole(f.returned),
            FormatWhole(f.invoicingCancelled),
            Objective(f.invoiced, f.quota)};
}

// Builds the same two heading rows in both grids. Row 0 holds the block captions and row 1 the
// column headings, so data starts at row 2; showResult() and printBody() rely on that number.
void QuotaFollowUpScreen::writeHeadings(FlexGrid* g, bool totalsGrid) {
    resetGrid(g, kCols);
    if (totalsGrid) copyWidthsToTotals();
    for (int i = 0; i < 8; ++i)
        if (*kRow0[i]) cell(g, 0, 2 + i, u8(kRow0[i]), Align::Centre);
    appendRow(g);
    if (totalsGrid) {
        copyWidthsToTotals();
        cell(g, 1, 1, QStringLiteral("Total Geral"));
    } else {
        // The clamp keeps the index inside the three-entry table even if the option group reports
        // no choice or a value outside it.
        cell(g, 1, 0, u8(kGroupHeadings[std::clamp(summaryKind(), 0, 2)]));
        cell(g, 1, 1, productDetail() ? QStringLiteral("Produto") : u8("Família de Vendas"));
    }
    for (int i = 0; i < 8; ++i) cell(g, 1, 2 + i, u8(kRow1[i]), Align::RightTop);
}

void QuotaFollowUpScreen::writeFigures(FlexGrid* g, int row, const FollowUpFigures& f, bool bold) {
    const QStringList texts = Figures(f);
    // Bold digits are wider than plain ones, so for a bold row the column is measured on the text
    // with two more digits: 1234 is sized as 123499.
    for (int i = 0; i < texts.size(); ++i)
        WriteCell(g, this, row, 2 + i, Align::Right, texts[i], bold, bold ? texts[i] + QStringLiteral("99") : QString());
}

void QuotaFollowUpScreen::fillResult() {
    FlexGrid* g = grid();
    writeHeadings(g, false);
    // The total is a member that outlives the query. Without this reset a second query would add
    // its rows to those of the first.
    grand_ = FollowUpFigures();
    const int mode = std::clamp(summaryKind(), 0, 2);
    const bool twoLevel = mode == ZoneRepresentative;
    const bool product = productDetail();

    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    const RowNames::Named details{product ? RowNames::Kind::Item : RowNames::Kind::SalesFamily,
                                  NameMode::Short};
    const RowNames::Named zones{RowNames::Kind::Zone};
    const RowNames::Named reps{RowNames::Kind::Representative, NameMode::Short};
    BasicPivotWalk<FollowUpFigures> walk;
    // There is one set of figures per row, so the walk has a single column, number 0 in
    // walk.add(). The levels are the subtotals: two for zone and representative, otherwise one.
    walk.resetLevels(1, twoLevel ? 2 : 1);
    walk.writeRow = [&] {
        const int r = appendRow(g);
        cell(g, r, 0, walk.group().trimmed());
        // The name is not known yet, so the writer is kept and run after the rows are in. It holds
        // the row number by value, which stays right because rows are only appended in the
        // meantime; inserting or sorting rows before the names are written would put them on the
        // wrong lines.
        later.add(details, walk.key(), RowNames::Later::WriteCoded([this, g, r, product](const QString& code,
                                                                                         const QString& name) {
            const QString detail = code.trimmed();
            // A product's description may be cut: the column is made as
            // wide as its code and thirty letters.
            WriteCell(g, this, r, 1, Align::Left, detail + QStringLiteral(" - ") + name, false,
                      product ? detail + QStringLiteral(" - ") + QString(30, QLatin1Char('X')) : QString());
        }));
        writeFigures(g, r, walk.rowTotal, false);
        // The grand total grows by detail rows alone. Adding the level totals as well would count
        // each quota again for every subtotal it is part of.
        grand_ += walk.rowTotal;
    };
    walk.writeLevel = [&](int level) {
        // Zones: the outer level of the two-level summary, or the only one
        // of the zone summary.
        const bool zone = (twoLevel && level == 0) || mode == Zone;
        const QString code = walk.group(level).trimmed();
        const int r = appendRow(g, true);
        // The bold font of column 0 is more than looks: printBody() recognises a subtotal row by
        // it.
        WriteCell(g, this, r, 0, Align::Left, code, true);
        later.add(zone ? zones : reps, walk.group(level), RowNames::Later::Write([this, g, r](const QString& name) {
            WriteRowLabel(g, this, r, 1, name, true);
        }));
        writeFigures(g, r, walk.levelTotal(level), true);
    };

    FillThenWriteNames(later, g, [&] {
        Recordset rs = Session.db().openRecordset(mainSql());
        for (; !rs.eof(); rs.moveNext()) {
            const QString group = rs.text(QStringLiteral("xParam"));
            const QString zone = twoLevel ? rs.text(QStringLiteral("xParam1")) : QString();
            const QString detail = rs.text(QStringLiteral("xDetalhe"));
            // The keys go from the outer level to the inner one, matching the ORDER BY of the
            // statement. They must be set before walk.add(), so that the rows of the previous key
            // are closed before the new figures come in.
            if (twoLevel) walk.nextKeys(detail, {zone, group});
            else walk.nextKeys(detail, {group});
            // The statements of lineFigures() run while the main recordset is still open, so the
            // connection has to allow several at a time.
            walk.add(0, lineFigures(rs.money(QStringLiteral("COTA")), group, zone, detail));
        }
        rs.close();
        // Rows and subtotals are written when a key changes, and no change follows the last line.
        // This call writes what is still pending, so it must come after the loop and before the
        // names are filled in.
        walk.finish();
    });
}

void QuotaFollowUpScreen::fillTotals() {
    // Shows grand_ as fillResult() left it, with the objectives worked out anew from the summed
    // figures rather than from the percentages of the rows.
    FlexGrid* t = totals();
    writeHeadings(t, true);
    const int r = appendRow(t);
    t->setTextMatrix(r, 0, QString());
    writeFigures(t, r, grand_, false);
    // printLines() takes the label of the printed total from this cell, in column 1, and puts it
    // in capitals.
    t->setTextMatrix(r, 1, QStringLiteral("Total Geral"));
}

// Only the group captions of the first heading row merge.
void QuotaFollowUpScreen::showResult() {
    // Two rows or fewer means headings without data, and there is nothing to arrange.
    if (grid()->rows() <= 2) return;
    for (FlexGrid* g : {grid(), totals()}) {
        if (!g) continue;
        g->setRow(0);
        g->setMergeCells(4);
        g->setMergeRow(0, true);
        // These are the columns whose caption in row 0 repeats: 3 and 4 for the orders, 6 to 8 for
        // the invoicing. Columns 2, 5 and 9 have no caption and stay out.
        for (int c : {3, 4, 6, 7, 8}) g->setMergeCol(c, true);
    }
}

// ---------------------------------------------------------------------------
// Report

QString QuotaFollowUpScreen::printTitle() const {
    // The title with its trailing blank fills columns 1 to 55, so the summary name follows
    // directly at 56. A longer title would run into it.
    return Compose({{1, u8("ACOMPANHAMENTO DE COTAS DE VENDAS X VENDAS X EXPEDIÇÃO ")},
                    {56, u8(kSummaries[std::clamp(summaryKind(), 0, 2)])}});
}

void QuotaFollowUpScreen::printFilters(Report& r) {
    // The box's own text has the month first, unlike the form used in the statements: 032024 is
    // printed as 03/2024.
    const QString v = month_->box->value();
    const QString until = u8(" ATÉ ");
    r.lineAt({{1, u8("PERÍODO (MÊS/ANO): ") + v.left(2) + QLatin1Char('/') + v.mid(2)},
              {30, u8("EMPRESA DE: ") + companies_->fromText() + until + companies_->toText()},
              {54, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + until + zones_->toText()},
              {86, u8("REPRESENTATE DE: ") + reps_->fromText() + until + reps_->toText()},
              {122, forecastDay() ? QStringLiteral("DATA PREV. DE VENDAS - PREVISTA")
                                  : QStringLiteral("DATA PREV. DE VENDAS - CADASTRO")}});
    r.lineAt({{30, u8("FAMÍLIA DE: ") + families_->fromText() + until + families_->toText()},
              {86, productDetail() ? QStringLiteral("DETALHE: PRODUTO") : u8("DETALHE: FAMÍLIA DE VENDAS")}});
}

// Two heading lines stand over the two lines printLines() gives for each row: quota and orders
// above, invoicing below. The blanks inside the texts make each heading end where its 14-character
// figure ends.
void QuotaFollowUpScreen::printHeadings(Report& r) {
    r.lineAt({{1, QString::fromLatin1(kPrintGroups[std::clamp(summaryKind(), 0, 2)])},
              {7, productDetail() ? QStringLiteral("PRODUTO") : u8("FAMÍLIA DE VENDAS")},
              {82, QStringLiteral("   COTA VENDAS PED.CADASTRADO     CANCELADOS                      OBJETIVO")}});
    // The 96 blanks bring the first heading to column 97, where the first invoicing figure is
    // printed.
    r.line(QString(96, QLatin1Char(' ')) + u8("FAT. EXPEDIÇÃO      DEVOLUÇÃO     CANCELADOS               "));
}

QStringList QuotaFollowUpScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    auto at = [&](int c) { return AlignRight(g->textMatrix(row, c).trimmed(), kField); };
    // The code is padded or cut to five characters and followed by a blank, so the name starts at
    // column 7, under its heading. The whole label is then cut to 80 characters and cannot reach
    // the quota at 82.
    const QString label =
        totalsRow ? g->textMatrix(row, 1).toUpper()
                  : g->textMatrix(row, 0).leftJustified(5, QLatin1Char(' '), true) + QLatin1Char(' ') + g->textMatrix(row, 1);
    return {Compose({{1, label.leftJustified(80, QLatin1Char(' '), true)}, {82, at(2)}, {97, at(3)}, {112, at(4)}, {142, at(5)}}),
            Compose({{97, at(6)}, {112, at(7)}, {127, at(8)}, {142, at(9)}})};
}

// Each subtotal ends its page: the next group starts on a new one, and the
// grand total stands alone under the header of the last page.
void QuotaFollowUpScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    for (int i = 2; i < g->rows(); ++i) {
        // A row with no code, no name and no quota takes no space on paper.
        if ((g->textMatrix(i, 0).trimmed() + g->textMatrix(i, 1).trimmed() + g->textMatrix(i, 2).trimmed()).isEmpty())
            continue;
        const bool bold = g->cellFontBoldAt(i, 0);
        // The second number is the height of what follows: two lines for a detail row, three for a
        // subtotal with the blank line before it. Asking first keeps the lines of one row on the
        // same page.
        r.breakIfNeeded(4, bold ? 3 : 2);
        if (bold) {
            r.setBold(true);
            r.line();
        }
        for (const QString& l : printLines(g, i, false)) r.line(l);
        if (bold) r.newPage();
    }
    // The total comes from the totals grid, again from row 2 on, with the label of column 1 in
    // place of code and name.
    FlexGrid* t = totals();
    if (!t) return;
    for (int i = 2; i < t->rows(); ++i) {
        r.breakIfNeeded(1, 2, true);
        r.setBold(true);
        for (const QString& l : printLines(t, i, true)) r.line(l);
    }
    // Bold is a state of the report, so it is switched off before anything else is printed.
    r.setBold(false);
}

} // namespace kpx
