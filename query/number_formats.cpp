#include "number_formats.h"

#include "dialect.h"

#include <array>
#include <cstring>

namespace kpx {

namespace {
// The digits of n with "." every three, written backwards ending at `end`;
// returns where they start.
char16_t* putGrouped(char16_t* end, uint64_t n) {
    // Three digits at a time from a table: grids are filled with millions
    // of figures.
    static constexpr auto kThree = [] {
        std::array<char16_t, 3000> t{};
        for (int i = 0; i < 1000; ++i) {
            t[size_t(3 * i)] = char16_t(u'0' + i / 100);
            t[size_t(3 * i + 1)] = char16_t(u'0' + i / 10 % 10);
            t[size_t(3 * i + 2)] = char16_t(u'0' + i % 10);
        }
        return t;
    }();
    while (n >= 1000) {
        const size_t g = size_t(n % 1000);
        n /= 1000;
        end -= 3;
        std::memcpy(end, &kThree[3 * g], 3 * sizeof(char16_t));
        *--end = u'.';
    }
    do {
        *--end = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    return end;
}

QString fromBuffer(const char16_t* from, const char16_t* end) {
    return QString(reinterpret_cast<const QChar*>(from), end - from);
}

uint64_t magnitude(int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

// |v| rounded to a whole number, half away from zero.
uint64_t wholeOf(Currency v) {
    const uint64_t a = magnitude(v.raw()), step = uint64_t(Currency::kScale);
    return a / step + ((a % step) * 2 >= step ? 1 : 0);
}
} // namespace

// FormatNumber(n, "##,###,##0") and the others below are written straight,
// without reading a pattern: statements fill grids with millions of figures.
// "-" only when the shown number is not zero.
QString FormatWhole(qint64 n) {
    char16_t buf[32];
    char16_t* p = putGrouped(buf + 32, magnitude(n));
    if (n < 0) *--p = u'-';
    return fromBuffer(p, buf + 32);
}

QStringView FormatWholeInto(Currency v, FigureBuffer& buf) {
    const uint64_t whole = wholeOf(v);
    char16_t* p = putGrouped(buf + 32, whole);
    if (v.raw() < 0 && whole != 0) *--p = u'-';
    return QStringView(p, buf + 32);
}

QString FormatWhole(Currency v) {
    FigureBuffer buf;
    return FormatWholeInto(v, buf).toString();
}

QString FormatPlainWhole(Currency v) {
    char16_t buf[32];
    char16_t* p = buf + 32;
    uint64_t whole = wholeOf(v);
    const bool minus = v.raw() < 0 && whole != 0;
    do {
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (minus) *--p = u'-';
    return fromBuffer(p, buf + 32);
}

QString FormatMoney(Currency v) {
    FigureBuffer buf;
    return FormatMoneyInto(v, buf).toString();
}

QStringView FormatMoneyInto(Currency v, FigureBuffer& buf) {
    // Cents rounded half away from zero, "," before them.
    const int64_t raw = v.raw();
    const uint64_t a = magnitude(raw);
    const uint64_t step = uint64_t(Currency::kScale / 100);
    const uint64_t cents = a / step + ((a % step) * 2 >= step ? 1 : 0);
    char16_t* p = buf + 32;
    *--p = char16_t(u'0' + cents % 10);
    *--p = char16_t(u'0' + cents / 10 % 10);
    *--p = u',';
    p = putGrouped(p, cents / 100);
    if (raw < 0 && cents != 0) *--p = u'-';
    return QStringView(p, buf + 32);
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
