#pragma once
// The quota-pairing query of the shipment screens: the suite's views that
// pair each quota period's shipped quantity with its sales quota
// (VIEWFTGFAMILIAITEM for sales families, VIEWFTGCOMCITEM for material
// families), read for one month by family, product or product within its
// family. One engine serves the month screen and the semester screen; they
// differ only by the view and by the figures each key row carries besides
// the quota and the shipped quantity.
//
//   QuotaPairing q;  q.view = ...; q.month = "200511"; ranges; q.summary = ...
//   if (!q.exists()) -> "Não existe informação ..."
//   q.walkRows(kind, complete, g, form, figures);
//                                    complete: the key's own figures
//                                    figures: a key row's or a family's bold row's texts
//   q.grand()                        the key rows' sums ("Total Geral")
//
// Only quota periods that lie within the month count (first day from day 01,
// last day up to day 31): a period across a month end counts in no month.
// Every value enters the statements through the quoting routine.
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <utility>

#include "currency.h"
#include "family_kind.h"
#include "family_walk.h"
#include "pivot_print.h"
#include "query_filters.h"

namespace kpx {

// The figures of a row: the quota and the shipped quantity of the month
// (slots 0 and 1), and the screen's own figures after them.
struct QuotaFigures {
    static constexpr int kSlots = 11;
    std::array<Currency, kSlots> v{};
    QuotaFigures& operator+=(const QuotaFigures& o) {
        for (size_t i = 0; i < v.size(); ++i) v[i] += o.v[i];
        return *this;
    }
};
enum QuotaSlot { QuotaOfMonth = 0, ShippedOfMonth = 1 };

// "VIEWFTGFAMILIAITEM" (sales families) or "VIEWFTGCOMCITEM" (material).
QString QuotaPairingView(bool material);

class QuotaPairing {
public:
    // The filters of a screen: the view of the family kind, the month and
    // the company and family ranges as the boxes hold them, the summary.
    static QuotaPairing Of(bool material, const QString& month, const CodeRange& companies, const CodeRange& families,
                           int summary);

    // The filters as the screen's checks left them (not yet escaped).
    QString view = QuotaPairingView(false);
    QString month;  // 'YYYYMM'
    QString companyFrom, companyTo;
    QString familyFrom, familyTo;
    int summary = SummaryFamilyProduct;

    // The sums' level: 1 a family (summary "Família"), 0 an item.
    int level() const { return summary == SummaryFamily ? 1 : 0; }

    // The conditions shared by the existence and the main statement.
    QString conditions() const;
    QString existenceSql() const;
    QString mainSql() const;
    // The quota of a family (summary "Família") or item in a month 'YYYYMM'
    // over the company range, whatever the family range.
    QString monthQuotaSql(const QString& code, const QString& monthCode) const;
    // The available stock of the items of a sales family over the company
    // range (the stock view has no family: the item's sales family is read
    // from its sales definition).
    QString familyStockSql(const QString& family) const;

    // True when a quota period of the month is there for the filters.
    bool exists() const;
    // Runs the main statement and walks it: the quota and the shipped
    // quantity of a key are summed over its records; `complete` then fills
    // the key's other figures (once per key); each key row and, with
    // "Família/Produto", each family's bold row (the sums of its items) is
    // written by WriteFamilyRow on `g` with the texts `figures` gives. The
    // rows' names (the item's, or the family's short name by `kind`) are
    // written once every row is in, each kind read as one set.
    void walkRows(const FamilyKind& kind, const std::function<void(const QString& key, QuotaFigures&)>& complete,
                  FlexGrid* g, QWidget* form, const std::function<QStringList(const QuotaFigures&)>& figures);
    // The key rows' sums (family rows stay out).
    const QuotaFigures& grand() const { return walk_.grand; }

    // One sum statement's value: 0 when no row or null. A failing statement
    // raises its error: a figure that could not be read is never shown as 0.
    static Currency Sum(const QString& sql);

private:
    // The walk itself: `write` gets each row's key, whether it names an item
    // (else a family), its figures and whether it is a family's bold row.
    void walkKeys(const std::function<void(const QString& key, QuotaFigures&)>& complete,
                  const std::function<void(const QString& code, bool item, const QuotaFigures&, bool bold)>& write);
    FamilyWalk<QuotaFigures> walk_;
};

// The filter line of both printouts: the month (its six digits MMYYYY as a
// number in "##/####": 072003 prints 7/2003), the family and company
// ranges as the boxes hold them, and the order date chosen.
QList<std::pair<int, QString>> QuotaPairingFilterLine(const QString& monthDigits, const QString& familyFrom,
                                                      const QString& familyTo, const QString& companyFrom,
                                                      const QString& companyTo, bool forecast);

// The row layout of both printouts: two lines a row, rows whose code, name
// and quota are blank passed over; "Família/Produto" (familyProduct) ends
// with a family's row, which already ends with an empty line.
PivotRowsSpec QuotaPairingPrintSpec(bool familyProduct);

// The filters the quota screens share: the month box "Mês/Ano", the
// company range (its message sends the focus to the final box), the order
// date ("Cadastro" or "Prevista": no hint, no focus colour), and the hints of
// "Resumo": "<subject> x Cotas de Vendas resumida por Família." and so on.
MonthBoxSpec QuotaMonthSpec();
CodeRangeSpec QuotaCompanySpec();
OptionSpec QuotaOrderDateSpec();
QStringList QuotaSummaryHints(const QString& subject);
// The representative quota screens: the representative range ("00000" to
// "99999", zero-filled, its pick list `pickSql`), the zone range, and "Resumo" (0)
// "Zona", (1) "Representante", (2) "Zona/Representante" with its hints.
CodeRangeSpec QuotaRepRangeSpec(const PickSql& pickSql);
CodeRangeSpec QuotaZoneRangeSpec();
OptionSpec QuotaZoneRepSummarySpec(const QStringList& hints);

} // namespace kpx
