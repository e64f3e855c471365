#pragma once
// Lookups and grid helpers of the core that the order screens use, until
// the core's own versions are in place (then this file goes and its callers
// include the core's headers; the names and behaviour are the same).
#include <QString>

class QWidget;

namespace kpx {

class FlexGrid;

// Every apostrophe becomes a blank (the length is kept); rewrites the text.
QString& StripQuotes(QString& text);

// Descriptions by code: the trimmed name, "" when none (silent).
QString GetZoneName(const QString& zone);
QString GetRepresentativeName(const QString& code, const QString& mode);
QString GetPartnerName(const QString& kind, const QString& code, const QString& mode);
QString GetPartnerRoute(const QString& kind, const QString& code);
QString GetDestinationName(const QString& code);
// The company's short name (mode "N": full name), as stored; "" when none.
QString GetGroupCompanyName(const QString& code, const QString& mode);
// The status clauses of a drill-down key ("PVA", "PVE", "PVT", a number).
QString OrderKeyStatusClauses(const QString& key);
// The earliest expected day 'YYYYMMDD' of an order's deliveries counted by the key.
QString GetOrderForecastDate(const QString& company, const QString& unit, const QString& order, const QString& key);

// Widens the column to " value " (never narrows), makes (row, col) current
// and sets its alignment.
void PrepareGridCellOf(FlexGrid* grid, QWidget* form, int row, int col, int alignment, const QString& value);
// The selected block as tab-separated text with CR after each row.
void CopyGridToClipboard(FlexGrid* grid);

} // namespace kpx
