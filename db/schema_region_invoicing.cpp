// The suite's view of invoicing by region and representative (a plain table
// here): per company, month, representative and customer, with the
// customer's state, zone and municipality.
#include "schema.h"

namespace kpx::db {

void AddRegionInvoicingTables(Schema& s) {
    s.append({"VIEWFTREGIAOREP",
              "suite view: invoices issued, shipped quantity and invoiced value per company, month, representative "
              "and customer, with the customer's state, zone of action and municipality",
              true,
              {Month("ANOMES"), Code("EMPRESA", 2), Code("TIPOREPRESENTANTE", 1), Code("REPRESENTANTE", 5),
               Code("TIPOCLI", 1), Code("CLIENTE", 5), Code("UF", 2), Code("ZONAATUACAO", 2), Code("MUNICIPIO", 30),
               Integer("NUMNOTAS"), Quantity("QUANTIDADE"), Amount("VALOR")},
              {},
              // A month range; one zone's or representative's months.
              {{"ANOMES", "EMPRESA"}, {"ZONAATUACAO", "ANOMES"}, {"REPRESENTANTE", "ANOMES"}}});
}

} // namespace kpx::db
