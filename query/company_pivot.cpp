#include "company_pivot.h"

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "lookups.h"
#include "session.h"

namespace kpx {

PivotSlots CompanySlots() {
    PivotSlots s;
    s.name = [](const QString& code) {
        return GetGroupCompanyName(code.trimmed().rightJustified(2, QLatin1Char('0')), QString());
    };
    s.fallback = [](const QString& code) { return QStringLiteral("Empresa ") + QString::number(code.trimmed().toInt()); };
    return s;
}

PivotSlots RepresentativeSlots(int limit) {
    PivotSlots s;
    s.column = QStringLiteral("REPRESENTANTE");
    s.limit = limit;
    s.fallback = [](const QString& code) { return code.trimmed(); };
    return s;
}

PivotSlots FamilySlots(int limit) {
    PivotSlots s;
    s.column = QStringLiteral("FAMILIA");
    s.limit = limit;
    s.fallback = [](const QString& code) { return code.trimmed(); };
    return s;
}

PivotSlots MonthSlots(int limit) {
    PivotSlots s;
    s.column = QStringLiteral("ANOMES");
    s.limit = limit;
    s.fallback = [](const QString& code) {
        static const char* const names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                            "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
        const int m = code.mid(4, 2).toInt();
        if (m < 1 || m > 12) return code.trimmed();
        return QString::fromUtf8(names[m - 1]) + QLatin1Char('/') + code.left(4);
    };
    return s;
}

void CompanyPivot::load(const QString& sql) {
    codes_.clear();
    names_.clear();
    truncated_ = false;
    Recordset rs = Session.db().openRecordset(sql);
    QString previous;
    bool first = true;
    while (!rs.eof()) {
        if (rs.isNull(slots_.column)) break;
        const QString code = rs.text(slots_.column);
        if (first || code != previous) {
            if (int(codes_.size()) == slots_.limit) {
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
    takeNames();
}

void CompanyPivot::loadCodes(const QStringList& codes) {
    codes_.clear();
    names_.clear();
    truncated_ = false;
    for (const QString& c : codes) {
        if (!codes_.empty() && codes_.back() == c) continue;
        if (int(codes_.size()) == slots_.limit) {
            truncated_ = true;
            break;
        }
        codes_.push_back(c);
    }
    takeNames();
}

void CompanyPivot::takeNames() {
    for (const QString& c : codes_) names_.push_back(slots_.name ? slots_.name(c).trimmed() : QString());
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
    return slots_.fallback ? slots_.fallback(codes_[size_t(k)]) : codes_[size_t(k)].trimmed();
}

} // namespace kpx
