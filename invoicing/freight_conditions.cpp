#include "freight_conditions.h"

#include "database.h"
#include "dialect.h"

namespace kpx {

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
    const QString v = view + QLatin1Char('.');
    auto fixedKey = [&](FreightDim d, QString* key) {
        const std::vector<FreightDim>& dims = FreightGroupingKeys(row.grouping);
        for (size_t i = 0; i < dims.size(); ++i)
            if (dims[i] == d) {
                *key = row.keys[i];
                return true;
            }
        return false;
    };
    auto dimension = [&](FreightDim d, const QString& column, const QString& from, const QString& to) {
        QString key;
        // A customer key is its kind and code together: each compared on
        // its own column, so that the code's index serves.
        if (d == FreightDim::Customer && fixedKey(d, &key))
            return QStringLiteral("  AND  ") + v + "TIPOCLI = '" + SqlEscape(key.left(1)) + "' " + "  AND  " + v +
                   "CLIENTE = '" + SqlEscape(key.mid(1)) + "' ";
        if (fixedKey(d, &key)) return QStringLiteral("  AND  ") + column + " = '" + SqlEscape(key) + "' ";
        return QStringLiteral("  AND  ") + column + " >= '" + from + "' " + "  AND  " + column + " <= '" + to + "' ";
    };
    QString sql = QStringLiteral(" WHERE ") + v + "EMPRESA >= '" + f.companyFrom + "' " + "  AND  " + v + "EMPRESA <= '" +
                  f.companyTo + "' ";
    if (!row.month.trimmed().isEmpty())
        sql += "  AND  " + v + "ANOMES   = '" + SqlEscape(row.month) + "' ";
    else
        sql += "  AND  " + v + "ANOMES  >= '" + f.monthFrom + "' " + "  AND  " + v + "ANOMES  <= '" + f.monthTo + "' ";
    sql += dimension(FreightDim::State, v + "UF", f.stateFrom, f.stateTo);
    sql += dimension(FreightDim::Customer, v + "TIPOCLI" + SqlConcat() + v + "CLIENTE", f.customerFrom, f.customerTo);
    sql += dimension(FreightDim::Representative, v + "REPRESENTANTE", f.repFrom, f.repTo);
    sql += dimension(FreightDim::Route, v + "ROTA", f.routeFrom, f.routeTo);
    return sql + "  AND  " + v + "EMPRESA    = PERMISSAOV.CODIGOEMP " + "  AND  PERMISSAOV.MATRICULA    = '" + f.user + "' ";
}

} // namespace kpx
