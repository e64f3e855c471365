#include "demo_financial_views.h"

namespace kpx::db {

namespace {

qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

// The invoice number as a whole number (the rules below pick invoices by it).
const QString kNumber = QStringLiteral("CAST(NUMNOTA AS INTEGER)");

// Some invoices pay more than IPI, ICMS, PIS and COFINS: DIFAL on sales to
// consumers of other states, ISS on services, tax substitution (some with
// its two companions) and DAS; a rate of the invoice's value, by number.
void extraTaxes(Database& db, const QString& view) {
    struct Rule { const char* column; const char* rate; int modulus, rest; };
    static const Rule rules[] = {{"DIFAL", "0.02", 5, 1},    {"ISS", "0.05", 7, 2},     {"SUBTRIB", "0.035", 6, 3},
                                 {"SUBTRIP", "0.01", 12, 3}, {"SUBTRIC", "0.005", 12, 3}, {"DAS", "0.04", 9, 4}};
    for (const Rule& r : rules)
        db.execute(QStringLiteral("UPDATE ") + view + QStringLiteral(" SET ") + QLatin1String(r.column) +
                   QStringLiteral(" = ROUND(VALORV * ") + QLatin1String(r.rate) + QStringLiteral(", 2) WHERE ") + kNumber +
                   QStringLiteral(" % %1 = %2").arg(r.modulus).arg(r.rest));
}

// Commission 3 % of the value; cost of the goods 55 % to 70 % of it, negative.
const QString kCommission = QStringLiteral("SUM(ROUND(VALORV * 0.03, 2))");
const QString kCost = QStringLiteral("SUM(ROUND(VALORV * (55 + ") + kNumber + QStringLiteral(" % 16) / -100.0, 2))");

} // namespace

void GenerateFinancialViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("financial result views"));
    extraTaxes(db, QStringLiteral("VIEWFTDEMOSTRAFAT"));
    extraTaxes(db, QStringLiteral("VIEWFTDEMOSTRAFATAPL"));
    const QString region = QStringLiteral("ANOMES, EMPRESA, UF, MERCADO, ZONAATUACAO, TIPOCLI, CLIENTE");
    const QString application = QStringLiteral("ANOMES, EMPRESA, APLICACAO");
    struct View { const char* name; const QString& keys; const char* source; const char* column; const QString& sum; };
    const View views[] = {{"VIEWFTCOMISSAO", region, "VIEWFTDEMOSTRAFAT", "COMISSAO", kCommission},
                          {"VIEWFTCUSTOSFAT", region, "VIEWFTDEMOSTRAFAT", "VALORCUSTO", kCost},
                          {"VIEWFTCOMISSAOAPL", application, "VIEWFTDEMOSTRAFATAPL", "COMISSAO", kCommission},
                          {"VIEWFTCUSTOSFATAPL", application, "VIEWFTDEMOSTRAFATAPL", "VALORCUSTO", kCost}};
    for (const View& v : views) {
        const QString name = QLatin1String(v.name);
        db.execute(QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + v.keys + QStringLiteral(", ") +
                   QLatin1String(v.column) + QStringLiteral(") SELECT ") + v.keys + QStringLiteral(", ") + v.sum +
                   QStringLiteral(" FROM ") + QLatin1String(v.source) + QStringLiteral(" GROUP BY ") + v.keys);
        counts[name] += rowsOf(db, name);
    }
}

} // namespace kpx::db
