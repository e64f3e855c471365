// Indexes for the screens that group an order, quota or invoicing view
// whole (every representative, zone and family of a period). Each holds
// every column those statements read, the grouped columns first: SQLite
// then reads the rows in group order from the index alone, without the
// table and without a sort, where PostgreSQL groups the table with
// parallel workers. A representative range the screen writes keeps the
// index usable; the other ranges are left to filter the rows read.
#include "schema.h"

namespace kpx::db {

void AddGroupedReadIndexes(Schema& s) {
    // Attendance by zone, family or product and representative (the
    // screen's period, zone and family ranges are filters on SQLite).
    AddIndex(s, "VIEWPVREPFAMILIAITEM", {"TIPO", "REPRESENTANTE", "ZONA", "FAMILIA", "COD_ITEM", "DATACAD", "EMPRESA",
                                         "CLIENTE", "VALORBRUTO", "QTDENCOMENDA"});
    // Orders against quotas by family or product and representative.
    AddIndex(s, "VIEWPVGREPFAMILIAITEMP",
             {"REPRESENTANTE", "FAMILIA", "COD_ITEM", "DATAINI", "DATAFIN", "EMPRESA", "COTA", "QUANTIDADE"});
    // The situation by zone and representative: orders and invoices.
    AddIndex(s, "VIEWPVZONAREPRETOT", {"REPRESENTANTE", "ZONA", "STATUS", "DATAPRV", "EMPRESA", "VALORPEDLIQ"});
    AddIndex(s, "VIEWNFREGIAOREP", {"REPRESENTANTE", "ZONAATUACAO", "TIPO", "EMISSAO", "EMPRESA", "VALOR"});
    // Invoicing by representative, zone and family.
    AddIndex(s, "VIEWFTREPFAMITEM", {"REPRESENTANTE", "ZONA", "FAMILIA", "ANOMES", "TIPO", "EMPRESA", "CLIENTE", "TIPOREP",
                                     "VALOR", "QUANTIDADE"});
    // Quotas by zone, family (of sales or of materials) or product and
    // representative, and the representatives quoted: read from the index
    // alone, instead of through the period's index and the table; by sales
    // family, and the representatives, in the groups' order, without a sort.
    AddIndex(s, "VIEWCOTAREPITEMVE", {"REPRESENTANTE", "ZONA", "FAMILIAVEN", "EMPRESA", "DATAINI", "DATAFIN", "FAMILIAMAT",
                                      "COD_ITEM", "COTA", "VALORESTIMADO"});
}

} // namespace kpx::db
