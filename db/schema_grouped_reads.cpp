// Indexes for the screens that group or total an order, quota or invoicing
// view whole (every representative, zone and family of a period). Each
// holds every column those statements read, the grouped columns first, or
// the company and period a statement reaches its rows by: SQLite then
// reads the rows from the index alone, in group order without a sort or
// only those of the period, where PostgreSQL groups the table with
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
    // Invoicing by family (of sales or of materials) and item: every column,
    // by company and month. The ABC screens' totals and groups take the
    // permitted companies first: each company's months are then read once,
    // from the index alone, instead of the whole table once per company;
    // the other screens read a period's rows from it without the table.
    for (const char* view : {"VIEWFTFAMILIAITEM", "VIEWFTCOMCITEM"})
        AddIndex(s, view, {"EMPRESA", "ANOMES", "FAMILIA", "COD_ITEM", "TIPOCLI", "CLIENTE", "UF", "TIPOREPRESENTANTE",
                           "REPRESENTANTE", "ZONAATUACAO", "QUANTIDADE", "VALOR"});
    // Orders by family and item, in the order the forecast screen groups
    // them (company, item, family, kind).
    for (const char* view : {"VIEWPVFAMILIAITEM", "VIEWPVCOMCITEM"})
        AddIndex(s, view, {"EMPRESA", "COD_ITEM", "FAMILIA", "TIPO", "DATACAD", "QUANTIDADE"});
    // What each customer bought, by product: the market summary groups it
    // by product; the customer follows, as its market is looked up by it.
    AddIndex(s, "VIEWFTCLIENTEPROD", {"PRODUTO", "TIPOCLI", "CLIENTE", "EMPRESA", "QTDEMESATUAL", "VALORMESATUAL",
                                      "QTDEULT6MESES", "VALORULT6MESES", "QTDEULT12MESES", "VALORULT12MESES"});
    // A customer's market and delivery route by the customer: the market
    // summary and the yearly market or route screen look each row's
    // customer up in it, and read the answer from the index alone.
    AddIndex(s, "VNDAEMDF", {"AEMDF_CODIGO", "AEMDF_TIPO", "AEMDF_MERCADO", "AEMDF_ROTA_ENTREGA"});
}

} // namespace kpx::db
