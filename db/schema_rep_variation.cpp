// The yearly spread of the invoice lines per representative: smallest, mean
// and largest line quantity and unit price per company, year, market, zone
// of action, representative and item (a plain table here).
#include "schema.h"

namespace kpx::db {

void AddRepVariationTables(Schema& s) {
    // The quantities are quantities (NUMERIC on PostgreSQL), so that the
    // statements may ROUND their sums to whole units on both engines.
    s.append({"VIEWFTVARPRECOR",
              "suite view: smallest, mean and largest line quantity and unit price per company, year, market, zone, "
              "representative and item",
              true,
              QList<Column>{Code("EMPRESA", 2), Code("ANO", 4), Code("ZONA", 2), Code("MERCADO", 10), Code("TIPOREP", 1),
                            Code("REPRESENTANTE", 5), Code("COD_ITEM", 16), Quantity("QTDMENOR"), Quantity("QTDMEDIA"),
                            Quantity("QTDMAIOR"), Amount("VALMENORP", 17, 4), Amount("VALMEDIAP", 17, 4),
                            Amount("VALMAIORP", 17, 4)},
              {},
              {{"ANO", "EMPRESA"}}});
}

} // namespace kpx::db
