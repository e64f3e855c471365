#pragma once
// The invoices behind a cell of an invoicing screen ("frmConsNff"): one row
// per invoice with customer, representative, market (or the value booked to
// an application), issue day, value in trade bills, invoice value (or
// freight) and number of lines (or the transport document), the totals, a
// heading sort, F2 copy and the printed list. It returns nothing.
//
// Hand-over: the calling screen hands over the title (the window's caption
// and its title line) and the SELECT of the list (one row per invoice,
// columns EMPRESA, UNIDADE, NUM_NOTA, TIPOEMPRESA, CODIGOEMPRESA, TIPOREPRE,
// CODIGOREPRE, EMISSAO, TOT_DUPL, TOT_NOTA, NRO_ITENS and MERCADO, or
// TOT_APL in the application layout; every value in it quoted with
// SqlEscape):
//   ShowInvoiceDrillDown(this, {title, sql}, QString());          // normal
//   ShowInvoiceDrillDown(this, {title, sql}, "Frete", "Valor Frete");  // freight
//   ShowInvoiceDrillDown(this, {title, sql}, "APLICACAO");        // application value
// The last argument is the caption beside the invoice-value total
// ("Valor Total" when empty). The window is modal to its caller and
// returns at once (open()); it fills its list when shown and unloads on
// "Voltar"/Esc.
#include "currency.h"
#include "drilldown_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kpx {

class FlexGrid;

class InvoiceDrillDown : public DrillDownWindow {
    Q_OBJECT
public:
    enum class Layout { Normal, Freight, Application };

    explicit InvoiceDrillDown(const Lookup& lookup, QWidget* parent = nullptr);

    QLabel* lblTotalDupl = nullptr;
    QLabel* lblTotalNota = nullptr;
    QLabel* Label4 = nullptr;         // "Valor Total" / "Valor Frete"

    Layout layout() const;
    // Fills the list (once per opening).
    void loadGrid() override;
    void print() override;
    qint64 invoices() const { return invoices_; }
    Currency billsTotal() const { return bills_; }
    Currency invoiceTotal() const { return total_; }

protected:
    void sortOnHeading() override;

private:
    int printHeader() override;

    bool firstLoad_ = true;
    bool ascending_ = true;
    qint64 invoices_ = 0;
    Currency bills_, total_;
};

InvoiceDrillDown* ShowInvoiceDrillDown(QWidget* caller, const Lookup& lookup, const QString& key,
                                       const QString& totalCaption = QString());

} // namespace kpx
