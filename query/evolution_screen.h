#pragma once
// The frame of the evolution screens summarised by one key, by another or
// by the second within the first (a bold subtotal per outer key): the
// consulted and compared months (F2 on the second lists the first box's
// months under its own title), the option group "Resumo", the heading
// sort of the summaries without subtotals, and the printed title and
// months. The screen declares its ranges, then addSummary and
// finishSummaryLayout (with any box of its own between them).
#include "evolution.h"
#include "heading_sort.h"
#include "query_screen.h"

namespace kpx {

class EvolutionScreen : public QueryScreen {
    Q_OBJECT
public:
    // 0 by the outer key, 1 by the inner key, 2 by inner within outer
    // (a screen with more summaries numbers them on).
    int summaryKind() const { return summary_->index(); }
    HeadingSort* headingSort() const { return sort_; }

protected:
    using QueryScreen::QueryScreen;
    // "Resumo": `outer`, `inner` and "outer/inner" (the default), each
    // option's hint "Faturamento resumido por <subject>.".
    void addSummary(const QString& outer, const QString& inner, const QStringList& hintSubjects);
    // The grid's hint, the layout and the heading sort: the key columns
    // before `firstFigure` by `keyKind`, the figures by their plain copies
    // three columns on; no sort in the summary with subtotals.
    void finishSummaryLayout(const QString& gridHint, int firstFigure, HeadingSort::Kind keyKind);

    QString consulted() const { return dates_->startMonth(); }
    QString compared() const { return dates_->endMonth(); }
    // "- RESUMO POR : " and the chosen option's caption in capitals.
    QString summaryTitle() const;
    // The printed heading of the figures.
    QString printedMonths() const;

    OptionGroup* summary_ = nullptr;
    HeadingSort* sort_ = nullptr;  // none where the screen sets no sort
};

} // namespace kpx
