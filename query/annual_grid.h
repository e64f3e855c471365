#pragma once
// The annual grid: a year's figures per row, month by month, followed by
// the year's total and its monthly average, on screen and on paper.
//
// Both grids have 16 columns: 0 "Código", 1 the level heading, 2 to 13 the
// months (GetMonthName: "Janeiro" to "Dezembro"), 14 "Total", 15 "Média";
// row 1 holds the unit ("Qtde." or "Valor") under the months and the total
// and "Mensal" under "Média". "Média" is the total divided by 12, or, in
// the server's current year, by the server's month (the total still holds
// every month, later planned months included). The option "Total" shows,
// with "Ano", only the code, the name, "Total" and "Média"; with "Mensal"
// every month, except in the server's current year the months after the
// server's month (their values still count in the totals).
//
// On paper, "Ano" prints one line per row (code in 16, " - ", name in 55,
// padded to 127, then total and average right in 14); "Mensal" the first 57
// characters of that label and every month column shown on screen, the
// total and the average, right in 14, seven to a line (57 + 7 x 14 = 155).
//
// The key/detail layout (rows of a key, e.g. a customer, and its detail, a
// family or an item): column 0 the key and its name, column 1 the detail
// and its description (or nothing: a key-only summary). "Ano" prints the
// key in 26, one blank and the detail in 72 (a key-only row its key whole),
// padded to 127, then total and average; "Mensal" the key in 26, a blank
// and the detail in 30, then January to July, and a second line at column
// 58 with August to December, total and average.
//
// Reading a main statement: one row per key and month ("xPeriodo" 'YYYYMM',
// the figure "QUANTIDADE"), ordered by key and month; `read` feeds it to a
// walk and closes it.
//
// A result grid may have more label columns than the totals grid's two
// (setLabelColumns: the state screen's state, family and product): its
// months, total and average then start that many columns later, while the
// totals grid keeps its 16 columns; the two grids' figure columns are
// paired and sized together.
//
// A grid may go without "Média" (setAverage(false): 15 columns, the total
// last, its heading set by setTotalHeading, e.g. "Total Geral"); the
// totals grid then has 15 columns too.
//
// Whole figures of their own may follow "Média" (setExtraColumns: e.g. the
// active and inactive customers of a region, "Clientes" over "Ativos" and
// "Inativos"), in both grids; each row and the totals give them.
//
// The keyed layout (AnnualLevels): one to three keys, a row per innermost
// key and a bold subtotal row after each group of an outer key. On paper
// (AnnualPrint) a row prints its key text from column 1; "Ano" the total
// and average (and the extra figures) right-aligned at the end of the
// line; "Mensal" January to July after the key, and August to December,
// total and average on a second line under them.
#include <QDate>
#include <QHash>
#include <QList>
#include <algorithm>
#include <utility>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "currency.h"
#include "database.h"
#include "family_walk.h"
#include "pivot_walk.h"
#include "row_names.h"
#include "query_filters.h"

class QWidget;

namespace kpx {

class FlexGrid;
class Report;
struct AnnualPrint;

// A grid cell's text without its surrounding blanks.
QString GridCellText(FlexGrid* g, int row, int col);

class AnnualGrid {
public:
    static constexpr int kCols = 16;
    static constexpr int kFirstMonth = 2;
    static constexpr int kTotal = 14;
    static constexpr int kAverage = 15;
    static constexpr int kLabelYear = 127;   // "Ano": the label's width
    static constexpr int kLabelMonths = 57;  // "Mensal": the label's width
    static constexpr int kField = 14;

    // The option "Total" ("optOpçãoEmp"): (0) "Ano", (1) "Mensal"; no hints.
    static OptionSpec totalOptionSpec();
    enum { Year = 0, Monthly = 1 };

    // The year box the annual screens start with ("txtEntregaInicial", F2 years).
    static YearBoxSpec yearBoxSpec();
    // "Resumo" hints of the family/product screens, worded for the measure:
    // (0) quantity shipped, (1) value invoiced.
    static QStringList familySummaryHints(int measure);
    // The same for any subjects: "Expedição resumida por <subject>." (0) or
    // "Faturamento resumido por <subject>." (1).
    static QStringList summaryHints(int measure, const QStringList& subjects);
    // Gives the option buttons of `group` the hints, in order.
    static void setOptionHints(OptionGroup& group, const QStringList& hints);

    // The result grid's label columns before the first month (2 unless set;
    // the totals grid always has two).
    void setLabelColumns(int n) { labels_ = n < 2 ? 2 : n; }
    int labelColumns() const { return labels_; }
    int cols() const { return labels_ + (average_ ? 14 : 13) + extraCount(); }
    int firstMonth() const { return labels_; }
    int totalCol() const { return labels_ + 12; }
    // -1 without "Média".
    int averageCol() const { return average_ ? labels_ + 13 : -1; }
    // The totals grid's columns: 16, or 15 without "Média" (and the extra ones).
    int totalsCols() const { return (average_ ? kCols : kCols - 1) + extraCount(); }
    // Whole figures after "Média": the headings of rows 0 and 1 of each.
    void setExtraColumns(const QList<std::pair<QString, QString>>& headings) { extras_ = headings; }
    int extraCount() const { return int(extras_.size()); }
    // The result grid's column of extra figure `i`; the totals grid's.
    int extraCol(int i) const { return labels_ + (average_ ? 14 : 13) + i; }
    int totalsExtraCol(int i) const { return (average_ ? kCols : kCols - 1) + i; }
    // Without "Média": the year's total is the last column.
    void setAverage(bool on) { average_ = on; }
    // The heading of the year's total ("Total" unless set).
    void setTotalHeading(const QString& heading) { totalHeading_ = heading; }
    // The result grid's column under which totals column `c` stands.
    int resultCol(int c) const { return c < kFirstMonth ? c : c + labels_ - kFirstMonth; }
    // SELECT of the F2 year list over a view's 'YYYYMM' column ANOMES: the
    // years of the companies the user may see, newest first.
    static QString yearPickSql(const QString& view);

    // The measure of the shipment/invoicing screens, "Detalhe"
    // ("optQuantidade"): (0) "Quantidade" shipped, (1) "Valor" invoiced.
    static OptionSpec measureOptionSpec(int defaultIndex, std::function<void(int)> onChoice);
    // The unit under a measure's figures: "Qtde. Exp." or "Valor Fat.".
    static QString measureUnit(int measure);
    // The family/item view of a measure: VIEWFTFAMILIAITEMEX or VIEWFTFAMILIAITEM.
    static QString measureView(int measure);
    // The grid's hint by measure (the expedition's or the invoicing's).
    static QString measureGridHint(int measure);
    // The filter pieces the annual screens share besides the state range
    // (CheckedStateRangeSpec): the municipality range (the cities of every
    // partner: the partner file holds no company) and the sales family range
    // with its pick list.
    static CodeRangeSpec townRangeSpec();
    static CodeRangeSpec salesFamilyRangeSpec();
    // "Resumo" ("optResumo") of the invoicing summaries: a caption each,
    // hinted "Faturamento resumido por <caption>.".
    static OptionSpec invoicedSummarySpec(const QStringList& captions, int defaultIndex);

    // SQL pieces over a view: the months of the year ("YYYY01" to
    // "YYYY12", opening the WHERE), a code range on a column, the join with
    // the user's company permissions, and the existence check (the
    // companies of the rows `from` and `conditions` give).
    static QString yearCondition(const QString& view, const QString& year);
    static QString rangeCondition(const QString& view, const QString& column, const CodeRange* range);
    static QString permissionCondition(const QString& view);
    static QString companiesSql(const QString& view, const QString& from, const QString& conditions);
    // The F2 list of the partners (of kind `kind`: 'C' customers, 'R'
    // representatives) of a view's column `codeColumn`, its kind in
    // `kindColumn`, with their short names, of the companies the user may see.
    static QString partnerPickSql(const QString& view, const QString& codeColumn, const QString& kindColumn,
                                  const QString& kind);

    // A new query of the year "YYYY" on the server's date `today`.
    void start(const QString& year, const QDate& today);
    const QString& year() const { return year_; }
    const QDate& today() const { return today_; }
    bool currentYear() const { return year_.toInt() == today_.year(); }
    // The divisor of "Média": the server's month in its current year, else 12.
    int divisor() const { return currentYear() ? today_.month() : 12; }
    Currency average(const Currency& total) const;

    // With false, "Mensal" shows every month also in the server's current
    // year (the divisor of "Média" still follows the server's month).
    void setHideLaterMonths(bool hide) { hideLaterMonths_ = hide; }

    // The result grid's two heading rows, on a grid reset to 16 columns of
    // width 0; the cells widen their columns to their texts. Column 0's
    // heading is "Código" unless `codeHeading` is given.
    void writeHeadings(FlexGrid* g, QWidget* form, const QString& levelHeading, const QString& unit,
                       const QString& codeHeading = QString()) const;
    // The same with a heading per label column (labelColumns() of them; a
    // null one is left empty and does not size its column).
    void writeHeadings(FlexGrid* g, QWidget* form, const QStringList& labelHeadings, const QString& unit) const;
    // A row of twelve month values and their total (bold: a group's row);
    // `nameMeasured`, when given, sizes the name's column instead of the name.
    int writeRow(FlexGrid* g, QWidget* form, const QString& code, const QString& name,
                 const std::vector<Currency>& months, const Currency& total, bool bold = false,
                 const QString& nameMeasured = QString()) const;
    // What a product's label column is sized by with the months shown: its
    // code, "-" and room for 28 wide letters (longer descriptions are cut).
    static QString productMeasure(const QString& code) {
        return code + QLatin1Char('-') + QString(28, QLatin1Char('X'));
    }
    // The name of a row writeRow wrote with an empty name, written as
    // writeRow writes it (for names read once every row is in).
    void writeName(FlexGrid* g, QWidget* form, int row, const QString& name, bool bold = false) const;
    // The same with a text per label column; `measured` (where not null)
    // sizes a label's column instead of its text. A bold row is bold in its
    // first two label columns and its figures (a third label column, the
    // product of a subtotal row, stays plain). `extra`: the row's extra
    // figures (missing ones 0).
    int writeRow(FlexGrid* g, QWidget* form, const QStringList& labels, const std::vector<Currency>& months,
                 const Currency& total, bool bold, const QStringList& measured,
                 const std::vector<qint64>& extra = {}) const;
    // Walks a main statement: `keys` hands each record's keys to the walk,
    // its figure is added to the record's month (read from `periodColumn`,
    // 'YYYYMM'); the last rows are written.
    static void read(Recordset& rs, BasicPivotWalk<Currency>& walk, const std::function<void(const Recordset&)>& keys,
                     const QString& periodColumn = QStringLiteral("xPeriodo"));
    // The family/product screens: the headings, then a row per family or
    // product (a bold one per family over its products), names by the
    // family kind (abbreviated), read from the main statement's result `rs`.
    void fillFamilies(FlexGrid* g, QWidget* form, const QString& unit, FamilyWalk<Currency>& walk, const FamilyKind& kind,
                      int summary, Recordset rs) const;
    // The totals grid: its heading rows and "Total Geral" with the month
    // totals, the grand total and its average (widths from the result grid).
    void writeTotals(FlexGrid* t, FlexGrid* g, QWidget* form, const QString& unit,
                     const std::vector<Currency>& months, const Currency& total,
                     const std::vector<qint64>& extra = {}) const;
    // After the query: each column takes the wider of its two widths in
    // both grids; then the columns the "Total" choice hides get width 0.
    // Columns before `fromCol` keep their own widths.
    void showColumns(FlexGrid* g, FlexGrid* t, int totalChoice, int fromCol = 0) const;
    // True when the "Total" choice hides month `m` (1 to 12).
    bool monthHidden(int m, int totalChoice) const;
    // The fixed columns once the grids show: the labels, and with "Ano" the
    // hidden months, stay while the figures scroll.
    void fixColumns(FlexGrid* g, FlexGrid* t, int totalChoice) const;

    // The keyed layout's report (see AnnualPrint): the lines of a row of
    // the result grid `g` or of the totals grid (totalsRow), the column
    // headings, and the body: the rows ("Ano": one line, a page first when
    // 3 more lines would reach the foot; "Mensal": two, 4), bold rows
    // between empty lines, then the totals grid's rows in bold.
    QStringList printLines(const AnnualPrint& p, FlexGrid* g, int row, bool totalsRow, int totalChoice) const;
    void printHeadings(Report& r, const AnnualPrint& p, FlexGrid* g, int totalChoice) const;
    void printBody(Report& r, const AnnualPrint& p, FlexGrid* g, FlexGrid* t, int totalChoice) const;

    // The printed lines of a row of `g` (totalsRow: the totals grid's row).
    static QStringList PrintLines(FlexGrid* g, int row, bool totalsRow, int totalChoice);
    // The body of that layout: the rows of `g`, then the totals grid's.
    static void PrintBody(Report& r, FlexGrid* g, FlexGrid* t, int totalChoice, bool blankBeforeTotals);
    // The column headings of the report, from the result grid's heading rows.
    static void PrintHeadings(Report& r, FlexGrid* g, int totalChoice);
    // The key/detail layout's lines and headings (keyOnly: no detail column).
    static QStringList PrintKeyDetailLines(FlexGrid* g, int row, bool totalsRow, int totalChoice, bool keyOnly);
    static void PrintKeyDetailHeadings(Report& r, FlexGrid* g, int totalChoice, bool keyOnly);
    // The key/detail report's body: the rows of `g` ("Ano": one line each, a
    // page first when 3 more lines would reach the foot; "Mensal": two, 4;
    // a row without its cells is left out), bold rows between empty lines,
    // an empty line, then the rows of the totals grid `t` in bold (after a
    // page break among them, in bold again only with totalsBoldAfterBreak).
    static void PrintKeyDetailBody(Report& r, FlexGrid* g, FlexGrid* t, int totalChoice, bool keyOnly,
                                   bool totalsBoldAfterBreak = true);

private:
    // writeRow's work over `labelCount` label texts and `measuredCount`
    // measures (where not null), as arrays: no lists made for them.
    int writeRowOf(FlexGrid* g, QWidget* form, const QString* labels, qsizetype labelCount, const QString* measured,
                   qsizetype measuredCount, const std::vector<Currency>& months, const Currency& total, bool bold,
                   const std::vector<qint64>& extra) const;
    QString year_;
    QDate today_;
    bool hideLaterMonths_ = true;
    int labels_ = 2;
    bool average_ = true;
    QString totalHeading_ = QStringLiteral("Total");
    QList<std::pair<QString, QString>> extras_;
};

// The printed layout of a keyed table: the key text of a row from column
// 1, then its figures, each right-aligned in its field.
struct AnnualPrint {
    // The key text of a result row, or (heading) of a heading row.
    std::function<QString(FlexGrid* g, int row, bool heading)> key;
    int yearField = 14;   // "Ano": the total and the average
    int extraField = 9;   // "Ano": each extra figure
    int monthField = 14;  // "Mensal": every figure, seven to a line
    // The totals grid's label: its column, and its width with "Ano" (with
    // "Mensal" it fills the key's width).
    int totalsLabelCol = 1;
    int totalsLabelYear = 30;
    // An empty line before the totals (a page first when it would reach the foot).
    bool blankBeforeTotals = true;
    // After a page break among the totals they go on in bold (else in the
    // page's normal weight).
    bool totalsBoldAfterBreak = true;
};

// The yearly table of one to three keys ("xParam", "xParam1", "xParam2",
// outermost first; one record per keys and month, in their order): a row
// per innermost key and, for each outer key, a bold subtotal row after
// the rows of its group (the innermost group first). The screen names the
// keys: `labels` gives the label columns of a detail row (all the keys) or
// of a subtotal row (the keys of its group; none: the totals); `extras`
// the extra figures of each (e.g. customer counts).
class AnnualLevels {
public:
    using Keys = QStringList;
    // The statement's keys (1 to 3).
    void setKeys(int n) { keys_ = std::clamp(n, 1, 3); }
    int keys() const { return keys_; }
    std::function<QStringList(const Keys&)> labels;
    // Texts that size a detail row's label columns instead of its labels (null: the label).
    std::function<QStringList(const Keys&)> measured;
    std::function<std::vector<qint64>(const Keys&)> extras;
    // Key `laterKey` of a detail row (-1: none) is labelled "key-name" once
    // every row is in, its name read with the others of its kind as one
    // set; `laterNamed` gives a key's kind of name and the code named. Its
    // label column holds what `labels` gives until then.
    int laterKey = -1;
    std::function<std::pair<RowNames::Named, QString>(const QString&)> laterNamed;
    // How the statement's key `i` (0 outermost) is read (default: as read).
    std::function<QString(const Recordset&, int)> readKey;
    // A readKey: the first key as read, the others without their surrounding blanks.
    static QString innerKeysTrimmed(const Recordset& r, int i);

    void fill(const AnnualGrid& a, FlexGrid* g, QWidget* form, Recordset& rs);
    // The totals grid ("Total Geral" in column 1, the grand extras).
    void writeTotals(const AnnualGrid& a, FlexGrid* t, FlexGrid* g, QWidget* form, const QString& unit) const;

    BasicPivotWalk<Currency> walk;

private:
    Keys rowKeys() const;
    Keys groupKeys(int level) const;
    int keys_ = 1;
};

// The yearly summaries of a key (a customer, a representative...) alone,
// or with its sales families or products under it and a bold line per key:
// the walk over the main statement (keys "xParam", or "xParam1" and
// "xParam" with details), the rows, the totals and the shown columns.
// Names are looked up once per code and run.
class AnnualKeyDetail {
public:
    enum { KeyOnly = 0, Families = 1, Products = 2 };
    // keyName: the name of a (trimmed) key code.
    explicit AnnualKeyDetail(std::function<QString(const QString&)> keyName) : keyName_(std::move(keyName)) {}

    // The rows of `summary` (KeyOnly, Families, Products); with "Mensal" (or
    // always, with productWidthAlways) a product's column keeps its width:
    // the code, "-" and 28 characters of description.
    void fill(const AnnualGrid& a, FlexGrid* g, QWidget* form, Recordset& rs, int summary, int totalChoice);
    // The totals grid; a key-only summary puts "Total Geral" under the keys.
    void writeTotals(const AnnualGrid& a, FlexGrid* t, FlexGrid* g, QWidget* form, const QString& unit,
                     int summary) const;
    // The columns after the query (a key-only summary hides the detail).
    void showColumns(const AnnualGrid& a, FlexGrid* g, FlexGrid* t, int totalChoice, int summary) const;
    // The main statement's detail column over `view` (a family or an item
    // as xParam1) and its month, after the key's column.
    static QString detailSelect(const QString& view, int summary);
    // The GROUP BY's detail and month, after the key's, and the ORDER BY.
    static QString detailGroupOrder(const QString& view, int summary);

    // The keys are named as `kind` (in `mode`, partners of `partnerKind`):
    // fill() then writes the rows first and names their keys and details
    // afterwards, each kind read as one set, instead of one look-up per key.
    void nameKeysAs(RowNames::Kind kind, NameMode mode, const QString& partnerKind = QString()) {
        keyKind_ = kind;
        keyMode_ = mode;
        keyPartnerKind_ = partnerKind;
        keyKindSet_ = true;
    }

    BasicPivotWalk<Currency> walk;
    bool productWidthAlways = false;

private:
    void fillNamedLater(const AnnualGrid& a, FlexGrid* g, QWidget* form, Recordset& rs, int summary, int totalChoice);
    // Hands each record's key (and detail) to the walk.
    std::function<void(const Recordset&)> keyReader(bool keyOnly);
    RowNames::Kind keyKind_ = RowNames::Kind::Partner;
    NameMode keyMode_ = NameMode::Short;
    QString keyPartnerKind_;
    bool keyKindSet_ = false;
    QString keyLabel(const QString& key);
    QString detailLabel(const QString& detail, int summary);

    std::function<QString(const QString&)> keyName_;
    QString lastKey_, lastLabel_;
    QHash<QString, QString> details_;
};

} // namespace kpx
