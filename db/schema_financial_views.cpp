// Views of the suite behind the statement of the financial result of sales:
// the commission and the cost of the goods sold of outgoing invoices, by
// customer and region or by application (plain tables here). The cost is
// stored negative, as the suite books it.
#include "schema.h"

namespace kpx::db {

void AddFinancialViewTables(Schema& s) {
    const QList<Column> region{Month("ANOMES"), Code("EMPRESA", 2), Code("UF", 2), Code("MERCADO", 10),
                               Code("ZONAATUACAO", 2), Code("TIPOCLI", 1), Code("CLIENTE", 5)};
    const QList<Column> application{Month("ANOMES"), Code("EMPRESA", 2), Code("APLICACAO", 15)};
    // Every statement reads one month.
    const QList<QStringList> byMonth{{"ANOMES", "EMPRESA"}};
    const QList<QStringList> byApplication{{"ANOMES", "APLICACAO"}};
    s.append({"VIEWFTCOMISSAO", "suite view: sales commission per month, company, state, market, zone and customer", true,
              region + QList<Column>{Amount("COMISSAO")}, {}, byMonth});
    s.append({"VIEWFTCUSTOSFAT", "suite view: cost of the goods invoiced (negative) per month, company, state, market, "
              "zone and customer", true, region + QList<Column>{Amount("VALORCUSTO")}, {}, byMonth});
    s.append({"VIEWFTCOMISSAOAPL", "suite view: sales commission per month, company and application", true,
              application + QList<Column>{Amount("COMISSAO")}, {}, byApplication});
    s.append({"VIEWFTCUSTOSFATAPL", "suite view: cost of the goods invoiced (negative) per month, company and application",
              true, application + QList<Column>{Amount("VALORCUSTO")}, {}, byApplication});
}

} // namespace kpx::db
