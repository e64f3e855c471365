// Views of the suite that set the ordered quantities by family and item
// beside the monthly quotas, and the yearly order totals by month (plain
// tables here).
#include "schema.h"

namespace kpx::db {

// Appends tables that all go without a key or an index of their own; AddGroupedReadIndexes names
// two of them in its indexes, so renaming a column here means changing it there too. Two loops
// each give a pair of tables identical columns.
void AddFamilyViewTables(Schema& s) {
    // FAMILIA holds a different family list in each table, though the columns are the same.
    for (const char* name : {"VIEWPVGFAMILIAITEM", "VIEWPVGCOMCITEM"})
        s.append({name,
                  "suite view: ordered quantity and quota quantity per company, quota period, family and item "
                  "(sales families, or material families in ...COMCITEM)",
                  true,
                  {Code("EMPRESA", 2), Day("DATAINI"), Day("DATAFIN"), Code("FAMILIA", 10), Code("COD_ITEM", 16),
                   Quantity("QUANTIDADE"), Quantity("COTA")},
                  {}});
    // TIPO splits the quantities: a sum without a filter on it adds open and delivered orders
    // together.
    s.append({"VIEWPVFAMILIAITEM",
              "suite view: ordered quantity per item and sales family by registration day and kind ('A' open, "
              "'E' delivered)",
              true,
              {Code("EMPRESA", 2), Day("DATACAD"), Code("TIPO", 1), Code("FAMILIA", 10), Code("COD_ITEM", 16),
               Quantity("QUANTIDADE")},
              {}});
    // An order registered on 28 January with a forecast of 10 February counts against January's
    // quota in ...C and February's in ...P.
    for (const char* name : {"VIEWPVGREPFAMILIAITEMC", "VIEWPVGREPFAMILIAITEMP"})
        s.append({name,
                  "suite view: ordered quantity and quota quantity per company, representative, sales family, item "
                  "and quota period (orders by registration day in ...C, by forecast day in ...P)",
                  true,
                  {Code("EMPRESA", 2), Code("REPRESENTANTE", 5), Code("FAMILIA", 10), Code("COD_ITEM", 16),
                   Day("DATAINI"), Day("DATAFIN"), Quantity("COTA"), Quantity("QUANTIDADE")},
                  {}});
    // A statement has to pick one TIPODATAFAM; adding 'VC' to 'VP' would mix registration months
    // with planned months.
    s.append({"VIEWPVGTFAMILIAITEM",
              "suite view: order quantity and value per company, month, family and item; TIPODATAFAM 'VC'/'VP' "
              "sales family by registration or planned month, 'MC'/'MP' material family",
              true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("TIPODATAFAM", 2), Code("FAMILIA", 10), Code("COD_ITEM", 16),
               Quantity("QUANTIDADE"), Amount("VALORB")},
              {}});
}

} // namespace kpx::db
