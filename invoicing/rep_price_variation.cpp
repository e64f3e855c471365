#include "rep_price_variation.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "session.h"

namespace kpx {

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const QString kView = QStringLiteral("VIEWFTVARPRECOR");
} // namespace

RepPriceVariationScreen::RepPriceVariationScreen(QWidget* parent)
    : QueryScreen(
          [] {
              Setup s;
              s.formName = QStringLiteral("frmConFatVrr");
              s.title = u8("Variação no preço/quantidade de venda anual");
              s.menuName = QStringLiteral("mnuConFatVrr");
              s.headingRows = 2;
              s.exportMinRows = 3;
              s.noMovementCol = 0;
              s.fixedCols = 0;
              s.headerLines = 9;
              return s;
          }(),
          parent) {
    picks_.view = kView;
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
    zones_ = &addCodeRange({u8("ZonaAtuação"), QStringLiteral("Zona"), QString(), QStringLiteral("ZZ"), 2,
                            u8("Informe o Código da Zona de Atuação inicial. F2 - Consulta Zonas de Atuação."),
                            u8("Informe o Código da Zona de Atuação final. F2 - Consulta Zonas de Atuação."),
                            u8("O Código da Zona de Atuação inicial deverá ser menor ou igual a final. Verifique e corrija"),
                            true, u8("Selecione uma Zona de Atuação"),
                            QStringLiteral(" SELECT DISTINCT ZONAATUACAO AS CODIGO, DESCZONAATUACAO AS NOME FROM VIEWZONAATUACAO "
                                           " ORDER BY ZONAATUACAO "),
                            false});
    markets_ = &addCodeRange({QStringLiteral("Mercado"), QStringLiteral("Mercado"), QString(), QStringLiteral("ZZZZZZZZZZ"), 10,
                              u8("Informe o código do Mercado inicial. F2 - Consulta Mercados."),
                              u8("Informe o código do Mercado Final. F2 - Consulta Mercados."),
                              u8("O Mercado inicial deverá ser menor ou igual a final. Verifique e corrija"), true,
                              u8("Selecione um Mercado"),
                              QStringLiteral(" SELECT DISTINCT MERCADO AS CODIGO, DESCMERCADO AS NOME FROM VIEWMERCADO "
                                             " ORDER BY MERCADO "),
                              false});
    reps_ = &addCodeRange({u8("CódigoEmpresa"), QStringLiteral("Representante"), QStringLiteral("00000"),
                           QStringLiteral("99999"), 5,
                           u8("Informe o Código do Representante inicial. F2 - Consulta Representantes."),
                           u8("Informe o Código do Representante final. F2 - Consulta Representantes."),
                           u8("O Código de Empresa inicial deverá ser menor ou igual a final. Verifique e corrija"), true,
                           u8("Selecione um código de Representante"), picks_.representativePickSql(), false});
    reps_->zeroFill = true;
    products_ = picks_.products = &addCodeRange({QStringLiteral("Produto"), QStringLiteral("Produto"), QString(),
                               QStringLiteral("ZZZZZZZZZZZZZZZZ"), 16,
                               u8("Informe o código do Produto inicial. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
                               u8("Informe o código do Produto final. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
                               u8("Produto inicial deve ser menor ou igual a final."), false, u8("Selecione um Produto"),
                               QString()});
    summary_ = &addOptions({QStringLiteral("optResumo"), QStringLiteral("Resumo"),
                            {u8("Zona de Atuação"), QStringLiteral("Mercado"), QStringLiteral("Representante")}, Representative,
                            {u8("Consulta resumida por Zona de Atuação."), u8("Consulta resumida por Mercado."),
                             u8("Consulta resumida por Representante.")}});
    detail_ = &addOptions({QStringLiteral("optQuantidade"), QStringLiteral("Detalhe"),
                           {QStringLiteral("Quantidade"), u8("Preço")}, 1,
                           {u8("Consulte quantidade de venda."), u8("Consulte preços de venda.")}});
    productsBox_ = addCheckBox({QStringLiteral("chkProdutos"), QStringLiteral("Produtos"), true, QString()});
    setGridHint(u8("Consultando conforme parâmetros solicitados. Selecione a coluna para ordenação. F2-Copia seleção"));
    finishLayout();
    for (QLineEdit* box : {companyRange_->initial, companyRange_->final})
        connect(box, &QLineEdit::textChanged, this, [this] { followCompanies(); });
    followCompanies();
    for (QLineEdit* box : {markets_->final, products_->initial, products_->final}) box->installEventFilter(this);
    sort_ = new HeadingSort(grid(), this);
    VariationGrid::addSortRules(*sort_);
}

bool RepPriceVariationScreen::products() const { return productsBox_ && productsBox_->isChecked(); }

// The pick lists read the company range as the boxes hold it, of the
// companies the user may see.
QString RepPriceVariationScreen::companyPickSql() const { return picks_.companyPickSql(); }
QString RepPriceVariationScreen::representativePickSql() const { return picks_.representativePickSql(); }
QString RepPriceVariationScreen::productPickSql() const { return picks_.productPickSql(); }
QString RepPriceVariationScreen::yearPickSql() const { return picks_.yearPickSql(); }

void RepPriceVariationScreen::followCompanies() {
    companyRange_->spec.pickSql = picks_.companyPickSql();
    products_->spec.pickSql = picks_.productPickSql();
    year_->spec.pickSql = picks_.yearPickSql();
}

bool RepPriceVariationScreen::eventFilter(QObject* o, QEvent* e) {
    if (picks_.itemSearchKey(o, e)) return true;
    // The last market and the last product move on only while a query may
    // start; otherwise the year is asked for again.
    if (e->type() == QEvent::KeyPress && (o == markets_->final || o == products_->final) &&
        !cmdConsultar()->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MsgBox::show(u8("Verifique o período informado"));
            year_->box->setFocus();
            return true;
        }
    }
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
QString RepPriceVariationScreen::conditions() const {
    return QStringLiteral(" WHERE VIEWFTVARPRECOR.EMPRESA       >= '") + companyRange_->from() + "' " +
           "  AND  VIEWFTVARPRECOR.EMPRESA       <= '" + companyRange_->to() + "' " +
           "  AND  VIEWFTVARPRECOR.ANO            = '" + SqlEscape(year_->year()) + "' " +
           "  AND  VIEWFTVARPRECOR.ZONA          >= '" + zones_->from() + "' " +
           "  AND  VIEWFTVARPRECOR.ZONA          <= '" + zones_->to() + "' " +
           "  AND  VIEWFTVARPRECOR.MERCADO       >= '" + markets_->from() + "' " +
           "  AND  VIEWFTVARPRECOR.MERCADO       <= '" + markets_->to() + "' " +
           "  AND  VIEWFTVARPRECOR.TIPOREP        = 'R' " +
           "  AND  VIEWFTVARPRECOR.REPRESENTANTE >= '" + reps_->from() + "' " +
           "  AND  VIEWFTVARPRECOR.REPRESENTANTE <= '" + reps_->to() + "' " +
           "  AND  VIEWFTVARPRECOR.COD_ITEM      >= '" + products_->from() + "' " +
           "  AND  VIEWFTVARPRECOR.COD_ITEM      <= '" + products_->to() + "' " +
           "  AND  VIEWFTVARPRECOR.EMPRESA        = PERMISSAOV.CODIGOEMP " +
           "  AND  PERMISSAOV.MATRICULA           = '" + QueryScreen::user() + "' ";
}

QString RepPriceVariationScreen::companiesSql() const {
    return QStringLiteral(" SELECT VIEWFTVARPRECOR.EMPRESA AS EMPRESA FROM VIEWFTVARPRECOR, PERMISSAOV ") + conditions() +
           " GROUP BY VIEWFTVARPRECOR.EMPRESA " + " ORDER BY VIEWFTVARPRECOR.EMPRESA ";
}

QString RepPriceVariationScreen::mainSql() const {
    QString keys, groups;
    switch (summaryKind()) {
    case Zone:
        keys = QStringLiteral(" SELECT VIEWFTVARPRECOR.ZONA as xParam, ");
        groups = QStringLiteral(" GROUP BY VIEWFTVARPRECOR.ZONA, ");
        break;
    case Market:
        keys = QStringLiteral(" SELECT VIEWFTVARPRECOR.MERCADO as xParam, ");
        groups = QStringLiteral(" GROUP BY VIEWFTVARPRECOR.MERCADO, ");
        break;
    default:
        keys = QStringLiteral(" SELECT VIEWFTVARPRECOR.TIPOREP as xParam, ") + "        VIEWFTVARPRECOR.REPRESENTANTE as xParam1, ";
        groups = QStringLiteral(" GROUP BY VIEWFTVARPRECOR.TIPOREP, ") + "          VIEWFTVARPRECOR.REPRESENTANTE, ";
        break;
    }
    const QString figures =
        price() ? QStringLiteral("     SUM(VIEWFTVARPRECOR.VALMENORP) AS MINIMO, ") + "     SUM(VIEWFTVARPRECOR.VALMEDIAP) AS MEDIO, " +
                      "     SUM(VIEWFTVARPRECOR.VALMAIORP) AS MAXIMO "
                : QStringLiteral("     ROUND(SUM(VIEWFTVARPRECOR.QTDMENOR),0) AS MINIMO, ") +
                      "     ROUND(SUM(VIEWFTVARPRECOR.QTDMEDIA),0) AS MEDIO, " +
                      "     ROUND(SUM(VIEWFTVARPRECOR.QTDMAIOR),0) AS MAXIMO ";
    return keys + "        VIEWFTVARPRECOR.COD_ITEM as COD_ITEM, " + "        VIEWFTVARPRECOR.EMPRESA  as EMPRESA, " + figures +
           " FROM VIEWFTVARPRECOR, PERMISSAOV " + conditions() + groups + "          VIEWFTVARPRECOR.COD_ITEM, " +
           "          VIEWFTVARPRECOR.EMPRESA " +
           (summaryKind() == Representative ? " ORDER BY 1, 2, 3, 4 " : " ORDER BY 1, 2, 3 ");
}

int RepPriceVariationScreen::listKeys() {
    companies_count_ = 0;
    Recordset rs = Session.db().openRecordset(companiesSql());
    for (; !rs.eof(); rs.moveNext()) ++companies_count_;
    rs.close();
    return companies_count_;
}

void RepPriceVariationScreen::fillResult() {
    variation_ = VariationGrid(price());
    const int summary = summaryKind();
    const bool withProducts = products();
    static const char* const kKeyHeadings[] = {"Zona de Atuação", "Mercado", "Representante"};
    variation_.writeHeadings(grid(), this,
                             {u8(kKeyHeadings[summary]), u8("Descrição"), withProducts ? QStringLiteral("Produto") : QString(),
                              withProducts ? u8("Descrição") : QString()});
    const VariationRows mode = !withProducts          ? VariationRows::PerKey
                               : companies_count_ == 1 ? VariationRows::PerRecord
                                                       : VariationRows::PerProduct;
    Recordset rs = Session.db().openRecordset(mainSql());
    // A representative is its kind letter, "-" and its code.
    auto next = ReadVariations(rs, [summary](Recordset& r, VariationRecord& rec) {
        rec.key = r.text(QStringLiteral("xParam"));
        if (summary == Representative) rec.key += QLatin1Char('-') + r.text(QStringLiteral("xParam1"));
        rec.item = r.text(QStringLiteral("COD_ITEM"));
    });
    // The key's name: a representative's short name on a row of its own
    // record, its legal name on a row that may combine companies.
    auto keyName = [summary, mode](const QString& key) {
        switch (summary) {
        case Zone: return GetZoneName(key);
        case Market: return GetMarketName(key);
        default:
            return GetRepresentativeName(key.mid(2, 5), mode == VariationRows::PerRecord ? QString() : QStringLiteral("R"));
        }
    };
    variation_.fill(grid(), this, mode, next, [&](const VariationRecord& r) -> QStringList {
        if (!withProducts) return {r.key, keyName(r.key), QString(), QString()};
        return {r.key, keyName(r.key), r.item, GetItemName(r.item)};
    });
    rs.close();
}

void RepPriceVariationScreen::fillTotals() {
    const bool withProducts = products();
    static const char* const kUnits[] = {" Zonas de Atuação", " Mercados", " Representantes"};
    const QString count = FormatNumber(double(variation_.rowsWritten()), QStringLiteral("##,###,##0")) +
                          (withProducts ? QStringLiteral(" Itens") : u8(kUnits[summaryKind()]));
    variation_.writeTotals(totals(), grid(), this, withProducts ? 3 : 1, count);
    VariationGrid::fitWidths(grid(), totals(), withProducts ? 3 : 1);
}

// The totals grid has a single heading row: it shows with the result.
void RepPriceVariationScreen::showResult() {
    if (!noMovement()) VariationGrid::showTotals(totals());
}

// ---------------------------------------------------------------------------
QString RepPriceVariationScreen::printTitle() const {
    static const char* const kSummaries[] = {" - RESUMO POR ZONA DE ATUAÇÃO", " - RESUMO POR MERCADO",
                                             " - RESUMO POR REPRESENTANTE"};
    return (price() ? u8("VARIAÇÃO NO PREÇO DE VENDA") : u8("VARIAÇÃO NA QUANTIDADE DE VENDA")) + u8(kSummaries[summaryKind()]) +
           (products() ? QStringLiteral(" - DETALHADO POR PRODUTO") : QString());
}

void RepPriceVariationScreen::printFilters(Report& r) {
    auto range = [](const char* label, const CodeRange* c) {
        return u8(label) + c->initial->text() + u8(" ATÉ ") + c->final->text();
    };
    r.lineAt({{1, QStringLiteral("ANO: ") + year_->box->value().trimmed()},
              {15, range("EMPRESA DE: ", companyRange_)},
              {41, range("ZONA DE ATUAÇÃO DE: ", zones_)},
              {81, range("MERCADO DE: ", markets_)}});
    r.lineAt({{41, range("REPRESENTANTE   DE: ", reps_)}, {81, range("PRODUTO DE: ", products_)}});
}

void RepPriceVariationScreen::printHeadings(Report& r) {
    static const char* const kWords[] = {"ZONA DE ATUAÇÃO", "MERCADO", "REPRESENTANTE"};
    VariationGrid(price()).printHeadings(r, u8(kWords[summaryKind()]), products(), 17);
}

void RepPriceVariationScreen::printBody(Report& r) {
    const bool withProducts = products();
    VariationGrid::printBody(r, grid(), totals(), withProducts, withProducts ? 3 : 1, 17);
}

} // namespace kpx
