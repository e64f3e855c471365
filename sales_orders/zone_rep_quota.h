#pragma once
// What the zone / representative screens against quotas share: the ranges
// of company, representative and zone (checked in that order: representative,
// company, zone), the options "Resumo" and "Data Prev. Vendas", the result
// grid of code, name, figures and their hidden sort copies, the heading sort
// (none in "Zona/Representante"), the fold of the statement's rows into key
// rows and bold zone subtotals, and the two-line printed rows.
#include <array>
#include <functional>

#include "heading_sort.h"
#include "query_screen.h"
#include "zone_rep_fold.h"

namespace kpx {

class Recordset;

// The sums of one key, zone or the whole result (each screen names its own).
struct QuotaSums {
    std::array<Currency, 5> v{};
    Currency& operator[](size_t i) { return v[i]; }
    const Currency& operator[](size_t i) const { return v[i]; }
    QuotaSums& operator+=(const QuotaSums& o) {
        for (size_t i = 0; i < v.size(); ++i) v[i] += o.v[i];
        return *this;
    }
};

class ZoneRepQuotaScreen : public QueryScreen {
    Q_OBJECT
public:
    int summaryKind() const { return summary_->index(); }  // 0 zone, 1 representative, 2 both
    int dateKind() const { return dateKind_->index(); }    // 0 registration, 1 forecast

    // The printed lines of a grid row (totalsRow: the totals grid's).
    virtual QStringList printLines(FlexGrid* g, int row, bool totalsRow) const = 0;
    // The report's rows and totals (public: the paging is tested on its own).
    void printBody(Report& r) override;

    // The pick lists that follow the date option (read when F2 is pressed).
    virtual QString repPickSql() const = 0;
    virtual QString periodPickSql(bool initial) const {
        Q_UNUSED(initial);
        return QString();
    }

    // The statements of a run (tests run them beside the screen): any row
    // of the first says there is information; the second gives the sums.
    virtual QString existenceSql() const = 0;
    virtual QString mainSql() const = 0;

protected:
    struct Config {
        DateRangeSpec dates;
        QStringList summaryHints;
        int dateDefault = 0;
        QStringList dateHints;
        QString gridHint;
        int figures = 8;  // figure columns from column 2; their sort copies follow
    };
    // The screen's names and title; the grid has one heading row and the
    // printout a header of ten lines.
    ZoneRepQuotaScreen(const Setup& setup, const Config& config, QWidget* parent);
    int listKeys() override;
    void showResult() override;

    // The figures shown for a key's, a zone's or the whole result's sums.
    virtual std::vector<Currency> values(const QuotaSums& s) const = 0;
    // The result grid: row 0 with `headings`, then the main statement's
    // rows (xParam the key, xParam1 the zone in "Zona/Representante"), each
    // read by `sums`, folded into key rows and bold zone subtotals.
    void fillFolded(const QStringList& headings, const std::vector<bool>& percent,
                    const std::function<QuotaSums(const Recordset&)>& sums);

    // The result grid's columns: code, name, the figures, their copies.
    int figures() const { return figures_; }
    int resultCols() const { return 2 + 2 * figures_; }
    // Row 0 of the result grid: "Código", the summary's caption, `headings`.
    void startGrid(const QStringList& headings, int headingAlignment);
    // A key row or a zone subtotal (bold, measured wider), with the figures
    // shown ("##,###,##0", " %" after the percentages) and their plain copies.
    int writeRow(const QString& code, const QString& name, const std::vector<Currency>& values,
                 const std::vector<bool>& percent, bool bold);
    // The figure columns of a row (shown texts and copies) in `g`.
    void writeFigures(FlexGrid* g, int row, const std::vector<Currency>& values, const std::vector<bool>& percent,
                      bool bold, bool copies);
    // The totals grid: row 0 headings (columns 0 and 1 empty), row 1 " "
    // or "" and "Total Geral".
    void startTotals(const QStringList& headings, const QString& firstCell);

    // The report's texts: the summary's heading ("ZONA DE ATUAÇÃO", ...).
    QString summaryHeading() const;
    // A box's digits as a number in a pattern of '#' ("##/####": 012025
    // prints 1/2025).
    static QString DigitsAs(const QString& digits, const QString& pattern);

    CodeRange* companies_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* zones_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* dateKind_ = nullptr;
    HeadingSort* sort_ = nullptr;
    ZoneRepFold<QuotaSums> fold_;

private:
    int figures_ = 8;
};

} // namespace kpx
