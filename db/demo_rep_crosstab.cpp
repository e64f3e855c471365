#include "demo_rep_crosstab.h"

#include <QStringList>
#include <QSet>
#include <vector>

#include "demo_support.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

qint64 whole(double v) { return qint64(v < 0 ? v - 0.5 : v + 0.5); }
qint64 cents(const Currency& c) { return c.raw() / 100; }

// A part of a line: `part` of `qty` units, its value in proportion (cents).
qint64 share(qint64 valueCents, qint64 part, qint64 qty) {
    return qty == 0 ? 0 : (valueCents * part * 2 + qty) / (qty * 2);
}

// Picks the rows of each month that get a cancelled line: each row with
// chance `p`, and one at least (drawn evenly among the month's rows), in
// `picked`. Rows come ordered by month.
template <class Row>
class MonthDraw {
public:
    MonthDraw(Rng& rng, double p) : rng_(rng), p_(p) {}
    void take(const QString& month, const Row& row) {
        if (month != month_) close();
        month_ = month;
        ++seen_;
        if (rng_.below(seen_) == 0) fallback_ = row;
        if (rng_.chance(p_)) {
            picked.push_back(row);
            any_ = true;
        }
    }
    // Ends the last month.
    void close() {
        if (seen_ > 0 && !any_) picked.push_back(fallback_);
        seen_ = 0;
        any_ = false;
    }
    std::vector<Row> picked;

private:
    Rng& rng_;
    double p_;
    QString month_;
    int seen_ = 0;
    bool any_ = false;
    Row fallback_{};
};

// Cancelled order lines: part of a few entered lines of every month comes
// again as a cancelled line ('C') of the same company, item, days, zone,
// representative and customer.
void cancelledOrderLines(Database& db, Rng& rng, QMap<QString, qint64>& counts) {
    struct Row {
        QString company, item, family, reg, plan, zone, rep, customer;
        qint64 qty = 0, gross = 0, net = 0;
    };
    MonthDraw<Row> draw(rng, 0.03);
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, COD_ITEM, FAMILIA, DATACAD, DATAPRV, ZONA, REPRESENTANTE, CLIENTE, QTDENCOMENDA, "
             "VALORBRUTO, VALORLIQUIDO FROM VIEWPVREPFAMILIAITEM WHERE TIPO = 'A' AND QTDENCOMENDA > 0 "
             "ORDER BY SUBSTR(DATACAD,1,6), EMPRESA, DATACAD, COD_ITEM, CLIENTE, REPRESENTANTE, QTDENCOMENDA, "
             "VALORBRUTO"));
         !rs.eof(); rs.moveNext()) {
        const Row r{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
                    rs.text(4).trimmed(), rs.text(5).trimmed(), rs.text(6).trimmed(), rs.text(7).trimmed(),
                    whole(rs.number(8)),  cents(rs.money(9)),   cents(rs.money(10))};
        draw.take(r.reg.left(6), r);
    }
    draw.close();
    Bulk b(db, QStringLiteral("VIEWPVREPFAMILIAITEM"),
           {"EMPRESA", "COD_ITEM", "FAMILIA", "DATACAD", "DATAPRV", "TIPO", "QTDENCOMENDA", "QTDSALDO", "ZONA",
            "REPRESENTANTE", "CLIENTE", "VALORBRUTO", "VALORLIQUIDO"},
           counts);
    for (const Row& r : draw.picked) {
        const qint64 part = 1 + rng.below(int(qMin<qint64>(r.qty, 1000000)));
        b.v(r.company).v(r.item).v(r.family).v(r.reg).v(r.plan).v("C").n(part).n(0).v(r.zone).v(r.rep).v(r.customer)
            .m(share(r.gross, part, r.qty)).m(share(r.net, part, r.qty)).end();
    }
    b.flush();
}

// The invoice lines by representative: those of the invoicing view by
// family and item, each representative with its name; a few
// representatives invoice some customers in the next zone. A few lines of
// every month come again, in part, as cancelled lines ('C').
void invoicing(Database& db, Rng& rng, QMap<QString, qint64>& counts) {
    QMap<QString, QString> names;
    QStringList reps;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT AEMPR_CODIGO, AEMPR_NOME_ABREV FROM SUPAEMPR WHERE AEMPR_TIPO = 'R' ORDER BY AEMPR_CODIGO"));
         !rs.eof(); rs.moveNext()) {
        names[rs.text(0).trimmed()] = rs.text(1).trimmed().left(20);
        reps << rs.text(0).trimmed();
    }
    // Every fifth representative from the second on invoices every third
    // customer of its own in the next zone.
    QSet<QString> twoZones;
    for (int i = 1; i < int(reps.size()); i += 5) twoZones.insert(reps[i]);
    struct Row {
        QString company, month, zone, rep, customer, family, item;
        qint64 qty = 0, value = 0;
    };
    Bulk f(db, QStringLiteral("VIEWFTREPFAMITEM"),
           {"EMPRESA", "ANOMES", "TIPO", "ZONA", "TIPOREP", "REPRESENTANTE", "DESCREP", "TIPOCLI", "CLIENTE",
            "FAMILIA", "COD_ITEM", "QUANTIDADE", "VALOR"},
           counts);
    auto write = [&](const Row& r, const char* kind, qint64 qty, qint64 value) {
        f.v(r.company).v(r.month).v(kind).v(r.zone).v("R").v(r.rep).v(names.value(r.rep)).v("C").v(r.customer)
            .v(r.family).v(r.item).n(qty).m(value).end();
    };
    MonthDraw<Row> draw(rng, 0.02);
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, ANOMES, ZONAATUACAO, REPRESENTANTE, CLIENTE, FAMILIA, COD_ITEM, SUM(QUANTIDADE), "
             "SUM(VALOR) FROM VIEWFTFAMILIAITEM "
             "GROUP BY EMPRESA, ANOMES, ZONAATUACAO, REPRESENTANTE, CLIENTE, FAMILIA, COD_ITEM "
             "ORDER BY ANOMES, EMPRESA, REPRESENTANTE, CLIENTE, FAMILIA, COD_ITEM, ZONAATUACAO"));
         !rs.eof(); rs.moveNext()) {
        Row r{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
              rs.text(4).trimmed(), rs.text(5).trimmed(), rs.text(6).trimmed(), whole(rs.number(7)),
              cents(rs.money(8))};
        if (twoZones.contains(r.rep) && r.customer.toInt() % 3 == 0) r.zone = demo::num(r.zone.toInt() % 8 + 1, 2);
        write(r, "F", r.qty, r.value);
        if (r.qty > 0) draw.take(r.month, r);
    }
    draw.close();
    for (const Row& r : draw.picked) {
        const qint64 part = 1 + rng.below(int(qMin<qint64>(r.qty, 1000000)));
        write(r, "C", part, share(r.value, part, r.qty));
    }
    f.flush();
}

// The item quotas per representative: the monthly quotas per company,
// zone, representative and item of the quota view with estimated values.
// (The yearly quotas per zone written before give way to them.)
void itemQuotas(Database& db) {
    db.execute(QStringLiteral("DELETE FROM VIEWREPCOTAITEMV"));
    db.execute(QStringLiteral(
        "INSERT INTO VIEWREPCOTAITEMV (EMPRESA, ZONA, REPRESENTANTE, COD_ITEM, FAMILIAVEN, DATAINI, DATAFIN, COTA) "
        "SELECT EMPRESA, ZONA, REPRESENTANTE, COD_ITEM, FAMILIAVEN, DATAINI, DATAFIN, COTA FROM VIEWCOTAREPITEMVE"));
}

} // namespace

void GenerateRepCrossTabViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTREPFAMITEM"));
    Rng rng(options.seed ^ 0x5245504352555A41ULL);
    cancelledOrderLines(db, rng, counts);
    invoicing(db, rng, counts);
    itemQuotas(db);
    for (const char* t : {"VIEWPVREPFAMILIAITEM", "VIEWREPCOTAITEMV", "VIEWFTREPFAMITEM"})
        counts[QString::fromLatin1(t)] = rowsOf(db, QString::fromLatin1(t));
}

} // namespace kpx::db
