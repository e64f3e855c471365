#include "abc_representative.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "lookups.h"
#include "main_window.h"
#include "ranking_chart.h"

namespace kpx {

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const char* const kHeading = "Representante";
} // namespace

AbcRepresentativeScreen::AbcRepresentativeScreen(QWidget* parent)
    : QueryScreen(
          [] {
              Setup s;
              s.formName = QStringLiteral("frmConFatAbcR");
              s.title = u8("ABC Faturamento por Representante");
              s.menuName = QStringLiteral("mnuConFatAbcR");
              s.headingRows = 1;
              s.exportMinRows = 2;
              s.noMovementCol = 0;
              s.fixedCols = 0;
              s.headerLines = 7;
              s.filterLine = false;
              // "Limpar" hands the focus to the first period.
              s.clearKeepsFocus = true;
              return s;
          }(),
          parent) {
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = u8("Selecione uma Empresa");
    companies_ = &addCodeRange(companies);
    period_ = &addOptions(AbcRanking::periodOptionSpec());
    graf_ = addPrintButton({QStringLiteral("cmdGrafPos"), QString(), QString(), [this] { showChart(); }});
    graf_->setToolTip(QStringLiteral("Gráfico"));
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna para "
                   "ordenação. F2-Copia seleção"));
    finishLayout();
    sort_ = new HeadingSort(grid(), this);
    AbcRanking::addSortRules(*sort_, true);
    // After "Não existe informação ..." the user picks another period.
    connect(this, &QueryScreen::queried, this, [this] {
        if (nothing_) period_->buttons.front()->setFocus();
    });
}

QString AbcRepresentativeScreen::conditions(const AbcPeriod& p) const {
    return QStringLiteral(" WHERE VIEWFTFAMILIAITEM.ANOMES  >= '") + p.firstMonth() + "' " +
           "  AND  VIEWFTFAMILIAITEM.ANOMES  <= '" + p.lastMonth() + "' " +
           "  AND  VIEWFTFAMILIAITEM.EMPRESA >= '" + companies_->from() + "' " +
           "  AND  VIEWFTFAMILIAITEM.EMPRESA <= '" + companies_->to() + "' " +
           "  AND  VIEWFTFAMILIAITEM.EMPRESA  = PERMISSAOV.CODIGOEMP " +
           "  AND  PERMISSAOV.MATRICULA       = '" + user() + "' ";
}

QString AbcRepresentativeScreen::totalSql(const AbcPeriod& p) const {
    return QStringLiteral(" SELECT SUM(VIEWFTFAMILIAITEM.VALOR) as TOTALFAT FROM VIEWFTFAMILIAITEM, PERMISSAOV ") +
           conditions(p) + " ORDER BY 1 ";
}

QString AbcRepresentativeScreen::mainSql(const AbcPeriod& p) const {
    return QStringLiteral(" SELECT VIEWFTFAMILIAITEM.REPRESENTANTE as xParam, ") +
           "        SUM(VIEWFTFAMILIAITEM.VALOR)    AS QUANTIDADE " + " FROM VIEWFTFAMILIAITEM, PERMISSAOV " +
           conditions(p) + " GROUP BY VIEWFTFAMILIAITEM.REPRESENTANTE " + " ORDER BY 1 ";
}

int AbcRepresentativeScreen::listKeys() {
    periodRun_ = AbcPeriod::of(periodOption(), GetServerDate().date());
    const Currency total = AbcRanking::readTotal(totalSql(periodRun_));
    ranking_.start(grid(), this, u8(kHeading), periodRun_.months, total);
    nothing_ = total == Currency();
    return nothing_ ? 0 : 1;
}

void AbcRepresentativeScreen::fillResult() {
    nothing_ = false;
    ranking_.start(grid(), this, u8(kHeading), periodRun_.months, ranking_.total());
    ranking_.fill(grid(), this, mainSql(periodRun_), {RowNames::Kind::Representative, QStringLiteral("A"), {}});
}

void AbcRepresentativeScreen::fillTotals() { ranking_.writeTotals(totals(), grid(), this); }

void AbcRepresentativeScreen::showResult() {
    if (!noMovement()) AbcRanking::rank(grid());
}

void AbcRepresentativeScreen::clearMore() {
    periodRun_ = AbcPeriod();
    period_->buttons.front()->setFocus();
}

RankingChart* AbcRepresentativeScreen::showChart() {
    MainWindow* main = MainWindow::instance();
    return ShowRankingChart(this, u8("ABC Faturamento por Representante"),
                            main ? main->entry(QStringLiteral("mnuConFatAbcR")) : nullptr);
}

// ---------------------------------------------------------------------------
QString AbcRepresentativeScreen::printTitle() const {
    // The period of the last query (months without their leading zero), the
    // company range as the boxes hold it now.
    return Compose({{1, u8("ABC FATURAMENTO POR REPRESENTANTE EM R$ ")},
                    {41, periodRun_.printText(periodOption() == AbcPeriod::CurrentMonth, QStringLiteral("M/yyyy"))},
                    {72, u8("- EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()}});
}

void AbcRepresentativeScreen::printFilters(Report&) {}

void AbcRepresentativeScreen::printHeadings(Report& r) { AbcRanking::printHeadings(r, QStringLiteral("REPRESENTANTE")); }

void AbcRepresentativeScreen::printBody(Report& r) { AbcRanking::printBody(r, grid(), totals()); }

} // namespace kpx
