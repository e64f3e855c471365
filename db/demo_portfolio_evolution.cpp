/*
 * Sets the districts of the existing customers, derives the invoicing by representative from the
 * invoicing by family and item, and then adds customers that have no invoices. The order counts:
 * the district update covers every customer row, so running it after the new customers were added
 * would replace the districts drawn for them. The family and item view and the partner rows must
 * already be filled, since the insert joins them.
 */
#include "demo_portfolio_evolution.h"

#include <vector>

#include "demo_support.h"

namespace kpx::db {

namespace {

// Counts the whole table, whoever wrote its rows; a query without a value counts as 0.
qint64 rowsOf(Database& db, const QString& table) {
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return n ? n->toLongLong() : 0;
}

// Must keep ten entries, as it is indexed both by a code's last digit and by a draw below 10.
// "Centro" stands twice and so gets a double share.
const char* const kDistricts[] = {"Centro", "Jardim América", "Vila Nova", "Boa Vista", "Distrito Industrial",
                                  "São José", "Santa Cruz", "Bela Vista", "Jardim das Flores", "Centro"};

// Customers of a representative's portfolio that never bought: each one
// like a customer of the same representative (state, city, market), with
// its sales data and route.
void neverInvoiced(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    // A stream of its own: the rows the other generators drew stay as they were.
    demo::Rng rng(options.seed ^ 0x45564F4C5543ULL);
    struct Model { QString rep, zone, state, city, market; };
    std::vector<Model> models;
    // MIN reduces a representative's customers to a single row. The inner joins leave out
    // representatives without a customer that has a market row, so each model has values to copy.
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT D.ADREP_CODIGO, D.ADREP_ZONA_ATUA, MIN(C.AEMPR_ESTADO), MIN(C.AEMPR_CIDADE), MIN(M.AEMDF_MERCADO) "
             "FROM SUPADREP D, SUPAEMPR C, VNDAEMDF M WHERE D.ADREP_TIPO = 'R' AND C.AEMPR_TIPO = 'C' "
             "AND C.AEMPR_REPR = D.ADREP_CODIGO AND M.AEMDF_TIPO = C.AEMPR_TIPO AND M.AEMDF_CODIGO = C.AEMPR_CODIGO "
             "GROUP BY D.ADREP_CODIGO, D.ADREP_ZONA_ATUA ORDER BY 1"));
         !rs.eof(); rs.moveNext())
        models.push_back({rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
                          rs.text(4).trimmed()});
    // Without a model there is nothing to copy, and the draw of a model below would have an empty
    // range.
    if (models.empty()) return;
    const auto last = db.scalar(QStringLiteral("SELECT MAX(AEMPR_CODIGO) FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'"));
    // New codes continue after the highest customer code, so they do not collide with existing
    // ones; with no customers the first is 1.
    int code = last ? last->toString().trimmed().toInt() : 0;
    // Grows with the scale up to a cap: a scale of 1000 gives 3 + 5 = 8 customers, and from 2000
    // on it stays at 13.
    const int n = 3 + qMin(options.scale, 2000) / 200;
    demo::Bulk p(db, QStringLiteral("SUPAEMPR"),
                 {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_NOME_ABREV", "AEMPR_RAZAO_SOCIAL", "AEMPR_STATUS", "AEMPR_CGC",
                  "AEMPR_CPF", "AEMPR_CGC_CPF", "AEMPR_REPR", "AEMPR_BAIRRO_DIST", "AEMPR_CIDADE", "AEMPR_ESTADO"},
                 counts);
    demo::Bulk md(db, QStringLiteral("VNDAEMDF"), {"AEMDF_TIPO", "AEMDF_CODIGO", "AEMDF_MERCADO", "AEMDF_ROTA_ENTREGA"},
                  counts);
    demo::Bulk re(db, QStringLiteral("VIEWROTAENTREGAEMP"), {"TIPOEMPRESA", "CODIGOEMPRESA", "ROTAENTREGA"}, counts);
    // Stops early rather than let a code outgrow its five digits.
    for (int i = 0; i < n && code < 99999; ++i) {
        const Model& m = models[size_t(rng.below(int(models.size())))];
        const QString c = demo::num(++code, 5);
        // Fifteen characters in all: the leading "0" and fourteen drawn digits, the last two being
        // drawn like the others.
        QString cnpj = QStringLiteral("0");
        for (int d = 0; d < 14; ++d) cnpj += QLatin1Char(char('0' + rng.below(10)));
        // The same route goes into the sales data and the route view below, so the two agree; zone
        // "12" gives "RT12A" or "RT12B".
        const QString route = QStringLiteral("RT") + m.zone + (rng.chance(0.5) ? QLatin1Char('A') : QLatin1Char('B'));
        p.v("C").v(c).v(QStringLiteral("NOVO CLIENTE %1").arg(i + 1)).v(QStringLiteral("Novo Cliente %1 Comércio Ltda.").arg(i + 1))
            .v("01").v(cnpj).v("").v(" ").v(m.rep).v(QString::fromUtf8(kDistricts[rng.below(10)])).v(m.city).v(m.state).end();
        md.v("C").v(c).v(m.market).v(route).end();
        re.v("C").v(c).v(route).end();
    }
    p.flush();
    md.flush();
    re.flush();
}

} // namespace

void GeneratePortfolioEvolution(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTREPRESENTANTE"));
    // The customers' districts, from the last digit of their codes.
    QString districts = QStringLiteral("CASE SUBSTR(AEMPR_CODIGO,5,1)");
    // Builds one CASE branch per digit: code 00012 ends in 2 and gets "Vila Nova". There is no
    // ELSE, so a code whose fifth character is not a digit would get a null district.
    for (int d = 0; d < 10; ++d)
        districts += QStringLiteral(" WHEN '%1' THEN ").arg(d) + SqlQuote(QString::fromUtf8(kDistricts[d]));
    db.execute(QStringLiteral("UPDATE SUPAEMPR SET AEMPR_BAIRRO_DIST = ") + districts +
               QStringLiteral(" END WHERE AEMPR_TIPO = 'C'"));
    // One row per invoiced item of a customer in a month, under the
    // representative and zone of the invoice and the customer's status.
    db.execute(QStringLiteral(
        "INSERT INTO VIEWFTREPRESENTANTE (EMPRESA, ANOMES, REPRESENTANTE, DESCREP, ZONA, TIPOCLI, CLIENTE, STATUS, VALOR) "
        "SELECT F.EMPRESA, F.ANOMES, F.REPRESENTANTE, R.AEMPR_NOME_ABREV, F.ZONAATUACAO, F.TIPOCLI, F.CLIENTE, "
        "C.AEMPR_STATUS, F.VALOR FROM VIEWFTFAMILIAITEM F, SUPAEMPR R, SUPAEMPR C "
        "WHERE R.AEMPR_TIPO = 'R' AND R.AEMPR_CODIGO = F.REPRESENTANTE "
        "AND C.AEMPR_TIPO = F.TIPOCLI AND C.AEMPR_CODIGO = F.CLIENTE"));
    counts[QStringLiteral("VIEWFTREPRESENTANTE")] = rowsOf(db, QStringLiteral("VIEWFTREPRESENTANTE"));
    // Has to follow the district update above, which would otherwise overwrite the drawn
    // districts.
    neverInvoiced(db, options, counts);
}

} // namespace kpx::db
