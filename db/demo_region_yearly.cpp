#include "demo_region_yearly.h"

#include <QList>
#include <QStringList>
#include <algorithm>

namespace kpx::db {

namespace {
// A customer may be invoiced in more than one municipality (deliveries to a
// branch). In the three states whose first municipality has the customer
// of the most invoiced months, that customer has every second month of
// each year invoiced in the state's second municipality. One pass over the
// view, then a read and an update per chosen customer.
void twoTowns(Database& db) {
    struct Move {
        QString state, town, customer, to;
        int months = 0;
    };
    QList<Move> moves;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT UF, MUNICIPIO, CLIENTE, COUNT(DISTINCT ANOMES) FROM VIEWFTREGIAO WHERE TIPOCLI = 'C' "
             "GROUP BY UF, MUNICIPIO, CLIENTE ORDER BY 1, 2, 4 DESC, 3"));
         !rs.eof(); rs.moveNext()) {
        const QString state = rs.text(0), town = rs.text(1);
        if (!moves.isEmpty() && moves.last().state == state) {
            // The state's second municipality.
            if (moves.last().to.isNull() && town != moves.last().town) moves.last().to = town;
            continue;
        }
        moves.append({state, town, rs.text(2), QString(), int(rs.number(3))});
    }
    moves.removeIf([](const Move& m) { return m.to.isNull(); });
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.months > b.months; });
    for (const Move& m : moves.mid(0, 3)) {
        const QString where = QStringLiteral(" WHERE TIPOCLI = 'C' AND CLIENTE = ") + SqlQuote(m.customer) +
                              QStringLiteral(" AND UF = ") + SqlQuote(m.state) + QStringLiteral(" AND MUNICIPIO = ") +
                              SqlQuote(m.town);
        QStringList months;
        QString year;
        int nth = 0;
        for (Recordset rs = db.openRecordset(QStringLiteral("SELECT DISTINCT ANOMES FROM VIEWFTREGIAO") + where +
                                             QStringLiteral(" ORDER BY 1"));
             !rs.eof(); rs.moveNext()) {
            const QString month = rs.text(0);
            if (month.left(4) != year) {
                year = month.left(4);
                nth = 0;
            }
            if (nth++ % 2 == 1) months << SqlQuote(month);
        }
        if (months.isEmpty()) continue;
        db.execute(QStringLiteral("UPDATE VIEWFTREGIAO SET MUNICIPIO = ") + SqlQuote(m.to) + where +
                   QStringLiteral(" AND ANOMES IN (") + months.join(QStringLiteral(", ")) + QStringLiteral(")"));
    }
}
} // namespace

void GenerateRegionYearlyView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTREGIAO"));
    // Customers added after the partner file (with their representative)
    // get their own partner data too: the zone of their representative.
    const qint64 before = counts.value(QStringLiteral("SUPADREP"));
    db.execute(QStringLiteral(
        "INSERT INTO SUPADREP (ADREP_TIPO, ADREP_CODIGO, ADREP_ZONA_ATUA) "
        "SELECT P.AEMPR_TIPO, P.AEMPR_CODIGO, R.ADREP_ZONA_ATUA FROM SUPAEMPR P, SUPADREP R "
        "WHERE P.AEMPR_TIPO = 'C' AND R.ADREP_TIPO = 'R' AND R.ADREP_CODIGO = P.AEMPR_REPR "
        "AND NOT EXISTS (SELECT * FROM SUPADREP C WHERE C.ADREP_TIPO = P.AEMPR_TIPO AND C.ADREP_CODIGO = P.AEMPR_CODIGO)"));
    {
        Recordset rs = db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM SUPADREP"));
        counts[QStringLiteral("SUPADREP")] = rs.eof() ? before : qint64(rs.number(0));
    }
    // Every invoiced customer has its state and municipality in the partner
    // file and its zone of action in its own partner data.
    db.execute(QStringLiteral(
        "INSERT INTO VIEWFTREGIAO (EMPRESA, ANOMES, UF, ZONAATUACAO, MUNICIPIO, TIPOCLI, CLIENTE, VALOR) "
        "SELECT R.EMPRESA, R.ANOMES, P.AEMPR_ESTADO, D.ADREP_ZONA_ATUA, P.AEMPR_CIDADE, R.TIPOCLI, R.CLIENTE, "
        "SUM(R.VALOR) FROM VIEWFTREGIAOREP R, SUPAEMPR P, SUPADREP D "
        "WHERE P.AEMPR_TIPO = R.TIPOCLI AND P.AEMPR_CODIGO = R.CLIENTE "
        "AND D.ADREP_TIPO = R.TIPOCLI AND D.ADREP_CODIGO = R.CLIENTE "
        "GROUP BY R.EMPRESA, R.ANOMES, P.AEMPR_ESTADO, D.ADREP_ZONA_ATUA, P.AEMPR_CIDADE, R.TIPOCLI, R.CLIENTE"));
    twoTowns(db);
    Recordset rs = db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM VIEWFTREGIAO"));
    counts[QStringLiteral("VIEWFTREGIAO")] += rs.eof() ? 0 : qint64(rs.number(0));
    rs.close();
}

} // namespace kpx::db
