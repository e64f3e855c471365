#pragma once
// "Evolução do Faturamento por Zona/Representante": what was invoiced to
// customers in a consulted month beside a later, compared month, by zone
// of action, by representative, or by representative within each zone with
// a bold zone subtotal, with the evolution in percent; heading sort (by
// zone or by representative), printout and export.
#include "key_evolution_screen.h"

namespace kpx {

class ZoneRepEvolutionScreen : public KeyEvolutionScreen {
    Q_OBJECT
public:
    explicit ZoneRepEvolutionScreen(QWidget* parent = nullptr);

    enum Summary { Zone = 0, Representative = 1, ZoneRepresentative = 2 };

    // The statements of a run (the benchmark and tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The compared month's values of every group at once, grouped by the
    // representative and/or zone (xParam, and the zone as xParam1 within zone).
    QString comparedGroupedSql() const;

protected:
    int listKeys() override;
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    // F(month): the tables and conditions 1 to 7 of one month.
    QString filter(const QString& month) const;
    EvolutionColumns columns() const;

    CodeRange* states_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* companies_ = nullptr;
};

} // namespace kpx
