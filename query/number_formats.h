#pragma once
// Numbers as the pivots and summaries show them, computed exactly.
#include <QString>

#include "currency.h"

namespace kpx {

// Numbers as the pivots show them.
QString FormatWhole(qint64 n);          // "##,###,##0"
QString FormatWhole(Currency v);        // rounded to a whole number
// FormatWhole(v) written into `buf`, for a fill that hands each figure on
// to the grid at once; the view lasts as long as `buf`.
using FigureBuffer = char16_t[32];
QStringView FormatWholeInto(Currency v, FigureBuffer& buf);
QString FormatPlainWhole(Currency v);   // "#######0": rounded, no separators
QString FormatMoney(Currency v);        // "##,###,##0.00"
QStringView FormatMoneyInto(Currency v, FigureBuffer& buf);
// value / count, exactly (0 when count is 0).
Currency PerOrder(Currency value, qint64 count);
// value * 100 / base as a whole number (0 when base is 0).
Currency Percent(Currency value, Currency base);

} // namespace kpx
