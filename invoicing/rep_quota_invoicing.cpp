/*
 * Compares invoiced value with sales quota by zone, by representative, or by representative with
 * zone subtotals. A run first asks whether there are rows at all, then reads the summed view in
 * key order and passes each record to fold_, which gathers the sums and calls back to write the
 * grid rows. The totals come from the same fold_, so they have to be filled after the result.
 * Chart and print do not query again but read the finished grid. Each figure is stored twice
 * there: formatted in columns 2 to 5 and plain in columns 6 to 9.
 */
#include "rep_quota_invoicing.h"

#include <QDate>
#include <algorithm>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "existence_check.h"
#include "quota_pairing.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "main_window.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pivot_print.h"
#include "ranking_chart.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// These three tables are indexed by the summary kind, in the order zone, representative, both.
// Their readers clamp the index to 0 to 2, so a table must keep three entries.
const char* const kCaptions[] = {"Zona de Atuação", "Representante", "Zona de Atuação/Representante"};
const char* const kPrintHeadings[] = {"ZONA DE ATUAÇÃO", "REPRESENTANTE", "ZONA DE ATUAÇÃO/REPRESENTANTE"};
const char* const kSummaries[] = {"- RESUMO POR : ZONA DE ATUAÇÃO ", "- RESUMO POR: REPRESENTANTE ",
                                  "- RESUMO POR : ZONA DE ATUAÇÃO/REPRESENTANTE "};
// The statements below also spell this view name out in their own text, so another view means
// changing both.
const char* const kV = "VIEWFTGREPRESENTANTE";
const QString kFigure = QStringLiteral("##,###,##0");
// The plain copy has no thousands separators and can be read back as a number. Both formats drop
// the decimals, so a quota of 0.40 is stored as 0.
const QString kPlain = QStringLiteral("#######0");
// A month box's MMYYYY as the report prints it: 5/2024, 12/2024.
QString printedMonth(const QString& mmyyyy) {
    // A month alone is no date, so a first day is put in front: "052024" becomes "01052024". Text
    // that makes no valid date, such as "132024" or an empty box, is returned unchanged.
    const QDate d = QDate::fromString(QStringLiteral("01") + mmyyyy, QStringLiteral("ddMMyyyy"));
    return d.isValid() ? d.toString(QStringLiteral("M/yyyy")) : mmyyyy;
}
} // namespace

RepQuotaInvoicingScreen::RepQuotaInvoicingScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatRec"),
                        .title = u8("Acompanhamento Faturamento x Cotas de Vendas por Representante"),
                        .menuName = QStringLiteral("mnuConFatRec"),
                        .headingRows = 1,
                        .noMovement = {.col = 0},
                        .headerLines = 9},
                  parent) {
    DateRangeSpec months = MonthRangeSpec(u8("Mês/Ano"), QString(),
                                          QString(), u8("Selecione um período a consultar"));
    months.initialHint = [] { return u8("Informe o período (mês/ano). F2 - Consulta período"); };
    // The quota periods of the user's companies, by their first month.
    months.pickSql = MonthPickSql(QString::fromUtf8(kV), QStringLiteral("ANOMESINI"));
    addDateRange(months);

    companies_ = &addCodeRange(QuotaCompanySpec());
    // The representatives of the user's companies, by name.
    reps_ = &addCodeRange(QuotaRepRangeSpec(QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, DESCREP AS NOME ") +
                                            " FROM VIEWFTGREPRESENTANTE, PERMISSAOV " +
                                            SqlConditions().permitted(QStringLiteral("VIEWFTGREPRESENTANTE.EMPRESA")) +
                                            " ORDER BY 2 "));
    zones_ = &addCodeRange(QuotaZoneRangeSpec());
    // "Consultar" compares representatives, companies, then zones.
    setRangeCheckOrder({reps_, companies_, zones_});

    summary_ = &addOptions(QuotaZoneRepSummarySpec({u8("Faturamento x Cotas de Vendas resumido por Zona de Atuação."),
                                                    u8("Faturamento x Cotas de Vendas resumido por Representante."),
                                                    u8("Faturamento x Cotas de Vendas resumido por Zona de Atuação/Representante.")}));
    // The button discards the chart pointer; showChart() returns it for callers that want it.
    graf_ = addPrintButton({.name = QStringLiteral("cmdGrafPos"), .action = [this] { showChart(); }});
    graf_->setToolTip(QStringLiteral("Gráfico"));
    setGridHint(u8("Consultando informação conforme parâmetros solicitados, selecione a coluna para ordenação nos "
                   "resumos de Zona de Atuação ou Representante. F2-Copia seleção"));
    finishLayout();

    sort_ = new HeadingSort(grid(), this);
    sort_->addRule({0, 1, 0, HeadingSort::Generic});
    // The 4 leads from a shown column to its plain copy: a click on column 5 sorts by column 9,
    // where 75 stands without the " %" that would spoil a numeric comparison.
    sort_->addRule({2, 5, 4, HeadingSort::Number});
    // In the two-level summary, sorting would tear the representatives away from the zone subtotal
    // they belong to.
    sort_->setEnabledWhen([this] { return summaryKind() != ZoneRepresentative; });
}

// Disabling the button raises the same event once more, but isEnabled() is false by then, so the
// filter does not loop.
bool RepQuotaInvoicingScreen::eventFilter(QObject* o, QEvent* e) {
    // The chart is offered by zone or by representative only: whatever
    // enables the result's buttons leaves it off in the two-level summary.
    if (o == graf_ && e->type() == QEvent::EnabledChange && graf_->isEnabled() && summaryKind() == ZoneRepresentative)
        graf_->setEnabled(false);
    return QueryScreen::eventFilter(o, e);
}

QString RepQuotaInvoicingScreen::conditions() const {
    const QString v = QString::fromUtf8(kV);
    // A quota period counts when it lies wholly inside the chosen months; one that starts earlier
    // or ends later is left out. The 31 serves as an upper bound and need not exist in the month:
    // for February it still admits a period ending on the 28th or 29th.
    const QString first = dates_->startMonth(), last = dates_->endMonth();
    return SqlConditions()
        .value(v + ".ANOMESINI >=", first + "01")
        .value(v + ".ANOMESFIM <=", last + "31")
        .range(v + ".EMPRESA ", companies_)
        .range(v + ".REPRESENTANTE ", reps_)
        .range(v + ".ZONA          ", zones_)
        .permitted(v + ".EMPRESA");
}

// Uses the same conditions as mainSql(), so the check and the query agree on which rows count. It
// groups by company, as its result goes to CompanyRowsFound().
QString RepQuotaInvoicingScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWFTGREPRESENTANTE.EMPRESA AS EMPRESA FROM VIEWFTGREPRESENTANTE, PERMISSAOV ") +
           conditions() + " GROUP BY VIEWFTGREPRESENTANTE.EMPRESA " + " ORDER BY VIEWFTGREPRESENTANTE.EMPRESA ";
}

// fillResult() reads the columns by their aliases, so these must stay alike in the three branches.
// QUANTIDADE holds the sum of VALOR, which is money and not a number of pieces.
QString RepQuotaInvoicingScreen::mainSql() const {
    QString select, group, order;
    switch (summaryKind()) {
    case Zone:
        select = QStringLiteral(" SELECT VIEWFTGREPRESENTANTE.ZONA           as xParam, ") +
                 "        SUM(VIEWFTGREPRESENTANTE.VALOR)     AS QUANTIDADE, " +
                 "        SUM(VIEWFTGREPRESENTANTE.VALORCOTA) AS COTA ";
        group = QStringLiteral(" GROUP BY VIEWFTGREPRESENTANTE.ZONA ");
        order = QStringLiteral(" ORDER BY VIEWFTGREPRESENTANTE.ZONA ");
        break;
    case Representative:
        select = QStringLiteral(" SELECT VIEWFTGREPRESENTANTE.REPRESENTANTE   as xParam, ") +
                 "        SUM(VIEWFTGREPRESENTANTE.VALOR)      AS QUANTIDADE, " +
                 "        SUM(VIEWFTGREPRESENTANTE.VALORCOTA)  AS COTA ";
        group = QStringLiteral(" GROUP BY VIEWFTGREPRESENTANTE.REPRESENTANTE ");
        order = QStringLiteral(" ORDER BY VIEWFTGREPRESENTANTE.REPRESENTANTE ");
        break;
    default:
        // Here xParam is still the representative and the zone comes second as xParam1, but the
        // order puts the zone first. The rows of a zone must arrive together, or its subtotal
        // would be split over several rows.
        select = QStringLiteral(" SELECT VIEWFTGREPRESENTANTE.REPRESENTANTE   as xParam, ") +
                 "        VIEWFTGREPRESENTANTE.ZONA            as xParam1, " +
                 "        SUM(VIEWFTGREPRESENTANTE.VALOR)      AS QUANTIDADE, " +
                 "        SUM(VIEWFTGREPRESENTANTE.VALORCOTA)  AS COTA ";
        group = QStringLiteral(" GROUP BY VIEWFTGREPRESENTANTE.REPRESENTANTE, VIEWFTGREPRESENTANTE.ZONA ");
        order = QStringLiteral(" ORDER BY VIEWFTGREPRESENTANTE.ZONA, VIEWFTGREPRESENTANTE.REPRESENTANTE ");
        break;
    }
    return select + " FROM VIEWFTGREPRESENTANTE, PERMISSAOV " + conditions() + group + order;
}

Currency RepQuotaInvoicingScreen::Reached(Currency invoiced, Currency quota) {
    // Without a quota above zero there is no share to speak of, and the division is avoided: the
    // result is 0 even when something was invoiced.
    if (!(quota > Currency())) return Currency();
    return Percent(invoiced, quota);
}

int RepQuotaInvoicingScreen::listKeys() { return CompanyRowsFound(existenceSql()) ? 1 : 0; }

void RepQuotaInvoicingScreen::writeFigures(FlexGrid* g, int row, const RepQuotaSums& s, bool bold) {
    // With a quota of 1000 and 750 invoiced, the difference is -250 and the share 75. A negative
    // difference thus means the quota was missed.
    const Currency difference = s.invoiced - s.quota, reached = Reached(s.invoiced, s.quota);
    const Currency values[] = {s.quota, s.invoiced, difference, reached};
    for (int i = 0; i < 4; ++i) {
        // Only the last of the four figures is a percentage. The sign goes into the shown text and
        // stays out of the plain copy.
        const QString text = FormatNumber(values[i], kFigure) + (i == 3 ? QStringLiteral(" %") : QString());
        // A bold figure is wider: its column is made ready for it.
        if (bold) PrepareCell(g, this, row, 2 + i, Align::Right, text + QStringLiteral("99"));
        cell(g, row, 2 + i, text, Align::Right, bold);
        g->setTextMatrix(row, 6 + i, FormatNumber(values[i], kPlain));
    }
}

void RepQuotaInvoicingScreen::writeRow(const QString& code, const QString& name, const RepQuotaSums& s, bool bold) {
    FlexGrid* g = grid();
    const int r = appendRow(g, bold);
    const QString shown = code.trimmed();
    if (bold) {
        PrepareCell(g, this, r, 0, Align::Left, BoldRowMeasure(shown));
        PrepareCell(g, this, r, 1, Align::Left, BoldRowMeasure(name));
    }
    // For bold rows the widths were prepared just above, before the text goes in, because bold
    // text needs more room than the same text in a normal row.
    cell(g, r, 0, shown, Align::Left, bold);
    cell(g, r, 1, name, Align::Left, bold);
    writeFigures(g, r, s, bold);
    // Takes the bold off the plain copies in columns 6 to 9, which writeFigures() fills without
    // setting a font.
    if (bold)
        for (int c = 6; c < 10; ++c) g->setCellFontBoldAt(r, c, false);
}

void RepQuotaInvoicingScreen::fillResult() {
    FlexGrid* g = grid();
    // Ten columns: code, name, four shown figures and their four plain copies.
    resetGrid(g, 10);
    cell(g, 0, 0, QStringLiteral("Código"));
    cell(g, 0, 1, u8(kCaptions[std::clamp(summaryKind(), 0, 2)]));
    const QStringList headings{QStringLiteral("Valor Cota"), QStringLiteral("Faturamento"), u8("Diferença"), u8("% Variação")};
    for (int i = 0; i < 4; ++i) cell(g, 0, 2 + i, headings[i], Align::RightTop);
    fold_.clearNames();
    fold_.reset(summaryKind());
    // Both callbacks are set before the first record is read, since rows may be written while the
    // loop is still running. Zone subtotals use the same writer as ordinary rows, with bold
    // switched on.
    fold_.writeRow = [this](const QString& key, const RepQuotaSums& s) { writeRow(key, fold_.keyName(key), s, false); };
    fold_.writeZone = [this](const QString& zone, const RepQuotaSums& s) { writeRow(zone, fold_.zoneName(zone), s, true); };
    const bool twoLevel = summaryKind() == ZoneRepresentative;
    Recordset rs = Session.db().openRecordset(mainSql());
    for (; !rs.eof(); rs.moveNext()) {
        // The second key is read in the two-level summary alone; the other two statements do not
        // return xParam1. next() must come before add(), so that the amounts go to the key just
        // announced.
        fold_.next(rs.text(QStringLiteral("xParam")), twoLevel ? rs.text(QStringLiteral("xParam1")) : QString());
        // The two values are matched by position: invoiced first, then quota. Swapping them would
        // turn the difference and the share around without any error.
        fold_.add({rs.money(QStringLiteral("QUANTIDADE")), rs.money(QStringLiteral("COTA"))});
    }
    rs.close();
    // No further key arrives to close the last group, so it has to be closed here, before the
    // totals are taken.
    fold_.finish();
}

void RepQuotaInvoicingScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, 10);
    // The widths are copied once the result is filled, because its bold rows may have widened
    // columns.
    copyWidthsToTotals();
    const QStringList headings{QString(), QString(), QStringLiteral("Valor Cota"), QStringLiteral("Faturamento"),
                               u8("Diferença"), u8("% Variação")};
    for (int i = 0; i < headings.size(); ++i) t->setTextMatrix(0, i, headings[i]);
    const int r = appendRow(t);
    t->setTextMatrix(r, 0, QString());
    cell(t, r, 1, QStringLiteral("Total Geral"));
    // The overall share is worked out from the summed amounts, not averaged over the rows. Rows of
    // 900 on 1000 and 300 on 200 reach 90 and 150 %, but together 1200 on 1200, which is 100 %.
    writeFigures(t, r, fold_.total(), false);
}

void RepQuotaInvoicingScreen::showResult() {
    // Needed beside the event filter: a button still enabled from an earlier one-level result
    // raises no change event when it is enabled again.
    if (summaryKind() == ZoneRepresentative) graf_->setEnabled(false);
}

RankingChart* RepQuotaInvoicingScreen::showChart() {
    FlexGrid* g = grid();
    // Counts from row 1, below the heading, and reads the plain quota in column 6. The chart needs
    // at least two such rows; with fewer, or in the two-level summary, the user gets the message
    // and the caller a null pointer.
    int withQuota = 0;
    for (int r = 1; r < g->rows(); ++r)
        if (ToCurrency(g->textMatrix(r, 6)) > Currency()) ++withQuota;
    if (summaryKind() == ZoneRepresentative || withQuota <= 1) {
        MsgBox::show(u8("Dados insuficientes para gerar um grafico. No caso de varios registros verifique o valor de "
                        "Cotas de Vendas. "));
        return nullptr;
    }
    // There may be no main window, in which case the chart is opened without a menu entry.
    MainWindow* main = MainWindow::instance();
    return ShowRankingChart(this,
                            summaryKind() == Zone ? u8("Acompanhamento Faturamento x Cotas de Vendas por Zona")
                                                  : u8("Acompanhamento Faturamento x Cotas de Vendas por Representante"),
                            main ? main->entry(QStringLiteral("mnuConFatRec")) : nullptr);
}

// ---------------------------------------------------------------------------
QString RepQuotaInvoicingScreen::printTitle() const {
    // The first text is 63 characters long with its closing blank, so the summary follows directly
    // at column 64. A longer title needs a new position there.
    return Compose({{1, u8("ACOMPANHAMENTO FATURAMENTO X COTAS DE VENDAS POR REPRESENTANTE ")},
                    {64, u8(kSummaries[std::clamp(summaryKind(), 0, 2)])}});
}

void RepQuotaInvoicingScreen::printFilters(Report& r) {
    r.lineAt({{1, u8("PERÍODO DE: ") + printedMonth(dates_->initial->value()) + u8(" ATÉ ") +
                      printedMonth(dates_->final->value())},
              {36, u8("REPRESENTATE DE: ") + reps_->initial->text() + u8(" ATÉ ") + reps_->final->text()},
              {77, u8("EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()},
              {106, u8("ZONA DE ATUAÇÃO DE: ") + zones_->initial->text() + u8(" ATÉ ") + zones_->final->text()}});
}

void RepQuotaInvoicingScreen::printHeadings(Report& r) {
    // The headings end where the figures of printLine() end: "VALOR COTA" fills columns 95 to 104,
    // and its figure, 17 wide from column 88, also ends at 104. Move a heading and its figure
    // together.
    r.line(PadRight(Compose({{1, u8(kPrintHeadings[std::clamp(summaryKind(), 0, 2)])},
                             {95, QStringLiteral("VALOR COTA")},
                             {113, QStringLiteral("FATURAMENTO")},
                             {134, u8("DIFERENÇA")},
                             {148, u8("VARIAÇÃO")}}),
                    Report::kWidth));
}

QString RepQuotaInvoicingScreen::printLine(FlexGrid* g, int row, bool totalsRow) const {
    auto at = [g, row](int col) { return g->textMatrix(row, col).trimmed(); };
    // In the totals grid the code column is empty and the label stands in column 1, printed in
    // capitals. Other rows join code and name: 5 characters, " - " and 20 more make 28, within the
    // 80 reserved before the first figure at 88.
    const QString label = totalsRow ? at(1).toUpper()
                                    : PadRight(g->textMatrix(row, 0), 5) + QStringLiteral(" - ") + PadRight(g->textMatrix(row, 1), 20);
    return Compose({{1, PadRight(label, 80)},
                    {88, AlignRight(at(2), 17)},
                    {107, AlignRight(at(3), 17)},
                    {126, AlignRight(at(4), 17)},
                    {145, AlignRight(at(5), 11)}});
}

void RepQuotaInvoicingScreen::printBody(Report& r) {
    // One line a row; the totals' rows all print.
    PivotRowsSpec spec{.firstRow = 1, .rowMargin = 3, .totalsMargin = 1};
    // The result grid is captured by pointer so that the test can tell the two grids apart: a row
    // with a blank head is passed over there, while the totals row, whose code is blank on
    // purpose, still prints.
    spec.skip = [result = grid()](FlexGrid* g, int row, int last) {
        return g == result && PivotRowHeadBlank(g, row, last);
    };
    PrintPivotRows(
        r, grid(), totals(),
        [this](FlexGrid* g, int row, bool totalsRow) { return QStringList{printLine(g, row, totalsRow)}; }, spec);
}

} // namespace kpx
