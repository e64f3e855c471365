/*
 * Compares the invoicing of two months by representative, by customer, or by customer within
 * representative, and lists the groups whose evolution lies in a window the user types. mainSql
 * supplies conditions, columns and grouping for a union that also brings in customers without
 * invoicing, and comparedGroupedSql reads the compared values in one go. fillResult hands both to
 * walk_, whose callbacks append the rows, and writes the names last. Printing works from the
 * finished grid and knows a subtotal by its bold first cell, so that format is part of the data.
 */
#include "portfolio_evolution.h"

#include "row_names.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>

#include "database.h"
#include "dialect.h"
#include "existence_check.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "sales_ranges.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Indexed by summaryKind(), so the order must be that of the summary options.
const char* const kPrintKeys[] = {"REPRESENTANTE", "CLIENTE", "REPR. CLIENTE"};
const QString kInvalid = QString::fromUtf8("Percentual de evolução inválido. Verifique e corrija");
const QString kMinAboveMax =
    QString::fromUtf8("Percentual de evolução mínimo maior que o percentual máximo. Verifique e corrija");
const Currency kLimit = Currency::fromInt(999999);
// Lists the tables without joining them: a statement that uses it must add customerJoins() and the
// permission, or the rows multiply.
const QString kTables = QStringLiteral(" FROM VIEWFTREPRESENTANTE, SUPAEMPR, VNDAEMDF, PERMISSAOV ");

// A window bound as typed, or nothing when it is no number in the limits.
bool boundOf(const QLineEdit* box, Currency* v) {
    // Both limits count as inside. A number beyond them gives false although v already holds it,
    // so v counts only after a true result.
    return ReadPercentage(box->text(), v) && *v >= -kLimit && *v <= kLimit;
}
} // namespace

PortfolioEvolutionScreen::PortfolioEvolutionScreen(QWidget* parent)
    : PortfolioScreen(Setup{.formName = QStringLiteral("frmConFatEvc"),
                            .title = u8("Acompanhamento da Carteira de Clientes por Representante"),
                            .menuName = QStringLiteral("mnuConFatEvc"),
                            .headingRows = 1,
                            // "Sem movimento" only for an empty statement: groups that
                            // all stay out of the window leave no row and no message.
                            .noMovement = {.written = false},
                            .headerLines = 10,
                            .fixedCols = 3,
                            .totalsFixedCols = 3},
                      parent) {
    // The two boxes are no from-to range: the initial one is the month consulted, the final one
    // the month it is compared with.
    addDateRange(EvolutionMonthsSpec(QStringLiteral("VIEWFTREPRESENTANTE")));

    companies_ = &addCodeRange(EvolutionCompanySpec());
    states_ = &addCodeRange(StateRangeSpec());
    zones_ = &addCodeRange(CheckedZoneRangeSpec());
    reps_ = &addCodeRange(EvolutionRepresentativeSpec());

    TextBoxSpec minimum;
    minimum.name = u8("txtEvoluçãoMin");
    minimum.caption = u8("Evolução Mínimo");
    // With the default window of -100 to 100, a group whose evolution is above 100 is not listed
    // until the maximum is raised.
    minimum.defaultValue = FormatNumber(-100.0, QStringLiteral("##0.00"));
    // Room for the longest bound with two decimals, -999999,00, which has 10 characters.
    minimum.maxLength = 11;
    minimum.hint = u8("Informe o percentual mínimo de evolução.");
    // Captures this, not the box: min_ gets its value on the next line, and the check reads it
    // when it runs.
    minimum.check = [this] { return checkBound(min_, false); };
    min_ = addTextBox(minimum);
    // Starts as a copy of the minimum, so what differs has to be set again. Without a check of its
    // own the maximum would test the minimum box.
    TextBoxSpec maximum = minimum;
    maximum.name = u8("txtEvoluçãoMax");
    maximum.caption = u8("Máximo");
    maximum.defaultValue = FormatNumber(100.0, QStringLiteral("##0.00"));
    maximum.hint = u8("Informe o percentual máximo de evolução.");
    maximum.check = [this] { return checkBound(max_, true); };
    max_ = addTextBox(maximum);
    // Written with the station's decimal mark from the start, as "Limpar"
    // writes them: the programs show the decimal comma everywhere.
    for (QLineEdit* b : {min_, max_}) {
        b->setAlignment(Qt::AlignRight);
        // Lets eventFilter see the box lose the focus and rewrite its text.
        b->installEventFilter(this);
    }

    PortfolioSpec spec;
    spec.block = QStringLiteral("Representante");
    spec.blockHint = spec.block;
    // Must equal the number of headings given to startGrid and of fields given to FillEvolution in
    // fillResult.
    spec.partnerCols = 5;  // UF, Rota, Município, Bairro, Repres.
    spec.keyKind = HeadingSort::Generic;
    // The total of a consulted month without invoicing shows 0,00 %.
    spec.totalRule = EvolutionRule::ZeroWhenNoBase;
    spec.printTitle = u8("ACOMPANHAMENTO DA CARTEIRA DE CLIENTES POR REPRESENTANTE");
    spec.view = QStringLiteral("VIEWFTREPRESENTANTE");
    spec.viewFrom = kTables;
    // Customers never invoiced have no row in the view, so this part reads the partner tables,
    // with SUPADREP to supply the representative's zone.
    spec.neverFrom = QStringLiteral(" FROM SUPAEMPR, VNDAEMDF, SUPADREP, PERMISSAOV ");
    finishPortfolio(spec);
}

bool PortfolioEvolutionScreen::eventFilter(QObject* o, QEvent* e) {
    // Leaving a window box rewrites it with two decimals ("0,00" for
    // anything that is no number); a message box taking the focus for a
    // moment is no leaving.
    if ((o == min_ || o == max_) && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            auto* box = static_cast<QLineEdit*>(o);
            // Shown with the connection's decimal mark (the SQL form keeps ".").
            QString shown = SqlNum2Signed(box->text());
            // For example, 12.50 is shown as 12,50. The replacement is safe for the number because
            // the SQL form has no other point in it.
            if (Session.DecimalPoint != QLatin1String(".")) shown.replace(QLatin1Char('.'), QLatin1Char(','));
            box->setText(shown);
        }
    }
    // The event goes on after the rewrite, so the base class and the box still handle the loss of
    // focus.
    return PortfolioScreen::eventFilter(o, e);
}

bool PortfolioEvolutionScreen::checkBound(QLineEdit* box, bool maximum) {
    Currency v, low;
    if (!boundOf(box, &v)) {
        MsgBox::exclamation(kInvalid);
        return false;
    }
    // The minimum is compared just when it is valid itself; otherwise its own check tells the
    // user, and one mistake gives one message. Equal bounds pass.
    if (maximum && boundOf(min_, &low) && v < low) {
        MsgBox::exclamation(kMinAboveMax);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The month's rows are the way in; the state range only filters them.
QString PortfolioEvolutionScreen::ranges() const {
    // Written in the And form, as it follows conditions that have already opened the WHERE. Month
    // and idle conditions share it; the compared month builds its own, narrower set.
    return SqlConditions(SqlConditions::And)
        .range(QStringLiteral("VIEWFTREPRESENTANTE.EMPRESA "), companies_)
        .range(QStringLiteral("VIEWFTREPRESENTANTE.ZONA "), zones_)
        .range(QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE "), reps_)
        .range(SqlFilterOnly(QStringLiteral("SUPAEMPR.AEMPR_ESTADO")) + " ", states_);
}

namespace {
// Kept apart from ranges() because comparedGroupedSql needs the permission without those ranges.
QString permission() {
    return SqlConditions(SqlConditions::And).permitted(QStringLiteral("VIEWFTREPRESENTANTE.EMPRESA"));
}
// The customers' rows of the month, the first conditions.
QString customersOf(const QString& month) {
    // Opens the WHERE, so it has to stand before the joins, ranges and permission, which continue
    // it.
    return SqlConditions()
        .value(QStringLiteral("VIEWFTREPRESENTANTE.ANOMES ="), month)
        .is(QStringLiteral("VIEWFTREPRESENTANTE.TIPOCLI = 'C'"));
}
} // namespace

QString PortfolioEvolutionScreen::monthConditions(const QString& month) const {
    return customersOf(month) + customerJoins() + ranges() + permission();
}

QString PortfolioEvolutionScreen::idleConditions() const {
    // Names no month, which is why it cannot start from customersOf(): the rows of other months
    // supply the customers, and invoicedInNeitherMonth() narrows them down.
    return SqlConditions().is(QStringLiteral("VIEWFTREPRESENTANTE.TIPOCLI = 'C'")) + customerJoins() + ranges() +
           permission() + invoicedInNeitherMonth();
}

QString PortfolioEvolutionScreen::neverInvoicedConditions() const {
    // The same filters as in ranges(), moved to the partner tables. The representative is the one
    // in the customer's record, the zone is that representative's, and the company comes from the
    // user's permissions, since there is no invoiced row to take them from. The state is a plain
    // condition here because the partner file is the way in. A range added to the screen must be
    // added both here and in ranges().
    return SqlConditions()
               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = 'C'"))
               .range(QStringLiteral("SUPAEMPR.AEMPR_ESTADO "), states_)
               .is(QStringLiteral("SUPAEMPR.AEMPR_TIPO = VNDAEMDF.AEMDF_TIPO"))
               .is(QStringLiteral("SUPAEMPR.AEMPR_CODIGO = VNDAEMDF.AEMDF_CODIGO"))
               .range(QStringLiteral("SUPAEMPR.AEMPR_REPR "), reps_)
               .is(QStringLiteral("SUPADREP.ADREP_TIPO = 'R'"))
               .is(QStringLiteral("SUPAEMPR.AEMPR_REPR = SUPADREP.ADREP_CODIGO"))
               .range(QStringLiteral("SUPADREP.ADREP_ZONA_ATUA "), zones_)
               .range(QStringLiteral("PERMISSAOV.CODIGOEMP "), companies_)
               .value(QStringLiteral("PERMISSAOV.MATRICULA ="), Session.UserMatricula) +
           notInvoicedByCompany();
}

QString PortfolioEvolutionScreen::existenceSql() const {
    // UNION ALL may repeat companies, which does no harm: listKeys asks just whether a row is
    // found.
    return portfolioExistenceSql(QStringLiteral(" SELECT VIEWFTREPRESENTANTE.EMPRESA AS EMPRESA ") + kTables,
                                 QStringLiteral(" UNION ALL "));
}

QString PortfolioEvolutionScreen::mainSql() const {
    // The select list and grouping of the parts on the view, and of the
    // part of customers never invoiced (read from the partner file).
    const QString partner = QStringLiteral(" SUPAEMPR.AEMPR_ESTADO as xUF, VNDAEMDF.AEMDF_ROTA_ENTREGA as xRota, ") +
                            " SUPAEMPR.AEMPR_CIDADE as xMunicipio, SUPAEMPR.AEMPR_BAIRRO_DIST as xBairro, " +
                            " SUPAEMPR.AEMPR_REPR as xRepresentante, ";
    // Repeats the columns of partner without their aliases, as GROUP BY must name each selected
    // column that is not summed. The two strings have to change together.
    const QString partnerGroup = QStringLiteral(", SUPAEMPR.AEMPR_ESTADO, VNDAEMDF.AEMDF_ROTA_ENTREGA, SUPAEMPR.AEMPR_CIDADE, ") +
                                 " SUPAEMPR.AEMPR_BAIRRO_DIST, SUPAEMPR.AEMPR_REPR ";
    // The view list and the never-invoiced list must match column for column, because their parts
    // are joined in one union and read by the same names.
    PortfolioUnion u;
    switch (summaryKind()) {
    case Representative:
        u.viewList = QStringLiteral(" VIEWFTREPRESENTANTE.REPRESENTANTE as xParam, ");
        u.neverList = QStringLiteral(" SUPAEMPR.AEMPR_REPR as xParam, ");
        // A representative has no single state or city, so constants fill the five places. Taking
        // the real columns would split the representative into one row per combination.
        u.viewList += QStringLiteral(" ' ' as xUF, ' ' as xRota, ' ' as xMunicipio, ' ' as xBairro, ' ' as xRepresentante, ");
        u.neverList += QStringLiteral(" ' ' as xUF, ' ' as xRota, ' ' as xMunicipio, ' ' as xBairro, ' ' as xRepresentante, ");
        u.viewGroup = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.REPRESENTANTE ");
        u.neverGroup = QStringLiteral(" GROUP BY SUPAEMPR.AEMPR_REPR ");
        u.order = QStringLiteral(" ORDER BY 1 ");
        break;
    case Customer:
        u.viewList = QStringLiteral(" VIEWFTREPRESENTANTE.CLIENTE as xParam, ") + partner;
        u.neverList = QStringLiteral(" SUPAEMPR.AEMPR_CODIGO as xParam, ") + partner;
        u.viewGroup = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.CLIENTE") + partnerGroup;
        u.neverGroup = QStringLiteral(" GROUP BY SUPAEMPR.AEMPR_CODIGO") + partnerGroup;
        u.order = QStringLiteral(" ORDER BY 1,2,3 ");
        break;
    default:
        // xParam1 is the representative of the invoiced rows, while xRepresentante in the partner
        // columns is the one in the customer's record; they can differ. A customer invoiced under
        // two representatives makes two groups, one in each block.
        u.viewList = QStringLiteral(" VIEWFTREPRESENTANTE.CLIENTE as xParam, VIEWFTREPRESENTANTE.REPRESENTANTE as xParam1, ") + partner;
        u.neverList = QStringLiteral(" SUPAEMPR.AEMPR_CODIGO as xParam, SUPAEMPR.AEMPR_REPR as xParam1, ") + partner;
        u.viewGroup = QStringLiteral(" GROUP BY VIEWFTREPRESENTANTE.CLIENTE, VIEWFTREPRESENTANTE.REPRESENTANTE") + partnerGroup;
        u.neverGroup = QStringLiteral(" GROUP BY SUPAEMPR.AEMPR_CODIGO, SUPAEMPR.AEMPR_REPR") + partnerGroup;
        // Column 2 is the representative: a block's customers must come one after another for its
        // subtotal to be complete.
        u.order = QStringLiteral(" ORDER BY 2,1,3,4 ");
        break;
    }
    // The first part is grouped like the others on the view in all three summaries.
    u.firstGroup = u.viewGroup;
    return portfolioSql(u);
}

QString PortfolioEvolutionScreen::comparedGroupedSql() const {
    const QString rep = QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE"), customer = QStringLiteral("VIEWFTREPRESENTANTE.CLIENTE");
    // The number of key columns, one or two, must be the one fillResult passes to compared.read.
    const GroupedKeys k = GroupedKeyColumns(summaryKind() == Representative ? QStringList{rep}
                                            : summaryKind() == Customer     ? QStringList{customer}
                                                                            : QStringList{customer, rep});
    // The alias says QUANTIDADE, but the sum is of VALOR, the invoiced value.
    QString sql = QStringLiteral(" SELECT ") + k.select + " SUM(VIEWFTREPRESENTANTE.VALOR) AS QUANTIDADE " + kTables + customersOf(compared()) + customerJoins();
    // By representative no zone or representative range: the
    // representative's other zones count in the compared month; within
    // representative no zone range either.
    SqlConditions ranges(SqlConditions::And);
    // Example: with zone range 1 to 1, a representative with 100 in zone 1 and 50 in zone 2 is
    // compared with 150. The groups read beyond the ranges do not show, since values are looked up
    // just for groups of mainSql. The local variable hides the method ranges(), which would limit
    // the zone in every summary.
    if (summaryKind() == Customer)
        ranges.range(QStringLiteral("VIEWFTREPRESENTANTE.ZONA "), zones_)
            .range(QStringLiteral("VIEWFTREPRESENTANTE.REPRESENTANTE "), reps_);
    ranges.range(QStringLiteral("VIEWFTREPRESENTANTE.EMPRESA "), companies_)
        .range(SqlFilterOnly(QStringLiteral("SUPAEMPR.AEMPR_ESTADO")) + " ", states_);
    return sql + ranges + permission() + k.group;
}

int PortfolioEvolutionScreen::listKeys() { return CompanyRowsFound(existenceSql()) ? 1 : 0; }

void PortfolioEvolutionScreen::fillResult() {
    FlexGrid* g = grid();
    const int s = summaryKind();
    const bool twoLevel = s == RepresentativeCustomer;
    // The headings stand in the order in which FillEvolution is given the partner fields below; a
    // change of one needs the other.
    const EvolutionColumns cols = startGrid(QStringLiteral("Representante"),
                                            {QStringLiteral("UF"), QStringLiteral("Rota"), u8("Município"),
                                             QStringLiteral("Bairro"), QStringLiteral("Repres.")});

    Currency low, high;
    // The results are not tested: checkBound applies the same reading to both boxes and refuses
    // what fails it.
    boundOf(min_, &low);
    boundOf(max_, &high);
    ran_.clear();
    // A representative's subtotal leaves its customer cell untouched.
    const EvolutionKeyLayout keys{twoLevel, false};
    // Sets up the walk for one or two levels before the callbacks are attached.
    walk_.reset(twoLevel);
    walk_.blockNeedsRows = true;
    // The compared values of every group with one statement rather than one per row.
    ComparedValues compared;
    const QString comparedSql = comparedGroupedSql();
    // Noted before it runs, so a statement that fails is in the list too.
    if (recording_) ran_ << comparedSql;
    // Must be complete before FillEvolution starts, as the walk asks for a compared value per
    // group.
    compared.read(comparedSql, twoLevel ? 2 : 1);
    // Refers to a local object while walk_ outlives this method, so the walk may not run again
    // until the next fillResult has replaced the callbacks.
    walk_.compared = [&compared](const EvolutionGroup& grp) { return compared.value(grp); };
    // The window reads a consulted value of 0 as 100, whatever was compared.
    walk_.passes = [low, high](const EvolutionGroup& grp) {
        // Both bounds count as inside: an evolution of exactly 100 stays with a maximum of 100 and
        // drops out with 99,99. The bounds are copied, so typing in the boxes does not change a
        // run.
        const Currency e = Evolution(grp.sums.consulted, grp.sums.compared, EvolutionRule::HundredWhenNoBase);
        return low <= e && e <= high;
    };
    // The names are written once the rows are in, each kind read as one set.
    RowNames::Later later;
    // Within representative, columns 0 and 1 hold the two codes and the name moves to column 2.
    const int nameCol = twoLevel ? 2 : 1;
    // A representative's code is looked up trimmed, a customer's as it was read. The inner
    // function copies row and format because it runs after this call has ended. Rows are just
    // appended in the meantime, so the row number stays right.
    auto nameLater = [&](int r, bool rep, const QString& code, bool bold) {
        later.add(rep ? RowNames::Kind::Representative : RowNames::Kind::Partner, rep ? code.trimmed() : code,
                  NameMode::Short, rep ? QString() : PartnerKindCode(PartnerKind::Customer), [this, g, r, nameCol, bold](const QString& name) {
                      WriteRowLabel(g, this, r, nameCol, name, bold);
                  });
    };
    walk_.writeRow = [&, s](const EvolutionGroup& grp) {
        const int r = appendRow(g);
        WriteEvolutionRow(this, g, r, keys, cols, grp, QString());
        nameLater(r, s == Representative, grp.key, false);
    };
    // The group handed over has an empty customer key and no partner fields, just the
    // representative and the sums. Bold is what printBody later tells the subtotal by.
    walk_.writeBlock = [&](const QString& rep, const EvolutionSums& sums) {
        const int r = appendRow(g, true);
        WriteEvolutionRow(this, g, r, keys, cols, {QString(), rep, {}, sums}, QString(), true);
        nameLater(r, true, rep, true);
    };
    const bool any = FillEvolution(walk_, mainSql(), twoLevel,
                                   {QStringLiteral("xUF"), QStringLiteral("xRota"), QStringLiteral("xMunicipio"),
                                    QStringLiteral("xBairro"), QStringLiteral("xRepresentante")});
    RowNames names;
    // Runs after the walk, when every row a name belongs to exists.
    later.fill(names);
    if (!any) writeNoMovement();
}

// ---------------------------------------------------------------------------
void PortfolioEvolutionScreen::printFilters(Report& r) {
    auto bound = [](const QLineEdit* box) {
        Currency v;
        ReadPercentage(box->text(), &v);
        // 11 characters hold the widest bound allowed, -999.999,00.
        return AlignRight(FormatNumber(v, QStringLiteral("###,##0.00")), 11);
    };
    r.lineAt({{1, u8("PERÍODO DE CONSULTA: ") + ShownMonth(dates_->initial->value())},
              {34, u8("EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()},
              {72, u8("UF DE: ") + states_->initial->text() + u8(" ATÉ ") + states_->final->text()},
              {118, u8("ZONA DE ATUAÇÃO DE: ") + zones_->initial->text() + u8(" ATÉ ") + zones_->final->text()}});
    r.lineAt({{1, u8("PERÍODO A  COMPARAR: ") + ShownMonth(dates_->final->value())},
              {34, u8("REPRESENTANTE DE: ") + reps_->initial->text() + u8(" ATÉ ") + reps_->final->text()},
              {72, u8("EVOLUÇÃO MÍNIMO:") + bound(min_) + u8("  MÁXIMO:") + bound(max_)}});
}

void PortfolioEvolutionScreen::printHeadings(Report& r) {
    QList<std::pair<int, QString>> items{{1, u8(kPrintKeys[std::clamp(summaryKind(), 0, 2)])}};
    // By representative the five partner columns are blank constants, so they get no headings.
    if (summaryKind() != Representative)
        items << std::pair<int, QString>{34, QStringLiteral("UF")} << std::pair<int, QString>{37, QStringLiteral("ROTA")}
              << std::pair<int, QString>{48, u8("MUNICÍPIO")} << std::pair<int, QString>{79, QStringLiteral("BAIRRO")}
              << std::pair<int, QString>{107, QStringLiteral("VENDEDOR")};
    items << std::pair<int, QString>{119, printedMonths()};
    r.lineAt(items);
}

void PortfolioEvolutionScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    const int s = summaryKind();
    const bool twoLevel = s == RepresentativeCustomer;
    auto at = [g](int row, int c) { return g->textMatrix(row, c).trimmed(); };
    for (int i = 1; i < g->rows(); ++i) {
        QString joined;
        // Joins the leading cells to find rows without a label, which are not printed.
        for (int c = 0; c <= (twoLevel ? 3 : 4); ++c) joined += at(i, c);
        if (joined.isEmpty()) continue;
        // Asked before the subtotal's blank line, so that this line and the row after it are not
        // parted.
        r.breakIfNeeded(4);
        const bool bold = g->cellFontBoldAt(i, 0);
        if (bold) {
            r.setBold(true);
            r.line();
        }
        QList<std::pair<int, QString>> items;
        if (twoLevel) {
            // The customer code goes in untrimmed to keep its width, so the names start in one
            // column. A subtotal has no partner columns and may use 80 characters; a customer row
            // gets 32, as the state follows at 34.
            const QString label = PadRight(at(i, 0), 6) + g->textMatrix(i, 1) + QStringLiteral(" ") + at(i, 2);
            items << std::pair<int, QString>{1, PadRight(label, bold ? 80 : 32)};
        } else {
            items << std::pair<int, QString>{1, PadRight(at(i, 0) + QStringLiteral(" ") + at(i, 1), s == Representative ? 80 : 32)};
        }
        if (!bold && s != Representative) {
            // The partner columns start one further right when a second code column is there. Each
            // width ends before the next position: 34 + 2 = 36, 37 + 10 = 47, 48 + 30 = 78, 79 +
            // 30 = 109, 110 + 5 = 115, and the month headings start at 119.
            const int f = twoLevel ? 3 : 2;
            items << std::pair<int, QString>{34, PadRight(at(i, f), 2)} << std::pair<int, QString>{37, PadRight(at(i, f + 1), 10)}
                  << std::pair<int, QString>{48, PadRight(at(i, f + 2), 30)} << std::pair<int, QString>{79, PadRight(at(i, f + 3), 30)}
                  << std::pair<int, QString>{110, PadRight(at(i, f + 4), 5)};
        }
        items << printedFigures(i);
        r.lineAt(items);
        if (twoLevel) {
            // Each representative ends its page.
            if (bold) {
                // Bold is switched off after the row is printed and before the page changes, or
                // the next page would start in bold.
                r.setBold(false);
                r.newPage();
            }
        } else if (bold) {
            r.setBold(false);
            r.line();
        }
    }
    // Within representative the last subtotal has just started a new page, so the grand total
    // stands on a page of its own.
    printGrandTotal(r);
}

} // namespace kpx
