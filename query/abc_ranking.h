#pragma once
// The ABC ranking: the invoiced value of a period per group (a family, a
// product, a representative, a customer), its monthly mean and its share
// of the whole, ranked by descending share. One engine for every ranking
// screen: the period options and their months, the result and totals
// grids, the heading-click sort, the hand-over to the ranking chart and the
// printed body.
//
// Result grid, 7 columns, one heading row: 0 the group ("code-description"),
// 1 "Total no Período (R$)", 2 "Média no Período (R$)", 3 "Participação"
// (" %"), and, of width 0, their plain values 4 to 6 (the sort keys of 1 to
// 3; 6 is the share the chart reads). Totals grid: the heading row and
// "Total Geral" with the whole and its mean.
//
//   AbcRanking abc;                                          // listKeys:
//   Currency total = AbcRanking::readTotal(totalSql);        // "TOTALFAT"
//   abc.start(grid(), this, u8("Família de Vendas"), period.months, total);
//   abc.fill(grid(), this, mainSql, nameOf);                 // fillResult
//   abc.writeTotals(totals(), grid(), this);                 // fillTotals
//   AbcRanking::rank(grid());                                // showResult
// (fill() runs the statement of the groups, "xParam" and "QUANTIDADE",
// and adds a row "code-name" per group; addRow() adds one by hand.)
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "currency.h"
#include "query_filters.h"
#include "row_names.h"

class QWidget;

namespace kpx {

class FlexGrid;
class HeadingSort;
class Report;

// The period of a ranking, counted in whole months from the server's date.
struct AbcPeriod {
    enum Option { CurrentYear, CurrentMonth, Last12, Last6, Last3, PreviousMonth };
    QDate first;      // first day of the first month
    QDate last;       // first day of the last month
    int months = 1;   // the divisor of every mean

    // "Ult." periods end with the month before the server's.
    static AbcPeriod of(int option, const QDate& today);
    QString firstMonth() const { return first.toString(QStringLiteral("yyyyMM")); }  // 'YYYYMM'
    QString lastMonth() const { return last.toString(QStringLiteral("yyyyMM")); }
    // 'MMYYYY', as the report header formats it ("MM/YYYY").
    QString firstMMYYYY() const { return first.toString(QStringLiteral("MMyyyy")); }
    // The report header's period: "- NO MÊS ATUAL (MM/YYYY" for the current
    // month (no closing parenthesis), else "- DE MM/YYYY ATÉ MM/YYYY"; the
    // months in `monthFormat` ("M/yyyy": May 2024 prints 5/2024). Reports
    // that word it otherwise give their own lead texts.
    QString printText(bool currentMonth, const QString& monthFormat = QStringLiteral("MM/yyyy"),
                      const QString& currentLead = QString::fromUtf8("- NO MÊS ATUAL ("),
                      const QString& rangeLead = QStringLiteral("- DE ")) const;
};

// The texts of a ranking's value columns: the headings of columns 1 and 2
// (also the totals grid's), and the format of the hidden values 4 and 5.
struct AbcColumns {
    QString total = QString::fromUtf8("Total no Período (R$)");
    QString mean = QString::fromUtf8("Média no Período (R$)");
    QString keyFormat = QStringLiteral("#######0");
};

class AbcRanking {
public:
    enum { kLabel = 0, kTotal = 1, kMean = 2, kShare = 3, kTotalKey = 4, kMeanKey = 5, kShareKey = 6, kCols = 7 };

    // The option group "Período" ("optOpçãoEmp") with its six periods;
    // `hints` one per period (empty: the invoicing hints).
    static OptionSpec periodOptionSpec(const QStringList& hints = {});

    // A new ranking on a grid: 7 columns of width 0, the heading row.
    void start(FlexGrid* g, QWidget* form, const QString& heading, int months, Currency total,
               const AbcColumns& columns = {});
    // One group's row (the grid widens its visible columns to the texts);
    // its mean over the period's months, or the one given (e.g. per
    // installment).
    int addRow(FlexGrid* g, QWidget* form, const QString& label, Currency value);
    int addRow(FlexGrid* g, QWidget* form, const QString& label, Currency value, Currency mean);
    // The whole of the period: column "TOTALFAT" of the statement's first
    // row (0 when there is none or it is null).
    static Currency readTotal(const QString& sql);
    // The groups of `sql` (code "xParam", value "QUANTIDADE") in the order
    // read, each as the row "code-name" (the code right-trimmed; another
    // `separator`, e.g. " - ", between them).
    void fill(FlexGrid* g, QWidget* form, const QString& sql, const std::function<QString(const QString&)>& nameOf,
              const QString& separator = QStringLiteral("-"));
    // The same, the names of every group read as one set.
    void fill(FlexGrid* g, QWidget* form, const QString& sql, const RowNames::Named& names,
              const QString& separator = QStringLiteral("-"));
    // The totals grid: heading row and "Total Geral" (widths from `g`),
    // with the whole's mean over the months or the one given.
    void writeTotals(FlexGrid* t, FlexGrid* g, QWidget* form) const;
    void writeTotals(FlexGrid* t, FlexGrid* g, QWidget* form, Currency mean) const;

    Currency total() const { return total_; }
    int months() const { return months_; }
    const QString& heading() const { return heading_; }
    double share(Currency value) const;
    Currency mean(Currency value) const { return value / int64_t(months_ > 0 ? months_ : 1); }

    // The data rows by descending share, the selected column back on 0.
    static void rank(FlexGrid* g);
    // The heading-click sort of row 0: column 0 as text (`genericLabel`:
    // labels that read as numbers as numbers, others as text), 1 to 3 by
    // 4 to 6.
    static void addSortRules(HeadingSort& s, bool genericLabel = false);

    // The report body: every data row in the grid's order (the label in 1,
    // the three values right-aligned at 111, 128 and 144), an empty line
    // after each; then the totals grid's row in upper case. A page break
    // when counter + 2 (the totals: + 1) reaches the page.
    static void printBody(Report& r, FlexGrid* g, FlexGrid* t);
    // The report's column headings: the group's heading at 1, the values'
    // at 110 (ending at 125, 142 and 155).
    static void printHeadings(Report& r, const QString& heading,
                              const QString& values = QString::fromUtf8("TOTAL NO PERÍODO MÉDIA NO PERÍODO PARTICIPAÇÃO"));

private:
    AbcColumns columns_;
    QString heading_;
    int months_ = 1;
    Currency total_;
};

} // namespace kpx
