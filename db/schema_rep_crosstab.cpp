// The suite's view of invoicing and shipments by representative, family and
// item (a plain table here), and what the representative cross-tabs read
// beside it: the order lines' net value and the representative of each
// sales quota.
#include "schema.h"

namespace kpx::db {

namespace {
Table* find(Schema& s, const char* name) {
    for (Table& t : s)
        if (t.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}
void addColumn(Schema& s, const char* table, const Column& c) {
    if (Table* t = find(s, table); t && !t->column(c.name)) t->columns << c;
}
} // namespace

void AddRepCrossTabTables(Schema& s) {
    s.append({"VIEWFTREPFAMITEM",
              "suite view: invoiced ('F') and cancelled ('C') quantity and value per company, month, zone, "
              "representative, customer, sales family and item",
              true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("TIPO", 1), Code("ZONA", 2), Code("TIPOREP", 1),
               Code("REPRESENTANTE", 5), Text("DESCREP", 20), Code("TIPOCLI", 1), Code("CLIENTE", 5),
               Code("FAMILIA", 10), Code("COD_ITEM", 16), Quantity("QUANTIDADE"), Amount("VALOR")},
              {},
              // A month range; one representative's, zone's or customer's months.
              {{"ANOMES", "EMPRESA"}, {"REPRESENTANTE", "ANOMES"}, {"ZONA", "ANOMES"}, {"CLIENTE", "ANOMES"}}});
    // The order lines' value after discounts.
    addColumn(s, "VIEWPVREPFAMILIAITEM", Amount("VALORLIQUIDO"));
    // The sales quota of an item is set per representative too.
    addColumn(s, "VIEWREPCOTAITEMV", Code("REPRESENTANTE", 5));
    AddIndex(s, QStringLiteral("VIEWREPCOTAITEMV"), {"ZONA", "DATAINI"});
    AddIndex(s, QStringLiteral("VIEWREPCOTAITEMV"), {"COD_ITEM", "ZONA"});
}

} // namespace kpx::db
