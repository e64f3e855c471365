#pragma once
// Exact money: a 64-bit count of ten-thousandths, as the currency type of
// the reports (four decimals, sums never drift).
#include <QString>
#include <QVariant>
#include <cmath>
#include <cstdint>
#include <compare>

namespace kpx {

class Currency {
public:
    static constexpr int64_t kScale = 10000;
    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.v_ = raw; return c; }
    // The largest amount held: 922337203685477.5807.
    static constexpr Currency max() { return fromRaw(INT64_MAX); }
    // The amount nearest to `d` (rounded to four decimals). False, leaving
    // `out` alone, when `d` is no finite number or lies beyond the range.
    static bool fromDouble(double d, Currency* out);
    // The same; a value that cannot be held raises error 6 (overflow)
    // instead of becoming a wrong amount.
    static Currency fromDouble(double d);
    static constexpr Currency fromInt(int64_t i) { return fromRaw(i * kScale); }
    // Parses "1234.5", "-0.25", "1e3"; '.' is the decimal mark. Returns false
    // on a text that is no number, is not finite ("nan", "inf") or lies
    // beyond the range.
    static bool parse(const QString& text, Currency* out);
    // parse() on ASCII bytes where they are a plain decimal ("-12.345",
    // no blanks, no exponent): 1 read, 0 refused as parse() refuses it, -1
    // something else, for parse() to read.
    static int parsePlain(const char* text, size_t length, Currency* out);
    static Currency fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return v_; }
    double toDouble() const { return double(v_) / kScale; }
    bool isZero() const { return v_ == 0; }
    // The text with '.' as decimal mark and the given decimals, rounded half away from zero.
    QString toPlain(int decimals = 2) const;

    // Sums, differences and products that no amount holds raise error 6
    // (overflow) instead of wrapping round into a wrong figure.
    Currency& operator+=(Currency o) { *this = *this + o; return *this; }
    Currency& operator-=(Currency o) { *this = *this - o; return *this; }
    friend Currency operator+(Currency a, Currency b) {
        int64_t r;
        if (__builtin_add_overflow(a.v_, b.v_, &r)) overflow();
        return fromRaw(r);
    }
    friend Currency operator-(Currency a, Currency b) {
        int64_t r;
        if (__builtin_sub_overflow(a.v_, b.v_, &r)) overflow();
        return fromRaw(r);
    }
    friend Currency operator-(Currency a) {
        if (a.v_ == INT64_MIN) overflow();
        return fromRaw(-a.v_);
    }
    friend Currency operator*(Currency a, int64_t k) {
        int64_t r;
        if (__builtin_mul_overflow(a.v_, k, &r)) overflow();
        return fromRaw(r);
    }
    friend Currency operator*(Currency a, double k) { return fromDouble(a.toDouble() * k); }
    // The exact product of two amounts (a quantity times a price), rounded
    // half away from zero to four decimals; beyond any amount raises error 6.
    static Currency product(Currency a, Currency b);
    // Division keeps four decimals (rounded); a division by zero gives zero.
    friend Currency operator/(Currency a, int64_t k) {
        if (k == 0) return Currency();
        const int64_t q = a.v_ / k, r = a.v_ % k;
        int64_t res = q;
        if (2 * std::llabs(r) >= std::llabs(k)) res += ((a.v_ < 0) != (k < 0)) ? -1 : 1;
        return fromRaw(res);
    }
    friend double operator/(Currency a, Currency b) { return b.v_ == 0 ? 0.0 : double(a.v_) / double(b.v_); }
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
private:
    [[noreturn]] static void overflow();
    int64_t v_ = 0;
};

} // namespace kpx
