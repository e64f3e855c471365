/*
 * Derives item cost budgets, monthly quotas, last costs, items per company and invoice lines from
 * the items and orders already in the database. One vector of items, read first, is the state the
 * steps share: the budget step stores its rows and the revision flag in it, and later steps read
 * them from memory. The last costs and the items per company look up the quota rows in the
 * database, so the quotas must be written before either. One random generator runs through the
 * budgets and then the quotas, so adding or dropping a draw changes the values after it for the
 * same seed.
 */
#include "demo_budget_costs.h"

#include <QDate>
#include <map>
#include <set>
#include <vector>

#include "demo_support.h"
#include "dialect.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

// Counts the rows in the table itself, for tables filled by plain SQL rather than through a Bulk;
// no result counts as 0. The name goes into the statement unquoted, so pass only fixed table
// names.
qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

// Year first and zero-padded, so comparing two of these texts, here or in SQL, also compares the
// days.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// The order matters twice: the last entry is the type whose budgets start 240 days late, and the
// position decides which type wins when several are budgeted on an item's last day.
const char* const kTypes[] = {"M", "P", "U", "E", "C"};

// One budget row, kept in memory as well as written out. The value is the total for the row's
// quantity, not a unit cost: 826 cents for 20 pieces is stored as 16520.
struct Budget {
    QString type, revision, date;
    qint64 valueCents = 0;  // AORCA_VALOR_UNI_01
    qint64 qty = 0;         // AORCA_QTD_ORCADA
};

// An item and what the steps learn about it. The revision flag and the budget rows stay at their
// defaults until the budget step has run.
struct ItemInfo {
    QString code, salesFamily, materialFamily;
    Currency price;  // mean ordered unit price, whole cents
    bool secondRevision = false;
    std::vector<Budget> budgets;
};

// The items ordered, with their families and mean unit price.
std::vector<ItemInfo> readItems(Database& db) {
    std::vector<ItemInfo> items;
    // Maps a code to its index rather than to a pointer, because the vector still grows while the
    // map is filled. Codes are trimmed here and at each lookup so that padding cannot prevent a
    // match.
    std::map<QString, size_t> at;
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD ORDER BY AITCD_COD_ITEM"));
         !rs.eof(); rs.moveNext()) {
        at[rs.text(0).trimmed()] = items.size();
        // The price of 10 remains for items that the order query below does not return.
        items.push_back({rs.text(0).trimmed(), {}, {}, Currency::fromInt(10), false, {}});
    }
    // Copies one family per item from the given view into the sales or the material field. If an
    // item has several families there, the last one read wins; codes not in the item list are
    // ignored.
    auto families = [&](const QString& view, bool sales) {
        for (Recordset rs = db.openRecordset(QStringLiteral("SELECT DISTINCT COD_ITEM, FAMILIA FROM ") + view);
             !rs.eof(); rs.moveNext())
            if (auto it = at.find(rs.text(0).trimmed()); it != at.end())
                (sales ? items[it->second].salesFamily : items[it->second].materialFamily) = rs.text(1).trimmed();
    };
    families(QStringLiteral("VIEWPVREPFAMILIAITEM"), true);
    families(QStringLiteral("VIEWPVREPCOMCITEM"), false);
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT COD_ITEM, SUM(VALORPEDBRT), SUM(QTDPEDIDA) FROM VIEWPVREPRECLI WHERE STATUS = 'T' "
             "GROUP BY COD_ITEM HAVING SUM(QTDPEDIDA) > 0"));
         !rs.eof(); rs.moveNext())
        if (auto it = at.find(rs.text(0).trimmed()); it != at.end()) {
            // Mean price rounded to the nearest cent by adding half the quantity before dividing:
            // 10.01 for 2 pieces gives (1001 + 1) / 2 = 501 cents. The next line keeps it at one
            // cent or more, so costs derived from it start from a positive price.
            const qint64 cents = (rs.money(1).raw() / 100 + qint64(rs.number(2)) / 2) / qMax<qint64>(1, qint64(rs.number(2)));
            items[it->second].price = Currency::fromRaw(qMax<qint64>(1, cents) * 100);
        }
    return items;
}

// Budgets of each type on days some two to four months apart; every tenth
// item has none, every seventh has a second revision from the middle of the
// period on; the quotation budgets start late, so earlier invoices have
// none of that type; a few days hold two rows; one row budgets nothing.
void budgets(Database& db, Rng& rng, std::vector<ItemInfo>& items, const QDate& first, const QDate& middle,
             const QDate& reference, QMap<QString, qint64>& counts) {
    Bulk b(db, QStringLiteral("ORCAORCA"),
           {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_VALOR_UNI_01", "AORCA_QTD_ORCADA"},
           counts);
    // Covers the whole run, not one item: the single row without quantity goes beside the first
    // budget generated.
    bool zeroDone = false;
    for (size_t i = 0; i < items.size(); ++i) {
        ItemInfo& it = items[i];
        // Skipping comes before the revision flag is set, so item 59, which meets both conditions,
        // has no budgets and stays at revision 01.
        if (i % 10 == 9) continue;
        it.secondRevision = i % 7 == 3;
        const qint64 price = it.price.raw() / 100;
        for (int t = 0; t < 5; ++t) {
            // Revision 01 goes on to the reference day even where 02 exists, so after the middle
            // of the period both are budgeted side by side.
            for (const QString& rev : it.secondRevision ? QStringList{"01", "02"} : QStringList{"01"}) {
                QDate d = (rev == QLatin1String("02") ? middle : first).addDays(rng.between(0, 40) + (t == 4 ? 240 : 0));
                const int share = rng.between(55, 85);  // cost as a share of the price
                for (; d <= reference; d = d.addDays(rng.between(60, 120))) {
                    const qint64 qty = rng.between(1, 20) * (rng.chance(0.3) ? 10 : 1);
                    // The share is fixed for one type and revision and moves by up to five points
                    // per budget. A price of 1234 cents at 67 percent gives 82678 / 100 = 826, cut
                    // down to whole cents; a very cheap item still costs one cent.
                    const qint64 unit = qMax<qint64>(1, price * (share + rng.between(-5, 5)) / 100);
                    Budget row{QString::fromLatin1(kTypes[t]), rev, day(d), unit * qty, qty};
                    it.budgets.push_back(row);
                    if (rng.chance(0.05)) {
                        const qint64 q2 = rng.between(1, 10);
                        // Second row of the same day, type and revision at a tenth of the unit
                        // cost. Beside a unit cost of 826 it adds 82, so if this is the last
                        // budget the item's cost becomes 9.08.
                        it.budgets.push_back({row.type, rev, row.date, qMax<qint64>(1, unit / 10) * q2, q2});
                    }
                    if (!zeroDone) {
                        // Has a value but no quantity; the cost sum leaves such rows out, which
                        // also avoids a division by zero.
                        it.budgets.push_back({row.type, rev, row.date, unit, 0});
                        zeroDone = true;
                    }
                }
            }
        }
        for (const Budget& r : it.budgets)
            b.v(r.type).v(it.code).v(r.revision).v(r.date).m(r.valueCents).n(r.qty).end();
    }
    b.flush();
}

// The last budget of an item: its latest day, of the first type and the
// latest revision budgeted that day; the unit cost is the sum of value over
// quantity of that day's rows.
bool lastBudget(const ItemInfo& it, QString* date, Currency* cost) {
    // Points into the item's own rows, so they must not change during the search. Without any rows
    // the function returns false and leaves both results untouched.
    const Budget* last = nullptr;
    auto typeOrder = [](const QString& t) {
        for (int i = 0; i < 5; ++i)
            if (t == QLatin1String(kTypes[i])) return i;
        return 5;
    };
    // Compares day, then type position, then revision. With P/02, M/01 and M/02 all on the latest
    // day, M/02 wins, since type outranks revision.
    for (const Budget& b : it.budgets)
        if (!last || b.date > last->date || (b.date == last->date && (typeOrder(b.type) < typeOrder(last->type) ||
                                                                      (b.type == last->type && b.revision > last->revision))))
            last = &b;
    if (!last) return false;
    Currency sum;
    // Each row is divided by its own quantity before adding, so the rows act as cost parts of one
    // piece, not as batches to average.
    for (const Budget& b : it.budgets)
        if (b.date == last->date && b.type == last->type && b.revision == last->revision && b.qty > 0)
            sum += Currency::fromRaw(b.valueCents * 100) / b.qty;
    *date = last->date;
    *cost = sum;
    return true;
}

// Monthly quotas per company, zone, representative and item near the
// quantity ordered that month, at the item's mean price.
void quotas(Database& db, Rng& rng, const std::vector<ItemInfo>& items, QMap<QString, qint64>& counts) {
    // Holds pointers into the caller's vector, which must not grow or move while the map is in
    // use.
    std::map<QString, const ItemInfo*> byCode;
    for (const ItemInfo& it : items) byCode[it.code] = &it;
    Bulk b(db, QStringLiteral("VIEWCOTAREPITEMVE"),
           {"EMPRESA", "ZONA", "REPRESENTANTE", "DATAINI", "DATAFIN", "COD_ITEM", "FAMILIAVEN", "FAMILIAMAT", "COTA",
            "PRECO", "VALORESTIMADO"},
           counts);
    // Sums the ordered quantity per month of registration. The fixed sort order gives each group
    // the same random draw on every run with the same seed and data.
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT C.EMPRESA, D.ADREP_ZONA_ATUA, C.REPRESENTANTE, SUBSTR(C.DATACAD,1,6), C.COD_ITEM, SUM(C.QTDPEDIDA) "
             "FROM VIEWPVREPRECLI C, SUPADREP D WHERE C.STATUS = 'T' AND D.ADREP_TIPO = 'R' "
             "AND D.ADREP_CODIGO = C.REPRESENTANTE "
             "GROUP BY C.EMPRESA, D.ADREP_ZONA_ATUA, C.REPRESENTANTE, SUBSTR(C.DATACAD,1,6), C.COD_ITEM "
             "ORDER BY 1, 2, 3, 4, 5"));
         !rs.eof(); rs.moveNext()) {
        auto found = byCode.find(rs.text(4).trimmed());
        if (found == byCode.end()) continue;
        const ItemInfo& it = *found->second;
        const QString month = rs.text(3).trimmed();
        const QDate d0(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
        // Takes 70 to 135 percent of the quantity, rounded, and at least 1: 37 ordered at 90
        // percent gives (3330 + 50) / 100 = 33.
        const qint64 quota = qMax<qint64>(1, (qint64(rs.number(5) + 0.5) * rng.between(70, 135) + 50) / 100);
        // The period ends the day before the next month starts, which handles month lengths and
        // leap years. The estimated value uses the rounded quota, so it matches quota times price.
        b.v(rs.text(0).trimmed()).v(rs.text(1).trimmed()).v(rs.text(2).trimmed()).v(day(d0))
            .v(day(d0.addMonths(1).addDays(-1))).v(it.code).v(it.salesFamily).v(it.materialFamily).n(quota)
            .fixed(it.price.raw(), 4).fixed((it.price * int64_t(quota)).raw(), 4).end();
    }
    b.flush();
}

// Writes the last budgeted cost for each company and item that has a quota. Budgets carry no
// company, so an item has the same date and cost in all its companies.
void lastCosts(Database& db, const std::vector<ItemInfo>& items, QMap<QString, qint64>& counts) {
    std::map<QString, const ItemInfo*> byCode;
    for (const ItemInfo& it : items) byCode[it.code] = &it;
    std::vector<std::pair<QString, QString>> keys;
    for (Recordset rs = db.openRecordset(
             QStringLiteral("SELECT DISTINCT EMPRESA, COD_ITEM FROM VIEWCOTAREPITEMVE ORDER BY EMPRESA, COD_ITEM"));
         !rs.eof(); rs.moveNext())
        keys.emplace_back(rs.text(0).trimmed(), rs.text(1).trimmed());
    Bulk b(db, QStringLiteral("VIEWORULTCUSTOORC"), {"EMPRESA", "COD_ITEM", "DATA", "CUSTO_ORC_UNIT"}, counts);
    for (const auto& [company, item] : keys) {
        auto found = byCode.find(item);
        QString date;
        Currency cost;
        // Items without budgets can have quotas but get no row here, so readers of the two tables
        // must expect the gap.
        if (found == byCode.end() || !lastBudget(*found->second, &date, &cost)) continue;
        b.v(company).v(item).v(date).fixed(cost.raw(), 4).end();
    }
    b.flush();
}

// Every delivered order line invoiced on its planned day, in reais, under
// revision 01 (02 from the middle of the period for the items that have
// it); two price-complement lines without quantity the day after a line.
void invoiceLines(Database& db, const std::vector<ItemInfo>& items, const QDate& middle, QMap<QString, qint64>& counts) {
    // All lines start at revision 01. The joins drop a line whose item has no family or
    // description, and an item in two families gives one line for each.
    db.execute(QStringLiteral(
        "INSERT INTO VIEWFTFAMITEMCLI (EMPRESA, TIPOEMPRESA, CODIGOEMPRESA, FAMILIA, DESCFAMILIA, COD_ITEM, REVISAO, "
        "DESCITEM, EMISSAO, MOEDA, VALOR, QUANTIDADE) "
        "SELECT C.EMPRESA, C.TIPOEMPRESA, C.CODIGOEMPRESA, F.FAMILIA, V.DESCFAMILIA, C.COD_ITEM, '01', I.DESCITEM, "
        "C.DATAPREV, 'REAL', C.VALORENTLIQ, C.QTDENTREGUE "
        "FROM VIEWPVREPRECLI C, (SELECT DISTINCT COD_ITEM, FAMILIA FROM VIEWPVREPFAMILIAITEM) F, VIEWDETALHEFVENDAS V, "
        "VIEWDETALHEITEM I WHERE C.STATUS = 'T' AND C.QTDENTREGUE > 0 AND F.COD_ITEM = C.COD_ITEM "
        "AND V.FAMILIA = F.FAMILIA AND I.COD_ITEM = C.COD_ITEM"));
    // Collected as quoted codes for one update; the check for an empty list avoids an IN clause
    // with nothing in it.
    QStringList second;
    for (const ItemInfo& it : items)
        if (it.secondRevision) second << SqlQuote(it.code);
    if (!second.isEmpty())
        db.execute(QStringLiteral("UPDATE VIEWFTFAMITEMCLI SET REVISAO = '02' WHERE EMISSAO >= ") + SqlQuote(day(middle)) +
                   QStringLiteral(" AND COD_ITEM IN (") + second.join(QStringLiteral(", ")) + QStringLiteral(")"));
    struct Line { QString company, kind, code, family, familyName, item, revision, name, date, currency; Currency value; };
    std::vector<Line> lines;
    int seen = 0;
    // Runs after the revision update, so the copies carry the final revision. Both source lines
    // are in memory before the inserts begin; they are the first and third in this order, or fewer
    // if the table is short.
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, TIPOEMPRESA, CODIGOEMPRESA, FAMILIA, DESCFAMILIA, COD_ITEM, REVISAO, DESCITEM, EMISSAO, "
             "MOEDA, VALOR FROM VIEWFTFAMITEMCLI ORDER BY EMISSAO, EMPRESA, COD_ITEM, CODIGOEMPRESA"));
         !rs.eof() && lines.size() < 2; rs.moveNext(), ++seen) {
        if (seen % 2 != 0) continue;  // every other line: their items differ more often
        lines.push_back({rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
                         rs.text(4).trimmed(), rs.text(5).trimmed(), rs.text(6).trimmed(), rs.text(7).trimmed(),
                         rs.text(8).trimmed(), rs.text(9).trimmed(), rs.money(10)});
    }
    Bulk b(db, QStringLiteral("VIEWFTFAMITEMCLI"),
           {"EMPRESA", "TIPOEMPRESA", "CODIGOEMPRESA", "FAMILIA", "DESCFAMILIA", "COD_ITEM", "REVISAO", "DESCITEM",
            "EMISSAO", "MOEDA", "VALOR", "QUANTIDADE"},
           counts);
    for (const Line& l : lines) {
        const QDate d = QDate::fromString(l.date, QStringLiteral("yyyyMMdd")).addDays(1);
        // Raw amounts count ten-thousandths, so dividing by 1000 gives a tenth of the value in
        // cents: 250.00 is 2500000 raw and becomes 2500 cents, or 25.00.
        b.v(l.company).v(l.kind).v(l.code).v(l.family).v(l.familyName).v(l.item).v(l.revision).v(l.name).v(day(d))
            .v(l.currency).m(qMax<qint64>(1, l.value.raw() / 1000)).n(0).end();
    }
    b.flush();
}

} // namespace

// Runs the steps in the order their data requires: budgets before last costs and invoice lines,
// which need the rows and the revision flag, and quotas before last costs and the deletion in
// company 02.
void GenerateBudgetCostViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("budget cost views"));
    // Mixing the seed with a constant gives this step a sequence of its own, still repeatable for
    // a given seed.
    Rng rng(options.seed ^ 0x4F52434143555354ULL);
    const QDate reference = options.reference.isValid() ? options.reference : DefaultDemoReference();
    // Spans 24 calendar months including the reference month: for 17 June 2024 the period starts
    // on 1 July 2022 and its middle is 1 July 2023.
    const QDate first = QDate(reference.year(), reference.month(), 1).addMonths(-23);
    const QDate middle = first.addMonths(12);
    std::vector<ItemInfo> items = readItems(db);
    budgets(db, rng, items, first, middle, reference, counts);
    quotas(db, rng, items, counts);
    lastCosts(db, items, counts);
    // Items per company, one of them missing in the second company.
    db.execute(QStringLiteral(
        "INSERT INTO VIEWDETALHEITEMEMP (EMPRESA, COD_ITEM, DESCITEM, UNID_MEDIDA) "
        "SELECT E.EMPRESA, I.AITCD_COD_ITEM, D.DESCITEM, I.AITCD_UNID_MEDIDA FROM VIEWEMPRESAS E, ENGAITCD I, "
        "VIEWDETALHEITEM D WHERE D.COD_ITEM = I.AITCD_COD_ITEM"));
    // Picks an item that does have a quota in company 02, so the gap shows up beside real data.
    // Without quotas there the minimum is null and nothing is deleted.
    db.execute(QStringLiteral(
        "DELETE FROM VIEWDETALHEITEMEMP WHERE EMPRESA = '02' AND COD_ITEM = "
        "(SELECT MIN(COD_ITEM) FROM VIEWCOTAREPITEMVE WHERE EMPRESA = '02')"));
    // Counted after the deletion, so the total reflects the rows that remain.
    counts[QStringLiteral("VIEWDETALHEITEMEMP")] = rowsOf(db, QStringLiteral("VIEWDETALHEITEMEMP"));
    invoiceLines(db, items, middle, counts);
    counts[QStringLiteral("VIEWFTFAMITEMCLI")] = rowsOf(db, QStringLiteral("VIEWFTFAMITEMCLI"));
}

} // namespace kpx::db
