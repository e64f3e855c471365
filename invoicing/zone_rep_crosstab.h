#pragma once
// The zone-by-representative cross-tabs of the invoicing menu: over a range
// of months, one row per zone, per product within its zone or per family
// within its zone (each zone closed by a bold subtotal row that the totals
// never count), one column per representative found (at most 119, the
// lowest codes; the others are left out of every cell and total, and the
// user is told), the row total first; the totals grid holds each column's
// total. The screens say where the figures come from (their statements),
// the extra columns after the representatives and the texts of their
// options; filters, rows, subtotals, printout and export are shared here.
#include <QHash>

#include "company_pivot.h"
#include "pivot_print.h"
#include "pivot_walk.h"
#include "query_screen.h"
#include "row_names.h"

namespace kpx {

class FamilyKind;

class ZoneRepCrossTabScreen : public QueryScreen {
    Q_OBJECT
public:
    static constexpr int kMaxRepresentatives = 119;
    enum Summary { SummaryZone = 0, SummaryZoneProduct = 1, SummaryZoneFamily = 2 };

    int summaryKind() const { return summary_->index(); }
    int detailKind() const { return detail_->index(); }  // 0 quantity, 1 value
    const CompanyPivot& pivot() const { return pivot_; }

    // The statements of a run (tests and the benchmark run them beside the
    // screen). `bound` keeps a statement to the representatives shown.
    virtual QString representativeListSql() const = 0;
    virtual QString mainSql(const QString& bound = QString()) const = 0;
    // Every statement of the last run, in the order it ran them.
    const QStringList& lastStatements() const { return statements_; }

    // The label widths and row labels of the printout.
    RepCrossTab printLayout() const;
    void printBody(Report& r) override;

    // What a screen declares: its first option group (before the months),
    // the captions of "Detalhe" and the family kind whose families F2 lists
    // (none: the sales families).
    struct Options {
        OptionSpec first;
        QStringList detailCaptions;
        const FamilyKind* familyKind = nullptr;
    };

protected:
    ZoneRepCrossTabScreen(const Setup& setup, const Options& options, QWidget* parent = nullptr);
    // After the screen's own declarations.
    void finishCrossTab();

    // The months F2 lists, as the screen's choices stand when it opens.
    virtual QString periodPickSql() const = 0;
    // The representative column of the statements ("VIEW.REPRESENTANTE").
    virtual QString representativeColumn() const = 0;
    // The unit heading of the figures ("Valor Fat.", "Quantidade"...).
    virtual QString unitLabel() const = 0;
    // The names of the family rows (short form).
    virtual RowNames::Named familyNamed() const = 0;
    // Whether the rows carry "Média/Repr." and "Cota de Vendas" after the
    // representatives, and the quota of each row: the key is the zone and
    // the row's product or family ("" at "Zona"); a run reads them first.
    virtual bool meanAndQuota() const { return false; }
    virtual void readQuotas() {}
    virtual Currency quotaOf(const QString& zone, const QString& key) const {
        Q_UNUSED(zone);
        Q_UNUSED(key);
        return Currency();
    }
    // The family caption of the printed filter line ("FAMÍLIA DE VENDAS DE: ").
    virtual QString familyFilterCaption() const;
    // The first part of the report title.
    virtual QString titleLead() const = 0;

    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

    // The "Resumo" and "Detalhe" option groups and the filters.
    OptionGroup* first_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* detail_ = nullptr;
    CodeRange* companies_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* families_ = nullptr;
    CompanyPivot pivot_{1, 0, RepresentativeSlots(kMaxRepresentatives)};
    QStringList statements_;

private:
    void put(FlexGrid* g, int row, int col, const QString& text, int alignment, const QString& measure = QString());
    void writeHeadings(FlexGrid* g, bool result);
    void writeFigures(FlexGrid* g, int row, const Currency& total, const std::vector<Currency>& cells,
                      const Currency& quota, bool bold);
    // The names of the summary's rows.
    RowNames::Named rowNamed() const;

    BasicPivotWalk<Currency> walk_;
    Currency zoneQuota_, totalQuota_;
};

} // namespace kpx
