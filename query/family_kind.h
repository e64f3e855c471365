#pragma once
// The family kind of the family and product screens: sales families ("de
// Vendas") or material families ("de Materiais"), chosen in the option
// group "OptTipoFamilia" of the frame "Família". The caption "lblFamilia" of
// the family boxes and their pick lists follow the choice; the lists hold
// every family (families belong to the group, not to a company).
//
//   kind_.bind(addOptions(FamilyKind::optionSpec()), addCodeRange(FamilyKind::following(&kind_)));
//   ... kind_.pick(QStringLiteral("VIEWPVGFAMILIAITEM"), QStringLiteral("VIEWPVGCOMCITEM")) ...
#include <QString>

#include "query_filters.h"
#include "row_names.h"

namespace kpx {

class FamilyKind {
public:
    enum { Sales = 0, Material = 1 };

    // "OptTipoFamilia": (0) "de Vendas", (1) "de Materiais"; without a
    // result on screen a click sends the focus to `focusAfter`.
    static OptionSpec optionSpec(const QString& focusAfter = QStringLiteral("txtFamiliaInicial"));
    // The family boxes "txtFamiliaInicial" / "txtFamiliaFinal": 10
    // characters, "" to "ZZZZZZZZZZ", their hints and range message.
    static CodeRangeSpec rangeSpec();
    // `families` whose pick list (title and statement) is the one of the
    // kind chosen in `kind` when the list opens; `kind` is only read then.
    static CodeRangeSpec following(const FamilyKind* kind, CodeRangeSpec families = rangeSpec());

    // Ties the option to the family boxes: the caption (named "lblFamilia")
    // follows every choice; an onChoice already in the option's spec still
    // runs after.
    void bind(OptionGroup& option, CodeRange& families);

    int index() const;
    bool material() const { return index() == Material; }
    // `sales` while sales families are chosen, else `material`.
    QString pick(const QString& sales, const QString& material) const { return this->material() ? material : sales; }

    // "Família de Vendas" / "Família de Materiais".
    QString caption() const;
    // The family pick list of the kind chosen.
    QString pickTitle() const;
    QString pickSql() const;
    // The receipts' kind of SumReceivedQty: "VN" or "MT".
    QString receiptKind() const { return pick(QStringLiteral("VN"), QStringLiteral("MT")); }
    // The first letter of the suite's family-kind codes: "V" or "M".
    QString letter() const { return pick(QStringLiteral("V"), QStringLiteral("M")); }
    // The family's description by the kind chosen (the full one or the
    // abbreviated one).
    QString familyName(const QString& family, NameMode mode) const;
    // The same kind of name, for rows named as a set once every row is in.
    RowNames::Named familyNamed(NameMode mode) const {
        return {material() ? RowNames::Kind::MaterialFamily : RowNames::Kind::SalesFamily, mode, QString()};
    }

    OptionGroup* option() const { return option_; }
    CodeRange* families() const { return families_; }

private:
    void follow();
    OptionGroup* option_ = nullptr;
    CodeRange* families_ = nullptr;
};

} // namespace kpx
