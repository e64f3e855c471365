// Sales-order, stock, quota and receipt views of the suite (plain tables
// here), read by the analyses and the sums of the core.
#include "schema.h"

namespace kpx::db {

namespace {
// Ordered, delivered and open quantities.
QList<Column> quantities() {
    return {Quantity("QTDPEDIDA"), Quantity("QTDENTREGUE"), Quantity("SALDOQTD")};
}
// Ordered, delivered and open values, net and gross.
QList<Column> values() {
    return {Amount("VALORPEDLIQ"), Amount("VALORPEDBRT"), Amount("VALORENTLIQ"),
            Amount("VALORENTBRT"), Amount("VALORSALLIQ"), Amount("VALORSALBRT")};
}
Table orderView(const char* name, const char* purpose, QList<Column> keys, QList<Column> measures) {
    return {name, purpose, true, keys + measures, {}};
}
// The order lists of the sales-order summary: company, unit, order, one value.
// A list's drill-down asks, for each order header, whether the order is in
// the list: by its key, as the other order views are asked.
Table summaryList(const char* name, const char* purpose, Column value, bool withDay = false) {
    QList<Column> cols{Code("EMPRESA", 2), Code("UNIDADE", 8), Code("PEDIDO", 10), value};
    if (withDay) cols << Day("DATACAD");
    return {name, purpose, true, cols, {}, {{"EMPRESA", "UNIDADE", "PEDIDO"}}};
}
} // namespace

void AddSalesOrderTables(Schema& s) {
    s.append({"VIEWPVDETPEDIDO", "suite view: sales-order headers (customer, representative, market, destination, days, item count)", true,
              {Code("EMPRESA", 2), Code("UNIDADE", 8), Code("PEDIDO", 10), Code("TIPOEMPRESA", 1), Code("CODIGOEMPRESA", 5),
               Code("TIPOREPRE", 1), Code("CODIGOREPRE", 5), Code("MERCADO", 10), Code("DESTINO", 2), Day("EMISSAO"),
               Day("CADASTRO"), Quantity("QTD_ITENS", 9, 0)},
              {},
              // An order's header, and the order lists in their order; the
              // order lists' tie to the views' rows by company and order.
              {{"EMPRESA", "UNIDADE", "PEDIDO"}, {"EMPRESA", "PEDIDO"}}});
    s.append({"VIEWPVDETPEDPAR", "suite view: deliveries of sales orders (status, expected day, values)", true,
              {Code("EMPRESA", 2), Code("UNIDADE", 8), Code("PEDIDO", 10), Code("STATUS", 1), Day("PREVISTA"),
               Amount("VALORBRUTO"), Amount("VALORLIQUIDO"), Amount("VALORBRUTOT"), Amount("VALORLIQUIDOT")},
              {},
              // The values and first planned days of the orders of a list.
              {{"EMPRESA", "UNIDADE", "PEDIDO"}}});
    s.append(orderView("VIEWPVZONAREPRE", "suite view: order deliveries by zone and representative",
                       {Code("EMPRESA", 2), Code("PEDIDO", 10), Code("ZONA", 2), Code("REPRESENTANTE", 5), Day("DATACAD"),
                        Day("DATAPREV"), Code("STATUS", 1)},
                       quantities() + values()));
    // The order list behind a zone or representative asks, for each order
    // header, whether the order has rows here (as the lists behind a route,
    // market, destination or state ask the views below).
    s.back().indexes = {{"EMPRESA", "PEDIDO"}};
    s.append(orderView("VIEWPVREPRECLI", "suite view: order lines by representative and customer (item, unit price and discount per unit)",
                       {Code("EMPRESA", 2), Code("PEDIDO", 10), Day("DATACAD"), Day("DATAPREV"), Code("TIPOEMPRESA", 1),
                        Code("CODIGOEMPRESA", 5), Code("TIPOREPRESENTANTE", 1), Code("REPRESENTANTE", 5),
                        Amount("PERC_DESC", 7, 2), Code("COD_ITEM", 16), Code("STATUS", 1), Amount("UNITARIO", 19, 4),
                        Amount("DESCONTO")},
                       quantities() + values()));
    s.append(orderView("VIEWPVROTAREPRE", "suite view: order deliveries by state, route and representative",
                       {Code("EMPRESA", 2), Code("PEDIDO", 10), Day("DATAPREV"), Day("DATACAD"), Code("UF", 2), Code("ROTA", 10),
                        Code("REPRESENTANTE", 5), Code("STATUS", 1)},
                       quantities() + values()));
    s.back().indexes = {{"EMPRESA", "PEDIDO"}};
    s.append(orderView("VIEWPVMERCREPRE", "suite view: order deliveries by market and representative",
                       {Code("EMPRESA", 2), Code("PEDIDO", 10), Day("DATAPREV"), Day("DATACAD"), Code("MERCADO", 10),
                        Code("REPRESENTANTE", 5), Code("STATUS", 1)},
                       quantities() + values()));
    s.back().indexes = {{"EMPRESA", "PEDIDO"}};
    s.append(orderView("VIEWPVDESVREPRE", "suite view: order deliveries by destination and representative",
                       {Code("EMPRESA", 2), Code("PEDIDO", 10), Code("DESTINO", 2), Code("REPRESENTANTE", 5), Day("DATACAD"),
                        Day("DATAPREV"), Code("STATUS", 1)},
                       quantities() + values()));
    s.back().indexes = {{"EMPRESA", "PEDIDO"}};
    s.append(orderView("VIEWPVZONAMERCCR", "suite view: orders by state, zone, market, customer and representative",
                       {Code("EMPRESA", 2), Day("DATACAD"), Code("UF", 2), Code("ZONA", 2), Code("MERCADO", 10),
                        Code("CLIENTE", 5), Code("REPRESENTANTE", 5), Code("TIPOREPRESENTANTE", 1), Code("PEDIDO", 10),
                        Quantity("ITENS", 9, 0), Code("STATUSPED", 1)},
                       values()));
    s.back().indexes = {{"EMPRESA", "PEDIDO"}};
    s.append(summaryList("VIEWPVPEDIDOESTQ", "suite view: open orders waiting for stock", Amount("VALORSALBRT")));
    s.append(summaryList("VIEWPVSITCRED", "suite view: open orders held by credit", Amount("VALORSALBRT")));
    s.append(summaryList("VIEWPVESTQCRED", "suite view: open orders held by stock and credit", Amount("VALORSALBRT")));
    s.append(summaryList("VIEWPVEMATRASO", "suite view: late orders", Amount("VALORSALBRT")));
    s.append(summaryList("VIEWPVFUTUROS", "suite view: orders for future delivery", Amount("VALORPEDBRT")));
    s.append(summaryList("VIEWPVSUSPENSOS", "suite view: suspended orders", Amount("VALORPEDBRT")));
    s.append(summaryList("VIEWPVCADASTRADOS", "suite view: orders registered (by day)", Amount("VALORPEDBRT"), true));

    s.append({"VIEWFTESTOQUE", "suite view: stock quantities per company, item and kind ('EST')", true,
              {Code("EMPRESA", 2), Code("COD_ITEM", 16), Code("TIPO", 3), Quantity("QUANTIDADE")}, {}});
    for (const char* name : {"VIEWPVREPCOMCITEM", "VIEWPVREPFAMILIAITEM"})
        s.append({name, "suite view: ordered and open quantities per item and family (by registration and expected day)", true,
                  {Code("EMPRESA", 2), Code("COD_ITEM", 16), Code("FAMILIA", 10), Day("DATACAD"), Day("DATAPRV"),
                   Code("TIPO", 1), Quantity("QTDENCOMENDA"), Quantity("QTDSALDO")},
                  {}});
    // The sales-family view holds every order line ('A', or 'C' when the
    // line is cancelled) with its zone, representative, customer and gross
    // value.
    s.back().purpose = "suite view: order lines per item and sales family ('A' entered, 'C' cancelled), with zone, "
                       "representative, customer, quantities and gross value";
    s.back().columns << Code("ZONA", 2) << Code("REPRESENTANTE", 5) << Code("CLIENTE", 5) << Amount("VALORBRUTO");
    s.append({"VIEWCOTAITEMVV", "suite view: sales quotas (values) by zone and representative over a period", true,
              {Code("EMPRESA", 2), Code("ZONA", 2), Code("TIPOREP", 1), Code("REPRESENTANTE", 5), Day("DATAINI"),
               Day("DATAFIN"), Amount("VALORCOTA")},
              {}});
    s.append({"VIEWREPCOTAITEMV", "suite view: sales quotas (quantities) by zone, item and sales family over a period", true,
              {Code("EMPRESA", 2), Code("ZONA", 2), Code("COD_ITEM", 16), Code("FAMILIAVEN", 10), Day("DATAINI"),
               Day("DATAFIN"), Quantity("COTA")},
              {}});
    for (const char* name : {"VIEWFTRECEBIMENTO", "VIEWFTRECEBIMENTOV", "VIEWFTRECEBIMENTOM"})
        s.append({name, "suite view: received quantities per item and family by month (all, sales family, material family)", true,
                  {Code("EMPRESA", 2), Code("COD_ITEM", 16), Code("FAMILIA", 10), Month("ANOMES"), Quantity("QUANTIDADE")},
                  {}});
    s.append({"VIEWPVCOMCITEM", "suite view: items with orders and their ordered quantity (by registration day and kind)", true,
              {Code("EMPRESA", 2), Code("COD_ITEM", 16), Code("FAMILIA", 10), Day("DATACAD"), Code("TIPO", 1),
               Quantity("QUANTIDADE")},
              {}});
    s.append({"VIEWFTCOMCITEM",
              "suite view: invoiced quantity and value per company, month, material family, item, customer and "
              "representative",
              true,
              {Code("EMPRESA", 2), Code("COD_ITEM", 16), Code("FAMILIA", 10), Month("ANOMES"), Code("TIPOCLI", 1),
               Code("CLIENTE", 5), Code("UF", 2), Code("TIPOREPRESENTANTE", 1), Code("REPRESENTANTE", 5),
               Code("ZONAATUACAO", 2), Quantity("QUANTIDADE"), Amount("VALOR")},
              {}});
}

} // namespace kpx::db
