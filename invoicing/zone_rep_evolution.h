#pragma once
// "Evolução do Faturamento por Zona/Representante": what was invoiced to
// customers in a consulted month beside a later, compared month, by zone
// of action, by representative, or by representative within each zone with
// a bold zone subtotal, with the evolution in percent; heading sort (by
// zone or by representative), printout and export.
#include "evolution.h"
#include "query_screen.h"

namespace kpx {

class HeadingSort;

class ZoneRepEvolutionScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit ZoneRepEvolutionScreen(QWidget* parent = nullptr);

    enum Summary { Zone = 0, Representative = 1, ZoneRepresentative = 2 };
    int summaryKind() const { return summary_->index(); }
    HeadingSort* headingSort() const { return sort_; }

    // The statements of a run (the benchmark and tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The compared month's value of a group: its representative and/or zone.
    QString comparedSql(const QString& key, const QString& zone) const;

    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    // F(month): the tables and conditions 1 to 7 of one month.
    QString filter(const QString& month) const;
    QString consulted() const { return dates_->startMonth(); }
    QString compared() const { return dates_->endMonth(); }
    EvolutionColumns columns() const;

    CodeRange* states_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* companies_ = nullptr;
    OptionGroup* summary_ = nullptr;
    HeadingSort* sort_ = nullptr;
    EvolutionWalk walk_;
};

} // namespace kpx
