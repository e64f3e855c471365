#pragma once
// "Faturamento anual por Região": for one year, the value invoiced each
// month per state, zone of action and municipality in six layouts, with
// the year's total, its monthly average and the numbers of active and
// inactive customers registered in each region; bold subtotal rows per
// group, the grand total beneath; printout and export.
#include "annual_screen.h"

namespace kpx {

class YearlyByRegionScreen : public AnnualScreen {
    Q_OBJECT
public:
    explicit YearlyByRegionScreen(QWidget* parent = nullptr);

    // The layouts ("Resumo"), by their option index.
    enum {
        LayoutState = 0,          // "UF"
        LayoutStateZone = 1,      // "UF/Zona"
        LayoutStateZoneTown = 2,  // "UF/Zona/Município"
        LayoutZoneState = 3,      // "Zona/UF"
        LayoutZoneStateTown = 4,  // "Zona/UF/Município"
        LayoutStateTown = 5       // "UF/Município"
    };
    int layout() const;

    // The statements of a run (tests and benchmarks run them beside the screen).
    QString existenceSql() const override;
    QString mainSql() const override;
    QString yearPickSql() const override;
    // The customers of a region (see countSql) whose status is active
    // (situation "A") or inactive (any other).
    qint64 countCustomers(const QString& level, const QString& state, const QString& zone, const QString& town,
                          const QString& situation) const;
    // Level "0" to "5" tells which of state, municipality and zone are
    // compared with the given keys and which with the filter ranges:
    //   "0" state = key, municipality and zone in range; "1" state and zone
    //   = keys; "2" all three = keys; "3" zone = key; "4" all in range;
    //   "5" state and municipality = keys.
    QString countSql(const QString& level, const QString& state, const QString& zone, const QString& town,
                     const QString& situation) const;

    void printBody(Report& r) override;

protected:
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    enum KeyKind { State, Zone, Town };
    // The keys of each layout's rows, in order (the layout's count of them).
    static const KeyKind kLayoutKeys[6][3];
    // The view's column of a key.
    static QString keyColumn(KeyKind kind);
    QString conditions() const;
    QString keyText(KeyKind kind, const QString& key);
    // The counts of a row (all its keys), a subtotal (its group's) or the
    // grand total (no key): active, inactive.
    std::vector<qint64> counts(const QStringList& keys) const;
    AnnualPrint printLayout() const;
    void placeOptions();

    CodeRange* states_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* towns_ = nullptr;
    OptionGroup* summary_ = nullptr;
    AnnualLevels levels_;
};

} // namespace kpx
