/*
 * Turns what a query screen's filter boxes hold into the text that SQL conditions, titles and pick
 * lists take, and prepares the specs of the common company and month ranges. The boxes stay the
 * only store of the typed values: each accessor reads its widget again on every call, so a result
 * changes as the user types. Dates and months are cut by position out of mask values with the day
 * or month first and rebuilt year first, so that their text order is also their date order.
 * Nothing here shows a message or moves the focus.
 */
#include "query_filters.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "dialect.h"
#include "lookups.h"
#include "maskedit.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

// Blanks the quotes first, then fits the width, so the result has exactly `width` characters. With
// width 5, " 7" gives "00007" under zeroFill, while "AB" otherwise gives "AB" and three blanks.
// Width 0 neither trims nor pads.
QString CodeRange::cleaned(const QLineEdit* box) const {
    QString t = box->text();
    StripQuotes(t);
    const int width = spec.width;
    if (width > 0 && spec.zeroFill) t = ZeroFill(t.trimmed(), width);
    else if (width > 0) t = t.leftJustified(width, QLatin1Char(' '), true);
    return t;
}

QDate DateOfDigits(const QString& digits) {
    if (digits.size() != 8) return {};
    // toInt would accept signs and surrounding blanks, so every character must be a plain digit
    // before the slices are converted.
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return {};
    // A year such as 0027 is a typing slip, never a period the suite holds.
    const int year = digits.mid(4, 4).toInt();
    if (year < kFirstYear) return {};
    // QDate itself rejects impossible days: "31022024" gives an invalid date, which the caller has
    // to test for.
    return QDate(year, digits.mid(2, 2).toInt(), digits.left(2).toInt());
}

// Moves slices without checking them: "05032024" becomes "20240305", and an empty text stays
// empty.
QString YyyyMmDd(const QString& ddmmyyyy) { return ddmmyyyy.mid(4, 4) + ddmmyyyy.mid(2, 2) + ddmmyyyy.left(2); }

QString DdMmYyyy(const QString& yyyymmdd) { return yyyymmdd.mid(6, 2) + yyyymmdd.mid(4, 2) + yyyymmdd.left(4); }

QDate TypedDate(const QString& value) {
    QString v = value.trimmed();
    // Expands the year in place, so the length test has to come after it. Unlike DateOfDigits, no
    // kFirstYear limit applies here.
    ExpandDateYear(v);
    if (v.size() != 8) return QDate();
    return QDate::fromString(v, QStringLiteral("ddMMyyyy"));
}

// Escaping comes last, so the width counts typed characters and not those that escaping adds.
EscapedValue CodeRange::from() const { return EscapedValue(SqlEscape(cleaned(initial))); }
EscapedValue CodeRange::to() const { return EscapedValue(SqlEscape(cleaned(final))); }
// Compares the raw box texts character by character, neither as numbers nor through cleaned().
bool CodeRange::inOrder() const {
    const CodeRange* k = spec.keyPrefix;
    if (!k) return initial->text() <= final->text();
    return k->initial->text() + initial->text() <= k->final->text() + final->text();
}
QString CodeRange::fromText() const { return initial->text(); }
QString CodeRange::toText() const { return final->text(); }

QString DateRange::start() const { return YyyyMmDd(initial->value()); }
QString DateRange::end() const { return YyyyMmDd(final->value()); }
bool DateRange::initialBlank() const { return initial->digits().isEmpty(); }
bool DateRange::finalBlank() const { return final->digits().isEmpty(); }
QString DateRange::startShown() const { return initial->text(); }
QString DateRange::endShown() const { return final->text(); }
// The value is MMYYYY: "032024" gives "2024" and then "03".
QString DateRange::startMonth() const { const QString v = initial->value(); return v.mid(2, 4) + v.left(2); }
QString DateRange::endMonth() const { const QString v = final->value(); return v.mid(2, 4) + v.left(2); }

QList<PartnerKind> TickedKinds(F2Search search) {
    // Without a default branch, compilers that check enum switches can point out a search added
    // later.
    switch (search) {
    case F2Search::Customers: return {PartnerKind::Customer};
    case F2Search::Representatives: return {PartnerKind::Representative};
    case F2Search::PickList:
    case F2Search::Partners: break;
    }
    return {};
}

// The pick statement is fixed text built during this call, not at each F2, so it keeps the
// permission condition as it stood then.
CodeRangeSpec CompanyRangeSpec(int width) {
    return {.stem = QStringLiteral("Empresa"),
            .caption = QStringLiteral("Empresa"),
            .initialDefault = QStringLiteral("00"),
            .finalDefault = QStringLiteral("99"),
            .width = width,
            .initialHint = u8("Informe o código da empresa Inicial. F2 - Consulta códigos de Empresas."),
            .finalHint = u8("Informe o código da empresa Final. F2 - Consulta códigos de Empresas."),
            .rangeMessage = u8("Empresa inicial deve ser menor ou igual a final."),
            .pickTitle = u8("Selecione um código de Empresa"),
            .pickSql =  // Only the companies the user may see.
            u8(" SELECT DISTINCT EMPRESA AS CODIGO, NOMEABREV AS NOME  FROM VIEWEMPRESAS, PERMISSAOV ") +
            SqlConditions().permitted(QStringLiteral("VIEWEMPRESAS.EMPRESA")) + " ORDER BY 1 ",
            .guardWhileRunning = true};
}

int OptionGroup::checked() const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return int(i);
    return -1;
}

// An index outside the buttons falls back to defaultIndex, which is used unchecked and so must
// name an existing button.
void OptionGroup::set(int i) {
    if (i < 0 || i >= int(buttons.size())) i = spec.defaultIndex;
    // With its signals blocked the button does not report the change, so the index and the
    // callback are handled by hand below. The earlier blocking state is put back, not simply
    // cleared.
    const bool was = buttons[size_t(i)]->blockSignals(true);
    buttons[size_t(i)]->setChecked(true);
    buttons[size_t(i)]->blockSignals(was);
    // Recorded before onChoice runs, so a callback that reads index() sees the new choice.
    index_ = i;
    if (spec.onChoice) spec.onChoice(i);
}

// With neither box ticked the answer is "E", the same as with `done` alone.
QString StatusBoxes::code() const {
    if (open->isChecked() && done->isChecked()) return QStringLiteral("T");
    return open->isChecked() ? QStringLiteral("A") : QStringLiteral("E");
}
QString StatusBoxes::drillKey() const { return QStringLiteral("PV") + code(); }
QString StatusBoxes::titleSuffix() const {
    const QString c = code();
    if (c == QLatin1String("A")) return u8(" - EM ABERTO");
    if (c == QLatin1String("E")) return u8(" - CONCLUÍDO");
    return u8(" - EM ABERTO E CONCLUÍDO");
}

// Blanks are kept and count towards the five characters; the text is not SQL-escaped here.
QString CurrencyBox::code() const {
    QString t = box->text();
    StripQuotes(t);
    return t.leftJustified(5, QLatin1Char(' '), true);
}

QString YearBox::year() const { return box->value().trimmed(); }

QString MonthBox::month() const { const QString v = box->value(); return v.mid(2, 4) + v.left(2); }
QString MonthBox::shown() const { return box->text(); }

// A month stored as '202403' is listed as "2024/03"; with the year first and two-digit months, the
// descending text order puts the newest first. `condition` enters the statement as it is given.
QString MonthPickSql(const QString& view, const QString& monthColumn, const QString& companyColumn,
                     const QString& condition) {
    const QString sub = SqlSubstr(), cat = SqlConcat();
    const QString m = view + QLatin1Char('.') + monthColumn;
    QString sql = QStringLiteral(" SELECT DISTINCT ") + sub + QLatin1Char('(') + m + QStringLiteral(",1,4) ") + cat +
                  QStringLiteral(" '/' ") + cat + QLatin1Char(' ') + sub + QLatin1Char('(') + m +
                  QStringLiteral(",5,2) AS CODIGO, ' ' AS NOME  FROM ") + view;
    SqlConditions c;
    if (!condition.isEmpty()) c.is(condition);
    // PERMISSAOV joins the FROM list only together with the condition that ties it to the company;
    // alone it would pair every row of the view with every permission row.
    if (!companyColumn.isEmpty()) {
        sql += QStringLiteral(", PERMISSAOV ");
        c.permitted(view + QLatin1Char('.') + companyColumn);
    }
    return sql + c + QStringLiteral(" ORDER BY 1 DESC ");
}

// `pickSql` is copied in whichever form it has, so one given as a function is still evaluated each
// time its text is asked for.
DateRangeSpec MonthRangeSpec(const QString& caption, const QString& until, const PickSql& pickSql,
                             const QString& pickTitle) {
    DateRangeSpec months;
    months.caption = caption;
    if (!until.isEmpty()) months.untilCaption = until;
    months.months = true;
    months.initialHint = [] { return QString::fromUtf8("Informe o período inicial (mês/ano). F2 - Consulta período"); };
    months.finalHint = [] { return QString::fromUtf8("Informe o período final (mês/ano). F2 - Consulta período"); };
    months.pickTitle = pickTitle;
    months.pickSql = pickSql;
    return months;
}

DateRangeSpec ComparedMonthsSpec(const PickSql& pickSql) {
    DateRangeSpec months = MonthRangeSpec(QString::fromUtf8("Mês a Consultar"), QString::fromUtf8("Mês a Comparar"), pickSql,
                                          QString::fromUtf8("Selecione um período a consultar"));
    // Enter on 12/2023 proposes 01/2024, which also meets the strictly later rule.
    months.followingMonth = true;
    months.strictlyLater = true;
    months.orderMessage = QString::fromUtf8("Período de comparação deve ser maior ao período de consulta.");
    // Replaces the initial and final period hints that MonthRangeSpec has just set.
    months.initialHint = [] { return QString::fromUtf8("Informe o período (mês/ano). F2 - Consulta período"); };
    months.finalHint = [] { return QString::fromUtf8("Informe o período a comparar (mês/ano). F2 - Consulta período"); };
    return months;
}

} // namespace kpx
