#pragma once
// The customer-portfolio screens: what each customer was invoiced in a
// consulted month beside a later, compared month, summarised by a block
// key (a representative, a customer status), by customer, or by customer
// within the block (a bold subtotal per block); "Todos os Clientes" adds
// the customers invoiced in neither month and those never invoiced.
//
// A screen declares its ranges and boxes, then calls finishPortfolio with
// what differs (the block's caption, the customer's descriptive columns,
// the rule of the grand total, the printed title); this class adds the
// options, the check box and the layout, and keeps the totals grid, the
// hidden customer columns of the summary by block, the statements' union,
// the printed title and grand total.
#include "evolution_screen.h"

class QCheckBox;

namespace kpx {

class PortfolioScreen : public EvolutionScreen {
    Q_OBJECT
public:
    QCheckBox* chkTodosClientes() const { return all_; }

protected:
    struct PortfolioSpec {
        QString block;       // "Representante": the first option, in the grid hint
        QString blockHint;   // the first option's hint ends "por <blockHint>."
        // The customer's descriptive columns after the description (the
        // summary by block hides them).
        int partnerCols = 5;
        HeadingSort::Kind keyKind = HeadingSort::Generic;  // the sort of the key columns
        EvolutionRule totalRule = EvolutionRule::ZeroWhenBothZero;
        QString printTitle;  // the report's title before its summary
        // The statements' tables: the view whose VALOR is summed, its FROM
        // list, and the FROM list of the customers never invoiced.
        QString view, viewFrom, neverFrom;
    };

    using EvolutionScreen::EvolutionScreen;
    // After the screen's own boxes: the options "Resumo", "Todos os
    // Clientes", the grid's hint, the layout and the heading sort.
    void finishPortfolio(const PortfolioSpec& spec);

    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;

    bool twoLevel() const { return summaryKind() == 2; }
    // The consulted value's column (then the compared value and the evolution).
    int valueCol() const { return (twoLevel() ? 2 : 1) + 1 + spec_.partnerCols; }
    // Sets the result grid up with its headings: the keys of the summary
    // (`block`, "Cliente" or both), "Descrição", `partnerHeadings`, then
    // the months and "Evolução". The columns of the figures.
    EvolutionColumns startGrid(const QString& block, const QStringList& partnerHeadings);

    // The conditions of the statements: a month's rows on the view, the
    // rows of customers invoiced in neither month, the customers never
    // invoiced (on the partner file).
    virtual QString monthConditions(const QString& month) const = 0;
    virtual QString idleConditions() const = 0;
    virtual QString neverInvoicedConditions() const = 0;
    // Pieces of them, each after a first condition, on the view: its
    // customer joined to the partner file (SUPAEMPR) and the sales data
    // (VNDAEMDF); the customer not invoiced by the row's company in either
    // month; and, on the partner file, no invoicing by the permitted company.
    QString customerJoins() const;
    QString invoicedInNeitherMonth() const;
    QString notInvoicedByCompany() const;

    // The main statement: the consulted month's sums, the compared month's
    // keys with 0 and, with "Todos os Clientes", the other months' keys
    // and the customers never invoiced, then `order`. The select lists and
    // groupings are the summary's; `from` and `consultedWhere`, when set,
    // replace the screen's declared FROM list (`viewFrom`) and the consulted
    // month's conditions.
    struct PortfolioUnion {
        QString viewList, firstGroup, viewGroup;
        QString neverList, neverGroup;
        QString order;
        QString from, consultedWhere;
    };
    QString portfolioSql(const PortfolioUnion& u) const;
    // The existence statement: the companies of each part (`select` the
    // view's, `separator` between the parts on the view).
    QString portfolioExistenceSql(const QString& select, const QString& separator) const;

    // A grid row's three figures at 117, 131 and 145.
    QList<std::pair<int, QString>> printedFigures(int row) const;
    // The bold "TOTAL GERAL" of the totals grid, after an empty line
    // unless the summary has subtotals.
    void printGrandTotal(Report& r);

    QCheckBox* all_ = nullptr;
    EvolutionWalk walk_;

private:
    PortfolioSpec spec_;
};

} // namespace kpx
