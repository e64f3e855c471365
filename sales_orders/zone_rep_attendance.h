#pragma once
// "Atendimento por Zona de Atuação/Família de Vendas ou Produto x
// Representante": over a range of months, the distinct customers each
// representative served (order lines entered in the period), per zone, per
// zone and product or per zone and sales family (bold zone rows, each the
// zone's distinct customers, not the sum of its rows), with a heading row of
// each representative's active customers (the whole partner file) and the
// totals per representative over the whole selection. One column per
// representative, at most 119 (the lowest codes; the others are left out of
// every cell and total, and the user is told). Printout and export; no
// heading sort, no drill-down.
#include <QHash>

#include "company_pivot.h"
#include "pivot_print.h"
#include "pivot_walk.h"
#include "query_screen.h"
#include "row_names.h"

namespace kpx {

// What a row of the walk gathers per representative: the summed measure and
// whether the representative had order lines in it.
struct AttendanceCell {
    Currency measure;
    bool seen = false;
    AttendanceCell& operator+=(const AttendanceCell& o) {
        measure += o.measure;
        seen = seen || o.seen;
        return *this;
    }
};

class ZoneRepAttendanceScreen : public QueryScreen {
    Q_OBJECT
public:
    static constexpr int kMaxRepresentatives = 119;
    enum Summary { SummaryZone = 0, SummaryZoneProduct = 1, SummaryZoneFamily = 2 };
    explicit ZoneRepAttendanceScreen(QWidget* parent = nullptr);

    int summaryKind() const { return summary_->index(); }
    int detailKind() const { return detail_->index(); }  // 0 quantity, 1 value
    const CompanyPivot& pivot() const { return pivot_; }

    // The statements of a run (tests and the benchmark run them beside the
    // screen). `bound` keeps a statement to the representatives shown.
    QString representativeListSql() const;
    QString mainSql(const QString& bound = QString()) const;
    // Distinct customers per row key and representative, per zone and
    // representative, per representative; active customers per representative.
    QString rowCountSql(const QString& bound = QString()) const;
    QString zoneCountSql(const QString& bound = QString()) const;
    QString totalCountSql(const QString& bound = QString()) const;
    QString activeCountSql() const;
    QString periodPickSql() const;
    // Every statement of the last run, in the order it ran them.
    const QStringList& lastStatements() const { return statements_; }

    RepCrossTab printLayout() const;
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
    QString conditions(bool familyRange = true) const;
    QString bound() const;
    QString countHead(const QString& groupColumns) const;
    // Reads a grouped count statement: the key of its leading columns to
    // the count of its last.
    QHash<QString, qint64> readCounts(const QString& sql, int keyColumns);
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure = QString());
    void writeHeadings(FlexGrid* g);
    void writeCounts(int row, const std::vector<AttendanceCell>& cells, const QString& zone, const QString& key,
                     const QHash<QString, qint64>& counts, bool zoneRow);
    // The names of the summary's rows.
    RowNames::Named rowNamed() const;

    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* families_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* detail_ = nullptr;
    CompanyPivot pivot_{1, 0, RepresentativeSlots(kMaxRepresentatives)};
    BasicPivotWalk<AttendanceCell> walk_;
    QHash<QString, qint64> totalCounts_;
    QStringList statements_;
};

} // namespace kpx
