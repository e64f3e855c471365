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
// Filter pieces (declared by the screen, owned by the QueryScreen).

// A range of codes typed in two boxes "txt<Stem>Inicial" / "txt<Stem>Final".
struct CodeRangeSpec {
    QString stem;                 // "Empresa", "ZonaAtuação", ...
    QString caption;              // label beside the boxes
    QString initialDefault;       // design-time texts, restored by "Limpar"
    QString finalDefault;
    int width = 0;                // characters; the values are padded / cut to it (0: as typed)
    QString initialHint;
    QString finalHint;
    QString rangeMessage;         // shown when the initial code sorts after the final one
    bool focusFinalOnError = false;  // the message sends the focus to the final box
    QString pickTitle;            // F2 pick list (empty: none)
    QString pickSql;
    bool guardWhileRunning = false;  // refuses the focus while a query runs (company boxes)
};

// The company range of the analysis screens ("00" to "99", with its hints,
// message and pick list of the session user's companies); `width` 2 pads a
// lone digit ("5 ").
CodeRangeSpec CompanyRangeSpec(int width = 0);

class CodeRange {
public:
    QLineEdit* initial = nullptr;
    QLineEdit* final = nullptr;
    CodeRangeSpec spec;
    // Set by the screen after declaring the range:
    // codes right-aligned in the width with leading zeros ("7" gives
    // "00007"; a longer code keeps its last characters), not blank-padded;
    bool zeroFill = false;
    // the range check when it reads more than its two boxes (e.g. a partner
    // kind followed by a code): true when the range is in order.
    std::function<bool()> inOrder;
    // The values as the SQL texts take them (apostrophes blanked, padded or
    // cut to the width, then escaped).
    QString from() const;
    QString to() const;
    // As the boxes show them (for report filter lines).
    QString fromText() const;
    QString toText() const;
};

// The period "txtEntregaInicial" / "txtEntregaFinal": dates (DD/MM/YYYY),
// or months (MM/YYYY) when `months` is set.
struct DateRangeSpec {
    QString caption = QStringLiteral("Data");
    bool months = false;
    std::function<QString()> initialHint;  // chosen when the box gets the focus
    std::function<QString()> finalHint;
    // F2 pick list of months (month boxes): the list's codes are "YYYY/MM",
    // written back into the box as MM/YYYY (empty: no list).
    QString pickTitle;
    QString pickSql;
};

class DateRange {
public:
    MaskEdit* initial = nullptr;
    MaskEdit* final = nullptr;
    QLabel* label = nullptr;
    DateRangeSpec spec;
    bool initialError = false;
    bool finalError = false;
    // 'YYYYMMDD' of each box (the text of the SQL literal, without quotes).
    QString start() const;
    QString end() const;
    // DD/MM/YYYY (or MM/YYYY) as shown.
    QString startShown() const;
    QString endShown() const;
    // 'YYYYMM' of each box (month ranges).
    QString startMonth() const;
    QString endMonth() const;
};

// An option array in a frame.
struct OptionSpec {
    QString name;                 // "optQuantidade"
    QString frame;                // frame caption
    QStringList captions;
    int defaultIndex = 0;
    QStringList hints;            // one per option; empty: the label is emptied, no focus colour
    // Where the focus goes after a click when no result is on screen
    // (empty: "Consultar").
    QString focusAfter;
    // Called after every recorded choice (e.g. a caption that follows it).
    std::function<void(int)> onChoice;
};

class OptionGroup {
public:
    QGroupBox* frame = nullptr;
    std::vector<QRadioButton*> buttons;
    OptionSpec spec;
    int index() const { return index_; }    // the form-level value
    int checked() const;                    // the option set on screen (-1: none)
    void set(int i);                        // sets the option without re-query
private:
    friend class QueryScreen;
    int index_ = 0;
};

// "Em Aberto" / "Concluído" of the sales-order screens.
class StatusBoxes {
public:
    QCheckBox* open = nullptr;
    QCheckBox* done = nullptr;
    // 'A', 'E' or 'T'.
    QString code() const;
    // "PVA", "PVE" or "PVT": the drill-down's key.
    QString drillKey() const;
    // " - EM ABERTO", " - CONCLUÍDO" or " - EM ABERTO E CONCLUÍDO".
    QString titleSuffix() const;
};

// ---------------------------------------------------------------------------
// The report: the 155-column block of Courier New 8 and its page breaks.
class Report {
public:
    static constexpr int kWidth = 155;
    static constexpr int kNoPage = 9999;

    Report(Printer& printer, std::function<void(Report&)> header);
    Printer& printer() { return p_; }

    int linesPerPage = 0;
    int lineCount = kNoPage;
    // The line count a page header leaves (0: the lines it printed, the top
    // margin counted as one); some reports count their rules as lines too.
    int fixedHeaderLines = 0;

    // Starts a page when `lineCount + margin >= linesPerPage` (the screen's
    // margin) or when the next `lines` lines would pass the page foot: the
    // font goes back to normal, a new page (none before the first), the
    // header; afterwards `boldAfter` is the font's weight.
    bool breakIfNeeded(int margin, int lines = 1, bool boldAfter = false);
    void newPage();

    // One line of text from column 1; counts one.
    void line(const QString& text = QString());
    // One line made of texts at 1-based columns.
    void lineAt(const QList<std::pair<int, QString>>& items);
    void setBold(bool on);
    bool bold() const;
    // A rule across the block, then a tenth of a line down (not counted).
    void rule();

    // Used by the header: lines of the page so far (top margin counted as one).
    int headerLines() const { return headerLines_; }

private:
    Printer& p_;
    std::function<void(Report&)> header_;
    bool inHeader_ = false;
    int headerLines_ = 0;
};

// Text helpers of the report lines (fields: PadRight and AlignRight of the dialect).
// Places texts at 1-based columns of a line.
QString Compose(const QList<std::pair<int, QString>>& items);
// A label followed by fixed-width blocks, wrapped at 155 columns: a line is
// printed as soon as it reaches the width, the next starts with `indent`
// blanks; a last line is kept when it holds more than blanks.
QStringList WrapBlocks(const QString& label, const QStringList& blocks, int indent, int width = Report::kWidth);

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
        bool showNoMovement = true;  // "Sem movimento" is shown (else both grids stay hidden)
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
    // Builds buttons, grids and hint label; the form's first activation state.
    void finishLayout();
    // Layout rows the screen may add widgets to.
    QVBoxLayout* formLayout() const { return layout_; }

    // ---- the screen's parts ----
    virtual bool validateMore() { return true; }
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
    std::unique_ptr<DateRange> dates_;
    std::vector<std::unique_ptr<OptionGroup>> options_;
    std::unique_ptr<StatusBoxes> status_;

    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void buildButtons();
    void installControl(QWidget* w, const QString& hint, bool colour = true);
    void enter(QWidget* from);
    void focusNext(QWidget* from);
    bool dateInitialEnter();
    bool dateFinalEnter();
    bool checkMonth(MaskEdit* box, bool* error);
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
};

// ---------------------------------------------------------------------------
// Company pivot: the result grids whose column groups are the companies the
// user may see (at most 10), shared by the pivots of orders by zone, area,
// market and order type.
class CompanyPivot {
public:
    static constexpr int kMaxCompanies = 10;

    // perCompany: columns of each company; totals: columns of the row's totals.
    CompanyPivot(int perCompany, int totals) : per_(perCompany), totals_(totals) {}

    // Reads the company-list statement (ordered by company): equal adjacent
    // codes once, a null code ends it, at most 10. When more companies
    // exist, truncated() is true and lastCode() bounds the ones shown.
    void load(const QString& sql);
    int count() const { return int(codes_.size()); }
    const QString& code(int k) const { return codes_[size_t(k)]; }  // 0-based
    int slotOf(const QString& code) const;                         // -1: none
    bool truncated() const { return truncated_; }
    QString lastCode() const { return codes_.empty() ? QString() : codes_.back(); }
    // A clause that keeps a statement to the companies that have a slot
    // (empty unless truncated): " AND <column> <= '<last>' ".
    QString boundClause(const QString& column) const;

    // Layout: column 0 key, 1 name, then per company, then the totals.
    int cols() const { return 2 + per_ * count() + totals_; }
    int companyCol(int k, int m = 0) const { return 2 + per_ * k + m; }
    int totalCol(int m = 0) const { return 2 + per_ * count() + m; }
    int perCompany() const { return per_; }
    int totalsCount() const { return totals_; }
    // "Grupo": the companies' columns get width 0, the totals stay.
    void hideCompanyColumns(FlexGrid* g) const;
    // The heading of company k: its short name, or "Empresa " and its number.
    QString heading(int k) const;

private:
    int per_;
    int totals_;
    std::vector<QString> codes_;
    std::vector<QString> names_;
    bool truncated_ = false;
};

// Per-key, per-company figures of one run, added exactly.
struct PivotCell {
    qint64 orders = 0;
    Currency value;
    Currency quota;
    PivotCell& operator+=(const PivotCell& o) {
        orders += o.orders;
        value += o.value;
        quota += o.quota;
        return *this;
    }
};

// Numbers as the pivots show them.
QString FormatWhole(qint64 n);          // "##,###,##0"
QString FormatWhole(Currency v);        // rounded to a whole number
QString FormatMoney(Currency v);        // "##,###,##0.00"
// value / count, exactly (0 when count is 0).
Currency PerOrder(Currency value, qint64 count);
// value * 100 / base as a whole number (0 when base is 0).
Currency Percent(Currency value, Currency base);

} // namespace kpx
