// The yearly spread of the invoice lines per customer: smallest, mean and
// largest line quantity and unit price per company, year, state, market,
// customer and item (a plain table here).
#include "schema.h"

namespace kpx::db {

void AddCustomerVariationTables(Schema& s) {
    // The quantities are quantities (NUMERIC on PostgreSQL), so that the
    // statements may ROUND their sums to whole units on both engines.
    s.append({"VIEWFTVARPRECOC",
              "suite view: smallest, mean and largest line quantity and unit price per company, year, state, market, "
              "customer and item",
              true,
              QList<Column>{Code("ANO", 4), Code("EMPRESA", 2), Code("UF", 2), Code("MERCADO", 10), Code("TIPOCLI", 1),
                            Code("CLIENTE", 5), Code("COD_ITEM", 16), Quantity("QTDMENOR"), Quantity("QTDMEDIA"),
                            Quantity("QTDMAIOR"), Amount("VALMENORP", 17, 4), Amount("VALMEDIAP", 17, 4),
                            Amount("VALMAIORP", 17, 4)},
              {},
              {{"ANO", "EMPRESA"}}});
}

} // namespace kpx::db
