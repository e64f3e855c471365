#pragma once
// "Variação no preço/quantidade de venda anual": for one year, per product
// or per sales family, the smallest, mean and largest sold quantity or sale
// price over the chosen companies, families and products, and the
// variation from minimum to maximum; printout and export. The summary by
// product is the summary by family with its products.
#include "key_variation_screen.h"

namespace kpx {

class FamilyPriceVariationScreen : public KeyVariationScreen {
    Q_OBJECT
public:
    explicit FamilyPriceVariationScreen(QWidget* parent = nullptr);

    enum Summary { Family = 0, Product = 1 };
    bool products() const override { return summaryKind() == Product; }

    QString familyPickSql() const { return picks_.familyPickSql(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    QString conditions() const override;
    KeyName keyName(int summary, const QString& key, VariationRows mode) const override;
    // A row per family, or per family and product over its companies.
    VariationRows rowMode() const override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    CodeRange* families_ = nullptr;
};

} // namespace kpx
