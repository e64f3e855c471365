#pragma once
// The code ranges the zone, representative and sales-family cross-tabs
// declare alike: the same boxes, hints, messages and pick lists, written
// once here so the screens only name them.
#include <QString>

#include "query_filters.h"

namespace kpx {

// "Zona" (boxes "txtZonaAtuaçãoInicial/Final", two characters, "" to "ZZ"),
// picked from the zones of action.
CodeRangeSpec ZoneRangeSpec();

// "Família de Vendas" (ten characters, "" to "ZZZZZZZZZZ"), picked from the
// sales families; `rangeMessage` is the text of a first family after the
// last (empty: "O Código da Família inicial ...").
CodeRangeSpec SalesFamilyRangeSpec(const QString& rangeMessage = QString());

// "Representante" (five characters, "00000" to "99999"), picked by name
// from the representatives that invoiced (VIEWFTREPFAMITEM) for the
// companies of `user` (already escaped). The screen zero-fills the codes.
CodeRangeSpec InvoicedRepresentativeRangeSpec(const QString& user);

} // namespace kpx
