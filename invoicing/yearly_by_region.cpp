#include "yearly_by_region.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <tuple>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "maskedit.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
const char* const kCaptions[6] = {"UF", "UF/Zona", "UF/Zona/Município", "Zona/UF", "Zona/UF/Município", "UF/Município"};
const char* const kTitles[6] = {"- RESUMO POR : UF",
                                "- RESUMO POR : UF/ZONA DE ATUAÇÃO",
                                "- RESUMO POR : UF/ZONA DE ATUAÇÃO/MUNICÍPIO",
                                "- RESUMO POR : ZONA DE ATUAÇÃO/UF",
                                "- RESUMO POR : ZONA DE ATUAÇÃO/UF/MUNICÍPIO",
                                "- RESUMO POR : UF/MUNICÍPIO"};
const int kKeyCount[6] = {1, 2, 3, 2, 3, 2};
const QString kUnit = QStringLiteral("Valor Fat.");
} // namespace

YearlyByRegionScreen::YearlyByRegionScreen(QWidget* parent)
    : AnnualScreen(Setup{.formName = QStringLiteral("frmConFatUzm"),
                         .title = u8("Faturamento anual por Região"),
                         .menuName = QStringLiteral("mnuConFatUzm"),
                         .headerLines = 11,
                         .fixedCols = 3},
                   parent) {
    // Every month is shown, also in the server's current year.
    showEveryMonth(3);
    annual_.setExtraColumns({{QStringLiteral("Clientes"), QStringLiteral("Ativos")},
                             {QStringLiteral("Clientes"), QStringLiteral("Inativos")}});
    YearBoxSpec year = AnnualGrid::yearBoxSpec();
    year.pickSql = yearPickSql();
    year_ = &addYearBox(year);
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    zones_ = &addCodeRange(CheckedZoneRangeSpec());
    if (zones_->label) zones_->label->setObjectName(QStringLiteral("lblCentroTrabalho"));
    towns_ = &addCodeRange(AnnualGrid::townRangeSpec());
    QStringList captions;
    for (const char* c : kCaptions) captions << u8(c);
    summary_ = &addOptions(AnnualGrid::invoicedSummarySpec(captions, LayoutStateZoneTown));
    total_ = &addOptions(AnnualGrid::totalOptionSpec());
    placeOptions();
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// "Resumo" on two lines: "UF", "UF/Zona", "UF/Município", "Zona/UF" above,
// the two layouts down to the municipality below; "Total": "Mensal" above "Ano".
void YearlyByRegionScreen::placeOptions() {
    auto regrid = [](OptionGroup* g, const std::vector<std::tuple<int, int, int, int>>& places) {
        delete g->frame->layout();
        auto* grid = new QGridLayout(g->frame);
        QWidget* previous = nullptr;
        for (const auto& [index, row, col, span] : places) {
            QRadioButton* b = g->buttons[size_t(index)];
            grid->addWidget(b, row, col, 1, span);
            if (previous) QWidget::setTabOrder(previous, b);
            previous = b;
        }
    };
    regrid(summary_, {{0, 0, 0, 1}, {1, 0, 1, 1}, {5, 0, 2, 1}, {3, 0, 3, 1}, {2, 1, 0, 2}, {4, 1, 2, 2}});
    regrid(total_, {{1, 0, 0, 1}, {0, 1, 0, 1}});
}

int YearlyByRegionScreen::layout() const { return std::clamp(summary_->index(), 0, 5); }

QString YearlyByRegionScreen::yearPickSql() const {
    return AnnualGrid::yearPickSql(QStringLiteral("VIEWFTREGIAO"));
}

// The year, the companies, the state, zone and municipality ranges, and
// the companies the user may see.
QString YearlyByRegionScreen::conditions() const {
    const QString v = QStringLiteral("VIEWFTREGIAO");
    return AnnualGrid::yearCondition(v, year_->year()) +
           SqlConditions(SqlConditions::And)
               .range(QStringLiteral("VIEWFTREGIAO.EMPRESA "), companies_)
               .range(QStringLiteral("VIEWFTREGIAO.UF "), states_)
               .range(QStringLiteral("VIEWFTREGIAO.ZONAATUACAO "), zones_)
               .range(QStringLiteral("VIEWFTREGIAO.MUNICIPIO "), towns_)
               .permitted(QStringLiteral("VIEWFTREGIAO.EMPRESA"));
}

QString YearlyByRegionScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWFTREGIAO.EMPRESA AS EMPRESA  FROM VIEWFTREGIAO, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTREGIAO.EMPRESA " + " ORDER BY VIEWFTREGIAO.EMPRESA ";
}

// One row per month of each layout's keys, in the keys' order.
QString YearlyByRegionScreen::mainSql() const {
    const int l = layout();
    QString select, group, order = QStringLiteral("1");
    for (int i = 0; i < kKeyCount[l]; ++i) {
        const QString column = QStringLiteral("VIEWFTREGIAO.") + keyColumn(kLayoutKeys[l][i]);
        select += " " + column + " as xParam" + (i > 0 ? QString::number(i) : QString()) + ", ";
        group += column + ", ";
        order += QLatin1Char(',') + QString::number(i + 2);
    }
    return QStringLiteral(" SELECT") + select + " VIEWFTREGIAO.ANOMES      as xPeriodo, " +
           " SUM(VIEWFTREGIAO.VALOR)  AS QUANTIDADE " + " FROM VIEWFTREGIAO, PERMISSAOV " + conditions() +
           " GROUP BY " + group + "VIEWFTREGIAO.ANOMES " + " ORDER BY " + order + " ";
}

QString YearlyByRegionScreen::countSql(const QString& level, const QString& state, const QString& zone,
                                       const QString& town, const QString& situation) const {
    const bool stateKey = level == QLatin1String("0") || level == QLatin1String("1") || level == QLatin1String("2") ||
                          level == QLatin1String("5");
    const bool townKey = level == QLatin1String("2") || level == QLatin1String("5");
    const bool zoneKey = level == QLatin1String("1") || level == QLatin1String("2") || level == QLatin1String("3");
    SqlConditions where;
    where.is(QStringLiteral("AEMPR_TIPO    = 'C'"));
    if (stateKey) where.value(QStringLiteral("AEMPR_ESTADO  ="), state);
    else where.range(QStringLiteral("AEMPR_ESTADO "), states_);
    // The municipality of a row is compared blank-padded to its 30 characters.
    if (townKey) where.value(QStringLiteral("AEMPR_CIDADE  ="), PadRight(town, 30));
    else where.range(QStringLiteral("AEMPR_CIDADE "), towns_);
    where.is(QStringLiteral("EXISTS (SELECT * FROM VIEWSTATUSEMP ") +
             SqlConditions()
                 .is(situation == QLatin1String("A") ? QStringLiteral("VIEWSTATUSEMP.INATIVO = 'N'")
                                                     : QStringLiteral("VIEWSTATUSEMP.INATIVO = 'S'"))
                 .is(QStringLiteral("AEMPR_STATUS = VIEWSTATUSEMP.STATUS")) +
             ")");
    SqlConditions rep;
    rep.is(QStringLiteral("AEMPR_TIPO    = SUPADREP.ADREP_TIPO"))
        .is(QStringLiteral("AEMPR_CODIGO  = SUPADREP.ADREP_CODIGO"));
    if (zoneKey) rep.value(QStringLiteral("SUPADREP.ADREP_ZONA_ATUA ="), zone);
    else rep.range(QStringLiteral("SUPADREP.ADREP_ZONA_ATUA "), zones_);
    where.is("EXISTS (SELECT * FROM SUPADREP " + rep + ")");
    return QStringLiteral(" SELECT COUNT(AEMPR_CODIGO) AS CLIENTESATIVOS ") + " FROM SUPAEMPR " + where + " ORDER BY 1";
}

// A failing count goes to the error box: it is never shown as 0.
qint64 YearlyByRegionScreen::countCustomers(const QString& level, const QString& state, const QString& zone,
                                            const QString& town, const QString& situation) const {
    Recordset rs = Session.db().openRecordset(countSql(level, state, zone, town, situation));
    qint64 n = 0;
    if (!rs.eof() && !rs.field(QStringLiteral("CLIENTESATIVOS")).isNull())
        n = qRound64(ToNumber(rs.field(QStringLiteral("CLIENTESATIVOS"))));
    rs.close();
    return n;
}

std::vector<qint64> YearlyByRegionScreen::counts(const QStringList& keys) const {
    const int l = layout();
    const int n = int(keys.size());
    auto k = [&keys](int i) { return keys.value(i); };
    QString level, state, zone, town;
    if (n == 0) {
        level = QStringLiteral("4");
    } else if (n == kKeyCount[l]) {
        switch (l) {
        case LayoutState: level = "0"; state = k(0); break;
        case LayoutStateZone: level = "1"; state = k(0); zone = k(1); break;
        case LayoutStateZoneTown: level = "2"; state = k(0); zone = k(1); town = k(2); break;
        case LayoutZoneState: level = "1"; state = k(1); zone = k(0); break;
        case LayoutZoneStateTown: level = "2"; state = k(1); zone = k(0); town = k(2); break;
        default: level = "5"; state = k(0); town = k(1); break;
        }
    } else if (n == 2) {
        // The subtotal of a state and zone.
        level = QStringLiteral("1");
        state = l == LayoutZoneStateTown ? k(1) : k(0);
        zone = l == LayoutZoneStateTown ? k(0) : k(1);
    } else if (l == LayoutZoneState || l == LayoutZoneStateTown) {
        level = QStringLiteral("3");
        zone = k(0);
    } else {
        level = QStringLiteral("0");
        state = k(0);
    }
    return {countCustomers(level, state, zone, town, QStringLiteral("A")),
            countCustomers(level, state, zone, town, QStringLiteral("I"))};
}

const YearlyByRegionScreen::KeyKind YearlyByRegionScreen::kLayoutKeys[6][3] = {
    {State}, {State, Zone}, {State, Zone, Town}, {Zone, State}, {Zone, State, Town}, {State, Town}};

QString YearlyByRegionScreen::keyColumn(KeyKind kind) {
    return kind == State ? QStringLiteral("UF") : kind == Zone ? QStringLiteral("ZONAATUACAO") : QStringLiteral("MUNICIPIO");
}

// A state as read, a zone by its code (its name follows once the rows are
// in), a municipality trimmed.
QString YearlyByRegionScreen::keyText(KeyKind kind, const QString& key) {
    if (kind == Town) return key.trimmed();
    return TrimTrailingSpace(key);
}

void YearlyByRegionScreen::fillResult() {
    // The server's date of this query: the current year and its month.
    annual_.start(year_->year(), GetServerDate().date());
    const int l = layout();
    const bool zoneFirst = l == LayoutZoneState || l == LayoutZoneStateTown;
    QString second;
    if (l == LayoutStateZone || l == LayoutStateZoneTown) second = QStringLiteral("Zona");
    else if (zoneFirst) second = QStringLiteral("UF");
    else if (l == LayoutStateTown) second = u8("Município");
    annual_.writeHeadings(grid(), this,
                          {zoneFirst ? QStringLiteral("Zona") : QStringLiteral("UF"), second,
                           kKeyCount[l] == 3 ? u8("Município") : QString()},
                          kUnit);
    levels_.setKeys(kKeyCount[l]);
    // The first key as read, the others without their surrounding blanks.
    levels_.readKey = AnnualLevels::innerKeysTrimmed;
    // A zone is labelled "code-name" ("code-" without one) once every row
    // is in, the zones read as one set. The labels of a row are asked for
    // just before the row is added: it will be the grid's next row. A bold
    // subtotal's label is measured as its row measured it.
    FlexGrid* g = grid();
    RowNames::Later later;
    // The labels see this fill's names: they go when it ends.
    const auto release = qScopeGuard([this] { levels_.labels = nullptr; });
    levels_.labels = [this, l, g, &later](const QStringList& keys) {
        const int r = g->rows();
        const bool bold = keys.size() < kKeyCount[l];
        QStringList out;
        for (int i = 0; i < 3; ++i) {
            out << (i < keys.size() ? keyText(kLayoutKeys[l][i], keys[i]) : QString());
            if (i >= keys.size() || kLayoutKeys[l][i] != Zone) continue;
            later.add(RowNames::Named{RowNames::Kind::Zone}, out.last(),
                      RowNames::Later::Write([this, g, r, i, bold, code = out.last()](const QString& name) {
                          // A row the grid had no room for has no label.
                          if (r >= g->rows()) return;
                          const QString text = code + QLatin1Char('-') + name;
                          const bool b = bold && i < 2;
                          WriteRowLabel(g, this, r, i, text, b);
                      }));
            out.last() += QLatin1Char('-');
        }
        return out;
    };
    levels_.extras = [this](const QStringList& keys) { return counts(keys); };
    Recordset rs = mainRead();
    FillThenWriteNames(later, g, [&] { levels_.fill(annual_, g, this, rs); });
}

void YearlyByRegionScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    levels_.writeTotals(annual_, t, g, this, kUnit);
    const int l = layout();
    // "Total Geral" under the zone in "Zona/UF", under the second key otherwise.
    if (l == LayoutZoneState) {
        t->setTextMatrix(2, 0, QStringLiteral("Total Geral"));
        t->setTextMatrix(2, 1, QString());
    }
    t->setColWidth(0, l == LayoutState ? 0 : g->colWidth(0));
    if (l == LayoutState) t->setColWidth(1, g->colWidth(0));
    else if (kKeyCount[l] == 3) t->setColWidth(1, g->colWidth(1) + g->colWidth(2));
    else t->setColWidth(1, g->colWidth(1));
}

void YearlyByRegionScreen::showResult() {
    if (noMovement()) return;
    annual_.showColumns(grid(), totals(), totalChoice(), AnnualGrid::kFirstMonth);
    const int l = layout();
    if (l == LayoutState) grid()->setColWidth(1, 0);
    if (kKeyCount[l] < 3) grid()->setColWidth(2, 0);
}

// ---------------------------------------------------------------------------
QString YearlyByRegionScreen::printTitle() const {
    // The layout at column 30.
    return PadRight(u8("FATURAMENTO ANUAL POR REGIÃO"), 29) + u8(kTitles[layout()]);
}

void YearlyByRegionScreen::printFilters(Report& r) {
    r.lineAt({{1, QStringLiteral("ANO:") + year_->box->value().trimmed()},
              {10, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {32, u8("UF DE: ") + states_->fromText() + u8(" ATÉ ") + states_->toText()},
              {49, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()},
              {79, u8("MUNICIP.DE: ") + towns_->fromText() + u8(" ATÉ ") + towns_->toText()}});
}

// The key text of a row by the layout: the state and the zone in 20 (the
// zone first: in 20, then the state), the municipality in 29, or in 30
// after the state alone; headings keep 2 for the state and 20 for the rest.
AnnualPrint YearlyByRegionScreen::printLayout() const {
    AnnualPrint p;
    const int l = layout();
    p.key = [l](FlexGrid* g, int row, bool heading) {
        const QString a = GridCellText(g, row, 0), b = GridCellText(g, row, 1), c = GridCellText(g, row, 2);
        const QString sp = QStringLiteral(" ");
        switch (l) {
        case LayoutState: return a;
        case LayoutStateZone:
        case LayoutStateTown:
            if (heading) return PadRight(a, 2) + sp + PadRight(b, 20);
            return a + sp + PadRight(b, l == LayoutStateTown ? 30 : 20);
        case LayoutStateZoneTown:
            return (heading ? PadRight(a, 2) : a) + sp + PadRight(b, 20) + sp + PadRight(c, heading ? 20 : 29);
        case LayoutZoneState: return PadRight(a, 20) + sp + (heading ? PadRight(b, 2) : b);
        default: return PadRight(a, 20) + sp + (heading ? PadRight(b, 2) : b) + sp + PadRight(c, heading ? 20 : 29);
        }
    };
    p.totalsLabelCol = l == LayoutZoneState ? 0 : 1;
    p.totalsLabelYear = 30;
    // The layouts down to the municipality end with a subtotal and its empty line.
    p.blankBeforeTotals = kKeyCount[l] < 3;
    p.totalsBoldAfterBreak = true;
    return p;
}

void YearlyByRegionScreen::printHeadings(Report& r) { annual_.printHeadings(r, printLayout(), grid(), totalChoice()); }

void YearlyByRegionScreen::printBody(Report& r) {
    annual_.printBody(r, printLayout(), grid(), totals(), totalChoice());
}

} // namespace kpx
