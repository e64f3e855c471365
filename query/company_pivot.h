#pragma once
// Company pivot: the result grids whose column groups are the companies the
// user may see (at most 10), shared by the pivots of orders by zone, area,
// market and order type.
#include <QString>
#include <vector>

#include "currency.h"

namespace kpx {

class FlexGrid;

class CompanyPivot {
public:
    static constexpr int kMaxCompanies = 10;

    // perCompany: columns of each company; totals: columns of the row's totals.
    CompanyPivot(int perCompany, int totals) : per_(perCompany), totals_(totals) {}

    // Reads the company-list statement (ordered by company): equal adjacent
    // codes once, a null code ends it, at most 10. When more companies
    // exist, truncated() is true and lastCode() bounds the ones shown.
    void load(const QString& sql);
    int count() const { return int(codes_.size()); }
    const QString& code(int k) const { return codes_[size_t(k)]; }  // 0-based
    int slotOf(const QString& code) const;                         // -1: none
    bool truncated() const { return truncated_; }
    QString lastCode() const { return codes_.empty() ? QString() : codes_.back(); }
    // A clause that keeps a statement to the companies that have a slot
    // (empty unless truncated): " AND <column> <= '<last>' ".
    QString boundClause(const QString& column) const;

    // Layout: column 0 key, 1 name, then per company, then the totals.
    int cols() const { return 2 + per_ * count() + totals_; }
    int companyCol(int k, int m = 0) const { return 2 + per_ * k + m; }
    int totalCol(int m = 0) const { return 2 + per_ * count() + m; }
    int perCompany() const { return per_; }
    int totalsCount() const { return totals_; }
    // "Grupo": the companies' columns get width 0, the totals stay.
    void hideCompanyColumns(FlexGrid* g) const;
    // The heading of company k: its short name, or "Empresa " and its number.
    QString heading(int k) const;

private:
    int per_;
    int totals_;
    std::vector<QString> codes_;
    std::vector<QString> names_;
    bool truncated_ = false;
};

// Per-key, per-company figures of one run, added exactly.
struct PivotCell {
    qint64 orders = 0;
    Currency value;
    Currency quota;
    PivotCell& operator+=(const PivotCell& o) {
        orders += o.orders;
        value += o.value;
        quota += o.quota;
        return *this;
    }
};
} // namespace kpx
