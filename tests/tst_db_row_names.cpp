// Names read as sets: every kind of row name, for the demo's own codes (and
// a code that does not exist, and one with an apostrophe), is the name the
// one-code look-up gives, and a whole set costs one statement.
#include <QtTest>
#include <atomic>

#include "database.h"
#include "flexgrid.h"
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
        QTest::addColumn<int>("nameMode");
        QTest::addColumn<QString>("partnerKind");
        QTest::addColumn<QString>("codesSql");
        using K = RowNames::Kind;
        const int shortName = int(NameMode::Short), fullName = int(NameMode::Full), group = int(NameMode::CnpjRoot);
        const QString customers = "SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'";
        const QString reps = "SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'R'";
        QTest::newRow("customers, short name") << int(K::Partner) << shortName << "C" << customers;
        QTest::newRow("customers, company name") << int(K::Partner) << fullName << "C" << customers;
        // The CNPJ roots of legal persons, as the screens group them, and
        // roots of other lengths: one statement for them all.
        const QString legal = " FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' AND AEMPR_CGC_CPF = ' '";
        QTest::newRow("customer groups") << int(K::Partner) << group << "C"
                                         << "SELECT DISTINCT SUBSTR(AEMPR_CGC, 2, 8)" + legal;
        QTest::newRow("customer groups, shorter roots")
            << int(K::Partner) << group << "C"
            << "SELECT DISTINCT SUBSTR(AEMPR_CGC, 2, 3)" + legal + " UNION SELECT DISTINCT SUBSTR(AEMPR_CGC, 2, 6)" + legal;
        QTest::newRow("representatives") << int(K::Representative) << shortName << "" << reps;
        QTest::newRow("representatives, company name") << int(K::Representative) << fullName << "" << reps;
        QTest::newRow("routes") << int(K::Route) << shortName << "" << "SELECT ROTAENTREGA FROM VIEWROTAENTREGA";
        QTest::newRow("states") << int(K::State) << shortName << "" << "SELECT UF FROM VIEWUF";
        QTest::newRow("markets") << int(K::Market) << shortName << "" << "SELECT MERCADO FROM VIEWMERCADO";
        QTest::newRow("zones") << int(K::Zone) << shortName << "" << "SELECT ZONAATUACAO FROM VIEWZONAATUACAO";
        QTest::newRow("sales families") << int(K::SalesFamily) << shortName << "" << "SELECT FAMILIA FROM VIEWDETALHEFVENDAS";
        QTest::newRow("material families") << int(K::MaterialFamily) << fullName << "" << "SELECT FAMILIA FROM VIEWDETALHEFMAT";
        QTest::newRow("items") << int(K::Item) << shortName << "" << "SELECT COD_ITEM FROM VIEWDETALHEITEM";
        QTest::newRow("regions") << int(K::Region) << shortName << "" << "SELECT REGIAO FROM VIEWREGIAO";
        QTest::newRow("destinations") << int(K::Destination) << shortName << "" << "SELECT DESTINO FROM VIEWDESTINO";
        QTest::newRow("companies, short name") << int(K::Company) << shortName << "" << "SELECT EMPRESA FROM VIEWEMPRESAS";
        QTest::newRow("companies, name") << int(K::Company) << fullName << "" << "SELECT EMPRESA FROM VIEWEMPRESAS";
        QTest::newRow("invoice types") << int(K::InvoiceType) << shortName << "" << "SELECT TipoNota FROM VIEWTipoNota";
        QTest::newRow("statuses") << int(K::Status) << shortName << "" << "SELECT STATUS FROM VIEWSTATUSEMP";
    }
    void sameNamesAsOneByOne() {
        QFETCH(int, kind);
        QFETCH(int, nameMode);
        const auto mode = NameMode(nameMode);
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

    // Group codes whose look-up matches more than a root (a "%" or "_"),
    // keeps trailing blanks, or lists every partner (empty) are each looked
    // up on their own, with the look-up's own name; the others of the set
    // still come from one statement.
    void groupCodesTheListCannotHold() {
        const QStringList roots = codesOf("SELECT DISTINCT SUBSTR(AEMPR_CGC, 2, 8) FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' "
                                          "AND AEMPR_CGC_CPF = ' ' ORDER BY 1");
        QVERIFY(roots.size() > 1);
        const QString root = roots.first();
        const QStringList odd = {root.left(3) + "%", root.left(2) + "_" + root.mid(3, 2), root + " ", root.left(4) + "  ",
                                 QString(8, QLatin1Char(' ')), QString()};
        const QStringList codes = QStringList(roots) << odd;
        RowNames names;
        statements = 0;
        Database::setStatementHook(&countStatement);
        names.read(RowNames::Kind::Partner, codes, NameMode::CnpjRoot, PartnerKindCode(PartnerKind::Customer));
        QCOMPARE(statements.load(), 1);
        QStringList fromSet;
        for (const QString& c : codes) fromSet << names.name(RowNames::Kind::Partner, c, NameMode::CnpjRoot, PartnerKindCode(PartnerKind::Customer));
        Database::setStatementHook(nullptr);
        QCOMPARE(statements.load(), 1 + int(odd.size()));
        QStringList oneByOne;
        for (const QString& c : codes) oneByOne << GetPartnerName(PartnerKind::Customer, c, NameMode::CnpjRoot);
        QCOMPARE(fromSet, oneByOne);
        QVERIFY2(!oneByOne[1].isEmpty() && !oneByOne.last().isEmpty(), "roots and the empty code name customers");
    }

    // A code the set was not asked for is looked up on its own.
    void codeNotReadIsLookedUp() {
        const QStringList codes = codesOf("SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'");
        RowNames names;
        names.read(RowNames::Kind::Partner, codes.mid(0, 1), NameMode::Short, PartnerKindCode(PartnerKind::Customer));
        statements = 0;
        Database::setStatementHook(&countStatement);
        const QString second = names.name(RowNames::Kind::Partner, codes[1], NameMode::Short, PartnerKindCode(PartnerKind::Customer));
        Database::setStatementHook(nullptr);
        QCOMPARE(statements.load(), 1);
        QCOMPARE(second, GetPartnerName(PartnerKind::Customer, codes[1], NameMode::Short));
    }

    // Cells whose text follows from the code: each code's label is written
    // once per writer and column, the other cells share it; a cell the
    // writer did not write is written at the code's next cell; rows the
    // grid no longer has are left out; the names take one statement per kind.
    void cellsOfOneCodeShareTheirLabel() {
        const QStringList customers = codesOf("SELECT AEMPR_CODIGO FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' ORDER BY 1").mid(0, 3);
        const QStringList items = codesOf("SELECT COD_ITEM FROM VIEWDETALHEITEM ORDER BY 1").mid(0, 2);
        QCOMPARE(customers.size(), 3);
        QCOMPARE(items.size(), 2);
        const RowNames::Named customer{RowNames::Kind::Partner, NameMode::Short, PartnerKindCode(PartnerKind::Customer)};
        const RowNames::Named item{RowNames::Kind::Item};
        FlexGrid g;
        g.setCols(3);
        g.setRows(12);
        RowNames::Later later;
        QMap<QString, int> written;  // writer calls by column and code
        bool refuseOnce = true;
        auto writer = [&](bool bold) {
            return later.writer(&g, [&, bold](int row, int col, const QString& code, const QString& name) {
                ++written[QString::number(col) + code];
                if (col == 1 && refuseOnce) {  // nothing written: the next cell of the code tries again
                    refuseOnce = false;
                    return false;
                }
                g.writeCell(row, col, code + QLatin1Char('-') + name, 1, bold);
                return true;
            });
        };
        const int plain = writer(false), bold = writer(true);
        for (int r = 0; r < 14; ++r) {  // rows 12 and 13 are past the grid
            later.add(customer, customers[r / 5], r % 5 == 4 ? bold : plain, r, 0);
            later.add(item, items[r % 2], plain, r, 1);
            if (r == 3) later.add(item, items[0], plain, r, 2);  // the same code in another column
        }
        statements = 0;
        Database::setStatementHook(&countStatement);
        WriteLaterNames(later, &g);
        Database::setStatementHook(nullptr);
        QCOMPARE(statements.load(), 2);
        for (int r = 0; r < 12; ++r) {
            const QString c = customers[r / 5], i = items[r % 2];
            QCOMPARE(g.textMatrix(r, 0), c + "-" + GetPartnerName(PartnerKind::Customer, c, NameMode::Short));
            QCOMPARE(g.cellFontBoldAt(r, 0), r % 5 == 4);
            QCOMPARE(g.cellAlignmentAt(r, 0), 1);
            QCOMPARE(g.textMatrix(r, 1), r == 0 ? QString() : i + "-" + GetItemName(i));
        }
        QCOMPARE(g.textMatrix(3, 2), items[0] + "-" + GetItemName(items[0]));
        // Customers 0 and 1 have a plain and a bold label, customer 2 only
        // plain ones in the rows left; item 0 was refused once, and written
        // anew in column 2.
        QCOMPARE(written.value("0" + customers[0]), 2);
        QCOMPARE(written.value("0" + customers[1]), 2);
        QCOMPARE(written.value("0" + customers[2]), 1);
        QCOMPARE(written.value("1" + items[0]), 2);
        QCOMPARE(written.value("1" + items[1]), 1);
        QCOMPARE(written.value("2" + items[0]), 1);
    }
};

QTEST_MAIN(TstDbRowNames)
#include "tst_db_row_names.moc"
