// Views of the suite that pair, per quota period, the quantity shipped with
// the sales quota, by company, family and item (plain tables here); and the
// indexes that the shipment-against-quota screens' statements lean on:
// each row of their result asks the order, receipt, stock and quota views
// for one item or family and one month.
#include "schema.h"

namespace kpx::db {

void AddQuotaPairingTables(Schema& s) {
    for (const char* name : {"VIEWFTGFAMILIAITEM", "VIEWFTGCOMCITEM"})
        s.append({name,
                  "suite view: shipped quantity and sales quota per company, quota period, family and item "
                  "(sales families, or material families in ...COMCITEM)",
                  true,
                  {Code("EMPRESA", 2), Code("FAMILIA", 10), Code("COD_ITEM", 16), Day("ANOMESINI"), Day("ANOMESFIM"),
                   Quantity("QUANTIDADE"), Quantity("COTA")},
                  {},
                  // The month's periods; a family's or an item's quota of a month.
                  {{"ANOMESINI", "ANOMESFIM"}, {"COD_ITEM", "ANOMESINI"}, {"FAMILIA", "ANOMESINI"}}});
    // Orders of an item or family by registration or forecast day.
    for (const char* v : {"VIEWPVREPFAMILIAITEM", "VIEWPVREPCOMCITEM"}) {
        AddIndex(s, v, {"COD_ITEM", "DATACAD"});
        AddIndex(s, v, {"FAMILIA", "DATACAD"});
    }
    // Receipts of an item or family in a month.
    for (const char* v : {"VIEWFTRECEBIMENTOV", "VIEWFTRECEBIMENTOM"}) {
        AddIndex(s, v, {"COD_ITEM", "ANOMES"});
        AddIndex(s, v, {"FAMILIA", "ANOMES"});
    }
    // The stock of an item; the items of a sales family.
    AddIndex(s, "VIEWFTESTOQUE", {"COD_ITEM"});
    AddIndex(s, "VNDADFIT", {"ADFIT_FAM_VENDA"});
}

} // namespace kpx::db
