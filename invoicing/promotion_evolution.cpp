/*
 * Compares what promoted customers were invoiced in two months: it builds SQL from the ranges and
 * check boxes, then fills a result grid, a totals grid and a printout. The summary option sets how
 * many keys a row has, and with them the select lists, grid columns, sort order and print columns,
 * so these have to change together. Records come from mainSql in key order and go through walk_,
 * which calls back to write rows and subtotals and keeps the total that fillTotals shows
 * afterwards. Figures of a month whose box is not ticked come from complementaryGroupedSql, looked
 * up by row key.
 */
#include "promotion_evolution.h"

#include <QCheckBox>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "evolution_print.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "existence_check.h"
#include "text.h"

namespace kpx {

namespace {
// Indexed by summaryKind(), so the entries must keep the order of Summary: Zone, Promoter,
// ZonePromoter. kPrintHeadings follows the same order.
const char* const kSummaries[] = {"- RESUMO POR : ZONA DE ATUAÇÃO", "- RESUMO POR : PROMOTOR/CLIENTE",
                                  "- RESUMO POR : ZONA DE ATUAÇÃO/PROMOTOR/CLIENTE"};
// The blanks set the words over the fields of printBody: in the third text ZONA with its blank
// takes 5 characters and PROMOTOR with its blank 9, the widths to which printBody cuts zone and
// promoter.
const char* const kPrintHeadings[] = {"ZONA DE ATUAÇÃO", "PROMOTOR CLIENTE", "ZONA PROMOTOR CLIENTE"};
// Trailing blanks removed.
} // namespace

// The month list is handed over as a lambda because promCons_ and promComp_ are still null when
// the date range is added. It reads their state when it is called, so it follows later ticks, but
// it must not run before both boxes exist.
PromotionEvolutionScreen::PromotionEvolutionScreen(QWidget* parent)
    : EvolutionScreen(Setup{.formName = QStringLiteral("frmConFatEvp"),
                            .title = u8("Evolução do Faturamento por Cliente com Promoção"),
                            .menuName = QStringLiteral("mnuConFatEvp"),
                            .headingRows = 1,
                            .headerLines = 9,
                            .fixedCols = 0},
                      parent) {
    // Both month boxes list the months of the parts their boxes choose.
    addDateRange(ComparedMonthsSpec([this] { return monthListSql(); }));

    // The three ranges are kept as pointers since their current limits are read again each time a
    // statement or the print filters are built.
    zones_ = &addCodeRange(ZoneRangeSpec());
    states_ = &addCodeRange(StateRangeSpec(u8("Unidade de Federação inicial deverá ser menor que o final")));
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.rangeMessage = u8("Empresa inicial deverá ser menor que a final");
    companies_ = &addCodeRange(companies);

    // promCons_ belongs to the consulted month and promComp_ to the compared one. promComp_ starts
    // ticked, which alone satisfies checkSelection.
    promCons_ = addCheckBox({.name = QStringLiteral("chkPromCons"), .caption = u8("com Promoção")});
    promComp_ =
        addCheckBox({.name = QStringLiteral("chkPromComp"), .caption = u8("com Promoção"), .checkedByDefault = true});
    // The button index is used directly as the summary kind, so captions and hints must stand in
    // the order of the Summary values. Index 2, the default, is ZonePromoter.
    summary_ =
        &addOptions({.name = QStringLiteral("optResumo"),
                     .frame = QStringLiteral("Resumo"),
                     .captions = {QStringLiteral("Zona"), QStringLiteral("Promotor"), QStringLiteral("Zona/Promotor")},
                     .defaultIndex = 2,
                     .hints = {u8("Faturamento resumido por Zona de Atuação do Promotor."),
                               u8("Faturamento resumido por Promotor/Cliente."),
                               u8("Faturamento resumido por Zona de Atuação do Promotor/Promotor/Cliente.")}});
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna para "
                   "ordenação para resumo por Zona de Atuação. F2-Copia seleção"));
    finishLayout();

    // Code and description as shown; the figures by their plain copies.
    sort_ = new HeadingSort(grid(), this);
    // A rule holds the first and last column it serves, the distance to the column whose text is
    // compared, and the way of comparing. In the second rule a click on column 2, 3 or 4 compares
    // columns 5, 6 or 7, where the plain copies lie.
    sort_->addRule({0, 1, 0, HeadingSort::Generic});
    sort_->addRule({2, 4, 3, HeadingSort::Number});
    // The other two summaries hold subtotal rows among their customer rows, and sorting by a
    // column would part a subtotal from the rows it sums.
    sort_->setEnabledWhen([this] { return summaryKind() == Zone; });
}

// The result indexes three-entry arrays, so an index outside 0 to 2 is pulled to the nearer end;
// -1, for example, becomes Zone.
int PromotionEvolutionScreen::summaryKind() const { return std::clamp(summary_->index(), 0, 2); }

// Joins one list for the consulted box and one for the compared box, each depending on whether its
// box is ticked. The code is text with the year first, so the descending order puts the latest
// month on top.
QString PromotionEvolutionScreen::monthListSql() const {
    // The user's companies only.
    const QString cat = SqlConcat(), sub = SqlSubstr();
    // Both branches must yield the same two columns, a code and a blank name, or UNION ALL would
    // reject them. The code is cut from ANOMES: 202403 becomes 2024/03.
    auto part = [&](bool promoted) {
        const QString column = QStringLiteral(" SELECT DISTINCT ") + sub + "(ANOMES,1,4)" + cat + "'/'" + cat + sub +
                               "(ANOMES,5,2)  AS CODIGO, ' ' AS NOME ";
        if (promoted)
            return column + "  FROM VIEWFTCLIENTEPROMOTOR " + " WHERE VIEWFTCLIENTEPROMOTOR.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = " +
                   SqlQuote(Session.UserMatricula) + ") " + " GROUP BY ANOMES ";
        // For a box not ticked, EXISTS compares company, type and customer but not the month. A
        // customer with a promoter row in one month therefore brings in each month in which it was
        // invoiced.
        return column + "  FROM VIEWFTCLIENTE " + " WHERE EXISTS (SELECT * FROM VIEWFTCLIENTEPROMOTOR " +
               " WHERE VIEWFTCLIENTE.EMPRESA = VIEWFTCLIENTEPROMOTOR.EMPRESA " +
               "  AND  VIEWFTCLIENTE.TIPOCLI = VIEWFTCLIENTEPROMOTOR.TIPOCLI " +
               "  AND  VIEWFTCLIENTE.CLIENTE = VIEWFTCLIENTEPROMOTOR.CLIENTE ) " +
               "  AND  VIEWFTCLIENTE.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = " + SqlQuote(Session.UserMatricula) + ") " +
               " GROUP BY VIEWFTCLIENTE.ANOMES ";
    };
    // A month both parts find is listed twice.
    return part(promCons_->isChecked()) + " UNION ALL  " + part(promComp_->isChecked()) + " ORDER BY 1 DESC ";
}

bool PromotionEvolutionScreen::checkSelection() {
    // With neither box ticked mainSql would consist of its ORDER BY alone, and there would be no
    // month from which to take the promoted customers for the other.
    if (promCons_->isChecked() || promComp_->isChecked()) return true;
    MsgBox::exclamation(u8("Pelo menos um período deverá ser com promoção."));
    setFocus();
    promComp_->setFocus();
    return false;
}

// Builds one half of existenceSql. `promoted` chooses the view that is read; `comparedPart`
// matters only for the whole invoicing, where it tells which month is the other one.
QString PromotionEvolutionScreen::existencePart(const QString& month, bool promoted, bool comparedPart) const {
    // The promoted view has its own zone, so the zone range applies to it directly. FROM only
    // lists the tables; the equalities on type and customer are what tie an invoicing row to its
    // SUPAEMPR record.
    if (promoted)
        return QStringLiteral(" SELECT VIEWFTCLIENTEPROMOTOR.EMPRESA AS EMPRESA FROM VIEWFTCLIENTEPROMOTOR, SUPAEMPR, PERMISSAOV ") +
               SqlConditions()
                   .value(QStringLiteral("VIEWFTCLIENTEPROMOTOR.ANOMES  ="), month)
                   .range(QStringLiteral("VIEWFTCLIENTEPROMOTOR.EMPRESA "), companies_)
                   .range(QStringLiteral("VIEWFTCLIENTEPROMOTOR.ZONA   "), zones_)
                   .is(QStringLiteral("VIEWFTCLIENTEPROMOTOR.TIPOCLI = SUPAEMPR.AEMPR_TIPO"))
                   .is(QStringLiteral("VIEWFTCLIENTEPROMOTOR.CLIENTE = SUPAEMPR.AEMPR_CODIGO"))
                   .range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO        "), states_)
                   .permitted(QStringLiteral("VIEWFTCLIENTEPROMOTOR.EMPRESA")) +
               " GROUP BY VIEWFTCLIENTEPROMOTOR.EMPRESA ";
    // The whole invoicing has no zone condition of its own, so the zone range moves into the
    // EXISTS, together with the month that defines the promotion. With 2024/05 consulted and not
    // ticked and 2024/04 compared, the first half finds May invoicing of customers who have a
    // promoter row in April.
    const QString otherMonth = comparedPart ? consulted() : compared();
    return QStringLiteral(" SELECT VIEWFTCLIENTE.EMPRESA AS EMPRESA FROM VIEWFTCLIENTE, SUPAEMPR, PERMISSAOV ") +
           (comparedPart ? " " : "") +
           SqlConditions()
               .value(QStringLiteral("VIEWFTCLIENTE.ANOMES  ="), month)
               .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI = SUPAEMPR.AEMPR_TIPO"))
               .is(QStringLiteral("VIEWFTCLIENTE.CLIENTE = SUPAEMPR.AEMPR_CODIGO"))
               .range(QStringLiteral("VIEWFTCLIENTE.EMPRESA "), companies_)
               .range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO "), states_)
               .permitted(QStringLiteral("VIEWFTCLIENTE.EMPRESA")) +
           "  AND  EXISTS (SELECT * FROM VIEWFTCLIENTEPROMOTOR " +
           SqlConditions()
               .value(QStringLiteral("VIEWFTCLIENTEPROMOTOR.ANOMES ="), otherMonth)
               .is(QStringLiteral("VIEWFTCLIENTE.EMPRESA        = VIEWFTCLIENTEPROMOTOR.EMPRESA"))
               .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI        = VIEWFTCLIENTEPROMOTOR.TIPOCLI"))
               .is(QStringLiteral("VIEWFTCLIENTE.CLIENTE        = VIEWFTCLIENTEPROMOTOR.CLIENTE"))
               .range(QStringLiteral("VIEWFTCLIENTEPROMOTOR.ZONA  "), zones_) +
           ") GROUP BY VIEWFTCLIENTE.EMPRESA ";
}

// Rows in either month are enough for a result. A company present in both is listed twice, which
// does not matter to listKeys, as it only distinguishes some rows from none.
QString PromotionEvolutionScreen::existenceSql() const {
    return existencePart(consulted(), promCons_->isChecked(), false) + " UNION ALL  " +
           existencePart(compared(), promComp_->isChecked(), true) + " ORDER BY 1 ";
}

// Builds the promoted invoicing of one month, grouped by the keys of the summary. The type comes
// first and the keys follow directly, because mainSql orders by column position, while fillResult
// reads the same columns by their aliases.
QString PromotionEvolutionScreen::mainPart(const QString& month, bool comparedPart) const {
    // Marks the month a record belongs to once both halves are joined: fillResult adds '2' to the
    // compared sum and anything else to the consulted one.
    const QString tipo = comparedPart ? QStringLiteral("'2'") : QStringLiteral("'1'");
    QString select, group;
    switch (summaryKind()) {
    case Zone:
        select = " " + tipo + "                              as xTipo, " + " VIEWFTCLIENTEPROMOTOR.ZONA       as xParam, ";
        group = QStringLiteral(" GROUP BY VIEWFTCLIENTEPROMOTOR.ZONA ");
        break;
    case Promoter:
        select = " " + tipo + "                            as xTipo, " + " VIEWFTCLIENTEPROMOTOR.PROMOTOR as xParam, " +
                 " VIEWFTCLIENTEPROMOTOR.CLIENTE  as xParam1, " + " SUPAEMPR.AEMPR_ESTADO          as xUF, " +
                 " SUPAEMPR.AEMPR_BAIRRO_DIST     as xBairro, " + " SUPAEMPR.AEMPR_REPR            as xVendedor, ";
        // This text ends in a comma, as does the ZonePromoter one, and is completed by the
        // customer columns appended after the switch.
        group = QStringLiteral(" GROUP BY VIEWFTCLIENTEPROMOTOR.PROMOTOR, ");
        break;
    default:
        select = " " + tipo + "                             as xTipo, " + " VIEWFTCLIENTEPROMOTOR.ZONA      as xParam, " +
                 " VIEWFTCLIENTEPROMOTOR.PROMOTOR  as xParam1, " + " VIEWFTCLIENTEPROMOTOR.CLIENTE   as xCliente, " +
                 " SUPAEMPR.AEMPR_ESTADO           as xUF, " + " SUPAEMPR.AEMPR_BAIRRO_DIST      as xBairro, " +
                 " SUPAEMPR.AEMPR_REPR             as xVendedor, ";
        group = QStringLiteral(" GROUP BY VIEWFTCLIENTEPROMOTOR.ZONA, ") + "          VIEWFTCLIENTEPROMOTOR.PROMOTOR, ";
        break;
    }
    // State, district and seller are selected without an aggregate, so they have to be grouped
    // along with the customer. A column added to the select lists above needs its entry here too.
    if (summaryKind() != Zone)
        group += QStringLiteral("          VIEWFTCLIENTEPROMOTOR.CLIENTE, ") + "          SUPAEMPR.AEMPR_ESTADO, " +
                 "          SUPAEMPR.AEMPR_BAIRRO_DIST, " + "          SUPAEMPR.AEMPR_REPR       ";
    // The summaries with customer rows keep type 'C' alone, which lets the customer code stand as
    // a key without its type. The zone summary has no such limit, so its total can differ from
    // theirs.
    const QString join = summaryKind() == Zone
                             ? QStringLiteral("  AND  VIEWFTCLIENTEPROMOTOR.TIPOCLI = SUPAEMPR.AEMPR_TIPO ") +
                                   "  AND  VIEWFTCLIENTEPROMOTOR.CLIENTE = SUPAEMPR.AEMPR_CODIGO "
                             : QStringLiteral("  AND  VIEWFTCLIENTEPROMOTOR.TIPOCLI  = 'C' ") +
                                   "  AND  VIEWFTCLIENTEPROMOTOR.TIPOCLI  = SUPAEMPR.AEMPR_TIPO " +
                                   "  AND  VIEWFTCLIENTEPROMOTOR.CLIENTE  = SUPAEMPR.AEMPR_CODIGO ";
    // The first condition list opens the WHERE, `join` continues it with its own AND, and the
    // second list is built with And because it comes after both.
    return QStringLiteral(" SELECT ") + select + " SUM(VIEWFTCLIENTEPROMOTOR.VALOR) AS QUANTIDADE " +
           "  FROM VIEWFTCLIENTEPROMOTOR, SUPAEMPR, PERMISSAOV " +
           SqlConditions()
               .value(QStringLiteral("VIEWFTCLIENTEPROMOTOR.ANOMES  ="), month)
               .range(QStringLiteral("VIEWFTCLIENTEPROMOTOR.EMPRESA "), companies_)
               .range(QStringLiteral("VIEWFTCLIENTEPROMOTOR.ZONA   "), zones_) +
           join +
           SqlConditions(SqlConditions::And)
               .range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO         "), states_)
               .permitted(QStringLiteral("VIEWFTCLIENTEPROMOTOR.EMPRESA")) +
           group;
}

// Only ticked months are read here. When one is missing, its half and the UNION ALL are left out,
// and fillResult gets that month's figures from complementaryGroupedSql.
QString PromotionEvolutionScreen::mainSql() const {
    QString sql;
    if (promCons_->isChecked()) sql += mainPart(consulted(), false);
    if (promCons_->isChecked() && promComp_->isChecked()) sql += QStringLiteral(" UNION ALL  ");
    if (promComp_->isChecked()) sql += mainPart(compared(), true);
    // The type is sorted last, so both months of one key arrive one after the other and can be
    // merged into one row. For zone 5 the order is type 1 with its sum, then type 2 with its sum,
    // then the next zone.
    const char* order[] = {" ORDER BY 2,1 ", " ORDER BY 2,3,1 ", " ORDER BY 2,3,4,1 "};
    return sql + QLatin1String(order[summaryKind()]);
}

// `rowMonth` decides which customers count and under which keys, `month` decides whose invoicing
// is summed. If a customer invoiced 500 has two promoters in zone 3, the DISTINCT list gives zone
// 3 a single row for it, so the zone sum takes 500 rather than 1000.
QString PromotionEvolutionScreen::complementaryGroupedSql(const QString& month, const QString& rowMonth) const {
    // No UF range and no zone range beyond the row's own key: the row's
    // key names the promoted customers. A customer counts once under each
    // key it is promoted under, however many promoter rows say so.
    const int kind = summaryKind();
    // The keys must have the number and order of those fillResult takes from each record, since
    // the values are looked up by that list: zone first, then promoter, then customer.
    QStringList keys;
    if (kind != Promoter) keys << QStringLiteral("ZONA");
    if (kind != Zone) keys << QStringLiteral("PROMOTOR") << QStringLiteral("CLIENTE");
    QStringList promoted;
    for (const QString& key : keys) promoted << QStringLiteral("PROMOVIDOS.") + key;
    const GroupedKeys k = GroupedKeyColumns(promoted);
    // Company, type and customer are needed by the join below whatever the summary. CLIENTE is
    // skipped in the loop and added once at the end, because a derived table may not carry the
    // same column name twice.
    QString distinct = QStringLiteral("EMPRESA, TIPOCLI");
    for (const QString& key : keys)
        if (key != QLatin1String("CLIENTE")) distinct += QStringLiteral(", ") + key;
    distinct += QStringLiteral(", CLIENTE");
    return QStringLiteral(" SELECT ") + k.select + " SUM(VIEWFTCLIENTE.VALOR) AS QUANTIDADE " +
           " FROM VIEWFTCLIENTE, PERMISSAOV, (SELECT DISTINCT " + distinct + " FROM VIEWFTCLIENTEPROMOTOR " +
           SqlConditions().value(QStringLiteral("ANOMES ="), rowMonth) + ") PROMOVIDOS " +
           SqlConditions()
               .value(QStringLiteral("VIEWFTCLIENTE.ANOMES ="), month)
               .range(QStringLiteral("VIEWFTCLIENTE.EMPRESA "), companies_)
               .permitted(QStringLiteral("VIEWFTCLIENTE.EMPRESA"))
               .is(QStringLiteral("VIEWFTCLIENTE.EMPRESA = PROMOVIDOS.EMPRESA"))
               .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI = PROMOVIDOS.TIPOCLI"))
               .is(QStringLiteral("VIEWFTCLIENTE.CLIENTE = PROMOVIDOS.CLIENTE")) +
           k.group;
}

// The answer is a flag rather than a count: 1 when either month has rows for the chosen ranges, 0
// when neither has.
int PromotionEvolutionScreen::listKeys() {
    return CompanyRowsFound(existenceSql()) ? 1 : 0;
}

EvolutionColumns PromotionEvolutionScreen::columns() const {
    EvolutionColumns c;
    // The figures start after the text columns: 2, 6 or 7 of them. Three shown figures and their
    // three plain copies follow, which gives the 8, 12 and 13 columns that fillResult sets up.
    c.first = summaryKind() == Zone ? 2 : summaryKind() == Promoter ? 6 : 7;
    c.plainOffset = 3;
    c.rule = EvolutionRule::HundredWhenNoBase;
    c.plainEvolution = true;
    return c;
}

// The kind of name of a key: a zone, a customer or a promoter.
RowNames::Named PromotionEvolutionScreen::named(const QString& kind) {
    if (kind == QLatin1String("Z")) return {RowNames::Kind::Zone};
    if (kind == QLatin1String("C")) return {RowNames::Kind::Partner, NameMode::Short, PartnerKindCode(PartnerKind::Customer)};
    // Letters other than Z and C end up here. Promoters and sellers are both read this way, under
    // the letter P.
    return {RowNames::Kind::Representative, NameMode::Short};
}

// Sets up the grid and the callbacks of walk_, then feeds it the records of mainSql. The callbacks
// hold references to locals of this method, so walk_ may not be advanced after the return;
// fillTotals merely asks it for the total.
void PromotionEvolutionScreen::fillResult() {
    FlexGrid* g = grid();
    const int kind = summaryKind();
    resetGrid(g, kind == Zone ? 8 : kind == Promoter ? 12 : 13);
    QStringList headings;
    if (kind == Zone) headings = {QStringLiteral("Zona"), u8("Descrição")};
    else if (kind == Promoter)
        headings = {QStringLiteral("Promotor"), QStringLiteral("Cliente"), u8("Descrição"), QStringLiteral("UF"),
                    QStringLiteral("Bairro"), QStringLiteral("Vendedor")};
    else
        headings = {QStringLiteral("Zona"), QStringLiteral("Promotor"), QStringLiteral("Cliente"), u8("Descrição"),
                    QStringLiteral("UF"), QStringLiteral("Bairro"), QStringLiteral("Vendedor")};
    for (int c = 0; c < headings.size(); ++c) cell(g, 0, c, headings[c]);
    const EvolutionColumns cols = columns();
    cols.writeHeadings(this, g, dates_->initial->value(), dates_->final->value());

    // The number of keys in a row: 1 for Zone, 2 for Promoter, 3 for ZonePromoter. The key lists
    // built in the reading loop must have this length.
    const int levels = kind + 1;
    const bool both = promCons_->isChecked() && promComp_->isChecked();
    walk_.reset(levels);
    walk_.subtotalNeedsRows = false;
    // walk_ outlives a run, so hooks not used this time are cleared. A compared or consulted hook
    // kept from an earlier run would refer to that run's `other`, which no longer exists.
    walk_.passes = nullptr;
    walk_.writeSeparator = nullptr;
    walk_.compared = nullptr;
    walk_.consulted = nullptr;
    // A month not ticked: the whole invoicing of the row's customers, every
    // row's read with one statement rather than one per row.
    ComparedValues other;
    // With the consulted box alone ticked, the rows are the promoted keys of the consulted month,
    // and their compared figures are looked up in `other`. The block after it is the mirror case;
    // at most one of the two runs.
    if (!both && promCons_->isChecked()) {
        other.read(complementaryGroupedSql(compared(), consulted()), levels);
        walk_.compared = [&other](const QStringList& keys) { return other.value(keys); };
    }
    if (!both && promComp_->isChecked()) {
        other.read(complementaryGroupedSql(consulted(), compared()), levels);
        walk_.consulted = [&other](const QStringList& keys) { return other.value(keys); };
    }

    auto text = [&](int r, int c, const QString& t, bool bold) {
        WriteRowLabel(g, this, r, c, t, bold);
    };
    // The descriptions are written once every row is in, each kind's codes
    // read as one set.
    RowNames::Later later;
    // The row number is stored with the request, so rows may not be inserted or moved before the
    // names are written. The fill only appends rows, which keeps the numbers valid.
    auto nameLater = [&](int r, int c, const QString& kind, const QString& code, bool bold) {
        later.add(named(kind), code, RowNames::Later::Write([&, r, c, bold](const QString& name) {
                      if (bold) text(r, c, name, true);
                      else cell(g, r, c, name);
                  }));
    };
    // Row of the latest customer, or -1 while there is none; it stays -1 in the zone summary.
    int lastCustomer = -1;
    walk_.writeRow = [&](const QStringList& keys, const QStringList& fields, const EvolutionSums& s) {
        const int r = appendRow(g);
        if (kind == Zone) {
            cell(g, r, 0, keys.value(0));
            nameLater(r, 1, QStringLiteral("Z"), keys.value(0), false);
        } else {
            // The zone column shifts the rest by one. Keys fill the first columns, the description
            // follows them, then UF, district and seller: columns 2 and 3 to 5 for Promoter, 3 and
            // 4 to 6 for ZonePromoter.
            const int first = kind == Promoter ? 0 : 1;
            for (int i = 0; i < keys.size(); ++i) cell(g, r, i, keys[i]);
            nameLater(r, first + 2, QStringLiteral("C"), keys.last(), false);
            for (int i = 0; i < 3; ++i) cell(g, r, first + 3 + i, TrimTrailingSpace(fields.value(i)));
            lastCustomer = r;
        }
        cols.writeFigures(this, g, r, s);
    };
    walk_.writeSubtotal = [&](int level, const QStringList& keys, const EvolutionSums& s) {
        // The customer row before a subtotal is made ready for wider figures.
        if (lastCustomer == g->rows() - 1) {
            // Reached only by the first subtotal after a customer row: when a zone subtotal
            // follows a promoter subtotal, the last grid row is no longer a customer's. The shown
            // text stays the same; the copy with "99" appended is passed as an extra argument.
            const int c = cols.first;
            for (int i = 0; i < 3; ++i) WriteCell(g, this, lastCustomer, c + i, Align::Right, g->textMatrix(lastCustomer, c + i), false,
                                                  g->textMatrix(lastCustomer, c + i) + QStringLiteral("99"));
        }
        const int r = appendRow(g, true);
        // Level 0 means the zone in ZonePromoter but the promoter in Promoter, so the level alone
        // does not tell what is being summed.
        const bool zone = kind == ZonePromoter && level == 0;
        const bool promoter = !zone;
        if (promoter) {
            // `at` serves both as the promoter's place in the keys and as its column. Its name
            // goes two columns on, into the description column the customers use.
            const int at = kind == Promoter ? 0 : 1;
            text(r, at, keys.value(at), true);
            nameLater(r, at + 2, QStringLiteral("P"), keys.value(at), true);
        } else {
            text(r, 0, keys.value(0), true);
            nameLater(r, 3, QStringLiteral("Z"), keys.value(0), true);
            // A zone subtotal is bold and underlined.
            for (int c = 0; c < g->cols(); ++c) {
                // The underline applies to the current cell, so row and column are selected before
                // each call.
                g->setRow(r);
                g->setCol(c);
                g->setCellFontUnderline(true);
            }
        }
        cols.writeFigures(this, g, r, s, true);
    };

    Recordset rs = Session.db().openRecordset(mainSql());
    FillThenWriteNames(later, g, [&] {
        for (; !rs.eof(); rs.moveNext()) {
            QStringList keys{rs.text(QStringLiteral("xParam"))};
            if (kind != Zone) keys << rs.text(QStringLiteral("xParam1"));
            if (kind == ZonePromoter) keys << rs.text(QStringLiteral("xCliente"));
            QStringList fields;
            if (kind != Zone)
                fields = {rs.text(QStringLiteral("xUF")), rs.text(QStringLiteral("xBairro")),
                          rs.text(QStringLiteral("xVendedor"))};
            // walk_ is given the keys before the null test, so a key whose sum is null is still
            // passed on, with nothing added to it.
            walk_.next(keys, fields);
            if (rs.isNull(QStringLiteral("QUANTIDADE"))) continue;
            const Currency v = rs.money(QStringLiteral("QUANTIDADE"));
            if (rs.text(QStringLiteral("xTipo")).trimmed() == QLatin1String("2")) walk_.addCompared(v);
            else walk_.add(v);
        }
        rs.close();
        // Closes the last row and its subtotals. These still ask for names, so the call has to
        // stay inside the fill, before the names are read and written.
        walk_.finish();
    });
}

// Needs a completed fillResult, because it copies the column widths of the result grid and shows
// the total that walk_ gathered there.
void PromotionEvolutionScreen::fillTotals() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    const int kind = summaryKind();
    const int n = kind == Zone ? 5 : 7;
    resetGrid(t, n);
    if (kind == Zone) {
        for (int c = 0; c < 5; ++c) t->setColWidth(c, g->colWidth(c));
    } else {
        // Column 1 spans the result's text columns, so the figures stand
        // under the result's figures.
        const int span = kind == Promoter ? 3 : 4;
        // For Promoter, column 1 takes the widths of grid columns 1 to 3, and columns 2 to 6 take
        // those of 4 to 8. The figures, from column 4 here, so lie under grid column 6, where
        // columns() starts them.
        int w = 0;
        for (int c = 1; c <= span; ++c) w += g->colWidth(c);
        t->setColWidth(0, g->colWidth(0));
        t->setColWidth(1, w);
        for (int c = 2; c < 7; ++c) t->setColWidth(c, g->colWidth(span + c - 1));
    }
    EvolutionColumns cols;
    // The last three columns hold the figures: from 2 in the zone layout, from 4 in the others.
    // They end the grid, leaving no columns for plain copies.
    cols.first = n - 3;
    cols.plainOffset = 0;
    cols.writeHeadings(this, t, dates_->initial->value(), dates_->final->value(), u8("Evolução"));
    const int r = t->appendRow(nullptr, 0);
    t->setTextMatrix(r, 1, QStringLiteral("Total Geral"));
    cols.writeFigures(this, t, r, walk_.total());
}

// ---------------------------------------------------------------------------
QString PromotionEvolutionScreen::printTitle() const {
    // The title is 48 characters long, so the summary text at 50 follows it after one blank.
    return Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR CLIENTE COM PROMOÇÃO")}, {50, u8(kSummaries[summaryKind()])}});
}

void PromotionEvolutionScreen::printFilters(Report& r) {
    // Both limits are padded to the width of their range, so " ATÉ " keeps its place when a code
    // is short or empty.
    auto range = [](const char* label, const CodeRange* c) {
        return u8(label) + PadRight(c->initial->text(), c->spec.width) + u8(" ATÉ ") + PadRight(c->final->text(), c->spec.width);
    };
    r.lineAt({{1, u8("PERÍODO DE CONSULTA: ") + ShownMonth(dates_->initial->value())},
              {33, u8("PERÍODO A COMPARAR: ") + ShownMonth(dates_->final->value())},
              {64, range("ZONA DE ATUAÇÃO DE: ", zones_)},
              {97, range("UF DE: ", states_)},
              {118, range("EMPRESA DE: ", companies_)}});
}

void PromotionEvolutionScreen::printHeadings(Report& r) {
    QList<std::pair<int, QString>> items{{1, u8(kPrintHeadings[summaryKind()])}};
    // The blanks inside this text place BAIRRO and VENDEDOR, so it has to be changed together with
    // the positions 47 and 78 in printBody.
    if (summaryKind() != Zone) items.append({44, QStringLiteral("UF BAIRRO                         VENDEDOR")});
    items.append({119, printedMonths()});
    r.lineAt(items);
}

// Prints from the grid and not from the database, so the paper follows the order on screen,
// including a heading sort. A first pass collects the seller codes, and the second prints.
void PromotionEvolutionScreen::printBody(Report& r) {
    const FlexGrid* g = grid();
    const int kind = summaryKind();
    const int v = columns().first;
    // Pads and then cuts, so the result has exactly n characters whether the text is shorter or
    // longer.
    auto left = [](const QString& s, int n) { return PadRight(s, n).left(n); };
    // Rows whose first three columns are blank are left out, both when sellers are collected and
    // when lines are printed.
    auto printed = [g](int i) {
        auto at = [g, i](int c) { return g->textMatrix(i, c).trimmed(); };
        return !(at(0) + at(1) + at(2)).isEmpty();
    };
    // The sellers of the printed rows, read as one set.
    const RowNames::Named sellerNamed = named(QStringLiteral("P"));
    RowNames sellers;
    if (kind != Zone) {
        const int f = kind == Promoter ? 0 : 1;
        for (int i = 1; i < g->rows(); ++i) {
            const QString seller = g->textMatrix(i, f + 5);
            if (printed(i) && !seller.trimmed().isEmpty()) sellers.want(sellerNamed, seller);
        }
        sellers.readWanted();
    }
    for (int i = 1; i < g->rows(); ++i) {
        auto at = [g, i](int c) { return g->textMatrix(i, c); };
        if (!printed(i)) continue;
        // A subtotal is recognised by the bold font of its first cell, so a change to how
        // fillResult styles its rows also changes the printout.
        const bool subtotal = g->cellFontBoldAt(i, 0);
        // A subtotal takes three lines: it never splits over a page foot.
        r.breakIfNeeded(3, subtotal ? 3 : 1);
        if (subtotal) {
            r.setBold(true);
            r.line();
        }
        QList<std::pair<int, QString>> items;
        if (kind == Zone) {
            items.append({1, left(at(0).trimmed() + QStringLiteral(" - ") + at(1).trimmed(), 43)});
        } else {
            const int f = kind == Promoter ? 0 : 1;
            // The codes take 14 or 19 characters and the dash 3, so of the 43 characters 26 remain
            // for the name by promoter and 21 by zone and promoter. Longer names are cut, which
            // keeps the UF at 44 clear.
            QString label = kind == Promoter ? left(at(0), 9) + left(at(1), 5)
                                             : left(at(0), 5) + left(at(1), 9) + left(at(2), 5);
            items.append({1, left(label + QStringLiteral(" - ") + at(f + 2).trimmed(), 43)});
            items.append({44, left(at(f + 3).trimmed(), 2)});
            items.append({47, left(at(f + 4).trimmed(), 30)});
            const QString rep = at(f + 5).trimmed();
            // The name is asked for with the same untrimmed text that was wanted in the first
            // pass; the trimmed copy serves for the printed code.
            if (!rep.isEmpty())
                items.append({78, left(rep, 5) + QStringLiteral(" - ") + sellers.name(sellerNamed, at(f + 5))});
        }
        r.lineAt(items + EvolutionPrintedFigures(g, i, v));
        if (subtotal) {
            r.setBold(false);
            r.line();
        }
    }
    // 2 and 4 are the first figure columns of the totals grid, as fillTotals derives them from its
    // 5 or 7 columns.
    PrintEvolutionTotal(r, totals(), kind == Zone ? 2 : 4, kind == Zone);
}

} // namespace kpx
