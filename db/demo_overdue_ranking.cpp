/*
 * Fills the list of states with their regions, then the overdue receivables summed from the
 * invoice headers. The rates of the foreign currencies are loaded first, because each invoice
 * drawn as overdue may be converted at the rate of its issue day. Amounts gather in one map under
 * company, zone, customer and currency, and are written once all invoices are read. The invoice
 * headers, the invoicing view that gives the zone and the currency rates must therefore be in the
 * database before this runs.
 */
#include "demo_overdue_ranking.h"

#include <QDate>
#include <map>
#include <set>
#include <tuple>

#include "demo_support.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

struct StateRegion {
    const char* uf;
    const char* region;
};
// The region codes are those of VIEWREGIAO.
const StateRegion kStateRegions[] = {
    {"AC", "NORTE"},        {"AM", "NORTE"},        {"AP", "NORTE"},    {"PA", "NORTE"},     {"RO", "NORTE"},
    {"RR", "NORTE"},        {"TO", "NORTE"},        {"AL", "NORDESTE"}, {"BA", "NORDESTE"},  {"CE", "NORDESTE"},
    {"MA", "NORDESTE"},     {"PB", "NORDESTE"},     {"PE", "NORDESTE"}, {"PI", "NORDESTE"},  {"RN", "NORDESTE"},
    {"SE", "NORDESTE"},     {"DF", "CENTRO-OESTE"}, {"GO", "CENTRO-OESTE"}, {"MS", "CENTRO-OESTE"},
    {"MT", "CENTRO-OESTE"}, {"ES", "SUDESTE"},      {"MG", "SUDESTE"},  {"RJ", "SUDESTE"},   {"SP", "SUDESTE"},
    {"PR", "SUL"},          {"RS", "SUL"},          {"SC", "SUL"},
};

// The rates of a currency by day ('YYYYMMDD', in ten-thousandths).
using Rates = std::map<QString, qint64>;

// upper_bound finds the first rate after the day, so the entry before it is the latest one on or
// before that day: with rates on 20240105 and 20240108, the day 20240107 takes the rate of
// 20240105. A day before the first rate, or an empty map, gives 0, which the caller takes as no
// rate.
qint64 rateOn(const Rates& rates, const QString& day) {
    auto it = rates.upper_bound(day);
    if (it == rates.begin()) return 0;
    return std::prev(it)->second;
}

} // namespace

void GenerateOverdueRanking(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWCREMATRASO"));
    {
        Bulk r(db, QStringLiteral("VIEWUFREGIAO"), {QStringLiteral("UF"), QStringLiteral("REGIAO")}, counts);
        for (const StateRegion& s : kStateRegions) r.v(s.uf).v(s.region).end();
        r.flush();
    }

    const char* const foreign[] = {"DOLAR", "EURO"};
    // Holds the foreign currencies only; "REAL" is never looked up here.
    std::map<QString, Rates> rates;
    for (const char* code : foreign) {
        Rates& byDay = rates[QString::fromLatin1(code)];
        for (Recordset rs = db.openRecordset(QStringLiteral("SELECT ACOTA_DATA_COTA, ACOTA_VALOR_COTA FROM GRLACOTA "
                                                            "WHERE ACOTA_MOEDA_COTA = '") +
                                             QLatin1String(code) + QStringLiteral("' ORDER BY 1"));
             !rs.eof(); rs.moveNext())
            byDay[rs.text(0).trimmed()] = rs.money(1).raw();
    }

    // Invoices due a month after their issue: half of those issued in the
    // year and a half before that are still open.
    const QDate ref = options.reference.isValid() ? options.reference : DefaultDemoReference();
    // Days written as yyyyMMdd sort as text in date order, so the query can compare them as
    // strings; both ends are included.
    const QString from = ref.addDays(-540).toString(QStringLiteral("yyyyMMdd"));
    const QString to = ref.addDays(-30).toString(QStringLiteral("yyyyMMdd"));
    Rng rng(options.seed * 7919 + 53);
    using Key = std::tuple<QString, QString, QString, QString>;  // company, zone, customer, currency
    std::map<Key, std::pair<qint64, qint64>> owed;                // cents, installments
    std::map<QString, std::set<QString>> currenciesOf;           // customer -> currencies
    bool twoCurrencies = false;
    for (Recordset rs = db.openRecordset(
             QStringLiteral("SELECT N.ANFCD_EMPRESA, F.ZONAATUACAO, N.ANFCD_CLIENTE, N.ANFCD_DATA_EMISSAO, "
                            "N.ANFCD_TOT_DUPL FROM VNDANFCD N, VIEWFTDEMOSTRAFAT F "
                            "WHERE N.ANFCD_TIPO_NOTA = 'S' AND N.ANFCD_TIPO_EMPR = 'C' "
                            "AND F.EMPRESA = N.ANFCD_EMPRESA AND F.NUMNOTA = N.ANFCD_NUM_NOTA "
                            "AND N.ANFCD_DATA_EMISSAO >= '") +
             from + QStringLiteral("' AND N.ANFCD_DATA_EMISSAO <= '") + to +
             QStringLiteral("' ORDER BY N.ANFCD_CLIENTE, N.ANFCD_EMPRESA, N.ANFCD_NUM_NOTA"));
         !rs.eof(); rs.moveNext()) {
        // The draws follow the order of the query, so its ORDER BY decides which invoice gets
        // which draw; another order would change the data for the same seed.
        if (!rng.chance(0.5)) continue;
        const QString company = rs.text(0).trimmed(), zone = rs.text(1).trimmed(), customer = rs.text(2).trimmed();
        const QString day = rs.text(3).trimmed();
        const int unpaid = rng.between(1, 3);  // of three installments
        // The raw amount is in ten-thousandths, so dividing by 100 gives cents. Multiplying before
        // the division by 3 keeps the loss under one cent: 100.00 with two installments unpaid
        // gives 10000 * 2 / 3 = 6666 cents.
        qint64 cents = rs.money(4).raw() / 100 * unpaid / 3;
        QString currency = QStringLiteral("REAL");
        // One draw picks the currency: below 0.12 dollars, from there to 0.18 euros, otherwise
        // "REAL".
        const double u = rng.unit();
        if (u < 0.12) currency = QStringLiteral("DOLAR");
        else if (u < 0.18) currency = QStringLiteral("EURO");
        // A reference, so the insert further down updates the customer's set. Until some customer
        // holds both "REAL" and "DOLAR", an invoice that repeats its customer's single currency is
        // switched to another one.
        std::set<QString>& held = currenciesOf[customer];
        // One customer owes in two currencies at least.
        if (!twoCurrencies && held.size() == 1 && held.count(currency)) currency = held.count(QStringLiteral("REAL"))
                                                                                      ? QStringLiteral("DOLAR")
                                                                                      : QStringLiteral("REAL");
        // Adding half the rate before dividing rounds to the nearest cent: 10000 cents at a rate
        // of 50000 (5.0000) become 2000. Without a rate the debt stays in "REAL" and its cents are
        // left unconverted.
        if (currency != QLatin1String("REAL")) {
            const qint64 rate = rateOn(rates[currency], day);
            if (rate <= 0) currency = QStringLiteral("REAL");
            else cents = (cents * 10000 + rate / 2) / rate;
        }
        // Recorded only now, because a missing rate may have turned the currency back to "REAL";
        // the flag must reflect what is really owed.
        held.insert(currency);
        if (held.count(QStringLiteral("REAL")) && held.count(QStringLiteral("DOLAR"))) twoCurrencies = true;
        auto& o = owed[{company, zone, customer, currency}];
        o.first += cents;
        o.second += unpaid;
    }
    Bulk v(db, QStringLiteral("VIEWCREMATRASO"),
           {QStringLiteral("EMPRESA"), QStringLiteral("ZONAATUACAO"), QStringLiteral("TIPOEMPRESA"),
            QStringLiteral("CODIGOEMPRESA"), QStringLiteral("MOEDA"), QStringLiteral("VALORLIQ"), QStringLiteral("PARCELAS")},
           counts);
    for (const auto& [k, o] : owed)
        v.v(std::get<0>(k)).v(std::get<1>(k)).v("C").v(std::get<2>(k)).v(std::get<3>(k)).m(o.first).n(o.second).end();
    v.flush();
}

} // namespace kpx::db
