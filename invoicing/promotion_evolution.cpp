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
#include "session.h"
#include "existence_check.h"

namespace kpx {

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const char* const kSummaries[] = {"- RESUMO POR : ZONA DE ATUAÇÃO", "- RESUMO POR : PROMOTOR/CLIENTE",
                                  "- RESUMO POR : ZONA DE ATUAÇÃO/PROMOTOR/CLIENTE"};
const char* const kPrintHeadings[] = {"ZONA DE ATUAÇÃO", "PROMOTOR CLIENTE", "ZONA PROMOTOR CLIENTE"};
// Trailing blanks removed.
QString RightTrimmed(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}
} // namespace

PromotionEvolutionScreen::PromotionEvolutionScreen(QWidget* parent)
    : EvolutionScreen(
          [] {
              Setup s;
              s.formName = QStringLiteral("frmConFatEvp");
              s.title = u8("Evolução do Faturamento por Cliente com Promoção");
              s.menuName = QStringLiteral("mnuConFatEvp");
              s.headingRows = 1;
              s.headerLines = 9;
              s.fixedCols = 0;
              s.totalsFixedCols = 1;
              return s;
          }(),
          parent) {
    DateRangeSpec months = ComparedMonthsSpec(QString());
    addDateRange(months);

    zones_ = &addCodeRange({u8("ZonaAtuação"), QStringLiteral("Zona"), QString(), QStringLiteral("ZZ"), 2,
                            u8("Informe o Código do Zona de Atuação inicial. F2 - Consulta Zonas de Atuação."),
                            u8("Informe o código do Zona de Atuação Final. F2 - Consulta Zonas de Atuação."),
                            u8("Zona de Atuação inicial deverá ser menor que o final"), false,
                            u8("Selecione uma Zona de Atuação"),
                            u8("SELECT DISTINCT ZONAATUACAO AS CODIGO, DESCZONAATUACAO AS NOME FROM VIEWZONAATUACAO "
                               "ORDER BY ZONAATUACAO "),
                            false});
    states_ = &addCodeRange({QStringLiteral("UF"), QStringLiteral("UF"), QString(), QStringLiteral("ZZ"), 2,
                             u8("Informe o Código da UF inicial. F2 - Consulta UF."),
                             u8("Informe o código da UF Final. F2 - Consulta UF."),
                             u8("Unidade de Federação inicial deverá ser menor que o final"), false, u8("Selecione uma UF"),
                             u8("SELECT DISTINCT UF AS CODIGO, DESCUF AS NOME FROM VIEWUF ORDER BY UF "), false});
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.rangeMessage = u8("Empresa inicial deverá ser menor que a final");
    companies_ = &addCodeRange(companies);

    promCons_ = addCheckBox({QStringLiteral("chkPromCons"), u8("com Promoção"), false, QString(), {}});
    promComp_ = addCheckBox({QStringLiteral("chkPromComp"), u8("com Promoção"), true, QString(), {}});
    summary_ = &addOptions({QStringLiteral("optResumo"), QStringLiteral("Resumo"),
                            {QStringLiteral("Zona"), QStringLiteral("Promotor"), QStringLiteral("Zona/Promotor")},
                            2,
                            {u8("Faturamento resumido por Zona de Atuação do Promotor."),
                             u8("Faturamento resumido por Promotor/Cliente."),
                             u8("Faturamento resumido por Zona de Atuação do Promotor/Promotor/Cliente.")},
                            {}, {}});
    setGridHint(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna para "
                   "ordenação para resumo por Zona de Atuação. F2-Copia seleção"));
    finishLayout();

    // Code and description as shown; the figures by their plain copies.
    sort_ = new HeadingSort(grid(), this);
    sort_->addRule({0, 1, 0, HeadingSort::Generic});
    sort_->addRule({2, 4, 3, HeadingSort::Number});
    sort_->setEnabledWhen([this] { return summaryKind() == Zone; });
}

int PromotionEvolutionScreen::summaryKind() const { return std::clamp(summary_->index(), 0, 2); }

bool PromotionEvolutionScreen::eventFilter(QObject* o, QEvent* e) {
    // Both month boxes list the months of the parts their boxes choose,
    // under the period's own title.
    if (dates_ && (o == dates_->initial || o == dates_->final) && IsSecondMonthPick(e))
        dates_->spec.pickSql = monthListSql();
    return QueryScreen::eventFilter(o, e);
}

QString PromotionEvolutionScreen::monthListSql() const {
    // The user's companies only.
    const QString cat = SqlConcat(), sub = SqlSubstr();
    auto part = [&](bool promoted) {
        const QString column = QStringLiteral(" SELECT DISTINCT ") + sub + "(ANOMES,1,4)" + cat + "'/'" + cat + sub +
                               "(ANOMES,5,2)  AS CODIGO, ' ' AS NOME ";
        if (promoted)
            return column + "  FROM VIEWFTCLIENTEPROMOTOR " + " WHERE VIEWFTCLIENTEPROMOTOR.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = '" +
                   user() + "') " + " GROUP BY ANOMES ";
        return column + "  FROM VIEWFTCLIENTE " + " WHERE EXISTS (SELECT * FROM VIEWFTCLIENTEPROMOTOR " +
               " WHERE VIEWFTCLIENTE.EMPRESA = VIEWFTCLIENTEPROMOTOR.EMPRESA " +
               "  AND  VIEWFTCLIENTE.TIPOCLI = VIEWFTCLIENTEPROMOTOR.TIPOCLI " +
               "  AND  VIEWFTCLIENTE.CLIENTE = VIEWFTCLIENTEPROMOTOR.CLIENTE ) " +
               "  AND  VIEWFTCLIENTE.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = '" + user() + "') " +
               " GROUP BY VIEWFTCLIENTE.ANOMES ";
    };
    // A month both parts find is listed twice.
    return part(promCons_->isChecked()) + " UNION ALL  " + part(promComp_->isChecked()) + " ORDER BY 1 DESC ";
}

bool PromotionEvolutionScreen::validateMore() {
    if (promCons_->isChecked() || promComp_->isChecked()) return true;
    MsgBox::exclamation(u8("Pelo menos um período deverá ser com promoção."));
    setFocus();
    promComp_->setFocus();
    return false;
}

QString PromotionEvolutionScreen::existencePart(const QString& month, bool promoted, bool comparedPart) const {
    const QString m = SqlEscape(month);
    if (promoted)
        return QStringLiteral(" SELECT VIEWFTCLIENTEPROMOTOR.EMPRESA AS EMPRESA FROM VIEWFTCLIENTEPROMOTOR, SUPAEMPR, PERMISSAOV ") +
               " WHERE VIEWFTCLIENTEPROMOTOR.ANOMES  = '" + m + "' " +
               "  AND  VIEWFTCLIENTEPROMOTOR.EMPRESA >= '" + companies_->from() + "' " +
               "  AND  VIEWFTCLIENTEPROMOTOR.EMPRESA <= '" + companies_->to() + "' " +
               "  AND  VIEWFTCLIENTEPROMOTOR.ZONA   >= '" + zones_->from() + "' " +
               "  AND  VIEWFTCLIENTEPROMOTOR.ZONA   <= '" + zones_->to() + "' " +
               "  AND  VIEWFTCLIENTEPROMOTOR.TIPOCLI = SUPAEMPR.AEMPR_TIPO " +
               "  AND  VIEWFTCLIENTEPROMOTOR.CLIENTE = SUPAEMPR.AEMPR_CODIGO " +
               "  AND  SUPAEMPR.AEMPR_ESTADO        >= '" + states_->from() + "' " +
               "  AND  SUPAEMPR.AEMPR_ESTADO        <= '" + states_->to() + "' " +
               "  AND  VIEWFTCLIENTEPROMOTOR.EMPRESA = PERMISSAOV.CODIGOEMP " +
               "  AND  PERMISSAOV.MATRICULA          = '" + user() + "' " + " GROUP BY VIEWFTCLIENTEPROMOTOR.EMPRESA ";
    const QString other = SqlEscape(comparedPart ? consulted() : compared());
    return QStringLiteral(" SELECT VIEWFTCLIENTE.EMPRESA AS EMPRESA FROM VIEWFTCLIENTE, SUPAEMPR, PERMISSAOV ") +
           (comparedPart ? " " : "") + " WHERE VIEWFTCLIENTE.ANOMES  = '" + m + "' " +
           "  AND  VIEWFTCLIENTE.TIPOCLI = SUPAEMPR.AEMPR_TIPO " + "  AND  VIEWFTCLIENTE.CLIENTE = SUPAEMPR.AEMPR_CODIGO " +
           "  AND  VIEWFTCLIENTE.EMPRESA >= '" + companies_->from() + "' " +
           "  AND  VIEWFTCLIENTE.EMPRESA <= '" + companies_->to() + "' " +
           "  AND  SUPAEMPR.AEMPR_ESTADO >= '" + states_->from() + "' " +
           "  AND  SUPAEMPR.AEMPR_ESTADO <= '" + states_->to() + "' " +
           "  AND  VIEWFTCLIENTE.EMPRESA  = PERMISSAOV.CODIGOEMP " + "  AND  PERMISSAOV.MATRICULA   = '" + user() + "' " +
           "  AND  EXISTS (SELECT * FROM VIEWFTCLIENTEPROMOTOR " + " WHERE VIEWFTCLIENTEPROMOTOR.ANOMES = '" + other + "' " +
           "  AND  VIEWFTCLIENTE.EMPRESA        = VIEWFTCLIENTEPROMOTOR.EMPRESA " +
           "  AND  VIEWFTCLIENTE.TIPOCLI        = VIEWFTCLIENTEPROMOTOR.TIPOCLI " +
           "  AND  VIEWFTCLIENTE.CLIENTE        = VIEWFTCLIENTEPROMOTOR.CLIENTE " +
           "  AND  VIEWFTCLIENTEPROMOTOR.ZONA  >= '" + zones_->from() + "' " +
           "  AND  VIEWFTCLIENTEPROMOTOR.ZONA  <= '" + zones_->to() + (comparedPart ? "') " : "' ) ") +
           " GROUP BY VIEWFTCLIENTE.EMPRESA ";
}

QString PromotionEvolutionScreen::existenceSql() const {
    return existencePart(consulted(), promCons_->isChecked(), false) + " UNION ALL  " +
           existencePart(compared(), promComp_->isChecked(), true) + " ORDER BY 1 ";
}

QString PromotionEvolutionScreen::mainPart(const QString& month, bool comparedPart) const {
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
    if (summaryKind() != Zone)
        group += QStringLiteral("          VIEWFTCLIENTEPROMOTOR.CLIENTE, ") + "          SUPAEMPR.AEMPR_ESTADO, " +
                 "          SUPAEMPR.AEMPR_BAIRRO_DIST, " + "          SUPAEMPR.AEMPR_REPR       ";
    const QString join = summaryKind() == Zone
                             ? QStringLiteral("  AND  VIEWFTCLIENTEPROMOTOR.TIPOCLI = SUPAEMPR.AEMPR_TIPO ") +
                                   "  AND  VIEWFTCLIENTEPROMOTOR.CLIENTE = SUPAEMPR.AEMPR_CODIGO "
                             : QStringLiteral("  AND  VIEWFTCLIENTEPROMOTOR.TIPOCLI  = 'C' ") +
                                   "  AND  VIEWFTCLIENTEPROMOTOR.TIPOCLI  = SUPAEMPR.AEMPR_TIPO " +
                                   "  AND  VIEWFTCLIENTEPROMOTOR.CLIENTE  = SUPAEMPR.AEMPR_CODIGO ";
    return QStringLiteral(" SELECT ") + select + " SUM(VIEWFTCLIENTEPROMOTOR.VALOR) AS QUANTIDADE " +
           "  FROM VIEWFTCLIENTEPROMOTOR, SUPAEMPR, PERMISSAOV " + " WHERE VIEWFTCLIENTEPROMOTOR.ANOMES  = '" +
           SqlEscape(month) + "' " + "  AND  VIEWFTCLIENTEPROMOTOR.EMPRESA >= '" + companies_->from() + "' " +
           "  AND  VIEWFTCLIENTEPROMOTOR.EMPRESA <= '" + companies_->to() + "' " +
           "  AND  VIEWFTCLIENTEPROMOTOR.ZONA   >= '" + zones_->from() + "' " +
           "  AND  VIEWFTCLIENTEPROMOTOR.ZONA   <= '" + zones_->to() + "' " + join +
           "  AND  SUPAEMPR.AEMPR_ESTADO         >= '" + states_->from() + "' " +
           "  AND  SUPAEMPR.AEMPR_ESTADO         <= '" + states_->to() + "' " +
           "  AND  VIEWFTCLIENTEPROMOTOR.EMPRESA = PERMISSAOV.CODIGOEMP " +
           "  AND  PERMISSAOV.MATRICULA          = '" + user() + "' " + group;
}

QString PromotionEvolutionScreen::mainSql() const {
    QString sql;
    if (promCons_->isChecked()) sql += mainPart(consulted(), false);
    if (promCons_->isChecked() && promComp_->isChecked()) sql += QStringLiteral(" UNION ALL  ");
    if (promComp_->isChecked()) sql += mainPart(compared(), true);
    const char* order[] = {" ORDER BY 2,1 ", " ORDER BY 2,3,1 ", " ORDER BY 2,3,4,1 "};
    return sql + QLatin1String(order[summaryKind()]);
}

QString PromotionEvolutionScreen::complementarySql(const QStringList& keys, const QString& month,
                                                   const QString& rowMonth) const {
    // No UF range and no zone range beyond the row's own key: the row's
    // key names the promoted customers.
    const int kind = summaryKind();
    const bool rowOfConsulted = rowMonth == consulted();
    const int p = kind == ZonePromoter ? 1 : 0;
    // A row of one customer names it in the outer query too: the engine then
    // reads that customer's months by their index (the company range only
    // filters them) instead of asking the promoted sales once for every
    // customer invoiced in the month.
    const QString customer = kind == Zone ? QString()
                                          : "  AND  VIEWFTCLIENTE.CLIENTE = '" + SqlEscape(keys.value(p + 1)) + "' ";
    const QString company = kind == Zone ? QStringLiteral("VIEWFTCLIENTE.EMPRESA")
                                         : SqlFilterOnly(QStringLiteral("VIEWFTCLIENTE.EMPRESA"));
    QString sql = QStringLiteral(" SELECT ") + " SUM(VIEWFTCLIENTE.VALOR) AS QUANTIDADE " +
                  (kind == Zone ? " FROM VIEWFTCLIENTE, PERMISSAOV  " : " FROM VIEWFTCLIENTE, PERMISSAOV ") +
                  (kind == Zone ? " WHERE VIEWFTCLIENTE.ANOMES = '"
                                : rowOfConsulted ? " WHERE VIEWFTCLIENTE.ANOMES   = '" : " WHERE VIEWFTCLIENTE.ANOMES  = '") +
                  SqlEscape(month) + "' " + "  AND  " + company + " >= '" + companies_->from() + "' " +
                  "  AND  " + company + " <= '" + companies_->to() + "' " +
                  "  AND  VIEWFTCLIENTE.EMPRESA  = PERMISSAOV.CODIGOEMP " +
                  (kind == ZonePromoter ? "  AND  PERMISSAOV.MATRICULA   = '" : "  AND  PERMISSAOV.MATRICULA          = '") +
                  user() + "' " + customer + "  AND  EXISTS (SELECT * FROM VIEWFTCLIENTEPROMOTOR " +
                  " WHERE VIEWFTCLIENTEPROMOTOR.ANOMES = '" + SqlEscape(rowMonth) + "' ";
    if (kind == Zone)
        return sql + "  AND  VIEWFTCLIENTE.EMPRESA      = VIEWFTCLIENTEPROMOTOR.EMPRESA " +
               "  AND  VIEWFTCLIENTE.TIPOCLI      = VIEWFTCLIENTEPROMOTOR.TIPOCLI " +
               "  AND  VIEWFTCLIENTE.CLIENTE      = VIEWFTCLIENTEPROMOTOR.CLIENTE " +
               "  AND  VIEWFTCLIENTEPROMOTOR.ZONA = '" + SqlEscape(keys.value(0)) + "') ";
    sql += QStringLiteral("  AND  VIEWFTCLIENTE.EMPRESA        = VIEWFTCLIENTEPROMOTOR.EMPRESA ") +
           "  AND  VIEWFTCLIENTE.TIPOCLI        = VIEWFTCLIENTEPROMOTOR.TIPOCLI " +
           "  AND  VIEWFTCLIENTE.CLIENTE        = VIEWFTCLIENTEPROMOTOR.CLIENTE ";
    if (kind == ZonePromoter) sql += "  AND  VIEWFTCLIENTEPROMOTOR.ZONA   = '" + SqlEscape(keys.value(0)) + "' ";
    return sql + "  AND  VIEWFTCLIENTEPROMOTOR.PROMOTOR = '" + SqlEscape(keys.value(p)) + "' " +
           "  AND  VIEWFTCLIENTEPROMOTOR.CLIENTE  = '" + SqlEscape(keys.value(p + 1)) + "') ";
}

int PromotionEvolutionScreen::listKeys() {
    return CompanyRowsFound(existenceSql()) ? 1 : 0;
}

EvolutionColumns PromotionEvolutionScreen::columns() const {
    EvolutionColumns c;
    c.first = summaryKind() == Zone ? 2 : summaryKind() == Promoter ? 6 : 7;
    c.plainOffset = 3;
    c.rule = EvolutionRule::HundredWhenNoBase;
    c.plainEvolution = true;
    return c;
}

// The kind of name of a key: a zone, a customer or a promoter.
RowNames::Named PromotionEvolutionScreen::named(const QString& kind) {
    if (kind == QLatin1String("Z")) return {RowNames::Kind::Zone};
    if (kind == QLatin1String("C")) return {RowNames::Kind::Partner, QStringLiteral("A"), QStringLiteral("C")};
    return {RowNames::Kind::Representative, QStringLiteral("A")};
}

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

    const int levels = kind + 1;
    const bool both = promCons_->isChecked() && promComp_->isChecked();
    walk_.reset(levels);
    walk_.subtotalNeedsRows = false;
    walk_.passes = nullptr;
    walk_.writeSeparator = nullptr;
    walk_.compared = nullptr;
    walk_.consulted = nullptr;
    // A month not ticked: the whole invoicing of the row's customers.
    auto other = [this](const QStringList& keys, const QString& month, const QString& rowMonth) {
        return ComparedValue(complementarySql(keys, month, rowMonth));
    };
    if (!both && promCons_->isChecked())
        walk_.compared = [=, this](const QStringList& keys) { return other(keys, compared(), consulted()); };
    if (!both && promComp_->isChecked())
        walk_.consulted = [=, this](const QStringList& keys) { return other(keys, consulted(), compared()); };

    auto text = [&](int r, int c, const QString& t, bool bold) {
        WriteCell(g, this, r, c, 1, t, bold, bold ? t + QString(10, QLatin1Char(' ')) : QString());
    };
    // The descriptions are written once every row is in, each kind's codes
    // read as one set.
    RowNames::Later later;
    auto nameLater = [&](int r, int c, const QString& kind, const QString& code, bool bold) {
        later.add(named(kind), code, RowNames::Later::Write([&, r, c, bold](const QString& name) {
                      if (bold) text(r, c, name, true);
                      else cell(g, r, c, name);
                  }));
    };
    int lastCustomer = -1;
    walk_.writeRow = [&](const QStringList& keys, const QStringList& fields, const EvolutionSums& s) {
        const int r = appendRow(g);
        if (kind == Zone) {
            cell(g, r, 0, keys.value(0));
            nameLater(r, 1, QStringLiteral("Z"), keys.value(0), false);
        } else {
            const int first = kind == Promoter ? 0 : 1;
            for (int i = 0; i < keys.size(); ++i) cell(g, r, i, keys[i]);
            nameLater(r, first + 2, QStringLiteral("C"), keys.last(), false);
            for (int i = 0; i < 3; ++i) cell(g, r, first + 3 + i, RightTrimmed(fields.value(i)));
            lastCustomer = r;
        }
        cols.writeFigures(this, g, r, s);
    };
    walk_.writeSubtotal = [&](int level, const QStringList& keys, const EvolutionSums& s) {
        // The customer row before a subtotal is made ready for wider figures.
        if (lastCustomer == g->rows() - 1) {
            const int c = cols.first;
            for (int i = 0; i < 3; ++i) WriteCell(g, this, lastCustomer, c + i, 7, g->textMatrix(lastCustomer, c + i), false,
                                                  g->textMatrix(lastCustomer, c + i) + QStringLiteral("99"));
        }
        const int r = appendRow(g, true);
        const bool zone = kind == ZonePromoter && level == 0;
        const bool promoter = !zone;
        if (promoter) {
            const int at = kind == Promoter ? 0 : 1;
            text(r, at, keys.value(at), true);
            nameLater(r, at + 2, QStringLiteral("P"), keys.value(at), true);
        } else {
            text(r, 0, keys.value(0), true);
            nameLater(r, 3, QStringLiteral("Z"), keys.value(0), true);
            // A zone subtotal is bold and underlined.
            for (int c = 0; c < g->cols(); ++c) {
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
            walk_.next(keys, fields);
            if (rs.isNull(QStringLiteral("QUANTIDADE"))) continue;
            const Currency v = rs.money(QStringLiteral("QUANTIDADE"));
            if (rs.text(QStringLiteral("xTipo")).trimmed() == QLatin1String("2")) walk_.addCompared(v);
            else walk_.add(v);
        }
        rs.close();
        walk_.finish();
    });
}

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
        int w = 0;
        for (int c = 1; c <= span; ++c) w += g->colWidth(c);
        t->setColWidth(0, g->colWidth(0));
        t->setColWidth(1, w);
        for (int c = 2; c < 7; ++c) t->setColWidth(c, g->colWidth(span + c - 1));
    }
    EvolutionColumns cols;
    cols.first = n - 3;
    cols.plainOffset = 0;
    cols.writeHeadings(this, t, dates_->initial->value(), dates_->final->value(), u8("Evolução"));
    const int r = t->appendRow(nullptr, 0);
    t->setTextMatrix(r, 1, QStringLiteral("Total Geral"));
    cols.writeFigures(this, t, r, walk_.total());
}

// ---------------------------------------------------------------------------
QString PromotionEvolutionScreen::printTitle() const {
    return Compose({{1, u8("EVOLUÇÃO DO FATURAMENTO POR CLIENTE COM PROMOÇÃO")}, {50, u8(kSummaries[summaryKind()])}});
}

void PromotionEvolutionScreen::printFilters(Report& r) {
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
    if (summaryKind() != Zone) items.append({44, QStringLiteral("UF BAIRRO                         VENDEDOR")});
    items.append({119, printedMonths()});
    r.lineAt(items);
}

void PromotionEvolutionScreen::printBody(Report& r) {
    const FlexGrid* g = grid();
    const int kind = summaryKind();
    const int v = columns().first;
    auto left = [](const QString& s, int n) { return PadRight(s, n).left(n); };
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
            QString label = kind == Promoter ? left(at(0), 9) + left(at(1), 5)
                                             : left(at(0), 5) + left(at(1), 9) + left(at(2), 5);
            items.append({1, left(label + QStringLiteral(" - ") + at(f + 2).trimmed(), 43)});
            items.append({44, left(at(f + 3).trimmed(), 2)});
            items.append({47, left(at(f + 4).trimmed(), 30)});
            const QString rep = at(f + 5).trimmed();
            if (!rep.isEmpty())
                items.append({78, left(rep, 5) + QStringLiteral(" - ") + sellers.name(sellerNamed, at(f + 5))});
        }
        r.lineAt(items + EvolutionPrintedFigures(g, i, v));
        if (subtotal) {
            r.setBold(false);
            r.line();
        }
    }
    PrintEvolutionTotal(r, totals(), kind == Zone ? 2 : 4, kind == Zone);
}

} // namespace kpx
