/*
 * Ranks the invoiced value of a period by sales family, material family or product. summaryKind()
 * selects the view, the key column and the way names are looked up, so view() and conditions() are
 * shared by the total and the ranking query. fillResult() restarts the ranking and loads mainSql()
 * for periodRun_, and printTitle() prints that same period.
 */
#include "abc_family_product.h"

#include <QLineEdit>
#include <algorithm>

#include "lookups.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

AbcFamilyProductScreen::AbcFamilyProductScreen(QWidget* parent)
    : AbcPeriodRankingScreen(rankingSetup({.formName = QStringLiteral("frmConFatAbcI"),
                                           .title = u8("ABC Faturamento por Família/Produto"),
                                           .menuName = QStringLiteral("mnuConFatAbcI"),
                                           .headerLines = 7,
                                           .filterLine = false}),
                             {}, parent) {
    CodeRangeSpec companies = CompanyRangeSpec(2);
    companies.pickTitle = u8("Selecione uma Empresa");
    // Stored as a pointer into the base screen's ranges; conditions() and printTitle() read the
    // boxes through it when they run.
    companies_ = &addCodeRange(companies);
    addPeriodOptions();
    OptionSpec summary;
    summary.name = QStringLiteral("optResumo");
    summary.frame = QStringLiteral("Resumo");
    // The caption order gives the index: 0 sales family, 1 material family, 2 product. The text
    // tables below follow it.
    summary.captions = {u8("Família de Vendas"), u8("Família de Materiais"), QStringLiteral("Produtos")};
    summary.hints = {u8("Faturamento resumido por Família de Vendas."), u8("Faturamento resumido por Família de Materiais."),
                     u8("Faturamento resumido por Produto.")};
    summary.focusAfter = QStringLiteral("txtEmpresaInicial");
    summary_ = &addOptions(summary);
    finishRanking(u8("Consultando o faturamento sobre vendas conforme parâmetros solicitados, selecione a coluna para "
                     "ordenação. F2-Copia seleção"),
                  false);
}

// Sales families and products share one view, so their totals come from the same query; only
// material families read another one.
QString AbcFamilyProductScreen::view() const {
    return summaryKind() == MaterialFamily ? QStringLiteral("VIEWFTCOMCITEM") : QStringLiteral("VIEWFTFAMILIAITEM");
}

QString AbcFamilyProductScreen::heading() const {
    static const char* const headings[] = {"Família de Vendas", "Família de Materiais", "Produto"};
    return u8(headings[std::clamp(summaryKind(), 0, 2)]);
}

// Company permission is part of the same list here, so both queries need nothing more than this
// text after their FROM clause.
QString AbcFamilyProductScreen::conditions(const AbcPeriod& p) const {
    const QString v = view();
    return SqlConditions()
        .value(v + ".ANOMES  >=", p.firstMonth())
        .value(v + ".ANOMES  <=", p.lastMonth())
        .range(v + ".EMPRESA ", companies_)
        .permitted(v + ".EMPRESA");
}

QString AbcFamilyProductScreen::totalSql(const AbcPeriod& p) const {
    const QString v = view();
    // No blank follows PERMISSAOV, so the text from conditions() has to begin with one, or the
    // table name would run into the next word.
    return QStringLiteral("SELECT SUM(") + v + ".VALOR) as TOTALFAT FROM " + v + ", PERMISSAOV" + conditions(p) +
           " ORDER BY 1 ";
}

QString AbcFamilyProductScreen::mainSql(const AbcPeriod& p) const {
    const QString v = view();
    // Products group by item code, both kinds of family by FAMILIA. For products the query starts
    // "SELECT VIEWFTFAMILIAITEM.COD_ITEM   as xParam,SUM(VIEWFTFAMILIAITEM.VALOR)" and groups by
    // that same column.
    const QString key = summaryKind() == Product ? QStringLiteral("COD_ITEM") : QStringLiteral("FAMILIA");
    const QString pad = summaryKind() == Product ? QStringLiteral("   ") : QStringLiteral("    ");
    const QString group = summaryKind() == Product ? QStringLiteral(" GROUP BY ") + v + ".COD_ITEM"
                                                   : QStringLiteral(" GROUP BY ") + v + ".FAMILIA ";
    return QStringLiteral("SELECT ") + v + "." + key + pad + "as xParam," + "SUM(" + v + ".VALOR) AS QUANTIDADE" +
           " FROM " + v + ", PERMISSAOV " + conditions(p) + group + " ORDER BY 1 ";
}

void AbcFamilyProductScreen::fillResult() {
    restartRanking();
    const int kind = summaryKind();
    using N = RowNames::Kind;
    // The lookup kind must match the key: material and sales families both come from a column
    // named FAMILIA, so only summaryKind() tells which names apply. The last branch takes sales
    // families and an index outside the options.
    ranking_.fill(grid(), this, mainSql(periodRun_),
                  kind == MaterialFamily ? RowNames::Named{N::MaterialFamily, NameMode::Short}
                  : kind == Product      ? RowNames::Named{N::Item}
                                         : RowNames::Named{N::SalesFamily, NameMode::Short});
}

QString AbcFamilyProductScreen::chartCaption() const {
    static const char* const captions[] = {"ABC Faturamento por Família de Vendas", "ABC Faturamento por Família de Materiais",
                                           "ABC Faturamento por Produto"};
    // Clamping to 0 to 2 makes an index of -1 read the first caption.
    return u8(captions[std::clamp(summaryKind(), 0, 2)]);
}

// ---------------------------------------------------------------------------
QString AbcFamilyProductScreen::printTitle() const {
    // The longest title, that of the material families, is 47 characters with its trailing blank,
    // so it ends right before the period at position 48. The title line also carries the company
    // range, which is why the setup turns the separate filter line off.
    static const char* const titles[] = {"ABC FATURAMENTO POR FAMÍLIA DE VENDAS EM R$ ",
                                         "ABC FATURAMENTO POR FAMÍLIA DE MATERIAIS EM R$ ",
                                         "ABC FATURAMENTO POR PRODUTO EM R$ "};
    // The period of the last query, the company range as the boxes hold it now.
    return Compose({{1, u8(titles[std::clamp(summaryKind(), 0, 2)])},
                    {48, periodRun_.printText(periodOption() == AbcPeriod::CurrentMonth)},
                    {79, u8("- EMPRESA DE: ") + companies_->initial->text() + u8(" ATÉ ") + companies_->final->text()}});
}

} // namespace kpx
