#pragma once
// "Compara Custos Orçados x Valor Faturado": per sales family and item, the
// latest cost budget of one type dated on or before each invoice day set
// against the mean invoiced unit value of the invoice lines of the chosen
// companies, customers, families, items and issue days (per company when
// detailed); printout and export.
#include "query_screen.h"

class QComboBox;

namespace kpx {

class BudgetCostComparisonScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit BudgetCostComparisonScreen(QWidget* parent = nullptr);

    QComboBox* budgetTypeBox() const { return type_; }
    // "M", "P", "U", "E" or "C" as checked; empty when refused.
    const QString& budgetType() const { return budgetType_; }
    bool detailed() const;

    QString mainSql() const;
    // The latest budget of the chosen type on or before an issue day.
    QString budgetSql(const QString& item, const QString& revision, const QString& issueDay) const;
    QString familyPickSql() const;
    QString partnerPickSql() const;
    // Every budget of the chosen type of the items in the range: per item,
    // revision and day, the sum budgetSql gives that day.
    QString budgetsSql() const;
    // Past this many records (50 unless set), the budgets are read once
    // with budgetsSql and serve the other records.
    void setBudgetQueriesBeforeSet(int records) { budgetQueriesBeforeSet_ = records; }
    // Budget statements run by the last query (one per detail record, but
    // one for all past the first records).
    int budgetQueries() const { return budgetQueries_; }

    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool checkOwnFields() override;
    int listKeys() override { return 1; }
    void fillResult() override;
    void showResult() override;
    void clearMore() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    // The budget-type check (Enter, a choice, and "Consultar" with
    // `validating`, which neither queries nor moves the focus).
    bool checkBudgetType(bool validating);
    QString companyConditions() const;
    // The companies the user may see, after a first condition.
    QString userCompanies() const;

    QComboBox* type_ = nullptr;
    QString budgetType_;
    bool budgetTypeInvalid_ = false;
    bool opened_ = false;
    DateRange* issue_ = nullptr;
    CodeRange* companies_ = nullptr;
    PartnerRange partners_;
    CodeRange* families_ = nullptr;
    CodeRange* items_ = nullptr;
    QCheckBox* detail_ = nullptr;
    int budgetQueries_ = 0;
    int budgetQueriesBeforeSet_ = 50;
};

} // namespace kpx
