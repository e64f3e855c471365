// FlexGrid's numbers and sorting: how a cell's text is read as a number
// (with the decimal point the programs set) and the Sort property, which
// orders the selected rows by the selected columns.

#include "flexgrid_internal.h"

#include <algorithm>

namespace kpx {

using namespace flexgrid_detail;

namespace flexgrid_detail {

// One setting for all grids; it steers both setSort() and the default alignment in cellData().
QChar gDecimalPoint = QLatin1Char(',');

bool parseNumber(QStringView t, QChar point, double* out) {
    t = t.trimmed();
    if (t.isEmpty()) return false;
    QString s;
    s.reserve(t.size());
    bool digit = false;
    const QChar group = point == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) { s += ch; digit = true; }
        else if (ch == point) s += QLatin1Char('.');
        else if (ch == group) continue;
        else if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) && s.isEmpty()) s += ch;
        else if (ch == QLatin1Char(' ') && s.size() <= 1) continue;
        else return false;
    }
    if (!digit) return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (ok) *out = v;
    return ok;
}

} // namespace flexgrid_detail

void FlexGrid::setNumberDecimalPoint(QChar c) { gDecimalPoint = c; }
QChar FlexGrid::numberDecimalPoint() { return gDecimalPoint; }

// ---------------------------------------------------------------- sort

void FlexGrid::setSort(int code) {
    if (code <= 0 || code > 8) return;
    int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    // A selection within one row means sorting all rows below the fixed ones.
    if (r1 == r2) {
        r1 = fixedRows_;
        r2 = rows() - 1;
    }
    r1 = std::max(r1, fixedRows_);
    if (r2 <= r1) return;
    const int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
    const int nk = c2 - c1 + 1, n = r2 - r1 + 1;
    const bool numeric = code == 3 || code == 4;
    const bool generic = code == 1 || code == 2;
    // Odd codes sort upwards, even ones downwards. Codes 5 and 6 compare texts without regard to
    // case, 7 and 8 with it.
    const bool descending = code % 2 == 0;
    const Qt::CaseSensitivity cs = (code == 7 || code == 8) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    struct Key {
        double num = 0;
        bool isNum = false;
        QString text;
    };
    // The keys are read once beforehand, so that comparing does not decode and parse the texts
    // again; column k of row i is at i * nk + k.
    std::vector<Key> keys(size_t(n) * nk);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < nk; ++k) {
            Key& key = keys[size_t(i) * nk + k];
            const QString t = store_.text(r1 + i, c1 + k);
            key.isNum = parseNumber(t, gDecimalPoint, &key.num);
            // In the numeric codes a text that is no number sorts as 0.
            if (!key.isNum) key.num = 0;
            if (!numeric) key.text = t;
        }
    auto cmpKey = [&](const Key& a, const Key& b) -> int {
        if (numeric) return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
        if (generic) {
            // Codes 1 and 2 put numbers before texts, which code 2 reverses along with the rest.
            if (a.isNum != b.isNum) return a.isNum ? -1 : 1;
            if (a.isNum) return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
        }
        return QString::compare(a.text, b.text, cs);
    };
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i) perm[i] = i;
    // The leftmost selected column decides first, the next ones only on a tie. Rows equal in all
    // of them keep their order, in descending sorts too.
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
        for (int k = 0; k < nk; ++k) {
            const int d = cmpKey(keys[size_t(x) * nk + k], keys[size_t(y) * nk + k]);
            if (d) return descending ? d > 0 : d < 0;
        }
        return false;
    });
    // perm counted from r1, while permute() expects grid rows. It moves only row references, so
    // texts and styles travel with their rows uncopied.
    for (int& p : perm) p += r1;
    store_.permute(r1, perm);
    markData();
}

} // namespace kpx
