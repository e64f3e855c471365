/*
 * Fills, sorts and prints a modal grid of invoices. ShowInvoiceDrillDown() stores the key text
 * before opening the window, because layout() derives the layout from that text each time loading,
 * sorting or printing asks for it. Loading runs once: it reads the whole SELECT into memory, looks
 * up the names in bulk, then writes the rows and adds up the totals. Each grid row carries display
 * text in columns 0 to 13 and raw values in zero-width columns 14 to 18, which sorting uses in
 * place of the formatted text. Printing takes its text back from the grid and the total fields.
 */
#include "invoice_drilldown.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "drilldown_print.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "hourglass.h"
#include "lookups.h"
#include "msgbox.h"
#include "pick_list.h"
#include "printer.h"
#include "rescale.h"
#include "row_names.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
// The whole part of a count as the list shows it, 0 when it is no number.
qint64 count(const QString& text) {
    // Parsing as a double accepts a count such as "12.00", which an integer parse would refuse;
    // the cast then drops the fraction.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? qint64(v) : 0;
}
// 14 visible columns plus 5 hidden ones: issue day, bills, value and lines as raw text, and the
// application value.
const int kCols = 19;
} // namespace

InvoiceDrillDown::InvoiceDrillDown(const Lookup& lookup, QWidget* parent)
    : DrillDownWindow({.formName = QStringLiteral("frmConsNff"),
                       .countCaption = QStringLiteral("Notas Fiscais"),
                       .firstName = QStringLiteral("lblTotalDupl"),
                       .firstCaption = QStringLiteral("Total em Duplicatas"),
                       .secondName = QStringLiteral("lblTotalNota"),
                       .secondCaption = QStringLiteral("Valor Total")},
                      lookup, parent) {
    Hourglass busy;
    // These are second names for labels the base class holds, so both pointers reach the same
    // widget.
    lblTotalDupl = firstTotal;
    lblTotalNota = secondTotal;
    Label4 = secondCaption;
    Label4->setObjectName(QStringLiteral("Label4"));
    // The caption is built once, when the window loads.
    setWindowTitle(caption());
}

// The match is exact and case-sensitive: any text other than empty or "Frete" gives the
// application layout. The key must stay unchanged once the grid is filled, since sorting and
// printing ask again.
InvoiceDrillDown::Layout InvoiceDrillDown::layout() const {
    const QString key = PChaveP->text();
    if (key.isEmpty()) return Layout::Normal;
    return key == QLatin1String("Frete") ? Layout::Freight : Layout::Application;
}

void InvoiceDrillDown::loadGrid() {
    // A repeated call leaves the loaded rows and totals as they are.
    if (!firstLoad_) return;
    startLoad();
    FlexGrid* g = grdconsulta;
    const Layout lay = layout();
    invoices_ = 0;
    bills_ = total_ = Currency();
    g->hide();
    g->setFixedRows(0);
    // One row remains as the heading, so the first addItem() below creates row 1.
    g->setRows(1);
    g->setRow(0);
    if (g->formatString().isEmpty()) {
        switch (lay) {
        case Layout::Normal:
            g->setFormatString(u8("<Emp|<Unid.|<Nff|^|<|<Cliente|^|<|<Representante|<Mercado|^Emissão|>Vlr. Duplicata|"
                                  ">Vlr. Nota|>Nº linhas"));
            break;
        case Layout::Freight:
            g->setFormatString(u8("<Emp|<Unid.|<Nff|^|<|<Cliente|^|<|<Representante|<Mercado|^Emissão|>Vlr. Duplicata|"
                                  ">Vlr. Frete|>Nº CTE"));
            break;
        case Layout::Application:
            g->setFormatString(u8("<Emp|<Unid.|<Nff|^|<|<Cliente|^|<|<Representante|>Vlr. Aplicação|^Emissão|"
                                  ">Vlr. Duplicata|>Vlr. Nota|>Nº linhas"));
            break;
        }
        g->setCols(kCols);
        // Zero width hides the raw values while their text stays available as sort keys.
        for (int c = 14; c < kCols; ++c) g->setColWidth(c, 0);
    }
    g->setCols(kCols);
    // Codes per visible column, matching the format strings: 1 for "<", 4 for "^" and 7 for ">".
    static const int alignNormal[14] = {1, 1, 1, 4, 1, 1, 4, 1, 1, 1, 4, 7, 7, 7};
    // The invoices are read first, then the names of their customers,
    // representatives and markets, each kind as one set, then written.
    struct Invoice {
        QStringList cells;
        Currency bills, value;
    };
    // Positions in the cells list that receive names; the codes for client and representative stay
    // in cells 4 and 7.
    enum { kClient = 5, kRep = 8, kMarket = 9 };
    const RowNames::Named repName{RowNames::Kind::Representative}, marketName{RowNames::Kind::Market};
    // A partner is looked up by kind and code together, while representatives and markets need the
    // code alone.
    auto clientName = [](const QString& ckind) { return RowNames::Named{RowNames::Kind::Partner, {}, ckind}; };
    try {
        std::vector<Invoice> invoices;
        RowNames names;
        Recordset rs = Session.db().openRecordset(lookup().sql);
        // An empty result still shows one blank row, but invoices_ stays 0, so printing is not
        // enabled below.
        if (rs.eof()) g->addItem(QString());
        for (; !rs.eof(); rs.moveNext()) {
            const QString ckind = rs.text("TIPOEMPRESA"), ccode = rs.text("CODIGOEMPRESA");
            const QString rkind = rs.text("TIPOREPRE"), rcode = rs.text("CODIGOREPRE");
            names.want(clientName(ckind), ccode);
            names.want(repName, rcode);
            // Until the names are read, the cells of names hold the codes.
            const QString client = ccode, rep = rcode;
            QString col9, hiddenApl = QStringLiteral(" ");
            // Only the column the layout needs is read, so the SELECT may leave out MERCADO or
            // TOT_APL accordingly.
            if (lay == Layout::Application) {
                const Currency apl = rs.money("TOT_APL");
                col9 = FormatNumber(apl, QStringLiteral("###,###,##0.00"));
                hiddenApl = apl.toPlain(2);
            } else {
                const QString market = rs.text("MERCADO");
                names.want(marketName, market);
                col9 = market;
            }
            const Currency bills = rs.money("TOT_DUPL"), value = rs.money("TOT_NOTA");
            const qint64 lines = count(rs.text("NRO_ITENS"));
            const QString emissao = rs.text("EMISSAO");
            // The order here is the grid's column order. The name lookups below use fixed
            // positions, and sorting expects the raw form of columns 10 to 13 exactly four places
            // further on, so a new cell shifts all of these.
            const QStringList cells{rs.text("EMPRESA"),
                                    TrimTrailingBlanks(rs.text("UNIDADE")),
                                    rs.text("NUM_NOTA"),
                                    ckind,
                                    ccode,
                                    client,
                                    rkind,
                                    rcode,
                                    rep,
                                    col9,
                                    DrillDownDay(emissao),
                                    FormatNumber(bills, QStringLiteral("###,###,##0.00")),
                                    FormatNumber(value, QStringLiteral("###,###,##0.00")),
                                    FormatNumber(double(lines), QStringLiteral("###,###")),
                                    emissao,
                                    bills.toPlain(2),
                                    value.toPlain(2),
                                    QString::number(lines),
                                    hiddenApl};
            invoices.push_back({cells, bills, value});
        }
        rs.close();
        // Must run after the last want() and before the first name().
        names.readWanted();
        for (Invoice& inv : invoices) {
            QStringList& cells = inv.cells;
            cells[kClient] = TrimTrailingBlanks(names.name(clientName(cells[3]), cells[4]));
            cells[kRep] = TrimTrailingBlanks(names.name(repName, cells[7]));
            // The lookup takes the code untrimmed, just as it was passed to want(); only the
            // displayed parts are trimmed, giving "code-name".
            if (lay != Layout::Application)
                cells[kMarket] = TrimTrailingBlanks(cells[kMarket]) + "-" + TrimTrailingBlanks(names.name(marketName, cells[kMarket]));
            g->addItem(QString());
            const int r = g->rows() - 1;
            for (int c = 0; c < kCols; ++c) {
                // Column 9 holds an amount in the application layout and is then right-aligned
                // instead of left-aligned.
                if (c < 14) WriteCell(g, this, r, c, c == 9 && lay == Layout::Application ? 7 : alignNormal[c], cells[c]);
                else g->setTextMatrix(r, c, cells[c]);
            }
            ++invoices_;
            bills_ += inv.bills;
            total_ += inv.value;
        }
        if (invoices_ > 0) cmdImprimir->setEnabled(true);
    } catch (const KpxError& e) {
        // A failure while reading invoices or names comes before any invoice is written, so the
        // count and both totals are still zero.
        loadFailed(e);
    }
    // Also reached after a reported KpxError, so a failed load is not tried again in this window.
    firstLoad_ = false;
    finishLoad(invoices_, bills_, total_);
}

void InvoiceDrillDown::sortOnHeading() {
    FlexGrid* g = grdconsulta;
    const int c = g->mouseCol();
    // Ignores clicks outside the heading row or the visible columns, and lists with fewer than two
    // data rows.
    if (g->mouseRow() != 0 || g->rows() < 3 || c < 0 || c > 13) return;
    int key = c;
    bool numeric = false;
    if (c >= 10) {
        // Columns 10 to 13 sort on 14 to 17; a click on column 11, for example, sorts on the
        // unformatted bills value in column 15.
        key = c + 4;
        numeric = true;
    } else if (c == 9 && layout() == Layout::Application) {
        key = 18;
        numeric = true;
    }
    // The selection starts at row 1 so that the heading stays out of the sort.
    g->setRow(1);
    g->setRowSel(g->rows() - 1);
    g->setCol(key);
    g->setColSel(key);
    g->setSort(numeric ? (ascending_ ? 3 : 4) : (ascending_ ? 7 : 8));
    // One direction serves all columns: after an ascending sort on column 2, a first click on
    // column 11 sorts descending.
    ascending_ = !ascending_;
}

// The heading texts are spaced to match the positions used in print(): CLIENTE starts at 25 and
// EMISSÃO at 100. Change both together.
int InvoiceDrillDown::printHeader() {
    const QString title = QStringLiteral("NOTAS FISCAIS ") + lblComentario->text();
    switch (layout()) {
    case Layout::Normal:
        return PrintDrillDownHeader(
            SystemPrinter(), title,
            u8("EM UNIDADE  NOTA FISCAL CLIENTE                                                                     "
               "EMISSÃO     VALOR DUPLICATA         VALOR NFF  Nº ITENS"),
            u8("                        REPRESENTANTE                  MERCADO                                     "
               "                                                        "));
    case Layout::Freight:
        return PrintDrillDownHeader(
            SystemPrinter(), title,
            u8("EM UNIDADE  NOTA FISCAL CLIENTE                                                                     "
               "EMISSÃO     VALOR DUPLICATA       VALOR FRETE    Nº CTE"),
            u8("                        REPRESENTANTE                  MERCADO                                     "
               "                                                        "));
    case Layout::Application:
        break;
    }
    return PrintDrillDownHeader(
        SystemPrinter(), title,
        u8("EM UNIDADE  NOTA FISCAL CLIENTE                                                    VALOR APLICAÇÃO  "
           "EMISSÃO     VALOR DUPLICATA         VALOR NFF  Nº ITENS"),
        u8("                        REPRESENTANTE                                                              "
           "                                                        "));
}

void InvoiceDrillDown::print() {
    const Layout lay = layout();
    // The count text fills positions 78 to 107, leaving room for the bills total at 111 and the
    // value total at 129, directly under their columns.
    const QString total =
        PutAt(PutAt(PutAt(QString(), 78, "TOTAL: " + AlignRight(txtTotalApont->text().trimmed(), 9) + " NOTAS FISCAIS"),
                    111, AlignRight(lblTotalDupl->text().trimmed(), 17)),
              129, AlignRight(lblTotalNota->text().trimmed(), 17));
    printList(
        [this, lay](int r) {
            auto t = [&](int c) { return grdconsulta->textMatrix(r, c); };
            QString l1 = PutAt(PutAt(PutAt(QString(), 1, t(0)), 4, t(1)), 13, t(2));
            l1 = PutAt(l1, 25, t(3) + " " + t(4) + " - " + t(5));
            // The application value ends at position 98, two short of the issue day.
            if (lay == Layout::Application) l1 = PutAt(l1, 82, AlignRight(t(9), 17));
            l1 = PutAt(l1, 100, t(10));
            l1 = PutAt(l1, 111, AlignRight(t(11), 17));
            l1 = PutAt(l1, 129, AlignRight(t(12), 17));
            l1 = PutAt(l1, 147, AlignRight(t(13), 9));
            QString l2 = PutAt(QString(), 25, t(6) + " " + t(7) + " - " + t(8));
            // In the application layout column 9 is an amount already printed on the first line,
            // so no market goes here.
            if (lay != Layout::Application) l2 = PutAt(l2, 56, t(9));
            return QStringList{l1, l2};
        },
        total);
}

InvoiceDrillDown* ShowInvoiceDrillDown(QWidget* caller, const Lookup& lookup, const QString& key,
                                       const QString& totalCaption) {
    auto* d = new InvoiceDrillDown(lookup, caller ? caller->window() : nullptr);
    // Has to precede open(), since loading picks its headings and columns from this text.
    d->PChaveP->setText(key);
    d->lblComentario->setText(lookup.title);
    // An empty caption keeps the "Valor Total" set by the constructor.
    if (!totalCaption.isEmpty()) d->Label4->setText(totalCaption);
    // Qt does not apply a change of modality to a window already visible, so this comes before
    // open().
    d->setWindowModality(Qt::WindowModal);
    d->open();
    return d;
}

} // namespace kpx
