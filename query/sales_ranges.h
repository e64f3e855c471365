#pragma once
// The code ranges the zone, representative and sales-family cross-tabs
// declare alike: the same boxes, hints, messages and pick lists, written
// once here so the screens only name them.
#include <QString>

#include "query_filters.h"
#include "sql_conditions.h"

namespace kpx {

// "Zona" (boxes "txtZonaAtuaçãoInicial/Final", two characters, "" to "ZZ"),
// picked from the zones of action; `rangeMessage` is the text of a first
// zone after the last (empty: "Zona de Atuação inicial deverá ser menor que
// o final").
CodeRangeSpec ZoneRangeSpec(const QString& rangeMessage = QString());
// The same as the screens that ask for a first zone "menor ou igual" to the
// last word it: "da Zona" in the hints, and the message (empty: "O Código da
// Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e
// corrija") sends the focus to the final box.
CodeRangeSpec CheckedZoneRangeSpec(const QString& rangeMessage = QString());

// "UF" (two characters, "" to "ZZ") and "Mercado" (ten characters, "" to
// "ZZZZZZZZZZ"), picked from the states and the markets; `rangeMessage` is
// the text of a first code after the last (empty: "UF inicial deverá ser
// menor que o final", "Mercado inicial deverá ser menor que o final").
CodeRangeSpec StateRangeSpec(const QString& rangeMessage = QString());
CodeRangeSpec MarketRangeSpec(const QString& rangeMessage = QString());
// The same as the screens that ask for a first code "menor ou igual" to the
// last word them: the message (empty: "O Código da UF inicial deverá ser
// menor ou igual a final. Verifique e corrija", "O Código de Mercado …")
// sends the focus to the final box.
CodeRangeSpec CheckedStateRangeSpec(const QString& rangeMessage = QString());
CodeRangeSpec CheckedMarketRangeSpec(const QString& rangeMessage = QString());

// "Rota de Entrega" (boxes "txtRotaInicial/Final", ten characters, "" to
// "ZZZZZZZZZZ"), picked from the delivery routes; `rangeMessage` is the text
// of a first route after the last (empty: "Rota de Entrega inicial deverá
// ser menor que o final").
CodeRangeSpec RouteRangeSpec(const QString& rangeMessage = QString());
// The same as the screens that ask for a first route "menor ou igual" to
// the last: the message (empty: "O Código da Rota inicial deverá ser menor
// ou igual a final. Verifique e corrija") sends the focus to the final box.
CodeRangeSpec CheckedRouteRangeSpec(const QString& rangeMessage = QString());

// "Família de Vendas" (ten characters, "" to "ZZZZZZZZZZ"), picked from the
// sales families; `rangeMessage` is the text of a first family after the
// last (empty: "O Código da Família inicial ...").
CodeRangeSpec SalesFamilyRangeSpec(const QString& rangeMessage = QString());

// "Representante" (boxes "txtCódigoEmpresaInicial/Final", five characters,
// "00000" to "99999"), picked by name with `pickSql` (fixed, or written from
// the screen's boxes as the list opens; empty: no list); a first code after the last: "Representante inicial deve ser
// menor ou igual a final.". The boxes refuse the focus while a query runs.
// The codes are zero-filled ("7" is "00007").
CodeRangeSpec RepresentativeRangeSpec(const PickSql& pickSql);
// The same as the screens whose hints end in a full stop and ask for a
// first code "menor ou igual" to the last: the message (empty: "O Código do
// Representante inicial deverá ser menor ou igual a final. Verifique e
// corrija") sends the focus to the final box; the boxes take the focus
// while a query runs.
CodeRangeSpec CheckedRepresentativeRangeSpec(const PickSql& pickSql, const QString& rangeMessage = QString());
// The plain form whose message is "O Código do Representante inicial
// deverá ser menor ou igual a final. Verifique e corrija", sending the
// focus to the final box.
CodeRangeSpec FinalCheckedRepresentativeRangeSpec(const PickSql& pickSql);
// The representatives that invoiced (VIEWFTREPFAMITEM) for the companies
// the user may see.
CodeRangeSpec InvoicedRepresentativeRangeSpec();

// "Produto" (sixteen characters, "" to sixteen "Z"), a first product
// "menor ou igual" to the last; the message (empty: "O Código do Produto
// inicial deverá ser menor ou igual a final. Verifique e corrija") sends the
// focus to the final box. F2 is the screen's own item search.
CodeRangeSpec ProductRangeSpec(const QString& rangeMessage = QString());

} // namespace kpx
