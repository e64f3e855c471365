#pragma once
// The WHERE conditions a screen builds from its filters, written one way:
// each condition after " WHERE " (the first) or "  AND  " (the others). A
// statement keeps its words, their order and values; its blanks are free
// (the engines ignore them), so one routine writes a condition that
// statements once padded differently. Typed values go in through the data layer's one quoting routine: a
// range's from() and to() are already escaped, any other value is escaped
// here.
//
//   QString where = SqlConditions()
//                       .range(v + "EMPRESA  ", companies_)
//                       .value(v + "ANO       =", year)
//                       .is(v + "EMPRESA   = PERMISSAOV.CODIGOEMP");
//
// A statement whose WHERE is already open (a join written by hand) goes on
// with SqlConditions(SqlConditions::And); conditions handed to a routine
// that writes the WHERE itself (OrderListSql) start with
// SqlConditions(SqlConditions::Bare).
#include <QString>
#include <initializer_list>

namespace kpx {

class CodeRange;

class SqlConditions {
public:
    // How the first condition starts: " WHERE ", "  AND  ", or with nothing.
    enum Start { Where, And, Bare };
    explicit SqlConditions(Start start = Where) : start_(start) {}

    // `column` >= the ranges' first values and <= their last ones; several
    // ranges read one after the other as one value (a partner's kind and code).
    SqlConditions& range(const QString& column, std::initializer_list<const CodeRange*> ranges);
    SqlConditions& range(const QString& column, const CodeRange* r) { return range(column, {r}); }
    // `comparison` (a column and its operator) and `value`, quoted.
    SqlConditions& value(const QString& comparison, const QString& value);
    // A condition with no typed value.
    SqlConditions& is(const QString& condition);
    // `companyColumn` one of the companies the signed-in user (or `user`,
    // for a reader that does not touch the session) may see (PERMISSAOV in
    // the FROM list).
    SqlConditions& permitted(const QString& companyColumn);
    SqlConditions& permitted(const QString& companyColumn, const QString& user);
    operator QString() const { return text_; }

private:
    QString next() const;
    Start start_ = Where;
    QString text_;
};

} // namespace kpx
