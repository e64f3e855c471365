// The suite's item cost budgets and the views that set them beside the
// sales quotas and the invoice lines (plain tables here).
#include "schema.h"

namespace kpx::db {

// The tables that stand for views hold stored rows; nothing here recomputes them when ORCAORCA or
// another source changes.
void AddBudgetCostTables(Schema& s) {
    // Several rows a day rule out a primary key. The index puts the day last, so a search with
    // fixed item, revision and type can read its rows in date order and reach the latest one
    // directly.
    s.append({"ORCAORCA",
              "suite item cost budgets: per budget type ('M' mean cost, 'P' standard, 'U' last cost, 'E' last "
              "receipt, 'C' quotation), item, revision and day, the budgeted value and quantity (a day may hold "
              "several rows)",
              true,
              {Code("AORCA_TIPO", 1), Code("AORCA_COD_ITEM", 16), Code("AORCA_REV_ITEM", 2), Day("AORCA_DATA"),
               Amount("AORCA_VALOR_UNI_01", 17, 4), Quantity("AORCA_QTD_ORCADA")},
              {},
              {{"AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_TIPO", "AORCA_DATA"}}});
    // The key admits one row per company and item, so a newer cost must replace the row, not join
    // it.
    s.append({"VIEWORULTCUSTOORC",
              "suite view: the last budgeted unit cost of each item per company (one row per company and item)", true,
              {Required(Code("EMPRESA", 2)), Required(Code("COD_ITEM", 16)), Day("DATA"), Amount("CUSTO_ORC_UNIT", 17, 4)},
              {"EMPRESA", "COD_ITEM"}});
    // VALORESTIMADO is an ordinary column that the writer must fill: a quota of 3 at 1.2345 gives
    // 3.7035, kept as 3.70 at scale 2. The index serves searches by first day, then company.
    s.append({"VIEWCOTAREPITEMVE",
              "suite view: sales quotas per company, zone, representative, quota period and item, with the item's "
              "families, table price and estimated value (quota times price)",
              true,
              {Code("EMPRESA", 2), Code("ZONA", 2), Code("REPRESENTANTE", 5), Day("DATAINI"), Day("DATAFIN"),
               Code("COD_ITEM", 16), Code("FAMILIAVEN", 10), Code("FAMILIAMAT", 10), Quantity("COTA"),
               Amount("PRECO", 17, 4), Amount("VALORESTIMADO")},
              {},
              {{"DATAINI", "EMPRESA"}}});
    s.append({"VIEWDETALHEITEMEMP", "suite view: items per company with description and unit of measure", true,
              {Required(Code("EMPRESA", 2)), Required(Code("COD_ITEM", 16)), Text("DESCITEM", 55), Code("UNID_MEDIDA", 3)},
              {"EMPRESA", "COD_ITEM"}});
    // Neither key nor index: equal invoice lines may repeat, and an index can still be added
    // through AddIndex.
    s.append({"VIEWFTFAMITEMCLI",
              "suite view: outgoing invoice lines per company, customer, sales family, item and revision, with the "
              "issue day, currency, value and quantity",
              true,
              {Code("EMPRESA", 2), Code("TIPOEMPRESA", 1), Code("CODIGOEMPRESA", 5), Code("FAMILIA", 10),
               Text("DESCFAMILIA", 40), Code("COD_ITEM", 16), Code("REVISAO", 2), Text("DESCITEM", 55), Day("EMISSAO"),
               Code("MOEDA", 5), Amount("VALOR"), Quantity("QUANTIDADE")},
              {}});
}

} // namespace kpx::db
