#pragma once
// "Variação no preço/quantidade de venda anual" by key: for one year, per
// key of the chosen summary ("Resumo": a zone, a state, a market, a
// representative, a customer ...), and per product when "Produtos" is
// ticked, the smallest, mean and largest sold quantity or sale price
// ("Detalhe") over the chosen companies, and the variation from minimum to
// maximum; printout and export.
//
// The statement gives one record per key, product and company; the rows
// are one per record (products of one company), one per key and product
// (products of several companies) or one per key (no products).
//
// A screen declares its boxes in order: addYearAndCompanies(), its own
// ranges, then addProductsAndOptions() with its summary options; it spells
// its statements' conditions and names its keys.
#include <vector>

#include "price_variation.h"
#include "query_screen.h"
#include "row_names.h"

class QCheckBox;

namespace kpx {

class HeadingSort;

class KeyVariationScreen : public QueryScreen {
    Q_OBJECT
public:
    int summaryKind() const { return summary_->index(); }
    bool price() const { return detail_->index() == 1; }
    // Whether the rows are per product (the "Produtos" box).
    virtual bool products() const;
    HeadingSort* headingSort() const { return sort_; }
    // The companies the existence check found in the last run.
    int companies() const { return companies_count_; }

    QString companiesSql() const;
    QString mainSql() const;
    // The F2 lists over the companies typed (the year "0000" left out), of
    // the user's companies.
    QString companyPickSql() const { return picks_.companyPickSql(); }
    QString productPickSql() const { return picks_.productPickSql(); }
    QString yearPickSql() const { return picks_.yearPickSql(); }

    void printBody(Report& r) override;

protected:
    // What one "Resumo" option reads and shows.
    struct KeySummary {
        // Its key columns in the view: one, or a kind and a code (the key
        // then reads "K-CODE").
        QStringList columns;
        QString heading;       // the grid's key heading
        QString units;         // the totals' count without products (" Mercados")
        QString printHeading;  // the report's key heading
        QString title;         // the report title's " - RESUMO POR ..."
    };
    // `printProductCol`: where the report's product column starts.
    KeyVariationScreen(const QString& formName, const QString& menuName, const QString& view,
                       std::vector<KeySummary> summaries, int printProductCol, QWidget* parent);

    // "Ano" and the company range (`guardCompanies`: its boxes refuse the
    // focus while a query runs).
    void addYearAndCompanies(bool guardCompanies = true);
    // The product range, the options "Resumo" (`summary`) and "Detalhe",
    // "Produtos", and the layout's end.
    void addProductsAndOptions(const OptionSpec& summary);
    // The product range and "Detalhe" as addProductsAndOptions declares them
    // (the products' pick list reads the company range as the boxes hold it).
    CodeRangeSpec productRangeSpec() const;
    static OptionSpec detailOptionSpec();
    // The market range of the variations by region and by representative:
    // the checked market range with their own hint and message.
    static CodeRangeSpec marketRangeSpec();
    // Their summary by market.
    static KeySummary marketSummary();
    // The layout's end, after a screen's own boxes and options.
    void finishVariationLayout();
    // How the records become rows.
    virtual VariationRows rowMode() const;
    // The conditions of the statements, from " WHERE ".
    virtual QString conditions() const = 0;
    // How a key of `summary` on a row of `mode` is described: the kind of
    // name and the code named. The result's keys are named as one set.
    struct KeyName {
        RowNames::Named named;
        QString code;
    };
    virtual KeyName keyName(int summary, const QString& key, VariationRows mode) const = 0;

    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printHeadings(Report& r) override;

    YearBox* year_ = nullptr;
    CodeRange* companyRange_ = nullptr;
    CodeRange* products_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* detail_ = nullptr;
    QCheckBox* productsBox_ = nullptr;
    HeadingSort* sort_ = nullptr;
    VariationGrid variation_;
    VariationPicks picks_;
    int companies_count_ = 0;

private:
    const KeySummary& keySummary(int summary) const;

    std::vector<KeySummary> summaries_;
    int printProductCol_ = 12;
};

} // namespace kpx
