#pragma once
// The customer range of the invoicing analyses: kind and code boxes, the
// kinds from "C" to `kindFinal`, both kinds typed before the codes, the
// messages sending the focus to the final box, no focus while a query
// runs, and F2 on a code box opening the partner search with no kind
// ticked.
#include "query_filters.h"

namespace kpx {

PartnerRangeSpec AnalysisCustomerRangeSpec(const QString& kindFinal);

} // namespace kpx
