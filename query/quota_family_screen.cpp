#include "quota_family_screen.h"

#include "family_walk.h"
#include "quota_pairing.h"

namespace kpx {

void QuotaFamilyScreen::addQuotaFilters(const QString& subject) {
    // The month list follows the family kind.
    MonthBoxSpec month = QuotaMonthSpec();
    month.pickSql = [this] { return monthPickSql(); };
    month_ = &addMonthBox(month);
    families_ = &addCodeRange(FamilyKind::following(&kind_));
    companies_ = &addCodeRange(QuotaCompanySpec());

    kind_.bind(addOptions(FamilyKind::optionSpec()), *families_);
    summary_ = &addOptions(FamilySummaryOptionSpec(QuotaSummaryHints(subject)));
}

} // namespace kpx
