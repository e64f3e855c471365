#pragma once
// What the budget query screens share beyond the query library: the
// budget filters they declare alike (emission dates, representative and
// budget number ranges with the pick list of the open budgets), the dates
// as their grids and reports show them, and the end of a report cut short
// when its screen closes.
#include <QString>

#include "budget_writes.h"
#include "query_filters.h"

namespace kpx {
class SqlConditions;
}

namespace kpx::budget {

// "A line of the budget the statement reads (VNDYPECD) is booked to the
// open application" (`open`), or "... to another application": an EXISTS
// on VNDYPEIT under `alias`.
QString BudgetLineExists(const QString& alias, bool open);
// The joins of the budgets' headers (VNDYPECD) with their customers
// (SUPAEMPR), lines (VNDYPEIT), the lines' deliveries (VNDYPEPC) and items
// (ENGAITCD).
void JoinBudgetDeliveries(SqlConditions& where);
// What a printed budget holds: budgets still whole budgets (a line on the
// open application and none booked elsewhere), and of them the lines none
// of whose deliveries is delivered or out of the open status.
void KeepPrintableLines(SqlConditions& where, const QString& openStatus);

// "Emissão": "txtInicial" / "txtFinal", blank boxes set no limit.
DateRangeSpec EmissionDateRangeSpec();
// "Representante" 00000 to 99999, zero-filled to 5 (F2: the
// representatives' search).
CodeRangeSpec RepresentativeRangeSpec();
// "Orçamento" blank to 9999999999, zero-filled to 10; F2
// lists the session's open budgets, newest first (OpenBudgetsPickSql).
// Its two hints are the screen's own.
CodeRangeSpec BudgetNumberRangeSpec(const QString& initialHint, const QString& finalHint);

// 'YYYYMMDD' as DD/MM/YYYY (another text as it stands, trimmed).
QString ShownDay(const QString& yyyymmdd);
// A date box's digits DDMMYYYY as DD/MM/YYYY.
QString ShownDigits(const QString& ddmmyyyy);

// A report cut short by its screen closing: the interruption line and the
// end of the job, when the job is still open.
void EndInterruptedReport();

} // namespace kpx::budget
