#pragma once
// "Previsão de Vendas por Zona de Atuação": order portfolio against quota by
// zone of action, representative or both, per company.
#include <QHash>
#include <map>

#include "customer_coverage.h"
#include "pivot_walk.h"
#include "query_screen.h"
#include "row_names.h"

namespace kpx {

class ZonePivotScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit ZonePivotScreen(QWidget* parent = nullptr);

    int dateKind() const { return dateKind_->index(); }        // 0 registration, 1 forecast
    int valueKind() const { return valueKind_->index(); }      // 0 total, 1 invoiced, 2 balance
    int summaryKind() const { return summary_->index(); }      // 0 zone, 1 representative, 2 both
    bool groupOnly() const { return companies_->checked() != 1; }
    bool net() const { return value_->checked() == 0; }

    // The statements of a run (benchmark and tests run them beside the screen).
    // A run reads the main statement once, without a company bound: its
    // companies are those of the company list, so the list is taken from
    // its rows instead of a second scan of the view.
    QString companyListSql() const;
    QString mainSql(const QString& companyBound = QString()) const;
    QString quotaSql(const QString& companyBound = QString()) const;
    QString activeCustomersSql() const;
    // The order list behind a result row.
    QString drillDownSql(int row) const;

    // Active customers of a representative, a zone or the screen's zone range.
    qint64 countActiveCustomers(PortfolioOf of, const QString& rep, const QString& zone) const;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    void drillDown(int row) override;

private:
    QString orderConditions() const;
    QString quotaConditions() const;
    QString dateColumn() const;
    void loadQuotas(const QString& bound);
    void loadActiveCustomers();
    Currency quotaOf(const QString& company, const QString& key, const QString& zone) const;
    void writeFigures(FlexGrid* g, int row, const std::vector<PivotCell>& cells, const PivotCell& total,
                      qint64 customers, bool bold);
    void writeHeadings(FlexGrid* g, bool names);
    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;
    QString zoneName(const QString& zone);
    QString repName(const QString& rep);

    CodeRange* zones_ = nullptr;
    CodeRange* companyRange_ = nullptr;
    OptionGroup* dateKind_ = nullptr;
    OptionGroup* valueKind_ = nullptr;
    OptionGroup* value_ = nullptr;
    OptionGroup* companies_ = nullptr;
    OptionGroup* summary_ = nullptr;

    // One run's working values.
    CompanyPivot pivot_{3, 7};
    struct QuotaRow {
        QString company, zone, kind, rep;
        Currency value;
    };
    std::vector<QuotaRow> quotas_;
    // The main statement's rows of a run, read once for the company list
    // and the figures.
    struct MainRow {
        QString company, key, zone;
        qint64 orders = 0;
        Currency value;
    };
    std::vector<MainRow> mainRows_;
    // Active customers by (representative, zone) of the representative.
    std::map<std::pair<QString, QString>, qint64> customers_;
    PivotWalk walk_;
    RowNames names_;  // for one run
};

} // namespace kpx
