#pragma once
// "Expedição x Cotas de Vendas no Semestre": for one month, the sales quota
// beside the quantity shipped and received in it, the available stock, the
// open sales orders up to its end and the sales quotas of the six months
// after it, by sales family, by product or by product within its family;
// printout and export.
#include "family_kind.h"
#include "query_screen.h"
#include "quota_pairing.h"

namespace kpx {

class SemesterShipmentQuotaScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit SemesterShipmentQuotaScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    // 0 "Cadastro" (open orders by registration day), 1 "Prevista" (by forecast day).
    int orderDateKind() const { return orderDate_->index(); }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QuotaPairing query() const;
    QString monthPickSql() const;
    // The month queried, 'YYYYMM', and the n-th month after it.
    QString month() const { return month_->month(); }
    QString monthAfter(int n) const;
    // The statements that fill a key row besides its quota and shipments:
    // the six quotas of the following months, receipts, stock, open orders.
    QStringList rowSql(const QString& key) const;

    // The two printed lines of a grid row (public: the paging is tested on its own).
    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;
    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QStringList figures(const QuotaFigures& f) const;
    // "Junho/2005" for 'YYYYMM'.
    static QString monthHeading(const QString& yyyymm);

    MonthBox* month_ = nullptr;
    CodeRange* families_ = nullptr;
    CodeRange* companies_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* orderDate_ = nullptr;
    FamilyKind kind_;  // sales families only
    QuotaPairing pairing_;
};

} // namespace kpx
