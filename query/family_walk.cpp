/*
 * Supplies the summary captions and writes the rows of the family screens' grids. Each row is
 * appended at the end, and its name may be left empty and queued with a RowNames::Later that fills
 * column 1 afterwards. The queued write finds its row by index, so rows must not be moved or
 * removed before the names are in.
 */
#include "family_walk.h"

#include "flexgrid.h"
#include "grid_helpers.h"
#include "text.h"

namespace kpx {

QString FamilySummaryCaption(int summary) {
    switch (summary) {
    case SummaryFamily: return u8("Família");
    case SummaryProduct: return QStringLiteral("Produto");
    default: return u8("Família/Produto");
    }
}

OptionSpec FamilySummaryOptionSpec(const QStringList& hints) {
    OptionSpec s;
    s.name = QStringLiteral("optResumo");
    s.frame = QStringLiteral("Resumo");
    // The captions stand in the order of the FamilySummary values, so the chosen index is the
    // summary number.
    s.captions = {FamilySummaryCaption(0), FamilySummaryCaption(1), FamilySummaryCaption(2)};
    s.defaultIndex = SummaryFamilyProduct;
    s.hints = hints;
    return s;
}

int WriteFamilyRow(FlexGrid* g, QWidget* form, const QString& code, const QString& name, const QStringList& figures,
                   bool bold, int firstFigure) {
    g->addItem(QString());
    const int r = g->rows() - 1;
    auto put = [&](int col, const QString& text, int alignment, const QString& measured) {
        PrepareCell(g, form, r, col, alignment, measured);
        g->setTextMatrix(r, col, text);
        if (bold) g->setCellFontBoldAt(r, col, true);
    };
    const QString shown = code.trimmed();
    put(0, shown, Align::Left, bold ? BoldRowMeasure(shown) : shown);
    put(1, name, Align::Left, bold ? BoldRowMeasure(name) : name);
    // With firstFigure 2, three figures land in columns 2, 3 and 4. A bold "12,50" is measured as
    // "12,5099" but shown unchanged.
    for (int i = 0; i < figures.size(); ++i)
        put(firstFigure + i, figures[i], Align::Right, bold ? figures[i] + QStringLiteral("99") : figures[i]);
    return r;
}

void WriteFamilyNameLater(RowNames::Later& later, FlexGrid* g, QWidget* form, int row, RowNames::Kind kind,
                          const QString& code, bool bold) {
    WriteFamilyNameLater(later, g, form, row, RowNames::Named{kind, NameMode::Short}, code, bold);
}

void WriteFamilyNameLater(RowNames::Later& later, FlexGrid* g, QWidget* form, int row, const RowNames::Named& named,
                          const QString& code, bool bold) {
    // The callback holds the grid and the form as plain pointers, so both must still exist when
    // the names are written.
    later.add(named, code, RowNames::Later::Write([g, form, row, bold](const QString& name) {
        PrepareCell(g, form, row, 1, Align::Left, bold ? BoldRowMeasure(name) : name);
        g->setTextMatrix(row, 1, name);
        if (bold) g->setCellFontBoldAt(row, 1, true);
    }));
}

} // namespace kpx
