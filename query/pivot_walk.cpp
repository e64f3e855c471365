/*
 * Compares two codes as text, leaving out the blanks that pad them on the right.
 */
#include "pivot_walk.h"

namespace kpx {

bool SameCode(const QString& a, const QString& b) {
    qsizetype na = a.size(), nb = b.size();
    while (na > 0 && a[na - 1] == QLatin1Char(' ')) --na;
    while (nb > 0 && b[nb - 1] == QLatin1Char(' ')) --nb;
    return QStringView(a).left(na) == QStringView(b).left(nb);
}

} // namespace kpx
