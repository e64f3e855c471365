// Items, applications, order lines and invoices of the suite, as far as the
// programs read them (item existence checks, partner lookups).
#include "schema.h"

namespace kpx::db {

namespace {
// The lines of a budget (VNDY...) and of a sales order (VNDA...) share one
// layout: an order insert copies budget lines without a column list.
QList<Column> orderLine() {
    // The copy pairs columns by position, so a column added or moved here changes both tables
    // alike. Changed in one table only, the values would land in neighbouring columns, without an
    // error wherever the types fit.
    return {Required(Code("APEIT_EMPRESA", 2)), Required(Code("APEIT_UNIDADE", 8)), Required(Code("APEIT_PEDIDO", 10)),
            Required(Code("APEIT_LINHA", 2)), Code("APEIT_COD_ITEM", 16), Code("APEIT_REV_ITEM", 2),
            Code("APEIT_NRO_PARCELAS", 5), Text("APEIT_ITEM_CLIENTE", 50), Code("APEIT_APLICACAO", 15)};
}
// Built during static initialisation, so AddItemAndOrderTables must not be called from another
// file's static initialiser. The line number is two characters of text: '2' sorts after '10',
// while '02' sorts before it.
const QStringList kLineKey{"APEIT_EMPRESA", "APEIT_UNIDADE", "APEIT_PEDIDO", "APEIT_LINHA"};
} // namespace

// Most definitions are written in place; those that share columns take them from orderLine() or
// the taxes list, and the application data gets its flag columns from a loop. Tables that serve
// only as existence checks carry just the columns the check needs and no key.
void AddItemAndOrderTables(Schema& s) {
    s.append({"ENGAITCD", "suite items: code, description, commercial code, unit of measure, document status", true,
              {Required(Code("AITCD_COD_ITEM", 16)), Code("AITCD_DESCRICAO", 55), Code("AITCD_COMMC_CODE", 10),
               Code("AITCD_UNID_MEDIDA", 3), Code("AITCD_STS_DOCUM", 2)},
              {"AITCD_COD_ITEM"}});
    // An item has one row per company and unit, so a join on the item code alone repeats it for
    // each unit that holds it.
    s.append({"ENGAITDT", "suite item data per company and unit: origin, released revision", true,
              {Required(Code("AITDT_EMPRESA", 2)), Required(Code("AITDT_UNIDADE", 8)), Required(Code("AITDT_COD_ITEM", 16)),
               Code("AITDT_PROCEDENCIA", 1), Code("AITDT_RV_LIB", 2)},
              {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM"}});
    // Differs from VNDAPEIT only in name, purpose and flag.
    s.append({"VNDYPEIT", "budget lines (written by the budget screens)", false, orderLine(), kLineKey});
    s.append({"VNDAPEIT", "suite sales-order lines", true, orderLine(), kLineKey});
    // Three invoice lines for the same product in one unit give three identical rows, so no key is
    // possible on these columns; the check only asks whether a row exists.
    s.append({"VNDANFLN", "suite invoice lines (item use check)", true,
              {Code("ANFLN_EMPRESA", 2), Code("ANFLN_UNIDADE", 8), Code("ANFLN_PRODUTO", 16)}, {}});
    s.append({"VNDACVRE", "suite sales records per item (item use check)", true,
              {Code("EMPRESA", 2), Code("UNIDADE", 8), Code("CODIGO_ITEM", 16)}, {}});
    // ADFIT_FAM_VENDA has the width of FAMILIA in VIEWDETALHEFVENDAS, where the family's
    // description is found. Neither column is required, so an item may lack a family.
    s.append({"VNDADFIT", "suite item sales definitions (item use check, the item's sales family)", true,
              {Code("ADFIT_COD_ITEM", 16), Code("ADFIT_FAM_VENDA", 10)}, {}});
    // The code alone is the key, so an application belongs to one partner, named by
    // AAPLC_TIPO_EMPR and AAPLC_COD_EMPR together.
    s.append({"GRLAAPLC", "suite applications (cost objects) of a partner: code, names, days, status", true,
              {Required(Code("AAPLC_CODIGO", 15)), Text("AAPLC_DESCRICAO", 55), Text("AAPLC_ABREVIADA", 20),
               Day("AAPLC_DATA_CAD"), Day("AAPLC_DATA_INI"), Day("AAPLC_DATA_ATU"), Day("AAPLC_DATA_ENC"),
               Code("AAPLC_MATR_ENC", 15), Code("AAPLC_STATUS", 1), Code("AAPLC_ENCERRADA", 1), Code("AAPLC_TIPO_EMPR", 1),
               Code("AAPLC_COD_EMPR", 5), Code("AAPLC_DESTINO", 2), Code("AAPLC_ORIGEM", 1), Code("AAPLC_END_ENTR", 2),
               Code("AAPLC_END_COBR", 2)},
              {"AAPLC_CODIGO"}});
    // Kept in a variable so that the loop below can append the flags after these seven fixed
    // columns.
    QList<Column> apdt{Required(Code("AAPDT_EMPRESA", 2)), Required(Code("AAPDT_UNIDADE", 8)),
                       Required(Code("AAPDT_APLICACAO", 15)), Code("AAPDT_TIPO", 1), Code("AAPDT_TOPICO", 3),
                       Code("AAPDT_CENTRO", 15), Code("AAPDT_LIMITE_CONS", 1)};
    // Each suffix becomes a one-character column: "PED" gives AAPDT_PERMITE_PED. The 17 flags
    // bring the table to 24 columns, in the order of this list, so a new flag at the end leaves
    // the others in place.
    for (const char* flag : {"PED", "TRN", "OC", "OP", "MSV", "RC", "TS", "SM", "NFF", "CST", "ENT", "SAI", "CPG", "CRB",
                             "CTB", "ORC", "ATV"})
        apdt << Code(QStringLiteral("AAPDT_PERMITE_") + QLatin1String(flag), 1);
    s.append({"GRLAAPDT", "suite application data per company and unit: cost centre and what it allows (orders, invoices...)", true,
              apdt, {"AAPDT_EMPRESA", "AAPDT_UNIDADE", "AAPDT_APLICACAO"}});
    // Every column is optional and no key is declared. The number has the same width, 9, as
    // NUMNOTA in the invoicing views, which is what ties a view's row to its header.
    s.append({"VNDANFCD", "suite invoice headers: customer, representative, issue day, totals, kind", true,
              {Code("ANFCD_EMPRESA", 2), Code("ANFCD_UNIDADE", 8), Code("ANFCD_NUM_NOTA", 9), Code("ANFCD_TIPO_EMPR", 1),
               Code("ANFCD_CLIENTE", 5), Code("ANFCD_TIPO_REPRE", 1), Code("ANFCD_REPRE", 5), Day("ANFCD_DATA_EMISSAO"),
               Amount("ANFCD_TOT_DUPL"), Amount("ANFCD_TOT_NOTA"), Integer("ANFCD_NRO_LINHAS"), Code("ANFCD_TIPO_NOTA", 1),
               Code("ANFCD_FLAG_NOTA", 1)},
              {},
              // An invoice's header as the invoicing views name it (company,
              // outgoing kind, number): read once per drilled invoice.
              {{"ANFCD_EMPRESA", "ANFCD_TIPO_NOTA", "ANFCD_NUM_NOTA"}}});
    // Invoicing views: one row per outgoing invoice (values and taxes), per
    // invoice and application, and the freight of an invoice.
    const QList<Column> taxes{Amount("IPI"), Amount("ICMS"), Amount("ISS"), Amount("PIS"), Amount("COFINS"),
                              Amount("DIFAL"), Amount("SUBTRIB"), Amount("SUBTRIP"), Amount("SUBTRIC"), Amount("DAS")};
    // The explicit QList<Column> is needed because C++ cannot add bare braced lists. The ten taxes
    // fall between VALORV and COMISSAO.
    s.append({"VIEWFTDEMOSTRAFAT", "suite view: outgoing invoices with customer, route, zone, market, value and taxes", true,
              QList<Column>{Code("EMPRESA", 2), Month("ANOMES"), Code("NUMNOTA", 9), Code("UF", 2), Code("MERCADO", 10),
                            Code("ROTA", 10), Code("ZONAATUACAO", 2), Code("TIPOCLI", 1), Code("CLIENTE", 5),
                            Code("TIPOREP", 1), Code("REPRESENTANTE", 5), Amount("VALORV")} +
                  taxes + QList<Column>{Amount("COMISSAO")},
              {}, {{"ANOMES", "EMPRESA"}}});
    // An invoice spread over two applications has two rows here, so counting invoices needs
    // distinct numbers. Commission is not held here; by application it is in VIEWFTCOMISSAOAPL.
    s.append({"VIEWFTDEMOSTRAFATAPL", "suite view: value and taxes of outgoing invoices per application", true,
              QList<Column>{Code("EMPRESA", 2), Month("ANOMES"), Code("APLICACAO", 15), Code("NUMNOTA", 9),
                            Amount("VALORV")} + taxes,
              {}, {{"ANOMES", "APLICACAO"}}});
    // The indexes for this table are asked for in AddFreightExpenseTables, by CLIENTE, ROTA and
    // ANOMES; renaming one of these means changing it there as well.
    s.append({"VIEWFTDESPFRETE", "suite view: freight of outgoing invoices and its transport document", true,
              {Code("EMPRESA", 2), Month("ANOMES"), Code("UF", 2), Code("MERCADO", 10), Code("ROTA", 10),
               Code("TIPOCLI", 1), Code("CLIENTE", 5), Code("TIPOREP", 1), Code("REPRESENTANTE", 5), Code("NUMNOTA", 9),
               Amount("VALOR_FRETE"), Integer("NUMCTE")},
              {}});
    // The index starts with the customer code, which narrows the search far more than the
    // one-character kind.
    s.append({"VNDAEMDF", "suite partner sales data: the market and delivery route of a customer", true,
              {Code("AEMDF_TIPO", 1), Code("AEMDF_CODIGO", 5), Code("AEMDF_MERCADO", 10), Code("AEMDF_ROTA_ENTREGA", 10)},
              {},
              {{"AEMDF_CODIGO", "AEMDF_TIPO"}}});
}

} // namespace kpx::db
