#include "currency.h"

namespace kpx {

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
                if (whole > (INT64_MAX / 10 - 10) / kScale) { exact = false; break; }
                whole = whole * 10 + c.digitValue();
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
        int64_t raw = whole * kScale + frac;
        *out = fromRaw(neg ? -raw : raw);
        return true;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    *out = fromDouble(d);
    return true;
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
    int64_t div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    int64_t a = std::llabs(v_);
    int64_t q = a / div;
    if ((a % div) * 2 >= div) ++q;  // half away from zero
    int64_t p10 = 1;
    for (int i = 0; i < decimals; ++i) p10 *= 10;
    QString s = QString::number(q / p10);
    if (decimals > 0) s += '.' + QString::number(q % p10).rightJustified(decimals, '0');
    if (v_ < 0 && q != 0) s.prepend('-');
    return s;
}

} // namespace kpx
