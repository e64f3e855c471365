#pragma once
// "Expedição/Faturamento no período por Zona de Atuação/Representante":
// month by month over a period of at most 120 months, the invoiced value,
// the shipped quantity and the unit value (value / quantity, 0 without
// quantity) per zone or per representative within its zone, three rows a
// group, bold zone subtotals; the grand totals in the totals grid.
// Invoicing rows without quantity stay out. Printout and export.
#include <QHash>

#include "company_pivot.h"
#include "pivot_print.h"
#include "pivot_walk.h"
#include "query_screen.h"

namespace kpx {

// A month's value and quantity.
struct ValueQuantity {
    Currency value;
    Currency quantity;
    ValueQuantity& operator+=(const ValueQuantity& o) {
        value += o.value;
        quantity += o.quantity;
        return *this;
    }
};

class ZonePeriodInvoicingScreen : public QueryScreen {
    Q_OBJECT
public:
    static constexpr int kMaxMonths = 120;
    enum Summary { SummaryZone = 0, SummaryRepresentative = 1 };
    explicit ZonePeriodInvoicingScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    const CompanyPivot& months() const { return months_; }
    // Statement rows whose month has no column in the last run (left out
    // of every figure; the user is told).
    int unplacedRows() const { return unplaced_; }

    // The statements of a run (tests run them beside the screen).
    QString conditions() const;
    QString existenceSql() const;
    QString mainSql() const;

    RepCrossTab printLayout() const;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;

private:
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure = QString());
    void writeHeadings(FlexGrid* g, bool result);
    // The three rows of a group, a zone subtotal or the grand total.
    void writeGroup(FlexGrid* g, const QString& code, const QString& name, const std::vector<ValueQuantity>& cells,
                    const ValueQuantity& total, bool bold);
    // Walks the main statement's rows.
    void walkMain();

    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    OptionGroup* summary_ = nullptr;
    CompanyPivot months_{1, 1, MonthSlots(kMaxMonths)};
    BasicPivotWalk<ValueQuantity> walk_;
    int unplaced_ = 0;
};

} // namespace kpx
