/*
 * Compares a value between two months, group by group: statement rows ordered by their keys go in;
 * grid rows, subtotals, a grand total and printed lines come out. FillEvolution feeds an
 * EvolutionWalk, which turns key and block into the nested keys of EvolutionLevels, where a change
 * of key closes the pending group and runs the caller's callbacks. ComparedValues can answer the
 * compared callback from one grouped statement read beforehand. The order is reset, next before
 * add for a row, then finish. PrintKeyRows reads its text back from the grid cells, so it depends
 * on the columns the writers fill.
 */
#include "evolution.h"

#include <algorithm>

#include <QDate>
#include <QKeyEvent>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "number_formats.h"
#include "pivot_walk.h"
#include "report.h"
#include "session.h"
#include "sql_conditions.h"

namespace kpx {

// A zero base is settled by the rule first, because Percent would divide by it. With 200 consulted
// and 250 compared the result is 50 x 100 / 200 = 25; with 200 and 0 it is -100. A negative base
// turns the sign: -100 against 50 gives 150 x 100 / -100 = -150.
Currency Evolution(Currency consulted, Currency compared, EvolutionRule rule) {
    if (consulted.isZero()) {
        switch (rule) {
        case EvolutionRule::HundredWhenNoBase: return Currency::fromInt(100);
        case EvolutionRule::ZeroWhenBothZero: return compared.isZero() ? Currency() : Currency::fromInt(100);
        case EvolutionRule::ZeroWhenNoBase: return Currency();
        }
    }
    // 100 x (K / C - 1), that is (K - C) x 100 / C, exactly.
    return Percent(compared - consulted, consulted);
}

QString EvolutionText(Currency evolution) {
    return FormatNumber(evolution, QStringLiteral("##,###,##0.00")) + QStringLiteral(" %");
}

QString PlainFigure(Currency value) { return FormatNumber(value, QStringLiteral("0.####")); }

// "032024" splits into month 03 and year 2024 and shows as "3/2024". Text that makes no valid
// date, such as an empty box or month 13, comes back unchanged.
QString ShownMonth(const QString& mmyyyy) {
    const QDate d(mmyyyy.mid(2, 4).toInt(), mmyyyy.left(2).toInt(), 1);
    return d.isValid() ? d.toString(QStringLiteral("M/yyyy")) : mmyyyy;
}

QString MonthHeading(const QString& mmyyyy) { return QStringLiteral("Fat. ") + ShownMonth(mmyyyy); }

bool ReadPercentage(const QString& text, Currency* out) {
    // A dot alone is the decimal mark here; otherwise the number boxes' rule.
    QString t = text.trimmed();
    // "1.234" becomes "1,234", a little over one, and not one thousand two hundred and
    // thirty-four. "1.234,5" has a comma and "1.234.567" has two dots, so both go on untouched.
    if (!t.contains(QLatin1Char(',')) && t.count(QLatin1Char('.')) == 1) t.replace(QLatin1Char('.'), QLatin1Char(','));
    return ReadTypedNumber(t, 4, out) == TypedNumber::Ok;
}

QString ComparedMonthPickTitle() { return QString::fromUtf8("Selecione um período a comparar"); }

DateRangeSpec EvolutionMonthsSpec(const QString& view) {
    DateRangeSpec months;
    months.caption = QString::fromUtf8("Mês a Consultar");
    months.untilCaption = QString::fromUtf8("Mês a Comparar");
    months.months = true;
    months.followingMonth = true;
    months.strictlyLater = true;
    months.orderMessage = QString::fromUtf8("Período de comparação deve ser maior ao período de consulta.");
    months.initialHint = [] { return QString::fromUtf8("Informe o período (mês/ano). F2 - Consulta período"); };
    months.finalHint = [] { return QString::fromUtf8("Informe o período a comparar (mês/ano). F2 - Consulta período"); };
    months.pickTitle = QString::fromUtf8("Selecione um período a consultar");
    months.pickSql = MonthPickSql(view);
    months.finalPickTitle = ComparedMonthPickTitle();
    return months;
}

CodeRangeSpec EvolutionCompanySpec(const QString& message) {
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.rangeMessage = message;
    return companies;
}

// The defaults run from 00000 to 99999, the whole span of a five-digit code. The pick list sorts
// on its second column, NOME, so a change in the order of the selected columns also changes the
// sorting.
CodeRangeSpec EvolutionRepresentativeSpec() {
    return {.stem = QString::fromUtf8("CódigoEmpresa"),
            .caption = QStringLiteral("Representante"),
            .initialDefault = QStringLiteral("00000"),
            .finalDefault = QStringLiteral("99999"),
            .width = 5,
            .initialHint = QString::fromUtf8(
                "Informe o Código do Representante inicial. F2 - Consulta códigos de Representantes."),
            .finalHint =
                QString::fromUtf8("Informe o Código do Representante Final. F2 - Consulta códigos de Representantes."),
            .rangeMessage = QString::fromUtf8("Representante inicial deverá ser menor que o final"),
            .pickTitle = QString::fromUtf8("Selecione um código de Representante"),
            .pickSql = QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, DESCREP AS NOME ") +
                       " FROM VIEWFTREPRESENTANTE, PERMISSAOV " +
                       SqlConditions().permitted(QStringLiteral("VIEWFTREPRESENTANTE.EMPRESA")) + " ORDER BY 2 ",
            .guardWhileRunning = true,
            .zeroFill = true};
}

// ---------------------------------------------------------------------------
void EvolutionLevels::reset(int levels) {
    // At least one level is kept, so the sizes levels_ - 1 below cannot go negative and wrap in
    // the cast to size_t. The callbacks are not touched here and carry over from one run to the
    // next.
    levels_ = std::max(1, levels);
    open_ = false;
    keys_.clear();
    fields_.clear();
    group_ = total_ = EvolutionSums{};
    // One slot for each outer level, index 0 the outermost. With a single level both vectors are
    // empty and no subtotal can be written.
    subtotals_.assign(size_t(levels_ - 1), EvolutionSums{});
    rowsIn_.assign(size_t(levels_ - 1), false);
    groups_ = written_ = 0;
}

void EvolutionLevels::next(const QStringList& keys, const QStringList& fields) {
    if (open_) {
        // Counts the leading keys that still match, which is also the index of the outermost level
        // that changed. From (1, 2, 5) to (1, 3, 5) it is 1: the group and the level 1 subtotal
        // close while level 0 stays open, although the last key is equal.
        int differs = 0;
        while (differs < levels_ && SameCode(keys.value(differs), keys_.value(differs))) ++differs;
        if (differs == levels_) return;
        closeFrom(differs);
    }
    // The keys change only after closeFrom has run, since its callbacks must still see the keys
    // and fields of the group that ends. Rows that repeat the keys returned above, so the fields
    // of a group's first row stay.
    keys_ = keys;
    fields_ = fields;
    group_ = EvolutionSums{};
    open_ = true;
}

// A value that comes before the first next, or after finish, has no group to go to and is dropped.
void EvolutionLevels::add(Currency consulted) {
    if (open_) group_.consulted += consulted;
}

void EvolutionLevels::addCompared(Currency value) {
    if (open_) group_.compared += value;
}

// Without this call the last group and its outer levels would never be written, as no later row
// comes to close them. Clearing open_ makes a second call do nothing. The totals stay readable
// until the next reset.
void EvolutionLevels::finish() {
    if (!open_) return;
    closeFrom(0);
    open_ = false;
}

// Closes the pending group whatever `level` is, then the outer levels from levels_ - 2 down to
// `level`. When only the deepest key changed, `level` is levels_ - 1 and the subtotal loop does
// not run.
void EvolutionLevels::closeFrom(int level) {
    ++groups_;
    // Both values must be final before passes sees them, as its window may depend on either. A
    // callback replaces whatever add or addCompared gathered.
    if (consulted) group_.consulted = consulted(keys_);
    if (compared) group_.compared = compared(keys_);
    if (!passes || passes(keys_, group_)) {
        ++written_;
        if (writeRow) writeRow(keys_, fields_, group_);
        total_ += group_;
        // The group goes into each outer level at once, so a level does not depend on the one
        // below it and can be cleared alone. A group that passes drops reaches neither the
        // subtotals nor the total, though groups_ has counted it.
        for (size_t l = 0; l < subtotals_.size(); ++l) {
            subtotals_[l] += group_;
            rowsIn_[l] = true;
        }
    }
    for (int l = levels_ - 2; l >= level; --l) {
        if (rowsIn_[size_t(l)] || !subtotalNeedsRows) {
            if (writeSubtotal) writeSubtotal(l, keys_.mid(0, l + 1), subtotals_[size_t(l)]);
            if (l == 0 && writeSeparator) writeSeparator();
        }
        // Cleared even when the subtotal was not written, so that nothing carries over into the
        // next key of this level.
        subtotals_[size_t(l)] = EvolutionSums{};
        rowsIn_[size_t(l)] = false;
    }
}

// ---------------------------------------------------------------------------
// The two-level walk: the block is the outer level, the key the group.
namespace {
// Undoes the order used by EvolutionWalk::next: two-level keys arrive as {block, key}, the outer
// one first, while a plain walk has the key alone and leaves the block empty.
EvolutionGroup GroupOf(const QStringList& keys, bool twoLevel, const QStringList& fields, const EvolutionSums& sums) {
    return twoLevel ? EvolutionGroup{keys.value(1), keys.value(0), fields, sums}
                    : EvolutionGroup{keys.value(0), QString(), fields, sums};
}
} // namespace

// Wires the inner levels to this walk's own callbacks. They are looked up when a group closes, so
// the caller may set them before or after reset. The lambdas hold `this`, so a walk that is copied
// or moved needs a reset at its new place. With no compared callback the compared value is 0.
void EvolutionWalk::reset(bool twoLevel) {
    twoLevel_ = twoLevel;
    levels_.reset(twoLevel ? 2 : 1);
    levels_.compared = [this](const QStringList& keys) {
        return compared ? compared(GroupOf(keys, twoLevel_, {}, {})) : Currency();
    };
    levels_.passes = [this](const QStringList& keys, const EvolutionSums& sums) {
        return !passes || passes(GroupOf(keys, twoLevel_, {}, sums));
    };
    levels_.writeRow = [this](const QStringList& keys, const QStringList& fields, const EvolutionSums& sums) {
        if (writeRow) writeRow(GroupOf(keys, twoLevel_, fields, sums));
    };
    levels_.writeSubtotal = [this](int, const QStringList& keys, const EvolutionSums& sums) {
        if (writeBlock) writeBlock(keys.value(0), sums);
    };
}

void EvolutionWalk::next(const QString& key, const QString& block, const QStringList& fields) {
    // Copied on each call because blockNeedsRows is a public field that the caller may set after
    // reset; finish does the same for the last block.
    levels_.subtotalNeedsRows = blockNeedsRows;
    levels_.next(twoLevel_ ? QStringList{block, key} : QStringList{key}, fields);
}

void EvolutionWalk::add(Currency consulted) { levels_.add(consulted); }

void EvolutionWalk::finish() {
    levels_.subtotalNeedsRows = blockNeedsRows;
    levels_.finish();
}

// ---------------------------------------------------------------------------
void ComparedValues::read(const QString& sql, int keys) {
    values_.clear();
    // The limit keeps the index into the three names below within bounds, and keyOf uses the same
    // count for lookups.
    keys_ = std::clamp(keys, 1, 3);
    static const QString names[] = {QStringLiteral("xParam"), QStringLiteral("xParam1"), QStringLiteral("xParam2")};
    const QString value = QStringLiteral("QUANTIDADE");
    Recordset rs = Session.db().openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull(value)) continue;
        QStringList codes;
        bool named = true;
        for (int i = 0; i < keys_ && named; ++i) {
            // "= NULL" never holds: such a row is no group's.
            named = !rs.isNull(names[i]);
            codes << rs.text(names[i]);
        }
        // Codes that differ only in trailing blanks are one group.
        if (named) values_[keyOf(codes)] += rs.money(value);
    }
    rs.close();
}

// The separator keeps neighbouring codes apart: without it ("1", "23") and ("12", "3") would both
// read "123". Keys beyond keys_ are ignored and missing ones count as empty, so a plain summary
// can pass an empty block.
QString ComparedValues::keyOf(const QStringList& keys) const {
    QString k;
    for (int i = 0; i < keys_; ++i) {
        if (i) k += QChar(0x1F);
        k += TrimTrailingBlanks(keys.value(i));
    }
    return k;
}

// The keys go in as xParam, then xParam1, so a two-level group is looked up by key and then block,
// the reverse of the order inside EvolutionWalk.
Currency ComparedValues::value(const QStringList& keys) const { return values_.value(keyOf(keys)); }

Currency ComparedValues::value(const QString& key, const QString& key1) const { return value(QStringList{key, key1}); }

// In two levels the statement must be ordered by xParam1 and then xParam; a group whose rows are
// not together would close and be written more than once.
bool FillEvolution(EvolutionWalk& walk, const QString& sql, bool twoLevel, const QStringList& fields) {
    Recordset rs = Session.db().openRecordset(sql);
    bool any = false;
    for (; !rs.eof(); rs.moveNext()) {
        any = true;
        QStringList values;
        for (const QString& f : fields) values << rs.text(f);
        walk.next(rs.text(QStringLiteral("xParam")), twoLevel ? rs.text(QStringLiteral("xParam1")) : QString(), values);
        // A NULL quantity adds nothing, but next has already opened the group, so a key known only
        // from the compared month still gets its row with 0 consulted.
        if (!rs.isNull(QStringLiteral("QUANTIDADE"))) walk.add(rs.money(QStringLiteral("QUANTIDADE")));
    }
    rs.close();
    walk.finish();
    return any;
}

// ---------------------------------------------------------------------------
void EvolutionColumns::writeHeadings(QWidget* measuredOn, FlexGrid* g, const QString& consultedMonth,
                                     const QString& comparedMonth, const QString& evolution) const {
    WriteCell(g, measuredOn, 0, first, Align::RightTop, MonthHeading(consultedMonth));
    WriteCell(g, measuredOn, 0, first + 1, Align::RightTop, MonthHeading(comparedMonth));
    WriteCell(g, measuredOn, 0, first + 2, Align::RightTop, evolution);
}

void EvolutionColumns::writeFigures(QWidget* measuredOn, FlexGrid* g, int row, const EvolutionSums& sums,
                                    bool bold) const {
    const Currency e = Evolution(sums.consulted, sums.compared, rule);
    const QString texts[] = {FormatWhole(sums.consulted), FormatWhole(sums.compared), EvolutionText(e)};
    // With first 2 and plainOffset 3 the figures stand in columns 2 to 4 and these copies in 5 to
    // 7. The copies carry no thousands separator or percent sign.
    const QString plain[] = {PlainFigure(sums.consulted), PlainFigure(sums.compared),
                             plainEvolution ? PlainFigure(e) : FormatNumber(e, QStringLiteral("#######0.00"))};
    for (int i = 0; i < 3; ++i) {
        // A bold figure is measured wider than it prints.
        WriteCell(g, measuredOn, row, first + i, Align::Right, texts[i], bold, bold ? texts[i] + QStringLiteral("99") : QString());
        if (plainOffset <= 0) continue;
        g->setTextMatrix(row, first + i + plainOffset, plain[i]);
        if (bold) g->setCellFontBoldAt(row, first + i + plainOffset, false);
    }
}

// ---------------------------------------------------------------------------
void WriteEvolutionHeadings(QWidget* measuredOn, FlexGrid* g, const QStringList& keys, const EvolutionColumns& cols,
                            const QString& consultedMonth, const QString& comparedMonth) {
    // The key headings must end before cols.first, or the month headings written next would
    // replace them.
    for (int c = 0; c < keys.size(); ++c) WriteCell(g, measuredOn, 0, c, Align::Left, keys[c]);
    cols.writeHeadings(measuredOn, g, consultedMonth, comparedMonth);
}

void WriteEvolutionRow(QWidget* measuredOn, FlexGrid* g, int row, const EvolutionKeyLayout& layout,
                       const EvolutionColumns& cols, const EvolutionGroup& group, const QString& name, bool bold) {
    int c = 0;
    if (layout.twoLevel) WriteCell(g, measuredOn, row, c++, Align::Left, group.block, bold);
    if (!bold || layout.blockKeyCell) WriteCell(g, measuredOn, row, c, Align::Left, group.key, bold);
    // The column advances even when the key cell is left out, so the description of a subtotal
    // stays under that of its groups. The figures go to cols.first and not to `c`, so first must
    // leave room for the descriptive fields.
    ++c;
    WriteEvolutionName(measuredOn, g, row, c++, name, bold);
    for (const QString& f : group.fields) WriteCell(g, measuredOn, row, c++, Align::Left, f.trimmed());
    cols.writeFigures(measuredOn, g, row, group.sums, bold);
}

void WriteEvolutionName(QWidget* measuredOn, FlexGrid* g, int row, int col, const QString& name, bool bold) {
    WriteRowLabel(g, measuredOn, row, col, name, bold);
}

// For columns A and B the select part names A as xParam and B as xParam1. It ends in a comma, so
// the caller must go on with another column. More than three columns would be grouped without
// being selected.
GroupedKeys GroupedKeyColumns(const QStringList& columns) {
    static const char* const aliases[] = {"xParam", "xParam1", "xParam2"};
    GroupedKeys k;
    for (int i = 0; i < columns.size() && i < 3; ++i) k.select += QLatin1Char(' ') + columns[i] + " as " + aliases[i] + ", ";
    k.group = QStringLiteral(" GROUP BY ") + columns.join(QStringLiteral(", ")) + QLatin1Char(' ');
    return k;
}

// ---------------------------------------------------------------------------
void WriteKeyTotals(QWidget* measuredOn, const FlexGrid* g, FlexGrid* t, int labelCols, const QString& consultedMonth,
                    const QString& comparedMonth, const EvolutionSums& total, EvolutionRule rule) {
    // The result grid must have its final widths by now, as they are copied once. With labelCols
    // 2, column 0 takes the width of columns 0 and 1 together, and columns 1 to 3 take those of 2
    // to 4.
    int width = 0;
    for (int c = 0; c < labelCols; ++c) width += g->colWidth(c);
    t->setColWidth(0, width);
    for (int c = 1; c < 4; ++c) t->setColWidth(c, g->colWidth(labelCols + c - 1));
    EvolutionColumns cols;
    cols.first = 1;
    // The totals grid has four columns, so the default offset of 3 would put the plain copies
    // outside it.
    cols.plainOffset = 0;
    cols.rule = rule;
    WriteEvolutionTotal(measuredOn, t, cols, 0, consultedMonth, comparedMonth, total);
}

void WriteEvolutionTotal(QWidget* measuredOn, FlexGrid* t, const EvolutionColumns& cols, int labelCol,
                         const QString& consultedMonth, const QString& comparedMonth, const EvolutionSums& total) {
    cols.writeHeadings(measuredOn, t, consultedMonth, comparedMonth, QString::fromUtf8("Evolução"));
    const int r = t->appendRow(nullptr, 0);
    t->setTextMatrix(r, labelCol, QStringLiteral("Total Geral"));
    cols.writeFigures(measuredOn, t, r, total);
}

void PrintKeyRows(Report& r, const FlexGrid* g, const FlexGrid* t, bool twoLevel) {
    // First figure column: after block, key and description in two levels, after key and
    // description otherwise. It must agree with the `first` the grid was filled with.
    const int v = twoLevel ? 3 : 2;
    for (int i = 1; i < g->rows(); ++i) {
        auto at = [g, i](int c) { return g->textMatrix(i, c); };
        QString joined;
        for (int c = 0; c <= (twoLevel ? 3 : 4); ++c) joined += at(c).trimmed();
        if (joined.isEmpty()) continue;
        // Bold in column 0 is the one mark that tells a subtotal from a group row here.
        const bool bold = g->cellFontBoldAt(i, 0);
        // A subtotal takes three lines: it never splits over a page foot.
        r.breakIfNeeded(3, bold ? 3 : 1);
        if (bold) {
            r.setBold(true);
            r.line();
        }
        const QString label = twoLevel ? PadRight(at(0).trimmed(), 7) + at(1) + QStringLiteral(" - ") + at(2).trimmed()
                                       : at(0).trimmed() + QStringLiteral(" - ") + at(1).trimmed();
        // A figure too wide for its field is filled with "*" (never cut on the left).
        r.line(Compose({{1, PadRight(label, 35)},
                        {117, AlignRight(at(v), 13)},
                        {131, AlignRight(at(v + 1), 13)},
                        {145, AlignRight(at(v + 2), 11)}}));
        if (bold) {
            r.setBold(false);
            r.line();
        }
    }
    // In two levels the closing subtotal has already left an empty line before the total; a plain
    // summary adds its own.
    if (!twoLevel) {
        r.breakIfNeeded(1);
        r.line();
    }
    // The total is read from row 1, columns 1 to 3, below the headings. If the grid is absent or
    // too small, the label still prints, without figures.
    const bool hasTotal = t && t->rows() > 1 && t->cols() > 3;
    r.setBold(true);
    r.breakIfNeeded(1, 1, true);
    r.line(Compose({{1, QStringLiteral("TOTAL GERAL")},
                    {117, AlignRight(hasTotal ? t->textMatrix(1, 1) : QString(), 13)},
                    {131, AlignRight(hasTotal ? t->textMatrix(1, 2) : QString(), 13)},
                    {145, AlignRight(hasTotal ? t->textMatrix(1, 3) : QString(), 11)}}));
    r.setBold(false);
}

} // namespace kpx
