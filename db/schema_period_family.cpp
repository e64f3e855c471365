// Views of the suite that hold what was invoiced per company, month,
// representative, sales family and item, and the cost of those goods
// (plain tables here).
#include "schema.h"

namespace kpx::db {

void AddPeriodFamilyViewTables(Schema& s) {
    const QList<Column> keys{Code("EMPRESA", 2), Month("ANOMES"), Code("REPRESENTANTE", 5), Code("FAMILIA", 10),
                             Code("COD_ITEM", 16)};
    s.append({"VIEWFTFAMILIAITEMC",
              "suite view: invoiced quantity and value per company, month, representative, sales family and item", true,
              keys + QList<Column>{Quantity("QUANTIDADE"), Amount("VALOR")},
              {},
              {{"ANOMES", "EMPRESA"}}});
    // The cost is stored as the suite books it: negative for a sale.
    s.append({"VIEWFTCUSTOSFATFV",
              "suite view: cost of the goods invoiced (negative) per company, month, representative, sales family "
              "and item",
              true, keys + QList<Column>{Amount("VALORCUSTO")},
              {},
              {{"COD_ITEM", "ANOMES"}, {"FAMILIA", "ANOMES"}}});
}

} // namespace kpx::db
