#pragma once
// The query screen: the one shape of every analysis screen of the program.
//
// A screen derives from QueryScreen and, in its constructor, declares its
// filters in the order of its Enter chain (date range, code ranges, month
// range), its option groups and status boxes, then calls finishLayout().
// Everything the screens share is done here: captions, hints and focus
// colour, the Enter chain, F1 help, F2 pick list / calendar / copy, the
// standard checks, the re-query rule of the options, the button lifecycle
// of "Consultar", "Limpar", "Imprimir", "Gera Arq." and "Fim", the
// no-information message, "Sem movimento", the error traps, and the print
// frame (print dialog, landscape check, 155 columns of Courier New 8 under
// the common page header, page breaks).
//
// What a screen writes itself (and only that):
//   listKeys()       the existence query: how many keys the result stands
//                    on (0 gives "Não existe informação ...");
//   fillResult()     headings and rows of grid(); may raise error 7;
//   fillTotals()     the totals grid (runs also after error 7);
//   showResult()     what the chosen variant hides, before the grids show;
//   printTitle(), printFilters(), printHeadings(), printBody()
//                    the report's own lines within the common frame;
//   drillDown(row)   the double-click on a result row;
//   validateMore()   checks beyond the standard ones.
//
// The query library (this folder), one piece per file, for the screens of
// every subsystem (link kpx_query):
//   query_screen     QueryScreen: the pattern. Setup takes the form and menu
//                    names, totals grid, buttons, heading rows, "Sem
//                    movimento", the report header's counts
//                    (headerLines, linesBeforeHeadings) and exportMinRows
//                    ("Gera Arq." refuses fewer grid rows: 3 with two
//                    heading rows). Declaring filters: addDateRange (dates,
//                    or a month pair: followingMonth, strictlyLater,
//                    orderMessage, box names), addCodeRange, addYearBox,
//                    addMonthBox, addOptions, addCheckBox (re-queries as
//                    the options do; requery false: a plain choice),
//                    addStatusBoxes, setRangeCheckOrder (ranges checked in
//                    another order than the Enter chain).
//                    More than one date range (dates_ is the first; each
//                    with its box names, hints, guardWhileRunning and its
//                    own orderMessage), dates that may stay blank
//                    (mayBeBlank: no limit on that side, compared only when
//                    both are filled); addPartnerRange (kind and code boxes
//                    "txtTipoEmpresa..."/"txtCódigoEmpresa...", checked as
//                    kind then kind+code with the screen's two messages,
//                    codes zero-filled, Enter alternating or kindsFirst, F2
//                    partner search); CodeRange::partnerKinds (F2 opens the
//                    partner search, e.g. "R" on representative boxes);
//                    addCurrencyBox ("txtMoeda": the default currency on
//                    focus, its check on Enter and "Consultar", F2 list,
//                    clearToDefault); addTextBox (a box of the screen's own
//                    in the Enter chain with its check, mask and default);
//                    addPrintButton (print buttons of their own before
//                    "Consultar", enabled with a result; an action, or the
//                    screen's report). Setup: noMovementCol, fixedCols,
//                    validateBeforePrint (the report checks the filters
//                    first), clearKeepsFocus, rangesBeforeDates (ranges,
//                    then validateFirst(), then the dates); setHeadingRows
//                    (layouts with heading rows of their own); a date
//                    range's own messages (invalidMessage,
//                    finalInvalidMessage). checkFilters() runs the
//                    checks of "Consultar"; reportFrame() gives the report
//                    frame of the screen on a printer.
//   query_filters    the filter pieces and their specs; MonthPickSql (F2
//                    list of months "YYYY/MM" of the user's companies).
//   heading_sort     HeadingSort: the heading-click sort (rules of clicked
//                    columns, offset to a hidden key, kind Number / Text /
//                    TextNoCase / Generic / Date, descendingFirst; reacting
//                    heading rows; one direction flag never reset).
//   report           Report (155-column page frame, breakIfNeeded, block()
//                    for wrapped rows that reserve their real line count),
//                    Compose, WrapBlocks.
//   company_pivot    CompanyPivot and PivotCell: column groups per company,
//                    or per representative, family or month (PivotSlots with
//                    their limits 10, 61/119, 119, 120 and bound clause).
//   number_formats   FormatWhole, FormatMoney, PerOrder, Percent.
//   pivot_walk       PivotWalk: rows, groups and totals of a pivot statement.
//   pivot_print      PrintPivotRows (margins, first row and skipped-row test
//                    as PivotRowsSpec), PivotLabel, the pair layout's lines.
//   family_kind      FamilyKind: "de Vendas" / "de Materiais", the caption
//                    "lblFamilia" and family pick lists that follow it.
//   family_walk      FamilyWalk: family, product or product within family
//                    rows with bold family rows out of the totals;
//                    WriteFamilyRow, FamilySummaryOptionSpec.
//   annual_grid      AnnualGrid: twelve months, "Total", "Média" and the
//                    "Ano" / "Mensal" choice, on screen and on paper.
//   company_pivot_screen  CompanyPairPivotScreen: the pair-pivot screen.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "currency.h"
#include "dialect.h"

#include "company_pivot.h"
#include "number_formats.h"
#include "query_filters.h"
#include "report.h"
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kpx {

class FlexGrid;
class MaskEdit;
class Printer;
class QueryScreen;

// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
class QueryScreen : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString formName;         // "frmConVenRez"
        QString title;            // caption title
        QString menuName;         // "mnuConVenRez": help topic and report code
        bool totalsGrid = true;
        bool exportButton = true;
        bool printButton = true;
        int headingRows = 2;      // fixed rows of the result grid
        bool noMovementRow = true;   // an empty main query shows "Sem movimento"
        bool clearKeepsButtons = false;  // "Limpar" leaves the buttons as they are
        int headerLines = 0;      // the report header's line count (0: as printed; see Report)
        // The header's count of the lines before the column headings (the
        // top margin, the two title lines, the filter line and the empty
        // lines around it: 6 as printed; 0 keeps that).
        int linesBeforeHeadings = 0;
        bool showNoMovement = true;  // "Sem movimento" is shown (else both grids stay hidden)
        // The text of that row (an empty text: one empty row, as a screen
        // that answers an empty result without a word shows it).
        QString noMovementText = QStringLiteral("Sem movimento");
        // "Gera Arq." refuses a result grid with fewer rows than this
        // ("Dados insuficientes para gerar arquivo"): 2, or 3 on screens
        // whose grid has two heading rows.
        int exportMinRows = 2;
        // The column of "Sem movimento", and the result grid's fixed columns.
        int noMovementCol = 1;
        int fixedCols = 1;
        // The report re-runs the filter checks first (their messages; a
        // failure prints nothing), although it prints the grid's rows.
        bool validateBeforePrint = false;
        // "Limpar" leaves the focus where it was (else: the first filter).
        bool clearKeepsFocus = false;
        // The page header has a filter line (and the empty line after it);
        // without one, the headings follow line 2's empty line.
        bool filterLine = true;
        // "Consultar" compares the code ranges before it checks the dates,
        // and runs validateFirst() between the two.
        bool rangesBeforeDates = false;
        // Fixed rows of the totals grid (0: as the result grid) and its
        // fixed columns.
        int totalsHeadingRows = 0;
        int totalsFixedCols = 1;
    };

    ~QueryScreen() override;

    FlexGrid* grid() const { return grid_; }
    FlexGrid* totals() const { return totals_; }
    QPushButton* cmdConsultar() const { return consultar_; }
    QPushButton* cmdLimpar() const { return limpar_; }
    QPushButton* cmdImprimir() const { return imprimir_; }
    QPushButton* cmdGeraArq() const { return geraArq_; }
    QPushButton* cmdFim() const { return fim_; }
    QLabel* hintLabel() const { return hint_; }

    // The actions of the buttons (also callable by the screen's own code).
    void consultar();
    void limpar();
    void imprimir();
    void geraArquivo();
    void fim();

    // "V" while the fields are reset or re-checked.
    const QString& validationMode() const { return validationMode_; }
    // The filter checks of "Consultar": the boxes normalised in place, the
    // checks re-run in validation mode, the first failure's message shown
    // with the focus on its box. True when every check passed.
    bool checkFilters() { return validate(); }
    // The report frame of the screen on a printer: the common page header
    // with the screen's title, filters and headings on every page.
    Report reportFrame(Printer& p);
    // The extra print buttons, in the order declared.
    const std::vector<QPushButton*>& printButtons() const { return printButtons_; }
    // True while a result is on screen (the re-query rule's test).
    bool hasResult() const;

    // The menu entry's caption (for the report code of the page header).
    QString menuCaption() const;
    const Setup& setup() const { return setup_; }

signals:
    // After every query run (tests wait on it).
    void queried();

protected:
    QueryScreen(const Setup& setup, QWidget* parent = nullptr);

    // ---- declaring the screen (in Enter-chain order) ----
    DateRange& addDateRange(const DateRangeSpec& spec);
    CodeRange& addCodeRange(const CodeRangeSpec& spec);
    OptionGroup& addOptions(const OptionSpec& spec);
    StatusBoxes& addStatusBoxes();
    // A year box or a single month box in the Enter chain.
    YearBox& addYearBox(const YearBoxSpec& spec);
    MonthBox& addMonthBox(const MonthBoxSpec& spec);
    // A check box with the options' re-query rule (beside the option frames);
    // with `requery` false a plain choice that never re-runs the query.
    QCheckBox* addCheckBox(const CheckBoxSpec& spec, bool requery = true);
    // The order "Consultar" compares the code ranges in, when it is not
    // the order they were declared in (the Enter chain).
    void setRangeCheckOrder(const std::vector<CodeRange*>& order) { checkOrder_ = order; }
    // A kind and code range of partners (see PartnerRangeSpec).
    PartnerRange addPartnerRange(const PartnerRangeSpec& spec);
    // The currency box and its check (see CurrencyBoxSpec).
    CurrencyBox& addCurrencyBox(const CurrencyBoxSpec& spec = {});
    // A box of the screen's own in the Enter chain, with its check.
    QLineEdit* addTextBox(const TextBoxSpec& spec);
    // A print button of its own (declared before finishLayout; placed
    // before "Consultar").
    QPushButton* addPrintButton(const PrintButtonSpec& spec);
    // What the sales-order screens share: the order period (label
    // "Cadastro de Ped." or "Data Prevista", hints by the day it filters),
    // the option "OptDataPV" (0 registration day, 1 forecast day) that the
    // label and hints follow, and the measure "optQuantidade" (0 total,
    // 1 invoiced, 2 balance).
    DateRange& addOrderDateRange();
    OptionGroup& addOrderDateOptions();
    OptionGroup& addOrderMeasureOptions();
    // The hint of the result grid ("... F2-Copia seleção").
    void setGridHint(const QString& hint) { gridHint_ = hint; }
    // The heading rows of the result grid, for screens whose layouts have
    // different numbers of them (set before the grid is filled).
    void setHeadingRows(int n) { setup_.headingRows = n; }
    // The result grid's fixed columns, for screens whose layouts differ in them.
    void setFixedCols(int n) { setup_.fixedCols = n; }
    // Builds buttons, grids and hint label; the form's first activation state.
    void finishLayout();
    // Layout rows the screen may add widgets to.
    QVBoxLayout* formLayout() const { return layout_; }

    // ---- the screen's parts ----
    virtual bool validateMore() { return true; }
    // Checks of the screen's own between the code ranges and the dates
    // (Setup::rangesBeforeDates).
    virtual bool validateFirst() { return true; }
    // Checks of the screen's own before every other check of "Consultar"
    // (after the boxes are normalised).
    virtual bool validateLeading() { return true; }
    virtual int listKeys() = 0;
    virtual void fillResult() = 0;
    virtual void fillTotals() {}
    virtual void showResult() {}
    // After "Limpar" restored the declared defaults.
    virtual void clearMore() {}

    // Report parts. printTitle: the report title with the chosen options (line 2).
    virtual QString printTitle() const = 0;
    virtual void printFilters(Report& r) = 0;   // the filter line (one line)
    virtual void printHeadings(Report& r) = 0;  // column headings
    virtual void printBody(Report& r) = 0;      // rows and totals
    // The date-time of line 2 (the workstation's clock unless overridden).
    virtual QString printDateTime() const;

    virtual void drillDown(int row) { Q_UNUSED(row); }

    // ---- helpers for the screen's code ----
    // Writes one cell: widens its column to " text " when narrower, sets the
    // text and the alignment (1 left, 4 centred, 6/7 right).
    void cell(FlexGrid* g, int row, int col, const QString& text, int alignment = 1, bool bold = false);
    // Appends an empty row and gives its index.
    int appendRow(FlexGrid* g, bool bold = false);
    // Every column width 0 over `cols` columns, one row (a refill).
    void resetGrid(FlexGrid* g, int cols);
    // The totals grid's widths from the result grid.
    void copyWidthsToTotals();
    // The "Sem movimento" row (column 1).
    void writeNoMovement();
    // True when the last fill ended with "Sem movimento".
    bool noMovement() const { return noMovement_; }
    // The drill-down of a result row: the orders of `sql` (Session.LookupSql)
    // under the row's "code - name", with the status boxes' key.
    void drillOrders(int row, const QString& sql);
    // The user's registration number as an SQL literal text (escaped).
    static QString user();

    std::vector<std::unique_ptr<CodeRange>> codeRanges_;
    // The date or month ranges in the order declared; dates_ is the first.
    std::vector<std::unique_ptr<DateRange>> dateRanges_;
    DateRange* dates_ = nullptr;
    std::unique_ptr<CurrencyBox> currency_;
    std::vector<std::pair<QLineEdit*, TextBoxSpec>> textBoxes_;
    std::vector<std::unique_ptr<OptionGroup>> options_;
    std::unique_ptr<StatusBoxes> status_;
    std::vector<std::unique_ptr<YearBox>> years_;
    std::vector<std::unique_ptr<MonthBox>> months_;
    std::vector<std::pair<QCheckBox*, CheckBoxSpec>> checks_;
    std::vector<QCheckBox*> plainChecks_;  // checks that never re-query

    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void buildButtons();
    void installControl(QWidget* w, const QString& hint, bool colour = true);
    void enter(QWidget* from);
    void focusNext(QWidget* from);
    bool dateInitialEnter(DateRange& d);
    bool dateFinalEnter(DateRange& d);
    DateRange* rangeOf(const QWidget* box) const;
    bool currencyEnter();
    bool textBoxEnter(QLineEdit* box);
    void setPrintButtonsEnabled(bool on);
    void disableQueryButtons();
    void enableQueryButtons();
    bool checkMonth(MaskEdit* box, bool* error);
    bool yearEnter(YearBox& y);
    bool monthEnter(MonthBox& m);
    void checkClicked(QCheckBox* box);
    void giveBack();
    void f2(QWidget* w);
    void optionClicked(OptionGroup& g, int index);
    void statusClicked();
    bool validate();
    void finishRun(bool withData);
    void printFrame(Report& r);
    void onDoubleClick();
    void resetDefaults();

    Setup setup_;
    QVBoxLayout* layout_ = nullptr;
    QGridLayout* filters_ = nullptr;
    QHBoxLayout* frames_ = nullptr;
    FlexGrid* grid_ = nullptr;
    FlexGrid* totals_ = nullptr;
    QPushButton* consultar_ = nullptr;
    QPushButton* limpar_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    QPushButton* geraArq_ = nullptr;
    QPushButton* fim_ = nullptr;
    QLabel* hint_ = nullptr;
    QString gridHint_;
    std::vector<QWidget*> chain_;  // the Enter chain
    QString validationMode_;
    bool rescaled_ = false;
    bool noMovement_ = false;
    bool running_ = false;
    OptionGroup* orderDate_ = nullptr;
    std::vector<CodeRange*> checkOrder_;
    std::vector<QPushButton*> printButtons_;
    std::vector<PrintButtonSpec> printSpecs_;
};

} // namespace kpx
