#pragma once
// The company pivots with a pair of columns per company (number of orders;
// value or quantity) and three totals (orders; value or quantity; per
// order): 2n + 5 columns for n companies, at most 10. Orders by market, by
// area and by order type are this one screen over their own view, ranges,
// summaries and captions (PairPivotSetup); each has a thin file of its own
// that only declares them.
//
// The customer coverage screens (CoverageScreen, coverage_screen.h) stand
// on the same engine: their column pairs are sales families or months.
//
// A run: the companies of the view within the filters (CompanyPivot), the
// main statement grouped by company and the summary's key (and group, in
// the two-level summaries), walked into rows, bold group rows, the
// companies' totals and the grand total (PivotWalk). Orders are counted
// per row and added up, never counted again. More than 10 companies: the
// first 10 are shown, the statement is kept to them and the user is told.
#include <QHash>
#include <functional>
#include <optional>
#include <vector>

#include "pivot_print.h"
#include "pivot_walk.h"
#include "query_screen.h"
#include "row_names.h"

namespace kpx {

// A summary: what a row stands for.
struct PairPivotMode {
    QString option;       // the option's caption ("Mercado")
    QString hint;         // its hint
    QString heading;      // row 0 of column 1 ("Mercado/Representante")
    QString keyColumn;    // the row's code in the view ("REPRESENTANTE")
    QString groupColumn;  // the group row's code (two-level summaries), else empty
    // The names of the rows and of the group rows (none: empty names).
    std::optional<RowNames::Named> keyName;
    std::optional<RowNames::Named> groupName;
    QString printSummary;  // " - RESUMO POR: MERCADO/REPRESENTANTE"
};

// A code range of the screen, the view's column it keeps, and its item on
// the report's filter line.
struct PairPivotRange {
    CodeRangeSpec spec;
    QString column;        // "MERCADO"; the company range is "EMPRESA"
    int printColumn = 0;   // 1-based
    QString printCaption;  // "MERCADO DE: "
};

// The representatives' short names (the summaries by representative), and
// the names of a kind without a mode.
RowNames::Named RepresentativeShortNames();
RowNames::Named NamesOf(RowNames::Kind kind);
// The summary by representative of the order pivots by area and market.
PairPivotMode RepresentativeSummary();

struct PairPivotSetup {
    QueryScreen::Setup screen;
    QString view;                 // "VIEWPVMERCREPRE"
    QString gridHint;
    // "Data" options: frame, default (0 registration, 1 forecast), and
    // whether the date boxes' hints follow the choice (else always the
    // registration texts).
    QString dateFrame;
    int dateDefault = 1;
    bool dateHintsFollowKind = true;
    // "Detalhe" (quantities or values); without it, values only.
    bool detail = true;
    QString measureFrame;         // frame of "Total"/"Faturado"/"Saldo"
    QStringList valueHints{QString::fromUtf8("PV por Valor Total."), QString::fromUtf8("PV por Valor Faturado."),
                           QString::fromUtf8("PV por Saldo em Valor.")};  // hints of the three with values
    QStringList quantityHints{QString::fromUtf8("PV por Quantidade Total."), QString::fromUtf8("PV por Quantidade Faturada."),
                              QString::fromUtf8("PV por Saldo em Quantidade.")};  // ... with quantities
    QList<PairPivotRange> ranges; // in Enter-chain order, the company range among them
    std::vector<PairPivotMode> modes;
    int modeDefault = 2;
    // Row 0 over a company's second column (" " or empty).
    QString pairHeading;
    // The result grid's per-order heading with quantities (the totals grid
    // always shows "Qtd. Média Ped.").
    QString quantityAverageHeading = QString::fromUtf8("Qtd. Média Ped.");
    // The report.
    QString printTitle;           // "PREVISÃO DE VENDA POR MERCADO"
    int optionsColumn = 0;        // 0: the options follow the last filter item
    int netColumn = 0;
    int codeWidth = 10;
};

class CompanyPairPivotScreen : public QueryScreen {
    Q_OBJECT
public:
    int dateKind() const { return dateKind_->index(); }
    int detailKind() const { return detail_ ? detail_->index() : 1; }  // 0 quantities, 1 values
    int valueKind() const { return valueKind_->index(); }
    int summaryKind() const { return summary_->index(); }
    bool groupOnly() const { return companies_->checked() != 1; }
    bool net() const { return value_->checked() == 0; }
    const PairPivotMode& mode() const;
    const PairPivotSetup& pivotSetup() const { return pivotSetup_; }

    // The statements of a run (tests run them beside the screen).
    QString conditions() const;
    QString companyListSql() const;
    QString mainSql(const QString& companyBound = QString()) const;
    // The order list behind a result row.
    QString drillDownSql(int row) const;

protected:
    CompanyPairPivotScreen(const PairPivotSetup& setup, QWidget* parent);

    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    void drillDown(int row) override;

private:
    QString column(const QString& name) const { return pivotSetup_.view + QLatin1Char('.') + name; }
    QString dateColumn() const;
    void updateMeasureHints();
    void writeHeadings(FlexGrid* g, bool result);
    void writeFigures(FlexGrid* g, int row, const std::vector<PivotCell>& cells, const PivotCell& total, bool bold);
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, bool bold, const QString& measure);
    PairLayout printLayout() const;

    PairPivotSetup pivotSetup_;
    std::vector<CodeRange*> ranges_;  // as declared
    CodeRange* companyRange_ = nullptr;
    OptionGroup* dateKind_ = nullptr;
    OptionGroup* detail_ = nullptr;
    OptionGroup* valueKind_ = nullptr;
    OptionGroup* value_ = nullptr;
    OptionGroup* companies_ = nullptr;
    OptionGroup* summary_ = nullptr;

    CompanyPivot pivot_{2, 3};
    PivotWalk walk_;
};

} // namespace kpx
