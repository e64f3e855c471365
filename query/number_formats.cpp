#include "number_formats.h"

#include "dialect.h"

namespace kpx {

QString FormatWhole(qint64 n) { return FormatNumber(double(n), QStringLiteral("##,###,##0")); }
QString FormatWhole(Currency v) { return FormatNumber(v, QStringLiteral("##,###,##0")); }
QString FormatMoney(Currency v) { return FormatNumber(v, QStringLiteral("##,###,##0.00")); }

Currency PerOrder(Currency value, qint64 count) { return count == 0 ? Currency() : value / count; }

Currency Percent(Currency value, Currency base) {
    if (base.isZero()) return Currency();
    // value * 100 / base in 128-bit, rounded to ten-thousandths.
    const __int128 num = __int128(value.raw()) * 100 * Currency::kScale;
    const __int128 den = base.raw();
    __int128 q = num / den;
    const __int128 r = num % den;
    if (2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Currency::fromRaw(int64_t(q));
}

} // namespace kpx
