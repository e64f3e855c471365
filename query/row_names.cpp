/*
 * Finds the names that belong to the codes in result rows, asking for many codes in one statement
 * where it can. Cells wait in a Later object until fill() groups them by kind, mode and partner
 * kind, has read() load each group into names_, and writes the cells with what name() returns.
 * name() answers from names_ and falls back to lookup() for a code it does not hold, so a batch
 * that is skipped or fails costs extra statements, not names. read() and name() must build their
 * keys alike: sentCode(), then trailing blanks off.
 */
#include "row_names.h"

#include "database.h"
#include "flexgrid.h"
#include "dialect.h"
#include "lookups.h"
#include "session.h"

namespace kpx {

namespace {

// namesSql() appends the code column and the IN list straight after `from`, so `from` has to end
// in "WHERE " or "AND ".
struct Source {
    QString name;   // the NOME column of the one-code look-up
    QString from;   // its table and the condition besides the code
    QString code;   // its code column
};

// Mode "R" picks the long name column and any other mode the short one. Routes, states, markets,
// zones and items have one name column and ignore the mode.
Source sourceOf(RowNames::Kind kind, const QString& mode, const QString& partnerKind) {
    const QString partnerName = mode == QLatin1String("R") ? QStringLiteral("AEMPR_RAZAO_SOCIAL")
                                                           : QStringLiteral("AEMPR_NOME_ABREV");
    const QString familyName = mode == QLatin1String("R") ? QStringLiteral("DESCFAMILIA") : QStringLiteral("DESCABREVFAM");
    switch (kind) {
    case RowNames::Kind::Partner:
        return {partnerName, " FROM SUPAEMPR WHERE AEMPR_TIPO = " + SqlQuote(partnerKind) + " AND ",
                QStringLiteral("AEMPR_CODIGO")};
    case RowNames::Kind::Representative:
        return {partnerName, QStringLiteral(" FROM SUPAEMPR WHERE AEMPR_TIPO = 'R' AND "), QStringLiteral("AEMPR_CODIGO")};
    case RowNames::Kind::Route:
        return {QStringLiteral("DESCROTAENTREGA"), QStringLiteral(" FROM VIEWROTAENTREGA WHERE "),
                QStringLiteral("ROTAENTREGA")};
    case RowNames::Kind::State:
        return {QStringLiteral("DESCUF"), QStringLiteral(" FROM VIEWUF WHERE "), QStringLiteral("UF")};
    case RowNames::Kind::Market:
        return {QStringLiteral("DESCMERCADO"), QStringLiteral(" FROM VIEWMERCADO WHERE "), QStringLiteral("MERCADO")};
    case RowNames::Kind::Zone:
        return {QStringLiteral("DESCZONAATUACAO"), QStringLiteral(" FROM VIEWZONAATUACAO WHERE "),
                QStringLiteral("ZONAATUACAO")};
    case RowNames::Kind::SalesFamily:
        return {familyName, QStringLiteral(" FROM VIEWDETALHEFVENDAS WHERE "), QStringLiteral("FAMILIA")};
    case RowNames::Kind::MaterialFamily:
        return {familyName, QStringLiteral(" FROM VIEWDETALHEFMAT WHERE "), QStringLiteral("FAMILIA")};
    case RowNames::Kind::Item:
        return {QStringLiteral("DESCITEM"), QStringLiteral(" FROM VIEWDETALHEITEM WHERE "), QStringLiteral("COD_ITEM")};
    }
    // The switch has no default label, so a compiler that warns of unhandled enumerators points
    // here when a Kind is added; lookup() needs the same new case.
    return {};
}

// The code as the one-code look-up sends it.
QString sentCode(RowNames::Kind kind, const QString& code) {
    // Representatives lose blanks at both ends, so " 7 " is sent as "7"; for other kinds a leading
    // blank stays part of the code and of its key.
    return kind == RowNames::Kind::Representative ? code.trimmed() : code;
}

} // namespace

// The tabs keep the parts apart: mode "A" with partner kind "BC" must not share a key with mode
// "AB" and "C".
QString RowNames::id(Kind kind, const QString& mode, const QString& partnerKind) {
    return QString::number(int(kind)) + QLatin1Char('\t') + mode + QLatin1Char('\t') + partnerKind;
}

// Needs at least one code, since the IN list would otherwise be empty; read() calls it just for
// non-empty parts. States SP and RJ end in UF IN ('SP','RJ').
QString RowNames::namesSql(Kind kind, const QStringList& codes, const QString& mode, const QString& partnerKind) {
    const Source s = sourceOf(kind, mode, partnerKind);
    QString list;
    list.reserve(codes.size() * 10);
    for (const QString& c : codes) {
        if (!list.isEmpty()) list += QLatin1Char(',');
        list += SqlQuote(sentCode(kind, c));
    }
    return " SELECT " + s.code + " AS CODIGO, " + s.name + " AS NOME " + s.from + s.code + " IN (" + list +
           ") ORDER BY 1, 2 ";
}

QString RowNames::lookup(Kind kind, const QString& code, const QString& mode, const QString& partnerKind) {
    switch (kind) {
    case Kind::Partner: return GetPartnerName(partnerKind, code, mode);
    case Kind::Representative: return GetRepresentativeName(code, mode);
    case Kind::Route: return GetRouteName(code);
    case Kind::State: return GetStateName(code);
    case Kind::Market: return GetMarketName(code);
    case Kind::Zone: return GetZoneName(code);
    case Kind::SalesFamily: return GetSalesFamilyName(code, mode);
    case Kind::MaterialFamily: return GetMaterialFamilyName(code, mode);
    case Kind::Item: return GetItemName(code);
    }
    return QString();
}

// Codes without a row are stored too, with what the list returns for them, so name() does not ask
// for them again.
void RowNames::read(Kind kind, const QStringList& codes, const QString& mode, const QString& partnerKind) {
    // A customer group is named by the first partner of its CNPJ root:
    // no code to list, so it is looked up one by one.
    if (kind == Kind::Partner && mode == QLatin1String("AC")) return;
    // The reference is held to the end of the routine, so nothing in between may add a group to
    // names_.
    QHash<QString, QString>& known = names_[id(kind, mode, partnerKind)];
    QStringList wanted;
    QSet<QString> seen;
    for (const QString& c : codes) {
        const QString k = TrimTrailingBlanks(sentCode(kind, c));
        // Duplicates are judged by the trimmed key: "A", "A " and "A" put one code in the
        // statement.
        if (known.contains(k) || seen.contains(k)) continue;
        seen.insert(k);
        wanted << c;
    }
    // With 100 codes per statement, 250 wanted codes go out as 100, 100 and 50; none wanted means
    // no statement.
    for (qsizetype at = 0; at < wanted.size(); at += kCodesPerStatement) {
        const QStringList part = wanted.mid(at, kCodesPerStatement);
        NameList list;
        if (!list.read(namesSql(kind, part, mode, partnerKind))) return;  // looked up one by one when asked
        for (const QString& c : part) known.insert(TrimTrailingBlanks(sentCode(kind, c)), list.name(sentCode(kind, c)));
    }
}

QString RowNames::name(Kind kind, const QString& code, const QString& mode, const QString& partnerKind) {
    QHash<QString, QString>& known = names_[id(kind, mode, partnerKind)];
    const QString k = TrimTrailingBlanks(sentCode(kind, code));
    auto it = known.constFind(k);
    if (it != known.constEnd()) return *it;
    // The answer is kept even when it is empty, so a code is looked up once in the life of the
    // object.
    return *known.insert(k, lookup(kind, code, mode, partnerKind));
}

// Nothing is read yet. Whatever `write` refers to must still exist when fill() calls it.
void RowNames::Later::add(Kind kind, const QString& code, const QString& mode, const QString& partnerKind,
                          std::function<void(const QString&)> write) {
    cells_.push_back({kind, code, mode, partnerKind, std::move(write)});
}

void RowNames::Later::fill(RowNames& names) {
    QHash<QString, QStringList> codes;  // by kind id
    // Points into cells_, which therefore must not change before the final clear(); a `write`
    // function may not add to this same Later.
    QHash<QString, const Cell*> kinds;
    for (const Cell& c : cells_) {
        const QString k = id(c.kind, c.mode, c.partnerKind);
        codes[k] << c.code;
        // A later cell replaces an earlier one of its group; either serves, as they share kind,
        // mode and partner kind.
        kinds.insert(k, &c);
    }
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        names.read(it.value()->kind, codes.value(it.key()), it.value()->mode, it.value()->partnerKind);
    for (const Cell& c : cells_) c.write(names.name(c.kind, c.code, c.mode, c.partnerKind));
    cells_.clear();
}

// The `write` functions may move the grid's current cell, so row and column are saved first and
// put back afterwards. The names are cached for this one call.
void WriteLaterNames(RowNames::Later& later, FlexGrid* g) {
    const int row = g->row(), col = g->col();
    RowNames names;
    later.fill(names);
    g->setRow(row);
    g->setCol(col);
}

} // namespace kpx
