#pragma once
// "Acompanhamento de Orçamentos no Cliente" (menu 1.3.6): the budgets of the
// session's company and unit that have a follow-up history, grouped by
// customer, each budget followed by its history events. The customer range
// and the budget's situation choose the budgets; the event filters (days,
// statuses, active or not, open or concluded, contact, subject and text
// patterns) choose the events shown under them: a budget with history is
// listed even when none of its events passes them.
//
// Two layouts: "Analitico" (an event, its contact, its whole text and its
// attachment) and "Sintético" (an event and its attachment). A click on the
// path of an "ANEXO" row opens that document. "Imprimir" prints the grid a
// customer a page; "Gera Arq." exports it.
#include <vector>

#include "query_screen.h"

class QCheckBox;
class QGroupBox;

namespace kpx {

class SqlConditions;

class BudgetFollowupQueryScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit BudgetFollowupQueryScreen(QWidget* parent = nullptr);
    ~BudgetFollowupQueryScreen() override;

    // Grid columns and the kinds of its rows.
    static constexpr int kCols = 11;
    enum class RowKind : char { Customer, Budget, History, Contact, Text, Attachment, NoData };

    // The statements of "Consultar" (from the boxes as the checks left them):
    // the budgets, ordered by customer kind, customer code and number, and
    // the events of all of them in one statement, in the same order and
    // then by day and hour; the names of the customers in one more.
    QString mainSql() const;
    QString historySql() const;
    // The legal names of the partners of the customer range.
    QString customerNamesSql() const;
    // The hour column of the events for a server kind ("" for the kinds
    // that have no expression for it: the hour is then made from HORA).
    static QString HourExpression(const QString& kind);
    // Lines of a Text row: n x 240 twips, n from the text's length in
    // pieces of 55 characters (at least one).
    static int TextRowHeight(QAnyStringView text);
    // The pieces of 100 characters a contact or text prints in (one empty
    // piece for a blank text).
    static QStringList PrintPieces(QString text);

    bool analytic() const;
    // The kind of a grid row as the last query filled it.
    RowKind rowKind(int row) const;

    QCheckBox* chkTipoRec(int i) const { return situation_[i]; }
    QCheckBox* chkAtivoHist() const { return active_; }
    QCheckBox* chkInativoHist() const { return inactive_; }
    QCheckBox* chkAbertoHist() const { return open_; }
    QCheckBox* chkConcluidoHist() const { return done_; }

    // The report: a page for each customer, an event on two lines, a
    // contact or a text in pieces of 100 characters.
    void printBody(Report& r) override;

protected:
    int listKeys() override { return 1; }  // no existence query: the main query decides
    void fillResult() override;
    void showResult() override;
    void clearMore() override;
    // The budget range is compared before the dates are checked.
    bool rangesBeforeDates() const override { return true; }
    bool checkOwnChoices() override;
    bool checkSelection() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QCheckBox* addBox(QGroupBox* frame, const QString& name, const QString& caption, const QString& hint);
    // The conditions on the budgets listed (their events with `withHistory`
    // false): company, unit, customer range, representative, situation.
    void addBudgetConditions(SqlConditions& where, bool withHistory) const;
    void addSituationConditions(SqlConditions& where) const;
    void situationClicked();
    void historyBoxClicked();
    void openAttachment();
    void endOfChain(bool queryWhenShown);

    PartnerRange customers_;
    DateRange* days_ = nullptr;
    CodeRange* statuses_ = nullptr;
    OptionGroup* option_ = nullptr;
    QLineEdit* contact_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QLineEdit* text_ = nullptr;
    QCheckBox* situation_[4] = {};
    QCheckBox* active_ = nullptr;
    QCheckBox* inactive_ = nullptr;
    QCheckBox* open_ = nullptr;
    QCheckBox* done_ = nullptr;
    // The open delivery status.
    QString openStatus_ = QStringLiteral("S");

    std::vector<RowKind> kinds_;  // by grid row, from the first data row
    int firstDataRow_ = 5;
    QString customer_;            // the customer of the page being printed
    bool printing_ = false;
};

} // namespace kpx
