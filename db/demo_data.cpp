/*
 * Fills a database with a made-up sales company whose rows agree with each other. GenerateDemoData
 * creates the schema, lets Generator write everything in one transaction, then refreshes the
 * statistics. Generator builds representatives, customers and items in memory while it writes
 * their rows, and the order loop draws from them. Each order is spread over the order and
 * invoicing tables and also added to keyed totals, from which the item views, receipts, stock and
 * quotas are then derived. The Generate functions of the other headers run after that on the
 * filled tables. The order of steps matters, both for the rows they read and for the sequence of
 * random draws.
 */
#include "demo_data.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <vector>

#include "dialect.h"
#include "password_cipher.h"
#include "demo_email.h"
#include "demo_budget.h"
#include "demo_budget_costs.h"
#include "demo_family_views.h"
#include "demo_financial_views.h"
#include "demo_customer_variation.h"
#include "demo_rep_variation.h"
#include "demo_first_sale.h"
#include "demo_print.h"
#include "demo_invoicing_views.h"
#include "demo_note_type_invoicing.h"
#include "demo_period_family.h"
#include "demo_quota_pairing.h"
#include "demo_quota_views.h"
#include "demo_portfolio_evolution.h"
#include "demo_customer_views.h"
#include "demo_customer_lists.h"
#include "demo_rep_crosstab.h"
#include "demo_customer_returns.h"
#include "demo_region_invoicing.h"
#include "demo_freight_expenses.h"
#include "demo_region_yearly.h"
#include "demo_overdue_ranking.h"
#include "demo_rep_quota_invoicing.h"
#include "demo_sales_summaries.h"
#include "demo_stock.h"
#include "demo_utilities.h"
#include "demo_support.h"
#include "schema.h"

namespace kpx::db {

namespace {

using demo::Bulk;
using demo::Rng;
using demo::num;

// ---------------------------------------------------------------- fixed lists

struct Company {
    const char* code;
    const char* name;
    const char* shortName;
    // Relative share of the orders: the order loop draws a company by these weights, so about half
    // of them go to the first entry (50 of 50 + 30 + 20).
    int weight;
};
// The position in this array is the company's number inside the generator. It goes into the order
// numbers and into the packed keys of the totals, so reordering the entries changes the generated
// data.
const Company kCompanies[] = {
    {"01", "Kpx Indústria Metalúrgica S.A.", "KPX METALURGICA", 50},
    {"02", "Kpx Componentes Plásticos Ltda.", "KPX PLASTICOS", 30},
    {"03", "Kpx Distribuidora de Ferragens Ltda.", "KPX DISTRIBUIDORA", 20},
};
// The first unit is the main one: about 70 % of the orders fall to it, and parameters() writes it
// into the PARAM-SIS row.
const char* const kUnits[] = {"MATRIZ", "FILIAL"};

struct State {
    const char* uf;
    const char* name;
    const char* city;
};
// A customer keeps the index of its state here, not the code. The city is the default for every
// partner that isn't given another one.
const State kStates[] = {
    {"AC", "Acre", "Rio Branco"},          {"AL", "Alagoas", "Maceió"},
    {"AM", "Amazonas", "Manaus"},          {"AP", "Amapá", "Macapá"},
    {"BA", "Bahia", "Salvador"},        {"CE", "Ceará", "Fortaleza"},
    {"DF", "Distrito Federal", "Brasília"}, {"ES", "Espírito Santo", "Vitória"},
    {"GO", "Goiás", "Goiânia"},     {"MA", "Maranhão", "São Luís"},
    {"MG", "Minas Gerais", "Belo Horizonte"}, {"MS", "Mato Grosso do Sul", "Campo Grande"},
    {"MT", "Mato Grosso", "Cuiabá"}, {"PA", "Pará", "Belém"},
    {"PB", "Paraíba", "João Pessoa"},   {"PE", "Pernambuco", "Recife"},
    {"PI", "Piauí", "Teresina"},        {"PR", "Paraná", "Curitiba"},
    {"RJ", "Rio de Janeiro", "Rio de Janeiro"}, {"RN", "Rio Grande do Norte", "Natal"},
    {"RO", "Rondônia", "Porto Velho"},     {"RR", "Roraima", "Boa Vista"},
    {"RS", "Rio Grande do Sul", "Porto Alegre"}, {"SC", "Santa Catarina", "Florianópolis"},
    {"SE", "Sergipe", "Aracaju"},       {"SP", "São Paulo", "São Paulo"},
    {"TO", "Tocantins", "Palmas"},
};
const char* const kRegions[][2] = {{"NORTE", "Região Norte"}, {"NORDESTE", "Região Nordeste"},
                                   {"CENTRO-OESTE", "Região Centro-Oeste"}, {"SUDESTE", "Região Sudeste"},
                                   {"SUL", "Região Sul"}};

struct Zone {
    const char* code;
    const char* name;
    // The first state is where the zone's representatives live; the zone's customers are spread
    // evenly over the whole list. The list must not be empty, since partners() takes states[0]
    // without a check.
    QList<const char*> states;
};
const QList<Zone>& zones() {
    // Built on the first call and not changed afterwards, so callers may keep references to its
    // entries, as partners() does.
    static const QList<Zone> z{
        {"01", "Grande São Paulo", {"SP"}},
        {"02", "Interior Paulista", {"SP"}},
        {"03", "Rio de Janeiro e Espírito Santo", {"RJ", "ES"}},
        {"04", "Minas Gerais", {"MG"}},
        {"05", "Região Sul", {"PR", "SC", "RS"}},
        {"06", "Centro-Oeste", {"GO", "DF", "MT", "MS"}},
        {"07", "Nordeste", {"BA", "PE", "CE", "RN", "PB", "AL", "SE", "MA", "PI"}},
        {"08", "Norte", {"AM", "PA", "RO", "TO", "AC", "AP", "RR"}},
    };
    return z;
}

struct Coded {
    const char* code;
    const char* name;
    // Weight in a weighted draw. Lists that are merely written out or drawn evenly carry 0 here.
    int weight;
};
const Coded kMarkets[] = {{"INTERNO", "Mercado Interno", 55}, {"REVENDA", "Revendas e Distribuidores", 25},
                          {"GOVERNO", "Órgãos Públicos", 12}, {"EXTERNO", "Exportação", 8}};
const Coded kDestinations[] = {{"01", "Venda para Industrialização", 45}, {"02", "Venda para Revenda", 30},
                               {"03", "Venda para Consumo", 15}, {"04", "Venda para Exportação", 5},
                               {"05", "Bonificação", 5}};
// lookups() flags "02" as the inactive status. A partner blocked for credit is not inactive.
const Coded kPartnerStatuses[] = {{"01", "Ativo", 90}, {"02", "Inativo", 5}, {"03", "Bloqueado por Crédito", 5}};
// The weights are 0 because no draw uses this list; lookups() just writes the codes and names.
const Coded kInvoiceKinds[] = {{"V", "Nota Fiscal de Venda", 0}, {"D", "Nota Fiscal de Devolução", 0},
                               {"R", "Nota Fiscal de Remessa", 0}};
// Items draw their material family evenly with below(), so the zero weights have no effect.
const Coded kMaterialFamilies[] = {{"ACO", "Aço Carbono", 0}, {"INOX", "Aço Inoxidável", 0}, {"ALUMINIO", "Alumínio", 0},
                                   {"LATAO", "Latão", 0}, {"POLIMERO", "Polímeros", 0}};
// Items are dealt to these families in turn, and product name, unit and commodity code come from
// the family, so an item's description fits the family it is sold under.
struct SalesFamily {
    const char* code;
    const char* name;
    QList<const char*> products;
    const char* unit;
    const char* ncm;
};
const QList<SalesFamily>& salesFamilies() {
    static const QList<SalesFamily> f{
        {"FIXADOR", "Fixadores", {"Parafuso sextavado", "Porca sextavada", "Arruela lisa", "Rebite pop", "Barra roscada"}, "PC", "7318.15.00"},
        {"CONEXAO", "Conexões", {"Cotovelo 90 graus", "Luva de redução", "Tê roscado", "Niple duplo", "União"}, "PC", "7307.92.00"},
        {"VALVULA", "Válvulas", {"Registro de esfera", "Válvula de retenção", "Válvula gaveta", "Válvula agulha"}, "PC", "8481.80.99"},
        {"FERRAMENT", "Ferramentas", {"Chave combinada", "Alicate universal", "Chave de fenda", "Martelo de bola"}, "PC", "8204.11.00"},
        {"EMBALAGEM", "Embalagens", {"Caixa plástica", "Tampa plástica", "Bombona", "Balde industrial"}, "CX", "3923.10.90"},
    };
    return f;
}
const char* const kSizes[] = {"M6", "M8", "M10", "M12", "1/4\"", "3/8\"", "1/2\"", "3/4\"", "1\"", "2\"", "10 L", "20 L"};

const char* const kSurnames[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
                                 "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes",
                                 "Soares", "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade",
                                 "Moreira", "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos",
                                 "Gonçalves", "Santana", "Teixeira", "D'Ávila", "Araújo", "Pinto", "Campos", "Batista"};
const char* const kFirstNames[] = {"Ana", "Bruno", "Carla", "Daniel", "Eduardo", "Fernanda", "Gustavo", "Helena",
                                   "Igor", "Juliana", "Lucas", "Mariana", "Nelson", "Patrícia", "Rafael", "Sandra"};
const char* const kTrades[] = {"Comercial", "Indústria", "Distribuidora", "Metalúrgica", "Construtora", "Ferragens",
                               "Hidráulica", "Máquinas", "Usinagem", "Montagens"};
const char* const kForms[] = {"Ltda.", "S.A.", "Ltda. ME", "EIRELI"};
const char* const kStreets[] = {"Rua das Indústrias", "Avenida Brasil", "Rua XV de Novembro", "Avenida Paulista",
                                "Rua Sete de Setembro", "Avenida Getúlio Vargas", "Rua Tiradentes", "Rodovia BR-116"};

// Takes the array by reference so that its length is deduced; it does not compile for a plain
// pointer, which would have lost the length.
template <class T, size_t N> constexpr int count(const T (&)[N]) { return int(N); }
// Collects the weight of each entry in array order, so the index a weighted draw returns is also
// the index into the array.
template <class T, size_t N> std::vector<int> weights(const T (&a)[N]) {
    std::vector<int> w;
    for (const T& x : a) w.push_back(x.weight);
    return w;
}

// ---------------------------------------------------------------- the model

struct Rep {
    // Five digits, from 00101 on. A customer may carry the same number, so a partner is identified
    // by its type together with its code.
    QString code;
    // Index into zones(), not the zone's code.
    int zone;
};
// rep, zone, state and market are indices into reps_, zones(), kStates and kMarkets. The zone is
// copied from the representative and the state is drawn from that zone, so orders can take all of
// them from the customer without contradicting each other.
struct Customer {
    QString code;
    int rep;
    int zone;
    int state;
    QString route;
    int market;
    QStringList applications;  // the customer's open and closed applications
};
// salesFamily and materialFamily are indices into the two family lists, which classify the same
// item independently. The price is the base that each order line varies a little.
struct Item {
    QString code;
    int salesFamily;
    int materialFamily;
    qint64 priceCents;
};

} // namespace

const QList<DemoUser>& DemoUsers() {
    // The positions matter: users() pairs this list by index with its own lists of names and
    // companies, and treats index 2 as the inactive user and index 3 as the one with the expired
    // password. A new user belongs at the end, with an entry in both of those lists.
    static const QList<DemoUser> users{
        {QStringLiteral("ADMIN"), QStringLiteral("ADMIN1"),
         QStringLiteral("administrator: every company, every function, both programs")},
        {QStringLiteral("VENDAS"), QStringLiteral("VENDAS1"),
         QStringLiteral("sales user: companies 01 and 02, the main program and the sales-order analyses only")},
        {QStringLiteral("INATIVO"), QStringLiteral("INATIVO1"), QStringLiteral("inactive user: refused at log-in")},
        {QStringLiteral("EXPIRADO"), QStringLiteral("EXPIRA1"),
         QStringLiteral("password older than 3 months: asked to change it at log-in")},
    };
    return users;
}

namespace {

// Holds what the steps share: the calendar, the random streams, the model in memory and the totals
// gathered from the orders. An object is meant for one run, because run() adds to these members
// and doesn't clear them.
class Generator {
public:
    // Two streams start from the same seed with different constants. Applications and freight draw
    // from appRng_, so changes there leave the draws of partners, items, orders and quotas as they
    // are.
    Generator(Database& db, const DemoOptions& o) : db_(db), o_(o), rng_(o.seed ^ 0x4B5058444D4FULL),
          appRng_(o.seed ^ 0x4150504C4943ULL) {
        // A scale of zero or less counts as 1, so there are at least 250 orders and 60 customers.
        scale_ = qMax(1, o.scale);
        const QDate ref = o.reference.isValid() ? o.reference : DefaultDemoReference();
        ref_ = ref;
        // The data covers 24 whole months ending with the reference month. For a reference day of
        // 15 June 2024, first_ is 1 July 2022 and last_ is 30 June 2024, past the reference day
        // itself.
        first_ = QDate(ref.year(), ref.month(), 1).addMonths(-23);
        last_ = QDate(ref.year(), ref.month(), 1).addMonths(1).addDays(-1);
        // Day texts from the first registration to well after the last plan.
        for (QDate d = first_.addDays(-7); d <= last_.addDays(200); d = d.addDays(1))
{
            // Day numbers used throughout the class are positions in this list. Position 0 lies
            // seven days before first_, which leaves room for orders issued up to two days before
            // their registration; the 200 days at the end cover plans of up to 75 days.
            days_ << d.toString(QStringLiteral("yyyyMMdd"));
            // Months are counted as year * 12 + month - 1, so neighbouring months differ by 1 even
            // across a new year: January 2024 is 24288 and December 2023 is 24287.
            monthOf_.push_back(d.year() * 12 + d.month() - 1);
        }
        // Must be the same day the loop above starts from, since every day number is counted from
        // it.
        base_ = first_.addDays(-7);
        refIndex_ = int(base_.daysTo(ref_));
        kind_ = db.engine() == Engine::PostgreSQL ? Kind::PostgreSQL : Kind::SQLite;
    }

    // The steps build on each other. Customers need the representatives, applications need the
    // customers, and orders need customers, items and applications together. orders() also ends by
    // writing the item views and quotas, so the base tables are filled before the first of the
    // other generators starts.
    QMap<QString, qint64> run() {
        db_.transaction([&] {
            users();
            parameters();
            lookups();
            partners();
            items();
            applications();
            orders();
            // The views below are filled from the orders by joins and
            // groupings; without statistics on the new rows the server
            // plans them as if the tables were empty. Only the tables
            // written so far: a bare ANALYZE would also lock the server's
            // shared catalogues until this transaction ends, and stall
            // every other database being filled meanwhile.
            if (kind_ == Kind::PostgreSQL) {
                QStringList written;
                // counts_ is keyed by table name, so its keys can go straight into the statement.
                // Tables without rows are left out.
                for (auto it = counts_.cbegin(); it != counts_.cend(); ++it)
                    if (it.value() > 0) written << it.key();
                // The check for an empty list matters: without a table name the statement would
                // become the bare ANALYZE that is to be avoided here.
                if (!written.isEmpty()) db_.execute(QStringLiteral("ANALYZE ") + written.join(QStringLiteral(", ")));
            }
            GenerateQuotaViews(db_, o_, counts_);
            GenerateFamilyViews(db_, o_, counts_);
            GenerateInvoicingViews(db_, o_, counts_);
            GenerateBudgetCostViews(db_, o_, counts_);
            GeneratePeriodFamilyViews(db_, o_, counts_);
            GenerateFinancialViews(db_, o_, counts_);
            // Has to stay ahead of GenerateCustomerViews. It joins the order lines with VNDAEMDF
            // to get the market, and GenerateCustomerViews later deletes some customers from that
            // table; run the other way round, those customers would drop out of this view.
            GenerateCustomerVariation(db_, o_, counts_);
            GenerateRepQuotaInvoicingView(db_, o_, counts_);
            GenerateQuotaPairingViews(db_, o_, counts_);
            GenerateFirstSaleViews(db_, o_, counts_);
            GenerateRepCrossTabViews(db_, o_, counts_);
            GenerateNoteTypeInvoicingView(db_, o_, counts_);
            // Reads the quotas in VIEWREPCOTAITEMV and the invoiced lines in VIEWFTREPFAMITEM, so
            // both have to be filled by now.
            GenerateCustomerReturns(db_, o_, counts_);
            GenerateRegionInvoicingView(db_, o_, counts_);
            GenerateFreightExpenseView(db_, o_, counts_);
            GenerateRepVariation(db_, o_, counts_);
            // Of the steps that draw from rng_, this one comes last, so a change to the number of
            // rate draws doesn't move the partners, items, orders or quotas.
            currencies();
            GenerateOverdueRanking(db_, o_, counts_);
            GenerateDemoBudgets(db_, o_, counts_);
            GenerateDemoUtilities(db_, o_, counts_);
            GenerateDemoEmails(db_, o_, counts_);
            GeneratePortfolioEvolution(db_, o_, counts_);
            // Reads SUPAEMPR and the invoices that orders() wrote to VNDANFCD, and afterwards
            // removes the VNDAEMDF rows of invoiced customers whose code ends in 37. A step that
            // needs the market or route of every customer has to come before this one.
            GenerateCustomerViews(db_, o_, counts_);
            GenerateCustomerListCases(db_, o_, counts_);
            GenerateStockViews(db_, o_, counts_);
            GenerateSalesSummaryView(db_, o_, counts_);
            GenerateRegionYearlyView(db_, o_, counts_);
            // Last, and drawing nothing at random: the companies' own
            // partner rows, which the printed budget document shows.
            GenerateDemoPrintData(db_, counts_);
        });
        return counts_;
    }

private:
    // The progress callback is optional, so an unset one is skipped.
    void step(const QString& what) {
        if (o_.progress) o_.progress(what);
    }
    // Every writer made here shares counts_, so the row counts of all steps end up in one map. A
    // row is written by position: the chained calls must follow the column list exactly, and end()
    // closes the row.
    Bulk bulk(const QString& table, const QStringList& cols) { return Bulk(db_, table, cols, counts_); }
    // Month number of a day number, looked up in the table built by the constructor. The day must
    // lie within that calendar; no range check is made.
    int monthIndex(int dayIndex) const { return monthOf_[dayIndex]; }

    // ------------------------------------------------ users and permissions
    void users() {
        step(QStringLiteral("GRLAMATR"));
        const QList<DemoUser>& list = DemoUsers();
        Bulk u = bulk("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_EMAIL", "AMATR_STS_ATIVA", "AMATR_SENHA",
                                   "AMATR_RENOVA", "AMATR_PRIORIDADE"});
        // Runs parallel to DemoUsers(), one name per user in the same order.
        const char* names[] = {"Administrador do Sistema", "Vendedor de Demonstração", "Usuário Desligado",
                               "Usuário com Senha Vencida"};
        for (int i = 0; i < list.size(); ++i) {
            const QString stored =
                CipherPassword(NormalisePassword(list[i].password), QStringLiteral("1"), kind_).left(8).trimmed();
            // The renewal day of the valid users lies far ahead so the demo
            // passwords never expire; the expired user's lies a year back.
            const QString renewal = i == 3 ? ref_.addYears(-1).toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("20991231");
            u.v(list[i].matricula).v(names[i]).v(list[i].matricula.toLower() + QStringLiteral("@kpx-demo.example"))
                .v(i == 2 ? "N" : "S").v(stored).v(renewal).v("01").end();
        }
        u.flush();

        step(QStringLiteral("PERMISSAOV"));
        Bulk p = bulk("PERMISSAOV", {"CODIGOEMP", "MATRICULA", "DATAATUAL", "MATRATUAL"});
        // One entry per user, in the order of DemoUsers(). The sales user's entry, index 1, is
        // used again below for its function permissions, so both tables name the same companies.
        const QList<QStringList> companiesOf{{"01", "02", "03"}, {"01", "02"}, {"01"}, {"01", "02"}};
        for (int i = 0; i < list.size(); ++i)
            for (const QString& c : companiesOf[i]) p.v(c).v(list[i].matricula).any(ref_).v("ADMIN").end();
        p.flush();

        // The administrator has no function-permission row: full rights.
        // The sales user may start the main program (function "1") and use
        // the sales-order analyses (their sub-menu "11" and its entries: an
        // entry under a sub-menu that is not granted is hidden), not the
        // utilities ("9").
        step(QStringLiteral("AUTORIZAMATRV"));
        Bulk a = bulk("AUTORIZAMATRV", {"CODIGOEMP", "MATRICULA", "FUNCAO", "DESCRICAO", "DATAATUAL", "MATRATUAL"});
        for (const QString& c : companiesOf[1]) {
            a.v(c).v("VENDAS").v("1").v("Acesso ao KpxV").any(ref_).v("ADMIN").end();
            a.v(c).v("VENDAS").v("11").v("Pedidos de Venda").any(ref_).v("ADMIN").end();
            // Menu codes have lost their dots, so the prefix "11" picks what was 1.1.x: "1.1.10"
            // is stored as "1110" and is granted, while "1.3.1" is "131" and is not.
            for (const MenuEntry& e : menu())
                if (e.code.startsWith(QLatin1String("11")) && e.code.size() >= 3)
                    a.v(c).v("VENDAS").v(e.code).v(e.caption.left(30)).any(ref_).v("ADMIN").end();
        }
        // A permission whose function has left the catalogue: the permission
        // screens list it without description or module.
        a.v("01").v("VENDAS").v("1190").v(QString::fromUtf8("Função retirada do menu")).any(ref_).v("ADMIN").end();
        a.flush();

        step(QStringLiteral("KPXVMENUSEL"));
        Bulk f = bulk("KPXVMENUSEL", {"FUNCAO", "DESCRICAO", "NOME", "MODULO"});
        // The two functions that open the programs are not menu entries, so they are added by hand
        // before the list from menu().
        f.v("1").v("Acesso ao programa KpxV").v("cmdKpxV").v("KpxVV").end();
        f.v("9").v("Acesso ao programa KpxVTab").v("cmdKpxVTab").v("KpxVV").end();
        // The first digit decides the program: codes starting with 9 belong to KpxVTab, the others
        // to KpxV.
        for (const MenuEntry& e : menu()) f.v(e.code).v(e.caption).v("").v(e.code.startsWith(QLatin1Char('9')) ? "KpxVTab" : "KpxV").end();
        f.flush();

        step(QStringLiteral("PARAMVAMB"));
        Bulk s = bulk("PARAMVAMB", {"USUARIO", "AMBTELAS"});
        Bulk r = bulk("PARAMVAMBMR", {"USUARIO", "MODULO", "RESAJUSTADA"});
        for (const DemoUser& du : list) {
            s.v(du.matricula).v("N").end();
            // One row per user and program, so each program keeps its own setting.
            for (const char* mod : {"KPXV", "KPXVTAB"}) r.v(du.matricula).v(mod).v("N").end();
        }
        s.flush();
        r.flush();
    }

    struct MenuEntry {
        QString code;
        QString caption;
    };
    // The menu functions of both programs (code = menu number without dots).
    static const QList<MenuEntry>& menu() {
        // Parsed once, on the first call, by a lambda that splits each text into number and
        // caption.
        static const QList<MenuEntry> entries = [] {
            const char* const list[] = {
                "1.1.1 Gestão PV por Zona de Atuação", "1.1.2 Gestão PV por Mercado", "1.1.3 Gestão PV por Área",
                "1.1.4 Pedidos por Produtos x Previsão", "1.1.5 Situação Geral de Pedidos de Venda",
                "1.1.6 Pedidos x Cotas de Vendas por Família/Produto", "1.1.7 Pedidos x Cotas de Vendas por Representante",
                "1.1.8 Gestão PV por UF/Zona/Mercado", "1.1.9 Gestão PV por Tipo de PV",
                "1.1.10 Atendimento por Zona/Família/Produto x Representante",
                "1.1.11 Pedidos x Cotas de Vendas por Família de Vendas ou Produto x Representante",
                "1.1.12 Primeira Venda por Representante", "1.1.13 PV anual por Família/Produto",
                "1.1.14 Gestão PV por Cliente\\Representante",
                "1.3.1 Orçamento de Vendas", "1.3.2 Acompanhamento do Orçamento", "1.3.3 Cancelar Orçamento",
                "1.3.4 Firmar Orçamento", "1.3.5 Consulta Orçamento", "1.3.6 Consulta Acompanhamento do Orçamento",
                "1.3.7 Imprime Orçamento",
                "9.1.1 Funções", "9.1.2 Permissões a Empresas", "9.1.3 Permissões a Funções",
                "9.1.4 Consulta Permissões a Funções", "9.1.5 Consulta conexões ativas",
                "9.1.6 Parâmetros para anexos de Emails", "9.1.7.2 Status do Histórico do Orçamento"};
            QList<MenuEntry> out;
            for (const char* line : list) {
                const QString s = QString::fromUtf8(line);
                const int sp = s.indexOf(QLatin1Char(' '));
                out.append({s.left(sp).remove(QLatin1Char('.')), s.mid(sp + 1)});
            }
            return out;
        }();
        return entries;
    }

    // ------------------------------------------------ parameters
    void parameters() {
        step(QStringLiteral("GRLATABS"));
        Bulk t = bulk("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"});
        // Currency in characters 1-5, unit in characters 9-16.
        t.v("PDRA").v("PARAM-SIS").v(PadRight(QStringLiteral("REAL"), 8) + PadRight(QString::fromUtf8(kUnits[0]), 8)).end();
        t.v("PDRA").v("MOEDA").v("REAL").end();
        t.flush();

        step(QStringLiteral("VIEWEMPRESAS"));
        Bulk e = bulk("VIEWEMPRESAS", {"EMPRESA", "NOME", "NOMEABREV", "TIPOEMPRESA", "CODIGOEMPRESA"});
        // Counts up the partner keys 99001, 99002 and 99003. They lie above the highest possible
        // customer code, 20000.
        int k = 0;
        // Each company's own partner key: of the kind "other", so the
        // group's companies are never counted among its customers.
        for (const Company& c : kCompanies) e.v(c.code).v(c.name).v(c.shortName).v("O").v(num(99001 + k++, 5)).end();
        e.flush();

        step(QStringLiteral("StatusHOrc"));
        Bulk h = bulk("StatusHOrc", {"CODIGO", "DESCRICAO", "ATIVO", "INCLUIR", "CANCELAR", "REATIVAR", "IMPRIMIR",
                                     "FIRMAR", "IMPRESSO"});
        struct S {
            // One letter, S or N, per column in the order named beside it. The loop below reads
            // exactly six, so each text must have that length.
            const char *code, *name, *flags;  // INCLUIR CANCELAR REATIVAR IMPRIMIR FIRMAR IMPRESSO
        };
        // Example: "SNNSNN" for status 01 sets INCLUIR and IMPRIMIR to S and the other four to N.
        const S statuses[] = {{"01", "Incluído", "SNNSNN"},   {"02", "Em negociação", "NNNSNN"},
                              {"03", "Impresso", "NNNSNS"},   {"04", "Firmado", "NNNSSN"},
                              {"05", "Cancelado", "NSNSNN"},  {"06", "Reativado", "NNSSNN"}};
        for (const S& s : statuses) {
            h.v(s.code).v(s.name).v("S");
            for (int i = 0; i < 6; ++i) h.v(QString(QLatin1Char(s.flags[i])));
            h.end();
        }
        h.flush();
        Bulk pi = bulk("PARAMVIMP", {"LOCALANEXO"});
        pi.v("orcamentos").end();
        pi.flush();
        Bulk pe = bulk("PARAMVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"});
        pe.v("email").v("anexos").end();
        pe.flush();
    }

    // ------------------------------------------------ lookups
    void lookups() {
        step(QStringLiteral("lookups"));
        Bulk uf = bulk("VIEWUF", {"UF", "DESCUF"});
        for (const State& s : kStates) uf.v(s.uf).v(s.name).end();
        uf.flush();
        Bulk rg = bulk("VIEWREGIAO", {"REGIAO", "DESCREGIAO"});
        for (const auto& r : kRegions) rg.v(r[0]).v(r[1]).end();
        rg.flush();
        Bulk z = bulk("VIEWZONA", {"ZONA", "DESCZONA"});
        Bulk za = bulk("VIEWZONAATUACAO", {"ZONAATUACAO", "DESCZONAATUACAO"});
        Bulk rt = bulk("VIEWROTAENTREGA", {"ROTAENTREGA", "DESCROTAENTREGA"});
        // The zone and the zone of activity use the same codes and names. Each zone also gets two
        // delivery routes, such as RT01A and RT01B; partners() puts the same text together for its
        // customers, so a change of the pattern has to be made in both places.
        for (const Zone& zone : zones()) {
            z.v(zone.code).v(zone.name).end();
            za.v(zone.code).v(zone.name).end();
            for (const char* letter : {"A", "B"})
                rt.v(QStringLiteral("RT") + QString::fromUtf8(zone.code) + QString::fromUtf8(letter))
                    .v(QStringLiteral("Rota ") + QString::fromUtf8(zone.name) + QLatin1Char(' ') + QString::fromUtf8(letter)).end();
        }
        z.flush();
        za.flush();
        rt.flush();
        Bulk mk = bulk("VIEWMERCADO", {"MERCADO", "DESCMERCADO"});
        for (const Coded& m : kMarkets) mk.v(m.code).v(m.name).end();
        mk.flush();
        Bulk ds = bulk("VIEWDESTINO", {"DESTINO", "DESCDESTINO"});
        for (const Coded& d : kDestinations) ds.v(d.code).v(d.name).end();
        ds.flush();
        Bulk st = bulk("GRLASTEM", {"ASTEM_CODIGO", "ASTEM_INATIVO"});
        Bulk vs = bulk("VIEWSTATUSEMP", {"STATUS", "DESCSTATUS", "INATIVO"});
        for (const Coded& s : kPartnerStatuses) {
            // Wrapped in a QByteArray so that the text is compared; == on two char pointers would
            // compare addresses.
            const char* inactive = QByteArray(s.code) == "02" ? "S" : "N";
            st.v(s.code).v(inactive).end();
            vs.v(s.code).v(s.name).v(inactive).end();
        }
        st.flush();
        vs.flush();
        Bulk tn = bulk("VIEWTipoNota", {"TipoNota", "DESCTipoNota"});
        for (const Coded& t : kInvoiceKinds) tn.v(t.code).v(t.name).end();
        tn.flush();
        Bulk fm = bulk("VIEWDETALHEFMAT", {"FAMILIA", "DESCFAMILIA", "DESCABREVFAM"});
        // Cut after decoding, so 20 means characters and an accented letter, which takes two bytes
        // in UTF-8, can't be split.
        for (const Coded& f : kMaterialFamilies) fm.v(f.code).v(f.name).v(QString::fromUtf8(f.name).left(20)).end();
        fm.flush();
        Bulk fv = bulk("VIEWDETALHEFVENDAS", {"FAMILIA", "DESCFAMILIA", "DESCABREVFAM"});
        for (const SalesFamily& f : salesFamilies()) fv.v(f.code).v(f.name).v(f.name).end();
        fv.flush();
    }

    // ------------------------------------------------ partners
    QString companyName(const char* trade) {
        // Names are not unique: ten trades, forty surnames and four legal forms give 1600
        // combinations for up to 20000 customers. Partners must be told apart by type and code.
        return QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(trade), QString::fromUtf8(kSurnames[rng_.below(count(kSurnames))]),
                                             QString::fromUtf8(kForms[rng_.below(count(kForms))]));
    }
    // Returned as text so that leading zeros survive. Each digit is an independent draw; no check
    // digits are worked out.
    QString digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QLatin1Char(char('0' + rng_.below(10)));
        return s;
    }
    // `cpf`: a person (CPF, no CNPJ); empty: a company.
    // `city` empty: the state's capital.
    void partner(Bulk& b, const char* kind, const QString& code, const QString& name, const QString& shortName,
                 const QString& status, const QString& rep, int state, const QString& cpf = QString(),
                 const QString& city = QString()) {
        const State& s = kStates[state];
        const QString contact = QStringLiteral("%1 %2").arg(QString::fromUtf8(kFirstNames[rng_.below(count(kFirstNames))]),
                                                            QString::fromUtf8(kSurnames[rng_.below(count(kSurnames))]));
        const QString phone = QStringLiteral("(%1) %2-%3").arg(digits(2), digits(4), digits(4));
        // Drawn for a person too, although the row then leaves it empty, so persons and companies
        // use up the same number of draws. The extra zero in front makes it 15 characters long.
        const QString cnpj = QStringLiteral("0") + digits(14);
        // The 26 values follow the column list in partners() one by one, so a column added there
        // needs its value at the same place here. A non-empty cpf switches three of them: the CNPJ
        // becomes empty, the CPF is filled and the kind turns from a blank into F. The phone
        // number also serves as the fax number.
        b.v(kind).v(code).v(shortName.left(20)).v(name.left(60)).v(status).v(cpf.isEmpty() ? cnpj : QString()).v(cpf)
            .v(cpf.isEmpty() ? " " : "F").v(rep).v(contact).v(phone).v("").v(phone).v("").v("").v("").v("").v(digits(9)).v(digits(12))
            .v(kStreets[rng_.below(count(kStreets))]).n(rng_.between(10, 3999)).v("").v("Centro")
            .v(city.isEmpty() ? QString::fromUtf8(s.city) : city).v(s.uf)
            .v(digits(8)).end();
    }
    // Compares the text of the codes. An unknown code yields 0, the first state in the list,
    // without any error, so a misspelt state in zones() would go unnoticed.
    int stateIndex(const char* uf) const {
        for (int i = 0; i < count(kStates); ++i)
            if (qstrcmp(kStates[i].uf, uf) == 0) return i;
        return 0;
    }

    void partners() {
        step(QStringLiteral("SUPAEMPR"));
        const QStringList cols{"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_NOME_ABREV", "AEMPR_RAZAO_SOCIAL", "AEMPR_STATUS",
                               "AEMPR_CGC", "AEMPR_CPF", "AEMPR_CGC_CPF", "AEMPR_REPR", "AEMPR_NOME_CONT1",
                               "AEMPR_FONE_CONT1", "AEMPR_TELEX_CONT1", "AEMPR_FAX_CONT1", "AEMPR_NOME_CONT2",
                               "AEMPR_FONE_CONT2", "AEMPR_TELEX_CONT2", "AEMPR_FAX_CONT2", "AEMPR_INSC_MUN",
                               "AEMPR_INSC_EST", "AEMPR_RUA_AV", "AEMPR_NRO", "AEMPR_COMPL", "AEMPR_BAIRRO_DIST",
                               "AEMPR_CIDADE", "AEMPR_ESTADO", "AEMPR_CEP"};
        // One writer for representatives, carriers and customers alike, which is why it is flushed
        // at the end of the method.
        Bulk p = bulk("SUPAEMPR", cols);
        Bulk dr = bulk("SUPADREP", {"ADREP_TIPO", "ADREP_CODIGO", "ADREP_ZONA_ATUA"});
        // Representatives: a few per zone (the analyses show up to 61).
        const int nReps = qMin(48, 10 + 2 * int(std::sqrt(double(scale_))));
        for (int i = 0; i < nReps; ++i) {
            // Dealt to the eight zones in turn. With at least 12 representatives no zone stays
            // without one.
            Rep r{num(101 + i, 5), i % int(zones().size())};
            reps_.push_back(r);
            // Steps through the forty surnames by sevens. As 7 and 40 have no common factor, the
            // first forty representatives all get different surnames; after that they repeat.
            const QString surname = QString::fromUtf8(kSurnames[(i * 7 + 3) % count(kSurnames)]);
            const Zone& z = zones()[r.zone];
            partner(p, "R", r.code, QStringLiteral("%1 Representações Comerciais Ltda.").arg(surname),
                    QStringLiteral("%1 REPRES.").arg(surname.toUpper()), QStringLiteral("01"), QString(), stateIndex(z.states[0]));
            dr.v("R").v(r.code).v(z.code).end();
        }
        dr.flush();
        // Carriers.
        for (int i = 0; i < 4; ++i)
            partner(p, "T", num(201 + i, 5), companyName("Transportadora"), QStringLiteral("TRANSP %1").arg(i + 1),
                    QStringLiteral("01"), QString(), stateIndex("SP"));
        // Customers, each served by a representative of its zone, with the
        // zone in their own partner data.
        step(QStringLiteral("customers"));
        // The same table as for the representatives, with type C. A reader that wants
        // representatives has to filter on ADREP_TIPO, as the promotions query of the customer
        // views does.
        Bulk dc = bulk("SUPADREP", {"ADREP_TIPO", "ADREP_CODIGO", "ADREP_ZONA_ATUA"});
        Bulk re = bulk("VIEWROTAENTREGAEMP", {"TIPOEMPRESA", "CODIGOEMPRESA", "ROTAENTREGA"});
        Bulk md = bulk("VNDAEMDF", {"AEMDF_TIPO", "AEMDF_CODIGO", "AEMDF_MERCADO", "AEMDF_ROTA_ENTREGA"});
        // 60 customers at scale 1, growing by 20 per step and capped at 20000, which keeps the
        // codes within five digits.
        const int nCustomers = qMin(20000, 40 + 20 * scale_);
        for (int i = 0; i < nCustomers; ++i) {
            Customer c;
            c.code = num(1 + i, 5);
            // The representative is drawn first and everything regional follows from it: the zone
            // is the representative's, the state is one of that zone's, and the route carries the
            // zone's code. Drawing any of these separately would let the views by zone, state and
            // route contradict each other.
            c.rep = rng_.below(int(reps_.size()));
            c.zone = reps_[c.rep].zone;
            const Zone& z = zones()[c.zone];
            c.state = stateIndex(z.states[rng_.below(int(z.states.size()))]);
            c.route = QStringLiteral("RT") + QString::fromUtf8(z.code) + (rng_.chance(0.5) ? QLatin1Char('A') : QLatin1Char('B'));
            c.market = rng_.weighted(weights(kMarkets));
            const QString status = kPartnerStatuses[rng_.weighted(weights(kPartnerStatuses))].code;
            const QString name = companyName(kTrades[rng_.below(count(kTrades))]);
            // Every tenth customer is a person, with a CPF drawn from its number.
            const QString cpf = i % 10 == 9 ? QStringLiteral("%1").arg((qint64(i) * 104729 + 12345678901LL) % 100000000000LL, 11, 10,
                                                                       QLatin1Char('0'))
                                            : QString();
            // Every third São Paulo customer the region spread leaves in the
            // capital (numbers divisible by 4) lives in a town whose name
            // holds an apostrophe.
            const bool apostrophe = qstrcmp(kStates[c.state].uf, "SP") == 0 && (i + 1) % 12 == 0;
            partner(p, "C", c.code, name, name.section(QLatin1Char(' '), 0, 1).toUpper(), status, reps_[c.rep].code, c.state,
                    cpf, apostrophe ? QString::fromUtf8("Santa Bárbara D'Oeste") : QString());
            dc.v("C").v(c.code).v(z.code).end();
            re.v("C").v(c.code).v(c.route).end();
            md.v("C").v(c.code).v(kMarkets[c.market].code).v(c.route).end();
            customers_.push_back(c);
        }
        p.flush();
        dc.flush();
        re.flush();
        md.flush();
    }

    // ------------------------------------------------ items
    void items() {
        step(QStringLiteral("ENGAITCD"));
        Bulk cd = bulk("ENGAITCD", {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE", "AITCD_UNID_MEDIDA", "AITCD_STS_DOCUM"});
        Bulk dt = bulk("ENGAITDT", {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA", "AITDT_RV_LIB"});
        Bulk vd = bulk("VIEWDETALHEITEM", {"COD_ITEM", "DESCITEM"});
        Bulk df = bulk("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"});
        // 50 items at scale 1, at most 400. The number must stay below 1000, because the zone
        // quotas pack zone and item into one number as zone * 1000 + item.
        const int nItems = qMin(400, 40 + 10 * int(std::sqrt(double(scale_))));
        for (int i = 0; i < nItems; ++i) {
            Item it;
            it.code = QStringLiteral("PA%1").arg(10001 + i);
            // Dealt in turn, so the sales families are of equal size, give or take one item. The
            // material family in the next line is drawn instead.
            it.salesFamily = i % int(salesFamilies().size());
            it.materialFamily = rng_.below(count(kMaterialFamilies));
            // Prices from R$ 0,50 to about R$ 800,00, most of them low.
            it.priceCents = qint64(50.0 * std::pow(1600.0, rng_.unit() * rng_.unit()));
            const SalesFamily& f = salesFamilies()[it.salesFamily];
            const QString desc = QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(f.products[rng_.below(int(f.products.size()))]),
                                                                 QString::fromUtf8(kMaterialFamilies[it.materialFamily].name).toLower(),
                                                                 QString::fromUtf8(kSizes[rng_.below(count(kSizes))]));
            cd.v(it.code).v(desc).v(f.ncm).v(f.unit).v("LB").end();
            vd.v(it.code).v(desc).end();
            df.v(it.code).v(f.code).end();
            // Six rows per item, for three companies with two units each. The origin is drawn anew
            // for each of them, so one item can be F in one unit and C in another.
            for (const Company& c : kCompanies)
                for (const char* u : kUnits) dt.v(c.code).v(u).v(it.code).v(rng_.chance(0.7) ? "F" : "C").v("01").end();
            items_.push_back(it);
        }
        cd.flush();
        dt.flush();
        vd.flush();
        df.flush();
    }

    // ------------------------------------------------ orders
    struct Line {
        // Index into items_; an order holds each item at most once.
        int item;
        qint64 qty, delivered, unitCents;
        // Amounts in cents: Ped is what was ordered, Ent what was delivered, gross before and net
        // after the order's discount. The open balance isn't stored but taken as the difference of
        // the two.
        qint64 grossPed, netPed, grossEnt, netEnt;
        // A cancelled line delivers nothing and stays out of the order's sums, but it is still
        // written to some of the tables.
        bool cancelled;
    };

    // Draws each order once and then writes the same figures into every table that shows it, so
    // the views agree in their totals. Invoices follow from the delivered quantities. The totals
    // by item, representative and zone gathered along the way feed itemViews() and quotas() at the
    // end.
    void orders() {
        step(QStringLiteral("orders"));
        const QStringList q3{"QTDPEDIDA", "QTDENTREGUE", "SALDOQTD"};
        // The order of these six must match the one in which the measures lambda and the sum array
        // deliver them: net before gross, for ordered, delivered and open.
        const QStringList v6{"VALORPEDLIQ", "VALORPEDBRT", "VALORENTLIQ", "VALORENTBRT", "VALORSALLIQ", "VALORSALBRT"};
        Bulk hdr = bulk("VIEWPVDETPEDIDO", {"EMPRESA", "UNIDADE", "PEDIDO", "TIPOEMPRESA", "CODIGOEMPRESA", "TIPOREPRE",
                                            "CODIGOREPRE", "MERCADO", "DESTINO", "EMISSAO", "CADASTRO", "QTD_ITENS"});
        Bulk peit = bulk("VNDAPEIT", {"APEIT_EMPRESA", "APEIT_UNIDADE", "APEIT_PEDIDO", "APEIT_LINHA", "APEIT_COD_ITEM",
                                      "APEIT_REV_ITEM", "APEIT_NRO_PARCELAS"});
        Bulk par = bulk("VIEWPVDETPEDPAR", {"EMPRESA", "UNIDADE", "PEDIDO", "STATUS", "PREVISTA", "VALORBRUTO",
                                            "VALORLIQUIDO", "VALORBRUTOT", "VALORLIQUIDOT"});
        Bulk zona = bulk("VIEWPVZONAREPRE", QStringList{"EMPRESA", "PEDIDO", "ZONA", "REPRESENTANTE", "DATACAD",
                                                        "DATAPREV", "STATUS"} + q3 + v6);
        Bulk cli = bulk("VIEWPVREPRECLI", QStringList{"EMPRESA", "PEDIDO", "DATACAD", "DATAPREV", "TIPOEMPRESA",
                                                      "CODIGOEMPRESA", "TIPOREPRESENTANTE", "REPRESENTANTE", "PERC_DESC",
                                                      "COD_ITEM", "STATUS", "UNITARIO", "DESCONTO"} + q3 + v6);
        // Here the planned day comes before the registration day, while the zone and destination
        // tables have them the other way round. Both are eight-character texts, so a swap would
        // raise no error.
        Bulk rota = bulk("VIEWPVROTAREPRE", QStringList{"EMPRESA", "PEDIDO", "DATAPREV", "DATACAD", "UF", "ROTA",
                                                        "REPRESENTANTE", "STATUS"} + q3 + v6);
        Bulk merc = bulk("VIEWPVMERCREPRE", QStringList{"EMPRESA", "PEDIDO", "DATAPREV", "DATACAD", "MERCADO",
                                                        "REPRESENTANTE", "STATUS"} + q3 + v6);
        Bulk desv = bulk("VIEWPVDESVREPRE", QStringList{"EMPRESA", "PEDIDO", "DESTINO", "REPRESENTANTE", "DATACAD",
                                                        "DATAPREV", "STATUS"} + q3 + v6);
        Bulk zmcr = bulk("VIEWPVZONAMERCCR", QStringList{"EMPRESA", "DATACAD", "UF", "ZONA", "MERCADO", "CLIENTE",
                                                         "REPRESENTANTE", "TIPOREPRESENTANTE", "PEDIDO", "ITENS",
                                                         "STATUSPED"} + v6);
        // Shared by two tables that fill FAMILIA differently: the first with the material family,
        // the second with the sales family.
        const QStringList itemCols{"EMPRESA", "COD_ITEM", "FAMILIA", "DATACAD", "DATAPRV", "TIPO", "QTDENCOMENDA", "QTDSALDO"};
        Bulk repMat = bulk("VIEWPVREPCOMCITEM", itemCols);
        Bulk repVen = bulk("VIEWPVREPFAMILIAITEM",
                           itemCols + QStringList{"ZONA", "REPRESENTANTE", "CLIENTE", "VALORBRUTO", "VALORLIQUIDO"});
        const QStringList listCols{"EMPRESA", "UNIDADE", "PEDIDO"};
        Bulk estq = bulk("VIEWPVPEDIDOESTQ", listCols + QStringList{"VALORSALBRT"});
        Bulk cred = bulk("VIEWPVSITCRED", listCols + QStringList{"VALORSALBRT"});
        Bulk estqCred = bulk("VIEWPVESTQCRED", listCols + QStringList{"VALORSALBRT"});
        Bulk late = bulk("VIEWPVEMATRASO", listCols + QStringList{"VALORSALBRT"});
        Bulk future = bulk("VIEWPVFUTUROS", listCols + QStringList{"VALORPEDBRT"});
        Bulk susp = bulk("VIEWPVSUSPENSOS", listCols + QStringList{"VALORPEDBRT"});
        Bulk cad = bulk("VIEWPVCADASTRADOS", listCols + QStringList{"VALORPEDBRT", "DATACAD"});
        Bulk nfcd = bulk("VNDANFCD", {"ANFCD_EMPRESA", "ANFCD_UNIDADE", "ANFCD_NUM_NOTA", "ANFCD_TIPO_EMPR", "ANFCD_CLIENTE",
                                      "ANFCD_TIPO_REPRE", "ANFCD_REPRE", "ANFCD_DATA_EMISSAO", "ANFCD_TOT_DUPL",
                                      "ANFCD_TOT_NOTA", "ANFCD_NRO_LINHAS", "ANFCD_TIPO_NOTA", "ANFCD_FLAG_NOTA"});
        Bulk nfln = bulk("VNDANFLN", {"ANFLN_EMPRESA", "ANFLN_UNIDADE", "ANFLN_PRODUTO"});
        const QStringList taxCols{"IPI", "ICMS", "ISS", "PIS", "COFINS", "DIFAL", "SUBTRIB", "SUBTRIP", "SUBTRIC", "DAS"};
        Bulk fat = bulk("VIEWFTDEMOSTRAFAT", QStringList{"EMPRESA", "ANOMES", "NUMNOTA", "UF", "MERCADO", "ROTA",
                                                         "ZONAATUACAO", "TIPOCLI", "CLIENTE", "TIPOREP", "REPRESENTANTE",
                                                         "VALORV"} + taxCols + QStringList{"COMISSAO"});
        Bulk fatApl = bulk("VIEWFTDEMOSTRAFATAPL",
                           QStringList{"EMPRESA", "ANOMES", "APLICACAO", "NUMNOTA", "VALORV"} + taxCols);
        Bulk frete = bulk("VIEWFTDESPFRETE", {"EMPRESA", "ANOMES", "UF", "MERCADO", "ROTA", "TIPOCLI", "CLIENTE",
                                              "TIPOREP", "REPRESENTANTE", "NUMNOTA", "VALOR_FRETE", "NUMCTE"});
        std::vector<int> nextCte(count(kCompanies), 0);

        // Registration days, in order, so order numbers grow with the day.
        const int nOrders = 250 * scale_;
        // Number of days from first_ to last_, both included, so a registration can fall on any
        // day of the 24 months, also after the reference day.
        const int span = int(first_.daysTo(last_)) + 1;
        const int firstIndex = int(base_.daysTo(first_));
        std::vector<int> regDays(nOrders);
        for (int& d : regDays) d = firstIndex + rng_.below(span);
        std::sort(regDays.begin(), regDays.end());

        const int nCompanies = count(kCompanies);
        // Counters per company, raised before use, so numbers start at 1. Each company has a block
        // of a million order numbers: the first order of company 02 is 2000001, written as
        // 0002000001. The blocks stay apart as long as a company has fewer than a million orders.
        std::vector<int> nextOrder(nCompanies, 0), nextInvoice(nCompanies, 0);
        const std::vector<int> companyWeights = weights(kCompanies);
        const std::vector<int> destW = weights(kDestinations);
        // Zero stands in three of the seven places, so about 43 % of the orders have no discount.
        // The figures are whole percentages and hold for all lines of an order.
        const int discounts[] = {0, 0, 0, 2, 3, 5, 10};
        std::vector<Line> lines;
        int firstComp = 0, firstCustomer = 0;

        for (int o = 0; o < nOrders; ++o) {
            int comp = rng_.weighted(companyWeights);
            // The first two orders are one customer's first orders, on one
            // day, in two companies (and the first has every delivery
            // cancelled); the random draws stay as they were.
            if (o == 1 && comp == firstComp) comp = (comp + 1) % nCompanies;
            if (o == 0) firstComp = comp;
            const QString company = kCompanies[comp].code;
            const QString unit = kUnits[rng_.chance(0.7) ? 0 : 1];
            // Order numbers are unique in the group: the analyses count
            // orders by number across companies. Stored as the suite stores
            // them, 10 digits zero-filled, as budget numbers are.
            const QString order = num((comp + 1) * 1000000 + ++nextOrder[comp], 10);
            // A few customers buy much more than the others.
            const double u = rng_.unit();
            // Squaring the draw favours low positions. With 60 customers, u = 0.5 gives position
            // 15, so half of the orders go to the first quarter of the customers. The minimum
            // keeps the index inside the list should the product round up to its size.
            const int drawn = qMin(int(customers_.size()) - 1, int(u * u * customers_.size()));
            if (o == 0) firstCustomer = drawn;
            const Customer& c = customers_[o == 1 ? firstCustomer : drawn];
            const Rep& rep = reps_[c.rep];
            const QString zone = zones()[c.zone].code;
            const QString uf = kStates[c.state].uf;
            const QString market = kMarkets[c.market].code;
            const QString dest = kDestinations[rng_.weighted(destW)].code;
            const int disc = discounts[rng_.below(count(discounts))];
            const int reg = regDays[o == 1 ? 0 : o];
            // Issued zero to two days before registration; the lower bound keeps the index inside
            // the calendar.
            const int issued = qMax(0, reg - rng_.below(3));
            // Delivery is planned 7 to 75 days after registration, so orders of the last months
            // have plans beyond the end of the period, which the calendar's 200 extra days cover.
            const int planned = reg + rng_.between(7, 75);
            const QString& dReg = days_[reg];
            const QString& dPlan = days_[planned];
            // One status for the whole order.
            char status;
            // Orders whose plan lies before the reference day: 88 % are delivered, about 7 % are
            // still open (0.6 of the remaining 12 %) and about 5 % suspended. Those planned for
            // the reference day or later can't have been delivered; they are open, or suspended in
            // 4 % of the cases.
            if (planned < refIndex_) status = rng_.chance(0.88) ? 'E' : rng_.chance(0.6) ? 'A' : 'S';
            else status = rng_.chance(0.96) ? 'A' : 'S';
            const bool lateOrder = status == 'A' && planned < refIndex_;
            // Open orders may be held: 1 stock, 2 credit, 3 both.
            const int hold = status == 'A' ? rng_.weighted({75, 10, 8, 7}) : 0;

            lines.clear();
            const int nLines = 1 + rng_.below(4);
            std::set<int> used;
            for (int l = 0; l < nLines; ++l) {
                // An item already in the order is replaced by the next free one, wrapping at the
                // end of the list. The search must end, since an order has at most four lines and
                // there are at least 50 items.
                int item = rng_.below(int(items_.size()));
                while (used.count(item)) item = (item + 1) % int(items_.size());
                used.insert(item);
                Line ln{};
                ln.item = item;
                // 1 to 40 pieces, and for about three lines in ten ten times as many, so up to
                // 400.
                ln.qty = rng_.between(1, 40) * (rng_.chance(0.3) ? 10 : 1);
                ln.unitCents = items_[item].priceCents * rng_.between(95, 110) / 100;
                if (ln.unitCents < 1) ln.unitCents = 1;
                // The only line of an order is not cancelled here. Orders with several lines can
                // still lose all of them by chance, which the check on liveLines further down
                // takes care of.
                ln.cancelled = nLines > 1 && rng_.chance(0.04);
                // A delivered order has its full quantity delivered. An overdue open one has zero
                // to eight tenths, rounded down: 25 pieces with a draw of 3 give 7 delivered and
                // 18 open. All others have nothing delivered yet.
                ln.delivered = status == 'E' ? ln.qty : lateOrder ? ln.qty * rng_.between(0, 8) / 10 : 0;
                if (ln.cancelled) ln.delivered = 0;
                ln.grossPed = ln.qty * ln.unitCents;
                // Adding 50 before the division rounds to the nearest cent: 1005 cents less 5 % is
                // 954.75 and becomes 955. The delivered value is rounded the same way, so a fully
                // delivered line has a net balance of exactly zero.
                ln.netPed = (ln.grossPed * (100 - disc) + 50) / 100;
                ln.grossEnt = ln.delivered * ln.unitCents;
                ln.netEnt = (ln.grossEnt * (100 - disc) + 50) / 100;
                lines.push_back(ln);
            }
            // Applied after the lines are drawn, so the random sequence stays the same. The
            // delivered amounts have already been worked out by now and must be reset along with
            // the quantity; the ordered amounts stay, as cancelled lines still show them.
            if (o == 0)
                for (Line& ln : lines) {
                    ln.cancelled = true;
                    ln.delivered = 0;
                    ln.grossEnt = ln.netEnt = 0;
                }
            int liveLines = 0;
            // Sums over the lines that are not cancelled, in the column order of v6: net and gross
            // ordered, net and gross delivered, net and gross open.
            qint64 sum[6] = {0, 0, 0, 0, 0, 0};
            for (const Line& ln : lines)
                if (!ln.cancelled) {
                    ++liveLines;
                    sum[0] += ln.netPed;
                    sum[1] += ln.grossPed;
                    sum[2] += ln.netEnt;
                    sum[3] += ln.grossEnt;
                }
            sum[4] = sum[0] - sum[2];
            sum[5] = sum[1] - sum[3];

            // Every order gets its header, suspended ones too. The item count covers the live
            // lines, so it is 0 for an order with every line cancelled.
            hdr.v(company).v(unit).v(order).v("C").v(c.code).v("R").v(rep.code).v(market).v(dest).v(days_[issued])
                .v(dReg).n(liveLines).end();
            const QString st = QString(QLatin1Char(status));
            // The status views hold each line twice, once under its own status and once under T
            // for the total. A query must therefore filter on one status, as the customer
            // variation does with T, or it counts everything double. Suspended orders are not in
            // these views at all.
            const QStringList viewStatuses = status == 'S' ? QStringList() : QStringList{st, QStringLiteral("T")};
            for (int l = 0; l < int(lines.size()); ++l) {
                const Line& ln = lines[l];
                const Item& it = items_[ln.item];
                peit.v(company).v(unit).v(order).v(num(l + 1, 2)).v(it.code).v("01").v("1").end();
                const qint64 balG = ln.grossPed - ln.grossEnt, balN = ln.netPed - ln.netEnt;
                // A cancelled line ends here: it keeps its ordered value under status C with
                // nothing open, and skips the status views, the dashboard tables and the totals
                // behind quotas and receipts.
                if (ln.cancelled) {
                    par.v(company).v(unit).v(order).v("C").v(dPlan).m(0).m(0).m(ln.grossPed).m(ln.netPed).end();
                    if (status != 'S')
                        repVen.v(company).v(it.code).v(salesFamilies()[it.salesFamily].code).v(dReg).v(dPlan).v("C")
                            .n(ln.qty).n(0).v(zone).v(rep.code).v(c.code).m(ln.grossPed).m(ln.netPed).end();
                    continue;
                }
                par.v(company).v(unit).v(order).v(st).v(dPlan).m(balG).m(balN).m(ln.grossPed).m(ln.netPed).end();
                const qint64 balQ = ln.qty - ln.delivered;
                // Writes the trailing measure columns and closes the row, so the key columns must
                // have been written to the same writer just before.
                auto measures = [&](Bulk& b, bool withQty) {
                    if (withQty) b.n(ln.qty).n(ln.delivered).n(balQ);
                    b.m(ln.netPed).m(ln.grossPed).m(ln.netEnt).m(ln.grossEnt).m(balN).m(balG).end();
                };
                for (const QString& vs : viewStatuses) {
                    zona.v(company).v(order).v(zone).v(rep.code).v(dReg).v(dPlan).v(vs);
                    measures(zona, true);
                    // The discount goes in as hundredths of a percent with two decimals: 5 becomes
                    // 500, which is 5.00.
                    cli.v(company).v(order).v(dReg).v(dPlan).v("C").v(c.code).v("R").v(rep.code).fixed(disc * 100, 2)
                        .v(it.code).v(vs).m(ln.unitCents).m((ln.unitCents * disc + 50) / 100);  // discount per unit
                    measures(cli, true);
                    rota.v(company).v(order).v(dPlan).v(dReg).v(uf).v(c.route).v(rep.code).v(vs);
                    measures(rota, true);
                    merc.v(company).v(order).v(dPlan).v(dReg).v(market).v(rep.code).v(vs);
                    measures(merc, true);
                    desv.v(company).v(order).v(dest).v(rep.code).v(dReg).v(dPlan).v(vs);
                    measures(desv, true);
                }
                if (status != 'S') {
                    repMat.v(company).v(it.code).v(kMaterialFamilies[it.materialFamily].code).v(dReg).v(dPlan).v(st)
                        .n(ln.qty).n(balQ).end();
                    // Every live line of the order is an entered line ('A').
                    repVen.v(company).v(it.code).v(salesFamilies()[it.salesFamily].code).v(dReg).v(dPlan).v("A")
                        .n(ln.qty).n(balQ).v(zone).v(rep.code).v(c.code).m(ln.grossPed).m(ln.netPed).end();
                    // Packs company, item, registration day and status into one number; the lowest
                    // two bits are 0 for open and 1 for delivered. Being a set, it keeps one entry
                    // when several orders have the same item on the same day with the same status.
                    // itemViews() unpacks it with matching shifts and masks.
                    itemDays_.insert((quint64(comp) << 48) | (quint64(ln.item) << 24) | (quint64(reg) << 2) |
                                     (status == 'A' ? 0 : 1));
                }
                // The order-status dashboard.
                if (status == 'A') {
                    // The three holds exclude each other: an order held for both stock and credit
                    // appears in the combined table and not in the two single ones.
                    if (hold == 1) estq.v(company).v(unit).v(order).m(balG).end();
                    if (hold == 2) cred.v(company).v(unit).v(order).m(balG).end();
                    if (hold == 3) estqCred.v(company).v(unit).v(order).m(balG).end();
                    // An order planned for the reference day itself is neither late nor future.
                    if (planned < refIndex_) late.v(company).v(unit).v(order).m(balG).end();
                    if (planned > refIndex_) future.v(company).v(unit).v(order).m(ln.grossPed).end();
                }
                if (status == 'S') susp.v(company).v(unit).v(order).m(ln.grossPed).end();
                // Holds the live lines of all orders whatever their status, suspended ones
                // included.
                cad.v(company).v(unit).v(order).m(ln.grossPed).v(dReg).end();
                // Figures for quotas, receipts and stock.
                orderedQty_[key(comp, ln.item, monthIndex(reg))] += ln.qty;
                repValue_[key(comp, c.rep, monthIndex(reg))] += ln.grossPed;
                // Zone and item share one part of the key, and the month number divided by 12
                // gives the year. Zone index 2 with item index 17 becomes 2017, which quotas()
                // takes apart again by dividing by 1000. Suspended orders count in these totals as
                // well.
                zoneItemQty_[key(comp, c.zone * 1000 + ln.item, monthIndex(reg) / 12)] += ln.qty;
            }
            // An order whose every line is cancelled has no line in the views.
            for (const QString& vs : liveLines > 0 ? viewStatuses : QStringList()) {
                // One row per order and status with the order's sums, unlike the views above,
                // which hold one row per line.
                zmcr.v(company).v(dReg).v(uf).v(zone).v(market).v(c.code).v(rep.code).v("R").v(order).n(liveLines).v(vs);
                zmcr.m(sum[0]).m(sum[1]).m(sum[2]).m(sum[3]).m(sum[4]).m(sum[5]).end();
            }
            // Whatever was delivered was invoiced on the planned day.
            // Orders of a customer with applications are booked to one of
            // them (drawn apart, so the other tables stay as they were).
            const QString application =
                c.applications.isEmpty() || !appRng_.chance(0.7) ? QString() : c.applications[appRng_.below(int(c.applications.size()))];
            // An overdue order of which nothing was delivered gets no invoice and uses up no
            // invoice number, so the numbers of a company have no gaps.
            if (sum[3] > 0) {
                // Numbered per company, so the same number occurs in several companies and
                // identifies an invoice just together with the company.
                const QString invoice = num(++nextInvoice[comp], 9);
                const QString month = dPlan.left(6);
                int invLines = 0;
                for (const Line& ln : lines)
                    if (ln.delivered > 0) {
                        ++invLines;
                        nfln.v(company).v(unit).v(items_[ln.item].code).end();
                        invoicedMonths_.insert(key(comp, ln.item, monthIndex(planned)));
                        if (!application.isEmpty()) {
                            // One row per delivered line here, against one per invoice in the
                            // general table. The values add up to the invoice, but taxes are cut
                            // to whole cents on each line and may total less: 5 % of 99 cents is
                            // 4, twice that is 8, while 5 % of 198 is 9.
                            fatApl.v(company).v(month).v(application).v(invoice).m(ln.netEnt);
                            invoiceTaxes(fatApl, ln.netEnt);
                            fatApl.end();
                        }
                    }
                // The net sum goes to ANFCD_TOT_DUPL and the gross one to ANFCD_TOT_NOTA. Type S
                // and flag N are what the effective purchases of the customer views let through,
                // so all of these invoices count there.
                nfcd.v(company).v(unit).v(invoice).v("C").v(c.code).v("R").v(rep.code).v(dPlan)
                    .m(sum[2]).m(sum[3]).n(invLines).v("S").v("N").end();
                fat.v(company).v(month).v(invoice).v(uf).v(market).v(c.route).v(zone).v("C").v(c.code).v("R")
                    .v(rep.code).m(sum[2]);
                invoiceTaxes(fat, sum[2]);
                // Commission of 3 % of the net value, in the last column; it has to come after the
                // ten taxes.
                fat.m(sum[2] * 3 / 100).end();
                // Most invoices travel with a carrier: 2 to 8 % of the gross value.
                if (appRng_.chance(0.8))
                    frete.v(company).v(month).v(uf).v(market).v(c.route).v("C").v(c.code).v("R").v(rep.code)
                        .v(invoice).m(sum[3] * appRng_.between(2, 8) / 100).n(++nextCte[comp]).end();
            }
        }
        // Names all the writers opened at the top of the method; a new one has to be added here as
        // well.
        for (Bulk* b : {&hdr, &peit, &par, &zona, &cli, &rota, &merc, &desv, &zmcr, &repMat, &repVen, &estq, &cred,
                        &estqCred, &late, &future, &susp, &cad, &nfcd, &nfln, &fat, &fatApl, &frete})
            b->flush();
        // These two read the totals gathered in the loop above, so they can run no earlier.
        itemViews();
        quotas();
    }

    // IPI 5 %, ICMS 12 %, PIS 1,65 %, COFINS 7,6 % of a value; the other taxes 0.
    static void invoiceTaxes(Bulk& b, qint64 cents) {
        // Writes ten values in the order of taxCols and leaves the row open, so that the caller
        // can add the commission. 10000 cents give 500, 1200, 0, 165 and 760, then zeros.
        // Multiplying before dividing keeps the precision; the rest is cut off.
        b.m(cents * 5 / 100).m(cents * 12 / 100).m(0).m(cents * 165 / 10000).m(cents * 76 / 1000).m(0).m(0).m(0).m(0).m(0);
    }

    // ------------------------------------------------ applications
    // Applications (the end uses orders and invoices are booked to) of
    // some customers, open and closed, with their data per company and unit.
    void applications() {
        step(QStringLiteral("GRLAAPLC"));
        static const char* const kUses[] = {"Obra", "Linha de montagem", "Projeto", "Contrato de fornecimento",
                                            "Manutenção", "Expansão da fábrica"};
        Bulk a = bulk("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_DESCRICAO", "AAPLC_ABREVIADA", "AAPLC_DATA_CAD",
                                   "AAPLC_DATA_INI", "AAPLC_DATA_ATU", "AAPLC_DATA_ENC", "AAPLC_MATR_ENC",
                                   "AAPLC_STATUS", "AAPLC_ENCERRADA", "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR",
                                   "AAPLC_DESTINO", "AAPLC_ORIGEM", "AAPLC_END_ENTR", "AAPLC_END_COBR"});
        QStringList dtCols{"AAPDT_EMPRESA", "AAPDT_UNIDADE", "AAPDT_APLICACAO", "AAPDT_TIPO", "AAPDT_TOPICO",
                           "AAPDT_CENTRO", "AAPDT_LIMITE_CONS"};
        static const char* const kFlags[] = {"PED", "TRN", "OC", "OP", "MSV", "RC", "TS", "SM", "NFF",
                                             "CST", "ENT", "SAI", "CPG", "CRB", "CTB", "ORC", "ATV"};
        // Adds one permission column per flag. The rows below run over the same array, so columns
        // and values stay aligned when a flag is added.
        for (const char* f : kFlags) dtCols << QStringLiteral("AAPDT_PERMITE_") + QLatin1String(f);
        Bulk d = bulk("GRLAAPDT", dtCols);
        const int lastDay = int(base_.daysTo(ref_));
        int n = 0;
        // Taken by reference because the application codes are stored in the customer for the
        // order loop. About 40 % of the customers get one or two applications.
        for (Customer& c : customers_) {
            if (!appRng_.chance(0.4)) continue;
            const int apps = 1 + appRng_.below(2);
            for (int i = 0; i < apps; ++i) {
                const QString code = QStringLiteral("AP") + c.code + QLatin1Char('-') + num(i + 1, 2);
                const QString use = QString::fromUtf8(kUses[appRng_.below(count(kUses))]);
                const QString city = QString::fromUtf8(kStates[c.state].city);
                const bool closed = appRng_.chance(0.2);
                // Registered at least 61 days before the reference day. The start follows within
                // 14 days and the last update is capped at the reference day, so the three dates
                // are in order and none lies after it.
                const int cad = appRng_.below(qMax(1, lastDay - 60));
                const int ini = cad + appRng_.below(15);
                const int atu = qMin(lastDay, ini + appRng_.below(200));
                // A closed application has its last update as closing date, a closing user, status
                // E and the closed flag S. One that isn't closed leaves date and user empty and
                // has status A, or S in about one case in ten.
                a.v(code).v(QStringLiteral("%1 %2 - cliente %3").arg(use, city, c.code)).v((use + QLatin1Char(' ') + city).left(20))
                    .v(days_[cad]).v(days_[ini]).v(days_[atu]).v(closed ? days_[atu] : QString())
                    .v(closed ? QStringLiteral("ADMIN") : QString()).v(closed ? "E" : appRng_.chance(0.9) ? "A" : "S")
                    .v(closed ? "S" : "N").v("C").v(c.code).v(kDestinations[appRng_.below(count(kDestinations))].code)
                    .v("V").v("01").v("01").end();
                // Closed applications are written to the table but not remembered, so orders()
                // books nothing to them.
                if (!closed) c.applications << code;
                // Steps of 37 within 1000 to 9999: CC1000, CC1037, CC1074 and so on. As 37 and
                // 9000 have no common factor, the centres repeat after 9000 applications at the
                // earliest.
                const QString centre = QStringLiteral("CC") + num(1000 + (n * 37) % 9000, 4);
                for (const Company& comp : kCompanies)
                    for (const char* u : kUnits) {
                        d.v(comp.code).v(u).v(code).v("V").v("VND").v(centre).v("N");
                        // Orders and invoices are mostly both allowed.
                        const int allow = appRng_.weighted({70, 15, 15});
                        for (const char* f : kFlags) {
                            const QByteArray flag(f);
                            // Draw 0 permits both orders and invoices, 1 just orders, 2 just
                            // invoices. ORC is permitted in every row, and the remaining flags are
                            // not.
                            const bool on = flag == "PED" ? allow != 2 : flag == "NFF" ? allow != 1 : flag == "ORC";
                            d.v(on ? "S" : "N");
                        }
                        d.end();
                    }
                ++n;
            }
        }
        a.flush();
        d.flush();
    }

    // Packs three numbers into one map key: a from bit 48 up, b in the 24 bits below, c in the
    // lowest 24. Both b and c must be non-negative and less than 16777216, or they run into the
    // neighbouring part. Maps and sets ordered by this key go by a, then b, then c, so the rows
    // come out in the same order on each run.
    static quint64 key(int a, int b, int c) { return (quint64(a) << 48) | (quint64(b) << 24) | quint64(c); }
    // Turns a month number back into text: 24292 is year 2024 with remainder 4, so "202405".
    QString monthText(int m) const { return QString::number(m / 12) + num(m % 12 + 1, 2); }

    void itemViews() {
        step(QStringLiteral("item views"));
        Bulk pv = bulk("VIEWPVCOMCITEM", {"EMPRESA", "COD_ITEM", "FAMILIA", "DATACAD", "TIPO"});
        for (quint64 k : itemDays_) {
            // The shifts and masks here undo the packing done in orders(): 24 bits of item, then
            // 22 bits of day above the two status bits.
            const Item& it = items_[int((k >> 24) & 0xFFFFFF)];
            pv.v(kCompanies[k >> 48].code).v(it.code).v(kMaterialFamilies[it.materialFamily].code)
                .v(days_[int((k >> 2) & 0x3FFFFF)]).v((k & 3) == 0 ? "A" : "E").end();
        }
        pv.flush();
        Bulk ft = bulk("VIEWFTCOMCITEM", {"EMPRESA", "COD_ITEM", "FAMILIA", "ANOMES"});
        std::set<quint64> sold;  // company and item, for the item-use views
        for (quint64 k : invoicedMonths_) {
            const Item& it = items_[int((k >> 24) & 0xFFFFFF)];
            ft.v(kCompanies[k >> 48].code).v(it.code).v(kMaterialFamilies[it.materialFamily].code)
                .v(monthText(int(k & 0xFFFFFF))).end();
        }
        ft.flush();
        // Receipts of the month around what was ordered, and stock.
        const QStringList recCols{"EMPRESA", "COD_ITEM", "FAMILIA", "ANOMES", "QUANTIDADE"};
        Bulk r = bulk("VIEWFTRECEBIMENTO", recCols);
        Bulk rv = bulk("VIEWFTRECEBIMENTOV", recCols);
        Bulk rm = bulk("VIEWFTRECEBIMENTOM", recCols);
        // Quantity ordered over the whole period per company and item; the month part of the key
        // is fixed at 0 so that all months fall together.
        std::map<quint64, qint64> total;
        for (const auto& [k, qty] : orderedQty_) {
            const int comp = int(k >> 48);
            const Item& it = items_[int((k >> 24) & 0xFFFFFF)];
            // 70 to 120 % of the quantity ordered that month, rounded down. A single piece at 90 %
            // gives 0, and the month then gets no receipt row.
            const qint64 received = qty * rng_.between(70, 120) / 100;
            // Added before the check for zero receipts, because the stock is worked out from what
            // was ordered and not from what was received.
            total[key(comp, int((k >> 24) & 0xFFFFFF), 0)] += qty;
            if (received <= 0) continue;
            const QString month = monthText(int(k & 0xFFFFFF));
            const QString mat = kMaterialFamilies[it.materialFamily].code;
            r.v(kCompanies[comp].code).v(it.code).v(mat).v(month).n(received).end();
            rm.v(kCompanies[comp].code).v(it.code).v(mat).v(month).n(received).end();
            rv.v(kCompanies[comp].code).v(it.code).v(salesFamilies()[it.salesFamily].code).v(month).n(received).end();
        }
        r.flush();
        rv.flush();
        rm.flush();
        Bulk s = bulk("VIEWFTESTOQUE", {"EMPRESA", "COD_ITEM", "TIPO", "QUANTIDADE"});
        Bulk cv = bulk("VNDACVRE", {"EMPRESA", "UNIDADE", "CODIGO_ITEM"});
        for (const auto& [k, qty] : total) {
            const int comp = int(k >> 48);
            const Item& it = items_[int((k >> 24) & 0xFFFFFF)];
            // Zero to three times the mean monthly quantity over the 24 months. 480 ordered pieces
            // make 20 a month, and a draw of 150 % leaves 30 in stock. Fewer than 24 pieces give a
            // mean of 0 and so no stock, but still a row.
            s.v(kCompanies[comp].code).v(it.code).v("EST").n(qty / 24 * rng_.between(0, 300) / 100).end();
            for (const char* u : kUnits) cv.v(kCompanies[comp].code).v(u).v(it.code).end();
        }
        s.flush();
        cv.flush();
    }

    // Quotas near what was sold: by representative and month (values), by
    // zone, item and year (quantities).
    void quotas() {
        step(QStringLiteral("quotas"));
        Bulk v = bulk("VIEWCOTAITEMVV", {"EMPRESA", "ZONA", "TIPOREP", "REPRESENTANTE", "DATAINI", "DATAFIN", "VALORCOTA"});
        const int m0 = first_.year() * 12 + first_.month() - 1;
        for (int comp = 0; comp < count(kCompanies); ++comp)
            for (int r = 0; r < int(reps_.size()); ++r) {
                qint64 total = 0;
                int months = 0;
                for (int m = m0; m < m0 + 24; ++m)
                    if (auto it = repValue_.find(key(comp, r, m)); it != repValue_.end()) {
                        total += it->second;
                        ++months;
                    }
                // A representative without any orders in a company gets no quotas there.
                if (months == 0) continue;
                // Spread over all 24 months, including those without orders.
                const qint64 average = total / 24;
                // Runs three months past the period, so that quotas exist for the months ahead
                // too.
                for (int m = m0; m < m0 + 27; ++m) {
                    auto it = repValue_.find(key(comp, r, m));
                    // A month with orders is measured by its own value; idle months and the three
                    // ahead take the average. An ordered value of 1234567 cents at 90 % is
                    // 1111110, which comes down to 111 hundreds of reais, or 1110000 cents. The
                    // smallest quota is one hundred reais.
                    const qint64 base = it != repValue_.end() && m < m0 + 24 ? it->second : average;
                    // Whole hundreds of reais.
                    const qint64 quota = qMax<qint64>(1, base * rng_.between(80, 125) / 100 / 10000) * 10000;
                    const QDate d0(m / 12, m % 12 + 1, 1);
                    v.v(kCompanies[comp].code).v(zones()[reps_[r].zone].code).v("R").v(reps_[r].code)
                        .v(d0.toString(QStringLiteral("yyyyMMdd"))).v(d0.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")))
                        .m(quota).end();
                }
            }
        v.flush();
        Bulk q = bulk("VIEWREPCOTAITEMV", {"EMPRESA", "ZONA", "COD_ITEM", "FAMILIAVEN", "DATAINI", "DATAFIN", "COTA"});
        for (const auto& [k, qty] : zoneItemQty_) {
            // Takes the key of zoneItemQty_ apart: the middle part holds zone * 1000 + item and
            // the last one the year, not a month.
            const int comp = int(k >> 48), zi = int((k >> 24) & 0xFFFFFF), year = int(k & 0xFFFFFF);
            const Item& it = items_[zi % 1000];
            q.v(kCompanies[comp].code).v(zones()[zi / 1000].code).v(it.code).v(salesFamilies()[it.salesFamily].code)
                .v(QStringLiteral("%10101").arg(year)).v(QStringLiteral("%11231").arg(year))
                .n(qMax<qint64>(1, qty * rng_.between(80, 125) / 100)).end();
        }
        q.flush();
    }

    // ------------------------------------------------ currencies
    void currencies() {
        step(QStringLiteral("GRLAMOED"));
        Bulk m = bulk("GRLAMOED", {"AMOED_CODIGO", "AMOED_DESCRICAO"});
        m.v("REAL").v("Real").end();
        m.v("DOLAR").v("Dólar norte-americano").end();
        m.v("EURO").v("Euro").end();
        m.flush();
        Bulk c = bulk("GRLACOTA", {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA", "ACOTA_VALOR_COTA"});
        // Starting rates of 5.2000 and 5.8000. There is no series for the real, the currency that
        // parameters() sets.
        qint64 rates[2] = {52000, 58000};  // 1/10000
        const char* codes[2] = {"DOLAR", "EURO"};
        for (int d = int(base_.daysTo(first_)); d <= refIndex_; ++d)
            for (int i = 0; i < 2; ++i) {
                // Each day moves the rate by at most half a percent of the day before, so the
                // series wanders without jumps: from 52000 the largest step is 260. The step comes
                // before the write, so the first stored rate may already differ from the start
                // value.
                rates[i] += rates[i] * rng_.between(-50, 50) / 10000;
                c.v(codes[i]).v(days_[d]).fixed(rates[i], 4).end();
            }
        c.flush();
    }

    Database& db_;
    // Held by reference, like the database, so the caller's options must live as long as the
    // generator.
    const DemoOptions& o_;
    // Main stream. An added or removed draw changes everything drawn from it afterwards, so new
    // data that should leave the rest alone needs a stream of its own, as appRng_ shows.
    Rng rng_;
    Rng appRng_;
    int scale_ = 1;
    // ref_ is the day the data is seen from, first_ and last_ bound the registrations, and base_
    // is the day with number 0.
    QDate ref_, first_, last_, base_;
    int refIndex_ = 0;
    QStringList days_;
    // Month number for each entry of days_; both are filled together and share their index.
    std::vector<int> monthOf_;
    QString kind_;
    QMap<QString, qint64> counts_;
    // Other records refer to representatives, customers and items by position, so these three
    // lists must not be reordered or shortened once filled.
    std::vector<Rep> reps_;
    std::vector<Customer> customers_;
    std::vector<Item> items_;
    // Keyed by key() with the company first, then item and month, representative and month, or
    // zone with item and year. The first and the last hold pieces, repValue_ holds gross cents.
    std::map<quint64, qint64> orderedQty_, repValue_, zoneItemQty_;
    // Sets, so that repeated sales of an item on the same day or in the same month give one view
    // row.
    std::set<quint64> itemDays_, invoicedMonths_;
};

} // namespace

// The tables must exist before the generator writes its first row, so the schema comes first.
// Returns the row counts by table name as gathered during the run.
QMap<QString, qint64> GenerateDemoData(Database& db, const DemoOptions& options) {
    CreateSchema(db, true);
    Generator g(db, options);
    const QMap<QString, qint64> rows = g.run();
    // The planners choose by the statistics of what was written: without
    // them SQLite reads a view's lines by a range of its key for every row
    // it joins, which grows faster than the square of the data. Analysed
    // after the commit, the tables written are measured whole.
    if (options.progress) options.progress(QStringLiteral("ANALYZE"));
    if (db.engine() == Engine::PostgreSQL) {
        QStringList written;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (it.value() > 0) written << it.key();
        // Without this check, an empty list would turn into an ANALYZE of the whole database.
        if (!written.isEmpty()) db.execute(QStringLiteral("ANALYZE ") + written.join(QStringLiteral(", ")));
    } else {
        // Without a table name SQLite gathers statistics for the whole database, so no list is
        // needed here.
        db.execute(QStringLiteral("ANALYZE"));
    }
    return rows;
}

} // namespace kpx::db
