#pragma once
// "Acompanhamento Pedidos x Cotas de Vendas": for one month, the sales
// quota, the quantity ordered and the quantity received by sales or
// material family, by product or by product within its family, with the
// share of the quota the orders and the receipts reached; printout and
// export.
#include <array>

#include "family_walk.h"
#include "heading_sort.h"
#include "quota_family_screen.h"

namespace kpx {

// The figures of a row: quota, orders, receipts.
struct FamilyQuotaSums {
    std::array<Currency, 3> v{};
    FamilyQuotaSums& operator+=(const FamilyQuotaSums& o) {
        for (size_t i = 0; i < v.size(); ++i) v[i] += o.v[i];
        return *this;
    }
};

class FamilyQuotaScreen : public QuotaFamilyScreen {
    Q_OBJECT
public:
    explicit FamilyQuotaScreen(QWidget* parent = nullptr);

    // The statements of a run (tests run them beside the screen).
    QString view() const;
    QString existenceSql() const;
    QString mainSql() const;
    QString monthPickSql() const override;
    // The month queried, 'YYYYMM'.
    QString month() const;

    // The printed lines of a grid row (public: the paging is tested on its own).
    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;
    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString conditions() const;
    Currency receipts(const QString& key);
    QStringList figures(const FamilyQuotaSums& s, bool copies) const;
    int writeRow(const QString& code, const QString& name, const FamilyQuotaSums& s, bool bold);

    FamilyWalk<FamilyQuotaSums> walk_;
    HeadingSort* sort_ = nullptr;
};

} // namespace kpx
