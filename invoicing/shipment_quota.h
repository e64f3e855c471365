#pragma once
// "Acompanhamento Expedição x Cotas de Vendas": for one month, the sales
// quota ("Previsão") beside the quantity ordered, shipped and received, by
// sales or material family, by product or by product within its family, with
// the share of the quota shipped ("Objetivo") and received ("Cobertura") and
// the means of the quantities shipped and received; printout and export.
#include "quota_family_screen.h"
#include "quota_pairing.h"

namespace kpx {

class ShipmentQuotaScreen : public QuotaFamilyScreen {
    Q_OBJECT
public:
    explicit ShipmentQuotaScreen(QWidget* parent = nullptr);

    // 0 "Cadastro" (orders by registration day), 1 "Prevista" (by forecast day).
    int orderDateKind() const { return orderDate_->index(); }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QuotaPairing query() const;
    QString monthPickSql() const override;
    // The month queried, 'YYYYMM'.
    QString month() const { return month_->month(); }
    // The statements that fill a key row's orders and receipts.
    QString ordersSql(const QString& key) const;
    QString receiptsSql(const QString& key) const;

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

    OptionGroup* orderDate_ = nullptr;
    QuotaPairing pairing_;
};

} // namespace kpx
