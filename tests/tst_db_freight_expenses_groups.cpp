// Freight expenses: the freight, the expenses and the expense rows every
// row shows are those of the row's own statements (the sum of its freight,
// of its expenses, its expenses per type), for every grouping, per month or
// not, with or without the expense rows, on a fixture whose keys differ
// only in blank padding or in the customer's kind, with null keys, rows
// outside the period or the user's companies, and invoices without freight
// or without expenses.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialect.h"
#include "flexgrid.h"
#include "freight_expenses.h"
#include "maskedit.h"
#include "msgbox.h"
#include "number_formats.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");

// Rows written as given (no padding of their codes), so that one key can
// be stored with and without trailing blanks; empty texts stay null.
void insert(Database& db, const QString& table, const QString& columns, const QList<QStringList>& rows) {
    for (const QStringList& values : rows) {
        QStringList literals;
        for (const QString& v : values) literals << (v.isNull() ? QStringLiteral("NULL") : SqlQuote(v));
        db.execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + literals.join(',') + ")");
    }
}

void fill(Database& db) {
    insert(db, "PERMISSAOV", "CODIGOEMP, MATRICULA", {{"01", kUser}});
    const QString taxes = "IPI, ICMS, ISS, PIS, COFINS, DIFAL, SUBTRIB, SUBTRIP, SUBTRIC, COMISSAO";
    auto invoice = [](const char* month, const char* number, const char* state, const char* route, const char* kind,
                      const char* customer, const char* rep, const char* value) {
        return QStringList{"01", month, number, state, route, kind, customer, rep, value, "1", "2", "0", "0", "0", "0", "0",
                           "0", "0", "3"};
    };
    insert(db, "VIEWFTDEMOSTRAFAT", "EMPRESA, ANOMES, NUMNOTA, UF, ROTA, TIPOCLI, CLIENTE, REPRESENTANTE, VALORV, " + taxes,
           {invoice("202601", "1", "SP", "R1", "C", "00001", "00001", "100"),
            // The same keys with trailing blanks.
            invoice("202601", "2", "SP ", "R1        ", "C", "00001 ", "00001", "200"),
            invoice("202602", "3", "SP", "R2", "C", "00002", "00002", "300"),
            // No freight and no expenses, in keys of its own.
            invoice("202601", "4", "MG", "R3", "C", "00003", "00003", "400"),
            // Freight but no expenses.
            invoice("202602", "5", "RJ", "R2", "C", "00001", "00002", "500"),
            // Another kind with the same code; a shorter code.
            invoice("202601", "6", "SP", "R1", "T", "00001", "00001", "600"),
            invoice("202601", "7", "SP", "R1", "C", "0001", "00001", "700"),
            // A blank state (a null one is no blank).
            invoice("202601", "8", " ", "R1", "C", "00001", "00001", "800")});
    // Each record's amount its own power of two: a sum tells which
    // records it took.
    const QString keys = "EMPRESA, ANOMES, UF, ROTA, TIPOCLI, CLIENTE, REPRESENTANTE";
    const QList<QStringList> freight = {
        {"01", "202601", "SP", "R1", "C", "00001", "00001", "1"},
        {"01", "202601 ", "SP ", "R1 ", "C ", "00001 ", "00001 ", "2"},
        {"01", "202602", "SP", "R2", "C", "00002", "00002", "4"},
        {"01", "202602", "RJ", "R2", "C", "00001", "00002", "8"},
        {"01", "202601", "SP", "R1", "T", "00001", "00001", "16"},
        {"01", "202601", QString(), "R1", "C", "00001", "00001", "32"},
        {"01", "202601", "  ", "R1", "C", "00001", "00001", "1024"},
        {"01", "202603", "SP", "R1", "C", "00001", "00001", "64"},
        {"02", "202601", "SP", "R1", "C", "00001", "00001", "128"},
        {"01", "202601", "SP", "R1", "C", "00009", "00001", "256"},
        {"01", "202601", "SP", "R1", "C", "0001", "00001", "512"}};
    insert(db, "VIEWFTDESPFRETE", keys + ", VALOR_FRETE", freight);
    // Their expenses in types (none for the record of 8), one type
    // written with a trailing blank.
    QList<QStringList> expenses;
    const char* const types[] = {"PEDAGIO", "GRIS", "SEGURO", "GRIS "};
    int n = 0;
    for (const QStringList& f : freight) {
        if (f.last() == "8") continue;
        for (int k = 0; k < 2 + n % 2; ++k)
            expenses << f.mid(0, 7) + QStringList{types[(n + k) % 4], QString::number(1 << (n + k) % 20)};
        ++n;
    }
    insert(db, "VIEWFTDESPFRETEDET", keys + ", TIPO_DESPESA, VALOR_DESPESA", expenses);
}

Currency money(const QString& sql, int column) {
    Recordset rs = Session.db().openRecordset(sql);
    return rs.eof() ? Currency() : rs.money(column);
}
} // namespace

class TstDbFreightExpensesGroups : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        tdb->createSchema();
        fill(*tdb->open());
        tdb->startSession(kUser);
    }
    void init() { MsgBox::clearLog(); }

    void sameAsRowStatements_data() {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<bool>("perMonth");
        QTest::addColumn<bool>("expenseRows");
        for (int g = 0; g < 12; ++g)
            for (bool m : {false, true})
                for (bool e : {false, true})
                    QTest::newRow(qPrintable(QString("%1%2%3").arg(g).arg(m ? " month" : "").arg(e ? " expenses" : ""))) << g << m << e;
    }
    void sameAsRowStatements() {
        QFETCH(int, grouping);
        QFETCH(bool, perMonth);
        QFETCH(bool, expenseRows);
        FreightExpensesScreen s;
        s.setAttribute(Qt::WA_DeleteOnClose, false);
        s.show();
        test::typeDate(s.findChild<MaskEdit*>("txtEntregaInicial"), "012026");
        test::typeDate(s.findChild<MaskEdit*>("txtEntregaFinal"), "022026");
        s.findChild<QLineEdit*>("txtTipoEmpresaFinal")->setText("T");
        if (grouping != 0) test::clickOption(&s, "optResumo", grouping);
        s.findChild<QCheckBox*>("chkDetalheP")->setChecked(perMonth);
        s.findChild<QCheckBox*>("chkDetalheF")->setChecked(expenseRows);
        s.cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s.grid();
        int rows = 0, withFreight = 0, withoutFreight = 0, typeRows = 0;
        for (int r = expenseRows ? 2 : 1; r < g->rows(); ++r) {
            FreightRow row;
            QVERIFY2(s.rowKeys(r, &row), qPrintable(QString::number(r)));
            ++rows;
            QCOMPARE(row.month.isEmpty(), !perMonth);
            const Currency freight = money(s.freightSql(row), 0), expense = money(s.expenseSql(row, false), 0);
            (freight.isZero() ? withoutFreight : withFreight)++;
            QCOMPARE(g->textMatrix(r, 7), FormatWhole(freight));
            QCOMPARE(g->textMatrix(r, 8), FormatWhole(expense));
            QCOMPARE(g->textMatrix(r, 15).toLongLong(), freight.raw() / Currency::kScale);
            QCOMPARE(g->textMatrix(r, 16).toLongLong(), expense.raw() / Currency::kScale);
            // The net revenue less this freight (whole figures throughout).
            QCOMPARE(g->textMatrix(r, 17).toLongLong(), g->textMatrix(r, 12).toLongLong() - g->textMatrix(r, 13).toLongLong() -
                                                            g->textMatrix(r, 14).toLongLong() - g->textMatrix(r, 15).toLongLong());
            // A customer row of kind "C" and code 00001 takes the records
            // of that kind and code however padded (a blank state too),
            // never those of kind "T", of a null state, of another month
            // or of another company.
            if (grouping == 1 && !perMonth && row.keys[0].trimmed() == "C00001") QCOMPARE(freight.raw() / Currency::kScale, 1 + 2 + 8 + 1024);
            if (!expenseRows) continue;
            // The expense rows under it: its expenses per type, in order.
            QStringList shown, expected;
            for (int e = r + 1; e < g->rows() && g->textMatrix(e, 7).isEmpty(); ++e)
                shown << g->textMatrix(e, 10) + '=' + g->textMatrix(e, 8);
            for (Recordset ex = Session.db().openRecordset(s.expenseSql(row, true)); !ex.eof(); ex.moveNext()) {
                QString type = ex.text(0);
                while (type.endsWith(' ')) type.chop(1);
                expected << type + '=' + FormatWhole(ex.money(1));
            }
            QCOMPARE(shown, expected);
            typeRows += int(shown.size());
            r += int(shown.size());
        }
        QVERIFY(rows > 1);
        // The fixture has rows on both sides.
        QVERIFY(withFreight > 0);
        QVERIFY(withoutFreight > 0);
        if (expenseRows) QVERIFY(typeRows > 0);
    }
};

QTEST_MAIN(TstDbFreightExpensesGroups)
#include "tst_db_freight_expenses_groups.moc"
