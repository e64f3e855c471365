/*
 * Turns codes into names in bulk: codes of one kind go into an IN list, the rows that come back
 * fill a cache keyed by kind, mode and partner kind, and a code missing there falls through to its
 * single look-up, whose answer is cached too. On top sits a deferred writer, which records cells
 * and callbacks while rows are filled, then reads the codes kind by kind and runs the writes.
 * Writers must be registered before the cells that cite them, and the final pass empties the
 * recorder, so each fill starts from nothing.
 */
#include "row_names.h"

#include "database.h"
#include "flexgrid.h"
#include "dialect.h"
#include "errors.h"
#include "lookups.h"
#include "session.h"

#include <QMap>

#include <cstdint>
#include <stdexcept>

namespace kpx {

namespace {

// Pieces that namesSql joins as SELECT code, name, from, code IN (...). The from part therefore
// has to end in "WHERE " or "AND ", ready for the code column to follow directly.
struct Source {
    QString name;   // the NOME column of the one-code look-up
    QString from;   // its table and the condition besides the code
    QString code;   // its code column
};

// Any mode other than Full picks the abbreviated column. Partners in CnpjRoot mode do not get
// here, because namesSql sends them to groupNamesSql first.
Source sourceOf(RowNames::Kind kind, NameMode mode, const QString& partnerKind) {
    const QString partnerName = mode == NameMode::Full ? QStringLiteral("AEMPR_RAZAO_SOCIAL")
                                                           : QStringLiteral("AEMPR_NOME_ABREV");
    const QString familyName = mode == NameMode::Full ? QStringLiteral("DESCFAMILIA") : QStringLiteral("DESCABREVFAM");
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
    case RowNames::Kind::Region:
        return {QStringLiteral("DESCREGIAO"), QStringLiteral(" FROM VIEWREGIAO WHERE "), QStringLiteral("REGIAO")};
    case RowNames::Kind::Destination:
        return {QStringLiteral("DESCDESTINO"), QStringLiteral(" FROM VIEWDESTINO WHERE "), QStringLiteral("DESTINO")};
    case RowNames::Kind::Company:
        return {mode == NameMode::Full ? QStringLiteral("NOME") : QStringLiteral("NOMEABREV"),
                QStringLiteral(" FROM VIEWEMPRESAS WHERE "), QStringLiteral("EMPRESA")};
    case RowNames::Kind::InvoiceType:
        return {QStringLiteral("DESCTipoNota"), QStringLiteral(" FROM VIEWTipoNota WHERE "),
                QStringLiteral("TipoNota")};
    case RowNames::Kind::Status:
        return {QStringLiteral("DESCSTATUS"), QStringLiteral(" FROM VIEWSTATUSEMP WHERE "), QStringLiteral("STATUS")};
    }
    return {};
}

// The code as the one-code look-up sends it.
QString sentCode(RowNames::Kind kind, const QString& code) {
    if (kind == RowNames::Kind::Region) return PadRight(code, 15).left(15);  // blank-padded and cut to the column
    // A company code "5" is sent as "5 ", while keyOf trims it back to "5". Codes longer than two
    // characters are cut, so those sharing their first two share one name.
    if (kind == RowNames::Kind::Company) return PadRight(code, 2).left(2);
    return kind == RowNames::Kind::Representative ? code.trimmed() : code;
}

// Both conditions count: a representative asked for in CnpjRoot mode is still named by its own
// code.
bool isGroup(RowNames::Kind kind, NameMode mode) {
    return kind == RowNames::Kind::Partner && mode == NameMode::CnpjRoot;
}

// A code's key among the names read: without trailing blanks, which the
// look-ups ignore, but for a customer group's, whose look-up keeps them.
QString keyOf(RowNames::Kind kind, NameMode mode, const QString& code) {
    // Going through sentCode first makes spellings that are sent alike share one entry: region
    // "01" and "01   " both become 15 characters and then the key "01".
    return isGroup(kind, mode) ? code : TrimTrailingBlanks(sentCode(kind, code));
}

} // namespace

namespace {
// A customer group's code is the CNPJ root its partners' AEMPR_CGC holds
// after a leading "0": the one-code look-up finds them with LIKE
// '0<code>%', where "%" and "_" in the code match any text. Such a code,
// one with trailing blanks (which LIKE keeps), and an empty one are left
// to that look-up.
bool groupCodeListable(const QString& code) {
    return !code.isEmpty() && !code.contains(QLatin1Char('%')) && !code.contains(QLatin1Char('_')) &&
           TrimTrailingBlanks(code).size() == code.size();
}

// The group names of `codes`: for each length of code, the partners whose
// AEMPR_CGC starts with "0" and one of the codes of that length, each with
// its code; ordered by code, then name, as the look-up of one code orders
// its partners by name.
QString groupNamesSql(const QStringList& codes, NameMode mode, const QString& partnerKind) {
    const QString name = mode == NameMode::Full ? QStringLiteral("AEMPR_RAZAO_SOCIAL") : QStringLiteral("AEMPR_NOME_ABREV");
    QMap<qsizetype, QString> lists;  // by length
    for (const QString& c : codes) {
        // Codes are split by length because each SELECT cuts AEMPR_CGC to one fixed length before
        // comparing it.
        QString& list = lists[c.size()];
        if (!list.isEmpty()) list += QLatin1Char(',');
        list += SqlQuote(QLatin1Char('0') + c);
    }
    QString sql;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (!sql.isEmpty()) sql += QStringLiteral(" UNION ALL ");
        const QString n = QString::number(it.key());
        // For the code "12345678" the length is 8: characters 1 to 9 of AEMPR_CGC are compared
        // with '012345678', and characters 2 to 9 come back as CODIGO, which is the code without
        // its leading "0".
        sql += " SELECT " + SqlSubstr() + "(AEMPR_CGC, 2, " + n + ") AS CODIGO, " + name + " AS NOME FROM SUPAEMPR WHERE AEMPR_TIPO = " +
               SqlQuote(partnerKind) + " AND " + SqlSubstr() + "(AEMPR_CGC, 1, " + QString::number(it.key() + 1) + ") IN (" +
               it.value() + ")";
    }
    // The ordering covers the whole union, so the branches need none of their own. At least one
    // code is required, or the text would be an ORDER BY with no SELECT; read() builds statements
    // from non-empty parts.
    return sql + " ORDER BY 1, 2 ";
}
} // namespace

// The partner kind goes last, behind two plain numbers, so no two combinations can give the same
// id. Mode is part of it even for kinds that ignore mode, so a name must be asked for with the
// mode and partner kind it was read with, or it is looked up again.
QString RowNames::id(Kind kind, NameMode mode, const QString& partnerKind) {
    return QString::number(int(kind)) + QLatin1Char('\t') + QString::number(int(mode)) + QLatin1Char('\t') + partnerKind;
}

// Codes are written in the form sentCode gives them, so that the list compares the same text as
// the single look-up. The caller drops duplicates and limits the count; neither is done here.
QString RowNames::namesSql(Kind kind, const QStringList& codes, NameMode mode, const QString& partnerKind) {
    if (isGroup(kind, mode)) return groupNamesSql(codes, mode, partnerKind);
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

QString RowNames::lookup(Kind kind, const QString& code, NameMode mode, const QString& partnerKind) {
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
    case Kind::Region: return GetRegionName(code);
    case Kind::Destination: return GetDestinationName(code);
    case Kind::Company: return GetGroupCompanyName(code, mode).trimmed();
    case Kind::InvoiceType: return GetInvoiceTypeName(code);
    case Kind::Status: return GetStatusName(code);
    }
    return QString();
}

// Leaves out codes already known and repeats within the list, judged by key, so reading an
// overlapping set again asks for the new codes alone. With nothing new, no statement is run.
void RowNames::read(Kind kind, const QStringList& codes, NameMode mode, const QString& partnerKind) {
    const bool groups = isGroup(kind, mode);
    // This reference points into names_, and a QHash may move its entries when it grows, so no
    // other kind may be added to names_ while it is in use.
    QHash<QString, QString>& known = this->known(kind, mode, partnerKind);
    QStringList wanted;
    QSet<QString> seen;
    for (const QString& c : codes) {
        // Skipped codes get no entry here, so name() finds them missing and sends them to the
        // single look-up.
        if (groups && !groupCodeListable(c)) continue;
        const QString k = keyOf(kind, mode, c);
        if (known.contains(k) || seen.contains(k)) continue;
        seen.insert(k);
        wanted << c;
    }
    // 45000 new codes make three statements, of 20000, 20000 and 5000. If one fails, the names
    // from earlier statements stay and the later ones are not tried.
    for (qsizetype at = 0; at < wanted.size(); at += kCodesPerStatement) {
        const QStringList part = wanted.mid(at, kCodesPerStatement);
        NameList list;
        if (!list.read(namesSql(kind, part, mode, partnerKind))) return;  // looked up one by one when asked
        // Entries are made for the codes asked for, not for the rows returned, so a code without a
        // row is also remembered and name() does not query it again.
        for (const QString& c : part) known.insert(keyOf(kind, mode, c), list.name(sentCode(kind, c)));
    }
}

// The first use of a combination creates its empty map, so callers can insert straight away.
QHash<QString, QString>& RowNames::known(Kind kind, NameMode mode, const QString& partnerKind) {
    return names_[id(kind, mode, partnerKind)];
}

QString RowNames::name(Kind kind, const QString& code, NameMode mode, const QString& partnerKind) {
    return name(known(kind, mode, partnerKind), kind, code, mode, partnerKind);
}

QString RowNames::name(QHash<QString, QString>& known, Kind kind, const QString& code, NameMode mode,
                       const QString& partnerKind) {
    const QString k = keyOf(kind, mode, code);
    auto it = known.constFind(k);
    if (it != known.constEnd()) return *it;
    // The look-up runs before the insert, so if it throws, nothing is stored and the next request
    // tries again. An empty answer is stored like any other.
    return *known.insert(k, lookup(kind, code, mode, partnerKind));
}

// Equal ids mean equal kind, mode and partner kind, so overwriting the stored Named changes
// nothing. Repeated codes pile up here and are dropped later by read().
void RowNames::want(const Named& n, const QString& code) {
    auto& w = wanted_[id(n.kind, n.mode, n.partnerKind)];
    w.first = n;
    w.second << code;
}

void RowNames::readWanted() {
    for (auto it = wanted_.cbegin(); it != wanted_.cend(); ++it) read(it->first, it->second);
    // The lists are dropped even when a statement failed; their codes are then named one at a time
    // through name().
    wanted_.clear();
}

// Finds or adds a kind and returns its index. kinds_ and codes_ grow together here, so the one
// index serves both.
int RowNames::Later::namedOf(Kind kind, NameMode mode, const QString& partnerKind) {
    // A fill names a few kinds: the last one added is usually the one.
    for (int i = int(kinds_.size()) - 1; i >= 0; --i) {
        const Named& n = kinds_[size_t(i)];
        if (n.kind == kind && n.mode == mode && n.partnerKind == partnerKind) return i;
    }
    kinds_.push_back({kind, mode, partnerKind});
    codes_.emplace_back(kinds_.back());
    return int(kinds_.size()) - 1;
}

int RowNames::Later::writer(FlexGrid* g, WriteCell write) {
    // Numbers 0 to 255 fit the one byte Placed has for them: with 255 writers present the next
    // becomes number 255, and with 256 present the call throws.
    if (writers_.size() > UINT8_MAX) throw std::length_error("RowNames::Later: too many writers");
    writers_.push_back({g, std::move(write)});
    return int(writers_.size()) - 1;
}

// Placed stores column, writer and kind in narrow fields, so values that would not fit are refused
// before the casts could wrap them onto another cell or writer.
void RowNames::Later::add(const Named& n, const QString& code, int writer, int row, int col) {
    const int named = namedOf(n.kind, n.mode, n.partnerKind);
    if (named > UINT8_MAX || col > UINT16_MAX || col < 0 || writer < 0 || writer >= int(writers_.size()))
        throw std::out_of_range("RowNames::Later::add: cell out of range");
    placed_.push_back({row, codes_[size_t(named)].add(code), uint16_t(col), uint8_t(writer), uint8_t(named)});
}

// Blocks are filled to 256 and a new one is opened: 600 cells make blocks of 256, 256 and 88.
// Growth of the outer vector moves whole blocks, not the cells in them.
void RowNames::Later::push(Cell c) {
    if (cells_.empty() || cells_.back().size() == kCellsPerBlock) {
        cells_.emplace_back();
        cells_.back().reserve(kCellsPerBlock);
    }
    cells_.back().push_back(std::move(c));
}

void RowNames::Later::add(Kind kind, const QString& code, NameMode mode, const QString& partnerKind,
                          Write write) {
    push({namedOf(kind, mode, partnerKind), code, std::move(write)});
}

void RowNames::Later::add(Kind kind, const QString& code, NameMode mode, const QString& partnerKind,
                          WriteCoded write) {
    push({namedOf(kind, mode, partnerKind), code, std::move(write)});
}

// Adding A, A, B, A returns 0, 0, 1, 0. Codes are compared exactly here, so "A" and "A " get
// separate numbers even where the name cache treats them as one.
int RowNames::Codes::add(const QString& code) {
    if (last_ >= 0 && codes_[last_] == code) return last_;
    auto it = numbers_.constFind(code);
    if (it != numbers_.constEnd()) return last_ = *it;
    // The new number is the position the code is about to take in codes_, so it has to be computed
    // before the append.
    last_ = int(codes_.size());
    numbers_.insert(code, last_);
    codes_ << code;
    return last_;
}

const QString& RowNames::Codes::name(RowNames& names, int i) {
    // Codes may have been added since the last call, so room is made up to the present count. That
    // growth can move the names, so a returned reference should not be held across further adds.
    if (names_.size() < size_t(codes_.size())) names_.resize(size_t(codes_.size()));
    std::optional<QString>& n = names_[size_t(i)];
    // The optional tells "not asked yet" from an empty name, so a code without a name is not asked
    // for again.
    if (!n) n = names.name(named_, codes_[i]);
    return *n;
}

// Callbacks run while these containers are being walked, so a write must not add cells or writers
// to the same Later.
void RowNames::Later::fill(RowNames& names) {
    // Each kind's codes are listed once, in the order the rows first name
    // them, and each is named once (a fill names the same customer row
    // after row, and the same few items under every customer).
    std::vector<int> numbers;
    // Numbers are gathered in the same block and cell order as the writing loop below, which is
    // what lets a single running index pair them up again.
    for (const auto& block : cells_)
        for (const Cell& c : block) numbers.push_back(codes_[size_t(c.named)].add(c.code));
    // Every code has to be numbered by now, since whatever is missing from its set would cost a
    // look-up of its own. Placed cells numbered theirs when they were added.
    for (Codes& k : codes_) k.read(names);
    size_t i = 0;
    for (const auto& block : cells_) {
        for (const Cell& c : block) {
            const QString& name = codes_[size_t(c.named)].name(names, numbers[i++]);
            if (const Write* w = std::get_if<Write>(&c.write)) (*w)(name);
            else std::get<WriteCoded>(c.write)(c.code, name);
        }
    }
    // The cell each code was first written in, by writer and kind.
    struct First {
        int row = -1;
        int col = -1;
    };
    // One flat table holds a list per writer and kind. With 2 writers and 3 kinds, writer 1 and
    // kind 2 use entry 1 * 3 + 2 = 5.
    std::vector<std::vector<First>> firsts(writers_.size() * kinds_.size());
    for (const Placed& p : placed_) {
        const CellWriter& w = writers_[size_t(p.writer)];
        if (p.row >= w.g->rows() || p.col >= w.g->cols()) continue;
        std::vector<First>& f = firsts[size_t(p.writer) * kinds_.size() + size_t(p.named)];
        Codes& k = codes_[size_t(p.named)];
        // Lists get their size on first use, so pairs of writer and kind that never occur together
        // cost no more than an empty vector.
        if (f.size() <= size_t(p.number)) f.resize(size_t(k.size()));
        First& first = f[size_t(p.number)];
        // Sharing needs the same column. If a code was first written in column 3, its cell in
        // column 5 goes through the writer, and column 3 stays the remembered one.
        if (first.row >= 0 && first.col == p.col) {
            w.g->copyCell(first.row, first.col, p.row, p.col);
            continue;
        }
        // When the writer reports false the cell is not remembered, so the code's next cell is
        // offered to the writer instead of copying one that was not written.
        if (w.write(p.row, p.col, k.code(p.number), k.name(names, p.number)) && first.row < 0) first = {p.row, p.col};
    }
    // Everything goes together because cells refer to kinds and writers by index. Writer numbers
    // handed out before this point are void, and the next fill has to register its writers again.
    cells_ = {};
    placed_ = {};
    writers_.clear();
    codes_.clear();
    kinds_.clear();
}

// Writers may move the grid's current cell, so row and column are saved before the fill and put
// back after it. The name cache is local and lasts for this one call.
void WriteLaterNames(RowNames::Later& later, FlexGrid* g) {
    const int row = g->row(), col = g->col();
    RowNames names;
    later.fill(names);
    g->setRow(row);
    g->setCol(col);
}

// The caller sees the failure in every case, since each handler rethrows. Only a full grid gets
// its names written first.
void FillThenWriteNames(RowNames::Later& later, FlexGrid* g, const std::function<void()>& fill) {
    try {
        fill();
    } catch (const KpxError& e) {
        if (e.number == ErrGridCapacity) WriteLaterNames(later, g);
        else later = RowNames::Later();  // nothing of a failed fill is kept for the next
        throw;
    } catch (...) {
        // Reached by exceptions that are not KpxError, such as the std::length_error from
        // writer(). Emptying also drops the grid pointers and callbacks held so far.
        later = RowNames::Later();
        throw;
    }
    WriteLaterNames(later, g);
}

} // namespace kpx
