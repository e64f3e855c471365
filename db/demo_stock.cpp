#include "demo_stock.h"

#include <QDate>
#include <map>
#include <tuple>

#include "demo_support.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;

const char* const kUnits[] = {"MATRIZ", "FILIAL"};
// The table of the customers (and so of the budgets' price proposal), and
// the one only the stock valuation reads.
const QString kSecondTable = QStringLiteral("002");

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QDate dateOf(const QString& yyyymmdd) { return QDate::fromString(yyyymmdd.trimmed(), QStringLiteral("yyyyMMdd")); }

qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

// Stock entries of each company's item: most of the stock came in on or
// before the item's last sale, some of it after (not counted by the
// listing of unsold stock); items never sold got theirs over the period.
void entries(Database& db, Rng& rng, const QDate& first, QMap<QString, qint64>& counts) {
    std::map<std::pair<QString, QString>, QString> lastSale;
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT EMPRESA, PRODUTO, DATAULTVENDA FROM VIEWFTPRODULTVENDA"));
         !rs.eof(); rs.moveNext())
        lastSale[{rs.text(0).trimmed(), rs.text(1).trimmed()}] = rs.text(2).trimmed();
    Bulk b(db, QStringLiteral("ADMAESTQ"), {"AESTQ_EMPRESA", "AESTQ_COD_ITEM", "AESTQ_DATA_ENTRADA", "AESTQ_QTD_ESTOQUE"},
           counts);
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, COD_ITEM, QUANTIDADE FROM VIEWFTESTOQUE WHERE TIPO = 'EST' ORDER BY EMPRESA, COD_ITEM"));
         !rs.eof(); rs.moveNext()) {
        const QString company = rs.text(0).trimmed(), item = rs.text(1).trimmed();
        qint64 left = qint64(rs.number(2) + 0.5);
        if (left <= 0) continue;
        const auto at = lastSale.find({company, item});
        const QDate last = at != lastSale.end() ? dateOf(at->second) : QDate();
        const bool after = last.isValid() && rng.chance(0.5);
        const int n = 1 + rng.below(3);
        const int count = n + (after ? 1 : 0);
        for (int i = 0; i < count && left > 0; ++i) {
            const qint64 qty = i == count - 1 ? left : qMax<qint64>(1, left * rng.between(20, 60) / 100);
            left -= qty;
            QDate when;
            if (after && i == n) when = last.addDays(rng.between(1, 20));
            else if (last.isValid()) when = last.addDays(-rng.between(0, 240));
            else when = first.addDays(rng.below(600));
            b.v(company).v(item).v(day(when)).n(qty).end();
        }
    }
    b.flush();
}

// Per company, unit and item: the company's available stock split over its
// units (some units hold none), a blocked part, the open order balances of
// the unit and a few quantities invoiced but not yet out.
void stockByUnit(Database& db, Rng& rng, QMap<QString, qint64>& counts) {
    // The unit of each order is looked up here rather than joined: the
    // header's index leads with the unit, and a join on company and order
    // alone would search every order of the company for each line.
    std::map<std::pair<QString, QString>, QString> unitOf;
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT EMPRESA, PEDIDO, UNIDADE FROM VIEWPVDETPEDIDO")); !rs.eof();
         rs.moveNext())
        unitOf[{rs.text(0).trimmed(), rs.text(1).trimmed()}] = rs.text(2).trimmed();
    std::map<std::tuple<QString, QString, QString>, double> balance;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, PEDIDO, COD_ITEM, SUM(SALDOQTD) FROM VIEWPVREPRECLI WHERE STATUS = 'A' "
             "GROUP BY EMPRESA, PEDIDO, COD_ITEM"));
         !rs.eof(); rs.moveNext()) {
        const QString company = rs.text(0).trimmed();
        const auto unit = unitOf.find({company, rs.text(1).trimmed()});
        if (unit != unitOf.end()) balance[{company, unit->second, rs.text(2).trimmed()}] += rs.number(3);
    }
    std::map<std::tuple<QString, QString, QString>, qint64> open;
    for (const auto& [key, qty] : balance) open[key] = qint64(qty + 0.5);
    Bulk b(db, QStringLiteral("VIEWFTESTQVEND"),
           {"EMPRESA", "UNIDADE", "COD_ITEM", "DISPONIVEL", "BLOQUEADO", "VENDASPV", "VENDASNF"}, counts);
    int n = 0;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, COD_ITEM, QUANTIDADE FROM VIEWFTESTOQUE WHERE TIPO = 'EST' ORDER BY EMPRESA, COD_ITEM"));
         !rs.eof(); rs.moveNext(), ++n) {
        const QString company = rs.text(0).trimmed(), item = rs.text(1).trimmed();
        const qint64 stock = qint64(rs.number(2) + 0.5);
        // Every fifth item is all in the head office.
        const qint64 head = n % 5 == 0 ? stock : stock * rng.between(50, 90) / 100;
        const qint64 held[2] = {head, stock - head};
        for (int u = 0; u < 2; ++u) {
            const qint64 blocked = rng.chance(0.2) ? rng.between(1, 10) : 0;
            const auto it = open.find({company, QString::fromLatin1(kUnits[u]), item});
            const qint64 ordered = it != open.end() ? it->second : 0;
            const qint64 invoiced = rng.chance(0.15) ? rng.between(1, 5) : 0;
            b.v(company).v(kUnits[u]).v(item).n(held[u]).n(blocked).n(ordered).n(invoiced).end();
        }
    }
    b.flush();
}

// The price tables of each company and unit, and the second table's prices.
void priceTables(Database& db, Rng& rng, const QDate& first, QMap<QString, qint64>& counts) {
    QStringList companies, items;
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT EMPRESA FROM VIEWEMPRESAS ORDER BY 1")); !rs.eof(); rs.moveNext())
        companies << rs.text(0).trimmed();
    for (Recordset rs = db.openRecordset(QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD ORDER BY 1")); !rs.eof();
         rs.moveNext())
        items << rs.text(0).trimmed();
    Bulk t(db, QStringLiteral("GRLATAPR"), {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"}, counts);
    for (const QString& c : companies)
        for (const char* u : kUnits) {
            t.v(c).v(u).v("001").v(QString::fromUtf8("Tabela padrão")).end();
            t.v(c).v(u).v(kSecondTable).v(QString::fromUtf8("Tabela promocional")).end();
        }
    t.flush();
    const QString from = day(first), openEnded = QStringLiteral("20991231");
    const QString oldFrom = day(first.addDays(-400)), oldTo = day(first.addDays(-1));
    Bulk p(db, QStringLiteral("VNDATITM"),
           {"ATITM_EMPRESA", "ATITM_UNIDADE", "ATITM_COD_ITEM", "ATITM_TABELA_PRECO", "ATITM_DATA_INICIAL", "ATITM_DATA_FIN",
            "ATITM_MOEDA", "ATITM_VALOR"},
           counts);
    for (int i = 0; i < items.size(); ++i) {
        if (i % 7 == 3) continue;  // no price in the second table
        const qint64 cents = 50 + rng.below(30000);
        for (const QString& c : companies)
            for (const char* u : kUnits) {
                auto price = [&](const QString& start, const QString& end, const char* currency, qint64 value) {
                    p.v(c).v(u).v(items[i]).v(kSecondTable).v(start).v(end).v(currency).m(value).end();
                };
                // An expired price: alone (no current one), or before the current one.
                if (i % 7 == 5 || i % 2 == 0) price(oldFrom, oldTo, "REAL", cents * 90 / 100);
                if (i % 7 == 5) continue;
                price(from, openEnded, "REAL", cents);
                // The first item also in dollars; the second with two valid
                // prices in reais.
                if (i == 0) price(day(first.addDays(1)), openEnded, "DOLAR", qMax<qint64>(1, cents / 5));
                if (i == 1) price(day(first.addDays(30)), openEnded, "REAL", cents + 125);
            }
    }
    p.flush();
}

} // namespace

void GenerateStockViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("stock views"));
    Rng rng(options.seed ^ 0x53544F434B564557ULL);
    const QDate reference = options.reference.isValid() ? options.reference : DefaultDemoReference();
    const QDate first = QDate(reference.year(), reference.month(), 1).addMonths(-23).addDays(-7);
    db.execute(QStringLiteral(
        "INSERT INTO VIEWFTPRODULTVENDA (EMPRESA, PRODUTO, DATAULTVENDA) "
        "SELECT EMPRESA, COD_ITEM, MAX(EMISSAO) FROM VIEWFTFAMITEMCLI WHERE QUANTIDADE > 0 GROUP BY EMPRESA, COD_ITEM"));
    counts[QStringLiteral("VIEWFTPRODULTVENDA")] = rowsOf(db, QStringLiteral("VIEWFTPRODULTVENDA"));
    entries(db, rng, first, counts);
    stockByUnit(db, rng, counts);
    priceTables(db, rng, first, counts);
}

} // namespace kpx::db
