#pragma once
// "Acompanhamento Faturamento x Cotas de Vendas por Representante": the
// value invoiced against the sales quota over a range of months, by zone of
// action, by representative, or by representative within each zone with a
// bold zone subtotal; the difference and the percentage reached; heading
// sort and chart (by zone or by representative), printout and export.
#include <array>

#include "query_screen.h"
#include "zone_rep_fold.h"

class QPushButton;

namespace kpx {

class HeadingSort;
class RankingChart;

// The sums of one key, zone or the whole: invoiced F and quota Q.
struct RepQuotaSums {
    Currency invoiced;
    Currency quota;
    RepQuotaSums& operator+=(const RepQuotaSums& o) {
        invoiced += o.invoiced;
        quota += o.quota;
        return *this;
    }
};

class RepQuotaInvoicingScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit RepQuotaInvoicingScreen(QWidget* parent = nullptr);

    enum Summary { Zone = 0, Representative = 1, ZoneRepresentative = 2 };
    int summaryKind() const { return summary_->index(); }
    HeadingSort* headingSort() const { return sort_; }
    QPushButton* cmdGrafPos() const { return graf_; }

    // The statements of a run (tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The percentage reached: F × 100 / Q (shown whole), 0 unless Q > 0.
    static Currency Reached(Currency invoiced, Currency quota);
    // The chart of the zones or representatives with a quota (null when it
    // refuses).
    RankingChart* showChart();

    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString conditions() const;
    // Columns 2 to 5 of a row and their plain copies 6 to 9.
    void writeFigures(FlexGrid* g, int row, const RepQuotaSums& s, bool bold);
    void writeRow(const QString& code, const QString& name, const RepQuotaSums& s, bool bold);
    QString printLine(FlexGrid* g, int row, bool totalsRow) const;

    CodeRange* companies_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* zones_ = nullptr;
    OptionGroup* summary_ = nullptr;
    QPushButton* graf_ = nullptr;
    HeadingSort* sort_ = nullptr;
    ZoneRepFold<RepQuotaSums> fold_;
};

} // namespace kpx
