#pragma once
// Which invoices stand behind a row of the freight expense query: one
// rule for the freight sum, the expense sum, the expense rows and the
// invoice drill-down, which differ only in the view they read. Each
// grouping fixes its own dimensions (state, customer, representative,
// route) to the row's keys; every other dimension keeps the screen's
// range; the row's month, when the rows are per month, else the period.
//
// The same rule serves every row at once: the conditions without the
// row's keys, grouped by the columns those keys fix, and each group found
// again by the key a row compares with (FreightGroupKey / FreightRowKey).
#include <QString>
#include <QStringList>
#include <vector>

namespace kpx {

class CodeRange;
class Recordset;

enum class FreightDim { State, Customer, Representative, Route };

// The twelve groupings' keys in the order of the statement (xParam,
// xParam1, xParam2): 0 "UF" ... 11 "Rota/UF/Cliente"; none for another
// number (every dimension keeps its range).
const std::vector<FreightDim>& FreightGroupingKeys(int grouping);

// The screen's ranges and period as the statements take them.
struct FreightFilters {
    const CodeRange* companies = nullptr;
    QString monthFrom, monthTo;          // 'YYYYMM'
    const CodeRange* states = nullptr;
    const CodeRange* customerKinds = nullptr;  // read with the codes as one value
    const CodeRange* customerCodes = nullptr;
    const CodeRange* reps = nullptr;
    const CodeRange* routes = nullptr;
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

// " SELECT <keys>, <figures> FROM <view>, PERMISSAOV <conditions> GROUP BY
// <keys>": every row's figures at once. The conditions are a row's
// without its keys: the dimensions the grouping fixes carry none (neither
// key nor range; a row's month lies in the period). The keys are the
// columns a row's
// equalities compare, in the grouping's order (a customer as its kind and
// its code), then the month when `perMonth`; `extra`, when given, is
// grouped after them and the groups come ordered by the keys and it.
QString FreightGroupedSql(const QString& view, int grouping, bool perMonth, const QString& figures,
                          const FreightFilters& f, const QString& extra = QString());
// How many key columns FreightGroupedSql selects first.
int FreightGroupKeyCount(int grouping, bool perMonth);

// The key a group of the grouped statement is found by, from its first
// FreightGroupKeyCount columns; false when one of them is null (no row's
// equality matches a null).
bool FreightGroupKey(const Recordset& rs, int columns, QString* key);
// The key of a result row's group: its keys as its equalities compare them
// (trailing blanks aside; a customer's kind and code apart), and its month.
QString FreightRowKey(const FreightRow& row);

} // namespace kpx
