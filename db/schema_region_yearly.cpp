// The suite's view of the invoiced value per company, month and customer,
// with the customer's state, zone of action and municipality (a plain table
// here), read by the yearly tables by region.
#include "schema.h"

namespace kpx::db {

void AddRegionYearlyTables(Schema& s) {
    s.append({"VIEWFTREGIAO",
              "suite view: invoiced value per company, month and customer, with the customer's state, zone of "
              "action and municipality",
              true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("UF", 2), Code("ZONAATUACAO", 2), Code("MUNICIPIO", 30),
               Code("TIPOCLI", 1), Code("CLIENTE", 5), Amount("VALOR")},
              {},
              // A year's months.
              {{"ANOMES", "EMPRESA"}}});
    // The customers of a state and municipality, counted per region.
    AddIndex(s, QStringLiteral("SUPAEMPR"), {QStringLiteral("AEMPR_TIPO"), QStringLiteral("AEMPR_ESTADO"),
                                             QStringLiteral("AEMPR_CIDADE")});
}

} // namespace kpx::db
