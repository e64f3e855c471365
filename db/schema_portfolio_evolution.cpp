// The suite's view of invoicing by representative and customer month by
// month, which the evolution screens set one month against another (a
// plain table here).
#include "schema.h"

namespace kpx::db {

void AddPortfolioEvolutionTables(Schema& s) {
    s.append({"VIEWFTREPRESENTANTE",
              "suite view: invoiced value per company, month, representative, zone, customer and customer status", true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("REPRESENTANTE", 5), Text("DESCREP", 20), Code("ZONA", 2),
               Code("TIPOCLI", 1), Code("CLIENTE", 5), Code("STATUS", 2), Amount("VALOR")},
              {},
              // A month's rows (the main statements); a customer's rows (the
              // compare statements and the test of other months); a
              // representative's months (the compare statement by representative).
              {{"ANOMES", "EMPRESA"}, {"CLIENTE", "TIPOCLI", "EMPRESA", "ANOMES"}, {"REPRESENTANTE", "ANOMES"}}});
}

} // namespace kpx::db
