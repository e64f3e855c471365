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
    int totalsCount() const { return totals_; }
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

// ---------------------------------------------------------------------------
// Customer coverage: per zone of action, or per representative within each
// zone, the customers of the portfolio (the partner master's customers of
// the representatives, active or inactive by their status, by the zone the
// representative serves) and the distinct customers invoiced ("served") in
// the selection, in all and per slot (a sales family, or a month of the
// period). Served customers are counted, never added: a zone's or the
// selection's count is its own count of distinct customers.
//
// The counts by the key a count is for:
//   portfolio  (PortfolioOf) one representative (his whole portfolio,
//              whatever his zone and the ranges), one zone, or the zone
//              range; a zone and the zone range within the representative
//              range; all of them within the representatives' state range;
//              active or inactive customers by their status (a status the
//              status view does not know is neither);
//   served     (ServedBy) a zone, a representative in a zone, a zone in one
//              slot, one slot, or the whole selection.
// A run answers them from a few grouped statements (countStatements) read
// once; ActiveSql and ServedSql are the one-count statements of the same
// figures.
enum class PortfolioOf { Representative, Zone, ZoneRange };
enum class CustomerStatus { Active, Inactive };
enum class ServedBy { Zone, RepresentativeInZone, ZoneInSlot, Slot, Selection };

struct CoverageFilter {
    QString monthFrom, monthTo;  // 'YYYYMM'
    QString companyFrom, companyTo;
    QString zoneFrom, zoneTo;
    QString stateFrom, stateTo;  // the representative's state
    QString repFrom, repTo;
    bool familyRange = false;    // the sales-family range below applies
    QString familyFrom, familyTo;
    QString user;                // the registration number as stored
    // The slot column of the view: "FAMILIA" or "ANOMES".
    QString slotColumn = QStringLiteral("FAMILIA");
};

class CustomerCoverage {
public:
    static const QString kView;  // "VIEWFTREPFAMITEM"

    void setFilter(const CoverageFilter& f) { f_ = f; }
    const CoverageFilter& filter() const { return f_; }
    // Keeps every served count to the slots shown (a slot list cut at its
    // limit): CompanyPivot::boundClause of the slot column.
    void setBound(const QString& bound) { bound_ = bound; }
    QString slotColumn() const { return kView + QLatin1Char('.') + f_.slotColumn; }

    // The conditions of the invoicing statements (FROM the view and
    // PERMISSAOV), with the row's keys put in place of their ranges.
    QString conditions(const QString& zone = QString(), const QString& rep = QString(),
                       const QString& slot = QString()) const;
    // The slots of the selection and their served customers (by slot):
    // columns <slot column> and QUANTIDADE, in slot order.
    QString slotListSql() const;
    // Served customers per slot and zone (level 0) or zone and
    // representative (level 1): EMPRESA (the slot), xParam (the row's key),
    // xParam1 (the zone at level 1), QUANTIDADE.
    QString mainSql(int level) const;
    // One count, as a statement of its own (column CLIENTESATIVOS).
    QString ActiveSql(PortfolioOf of, const QString& rep, const QString& zone, CustomerStatus status) const;
    QString ServedSql(ServedBy by, const QString& key, const QString& zone) const;
    // The statements a run reads its counts from (level 0 or 1), in order:
    // served per zone, per zone and representative (level 1), per zone
    // and slot (level 1), of the selection, and the portfolio.
    QStringList countStatements(int level) const;

    // Runs countStatements(level); the slots' served counts come from the
    // slot list (setSlotServed).
    void load(int level);
    void clear();
    void setSlotServed(const QString& slot, qint64 n) { slots_[key(slot)] = n; }
    // The counts of the last load.
    qint64 active(PortfolioOf of, const QString& rep, const QString& zone, CustomerStatus status) const;
    qint64 served(ServedBy by, const QString& key, const QString& zone) const;

private:
    // Codes compare as the server compares them: trailing blanks do not count.
    static QString key(const QString& code);
    static QString key2(const QString& a, const QString& b) { return key(a) + QLatin1Char('\t') + key(b); }
    QString portfolioSql() const;

    struct Portfolio {
        QString rep, zone;
        qint64 active = 0, inactive = 0;
        bool repInRange = false, zoneInRange = false;
    };
    CoverageFilter f_;
    QString bound_;
    QHash<QString, qint64> zones_, reps_, zoneSlots_, slots_;
    qint64 all_ = 0;
    std::vector<Portfolio> portfolio_;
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
