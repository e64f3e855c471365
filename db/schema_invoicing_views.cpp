// Views of the suite that hold what was invoiced, per company, month,
// family, item, customer and representative: the invoiced value and the
// shipped quantity (plain tables here).
#include "schema.h"

namespace kpx::db {

void AddInvoicingViewTables(Schema& s) {
    const QList<Column> dimensions{Code("EMPRESA", 2),           Month("ANOMES"),       Code("FAMILIA", 10),
                                   Code("COD_ITEM", 16),         Code("TIPOCLI", 1),    Code("CLIENTE", 5),
                                   Code("UF", 2),                Code("TIPOREPRESENTANTE", 1),
                                   Code("REPRESENTANTE", 5),     Code("ZONAATUACAO", 2)};
    s.append({"VIEWFTFAMILIAITEM",
              "suite view: invoiced quantity and value per company, month, sales family, item, customer and "
              "representative",
              true, dimensions + QList<Column>{Quantity("QUANTIDADE"), Amount("VALOR")}, {}});
    s.append({"VIEWFTFAMILIAITEMEX",
              "suite view: shipped quantity per company, month, sales family, item, customer and representative", true,
              dimensions + QList<Column>{Quantity("QUANTIDADE")}, {}});
}

} // namespace kpx::db
