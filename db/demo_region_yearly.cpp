#include "demo_region_yearly.h"

namespace kpx::db {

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
    Recordset rs = db.openRecordset(QStringLiteral("SELECT COUNT(*) FROM VIEWFTREGIAO"));
    counts[QStringLiteral("VIEWFTREGIAO")] += rs.eof() ? 0 : qint64(rs.number(0));
    rs.close();
}

} // namespace kpx::db
