/*
 * Lists the customers whose status is flagged inactive, with the date and value of their last
 * purchase and totals by state, by zone or by both. listKeys() clears the run's totals and tests
 * with existenceSql() whether there is anything to show. fillResult() then runs mainSql(), reads
 * the names as sets, looks up the last purchases and writes detail and total rows in one pass.
 * Both statements share filters(), while count_ and sum_ carry the grand total from fillResult()
 * to fillTotals(). printBody() runs no query: it reads the texts back from the two grids, so they
 * must be filled first.
 */
#include "inactive_customers.h"

#include <QHash>
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <vector>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Singular for exactly one: 1 gives "1 Cliente", while 0 gives "0 Clientes".
QString customers(qint64 n) {
    return FormatNumber(double(n), QStringLiteral("##,###,##0")) +
           (n == 1 ? QStringLiteral(" Cliente") : QStringLiteral(" Clientes"));
}
// Drops the decimals for display only. The tallies add the Currency values themselves, so a total
// need not equal the sum of the figures shown above it.
QString whole(Currency v) { return FormatNumber(v, QStringLiteral("##,###,##0")); }

// Indexed by grouping(), so the order must stay that of the options set up in the constructor.
const char* const kSummaries[] = {"- RESUMO POR : UF", "- RESUMO POR : ZONA DE ATUAÇÃO",
                                  "- RESUMO POR : UF/ZONA DE ATUAÇÃO", "- RESUMO POR : ZONA DE ATUAÇÃO/UF"};

// One row of the main query, holding codes as the database returns them. They are trimmed for
// display only, and the names are asked for and fetched with the same untrimmed code. `sub` stays
// null when there is a single grouping level.
struct Record {
    QString group, sub, customer, rep;
};
// A count of customers and the sum of their last purchases.
struct Tally {
    qint64 count = 0;
    Currency sum;
    // A failed lookup still counts the customer but adds no value: one purchase of 100 and one
    // failure give 2 customers and a sum of 100.
    void add(const LastPurchase& last) {
        ++count;
        if (!last.failed) sum += last.value;
    }
};
} // namespace

InactiveCustomersScreen::InactiveCustomersScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatUzi"),
                        .title = QStringLiteral("Clientes Inativos"),
                        .menuName = QStringLiteral("mnuConFatUzi"),
                        .headingRows = 1,
                        // An empty main query leaves both grids hidden.
                        .noMovement = {.shown = false},
                        .headerLines = 9,
                        .fixedCols = 0,
                        .totalsFixedCols = 0},
                  parent) {
    companies_ = &addCodeRange(CompanyRangeSpec(2));
    states_ = &addCodeRange(CheckedStateRangeSpec());
    zones_ = &addCodeRange(CheckedZoneRangeSpec());
    // The representatives on purchases of the companies the user may see.
    reps_ = &addCodeRange(
        {.stem = u8("CódigoEmpresa"),
         .caption = QStringLiteral("Representante"),
         .initialDefault = QStringLiteral("00000"),
         .finalDefault = QStringLiteral("99999"),
         .width = 5,
         .initialHint = u8("Informe o Código do Representante inicial. F2- Consulta códigos de Representantes."),
         .finalHint = u8("Informe o Código do Representante Final. F2 - Consulta códigos de Representantes."),
         .rangeMessage = QStringLiteral("Representante inicial deve ser menor ou igual a final."),
         .pickTitle = u8("Selecione um código de Representante"),
         .pickSql = QStringLiteral(" SELECT DISTINCT REPRESENTANTE AS CODIGO, AEMPR_NOME_ABREV AS NOME ") +
                    " FROM VIEWFTCOMPRAEFET, SUPAEMPR, PERMISSAOV " +
                    SqlConditions()
                        .is(QStringLiteral("TIPOREPRESENTANTE = AEMPR_TIPO"))
                        .is(QStringLiteral("REPRESENTANTE = AEMPR_CODIGO"))
                        .permitted(QStringLiteral("VIEWFTCOMPRAEFET.EMPRESA")) +
                    " ORDER BY 2 ",
         .guardWhileRunning = true,
         .zeroFill = true});
    // The position of an option is what grouping() returns. Captions, hints, kSummaries, the grid
    // headings and the print headings all follow this order, so a new or moved option has to be
    // changed in each of them.
    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    summary.captions = {QStringLiteral("UF"), QStringLiteral("Zona"), QStringLiteral("UF/Zona"), QStringLiteral("Zona/UF")};
    summary.hints = {QStringLiteral("Clientes Inativos por UF."), u8("Clientes Inativos por Zona de Atuação."),
                     u8("Clientes Inativos por UF/Zona de Atuação."), u8("Clientes Inativos por Zona de Atuação/UF.")};
    summary.defaultIndex = ByStateZone;
    summary_ = &addOptions(summary);
    setGridHint(u8("Consultando clientes inativos conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
}

// Clamped because the result indexes arrays of four elsewhere: an index of -1 would become 0, the
// grouping by state.
int InactiveCustomersScreen::grouping() const { return std::clamp(summary_->index(), 0, 3); }

// ---------------------------------------------------------------------------
QString InactiveCustomersScreen::filters() const {
    // The inactive customers are the way in (their purchases by customer);
    // the company range only filters the purchases found.
    return SqlConditions()
        .range(SqlFilterOnly(QStringLiteral("VIEWFTCOMPRAEFET.EMPRESA")) + " ", companies_)
        .range(QStringLiteral("VIEWFTCOMPRAEFET.UF "), states_)
        .is(QStringLiteral("VIEWFTCOMPRAEFET.TIPOCLI = 'C'"))
        .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO   = VIEWFTCOMPRAEFET.TIPOCLI"))
        .is(QStringLiteral("SUPAEMPR.AEMPR_CODIGO = VIEWFTCOMPRAEFET.CLIENTE "))
        .range(QStringLiteral("SUPAEMPR.AEMPR_REPR  "), reps_)
        .is(QStringLiteral("SUPAEMPR.AEMPR_STATUS = VIEWSTATUSEMP.STATUS"))
        .is(QStringLiteral("VIEWSTATUSEMP.INATIVO = 'S'"))
        .is(QStringLiteral("SUPADREP.ADREP_TIPO   = 'R'"))
        .is(QStringLiteral("SUPADREP.ADREP_CODIGO = SUPAEMPR.AEMPR_REPR "))
        .range(QStringLiteral("SUPADREP.ADREP_ZONA_ATUA "), zones_)
        .permitted(QStringLiteral("VIEWFTCOMPRAEFET.EMPRESA"));
}

// Built from the same filters() as the main query, so the two agree on whether there are rows.
// Each table that filters() names must also be in the FROM list here and in mainSql().
QString InactiveCustomersScreen::existenceSql() const {
    return QStringLiteral(" SELECT VIEWFTCOMPRAEFET.EMPRESA AS EMPRESA  FROM VIEWFTCOMPRAEFET, SUPAEMPR, SUPADREP, "
                          "VIEWSTATUSEMP, PERMISSAOV ") +
           filters() + " GROUP BY VIEWFTCOMPRAEFET.EMPRESA " + " ORDER BY VIEWFTCOMPRAEFET.EMPRESA ";
}

// Grouping by customer folds a customer's many purchases into one record per group and
// representative. The group columns come first in ORDER BY because fillResult() finds its totals
// by comparing neighbouring records; without that order a group would be split into several
// totals.
QString InactiveCustomersScreen::mainSql() const {
    QString select, tail;
    switch (grouping()) {
    // With one level the third column is the representative, so ORDER BY 1,3 sorts by
    // representative within the group.
    case ByState:
        select = QStringLiteral(" VIEWFTCOMPRAEFET.UF      as xParam, ") + " VIEWFTCOMPRAEFET.CLIENTE as xCliente, " +
                 " SUPAEMPR.AEMPR_REPR     as xRepresentante ";
        tail = QStringLiteral(" GROUP BY VIEWFTCOMPRAEFET.UF, ") + "          VIEWFTCOMPRAEFET.CLIENTE, " +
               "          SUPAEMPR.AEMPR_REPR " + " ORDER BY 1,3 ";
        break;
    case ByZone:
        select = QStringLiteral(" SUPADREP.ADREP_ZONA_ATUA  as xParam, ") + " VIEWFTCOMPRAEFET.CLIENTE      as xCliente, " +
                 " SUPAEMPR.AEMPR_REPR       as xRepresentante ";
        tail = QStringLiteral(" GROUP BY SUPADREP.ADREP_ZONA_ATUA, ") + "          VIEWFTCOMPRAEFET.CLIENTE, " +
               "          SUPAEMPR.AEMPR_REPR " + " ORDER BY 1,3 ";
        break;
    // The second level adds xParam1 and moves the representative to the fourth column, hence ORDER
    // BY 1,2,4.
    case ByZoneState:
        select = QStringLiteral(" SUPADREP.ADREP_ZONA_ATUA as xParam, ") + " VIEWFTCOMPRAEFET.UF          as xParam1, " +
                 " VIEWFTCOMPRAEFET.CLIENTE     as xCliente, " + " SUPAEMPR.AEMPR_REPR      as xRepresentante ";
        tail = QStringLiteral(" GROUP BY SUPADREP.ADREP_ZONA_ATUA, ") + "          VIEWFTCOMPRAEFET.UF, " +
               "          VIEWFTCOMPRAEFET.CLIENTE, " + "          SUPAEMPR.AEMPR_REPR " + " ORDER BY 1,2,4 ";
        break;
    // ByStateZone, the one value left after the cases above, since grouping() stays within 0 to 3.
    default:
        select = QStringLiteral(" VIEWFTCOMPRAEFET.UF          as xParam, ") + " SUPADREP.ADREP_ZONA_ATUA as xParam1, " +
                 " VIEWFTCOMPRAEFET.CLIENTE     as xCliente, " + " SUPAEMPR.AEMPR_REPR      as xRepresentante ";
        tail = QStringLiteral(" GROUP BY VIEWFTCOMPRAEFET.UF, ") + "          SUPADREP.ADREP_ZONA_ATUA, " +
               "          VIEWFTCOMPRAEFET.CLIENTE, " + "          SUPAEMPR.AEMPR_REPR " + " ORDER BY 1,2,4 ";
        break;
    }
    return QStringLiteral(" SELECT ") + select +
           " FROM VIEWFTCOMPRAEFET, SUPAEMPR, SUPADREP, VIEWSTATUSEMP, PERMISSAOV " + filters() + tail;
}

// Reads the last purchase of one customer within the company range. The state, zone and
// representative ranges are not passed on, so the purchase shown may lie outside the state of the
// row's group.
LastPurchase InactiveCustomersScreen::lastPurchase(const QString& kind, const QString& code) {
    LastPurchaseLookup lookup(companies_, u8("Erro obtendo data e valor da última compra da empresa: "));
    lookup.setRecording(recording_);
    const LastPurchase last = lookup.read(QString(),
                                          SqlConditions(SqlConditions::And)
                                              .value(QStringLiteral("VIEWFTCOMPRAEFET.TIPOCLI   ="), kind)
                                              .value(QStringLiteral("VIEWFTCOMPRAEFET.CLIENTE   ="), code),
                                          kind + QStringLiteral("-") + code);
    // While recording, the lookup's statements join those of the run; listKeys() empties the list
    // at the start.
    if (recording_) ran_ << lookup.statements();
    return last;
}

int InactiveCustomersScreen::listKeys() {
    ran_.clear();
    count_ = 0;
    sum_ = Currency();
    Recordset rs = Session.db().openRecordset(existenceSql());
    // Existence is all that counts, so the answer is 0 or 1 and not the number of companies. The
    // end test comes first because an empty result has no row to read EMPRESA from.
    return rs.eof() || rs.isNull(QStringLiteral("EMPRESA")) ? 0 : 1;
}

void InactiveCustomersScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, 6);
    const int kind = grouping();
    // The one-level queries have no xParam1 column, so it may be read only when this is true.
    const bool twoLevels = kind == ByStateZone || kind == ByZoneState;
    const QString headings[4][2] = {{QStringLiteral("UF"), QString()},
                                    {QStringLiteral("Zona"), QString()},
                                    {QStringLiteral("UF"), QStringLiteral("Zona")},
                                    {QStringLiteral("Zona"), QStringLiteral("UF")}};
    cell(g, 0, 0, headings[kind][0], Align::Left);
    cell(g, 0, 1, headings[kind][1], Align::Left);
    cell(g, 0, 2, QStringLiteral("Cliente Inativo"), Align::Left);
    cell(g, 0, 3, QStringLiteral("Representante"), Align::Left);
    cell(g, 0, 4, QStringLiteral("Data Ult. Compra"), Align::Right);
    cell(g, 0, 5, QStringLiteral("Valor Ult. Compra"), Align::Right);

    // The records are held in memory because the totals below need to look one record ahead, and
    // the names are gathered from the whole set first.
    std::vector<Record> records;
    {
        // The inner block closes this recordset before the names and last purchases are read.
        Recordset rs = Session.db().openRecordset(mainSql());
        for (; !rs.eof(); rs.moveNext())
            records.push_back({rs.text(QStringLiteral("xParam")),
                               twoLevels ? rs.text(QStringLiteral("xParam1")) : QString(),
                               rs.text(QStringLiteral("xCliente")), rs.text(QStringLiteral("xRepresentante"))});
    }
    // The customers', representatives' and zones' names, each kind as one set.
    const RowNames::Named customerName{RowNames::Kind::Partner, NameMode::Short, PartnerKindCode(PartnerKind::Customer)},
        repName{RowNames::Kind::Representative, NameMode::Short}, zoneName{RowNames::Kind::Zone};
    RowNames names;
    for (const Record& rec : records) {
        names.want(customerName, rec.customer);
        names.want(repName, rec.rep);
        // The zone code sits in `sub` for state/zone and in `group` for the other two groupings
        // with a zone; by state there is none to name.
        if (kind != ByState) names.want(zoneName, kind == ByStateZone ? rec.sub : rec.group);
    }
    // Must come after the last want() and before the first name(), which the lambdas and the loop
    // below use.
    names.readWanted();
    auto zoneText = [&](const QString& zone) { return TrimTrailingBlanks(zone) + QStringLiteral(" - ") + names.name(zoneName, zone); };
    // Columns 0 and 1 of a record's rows.
    auto labels = [&](const Record& rec) -> std::pair<QString, QString> {
        switch (kind) {
        case ByState: return {TrimTrailingBlanks(rec.group), QString()};
        case ByZone: return {zoneText(rec.group), QString()};
        case ByStateZone: return {TrimTrailingBlanks(rec.group), zoneText(rec.sub)};
        default: return {zoneText(rec.group), TrimTrailingBlanks(rec.sub)};
        }
    };
    // A bold total row: the labels measured with five blanks more, the
    // figures with two characters more, so the bold texts fit.
    auto totalRow = [&](const QString& label0, const QString& label1, const Tally& t) {
        // The row is made bold, and printBody() recognises a total by the bold font in column 0.
        const int r = appendRow(g, true);
        WriteCell(g, this, r, 0, Align::Left, label0, true, label0 + QStringLiteral("     "));
        // Group totals pass a null label and leave column 1 unwritten; second-level totals pass
        // their own label.
        if (!label1.isNull()) WriteCell(g, this, r, 1, Align::Left, label1, true, label1 + QStringLiteral("     "));
        const QString n = customers(t.count), s = whole(t.sum);
        WriteCell(g, this, r, 2, Align::Right, n, true, n + QStringLiteral("99"));
        WriteCell(g, this, r, 5, Align::Right, s, true, s + QStringLiteral("99"));
    };
    Tally sub, group, all;
    count_ = 0;
    sum_ = Currency();
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& rec = records[i];
        // One lookup per record, made inside the loop, so the running time grows with the number
        // of customers listed.
        const LastPurchase last = lastPurchase(QStringLiteral("C"), rec.customer);
        const QString customer = names.name(customerName, rec.customer);
        const QString rep = names.name(repName, rec.rep);
        const auto [l0, l1] = labels(rec);
        const int r = appendRow(g);
        cell(g, r, 0, l0, Align::Left);
        cell(g, r, 1, l1, Align::Left);
        cell(g, r, 2, TrimTrailingBlanks(rec.customer) + QStringLiteral(" - ") + customer, Align::Left);
        cell(g, r, 3, TrimTrailingBlanks(rec.rep) + QStringLiteral(" - ") + rep, Align::Left);
        cell(g, r, 4, last.shown(), Align::Centre);
        // A failed lookup shows no figure (the error box told why).
        cell(g, r, 5, last.failed ? QString() : whole(last.value), Align::Right);
        sub.add(last);
        group.add(last);
        all.add(last);
        count_ = all.count;
        sum_ = all.sum;
        // Control breaks between consecutive records, as the query returns them.
        const bool end = i + 1 == records.size();
        const Record* next = end ? nullptr : &records[i + 1];
        // `next` is null on the last record, and `end` is tested first so that it is not read
        // then. The last record thus closes its group like any other change.
        const bool groupChanges = end || next->group != rec.group;
        // A new group also ends the second level, even if its code is the same. For RJ/1, RJ/2,
        // SP/1 the first record closes RJ/1, the second closes RJ/2 and then RJ, and the last
        // closes SP/1 and then SP.
        if (groupChanges || next->sub != rec.sub) {
            // With one level this total would repeat the group's, so it is not written, though the
            // tally is still cleared.
            if (twoLevels) totalRow(l0, l1, sub);
            sub = Tally();
        }
        if (groupChanges) {
            totalRow(l0, QString(), group);
            // An empty row sets the groups apart on screen; printBody() passes over it.
            appendRow(g);
            group = Tally();
        }
    }
}

void InactiveCustomersScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, 6);
    copyWidthsToTotals();
    cell(t, 0, 2, QStringLiteral("Total Clientes Inativos"), Align::Left);
    cell(t, 0, 5, QStringLiteral("Total em Compras"), Align::Right);
    // The figures go in columns 2 and 5, the same as in the result grid, so the copied widths line
    // them up. printBody() reads them from these columns.
    const int r = appendRow(t);
    cell(t, r, 2, customers(count_), Align::Right);
    cell(t, r, 5, whole(sum_), Align::Right);
}

void InactiveCustomersScreen::showResult() {
    // With one level column 1 is empty. It is narrowed to nothing in both grids so that their
    // columns stay aligned.
    if (grouping() == ByState || grouping() == ByZone) {
        grid()->setColWidth(1, 0);
        totals()->setColWidth(1, 0);
    }
}

// ---------------------------------------------------------------------------
QString InactiveCustomersScreen::printTitle() const {
    return Compose({{1, QStringLiteral("CLIENTES INATIVOS")}, {19, u8(kSummaries[grouping()])}});
}

void InactiveCustomersScreen::printFilters(Report& r) {
    const QString until = u8(" ATÉ ");
    r.lineAt({{1, QStringLiteral("EMPRESA DE: ") + companies_->fromText() + until + companies_->toText()},
              {27, QStringLiteral("UF DE: ") + states_->fromText() + until + states_->toText()},
              {48, u8("ZONA DE ATUAÇÃO DE: ") + zones_->fromText() + until + zones_->toText()},
              {82, QStringLiteral("REPRESENTATE DE: ") + reps_->fromText() + until + reps_->toText()}});
}

void InactiveCustomersScreen::printHeadings(Report& r) {
    // The "UF" of the last heading stands at column 25, where printBody() puts the state.
    const QString first[4] = {QStringLiteral("UF"), u8("ZONA DE ATUAÇÃO"), u8("UF ZONA DE ATUAÇÃO"),
                              Compose({{1, u8("ZONA DE ATUAÇÃO")}, {25, QStringLiteral("UF")}})};
    r.lineAt({{1, first[grouping()]},
              {28, QStringLiteral("CLIENTE")},
              {55, QStringLiteral("REPRESENTANTE")},
              {115, QStringLiteral("ULTIMA COMPRA")},
              {133, QStringLiteral("DATA")},
              {151, QStringLiteral("VALOR")}});
}

void InactiveCustomersScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    const int kind = grouping();
    // Row 0 holds the headings, which printHeadings() prints in its own wording.
    for (int row = 1; row < g->rows(); ++row) {
        auto at = [g, row](int c) { return g->textMatrix(row, c); };
        // Only the empty rows after the group totals are passed over: a
        // customer whose state is blank prints as "TOTAL GERAL" counts it.
        bool blank = true;
        for (int c = 0; c < g->cols() && blank; ++c) blank = at(c).trimmed().isEmpty();
        if (blank) continue;
        // Taken from the font set by fillResult(); changing the bold of column 0 there would
        // change the layout here.
        const bool total = g->cellFontBoldAt(row, 0);
        // Zone/state pads the zone to 23 characters and adds a blank, so the state starts at
        // column 25 under its heading. State/zone simply joins the two texts.
        QString label = at(0).trimmed();
        if (kind == ByStateZone) label += QStringLiteral(" ") + at(1).trimmed();
        else if (kind == ByZoneState) label = PadRight(label, 23) + QStringLiteral(" ") + at(1).trimmed();
        // A text that passes the next item's column sends the item to the
        // next line: the page break counts that line too.
        QStringList lines = TabLines({{1, label},
                                      {28, total ? AlignRight(at(2), 26) : at(2)},
                                      {55, at(3)},
                                      {131, at(4)},
                                      {142, AlignRight(at(5), 14)}});
        // The blank lines above and below a total belong to its block, so they are counted with it
        // for the page break.
        if (total) {
            lines.prepend(QString());
            lines << QString();
        }
        r.block(lines, 3, total);
        r.setBold(false);
    }
    if (kind == ByState || kind == ByZone) {
        r.breakIfNeeded(1);
        r.line();
    }
    r.setBold(true);
    FlexGrid* t = totals();
    // Starts at 1 to skip the heading row; a missing totals grid prints no grand total.
    for (int row = 1; t && row < t->rows(); ++row) {
        if (t->textMatrix(row, 2).trimmed().isEmpty()) continue;
        r.breakIfNeeded(1, 1, true);
        // Same columns and widths as the rows above: 26 characters from column 28 end at 53, and
        // 14 from column 142 end at 155, the last letter of "VALOR".
        r.lineAt({{1, QStringLiteral("TOTAL GERAL")},
                  {28, AlignRight(t->textMatrix(row, 2), 26)},
                  {142, AlignRight(t->textMatrix(row, 5), 14)}});
    }
    r.setBold(false);
}

} // namespace kpx
