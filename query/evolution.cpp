#include "evolution.h"

#include <QDate>
#include <QKeyEvent>

#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "number_formats.h"
#include "pivot_walk.h"

namespace kpx {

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

QString ShownMonth(const QString& mmyyyy) {
    const QDate d(mmyyyy.mid(2, 4).toInt(), mmyyyy.left(2).toInt(), 1);
    return d.isValid() ? d.toString(QStringLiteral("M/yyyy")) : mmyyyy;
}

QString MonthHeading(const QString& mmyyyy) { return QStringLiteral("Fat. ") + ShownMonth(mmyyyy); }

bool ReadPercentage(const QString& text, Currency* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    double d = 0;
    if (t.contains(QLatin1Char(','))) {
        if (!ParseLocalNumber(t, &d)) return false;
    } else {
        bool ok = false;
        d = t.toDouble(&ok);
        if (!ok) return false;
    }
    *out = Currency::fromDouble(d);
    return true;
}

bool IsSecondMonthPick(const QEvent* e) {
    return e->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(e)->key() == Qt::Key_F2;
}

bool PickSecondMonth(DateRangeSpec& months, const std::function<bool()>& pick) {
    const QString first = months.pickTitle;
    months.pickTitle = QString::fromUtf8("Selecione um período a comparar");
    const bool done = pick();
    months.pickTitle = first;
    return done;
}

// ---------------------------------------------------------------------------
void EvolutionWalk::reset(bool twoLevel) {
    twoLevel_ = twoLevel;
    open_ = false;
    group_ = EvolutionGroup{};
    block_ = total_ = EvolutionSums{};
    blockWritten_ = false;
    groups_ = written_ = 0;
}

void EvolutionWalk::next(const QString& key, const QString& block, const QStringList& fields) {
    const QString b = twoLevel_ ? block : QString();
    if (open_ && SameCode(key, group_.key) && SameCode(b, group_.block)) return;
    if (open_) {
        closeGroup();
        if (twoLevel_ && !SameCode(b, group_.block)) closeBlock();
    }
    group_ = EvolutionGroup{key, b, fields, {}};
    open_ = true;
}

void EvolutionWalk::add(Currency consulted) {
    if (open_) group_.sums.consulted += consulted;
}

void EvolutionWalk::finish() {
    if (!open_) return;
    closeGroup();
    if (twoLevel_) closeBlock();
    open_ = false;
}

void EvolutionWalk::closeGroup() {
    ++groups_;
    group_.sums.compared = compared ? compared(group_) : Currency();
    if (passes && !passes(group_)) return;
    ++written_;
    if (writeRow) writeRow(group_);
    total_ += group_.sums;
    block_ += group_.sums;
    blockWritten_ = true;
}

void EvolutionWalk::closeBlock() {
    if ((blockWritten_ || !blockNeedsRows) && writeBlock) writeBlock(group_.block, block_);
    block_ = EvolutionSums{};
    blockWritten_ = false;
}

// ---------------------------------------------------------------------------
void EvolutionColumns::writeHeadings(QWidget* measuredOn, FlexGrid* g, const QString& consultedMonth,
                                     const QString& comparedMonth, const QString& evolution) const {
    WriteCell(g, measuredOn, 0, first, 6, MonthHeading(consultedMonth));
    WriteCell(g, measuredOn, 0, first + 1, 6, MonthHeading(comparedMonth));
    WriteCell(g, measuredOn, 0, first + 2, 6, evolution);
}

void EvolutionColumns::writeFigures(QWidget* measuredOn, FlexGrid* g, int row, const EvolutionSums& sums,
                                    bool bold) const {
    const Currency e = Evolution(sums.consulted, sums.compared, rule);
    const QString texts[] = {FormatWhole(sums.consulted), FormatWhole(sums.compared), EvolutionText(e)};
    const QString plain[] = {PlainFigure(sums.consulted), PlainFigure(sums.compared),
                             plainEvolution ? PlainFigure(e) : FormatNumber(e, QStringLiteral("#######0.00"))};
    for (int i = 0; i < 3; ++i) {
        // A bold figure is measured wider than it prints.
        WriteCell(g, measuredOn, row, first + i, 7, texts[i], bold, bold ? texts[i] + QStringLiteral("99") : QString());
        if (plainOffset <= 0) continue;
        g->setTextMatrix(row, first + i + plainOffset, plain[i]);
        if (bold) g->setCellFontBoldAt(row, first + i + plainOffset, false);
    }
}

} // namespace kpx
