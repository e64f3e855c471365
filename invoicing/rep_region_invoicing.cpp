/*
 * Runs one report screen from its filter boxes to its printout. The constructor builds the
 * filters, conditions() turns them into SQL, and existenceSql() and mainSql() share that text, so
 * a run tests and reads the same rows. listKeys() has to come first because it fixes months_, the
 * divisor of the monthly means. fillResult() then feeds the sorted rows through walk_, which calls
 * back to write lines and subtotals, and fillTotals() takes the grand total from walk_ and the
 * column widths from the result grid. The print methods read the text and bold marks back from the
 * two grids, so they need a finished fill.
 */
#include "rep_region_invoicing.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The month picker takes the view's name from here, while the statements below spell it out in
// their text; a change of view has to reach both.
const QString kView = QStringLiteral("VIEWFTREGIAOREP");

// Texts at 1-based columns; a text that would start left of where the line
// has got to goes to its column on the next line, as the printer's column
// positioning never moves left.
QStringList ColumnLines(const QList<std::pair<int, QString>>& items) {
    // The line being built stays in "line" until a text no longer fits after it. An empty list
    // still gives one empty line, since the last append is unconditional.
    QStringList lines;
    QString line;
    for (const auto& [col, text] : items) {
        // Columns count from 1, so a text at column 36 has room for 35 characters before it. A
        // line of exactly 35 still takes it, with no blank between; one of 36 is closed first. The
        // test for an empty line keeps a blank line from being put out ahead of the first text.
        if (!line.isEmpty() && line.size() > col - 1) {
            lines << line;
            line.clear();
        }
        // After a break the line is empty, so the padding alone brings the text to its own column
        // on the new line.
        line = line.leftJustified(col - 1, QLatin1Char(' ')) + text;
    }
    lines << line;
    return lines;
}
} // namespace

// The member pointers set here are how conditions(), familyCondition() and printFilters() reach
// the filters later. Until its addCodeRange() call each of them is null, which is why
// eventFilter() tests reps_ before using it.
RepRegionInvoicingScreen::RepRegionInvoicingScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatRzm"),
                        .title = u8("Faturamento no período por Representante/Região"),
                        .menuName = QStringLiteral("mnuConFatRzm"),
                        .headerLines = 11,
                        .fixedCols = 4,
                        .totalsFixedCols = 2},
                  parent) {
    DateRangeSpec months = MonthRangeSpec(u8("Mês Inicial"), u8("Mês Final"),
                                          MonthPickSql(kView), u8("Selecione um mês a consultar"));
    addDateRange(months);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    // The representatives that invoiced for the user's companies, by name.
    reps_ = &addCodeRange(RepresentativeRangeSpec(
        QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, AEMPR_RAZAO_SOCIAL AS NOME ") +
        " FROM VIEWFTREGIAOREP, SUPAEMPR, PERMISSAOV " +
        SqlConditions()
            .is(QStringLiteral("TIPOREPRESENTANTE = AEMPR_TIPO"))
            .is(QStringLiteral("REPRESENTANTE = AEMPR_CODIGO"))
            .permitted(QStringLiteral("VIEWFTREGIAOREP.EMPRESA")) +
        " ORDER BY 2 "));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    zones_ = &addCodeRange(CheckedZoneRangeSpec());
    // A municipality has no separate code: the city name serves as CODIGO and the picker's NOME is
    // a blank. The final default fills the whole width of 30 with Z.
    towns_ = &addCodeRange(
        {.stem = QStringLiteral("Municipio"),
         .caption = u8("Município"),
         .finalDefault = QString(30, QLatin1Char('Z')),
         .width = 30,
         .initialHint = u8("Informe o Código do Município inicial. F2 - Consulta Município."),
         .finalHint = u8("Informe o Código do Município final. F2 - Consulta Município."),
         .rangeMessage = u8("O Código do Município inicial deverá ser menor ou igual a final. Verifique e corrija"),
         .focusFinalOnError = true,
         .pickTitle = u8("Selecione um Município"),
         .pickSql = QStringLiteral("SELECT DISTINCT AEMPR_CIDADE AS CODIGO, ' ' AS NOME FROM SUPAEMPR ORDER BY 1 ")});
    // The final default is the same constant that familyCondition() compares with. If the two
    // differed, an untouched family range would no longer be recognised and the subquery would go
    // into every run.
    families_ = &addCodeRange(
        {.stem = QStringLiteral("Familia"),
         .caption = u8("Família de Vendas"),
         .finalDefault = kFamilyTo,
         .width = 10,
         .initialHint = u8("Informe o Código da Família inicial. F2 - Consulta Famílias."),
         .finalHint = u8("Informe o Código da Família final. F2 - Consulta Famílias."),
         .rangeMessage = u8("Família inicial deverá ser menor ou igual a final. Verifique e corrija"),
         .focusFinalOnError = true,
         .pickTitle = u8("Selecione uma Família de Vendas"),
         .pickSql = QStringLiteral("SELECT DISTINCT FAMILIA AS CODIGO, DESCFAMILIA AS NOME FROM VIEWDETALHEFVENDAS "
                                   "ORDER BY 1 ")});
    // The captions must stay in the order of the Summary enum, because the chosen index is used as
    // a number: it sets how many key columns the statement has, where the figures are read and how
    // many subtotal levels there are.
    summary_ = &addOptions({.name = QStringLiteral("optResumo"),
                            .frame = QStringLiteral("Resumo"),
                            .captions = {QStringLiteral("UF"), QStringLiteral("UF/Zona"), u8("UF/Zona/Município")},
                            .defaultIndex = SummaryTown,
                            .hints = {u8("Faturamento resumido por UF."), u8("Faturamento resumido por UF/Zona."),
                                      u8("Faturamento resumido por UF/Zona/Município.")}});
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// Enter in the last representative box while a query runs goes back to
// the first month, without a word.
bool RepRegionInvoicingScreen::eventFilter(QObject* o, QEvent* e) {
    // The disabled query button stands for "a query is running"; with the button enabled, Enter
    // goes on to the base class like any other key.
    if (reps_ && o == reps_->final && e->type() == QEvent::KeyPress && !cmdConsultar()->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            dates_->initial->setFocus();
            // Returning true swallows the key, so neither the base class nor the box acts on it
            // after the focus has moved.
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// Both months come as year and month digits, "YYYYMM", and are turned into a running month number;
// both ends count. From 202311 to 202402 that is 24290 - 24287 + 1 = 4.
int RepRegionInvoicingScreen::monthCount() const {
    const QString a = dates_->startMonth(), b = dates_->endMonth();
    const int n = (b.left(4).toInt() * 12 + b.mid(4, 2).toInt()) - (a.left(4).toInt() * 12 + a.mid(4, 2).toInt()) + 1;
    // A reversed range such as 202403 to 202402 gives 0 and would make the means divide by zero;
    // the floor of 1 prevents that.
    return std::max(n, 1);
}

// The family range applies whenever either bound differs from its default:
// the customer's invoicing of the same month, company, representative and
// zone must hold a family of the range.
QString RepRegionInvoicingScreen::familyCondition() const {
    const QString from = families_->cleaned(families_->initial), to = families_->cleaned(families_->final);
    // With both bounds at their defaults the statement gets no subquery at all, so rows without
    // any family detail are kept too.
    if (from == kFamilyFrom && to == kFamilyTo) return QString();
    // EXISTS keeps or drops an invoicing row as a whole. A join would repeat the row for each
    // matching family item and inflate the sums of invoices and value. The text begins with AND,
    // so it can only follow other conditions.
    return QStringLiteral("  AND  EXISTS (SELECT 1 FROM VIEWFTREPFAMITEM ") +
           " WHERE VIEWFTREPFAMITEM.ANOMES  = VIEWFTREGIAOREP.ANOMES " +
           "   AND VIEWFTREPFAMITEM.EMPRESA = VIEWFTREGIAOREP.EMPRESA " +
           "   AND VIEWFTREPFAMITEM.TIPOREP = VIEWFTREGIAOREP.TIPOREPRESENTANTE " +
           "   AND VIEWFTREPFAMITEM.REPRESENTANTE = VIEWFTREGIAOREP.REPRESENTANTE " +
           "   AND VIEWFTREPFAMITEM.TIPOCLI = VIEWFTREGIAOREP.TIPOCLI " +
           "   AND VIEWFTREPFAMITEM.CLIENTE = VIEWFTREGIAOREP.CLIENTE " +
           "   AND VIEWFTREPFAMITEM.ZONA    = VIEWFTREGIAOREP.ZONAATUACAO " +
           "   AND VIEWFTREPFAMITEM.TIPO    = 'F' " +
           SqlConditions(SqlConditions::And).range(QStringLiteral("VIEWFTREPFAMITEM.FAMILIA "), families_) + ") ";
}

// The statements have no WHERE of their own; this text supplies it, and it expects both
// VIEWFTREGIAOREP and PERMISSAOV in their FROM. Months compare correctly as they stand because the
// year comes first. The family condition goes last, as it starts with AND.
QString RepRegionInvoicingScreen::conditions() const {
    const QString v = QStringLiteral("VIEWFTREGIAOREP.");
    return SqlConditions()
               .value(v + "ANOMES  >=", dates_->startMonth())
               .value(v + "ANOMES  <=", dates_->endMonth())
               .range(v + "EMPRESA ", companies_)
               .range(v + "REPRESENTANTE ", reps_)
               .range(v + "UF ", states_)
               .range(v + "ZONAATUACAO ", zones_)
               .range(v + "MUNICIPIO ", towns_)
               .permitted(v + "EMPRESA") +
           familyCondition();
}

// Grouping by company keeps the answer down to one row per company, of which listKeys() looks at
// the first.
QString RepRegionInvoicingScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWFTREGIAOREP.EMPRESA AS EMPRESA  FROM VIEWFTREGIAOREP, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTREGIAOREP.EMPRESA " + " ORDER BY VIEWFTREGIAOREP.EMPRESA ";
}

// fillResult() reads the columns by position: representative, UF, then zone and municipality as
// far as the level has them, then month, invoices and value. A column added or moved here must be
// matched there. The sort runs from the outermost key inwards, so that the rows of a group reach
// the walk together.
QString RepRegionInvoicingScreen::mainSql() const {
    const int level = summaryKind();
    QString select = QStringLiteral(" SELECT VIEWFTREGIAOREP.REPRESENTANTE as xRepresentante, ") +
                     " VIEWFTREGIAOREP.UF as xParam, ";
    QString group = QStringLiteral(" GROUP BY VIEWFTREGIAOREP.REPRESENTANTE, VIEWFTREGIAOREP.UF, ");
    QString order = QStringLiteral(" ORDER BY 1,2,3");
    // The tests are cumulative: the municipality level also takes the zone. Each added key pushes
    // the month one place to the right, so the sort gains one position: "1,2,3" ends at the month
    // for UF, "1,2,3,4,5" for municipality.
    if (level >= SummaryZone) {
        select += " VIEWFTREGIAOREP.ZONAATUACAO as xParam1, ";
        group += "VIEWFTREGIAOREP.ZONAATUACAO, ";
        order += ",4";
    }
    if (level >= SummaryTown) {
        select += " VIEWFTREGIAOREP.MUNICIPIO as xParam2, ";
        group += "VIEWFTREGIAOREP.MUNICIPIO, ";
        order += ",5";
    }
    // Grouping by month gives one row per key and month, so a key invoiced in three months comes
    // as three rows that the walk adds into one line. The month itself is not read, but it holds a
    // place ahead of the figures.
    return select + " VIEWFTREGIAOREP.ANOMES as xPeriodo, " + " SUM(VIEWFTREGIAOREP.NUMNOTAS) AS Numnotas, " +
           " SUM(VIEWFTREGIAOREP.VALOR) AS QUANTIDADE " + " FROM VIEWFTREGIAOREP, PERMISSAOV " + conditions() + group +
           "VIEWFTREGIAOREP.ANOMES " + order + QLatin1Char(' ');
}

// ---------------------------------------------------------------------------
int RepRegionInvoicingScreen::listKeys() {
    Recordset rs = Session.db().openRecordset(existenceSql());
    const bool any = !rs.eof() && !rs.isNull(QStringLiteral("EMPRESA"));
    rs.close();
    // The divisor is taken once per run, so the means in the result and in the totals agree even
    // if the month boxes are edited afterwards.
    months_ = monthCount();
    // The result says whether there is anything to show; it is not the number of companies.
    return any ? 1 : 0;
}

// Rows go from the recordset into walk_, which calls writeRow and writeLevel to append grid lines.
// Codes are noted on the way and their names written in at the end. walk_.grand and the column
// widths stay behind for fillTotals().
void RepRegionInvoicingScreen::fillResult() {
    FlexGrid* g = grid();
    const int level = summaryKind();
    resetGrid(g, 8);
    // Headings: every column at least as wide as its heading.
    static const char* const heading0[] = {"Representante", "UF", "Zona", "Município", "Total", "Total", "Média Mensal",
                                           "Média Mensal"};
    for (int c = 0; c < 8; ++c) {
        // Zone and municipality headings stay empty where the level lacks them; showResult() later
        // hides those columns.
        if ((c == 2 && level < SummaryZone) || (c == 3 && level < SummaryTown)) continue;
        WriteCell(g, this, 0, c, c < 4 ? Align::Left : Align::RightTop, u8(heading0[c]));
    }
    // This second heading row makes the data start at row 2, where printBody() begins.
    const int r1 = g->appendRow(nullptr, 0);
    for (int c = 4; c < 8; ++c) WriteCell(g, this, r1, c, Align::RightTop, c % 2 == 0 ? u8("Nro. NFF Emitidas") : QStringLiteral("Valor"));

    const int months = months_;
    FillWidths widths(g, font());
    // The representative and the zone of a line are written "code-name"
    // once every line is in, each kind's codes read as one set.
    RowNames::Later later;
    const RowNames::Named repNamed{RowNames::Kind::Representative, NameMode::Short},
        zoneNamed{RowNames::Kind::Zone};
    // Each deferred write keeps copies of its row, column, code and bold flag, but refers to
    // widths, so it has to run before fillResult() returns. The row number stays valid because
    // lines are only appended.
    auto keyLater = [&](int r, int c, const RowNames::Named& named, const QString& code, bool bold) {
        later.add(named, code, RowNames::Later::Write([&widths, g, r, c, bold, code](const QString& name) {
            const QString text = code + QLatin1Char('-') + name;
            widths.grow(c, bold ? BoldRowMeasure(text) : text);
            g->writeCell(r, c, text, Align::Left, bold);
        }));
    };
    // One line: its representative, its state and municipality (empty
    // where the line has none), its zone where it has one, its figures.
    auto line = [&](const QString& rep, const QString& uf, const std::optional<QString>& zone, const QString& town,
                    const InvoicesValue& v, bool bold) {
        const int r = g->appendRow(nullptr, 0);
        keyLater(r, 0, repNamed, rep, bold);
        if (zone) keyLater(r, 2, zoneNamed, *zone, bold);
        // An empty state marks a representative subtotal, whose state cell stays blank.
        if (!uf.isEmpty()) {
            widths.grow(1, bold ? BoldRowMeasure(uf) : uf);
            g->writeCell(r, 1, uf, Align::Left, bold);
        }
        // The municipality is never bold: it is passed for innermost lines, while subtotals pass
        // an empty one.
        if (!town.isEmpty()) {
            widths.grow(3, town);
            g->writeCell(r, 3, town, Align::Left, false);
        }
        // The count becomes a Currency before the division so that the fraction survives: 7
        // invoices over 2 months show as 3.5, where whole-number division would give 3.
        const QString shown[4] = {FormatWhole(v.invoices), FormatMoney(v.value),
                                  FormatNumber(Currency::fromInt(v.invoices) / months, QStringLiteral("##,###,##0.0")),
                                  FormatMoney(v.value / months)};
        for (int k = 0; k < 4; ++k) {
            // The three extra digits only widen the measure, leaving room for bold figures; the
            // cell gets the plain text.
            widths.grow(4 + k, bold ? shown[k] + QStringLiteral("999") : shown[k]);
            g->writeCell(r, 4 + k, shown[k], Align::Right, bold);
        }
    };
    // Level 0 of the walk is the representative, 1 the state, 2 the zone;
    // the line key is the innermost part of the summary.
    walk_.resetLevels(1, level + 1);
    // The line key sits one step below the last group: at UF the groups are the representative
    // alone and the key is the state; at municipality the groups are representative, state and
    // zone.
    walk_.writeRow = [&] {
        const QString& k = walk_.key();
        switch (level) {
        case SummaryState: line(walk_.group(0), k, std::nullopt, QString(), walk_.rowTotal, false); break;
        case SummaryZone: line(walk_.group(0), walk_.group(1), k, QString(), walk_.rowTotal, false); break;
        default: line(walk_.group(0), walk_.group(1), walk_.group(2), k, walk_.rowTotal, false); break;
        }
    };
    // A subtotal shows the keys down to its own level and leaves the deeper ones blank. Level 2,
    // the zone, comes up only in the municipality summary, where the zone is a group and not the
    // line key.
    walk_.writeLevel = [&](int l) {
        const QString& rep = walk_.group(0);
        const InvoicesValue& v = walk_.levelTotal(l);
        if (l == 0) line(rep, QString(), std::nullopt, QString(), v, true);
        else if (l == 1) line(rep, walk_.group(1), std::nullopt, QString(), v, true);
        else line(rep, walk_.group(1), walk_.group(2), QString(), v, true);
    };
    // The walk's callbacks see this fill's locals: they go when it ends,
    // also when the grid's capacity stops it half-way.
    struct Release {
        // Being declared after the locals that the callbacks use, this guard is destroyed before
        // them. It clears the callbacks alone; the sums in walk_ remain for fillTotals().
        BasicPivotWalk<InvoicesValue>& w;
        ~Release() {
            w.writeRow = nullptr;
            w.writeLevel = nullptr;
        }
    } release{walk_};
    Recordset rs = Session.db().openRecordset(mainSql());
    // Columns: representative, UF, zone and municipality as far as the
    // level has them, the month, the invoices and the value.
    const int cZone = 2, cTown = 3, cNotes = 3 + level, cValue = 4 + level;
    FillThenWriteNames(later, g, [&] {
        for (; !rs.eof(); rs.moveNext()) {
            const QString rep = rs.text(0), uf = rs.text(1);
            // Zone and municipality are trimmed so that values differing only in padding count as
            // one key, and a blank municipality leaves its cell empty.
            switch (level) {
            case SummaryState: walk_.nextKeys(uf, {rep}); break;
            case SummaryZone: walk_.nextKeys(rs.text(cZone).trimmed(), {rep, uf}); break;
            default: walk_.nextKeys(rs.text(cTown).trimmed(), {rep, uf, rs.text(cZone).trimmed()}); break;
            }
            InvoicesValue v;
            const Currency notes = rs.money(cNotes);
            // Rounds the scaled amount to a whole count, halves away from zero: half a unit is
            // added with the amount's sign, then the division cuts the rest. 2.5 becomes 3 and
            // -2.5 becomes -3.
            v.invoices = (notes.raw() + (notes.raw() < 0 ? -1 : 1) * Currency::kScale / 2) / Currency::kScale;
            v.value = rs.money(cValue);
            walk_.add(0, v);
        }
        rs.close();
        // No further key arrives to end the last groups, so they are closed here, before the grand
        // total is used.
        walk_.finish();
    });
}

// Needs the result grid already filled, since its column widths, walk_.grand and months_ are all
// used here.
void RepRegionInvoicingScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    const int level = summaryKind();
    resetGrid(t, 6);
    // Under the result columns: the key columns of the level in column 1,
    // the figures under theirs.
    t->setColWidth(0, g->colWidth(0));
    // Column 1 spans the key columns after the representative: the state alone at UF, state, zone
    // and municipality at the lowest level. Totals column c then lies under result column c + 2.
    int keys = 0;
    for (int c = 1; c <= 1 + level; ++c) keys += g->colWidth(c);
    t->setColWidth(1, keys);
    for (int c = 2; c < 6; ++c) t->setColWidth(c, g->colWidth(c + 2));
    static const char* const heading0[] = {"Total", "Total", "Média Mensal", "Média Mensal"};
    for (int c = 2; c < 6; ++c) WriteCell(t, this, 0, c, Align::RightTop, u8(heading0[c - 2]));
    const int r1 = t->appendRow(nullptr, 0);
    for (int c = 2; c < 6; ++c) WriteCell(t, this, r1, c, Align::RightTop, c % 2 == 0 ? u8("Nro. NFF Emitidas") : QStringLiteral("Valor"));
    const int r = t->appendRow(nullptr, 0);
    const InvoicesValue& v = walk_.grand;
    WriteCell(t, this, r, 2, Align::Right, FormatWhole(v.invoices));
    WriteCell(t, this, r, 3, Align::Right, FormatMoney(v.value));
    WriteCell(t, this, r, 4, Align::Right, FormatNumber(Currency::fromInt(v.invoices) / months_, QStringLiteral("##,###,##0.0")));
    WriteCell(t, this, r, 5, Align::Right, FormatMoney(v.value / months_));
    // At UF, column 1 is just as wide as the state column, so the label goes under the
    // representative instead. printBody() looks in both places.
    WriteCell(t, this, r, level == SummaryState ? 0 : 1, Align::Left, QStringLiteral("Total Geral"));
}

// Zero width hides the key columns the level lacks. fillTotals() does not count those columns in
// its widths, so the two grids stay aligned.
void RepRegionInvoicingScreen::showResult() {
    FlexGrid* g = grid();
    if (summaryKind() == SummaryState) {
        g->setColWidth(2, 0);
        g->setColWidth(3, 0);
    } else if (summaryKind() == SummaryZone) {
        g->setColWidth(3, 0);
    }
}

// ---------------------------------------------------------------------------
QString RepRegionInvoicingScreen::printTitle() const {
    // The clamp keeps the index inside the three texts even if the option group reports no choice.
    // The title's 47 characters end before column 50, where the summary text starts.
    static const char* const levels[] = {"- RESUMO POR : UF", "- RESUMO POR : UF/ZONA DE ATUAÇÃO",
                                         "- RESUMO POR : UF/ZONA DE ATUAÇÃO/MUNICÍPIO"};
    return Compose({{1, u8("FATURAMENTO NO PERÍODO POR REPRESENTANTE/REGIÃO")},
                    {50, u8(levels[std::clamp(summaryKind(), 0, 2)])}});
}

void RepRegionInvoicingScreen::printFilters(Report& r) {
    // Each month's digits read as a number in "##/####": 012005 prints 1/2005.
    auto month = [](const MaskEdit* box) {
        // The box holds the month first, unlike startMonth(), which has the year first.
        const QString digits = box->value();
        return QString::number(digits.left(2).toInt()) + QLatin1Char('/') + digits.mid(2);
    };
    auto range = [](const QString& caption, const CodeRange* c) {
        return caption + c->fromText() + u8(" ATÉ ") + c->toText();
    };
    const QString period = u8("PERÍODO DE: ") + month(dates_->initial) + u8(" ATÉ ") + month(dates_->final);
    // A period of "1/2005" to "12/2005" takes 30 characters and leaves column 36 free; long codes
    // further on push the next range to a new line at its own column.
    for (const QString& l : ColumnLines({{1, period},
                                         {36, range(QStringLiteral("EMPRESA DE: "), companies_)},
                                         {61, range(QStringLiteral("REPRESENTANTE DE: "), reps_)},
                                         {98, range(QStringLiteral("UF DE: "), states_)},
                                         {117, range(u8("ZONA DE ATUAÇÃO DE: "), zones_)}}))
        r.line(l);
    for (const QString& l : ColumnLines({{36, range(u8("MUNICÍPIO DE: "), towns_)},
                                         {117, range(u8("FAMÍLIA DE: "), families_)}}))
        r.line(l);
}

// Representative in 26, UF in 2, zone and municipality in 20 each, as far
// as the level has them (the headings pad the key part to 57 or 72).
QString RepRegionInvoicingScreen::keyPart(int row, bool heading) const {
    FlexGrid* g = grid();
    const int level = summaryKind();
    auto cellText = [&](int c) { return g->textMatrix(row, c).trimmed(); };
    QString key = PadRight(cellText(0), 26) + QLatin1Char(' ') + PadRight(cellText(1), 2);
    if (level >= SummaryZone) key += QLatin1Char(' ') + PadRight(cellText(2), 20);
    if (level >= SummaryTown) key += QLatin1Char(' ') + PadRight(cellText(3), 20);
    // A heading is printed as one string, so its key part must be filled up to the figures: 71
    // characters to 72 with the municipality, 29 or 50 to 57 otherwise. Body lines skip this
    // because lineAt() places their figures.
    if (heading) key = PadRight(key, level == SummaryTown ? 72 : 57);
    return key;
}

QString RepRegionInvoicingScreen::figures(FlexGrid* g, int row, int firstCol, bool upper) {
    QString out;
    // Each figure takes 19 characters, 76 for the four, so a line ends at column 148 with the
    // municipality and at 133 without. The first column is 4 in the result grid and 2 in the
    // totals grid.
    for (int c = firstCol; c < firstCol + 4; ++c) {
        const QString text = upper ? g->textMatrix(row, c).trimmed().toUpper() : g->textMatrix(row, c);
        out += QLatin1Char(' ') + AlignRight(text, 18);
    }
    return out;
}

void RepRegionInvoicingScreen::printHeadings(Report& r) {
    for (int row = 0; row < 2; ++row) r.line((keyPart(row, true) + figures(grid(), row, 4, true)).toUpper());
}

void RepRegionInvoicingScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    const int level = summaryKind();
    // One past the width keyPart() pads headings to; change the two together or the figures leave
    // their headings.
    const int figuresAt = level == SummaryTown ? 73 : 58;
    for (int row = 2; row < g->rows(); ++row) {
        if (g->textMatrix(row, 0).trimmed().isEmpty()) continue;
        // A subtotal takes three lines, a blank one before and after it, and should not be split
        // over two pages.
        r.breakIfNeeded(3);
        g->setRow(row);
        g->setCol(0);
        // Bold in column 0 is what tells a subtotal from an ordinary line here; the grid rows
        // carry no other mark of their level.
        const bool bold = g->cellFontBoldAt(row, 0);
        if (bold) {
            r.setBold(true);
            r.line();
        }
        r.lineAt({{1, keyPart(row, false)}, {figuresAt, figures(g, row, 4, false)}});
        if (bold) {
            r.setBold(false);
            r.line();
        }
    }
    if (level != SummaryTown) {
        r.breakIfNeeded(1);
        r.line();
    }
    FlexGrid* t = totals();
    r.setBold(true);
    for (int row = 2; row < t->rows(); ++row) {
        r.breakIfNeeded(1, 1, true);
        // The label stands in column 1, or in column 0 at the level "UF",
        // whose column 1 is the hidden state column.
        QString label = t->textMatrix(row, 1).trimmed();
        if (label.isEmpty()) label = t->textMatrix(row, 0).trimmed();
        // The same print column as in the body puts the grand total under the figures it sums.
        r.lineAt({{1, PadRight(label.toUpper(), 30)}, {figuresAt, figures(t, row, 2, false)}});
    }
    r.setBold(false);
}

} // namespace kpx
