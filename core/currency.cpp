#include "currency.h"

#include "kpxerror.h"

namespace kpx {

bool Currency::fromDouble(double d, Currency* out) {
    const double scaled = d * double(kScale);
    // 2^63: every double below it in magnitude rounds into 64 bits.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0) return false;
    const long long r = std::llround(scaled);
    if (r == INT64_MIN) return false;  // its negation would not fit
    *out = fromRaw(r);
    return true;
}

Currency Currency::fromDouble(double d) {
    Currency c;
    if (!fromDouble(d, &c)) throw KpxError(ErrOverflow, QStringLiteral("Overflow"));
    return c;
}

bool Currency::parse(const QString& text, Currency* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // Exact path for plain decimals.
    int i = 0;
    bool neg = false;
    if (t[0] == '-' || t[0] == '+') { neg = t[0] == '-'; i = 1; }
    int64_t whole = 0, frac = 0;
    int fracDigits = 0;
    bool any = false, dot = false, exact = true;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            any = true;
            if (!dot) {
                whole = whole * 10 + c.digitValue();
                if (whole > INT64_MAX / kScale) return false;  // beyond the range
            } else if (fracDigits < 4) {
                frac = frac * 10 + c.digitValue();
                ++fracDigits;
            } else if (fracDigits == 4) {
                // fifth decimal rounds
                if (c.digitValue() >= 5) frac += 1;
                ++fracDigits;
            }
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            exact = false;
            break;
        }
    }
    if (exact && any) {
        int k = std::min(fracDigits, 4);
        for (; k < 4; ++k) frac *= 10;
        int64_t raw = 0;
        if (__builtin_add_overflow(whole * kScale, frac, &raw)) return false;
        *out = fromRaw(neg ? -raw : raw);
        return true;
    }
    // "1e3" and the like; "nan", "inf" and values beyond the range are refused.
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok) return false;
    return fromDouble(d, out);
}

Currency Currency::fromVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Currency();
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return fromInt(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(v.toDouble());
    default: {
        Currency c;
        if (parse(v.toString(), &c)) return c;
        return Currency();
    }
    }
}

QString Currency::toPlain(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    uint64_t div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    // The magnitude as unsigned, so the most negative amount prints whole.
    const uint64_t a = v_ < 0 ? 0 - uint64_t(v_) : uint64_t(v_);
    uint64_t q = a / div;
    if ((a % div) * 2 >= div) ++q;  // half away from zero
    uint64_t p10 = 1;
    for (int i = 0; i < decimals; ++i) p10 *= 10;
    QString s = QString::number(q / p10);
    if (decimals > 0) s += '.' + QString::number(q % p10).rightJustified(decimals, '0');
    if (v_ < 0 && q != 0) s.prepend('-');
    return s;
}

} // namespace kpx
