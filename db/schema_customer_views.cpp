// The suite's views of invoicing customer by customer: what each customer
// was invoiced month by month (with its status), the part of it sold under
// a promoter's promotion, and the effective purchases by issue day (plain
// tables here).
#include "schema.h"

namespace kpx::db {

void AddCustomerViewTables(Schema& s) {
    s.append({"VIEWFTCLIENTE", "suite view: invoiced value per company, month and customer, with the customer status", true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("TIPOCLI", 1), Code("CLIENTE", 5), Code("STATUS", 2),
               Amount("VALOR")},
              {},
              // A month's rows (the main and existence statements); a
              // customer's months (the compare statement per customer and
              // the test of other months); a status's months (the compare
              // statement per status).
              {{"ANOMES", "EMPRESA"}, {"CLIENTE", "TIPOCLI", "ANOMES", "EMPRESA"}, {"STATUS", "ANOMES"}}});
    s.append({"VIEWFTCLIENTEPROMOTOR",
              "suite view: invoiced value of promoted sales per company, month, customer, zone and promoter", true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("TIPOCLI", 1), Code("CLIENTE", 5), Code("ZONA", 2),
               Code("PROMOTOR", 5), Amount("VALOR")},
              {},
              {{"ANOMES", "EMPRESA"}, {"CLIENTE", "TIPOCLI", "EMPRESA", "ANOMES"}, {"PROMOTOR", "ANOMES"},
               {"ZONA", "ANOMES"}}});
    s.append({"VIEWFTCOMPRAEFET", "suite view: effective purchases per company, customer, state and issue day", true,
              {Code("EMPRESA", 2), Code("TIPOCLI", 1), Code("CLIENTE", 5), Code("UF", 2), Day("EMISSAO"),
               Amount("VALORV"), Code("TIPOREPRESENTANTE", 1), Code("REPRESENTANTE", 5)},
              {},
              // A customer's purchases, newest first (the last purchase);
              // the purchases from a day on.
              {{"CLIENTE", "TIPOCLI", "EMISSAO"}, {"EMISSAO", "EMPRESA"}}});
}

} // namespace kpx::db
