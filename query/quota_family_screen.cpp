#include "quota_family_screen.h"

#include "family_walk.h"
#include "quota_pairing.h"

namespace kpx {

void QuotaFamilyScreen::addQuotaFilters(const QString& subject) {
    month_ = &addMonthBox(QuotaMonthSpec());
    families_ = &addCodeRange(FamilyKind::rangeSpec());
    companies_ = &addCodeRange(QuotaCompanySpec());

    OptionSpec kind = FamilyKind::optionSpec();
    // The month list follows the family kind.
    kind.onChoice = [this](int) { month_->spec.pickSql = monthPickSql(); };
    kind_.bind(addOptions(kind), *families_);
    summary_ = &addOptions(FamilySummaryOptionSpec(QuotaSummaryHints(subject)));
    month_->spec.pickSql = monthPickSql();
}

} // namespace kpx
