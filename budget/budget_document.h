#pragma once
// The printed budget document: every open budget that a budget print
// screen's filters select, as A4 portrait pages with the company logo, the
// company and customer blocks, the commercial conditions, one row per
// delivery of each line with the line's observations, the totals in the
// chosen currency and the latest printable note; optionally one history
// row per printed budget.
//
// The screen hands over what its filter boxes hold after its parameter
// check; the budgets are selected again from these values, not from the
// screen's grid.
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "currency.h"
#include "printer.h"

class QWidget;

namespace kpx::budget {

struct BudgetPrintFilters {
    QString dateFrom, dateTo;  // DDMMYYYY, blank for no bound
    QString kindFrom = QStringLiteral("C"), codeFrom = QStringLiteral("00000");
    QString kindTo = QStringLiteral("C"), codeTo = QStringLiteral("99999");
    QString repFrom = QStringLiteral("00000"), repTo = QStringLiteral("99999");
    QString budgetFrom = QStringLiteral("0000000000"), budgetTo = QStringLiteral("9999999999");
    QString currency;           // the currency every value is given in
    QString days = QStringLiteral("0");  // days of validity
    bool updateHistory = true;  // "Atualiza acompanhamento do Orçamento"
    bool separate = false;      // "Imp. Documentos Separados"
};

// One printed row: a delivery of a line, or one observation of the line.
struct DocumentEntry {
    QString line;  // the line number as stored
    QString itemCode, description, unit, fiscalClass;
    bool observation = false;
    double quantity = 0;
    Currency unitValue, ipiRate, discountPct, netValue;
    int term = 1;
};

struct CustomerBlock {
    QString taxNumber, inscrMuni, inscrEst, legalName, shortName, street, number, complement, district, postalCode,
        city, state, phone, contact;
};

struct BudgetDocumentData {
    QString budget, issueDate, customerKind, customerCode, customerName, payment, delivery;
    CustomerBlock customer;
    QString note[3];
    QString responsible, responsibleName, responsibleEmail;
    std::vector<DocumentEntry> entries;
    Currency gross, discount, net, ipi;
};

// The selection: one row per delivery of an open line, ordered by customer,
// budget, line and delivery date.
QString BudgetDocumentSql(const BudgetPrintFilters& filters);
// Every selected budget with its data, in printing order.
std::vector<BudgetDocumentData> GatherBudgetDocuments(const BudgetPrintFilters& filters);

// The stored print folder as a path: doubled backslashes undone on the
// servers that store them so, "\" and "/" both separating folders, a
// relative folder taken from `programsFolder`.
QString ResolvePrintFolder(const QString& stored, const QString& databaseKind, const QString& programsFolder);
// The entry `name` of a folder, whatever the case of its letters; empty
// when there is none.
QString FindEntryAnyCase(const QString& folder, const QString& name);
// The company's logo: "LOGOORV.BMP", else "LOGO.BMP" of print folder/BMP/company.
QString FindCompanyLogo(const QString& printFolder, const QString& company);

enum class BudgetPrintOutcome {
    Stopped,   // the user said no, a preparation check stopped, or the dialog was cancelled
    Printed,   // the run ended (also when no budget matched)
    FileFailed // a logo file could not be read: the job in progress was abandoned
};

// Where a relative print folder is taken from (the programs' folder by default).
void SetProgramsFolder(const QString& folder);

// The whole run, from the question to the end of the last job. The screen
// runs its parameter check before and restores its buttons after.
BudgetPrintOutcome PrintBudgetDocuments(const BudgetPrintFilters& filters, QWidget* parent = nullptr);

} // namespace kpx::budget

namespace kpx::budget {
// Told the index of each budget just before its pages print (tests use it to
// change the world between two budgets of one run).
void SetBudgetPrintObserver(std::function<void(int)> observer);
}
