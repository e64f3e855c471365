#pragma once
// Company pivot: the result grids whose column groups are the companies the
// user may see (at most 10), shared by the pivots of orders by zone, area,
// market and order type.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "currency.h"
#include "row_names.h"

namespace kpx {

class FlexGrid;
class Recordset;

// What a pivot's column groups stand for: companies (the default),
// representatives, families, months... Each kind has its slot limit; codes
// beyond it get no column, and the statements are kept to the codes shown
// (boundClause) so rows and totals agree with the columns; the screen tells
// the user (kMsgCapacityQuery) when truncated() is true.
struct PivotSlots {
    QString column = QStringLiteral("EMPRESA");  // the code column of the list statement
    int limit = 10;
    // A code's heading: the name of the kind `named` (every slot's code
    // named in one set) of the code as `asNamed` gives it; none, or an
    // empty name, gives fallback(code).
    std::optional<RowNames::Named> named;
    std::function<QString(const QString&)> asNamed;
    std::function<QString(const QString&)> fallback;
};
// The slot kinds and their limits.
PivotSlots CompanySlots();                          // 10, short names, "Empresa n"
PivotSlots RepresentativeSlots(int limit = 119);    // 61 or 119, short names
PivotSlots FamilySlots(int limit = 119);            // sales families' short names
PivotSlots MonthSlots(int limit = 120);             // codes 'YYYYMM', headings "Janeiro/2024"

class CompanyPivot {
public:
    static constexpr int kMaxCompanies = 10;

    // perCompany: columns of each slot; totals: columns of the row's totals.
    CompanyPivot(int perCompany, int totals, PivotSlots kind = CompanySlots())
        : per_(perCompany), totals_(totals), slots_(std::move(kind)) {}
    const PivotSlots& slotKind() const { return slots_; }
    void setSlotKind(PivotSlots s) { slots_ = std::move(s); }

    // Reads the list statement (ordered by the slot column): equal adjacent
    // codes once, a null code ends it, at most the slots' limit. When more
    // codes exist, truncated() is true and lastCode() bounds the ones shown.
    void load(const QString& sql);
    // The same, handing every row whose code has a slot to `each` (figures
    // the list statement brings beside its codes).
    void load(const QString& sql, const std::function<void(const Recordset& row, int slot)>& each);
    // The same from codes the screen has (e.g. the months of a period).
    void loadCodes(const QStringList& codes);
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
    // "Grupo": the companies' columns get width 0, the totals stay.
    void hideCompanyColumns(FlexGrid* g) const;
    // The heading of slot k: its name, or the fallback ("Empresa " and its number).
    QString heading(int k) const;

private:
    void takeNames();

    int per_;
    int totals_;
    PivotSlots slots_;
    std::vector<QString> codes_;
    std::vector<QString> names_;
    bool truncated_ = false;
};

// The first step of a run whose columns one statement lists (the
// representatives of the zone cross-tabs): the run's record of statements
// starts anew with `sql`, which `pivot` loads. The number of columns.
int ListPivotColumns(CompanyPivot& pivot, QStringList& statements, const QString& sql);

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
