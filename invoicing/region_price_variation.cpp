#include "region_price_variation.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "item_search.h"
#include "lookups.h"
#include "maskedit.h"
#include "partner_search.h"
#include "session.h"

namespace kpx {

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const QString kView = QStringLiteral("VIEWFTVARPRECOC");
} // namespace

RegionPriceVariationScreen::RegionPriceVariationScreen(QWidget* parent)
    : QueryScreen(
          [] {
              Setup s;
              s.formName = QStringLiteral("frmConFatVrq");
              s.title = u8("Variação no preço/quantidade de venda anual");
              s.menuName = QStringLiteral("mnuConFatVrq");
              s.headingRows = 2;
              s.exportMinRows = 3;
              s.noMovementCol = 0;
              s.fixedCols = 0;
              s.headerLines = 9;
              return s;
          }(),
          parent) {
    YearBoxSpec y;
    y.name = QStringLiteral("txtEntregaInicial");
    y.caption = QStringLiteral("Ano");
    y.hint = u8("Informe o ano a consultar. F2 - Consulta anos.");
    y.pickTitle = u8("Selecione um ano a consultar");
    year_ = &addYearBox(y);
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = u8("Selecione um código de Empresa");
    companies.guardWhileRunning = true;
    companyRange_ = picks_.companies = &addCodeRange(companies);
    picks_.view = kView;
    states_ = &addCodeRange({QStringLiteral("UF"), QStringLiteral("UF"), QString(), QStringLiteral("ZZ"), 2,
                             u8("Informe o código da UF inicial. F2 - Consulta UF."),
                             u8("Informe o código da UF Final. F2 - Consulta UF."),
                             u8("A UF inicial deverá ser menor ou igual a final. Verifique e corrija"), true,
                             u8("Selecione uma UF"),
                             QStringLiteral(" SELECT DISTINCT UF AS CODIGO, DESCUF AS NOME FROM VIEWUF ORDER BY 1 "), false});
    markets_ = &addCodeRange({QStringLiteral("Mercado"), QStringLiteral("Mercado"), QString(), QStringLiteral("ZZZZZZZZZZ"), 10,
                              u8("Informe o código do Mercado inicial. F2 - Consulta Mercados."),
                              u8("Informe o código do Mercado Final. F2 - Consulta Mercados."),
                              u8("O Mercado inicial deverá ser menor ou igual a final. Verifique e corrija"), true,
                              u8("Selecione um Mercado"),
                              QStringLiteral("SELECT DISTINCT MERCADO AS CODIGO, DESCMERCADO AS NOME FROM VIEWMERCADO ORDER BY MERCADO "),
                              false});
    PartnerRangeSpec partners;
    partners.kindInitial = QStringLiteral("C");
    partners.kindFinal = QStringLiteral("T");
    partners.kindInitialHint = u8("Informe o tipo de Empresa Inicial");
    partners.kindFinalHint = u8("Informe o tipo de Empresa Final");
    partners.codeInitialHint = u8("Informe o código do Cliente inicial. F2 - Consulta Clientes");
    partners.codeFinalHint = u8("Informe o Código do Cliente Final. F2 - Consulta Clientes");
    partners.kindMessage = u8("O Tipo de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija");
    partners.codeMessage = u8("O Código de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija");
    partners.kindsFirst = true;
    partners.focusFinalOnError = true;
    partners.searchKinds.clear();  // F2 on a code box: the search with no kind ticked (below)
    partners.guardWhileRunning = true;
    customers_ = addPartnerRange(partners);
    products_ = picks_.products = &addCodeRange({QStringLiteral("Produto"), QStringLiteral("Produto"), QString(),
                               QStringLiteral("ZZZZZZZZZZZZZZZZ"), 16,
                               u8("Informe o código do Produto inicial. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
                               u8("Informe o código do Produto final. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
                               u8("Produto inicial deve ser menor ou igual a final."), false, u8("Selecione um Produto"),
                               QString()});
    summary_ = &addOptions({QStringLiteral("optResumo"), QStringLiteral("Resumo"),
                            {QStringLiteral("UF"), QStringLiteral("Mercado"), QStringLiteral("Cliente")}, Customer,
                            {u8("Consulta resumida por UF."), u8("Consulta resumida por Mercado."), QString()}});
    detail_ = &addOptions({QStringLiteral("optQuantidade"), QStringLiteral("Detalhe"),
                           {QStringLiteral("Quantidade"), u8("Preço")}, 1,
                           {u8("Consulte quantidade de venda."), u8("Consulte preços de venda.")}});
    productsBox_ = addCheckBox({QStringLiteral("chkProdutos"), QStringLiteral("Produtos"), true, QString()});
    setGridHint(u8("Consultando conforme parâmetros solicitados. Selecione a coluna para ordenação. F2-Copia seleção"));
    finishLayout();
    for (QLineEdit* box : {companyRange_->initial, companyRange_->final})
        connect(box, &QLineEdit::textChanged, this, [this] { followCompanies(); });
    followCompanies();
    for (QLineEdit* box : {products_->initial, products_->final}) box->installEventFilter(this);
    sort_ = new HeadingSort(grid(), this);
    VariationGrid::addSortRules(*sort_);
}

bool RegionPriceVariationScreen::products() const { return productsBox_ && productsBox_->isChecked(); }

// The pick lists read the company range as the boxes hold it, of the
// companies the user may see.
QString RegionPriceVariationScreen::companyPickSql() const { return picks_.companyPickSql(); }
QString RegionPriceVariationScreen::productPickSql() const { return picks_.productPickSql(); }
QString RegionPriceVariationScreen::yearPickSql() const { return picks_.yearPickSql(); }

void RegionPriceVariationScreen::followCompanies() {
    companyRange_->spec.pickSql = picks_.companyPickSql();
    products_->spec.pickSql = picks_.productPickSql();
    year_->spec.pickSql = picks_.yearPickSql();
}

bool RegionPriceVariationScreen::eventFilter(QObject* o, QEvent* e) {
    // "Cliente" shows no hint of its own.
    if (e->type() == QEvent::FocusIn && summary_ && summary_->buttons.size() > 2 && o == summary_->buttons[2]) return false;
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (picks_.itemSearchKey(o, e)) return true;
        // F2 in a customer code box: the partner search, no kind ticked;
        // it writes kind and code of the same side back.
        if (key == Qt::Key_F2 && (o == customers_.codes->initial || o == customers_.codes->final)) {
            ShowPartnerSearch(static_cast<QWidget*>(o), QString());
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
QString RegionPriceVariationScreen::conditions() const {
    const QString customer = QStringLiteral("VIEWFTVARPRECOC.TIPOCLI") + SqlConcat() + "VIEWFTVARPRECOC.CLIENTE";
    return QStringLiteral(" WHERE VIEWFTVARPRECOC.EMPRESA  >= '") + companyRange_->from() + "' " +
           "  AND  VIEWFTVARPRECOC.EMPRESA  <= '" + companyRange_->to() + "' " +
           "  AND  VIEWFTVARPRECOC.ANO      = '" + SqlEscape(year_->year()) + "' " +
           "  AND  VIEWFTVARPRECOC.UF      >= '" + states_->from() + "' " +
           "  AND  VIEWFTVARPRECOC.UF      <= '" + states_->to() + "' " +
           "  AND  VIEWFTVARPRECOC.MERCADO >= '" + markets_->from() + "' " +
           "  AND  VIEWFTVARPRECOC.MERCADO <= '" + markets_->to() + "' " +
           "  AND  " + customer + " >= '" + customers_.kinds->from() + customers_.codes->from() + "' " +
           "  AND  " + customer + " <= '" + customers_.kinds->to() + customers_.codes->to() + "' " +
           "  AND  VIEWFTVARPRECOC.COD_ITEM >= '" + products_->from() + "' " +
           "  AND  VIEWFTVARPRECOC.COD_ITEM <= '" + products_->to() + "' " +
           "  AND  VIEWFTVARPRECOC.EMPRESA   = PERMISSAOV.CODIGOEMP " +
           "  AND  PERMISSAOV.MATRICULA      = '" + QueryScreen::user() + "' ";
}

QString RegionPriceVariationScreen::companiesSql() const {
    return QStringLiteral(" SELECT VIEWFTVARPRECOC.EMPRESA AS EMPRESA FROM VIEWFTVARPRECOC, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTVARPRECOC.EMPRESA " + " ORDER BY VIEWFTVARPRECOC.EMPRESA ";
}

QString RegionPriceVariationScreen::mainSql() const {
    QString keys, groups;
    switch (summaryKind()) {
    case State:
        keys = QStringLiteral(" SELECT VIEWFTVARPRECOC.UF as xParam, ");
        groups = QStringLiteral(" GROUP BY VIEWFTVARPRECOC.UF, ");
        break;
    case Market:
        keys = QStringLiteral(" SELECT VIEWFTVARPRECOC.MERCADO as xParam, ");
        groups = QStringLiteral(" GROUP BY VIEWFTVARPRECOC.MERCADO, ");
        break;
    default:
        keys = QStringLiteral(" SELECT VIEWFTVARPRECOC.TIPOCLI as xParam, ") + "        VIEWFTVARPRECOC.CLIENTE as xParam1, ";
        groups = QStringLiteral(" GROUP BY VIEWFTVARPRECOC.TIPOCLI, ") + "          VIEWFTVARPRECOC.CLIENTE, ";
        break;
    }
    const QString figures =
        price() ? QStringLiteral("     SUM(VIEWFTVARPRECOC.VALMENORP) AS MINIMO, ") + "     SUM(VIEWFTVARPRECOC.VALMEDIAP) AS MEDIO, " +
                      "     SUM(VIEWFTVARPRECOC.VALMAIORP) AS MAXIMO "
                : QStringLiteral("     ROUND(SUM(VIEWFTVARPRECOC.QTDMENOR),0) AS MINIMO, ") +
                      "     ROUND(SUM(VIEWFTVARPRECOC.QTDMEDIA),0) AS MEDIO, " +
                      "     ROUND(SUM(VIEWFTVARPRECOC.QTDMAIOR),0) AS MAXIMO ";
    return keys + "        VIEWFTVARPRECOC.COD_ITEM as COD_ITEM, " + "        VIEWFTVARPRECOC.EMPRESA  as EMPRESA, " + figures +
           " FROM VIEWFTVARPRECOC, PERMISSAOV " + conditions() + groups + "          VIEWFTVARPRECOC.COD_ITEM, " +
           "          VIEWFTVARPRECOC.EMPRESA " + (summaryKind() == Customer ? " ORDER BY 1, 2, 3, 4 " : " ORDER BY 1, 2, 3 ");
}

int RegionPriceVariationScreen::listKeys() {
    companies_count_ = 0;
    Recordset rs = Session.db().openRecordset(companiesSql());
    for (; !rs.eof(); rs.moveNext()) ++companies_count_;
    rs.close();
    return companies_count_;
}

void RegionPriceVariationScreen::fillResult() {
    variation_ = VariationGrid(price());
    const int summary = summaryKind();
    const bool withProducts = products();
    static const char* const kKeyHeadings[] = {"UF", "Mercado", "Cliente"};
    variation_.writeHeadings(grid(), this,
                             {QString::fromLatin1(kKeyHeadings[summary]), u8("Descrição"),
                              withProducts ? QStringLiteral("Produto") : QString(), withProducts ? u8("Descrição") : QString()});
    const VariationRows mode = !withProducts          ? VariationRows::PerKey
                               : companies_count_ == 1 ? VariationRows::PerRecord
                                                       : VariationRows::PerProduct;
    Recordset rs = Session.db().openRecordset(mainSql());
    // A customer is its kind letter, "-" and its code.
    auto next = ReadVariations(rs, [summary](Recordset& r, VariationRecord& rec) {
        rec.key = r.text(QStringLiteral("xParam"));
        if (summary == Customer) rec.key += QLatin1Char('-') + r.text(QStringLiteral("xParam1"));
        rec.item = r.text(QStringLiteral("COD_ITEM"));
    });
    // The key's name: a customer's short name on a row of its own record,
    // its corporate name on a row that may combine companies.
    auto keyName = [summary, mode](const QString& key) {
        switch (summary) {
        case State: return GetStateName(key);
        case Market: return GetMarketName(key);
        default:
            return GetPartnerName(key.left(1), key.mid(2, 5),
                                  mode == VariationRows::PerRecord ? QString() : QStringLiteral("R"));
        }
    };
    variation_.fill(grid(), this, mode, next, [&](const VariationRecord& r) -> QStringList {
        if (!withProducts) return {r.key, keyName(r.key), QString(), QString()};
        return {r.key, keyName(r.key), r.item, GetItemName(r.item)};
    });
    rs.close();
}

void RegionPriceVariationScreen::fillTotals() {
    const bool withProducts = products();
    static const char* const kUnits[] = {" UF", " Mercados", " Clientes"};
    const QString count = FormatNumber(double(variation_.rowsWritten()), QStringLiteral("##,###,##0")) +
                          (withProducts ? QStringLiteral(" Itens") : QString::fromLatin1(kUnits[summaryKind()]));
    variation_.writeTotals(totals(), grid(), this, withProducts ? 3 : 1, count);
    VariationGrid::fitWidths(grid(), totals(), withProducts ? 3 : 1);
}

// The totals grid has a single heading row: it shows with the result.
void RegionPriceVariationScreen::showResult() {
    if (!noMovement()) VariationGrid::showTotals(totals());
}

// ---------------------------------------------------------------------------
QString RegionPriceVariationScreen::printTitle() const {
    static const char* const kSummaries[] = {" - RESUMO POR UF", " - RESUMO POR MERCADO", " - RESUMO POR CLIENTE"};
    return (price() ? u8("VARIAÇÃO NO PREÇO DE VENDA") : u8("VARIAÇÃO NA QUANTIDADE DE VENDA")) +
           QString::fromLatin1(kSummaries[summaryKind()]) +
           (products() ? QStringLiteral(" - DETALHADO POR PRODUTO") : QString()) + QStringLiteral(" DE EMPRESA: ") +
           companyRange_->initial->text() + u8(" ATÉ ") + companyRange_->final->text() + QStringLiteral(" ");
}

void RegionPriceVariationScreen::printFilters(Report& r) {
    const CodeRange* k = customers_.kinds;
    const CodeRange* c = customers_.codes;
    r.lineAt({{1, QStringLiteral("ANO: ") + year_->box->value().trimmed()},
              {13, QStringLiteral("UF DE: ") + states_->initial->text() + u8(" ATÉ ") + states_->final->text()},
              {32, QStringLiteral("MERCADO DE: ") + markets_->initial->text() + u8(" ATÉ ") + markets_->final->text()},
              {72, QStringLiteral("EMPRESA DE: ") + k->initial->text() + "-" + c->initial->text() + u8(" ATÉ ") +
                       k->final->text() + "-" + c->final->text()},
              {106, QStringLiteral("PRODUTO DE: ") + products_->initial->text() + u8(" ATÉ ") + products_->final->text()}});
}

void RegionPriceVariationScreen::printHeadings(Report& r) {
    static const char* const kWords[] = {"UF", "MERCADO", "CLIENTE"};
    VariationGrid(price()).printHeadings(r, QString::fromLatin1(kWords[summaryKind()]), products());
}

void RegionPriceVariationScreen::printBody(Report& r) {
    const bool withProducts = products();
    VariationGrid::printBody(r, grid(), totals(), withProducts, withProducts ? 3 : 1);
}

} // namespace kpx
