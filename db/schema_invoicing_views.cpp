// Views of the suite that hold what was invoiced, per company, month,
// family, item, customer and representative: the invoiced value and the
// shipped quantity (plain tables here).
#include "schema.h"

namespace kpx::db {

void AddInvoicingViewTables(Schema& s) {
    const QList<Column> dimensions{Code("EMPRESA", 2),           Month("ANOMES"),       Code("FAMILIA", 10),
                                   Code("COD_ITEM", 16),         Code("TIPOCLI", 1),    Code("CLIENTE", 5),
                                   Code("UF", 2),                Code("TIPOREPRESENTANTE", 1),
                                   Code("REPRESENTANTE", 5),     Code("ZONAATUACAO", 2)};
    s.append({"VIEWFTFAMILIAITEM",
              "suite view: invoiced quantity and value per company, month, sales family, item, customer and "
              "representative",
              true, dimensions + QList<Column>{Quantity("QUANTIDADE"), Amount("VALOR")}, {}});
    s.append({"VIEWFTFAMILIAITEMEX",
              "suite view: shipped quantity per company, month, sales family, item, customer and representative", true,
              dimensions + QList<Column>{Quantity("QUANTIDADE")}, {}});
    // The yearly spread of each item's invoice lines: smallest, mean and
    // largest quantity of a line and unit price, per company and year (a
    // year "0000" holds rows that belong to no year).
    s.append({"VIEWFTVARPRECO",
              "suite view: smallest, mean and largest line quantity and unit price per company, year and item", true,
              QList<Column>{Code("EMPRESA", 2), Code("ANO", 4), Code("FAMILIA", 10), Code("COD_ITEM", 16),
                            Quantity("QTDMENOR"), Quantity("QTDMEDIA"), Quantity("QTDMAIOR"), Amount("VALMENORP", 17, 4),
                            Amount("VALMEDIAP", 17, 4), Amount("VALMAIORP", 17, 4)},
              {}});
}

} // namespace kpx::db
