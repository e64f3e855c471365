#pragma once
// Which invoices stand behind a row of the freight expense query: one
// rule for the freight sum, the expense sum, the expense rows and the
// invoice drill-down, which differ only in the view they read. Each
// grouping fixes its own dimensions (state, customer, representative,
// route) to the row's keys; every other dimension keeps the screen's
// range; the row's month, when the rows are per month, else the period.
#include <QString>
#include <vector>

namespace kpx {

enum class FreightDim { State, Customer, Representative, Route };

// The twelve groupings' keys in the order of the statement (xParam,
// xParam1, xParam2): 0 "UF" ... 11 "Rota/UF/Cliente"; none for another
// number (every dimension keeps its range).
const std::vector<FreightDim>& FreightGroupingKeys(int grouping);

// The screen's filters as the statements take them (already escaped).
struct FreightFilters {
    QString companyFrom, companyTo;
    QString monthFrom, monthTo;          // 'YYYYMM'
    QString stateFrom, stateTo;
    QString customerFrom, customerTo;    // kind followed by code
    QString repFrom, repTo;
    QString routeFrom, routeTo;
    QString user;                        // the registration number, escaped
};

// A result row: its keys in the grouping's order (missing ones empty) and
// its month ('YYYYMM', empty for the whole period).
struct FreightRow {
    int grouping = 0;
    QString keys[3];
    QString month;
};

// " WHERE ... " of `view` (its columns EMPRESA, ANOMES, UF, TIPOCLI,
// CLIENTE, REPRESENTANTE and ROTA) for the invoices of a row, with the
// user's company permissions (PERMISSAOV in the FROM list).
QString FreightRowConditions(const QString& view, const FreightRow& row, const FreightFilters& f);

} // namespace kpx
