#pragma once
// "Acompanhamento Pedidos x Cotas de Vendas por Família de Vendas ou
// Produto x Representante": over a range of months, the quota quantity
// against the ordered quantity, per sales family, product or product
// within its family (bold family rows), for the row's total and for each
// representative (at most 61 column pairs, the lowest codes; the others
// are left out of every cell and total, and the user is told). Orders by
// registration ("Cadastro") or forecast ("Prevista") day. Printout and
// export.
#include "company_pivot.h"
#include "family_walk.h"
#include "query_screen.h"

namespace kpx {

// The figures of a cell: quota and ordered quantity.
struct RepQuotaCell {
    Currency quota, orders;
    RepQuotaCell& operator+=(const RepQuotaCell& o) {
        quota += o.quota;
        orders += o.orders;
        return *this;
    }
};

class RepFamilyQuotaScreen : public QueryScreen {
    Q_OBJECT
public:
    static constexpr int kMaxRepresentatives = 61;
    explicit RepFamilyQuotaScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    int dateKind() const { return dateKind_->index(); }  // 0 registration, 1 forecast
    const CompanyPivot& pivot() const { return pivot_; }

    // The statements of a run (tests run them beside the screen).
    QString view() const;
    QString representativeListSql() const;
    QString mainSql(const QString& bound = QString()) const;
    QString representativePickSql() const;
    QString periodPickSql(bool final) const;

    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;
    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString conditions(bool wideRepresentative) const;
    void writeHeadings(FlexGrid* g, bool result);
    QStringList figures(const std::vector<RepQuotaCell>& cells, const RepQuotaCell& total) const;
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure = QString());
    void mergeHeadings(FlexGrid* g) const;

    OptionGroup* dateKind_ = nullptr;
    CodeRange* companies_ = nullptr;
    CodeRange* representatives_ = nullptr;
    CodeRange* families_ = nullptr;
    CodeRange* products_ = nullptr;
    OptionGroup* summary_ = nullptr;
    CompanyPivot pivot_{2, 2, RepresentativeSlots(kMaxRepresentatives)};
    FamilyWalk<RepQuotaCell> walk_;
};

} // namespace kpx
