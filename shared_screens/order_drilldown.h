#pragma once
// The orders behind a cell of a sales-order analysis ("frmConsPedidos"):
// one row per order with its customer, representative, market, route, type
// of sale, dates, first expected day, gross and net value and item count,
// the totals, a heading sort, F2 copy and the printed list.
//
// Hand-over: the calling screen calls ShowOrderDrillDown with the title
// (the window's caption and its title line) and the SELECT of the list (one
// row per order, columns EMPRESA, UNIDADE, PEDIDO, TIPOEMPRESA,
// CODIGOEMPRESA, TIPOREPRE, CODIGOREPRE, MERCADO, DESTINO, EMISSAO,
// CADASTRO, NRO_ITENS), and the key that says which deliveries count
// ("PVA", "PVE", "PVT" or a dashboard row "1".."7"). The window is modal to its caller and returns at
// once (open()); it fills its list when shown and unloads on "Voltar"/Esc.
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "currency.h"
#include "drilldown_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kpx {

class FlexGrid;
class ParallelRead;
class Recordset;

// An order of a list, and what the list shows of it.
struct OrderKey {
    QString company, unit, order;
    // The same for every padding of the same codes.
    QString id() const;
};
struct OrderFigures {
    Currency gross, net;
    QString firstDay;  // "" when none
};
// The key of an order's whole value: every delivery not cancelled, at its
// gross and net totals (the value of an order wherever one is shown).
inline const QString kOrderValueKey = QStringLiteral("PVV");
// The gross and net values and the first planned day of every order, by
// the key's delivery lines, read a few thousand orders to a statement: the
// figures of the order-by-order statements. False when a statement fails
// (the caller then reads order by order, with that form's error boxes).
bool ReadOrderFigures(const std::vector<OrderKey>& orders, const QString& key, QHash<QString, OrderFigures>* out);
// The same read in two steps, on connections of their own: the statements
// begin at `start`, and `finish` waits for the figures, the caller going
// on with its own statements meanwhile. The connections are opened at
// `start`, no more of them than there are statements.
class OrderFiguresRead {
public:
    OrderFiguresRead();
    // For the orders of the list statement `listSql` (a drill-down's),
    // begun while the caller reads that list. On PostgreSQL, which runs one
    // statement with parallel workers, one statement over the list itself
    // begins now, and `start` only keeps the keys, for a read by them should
    // the list not serve inside another statement. Elsewhere the
    // connections open now and `start` reads by the keys.
    OrderFiguresRead(const QString& listSql, const QString& key);
    ~OrderFiguresRead();
    OrderFiguresRead(const OrderFiguresRead&) = delete;
    OrderFiguresRead& operator=(const OrderFiguresRead&) = delete;
    void start(const std::vector<OrderKey>& orders, const QString& key);
    // As ReadOrderFigures's answer and figures.
    bool finish(QHash<QString, OrderFigures>* out);

private:
    QString takeKey(const QString& key);  // the statements' status clauses
    void take(int part, Recordset& rs);
    bool letters_ = false, nullsFirst_ = false, failed_ = false, overList_ = false;
    std::vector<OrderKey> orders_;
    QString key_;
    std::vector<QHash<QString, OrderFigures>> parts_;
    std::unique_ptr<ParallelRead> read_;  // after parts_: it ends first
};

// A partner's key, the same for every padding of its codes.
QString PartnerId(const QString& kind, const QString& code);
// The first value, in the value's own order, of a lookup by partner kind
// and code ("SELECT value FROM table WHERE kind = .. AND code = .. ORDER BY
// 1"), for many partners at once, a few hundred to a statement: trimmed,
// "" when null or not found, keyed by PartnerId. False when a statement
// fails (the caller then looks each partner up with its own error box).
bool ReadPartnerValues(const QString& table, const QString& kindColumn, const QString& codeColumn,
                       const QString& valueColumn, const std::vector<std::pair<QString, QString>>& partners,
                       QHash<QString, QString>* out);
// The same lookup's statements, for a read elsewhere, and the reading of
// one of their results into `out` (a partner's first row only).
QStringList PartnerValuesSql(const QString& table, const QString& kindColumn, const QString& codeColumn,
                             const QString& valueColumn, const std::vector<std::pair<QString, QString>>& partners);
void TakePartnerValues(Recordset& rs, QHash<QString, QString>* out);

class OrderDrillDown : public DrillDownWindow {
    Q_OBJECT
public:
    explicit OrderDrillDown(const Lookup& lookup, QWidget* parent = nullptr);

    FlexGrid* grid() const { return grdconsulta; }
    QLabel* lblTotalBruto = nullptr;
    QLabel* lblTotalLiquido = nullptr;

    // Fills the list (once per opening; later calls rebuild the caption).
    void loadGrid() override;
    void print() override;
    // Totals of the list as read.
    qint64 orders() const { return orders_; }
    Currency grossTotal() const { return gross_; }
    Currency netTotal() const { return net_; }
    // One order's values, by its own statement.
    static void orderValue(const QString& company, const QString& unit, const QString& order, const QString& key,
                           Currency* gross, Currency* net);

protected:
    void sortOnHeading() override;


private:
    int printHeader() override;

    bool firstLoad_ = true;
    bool ascending_ = true;
    qint64 orders_ = 0;
    Currency gross_, net_;
};

// The head of every order list handed over: the columns above from the
// order view, the user's companies only, and "AND EXISTS (SELECT 1 FROM
// <view> " for the screen's own conditions on `view` to follow (closed by
// the caller with ") ORDER BY 1,2,3 ").
QString OrderListHead(const QString& view);
// The whole list: the head, "WHERE " `conditions` (on `view`), the tie of
// the listed order to the view's row by company and order (and unit with
// byUnit), and the order.
QString OrderListSql(const QString& view, const QString& conditions, bool byUnit = false);

// Opens the drill-down of `lookup` for the caller.
OrderDrillDown* ShowOrderDrillDown(QWidget* caller, const Lookup& lookup, const QString& key);

} // namespace kpx
