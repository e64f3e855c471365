#include "demo_customer_variation.h"

namespace kpx::db {

void GenerateCustomerVariation(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTVARPRECOC"));
    const QString cols = QStringLiteral(
        "ANO, EMPRESA, UF, MERCADO, TIPOCLI, CLIENTE, COD_ITEM, QTDMENOR, QTDMEDIA, QTDMAIOR, VALMENORP, VALMEDIAP, "
        "VALMAIORP");
    // The delivered order lines, invoiced in their planned year, per
    // company, the customer's state and market, customer and item: the
    // smallest, mean and largest line quantity and unit price.
    db.execute(QStringLiteral("INSERT INTO VIEWFTVARPRECOC (") + cols + QStringLiteral(
        ") SELECT SUBSTR(C.DATAPREV,1,4), C.EMPRESA, P.AEMPR_ESTADO, M.AEMDF_MERCADO, C.TIPOEMPRESA, C.CODIGOEMPRESA, "
        "C.COD_ITEM, MIN(C.QTDENTREGUE), ROUND(AVG(C.QTDENTREGUE * 1.0), 3), MAX(C.QTDENTREGUE), "
        "ROUND(MIN(C.VALORENTLIQ * 1.0 / C.QTDENTREGUE), 4), ROUND(AVG(C.VALORENTLIQ * 1.0 / C.QTDENTREGUE), 4), "
        "ROUND(MAX(C.VALORENTLIQ * 1.0 / C.QTDENTREGUE), 4) "
        "FROM VIEWPVREPRECLI C, SUPAEMPR P, VNDAEMDF M "
        "WHERE C.STATUS = 'T' AND C.QTDENTREGUE > 0 "
        "AND P.AEMPR_TIPO = C.TIPOEMPRESA AND P.AEMPR_CODIGO = C.CODIGOEMPRESA "
        "AND M.AEMDF_TIPO = C.TIPOEMPRESA AND M.AEMDF_CODIGO = C.CODIGOEMPRESA "
        "GROUP BY SUBSTR(C.DATAPREV,1,4), C.EMPRESA, P.AEMPR_ESTADO, M.AEMDF_MERCADO, C.TIPOEMPRESA, C.CODIGOEMPRESA, "
        "C.COD_ITEM"));
    // A few rows that belong to no year.
    db.execute(QStringLiteral("INSERT INTO VIEWFTVARPRECOC (") + cols + QStringLiteral(
        ") SELECT '0000', EMPRESA, UF, MERCADO, TIPOCLI, CLIENTE, COD_ITEM, QTDMENOR, QTDMEDIA, QTDMAIOR, VALMENORP, "
        "VALMEDIAP, VALMAIORP FROM VIEWFTVARPRECOC "
        "WHERE ANO = (SELECT MIN(ANO) FROM VIEWFTVARPRECOC) "
        "AND COD_ITEM IN (SELECT COD_ITEM FROM VIEWFTVARPRECOC GROUP BY COD_ITEM ORDER BY COD_ITEM LIMIT 2)"));
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM VIEWFTVARPRECOC"));
    counts[QStringLiteral("VIEWFTVARPRECOC")] = n ? n->toLongLong() : 0;
}

} // namespace kpx::db
