#pragma once
// "Evolução do Faturamento por Status/Representante": what was invoiced to
// customers in a consulted month beside a later, compared month, by
// customer status, by representative, or by representative within each
// status with a bold status subtotal, with the evolution in percent;
// heading sort (by status or by representative), printout and export.
#include <QHash>

#include "key_evolution_screen.h"

namespace kpx {

class StatusRepEvolutionScreen : public KeyEvolutionScreen {
    Q_OBJECT
public:
    explicit StatusRepEvolutionScreen(QWidget* parent = nullptr);

    enum Summary { Status = 0, Representative = 1, StatusRepresentative = 2 };

    // The statements of a run (the benchmark and tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The compared month's value of a key: a status or a representative
    // (with its status in summary 2).
    QString comparedSql(const QString& key, const QString& status) const;
    // The compared month's values of every key at once: comparedSql's
    // conditions without the key, grouped by it (xParam, and the status as
    // xParam1 within status).
    QString comparedGroupedSql() const;

protected:
    int listKeys() override;
    void fillResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    // The WHERE conditions of one month; `keys` are the
    // compare statement's key conditions, `repRange` the representative range.
    QString filter(const QString& month, const QString& keys = QString(), bool repRange = true) const;
    QString from() const;
    EvolutionColumns columns() const;

    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* routes_ = nullptr;
    CodeRange* reps_ = nullptr;
};

} // namespace kpx
