#pragma once
// "Faturamento por Tipo de Nota": over a period of issue days, the number
// of invoices, the invoiced value and the note value per company, by note
// type, by representative, or by representative within each note type
// with a bold note-type subtotal; the row's totals and the mean values per
// invoice; printout and export.
//
// A company pivot: three columns per company (at most 10) and five
// totals. More than 10 companies: the first 10 are shown, the statements
// are kept to them and the user is told.
#include "pivot_walk.h"
#include "query_screen.h"
#include "row_names.h"

namespace kpx {

// The figures of a row and company: invoices, invoiced value, note value.
struct NoteTypeCell {
    qint64 notes = 0;
    Currency invoiced;
    Currency value;
    NoteTypeCell& operator+=(const NoteTypeCell& o) {
        notes += o.notes;
        invoiced += o.invoiced;
        value += o.value;
        return *this;
    }
};

class NoteTypeInvoicingScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit NoteTypeInvoicingScreen(QWidget* parent = nullptr);

    enum Summary { NoteType = 0, Representative = 1, NoteTypeRepresentative = 2 };
    int summaryKind() const { return summary_->index(); }
    bool groupOnly() const { return companies_->checked() != 1; }

    // The statements of a run (tests run them beside the screen).
    QString conditions() const;
    QString companyListSql() const;
    QString mainSql(const QString& companyBound = QString()) const;
    // The representatives of the view, of the companies the user may see.
    static QString representativePickSql();

protected:
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;

private:
    void writeHeadings(FlexGrid* g, bool result);
    void writeFigures(FlexGrid* g, int row, const std::vector<NoteTypeCell>& cells, const NoteTypeCell& total, bool bold);
    QStringList printLines(FlexGrid* g, int row, bool totalsRow) const;

    CodeRange* noteTypes_ = nullptr;
    CodeRange* companyRange_ = nullptr;
    CodeRange* reps_ = nullptr;
    OptionGroup* summary_ = nullptr;
    OptionGroup* companies_ = nullptr;

    CompanyPivot pivot_{3, 5};
    BasicPivotWalk<NoteTypeCell> walk_;
};

} // namespace kpx
