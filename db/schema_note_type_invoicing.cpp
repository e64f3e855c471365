// The suite's view of invoicing by note type and representative: the
// invoice headers summed per company, issue day, note type and
// representative.
#include "schema.h"

namespace kpx::db {

void AddNoteTypeInvoicingTables(Schema& s) {
    s.append({"VIEWFTTIPONFREPR",
              "suite view: number of invoices, invoiced value and note value per company, issue day, note type and "
              "representative",
              true,
              {Code("EMPRESA", 2), Day("EMISSAO"), Code("TIPONOTA", 3), Code("REPRESENTANTE", 5), Integer("NOTASFISCAIS"),
               Amount("VALORDUPL"), Amount("VALORNOTA")},
              {},
              // The screen's statements keep to a period of issue days per
              // company; its representative pick list reads by representative.
              {{"EMISSAO", "EMPRESA"}, {"REPRESENTANTE", "EMPRESA"}}});
}

} // namespace kpx::db
