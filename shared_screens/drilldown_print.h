#pragma once
// What the two drill-downs (orders, invoices) share in their lists and
// printouts: the day as DD/MM/YYYY, texts placed at 1-based print
// positions of a 155-column line, and the page header with its rules.
#include <QString>

namespace kpx {

class Printer;

// 'YYYYMMDD' as DD/MM/YYYY; a shorter text as it is (trimmed).
QString DrillDownDay(const QString& yyyymmdd);
// The line with `text` written over it from print position `col` (1-based).
QString PutAt(QString line, int col, const QString& text);
// The page header of a drill-down printout in Courier New 8: a rule, the
// company and page number, `titleLine` with the date and time, a blank
// line, the two heading lines and a second rule. Returns the lines it takes (8).
int PrintDrillDownHeader(Printer& p, const QString& titleLine, const QString& heading1, const QString& heading2);

} // namespace kpx
