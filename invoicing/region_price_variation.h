#pragma once
// "Variação no preço/quantidade de venda anual" by state, market or
// customer: for one year, per state (UF), market or customer, and per
// product when "Produtos" is ticked, the smallest, mean and largest sold
// quantity or sale price over the chosen companies, and the variation from
// minimum to maximum; printout and export.
#include "key_variation_screen.h"

namespace kpx {

class RegionPriceVariationScreen : public KeyVariationScreen {
    Q_OBJECT
public:
    explicit RegionPriceVariationScreen(QWidget* parent = nullptr);

    enum Summary { State = 0, Market = 1, Customer = 2 };

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    QString conditions() const override;
    KeyName keyName(int summary, const QString& key, VariationRows mode) const override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    CodeRange* states_ = nullptr;
    CodeRange* markets_ = nullptr;
    PartnerRange customers_;
};

} // namespace kpx
