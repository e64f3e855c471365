#pragma once
// The deliveries grid of one budget and its three totals, and the address
// line of a partner: shared by every screen that works on one budget (entry,
// cancellation, confirmation).
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "currency.h"
#include "database.h"
#include "session.h"

class QBoxLayout;
class QLabel;
class QWidget;

namespace kpx {
class FlexGrid;
class HeadingSort;
}
class QObject;

namespace kpx::budget {

// The controls the grid fills: the 20-column grid, the labels of the gross
// total, the discount total and the net total, and the form whose font
// measures the columns.
struct BudgetGridView {
    FlexGrid* grid = nullptr;
    QLabel* total = nullptr;
    QLabel* totalDesc = nullptr;
    QLabel* totalPedido = nullptr;
    QWidget* form = nullptr;
};

// The deliveries grid of a budget with its totals row under it (the
// captions and the three figures), as the entry, cancellation and
// confirmation screens show it; the screens take it as a base so the
// widgets keep their names.
struct BudgetGridPanel {
    FlexGrid* grdconsulta = nullptr;
    QLabel *lblTotal = nullptr, *lblTotalDesc = nullptr, *lblTotalPedido = nullptr;
    QLabel *lblDescTotal = nullptr, *lblDescTotalDesc = nullptr, *lblDescTotalPed = nullptr;

    // Creates the grid and the labels as children of the screen.
    void buildGridPanel(QWidget* screen);
    // The grid (stretching) and the totals row below it.
    void addGridPanel(QBoxLayout* form) const;
    // Names the company's currency in the captions of the totals.
    void nameTotalsCurrency(const QString& currency) const;
    BudgetGridView gridView(QWidget* form) const { return {grdconsulta, lblTotal, lblTotalDesc, lblTotalPedido, form}; }
};

// "matr em dd/mm/yyyy": who registered a budget and when, from its header
// row (APECD_MATR_EMISSAO, APECD_DATA_CADAST).
QString RegisteredCaption(const Recordset& header);

// Grid columns: 0 line, 1 delivery, 2 item, 3 revision, 4 planned date,
// 5 quantity, 6 discount %, 7 currency, 8 unit value, 9 line total,
// 10 description, 11/12 delivery address number and text, 13/14 billing
// address number and text; 15-19 (hidden) the values of 4, 5, 6, 8 and 9
// unformatted, for sorting.
inline constexpr int kGridCols = 20;

// Refills the grid and the totals with every delivery of the budget (for
// the session's company and unit), cancelled ones too, in line and
// delivery order; the totals in the company's default currency, a
// delivery in another currency converted at the rates of its planned day
// (a currency without a rate is named once per load, and its amounts are
// added as they stand). A delivery whose item has no item record is listed
// with an empty description and counted. No delivery: one empty row.
// Gives the number of deliveries listed.
int LoadBudgetGrid(const BudgetGridView& view, const QString& budget, const QString& partnerKind,
                const QString& partnerCode, Database& db = Session.db());

// The line total of a delivery: quantity x unit value less the discount.
Currency DeliveryTotal(Currency quantity, Currency unitValue, Currency discountPercent);
// a x b, exact to four decimals (rounded half away from zero).
Currency MultiplyMoney(Currency a, Currency b);

// The address of a partner as a budget names it by number: the numbered
// address of SUPAENDR, or the partner's own (number "00", or a number it
// does not have). Nothing when the partner is not found; the database's
// errors are raised.
struct PartnerAddress {
    QString street;
    QVariant number;
    QString complement, district, city, state;
};
std::optional<PartnerAddress> ReadPartnerAddress(const QString& kind, const QString& code, const QString& number,
                                                 Database& db = Session.db());

// The addresses of many budgets' (kind, code, number) at once, each as
// ReadPartnerAddress gives it, keyed by AddressKeyOf: one statement for the
// numbered addresses and one for the partners' own, whatever the number of
// keys. A key without a partner is given no address. The database's errors
// are raised.
struct AddressKey {
    QString kind, code, number;
};
// Kind, code and number without trailing blanks, which the look-up ignores.
QString AddressKeyOf(const AddressKey& key);
QHash<QString, std::optional<PartnerAddress>> ReadPartnerAddresses(const QList<AddressKey>& keys,
                                                                   Database& db = Session.db());

// The address line of a partner: the numbered address of SUPAENDR, or the
// partner's own (number "00", or a number it does not have). Empty when
// the partner is not found; a failing read shows the error box with
// "Erro obtendo endereço do cliente" and gives an empty text.
QString PartnerAddressLine(const QString& kind, const QString& code, const QString& number,
                             Database& db = Session.db());
// "street number complement district city state" as the address line shows it.
QString AddressLine(const QString& street, const QVariant& number, const QString& complement,
                    const QString& district, const QString& city, const QString& state);

// A typed budget number as the budget tables hold it: apostrophes as
// blanks, the blanks around it off, zero-filled to 10 digits.
QString BudgetNumberKey(const QString& typed);

// The pick list of the budget screens' number: the open budgets (with a
// line still booked to "ORCAMENTO") of the session's company and unit with
// their customers' names, newest first.
QString OpenBudgetsPickSql();
// The header columns the screens acting on a whole budget read: number,
// customer, who and when registered, emission day.
QString BudgetHeaderColumns();
// Browsing the open budgets: the header's `columns` of the one after (or
// before) the key.
Recordset ReadAdjacentOpenBudget(const QString& key, bool forward, const QString& columns = BudgetHeaderColumns(),
                                 Database& db = Session.db());

// The heading click of the deliveries grid, on the query library's sort:
// one direction flag for every column, false when the screen opens, flipped
// at each sorting click. Texts (0-3, 7, 10-14) sort on themselves,
// descending first; the date, quantity and discount (4-6) on their hidden
// value 11 columns to the right, unit value and total (8-9) 10 columns to
// the right, as numbers, ascending first. Other columns do nothing.
HeadingSort* InstallDeliveriesSort(FlexGrid* grid, QObject* owner);

} // namespace kpx::budget
