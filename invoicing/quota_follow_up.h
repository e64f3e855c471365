#pragma once
// "Acompanhamento de Cotas de Vendas por Zona/Representante/Família de
// Vendas": for one month, the sales quota of each zone, representative or
// representative within its zone, detailed by sales family or by product,
// beside the quantities of the sales orders entered and cancelled, the
// quantities shipped, returned and cancelled, and the share of the quota
// the orders and the invoicing reached ("Objetivo"); bold subtotals after
// the lines they sum, the grand total beneath; printout and export.
#include <QHash>

#include "query_screen.h"

namespace kpx {

// The six figures of a quota line, a subtotal or the whole.
struct FollowUpFigures {
    Currency quota;
    Currency entered;             // orders 'A'
    Currency ordersCancelled;     // orders 'C'
    Currency invoiced;            // invoicing 'F'
    Currency returned;
    Currency invoicingCancelled;  // invoicing 'C'
    FollowUpFigures& operator+=(const FollowUpFigures& o) {
        quota += o.quota;
        entered += o.entered;
        ordersCancelled += o.ordersCancelled;
        invoiced += o.invoiced;
        returned += o.returned;
        invoicingCancelled += o.invoicingCancelled;
        return *this;
    }
};

class QuotaFollowUpScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit QuotaFollowUpScreen(QWidget* parent = nullptr);

    enum Summary { Zone = 0, Representative = 1, ZoneRepresentative = 2 };
    int summaryKind() const { return summary_->index(); }
    // "Produto" detail (else "Família de Vendas").
    bool productDetail() const { return detail_->index() == 1; }
    // Orders placed in the month by their forecast day ("Prevista"), else by
    // their registration day ("Cadastro").
    bool forecastDay() const { return orderDate_->index() == 1; }

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The statements of one quota line, keyed by the main statement's
    // group, zone (two-level summary only) and detail as read.
    QString ordersSql(const QString& group, const QString& zone, const QString& detail) const;
    QString invoicingSql(const QString& group, const QString& zone, const QString& detail) const;
    QString returnsSql(const QString& group, const QString& zone, const QString& detail) const;
    // The figures of one quota line as its three statements give them.
    FollowUpFigures lineFigures(const Currency& quota, const QString& group, const QString& zone,
                                const QString& detail) const;

    // "Objetivo": 0 unless the quota is above 0, 100 once reached, else the
    // share rounded half away from zero; followed by " %".
    static QString Objective(const Currency& value, const Currency& quota);
    // Columns 2 to 9 of a row.
    static QStringList Figures(const FollowUpFigures& f);

    // The two printed lines of a grid row (totalsRow: the totals grid's).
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

private:
    QString conditions() const;
    QString keyConditions(const QString& view, const QString& group, const QString& zone, const QString& detail,
                          bool repKind) const;
    void writeHeadings(FlexGrid* g, bool totalsGrid);
    void writeFigures(FlexGrid* g, int row, const FollowUpFigures& f, bool bold);

    MonthBox* month_ = nullptr;
    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
    CodeRange* families_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* orderDate_ = nullptr;
    OptionGroup* detail_ = nullptr;
    FollowUpFigures grand_;
};

} // namespace kpx
