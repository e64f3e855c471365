/*
 * Turns an ordered run of codes into the column groups of a pivot grid and gives those groups
 * their headings. A load fills codes_ from a statement or from a ready list, stops at the slot
 * limit, and then has takeNames build names_ in step with it. Headings, slot lookup, column
 * positions and the bounding clause all read that state, so a load must come before them. The slot
 * functions supply the code column, the limit and the way a code becomes a heading.
 */
#include "company_pivot.h"

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "lookups.h"
#include "session.h"
#include "sql_conditions.h"

namespace kpx {

PivotSlots CompanySlots() {
    PivotSlots s;
    s.named = RowNames::Named{RowNames::Kind::Company};
    // Names are looked up by the two-digit form, so code "3" is asked for as "03"; the code kept
    // in codes_ stays as it was read.
    s.asNamed = [](const QString& code) { return code.trimmed().rightJustified(2, QLatin1Char('0')); };
    s.fallback = [](const QString& code) { return QStringLiteral("Empresa ") + QString::number(code.trimmed().toInt()); };
    return s;
}

PivotSlots RepresentativeSlots(int limit) {
    PivotSlots s;
    s.column = QStringLiteral("REPRESENTANTE");
    s.limit = limit;
    s.named = RowNames::Named{RowNames::Kind::Representative, NameMode::Short};
    s.fallback = [](const QString& code) { return code.trimmed(); };
    return s;
}

PivotSlots FamilySlots(int limit) {
    PivotSlots s;
    s.column = QStringLiteral("FAMILIA");
    s.limit = limit;
    s.named = RowNames::Named{RowNames::Kind::SalesFamily, NameMode::Short};
    s.asNamed = [](const QString& code) { return code.leftJustified(10, QLatin1Char(' ')); };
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
        // Characters 4 and 5 hold the month: "202403" gives 3 and the heading "Março/2024". A
        // month outside 1 to 12 falls back to the trimmed code, which also keeps the array index
        // in range.
        const int m = code.mid(4, 2).toInt();
        if (m < 1 || m > 12) return code.trimmed();
        return QString::fromUtf8(names[m - 1]) + QLatin1Char('/') + code.left(4);
    };
    return s;
}

void CompanyPivot::load(const QString& sql) { load(sql, {}); }

int ListPivotColumns(CompanyPivot& pivot, QStringList& statements, const QString& sql) {
    statements = {sql};
    pivot.load(sql);
    return pivot.count();
}

void CompanyPivot::load(const QString& sql, const std::function<void(const Recordset& row, int slot)>& each) {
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
            // Tested before a new code is added, so exactly `limit` codes do not count as
            // truncated; one more distinct code does. Further rows of the last code still reach
            // `each`.
            if (int(codes_.size()) == slots_.limit) {
                truncated_ = true;
                break;
            }
            codes_.push_back(code);
        }
        if (each) each(rs, int(codes_.size()) - 1);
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
        // Compares with the previous code only, so the caller must pass equal codes side by side,
        // or one code takes two slots.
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
    if (!slots_.named) {
        names_.assign(codes_.size(), QString());
        return;
    }
    QStringList named;
    for (const QString& c : codes_) named << (slots_.asNamed ? slots_.asNamed(c) : c);
    RowNames names;
    names.read(*slots_.named, named);
    // Asks with the same adapted codes that were read and keeps the order of codes_. Trimming
    // turns a blank name into an empty one, which sends heading() to the fallback.
    for (const QString& c : named) names_.push_back(names.name(*slots_.named, c).trimmed());
}

int CompanyPivot::slotOf(const QString& code) const {
    for (size_t k = 0; k < codes_.size(); ++k)
        if (codes_[k] == code) return int(k);
    return -1;
}

QString CompanyPivot::boundClause(const QString& column) const {
    if (!truncated_) return QString();
    // One upper bound is enough because the codes were loaded in ascending order: whatever sorts
    // after the last code has no slot.
    return SqlConditions(SqlConditions::And).value(column + " <=", lastCode());
}

void CompanyPivot::hideCompanyColumns(FlexGrid* g) const {
    if (!g) return;
    // With two columns per company and three companies this hides columns 2 to 7; the totals start
    // at 8.
    for (int c = 2; c < totalCol(); ++c) g->setColWidth(c, 0);
}

QString CompanyPivot::heading(int k) const {
    if (!names_[size_t(k)].isEmpty()) return names_[size_t(k)];
    return slots_.fallback ? slots_.fallback(codes_[size_t(k)]) : codes_[size_t(k)].trimmed();
}

} // namespace kpx
