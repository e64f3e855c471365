/*
 * Builds the range settings of a customer filter: the kinds run from a fixed "C" to the caller's
 * final kind, and the rest is fixed text and switches.
 */
#include "customer_range.h"

namespace kpx {

PartnerRangeSpec AnalysisCustomerRangeSpec(const QString& kindFinal) {
    auto u8 = [](const char* s) { return QString::fromUtf8(s); };
    PartnerRangeSpec partners;
    partners.kindInitial = QStringLiteral("C");
    // Taken as given, with no comparison to "C": a value sorting before it would open the boxes on
    // a range that kindMessage describes as wrong.
    partners.kindFinal = kindFinal;
    partners.kindInitialHint = u8("Informe o tipo de Empresa Inicial");
    partners.kindFinalHint = u8("Informe o tipo de Empresa Final");
    partners.codeInitialHint = u8("Informe o Código do Cliente inicial. F2 - Consulta Clientes");
    partners.codeFinalHint = u8("Informe o Código do Cliente Final. F2 - Consulta Clientes");
    partners.kindMessage = u8("O Tipo de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija");
    partners.codeMessage = u8("O Código de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija");
    partners.kindsFirst = true;
    partners.focusFinalOnError = true;
    partners.guardWhileRunning = true;
    // The partner search opens with no kind ticked.
    partners.search = F2Search::Partners;
    // F2 on a kind box does nothing.
    partners.searchOnKinds = false;
    return partners;
}

} // namespace kpx
