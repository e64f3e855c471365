#include "freight_conditions.h"

#include "database.h"
#include "dialect.h"
#include "session.h"
#include "sql_conditions.h"

namespace kpx {

namespace {
// One part of a group's key, its length first so that no text of one part
// can read as the start of the next.
void appendPart(QString& key, const QString& part) {
    const QString p = TrimTrailingBlanks(part);
    key += QChar(char16_t(p.size()));
    key += p;
}
// The alias of a grouped statement's n-th key column (literals: a read
// finds them again by their address).
const QString& keyAlias(int i) {
    static const QString aliases[] = {QStringLiteral("xChave0"), QStringLiteral("xChave1"), QStringLiteral("xChave2"),
                                      QStringLiteral("xChave3"), QStringLiteral("xChave4")};
    return aliases[i];
}

// A row's invoices (`row`) or, without one, every row's at once: the
// grouping's dimensions then carry no condition and are left to the
// caller's GROUP BY.
QString conditions(const QString& view, int grouping, const FreightRow* row, const FreightFilters& f) {
    const QString v = view + QLatin1Char('.');
    const std::vector<FreightDim>& dims = FreightGroupingKeys(grouping);
    auto fixedKey = [&](FreightDim d, QString* key) {
        for (size_t i = 0; i < dims.size(); ++i)
            if (dims[i] == d) {
                if (row) *key = row->keys[i];
                return true;
            }
        return false;
    };
    SqlConditions c;
    auto dimension = [&](FreightDim d, const QString& column, std::initializer_list<const CodeRange*> ranges) {
        QString key;
        if (!fixedKey(d, &key)) {
            c.range(column + QLatin1Char(' '), ranges);
        } else if (row) {
            // A customer key is its kind and code together: each compared
            // on its own column, so that the code's index serves.
            if (d == FreightDim::Customer)
                c.value(v + "TIPOCLI =", key.left(1)).value(v + "CLIENTE =", key.mid(1));
            else
                c.value(column + " =", key);
        }
    };
    c.range(v + "EMPRESA ", f.companies);
    // A row's month lies in the period, so the period holds every month a
    // row can fix.
    if (row && !row->month.trimmed().isEmpty())
        c.value(v + "ANOMES   =", row->month);
    else
        c.value(v + "ANOMES  >=", f.monthFrom).value(v + "ANOMES  <=", f.monthTo);
    dimension(FreightDim::State, v + "UF", {f.states});
    dimension(FreightDim::Customer, v + "TIPOCLI" + SqlConcat() + v + "CLIENTE", {f.customerKinds, f.customerCodes});
    dimension(FreightDim::Representative, v + "REPRESENTANTE", {f.reps});
    dimension(FreightDim::Route, v + "ROTA", {f.routes});
    return c.permitted(v + "EMPRESA");
}
} // namespace

const std::vector<FreightDim>& FreightGroupingKeys(int grouping) {
    using D = FreightDim;
    static const std::vector<FreightDim> keys[12] = {
        {D::State},           {D::Customer},       {D::Representative},      {D::Route},
        {D::State, D::Customer}, {D::State, D::Representative}, {D::State, D::Route}, {D::Route, D::State},
        {D::Route, D::Customer}, {D::Route, D::Representative}, {D::State, D::Route, D::Customer},
        {D::Route, D::State, D::Customer}};
    static const std::vector<FreightDim> none;
    return grouping >= 0 && grouping < 12 ? keys[grouping] : none;
}

QString FreightRowConditions(const QString& view, const FreightRow& row, const FreightFilters& f) {
    return conditions(view, row.grouping, &row, f);
}

namespace {
QStringList groupColumns(const QString& view, int grouping, bool perMonth) {
    const QString v = view + QLatin1Char('.');
    QStringList columns;
    for (FreightDim d : FreightGroupingKeys(grouping)) switch (d) {
        case FreightDim::State: columns << v + "UF"; break;
        case FreightDim::Customer: columns << v + "TIPOCLI" << v + "CLIENTE"; break;
        case FreightDim::Representative: columns << v + "REPRESENTANTE"; break;
        case FreightDim::Route: columns << v + "ROTA"; break;
        }
    if (perMonth) columns << v + "ANOMES";
    return columns;
}
} // namespace

int FreightGroupKeyCount(int grouping, bool perMonth) { return int(groupColumns(QString(), grouping, perMonth).size()); }

QString FreightGroupedSql(const QString& view, int grouping, bool perMonth, const QString& figures,
                          const FreightFilters& f, const QString& extra) {
    QStringList keys = groupColumns(view, grouping, perMonth);
    QString select = QStringLiteral(" SELECT ");
    for (int i = 0; i < keys.size(); ++i) select += keys[i] + " AS " + keyAlias(i) + ", ";
    if (!extra.isEmpty()) keys << extra;
    QString sql = select + figures + " FROM " + view + ", PERMISSAOV " + conditions(view, grouping, nullptr, f);
    if (!keys.isEmpty()) sql += " GROUP BY " + keys.join(QStringLiteral(", "));
    if (!extra.isEmpty()) sql += " ORDER BY " + keys.join(QStringLiteral(", "));
    return sql + QLatin1Char(' ');
}

bool FreightGroupKey(const Recordset& rs, int columns, QString* key) {
    key->clear();
    for (int i = 0; i < columns; ++i) {
        if (rs.isNull(keyAlias(i))) return false;
        appendPart(*key, rs.text(i));
    }
    return true;
}

QString FreightRowKey(const FreightRow& row) {
    QString key;
    const std::vector<FreightDim>& dims = FreightGroupingKeys(row.grouping);
    for (size_t i = 0; i < dims.size(); ++i) {
        if (dims[i] == FreightDim::Customer) {
            appendPart(key, row.keys[i].left(1));
            appendPart(key, row.keys[i].mid(1));
        } else {
            appendPart(key, row.keys[i]);
        }
    }
    if (!row.month.isEmpty()) appendPart(key, row.month);
    return key;
}

} // namespace kpx
