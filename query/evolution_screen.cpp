/*
 * Adds the "Resumo" options and the heading sort to an evolution screen, and derives its printed
 * title and months. addSummary has to run before summaryKind() or summaryTitle() is called, since
 * both read the pointer it sets.
 */
#include "evolution_screen.h"

#include <algorithm>

#include "evolution_print.h"
#include "maskedit.h"

namespace kpx {

void EvolutionScreen::addSummary(const QString& outer, const QString& inner, const QStringList& hintSubjects) {
    QStringList hints;
    for (const QString& s : hintSubjects) hints << QString::fromUtf8("Faturamento resumido por ") + s + QLatin1Char('.');
    summary_ = &addOptions({.name = QStringLiteral("optResumo"),
                            .frame = QStringLiteral("Resumo"),
                            .captions = {outer, inner, outer + QLatin1Char('/') + inner},
                            .defaultIndex = 2,
                            .hints = hints});
}

void EvolutionScreen::finishSummaryLayout(const QString& gridHint, int firstFigure, HeadingSort::Kind keyKind) {
    setGridHint(gridHint);
    finishLayout();
    sort_ = new HeadingSort(grid(), this);
    sort_->addRule({0, firstFigure - 1, 0, keyKind});
    // With firstFigure 3, columns 0 to 2 sort by themselves and columns 3 to 5 by columns 6 to 8.
    sort_->addRule({firstFigure, firstFigure + 2, 3, HeadingSort::Number});
    // Asked at each click, so the answer follows the option chosen at that moment.
    sort_->setEnabledWhen([this] { return summaryKind() != 2; });
}

QString EvolutionScreen::summaryTitle() const {
    const QStringList& captions = summary_->spec.captions;
    // An index beyond the captions takes the last one, so a further summary still gets a title.
    return QStringLiteral("- RESUMO POR : ") + captions.value(std::clamp(summaryKind(), 0, int(captions.size()) - 1)).toUpper();
}

QString EvolutionScreen::printedMonths() const {
    return EvolutionMonthsHeading(dates_->initial->value(), dates_->final->value());
}

} // namespace kpx
