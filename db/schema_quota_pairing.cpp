// Views of the suite that pair, per quota period, the quantity shipped with
// the sales quota, by company, family and item (plain tables here); and the
// indexes that the shipment-against-quota screens' statements lean on:
// each row of their result asks the order, receipt, stock and quota views
// for one item or family and one month.
#include "schema.h"

namespace kpx::db {

namespace {
// Adds an index to a table defined by another area (nothing when absent).
void addIndex(Schema& s, const QString& table, const QStringList& columns) {
    for (Table& t : s)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
            if (!t.indexes.contains(columns)) t.indexes.append(columns);
            return;
        }
}
} // namespace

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
        addIndex(s, v, {"COD_ITEM", "DATACAD"});
        addIndex(s, v, {"FAMILIA", "DATACAD"});
    }
    // Receipts of an item or family in a month.
    for (const char* v : {"VIEWFTRECEBIMENTOV", "VIEWFTRECEBIMENTOM"}) {
        addIndex(s, v, {"COD_ITEM", "ANOMES"});
        addIndex(s, v, {"FAMILIA", "ANOMES"});
    }
    // The stock of an item; the items of a sales family.
    addIndex(s, "VIEWFTESTOQUE", {"COD_ITEM"});
    addIndex(s, "VNDADFIT", {"ADFIT_FAM_VENDA"});
}

} // namespace kpx::db
