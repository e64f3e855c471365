/*
 * Splits each freight record of VIEWFTDESPFRETE into expense rows by type, working in whole cents
 * so the parts add up exactly to the freight in cents.
 */
#include "demo_freight_expenses.h"

#include "demo_support.h"

namespace kpx::db {

namespace {
// The draw of the first type and the wrap-around below both use the literal 5, the length of this
// list.
const char* const kTypes[] = {"CARGA E DESCARGA", "FRETE PESO", "GRIS", "PEDAGIO", "SEGURO"};
} // namespace

void GenerateFreightExpenseView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTDESPFRETEDET"));
    demo::Rng rng(options.seed ^ 0x4445535046524554ULL);
    demo::Bulk b(db, QStringLiteral("VIEWFTDESPFRETEDET"),
                 {"EMPRESA", "ANOMES", "UF", "ROTA", "TIPOCLI", "CLIENTE", "REPRESENTANTE", "TIPO_DESPESA", "VALOR_DESPESA"},
                 counts);
    // The fixed order ties each random draw to the same invoice on every run.
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, ANOMES, UF, ROTA, TIPOCLI, CLIENTE, REPRESENTANTE, VALOR_FRETE FROM VIEWFTDESPFRETE "
             "ORDER BY ANOMES, EMPRESA, NUMNOTA"));
         !rs.eof(); rs.moveNext()) {
        const qint64 cents = rs.money(7).raw() / (Currency::kScale / 100);
        // Two to four types, each a share of the freight; the first takes
        // what the others leave.
        const int n = 2 + rng.below(3);
        const int first = rng.below(5);
        qint64 left = cents;
        for (int k = n - 1; k >= 0; --k) {
            // Each share is 10 to 39 % of what is still left: 10000 cents at 20 % then 25 % give
            // 2000 and 2000, and the last pass takes 6000.
            const qint64 part = k == 0 ? left : left * (10 + rng.below(30)) / 100;
            left -= part;
            b.v(rs.text(0)).v(rs.text(1)).v(rs.text(2)).v(rs.text(3)).v(rs.text(4)).v(rs.text(5)).v(rs.text(6))
                .v(kTypes[(first + k) % 5]).m(part).end();
        }
    }
    b.flush();
}

} // namespace kpx::db
