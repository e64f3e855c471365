/*
 * Fills a grid with seven fixed order situations, one row for each, and opens the order list
 * behind a row. A situation goes by its number from 1 to 7, which picks its view and value column
 * from one table and is also its grid row. fillResult fixes the month, then runs one aggregate
 * statement per situation. The drill-down builds on the same conditions as the figures, so both
 * select by the same companies and month. Printing takes its lines from the filled grid.
 */
#include "status_dashboard.h"

#include <QLineEdit>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "order_drilldown.h"
#include "lookups.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
struct Situation {
    const char* label;
    const char* view;
    const char* value;
};
// Position matters: entry 0 is situation 1 and lands in grid row 1. Reordering the entries also
// moves the month condition, which conditions() ties to number 6.
const Situation kSituations[7] = {
    {"PENDENTES POR ESTOQUE", "VIEWPVPEDIDOESTQ", "VALORSALBRT"},
    {"PENDENTES POR CRÉDITO", "VIEWPVSITCRED", "VALORSALBRT"},
    {"PENDENTES POR ESTOQUE E CRÉDITO", "VIEWPVESTQCRED", "VALORSALBRT"},
    {"PEDIDOS EM ATRASO", "VIEWPVEMATRASO", "VALORSALBRT"},
    {"PEDIDOS FUTUROS", "VIEWPVFUTUROS", "VALORPEDBRT"},
    {"PEDIDOS CADASTRADOS NO MÊS", "VIEWPVCADASTRADOS", "VALORPEDBRT"},
    {"PEDIDOS SUSPENSOS", "VIEWPVSUSPENSOS", "VALORPEDBRT"},
};
} // namespace

StatusDashboardScreen::StatusDashboardScreen(QWidget* parent)
    : QueryScreen({.formName = QStringLiteral("frmConVenEst"),
                   .title = u8("Situação Geral de Pedidos de Venda por Empresa"),
                   .menuName = QStringLiteral("mnuConVenEst"),
                   .totalsGrid = false,
                   .exportButton = false,
                   .headingRows = 1,
                   .noMovement = {.written = false}},
                  parent) {
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    setGridHint(u8("Consultando a situação sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

SqlConditions StatusDashboardScreen::conditions(int situation, SqlConditions::Start start) const {
    const QString v = QLatin1String(kSituations[situation - 1].view);
    SqlConditions c(start);
    c.range(v + ".EMPRESA ", companies_);
    // Cuts the registration date to its first six characters to compare it with month_ as yyyyMM,
    // so 202403 takes in the whole of March 2024. month_ is empty until fillResult has set it.
    if (situation == 6) c.value(SqlSubstr() + "(VIEWPVCADASTRADOS.DATACAD,1,6) =", month_);
    return c;
}

// Orders are told apart by company, unit and number, so that equal numbers
// of two companies or units count as two orders.
QString StatusDashboardScreen::rowSql(int situation) const {
    const Situation& s = kSituations[situation - 1];
    const QString v = QLatin1String(s.view);
    const QString c = SqlConcat();
    // An aggregate without GROUP BY returns one row even when no order matches: the count is then
    // 0 and the sum null.
    return "SELECT COUNT(DISTINCT " + v + ".EMPRESA " + c + " " + v + ".UNIDADE " + c + " " + v + ".PEDIDO) as C, SUM(" +
           v + "." + s.value + ") as Valor FROM " + v + ", PERMISSAOV" +
           conditions(situation, SqlConditions::Where)
               .permitted(v + ".EMPRESA") +
           "ORDER BY 1";
}

QString StatusDashboardScreen::drillDownSql(int situation) const {
    return OrderListSql(QLatin1String(kSituations[situation - 1].view), conditions(situation, SqlConditions::Bare), true);
}

void StatusDashboardScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, 4);
    const QString first = companies_->initial->text(), last = companies_->final->text();
    QString heading;
    // Equal ends are tested first, so a range of 00 to 00 is looked up as one company and not
    // headed as the group.
    if (first == last) heading = GetGroupCompanyName(first, NameMode::Short).trimmed();
    else if (first == QLatin1String("00") || last == QLatin1String("99")) heading = QStringLiteral("Grupo de Empresas");
    else heading = QStringLiteral("Empresas Selecionadas");
    cell(g, 0, 0, heading, Align::Left);
    cell(g, 0, 1, u8("Número de Ped."), Align::RightTop);
    cell(g, 0, 2, QStringLiteral("Valor em Pedidos"), Align::RightTop);
    cell(g, 0, 3, QStringLiteral("Média em Pedidos"), Align::RightTop);
    // Must come before the loop, because rowSql(6) reads month_. A later drill-down uses the same
    // stored month, even if the server's month has changed since the run.
    month_ = GetServerDate().toString(QStringLiteral("yyyyMM"));
    for (int s = 1; s <= 7; ++s) {
        qint64 count = 0;
        Currency value;
        Recordset rs = Session.db().openRecordset(rowSql(s));
        if (!rs.eof()) {
            count = rs.integer(QStringLiteral("C"));
            value = rs.money(QStringLiteral("Valor"));
        }
        rs.close();
        const int r = appendRow(g);
        cell(g, r, 0, u8(kSituations[s - 1].label), Align::Left);
        cell(g, r, 1, FormatWhole(count), Align::Right);
        cell(g, r, 2, FormatMoney(value), Align::Right);
        cell(g, r, 3, FormatMoney(PerOrder(value, count)), Align::Right);
    }
    const int widths = g->colWidth(0) + g->colWidth(1) + g->colWidth(2) + g->colWidth(3);
    // Gives the spare width to the label column, leaving 400 twips free. With columns adding up to
    // 6000 in a grid of 9000, the label column grows by 2600.
    if (widths < g->widthTwips() - 400)
        g->setColWidth(0, g->widthTwips() - 400 - g->colWidth(1) - g->colWidth(2) - g->colWidth(3));
}

void StatusDashboardScreen::drillDown(int row) {
    const QString label = grid()->textMatrix(row, 0).trimmed();
    if (label.isEmpty()) return;
    // The row number is passed on as the situation number, which holds because the heading is row
    // 0 and the situations follow in order.
    ShowOrderDrillDown(this, {label, drillDownSql(row)}, QString::number(row));
}

QString StatusDashboardScreen::printTitle() const { return u8("SITUAÇÃO GERAL DE PEDIDOS"); }

QString StatusDashboardScreen::printDateTime() const {
    return GetServerDate().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void StatusDashboardScreen::printFilters(Report& r) {
    r.line(u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText());
}

void StatusDashboardScreen::printHeadings(Report& r) {
    const QString first = companies_->initial->text(), last = companies_->final->text();
    QString group;
    if (first != last)
        group = (first == QLatin1String("00") || last == QLatin1String("99")) ? QStringLiteral("GRUPO DE EMPRESAS")
                                                                              : QStringLiteral("EMPRESAS SELECIONADAS");
    else
        group = QStringLiteral("EMPRESA : ") + GetGroupCompanyName(first, NameMode::Full).trimmed().toUpper();
    r.lineAt({{1, group}, {85, u8("NÚMERO DE PED.  VALOR EM PEDIDOS  MÉDIA EM PEDIDOS")}});
}

void StatusDashboardScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    for (int row = 1; row < g->rows(); ++row) {
        r.breakIfNeeded(8);
        // The fields must not overlap: the label fills columns 1 to 88, the count 89 to 98, the
        // value 101 to 116 and the average 119 to 134.
        r.lineAt({{1, PadRight(g->textMatrix(row, 0).trimmed(), 88)},
                  {89, AlignRight(g->textMatrix(row, 1).trimmed(), 10)},
                  {101, AlignRight(g->textMatrix(row, 2).trimmed(), 16)},
                  {119, AlignRight(g->textMatrix(row, 3).trimmed(), 16)}});
    }
}

} // namespace kpx
