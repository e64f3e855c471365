/*
 * Builds the specs for choosing between sales and material families, and answers captions, pick
 * lists and names from the option's current index. bind stores the addresses of the option group
 * and the family boxes, so both must live as long as this object uses them. The pick lists ask for
 * the kind only when they are called, which allows following() to be given a kind that is not
 * bound yet.
 */
#include "family_kind.h"

#include <QLabel>

#include "lookups.h"
#include "text.h"

namespace kpx {

OptionSpec FamilyKind::optionSpec(const QString& focusAfter) {
    OptionSpec s;
    s.name = QStringLiteral("OptTipoFamilia");
    s.frame = u8("Família");
    s.captions = {QStringLiteral("de Vendas"), QStringLiteral("de Materiais")};
    s.defaultIndex = Sales;
    s.hints = {u8("Selecione uma opção para consulta."), u8("Selecione uma opção para consulta.")};
    s.focusAfter = focusAfter;
    return s;
}

CodeRangeSpec FamilyKind::rangeSpec() {
    CodeRangeSpec s;
    s.stem = QStringLiteral("Familia");
    s.caption = u8("Família de Vendas");
    s.initialDefault = QString();
    s.finalDefault = QStringLiteral("ZZZZZZZZZZ");
    s.width = 10;
    s.initialHint = u8("Informe o Código da Família inicial. F2 - Consulta Famílias.");
    s.finalHint = u8("Informe o Código da Família final. F2 - Consulta Famílias.");
    s.rangeMessage = u8("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija");
    s.focusFinalOnError = true;
    return s;
}

CodeRangeSpec FamilyKind::following(const FamilyKind* kind, CodeRangeSpec families) {
    // Both callbacks keep the raw pointer, so `kind` must outlive the range that receives this
    // spec.
    families.pickTitle = [kind] { return kind->pickTitle(); };
    families.pickSql = [kind] { return kind->pickSql(); };
    return families;
}

void FamilyKind::bind(OptionGroup& option, CodeRange& families) {
    option_ = &option;
    families_ = &families;
    if (families.label) families.label->setObjectName(QStringLiteral("lblFamilia"));
    // The earlier handler is copied out before the assignment below replaces it.
    auto then = option.spec.onChoice;
    option.spec.onChoice = [this, then](int i) {
        follow();
        if (then) then(i);
    };
    // Sets the caption for the option already selected, without waiting for a choice.
    follow();
}

// Before bind the kind counts as sales, so pick() gives its sales text.
int FamilyKind::index() const { return option_ ? option_->index() : Sales; }

QString FamilyKind::caption() const { return pick(u8("Família de Vendas"), u8("Família de Materiais")); }

QString FamilyKind::pickTitle() const {
    return pick(u8("Selecione uma Família de Vendas"), u8("Selecione uma Família de Materiais"));
}

QString FamilyKind::pickSql() const {
    // DISTINCT works on code and description together, so a code with two descriptions is listed
    // twice.
    return QStringLiteral(" SELECT DISTINCT FAMILIA AS CODIGO, DESCFAMILIA AS NOME ") +
           pick(QStringLiteral(" FROM VIEWDETALHEFVENDAS "), QStringLiteral(" FROM VIEWDETALHEFMAT ")) +
           QStringLiteral(" ORDER BY 1 ");
}

QString FamilyKind::familyName(const QString& family, NameMode mode) const {
    return material() ? GetMaterialFamilyName(family, mode) : GetSalesFamilyName(family, mode);
}

void FamilyKind::follow() {
    if (!families_) return;
    if (families_->label) families_->label->setText(caption());
}

} // namespace kpx
