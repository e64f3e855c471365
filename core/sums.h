#pragma once
// Single sums that analysis screens place in a cell: stock, quantity
// ordered, sales quotas and quantity received. Each is one aggregate query
// restricted to the companies the user is granted; it gives 0 when nothing
// is found. A failing query shows the common error box with the sum's line
// and gives 0. Every value enters the SQL text through SqlQuote.
//
// The company argument is a company code, or "SEM EMPRESA" for the range
// from the initial to the final company.
//
// A level or kind for which no statement exists (SumStock level other than
// 0 or 1, SumOrderedQty kind other than "MT" or "VN", SumRepQuota level
// other than 0, 1 or 2) gives 0 at once: no statement is sent.
#include <QString>

namespace kpx {

// Stock of an item (level 0), or of every item of the companies (level 1).
// Origin and period are accepted and not used.
double SumStock(const QString& origin, int level, const QString& company, const QString& item,
                const QString& period, const QString& initialCompany, const QString& finalCompany);
// Quantity ordered of an item (level 0) or family (level 1) in a month
// 'YYYYMM'. Kind "MT" material families, "VN" sales families; basis "DC"
// entered in the month, "DE" planned in the month, "DCS"/"DES" up to the
// month's end with an open balance.
double SumOrderedQty(const QString& kind, const QString& basis, int level, const QString& company,
                     const QString& code, const QString& month, const QString& initialCompany,
                     const QString& finalCompany);
// Sales quota: level 0 a zone; 1 a representative over the zones zone..finalZone;
// any other a representative in one zone.
double SumZoneQuota(int level, const QString& company, const QString& initialCompany, const QString& finalCompany,
                    const QString& zone, const QString& finalZone, const QString& representative,
                    const QString& startDate, const QString& endDate);
// Quota of a zone: level 0 over a range of sales families, 1 of an item over
// that range, 2 of one sales family (code).
double SumRepQuota(int level, const QString& company, const QString& initialCompany, const QString& finalCompany,
                   const QString& zone, const QString& code, const QString& initialFamily,
                   const QString& finalFamily, const QString& startDate, const QString& endDate);
// Quantity received in a month: level 0 an item, 1 a family ("MT" material
// views, others sales views); any other level the items of a material family
// ordered ("PV", "PVA" open orders) or invoiced ("FT") in the month.
double SumReceivedQty(const QString& kind, int level, const QString& company, const QString& code,
                      const QString& month, const QString& initialCompany, const QString& finalCompany);

// The statements themselves (empty when none exists for the arguments).
QString SumStockSql(int level, const QString& company, const QString& item, const QString& initialCompany,
                    const QString& finalCompany);
QString SumOrderedQtySql(const QString& kind, const QString& basis, int level, const QString& company,
                         const QString& code, const QString& month, const QString& initialCompany,
                         const QString& finalCompany);
QString SumZoneQuotaSql(int level, const QString& company, const QString& initialCompany,
                        const QString& finalCompany, const QString& zone, const QString& finalZone,
                        const QString& representative, const QString& startDate, const QString& endDate);
QString SumRepQuotaSql(int level, const QString& company, const QString& initialCompany, const QString& finalCompany,
                       const QString& zone, const QString& code, const QString& initialFamily,
                       const QString& finalFamily, const QString& startDate, const QString& endDate);
QString SumReceivedQtySql(const QString& kind, int level, const QString& company, const QString& code,
                          const QString& month, const QString& initialCompany, const QString& finalCompany);

} // namespace kpx
