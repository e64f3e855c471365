/*
 * Lists customers, singly or by group, state, market or route, that bought nothing from a chosen
 * month onwards, with the last purchase of each row and the invoices behind it. listKeys must run
 * first: it fixes the period start that filters() builds on and tests with countSql whether there
 * is a customer to list. fillResult then reads the row keys with mainSql, their names in sets and
 * the last purchase row by row. The keys stay in the grid, where invoiceSql finds them for the
 * drill-down; printing takes its rows from the grid and its ranges from the fields.
 */
#include "customers_without_purchases.h"

#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "abc_ranking.h"
#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "invoice_drilldown.h"
#include "lookups.h"
#include "row_names.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Texts that change with the kind of summary. They are UTF-8 bytes, so each goes through u8()
// before it reaches the grid or the report.
struct KindText {
    const char* first;   // heading of column 0
    const char* second;  // heading of column 1
    const char* title;   // report title
    // Printed heading of the first column; the second one comes from kSecondRep or
    // kSecondCustomer.
    const char* printFirst;
};
// Indexed by kind(), so the entries must keep the order of the "Resumo" captions: index 2, for
// instance, is both the "UF do Cliente" option and the "UF" entry.
const KindText kKinds[] = {
    {"Cliente", "Representante", "CLIENTES SEM COMPRAS NO PERÍODO", "CLIENTE"},
    {"Grupo de Clientes", "Representante", "GRUPO DE CLIENTES SEM COMPRAS NO PERÍODO", "GRUPO DE CLIENTES"},
    {"UF", "Cliente", "CLIENTES SEM COMPRAS NO PERÍODO POR UF", "UF"},
    {"Mercado", "Cliente", "CLIENTES SEM COMPRAS NO PERÍODO POR MERCADO", "MERCADO"},
    {"Rota de Entrega", "Cliente", "CLIENTES SEM COMPRAS NO PERÍODO POR ROTA DE ENTREGA", "ROTA DE ENTREGA"},
};
// One string carries the headings of the second name, the date and the value. Its inner blanks
// place the last two over the columns printBody writes at 125 and 141, so a change of those
// positions needs new padding here and in kSecondCustomer.
const char* const kSecondRep =
    "REPRESENTANTE                                                                           DATA ULT. COMPRA VALOR ULT. COMPRA";
const char* const kSecondCustomer =
    "CLIENTE                                                                                 DATA ULT. COMPRA VALOR ULT. COMPRA";

} // namespace

CustomersWithoutPurchasesScreen::CustomersWithoutPurchasesScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmConFatAbcN"),
                        .title = u8("Clientes sem Compras no período"),
                        .menuName = QStringLiteral("mnuConFatAbcN"),
                        .totalsGrid = false,
                        .headingRows = 1,
                        .noMovement = {.col = 0},
                        .headerLines = 9,
                        .fixedCols = 0},
                  parent) {
    // listKeys hands the index of this option straight to AbcPeriod::of. Dropping the last entry
    // leaves the indexes of the others unchanged; removing one from the middle would shift the
    // periods after it.
    OptionSpec period = AbcRanking::periodOptionSpec();
    period.captions.removeLast();  // no "Mês Anterior" here
    // Captions and hints are parallel lists, so both lose their last entry.
    period.hints.removeLast();
    period_ = &addOptions(period);
    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    // The position of a caption is the value kind() returns; a new summary also needs an entry in
    // kKinds, a wider clamp and its own cases in the SQL methods.
    summary.captions = {QStringLiteral("Cliente"), u8("Grupo de Clientes (P. Jurídica)"), QStringLiteral("UF do Cliente"),
                        QStringLiteral("Mercado"), QStringLiteral("Rota de Entrega")};
    summary.hints = {QStringLiteral("Relação por Cliente."), u8("Relaçao por Grupo de Clientes."),
                     u8("Relaçao por UF dos Clientes."), u8("Relaçao por Mercado dos Clientes."),
                     u8("Relaçao por Rota de Entrega dos Clientes.")};
    summary.focusAfter = QStringLiteral("txtEmpresaInicial");
    summary_ = &addOptions(summary);
    CheckBoxSpec all;
    all.name = QStringLiteral("chkTodosClientes");
    all.caption = QStringLiteral("Todos os Clientes");
    // Before any query a click moves on to "Consultar".
    all.onChange = [this](bool) {
        // The focus stays put while the fields are being validated, and a disabled button is not
        // given it.
        if (!hasResult() && !validating() && cmdConsultar()->isEnabled()) cmdConsultar()->setFocus();
    };
    all_ = addCheckBox(all);

    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = QStringLiteral("Selecione uma Empresa");
    companies.rangeMessage = QStringLiteral("Empresa inicial deve ser menor ou igual a final. Verifique e corrija");
    companies_ = &addCodeRange(companies);
    states_ = &addCodeRange(StateRangeSpec(u8("UF inicial deverá ser menor que o final. Verifique e corrija")));
    markets_ = &addCodeRange(CheckedMarketRangeSpec());
    routes_ = &addCodeRange(RouteRangeSpec(u8("Rota de Entrega inicial deverá ser menor que o final. Verifique e corrija")));
    // The final status defaults to "ZZ", so a range whose end is left alone reaches up to the
    // highest code of two capital letters.
    statuses_ = &addCodeRange(
        {.stem = QStringLiteral("Status"),
         .caption = QStringLiteral("Status"),
         .finalDefault = QStringLiteral("ZZ"),
         .width = 2,
         .initialHint = u8("Informe o Código do Status Inicial. F2 - Consulta Status de Clientes"),
         .finalHint = u8("Informe o Código do Status Final. F2 - Consulta Status de Clientes"),
         .rangeMessage = u8("Status inicial deverá ser menor que o final. Verifique e corrija"),
         .pickTitle = u8("Selecione um código de Status"),
         .pickSql = QStringLiteral(
             "SELECT DISTINCT STATUS AS CODIGO, DESCSTATUS AS NOME FROM VIEWSTATUSEMP ORDER BY STATUS ")});
    // The pick list is ordered by its second column, the short name, and not by code.
    reps_ = &addCodeRange(FinalCheckedRepresentativeRangeSpec(QStringLiteral(" SELECT AEMPR_CODIGO AS CODIGO, AEMPR_NOME_ABREV AS NOME ") +
                                                              " FROM SUPAEMPR WHERE AEMPR_TIPO = 'R' " + " ORDER BY 2 "));
    setGridHint(u8("Consultando conforme parâmetros solicitados, selecione para detalhe de compras, a coluna para "
                   "ordenação. F2-Copia seleção"));
    finishLayout();
    sort_ = new HeadingSort(grid(), this);
    sort_->addRule({0, 1, 0, HeadingSort::Generic});
    // Date and value are sorted by the plain figures fillResult keeps two columns to the right, in
    // 4 and 5, because the shown texts carry separators that do not compare as numbers.
    sort_->addRule({2, 3, 2, HeadingSort::Number});
}

// The clamp keeps the result a valid index of kKinds: with no option chosen (-1) it gives 0, the
// summary by customer.
int CustomersWithoutPurchasesScreen::kind() const { return std::clamp(summary_->index(), 0, 4); }

bool CustomersWithoutPurchasesScreen::eventFilter(QObject* o, QEvent* e) {
    // Enter on "Todos os Clientes" runs its click action without changing the tick.
    if (o == all_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With a result on screen Enter queries again; before that it only moves on to the
            // button.
            if (hasResult()) consultar();
            else if (cmdConsultar()->isEnabled()) cmdConsultar()->setFocus();
            // Returning true ends the handling of the key here, so neither the check box nor the
            // base class sees it.
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// An empty start also tells printTitle that there is no month to print.
void CustomersWithoutPurchasesScreen::clearMore() { periodStart_.clear(); }

// ---------------------------------------------------------------------------
QString CustomersWithoutPurchasesScreen::filters() const {
    // Turns MMYYYY into YYYYMM, the form ANOMES is compared in: "032024" becomes "202403". With
    // the year in front, text order is also time order.
    const QString start = periodStart_.mid(2, 4) + periodStart_.left(2);
    // Shared tail of both subqueries. It begins with AND because each subquery opens its own WHERE
    // with the month test, ties the purchases to the customer of the outer query by type and code,
    // and its last bracket closes the EXISTS. The permission condition needs PERMISSAOV in the
    // FROM of the subquery.
    const QString invoiced = SqlConditions(SqlConditions::And)
                                 .range(QStringLiteral("VIEWFTCLIENTE.EMPRESA "), companies_)
                                 .is(QStringLiteral("VIEWFTCLIENTE.TIPOCLI  = SUPAEMPR.AEMPR_TIPO"))
                                 .is(QStringLiteral("VIEWFTCLIENTE.CLIENTE  = SUPAEMPR.AEMPR_CODIGO"))
                                 .permitted(QStringLiteral("VIEWFTCLIENTE.EMPRESA")) +
                             ") ";
    // The outer query must list SUPAEMPR and VNDAEMDF, as countSql and mainSql do; these joins
    // pair each customer with its sales record, which holds the market and the delivery route.
    SqlConditions where;
    where.is(QStringLiteral("SUPAEMPR.AEMPR_TIPO   = VNDAEMDF.AEMDF_TIPO"))
        .is(QStringLiteral("SUPAEMPR.AEMPR_CODIGO = VNDAEMDF.AEMDF_CODIGO"))
        .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'C'"));
    // The group summary takes only register entries with a blank in this column; lastPurchase
    // repeats the condition so that the purchase it finds comes from the same set.
    if (kind() == CustomerGroup) where.is(QStringLiteral("SUPAEMPR.AEMPR_CGC_CPF  = ' '"));
    where.range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO "), states_)
        .range(QStringLiteral("SUPAEMPR.AEMPR_STATUS "), statuses_)
        .range(QStringLiteral("SUPAEMPR.AEMPR_REPR   "), reps_)
        .range(QStringLiteral("VNDAEMDF.AEMDF_MERCADO "), markets_)
        .range(QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA "), routes_);
    // No purchase from the start month on, that month included: with a start of "202403", an
    // invoice of 202403 excludes the customer and one of 202402 does not.
    QString s = where + "  AND  NOT EXISTS (SELECT * FROM VIEWFTCLIENTE, PERMISSAOV " +
                SqlConditions().value(QStringLiteral("VIEWFTCLIENTE.ANOMES  >="), start) + invoiced;
    // Unless all customers are wanted, one must also have bought before the start, which leaves
    // out those that have never bought from the chosen companies.
    if (!all_->isChecked())
        s += QStringLiteral(" AND EXISTS (SELECT * FROM VIEWFTCLIENTE, PERMISSAOV ") +
             SqlConditions().value(QStringLiteral("VIEWFTCLIENTE.ANOMES  <"), start) + invoiced;
    return s;
}

// Uses the same conditions as mainSql, so a count of zero means that no row would come. It counts
// customers before any DISTINCT or grouping, so it serves as a yes or no and not as the number of
// rows.
QString CustomersWithoutPurchasesScreen::countSql() const {
    return QStringLiteral(" SELECT COUNT(SUPAEMPR.AEMPR_CODIGO) as TOTALCLIENTES FROM SUPAEMPR, VNDAEMDF ") + filters() +
           " ORDER BY 1 ";
}

// Each kind returns its key as xParam and a second code as xRepresentante, the names fillResult
// reads. That second code is a representative for customers and groups, but a customer for states,
// markets and routes.
QString CustomersWithoutPurchasesScreen::mainSql() const {
    const QString from = QStringLiteral(" FROM SUPAEMPR, VNDAEMDF ");
    switch (kind()) {
    // Groups customers by eight characters of the CGC from the second one on: "012345678000190"
    // and "012345678000271" both give "12345678". filters() tests customer by customer, so a group
    // appears as soon as one of its customers passes, and MAX reduces the representatives of those
    // customers to a single code.
    case CustomerGroup: {
        const QString root = SqlSubstr() + QStringLiteral("(SUPAEMPR.AEMPR_CGC, 2, 8)");
        return QStringLiteral(" SELECT DISTINCT ") + " " + root + "  as xParam, " +
               "    MAX(SUPAEMPR.AEMPR_REPR) AS xRepresentante " + from + filters() + "  GROUP BY " + root + "  " +
               " ORDER BY 1 ";
    }
    case State:
        return QStringLiteral(" SELECT ") + " DISTINCT SUPAEMPR.AEMPR_ESTADO  as xParam, " +
               "          SUPAEMPR.AEMPR_CODIGO  as xRepresentante " + from + filters() + " ORDER BY 1,2 ";
    case Market:
        return QStringLiteral(" SELECT ") + " DISTINCT VNDAEMDF.AEMDF_MERCADO  as xParam, " +
               "          SUPAEMPR.AEMPR_CODIGO  as xRepresentante " + from + filters() + " ORDER BY 1,2 ";
    case Route:
        return QStringLiteral(" SELECT ") + " DISTINCT VNDAEMDF.AEMDF_ROTA_ENTREGA as xParam, " +
               "          SUPAEMPR.AEMPR_CODIGO  as xRepresentante " + from + filters() + " ORDER BY 1,2 ";
    default:
        return QStringLiteral(" SELECT ") + " DISTINCT SUPAEMPR.AEMPR_CODIGO  as xParam, " +
               "          SUPAEMPR.AEMPR_REPR    as xRepresentante " + from + filters() + " ORDER BY 1 ";
    }
}

// `key` and `second` are the two codes of a mainSql row. The second one matters only for states,
// markets and routes, where the row stands for one customer; for customers and groups it is the
// representative and is ignored.
LastPurchase CustomersWithoutPurchasesScreen::lastPurchase(const QString& key, const QString& second) {
    LastPurchaseLookup lookup(companies_, u8("Erro obtendo a data e o valor da última compra"));
    // Has to be set before the read, since the statements are collected from the lookup
    // afterwards.
    lookup.setRecording(recording_);
    // The purchases of the row's customer (`second`), joined to its register.
    auto customer = [&second] {
        return SqlConditions(SqlConditions::And)
            .is(QStringLiteral("VIEWFTCOMPRAEFET.TIPOCLI  = SUPAEMPR.AEMPR_TIPO"))
            .is(QStringLiteral("VIEWFTCOMPRAEFET.CLIENTE  = SUPAEMPR.AEMPR_CODIGO"))
            .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO       = 'C'"))
            .value(QStringLiteral("SUPAEMPR.AEMPR_CODIGO     ="), second);
    };
    LastPurchase last;
    switch (kind()) {
    // A group row has no single customer, so the purchase is sought over all the customers sharing
    // the eight characters, cut out exactly as mainSql cuts them.
    case CustomerGroup:
        last = lookup.read(QStringLiteral(", SUPAEMPR"),
                           SqlConditions(SqlConditions::And)
                               .is(QStringLiteral("VIEWFTCOMPRAEFET.TIPOCLI  = 'C'"))
                               .is(QStringLiteral("VIEWFTCOMPRAEFET.TIPOCLI  = SUPAEMPR.AEMPR_TIPO"))
                               .is(QStringLiteral("VIEWFTCOMPRAEFET.CLIENTE  = SUPAEMPR.AEMPR_CODIGO"))
                               .is(QStringLiteral("SUPAEMPR.AEMPR_CGC_CPF  = ' '"))
                               .value(SqlSubstr() + "(SUPAEMPR.AEMPR_CGC, 2, 8)  =", key));
        break;
    case State:
        last = lookup.read(QStringLiteral(", SUPAEMPR"),
                           customer().value(QStringLiteral("SUPAEMPR.AEMPR_ESTADO     ="), key));
        break;
    case Market:
    case Route:
        // Market and route are columns of VNDAEMDF, so this table joins the lookup with its own
        // two conditions; without them every customer would be paired with every sales record.
        last = lookup.read(QStringLiteral(", SUPAEMPR, VNDAEMDF"),
                           customer()
                               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO       = VNDAEMDF.AEMDF_TIPO"))
                               .is(QStringLiteral("SUPAEMPR.AEMPR_CODIGO     = VNDAEMDF.AEMDF_CODIGO"))
                               .value(kind() == Market ? QStringLiteral("VNDAEMDF.AEMDF_MERCADO      =")
                                                       : QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA ="),
                                      key));
        break;
    // The purchase view holds the customer code itself, so no other table is needed.
    default:
        last = lookup.read(QString(), SqlConditions(SqlConditions::And)
                                          .is(QStringLiteral("VIEWFTCOMPRAEFET.TIPOCLI  = 'C'"))
                                          .value(QStringLiteral("VIEWFTCOMPRAEFET.CLIENTE  ="), key));
        break;
    }
    // Adds up over the rows of one query; listKeys empties the list at the start of the next.
    if (recording_) ran_ << lookup.statements();
    return last;
}

int CustomersWithoutPurchasesScreen::listKeys() {
    // Must come before countSql, whose conditions read the start month. The date is the server's,
    // so a wrong clock on the workstation does not move the period.
    periodStart_ = AbcPeriod::of(period_->index(), GetServerDate().date()).firstMMYYYY();
    ran_.clear();
    Recordset rs = Session.db().openRecordset(countSql());
    // No record and a null count are both taken as no customers.
    if (rs.eof() || rs.isNull(QStringLiteral("TOTALCLIENTES"))) return 0;
    return ToNumber(rs.field(QStringLiteral("TOTALCLIENTES"))) > 0 ? 1 : 0;
}

void CustomersWithoutPurchasesScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, kCols);
    const int k = kind();
    const KindText& t = kKinds[k];
    cell(g, 0, 0, u8(t.first), Align::Left);
    cell(g, 0, 1, u8(t.second), Align::Left);
    cell(g, 0, 2, QStringLiteral("Data Ult. Compra"), Align::Centre);
    cell(g, 0, 3, QStringLiteral("Valor Ult. Compra"), Align::RightTop);
    // The rows' keys first, then the names of each kind as one set.
    struct Keys {
        QString key, second;
    };
    // All keys are collected before anything else is read, because the names are fetched for whole
    // sets of codes and not row by row.
    std::vector<Keys> keys;
    {
        Recordset rs = Session.db().openRecordset(mainSql());
        for (; !rs.eof(); rs.moveNext())
            keys.push_back({rs.text(QStringLiteral("xParam")), rs.text(QStringLiteral("xRepresentante"))});
    }
    using N = RowNames::Kind;
    struct Named {
        N kind;
        NameMode mode;
        QString partnerKind;
    };
    const QString C = PartnerKindCode(PartnerKind::Customer);
    // Which register names the first code, and in what form. The modes matter for partners only: a
    // group is named from its CNPJ root, a customer by its short name.
    const Named firstKind = k == CustomerGroup ? Named{N::Partner, NameMode::CnpjRoot, C}
                            : k == State       ? Named{N::State}
                            : k == Market      ? Named{N::Market}
                            : k == Route       ? Named{N::Route}
                                               : Named{N::Partner, NameMode::Short, C};
    // Relies on customer and group being the first two kinds: up to CustomerGroup the second code
    // is a representative, after it a customer.
    const Named secondKind = k <= CustomerGroup ? Named{N::Representative, NameMode::Short} : Named{N::Partner, NameMode::Short, C};
    RowNames names;
    {
        QStringList firsts, seconds;
        // The two lists run parallel to the rows and keep repeats: a state with three customers is
        // in `firsts` three times.
        for (const Keys& r : keys) {
            firsts << r.key;
            seconds << r.second;
        }
        names.read(firstKind.kind, firsts, firstKind.mode, firstKind.partnerKind);
        names.read(secondKind.kind, seconds, secondKind.mode, secondKind.partnerKind);
    }
    for (const Keys& row : keys) {
        const QString& key = row.key;
        const QString& second = row.second;
        // Asks with the same kind, mode and partner kind that the names were read with above.
        const QString first = names.name(firstKind.kind, key, firstKind.mode, firstKind.partnerKind);
        const QString secondName = names.name(secondKind.kind, second, secondKind.mode, secondKind.partnerKind);
        // One lookup per row, so the time a query takes grows with the number of rows.
        const LastPurchase last = lastPurchase(key, second);
        // A row without a last purchase to show is left out, so the grid can end up with fewer
        // rows than mainSql returned.
        if (last.shown().isEmpty()) continue;
        const int r = appendRow(g);
        cell(g, r, 0, TrimTrailingBlanks(key) + QStringLiteral(" - ") + first, Align::Left);
        cell(g, r, 1, TrimTrailingBlanks(second) + QStringLiteral(" - ") + secondName, Align::Left);
        cell(g, r, 2, last.shown(), Align::Centre);
        cell(g, r, 3, FormatNumber(last.value, QStringLiteral("##,###,##0")), Align::Right);
        // Sort keys for columns 2 and 3: the first eight characters of the day, and the value
        // without separators, so that 1234567 is kept as just those digits.
        g->setTextMatrix(r, 4, last.day.left(8));
        g->setTextMatrix(r, 5, FormatNumber(last.value, QStringLiteral("#######0")));
        // The keys the row stands for, for the invoices behind it.
        g->setTextMatrix(r, kKeyCol, key);
        // Both codes are stored as they were read, while columns 0 and 1 show them trimmed and
        // joined to a name; the drill-down compares the stored form with the database.
        g->setTextMatrix(r, kSecondCol, second);
    }
}

// ---------------------------------------------------------------------------
QString CustomersWithoutPurchasesScreen::invoiceSql(int row) const {
    // The keys come from the row, but the kind and the ranges come from the fields as they are
    // now, so the row must have been filled under the same choices.
    FlexGrid* g = grid();
    const QString key = g->textMatrix(row, kKeyCol);
    const QString second = g->textMatrix(row, kSecondCol);
    // An empty statement tells drillDown that there is nothing to open.
    if (key.isEmpty()) return QString();
    SqlConditions where;
    where.range(QStringLiteral("VNDANFCD.ANFCD_EMPRESA  "), companies_)
        .is(QStringLiteral("VNDANFCD.ANFCD_TIPO_EMPR = SUPAEMPR.AEMPR_TIPO"))
        .is(QStringLiteral("VNDANFCD.ANFCD_CLIENTE   = SUPAEMPR.AEMPR_CODIGO"))
        .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO      = VNDAEMDF.AEMDF_TIPO"))
        .is(QStringLiteral("SUPAEMPR.AEMPR_CODIGO    = VNDAEMDF.AEMDF_CODIGO"))
        .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'C'"))
        .range(QStringLiteral("SUPAEMPR.AEMPR_STATUS "), statuses_)
        .range(QStringLiteral("VNDANFCD.ANFCD_REPRE   "), reps_);
    // The row's key (a state, market or route row: with its customer), then
    // the ranges of the kinds that are not the row's.
    const int k = kind();
    // For a customer or a group the key alone identifies the row, and the representative in the
    // second column is not used as a condition.
    if (k == Customer) where.value(QStringLiteral("VNDANFCD.ANFCD_CLIENTE  ="), key);
    else if (k == CustomerGroup) where.value(SqlSubstr() + "(SUPAEMPR.AEMPR_CGC, 2, 8) =", key);
    else
        where.value(k == State    ? QStringLiteral("SUPAEMPR.AEMPR_ESTADO  =")
                    : k == Market ? QStringLiteral("VNDAEMDF.AEMDF_MERCADO =")
                                  : QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA ="),
                    key)
            .value(QStringLiteral("VNDANFCD.ANFCD_CLIENTE ="), second);
    // A row's own key already fixes its column, so only the other ranges are added: a state row
    // gets the market and route ranges, a customer or group row all three.
    if (k != State) where.range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO "), states_);
    if (k != Market) where.range(QStringLiteral("VNDAEMDF.AEMDF_MERCADO "), markets_);
    if (k != Route) where.range(QStringLiteral("VNDAEMDF.AEMDF_ROTA_ENTREGA "), routes_);
    where.permitted(QStringLiteral("VNDANFCD.ANFCD_EMPRESA"))
        .is(QStringLiteral("VNDANFCD.ANFCD_TIPO_NOTA  = 'S'"))
        .is(QStringLiteral("VNDANFCD.ANFCD_FLAG_NOTA <> 'C'"))
        .is(QStringLiteral("VNDANFCD.ANFCD_FLAG_NOTA <> ' '"));
    // The order goes by position: 9 is EMISSAO, so the newest invoices come first, then company,
    // unit and number. A column inserted before EMISSAO would change the sort. No month limits the
    // list, so it covers the whole history that meets the conditions.
    return QStringLiteral("SELECT ") + "VNDANFCD.ANFCD_EMPRESA      AS EMPRESA, " +
           "VNDANFCD.ANFCD_UNIDADE      AS UNIDADE, " + "VNDANFCD.ANFCD_NUM_NOTA     AS NUM_NOTA, " +
           "VNDANFCD.ANFCD_TIPO_EMPR    AS TIPOEMPRESA, " + "VNDANFCD.ANFCD_CLIENTE      AS CODIGOEMPRESA, " +
           "VNDANFCD.ANFCD_TIPO_REPRE   AS TIPOREPRE, " + "VNDANFCD.ANFCD_REPRE        AS CODIGOREPRE, " +
           "VNDAEMDF.AEMDF_MERCADO      AS MERCADO, " + "VNDANFCD.ANFCD_DATA_EMISSAO AS EMISSAO, " +
           "VNDANFCD.ANFCD_TOT_DUPL     AS TOT_DUPL, " + "VNDANFCD.ANFCD_TOT_NOTA     AS TOT_NOTA, " +
           "VNDANFCD.ANFCD_NRO_LINHAS   AS NRO_ITENS " + " FROM VNDANFCD, SUPAEMPR, VNDAEMDF, PERMISSAOV " + where +
           " ORDER BY 9 desc, 1,2,3 ";
}

void CustomersWithoutPurchasesScreen::drillDown(int row) {
    // The "Sem movimento" row stands for no key and opens nothing.
    const QString sql = invoiceSql(row);
    if (sql.isEmpty()) return;
    FlexGrid* g = grid();
    // For states, markets and routes the customer is part of what the row stands for, so the title
    // joins both columns; otherwise the first one is enough.
    const QString title = kind() <= CustomerGroup
                              ? g->textMatrix(row, 0)
                              : g->textMatrix(row, 0) + QStringLiteral("\\") + g->textMatrix(row, 1);
    ShowInvoiceDrillDown(this, {title, sql}, QString());
}

// ---------------------------------------------------------------------------
QString CustomersWithoutPurchasesScreen::printTitle() const {
    // Prints the month without its leading zero: "032024" becomes "3/2024".
    const QString start = periodStart_.isEmpty() ? QString() : QString::number(periodStart_.left(2).toInt()) + "/" + periodStart_.mid(2, 4);
    const QString periodText = period_->index() == AbcPeriod::CurrentMonth ? u8("- NO MÊS ATUAL (") + start
                                                                           : QStringLiteral("- DE ") + start;
    return u8(kKinds[kind()].title) + periodText + (all_->isChecked() ? QStringLiteral(" - TODOS OS CLIENTES") : QString()) +
           QStringLiteral(" - EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText();
}

void CustomersWithoutPurchasesScreen::printFilters(Report& r) {
    const QString until = u8(" ATÉ ");
    // The numbers are print columns. The company range is missing here because printTitle already
    // carries it.
    r.lineAt({{1, QStringLiteral("UF DE: ") + states_->fromText() + until + states_->toText()},
              {20, QStringLiteral("MERCADO DE: ") + markets_->fromText() + until + markets_->toText()},
              {60, QStringLiteral("ROTA DE: ") + routes_->fromText() + until + routes_->toText()},
              {97, QStringLiteral("STATUS DE: ") + statuses_->fromText() + until + statuses_->toText()},
              {120, QStringLiteral("REPRESENTATE DE: ") + reps_->fromText() + until + reps_->toText()}});
}

void CustomersWithoutPurchasesScreen::printHeadings(Report& r) {
    const int k = kind();
    // Position 34 is where printBody starts the second column, so the two must change together.
    r.lineAt({{1, u8(kKinds[k].printFirst)}, {34, QString::fromLatin1(k <= CustomerGroup ? kSecondRep : kSecondCustomer)}});
}

void CustomersWithoutPurchasesScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    // Row 0 holds the headings, which printHeadings prints in its own wording.
    for (int row = 1; row < g->rows(); ++row) {
        auto at = [g, row](int c) { return g->textMatrix(row, c); };
        // A text that passes the next column pushes the rest of the row to
        // a line of its own: the page break counts it.
        QStringList lines =
            TabLines({{1, at(0).trimmed()}, {34, at(1).trimmed()}, {125, at(2)}, {141, AlignRight(at(3), 15)}});
        // The blank separator line belongs to the block, so it counts towards the space the row
        // needs on the page.
        lines << QString();
        r.block(lines, 2);
    }
}

} // namespace kpx
