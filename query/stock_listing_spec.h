#pragma once
// The declaration every stock listing opens with: a listing of one heading
// row (exported from two rows on, "no movement" read in column 0, no fixed
// column, no totals grid) whose first columns are the company, the sales
// family, the product and its description; the screen adds its own columns
// and report lines.
#include "stock_listing.h"

namespace kpx {

StockListingScreen::ListingSpec StockListingSpec(const QString& formName, const QString& title, const QString& menuName,
                                                 int headerLines);

} // namespace kpx
