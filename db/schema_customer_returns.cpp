// The suite's view of the quantities customers returned, by company, month,
// zone, representative, sales family and item (a plain table here), and the
// indexes the quota follow-up leans on: each quota line of a month asks the
// order, invoicing and returns views for one zone or representative and one
// family or item.
#include "schema.h"

namespace kpx::db {

namespace {
// Adds an index to a table defined by another area (nothing when absent).
void addIndex(Schema& s, const char* table, const QStringList& columns) {
    for (Table& t : s)
        if (t.name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0) {
            if (!t.indexes.contains(columns)) t.indexes.append(columns);
            return;
        }
}
} // namespace

void AddCustomerReturnTables(Schema& s) {
    s.append({"VIEWFTDEVCLIENTE",
              "suite view: quantity returned by customers per company, month, zone, representative, sales family "
              "and item",
              true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("ZONA", 2), Code("REPRESENTANTE", 5), Code("FAMILIA", 10),
               Code("COD_ITEM", 16), Quantity("QUANTIDADE")},
              {},
              // A month; one item's, family's, zone's or representative's month.
              {{"ANOMES", "EMPRESA"}, {"COD_ITEM", "ANOMES"}, {"FAMILIA", "ANOMES"}, {"ZONA", "ANOMES"},
               {"REPRESENTANTE", "ANOMES"}}});
    // An item's or a family's invoicing of a month.
    addIndex(s, "VIEWFTREPFAMITEM", {"COD_ITEM", "ANOMES"});
    addIndex(s, "VIEWFTREPFAMITEM", {"FAMILIA", "ANOMES"});
    // An item's or a family's orders by forecast day.
    addIndex(s, "VIEWPVREPFAMILIAITEM", {"COD_ITEM", "DATAPRV"});
    addIndex(s, "VIEWPVREPFAMILIAITEM", {"FAMILIA", "DATAPRV"});
    // The quota periods of a month.
    addIndex(s, "VIEWREPCOTAITEMV", {"DATAINI", "DATAFIN"});
}

} // namespace kpx::db
