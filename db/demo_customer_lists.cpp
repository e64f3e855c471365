/*
 * Adds a fixed set of customers with special purchase histories, then the invoices that give them
 * those histories. The two public functions share one case table: the first creates the customers,
 * and the second finds them again by short name, so it must run later. Both work out the
 * customer's representative from the case's position and the sorted list of representatives, which
 * must therefore not change between the calls. With fewer than two representatives neither writes
 * anything.
 */
#include "demo_customer_lists.h"

#include <QDate>
#include <QStringList>

#include "demo_support.h"

namespace kpx::db {

namespace {

// One invoice to generate, dated relative to the reference month so that the case keeps its age
// whatever the reference day. The word "own" is a marker resolved when the invoice is written.
struct Purchase {
    const char* company;
    int monthsBack;   // before the reference month
    int day;
    const char* rep;  // "own" or "other": the customer's representative or another one
    qint64 cents;
    const char* kind;  // invoice kind ('S' outgoing)
    const char* flag;  // 'C' cancelled
    const char* uf;    // state of the purchase ("own": the customer's)
};

// A customer and its purchases. The short name is also the key by which the second step finds the
// customer, so it must be unique among all customers, and changing it between the steps loses the
// link.
struct Case {
    const char* shortName;
    const char* status;
    const char* state;
    const char* market;
    QList<Purchase> purchases;
};

// Built once and shared by both steps. The position of a case selects its representative, so
// inserting or reordering cases reassigns the ones after it.
const QList<Case>& cases() {
    static const QList<Case> c{
        // Inactive, buying in two states, the last day in two companies (one
        // invoice of another representative); an invoice of another kind and a
        // cancelled one that never count.
        {"INATIVO DUAS UFS S.A", "02", "SP", "INTERNO",
         {{"01", 8, 10, "own", 100000, "S", "N", "own"},
          {"02", 3, 5, "other", 50000, "S", "N", "RJ"},
          {"01", 3, 5, "own", 25050, "S", "N", "own"},
          {"01", 1, 12, "own", 99900, "E", "N", "own"},
          {"01", 2, 20, "own", 77700, "S", "C", "own"}}},
        // Inactive, never bought.
        {"INATIVO SEM COMPRAS", "02", "MG", "REVENDA", {}},
        // Active, invoiced only twenty months ago (two invoices that day); a
        // recent invoice of another kind does not count.
        {"CLIENTE ANTIGO LTDA.", "01", "PR", "REVENDA",
         {{"01", 20, 15, "own", 30000, "S", "N", "own"},
          {"01", 20, 15, "other", 20000, "S", "N", "own"},
          {"02", 20, 16, "own", 55500, "S", "C", "own"},
          {"02", 0, 1, "own", 12300, "E", "N", "own"}}},
        // Inactive, its purchases carry no state.
        {"INATIVO SEM UF", "02", "BA", "GOVERNO", {{"03", 6, 7, "own", 12000, "S", "N", "  "}}},
    };
    return c;
}

} // namespace

namespace {

// Parallel lists: the same index gives a representative and the zone it works in.
struct Model {
    QStringList reps, zones;
};

// Sorted by code, so both steps see the representatives at the same positions.
Model model(Database& db) {
    Model m;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT ADREP_CODIGO, ADREP_ZONA_ATUA FROM SUPADREP WHERE ADREP_TIPO = 'R' ORDER BY ADREP_CODIGO"));
         !rs.eof(); rs.moveNext()) {
        m.reps << rs.text(0).trimmed();
        m.zones << rs.text(1).trimmed();
    }
    return m;
}

// Returns an empty text when no customer has the short name, which callers treat as a case that
// was not created.
QString codeOf(Database& db, const char* shortName) {
    const auto c = db.scalar(QStringLiteral("SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' AND AEMPR_NOME_ABREV = ") +
                             SqlQuote(QString::fromUtf8(shortName)));
    return c ? c->toString().trimmed() : QString();
}

} // namespace

void GenerateCustomerListCases(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("customer lists"));
    const Model m = model(db);
    if (m.reps.size() < 2) return;
    const auto last = db.scalar(QStringLiteral("SELECT MAX(AEMPR_CODIGO) FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'"));
    // New codes continue after the highest existing customer code, or start from 1 when there are
    // no customers.
    int code = last ? last->toString().trimmed().toInt() : 0;
    demo::Bulk p(db, QStringLiteral("SUPAEMPR"),
                 {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_NOME_ABREV", "AEMPR_RAZAO_SOCIAL", "AEMPR_STATUS", "AEMPR_CGC",
                  "AEMPR_CPF", "AEMPR_CGC_CPF", "AEMPR_REPR", "AEMPR_BAIRRO_DIST", "AEMPR_CIDADE", "AEMPR_ESTADO"},
                 counts);
    demo::Bulk md(db, QStringLiteral("VNDAEMDF"), {"AEMDF_TIPO", "AEMDF_CODIGO", "AEMDF_MERCADO", "AEMDF_ROTA_ENTREGA"},
                  counts);
    // Stops before a code would need a sixth digit; the remaining cases are then not created.
    for (int i = 0; i < cases().size() && code < 99999; ++i) {
        const Case& c = cases()[i];
        const QString customer = demo::num(++code, 5);
        // Wraps around when there are more cases than representatives: with three, the fourth case
        // goes to the first again.
        const int own = i % int(m.reps.size());
        const QString route = QStringLiteral("RT") + m.zones[own] + QLatin1Char('A');
        p.v("C").v(customer).v(QString::fromUtf8(c.shortName)).v(QString::fromUtf8(c.shortName) + QStringLiteral(" Comércio"))
            .v(c.status).v(QStringLiteral("0%1").arg(71000000 + i, 8, 10, QLatin1Char('0')) + QStringLiteral("000199"))
            .v("").v(" ").v(m.reps[own]).v("Centro").v("Cidade").v(c.state).end();
        md.v("C").v(customer).v(c.market).v(route).end();
    }
    p.flush();
    md.flush();
}

// Writes the purchases of the cases found in the database. The counts are local and dropped on
// return, so the caller's totals do not include these rows.
void AddCustomerListPurchases(Database& db, const DemoOptions& options) {
    QMap<QString, qint64> counts;
    const Model m = model(db);
    if (m.reps.size() < 2) return;
    const QDate ref = options.reference.isValid() ? options.reference : DefaultDemoReference();
    // Counting months back from the first day avoids shortened dates: 31 May less three months
    // would land at the end of February. With a reference in June 2024, three months back and day
    // 5 gives 5 March 2024.
    const QDate month(ref.year(), ref.month(), 1);
    demo::Bulk nf(db, QStringLiteral("VNDANFCD"),
                  {"ANFCD_EMPRESA", "ANFCD_UNIDADE", "ANFCD_NUM_NOTA", "ANFCD_TIPO_EMPR", "ANFCD_CLIENTE",
                   "ANFCD_TIPO_REPRE", "ANFCD_REPRE", "ANFCD_DATA_EMISSAO", "ANFCD_TOT_DUPL", "ANFCD_TOT_NOTA",
                   "ANFCD_NRO_LINHAS", "ANFCD_TIPO_NOTA", "ANFCD_FLAG_NOTA"},
                  counts);
    demo::Bulk ft(db, QStringLiteral("VIEWFTCLIENTE"), {"EMPRESA", "ANOMES", "TIPOCLI", "CLIENTE", "STATUS", "VALOR"},
                  counts);
    demo::Bulk ce(db, QStringLiteral("VIEWFTCOMPRAEFET"),
                  {"EMPRESA", "TIPOCLI", "CLIENTE", "UF", "EMISSAO", "VALORV", "TIPOREPRESENTANTE", "REPRESENTANTE"},
                  counts);
    // Runs on across all customers, so no two generated invoices share a number, even in different
    // companies.
    int invoice = 0;
    for (int i = 0; i < cases().size(); ++i) {
        const Case& c = cases()[i];
        const QString customer = codeOf(db, c.shortName);
        if (customer.isEmpty()) continue;
        const int own = i % int(m.reps.size());
        for (const Purchase& b : c.purchases) {
            const QDate day = month.addMonths(-b.monthsBack).addDays(b.day - 1);
            // The other representative is the next in the list, wrapping at the end; having at
            // least two ensures it differs from the customer's own.
            const QString rep = QByteArray(b.rep) == "own" ? m.reps[own] : m.reps[(own + 1) % int(m.reps.size())];
            // Two blanks are not the marker, so they are written as they are and give the purchase
            // without a state.
            const QString uf = QByteArray(b.uf) == "own" ? QString::fromUtf8(c.state) : QString::fromUtf8(b.uf);
            // Every purchase gets an invoice header, including cancelled ones and those of another
            // kind, so readers of the headers have to filter them out.
            nf.v(b.company).v("MATRIZ").v(QStringLiteral("8") + demo::num(++invoice, 8)).v("C").v(customer).v("R").v(rep)
                .v(day.toString(QStringLiteral("yyyyMMdd"))).m(b.cents).m(b.cents).n(1).v(b.kind).v(b.flag).end();
            // Only outgoing invoices that stand count as invoicing and purchases.
            if (QByteArray(b.kind) != "S" || QByteArray(b.flag) == "C") continue;
            // One row per invoice, not a monthly sum. The first case has five headers but three
            // rows here: 1000.00 eight months back, then 500.00 and 250.50 three months back, in
            // different companies.
            ft.v(b.company).v(day.toString(QStringLiteral("yyyyMM"))).v("C").v(customer).v(c.status).m(b.cents).end();
            ce.v(b.company).v("C").v(customer).v(uf).v(day.toString(QStringLiteral("yyyyMMdd"))).m(b.cents).v("R").v(rep).end();
        }
    }
    nf.flush();
    ft.flush();
    ce.flush();
}

} // namespace kpx::db
