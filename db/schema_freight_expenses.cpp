// The suite's view of freight expenses per invoice key and expense type (a
// plain table here).
#include "schema.h"

namespace kpx::db {

void AddFreightExpenseTables(Schema& s) {
    s.append({"VIEWFTDESPFRETEDET",
              "suite view: freight expenses of outgoing invoices per company, month, state, route, customer, "
              "representative and expense type",
              true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("UF", 2), Code("ROTA", 10), Code("TIPOCLI", 1),
               Code("CLIENTE", 5), Code("REPRESENTANTE", 5), Text("TIPO_DESPESA", 30), Amount("VALOR_DESPESA")},
              {},
              // A month range; one customer's or route's months. A row keyed
              // by customer fixes its route too: with the route in the
              // customer's index the planner no longer reads the whole
              // route's months for one customer.
              {{"ANOMES", "EMPRESA"}, {"CLIENTE", "ROTA", "ANOMES"}, {"ROTA", "ANOMES"}}});
    // The freight of one row's keys and month.
    AddIndex(s, "VIEWFTDESPFRETE", {"CLIENTE", "ROTA", "ANOMES"});
    AddIndex(s, "VIEWFTDESPFRETE", {"ROTA", "ANOMES"});
}

} // namespace kpx::db
