#pragma once
// "Evolução do Faturamento por Cliente com Promoção": what customers under
// promotion were invoiced in a consulted month beside a later, compared
// month, by the promoter's zone, by promoter and customer, or by zone,
// promoter and customer with bold subtotals; each month read from the
// promoted invoicing when its "com Promoção" box is ticked, else from the
// whole invoicing of the customers promoted in the other month; heading
// sort in the zone summary, printout and export.
#include "evolution_screen.h"
#include "row_names.h"

class QCheckBox;

namespace kpx {

class PromotionEvolutionScreen : public EvolutionScreen {
    Q_OBJECT
public:
    explicit PromotionEvolutionScreen(QWidget* parent = nullptr);

    enum Summary { Zone = 0, Promoter = 1, ZonePromoter = 2 };
    int summaryKind() const;
    QCheckBox* consultedPromoted() const { return promCons_; }
    QCheckBox* comparedPromoted() const { return promComp_; }

    // The statements of a run (tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The whole invoicing in `month` of the customers promoted in
    // `rowMonth`, grouped by the keys of the rows (outermost first: xParam,
    // xParam1, xParam2).
    QString complementaryGroupedSql(const QString& month, const QString& rowMonth) const;
    // The F2 month list of both month boxes.
    QString monthListSql() const;

    void printBody(Report& r) override;

protected:
    bool checkSelection() override;
    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString existencePart(const QString& month, bool promoted, bool comparedPart) const;
    QString mainPart(const QString& month, bool comparedPart) const;
    EvolutionColumns columns() const;
    static RowNames::Named named(const QString& kind);

    CodeRange* zones_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* companies_ = nullptr;
    QCheckBox* promCons_ = nullptr;
    QCheckBox* promComp_ = nullptr;
    EvolutionLevels walk_;
};

} // namespace kpx
