// Customer coverage by zone and representative, per sales family and per
// month, driven as a user drives the two screens: every cell against
// direct counts (distinct customers invoiced; the portfolio from the
// partner master, the representatives' zones and the statuses) on a small
// fixture and on the demo data, the counts one by one, more slots than
// columns, a count that fails, the checks and the pick lists, and the
// printouts.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "pick_list.h"
#include "customer_coverage_family.h"
#include "customer_coverage_month.h"
#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "report.h"
#include "register_invoicing_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
QString q(const QString& code) { return SqlQuote(code); }

qint64 countOf(const QString& sql) { return Session.db().scalar(sql)->toLongLong(); }

// " AND column = key", or the filter's range where the key is null.
QString keyOrRange(const QString& column, const QString& key, const QString& from, const QString& to) {
    return key.isNull() ? " AND " + column + " >= " + q(from) + " AND " + column + " <= " + q(to)
                        : " AND " + column + " = " + q(key);
}

// Customers served, by the rule: the distinct customers invoiced (kind
// 'F') in the filters' months, companies, zones, representatives and
// families, in the companies the user may see, by representatives of the
// state range; a zone, a representative or a slot (a family or a month)
// given in place of its range.
qint64 servedByRule(const CoverageFilter& f, const QString& zone, const QString& rep, const QString& slot) {
    const bool months = f.slotColumn == "ANOMES";
    QString sql = "SELECT COUNT(DISTINCT V.CLIENTE) FROM VIEWFTREPFAMITEM V, PERMISSAOV P, SUPAEMPR R WHERE V.TIPO = 'F'" +
                  keyOrRange("V.ANOMES", months ? slot : QString(), f.monthFrom, f.monthTo) +
                  keyOrRange("V.EMPRESA", QString(), f.companyFrom, f.companyTo) +
                  keyOrRange("V.ZONA", zone, f.zoneFrom, f.zoneTo) +
                  keyOrRange("V.REPRESENTANTE", rep, f.repFrom, f.repTo);
    if (!months && !slot.isNull()) sql += " AND V.FAMILIA = " + q(slot);
    else if (f.familyRange) sql += keyOrRange("V.FAMILIA", QString(), f.familyFrom, f.familyTo);
    return countOf(sql + " AND P.CODIGOEMP = V.EMPRESA AND P.MATRICULA = " + q(f.user) +
                   " AND R.AEMPR_TIPO = V.TIPOREP AND R.AEMPR_CODIGO = V.REPRESENTANTE" +
                   keyOrRange("R.AEMPR_ESTADO", QString(), f.stateFrom, f.stateTo));
}

qint64 servedByRule(const CoverageFilter& f, ServedBy by, const QString& key, const QString& zone) {
    const QString k = key.isNull() ? QString("") : key, z = zone.isNull() ? QString("") : zone;
    switch (by) {
    case ServedBy::Zone: return servedByRule(f, z, QString(), QString());
    case ServedBy::RepresentativeInZone: return servedByRule(f, z, k, QString());
    case ServedBy::ZoneInSlot: return servedByRule(f, z, QString(), k);
    case ServedBy::Slot: return servedByRule(f, QString(), QString(), k);
    case ServedBy::Selection: break;
    }
    return servedByRule(f, QString(), QString(), QString());
}

// A portfolio, by the rule: the customers (kind 'C') of the representatives
// in the range, or of one, whose own row of SUPADREP puts them in the zone
// range, or in one zone (any zone for one representative), representatives
// of the state range, with a status the status view calls active or inactive.
qint64 portfolioByRule(const CoverageFilter& f, PortfolioOf of, const QString& rep, const QString& zone, CustomerStatus status) {
    QString sql = "SELECT COUNT(*) FROM SUPAEMPR C, SUPADREP D, SUPAEMPR R WHERE C.AEMPR_TIPO = 'C'"
                  " AND D.ADREP_TIPO = 'R' AND D.ADREP_CODIGO = C.AEMPR_REPR"
                  " AND R.AEMPR_TIPO = 'R' AND R.AEMPR_CODIGO = C.AEMPR_REPR" +
                  keyOrRange("R.AEMPR_ESTADO", QString(), f.stateFrom, f.stateTo) +
                  keyOrRange("C.AEMPR_REPR", of == PortfolioOf::Representative ? rep : QString(), f.repFrom, f.repTo);
    if (of == PortfolioOf::Zone) sql += " AND D.ADREP_ZONA_ATUA = " + q(zone);
    else if (of == PortfolioOf::ZoneRange) sql += keyOrRange("D.ADREP_ZONA_ATUA", QString(), f.zoneFrom, f.zoneTo);
    return countOf(sql + " AND C.AEMPR_STATUS IN (SELECT STATUS FROM VIEWSTATUSEMP WHERE INATIVO = " +
                   (status == CustomerStatus::Active ? "'N'" : "'S'") + ")");
}
QString code5(int n) { return QString::number(n).rightJustified(5, '0'); }
QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

std::unique_ptr<CoverageScreen> make(bool families) {
    std::unique_ptr<CoverageScreen> s;
    if (families) s = std::make_unique<CustomerCoverageFamilyScreen>();
    else s = std::make_unique<CustomerCoverageMonthScreen>();
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->resize(1100, 700);
    s->show();
    return s;
}
std::unique_ptr<CoverageScreen> open(bool families, const QString& from, const QString& to, int summary = 1, int total = 0) {
    auto s = make(families);
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), from);
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), to);
    test::clickOption(s.get(), "optResumo", summary);
    test::clickOption(s.get(), u8("optOpçãoEmp"), total);
    return s;
}
using test::setRange;

// The percentage as the grids show it: part x 100 / base, two decimals,
// the last one rounded half up (0,00 without a base).
QString percent(qint64 part, qint64 base) {
    if (base == 0) return "0,00";
    const qint64 cents = (part * 20000 + base) / (2 * base);
    return FormatMoney(Currency::fromRaw(cents * 100));
}

// ---------------------------------------------------------------------------
// Direct counts over the same rows, written apart from the screens.
struct Direct {
    QString from, to;                  // months 'YYYYMM'
    QString ufFrom = "", ufTo = "ZZ";  // the representative's state
    bool families = true;

    QString invoiced() const {
        return " FROM VIEWFTREPFAMITEM V WHERE V.TIPO = 'F' AND V.ANOMES >= " + q(from) + " AND V.ANOMES <= " + q(to) +
               " AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = " + q(kUser) + ")" +
               " AND V.REPRESENTANTE IN (SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'R' AND AEMPR_ESTADO >= " +
               q(ufFrom) + " AND AEMPR_ESTADO <= " + q(ufTo) + ")";
    }
    // Distinct customers served in a zone (all zones when empty), by a
    // representative (all when empty), in a slot (all when empty).
    qint64 served(const QString& zone, const QString& rep, const QString& slot) const {
        QString sql = "SELECT COUNT(DISTINCT V.CLIENTE)" + invoiced();
        if (!zone.isEmpty()) sql += " AND V.ZONA = " + q(zone);
        if (!rep.isEmpty()) sql += " AND V.REPRESENTANTE = " + q(rep);
        if (!slot.isEmpty()) sql += QString(families ? " AND V.FAMILIA = " : " AND V.ANOMES = ") + q(slot);
        return Session.db().scalar(sql)->toLongLong();
    }
    // Customers of the portfolio with an active (or inactive) status: of a
    // representative, of the representatives serving a zone, or of all.
    qint64 portfolio(const QString& rep, const QString& zone, bool active) const {
        QString sql = "SELECT COUNT(*) FROM SUPAEMPR C WHERE C.AEMPR_TIPO = 'C' "
                      " AND C.AEMPR_STATUS IN (SELECT STATUS FROM VIEWSTATUSEMP WHERE INATIVO = " +
                      q(active ? "N" : "S") + ")" +
                      " AND C.AEMPR_REPR IN (SELECT ADREP_CODIGO FROM SUPADREP WHERE ADREP_TIPO = 'R'" +
                      (zone.isEmpty() ? QString() : " AND ADREP_ZONA_ATUA = " + q(zone)) + ")" +
                      " AND C.AEMPR_REPR IN (SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'R' AND AEMPR_ESTADO >= " +
                      q(ufFrom) + " AND AEMPR_ESTADO <= " + q(ufTo) + ")";
        if (!rep.isEmpty()) sql += " AND C.AEMPR_REPR = " + q(rep);
        return Session.db().scalar(sql)->toLongLong();
    }
};

// Every cell of both grids against the direct counts; the rows' order
// (each zone's representatives, then its bold subtotal). Returns the
// number of data rows checked.
int checkAgainstDirect(CoverageScreen* s, const Direct& d) {
    FlexGrid* g = s->grid();
    FlexGrid* t = s->totals();
    const CompanyPivot& p = s->pivot();
    const int n = p.count();
    const bool byRep = s->summaryKind() == 1;
    if (g->cols() != 2 * n + 6) {
        qWarning("columns %d for %d slots", g->cols(), n);
        return -1;
    }
    auto check = [&](FlexGrid* grid, int r, const QString& zone, const QString& rep, bool totalsRow) {
        qint64 served, active, inactive;
        if (totalsRow) {
            served = d.served({}, {}, {});
            active = d.portfolio({}, {}, true);
            inactive = d.portfolio({}, {}, false);
        } else {
            served = d.served(zone, rep, {});
            active = d.portfolio(rep, rep.isEmpty() ? zone : QString(), true);
            inactive = d.portfolio(rep, rep.isEmpty() ? zone : QString(), false);
        }
        const QString where = QString("row %1 (%2 %3)").arg(r).arg(zone, rep);
        auto same = [&](int col, const QString& want) {
            if (grid->textMatrix(r, col) != want)
                QTest::qFail(qPrintable(where + QString(": column %1 shows '%2', direct '%3'")
                                                    .arg(col).arg(grid->textMatrix(r, col), want)),
                             __FILE__, __LINE__);
            return grid->textMatrix(r, col) == want;
        };
        bool ok = true;
        for (int k = 0; k < n; ++k) {
            const qint64 cell = totalsRow ? d.served({}, {}, p.code(k)) : d.served(zone, rep, p.code(k));
            ok = same(p.companyCol(k), FormatWhole(cell)) && ok;
            ok = same(p.companyCol(k, 1), percent(cell, d.families ? served : active)) && ok;
        }
        ok = same(p.totalCol(0), FormatWhole(active)) && ok;
        ok = same(p.totalCol(1), FormatWhole(inactive)) && ok;
        ok = same(p.totalCol(2), FormatWhole(served)) && ok;
        ok = same(p.totalCol(3), percent(served, active)) && ok;
        return ok;
    };
    int rows = 0;
    QString lastZone;
    QStringList zonesClosed;
    for (int r = 2; r < g->rows(); ++r) {
        const bool bold = g->cellFontBoldAt(r, 0);
        const QString code = g->textMatrix(r, 0);
        if (!byRep) {
            if (bold || !check(g, r, code, {}, false)) return -1;
        } else if (bold) {
            if (!check(g, r, code, {}, false)) return -1;
            zonesClosed << code;
        } else {
            // The zone of a representative's row is the subtotal that follows it.
            int z = r + 1;
            while (z < g->rows() && !g->cellFontBoldAt(z, 0)) ++z;
            if (z == g->rows() || !check(g, r, g->textMatrix(z, 0), code, false)) return -1;
        }
        ++rows;
    }
    if (byRep && !g->cellFontBoldAt(g->rows() - 1, 0)) return -1;
    if (t->textMatrix(2, 1) != "Total Geral" || !check(t, 2, {}, {}, true)) return -1;
    return rows;
}

// ---------------------------------------------------------------------------
// The small fixture: company 01 for the user; zones Z1 and Z2;
// representatives 00001 and 00002 (SP) serving Z1 and 00003 (RJ) serving
// Z2; customers of 00001: two active, one inactive and one whose status
// the status view does not know; one active of 00002; one active and one
// inactive of 00003. SUPADREP also holds customers' own rows (kind 'C'),
// one with the code of a representative. Invoicing in January and
// February 2025 (families F001, F002): customer 00011 buys both families
// from 00001 and F001 from 00002 too; 00001 also serves customer 00031 in
// Z2; a cancelled line ('C') counts nowhere.
db::Row line(const QString& month, const QString& zone, int rep, int customer, const QString& family,
             const QString& kind = "F") {
    return {{"EMPRESA", "01"}, {"ANOMES", month},       {"TIPO", kind},        {"ZONA", zone},
            {"TIPOREP", "R"},  {"REPRESENTANTE", code5(rep)}, {"DESCREP", "REP " + QString::number(rep)},
            {"TIPOCLI", "C"},  {"CLIENTE", code5(customer)},  {"FAMILIA", family},
            {"COD_ITEM", "I1"}, {"QUANTIDADE", 1},      {"VALOR", 10}};
}
db::Row partner(const QString& kind, int code, const QString& status, int rep, const QString& state) {
    const QString name = (kind == "R" ? "REP " : "CLI ") + QString::number(code);
    return {{"AEMPR_TIPO", kind}, {"AEMPR_CODIGO", code5(code)}, {"AEMPR_NOME_ABREV", name},
            {"AEMPR_RAZAO_SOCIAL", name}, {"AEMPR_STATUS", status},
            {"AEMPR_REPR", rep ? code5(rep) : QString()}, {"AEMPR_ESTADO", state}};
}
std::unique_ptr<test::TempDatabase> fixture(const QList<db::Row>& extraLines = {}, int families = 2) {
    return test::fixtureDatabase(kUser, [&](Database& db) {
        test::insertZones(db, {"Z1", "Z2"});
        for (const auto& [st, inactive] : QList<std::pair<QString, QString>>{{"01", "N"}, {"02", "S"}, {"03", "N"}})
            db::InsertRow(db, "VIEWSTATUSEMP", {{"STATUS", st}, {"DESCSTATUS", st}, {"INATIVO", inactive}});
        QList<db::Row> fams;
        for (int f = 1; f <= families; ++f) {
            const QString code = QString("F%1").arg(f, 3, 10, QChar('0'));
            fams << db::Row{{"FAMILIA", code}, {"DESCFAMILIA", "FAMILIA " + code}, {"DESCABREVFAM", "FAM " + code}};
        }
        db::InsertRows(db, "VIEWDETALHEFVENDAS", fams);
        db::InsertRows(db, "SUPAEMPR",
                       {partner("R", 1, "01", 0, "SP"), partner("R", 2, "01", 0, "SP"), partner("R", 3, "01", 0, "RJ"),
                        partner("C", 11, "01", 1, "SP"), partner("C", 12, "01", 1, "SP"), partner("C", 13, "02", 1, "SP"),
                        partner("C", 14, "09", 1, "SP"), partner("C", 21, "03", 2, "SP"), partner("C", 31, "01", 3, "RJ"),
                        partner("C", 32, "02", 3, "RJ")});
        QList<db::Row> adrep;
        for (const auto& [kind, code, zone] : QList<std::tuple<QString, int, QString>>{
                 {"R", 1, "Z1"}, {"R", 2, "Z1"}, {"R", 3, "Z2"}, {"C", 11, "Z2"}, {"C", 1, "Z2"}, {"C", 31, "Z1"}})
            adrep << db::Row{{"ADREP_TIPO", kind}, {"ADREP_CODIGO", code5(code)}, {"ADREP_ZONA_ATUA", zone}};
        db::InsertRows(db, "SUPADREP", adrep);
        QList<db::Row> lines{line("202501", "Z1", 1, 11, "F001"), line("202501", "Z1", 1, 11, "F002"),
                             line("202502", "Z1", 1, 12, "F001"), line("202502", "Z2", 1, 31, "F001"),
                             line("202501", "Z1", 2, 11, "F001"), line("202501", "Z2", 3, 31, "F002"),
                             line("202502", "Z2", 3, 32, "F001"), line("202502", "Z1", 2, 21, "F001", "C")};
        db::InsertRows(db, "VIEWFTREPFAMITEM", lines + extraLines);
    }, ".");
}

QStringList rowText(FlexGrid* g, int r) {
    QStringList cells;
    for (int c = 0; c < g->cols(); ++c) cells << g->textMatrix(r, c);
    return cells;
}
QStringList printed(const Printer& p) { return test::transcriptTexts(p); }
} // namespace

class TstDbCustomerCoverage : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() { tdb = test::openDemoSession(7, kUser); }
    void init() { test::freshSession(*tdb); }

    // What the coverage tables need of the demo data: active and inactive
    // customers, portfolio customers not served in a month, customers
    // served by a representative of another zone, customers of several
    // families.
    void demoData() {
        auto count = [](const QString& sql) { return Session.db().scalar(sql)->toLongLong(); };
        QVERIFY(count("SELECT COUNT(*) FROM SUPAEMPR C, VIEWSTATUSEMP S WHERE C.AEMPR_TIPO = 'C' AND C.AEMPR_STATUS = S.STATUS "
                      "AND S.INATIVO = 'S'") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM SUPAEMPR C WHERE C.AEMPR_TIPO = 'C' AND NOT EXISTS (SELECT * FROM VIEWFTREPFAMITEM V "
                      "WHERE V.TIPO = 'F' AND V.CLIENTE = C.AEMPR_CODIGO AND V.ANOMES = '202601')") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM VIEWFTREPFAMITEM V, SUPADREP D WHERE V.TIPO = 'F' AND D.ADREP_TIPO = 'R' "
                      "AND D.ADREP_CODIGO = V.REPRESENTANTE AND D.ADREP_ZONA_ATUA <> V.ZONA") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM (SELECT CLIENTE FROM VIEWFTREPFAMITEM WHERE TIPO = 'F' AND ANOMES = '202601' "
                      "GROUP BY CLIENTE HAVING COUNT(DISTINCT FAMILIA) > 1) X") > 0);
    }

    // Both screens, each summary with either total option, over three
    // months of the demo: every cell of both grids against direct counts.
    void demoAgainstDirectCounts_data() {
        QTest::addColumn<bool>("families");
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("total");
        for (bool f : {true, false})
            for (int s = 0; s < 2; ++s)
                for (int t = 0; t < 2; ++t)
                    QTest::newRow(qPrintable(QString("%1, resumo %2, total %3").arg(f ? "família" : "mês").arg(s).arg(t)))
                        << f << s << t;
    }
    void demoAgainstDirectCounts() {
        QFETCH(bool, families);
        QFETCH(int, summary);
        QFETCH(int, total);
        auto s = open(families, "012026", "032026", summary, total);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QVERIFY(s->pivot().count() >= (families ? 2 : 3));
        Direct d{"202601", "202603"};
        d.families = families;
        const int rows = checkAgainstDirect(s.get(), d);
        QVERIFY(rows > (summary == 1 ? 8 : 2));
        // "Geral" hides the pairs; the other option merges their headings.
        FlexGrid* g = s->grid();
        const int last = g->cols() - 1;
        QCOMPARE(g->colWidth(2) == 0, total == 0);
        QCOMPARE(s->totals()->colWidth(3) == 0, total == 0);
        QVERIFY(g->colWidth(last) > 0);
        if (total == 1) {
            QCOMPARE(g->mergedRange(0, 2).width(), 2);
            QCOMPARE(g->mergedRange(0, last - 1).width(), 3);
        }
    }

    // The fixture's tables, as literal rows: a representative serving two
    // zones has a row in each with his whole portfolio; a customer of two
    // families counts once in the row; a zone subtotal's month count is the
    // zone's distinct customers; a status the status view does not know and
    // a cancelled line count nowhere; the customers' own SUPADREP rows
    // change nothing.
    void fixtureTables_data() {
        QTest::addColumn<bool>("families");
        QTest::addColumn<int>("summary");
        QTest::addColumn<QStringList>("rows");  // data rows, then "Total Geral"
        QTest::newRow("família, zona/representante")
            << true << 1
            << QStringList{"00001|REP 1|2|100,00|1|50,00|2|1|2|100,00", "00002|REP 2|1|100,00|0|0,00|1|0|1|100,00",
                           "Z1|ZONA Z1|2|100,00|1|50,00|3|1|2|66,67",     "00001|REP 1|1|100,00|0|0,00|2|1|1|50,00",
                           "00003|REP 3|1|50,00|1|50,00|1|1|2|200,00",    "Z2|ZONA Z2|2|100,00|1|50,00|1|1|2|200,00",
                           "|Total Geral|4|100,00|2|50,00|4|2|4|100,00"};
        QTest::newRow("família, zona") << true << 0
                                       << QStringList{"Z1|ZONA Z1|2|100,00|1|50,00|3|1|2|66,67",
                                                      "Z2|ZONA Z2|2|100,00|1|50,00|1|1|2|200,00",
                                                      "|Total Geral|4|100,00|2|50,00|4|2|4|100,00"};
        QTest::newRow("mês, zona/representante")
            << false << 1
            << QStringList{"00001|REP 1|1|50,00|1|50,00|2|1|2|100,00",   "00002|REP 2|1|100,00|0|0,00|1|0|1|100,00",
                           "Z1|ZONA Z1|1|33,33|1|33,33|3|1|2|66,67",     "00001|REP 1|0|0,00|1|50,00|2|1|1|50,00",
                           "00003|REP 3|1|100,00|1|100,00|1|1|2|200,00", "Z2|ZONA Z2|1|100,00|2|200,00|1|1|2|200,00",
                           "|Total Geral|2|50,00|3|75,00|4|2|4|100,00"};
        QTest::newRow("mês, zona") << false << 0
                                   << QStringList{"Z1|ZONA Z1|1|33,33|1|33,33|3|1|2|66,67",
                                                  "Z2|ZONA Z2|1|100,00|2|200,00|1|1|2|200,00",
                                                  "|Total Geral|2|50,00|3|75,00|4|2|4|100,00"};
    }
    void fixtureTables() {
        QFETCH(bool, families);
        QFETCH(int, summary);
        QFETCH(QStringList, rows);
        auto fx = fixture();
        auto s = open(families, "012025", "022025", summary, 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 10);
        QCOMPARE(rowText(g, 0).mid(0, 2), (QStringList{u8("Código"), summary ? "Zona/Representante" : u8("Zona de Atuação")}));
        QCOMPARE(g->textMatrix(0, 2), families ? QString("FAM F001") : u8("Janeiro/2025"));
        QCOMPARE(g->textMatrix(0, 3), g->textMatrix(0, 2));
        QCOMPARE(rowText(g, 1).mid(2), (QStringList{u8("Nº Clientes"), "%", u8("Nº Clientes"), "%", "Ativos", "Inativos",
                                                    "Atendidos", "%"}));
        QCOMPARE(g->textMatrix(0, 6), QString("Clientes"));
        QStringList shown;
        for (int r = 2; r < g->rows(); ++r) shown << rowText(g, r).join('|');
        shown << rowText(s->totals(), 2).join('|');
        QCOMPARE(shown, rows);
        for (int r = 2; r < g->rows(); ++r) QCOMPARE(g->cellFontBoldAt(r, 0), summary == 1 && g->textMatrix(r, 0).startsWith('Z'));
        Direct d{"202501", "202502"};
        d.families = families;
        QCOMPARE(checkAgainstDirect(s.get(), d), rows.size() - 1);
        tdb->makeSession();
    }

    // The counts one by one, as statements of their own and as the run
    // reads them: two active and one inactive customer; a status the
    // status view does not know counts in neither; a representative
    // outside the state range counts nowhere.
    void counts_data() {
        QTest::addColumn<QString>("ufTo");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("status");  // empty: a count of customers served
        QTest::addColumn<qint64>("expected");
        QTest::newRow("R ativos") << "ZZ" << "R" << "00001" << "" << "A" << qint64(2);
        QTest::newRow("R inativos") << "ZZ" << "R" << "00001" << "" << "I" << qint64(1);
        QTest::newRow("Z ativos") << "ZZ" << "Z" << "" << "Z1" << "A" << qint64(3);
        QTest::newRow("Z inativos") << "ZZ" << "Z" << "" << "Z1" << "I" << qint64(1);
        QTest::newRow("T ativos") << "ZZ" << "T" << "" << "" << "A" << qint64(4);
        QTest::newRow("T inativos") << "ZZ" << "T" << "" << "" << "I" << qint64(2);
        QTest::newRow("R fora da UF") << "SP" << "R" << "00003" << "" << "A" << qint64(0);
        QTest::newRow("Z fora da UF") << "SP" << "Z" << "" << "Z2" << "I" << qint64(0);
        QTest::newRow("T na UF") << "SP" << "T" << "" << "" << "A" << qint64(3);
        QTest::newRow("atendidos R") << "ZZ" << "R" << "00001" << "Z1" << "" << qint64(2);
        QTest::newRow("atendidos Z") << "ZZ" << "Z" << "" << "Z2" << "" << qint64(2);
        QTest::newRow("atendidos ZF") << "ZZ" << "ZF" << "F001" << "Z1" << "" << qint64(2);
        QTest::newRow("atendidos T") << "ZZ" << "T" << "F001" << "" << "" << qint64(4);
        QTest::newRow("atendidos TT") << "ZZ" << "TT" << "" << "" << "" << qint64(4);
        QTest::newRow("atendidos Z fora da UF") << "SP" << "Z" << "" << "Z2" << "" << qint64(1);
        QTest::newRow("atendidos T fora da UF") << "SP" << "T" << "F001" << "" << "" << qint64(3);
    }
    void counts() {
        QFETCH(QString, ufTo);
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, zone);
        QFETCH(QString, status);
        QFETCH(qint64, expected);
        auto fx = fixture();
        auto s = open(true, "012025", "022025");
        setRange(s.get(), "UF", ufTo == "SP" ? "SP" : "", ufTo);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        // The table's letters: R a representative, Z a zone, T the zone
        // range (portfolio) or one slot (served), ZF a zone in one slot, TT
        // the selection; status A active, I inactive.
        if (status.isEmpty()) {
            const QHash<QString, ServedBy> by{{"Z", ServedBy::Zone}, {"R", ServedBy::RepresentativeInZone},
                                              {"ZF", ServedBy::ZoneInSlot}, {"T", ServedBy::Slot},
                                              {"TT", ServedBy::Selection}};
            QVERIFY(by.contains(kind));
            QCOMPARE(servedByRule(s->filter(), by[kind], key, zone), expected);
            QCOMPARE(s->coverage().served(by[kind], key, zone), expected);
        } else {
            const QHash<QString, PortfolioOf> of{{"R", PortfolioOf::Representative}, {"Z", PortfolioOf::Zone},
                                                 {"T", PortfolioOf::ZoneRange}};
            QVERIFY(of.contains(kind));
            const CustomerStatus st = status == "A" ? CustomerStatus::Active : CustomerStatus::Inactive;
            QCOMPARE(portfolioByRule(s->filter(), of[kind], key, zone, st), expected);
            QCOMPARE(s->coverage().active(of[kind], key, zone, st), expected);
        }
        // Outside the state range the representative has no row at all.
        if (ufTo == "SP")
            for (int r = 2; r < s->grid()->rows(); ++r) QVERIFY(s->grid()->textMatrix(r, 0) != "00003");
        tdb->makeSession();
    }

    // A count that fails goes to the error box: never a 0 on screen.
    void failingCountShowsTheErrorBox() {
        auto fx = fixture();
        Session.db().execute("DROP TABLE VIEWSTATUSEMP");
        auto s = open(true, "012025", "022025");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().size() == 1 && MsgBox::texts().first().startsWith("Error #"),
                 qPrintable(MsgBox::texts().join('|')));
        QVERIFY(!s->cmdImprimir()->isEnabled());
        QVERIFY(!s->grid()->isVisible());
        QVERIFY(s->cmdConsultar()->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());  // the arrow again after the box
        tdb->makeSession();
    }

    // More than 119 families or months: the first 119 get their pairs,
    // every count is kept to them, and the user is told.
    void moreSlotsThanColumns_data() {
        QTest::addColumn<bool>("families");
        QTest::newRow("famílias") << true;
        QTest::newRow("meses") << false;
    }
    void moreSlotsThanColumns() {
        QFETCH(bool, families);
        QList<db::Row> lines;
        QDate m(2010, 1, 1);
        for (int k = 1; k <= 120; ++k, m = m.addMonths(1)) {
            const QString fam = families ? QString("F%1").arg(k, 3, 10, QChar('0')) : QString("F001");
            const QString month = families ? QString("202501") : m.toString("yyyyMM");
            lines << line(month, "Z1", 2, 100 + k, fam);
        }
        auto fx = fixture(lines, 120);
        auto s = families ? open(true, "012025", "022025", 1, 1) : open(false, "012010", "022025", 1, 1);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 2 * 119 + 6);
        QCOMPARE(s->pivot().count(), 119);
        // Representative 00002 in Z1: 119 of his 120 new customers, and 00011.
        int r = 2;
        while (g->textMatrix(r, 0) != "00002") ++r;
        QCOMPARE(g->textMatrix(r, g->cols() - 2), families ? QString("120") : QString("119"));
        QVERIFY(s->runStatements().filter(families ? "FAMILIA <= 'F119" : "ANOMES <= '201911'").size() >= 4);
        tdb->makeSession();
    }

    // The checks and normalisations of "Consultar", the pick lists of the
    // user's companies, "Limpar" and the re-query of the options.
    void checksAndPickLists() {
        auto s = open(true, "012026", "032026");
        setRange(s.get(), "UF", "SP", "RJ");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("O Código da UF inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QTRY_COMPARE(focusName(), QString("txtUFFinal"));
        MsgBox::clearLog();
        setRange(s.get(), "UF", "", "ZZ");
        setRange(s.get(), "Familia", "B'", "A");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Família inicial deverá ser menor ou igual a final. Verifique e corrija")});
        QCOMPARE(s->findChild<QLineEdit*>("txtFamiliaInicial")->text(), QString("B         "));
        QTRY_COMPARE(focusName(), QString("txtFamiliaFinal"));
        MsgBox::clearLog();
        setRange(s.get(), "Familia", "", "ZZZZZZZZZZ");
        setRange(s.get(), u8("CódigoEmpresa"), "12", "99999");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00012"));
        QCOMPARE(s->filter().repFrom, QString("00012"));
        // With a result, "Zona" re-runs at once: one row per zone.
        QVERIFY(s->cmdImprimir()->isEnabled());
        test::clickOption(s.get(), "optResumo", 0);
        QCOMPARE(s->grid()->textMatrix(0, 1), u8("Zona de Atuação"));
        for (int r = 2; r < s->grid()->rows(); ++r) QVERIFY(!s->grid()->cellFontBoldAt(r, 0));
        s->cmdLimpar()->click();
        QCOMPARE(s->summaryKind(), 1);
        QVERIFY(!s->slotColumns());
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtCódigoEmpresaInicial"))->text(), QString("00000"));
        // The representative and month lists read the invoicing of the user's companies only.
        auto month = make(false);
        QVERIFY(!month->findChild<QLineEdit*>("txtFamiliaInicial"));
        QCOMPARE(month->windowTitle().section(" - ", 0, 0), u8("Performance por Zona/Representante no Período"));
        tdb->makeSession();
    }

    // A user without permission for a company never sees its invoicing,
    // in the grids or in the representative and month pick lists; the
    // portfolio stays the group's.
    void permissionOfTheUser() {
        auto fx = fixture({line("202412", "Z2", 3, 32, "F001")});
        Session.db().execute("UPDATE VIEWFTREPFAMITEM SET EMPRESA = '02' WHERE REPRESENTANTE = '00003'");
        auto s = open(false, "012025", "022025", 0, 0);
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(3, 0), QString("Z2"));
        QCOMPARE(g->textMatrix(3, 8), QString("1"));  // served: 00031 by 00001 only
        QCOMPARE(g->textMatrix(3, 6), QString("1"));  // active of Z2: 00031, for every user
        auto listed = [&](const QString& box) {
            QApplication::setActiveWindow(s.get());
            auto* w = s->findChild<QWidget*>(box);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_F2);
            QString sql;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* list = qobject_cast<PickList*>(top); list && list->isVisible()) {
                    sql = list->lookup().sql;
                    list->close();
                }
            QStringList codes;
            for (Recordset rs = Session.db().openRecordset(sql); !rs.eof(); rs.moveNext())
                codes << rs.text("CODIGO").trimmed();
            return codes;
        };
        QCOMPARE(listed(u8("txtCódigoEmpresaInicial")), (QStringList{"00001", "00002"}));
        QCOMPARE(Session.LookupTitle, u8("Selecione um código de Representante"));
        QCOMPARE(listed("txtEntregaInicial"), (QStringList{"2025/02", "2025/01"}));
        QCOMPARE(Session.LookupTitle, u8("Selecione um Período a Consultar"));
        tdb->makeSession();
    }

    // Printouts: "Geral" one line a row; five families two lines a row with
    // their headings; the month header has one filter line fewer; the
    // zone subtotals bold between empty lines, the totals bold.
    void printout_data() {
        QTest::addColumn<bool>("families");
        QTest::addColumn<int>("total");
        QTest::newRow("família geral") << true << 0;
        QTest::newRow("cinco famílias") << true << 1;
        QTest::newRow("mês geral") << false << 0;
    }
    void printout() {
        QFETCH(bool, families);
        QFETCH(int, total);
        QList<db::Row> more;
        for (int f = 3; f <= 5; ++f) more << line("202501", "Z1", 1, 11, QString("F%1").arg(f, 3, 10, QChar('0')));
        auto fx = fixture(more, 5);
        auto s = open(families, "012025", "022025", 1, total);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("cobertura.pdf"));
        const QStringList text = printed(p);
        const QString title = u8("PERFORMANCE ZONA DE ATUAÇÃO/REPRESENTANTE") + (families ? QString() : u8(" NO PERÍODO")) +
                              (total ? u8(" X FAMÍLIA") : QString());
        QVERIFY2(text.filter(QRegularExpression("^" + QRegularExpression::escape(title) + " +DATA :")).size() == 1,
                 qPrintable(text.join('\n')));
        const QString until = u8(" ATÉ ");
        if (families) {
            const QString line4 = Compose({{1, u8("PERÍODO DE: 1/2025 ATÉ 2/2025")},
                                           {33, u8("EMPRESA      DE:    00") + until + "99"},
                                           {67, u8("ZONA DE ATUAÇÃO   DE:         ") + "  " + until + "ZZ"},
                                           {115, u8("UF DE: ") + "  " + until + "ZZ"}});
            const QString line5 = Compose({{33, u8("REPRESENTATE DE: 00000") + until + "99999"},
                                           {67, u8("FAMÍLIA DE VENDAS DE: ") + QString(10, ' ') + until + "ZZZZZZZZZZ"}});
            const int at = text.indexOf(line4);
            QVERIFY2(at > 0, qPrintable(text.join('\n')));
            QCOMPARE(text[at + 1], line5);
            QVERIFY(text[at + 1].startsWith(QString(32, ' ') + "REPRESENTATE DE: "));
        } else {
            const QString line4 = Compose({{1, u8("PERÍODO DE: 1/2025 ATÉ 2/2025")},
                                           {37, u8("EMPRESA DE: 00") + until + "99"},
                                           {63, u8("ZONA DE ATUAÇÃO DE: ") + "  " + until + "ZZ"},
                                           {97, u8("UF DE: ") + "  " + until + "ZZ"},
                                           {118, u8("REPRESENTATE DE: 00000") + until + "99999"}});
            const int at = text.indexOf(line4);
            QVERIFY2(at > 0, qPrintable(text.join('\n')));
            QCOMPARE(text.filter("REPRESENTATE DE").size(), 1);
        }
        const int row = text.indexOf(QRegularExpression("^00001 - REP 1 .*"));
        QVERIFY2(row >= 0, qPrintable(text.join('\n')));
        const QString key = PadRight("00001 - REP 1", 29);
        if (total == 0) {
            QCOMPARE(text[row], key + QString(63, ' ') + AlignRight("2", 12) + QString(9, ' ') + AlignRight("1", 12) +
                                    QString(9, ' ') + AlignRight("2", 12) + AlignRight("100,00", 9));
            QVERIFY(text.contains(PadRight("ZONA/REPRESENTANTE", 29) + QString(60, ' ') + "CLIENTES ATIVOS" + QString(4, ' ') +
                                  "CLIENTES INATIVOS" + QString(3, ' ') + "CLIENTES ATENDIDOS" + QString(8, ' ') + "%"));
            QVERIFY(!text[row + 1].startsWith(QString(29, ' ')));
        } else {
            // Five families and the totals: seven pairs, six on the first line.
            QCOMPARE(text[row], key + AlignRight("2", 12) + AlignRight("100,00", 9) + (AlignRight("1", 12) + AlignRight("50,00", 9)).repeated(4) +
                                    AlignRight("2", 12) + AlignRight("1", 9));
            QCOMPARE(text[row + 1], QString(29, ' ') + AlignRight("2", 12) + AlignRight("100,00", 9));
            const int heading = text.indexOf(QRegularExpression("^ZONA/REPRESENTANTE +FAM F001 +FAM F002.*"));
            QVERIFY2(heading >= 0, qPrintable(text.join('\n')));
            QCOMPARE(text[heading], PadRight("ZONA/REPRESENTANTE", 29) + AlignRight("FAM F001", 21) + AlignRight("FAM F002", 21) +
                                        AlignRight("FAM F003", 21) + AlignRight("FAM F004", 21) + AlignRight("FAM F005", 21) +
                                        " CLI. ATIVOS INATIVOS");
            QCOMPARE(text[heading + 1], QString(29, ' ') + AlignRight("ATENDIDOS", 12) + AlignRight("%", 9));
            QCOMPARE(text[heading + 2], QString(29, ' ') + (AlignRight(u8("Nº CLIENTES"), 12) + AlignRight("%", 9)).repeated(5) +
                                            AlignRight("ATIVOS", 12) + AlignRight("INATIVOS", 9));
        }
        bool zoneBold = false, totalBold = false;
        for (const auto& pt : p.transcript()) {
            if (pt.text.startsWith("Z1    - ZONA Z1")) zoneBold = pt.bold;
            if (pt.text.startsWith("TOTAL GERAL")) totalBold = pt.bold;
        }
        QVERIFY(zoneBold && totalBold);
        const QStringList page = p.pageText(1);
        const int zone = page.indexOf(QRegularExpression("^Z1    - ZONA Z1.*"));
        QVERIFY2(zone > 0, qPrintable(page.join('\n')));
        QCOMPARE(page[zone - 1].trimmed(), QString());
        QCOMPARE(page[zone + (total ? 2 : 1)].trimmed(), QString());
        tdb->makeSession();
    }

    // A row of many months never passes the page foot: each starts and ends
    // on one page.
    void rowsKeptWhole() {
        QList<db::Row> lines;
        QDate m(2024, 1, 1);
        for (int k = 0; k < 24; ++k, m = m.addMonths(1))
            for (int c = 1; c <= 8; ++c) lines << line(m.toString("yyyyMM"), "Z1", 1 + c % 2, 40 + c, "F001");
        auto fx = fixture(lines);
        auto s = open(false, "012024", "122025", 1, 1);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printReport(s.get(), 24, dir.filePath("paginas.pdf"), [&](Report& r) { s->printBody(r); });
        QVERIFY(p.pageCount() >= 2);
        const QRegularExpression rowStart("^(0000\\d|Z\\d) +- ");
        int first = -1, lines5 = 0;
        for (const auto& pt : p.transcript()) {
            if (rowStart.match(pt.text).hasMatch()) {
                first = pt.page;
                lines5 = 1;
            } else if (first >= 0 && pt.text.startsWith(QString(29, ' ')) && !pt.text.trimmed().isEmpty() &&
                       !pt.text.contains("CLIENTES")) {
                QCOMPARE(pt.page, first);
                ++lines5;
            } else {
                first = -1;
            }
        }
        QVERIFY(lines5 >= 5);  // 26 pairs: five lines a row
        tdb->makeSession();
    }

    // The menu opens both screens; the family grid goes to a file with its
    // own heading rule.
    void menuAndExport() {
        registerInvoicingScreens();
        for (const char* code : {"1226", "1227"}) {
            std::unique_ptr<QWidget> w(FindScreen(code)());
            QVERIFY(qobject_cast<CoverageScreen*>(w.get()));
        }
        auto fx = fixture();
        auto s = open(true, "012025", "022025", 1, 1);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        const QByteArray all = test::exportedFile(s->cmdGeraArq(), dir.filePath("COBERTURA.TXT"));
        QVERIFY(all.contains("REP 1"));
        QVERIFY(all.contains("66,67"));
        tdb->makeSession();
    }

    // "Gera Arq." of 1.2.2.6 and 1.2.2.7 on the demo's result: each family or
    // month name heads both columns of its pair in the file, delimited or
    // fixed-width, so every heading stands over its own columns.
    void exportedHeadingsStandOverTheirColumns_data() {
        QTest::addColumn<bool>("families");
        QTest::addColumn<bool>("delimited");
        QTest::newRow("1.2.2.6 delimited") << true << true;
        QTest::newRow("1.2.2.6 fixed") << true << false;
        QTest::newRow("1.2.2.7 delimited") << false << true;
        QTest::newRow("1.2.2.7 fixed") << false << false;
    }
    void exportedHeadingsStandOverTheirColumns() {
        QFETCH(bool, families);
        QFETCH(bool, delimited);
        auto s = open(families, "012025", "032025", 1, 1);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QVERIFY(g->rows() > 3);
        s->cmdGeraArq()->click();
        ExportGrid* e = ExportGrid::current();
        QVERIFY(e);
        if (e->chkDelimitar->isChecked() != delimited) e->chkDelimitar->click();
        QTemporaryDir dir;
        const QString name = dir.filePath("COBERTURA.TXT");
        e->txtArqLog->setText(name);
        e->exportFile();
        e->close();
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
        QVERIFY(lines.size() > 3);
        // The visible columns and, fixed-width, where each starts.
        QList<int> cols, at, width;
        int offset = 0;
        for (int c = 0; c < g->cols(); ++c) {
            if (g->colWidth(c) <= 0) continue;
            cols << c;
            at << offset;
            width << g->colWidth(c) / 100 + 4;
            offset += width.last();
        }
        auto cell = [&](int line, int k) {
            if (delimited) return lines[line].split(';').value(k).trimmed();
            return lines[line].mid(at[k], width[k]).trimmed();
        };
        int pairs = 0;
        for (int k = 0; k < cols.size(); ++k) {
            const QString heading = g->textMatrix(0, cols[k]).trimmed();
            const QString shown = delimited ? heading : heading.right(width[k]);
            QCOMPARE(cell(0, k), shown);
            QCOMPARE(cell(1, k), g->textMatrix(1, cols[k]).trimmed());
            if (k > 0 && !heading.isEmpty() && heading == g->textMatrix(0, cols[k - 1]).trimmed()) ++pairs;
        }
        QVERIFY(pairs >= 2);  // the names head both columns of their pairs
        if (delimited) {
            for (int l = 0; l < 3; ++l) QCOMPARE(lines[l].count(';'), cols.size());
        } else {
            QCOMPARE(lines[0].size(), offset);
            QCOMPARE(lines[2].size(), offset);
        }
    }
};

QTEST_MAIN(TstDbCustomerCoverage)
#include "tst_db_customer_coverage.moc"
