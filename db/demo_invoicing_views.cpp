#include "demo_invoicing_views.h"

#include <QStringList>
#include <vector>

#include "dialect.h"

namespace kpx::db {

namespace {

qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

// The order lines' deliveries ('T' holds every live line once), invoiced in
// the planned month, with the customer's state and the representative's
// zone; `families` gives each item its family of the kind.
QString invoicedLines(const QString& families, bool withValue) {
    return QStringLiteral(
               "SELECT C.EMPRESA, SUBSTR(C.DATAPREV,1,6), F.FAMILIA, C.COD_ITEM, 'C', C.CODIGOEMPRESA, P.AEMPR_ESTADO, "
               "'R', C.REPRESENTANTE, D.ADREP_ZONA_ATUA, SUM(C.QTDENTREGUE)") +
           (withValue ? QStringLiteral(", SUM(C.VALORENTLIQ)") : QString()) +
           QStringLiteral(" FROM VIEWPVREPRECLI C, (SELECT DISTINCT COD_ITEM, FAMILIA FROM ") + families +
           QStringLiteral(") F, SUPAEMPR P, SUPADREP D "
                          "WHERE C.STATUS = 'T' AND C.QTDENTREGUE > 0 AND F.COD_ITEM = C.COD_ITEM "
                          "AND P.AEMPR_TIPO = 'C' AND P.AEMPR_CODIGO = C.CODIGOEMPRESA "
                          "AND D.ADREP_TIPO = 'R' AND D.ADREP_CODIGO = C.REPRESENTANTE "
                          "GROUP BY C.EMPRESA, SUBSTR(C.DATAPREV,1,6), F.FAMILIA, C.COD_ITEM, C.CODIGOEMPRESA, "
                          "P.AEMPR_ESTADO, C.REPRESENTANTE, D.ADREP_ZONA_ATUA");
}

// Every fifth legal-person customer joins the group of the legal person
// before it: its CNPJ takes that one's root (characters 2 to 9).
void sharedRoots(Database& db) {
    struct Partner { QString code, cgc; };
    std::vector<Partner> legal;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT AEMPR_CODIGO, AEMPR_CGC FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' AND AEMPR_CGC_CPF = ' ' "
             "ORDER BY AEMPR_CODIGO"));
         !rs.eof(); rs.moveNext())
        legal.push_back({rs.text(0).trimmed(), rs.text(1).trimmed()});
    for (size_t i = 1; i < legal.size(); ++i) {
        if (i % 5 != 1 || legal[i].cgc.size() < 9 || legal[i - 1].cgc.size() < 9) continue;
        legal[i].cgc = legal[i - 1].cgc.left(9) + legal[i].cgc.mid(9);
        db.execute(QStringLiteral("UPDATE SUPAEMPR SET AEMPR_CGC = ") + SqlQuote(legal[i].cgc) +
                   QStringLiteral(" WHERE AEMPR_TIPO = 'C' AND AEMPR_CODIGO = ") + SqlQuote(legal[i].code));
    }
}

} // namespace

void GenerateInvoicingViews(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("invoicing views"));
    const QString cols = QStringLiteral(
        "EMPRESA, ANOMES, FAMILIA, COD_ITEM, TIPOCLI, CLIENTE, UF, TIPOREPRESENTANTE, REPRESENTANTE, ZONAATUACAO, "
        "QUANTIDADE");
    db.execute(QStringLiteral("INSERT INTO VIEWFTFAMILIAITEM (") + cols + QStringLiteral(", VALOR) ") +
               invoicedLines(QStringLiteral("VIEWPVREPFAMILIAITEM"), true));
    db.execute(QStringLiteral("INSERT INTO VIEWFTFAMILIAITEMEX (") + cols + QStringLiteral(") ") +
               invoicedLines(QStringLiteral("VIEWPVREPFAMILIAITEM"), false));
    // The material-family view had one row per company, item and month:
    // the same months, now per customer and representative with figures.
    db.execute(QStringLiteral("DELETE FROM VIEWFTCOMCITEM"));
    db.execute(QStringLiteral("INSERT INTO VIEWFTCOMCITEM (") + cols + QStringLiteral(", VALOR) ") +
               invoicedLines(QStringLiteral("VIEWPVREPCOMCITEM"), true));
    for (const char* t : {"VIEWFTFAMILIAITEM", "VIEWFTFAMILIAITEMEX", "VIEWFTCOMCITEM"})
        counts[QString::fromLatin1(t)] = rowsOf(db, QString::fromLatin1(t));
    sharedRoots(db);
}

} // namespace kpx::db
