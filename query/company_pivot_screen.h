#pragma once
// The company pivots with a pair of columns per company (number of orders;
// value or quantity) and three totals (orders; value or quantity; per
// order): 2n + 5 columns for n companies, at most 10. Orders by market, by
// area and by order type are this one screen over their own view, ranges,
// summaries and captions (PairPivotSetup); each has a thin file of its own
// that only declares them.
//
// The customer coverage screens (CoverageScreen, below) stand on the same
// engine: their column pairs are sales families or months.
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
    bool zeroFill = false; // codes zero-filled on the left (representatives)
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

// ---------------------------------------------------------------------------
// The customer coverage screens ("Performance por Zona/Representante x
// Família" and "... no Período"): per zone of action, or per representative
// within each zone followed by the zone's bold subtotal, a pair of columns
// per slot (a sales family, or a month of the period; at most 119, the
// lowest codes, and the user is told): the customers served in it ("Nº
// Clientes") and their share ("%": of the row's served customers per
// family, of its active customers per month); then "Clientes" "Ativos",
// "Inativos", "Atendidos" and the coverage "%" (served against active);
// "Total Geral" in the totals grid. "Geral" hides the pairs; the other
// choice merges each slot's heading over its pair and "Clientes" over its
// three columns. Printout (a 29-character key, pairs of 12 + 9 characters,
// six to a line, never past a page foot) and export. The counts come from
// CustomerCoverage: a few grouped statements a run.
struct CoverageSetup {
    QueryScreen::Setup screen;
    // The slots are the sales families (with the family range); else the
    // months of the period.
    bool families = true;
};

class CoverageScreen : public QueryScreen {
    Q_OBJECT
public:
    static constexpr int kMaxSlots = 119;
    enum Summary { SummaryZone = 0, SummaryRepresentative = 1 };

    int summaryKind() const { return summary_->index(); }
    // "Família" / "Meses": the slots' pairs are shown.
    bool slotColumns() const { return total_->checked() == 1; }
    bool families() const { return coverageSetup_.families; }
    const CompanyPivot& pivot() const { return pivot_; }
    const CustomerCoverage& coverage() const { return coverage_; }
    // The filters as the boxes hold them after the checks of "Consultar".
    CoverageFilter filter() const;

    // One count as a statement of its own, on the filters of the last run
    // (the run reads the same figures from the coverage's grouped
    // statements). A count that fails raises its error.
    qint64 countActiveCustomers(PortfolioOf of, const QString& rep, const QString& zone, CustomerStatus status) const;
    qint64 countServedCustomers(ServedBy by, const QString& key, const QString& zone) const;
    // The statements of the last run, in the order it ran them.
    QStringList runStatements() const;

    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    // The printed lines of a row of either grid.
    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;

protected:
    CoverageScreen(const CoverageSetup& setup, QWidget* parent);

    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    struct Counts {
        qint64 active = 0, inactive = 0, served = 0;
    };
    void writeHeadings(FlexGrid* g, bool result);
    void writeFigures(FlexGrid* g, int row, const std::vector<qint64>& cells, const Counts& c, bool bold);

    CoverageSetup coverageSetup_;
    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* familyRange_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* total_ = nullptr;

    CompanyPivot pivot_{2, 4, FamilySlots(kMaxSlots)};
    CustomerCoverage coverage_;
    BasicPivotWalk<qint64> walk_;
    int unplaced_ = 0;               // main-statement rows of a slot without a column
};

} // namespace kpx
