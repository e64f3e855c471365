#pragma once
// F2 on a product box of the invoicing screens: the item search over the
// screen's company range, with invoiced items ticked; the choice comes back
// into the box the key was pressed in.
class QEvent;
class QObject;

namespace kpx {

class CodeRange;

// Call from the screen's eventFilter: true when `e` was F2 on one of the
// boxes of `products` (the search was opened), false for any other event.
bool InvoicedItemSearchKey(QObject* o, QEvent* e, const CodeRange* products, const CodeRange* companies);

} // namespace kpx
