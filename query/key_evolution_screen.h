#pragma once
// The evolution screens summarised by a key and its description: by an
// outer key (a zone, a status), by an inner key (a representative), or by
// the inner key within the outer one with a bold subtotal per outer key.
// The grid holds the keys, the description and the figures; the totals
// grid and the printed rows are those of the summaries by key and
// description (WriteKeyTotals, PrintKeyRows).
#include <functional>

#include "evolution_screen.h"
#include "row_names.h"

namespace kpx {

class KeyEvolutionScreen : public EvolutionScreen {
    Q_OBJECT
public:
    void printBody(Report& r) override;

protected:
    using EvolutionScreen::EvolutionScreen;

    bool twoLevel() const { return summaryKind() == 2; }
    // Sets the grid up (the key headings `outer` and "Representante",
    // "Descrição" and the figures of `cols`) and reads the main statement
    // `sql` into it, each group's compared value read beforehand with
    // `comparedSql` (every key's at once, grouped by the keys). A row is
    // described by the name of its key: of the kind `outerKind` in the
    // summary by the outer key, else a representative's; each outer key's
    // bold subtotal by its name. The descriptions are written once the rows
    // are all in, each kind's codes read as one set.
    void fillKeyRows(const QString& sql, const QString& comparedSql, const EvolutionColumns& cols, const QString& outer,
                     RowNames::Kind outerKind);
    void fillTotals() override;

    EvolutionWalk walk_;
};

} // namespace kpx
