/*
 * Compares what customers were invoiced in two months, by status, by customer or by customer
 * within status, on screen and in print. Small condition builders supply the pieces from which the
 * existence test, the main listing and the compared-month statements are put together, so a change
 * to one builder reaches several statements. listKeys() clears the recorded statements and tests
 * for rows; fillResult() then loads the compared month's values and walks the main listing,
 * pairing each group with its value. The printout reads the finished grid back, so its column
 * offsets must follow the layout chosen in fillResult().
 */
#include "portfolio_status.h"

#include <QCheckBox>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "existence_check.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Indexed by summaryKind(), so the order must follow the Summary enum.
const char* const kPrintKeys[] = {"STATUS", "CLIENTE", "STATUS CLIENTE"};
// Begins and ends with a blank because statements are joined around it without adding separators.
const QString kTables = QStringLiteral(" FROM VIEWFTCLIENTE, SUPAEMPR, VNDAEMDF, PERMISSAOV ");
// These must equal the aliases mainSql() selects, and they stand in the order of the six partner
// headings given to startGrid().
const QStringList kFields{QStringLiteral("xUF"),        QStringLiteral("xMercado"), QStringLiteral("xRota"),
                          QStringLiteral("xMunicipio"), QStringLiteral("xBairro"),  QStringLiteral("xRepresentante")};
} // namespace

// The ranges are created before finishPortfolio(), and the pointers kept here are what the
// condition builders and printFilters() read later on.
PortfolioStatusScreen::PortfolioStatusScreen(QWidget* parent)
    : PortfolioScreen(Setup{.formName = QStringLiteral("frmConFatEvo"),
                            .title = u8("Acompanhamento da Carteira de Clientes por Status"),
                            .menuName = QStringLiteral("mnuConFatEvo"),
                            .headingRows = 1,
                            .headerLines = 11,
                            .fixedCols = 3,
                            .totalsFixedCols = 3},
                      parent) {
    addDateRange(EvolutionMonthsSpec(QStringLiteral("VIEWFTCLIENTE")));

    states_ = &addCodeRange(StateRangeSpec(u8("UF inicial deverá ser menor que o final. Verifique e corrija")));
    markets_ = &addCodeRange(CheckedMarketRangeSpec());
    routes_ =
        &addCodeRange(RouteRangeSpec(u8("Rota de Entrega inicial deverá ser menor que o final. Verifique e corrija")));
    companies_ = &addCodeRange(EvolutionCompanySpec(u8("Empresa inicial deverá ser menor que a final. Verifique e corrija")));

    PortfolioSpec spec;
    spec.block = QStringLiteral("Status");
    spec.blockHint = u8("Status do Cliente");
    spec.partnerCols = 6;  // UF, Mercado, Rota, Município, Bairro, Repres.
    // Keys and customer columns as case-sensitive text.
    spec.keyKind = HeadingSort::Text;
    spec.totalRule = EvolutionRule::ZeroWhenBothZero;
    spec.printTitle = u8("ACOMPANHAMENTO DA CARTEIRA DE CLIENTES POR STATUS");
    spec.view = QStringLiteral("VIEWFTCLIENTE");
    spec.viewFrom = kTables;
    // The view is left out: a customer never invoiced has no row there to join with.
    spec.neverFrom = QStringLiteral(" FROM SUPAEMPR, VNDAEMDF, PERMISSAOV ");
    finishPortfolio(spec);
}

// ---------------------------------------------------------------------------
QString PortfolioStatusScreen::companyRange() const {
    // Built with SqlConditions::And, as are partnerRanges() and permission(), so it continues a
    // list of conditions already begun and cannot open one.
    return SqlConditions(SqlConditions::And).range(QStringLiteral("VIEWFTCLIENTE.EMPRESA "), companies_);
}

// Tests the partner tables and not the view, which lets the same fragment serve customers who have
// no invoicing rows.
QString PortfolioStatusScreen::partnerRanges() const {
    return SqlConditions(SqlConditions::And)
        .range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO "), states_)
        .range(QStringLiteral("VNDAEMDF.AEMDF_MERCADO "), markets_)
        .range(QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA "), routes_);
}

// Tied to the view's company column, so it fits just the statements that read the view;
// neverInvoicedConditions() states its own permission test.
QString PortfolioStatusScreen::permission() const {
    return SqlConditions(SqlConditions::And)
        .permitted(QStringLiteral("VIEWFTCLIENTE.EMPRESA"));
}

// The customers' invoicing of the month, the first conditions.
QString PortfolioStatusScreen::customersOf(const QString& month) {
    // Opens the condition list, hence the plain SqlConditions(); it has to come before the
    // fragments built with And.
    return SqlConditions()
        .value(QStringLiteral("VIEWFTCLIENTE.ANOMES  ="), month)
        .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI  = 'C'"));
}

// Both branches join the same conditions and select the same rows; companiesFirst merely moves the
// company range ahead of the joins in the text. mainSql() asks for that order in the Customer
// summary.
QString PortfolioStatusScreen::monthConditions(const QString& month, bool companiesFirst) const {
    const QString sql = customersOf(month);
    if (companiesFirst) return sql + companyRange() + customerJoins() + partnerRanges() + permission();
    return sql + customerJoins() + companyRange() + partnerRanges() + permission();
}

// Customers invoiced by a company only in months other than the two.
QString PortfolioStatusScreen::idleConditions() const {
    // Opens its own list instead of calling customersOf(), which would tie the rows to a single
    // month; the last fragment leaves out the two chosen months.
    return SqlConditions().is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI  = 'C'")) + customerJoins() + companyRange() +
           partnerRanges() + permission() + invoicedInNeitherMonth();
}

// Customers with no invoicing at all by a permitted company of the range.
QString PortfolioStatusScreen::neverInvoicedConditions() const {
    // Starts from the partner tables, matched on both type and code, since a code alone could
    // belong to a partner of another type. With no invoicing row to carry a company, the company
    // range is applied to the companies permitted to the current user in PERMISSAOV.
    return SqlConditions()
               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO    = 'C'"))
               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO    = VNDAEMDF.AEMDF_TIPO"))
               .is(QStringLiteral("SUPAEMPR.AEMPR_CODIGO  = VNDAEMDF.AEMDF_CODIGO")) +
           partnerRanges() +
           SqlConditions(SqlConditions::And)
               .range(QStringLiteral("PERMISSAOV.CODIGOEMP "), companies_)
               .value(QStringLiteral("PERMISSAOV.MATRICULA   ="), Session.UserMatricula) +
           notInvoicedByCompany();
}

// Selects the company column alone, as listKeys() asks just whether rows are found. UNION ALL
// spares the database the removal of duplicates, which would not change that answer.
QString PortfolioStatusScreen::existenceSql() const {
    return portfolioExistenceSql(QStringLiteral(" SELECT VIEWFTCLIENTE.EMPRESA AS EMPRESA FROM VIEWFTCLIENTE, SUPAEMPR, VNDAEMDF, PERMISSAOV "),
                                 QStringLiteral(" UNION ALL"));
}

// Builds the lists and groupings for the current summary and leaves the joining to portfolioSql().
// Each view list has a matching never-invoiced list with the same aliases in the same order, as
// the parts of a union are matched by position.
QString PortfolioStatusScreen::mainSql() const {
    const int s = summaryKind();
    const QString partner = QStringLiteral(" SUPAEMPR.AEMPR_ESTADO       as xUF, ") +
                            " VNDAEMDF.AEMDF_MERCADO      as xMercado, " +
                            " VNDAEMDF.AEMDF_ROTA_ENTREGA as xRota, " +
                            " SUPAEMPR.AEMPR_CIDADE       as xMunicipio, " +
                            " SUPAEMPR.AEMPR_BAIRRO_DIST  as xBairro, " +
                            " SUPAEMPR.AEMPR_REPR         as xRepresentante, ";
    // Repeats the partner columns without aliases: columns selected beside a sum must also be
    // grouped. A column added to partner has to be added here, to blanks and to kFields.
    const QString partnerGroup = QStringLiteral("          SUPAEMPR.AEMPR_ESTADO, ") +
                                 "          VNDAEMDF.AEMDF_MERCADO, " +
                                 "          VNDAEMDF.AEMDF_ROTA_ENTREGA, " +
                                 "          SUPAEMPR.AEMPR_CIDADE," +
                                 "          SUPAEMPR.AEMPR_BAIRRO_DIST, " +
                                 "          SUPAEMPR.AEMPR_REPR ";
    // A status covers many customers and has no single state or route, so constants fill these
    // columns. They keep the aliases of kFields present in the Status summary and need no
    // grouping.
    const QString blanks = QStringLiteral(" ' '        as xUF, ") + " ' '        as xMercado, " + " ' '        as xRota, " +
                           " ' '        as xMunicipio, " + " ' '        as xBairro, " + " ' '        as xRepresentante, ";
    // The first part gives each key's consulted value; the others list,
    // with 0, the keys of the compared month, of other months and never
    // invoiced.
    PortfolioUnion u;
    u.order = QStringLiteral(" ORDER BY 1 ");
    u.from = kTables + QLatin1Char(' ');
    switch (s) {
    case Status:
        u.from = kTables;
        u.viewList = QStringLiteral(" VIEWFTCLIENTE.STATUS     as xParam, ") + blanks;
        u.neverList = QStringLiteral(" SUPAEMPR.AEMPR_STATUS   as xParam, ") + blanks;
        u.firstGroup = u.viewGroup = QStringLiteral(" GROUP BY VIEWFTCLIENTE.STATUS ");
        // The customer's registered status stands in for the view's, which this part does not
        // read.
        u.neverGroup = QStringLiteral(" GROUP BY SUPAEMPR.AEMPR_STATUS ");
        break;
    case Customer:
        // By customer the first part names the company range first.
        u.consultedWhere = monthConditions(consulted(), true);
        u.viewList = QStringLiteral(" VIEWFTCLIENTE.CLIENTE       as xParam, ") + partner;
        u.neverList = QStringLiteral(" SUPAEMPR.AEMPR_CODIGO       as xParam, ") + partner;
        u.firstGroup = QStringLiteral(" GROUP BY VIEWFTCLIENTE.CLIENTE,") + partnerGroup;
        u.viewGroup = QStringLiteral(" GROUP BY VIEWFTCLIENTE.CLIENTE, ") + partnerGroup;
        u.neverGroup = QStringLiteral(" GROUP BY SUPAEMPR.AEMPR_CODIGO, ") + partnerGroup;
        break;
    default:
        u.viewList = QStringLiteral(" VIEWFTCLIENTE.CLIENTE       as xParam, ") + " VIEWFTCLIENTE.STATUS        as xParam1, " + partner;
        u.neverList = QStringLiteral(" SUPAEMPR.AEMPR_CODIGO       as xParam, ") + " SUPAEMPR.AEMPR_STATUS       as xParam1, " + partner;
        u.firstGroup = u.viewGroup = QStringLiteral(" GROUP BY VIEWFTCLIENTE.CLIENTE, ") + "          VIEWFTCLIENTE.STATUS, " + partnerGroup;
        u.neverGroup = QStringLiteral(" GROUP BY SUPAEMPR.AEMPR_CODIGO, ") + "          SUPAEMPR.AEMPR_STATUS, " + partnerGroup;
        // Status is the second column and customer the first, so rows sort by status, then
        // customer: customer 20 of status A comes before customer 10 of status B. Each status must
        // arrive as one unbroken run for its subtotal to cover all its customers.
        u.order = QStringLiteral(" ORDER BY 2,1 ");
        break;
    }
    return portfolioSql(u);
}

// Asks for one key's compared value. A sum without GROUP BY returns exactly one row, holding null
// when nothing matches, so the closing ORDER BY has no effect on the result. The status argument
// is used just in the customer-within-status summary and ignored in the other two.
QString PortfolioStatusScreen::comparedSql(const QString& key, const QString& status) const {
    QString sql = QStringLiteral(" SELECT  SUM(VIEWFTCLIENTE.VALOR) AS QUANTIDADE ") +
                  (summaryKind() == Status ? kTables : kTables + QLatin1Char(' ')) +
                  customersOf(compared());
    SqlConditions keys(SqlConditions::And);
    switch (summaryKind()) {
    case Status:
        keys.value(QStringLiteral("VIEWFTCLIENTE.STATUS   ="), key);
        break;
    case Customer:
        keys.value(QStringLiteral("VIEWFTCLIENTE.CLIENTE  ="), key);
        break;
    default:
        keys.value(QStringLiteral("VIEWFTCLIENTE.CLIENTE  ="), key).value(QStringLiteral("VIEWFTCLIENTE.STATUS   ="), status);
        break;
    }
    sql += keys;
    return sql + customerJoins() + companyRange() + partnerRanges() + permission() + " ORDER BY 1 ";
}

// Key columns go customer first, then status, the same order as xParam and xParam1 in mainSql(). A
// key without invoicing in the compared month yields no row here, unlike comparedSql(), which
// returns a null sum.
QString PortfolioStatusScreen::comparedGroupedSql() const {
    const QString status = QStringLiteral("VIEWFTCLIENTE.STATUS"), customer = QStringLiteral("VIEWFTCLIENTE.CLIENTE");
    const GroupedKeys k = GroupedKeyColumns(summaryKind() == Status     ? QStringList{status}
                                            : summaryKind() == Customer ? QStringList{customer}
                                                                        : QStringList{customer, status});
    return QStringLiteral(" SELECT ") + k.select + " SUM(VIEWFTCLIENTE.VALOR) AS QUANTIDADE " + kTables +
           customersOf(compared()) + customerJoins() + companyRange() + partnerRanges() + permission() + k.group;
}

// Returns 1 or 0 as a yes or no, not a number of keys. Clearing ran_ here makes the existence
// statement the first one recorded in a run.
int PortfolioStatusScreen::listKeys() {
    ran_.clear();
    const QString sql = existenceSql();
    if (recording_) ran_ << sql;
    return CompanyRowsFound(sql) ? 1 : 0;
}

// The compared values must be loaded before the walk, because its callbacks look them up as rows
// are written. Those callbacks are stored in walk_ but refer to locals of this method, so they are
// valid during this call alone and are set anew on each run.
void PortfolioStatusScreen::fillResult() {
    FlexGrid* g = grid();
    const int s = summaryKind();
    const bool twoLevel = s == StatusCustomer;
    const EvolutionColumns cols =
        startGrid(QStringLiteral("Status"), {QStringLiteral("UF"), QStringLiteral("Mercado"), QStringLiteral("Rota"),
                                             u8("Município"), QStringLiteral("Bairro"), QStringLiteral("Repres.")});

    // The compared values of every key with one statement rather than one
    // per row; the names the rows show are written once the rows are all
    // in, each kind's codes read as one set.
    auto run = [this](const QString& sql) {
        // Records the text and sends nothing; compared.read() and FillEvolution() do the sending.
        // A statement added to this method needs its own call here, placed in sending order.
        if (recording_) ran_ << sql;
    };
    ComparedValues compared;
    run(comparedGroupedSql());
    // The second argument is the number of key columns, which must agree with the grouping in
    // comparedGroupedSql(): customer and status make 2, a single key 1.
    compared.read(comparedGroupedSql(), twoLevel ? 2 : 1);
    const RowNames::Named statusNamed{RowNames::Kind::Status},
        customerNamed{RowNames::Kind::Partner, NameMode::Short, PartnerKindCode(PartnerKind::Customer)};
    // The description follows the codes: columns 0 and 1 hold codes in the two-level layout, which
    // puts it in column 2; otherwise it is column 1.
    const int nameCol = twoLevel ? 2 : 1;
    RowNames::Later later;
    auto nameLater = [&](const RowNames::Named& n, const QString& code, int r, bool bold) {
        // Row, column and weight are captured by value because the write happens after the walk,
        // when the caller's variables are gone.
        later.add(n, code, RowNames::Later::Write([this, g, r, nameCol, bold](const QString& name) {
                      // A row the grid had no room for has no description.
                      if (r < g->rows()) WriteEvolutionName(this, g, r, nameCol, name, bold);
                  }));
    };
    // A status's subtotal leaves its customer cell untouched.
    const EvolutionKeyLayout keys{twoLevel, false};
    walk_.reset(twoLevel);
    walk_.blockNeedsRows = false;
    walk_.passes = nullptr;
    walk_.compared = [&compared](const EvolutionGroup& grp) { return compared.value(grp); };
    // With two levels a row is named after its customer, since the status is named on the
    // subtotal.
    walk_.writeRow = [&, s](const EvolutionGroup& grp) {
        const int r = appendRow(g);
        WriteEvolutionRow(this, g, r, keys, cols, grp, QString());
        nameLater(s == Status ? statusNamed : customerNamed, grp.key, r, false);
    };
    walk_.writeBlock = [&](const QString& status, const EvolutionSums& sums) {
        const int r = appendRow(g, true);
        // The status goes in the block position with an empty key, and the block's own sums take
        // the place of a row's.
        WriteEvolutionRow(this, g, r, keys, cols, {QString(), status, {}, sums}, QString(), true);
        nameLater(statusNamed, status, r, true);
    };
    run(mainSql());
    bool rows = true;
    // The walk's outcome leaves the lambda through rows, captured by reference; it is false when
    // the listing produced nothing.
    FillThenWriteNames(later, g, [&] { rows = FillEvolution(walk_, mainSql(), twoLevel, kFields); });
    if (!rows) writeNoMovement();
}

// ---------------------------------------------------------------------------
void PortfolioStatusScreen::printFilters(Report& r) {
    // The boxes as the checks left them: filled with blanks to their width.
    auto range = [](const char* label, const CodeRange* c) {
        return u8(label) + PadRight(c->initial->text(), c->spec.width) + u8(" ATÉ ") + PadRight(c->final->text(), c->spec.width);
    };
    // Both period labels are 21 characters long and the month takes 7, so the two lines align and
    // end at column 28, clear of the next item at 37.
    r.lineAt({{1, u8("PERÍODO DE CONSULTA: ") + AlignRight(ShownMonth(dates_->initial->value()), 7)},
              {37, range("UF DE: ", states_)},
              {62, range("MERCADO DE: ", markets_)},
              {108, range("ROTA DE ENTREGA DE: ", routes_)}});
    r.lineAt({{1, u8("PERÍODO A COMPARAR : ") + AlignRight(ShownMonth(dates_->final->value()), 7)},
              {37, range("EMPRESA DE: ", companies_)}});
}

void PortfolioStatusScreen::printHeadings(Report& r) {
    const int s = summaryKind();
    // The clamp keeps the index within the three headings whatever summaryKind() returns.
    QList<std::pair<int, QString>> items{{1, u8(kPrintKeys[std::clamp(s, 0, 2)])}};
    // By status there are no customer details to head, so both this item and the second heading
    // line are left out.
    if (s != Status) items.append({37, u8("UF ROTA       MUNICÍPIO                      BAIRRO")});
    items.append({119, printedMonths()});
    r.lineAt(items);
    if (s != Status)
        r.line(QStringLiteral("                                       MERCADO    VENDEDOR") + QString(97, QLatin1Char(' ')));
}

// Prints from the grid in two passes: the first collects the representatives' codes, the second
// writes the rows with the names already read.
void PortfolioStatusScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    const int s = summaryKind();
    const bool twoLevel = s == StatusCustomer;
    // The page header's count: one heading line by status, two otherwise.
    r.fixedHeaderLines = s == Status ? 10 : 11;
    // The other partner columns are offsets from here: +1 market, +2 route, +3 town, +4 district,
    // +5 representative. With two levels they run from 3 to 8, otherwise from 2 to 7.
    const int f = twoLevel ? 3 : 2;  // the UF column
    auto at = [g](int row, int c) { return g->textMatrix(row, c).trimmed(); };
    // A row counts as printed if one of its leading cells has text, so blank grid rows take no
    // space on paper.
    auto printed = [&](int row) {
        QString joined;
        for (int c = 0; c < (twoLevel ? 4 : 5); ++c) joined += at(row, c);
        return !joined.isEmpty();
    };
    // The representatives of the printed rows, read as one set.
    const RowNames::Named repNamed{RowNames::Kind::Representative, NameMode::Short};
    RowNames reps;
    // The same test as in the printing loop below, where a name is looked up unless market and
    // representative are both blank. The two must change together, or a name could be used without
    // having been asked for.
    for (int i = 1; i < g->rows(); ++i)
        if (printed(i) && !(at(i, f + 1).isEmpty() && at(i, f + 5).isEmpty())) reps.want(repNamed, at(i, f + 5));
    reps.readWanted();
    for (int i = 1; i < g->rows(); ++i) {
        if (!printed(i)) continue;
        const bool bold = g->cellFontBoldAt(i, 0);
        // A subtotal takes four lines, any other row two.
        r.breakIfNeeded(4, bold ? 4 : 2);
        // Bold in column 0 is what marks a subtotal. The blank line here, the row's own two lines
        // and the blank line after it make the four reserved above.
        if (bold) {
            r.setBold(true);
            r.line();
        }
        const QString label = twoLevel ? PadRight(at(i, 0), 7) + g->textMatrix(i, 1) + QStringLiteral(" - ") + at(i, 2)
                                       : at(i, 0) + QStringLiteral(" - ") + at(i, 1);
        // Positions follow printHeadings(): UF fills 37 to 38, route 40 to 49, town 51 to 80 and
        // district 82 to 111, which leaves the figures free from 119.
        r.lineAt(QList<std::pair<int, QString>>{{1, PadRight(label, 35)},
                                                {37, PadRight(at(i, f), 2)},
                                                {40, PadRight(at(i, f + 2), 10)},
                                                {51, PadRight(at(i, f + 3), 30)},
                                                {82, PadRight(at(i, f + 4), 30)}} +
                 printedFigures(i));
        const QString market = at(i, f + 1), rep = at(i, f + 5);
        // An empty line still goes out, so a row takes two lines as reserved; by status this is
        // the usual case, the partner cells being blank.
        if (market.isEmpty() && rep.isEmpty()) {
            r.line();
        } else {
            r.lineAt({{40, PadRight(market, 10)},
                      {51, PadRight(rep, 5) + QStringLiteral(" - ") + reps.name(repNamed, rep)}});
        }
        if (bold) {
            r.setBold(false);
            r.line();
        }
    }
    printGrandTotal(r);
}

} // namespace kpx
