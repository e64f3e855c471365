#pragma once
// Customer coverage: per zone of action, or per representative within each
// zone, the customers of the portfolio (the partner master's customers of
// the representatives, active or inactive by their status, by the zone the
// representative serves) and the distinct customers invoiced ("served") in
// the selection, in all and per slot (a sales family, or a month of the
// period). Served customers are counted, never added: a zone's or the
// selection's count is its own count of distinct customers.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace kpx {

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
// once.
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

} // namespace kpx
