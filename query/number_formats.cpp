#include "number_formats.h"

#include "dialect.h"

namespace kpx {

QString FormatWhole(qint64 n) { return FormatNumber(double(n), QStringLiteral("##,###,##0")); }
QString FormatWhole(Currency v) { return FormatNumber(v, QStringLiteral("##,###,##0")); }
QString FormatMoney(Currency v) {
    // FormatNumber(v, "##,###,##0.00") written straight, without reading
    // the pattern: statements fill grids with millions of amounts. Cents
    // rounded half away from zero, "." every three digits, "," before the
    // cents, "-" only when the rounded amount is not zero.
    const int64_t raw = v.raw();
    const uint64_t a = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const uint64_t step = uint64_t(Currency::kScale / 100);
    const uint64_t cents = a / step + ((a % step) * 2 >= step ? 1 : 0);
    char16_t buf[40];
    int i = 40;
    uint64_t n = cents;
    buf[--i] = char16_t(u'0' + n % 10);
    n /= 10;
    buf[--i] = char16_t(u'0' + n % 10);
    n /= 10;
    buf[--i] = u',';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) buf[--i] = u'.';
        buf[--i] = char16_t(u'0' + n % 10);
        n /= 10;
        ++digits;
    } while (n > 0);
    if (raw < 0 && cents != 0) buf[--i] = u'-';
    return QString(reinterpret_cast<const QChar*>(buf + i), 40 - i);
}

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
