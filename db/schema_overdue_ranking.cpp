// The suite's views the customer rankings read besides the invoicing views
// (plain tables here): the overdue receivables per company, zone, customer
// and currency, and the regions each state belongs to.
#include "schema.h"

namespace kpx::db {

void AddOverdueRankingTables(Schema& s) {
    s.append({"VIEWCREMATRASO",
              "suite view: overdue receivables per company, zone of action, customer and currency, with the "
              "number of overdue installments",
              true,
              {Code("EMPRESA", 2), Code("ZONAATUACAO", 2), Code("TIPOEMPRESA", 1), Code("CODIGOEMPRESA", 5),
               Code("MOEDA", 5), Amount("VALORLIQ"), Integer("PARCELAS")},
              {},
              // A zone range within the user's companies.
              {{"EMPRESA", "ZONAATUACAO"}, {"TIPOEMPRESA", "CODIGOEMPRESA"}}});
    s.append({"VIEWUFREGIAO", "suite view: the region (or regions) of each state", true,
              {Code("UF", 2), Code("REGIAO", 15)},
              {},
              {{"UF"}}});
}

} // namespace kpx::db
