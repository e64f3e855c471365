#include "family_price_variation.h"

#include "row_names.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "item_search.h"
#include "lookups.h"
#include "maskedit.h"
#include "session.h"
#include "sql_conditions.h"

namespace kpx {

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
const QString kView = QStringLiteral("VIEWFTVARPRECO");
} // namespace

FamilyPriceVariationScreen::FamilyPriceVariationScreen(QWidget* parent)
    : QueryScreen(
          [] {
              Setup s;
              s.formName = QStringLiteral("frmConFatVrp");
              s.title = u8("Variação no preço/quantidade de venda anual");
              s.menuName = QStringLiteral("mnuConFatVrp");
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
    picks_.view = kView;
    companies.pickSql = picks_.companyPickSql();
    companyRange_ = &addCodeRange(companies);
    picks_.companies = companyRange_;
    families_ = &addCodeRange({QStringLiteral("Familia"), u8("Família de Vendas"), QString(), QStringLiteral("ZZZZZZZZZZ"), 10,
                               u8("Informe o Código da Família inicial. F2 - Consulta Famílias."),
                               u8("Informe o Código da Família final. F2 - Consulta Famílias."),
                               u8("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"), true,
                               u8("Selecione uma Família de Vendas"), QString()});
    products_ = picks_.products = &addCodeRange({QStringLiteral("Produto"), QStringLiteral("Produto"), QString(),
                               QStringLiteral("ZZZZZZZZZZZZZZZZ"), 16,
                               u8("Informe o Código do Produto inicial. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
                               u8("Informe o Código do Produto final. F2 - Consulta Produtos. F3 - Consulta Itens detalhados."),
                               u8("Produto inicial deve ser menor ou igual a final."), false, u8("Selecione um Produto"),
                               QString()});
    detail_ = &addOptions({QStringLiteral("optQuantidade"), QStringLiteral("Detalhe"),
                           {QStringLiteral("Quantidade"), u8("Preço")}, 1,
                           {u8("Consulte quantidade de venda."), u8("Consulte preços de venda.")}});
    summary_ = &addOptions({QStringLiteral("optResumo"), QStringLiteral("Resumo"), {u8("Família"), QStringLiteral("Produto")}, 1,
                            {u8("Consulta resumida por Família."), u8("Consulta resumida por Produto.")}});
    setGridHint(u8("Consultando conforme parâmetros solicitados. Selecione a coluna para ordenação. F2-Copia seleção"));
    finishLayout();
    for (QLineEdit* box : {companyRange_->initial, companyRange_->final})
        connect(box, &QLineEdit::textChanged, this, [this] { followCompanies(); });
    followCompanies();
    for (QLineEdit* box : {products_->initial, products_->final}) box->installEventFilter(this);
    sort_ = new HeadingSort(grid(), this);
    VariationGrid::addSortRules(*sort_);
}

void FamilyPriceVariationScreen::followCompanies() {
    families_->spec.pickSql = picks_.familyPickSql();
    products_->spec.pickSql = picks_.productPickSql();
    year_->spec.pickSql = picks_.yearPickSql();
}

QString FamilyPriceVariationScreen::familyPickSql() const { return picks_.familyPickSql(); }
QString FamilyPriceVariationScreen::productPickSql() const { return picks_.productPickSql(); }
QString FamilyPriceVariationScreen::yearPickSql() const { return picks_.yearPickSql(); }

bool FamilyPriceVariationScreen::eventFilter(QObject* o, QEvent* e) {
    return picks_.itemSearchKey(o, e) || QueryScreen::eventFilter(o, e);
}

QString FamilyPriceVariationScreen::conditions() const {
    const QString v = kView + QLatin1Char('.');
    return SqlConditions()
        .range(v + "EMPRESA  ", companyRange_)
        .value(v + "ANO       =", year_->year())
        .range(v + "FAMILIA  ", families_)
        .range(v + "COD_ITEM ", products_)
        .is(v + "EMPRESA   = PERMISSAOV.CODIGOEMP")
        .value(QStringLiteral("PERMISSAOV.MATRICULA       ="), Session.UserMatricula);
}

QString FamilyPriceVariationScreen::companiesSql() const { return VariationCompaniesSql(kView, conditions()); }

QString FamilyPriceVariationScreen::mainSql() const {
    return VariationSql(kView, QStringLiteral(" SELECT VIEWFTVARPRECO.FAMILIA  as FAMILIA, "),
                        QStringLiteral(" GROUP BY VIEWFTVARPRECO.FAMILIA, "), price(), conditions(),
                        QStringLiteral(" ORDER BY 1, 2, 3 "));
}

int FamilyPriceVariationScreen::listKeys() {
    companies_count_ = 0;
    companies_count_ = CountRows(companiesSql());
    return companies_count_;
}

void FamilyPriceVariationScreen::fillResult() {
    variation_ = VariationGrid(price());
    const bool product = summaryKind() == Product;
    variation_.writeHeadings(grid(), this,
                             {u8("Família"), u8("Descrição"), product ? QStringLiteral("Produto") : QString(),
                              product ? u8("Descrição") : QString()});
    // One item of one family in one company per record: a row per item (or
    // family) over its companies (and items).
    Recordset rs = Session.db().openRecordset(mainSql());
    auto next = ReadVariations(rs, [](Recordset& r, VariationRecord& rec) {
        rec.key = r.text(QStringLiteral("FAMILIA"));
        rec.item = r.text(QStringLiteral("COD_ITEM"));
    });
    // The families' and products' descriptions are written once the rows
    // are in, each kind named by one statement.
    FlexGrid* g = grid();
    VariationNames names(g, this);
    auto keys = [&](const VariationRecord& r) -> QStringList {
        const int row = g->rows();  // the row about to be written with these keys
        const QString mode = product ? QString() : QStringLiteral("R");
        names.add(row, 1, {RowNames::Kind::SalesFamily, mode}, r.key);
        if (!product) return {r.key, QString(), QString(), QString()};
        names.add(row, 3, {RowNames::Kind::Item}, r.item);
        return {r.key, QString(), r.item, QString()};
    };
    FillThenWriteNames(names.later, g, [&] {
        variation_.fill(g, this, product ? VariationRows::PerProduct : VariationRows::PerKey, next, keys);
    });
    rs.close();
}

void FamilyPriceVariationScreen::fillTotals() {
    const bool product = summaryKind() == Product;
    const QString count = FormatNumber(double(variation_.rowsWritten()), QStringLiteral("##,###,##0")) +
                          (product ? QStringLiteral(" Itens") : u8(" Famílias"));
    variation_.writeTotals(totals(), grid(), this, product ? 3 : 1, count);
    VariationGrid::fitWidths(grid(), totals(), product ? 3 : 1);
}

// The totals grid has a single heading row: it shows with the result.
void FamilyPriceVariationScreen::showResult() {
    if (!noMovement()) VariationGrid::showTotals(totals());
}

// ---------------------------------------------------------------------------
QString FamilyPriceVariationScreen::printTitle() const {
    return (price() ? u8("VARIAÇÃO NO PREÇO DE VENDA") : u8("VARIAÇÃO NA QUANTIDADE DE VENDA")) +
           (summaryKind() == Product ? QStringLiteral(" - RESUMO POR PRODUTO") : u8(" - RESUMO POR FAMÍLIA"));
}

void FamilyPriceVariationScreen::printFilters(Report& r) {
    r.lineAt({{1, QStringLiteral("ANO : ") + year_->box->value().trimmed()},
              {16, u8("EMPRESA DE: ") + companyRange_->initial->text() + u8(" ATÉ ") + companyRange_->final->text()},
              {42, u8("FAMÍLIA DE: ") + families_->initial->text() + u8(" ATÉ ") + families_->final->text()},
              {94, u8("PRODUTO DE: ") + products_->initial->text() + u8(" ATÉ ") + products_->final->text()}});
}

void FamilyPriceVariationScreen::printHeadings(Report& r) {
    VariationGrid(price()).printHeadings(r, u8("FAMÍLIA"), summaryKind() == Product);
}

void FamilyPriceVariationScreen::printBody(Report& r) {
    const bool product = summaryKind() == Product;
    VariationGrid::printBody(r, grid(), totals(), product, product ? 3 : 1);
}

} // namespace kpx
