// The suite's stock views read by the stock listings: the last sale and
// the stock entries per company and item, the stock with its pending sales
// per company and unit, and the price tables (plain tables here).
#include "schema.h"

namespace kpx::db {

void AddStockViewTables(Schema& s) {
    s.append({"VIEWFTPRODULTVENDA", "suite view: the last invoice day per company and item", true,
              {Code("EMPRESA", 2), Code("PRODUTO", 16), Day("DATAULTVENDA")},
              {},
              {{"EMPRESA", "PRODUTO"}}});
    s.append({"ADMAESTQ", "suite stock entries: per company and item, the day an entry came in and the quantity still in stock", true,
              {Code("AESTQ_EMPRESA", 2), Code("AESTQ_COD_ITEM", 16), Day("AESTQ_DATA_ENTRADA"), Quantity("AESTQ_QTD_ESTOQUE")},
              {},
              // The entries of a company's item up to a day.
              {{"AESTQ_EMPRESA", "AESTQ_COD_ITEM", "AESTQ_DATA_ENTRADA"}}});
    s.append({"VIEWFTESTQVEND",
              "suite view: per company, unit and item the available and blocked stock and the quantities pending in "
              "sales orders and in invoices",
              true,
              {Code("EMPRESA", 2), Code("UNIDADE", 8), Code("COD_ITEM", 16), Quantity("DISPONIVEL"), Quantity("BLOQUEADO"),
               Quantity("VENDASPV"), Quantity("VENDASNF")},
              {},
              {{"EMPRESA", "COD_ITEM"}}});
    s.append({"GRLATAPR", "suite price tables per company and unit with their descriptions", true,
              {Required(Code("EMPRESA", 2)), Required(Code("UNIDADE", 8)), Required(Code("TABELA_PRECO", 3)),
               Text("DESC_TAB_PRECO", 40)},
              {"EMPRESA", "UNIDADE", "TABELA_PRECO"}});
    // The sales family of an item.
    AddIndex(s, "VNDADFIT", {"ADFIT_COD_ITEM"});
}

} // namespace kpx::db
