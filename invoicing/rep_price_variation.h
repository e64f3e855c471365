#pragma once
// "Variação no preço/quantidade de venda anual" by zone of action, market
// or representative: for one year, per zone, market or representative, and
// per product when "Produtos" is ticked, the smallest, mean and largest
// sold quantity or sale price over the chosen companies, and the variation
// from minimum to maximum; printout and export.
#include "key_variation_screen.h"

namespace kpx {

class RepPriceVariationScreen : public KeyVariationScreen {
    Q_OBJECT
public:
    explicit RepPriceVariationScreen(QWidget* parent = nullptr);

    enum Summary { Zone = 0, Market = 1, Representative = 2 };
    // The F2 list of representatives, of the user's companies.
    QString representativePickSql() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    QString conditions() const override;
    KeyName keyName(int summary, const QString& key, VariationRows mode) const override;
    void printFilters(Report& r) override;

private:
    CodeRange* zones_ = nullptr;
    CodeRange* markets_ = nullptr;
    CodeRange* reps_ = nullptr;
};

} // namespace kpx
