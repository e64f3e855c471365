#include "demo_rep_variation.h"

namespace kpx::db {

void GenerateRepVariation(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTVARPRECOR"));
    const QString cols = QStringLiteral(
        "EMPRESA, ANO, ZONA, MERCADO, TIPOREP, REPRESENTANTE, COD_ITEM, QTDMENOR, QTDMEDIA, QTDMAIOR, VALMENORP, "
        "VALMEDIAP, VALMAIORP");
    // The delivered order lines, invoiced in their planned year, per
    // company, the customer's market, the representative's zone, the
    // representative and the item: the smallest, mean and largest line
    // quantity and unit price.
    db.execute(QStringLiteral("INSERT INTO VIEWFTVARPRECOR (") + cols + QStringLiteral(
        ") SELECT C.EMPRESA, SUBSTR(C.DATAPREV,1,4), D.ADREP_ZONA_ATUA, M.AEMDF_MERCADO, D.ADREP_TIPO, C.REPRESENTANTE, "
        "C.COD_ITEM, MIN(C.QTDENTREGUE), ROUND(AVG(C.QTDENTREGUE * 1.0), 3), MAX(C.QTDENTREGUE), "
        "ROUND(MIN(C.VALORENTLIQ * 1.0 / C.QTDENTREGUE), 4), ROUND(AVG(C.VALORENTLIQ * 1.0 / C.QTDENTREGUE), 4), "
        "ROUND(MAX(C.VALORENTLIQ * 1.0 / C.QTDENTREGUE), 4) "
        "FROM VIEWPVREPRECLI C, SUPADREP D, VNDAEMDF M "
        "WHERE C.STATUS = 'T' AND C.QTDENTREGUE > 0 "
        "AND D.ADREP_TIPO = 'R' AND D.ADREP_CODIGO = C.REPRESENTANTE "
        "AND M.AEMDF_TIPO = C.TIPOEMPRESA AND M.AEMDF_CODIGO = C.CODIGOEMPRESA "
        "GROUP BY C.EMPRESA, SUBSTR(C.DATAPREV,1,4), D.ADREP_ZONA_ATUA, M.AEMDF_MERCADO, D.ADREP_TIPO, C.REPRESENTANTE, "
        "C.COD_ITEM"));
    // A few rows that belong to no year.
    db.execute(QStringLiteral("INSERT INTO VIEWFTVARPRECOR (") + cols + QStringLiteral(
        ") SELECT EMPRESA, '0000', ZONA, MERCADO, TIPOREP, REPRESENTANTE, COD_ITEM, QTDMENOR, QTDMEDIA, QTDMAIOR, "
        "VALMENORP, VALMEDIAP, VALMAIORP FROM VIEWFTVARPRECOR "
        "WHERE ANO = (SELECT MIN(ANO) FROM VIEWFTVARPRECOR) "
        "AND COD_ITEM IN (SELECT COD_ITEM FROM VIEWFTVARPRECOR GROUP BY COD_ITEM ORDER BY COD_ITEM LIMIT 2)"));
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM VIEWFTVARPRECOR"));
    counts[QStringLiteral("VIEWFTVARPRECOR")] = n ? n->toLongLong() : 0;
}

} // namespace kpx::db
