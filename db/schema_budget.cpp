// Budgets and the sales-order tables they are confirmed into, with the code
// tables, calendar and item data the budget screens and documents read.
#include "schema.h"

namespace kpx::db {

namespace {

// A budget (VNDY...) and a sales order (VNDA...) share their layouts: the
// confirmation copies budget rows into order rows without a column list, so
// the order of the columns is part of the format.
QList<Column> orderHeader() {
    // Budget and order headers both call this function, so a column added or moved here changes
    // both tables alike and the copy still lines up. The three required columns are the key; the
    // other 27 may stay NULL.
    return {Required(Code("APECD_EMPRESA", 2)), Required(Code("APECD_UNIDADE", 8)), Required(Code("APECD_PEDIDO", 10)),
            Code("APECD_TABELA_PRECO", 3), Code("APECD_TIPO_CLI", 1), Code("APECD_CLIENTE", 5),
            Code("APECD_TIPO_TRANS", 1), Code("APECD_TRANSP", 5), Code("APECD_REDESPACHO", 5),
            Code("APECD_COND_PGTO", 2), Code("APECD_COND_MONT", 1), Code("APECD_COND_ENTR", 2),
            Code("APECD_COND_TRNS", 1), Code("APECD_DESTINO", 2), Code("APECD_MATR_EMISSAO", 15),
            Day("APECD_DATA_EMISSAO"), Day("APECD_DATA_CADAST"), Amount("APECD_DESCONTO", 7, 2),
            Amount("APECD_VALOR_DSC"), Amount("APECD_VALOR_BASE"), Code("APECD_AFM", 15), Code("APECD_NRO_ITENS", 5),
            Code("APECD_MULTA", 1), Code("APECD_MERCADO", 10), Code("APECD_TIPO", 1), Code("APECD_CANAL", 10),
            Code("APECD_CLASSE", 5), Code("APECD_MARKETING", 10), Code("APECD_TIPO_REPRE", 1), Code("APECD_REPRE", 5)};
}
// This list and the two key lists below are filled during static initialisation, so Definition()
// must not be called from the initialiser of another global.
const QStringList kHeaderKey{"APECD_EMPRESA", "APECD_UNIDADE", "APECD_PEDIDO"};

// Built in steps because of the two numbered groups; the order of the steps is the order of the
// columns. The list has 34 columns, the first 21 of them written out here.
QList<Column> orderDelivery() {
    QList<Column> c{Required(Code("APEPC_EMPRESA", 2)), Required(Code("APEPC_UNIDADE", 8)),
                    Required(Code("APEPC_PEDIDO", 10)), Required(Code("APEPC_LINHA", 2)),
                    Required(Code("APEPC_PARCELA", 3)), Code("APEPC_PRIORIDADE", 1), Day("APEPC_DATA_CONTR"),
                    Day("APEPC_DATA_PREV"), Day("APEPC_DATA_CANCEL"), Day("APEPC_DATA_EFET"), Day("APEPC_DATA_LIBE"),
                    Code("APEPC_LOC_ENTREGA", 2), Code("APEPC_LOC_COBRANCA", 2), Code("APEPC_DESTINO", 2),
                    Quantity("APEPC_QTD_PEDIDA"), Quantity("APEPC_QTD_RESERVADA"), Quantity("APEPC_QTD_ENTREGUE"),
                    Quantity("APEPC_QTD_PAGA"), Code("APEPC_MOEDA", 5), Amount("APEPC_VALOR_ENC"),
                    Amount("APEPC_VLR_DESCONTO")};
    // APEPC_VALOR_1 to APEPC_VALOR_5 take positions 22 to 26.
    for (int i = 1; i <= 5; ++i) c << Amount(QStringLiteral("APEPC_VALOR_%1").arg(i));
    c << Amount("APEPC_PERC_COMI", 7, 2) << Amount("APEPC_PERC_DESCONT", 7, 2);
    // APEPC_PERC_1 to APEPC_PERC_5 take positions 29 to 33, after the two percentages above; the
    // status closes the row at 34.
    for (int i = 1; i <= 5; ++i) c << Amount(QStringLiteral("APEPC_PERC_%1").arg(i), 7, 2);
    c << Code("APEPC_STATUS", 1);
    return c;
}
// The instalment is part of the key, so one line may have several deliveries. The first three
// columns match the header's key, so all deliveries of an order can be found through the front of
// the key's index.
const QStringList kDeliveryKey{"APEPC_EMPRESA", "APEPC_UNIDADE", "APEPC_PEDIDO", "APEPC_LINHA", "APEPC_PARCELA"};

QList<Column> orderObservation() {
    // One row holds at most 55 characters. A longer observation has to be split over several
    // APEOB_LINHA values by the caller, as SqlValue raises on the 56th character instead of
    // cutting.
    return {Required(Code("APEOB_EMPRESA", 2)), Required(Code("APEOB_UNIDADE", 8)), Required(Code("APEOB_PEDIDO", 10)),
            Required(Code("APEOB_LINHA_PED", 2)), Required(Code("APEOB_LINHA", 2)), Text("APEOB_DESCRICAO", 55)};
}
// APEOB_LINHA_PED is the line of the order, APEOB_LINHA the row of text within it.
const QStringList kObservationKey{"APEOB_EMPRESA", "APEOB_UNIDADE", "APEOB_PEDIDO", "APEOB_LINHA_PED", "APEOB_LINHA"};

} // namespace

// Each entry gives the fields of Table by position: name, purpose, suite flag, columns, key.
// Indexes are left out here and so stay empty. The function appends without looking for the name,
// so it must run once per list; a second run would define every table twice.
void AddBudgetTables(Schema& s) {
    s.append({"VNDYPECD", "budget headers (written by the budget screens)", false, orderHeader(), kHeaderKey});
    s.append({"VNDYPEPC", "budget deliveries of a line (written by the budget screens)", false, orderDelivery(),
              kDeliveryKey});
    s.append({"VNDYPEOB", "observation rows of a budget line (written by the budget screens)", false,
              orderObservation(), kObservationKey});
    // The order tables take their columns and keys from the same functions and lists as the budget
    // tables above. Giving one side a layout of its own would break the copy without a column
    // list.
    s.append({"VNDAPECD", "suite sales-order headers (confirmed budgets are copied here)", true, orderHeader(), kHeaderKey});
    s.append({"VNDAPEPC", "suite sales-order deliveries", true, orderDelivery(), kDeliveryKey});
    s.append({"VNDAPEOB", "suite sales-order line observations", true, orderObservation(), kObservationKey});
    // A log without a key, so the same user, day and time may occur more than once. The hour is
    // text of 10 characters: 14:30:05 is '1430050000'.
    s.append({"LOGAMPED", "suite delivery log: one row per order delivery created (user, day, time hhmmss0000, status)", true,
              {Code("ALGPD_EMPRESA", 2), Code("ALGPD_UNIDADE", 8), Code("ALGPD_MATRICULA", 15), Day("ALGPD_DATA"),
               Code("ALGPD_HORA", 10), Code("ALGPD_STATUS", 1), Code("ALGPD_PEDIDO", 10), Code("ALGPD_LINHA", 2),
               Code("ALGPD_PARCELA", 3)},
              {}});

    s.append({"GRLATPVE", "suite sales types: code, description, abbreviation", true,
              {Required(Code("ATPVE_CODIGO", 2)), Text("ATPVE_DESCRICAO", 40), Text("ATPVE_ABREVIADA", 15)},
              {"ATPVE_CODIGO"}});
    s.append({"GRLACETR", "suite delivery conditions: code, description, abbreviation", true,
              {Required(Code("COND_ENTR_VENDA", 2)), Text("DESC_COND_ENTREGA", 40), Text("ABREV_COND_ENTREGA", 15)},
              {"COND_ENTR_VENDA"}});
    // The key includes company and unit, so the same payment code can have another description in
    // another unit; a lookup by code alone may find several rows.
    s.append({"GRLACPAG", "suite payment conditions per company and unit", true,
              {Required(Code("ACPAG_EMPRESA", 2)), Required(Code("ACPAG_UNIDADE", 8)), Required(Code("ACPAG_PRAZO_PAG", 2)),
               Text("ACPAG_DESCRICAO", 40), Text("ACPAG_DESC_ABREV", 15)},
              {"ACPAG_EMPRESA", "ACPAG_UNIDADE", "ACPAG_PRAZO_PAG"}});
    s.append({"SITUACAOCRED", "credit situations of customers and whether each allows sales orders", true,
              {Required(Code("CODIGO", 1)), Text("DESCRICAO", 30), Code("PERMITEPED", 1)}, {"CODIGO"}});
    // One row per date. The sequences are codes, not numbers, so a day without work is found by
    // comparing with the text '000'.
    s.append({"CPRACALE", "suite calendar: per day the administrative and production sequence ('000': no working day)", true,
              {Required(Day("ACALE_DATA")), Code("ACALE_SEQ_ADM", 3), Code("ACALE_SEQ_PROD", 3)}, {"ACALE_DATA"}});
    // AENDR_NRO is a true integer: SqlValue refuses '12A', so such an addition has to go into a
    // text column.
    s.append({"SUPAENDR", "suite partner addresses other than the partner's own (number '01'...)", true,
              {Required(Code("AENDR_TIPO_EMPR", 1)), Required(Code("AENDR_CODIGO", 5)), Required(Code("AENDR_NUM_ENDER", 2)),
               Code("AENDR_CGC", 15), Code("AENDR_CPF", 11), Code("AENDR_CGC_CPF", 1), Text("AENDR_INSC_EST", 20),
               Text("AENDR_RUA_AV", 40), Integer("AENDR_NRO"), Text("AENDR_COMPL", 20), Text("AENDR_BAIRRO_DIST", 30),
               Code("AENDR_CEP", 8), Text("AENDR_CIDADE", 30), Code("AENDR_ESTADO", 2)},
              {"AENDR_TIPO_EMPR", "AENDR_CODIGO", "AENDR_NUM_ENDER"}});
    // The partner is identified by type and code together; the same code may stand under two
    // types.
    s.append({"VNDAEMFD", "suite partner sales data per company and unit: commission, discount, conditions, credit", true,
              {Required(Code("AEMFD_EMPRESA", 2)), Required(Code("AEMFD_UNIDADE", 8)), Required(Code("AEMFD_TIPO", 1)),
               Required(Code("AEMFD_CODIGO", 5)), Amount("AEMFD_PERC_COMI", 7, 2), Amount("AEMFD_DESC_COMERCI", 7, 2),
               Code("AEMFD_COND_PGTO", 2), Code("AEMFD_COND_FRETE", 2), Integer("AEMFD_PRAZO_ENTR"),
               Code("AEMFD_TABELA_PRECO", 3), Code("AEMFD_COD_TRANSP", 5), Code("AEMFD_REDESPACHO", 5),
               Code("AEMFD_SITUACAO", 1), Code("AEMFD_DESTINO", 2)},
              {"AEMFD_EMPRESA", "AEMFD_UNIDADE", "AEMFD_TIPO", "AEMFD_CODIGO"}});
    s.append({"GRLAPPED", "suite sales parameters per company and unit (order defaults and the order status)", true,
              {Required(Code("EMPRESA", 2)), Required(Code("UNIDADE", 8)), Code("COND_MONT_PEDIDO", 1),
               Code("VIA_TRANSPORTE", 1), Code("TIPO_MERCADO", 1), Code("TRANSPORTADORA", 5), Code("END_ENTR_PEDIDO", 2),
               Code("END_COBR_PEDIDO", 2), Code("STATUS_PEDIDO", 1)},
              {"EMPRESA", "UNIDADE"}});
    // Like GRLAPPED but with the user in the key, so each user of a unit can have an order status
    // of their own.
    s.append({"GRLAMADT", "suite order parameters of a user per company and unit (the order status)", true,
              {Required(Code("AMADT_EMPRESA", 2)), Required(Code("AMADT_UNIDADE", 8)), Required(Code("AMADT_MATRICULA", 15)),
               Code("AMADT_STS_PEDIDO", 1)},
              {"AMADT_EMPRESA", "AMADT_UNIDADE", "AMADT_MATRICULA"}});
    // The counter is an integer while APECD_PEDIDO is a code of 10. SqlValue pads on the right, so
    // 123 would be stored as '123' and seven blanks; leading zeros have to come from the caller.
    s.append({"GRLASEQS", "suite number sequences per company and unit ('PED': the last sales-order number)", true,
              {Required(Code("ASEQS_EMPRESA", 2)), Required(Code("ASEQS_UNIDADE", 8)), Required(Code("ASEQS_CODIGO", 10)),
               Integer("ASEQS_SEQUENCIAL")},
              {"ASEQS_EMPRESA", "ASEQS_UNIDADE", "ASEQS_CODIGO"}});
    s.append({"ENGAIREV", "suite item revisions and their dates", true,
              {Required(Code("AIREV_COD_ITEM", 16)), Required(Code("AIREV_REV_ITEM", 2)), Day("AIREV_DATA_REVISAO")},
              {"AIREV_COD_ITEM", "AIREV_REV_ITEM"}});
    // Kept per item without revision, unlike ENGAIREV, so all revisions of an item share one row
    // per unit.
    s.append({"ADMAPEST", "suite stock parameters of an item per company and unit: order multiple, economic batch", true,
              {Required(Code("APEST_EMPRESA", 2)), Required(Code("APEST_UNIDADE", 8)), Required(Code("APEST_COD_ITEM", 16)),
               Quantity("APEST_PED_MULTIPLO"), Quantity("APEST_LT_ECONOMICO")},
              {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM"}});
    // Holds just the class; the IPI percentage is in GRLACLFI, reached with the same company and
    // unit and this class code of 10.
    s.append({"CSTADCIT", "suite cost data of an item per company and unit: fiscal class", true,
              {Required(Code("ADCIT_EMPRESA", 2)), Required(Code("ADCIT_UNIDADE", 8)), Required(Code("ADCIT_COD_ITEM", 16)),
               Code("ADCIT_CLASS_FISCAL", 10)},
              {"ADCIT_EMPRESA", "ADCIT_UNIDADE", "ADCIT_COD_ITEM"}});
    s.append({"GRLACLFI", "suite fiscal classes per company and unit with their IPI percentage", true,
              {Required(Code("ACLFI_EMPRESA", 2)), Required(Code("ACLFI_UNIDADE", 8)), Required(Code("ACLFI_CLASS_FISCAL", 10)),
               Amount("ACLFI_IPI", 7, 2)},
              {"ACLFI_EMPRESA", "ACLFI_UNIDADE", "ACLFI_CLASS_FISCAL"}});
    s.append({"GRLAPROC", "suite item origins (procedência) and their kind", true,
              {Required(Code("APROC_CODIGO", 1)), Code("APROC_TIPO", 1)}, {"APROC_CODIGO"}});
    // Both flags may be NULL, so a reader has to allow for a status that has neither set.
    s.append({"GRLASTDC", "suite document statuses of items: inactive, orders allowed", true,
              {Required(Code("ASTDC_CODIGO", 2)), Code("ASTDC_INATIVO", 1), Code("ASTDC_PERMITE_PED", 1)}, {"ASTDC_CODIGO"}});
    s.append({"VNDAVITM", "suite sales data of an item per company and unit: discount and commission", true,
              {Required(Code("AVITM_EMPRESA", 2)), Required(Code("AVITM_UNIDADE", 8)), Required(Code("AVITM_COD_ITEM", 16)),
               Amount("AVITM_PERC_DESC", 7, 2), Amount("AVITM_PERC_COMI", 7, 2)},
              {"AVITM_EMPRESA", "AVITM_UNIDADE", "AVITM_COD_ITEM"}});
    // The first day is part of the key, so a price table can hold several periods for one item.
    // The last day may be NULL, and the key does not stop periods from overlapping. Days are
    // YYYYMMDD text, which sorts in date order. The price has 4 decimals instead of the default 2:
    // 12.3456 would otherwise be written as 12.35.
    s.append({"VNDATITM", "suite item prices per price table and validity period", true,
              {Required(Code("ATITM_EMPRESA", 2)), Required(Code("ATITM_UNIDADE", 8)), Required(Code("ATITM_COD_ITEM", 16)),
               Required(Code("ATITM_TABELA_PRECO", 3)), Required(Day("ATITM_DATA_INICIAL")), Day("ATITM_DATA_FIN"),
               Code("ATITM_MOEDA", 5), Amount("ATITM_VALOR", 17, 4)},
              {"ATITM_EMPRESA", "ATITM_UNIDADE", "ATITM_COD_ITEM", "ATITM_TABELA_PRECO", "ATITM_DATA_INICIAL"}});
    // Two tables with one layout; a column changed here changes in both.
    for (const char* name : {"VNDADMQT", "VNDADMTB"})
        s.append({name, "suite highest discount allowed per item and price table", true,
                  {Required(Code("EMPRESA", 2)), Required(Code("UNIDADE", 8)), Required(Code("CODIGO_ITEM", 16)),
                   Required(Code("TABELA_PRECO", 3)), Amount("DSCNT_MAX_PERM", 7, 2)},
                  {"EMPRESA", "UNIDADE", "CODIGO_ITEM", "TABELA_PRECO"}});
    // The row number is text, so rows sort properly only with leading zeros: '10' comes before
    // '2', but '002' before '010'.
    s.append({"SUPADSDT", "suite technical description rows of an item revision", true,
              {Required(Code("ADSDT_EMPRESA", 2)), Required(Code("ADSDT_UNIDADE", 8)), Required(Code("ADSDT_ITEM", 16)),
               Required(Code("ADSDT_REV", 2)), Required(Code("ADSDT_LINHA", 3)), Text("ADSDT_DESCRICAO", 55)},
              {"ADSDT_EMPRESA", "ADSDT_UNIDADE", "ADSDT_ITEM", "ADSDT_REV", "ADSDT_LINHA"}});
}

} // namespace kpx::db
