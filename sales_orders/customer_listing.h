#pragma once
// "Previsão de Vendas por Cliente\Representante": the item lines of the
// sales orders of a period, grouped by customer, by representative or by
// customer and representative, with subtotals per order, per
// representative and per group, and the listing's totals.
#include <QHash>
#include <vector>

#include "query_screen.h"
#include "row_names.h"

namespace kpx {

class FillWidths;

// The running sums of one level of the listing (order, representative,
// group, whole listing).
struct ListingLevel {
    Currency quantity, unitSum, discount, value;
    qint64 items = 0;
    qint64 orders = 0;
    void add(const ListingLevel& o) {  // the sums and item count of a finished lower level
        quantity += o.quantity;
        unitSum += o.unitSum;
        discount += o.discount;
        value += o.value;
    }
    void clear() { *this = {}; }
    // The mean unit price of the item lines (unweighted).
    Currency unitMean() const { return items == 0 ? Currency() : unitSum / items; }
    // Discount sum over unit-price sum, in per cent (0 when no price).
    double discountPercent() const { return unitSum.isZero() ? 0.0 : discount.toDouble() * 100.0 / unitSum.toDouble(); }
};

// The texts of a listing's figures.
QString ListingQuantity(Currency v);                        // "##,###,##0.000"
QString ListingMoney(Currency v);                           // "##,###,##0.00"
// "n,nn %"; a zero is "0 %" in the result grid (`totalsLine` false) and
// "0,00 %" in the totals line.
QString ListingPercent(double percent, bool totalsLine);

class CustomerListingScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit CustomerListingScreen(QWidget* parent = nullptr);

    int dateKind() const { return dateKind_->index(); }      // 0 registration, 1 forecast
    int valueKind() const { return valueKind_->index(); }    // 0 total, 1 invoiced, 2 balance
    int summaryKind() const { return summary_->index(); }    // 0 customer, 1 representative, 2 both
    bool net() const { return value_->checked() != 1; }

    // The statements of a run.
    QString existenceSql() const;
    QString mainSql() const;
    // The customer key as the server builds it (kind followed by code).
    static QString customerExpression(const QString& databaseKind);

    // The listing's totals after a run.
    const ListingLevel& listing() const { return listing_; }

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString conditions() const;
    void put(int row, int col, QAnyStringView text, int alignment, QAnyStringView sample, bool bold = false);
    void writeFigures(int row, const ListingLevel& level, bool subtotal);
    // A name cell written once the rows are in: the names of each kind are
    // read then as one set. A cell holds its key as its place among the
    // distinct keys of its kind (a listing names a few hundred keys in tens
    // of thousands of cells).
    enum class NameOf : unsigned char { Customer, Representative, Item, Company };
    static constexpr int kNameKinds = 4;
    struct NameCell {
        int row;
        int key;  // in keys_[kind]
        unsigned char col;
        NameOf kind;
        bool bold;
        bool total;  // "Total em: " before the name
    };
    // The distinct keys of one kind, in the order the cells first name them.
    struct NameKeys {
        QStringList keys;
        QHash<QString, int> at;
        int last = -1;  // the key named last: rows name the same one in turn
        int of(const QString& key);
        void clear() { keys.clear(), at.clear(), last = -1; }
    };
    void nameCell(int row, int col, NameOf kind, const QString& key, bool bold, bool total);
    void writeHeading(const QString& key, NameOf kind);
    void writeTotal(const QString& key, NameOf kind, const ListingLevel& level);
    void writeNames();

    CodeRange* companies_ = nullptr;
    CodeRange* kinds_ = nullptr;
    CodeRange* customers_ = nullptr;
    CodeRange* reps_ = nullptr;
    OptionGroup* dateKind_ = nullptr;
    OptionGroup* valueKind_ = nullptr;
    OptionGroup* value_ = nullptr;
    OptionGroup* summary_ = nullptr;

    // One run's working values.
    ListingLevel listing_;
    std::vector<NameCell> nameCells_;
    NameKeys keys_[kNameKinds];  // by NameOf
    // The column widths of the fill under way: a text is measured only
    // when its characters side by side could pass its column's widest.
    FillWidths* widths_ = nullptr;
};

} // namespace kpx
