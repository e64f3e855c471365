// Views of the suite that set orders and invoices beside the sales quotas
// by zone and representative (plain tables here).
#include "schema.h"

namespace kpx::db {

// Adds four tables with neither key columns nor indexes. The first two hold ready totals per
// period, the last two hold finer rows that a reader sums itself.
void AddQuotaViewTables(Schema& s) {
    // Both names get the same columns, so a column added here reaches both. The period is a pair
    // of days, ANOMESINI to ANOMESFIM, not a Month column.
    for (const char* name : {"VIEWPVGREPRESENTANTE", "VIEWPVGREPRESENTAPRV"})
        s.append({name,
                  "suite view: orders, cancelled orders and quota per company, zone, representative and month "
                  "(orders by registration day, or by expected day in ...PRV)",
                  true,
                  {Code("EMPRESA", 2), Code("ZONA", 2), Code("REPRESENTANTE", 5), Text("DESCREP", 20), Day("ANOMESINI"),
                   Day("ANOMESFIM"), Amount("VALOR"), Amount("VALORCAN"), Amount("VALORCOTA")},
                  {}});
    // Carries both days and no period; a sum that doesn't test STATUS mixes active, cancelled and
    // suspended lines.
    s.append({"VIEWPVZONAREPRETOT", "suite view: sales-order lines by zone and representative with their status ('A' active, "
              "'C' cancelled, 'S' suspended) and net value", true,
              {Code("EMPRESA", 2), Code("ZONA", 2), Code("REPRESENTANTE", 5), Day("DATACAD"), Day("DATAPRV"), Code("STATUS", 1),
               Amount("VALORPEDLIQ"), Text("DESCREPRESENTANTE", 20)},
              {}});
    // The zone column is ZONAATUACAO here but ZONA in the tables above.
    s.append({"VIEWNFREGIAOREP", "suite view: invoice values by zone and representative ('F' invoicing, 'S' other invoices)",
              true,
              {Code("EMPRESA", 2), Code("ZONAATUACAO", 2), Code("REPRESENTANTE", 5), Day("EMISSAO"), Code("TIPO", 1),
               Amount("VALOR")},
              {}});
}

} // namespace kpx::db
