// The suite's views of each customer's first order, per company and in the
// whole group, read by the first sale per representative.
#include "schema.h"

namespace kpx::db {

void AddFirstSaleViewTables(Schema& s) {
    s.append({"VIEWPVPRIVENDA", "suite view: each customer's first sales order per company (one row per first-sale order)", true,
              {Code("EMPRESA", 2), Code("UNIDADE", 8), Code("PEDIDO", 10), Code("TIPOEMPRESA", 1), Code("CODIGOEMPRESA", 5),
               Day("CADASTRO")},
              // One row per order: the first-sale listing reaches each
              // order by this key from the order headers.
              {"EMPRESA", "UNIDADE", "PEDIDO"},
              {{"EMPRESA", "CADASTRO"}}});
    s.append({"VIEWPVPRIVENDAG", "suite view: the registration day of each customer's first sales order in the group", true,
              {Code("TIPOEMPRESA", 1), Code("CODIGOEMPRESA", 5), Day("CADASTRO")},
              {},
              {{"TIPOEMPRESA", "CODIGOEMPRESA"}}});
}

} // namespace kpx::db
