/*
 * Builds, totals and prints pivot grids that hold one year of monthly figures, with a year total,
 * an optional monthly average and optional extra columns. Headings empty and lay out the result
 * grid; read() then feeds database records to a pivot walk, whose callbacks append finished rows
 * and bold group rows. The totals grid takes its widths from the result grid and its sums from the
 * same walk, so it is written after the fill, and column hiding and fixing follow. Printing reads
 * texts back from grid cells, so the grids must be filled first. Result months start after the
 * label columns, while the totals grid starts them at kFirstMonth; resultCol() maps one to the
 * other.
 */
#include "annual_grid.h"

#include "dialect.h"
#include "family_kind.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "number_formats.h"
#include "pivot_print.h"
#include "report.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

#include <QRadioButton>

namespace kpx {

namespace {
// Takes text before alignment, the reverse of WriteCell's order, so calls here read as cell, text,
// style. `measured` is the text used for sizing when it should differ from the one shown.
void put(FlexGrid* g, QWidget* form, int row, int col, QStringView text, int alignment, bool bold = false,
         QStringView measured = {}) {
    WriteCell(g, form, row, col, alignment, text, bold, measured);
}

// The columns 2 to 15 that the grid shows.
std::vector<int> shownColumns(FlexGrid* g) {
    // Width is the sole sign of visibility: a column set to 0 by showColumns() is absent here, so
    // the printed blocks that use this list drop the same months as the screen.
    std::vector<int> cols;
    for (int c = AnnualGrid::kFirstMonth; c <= AnnualGrid::kAverage && c < g->cols(); ++c)
        if (g->colWidth(c) >= 1) cols.push_back(c);
    // The bound on g->cols() keeps a grid built without the average column from being asked for a
    // column it lacks.
    return cols;
}
} // namespace

QString GridCellText(FlexGrid* g, int row, int col) { return g->textMatrix(row, col).trimmed(); }

// The index of the chosen caption is what the other methods receive as totalChoice and compare
// with Year and Monthly, so the order of the captions must agree with those values.
OptionSpec AnnualGrid::totalOptionSpec() {
    OptionSpec s;
    s.name = u8("optOpçãoEmp");
    s.frame = QStringLiteral("Total");
    s.captions = {QStringLiteral("Ano"), QStringLiteral("Mensal")};
    s.defaultIndex = Year;
    return s;
}

YearBoxSpec AnnualGrid::yearBoxSpec() {
    YearBoxSpec y;
    y.name = QStringLiteral("txtEntregaInicial");
    y.caption = QStringLiteral("Ano");
    y.hint = u8("Informe o ano a consultar. F2 - Consulta anos.");
    y.pickTitle = u8("Selecione um ano a consultar");
    return y;
}

QStringList AnnualGrid::familySummaryHints(int measure) {
    return summaryHints(measure, {u8("Família"), QStringLiteral("Produto"), u8("Família/Produto")});
}

// Measure 1 is invoicing and any other value is shipping, the same split that measureUnit(),
// measureView() and measureGridHint() make. One hint comes out per subject, in the subjects'
// order, because setOptionHints() pairs hints and buttons by position.
QStringList AnnualGrid::summaryHints(int measure, const QStringList& subjects) {
    const QString start = measure == 1 ? u8("Faturamento resumido por ") : u8("Expedição resumida por ");
    QStringList hints;
    for (const QString& s : subjects) hints << start + s + QLatin1Char('.');
    return hints;
}

// Stops at the shorter of the two lists: three buttons with two hints leave the third button's
// property as it was.
void AnnualGrid::setOptionHints(OptionGroup& group, const QStringList& hints) {
    for (size_t i = 0; i < group.buttons.size() && int(i) < hints.size(); ++i)
        group.buttons[i]->setProperty("kpxHint", hints[int(i)]);
}

// Lists the years present in the view, newest first: an ANOMES of "202403" yields "2024", and
// DISTINCT folds the year's months into one line. The blank NOME gives the query the same CODIGO
// and NOME pair as the other pick lists. PERMISSAOV is joined so that permitted() can limit the
// rows by company.
QString AnnualGrid::yearPickSql(const QString& view) {
    return QStringLiteral(" SELECT DISTINCT ") + SqlSubstr() + "(ANOMES,1,4) AS CODIGO, ' ' AS NOME " + " FROM " + view +
           ", PERMISSAOV " + SqlConditions().permitted(view + ".EMPRESA") + " ORDER BY 1 DESC";
}

// Caption 0 is quantity and caption 1 is value, which matches the `measure == 1` tests elsewhere;
// reordering the captions would swap views, units and hints. `onChoice` is moved in, so the
// caller's function is handed over.
OptionSpec AnnualGrid::measureOptionSpec(int defaultIndex, std::function<void(int)> onChoice) {
    return {.name = QStringLiteral("optQuantidade"),
            .frame = QStringLiteral("Detalhe"),
            .captions = {QStringLiteral("Quantidade"), QStringLiteral("Valor")},
            .defaultIndex = defaultIndex,
            .hints = {u8("Consulte a Expedição."), u8("Consulte o Faturamento.")},
            .onChoice = std::move(onChoice)};
}

QString AnnualGrid::measureUnit(int measure) {
    return measure == 1 ? QStringLiteral("Valor Fat.") : QStringLiteral("Qtde. Exp.");
}

// The unit, the hint and the view must be picked with the same measure, or the grid would label
// one kind of figure with the other's name.
QString AnnualGrid::measureView(int measure) {
    return measure == 1 ? QStringLiteral("VIEWFTFAMILIAITEM") : QStringLiteral("VIEWFTFAMILIAITEMEX");
}

QString AnnualGrid::measureGridHint(int measure) {
    return measure == 1 ? u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção")
                        : u8("Consultando a expedição conforme parâmetros solicitados. F2-Copia seleção");
}

// The final bound defaults to thirty letters Z, the full field width, so that an untouched range
// reaches past ordinary town names. The town name itself serves as the code, which is why the pick
// list selects AEMPR_CIDADE as CODIGO and leaves NOME blank.
CodeRangeSpec AnnualGrid::townRangeSpec() {
    return {
        .stem = QStringLiteral("Municipio"),
        .caption = u8("Município"),
        .finalDefault = QString(30, QLatin1Char('Z')),
        .width = 30,
        .initialHint = u8("Informe o Código do Município inicial. F2 - Consulta Municípios."),
        .finalHint = u8("Informe o Código do Município final. F2 - Consulta Municípios."),
        .rangeMessage = u8("O Código do Município inicial deverá ser menor ou igual a final. Verifique e corrija"),
        .focusFinalOnError = true,
        .pickTitle = u8("Selecione um Município"),
        .pickSql = QStringLiteral(" SELECT DISTINCT AEMPR_CIDADE AS CODIGO, ' ' AS NOME FROM SUPAEMPR ORDER BY 1 ")};
}

// Starts from the general family range and replaces just the pick title and query, so later
// changes to FamilyKind::rangeSpec() in captions or widths carry over here.
CodeRangeSpec AnnualGrid::salesFamilyRangeSpec() {
    CodeRangeSpec families = FamilyKind::rangeSpec();
    families.pickTitle = u8("Selecione uma Família de Vendas");
    families.pickSql = QStringLiteral(" SELECT DISTINCT FAMILIA AS CODIGO, DESCFAMILIA AS NOME  FROM VIEWDETALHEFVENDAS  ORDER BY 1 ");
    return families;
}

// The captions double as the subjects of the hints, fixed to measure 1, so button and hint texts
// stay paired whatever list is passed.
OptionSpec AnnualGrid::invoicedSummarySpec(const QStringList& captions, int defaultIndex) {
    return {.name = QStringLiteral("optResumo"),
            .frame = QStringLiteral("Resumo"),
            .captions = captions,
            .defaultIndex = defaultIndex,
            .hints = summaryHints(1, captions)};
}

// Both bounds are inclusive and compare year and month as one text: year "2024" becomes "202401"
// to "202412". The year has to be four digits for that comparison to hold. The conditions open the
// clause here, whereas rangeCondition() and permissionCondition() continue one with And, so this
// piece comes first.
QString AnnualGrid::yearCondition(const QString& view, const QString& year) {
    return SqlConditions().value(view + ".ANOMES  >=", year + "01").value(view + ".ANOMES  <=", year + "12");
}

// Built in And mode, so the result can only be appended to conditions that have already been
// opened, such as those of yearCondition().
QString AnnualGrid::rangeCondition(const QString& view, const QString& column, const CodeRange* range) {
    return SqlConditions(SqlConditions::And).range(view + "." + column + " ", range);
}

QString AnnualGrid::permissionCondition(const QString& view) {
    return SqlConditions(SqlConditions::And).permitted(view + ".EMPRESA");
}

// Grouping by company returns each company once, however many records match. `from` is pasted
// straight after the view name and so must bring its own leading comma and table names, and
// `conditions` its own opening keyword.
QString AnnualGrid::companiesSql(const QString& view, const QString& from, const QString& conditions) {
    return QStringLiteral(" SELECT ") + view + ".EMPRESA AS EMPRESA FROM " + view + from + conditions + " GROUP BY " + view +
           ".EMPRESA " + " ORDER BY " + view + ".EMPRESA ";
}

// Joins the partner table on kind and code together, so a code is resolved within its own kind and
// does not pick up the name of a partner of another kind. The list is sorted by the second column,
// the short name, not by code.
QString AnnualGrid::partnerPickSql(const QString& view, const QString& codeColumn, const QString& kindColumn,
                                  const QString& kind) {
    return QStringLiteral(" SELECT DISTINCT ") + view + "." + codeColumn + " AS CODIGO, AEMPR_NOME_ABREV AS NOME " +
           " FROM " + view + ", SUPAEMPR, PERMISSAOV " +
           SqlConditions()
               .is(view + "." + kindColumn + " = SUPAEMPR.AEMPR_TIPO")
               .is(view + "." + codeColumn + " = SUPAEMPR.AEMPR_CODIGO")
               .value(QStringLiteral("SUPAEMPR.AEMPR_TIPO ="), kind)
               .permitted(view + ".EMPRESA") +
           " ORDER BY 2 ";
}

// Comes before the other steps: monthHidden() takes the current month from today_, so the caller
// supplies the date once and the whole grid is judged by that same day.
void AnnualGrid::start(const QString& year, const QDate& today) {
    year_ = year.trimmed();
    today_ = today;
}

Currency AnnualGrid::average(const Currency& total) const { return PerOrder(total, divisor()); }

// Convenience form for two label columns. A null codeHeading selects the default "Código", while
// an empty but non-null one is kept and gives a blank heading.
void AnnualGrid::writeHeadings(FlexGrid* g, QWidget* form, const QString& levelHeading, const QString& unit,
                               const QString& codeHeading) const {
    writeHeadings(g, form, {codeHeading.isNull() ? QStringLiteral("Código") : codeHeading, levelHeading}, unit);
}

// Resets the grid and writes its two heading rows, names above units; the fill routines append
// data from row 2 on. It has to run before any row is written, since it clears the cells and
// shrinks the grid to one row.
void AnnualGrid::writeHeadings(FlexGrid* g, QWidget* form, const QStringList& labelHeadings, const QString& unit) const {
    // Fixed counts left by an earlier fixColumns() are dropped first, because the grid is about to
    // be cut to a single row.
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(1);
    g->setCols(cols());
    g->clear();
    // Widths restart at zero so that they come from the texts written from now on; otherwise a
    // wide column of an earlier query would stay wide.
    for (int c = 0; c < cols(); ++c) g->setColWidth(c, 0);
    // value(c) returns a null string past the end of the list, so a list shorter than labels_
    // counts as having no heading there.
    for (int c = 0; c < labels_; ++c) {
        // A null heading (a level the summary lacks) is left out, unmeasured.
        const QString h = labelHeadings.value(c);
        if (!h.isNull()) put(g, form, 0, c, h, Align::Left);
    }
    for (int m = 1; m <= 12; ++m) put(g, form, 0, firstMonth() + m - 1, GetMonthName(m), Align::Left);
    put(g, form, 0, totalCol(), totalHeading_, Align::RightTop);
    if (average_) put(g, form, 0, averageCol(), u8("Média"), Align::RightTop);
    for (int i = 0; i < extraCount(); ++i) put(g, form, 0, extraCol(i), extras_[i].first, Align::RightTop);
    g->addItem(QString());
    // The months and the total sit side by side, so one loop gives all thirteen the same unit. The
    // average gets "Mensal" instead, completing the "Média" above it.
    for (int c = firstMonth(); c <= totalCol(); ++c) put(g, form, 1, c, unit, Align::RightTop);
    if (average_) put(g, form, 1, averageCol(), QStringLiteral("Mensal"), Align::RightTop);
    for (int i = 0; i < extraCount(); ++i) put(g, form, 1, extraCol(i), extras_[i].second, Align::RightTop);
}

// Two-label form; it passes plain arrays so that no string list is built for each row. The code is
// trimmed, the name is kept as given, and a null nameMeasured means that the name is sized by its
// own text.
int AnnualGrid::writeRow(FlexGrid* g, QWidget* form, const QString& code, const QString& name,
                         const std::vector<Currency>& months, const Currency& total, bool bold,
                         const QString& nameMeasured) const {
    const QString labels[] = {code.trimmed(), name};
    const QString measured[] = {QString(), nameMeasured};
    return writeRowOf(g, form, labels, 2, measured, 2, months, total, bold, {});
}

// Fills in column 1 of a row that writeRow() added earlier with an empty name. `bold` must be the
// value used for that row, because it also decides how the text is measured.
void AnnualGrid::writeName(FlexGrid* g, QWidget* form, int row, const QString& name, bool bold) const {
    put(g, form, row, 1, name, Align::Left, bold, bold ? BoldRowMeasure(name) : name);
}

int AnnualGrid::writeRow(FlexGrid* g, QWidget* form, const QStringList& labels, const std::vector<Currency>& months,
                         const Currency& total, bool bold, const QStringList& measured,
                         const std::vector<qint64>& extra) const {
    return writeRowOf(g, form, labels.constData(), labels.size(), measured.constData(), measured.size(), months, total,
                      bold, extra);
}

// Appends one data row and returns its index, which callers keep for writing names later. Short
// input is padded: missing labels become empty, missing months and extras become zero. The average
// is worked out here from the total, so callers never pass it.
int AnnualGrid::writeRowOf(FlexGrid* g, QWidget* form, const QString* labels, qsizetype labelCount,
                           const QString* measured, qsizetype measuredCount, const std::vector<Currency>& months,
                           const Currency& total, bool bold, const std::vector<qint64>& extra) const {
    g->addItem(QString());
    const int r = g->rows() - 1;
    static const QString none;
    for (int c = 0; c < labels_; ++c) {
        const QString& text = c < labelCount ? labels[c] : none;
        const QString& m = c < measuredCount ? measured[c] : none;
        // Bold reaches the first two label columns at most; a third label on a group row is
        // written plain, although the row's figures are bold.
        const bool b = bold && c < 2;
        // A label longer than the room it is measured by widens to itself.
        const QString& shown = m.isNull() || text.size() > m.size() ? text : m;
        put(g, form, r, c, text, Align::Left, b, b ? BoldRowMeasure(shown) : shown);
    }
    // The returned view refers to the local buffer, so the cell must be written inside the lambda.
    // A bold figure is measured with two digits more, "500" as "50099", to leave room for the
    // heavier type.
    auto figure = [&](int col, const Currency& v) {
        FigureBuffer buf;
        const QStringView text = FormatWholeInto(v, buf);
        if (bold) put(g, form, r, col, text, Align::Right, true, text.toString() + QStringLiteral("99"));
        else put(g, form, r, col, text, Align::Right);
    };
    for (int m = 0; m < 12; ++m) figure(firstMonth() + m, m < int(months.size()) ? months[size_t(m)] : Currency());
    figure(totalCol(), total);
    if (average_) figure(averageCol(), average(total));
    for (int i = 0; i < extraCount(); ++i) {
        const QString text = FormatWhole(i < int(extra.size()) ? extra[size_t(i)] : 0);
        put(g, form, r, extraCol(i), text, Align::Right, bold, bold ? text + QStringLiteral("99") : text);
    }
    return r;
}

// Rebuilds the totals grid as three rows: names, units and the "Total Geral" figures. Its months
// start at kFirstMonth whatever the number of labels in the result grid. It must run after the
// result grid is filled, since it copies those widths.
void AnnualGrid::writeTotals(FlexGrid* t, FlexGrid* g, QWidget* form, const QString& unit,
                             const std::vector<Currency>& months, const Currency& total,
                             const std::vector<qint64>& extra) const {
    t->setFixedRows(0);
    t->setFixedCols(0);
    t->setRows(3);
    t->setCols(totalsCols());
    t->clear();
    // A totals column whose counterpart the result grid lacks starts at width 0 and grows only if
    // a text is measured into it below.
    for (int c = 0; c < totalsCols(); ++c) t->setColWidth(c, resultCol(c) < g->cols() ? g->colWidth(resultCol(c)) : 0);
    // Set without put(), so the month names are not measured here; their width comes from the
    // result grid, where the same names were measured.
    for (int m = 1; m <= 12; ++m) t->setTextMatrix(0, kFirstMonth + m - 1, GetMonthName(m));
    put(t, form, 0, kTotal, totalHeading_, Align::RightTop);
    if (average_) put(t, form, 0, kAverage, u8("Média"), Align::RightTop);
    for (int c = kFirstMonth; c <= kTotal; ++c) put(t, form, 1, c, unit, Align::RightTop);
    if (average_) put(t, form, 1, kAverage, QStringLiteral("Mensal"), Align::RightTop);
    // The label goes into column 1 and column 0 stays blank. The print code relies on this, both
    // to find the label and to decide which rows to skip.
    t->setTextMatrix(2, 1, QStringLiteral("Total Geral"));
    for (int m = 0; m < 12; ++m)
        put(t, form, 2, kFirstMonth + m, FormatWhole(m < int(months.size()) ? months[size_t(m)] : Currency()), Align::Right);
    put(t, form, 2, kTotal, FormatWhole(total), Align::Right);
    if (average_) put(t, form, 2, kAverage, FormatWhole(average(total)), Align::Right);
    for (int i = 0; i < extraCount(); ++i) {
        put(t, form, 0, totalsExtraCol(i), extras_[i].first, Align::RightTop);
        put(t, form, 1, totalsExtraCol(i), extras_[i].second, Align::RightTop);
        put(t, form, 2, totalsExtraCol(i), FormatWhole(i < int(extra.size()) ? extra[size_t(i)] : 0), Align::Right);
    }
}

namespace {
// The month of a period "YYYYMM" (its fifth and sixth characters as a
// number), read where the driver left it.
int monthOf(QAnyStringView period) {
    // Decodes two digits straight from the view to avoid a string per record, and reports -1 for
    // anything it cannot decode so that the slower path below takes over. "202403" gives 0 and 3,
    // hence 3.
    const int two = period.visit([](auto s) -> int {
        if (s.size() < 6) return -1;
        auto digit = [&s](qsizetype i) -> int {
            using V = decltype(s);
            // The view may hold UTF-16, Latin-1 or UTF-8 text. The one-byte forms pass through
            // uchar so that a byte above 127 does not turn negative before it is compared with the
            // digits.
            char16_t c;
            if constexpr (std::is_same_v<V, QStringView>) c = s[i].unicode();
            else if constexpr (std::is_same_v<V, QLatin1StringView>) c = char16_t(uchar(s[i].toLatin1()));
            else c = char16_t(uchar(s[i]));
            return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
        };
        const int tens = digit(4), units = digit(5);
        return tens < 0 || units < 0 ? -1 : tens * 10 + units;
    });
    // The fallback accepts what the fast path refuses: "20243" is too short for it, but mid(4, 2)
    // yields "3" and so month 3. Text with no number there gives 0.
    return two >= 0 ? two : period.toString().mid(4, 2).toInt();
}
} // namespace

// Drives the walk over the whole recordset and closes it. The order inside the loop matters:
// `keys` tells the walk which row the record belongs to, and only then is the amount added, or it
// would land on the previous row.
void AnnualGrid::read(Recordset& rs, BasicPivotWalk<Currency>& walk, const std::function<void(const Recordset&)>& keys,
                      const QString& periodColumn) {
    // The columns are found by name once per read, not once per value.
    const int period = rs.eof() ? -1 : rs.column(periodColumn);
    // On an empty set both positions stay -1 and are not used, since the loop body never runs.
    const int figure = rs.eof() ? -1 : rs.column(QStringLiteral("QUANTIDADE"));
    QString scratch;
    for (; !rs.eof(); rs.moveNext()) {
        keys(rs);
        // The walk counts months from 0, so period "202401" goes to cell 0 and "202412" to cell
        // 11.
        walk.add(monthOf(rs.textView(period, scratch)) - 1, rs.money(figure));
    }
    // The set is closed before finish(), so whatever the callbacks still write at that point must
    // come from the walk and not from the record.
    rs.close();
    walk.finish();
}

void AnnualGrid::fillFamilies(FlexGrid* g, QWidget* form, const QString& unit, FamilyWalk<Currency>& walk,
                              const FamilyKind& kind, int summary, Recordset rs) const {
    // Lays out the grid itself, unlike AnnualKeyDetail::fill() and AnnualLevels::fill(), which
    // expect the headings to be there already.
    writeHeadings(g, form, FamilySummaryCaption(summary), unit);
    walk.start(summary, 12);
    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    // Captures the row index by value and stores the write for later. Rows are only appended
    // during the fill, so the index still points to the same row when the name arrives.
    auto nameLater = [this, g, form, &later](int r, const RowNames::Named& named, const QString& code, bool bold) {
        later.add(named, code, RowNames::Later::Write([this, g, form, r, bold](const QString& name) {
            writeName(g, form, r, name, bold);
        }));
    };
    // Called by the walk when a row is complete. The row goes in with an empty name, and its code
    // is queued with `bold` false, as the row itself is plain.
    walk.writeRow = [this, g, form, &walk, &kind, &nameLater] {
        const int r = writeRow(g, form, walk.key(), QString(), walk.row, walk.rowTotal);
        nameLater(r, walk.rowNamed(kind, NameMode::Short), walk.key(), false);
    };
    walk.writeGroup = [this, g, form, &walk, &kind, &nameLater] {
        const int r = writeRow(g, form, walk.group(), QString(), walk.groupCells, walk.groupTotal, true);
        nameLater(r, walk.groupNamed(kind, NameMode::Short), walk.group(), true);
    };
    FillThenWriteNames(later, g, [&] {
        read(rs, walk, [&walk](const Recordset& r) { walk.nextRecord(r); });
    });
    // The callbacks refer to `later` and `nameLater`, which end with this method, while the walk
    // belongs to the caller and lives on; they are cleared so that it keeps no dangling
    // references.
    walk.writeRow = nullptr;
    walk.writeGroup = nullptr;
}

// With Year the answer is true for all twelve months, leaving total and average. With Monthly a
// month is hidden only in the current year and when hideLaterMonths_ is set: in May, months 6 to
// 12 go and month 5 stays.
bool AnnualGrid::monthHidden(int m, int totalChoice) const {
    if (totalChoice == Year) return true;
    return hideLaterMonths_ && currentYear() && m > today_.month();
}

// Gives matching columns of both grids the wider of their two widths, then hides months. `t` may
// be null, in which case the result grid is handled alone. Columns before fromCol are left to the
// caller.
void AnnualGrid::showColumns(FlexGrid* g, FlexGrid* t, int totalChoice, int fromCol) const {
    // Totals column c stands under result column resultCol(c).
    for (int c = fromCol; c < totalsCols(); ++c) {
        const int rc = resultCol(c);
        // If the result column is 900 wide and the totals column 1100, both become 1100, so the
        // figures stay aligned. A column missing from one grid counts as 0.
        const int w = std::max(rc < g->cols() ? g->colWidth(rc) : 0, t && c < t->cols() ? t->colWidth(c) : 0);
        if (rc < g->cols()) g->setColWidth(rc, w);
        if (t && c < t->cols()) t->setColWidth(c, w);
    }
    // Hiding has to come after the widths are evened out; done earlier, the larger width of the
    // other grid would bring a hidden month back.
    for (int m = 1; m <= 12; ++m) {
        if (!monthHidden(m, totalChoice)) continue;
        const int c = kFirstMonth + m - 1;
        if (resultCol(c) < g->cols()) g->setColWidth(resultCol(c), 0);
        if (t && c < t->cols()) t->setColWidth(c, 0);
    }
}

void AnnualGrid::fixColumns(FlexGrid* g, FlexGrid* t, int totalChoice) const {
    // With Year the twelve hidden months are fixed along with the labels, so scrolling starts at
    // the total: two labels give 14 fixed columns, against 2 with Monthly.
    const int hidden = totalChoice == Year ? 12 : 0;
    g->setFixedCols(labels_ + hidden);
    // More than two rows means that writeTotals() has built this grid; before that it may not have
    // the columns to be fixed.
    if (t && t->rows() > 2) t->setFixedCols(kFirstMonth + hidden);
    // The views take the new fixed columns now, so that the totals grid's
    // scrolling range is right before the user scrolls.
    g->sync();
    if (t) t->sync();
}

// Turns a grid row into print lines: one with Year, and as many as WrapBlocks() needs with
// Monthly. The column numbers are those of the two-label layout, so result and totals rows can
// share the code.
QStringList AnnualGrid::PrintLines(FlexGrid* g, int row, bool totalsRow, int totalChoice) {
    const int width = totalChoice == Year ? kLabelYear : kLabelMonths;
    // A result label is the code in 16, a separator of 3 and the name in 55, which makes 74
    // characters before it is padded to the width. A totals row has just its upper-case caption
    // from column 1.
    const QString label = totalsRow
        ? PadRight(GridCellText(g, row, 1).toUpper(), width)
        : PadRight(PadRight(g->textMatrix(row, 0), 16) + QStringLiteral(" - ") + PadRight(GridCellText(g, row, 1), 55), width);
    if (totalChoice == Year)
        return {label + AlignRight(GridCellText(g, row, kTotal), kField) + AlignRight(GridCellText(g, row, kAverage), kField)};
    QStringList blocks;
    for (int c : shownColumns(g)) blocks << AlignRight(GridCellText(g, row, c), kField);
    return WrapBlocks(label, blocks, kLabelMonths);
}

// Result rows and totals rows go through the same PrintLines(); the totalsRow flag that comes back
// tells it which label to build.
void AnnualGrid::PrintBody(Report& r, FlexGrid* g, FlexGrid* t, int totalChoice, bool blankBeforeTotals) {
    PivotRowsSpec spec;
    spec.blankBeforeTotals = blankBeforeTotals;
    PrintPivotRows(
        r, g, t,
        [totalChoice](FlexGrid* grid, int row, bool totalsRow) { return PrintLines(grid, row, totalsRow, totalChoice); },
        spec);
}

// Prints headings from grid rows 0 and 1 with the label widths and field sizes of PrintLines(), so
// a change of either must be made in both to keep columns aligned.
void AnnualGrid::PrintHeadings(Report& r, FlexGrid* g, int totalChoice) {
    auto heading = [g](int row, int col) { return GridCellText(g, row, col).toUpper(); };
    if (totalChoice == Year) {
        r.line(PadRight(heading(0, 1), kLabelYear) + AlignRight(heading(0, kTotal), kField) +
               AlignRight(heading(0, kAverage), kField));
        r.line(QString(kLabelYear, QLatin1Char(' ')) + AlignRight(heading(1, kTotal), kField) +
               AlignRight(heading(1, kAverage), kField));
        return;
    }
    const std::vector<int> cols = shownColumns(g);
    QStringList names, units;
    for (int c : cols) {
        // In the grid the average heading is split over two rows, but the units line below may end
        // before that column, so the full wording is put into the name line.
        names << AlignRight(c == kAverage ? u8("Média Mensal").toUpper() : heading(0, c), kField);
        units << AlignRight(heading(1, c), kField);
    }
    for (const QString& l : WrapBlocks(PadRight(heading(0, 1), kLabelMonths), names, kLabelMonths)) r.line(l);
    // The units are printed once: the first seven columns' at most.
    r.line(QString(kLabelMonths, QLatin1Char(' ')) + units.mid(0, 7).join(QString()));
}

namespace {
// The key part of a key/detail line: key in 26, a blank, detail in `detail`
// (a key-only row: the key, padded to `width`).
QString keyPart(FlexGrid* g, int row, bool keyOnly, int detail, int width) {
    // Without a detail column the key may use the whole width. Otherwise the parts take 26 + 1 +
    // detail characters: 99 with a detail of 72, and 57 with a detail of 30, before the final
    // padding.
    if (keyOnly) return PadRight(GridCellText(g, row, 0), width);
    return PadRight(PadRight(GridCellText(g, row, 0), 26) + QLatin1Char(' ') + PadRight(GridCellText(g, row, 1), detail), width);
}
// Joins the columns from `from` to `to`, both included, one kField each. It does not look at
// column widths, so months hidden on screen are printed too.
QString fields(FlexGrid* g, int row, int from, int to, bool upper = false) {
    QString out;
    for (int c = from; c <= to; ++c)
        out += AlignRight(upper ? GridCellText(g, row, c).toUpper() : GridCellText(g, row, c), AnnualGrid::kField);
    return out;
}
const QString kMargin(AnnualGrid::kLabelMonths, QLatin1Char(' '));
} // namespace

// With Monthly a row always gives two lines of seven fields: months 1 to 7 beside the label, then
// months 8 to 12, total and average behind a blank margin of the same width, so the fields line up
// vertically.
QStringList AnnualGrid::PrintKeyDetailLines(FlexGrid* g, int row, bool totalsRow, int totalChoice, bool keyOnly) {
    if (totalChoice == Year) {
        const QString label = totalsRow ? PadRight(PadRight(GridCellText(g, row, 1).toUpper(), 60), kLabelYear)
                                        : keyPart(g, row, keyOnly, 72, kLabelYear);
        return {label + fields(g, row, kTotal, kAverage)};
    }
    const QString label = totalsRow ? PadRight(GridCellText(g, row, 1).toUpper(), kLabelMonths)
                                    : keyPart(g, row, keyOnly, 30, kLabelMonths);
    return {label + fields(g, row, kFirstMonth, kFirstMonth + 6), kMargin + fields(g, row, kFirstMonth + 7, kAverage)};
}

// Monthly headings take three lines: names of the first seven months, names of the other columns,
// and then the units of that second group. The key's own second heading row shares the units line.
void AnnualGrid::PrintKeyDetailHeadings(Report& r, FlexGrid* g, int totalChoice, bool keyOnly) {
    auto key = [&](int row, int detail, int width) { return keyPart(g, row, keyOnly, detail, width).toUpper(); };
    if (totalChoice == Year) {
        for (int row : {0, 1}) r.line(key(row, 72, kLabelYear) + fields(g, row, kTotal, kAverage, true));
        return;
    }
    r.line(key(0, 30, kLabelMonths) + fields(g, 0, kFirstMonth, kFirstMonth + 6, true));
    r.line(kMargin + fields(g, 0, kFirstMonth + 7, kAverage, true));
    r.line(key(1, 30, kLabelMonths) + fields(g, 1, kFirstMonth + 7, kAverage, true));
}

// Prints rows of the key/detail layout. The row and totals margins are one larger with Monthly,
// where a row takes two lines instead of one.
void AnnualGrid::PrintKeyDetailBody(Report& r, FlexGrid* g, FlexGrid* t, int totalChoice, bool keyOnly,
                                    bool totalsBoldAfterBreak) {
    PivotRowsSpec spec;
    spec.totalsBoldAfterBreak = totalsBoldAfterBreak;
    spec.rowMargin = totalChoice == Year ? 3 : 4;
    spec.blankMargin = 1;
    spec.totalsMargin = totalChoice == Year ? 1 : 2;
    spec.blankBeforeTotals = true;
    // A totals row must be judged by more than column 0, which writeTotals() leaves blank; testing
    // that column alone would drop "Total Geral". Looking at columns 0 to 2 finds the caption in
    // column 1.
    spec.skip = [g, totalChoice](FlexGrid* grid, int row, int) {
        if (grid == g && totalChoice == Monthly) return grid->textMatrix(row, 0).trimmed().isEmpty();
        return (grid->textMatrix(row, 0) + grid->textMatrix(row, 1) + grid->textMatrix(row, 2)).trimmed().isEmpty();
    };
    PrintPivotRows(
        r, g, t,
        [totalChoice, keyOnly](FlexGrid* grid, int row, bool totalsRow) {
            return PrintKeyDetailLines(grid, row, totalsRow, totalChoice, keyOnly);
        },
        spec);
}

// ---------------------------------------------------------------------------
QString AnnualKeyDetail::keyLabel(const QString& key) {
    // Group rows repeat the same key many times, so the last label is kept and the name is looked
    // up again only when the key changes. The null test covers the first call, when an empty key
    // would otherwise match the cleared lastKey_ and return no label.
    if (!SameCode(key, lastKey_) || lastLabel_.isNull()) {
        lastKey_ = key;
        const QString code = TrimTrailingBlanks(key);
        lastLabel_ = code + QLatin1Char('-') + keyName_(code);
    }
    return lastLabel_;
}

// Labels are kept by code for the length of one fill, as the same item or family turns up under
// many keys. The summary is not part of the lookup key, so the store must be emptied when the
// summary changes, which the fill methods do at their start.
QString AnnualKeyDetail::detailLabel(const QString& detail, int summary) {
    const QString code = TrimTrailingBlanks(detail);
    auto it = details_.constFind(code);
    if (it != details_.constEnd()) return *it;
    const QString name = summary == Families ? GetSalesFamilyName(code, NameMode::Short) : GetItemName(code);
    return *details_.insert(code, code + QLatin1Char('-') + name);
}

void AnnualKeyDetail::fill(const AnnualGrid& a, FlexGrid* g, QWidget* form, Recordset& rs, int summary,
                           int totalChoice) {
    // Once a key kind has been set, names can be read as sets after the rows are in; without one,
    // keyName_ is asked during the fill.
    if (keyKindSet_) {
        fillNamedLater(a, g, form, rs, summary, totalChoice);
        return;
    }
    lastKey_.clear();
    lastLabel_ = QString();
    details_.clear();
    const bool keyOnly = summary == KeyOnly;
    // The second argument turns grouping on. Without details the key is the row itself and
    // walk.key() holds it; with details walk.key() is the detail and walk.group() the key, which
    // the callbacks below depend on.
    walk.reset(12, !keyOnly);
    walk.writeRow = [this, &a, g, form, keyOnly, summary, totalChoice] {
        if (keyOnly) {
            a.writeRow(g, form, keyLabel(walk.key()), QStringLiteral("-"), walk.row, walk.rowTotal);
            return;
        }
        const QString detail = detailLabel(walk.key(), summary);
        // The product column keeps its width with "Mensal".
        const QString measured = summary == Products && (productWidthAlways || totalChoice == AnnualGrid::Monthly)
                                     ? AnnualGrid::productMeasure(TrimTrailingBlanks(walk.key()))
                                     : QString();
        a.writeRow(g, form, keyLabel(walk.group()), detail, walk.row, walk.rowTotal, false, measured);
    };
    // Writes the key's subtotal in bold with an empty detail. With KeyOnly grouping is off, so the
    // rows themselves are the key totals.
    walk.writeGroup = [this, &a, g, form] {
        a.writeRow(g, form, keyLabel(walk.group()), QString(), walk.groupCells, walk.groupTotal, true);
    };
    AnnualGrid::read(rs, walk, keyReader(keyOnly));
}

// Returns a reader with its own remembered column positions. They belong to one recordset, so each
// fill asks for a new reader instead of reusing one.
std::function<void(const Recordset&)> AnnualKeyDetail::keyReader(bool keyOnly) {
    // The key columns are found by name at the first row, not at every row.
    return [this, keyOnly, key = -1, detail = -1](const Recordset& r) mutable {
        if (key < 0) {
            key = r.column(QStringLiteral("xParam"));
            if (!keyOnly) detail = r.column(QStringLiteral("xParam1"));
        }
        // The walk takes the inner key first: the detail (xParam1) goes before the key (xParam),
        // the reverse of their order in the query.
        if (keyOnly) walk.next(r.text(key));
        else walk.next(r.text(detail), r.text(key));
    };
}

// As fill(), the rows written first and their "code-name" labels once the
// rows are in: the same texts, measured the same way.
void AnnualKeyDetail::fillNamedLater(const AnnualGrid& a, FlexGrid* g, QWidget* form, Recordset& rs, int summary,
                                     int totalChoice) {
    // Emptied although the labels are built elsewhere in this variant, so that nothing from an
    // earlier query remains for keyLabel() or detailLabel() to return.
    lastKey_.clear();
    lastLabel_ = QString();
    details_.clear();
    const bool keyOnly = summary == KeyOnly;
    // The product column keeps its width with "Mensal".
    const bool productWidth = summary == Products && (productWidthAlways || totalChoice == AnnualGrid::Monthly);
    const bool families = summary == Families;
    // The labels are written once the rows are in: each code's label is
    // made and stored once, and the rows that repeat it share that cell (a
    // customer's label stands on all its rows, an item's under every
    // customer). A bold key row is written apart: it is measured and
    // painted bold.
    RowNames::Later later;
    // Describes how key codes are to be named; the details need their own description, since a
    // family and an item with the same code have different names.
    const RowNames::Named keyNamed{keyKind_, keyMode_, keyPartnerKind_};
    const RowNames::Named detailNamed{families ? RowNames::Kind::SalesFamily : RowNames::Kind::Item};
    // Registers a writer with `later` and returns its number, which the rows quote when they queue
    // a code. The label is trimmed here, so an empty name leaves "0012-" for code "0012".
    auto keyWriter = [&later, g, form](bool bold) {
        return later.writer(g, [g, form, bold](int row, int col, const QString& code, const QString& name) {
            const QString text = (code + QLatin1Char('-') + name).trimmed();
            put(g, form, row, col, text, Align::Left, bold, bold ? BoldRowMeasure(text) : QString());
            return true;
        });
    };
    // Two registrations, because plain and bold cells of the same key differ in measure and paint
    // and so cannot share one result.
    const int plainKey = keyWriter(false), boldKey = keyWriter(true);
    const int detailWriter = later.writer(g, [g, form, productWidth](int row, int col, const QString& code, const QString& name) {
        const QString text = code + QLatin1Char('-') + name;
        // A name longer than the product's room widens the column to itself.
        const QString room = productWidth ? AnnualGrid::productMeasure(code) : QString();
        // Without a product room the string is null and has size 0; the label, which holds at
        // least the hyphen, is longer and is used itself.
        put(g, form, row, col, text, Align::Left, false, text.size() > room.size() ? text : room);
        return true;
    });
    walk.reset(12, !keyOnly);
    // Captures local variables by reference, which holds only until this method returns; the
    // callbacks are cleared after the read for that reason.
    walk.writeRow = [&] {
        if (keyOnly) {
            const int r = a.writeRow(g, form, QString(), QStringLiteral("-"), walk.row, walk.rowTotal);
            later.add(keyNamed, TrimTrailingBlanks(walk.key()), plainKey, r, 0);
            return;
        }
        const QString detail = TrimTrailingBlanks(walk.key());
        // The labels are still empty, but the product room is already measured, so the column gets
        // its width before any name has been read.
        const int r = a.writeRow(g, form, QString(), QString(), walk.row, walk.rowTotal, false,
                                 productWidth ? AnnualGrid::productMeasure(detail) : QString());
        later.add(keyNamed, TrimTrailingBlanks(walk.group()), plainKey, r, 0);
        later.add(detailNamed, detail, detailWriter, r, 1);
    };
    walk.writeGroup = [&] {
        const int r = a.writeRow(g, form, QString(), QString(), walk.groupCells, walk.groupTotal, true);
        later.add(keyNamed, TrimTrailingBlanks(walk.group()), boldKey, r, 0);
    };
    AnnualGrid::read(rs, walk, keyReader(keyOnly));
    walk.writeRow = nullptr;
    walk.writeGroup = nullptr;
    // Runs after read(), because finish() may still add the last rows and queue their codes;
    // written earlier, those labels would be missing.
    WriteLaterNames(later, g);
}

// Uses the sums that the walk gathered during the fill, so it must follow fill() and precede any
// reset of the walk for another query.
void AnnualKeyDetail::writeTotals(const AnnualGrid& a, FlexGrid* t, FlexGrid* g, QWidget* form, const QString& unit,
                                  int summary) const {
    a.writeTotals(t, g, form, unit, walk.companies, walk.grand);
    // With KeyOnly the result grid shows its key in column 0 and no detail, while "Total Geral"
    // stands in column 1. That column therefore takes the key's width and column 0 closes, which
    // puts the caption under the keys.
    if (summary == KeyOnly) {
        t->setColWidth(1, g->colWidth(0));
        t->setColWidth(0, 0);
    }
}

void AnnualKeyDetail::showColumns(const AnnualGrid& a, FlexGrid* g, FlexGrid* t, int totalChoice, int summary) const {
    // Starts at the first month so that the label widths chosen in writeTotals() are not evened
    // out and overwritten.
    a.showColumns(g, t, totalChoice, AnnualGrid::kFirstMonth);
    if (summary == KeyOnly) g->setColWidth(1, 0);
}

// Returns the middle of a select list: the caller puts the key column before it and the figure
// after it, hence the trailing comma. KeyOnly adds no detail column, and keyReader() accordingly
// does not ask for one.
QString AnnualKeyDetail::detailSelect(const QString& view, int summary) {
    QString sql;
    if (summary == Families) sql += QStringLiteral(" ") + view + ".FAMILIA     as xParam1, ";
    if (summary == Products) sql += QStringLiteral(" ") + view + ".COD_ITEM    as xParam1, ";
    return sql + QStringLiteral(" ") + view + ".ANOMES      as xPeriodo, ";
}

// Ends the GROUP BY that the caller opened with the key. Sorting goes by position, key, detail,
// period, so one more column is named when there is a detail. The order keeps records of the same
// row together, as the walk takes them one after another.
QString AnnualKeyDetail::detailGroupOrder(const QString& view, int summary) {
    QString sql;
    if (summary == Families) sql += QStringLiteral("          ") + view + ".FAMILIA, ";
    if (summary == Products) sql += QStringLiteral("          ") + view + ".COD_ITEM, ";
    sql += QStringLiteral("          ") + view + ".ANOMES ";
    return sql + (summary == KeyOnly ? QStringLiteral(" ORDER BY 1,2 ") : QStringLiteral(" ORDER BY 1,2,3 "));
}

// ---------------------------------------------------------------------------
// The keyed layout on paper.
QStringList AnnualGrid::printLines(const AnnualPrint& p, FlexGrid* g, int row, bool totalsRow, int totalChoice) const {
    // The two grids place the same figure in different columns: with three labels the result
    // months start at 3, while the totals grid still has them at kFirstMonth.
    const int first = totalsRow ? kFirstMonth : firstMonth();
    const int total = totalsRow ? kTotal : totalCol();
    auto field = [g, row](int col, int width) { return AlignRight(GridCellText(g, row, col), width); };
    auto figures = [&](int width) {
        QString out = field(total, width);
        if (average_) out += field(totalsRow ? kAverage : averageCol(), width);
        return out;
    };
    if (totalChoice == Year) {
        // The label gets what the figures leave. With an average, two extras, a yearField of 15
        // and an extraField of 10, it is kWidth less 50. printHeadings() repeats this sum and must
        // stay in step with it.
        const int width = Report::kWidth - (average_ ? 2 : 1) * p.yearField - extraCount() * p.extraField;
        const QString label = totalsRow
            ? PadRight(PadRight(GridCellText(g, row, p.totalsLabelCol).toUpper(), p.totalsLabelYear), width)
            : PadRight(p.key(g, row, false), width);
        QString out = label + figures(p.yearField);
        for (int i = 0; i < extraCount(); ++i) out += field(totalsRow ? totalsExtraCol(i) : extraCol(i), p.extraField);
        return {out};
    }
    // Seven fields fit beside the label: seven months on the first line, then five months, total
    // and average on the second. Without an average the second line is one field shorter. The
    // extra columns are printed with Year only.
    const int width = Report::kWidth - 7 * p.monthField;
    const QString label = totalsRow ? PadRight(GridCellText(g, row, p.totalsLabelCol).toUpper(), width)
                                    : PadRight(p.key(g, row, false), width);
    QString first7, rest = QString(width, QLatin1Char(' '));
    for (int m = 0; m < 7; ++m) first7 += field(first + m, p.monthField);
    for (int m = 7; m < 12; ++m) rest += field(first + m, p.monthField);
    return {label + first7, rest + figures(p.monthField)};
}

// Reads the headings from the result grid alone, so it uses firstMonth() and totalCol() without
// the totals variant of printLines(). p.key is called with true here to ask for the heading form
// of the label.
void AnnualGrid::printHeadings(Report& r, const AnnualPrint& p, FlexGrid* g, int totalChoice) const {
    auto heading = [g](int row, int col, int width) { return AlignRight(GridCellText(g, row, col).toUpper(), width); };
    auto figures = [&](int row, int width) {
        QString out = heading(row, totalCol(), width);
        if (average_) out += heading(row, averageCol(), width);
        return out;
    };
    if (totalChoice == Year) {
        const int width = Report::kWidth - (average_ ? 2 : 1) * p.yearField - extraCount() * p.extraField;
        for (int row : {0, 1}) {
            QString line = PadRight(p.key(g, row, true).toUpper(), width) + figures(row, p.yearField);
            for (int i = 0; i < extraCount(); ++i) line += heading(row, extraCol(i), p.extraField);
            r.line(line);
        }
        return;
    }
    const int width = Report::kWidth - 7 * p.monthField;
    // Only the second group collects units from row 1; the first seven months contribute their
    // names alone.
    QString first7, rest0, rest1;
    for (int m = 0; m < 7; ++m) first7 += heading(0, firstMonth() + m, p.monthField);
    for (int m = 7; m < 12; ++m) {
        rest0 += heading(0, firstMonth() + m, p.monthField);
        rest1 += heading(1, firstMonth() + m, p.monthField);
    }
    r.line(PadRight(p.key(g, 0, true).toUpper(), width) + first7);
    r.line(QString(width, QLatin1Char(' ')) + rest0 + figures(0, p.monthField));
    // The units stand over the second line's columns only.
    r.line(PadRight(p.key(g, 1, true).toUpper(), width) + rest1 + figures(1, p.monthField));
}

void AnnualGrid::printBody(Report& r, const AnnualPrint& p, FlexGrid* g, FlexGrid* t, int totalChoice) const {
    PivotRowsSpec spec;
    spec.rowMargin = totalChoice == Year ? 3 : 4;
    spec.blankMargin = 1;
    spec.totalsMargin = totalChoice == Year ? 1 : 2;
    spec.blankBeforeTotals = p.blankBeforeTotals;
    spec.totalsBoldAfterBreak = p.totalsBoldAfterBreak;
    // A result row without its first key ("Sem movimento") is not printed.
    spec.skip = [g](FlexGrid* grid, int row, int) {
        // The first key decides with both choices here, whereas PrintKeyDetailBody() tests it
        // alone only with Monthly.
        if (grid == g) return grid->textMatrix(row, 0).trimmed().isEmpty();
        return (grid->textMatrix(row, 0) + grid->textMatrix(row, 1) + grid->textMatrix(row, 2)).trimmed().isEmpty();
    };
    PrintPivotRows(
        r, g, t,
        [this, &p, totalChoice](FlexGrid* grid, int row, bool totalsRow) {
            return printLines(p, grid, row, totalsRow, totalChoice);
        },
        spec);
}

// ---------------------------------------------------------------------------
AnnualLevels::Keys AnnualLevels::rowKeys() const {
    // Collects the keys from the outermost to the innermost: with three keys, group(0), group(1)
    // and then key(). With one key the loop is skipped, as the walk has no groups.
    Keys k;
    for (int l = 0; l + 1 < keys_; ++l) k << walk.group(l);
    k << walk.key();
    return k;
}

// Includes the level itself, so level 0 gives one key and level 1 gives two. The label function
// can tell from the length of the list which kind of row it is labelling.
AnnualLevels::Keys AnnualLevels::groupKeys(int level) const {
    Keys k;
    for (int l = 0; l <= level; ++l) k << walk.group(l);
    return k;
}

// Has the shape of a readKey function. The outer key is returned as stored and the inner ones
// trimmed; `i` must lie between 0 and 2, the size of the name table.
QString AnnualLevels::innerKeysTrimmed(const Recordset& r, int i) {
    static const QString names[3] = {QStringLiteral("xParam"), QStringLiteral("xParam1"), QStringLiteral("xParam2")};
    return i == 0 ? r.text(names[0]) : r.text(names[i]).trimmed();
}

// Fills a grid with one to three keys per row. The innermost key makes the rows and the others
// make group levels, hence keys_ - 1 levels. Labels, measures and extra figures come from
// functions set by the caller, of which `measured` and `extras` may be left unset.
void AnnualLevels::fill(const AnnualGrid& a, FlexGrid* g, QWidget* form, Recordset& rs) {
    walk.resetLevels(12, keys_ - 1);
    RowNames::Later later;
    walk.writeRow = [this, &a, g, form, &later] {
        const Keys k = rowKeys();
        const int r = a.writeRow(g, form, labels(k), walk.row, walk.rowTotal, false,
                                 measured ? measured(k) : QStringList(), extras ? extras(k) : std::vector<qint64>());
        // A negative laterKey means that labels(k) already gave the final texts. An index past the
        // row's keys is treated the same way.
        if (laterKey < 0 || laterKey >= k.size()) return;
        // laterNamed splits a key into the kind of name to look up and the code to look it up by;
        // the code may differ from the key that is shown.
        const auto [named, code] = laterNamed(k[laterKey]);
        later.add(named, code,
                  RowNames::Later::Write([g, form, r, col = laterKey, key = k[laterKey]](const QString& name) {
                      put(g, form, r, col, QString(key + QLatin1Char('-') + name), Align::Left);
                  }));
    };
    // A group row carries the keys down to its own level, so `extras` can find figures for that
    // subtotal from the length and content of the list.
    walk.writeLevel = [this, &a, g, form](int level) {
        const Keys k = groupKeys(level);
        a.writeRow(g, form, labels(k), walk.levelCells(level), walk.levelTotal(level), true, {},
                   extras ? extras(k) : std::vector<qint64>());
    };
    static const QString names[3] = {QStringLiteral("xParam"), QStringLiteral("xParam1"), QStringLiteral("xParam2")};
    // The walk's last rows are written inside this call, when read() finishes, so their names are
    // queued before the names are written.
    FillThenWriteNames(later, g, [&] {
        AnnualGrid::read(rs, walk, [this](const Recordset& r) {
            QString k[3];
            for (int i = 0; i < keys_; ++i) k[i] = readKey ? readKey(r, i) : r.text(names[i]);
            // The innermost key is passed first and the outer ones as a list from the outside in.
            // The default branch stands for three keys, the most that the array `k` can hold.
            switch (keys_) {
            case 1: walk.next(k[0]); break;
            case 2: walk.nextKeys(k[1], {k[0]}); break;
            default: walk.nextKeys(k[2], {k[0], k[1]}); break;
            }
        });
    });
}

void AnnualLevels::writeTotals(const AnnualGrid& a, FlexGrid* t, FlexGrid* g, QWidget* form, const QString& unit) const {
    // An empty key list asks `extras` for the figures of the whole grid, so a function set there
    // must handle a list without keys.
    a.writeTotals(t, g, form, unit, walk.companies, walk.grand, extras ? extras(Keys()) : std::vector<qint64>());
}

} // namespace kpx
