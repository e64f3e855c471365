#pragma once
// "Impressão de Orçamento" (menu 1.3.7): the open budgets of the session's
// company and unit chosen by issue date, customer, representative and
// budget number, one grid row per budget with its items, IPI, discount,
// gross value and budget value in a currency the user chooses. From the
// same filters the user prints the list of the budgets ("&Imprimir
// Seleção") or the budget documents themselves ("Imprimir &Orçamento");
// a double-click on a budget shows its newest printable history note.
//
// The documents are chosen by the filters, not by the grid: the document
// printing runs its selection again from selection() / selectionConditions().
#include <QHash>
#include <functional>
#include <optional>

#include "currencies.h"
#include "query_screen.h"

class QCheckBox;

namespace kpx {

class FillWidths;
class HeadingSort;

// The filters as checked ("Consultar" or checkFilters() normalised them).
struct BudgetSelection {
    QString issuedFrom, issuedTo;      // 'YYYYMMDD'; empty: no limit
    QString kindFrom, kindTo;          // one character
    QString customerFrom, customerTo;  // five digits
    QString repFrom, repTo;            // five digits
    QString budgetFrom, budgetTo;      // ten digits
    QString currency;                  // five characters
    int validityDays = 0;              // "Nº de dias de validade"
    bool updateFollowUp = true;        // "Atualiza acompanhamento do Orçamento"
    bool separateDocuments = false;    // "Imp. Documentos Separados"
};

class BudgetPrintScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit BudgetPrintScreen(QWidget* parent = nullptr);
    ~BudgetPrintScreen() override;

    // What "Imprimir &Orçamento" runs: the printing of the budget documents
    // the filters select. Connected once by the document printing (unset,
    // the button does nothing); it starts with checkFilters(), switches the
    // buttons with disableActionButtons() / enableActionButtons() and keeps
    // setPrintInProgress() set while its job is open.
    using DocumentPrinter = std::function<void(BudgetPrintScreen&)>;
    static void setDocumentPrinter(DocumentPrinter printer);
    void printDocuments();

    BudgetSelection selection() const;
    // The open delivery status of the last selection ("S").
    QString openDeliveryStatus() const { return openStatus_; }
    // The selection's conditions from " WHERE" on (company, unit, the
    // filters, the joins and the open-budget rules), values quoted.
    QString selectionConditions() const;
    // The statement of "Consultar".
    QString mainSql() const;
    // The SELECT handed to the history note viewer for a budget number.
    static QString historyNoteSql(const QString& budget);

    // "Consultar" and both print buttons off / on.
    void disableActionButtons();
    void enableActionButtons();
    // Set while a document job is open: closing the screen then ends the
    // job with the interruption line.
    void setPrintInProgress(bool on) { printInProgress_ = on; }
    bool printInProgress() const { return printInProgress_; }

    QPushButton* cmdImprimirRel() const { return imprimirRel_; }
    QPushButton* cmdImprimirOrc() const { return imprimirOrc_; }
    QCheckBox* chkAcompanhamento() const { return followUp_; }
    QCheckBox* chkSeparar() const { return separate_; }
    HeadingSort* headingSort() const { return sort_; }

    // The budgets of the grid, three lines each (four when the customer's
    // text runs past column 63), under the page header.
    void printBody(Report& r) override;
    // The lines of one grid row's block.
    QStringList blockOf(int row) const;

protected:
    // The budgets print through the screen's own print buttons.
    bool hasPrintButton() const override { return false; }
    int listKeys() override { return 1; }  // no existence query: the main query decides
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void drillDown(int row) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool checkDays();
    std::optional<Currency> ipiPercent(const QString& item);
    QString repName(const QString& rep);
    void writeBudget(int row, const QStringList& texts, const Currency figures[6], FillWidths& widths);

    PartnerRange customers_;
    CodeRange* reps_ = nullptr;
    CodeRange* budgets_ = nullptr;
    QLineEdit* days_ = nullptr;
    QCheckBox* followUp_ = nullptr;
    QCheckBox* separate_ = nullptr;
    QPushButton* imprimirRel_ = nullptr;
    QPushButton* imprimirOrc_ = nullptr;
    HeadingSort* sort_ = nullptr;
    QString openStatus_ = QStringLiteral("S");
    bool printInProgress_ = false;

    // One run's lookups: each item's IPI and each representative's name
    // are read once.
    QHash<QString, std::optional<Currency>> ipi_;
    QHash<QString, QString> repNames_;
};

} // namespace kpx
