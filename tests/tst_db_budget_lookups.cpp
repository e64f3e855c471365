// The budget lookups against a small fixture: each routine's row, its "no
// row" result and its failure on a database without the tables.
#include <QtTest>

#include "database.h"
#include "session.h"
#include "mod_esp_orv.h"
#include "msgbox.h"
#include "schema.h"
#include "testsupport.h"

using namespace kpx;
namespace M = kpx::ModEspOrv;

// The tests share one session database, filled once by fixture(). workingDay rewrites just
// CPRACALE, which the other tests do not read from this database, and failures opens a database of
// its own, so neither disturbs the rows behind the lookups table.
class TstDbBudgetLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Goes through the session at each call, so it can be used from the moment initTestCase has
    // opened the session until cleanupTestCase drops its database.
    Database& db() { return Session.db(); }

    // Holds a match and a near miss for the lookups: partner 00001 exists as kind "C" but not as
    // "R", and payment term 3 exists for company 01, unit MATRIZ alone. Changing a row here
    // changes expected values in lookups_data.
    void fixture() {
        db::InsertRows(db(), "SUPAEMPR", {{{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "00001"}, {"AEMPR_NOME_ABREV", "ACME"},
                                           {"AEMPR_RAZAO_SOCIAL", "Acme D'Ávila Ltda."}}});
        db::InsertRows(db(), "GRLASTEM", {{{"ASTEM_CODIGO", "01"}, {"ASTEM_INATIVO", "N"}},
                                          {{"ASTEM_CODIGO", "02"}, {"ASTEM_INATIVO", "S"}}});
        db::InsertRows(db(), "GRLATPVE", {{{"ATPVE_CODIGO", "01"}, {"ATPVE_DESCRICAO", "Venda Industrial"}, {"ATPVE_ABREVIADA", "VEND IND"}}});
        db::InsertRows(db(), "GRLACETR", {{{"COND_ENTR_VENDA", "2"}, {"DESC_COND_ENTREGA", "FOB por conta do cliente"},
                                           {"ABREV_COND_ENTREGA", "FOB"}}});
        db::InsertRows(db(), "GRLACPAG", {{{"ACPAG_EMPRESA", "01"}, {"ACPAG_UNIDADE", "MATRIZ"}, {"ACPAG_PRAZO_PAG", "3"},
                                           {"ACPAG_DESCRICAO", "30/60 dias"}, {"ACPAG_DESC_ABREV", "30/60"}}});
        db::InsertRows(db(), "GRLAMATR", {{{"AMATR_MATRICULA", "ADMIN"}, {"AMATR_NOME", "Adm"}, {"AMATR_STS_ATIVA", "S"}},
                                          {{"AMATR_MATRICULA", "INATIVO"}, {"AMATR_NOME", "Ina"}, {"AMATR_STS_ATIVA", "N"}}});
        // Code 05 is inserted before 03, so an answer of 03 for "Firmar" has to come from the
        // order of the codes, not of insertion. Code 01 is lower still and has FIRMAR and CANCELAR
        // set, but is inactive and must be passed over.
        db::InsertRows(db(), "StatusHOrc",
                       {{{"CODIGO", "02"}, {"DESCRICAO", "Em negociação"}, {"ATIVO", "S"}, {"FIRMAR", "N"}, {"INCLUIR", "N"}},
                        {{"CODIGO", "05"}, {"DESCRICAO", "Firme B"}, {"ATIVO", "S"}, {"FIRMAR", "S"}, {"INCLUIR", "N"}},
                        {{"CODIGO", "03"}, {"DESCRICAO", "Firme A"}, {"ATIVO", "S"}, {"FIRMAR", "S"}, {"INCLUIR", "N"}},
                        {{"CODIGO", "01"}, {"DESCRICAO", "Parado"}, {"ATIVO", "N"}, {"FIRMAR", "S"}, {"CANCELAR", "S"}}});
        // Both applications carry the same closing date; AAPLC_ENCERRADA alone tells the closed
        // one from the open one.
        db::InsertRows(db(), "GRLAAPLC", {{{"AAPLC_CODIGO", "FECHADA"}, {"AAPLC_ENCERRADA", "S"}, {"AAPLC_DATA_ENC", "20250110"}},
                                          {{"AAPLC_CODIGO", "ABERTA"}, {"AAPLC_ENCERRADA", "N"}, {"AAPLC_DATA_ENC", "20250110"}}});
        db::InsertRows(db(), "SITUACAOCRED", {{{"CODIGO", "1"}, {"PERMITEPED", "S"}}, {{"CODIGO", "3"}, {"PERMITEPED", "N"}}});
    }

private slots:
    void initTestCase() {
        tdb = test::openEmptySession();
        fixture();
    }
    // The session gives up its database before the temporary one behind it is destroyed.
    void cleanupTestCase() {
        Session.AppDatabase.reset();
        tdb.reset();
    }

    // The lookups run here, while the table is being built; lookups() then merely compares two
    // finished texts. They therefore need the fixture in place, which initTestCase guarantees.
    void lookups_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // Turns a bool into text so that yes/no lookups and text lookups fit the same two QString
        // columns.
        auto yes = [](bool b) { return QString(b ? "True" : "False"); };
        Database& d = db();
        QTest::newRow("PartnerMissing found") << yes(M::PartnerMissing("C", "00001", d)) << "False";
        QTest::newRow("PartnerMissing missing") << yes(M::PartnerMissing("R", "00001", d)) << "True";
        // The apostrophe is part of the code being looked up; no partner has it, so the answer is
        // that of a missing row.
        QTest::newRow("PartnerMissing apostrophe") << yes(M::PartnerMissing("C", "0'1", d)) << "True";
        QTest::newRow("TypeOfSaleMissing found") << yes(M::TypeOfSaleMissing("01", d)) << "False";
        QTest::newRow("TypeOfSaleMissing missing") << yes(M::TypeOfSaleMissing("09", d)) << "True";
        QTest::newRow("DeliveryTermsMissing padded") << yes(M::DeliveryTermsMissing("2", d)) << "False";
        QTest::newRow("PaymentTermsMissing padded term") << yes(M::PaymentTermsMissing("01", "MATRIZ", "3", d)) << "False";
        // The term is found by company, unit and code together: 3 exists for 01 and MATRIZ, so
        // changing the unit here, or the company in the next row, makes it missing.
        QTest::newRow("PaymentTermsMissing other unit") << yes(M::PaymentTermsMissing("01", "FILIAL", "3", d)) << "True";
        QTest::newRow("PaymentTermsMissing other company") << yes(M::PaymentTermsMissing("02", "MATRIZ", "3", d)) << "True";
        QTest::newRow("IsPartnerInactive S") << yes(M::IsPartnerInactive("02", d)) << "True";
        QTest::newRow("IsPartnerInactive N") << yes(M::IsPartnerInactive("01", d)) << "False";
        // A partner status without a row counts as not inactive, the same answer as a stored "N".
        QTest::newRow("IsPartnerInactive no row") << yes(M::IsPartnerInactive("99", d)) << "False";
        QTest::newRow("IsUserActive active") << yes(M::IsUserActive("ADMIN", d)) << "True";
        QTest::newRow("IsUserActive inactive") << yes(M::IsUserActive("INATIVO", d)) << "False";
        QTest::newRow("GetStatusDescription") << M::GetStatusDescription("02", d) << "Em negociação";
        QTest::newRow("GetStatusDescription no row") << M::GetStatusDescription("99", d) << "";
        QTest::newRow("GetPartnerDescription A") << M::GetPartnerDescription("C", "00001", "A", d) << "ACME";
        // The form letter is case sensitive: "A" gives the abbreviation, while "a" falls through
        // to the full name, as do "" and "R" in the other description lookups below.
        QTest::newRow("GetPartnerDescription a is full") << M::GetPartnerDescription("C", "00001", "a", d) << "Acme D'Ávila Ltda.";
        QTest::newRow("GetPartnerDescription no row") << M::GetPartnerDescription("C", "00002", "A", d) << "";
        // With no flag asked for, the answer is 02, the lowest active code; 01 is lower but
        // inactive.
        QTest::newRow("GetDefaultStatus blank") << M::GetDefaultStatus("", d) << "02";
        QTest::newRow("GetDefaultStatus lowest flagged") << M::GetDefaultStatus("Firmar", d) << "03";
        QTest::newRow("GetDefaultStatus any case") << M::GetDefaultStatus("FIRMAR", d) << "03";
        // CANCELAR is set on code 01 alone, which is inactive. The result for nothing found is two
        // blanks, not an empty string.
        QTest::newRow("GetDefaultStatus none active") << M::GetDefaultStatus("Cancelar", d) << "  ";
        QTest::newRow("GetDefaultStatus flag outside the list") << M::GetDefaultStatus("Ativo = 'S' OR 1=1 --", d) << "  ";
        // ATIVO is a real column and is "S" on 02, 03 and 05, so using it as a flag would give 02.
        // The two blanks show that a name must be one of the accepted flags, not just a column.
        QTest::newRow("GetDefaultStatus column outside the list") << M::GetDefaultStatus("ATIVO", d) << "  ";
        QTest::newRow("GetClosingDate closed") << M::GetClosingDate("FECHADA", d) << "20250110";
        // The row has a date, but the application is open, so the text "FALSE" comes back in place
        // of it. Callers must compare with that text before reading the result as a date.
        QTest::newRow("GetClosingDate open") << M::GetClosingDate("ABERTA", d) << "FALSE";
        QTest::newRow("GetClosingDate unknown") << M::GetClosingDate("NENHUMA", d) << "FALSE";
        QTest::newRow("GetDeliveryTermsDescription A") << M::GetDeliveryTermsDescription("2", "A", d) << "FOB";
        QTest::newRow("GetDeliveryTermsDescription full") << M::GetDeliveryTermsDescription("2", "", d) << "FOB por conta do cliente";
        QTest::newRow("CreditAllowsOrders S") << yes(M::CreditAllowsOrders("1", d)) << "True";
        QTest::newRow("CreditAllowsOrders N") << yes(M::CreditAllowsOrders("3", d)) << "False";
        // An unknown credit situation refuses orders, just like a stored "N".
        QTest::newRow("CreditAllowsOrders no row") << yes(M::CreditAllowsOrders("9", d)) << "False";
        QTest::newRow("GetTypeOfSaleDescription A") << M::GetTypeOfSaleDescription("01", "A", d) << "VEND IND";
        QTest::newRow("GetTypeOfSaleDescription full") << M::GetTypeOfSaleDescription("01", "R", d) << "Venda Industrial";
        QTest::newRow("GetPaymentTermsDescription A") << M::GetPaymentTermsDescription("01", "MATRIZ", "3", "A", d) << "30/60";
        QTest::newRow("GetPaymentTermsDescription other unit") << M::GetPaymentTermsDescription("01", "FILIAL", "3", "A", d) << "";
    }
    void lookups() {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void workingDay_data() {
        QTest::addColumn<QStringList>("working");  // working days of the administrative calendar
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the day itself") << QStringList{"20250131", "20250201"} << "A" << "20250131" << "20250131";
        QTest::newRow("next month") << QStringList{"20250201"} << "A" << "20250131" << "20250201";
        // The search has to step over both a month and a year end.
        QTest::newRow("31 December to 2 January") << QStringList{"20260102"} << "A" << "20251231" << "20260102";
        // Kind "P" reads ACALE_SEQ_PROD, where "A" reads ACALE_SEQ_ADM.
        QTest::newRow("production calendar") << QStringList{"20250203"} << "P" << "20250131" << "20250203";
        // 1 January 2028 lies 1095 days after the start, beyond the search, so the fixed text is
        // returned instead of a date.
        QTest::newRow("none within 1001 days") << QStringList{"20280101"} << "A" << "20250101" << "VERIFICA CALENDARIO";
        // The start counts as the first day, so the 1001st is the start plus 1000 days: 365 for
        // 2025, 365 for 2026 and 270 more reach 28 September 2027.
        QTest::newRow("the 1001st day") << QStringList{"20270928"} << "A" << "20250101" << "20270928";
    }
    void workingDay() {
        QFETCH(QStringList, working);
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, expected);
        // A working day left from the row before could be found first: 20250131 from the first row
        // would answer the second, which expects 20250201.
        db().execute("DELETE FROM CPRACALE");
        // Non-working days are stored with "000"; the other calendar differs.
        QList<db::Row> rows;
        const QDate f = QDate::fromString(from, "yyyyMMdd");
        // Covers five days from the start, leaving out the working ones so that no date gets two
        // rows. Later dates have no row at all until the working day, so the search must also get
        // past gaps in the calendar.
        for (int i = 0; i < 5; ++i) {
            const QString d = f.addDays(i).toString("yyyyMMdd");
            if (!working.contains(d)) rows.append({{"ACALE_DATA", d}, {"ACALE_SEQ_ADM", "000"}, {"ACALE_SEQ_PROD", "000"}});
        }
        // The working day gets "012" in the calendar asked for and "000" in the other, so reading
        // the wrong column finds nothing.
        for (const QString& w : working)
            rows.append({{"ACALE_DATA", w}, {"ACALE_SEQ_ADM", kind == "A" ? "012" : "000"}, {"ACALE_SEQ_PROD", kind == "A" ? "000" : "012"}});
        db::InsertRows(db(), "CPRACALE", rows);
        QCOMPARE(M::GetWorkingDay(kind, from), expected);
    }

    void failures() {
        // A database without the tables: every lookup fails, shows the box
        // and gives its failure value.
        test::TempDatabase bare;
        // Declared after bare, the connection is destroyed before the database it was opened on.
        auto d = bare.open();
        // The positions checked below count from here, one box for each call in turn: boxes[3]
        // belongs to IsUserActive, the fourth call.
        MsgBox::clearLog();
        QCOMPARE(M::TypeOfSaleMissing("01", *d), true);
        QCOMPARE(M::GetTypeOfSaleDescription("01", "A", *d), QString());
        QCOMPARE(M::GetDefaultStatus("Firmar", *d), QString("  "));
        QCOMPARE(M::IsUserActive("ADMIN", *d), false);
        QCOMPARE(M::GetClosingDate("FECHADA", *d), QString("FALSE"));
        QCOMPARE(M::CreditAllowsOrders("1", *d), false);
        QCOMPARE(M::GetWorkingDay("A", "20250101", *d), QString("VERIFICA CALENDARIO"));
        // A start that is not in yyyyMMdd form ends with the same text and the same message as a
        // failed read.
        QCOMPARE(M::GetWorkingDay("A", "2025-1-1", *d), QString("VERIFICA CALENDARIO"));
        const QStringList boxes = MsgBox::texts();
        // Eight calls, eight boxes: a lookup that failed silently or reported twice would shift
        // the positions read below.
        QCOMPARE(boxes.size(), 8);
        QVERIFY(boxes[3].contains("Erro na verificação da matrícula do usuário"));
        QVERIFY(boxes[4].contains("Erro na verificação do encerramento da Aplicação: FECHADA"));
        QVERIFY(boxes[6].contains("Erro obtendo data do calendário."));
        QVERIFY(boxes[7].contains("Erro obtendo data do calendário."));
    }
};

QTEST_MAIN(TstDbBudgetLookups)
#include "tst_db_budget_lookups.moc"
