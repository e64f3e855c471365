#include "company_pivot.h"

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "lookups.h"
#include "session.h"

namespace kpx {

void CompanyPivot::load(const QString& sql) {
    codes_.clear();
    names_.clear();
    truncated_ = false;
    Recordset rs = Session.db().openRecordset(sql);
    QString previous;
    bool first = true;
    while (!rs.eof()) {
        if (rs.isNull(QStringLiteral("EMPRESA"))) break;
        const QString code = rs.text(QStringLiteral("EMPRESA"));
        if (first || code != previous) {
            if (int(codes_.size()) == kMaxCompanies) {
                truncated_ = true;
                break;
            }
            codes_.push_back(code);
        }
        previous = code;
        first = false;
        rs.moveNext();
    }
    rs.close();
    for (const QString& c : codes_) {
        const QString padded = c.trimmed().rightJustified(2, QLatin1Char('0'));
        names_.push_back(GetGroupCompanyName(padded, QString()).trimmed());
    }
}

int CompanyPivot::slotOf(const QString& code) const {
    for (size_t k = 0; k < codes_.size(); ++k)
        if (codes_[k] == code) return int(k);
    return -1;
}

QString CompanyPivot::boundClause(const QString& column) const {
    if (!truncated_) return QString();
    return QStringLiteral(" AND ") + column + QStringLiteral(" <= '") + SqlEscape(lastCode()) + QStringLiteral("' ");
}

void CompanyPivot::hideCompanyColumns(FlexGrid* g) const {
    if (!g) return;
    for (int c = 2; c < totalCol(); ++c) g->setColWidth(c, 0);
}

QString CompanyPivot::heading(int k) const {
    if (!names_[size_t(k)].isEmpty()) return names_[size_t(k)];
    return QStringLiteral("Empresa ") + QString::number(codes_[size_t(k)].trimmed().toInt());
}

} // namespace kpx
