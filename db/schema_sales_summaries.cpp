// The suite's view of what each customer bought per product in the current
// month and over the last 6 and 12 months (a plain table here).
#include "schema.h"

namespace kpx::db {

void AddSalesSummaryTables(Schema& s) {
    s.append({"VIEWFTCLIENTEPROD",
              "suite view: invoiced quantity and value per company, customer and product in the current month and "
              "in the last 6 and 12 months",
              true,
              {Code("EMPRESA", 2), Code("TIPOCLI", 1), Code("CLIENTE", 5), Code("PRODUTO", 16), Quantity("QTDEMESATUAL"),
               Amount("VALORMESATUAL"), Quantity("QTDEULT6MESES"), Amount("VALORULT6MESES"), Quantity("QTDEULT12MESES"),
               Amount("VALORULT12MESES")},
              {},
              // One customer's rows; every row of a company.
              {{"CLIENTE", "TIPOCLI"}, {"EMPRESA"}}});
}

} // namespace kpx::db
