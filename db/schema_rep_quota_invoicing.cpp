// The suite's view that sets what was invoiced beside the sales quota, per
// company, zone, representative and quota period (a plain table here).
#include "schema.h"

namespace kpx::db {

void AddRepQuotaInvoicingTables(Schema& s) {
    s.append({"VIEWFTGREPRESENTANTE",
              "suite view: invoiced value and sales quota per company, zone, representative and quota period", true,
              {Code("EMPRESA", 2), Day("ANOMESINI"), Day("ANOMESFIM"), Code("REPRESENTANTE", 5), Text("DESCREP", 20),
               Code("ZONA", 2), Amount("VALOR"), Amount("VALORCOTA")},
              {}});
}

} // namespace kpx::db
