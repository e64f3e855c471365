// Names read as sets: every kind of row name, for the demo's own codes (and
// a code that does not exist, and one with an apostrophe), is the name the
// one-code look-up gives, and a whole set costs one statement.
#include <QtTest>
#include <atomic>

#include "database.h"
#include "lookups.h"
#include "msgbox.h"
#include "row_names.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
std::atomic<int> statements{0};
void countStatement(const Database&, const QString&) { ++statements; }

QStringList codesOf(const QString& sql) {
    QStringList out;
    Recordset rs = Session.db().openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) out << rs.text(0);
    return out;
}
} // namespace

class TstDbRowNames : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() { tdb = test::openDemoSession(3, QStringLiteral("ADMIN")); }
    void cleanupTestCase() {
        Database::setStatementHook(nullptr);
        Session.AppDatabase.reset();
        tdb.reset();
    }

    void sameNamesAsOneByOne_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("partnerKind");
        QTest::addColumn<QString>("codesSql");
        using K = RowNames::Kind;
        const QString customers = "SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'";
        const QString reps = "SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'R'";
        QTest::newRow("customers, short name") << int(K::Partner) << "A" << "C" << customers;
        QTest::newRow("customers, company name") << int(K::Partner) << "R" << "C" << customers;
        QTest::newRow("representatives") << int(K::Representative) << "A" << "" << reps;
        QTest::newRow("representatives, company name") << int(K::Representative) << "R" << "" << reps;
        QTest::newRow("routes") << int(K::Route) << "" << "" << "SELECT ROTAENTREGA FROM VIEWROTAENTREGA";
        QTest::newRow("states") << int(K::State) << "" << "" << "SELECT UF FROM VIEWUF";
        QTest::newRow("markets") << int(K::Market) << "" << "" << "SELECT MERCADO FROM VIEWMERCADO";
        QTest::newRow("zones") << int(K::Zone) << "" << "" << "SELECT ZONAATUACAO FROM VIEWZONAATUACAO";
        QTest::newRow("sales families") << int(K::SalesFamily) << "A" << "" << "SELECT FAMILIA FROM VIEWDETALHEFVENDAS";
        QTest::newRow("material families") << int(K::MaterialFamily) << "R" << "" << "SELECT FAMILIA FROM VIEWDETALHEFMAT";
        QTest::newRow("items") << int(K::Item) << "" << "" << "SELECT COD_ITEM FROM VIEWDETALHEITEM";
    }
    void sameNamesAsOneByOne() {
        QFETCH(int, kind);
        QFETCH(QString, mode);
        QFETCH(QString, partnerKind);
        QFETCH(QString, codesSql);
        const auto k = RowNames::Kind(kind);
        QStringList codes = codesOf(codesSql);
        QVERIFY2(codes.size() > 1, "the demo holds codes of this kind");
        const int known = int(codes.size());
        codes << QStringLiteral("ZZ'9") << codes.first();  // unknown, quoted; and a repeat
        MsgBox::clearLog();
        RowNames names;
        statements = 0;
        Database::setStatementHook(&countStatement);
        names.read(k, codes, mode, partnerKind);
        QStringList fromSet;
        for (const QString& c : codes) fromSet << names.name(k, c, mode, partnerKind);
        Database::setStatementHook(nullptr);
        QCOMPARE(statements.load(), 1);
        QStringList oneByOne;
        for (const QString& c : codes) oneByOne << RowNames::lookup(k, c, mode, partnerKind);
        QCOMPARE(fromSet, oneByOne);
        QVERIFY(MsgBox::texts().isEmpty());
        int named = 0;
        for (int i = 0; i < known; ++i) named += fromSet[i].isEmpty() ? 0 : 1;
        QVERIFY2(named > 0, "names were read");
        QCOMPARE(fromSet[known], QString());
    }

    // A code the set was not asked for is looked up on its own.
    void codeNotReadIsLookedUp() {
        const QStringList codes = codesOf("SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'");
        RowNames names;
        names.read(RowNames::Kind::Partner, codes.mid(0, 1), "A", "C");
        statements = 0;
        Database::setStatementHook(&countStatement);
        const QString second = names.name(RowNames::Kind::Partner, codes[1], "A", "C");
        Database::setStatementHook(nullptr);
        QCOMPARE(statements.load(), 1);
        QCOMPARE(second, GetPartnerName("C", codes[1], "A"));
    }
};

QTEST_MAIN(TstDbRowNames)
#include "tst_db_row_names.moc"
