/*
 * Builds a pivot of orders against quotas, with zones, representatives or both as rows and a group
 * of three columns per company, followed by seven total columns. listKeys runs the main statement,
 * keeps its rows and derives the company columns from them; fillResult then loads quotas and
 * active customers and feeds the kept rows through walk_, which calls back to write rows and zone
 * subtotals. fillTotals prints the sums walk_ has gathered, so the three steps must run in that
 * order. Quotas and customer counts are matched in memory, which depends on codes being normalised
 * alike on both sides. Drill-down and printing read the finished grid, including its bold font.
 */
#include "zone_pivot.h"

#include <QLabel>
#include <algorithm>
#include <QLineEdit>

#include "database.h"
#include "flexgrid.h"
#include "errors.h"
#include "maskedit.h"
#include "msgbox.h"
#include "order_drilldown.h"
#include "pivot_print.h"
#include "pivot_walk.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// mainSql also searches for this name in the company bound to turn it into a bound on the quota
// view, so a bound has to be written with this view name.
const char* kView = "VIEWPVZONAREPRE";
// Codes compare blank-padded, as the server compares them.
QString pad2(const QString& s) { return s.leftJustified(2, QLatin1Char(' '), true); }
// Representatives are compared trimmed, unlike zones, which pad2 pads or cuts to two characters.
// Both the loaded rows and the looked-up key must go through the same function, or equal codes
// would miss each other.
QString padRep(const QString& s) { return s.trimmed(); }
} // namespace

ZonePivotScreen::ZonePivotScreen(QWidget* parent)
    : QueryScreen({.formName = QStringLiteral("frmConVenRez"),
                   .title = u8("Previsão de Vendas por Zona de Atuação"),
                   .menuName = QStringLiteral("mnuConVenRez")},
                  parent) {
    addOrderDateRange();

    zones_ = &addCodeRange(ZoneRangeSpec());
    companyRange_ = &addCodeRange(CompanyRangeSpec(2));

    dateKind_ = &addOrderDateOptions();
    valueKind_ = &addOrderMeasureOptions();
    value_ = &addOrderValueOptions(1);
    companies_ = &addOptions({.name = u8("optOpçãoEmp"),
                              .frame = QStringLiteral("Total"),
                              .captions = {QStringLiteral("Grupo"), QStringLiteral("Empresa")}});
    // The caption order is relied on elsewhere: 0 is zone, 1 representative and 2 the pair in
    // mainSql, quotaOf, fillResult, the drill-down and the titles.
    summary_ = &addOptions(
        {.name = QStringLiteral("optResumo"),
         .frame = QStringLiteral("Resumo"),
         .captions = {QStringLiteral("Zona"), QStringLiteral("Representante"), QStringLiteral("Zona/Representante")},
         .defaultIndex = 2,
         .hints = {u8("PV resumida por Zona de Atuação."), u8("PV resumida por Representante."),
                   u8("PV resumida por Zona de Atuação/Representante.")}});
    addStatusBoxes();
    setGridHint(u8("Consultando a previsão de vendas conforme parâmetros solicitados. Selecione a zona ou representante "
                   "para consultar os pedidos detalhados. F2-Copia seleção"));
    finishLayout();
}

// ---------------------------------------------------------------------------
QString ZonePivotScreen::dateColumn() const {
    // The chosen date column serves the main statement, the NOT EXISTS test on quotas and the
    // drill-down alike, so the three agree on which orders belong to the period.
    return QLatin1String(kView) + (dateKind() == 1 ? QStringLiteral(".DATAPREV") : QStringLiteral(".DATACAD"));
}

QString ZonePivotScreen::orderConditions() const {
    const QString s = status_->code();
    return SqlConditions()
        .value(dateColumn() + " >=", dates_->start())
        .value(dateColumn() + " <=", dates_->end())
        .range(QStringLiteral("VIEWPVZONAREPRE.ZONA "), zones_)
        .range(QStringLiteral("VIEWPVZONAREPRE.EMPRESA "), companyRange_)
        .value(QStringLiteral("VIEWPVZONAREPRE.STATUS ="), s)
        .permitted(QStringLiteral("VIEWPVZONAREPRE.EMPRESA"));
}

// Selects the quotas of kind R that have no order of the same company, zone and representative in
// the period and status. They add rows for representatives who have a quota but sold nothing,
// without repeating those already found among the orders. A quota counts when its own period lies
// wholly inside the range: a quota for the 1st to the 31st is left out of a range from the 1st to
// the 15th.
QString ZonePivotScreen::quotaConditions() const {
    const QString s = status_->code();
    return SqlConditions()
               .is(QStringLiteral("VIEWCOTAITEMVV.TIPOREP = 'R'"))
               .value(QStringLiteral("VIEWCOTAITEMVV.DATAINI >="), dates_->start())
               .value(QStringLiteral("VIEWCOTAITEMVV.DATAFIN <="), dates_->end())
               .range(QStringLiteral("VIEWCOTAITEMVV.ZONA "), zones_)
               .range(QStringLiteral("VIEWCOTAITEMVV.EMPRESA "), companyRange_)
               .permitted(QStringLiteral("VIEWCOTAITEMVV.EMPRESA")) +
           "  AND  NOT EXISTS (SELECT * FROM VIEWPVZONAREPRE " +
           SqlConditions()
               .value(dateColumn() + " >=", dates_->start())
               .value(dateColumn() + " <=", dates_->end())
               .is(QStringLiteral("VIEWPVZONAREPRE.EMPRESA = VIEWCOTAITEMVV.EMPRESA"))
               .is(QStringLiteral("VIEWPVZONAREPRE.ZONA = VIEWCOTAITEMVV.ZONA"))
               .is(QStringLiteral("VIEWPVZONAREPRE.REPRESENTANTE = VIEWCOTAITEMVV.REPRESENTANTE"))
               .value(QStringLiteral("VIEWPVZONAREPRE.STATUS ="), s) +
           ") ";
}

// UNION ALL keeps duplicates, so a company with orders and with unmatched quotas comes out twice.
// listKeys gets the same companies from the main rows instead and removes the repeats itself.
QString ZonePivotScreen::companyListSql() const {
    return QStringLiteral("SELECT VIEWPVZONAREPRE.EMPRESA AS EMPRESA FROM VIEWPVZONAREPRE, PERMISSAOV ") + orderConditions() +
           " GROUP BY VIEWPVZONAREPRE.EMPRESA " +
           " UNION ALL SELECT VIEWCOTAITEMVV.EMPRESA FROM VIEWCOTAITEMVV, PERMISSAOV " + quotaConditions() +
           " GROUP BY VIEWCOTAITEMVV.EMPRESA  ORDER BY 1 ";
}

// Joins two sources with the same columns: the orders with their figures, and the quotas without
// orders with zeros in place of figures. The quota amounts are not read here but come from
// quotaOf. The company bound is applied to both halves, with the view name exchanged for the
// second.
QString ZonePivotScreen::mainSql(const QString& companyBound) const {
    static const char* qty[] = {"QTDPEDIDA", "QTDENTREGUE", "SALDOQTD"};
    static const char* val[][2] = {{"VALORPEDLIQ", "VALORPEDBRT"}, {"VALORENTLIQ", "VALORENTBRT"}, {"VALORSALLIQ", "VALORSALBRT"}};
    // Keeps the index inside the two column tables whatever the option group returns.
    const int vk = std::clamp(valueKind(), 0, 2);
    QString keys, quotaKeys, order;
    switch (summaryKind()) {
    case 0:
        keys = QStringLiteral("VIEWPVZONAREPRE.ZONA AS xParam");
        quotaKeys = QStringLiteral("VIEWCOTAITEMVV.ZONA");
        // The order is given by column position because the halves of the union name their columns
        // differently. Sorting by key and then company puts the rows of a key next to each other,
        // which the walk in fillResult needs to gather them into one grid row.
        order = QStringLiteral("2,1");
        break;
    case 1:
        keys = QStringLiteral("VIEWPVZONAREPRE.REPRESENTANTE AS xParam");
        quotaKeys = QStringLiteral("VIEWCOTAITEMVV.REPRESENTANTE");
        order = QStringLiteral("2,1");
        break;
    default:
        keys = QStringLiteral("VIEWPVZONAREPRE.REPRESENTANTE AS xParam, VIEWPVZONAREPRE.ZONA AS xParam1");
        quotaKeys = QStringLiteral("VIEWCOTAITEMVV.REPRESENTANTE, VIEWCOTAITEMVV.ZONA");
        // Zone first, then representative, then company: a zone's representatives stay together,
        // so its subtotal can be written when the zone changes.
        order = QStringLiteral("3,2,1");
        break;
    }
    QString groupKeys = keys;
    // The longer alias has to go first. Removing the shorter one first would turn ".ZONA AS
    // xParam1" into ".ZONA1" and break the GROUP BY.
    groupKeys.remove(QStringLiteral(" AS xParam1")).remove(QStringLiteral(" AS xParam"));
    return QStringLiteral("SELECT VIEWPVZONAREPRE.EMPRESA AS EMPRESA, ") + keys +
           ", COUNT(DISTINCT VIEWPVZONAREPRE.PEDIDO) AS NUMPEDIDOS, SUM(VIEWPVZONAREPRE." + qty[vk] +
           ") AS SALDOQUANT, SUM(VIEWPVZONAREPRE." + val[vk][net() ? 0 : 1] + ") AS VALORSALDO " +
           " FROM VIEWPVZONAREPRE, PERMISSAOV " + orderConditions() + companyBound +
           " GROUP BY VIEWPVZONAREPRE.EMPRESA, " + groupKeys +
           " UNION ALL SELECT VIEWCOTAITEMVV.EMPRESA, " + quotaKeys + ", 0, 0, 0 FROM VIEWCOTAITEMVV, PERMISSAOV " +
           quotaConditions() + QString(companyBound).replace(QLatin1String(kView), QStringLiteral("VIEWCOTAITEMVV")) +
           " GROUP BY VIEWCOTAITEMVV.EMPRESA, " + quotaKeys + " ORDER BY " + order;
}

// Every quota of the period and companies, by company, zone, kind and
// representative: the zone, representative and zone/representative sums
// of a run are taken from it.
QString ZonePivotScreen::quotaSql(const QString& companyBound) const {
    // Applies no zone range and no kind here, since the summaries need different ones; quotaOf
    // filters the loaded rows by them. The period test matches the one in quotaConditions, so a
    // quota that makes a row is also found when its amount is looked up.
    return QStringLiteral("SELECT VIEWCOTAITEMVV.EMPRESA AS EMPRESA, VIEWCOTAITEMVV.ZONA AS ZONA, "
                          "VIEWCOTAITEMVV.TIPOREP AS TIPOREP, VIEWCOTAITEMVV.REPRESENTANTE AS REPRESENTANTE, "
                          "SUM(VIEWCOTAITEMVV.VALORCOTA) AS COTACAO FROM VIEWCOTAITEMVV, PERMISSAOV ") +
           SqlConditions()
               .range(QStringLiteral("VIEWCOTAITEMVV.EMPRESA "), companyRange_)
               .value(QStringLiteral("VIEWCOTAITEMVV.DATAINI  >="), dates_->start())
               .value(QStringLiteral("VIEWCOTAITEMVV.DATAFIN  <="), dates_->end())
               .permitted(QStringLiteral("VIEWCOTAITEMVV.EMPRESA")) +
           companyBound +
           " GROUP BY VIEWCOTAITEMVV.EMPRESA, VIEWCOTAITEMVV.ZONA, VIEWCOTAITEMVV.TIPOREP, VIEWCOTAITEMVV.REPRESENTANTE";
}

// Active customers by representative and the zone the representative serves.
QString ZonePivotScreen::activeCustomersSql() const {
    // Takes no company, date or zone from the screen, so the counts cover the whole portfolio. The
    // status is tested with EXISTS rather than a join, so that several matching status rows cannot
    // count a customer twice.
    return QStringLiteral(" SELECT ARQCLIENTE.AEMPR_REPR AS REPR, SUPADREP.ADREP_ZONA_ATUA AS ZONA, "
                          "COUNT(AEMPR_CODIGO) AS CLIENTESATIVOS "
                          " FROM SUPAEMPR ARQCLIENTE, SUPADREP WHERE"
                          "      ARQCLIENTE.AEMPR_TIPO   = 'C'"
                          "  AND SUPADREP.ADREP_TIPO = 'R'"
                          "  AND ARQCLIENTE.AEMPR_REPR = SUPADREP.ADREP_CODIGO"
                          "  AND  EXISTS (SELECT * FROM VIEWSTATUSEMP "
                          "  WHERE VIEWSTATUSEMP.INATIVO = 'N'"
                          "   AND  ARQCLIENTE.AEMPR_STATUS = VIEWSTATUSEMP.STATUS ) "
                          " GROUP BY ARQCLIENTE.AEMPR_REPR, SUPADREP.ADREP_ZONA_ATUA");
}

// Zone, kind and representative are normalised while loading, so quotaOf can compare them
// directly. The company is kept as read and must equal the company text of the main rows exactly.
void ZonePivotScreen::loadQuotas(const QString& bound) {
    quotas_.clear();
    Recordset rs = Session.db().openRecordset(quotaSql(bound));
    for (; !rs.eof(); rs.moveNext())
        quotas_.push_back({rs.text(QStringLiteral("EMPRESA")), pad2(rs.text(QStringLiteral("ZONA"))),
                           rs.text(QStringLiteral("TIPOREP")).trimmed(), padRep(rs.text(QStringLiteral("REPRESENTANTE"))),
                           rs.money(QStringLiteral("COTACAO"))});
}

// Adds to the map entry instead of assigning it, because codes that differ in blanks can become
// the same key after normalising and their counts must then be summed.
void ZonePivotScreen::loadActiveCustomers() {
    customers_.clear();
    Recordset rs = Session.db().openRecordset(activeCustomersSql());
    for (; !rs.eof(); rs.moveNext())
        customers_[{padRep(rs.text(QStringLiteral("REPR"))), pad2(rs.text(QStringLiteral("ZONA")))}] +=
            rs.integer(QStringLiteral("CLIENTESATIVOS"));
}

// Sums the loaded counts by representative, by zone or by the screen's zone range. The argument a
// mode does not use is ignored, so callers pass an empty string for it.
qint64 ZonePivotScreen::countActiveCustomers(PortfolioOf of, const QString& rep, const QString& zone) const {
    qint64 n = 0;
    const QString r = padRep(rep), z = pad2(zone);
    // The limits are padded like the stored zones because the range test compares text character
    // by character, both ends included.
    const QString zi = pad2(zones_->cleaned(zones_->initial)), zf = pad2(zones_->cleaned(zones_->final));
    for (const auto& [k, count] : customers_) {
        if (of == PortfolioOf::Representative ? k.first == r
            : of == PortfolioOf::Zone         ? k.second == z
                                              : (k.second >= zi && k.second <= zf))
            n += count;
    }
    return n;
}

// The quota of a row and company: the zone's whole quota ("Zona"), the
// representative's in the screen's zone range ("Representante"), or the
// representative's in the row's zone ("Zona/Representante").
Currency ZonePivotScreen::quotaOf(const QString& company, const QString& key, const QString& zone) const {
    // Adds up the loaded quotas that fit the row. A zone row takes quotas of every kind, while the
    // other two summaries take kind R. For example, a representative with 300 in zone 01 and 200
    // in zone 05 gets 300 in the representative summary when the screen's range is 01 to 03.
    Currency sum;
    const int level = summaryKind();
    const QString zi = pad2(zones_->cleaned(zones_->initial)), zf = pad2(zones_->cleaned(zones_->final));
    for (const QuotaRow& q : quotas_) {
        if (q.company != company) continue;
        bool hit;
        if (level == 0) hit = q.zone == pad2(key);
        else if (level == 1) hit = q.kind == QLatin1String("R") && q.rep == padRep(key) && q.zone >= zi && q.zone <= zf;
        else hit = q.kind == QLatin1String("R") && q.rep == padRep(key) && q.zone == pad2(zone);
        if (hit) sum += q.value;
    }
    return sum;
}

namespace {
const RowNames::Named kZones{RowNames::Kind::Zone};
const RowNames::Named kReps{RowNames::Kind::Representative, NameMode::Short};
} // namespace

QString ZonePivotScreen::zoneName(const QString& zone) { return names_.name(kZones, zone); }

QString ZonePivotScreen::repName(const QString& rep) { return names_.name(kReps, rep); }

// ---------------------------------------------------------------------------
int ZonePivotScreen::listKeys() {
    // The companies of the main statement's rows, in the list's order, are
    // the company list: one scan of the view serves both.
    mainRows_.clear();
    // The second key column exists in the statement for the zone/representative summary alone, so
    // it may be read just in that case.
    const bool pair = summaryKind() == 2;
    QStringList companies;
    {
        Recordset rs = Session.db().openRecordset(mainSql());
        for (; !rs.eof(); rs.moveNext()) {
            // A row without a company has no column to go to.
            if (rs.isNull(QStringLiteral("EMPRESA"))) continue;
            MainRow m;
            m.company = rs.text(QStringLiteral("EMPRESA"));
            m.key = rs.text(QStringLiteral("xParam"));
            if (pair) m.zone = rs.text(QStringLiteral("xParam1"));
            m.orders = rs.integer(QStringLiteral("NUMPEDIDOS"));
            m.value = rs.money(QStringLiteral("VALORSALDO"));
            companies << m.company;
            mainRows_.push_back(std::move(m));
        }
    }
    // In the order the list statement gives them: codes compare as the
    // server compares blank-padded codes (trailing blanks do not count).
    std::sort(companies.begin(), companies.end(), [](const QString& a, const QString& b) {
        // Codes equal apart from trailing blanks are then ordered by their full text, which gives
        // the sort one definite result.
        const int c = TrimTrailingBlanks(a).compare(TrimTrailingBlanks(b));
        return c != 0 ? c < 0 : a < b;
    });
    companies.removeDuplicates();
    // Fixes which company has which column slot for the rest of the run. Companies that get no
    // slot are skipped in fillResult, and fillTotals shows a message when the list was truncated.
    pivot_.loadCodes(companies);
    return pivot_.count();
}

// Writes both heading rows for either grid. The totals grid passes false and so goes without the
// key captions and the company cells prepared for the result grid. Row 0 has the companies and row
// 1 the figure captions, and printHeadings reads them from those rows.
void ZonePivotScreen::writeHeadings(FlexGrid* g, bool names) {
    const int n = pivot_.count();
    if (names) {
        static const char* caption[] = {"Zona de Atuação", "Representante", "Zona/Representante"};
        cell(g, 0, 0, QStringLiteral("Código"));
        cell(g, 0, 1, u8(caption[std::clamp(summaryKind(), 0, 2)]));
    }
    for (int k = 0; k < n; ++k) g->setTextMatrix(0, pivot_.companyCol(k), pivot_.heading(k));
    g->setTextMatrix(0, pivot_.totalCol(), QStringLiteral("Total"));
    if (names)
        for (int k = 0; k < n; ++k) {
            // The code goes through a number, so company 01 reads "Empresa 1"; a code that is not
            // numeric would read 0.
            const QString number = QStringLiteral(" Empresa ") + QString::number(pivot_.code(k).trimmed().toInt());
            cell(g, 0, pivot_.companyCol(k), pivot_.heading(k));
            cell(g, 0, pivot_.companyCol(k, 1), QString());
            cell(g, 0, pivot_.companyCol(k, 2), QString());
            PrepareCell(g, this, 0, pivot_.companyCol(k, 1), Align::Left, number);
            PrepareCell(g, this, 0, pivot_.companyCol(k, 2), Align::Left, number);
        }
    const int r = appendRow(g);
    for (int k = 0; k < n; ++k) {
        cell(g, r, pivot_.companyCol(k, 0), QStringLiteral("Nro. Pedidos"), Align::RightTop);
        cell(g, r, pivot_.companyCol(k, 1), QStringLiteral("Valor Cota"), Align::RightTop);
        cell(g, r, pivot_.companyCol(k, 2), QStringLiteral("Valor Cart."), Align::RightTop);
    }
    // The order must match the total columns 0 to 6 filled in writeFigures.
    static const char* totals[] = {"Clientes Atv.", "Nro. Pedidos", "Valor Cota", "Valor Cart.",
                                   "% Variação",    "Val. Variação", "Val.Médio Ped"};
    for (int m = 0; m < 7; ++m) cell(g, r, pivot_.totalCol(m), u8(totals[m]), Align::RightTop);
}

// Serves detail rows, zone subtotals and the grand total, so the three share one column layout.
// The cells are indexed by company slot and must hold at least as many entries as there are
// company columns.
void ZonePivotScreen::writeFigures(FlexGrid* g, int row, const std::vector<PivotCell>& cells, const PivotCell& total,
                                   qint64 customers, bool bold) {
    for (int k = 0; k < pivot_.count(); ++k) {
        const PivotCell& c = cells[size_t(k)];
        cell(g, row, pivot_.companyCol(k, 0), FormatWhole(c.orders), Align::Right, bold);
        cell(g, row, pivot_.companyCol(k, 1), FormatWhole(c.quota), Align::Right, bold);
        cell(g, row, pivot_.companyCol(k, 2), FormatWhole(c.value), Align::Right, bold);
    }
    cell(g, row, pivot_.totalCol(0), FormatWhole(customers), Align::Right, bold);
    cell(g, row, pivot_.totalCol(1), FormatWhole(total.orders), Align::Right, bold);
    cell(g, row, pivot_.totalCol(2), FormatWhole(total.quota), Align::Right, bold);
    cell(g, row, pivot_.totalCol(3), FormatWhole(total.value), Align::Right, bold);
    cell(g, row, pivot_.totalCol(4), FormatWhole(Percent(total.value, total.quota)) + QStringLiteral(" %"), Align::Right, bold);
    // The variation is value less quota, so it is negative while the quota is not reached: a value
    // of 80 against a quota of 100 gives -20.
    cell(g, row, pivot_.totalCol(5), FormatWhole(total.value - total.quota), Align::Right, bold);
    cell(g, row, pivot_.totalCol(6), FormatWhole(PerOrder(total.value, total.orders)), Align::Right, bold);
}

void ZonePivotScreen::fillResult() {
    const int n = pivot_.count();
    const int kind = summaryKind();
    // The rows' zones and representatives, each kind named as one set.
    names_.clear();
    for (const MainRow& m : mainRows_) {
        if (pivot_.slotOf(m.company) < 0) continue;
        names_.want(kind == 0 ? kZones : kReps, m.key);
        if (kind == 2) names_.want(kZones, m.zone);
    }
    names_.readWanted();
    // Clears the sums of the previous run and sizes the walk to the company slots; grouping by
    // zone is switched on for the zone/representative summary alone.
    walk_.reset(n, kind == 2);
    // Limits the quotas to the companies that have a column.
    loadQuotas(pivot_.boundClause(QStringLiteral("VIEWCOTAITEMVV.EMPRESA")));
    loadActiveCustomers();

    resetGrid(grid(), pivot_.cols());
    writeHeadings(grid(), true);

    // One flag per company slot, valid for the current key: it is set once the quota has been
    // added and cleared by writeRow when the key's row is written.
    std::vector<char> quotaTaken(static_cast<size_t>(n), 0);

    walk_.writeRow = [&] {
        const QString& key = walk_.key();
        const int r = appendRow(grid());
        grid()->setRow(r);
        grid()->setCol(0);
        cell(grid(), r, 0, key.trimmed());
        cell(grid(), r, 1, kind == 0 ? zoneName(key) : repName(key));
        // A representative's row counts that representative's customers without regard to the
        // row's zone.
        const qint64 customers = kind == 0 ? countActiveCustomers(PortfolioOf::Zone, QString(), key)
                                           : countActiveCustomers(PortfolioOf::Representative, key, QString());
        writeFigures(grid(), r, walk_.row, walk_.rowTotal, customers, false);
        std::fill(quotaTaken.begin(), quotaTaken.end(), 0);
    };
    // The subtotal's customers are counted afresh for the zone rather than added up from the rows
    // above, so representatives without a row are included. The bold font is more than looks:
    // drillDownSql tells a zone row from a representative row by it.
    walk_.writeGroup = [&] {
        const QString& zoneKey = walk_.group();
        const int r = appendRow(grid(), true);
        cell(grid(), r, 0, zoneKey.trimmed(), Align::Left, true);
        cell(grid(), r, 1, zoneName(zoneKey), Align::Left, true);
        writeFigures(grid(), r, walk_.groupCells, walk_.groupTotal,
                     countActiveCustomers(PortfolioOf::Zone, QString(), zoneKey), true);
    };

    for (const MainRow& m : mainRows_) {
        const QString& company = m.company;
        const QString& k = m.key;
        const QString& z = m.zone;
        const int slot = pivot_.slotOf(company);
        // A company without a column group: its rows are not read (the
        // statement keeps to the companies shown), so they make no rows.
        if (slot < 0) continue;
        // Has to come before the quota flags are read, since a change of key writes the finished
        // row and clears them for the new one.
        walk_.next(k, z);
        PivotCell add;
        add.orders = m.orders;
        add.value = m.value;
        // A key and company may come from the orders and from the quotas:
        // their figures add up, and the quota counts once.
        if (!quotaTaken[size_t(slot)]) {
            // In the zone summary, zone 05 of one company may bring an order row of 500 and a zero
            // row from the quotas. With a quota of 300 the first row adds it and the second does
            // not, so the cell shows 300 and not 600.
            add.quota = quotaOf(company, k, z);
            quotaTaken[size_t(slot)] = 1;
        }
        walk_.add(slot, add);
    }
    // Writes out the last row and group, which no further key change would trigger, so the
    // callbacks must still be set here.
    walk_.finish();
    // The callbacks refer to local variables of this method and must not outlive it. The sums stay
    // in walk_ for fillTotals.
    walk_.writeRow = nullptr;
    walk_.writeGroup = nullptr;
}

void ZonePivotScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, pivot_.cols());
    copyWidthsToTotals();
    writeHeadings(t, false);
    const int r = appendRow(t);
    cell(t, r, 1, QStringLiteral("Total Geral"));
    // The customers are counted over the screen's zone range, not summed from the rows, so zones
    // without a row count too.
    writeFigures(t, r, walk_.companies, walk_.grand, countActiveCustomers(PortfolioOf::ZoneRange, QString(), QString()), false);
    if (pivot_.truncated()) MsgBox::show(kMsgCapacityQuery);
}

// The company columns are hidden rather than left out, so the column positions that printing works
// with stay the same in both views.
void ZonePivotScreen::showResult() {
    if (!groupOnly()) return;
    pivot_.hideCompanyColumns(grid());
    pivot_.hideCompanyColumns(totals());
}

// ---------------------------------------------------------------------------
QString ZonePivotScreen::drillDownSql(int row) const {
    const QString key = grid()->textMatrix(row, 0);
    // In the zone/representative summary column 0 holds a zone or a representative code, and the
    // bold font of that cell decides which one it is.
    const bool zoneRow = grid()->cellFontBoldAt(row, 0);
    SqlConditions c(SqlConditions::Bare);
    c.value(dateColumn() + " >=", dates_->start()).value(dateColumn() + " <=", dates_->end());
    if (summaryKind() == 0 || (summaryKind() == 2 && zoneRow))
        c.value(QStringLiteral("VIEWPVZONAREPRE.ZONA ="), key);
    else
        c.value(QStringLiteral("VIEWPVZONAREPRE.REPRESENTANTE ="), key)
            .range(QStringLiteral("VIEWPVZONAREPRE.ZONA "), zones_);
    c.range(QStringLiteral("VIEWPVZONAREPRE.EMPRESA "), companyRange_)
        .value(QStringLiteral("VIEWPVZONAREPRE.STATUS ="), status_->code());
    return OrderListSql(QLatin1String(kView), c);
}

void ZonePivotScreen::drillDown(int row) { drillOrders(row, drillDownSql(row)); }

// ---------------------------------------------------------------------------
QString ZonePivotScreen::printTitle() const {
    static const char* summary[] = {" - RESUMO POR: ZONA DE ATUAÇÃO", " - RESUMO POR: REPRESENTANTE",
                                    " - RESUMO POR: ZONA/REPRESENTANTE"};
    return u8("PREVISÃO DE VENDA POR ZONA DE ATUAÇÃO") +
           (dateKind() == 1 ? QStringLiteral(" POR DATA PREVISTA") : QStringLiteral(" POR DATA DE CADASTRO")) +
           (groupOnly() ? QStringLiteral(" - NO GRUPO") : QStringLiteral(" - POR EMPRESA")) +
           u8(summary[std::clamp(summaryKind(), 0, 2)]) + status_->titleSuffix();
}

void ZonePivotScreen::printFilters(Report& r) {
    static const char* options[] = {"OPÇÕES: VALOR TOTAL", "OPÇÕES: VALOR FATURADO", "OPÇÕES: SALDO"};
    r.lineAt({{1, u8("PERÍODO DE: ") + dates_->startShown() + u8(" ATÉ ") + dates_->endShown()},
              {43, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + u8(" ATÉ ") + zones_->toText()},
              {77, u8("EMPRESA DE: ") + companyRange_->fromText() + u8(" ATÉ ") + companyRange_->toText()},
              {103, u8(options[std::clamp(valueKind_->checked(), 0, 2)])},
              {126, net() ? u8("- LÍQUIDO") : u8("- BRUTO")}});
}

namespace {
// The value columns of a row grouped as they print: each company's three,
// the totals by three, the last alone.
QStringList valueBlocks(FlexGrid* g, int row, int width) {
    QStringList blocks;
    const int cols = g->cols();
    // Starting at column 2, two companies give 15 columns and blocks from 2, 5, 8, 11 and 14; the
    // last block has just one column.
    for (int c = 2; c < cols; c += 3) {
        QString b;
        for (int i = c; i < std::min(c + 3, cols); ++i) b += AlignRight(g->textMatrix(row, i).trimmed(), width);
        blocks << b;
    }
    return blocks;
}
} // namespace

void ZonePivotScreen::printHeadings(Report& r) {
    FlexGrid* g = grid();
    const QString caption = g->textMatrix(0, 1).trimmed().toUpper();
    if (groupOnly()) {
        // The text is laid out by hand to fit printLines: the caption's 30 characters and "TOTAL"
        // end at column 57, the label width there, and the seven captions that follow take 14
        // characters each.
        r.line(PadRight(caption, 30) + u8("                      TOTAL  CLIENTE ATV.       PEDIDOS    VALOR COTA   VALOR CART.    % "
                                      "VARIAÇÃO VAL. VARIAÇÃO VAL.MÉDIO PED"));
        return;
    }
    QStringList names;
    // The limit stops after the first total column. With two companies and 15 columns it takes 2,
    // 5 and 8, that is both companies and "Total". A name is 42 wide to span three figures of 14.
    for (int c = 2; c <= g->cols() - 5; c += 3) names << PadRight(QStringLiteral(" ") + g->textMatrix(0, c).trimmed(), 42);
    for (const QString& l : WrapBlocks(PadRight(caption, 29), names, 29)) r.line(l);
    QStringList captions;
    for (int c = 2; c < g->cols(); c += 3) {
        QString b;
        for (int i = c; i < std::min(c + 3, g->cols()); ++i) b += AlignRight(g->textMatrix(1, i).toUpper(), 14);
        captions << b;
    }
    for (const QString& l : WrapBlocks(QString(29, QLatin1Char(' ')), captions, 29)) r.line(l);
}

QStringList ZonePivotScreen::printLines(FlexGrid* g, int row, bool totalsRow) const {
    if (groupOnly()) {
        QString line = PivotLabel(g, row, totalsRow, 5, 57);
        // The seven total columns are counted from the right, so the number of companies before
        // them does not matter.
        for (int c = g->cols() - 7; c < g->cols(); ++c) line += AlignRight(g->textMatrix(row, c).trimmed(), 14);
        return {line};
    }
    // Uses the label width of 29 and figure width of 14 that printHeadings uses, so figures stay
    // under their captions when the blocks wrap onto further lines.
    return WrapBlocks(PivotLabel(g, row, totalsRow, 5, 29), valueBlocks(g, row, 14), 29);
}

void ZonePivotScreen::printBody(Report& r) {
    PrintPivotRows(
        r, grid(), totals(), [this](FlexGrid* g, int row, bool totalsRow) { return printLines(g, row, totalsRow); },
        summaryKind() != 2);
}

} // namespace kpx
