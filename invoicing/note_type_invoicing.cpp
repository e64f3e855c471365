/*
 * Shows invoicing as a pivot: rows are note types, representatives, or representatives inside note
 * types, and columns are companies with three figures each, followed by five row totals.
 * listKeys() loads the companies into pivot_, which from then on fixes column positions for both
 * grids. fillResult() streams the sorted statement through walk_, which hands back finished rows
 * and subtotals and keeps the overall sums that fillTotals() writes afterwards. Printing reads its
 * figures back from the filled grids, so it must follow both steps.
 */
#include "note_type_invoicing.h"

#include <QLabel>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "msgbox.h"
#include "pivot_run.h"
#include "pivot_print.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
const QString kView = QStringLiteral("VIEWFTTIPONFREPR");
// This array, kMeasures and kSummaries are all indexed by summaryKind(), so their entries must
// stay in the same order as the option captions and the summary kinds.
const char* const kCaptions[] = {"Tipo de Nota", "Representante", "Tipo de Nota/Representante"};
// Column 1 is sized for these (the rows widen it further).
const char* const kMeasures[] = {"Tipo Nota", "Representante", "Tipo Nota/Representante"};
const char* const kSummaries[] = {" - RESUMO POR : TIPO DE NOTA ", " - RESUMO POR : REPRESENTANTE ",
                                  " - RESUMO POR : TIPO DE NOTA/REPRESENTANTE "};
// The printed headings of the five totals, ending in columns 87, 104, 121,
// 138 and 155 under a 71-character key.
const QString kTotalsHeading =
    u8(" TOTAL     NOTAS       VALOR FAT.       VALOR NOTA VALOR MÉDIO FAT. VALOR MÉDIO NOTA");
// Width of the key field in front of the printed figures. The first total ends at 71 + 8 blanks +
// 8 = 87, and each of the next four adds 17, up to 155.
const int kKey = 71;

// A 'YYYYMMDD' day as the report prints it: its DDMMYYYY digits read as a
// number, "##/##/####" (1/05/2005).
QString printedDay(const QString& yyyymmdd) {
    // Text that is not eight characters long, such as an empty date, is printed unchanged instead
    // of being cut up as a day.
    if (yyyymmdd.size() != 8) return yyyymmdd;
    // Going through a number drops the leading zero of the day: "20050501" becomes 01052005, then
    // 1052005. "20051231" keeps eight digits and prints as 31/12/2005.
    const QString digits = QString::number((yyyymmdd.right(2) + yyyymmdd.mid(4, 2) + yyyymmdd.left(4)).toLongLong());
    // Six digits or fewer means the day part was zero ("20050500" gives 52005). Returning here
    // keeps the size - 6 positions below from reaching zero or going negative.
    if (digits.size() <= 6) return digits;
    return digits.left(digits.size() - 6) + QLatin1Char('/') + digits.mid(digits.size() - 6, 2) + QLatin1Char('/') +
           digits.right(4);
}

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// A column heading in capitals, right-aligned in its field; a longer one
// keeps its last characters (it is a caption, not a figure).
QString headingRight(const QString& text, int width) { return (blanks(width) + text.toUpper()).right(width); }
} // namespace

NoteTypeInvoicingScreen::NoteTypeInvoicingScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatTnf"),
                        .title = u8("Faturamento por Tipo de Nota"),
                        .menuName = QStringLiteral("mnuConFatTnf"),
                        // The page header counts 7 lines before its column headings.
                        .linesBeforeHeadings = 7},
                  parent) {
    DateRangeSpec dates;
    dates.caption = u8("Emissão da NF");
    dates.initialHint = [] { return u8("Informe a data inicial de emissão da nota fiscal. F2 - Consulta calendário."); };
    dates.finalHint = [] { return u8("Informe a data final de emissão da nota fiscal. F2 - Consulta calendário."); };
    addDateRange(dates);
    // The returned range is kept by address because conditions() and printFilters() read the
    // user's entries from it later.
    noteTypes_ = &addCodeRange(
        {.stem = QStringLiteral("TipoNota"),
         .caption = QStringLiteral("Tipo de Nota"),
         .finalDefault = QStringLiteral("ZZZ"),
         .width = 3,
         .initialHint = u8("Informe o Código do Tipo de Nota inicial. F2 - Consulta Tipos de Nota."),
         .finalHint = u8("Informe o código do Tipo de Nota final. F2 - Consulta Tipos de Nota."),
         .rangeMessage = u8("Código do Tipo de Nota inicial deverá ser menor que o final"),
         .pickTitle = u8("Selecione um Tipo de Nota"),
         .pickSql = QStringLiteral("SELECT DISTINCT TIPONOTA AS CODIGO, DESCTIPONOTA AS NOME FROM VIEWTIPONOTA "
                                   "ORDER BY TIPONOTA ")});
    companyRange_ = &addCodeRange(CompanyRangeSpec(2));
    reps_ = &addCodeRange(CheckedRepresentativeRangeSpec(representativePickSql()));
    if (reps_->label) reps_->label->setObjectName(u8("lblCódigoEmpresaInicial"));
    // Option order matters: the chosen index selects the SQL keys, the grid caption and the
    // printed title. The default, 2, is the two-level summary.
    summary_ = &addOptions({.name = QStringLiteral("optResumo"),
                            .frame = QStringLiteral("Resumo"),
                            .captions = {u8(kCaptions[0]), u8(kCaptions[1]), u8(kCaptions[2])},
                            .defaultIndex = 2,
                            .hints = {u8("Resumo por Tipo de Nota."), u8("Resumo por Representante."),
                                      u8("Resumo por Tipo de Nota/Representante.")}});
    companies_ = &addOptions({.name = u8("optOpçãoEmp"),
                              .frame = QStringLiteral("Total"),
                              .captions = {QStringLiteral("Grupo"), QStringLiteral("Empresa")}});
    setGridHint(u8("Consultando conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// The pick list offers the representatives invoiced in the companies the
// user may see, by short name.
QString NoteTypeInvoicingScreen::representativePickSql() {
    // The join to SUPAEMPR supplies the short name and is held to rows of type 'R'. DISTINCT
    // leaves one line per representative however many invoicing rows match, and ORDER BY 2 sorts
    // on that name.
    return QStringLiteral(" SELECT DISTINCT VIEWFTTIPONFREPR.REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME ") +
           " FROM VIEWFTTIPONFREPR, SUPAEMPR, PERMISSAOV " +
           SqlConditions()
               .is(QStringLiteral("VIEWFTTIPONFREPR.REPRESENTANTE = SUPAEMPR.AEMPR_CODIGO"))
               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'R'"))
               .permitted(QStringLiteral("VIEWFTTIPONFREPR.EMPRESA")) +
           " ORDER BY 2 ";
}

// ---------------------------------------------------------------------------
QString NoteTypeInvoicingScreen::conditions() const {
    // Both companyListSql() and mainSql() use this clause. Keep it shared: if the two filtered
    // differently, the main statement could return companies that never got a column, or columns
    // could stay empty.
    const QString v = QStringLiteral("VIEWFTTIPONFREPR.");
    return SqlConditions()
        .value(v + "EMISSAO >=", dates_->start())
        .value(v + "EMISSAO <=", dates_->end())
        .range(v + "TIPONOTA ", noteTypes_)
        .range(v + "EMPRESA ", companyRange_)
        .range(v + "REPRESENTANTE ", reps_)
        .permitted(v + "EMPRESA");
}

QString NoteTypeInvoicingScreen::companyListSql() const {
    // Grouping returns each company with matching invoicing once, in code order; this list becomes
    // the pivot's column groups.
    return QStringLiteral(" SELECT VIEWFTTIPONFREPR.EMPRESA AS EMPRESA  FROM VIEWFTTIPONFREPR, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTTIPONFREPR.EMPRESA " + " ORDER BY VIEWFTTIPONFREPR.EMPRESA ";
}

// Returns one record per company and key, with the key as xParam and, in the two-level summary,
// the note type as xParam1. The ORDER BY numbers are positions in the SELECT list, where the
// company is 1 and xParam is 2, so adding or moving a column there means renumbering them.
QString NoteTypeInvoicingScreen::mainSql(const QString& companyBound) const {
    QString keys, groupBy, orderBy;
    switch (summaryKind()) {
    case NoteType:
        keys = QStringLiteral(" VIEWFTTIPONFREPR.TIPONOTA          as xParam, ");
        groupBy = QStringLiteral(" GROUP BY VIEWFTTIPONFREPR.EMPRESA, VIEWFTTIPONFREPR.TIPONOTA ");
        // Key first, company second: the records of one note type arrive together, one per
        // company, which lets the walk build a grid row without looking back.
        orderBy = QStringLiteral(" ORDER BY 2,1 ");
        break;
    case Representative:
        keys = QStringLiteral(" VIEWFTTIPONFREPR.REPRESENTANTE     as xParam, ");
        groupBy = QStringLiteral(" GROUP BY VIEWFTTIPONFREPR.EMPRESA, VIEWFTTIPONFREPR.REPRESENTANTE ");
        orderBy = QStringLiteral(" ORDER BY 2,1 ");
        break;
    default:
        keys = QStringLiteral(" VIEWFTTIPONFREPR.REPRESENTANTE     as xParam, ") +
               " VIEWFTTIPONFREPR.TIPONOTA          as xParam1, ";
        groupBy = QStringLiteral(
            " GROUP BY VIEWFTTIPONFREPR.EMPRESA, VIEWFTTIPONFREPR.REPRESENTANTE, VIEWFTTIPONFREPR.TIPONOTA ");
        // Position 3 is the note type, 2 the representative and 1 the company. Note type A with
        // representatives 5 and 7 arrives as A/5/1, A/5/2, A/7/1, so each representative's
        // companies stay together and A's rows are complete before its subtotal.
        orderBy = QStringLiteral(" ORDER BY 3,2,1 ");
        break;
    }
    // `companyBound` is appended to the finished WHERE clause, so it has to come before the GROUP
    // BY text.
    return QStringLiteral(" SELECT ") + " VIEWFTTIPONFREPR.EMPRESA           AS EMPRESA, " + keys +
           " SUM(VIEWFTTIPONFREPR.NOTASFISCAIS) AS NUMNOTAS, " + " SUM(VIEWFTTIPONFREPR.VALORDUPL)    AS VALOREMDUPL, " +
           " SUM(VIEWFTTIPONFREPR.VALORNOTA)    AS VALOREMNOTA " + " FROM VIEWFTTIPONFREPR, PERMISSAOV " + conditions() +
           companyBound + groupBy + orderBy;
}

// ---------------------------------------------------------------------------
int NoteTypeInvoicingScreen::listKeys() {
    // Must run before anything is drawn or summed, since headings, figures, the walk's cell count
    // and the bound of the main statement are all taken from pivot_.
    pivot_.load(companyListSql());
    return pivot_.count();
}

// Writes two heading rows: company names above, field captions below. The totals grid passes
// `result` as false, which leaves its first two columns without captions while the figure columns
// match the result grid.
void NoteTypeInvoicingScreen::writeHeadings(FlexGrid* g, bool result) {
    const int n = pivot_.count();
    auto put = [&](int row, int col, const QString& text, int alignment, const QString& measure = QString()) {
        WriteCell(g, this, row, col, alignment, text, false, measure);
    };
    if (result) {
        // The clamp keeps the index inside the three-entry caption arrays.
        const int s = std::clamp(summaryKind(), 0, 2);
        put(0, 0, QStringLiteral("Código"), Align::Left);
        put(0, 1, u8(kCaptions[s]), Align::Left, u8(kMeasures[s]));
    }
    for (int k = 0; k < n; ++k) {
        // The conversion drops leading zeros, so code "007" gives " Empresa 7"; a code that is not
        // a number gives 0.
        const QString number = QStringLiteral(" Empresa ") + QString::number(pivot_.code(k).trimmed().toInt());
        const QString heading = pivot_.heading(k);
        // A heading equal to the fallback text counts as unnamed. Its column is then measured by
        // the " Empresa n" text instead of by the heading.
        const bool named = heading != pivot_.slotKind().fallback(pivot_.code(k));
        put(0, pivot_.companyCol(k), heading, Align::Left, named ? heading : number);
        // The name stands over the first of the company's three columns; the other two get empty
        // text but still pass a measure for their width.
        put(0, pivot_.companyCol(k, 1), QString(), Align::Left, number);
        put(0, pivot_.companyCol(k, 2), QString(), Align::Left, number);
    }
    put(0, pivot_.totalCol(), QStringLiteral("Total"), Align::Left);
    // In the result grid this becomes row 1, the row from which printHeadings() reads the field
    // captions.
    const int r = appendRow(g);
    for (int k = 0; k < n; ++k) {
        put(r, pivot_.companyCol(k, 0), QStringLiteral("Nro. Notas"), Align::RightTop);
        put(r, pivot_.companyCol(k, 1), QStringLiteral("Valor Fat."), Align::RightTop);
        put(r, pivot_.companyCol(k, 2), QStringLiteral("Valor Nota"), Align::RightTop);
    }
    put(r, pivot_.totalCol(0), QStringLiteral("Nro. Notas"), Align::RightTop);
    put(r, pivot_.totalCol(1), QStringLiteral("Valor Fat."), Align::RightTop);
    put(r, pivot_.totalCol(2), QStringLiteral("Valor Nota"), Align::RightTop);
    put(r, pivot_.totalCol(3), u8("Valor Médio Fat."), Align::RightTop);
    put(r, pivot_.totalCol(4), u8("Valor Médio Nota"), Align::RightTop);
}

// A row's figures: each company's three, the row's three, and the mean
// values per invoice ("0" without invoices). A bold row is sized for its
// bold face.
void NoteTypeInvoicingScreen::writeFigures(FlexGrid* g, int row, const std::vector<NoteTypeCell>& cells,
                                           const NoteTypeCell& total, bool bold) {
    // For a bold row the measured text gets two extra digits, so "850" is measured as "85099"; the
    // cell itself still shows "850".
    auto figure = [&](int col, const QString& text) {
        WriteCell(g, this, row, col, Align::Right, text, bold, bold ? text + QStringLiteral("99") : QString());
    };
    for (int k = 0; k < pivot_.count(); ++k) {
        // `cells` must hold at least pivot_.count() entries, which is why fillResult() resets
        // walk_ with that count first.
        const NoteTypeCell& c = cells[size_t(k)];
        figure(pivot_.companyCol(k, 0), FormatWhole(c.notes));
        figure(pivot_.companyCol(k, 1), FormatWhole(c.invoiced));
        figure(pivot_.companyCol(k, 2), FormatWhole(c.value));
    }
    figure(pivot_.totalCol(0), FormatWhole(total.notes));
    figure(pivot_.totalCol(1), FormatWhole(total.invoiced));
    figure(pivot_.totalCol(2), FormatWhole(total.value));
    // Means come from the row's totals, not from averaging the companies. One invoice of 100 in
    // one company and three worth 500 in another give 600 / 4 = 150.
    figure(pivot_.totalCol(3), FormatWhole(PerOrder(total.invoiced, total.notes)));
    figure(pivot_.totalCol(4), FormatWhole(PerOrder(total.value, total.notes)));
}

void NoteTypeInvoicingScreen::fillResult() {
    const int kind = summaryKind();
    const bool twoLevel = kind == NoteTypeRepresentative;
    // Clears the previous query's sums and sizes the cells to the current companies, so it must
    // follow the loading of pivot_ and precede the first record.
    walk_.reset(pivot_.count(), twoLevel);
    resetGrid(grid(), pivot_.cols());
    writeHeadings(grid(), true);

    // The names are written once every row is in, the note types and the
    // representatives each read as one set.
    const RowNames::Named typeNamed{RowNames::Kind::InvoiceType},
        repNamed{RowNames::Kind::Representative, NameMode::Short};
    RowNames::Later later;
    // These callbacks have to be set before the walk starts. They refer to locals of this method,
    // such as `later`, through a member that outlives them, so walk_ must not call them after this
    // method returns.
    walk_.writeRow = [&] {
        const QString code = walk_.key().trimmed();
        const int r = appendRow(grid());
        WriteCell(grid(), this, r, 0, Align::Left, code);
        // In the two-level summary a plain row stands for a representative, so only the pure note
        // type summary looks names up as types. The row number is captured by value because the
        // name is written after the local `r` is gone.
        later.add(kind == NoteType ? typeNamed : repNamed, code, RowNames::Later::Write([this, r](const QString& name) {
                      WriteCell(grid(), this, r, 1, Align::Left, name);
                  }));
        writeFigures(grid(), r, walk_.row, walk_.rowTotal, false);
    };
    // A note type's subtotal follows the rows of its representatives.
    walk_.writeGroup = [&] {
        // The group key is the note type passed as the second argument of next(), so its name is
        // looked up as a type.
        const QString code = walk_.group().trimmed();
        const int r = appendRow(grid(), true);
        WriteRowLabel(grid(), this, r, 0, code, true);
        later.add(typeNamed, code, RowNames::Later::Write([this, r](const QString& name) {
                      WriteRowLabel(grid(), this, r, 1, name, true);
                  }));
        writeFigures(grid(), r, walk_.groupCells, walk_.groupTotal, true);
    };
    // The statement keeps to the companies that have columns.
    Recordset rs = Session.db().openRecordset(mainSql(pivot_.boundClause(kView + QStringLiteral(".EMPRESA"))));
    FillThenWriteNames(later, grid(), [&] {
        WalkRecordset(walk_, rs, [&] {
            // The key is announced before the figures are added, so that they count towards the
            // right row. With one level the group key is an empty string.
            walk_.next(rs.text(QStringLiteral("xParam")), twoLevel ? rs.text(QStringLiteral("xParam1")) : QString());
            NoteTypeCell c;
            c.notes = rs.integer(QStringLiteral("NUMNOTAS"));
            c.invoiced = rs.money(QStringLiteral("VALOREMDUPL"));
            c.value = rs.money(QStringLiteral("VALOREMNOTA"));
            // slotOf() turns the company code into its column group, so A/5/1 and A/5/2 fill
            // different cells of the same row.
            walk_.add(pivot_.slotOf(rs.text(QStringLiteral("EMPRESA"))), c);
        });
    });
}

// Reads the sums the walk gathered, so it must run after fillResult(). Using the same column
// count, widths and figure writer keeps each total under its own column.
void NoteTypeInvoicingScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, pivot_.cols());
    copyWidthsToTotals();
    writeHeadings(t, false);
    const int r = appendRow(t);
    WriteCell(t, this, r, 1, Align::Left, QStringLiteral("Total Geral"));
    writeFigures(t, r, walk_.companies, walk_.grand, false);
    // More companies than column groups: the first ten are shown, say so.
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

void NoteTypeInvoicingScreen::showResult() {
    // In group mode the company columns are hidden, not removed. Both grids must be treated alike
    // to stay aligned, and the column positions remain valid for printing.
    if (!groupOnly()) return;
    pivot_.hideCompanyColumns(grid());
    pivot_.hideCompanyColumns(totals());
}

// ---------------------------------------------------------------------------
QString NoteTypeInvoicingScreen::printTitle() const {
    return QStringLiteral("FATURAMENTO POR TIPO DE NOTA/REPRESENTANTE") +
           (groupOnly() ? QStringLiteral(" - NO GRUPO") : QStringLiteral(" - POR EMPRESA")) +
           u8(kSummaries[std::clamp(summaryKind(), 0, 2)]);
}

void NoteTypeInvoicingScreen::printFilters(Report& r) {
    // The start columns leave room for full entries: the period takes 34 characters when both days
    // have two digits, ending in column 34, and the note types take 28 with three-character codes,
    // ending in column 70.
    r.lineAt({{1, u8("PERÍODO: ") + printedDay(dates_->start()) + u8(" ATÉ ") + printedDay(dates_->end())},
              {43, u8("TIPO DE NOTA DE: ") + noteTypes_->fromText() + u8(" ATÉ ") + noteTypes_->toText()},
              {72, u8("EMPRESA: ") + companyRange_->fromText() + u8(" ATÉ ") + companyRange_->toText()},
              {100, u8("REPRESENTANTE: ") + reps_->fromText() + u8(" ATÉ ") + reps_->toText()}});
}

void NoteTypeInvoicingScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    // The caption comes from the grid, so the printout names the summary that was queried into it.
    const QString caption = PadRight(g->textMatrix(0, 1).trimmed().toUpper(), kKey);
    if (groupOnly()) {
        r.line(caption + kTotalsHeading);
        return;
    }
    // The companies' names, two to a line, then their column headings.
    QStringList names, headings;
    // Columns 0 and 1 hold the key and the last five the totals. With two companies there are 13
    // columns: the loop visits 2 and 5 and stops at 8, because the limit is 7.
    for (int c = 2; c <= g->cols() - 6; c += 3) {
        // 42 is the width of one company's figures, 8 + 17 + 17, so each name sits over its own
        // block.
        names << PadRight(QStringLiteral(" ") + g->textMatrix(0, c).trimmed(), 42);
        headings << headingRight(g->textMatrix(1, c), 8) + headingRight(g->textMatrix(1, c + 1), 17) +
                        headingRight(g->textMatrix(1, c + 2), 17);
    }
    for (const QString& l : WrapBlocks(caption, names, kKey)) r.line(l);
    for (const QString& l : WrapBlocks(blanks(kKey), headings, kKey)) r.line(l);
    r.line(blanks(kKey) + kTotalsHeading);
}

// A row's printed lines: the key (code, " - ", name; or the totals row's
// name), then with "Grupo" the five totals on the same line; with
// "Empresa" the companies two to a line and the totals on a line of their
// own.
QStringList NoteTypeInvoicingScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    auto text = [&](int col) { return g->textMatrix(row, col); };
    // A normal key takes 5 + 3 + 55 = 63 characters and is padded to 71, so the figures start in
    // the same column as on the totals row.
    const QString key = totalsRow ? PadRight(text(1).trimmed().toUpper(), kKey)
                                  : PadRight(PadRight(text(0).trimmed(), 5) + QStringLiteral(" - ") +
                                                 PadRight(text(1).trimmed(), 55),
                                             kKey);
    const int cols = g->cols();
    // The eight blanks make this part 84 characters wide, the same as two company blocks, so both
    // kinds of line end in column 155.
    QString totalsPart = blanks(8) + AlignRight(text(cols - 5), 8);
    for (int c = cols - 4; c < cols; ++c) totalsPart += AlignRight(text(c), 17);
    QStringList blocks;
    if (!groupOnly())
        for (int c = 2; c <= cols - 6; c += 3)
            blocks << AlignRight(text(c), 8) + AlignRight(text(c + 1), 17) + AlignRight(text(c + 2), 17);
    // Without company blocks, as in group mode, the key and totals share one line.
    if (blocks.isEmpty()) return {key + totalsPart};
    QStringList lines = WrapBlocks(key, blocks, kKey);
    lines << blanks(kKey) + totalsPart;
    return lines;
}

void NoteTypeInvoicingScreen::printBody(Report& r) {
    PivotRowsSpec spec;
    // A two-level summary ends with a subtotal row and its empty line.
    spec.blankBeforeTotals = summaryKind() != NoteTypeRepresentative;
    // The same formatter serves both grids; `totalsRow` tells it whether to print code and name or
    // just the capitalised label.
    PrintPivotRows(
        r, grid(), totals(), [this](FlexGrid* g, int row, bool totalsRow) { return printLines(g, row, totalsRow); }, spec);
}

} // namespace kpx
