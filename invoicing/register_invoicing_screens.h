#pragma once
// The invoicing screens of the main program, registered under the function
// codes of their menu entries.
namespace kpx {
void registerInvoicingScreens();
}
